// Model files of older versions: writing, reading back to the same reference model, the version
// rules, damaged files, the picture turn of loaded panels, cancelling, and safe saving.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/allclasses.h"
#include "app/appdialogs.h"
#include "app/legacymodel.h"
#include "app/mainfrm.h"
#include "components/gaspath/giocomp.h"
#include "examples/exampleprojects.h"
#include "kernel/thermo/vyntypes.h"
#include "model/graphframes/graphsetsform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"
#include "model/project/complib.h"
#include "model/project/loadedvalues.h"
#include "numfields/simplefields.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using apptest::TScopedHome;

// Toggles the first check box of a form (the lock of the general options aside).
void ToggleFirstCheck(TFieldForm& Form) {
  for (const auto& C : Form.Components())
    if (auto* Check = dynamic_cast<TCheckFld*>(C.get()))
      if (Check->Name().find("ReadOnly") == std::string::npos) {
        Check->SetChecked(!Check->Checked());
        return;
      }
  ADD_FAILURE() << Form.ClassName() << " has no check box";
}

class LegacyModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitKernel();
    RegisterAllClasses();
  }

  // A small engine: inlet, a compressor turned a quarter turn, combustor, turbine, nozzle, a
  // fuel control, and a line link between compressor and combustor; every option form changed.
  static void BuildModel(TModelform& M, bool WithLineLink = true) {
    PlacePaletteComponent(M, "TInlet", "Inlet1", 10, 100);
    TVyncomp& C = PlacePaletteComponent(M, "TComprForm", "HPC", 100, 100);
    C.SetRotAngle(90);
    PlacePaletteComponent(M, "TCombustor", "Burner", 260, 100);
    PlacePaletteComponent(M, "TDuctform", "Duct", 340, 100);
    PlacePaletteComponent(M, "TExhNozzleForm", "Nozzle", 420, 100);
    PlacePaletteComponent(M, "TFuelCtrlForm", "Fuel", 260, 10);
    if (WithLineLink) PlaceLineLink(M, "LineLink1", 170, 130, 90, 10);
    for (const auto& P : M.ModelBox())
      if (P->Compform()) ToggleFirstCheck(*P->Compform());
    for (TFieldForm* F : std::initializer_list<TFieldForm*>{
             M.FlightConditionsForm.get(), M.IterOptions.get(), M.TransOptions.get(), M.GenOptions.get(),
             M.ThermoDynOptions.get(), M.OutpOptions.get(), M.StStGraphSets.get(), M.TransGraphSets.get()})
      ToggleFirstCheck(*F);
  }

  // The reference model as the project stores it, its components in the order of their names
  // (loading a project may restack the panels).
  static std::string RefModelXml(TModelform& M) {
    // As the program shows it: what a load derives, both sides alike.
    M.LoadedValues->DeriveShownValues();
    M.SaveProjectToNewXML();
    TXmlNode Ref = M.RefModelNode();
    std::map<std::string, std::string> Comps;
    if (TXmlNode C = Ref.NodeByName("Components")) {
      for (TXmlNode El : C.Elements()) Comps[El.AttributeByName("ID")] = El.WriteToString();
      Ref.NodeRemove(C);
    }
    // The log belongs to the project, not to the model file (a converted model's log holds the
    // conversion line).
    if (TXmlNode Log = Ref.NodeByName("Log")) Ref.NodeRemove(Log);
    std::string Text = Ref.WriteToString();
    for (const auto& [ID, Xml] : Comps) Text += "\n" + Xml;
    return Text;
  }

  // The bytes of the model file of a fresh window holding the model above.
  std::string ModelFileBytes(std::string_view Version = "Vyn 11.5.0.0", bool WithLineLink = true) {
    TModelWindow W;
    BuildModel(W.Model(), WithLineLink);
    std::ostringstream Out;
    WriteLegacyModel(Out, W.Model(), Version, {10, 20, 800, 600});
    return Out.str();
  }

  std::string WriteFile(const std::string& Name, const std::string& Bytes) {
    const fs::path P = Home.Dir / Name;
    std::ofstream(P, std::ios::binary) << Bytes;
    return P.string();
  }

  // Reads File into a new window; the window stays in Window.
  bool Read(const std::string& File, bool& Aborted) {
    Window = std::make_unique<TModelWindow>();
    Window->Caption = "m";
    return ReadModelFromFileStream(Main, File, Aborted, Window, false);
  }
  bool Read(const std::string& File) {
    bool Aborted = false;
    return Read(File, Aborted);
  }

  // The example project Name ("turbojet") copied into the home beside the example maps, so that
  // its map names reach them; its file name.
  std::string ExampleBesideItsMaps(const std::string& Name) {
    if (!fs::exists(Home.Dir / "maps")) fs::copy(fs::path(VYN_SOURCE_DIR) / "examples/maps", Home.Dir / "maps");
    const std::string Project = (Home.Dir / (Name + ".xml")).string();
    fs::copy_file(fs::path(VYN_SOURCE_DIR) / "examples" / (Name + ".xml"), Project);
    return Project;
  }
  // The stored field ID ("frame.field") of component Comp; null when there is none.
  template <class T>
  static T* StoredField(TModelform& M, const char* Comp, const char* ID) {
    TVyncompform* C = M.FindVyncompform(Comp);
    return C ? dynamic_cast<T*>(C->FindStoredFld(ID)) : nullptr;
  }

  bool Said(std::string_view Text, int HelpCtx = -1) {
    for (const TMessageRecord& R : Home.Messages->Messages())
      if (R.Text.find(Text) != std::string::npos && (HelpCtx < 0 || R.HelpCtx == HelpCtx)) return true;
    return false;
  }

  TScopedHome Home;
  TMainFrm Main;
  std::unique_ptr<TModelWindow> Window;
};

TEST_F(LegacyModel, RoundTripGivesTheSameReferenceModel) {
  TModelWindow Original;
  BuildModel(Original.Model());
  Original.Left = 30;
  Original.Top = 40;
  Original.Width = 700;
  Original.Height = 500;
  const std::string File = (Home.Dir / "engine.mdl").string();
  ASSERT_TRUE(SaveModelAs(Original, File));
  EXPECT_FALSE(Original.Model().Modified);

  const std::string Bytes = apptest::ReadFile(File);
  ASSERT_GT(Bytes.size(), 8u);
  EXPECT_EQ(Bytes.substr(0, 4), "TPF0");
  EXPECT_EQ(Bytes.substr(Bytes.size() - 8), "UUUUFFFF");
  EXPECT_EQ(Bytes.find("BBBB"), std::string::npos);

  ASSERT_TRUE(Read(File)) << (Home.Messages->Messages().empty() ? "" : Home.Messages->Messages()[0].Text);
  EXPECT_TRUE(Home.Messages->Messages().empty()) << Home.Messages->Messages()[0].Text;
  EXPECT_EQ(Window->ProjectFileVynversion, LegacyModelVersionText());
  EXPECT_EQ(Window->Left, 30);
  EXPECT_EQ(Window->Width, 700);
  // The original as a project stores and loads it: loading runs the components' after-load steps
  // on both sides alike.
  Original.Model().SaveProjectToNewXML();
  TModelWindow Reloaded;
  ASSERT_TRUE(Reloaded.Model().OpenProjectText(Original.Model().ProjectXmlDoc.SaveToString()))
      << Reloaded.Model().LastLoadError;
  const std::string ReadXml = RefModelXml(Window->Model()), OriginalXml = RefModelXml(Reloaded.Model());
  EXPECT_EQ(apptest::FirstDifference(ReadXml, OriginalXml, "read", "original"), "");

  // The turned panel keeps its shape, its connection points and its picture turned with it.
  const TVyncompform* FA = Original.Model().FindVyncompform("HPC");
  const TVyncompform* FB = Window->Model().FindVyncompform("HPC");
  ASSERT_TRUE(FA && FB);
  const TVyncomp* A = FA->Owner();
  const TVyncomp* B = FB->Owner();
  EXPECT_EQ(B->RotAngle(), 90);
  EXPECT_EQ(B->Width, A->Width);
  ASSERT_EQ(B->Links().size(), A->Links().size());
  for (std::size_t i = 0; i < A->Links().size(); ++i) {
    EXPECT_EQ(B->Links()[i]->Left, A->Links()[i]->Left);
    EXPECT_EQ(B->Links()[i]->Top, A->Links()[i]->Top);
  }
  ASSERT_FALSE(A->Pictures().empty());
  ASSERT_FALSE(B->Pictures().empty());
  EXPECT_EQ(B->Pictures()[0]->Pixels, A->Pictures()[0]->Pixels);
  EXPECT_TRUE(B->CompLab());
  EXPECT_TRUE(Window->Model().FindLineLink("LineLink1"));
}

// The design point's results by name: the outputs the result tables take and the entry and exit
// stations of every gas path component.
std::vector<std::pair<std::string, double>> DesignPointResults(TModelform& M) {
  EXPECT_TRUE(M.CalcDesign("Design Point", false, false, true)) << M.LastErrorMessage;
  M.GetOutputDataArrays(true);
  std::vector<std::pair<std::string, double>> Out;
  for (int i = 0; i < M.OutputDataArrayCount(); ++i)
    Out.emplace_back(M.OutputDataNames[std::size_t(i)], M.OutputDataValues[std::size_t(i)]);
  for (const TVyncomp* C : M.CalcList)
    if (const auto* G = dynamic_cast<const TGasiocompform*>(C->Compform()))
      for (const auto& [Station, GC] : {std::pair<const char*, const TGasconditions&>{"in", G->In1}, {"out", G->Out1}}) {
        const std::string N = G->CompNameText() + "." + Station + ".";
        for (const auto& [Q, V] : {std::pair<const char*, double>{"W", GC.W}, {"Tt", GC.Tt}, {"Pt", GC.Pt},
                                   {"H", GC.H}, {"FAR", GC.FARat}})
          Out.emplace_back(N + Q, V);
      }
  return Out;
}

TEST_F(LegacyModel, TurbojetThroughAModelFileRunsTheSameDesignPoint) {
  // The example project beside its maps, so that both models find the same map files.
  const std::string Project = ExampleBesideItsMaps("turbojet");
  TModelWindow Original;
  TModelform& A = Original.Model();
  ASSERT_TRUE(A.OpenProjectFile(Project)) << A.LastLoadError;
  ASSERT_TRUE(A.SelectXmlNode(TModelform::FindXmlTreeNode(A.RefModelNode(), "Case", "ID", "DP")));
  const std::string File = (Home.Dir / "turbojet.mdl").string();
  ASSERT_TRUE(SaveModelAs(Original, File));
  // The save names what the file does not hold: the rest of the project, and the case type.
  ASSERT_EQ(Home.Messages->Messages().size(), 1u);
  EXPECT_EQ(Home.Messages->Messages()[0].Kind, TMsgDlgType::mtWarning);
  EXPECT_TRUE(Said("the case type \"Design\" of case \"SeaLevel : DP\"")) << Home.Messages->Messages()[0].Text;
  Home.Messages->Clear();
  // The design case as a project stores and loads it.
  A.SaveProjectToNewXML();
  TModelWindow Reloaded;
  ASSERT_TRUE(Reloaded.Model().OpenProjectText(A.ProjectXmlDoc.SaveToString(), Project))
      << Reloaded.Model().LastLoadError;
  const std::string OriginalXml = RefModelXml(Reloaded.Model());
  EXPECT_NE(OriginalXml.find("maps/turbine.map"), std::string::npos);
  const auto Expected = DesignPointResults(A);
  ASSERT_GT(Expected.size(), 40u);  // five gas path components and the nozzle's outputs

  TModelWindow* W = Main.OpenModel(File, false, false);
  ASSERT_TRUE(W);
  EXPECT_TRUE(W->MDLtoXMLConversion);
  EXPECT_TRUE(RefModelXml(W->Model()) == OriginalXml);
  // Equal, an output the point does not compute (NaN) included.
  const auto Results = DesignPointResults(W->Model());
  ASSERT_EQ(Results.size(), Expected.size());
  for (std::size_t i = 0; i < Results.size(); ++i) {
    EXPECT_EQ(Results[i].first, Expected[i].first);
    if (!(std::isnan(Results[i].second) && std::isnan(Expected[i].second))) {
      EXPECT_EQ(Results[i].second, Expected[i].second) << Results[i].first;
    }
  }
  EXPECT_TRUE(Home.Messages->Messages().empty()) << Home.Messages->Messages()[0].Text;
}

// Saved into a subfolder, the model file and the model in the window go on reaching the maps the
// project names beside itself; a save that fails leaves the names as they were.
TEST_F(LegacyModel, SavedIntoASubfolderTheModelKeepsItsMaps) {
  const std::string Project = ExampleBesideItsMaps("turbojet");
  fs::create_directories(Home.Dir / "sub");
  TModelWindow W;  // as the program's window holds the project
  W.ProjectFileName = Project;
  TModelform& M = W.Model();
  ASSERT_TRUE(M.OpenProjectFile(Project)) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "DP")));
  const auto MapName = [](TModelform& Model) {
    auto* F = StoredField<TStringFld>(Model, "Compressor", "Map1ControlFrame.MapFileNameFld");
    return F ? F->Text() : std::string("(no field)");
  };
  ASSERT_EQ(MapName(M), "maps/compressor.map");
  std::ofstream(Home.Dir / "notafolder", std::ios::binary) << "a file";
  EXPECT_FALSE(SaveModelAs(W, (Home.Dir / "notafolder" / "x.mdl").string()));
  EXPECT_EQ(MapName(M), "maps/compressor.map");

  const std::string File = (Home.Dir / "sub" / "x.mdl").string();
  ASSERT_TRUE(SaveModelAs(W, File));
  EXPECT_EQ(M.ProjectFileName, File);
  EXPECT_EQ(MapName(M), (Home.Dir / "maps" / "compressor.map").string());
  EXPECT_TRUE(M.CalcDesign("Design Point", false, false, true)) << M.LastErrorMessage;
  TModelWindow* Saved = Main.OpenModel(File, false, false);
  ASSERT_TRUE(Saved);
  EXPECT_TRUE(Saved->Model().CalcDesign("Design Point", false, false, true)) << Saved->Model().LastErrorMessage;
}

// A value a run computed into a field (the design pressure drop the turbine finds) is no input:
// the model file holds what the project stores, and the model keeps the run's value.
TEST_F(LegacyModel, ARunsValuesAreWrittenAsTheProjectStoresThem) {
  TModelWindow W;
  TModelform& M = W.Model();
  ASSERT_TRUE(M.OpenProjectFile(ExampleBesideItsMaps("turboshaft"))) << M.LastLoadError;
  const auto Drop = [](TModelform& Model) {
    auto* F = StoredField<TNumFld>(Model, "GG turbine", "CalDesLoaddprel");
    return F ? F->Value() : -1.0;
  };
  ASSERT_EQ(Drop(M), 0.0);
  ASSERT_TRUE(M.CalcDesign("Design Point", false, false, true)) << M.LastErrorMessage;
  const double Run = Drop(M);
  ASSERT_GT(Run, 0.0);
  const std::string File = (Home.Dir / "turboshaft.mdl").string();
  ASSERT_TRUE(SaveModelAs(W, File));
  EXPECT_EQ(Drop(M), Run);
  TModelform Read;
  ASSERT_TRUE(OpenLegacyModelFile(File, Read, "me"));
  EXPECT_EQ(Drop(Read), 0.0);
}

// What a model file cannot hold, each named in the save's warning: the project's configurations
// and cases, a map embedded in the project, an expression, the notes, the security marking and
// the encryption. The file is written all the same.
TEST_F(LegacyModel, TheSaveNamesWhatAModelFileCannotHold) {
  TModelWindow W;
  TModelform& M = W.Model();
  ASSERT_TRUE(M.OpenProjectFile(ExampleBesideItsMaps("turbojet"))) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  auto* Local = StoredField<TRadioBtnFld>(M, "Compressor", "Map1ControlFrame.MapLocalRadioBtnFld");
  auto* PR = StoredField<TNumFld>(M, "Compressor", "PRdes");
  ASSERT_TRUE(Local && PR);
  Local->SetChecked(true);
  PR->SetText("2*4");
  ASSERT_EQ(PR->Value(), 8.0);
  M.ConfCaseNotesMemo = "single-spool";
  M.Options.SecurityMarking = "RESTRICTED";
  M.Options.EncryptOnSave = true;
  const std::string File = (Home.Dir / "turbojet.mdl").string();
  ASSERT_TRUE(SaveModelAs(W, File));
  ASSERT_EQ(Home.Messages->Messages().size(), 1u);
  const TMessageRecord& Warning = Home.Messages->Messages()[0];
  EXPECT_EQ(Warning.Kind, TMsgDlgType::mtWarning);
  for (const char* Named :
       {"Model saved to ", "the configurations and cases \"SeaLevel\", \"SeaLevel : DP\"",
        "(it holds the model of the reference model only)", "the maps embedded in \"Compressor\"",
        "the expressions of \"Compressor.PRdes\"", "the notes", "security marking \"RESTRICTED\"",
        "the model file is not encrypted"})
    EXPECT_NE(Warning.Text.find(Named), std::string::npos) << Named << " in\n" << Warning.Text;
  EXPECT_EQ(Warning.Text.find("case type"), std::string::npos) << Warning.Text;
  EXPECT_TRUE(fs::exists(File));
}

TEST_F(LegacyModel, OpeningConvertsToAProject) {
  const std::string File = WriteFile("engine.mdl", ModelFileBytes());
  TModelWindow* W = Main.OpenModel(File, false, true);
  ASSERT_TRUE(W);
  TModelform& M = W->Model();
  EXPECT_TRUE(W->MDLtoXMLConversion);
  EXPECT_EQ(M.Nr_of_TVyncomps(), 7);
  ASSERT_TRUE(M.RefModelNode());
  EXPECT_EQ(M.GetFocusedXmlNode(), M.RefModelNode());
  ASSERT_TRUE(W->ProjectXmlDoc);
  EXPECT_TRUE(W->ProjectXmlDoc->Root().NodeByName("ReferenceModel"));
  ASSERT_FALSE(M.LogMemo.empty());
  EXPECT_EQ(M.LogMemo.back().rfind("Converted ", 0), 0u);
  EXPECT_NE(M.LogMemo.back().find(" by "), std::string::npos);
}

TEST_F(LegacyModel, Versions) {
  struct TCase {
    std::string Version;
    bool Read;
  };
  for (const TCase& C : {TCase{"Vyn 7.0", true}, TCase{"Vyn 8.5", true}, TCase{"Vyn 11.0.0.0", true},
                         TCase{"Vyn 6.9.9.9", false}, TCase{"Vyn 10.a", false}, TCase{"Vyn 10.1.0.0.1", false}}) {
    Home.Messages->Clear();
    const std::string File = WriteFile("v.mdl", ModelFileBytes(C.Version));
    EXPECT_EQ(Read(File), C.Read) << C.Version;
    if (C.Read) {
      EXPECT_TRUE(Window && Window->Model().ConfCaseNotesMemo.empty()) << C.Version;
      EXPECT_TRUE(Home.Messages->Messages().empty()) << C.Version;
    } else {
      EXPECT_FALSE(Window) << C.Version;
      EXPECT_TRUE(Said("Vyn Model version ID: " + C.Version, LegacyVersionHelpContext)) << C.Version;
      EXPECT_TRUE(Said(File)) << C.Version;
    }
  }
}

TEST_F(LegacyModel, FilesOfVersionTenBringTheirNotes) {
  std::string Bytes = ModelFileBytes("Vyn 10.2.0.0");
  // The notes section stands between the output options and the steady-state graph settings.
  const std::size_t At = Bytes.rfind("AAAA", Bytes.rfind("KKKK")) + 4;
  auto Notes = NewForm<TModelNotesForm>(nullptr);
  Notes->ModelNotesMemoFld->SetText("first line\r\nsecond line");
  std::ostringstream Section;
  TWriter W(Section);
  Notes->WritetoStream(W);
  WriteStreamCode(W, MnotesEndCode);
  Bytes.insert(At, Section.str());
  ASSERT_TRUE(Read(WriteFile("notes.mdl", Bytes)));
  EXPECT_TRUE(Home.Messages->Messages().empty());
  EXPECT_EQ(Window->Model().ConfCaseNotesMemo, Notes->ModelNotesMemoFld->Text());
}

TEST_F(LegacyModel, DamagedFiles) {
  const std::string Good = ModelFileBytes();
  const std::size_t ListAt = Good.find("TVyncomp") - 2;  // list marker, then the name's length
  const std::size_t FirstLeft = Good.find("\x04Left", ListAt) + 5;
  const std::size_t Iter = Good.find("####");
  const std::size_t Inlet = Good.find("TInlet");
  struct TCase {
    std::string Name;
    std::function<void(std::string&)> Damage;
    bool Read;           // read whole
    bool WindowKept;     // the model window survives
    std::string Said;    // in one of the messages
    int Components = -1; // components read, when the window is kept
  };
  const std::vector<TCase> Cases = {
      {"wrong signature", [](std::string& B) { B.replace(0, 4, "XXXX"); }, false, false,
       "is neither a Vyn project nor a Vyn model file of an older version", 0},
      {"version string length 2^31",
       [](std::string& B) { B.replace(4, 2, std::string("\x0C\x00\x00\x00\x80", 5)); }, false, false,
       "is neither a Vyn project nor a Vyn model file of an older version", 0},
      {"flipped type byte of a panel property", [&](std::string& B) { B[FirstLeft] = 0x07; }, true, true,
       "Could not read a component", 6},
      {"component count 0", [&](std::string& B) { B[ListAt - 1] = 0; }, true, true, "", 7},
      {"missing iteration options end code", [&](std::string& B) { B.replace(Iter, 4, "...."); }, true, true,
       "Error reading Iteration options end code", 7},
      {"unknown form class", [&](std::string& B) { B.replace(Inlet, 6, "TInlex"); }, true, true, "TInlex", 6},
      {"truncated in the option sections", [&](std::string& B) { B.resize(Iter - 20); }, false, true,
       "Cannot complete reading Vyn model", 7},
  };
  Main.ProgressBox.Show();
  for (const TCase& C : Cases) {
    Home.Messages->Clear();
    std::string Bytes = Good;
    C.Damage(Bytes);
    const std::string File = WriteFile("damaged.mdl", Bytes);
    EXPECT_EQ(Read(File), C.Read) << C.Name;
    EXPECT_EQ(bool(Window), C.WindowKept) << C.Name;
    if (!C.Said.empty()) {
      EXPECT_TRUE(Said(C.Said)) << C.Name;
    }
    if (Window && C.Components >= 0) {
      EXPECT_EQ(Window->Model().Nr_of_TVyncomps(), C.Components) << C.Name;
    }
  }
  Main.ProgressBox.Hide();
}

TEST_F(LegacyModel, TruncatedAnywhereEndsWithAMessage) {
  const std::string Good = ModelFileBytes();
  for (std::size_t Size = 0; Size < Good.size(); Size += 211) {
    Home.Messages->Clear();
    const std::string File = WriteFile("cut.mdl", Good.substr(0, Size));
    EXPECT_FALSE(Read(File)) << Size;
    EXPECT_FALSE(Home.Messages->Messages().empty()) << Size;
  }
}

TEST_F(LegacyModel, EveryFormFailingLeavesAnEmptyConvertedModel) {
  std::string Bytes = ModelFileBytes("Vyn 11.5.0.0", false);
  for (std::string_view Class : {"TInlet", "TComprForm", "TCombustor", "TDuctform", "TExhNozzleForm", "TFuelCtrlForm"}) {
    const std::size_t At = Bytes.find(Class);
    ASSERT_NE(At, std::string::npos);
    Bytes[At + 1] = 'X';
  }
  TModelWindow* W = Main.OpenModel(WriteFile("none.mdl", Bytes), false, false);
  ASSERT_TRUE(W);
  EXPECT_EQ(W->Model().Nr_of_TVyncomps(), 0);
  ASSERT_FALSE(W->Model().LogMemo.empty());
  EXPECT_EQ(W->Model().LogMemo.back().rfind("Converted ", 0), 0u);
}

TEST_F(LegacyModel, PartlyReadModelIsKeptButNotConverted) {
  const std::string Good = ModelFileBytes();
  const std::string File = WriteFile("part.mdl", Good.substr(0, Good.find("####") - 20));
  TModelWindow* W = Main.OpenModel(File, false, false);
  ASSERT_TRUE(W);
  EXPECT_TRUE(Said("Cannot complete reading Vyn model", LegacyReadHelpContext));
  EXPECT_FALSE(W->MDLtoXMLConversion);
  EXPECT_TRUE(W->Model().LogMemo.empty());
}

TEST_F(LegacyModel, UnopenableFileIsNamed) {
  const std::string File = (Home.Dir / "nowhere" / "gone.mdl").string();
  EXPECT_FALSE(Read(File));
  EXPECT_FALSE(Window);
  EXPECT_TRUE(Said("Cannot open Vyn model file " + File));
}

TEST_F(LegacyModel, CancelWhileReadingComponentsLeavesNoWindow) {
  const std::string File = WriteFile("engine.mdl", ModelFileBytes());
  int Calls = 0;
  Main.ProgressBox.OnProcessMessages = [&] {
    if (++Calls == 4) Main.ProgressBox.CancelBtnClick();
  };
  Main.ProgressBox.Init();
  Main.ProgressBox.Show();
  bool Aborted = false;
  EXPECT_FALSE(Read(File, Aborted));
  EXPECT_TRUE(Aborted);
  EXPECT_FALSE(Window);
  Main.ProgressBox.Hide();
}

TEST_F(LegacyModel, QuarterTurnsFromTheTemplatesLastPoint) {
  // Template: its control input in the middle of the left edge; the loaded panel has it in the
  // middle of the top edge: one quarter turn clockwise.
  TVyncomp Template, Loaded;
  Template.AddLink(ltIn1, 60, 30);
  Template.AddLink(ltCtrlin, 0, 30);
  Loaded.AddLink(ltCtrlin, 30, 0);
  EXPECT_EQ(LinkIconSide(*Template.Links()[1], Template.Width, Template.Height), 4);
  EXPECT_EQ(LinkIconSide(*Loaded.Links()[0], Loaded.Width, Loaded.Height), 1);
  EXPECT_EQ(TemplateQuarterTurns(Template, Loaded), 1);
  TVyncomp Same;
  Same.AddLink(ltCtrlin, 0, 20);
  EXPECT_EQ(TemplateQuarterTurns(Template, Same), 0);

  // The picture follows: the template's picture turned once clockwise.
  TVynPicture& TP = Template.AddPicture();
  TP.BitmapWidth = 2;
  TP.BitmapHeight = 1;
  TP.Pixels = {1, 2};
  Loaded.AddPicture();
  CopyTemplateAppearance(Template, Loaded);
  const TVynPicture& LP = *Loaded.Pictures()[0];
  EXPECT_EQ(LP.BitmapWidth, 1);
  EXPECT_EQ(LP.BitmapHeight, 2);
  EXPECT_EQ(LP.Pixels, (std::vector<std::uint32_t>{1, 2}));
  // The missing inlet point comes from the template.
  EXPECT_TRUE(Loaded.GetLink(ltIn1));
}

TEST_F(LegacyModel, SavingNeverLosesThePreviousFile) {
  TModelWindow W;
  BuildModel(W.Model());
  const std::string File = (Home.Dir / "keep.mdl").string();
  std::ofstream(File, std::ios::binary) << "previous";
  W.Model().SetChangeStatus(true, ctModel);
  W.Model().TransGraphSets.reset();  // the write breaks off in the last section
  EXPECT_FALSE(SaveModelAs(W, File));
  EXPECT_EQ(apptest::ReadFile(File), "previous");
  EXPECT_TRUE(W.Model().Modified);
  EXPECT_TRUE(Said("Cannot save Vyn model to file " + File));
  for (const auto& E : fs::directory_iterator(Home.Dir)) EXPECT_EQ(E.path().string().find("saving~"), std::string::npos);
}

TEST_F(LegacyModel, MdlOldIsNeverOverwrittenAndUntitledAsks) {
  TModelWindow W;
  BuildModel(W.Model());
  const std::string Old = (Home.Dir / "engine.MDLOLD").string();
  std::ofstream(Old, std::ios::binary) << "original";
  W.ProjectFileName = Old;
  std::vector<std::string> Proposed;
  std::string Answer = Old;
  TLegacySaveServices S;
  S.OnSelectSaveFile = [&](const TFileDialogProperties& D, std::string& Name) {
    EXPECT_EQ(D.Title, "Save Vyn model");
    Proposed.push_back(Name);
    Name = Answer;
    return true;
  };
  EXPECT_FALSE(SaveModel(W, S));  // the user picks the old file again: refused
  EXPECT_TRUE(Said("to engine.MDL", LegacyMdlOldHelpContext));
  ASSERT_EQ(Proposed.size(), 1u);
  EXPECT_EQ(Proposed[0], (Home.Dir / "engine").string());
  EXPECT_EQ(apptest::ReadFile(Old), "original");

  Answer = (Home.Dir / "engine.mdl").string();
  W.ProjectFileName = Old;
  EXPECT_TRUE(SaveModel(W, S));
  EXPECT_EQ(apptest::ReadFile(Old), "original");
  EXPECT_TRUE(fs::exists(Answer));

  TModelWindow U;
  EXPECT_FALSE(SaveModel(U));  // no dialog: cancelled
  Answer = (Home.Dir / "untitled.mdl").string();
  EXPECT_TRUE(SaveModel(U, S));
  EXPECT_TRUE(fs::exists(Answer));
}

// A connection point whose station differs a little from the one joined to it through a line (the
// nozzle's entry at 7.0000000037, the recuperator's hot exit at 7): the model read writes a file
// that reads back to the same file.
TEST_F(LegacyModel, StationsBesideALineReadToTheirFixedPoint) {
  TModelWindow Original;
  ASSERT_TRUE(Original.Model().OpenProjectFile(ExampleBesideItsMaps("recupturboshaft")))
      << Original.Model().LastLoadError;
  TVyncompform* Nozzle = Original.Model().FindVyncompform("Exhaust");
  ASSERT_TRUE(Nozzle && Nozzle->Owner()->GetLink(ltIn1));
  Nozzle->Owner()->GetLink(ltIn1)->SetStation(7.0000000037);
  std::ostringstream First;
  WriteLegacyModel(First, Original.Model(), "Vyn 11.5.0.0", {10, 20, 800, 600});
  std::string Bytes = First.str();
  std::vector<std::string> Written;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Read(WriteFile("station.mdl", Bytes))) << i;
    std::ostringstream Out;
    WriteLegacyModel(Out, Window->Model(), "Vyn 11.5.0.0", {10, 20, 800, 600});
    Bytes = Out.str();
    Written.push_back(Bytes);
  }
  // Compared whole: the bytes would fill pages.
  EXPECT_TRUE(Written[1] == Written[0]);
  EXPECT_TRUE(Written[2] == Written[1]);
}

// A converted project opened again keeps its components in the order the conversion wrote, and
// written whole it is the same text: a new model's components all have calculation number 0 (once
// reversed the components of one number at every open), the examples' carry the numbers of their
// calculation order (the open put them in that order). So does a model file of what no project
// holds: a
// table cell with ';' (a project row's cell delimiter) holds at once what the next open reads, and
// a component's connection points are its class's, in its order: one of a kind the class has none
// of, and one stored twice, are left out with a warning naming the component.
TEST_F(LegacyModel, AConvertedProjectOpenedAgainWritesTheSameText) {
  const auto Clock = [] { return TDateTime(45000.5); };
  const std::string Plain = WriteFile("engine.mdl", ModelFileBytes());
  std::pair<int, std::pair<int, int>> Factor{-1, {}};  // the grid and cell of the scale factor
  const std::string Odd = [&] {
    TModelWindow W;
    BuildModel(W.Model());
    const std::vector<INumFld*> Fields = W.Model().OutpOptions->OwnFields();
    for (std::size_t i = 0; i < Fields.size() && Factor.first < 0; ++i)
      if (auto* G = dynamic_cast<TNumGrid*>(Fields[i]))
        for (int r = 0; r < G->RowCount() && Factor.first < 0; ++r)
          for (int c = 0; c < G->ColCount(); ++c)
            if (G->Cells(c, r) == "1.35582") {
              G->SetCells(c, r, ";.35582");
              Factor = {int(i), {c, r}};
              break;
            }
    EXPECT_GE(Factor.first, 0) << "no scale factor 1.35582 in the output options";
    // The compressor's points stored as [control input, gas path exit, gas path entry, control
    // output, gas path exit], the last exit the one the panel uses.
    TVyncomp& C = *W.Model().FindVyncompform("HPC")->Owner();
    const auto& L = C.Links();
    EXPECT_EQ(L.size(), 3u);
    const TVynLink *In = L[0].get(), *Exit = L[1].get(), *Ctrl = L[2].get();
    EXPECT_EQ(In->Ltype(), ltIn1);
    const TVynLink* Foreign = &C.AddLink(ltCtrlout, 30, 60);
    const TVynLink* Twice = &C.AddLink(ltOut1, 0, 0);
    C.KeepLinks({Ctrl, Twice, In, Foreign, Exit});
    std::ostringstream Out;
    WriteLegacyModel(Out, W.Model(), "Vyn 11.5.0.0", {10, 20, 800, 600});
    return WriteFile("odd.mdl", Out.str());
  }();
  std::vector<std::string> Files = {Plain, Odd};
  // Model files the program writes from its own examples: their components carry the numbers of
  // their calculation order, which is not the order they stand in.
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    const std::string Name = fs::path(E.FileName).stem().string();
    TModelform M;
    EXPECT_TRUE(M.OpenProjectFile(ExampleBesideItsMaps(Name))) << M.LastLoadError;
    std::ostringstream Out;
    WriteLegacyModel(Out, M, "Vyn 11.5.0.0", {10, 20, 800, 600});
    Files.push_back(WriteFile(Name + ".mdl", Out.str()));
  }
  for (const std::string& File : Files) {
    SCOPED_TRACE(File);
    Home.Messages->Clear();
    std::string Text = [&] {
      TModelform M;
      M.ProjectClock = Clock;
      EXPECT_TRUE(OpenLegacyModelFile(File, M, "tester"));
      if (File == Odd) {
        std::vector<TLinktype> Types;
        for (const auto& L : M.FindVyncompform("HPC")->Owner()->Links()) Types.push_back(L->Ltype());
        EXPECT_EQ(Types, (std::vector<TLinktype>{ltIn1, ltOut1, ltCtrlin}));
        auto* G = dynamic_cast<TNumGrid*>(M.OutpOptions->OwnFields().at(std::size_t(Factor.first)));
        EXPECT_TRUE(G && G->Cells(Factor.second.first, Factor.second.second) == ".35582");
      }
      return M.ProjectXmlDoc.SaveToString();
    }();
    const std::string Warning = "Connection points of component \"HPC\" (class TComprForm) in " + File + " left out:";
    EXPECT_EQ(Said(Warning), File == Odd);
    if (File == Odd) {
      EXPECT_TRUE(Said(Warning + "\r\ngas path exit"));
      EXPECT_TRUE(Said(": stored more than once, the last one is kept\r\ncontrol output: the class has none"));
    }
    for (int i = 0; i < 2; ++i) {
      TModelform Again;
      Again.ProjectClock = Clock;
      ASSERT_TRUE(Again.OpenProjectText(Text, File)) << Again.LastLoadError;
      Again.SaveProjectToNewXML();
      const std::string Written = Again.ProjectXmlDoc.SaveToString();
      EXPECT_TRUE(Written == Text) << i;  // compared whole: the text would fill pages
      Text = Written;
    }
  }
}

// A save under another name that fails (its folder is a file) leaves the window its name: the
// caption, the next save and the close question go on with the file the window had.
TEST_F(LegacyModel, FailedSaveUnderAnotherNameKeepsTheWindowsName) {
  std::ofstream(Home.Dir / "notafolder", std::ios::binary) << "a file";
  const std::string Failing = (Home.Dir / "notafolder" / "engine.mdl").string();
  TModelWindow W;
  BuildModel(W.Model());
  const std::string Kept = (Home.Dir / "kept.mdl").string();
  ASSERT_TRUE(SaveModelAs(W, Kept));
  const std::string Caption = W.Caption;
  W.Model().SetChangeStatus(true, ctModel);
  EXPECT_FALSE(SaveModelAs(W, Failing));
  EXPECT_TRUE(Said("Cannot save Vyn model to file " + Failing));
  EXPECT_EQ(W.ProjectFileName, Kept);
  EXPECT_EQ(W.Model().ProjectFileName, Kept);
  EXPECT_EQ(W.Caption, Caption);
  EXPECT_TRUE(W.Model().Modified);

  // A new model whose first save fails stays untitled: the next save asks for a name again.
  TModelWindow U;
  BuildModel(U.Model());
  int Asked = 0;
  TLegacySaveServices S;
  S.OnSelectSaveFile = [&](const TFileDialogProperties&, std::string& Name) {
    ++Asked;
    Name = Failing;
    return true;
  };
  EXPECT_FALSE(SaveModel(U, S));
  EXPECT_EQ(U.ProjectFileName, "Untitled");
  EXPECT_FALSE(SaveModel(U, S));
  EXPECT_EQ(Asked, 2);
  EXPECT_FALSE(fs::exists(Failing));
}

}  // namespace
}  // namespace vyn
