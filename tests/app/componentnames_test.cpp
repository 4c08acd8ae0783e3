// A component's name is what the project reader reads: the window's OK takes a name without the
// blanks around it and refuses a blank one and one another component holds where it meets it (its
// node, the nodes above it and every configuration and case below it), naming the field and the
// node; no save writes a file the reader refuses or would rename in; and a project an earlier
// version (or an earlier save) stored with a blank, repeated or clashing name opens, each
// component named, saying which were renamed, each element of a case read into the component it
// was saved for (by name and class) or said to be left out. A line link stored without a name is
// named as it is read; a case control's row naming a component the model lacks says so; and the
// project reader's and run start's fuzz harnesses check what they guard on their seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/legacymodel.h"
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/project/compnames.h"
#include "numfields/simplefields.h"
#include "runfixture.h"
#include "tests/fuzz/projectroundtrip.h"
#include "tests/fuzz/runstartmodel.h"

namespace vyn::apptest {
namespace {

std::string Turbojet() { return ReadFile(Examples / "turbojet.xml"); }

// Text with every From replaced by To.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
  return Text;
}

std::string Example(const char* Name) { return ReadFile(Examples / Name); }

// Project text with the component named Old stored as New: its elements (the reference model's
// and those of the cases that store values of it, as the rename of a save carries them down) and
// the name its form stores. This is what a save wrote after the rename in the reference model.
std::string StoredAs(const std::string& Text, const std::string& Old, const std::string& New) {
  const std::string Form = New.empty() ? "<Value />" : "<Value>" + New + "</Value>";
  return Replaced(Replaced(Text, "<TVyncomp ID=\"" + Old + "\"", "<TVyncomp ID=\"" + New + "\""),
                  "<Value>" + Old + "</Value>", Form);
}

// The turbojet as a version whose window took the turbine's name as typed saved it, renamed to
// Stored: the element and the name its form stores, in the reference model and in the case
// ("Linear") that stores values of its own for it (as the rename of an earlier save carried them).
std::string TurbojetWithTurbineStoredAs(const std::string& Stored) {
  return StoredAs(Turbojet(), "Turbine", Stored);
}

TVyncompform* OfClass(const TModelform& M, const std::string& Class) {
  TVyncompform* Found = nullptr;
  for (const auto& P : M.ModelBox())
    if (P->Formclassname == Class && P->Compform()) {
      if (Found) return nullptr;  // not one alone
      Found = P->Compform();
    }
  return Found;
}

bool Checked(TVyncompform& F, const std::string& Field) {
  return dynamic_cast<TCheckFld&>(*F.FindComponent(Field)).Checked();
}

class ComponentNames : public TRunFixture {
 protected:
  // The project in File opened anew in M: "" when it opened without a word, each component named
  // by the rule, the turbine's case values reaching it, and its design case ran.
  std::string OpensQuietlyAndRuns(TModelform& M, const std::string& File) {
    Own.Messages->Clear();
    if (!M.OpenProjectFile(File)) return "not opened: " + M.LastLoadError;
    if (!Own.Messages->Messages().empty()) return "opened saying: " + AllSaid(*Own.Messages);
    if (const std::string Problem = ModelComponentNamesProblem(M); !Problem.empty()) return Problem;
    return TurbineReachedAndRuns(M);
  }
  // The turbine holds what the case "Linear" stores for it (an output box the reference model
  // checks), and the design case runs: "" when both hold.
  std::string TurbineReachedAndRuns(TModelform& M) {
    if (!M.SelectXmlNode(M.RefModelNode())) return "reference model not selected: " + M.LastLoadError;
    TVyncompform* Turbine = OfClass(M, "TTurbin");
    if (!Turbine || !Checked(*Turbine, "OHSout")) return "no turbine of the reference model's";
    if (!SelectCase(M, "Linear")) return "case Linear not selected: " + M.LastLoadError;
    Turbine = OfClass(M, "TTurbin");
    if (!Turbine || Checked(*Turbine, "OHSout")) return "the case's value does not reach the turbine";
    if (!SelectCase(M, "DP")) return "case DP not selected: " + M.LastLoadError;
    M.SetSimerror(seNone);
    if (!M.CalcDesign("Design Point", false, false, true) || M.SimError() != seNone)
      return "the design case fails: " + M.LastErrorMessage + "\n" + AllSaid(*Own.Messages);
    return "";
  }
};

// The turbine's window in the reference model, its name typed over: refused naming the field, or
// stored without the blanks; the project saved, opened again, opens without a word and runs.
TEST_F(ComponentNames, TheWindowTakesANameAsTheReaderReadsIt) {
  struct TTyped {
    const char* Typed;
    const char* Stored;  // null: refused
  };
  for (const TTyped& T : {TTyped{"", nullptr}, TTyped{"   ", nullptr}, TTyped{" Turbine ", "Turbine"},
                          TTyped{"Compressor ", nullptr}, TTyped{"HPT ", "HPT"}, TTyped{"\tHPT", "HPT"},
                          TTyped{"compressor", nullptr}}) {
    SCOPED_TRACE("typed \"" + std::string(T.Typed) + "\"");
    const std::string File = Own.Write("turbojet.xml", Turbojet());
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
      TVyncompform& F = *M.FindVyncompform("Turbine");
      Own.Messages->Clear();
      const TControlBase* Focused = nullptr;
      Own.Messages->OnMessage = [&](const TMessageRecord&) { Focused = F.ActiveControl(); };
      const bool Taken = InWindow(M, Own.Presenter, F, F.Owner(),
                                  [&](TFieldForm&) { F.CompName().SetText(T.Typed); });
      Own.Messages->OnMessage = nullptr;
      if (T.Stored) {
        EXPECT_TRUE(Taken) << AllSaid(*Own.Messages);
        EXPECT_EQ(F.CompNameText(), T.Stored);
      } else {
        EXPECT_FALSE(Taken);
        ASSERT_EQ(Own.Messages->Messages().size(), 1u) << AllSaid(*Own.Messages);
        EXPECT_TRUE(Said(*Own.Messages, "Component name")) << AllSaid(*Own.Messages);
        EXPECT_EQ(Focused, &F.CompName());
        EXPECT_EQ(F.CompNameText(), "Turbine");  // the window was cancelled
      }
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    TModelform M;
    EXPECT_EQ(OpensQuietlyAndRuns(M, File), "");
    const TVyncompform* Turbine = OfClass(M, "TTurbin");
    ASSERT_TRUE(Turbine);
    EXPECT_EQ(Turbine->CompNameText(), T.Stored ? T.Stored : "Turbine");
  }
}

// Every class of the palette, placed as a drop places it, has a name the reader reads as it is,
// and its window takes a name by the rule: a blank one refused, blanks around it left out, another
// component's name with a blank after it refused.
TEST_F(ComponentNames, EveryPaletteClassIsNamedAndItsWindowTakesANameByTheRule) {
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;
  for (const TCatalogueEntry& E : ComponentCatalogue())
    if (!E.FormClass.empty() && VyncompformRegistry().IsRegistered(E.FormClass))
      PlacePaletteComponent(M, E.FormClass, "", 0, 0);
  ASSERT_GE(M.ModelBox().size(), 40u);
  EXPECT_EQ(ModelComponentNamesProblem(M), "");
  const std::string Other = M.ModelBox().front()->ShortIDstr();
  int Taken = 0;
  for (const auto& P : M.ModelBox()) {
    TVyncompform* F = P->Compform();
    if (!F) continue;
    SCOPED_TRACE(P->Formclassname);
    const std::string Name = F->CompNameText();
    EXPECT_FALSE(Name.empty());
    EXPECT_EQ(Name, ComponentName(Name));
    if (Name == Other) continue;
    Own.Messages->Clear();
    EXPECT_FALSE(InWindow(M, Own.Presenter, *F, P.get(), [&](TFieldForm&) { F->CompName().SetText(" "); }));
    EXPECT_TRUE(Said(*Own.Messages, "Component name is blank"));
    EXPECT_FALSE(InWindow(M, Own.Presenter, *F, P.get(),
                          [&](TFieldForm&) { F->CompName().SetText(Other + " "); }));
    EXPECT_TRUE(Said(*Own.Messages, "Component name \"" + Other + "\" already used"));
    // A window that takes no OK as it opens (a control not chosen yet) says why of its own.
    if (!InWindow(M, Own.Presenter, *F, P.get(), [](TFieldForm&) {})) continue;
    ++Taken;
    EXPECT_TRUE(InWindow(M, Own.Presenter, *F, P.get(),
                         [&](TFieldForm&) { F->CompName().SetText("  " + Name + "X "); }))
        << AllSaid(*Own.Messages);
    EXPECT_EQ(F->CompNameText(), Name + "X");
  }
  EXPECT_GE(Taken, 40);
}

// A project an earlier version saved with the turbine's name blank, or named as the compressor with
// a blank after it (the element and the name its form stores, in the reference model and in the
// case that stores values of it): it opens, each component named, the load says which was renamed,
// and nothing else of the project changes; the turbine's case values reach it, the design case
// runs, and saved, the project opens again without a word.
TEST_F(ComponentNames, AProjectAnEarlierVersionSavedWithABlankOrRepeatedNameOpens) {
  struct TEarlier {
    const char* Stored;
    const char* Named;
  };
  for (const TEarlier& T : {TEarlier{"", "Turbine"}, TEarlier{"   ", "Turbine"},
                            TEarlier{"Compressor ", "Compressor1"}, TEarlier{"compressor", "compressor1"}}) {
    SCOPED_TRACE("stored \"" + std::string(T.Stored) + "\"");
    const std::string Text = TurbojetWithTurbineStoredAs(T.Stored);
    const std::string File = Own.Write("earlier.xml", Text);
    Own.Messages->Clear();
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError << AllSaid(*Own.Messages);
    ASSERT_EQ(Own.Messages->Messages().size(), 1u) << AllSaid(*Own.Messages);
    const TMessageRecord& Note = Own.Messages->Messages().front();
    EXPECT_EQ(Note.Kind, TMsgDlgType::mtWarning);
    EXPECT_NE(Note.Text.find("Reference Model: \"" + std::string(T.Stored) + "\" (TTurbin) is now \"" +
                             T.Named + "\""),
              std::string::npos)
        << Note.Text;
    EXPECT_EQ(Note.Text.find("Linear"), std::string::npos) << Note.Text;  // the same component
    EXPECT_TRUE(M.ProjectModified);
    // Only the turbine's name changed, where the file stored it.
    EXPECT_EQ(Canonical(M.ProjectXmlDoc.SaveToString()), Canonical(TurbojetWithTurbineStoredAs(T.Named)));
    EXPECT_EQ(ModelComponentNamesProblem(M), "");
    ASSERT_TRUE(OfClass(M, "TTurbin"));
    EXPECT_EQ(OfClass(M, "TTurbin")->CompNameText(), T.Named);
    ASSERT_TRUE(OfClass(M, "TComprForm"));
    EXPECT_EQ(OfClass(M, "TComprForm")->CompNameText(), "Compressor");
    EXPECT_EQ(TurbineReachedAndRuns(M), "");

    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    TModelform Again;
    EXPECT_EQ(OpensQuietlyAndRuns(Again, File), "");
    EXPECT_EQ(OfClass(Again, "TTurbin")->CompNameText(), T.Named);
  }
}

// The project reader's seed of blank and repeated names (and a line link named as a component,
// which is no repetition): it opens on its case, each component named, what its configuration and
// case store for each reaching it; every node takes the round trip, and the project as it stands
// then opens renaming nothing.
TEST_F(ComponentNames, TheReaderSeedOfBlankAndRepeatedNamesOpensNamed) {
  const std::string Text =
      ReadFile(fs::path(VYN_SOURCE_DIR) / "tests/fuzz/corpus/projectreader/names.xml");
  Own.Messages->Clear();
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;
  ASSERT_TRUE(M.OpenProjectText(Text, "names.mxl")) << AllSaid(*Own.Messages);
  ASSERT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), "SS");
  const std::string Inlet = ComponentNameOfClass("TInlet");
  EXPECT_FALSE(Inlet.empty());
  for (const std::string& Line : {"Reference Model: \"\" (TInlet) is now \"" + Inlet + "\"",
                                  std::string("Reference Model: \"Duct \" (TDuctForm) is now \"Duct1\"")})
    EXPECT_TRUE(Said(*Own.Messages, Line)) << AllSaid(*Own.Messages);
  const auto NamedAnew = [&] {
    return std::count_if(Own.Messages->Messages().begin(), Own.Messages->Messages().end(),
                         [](const TMessageRecord& R) { return R.Text.find("named anew") != std::string::npos; });
  };
  EXPECT_EQ(NamedAnew(), 1) << AllSaid(*Own.Messages);
  EXPECT_EQ(ModelComponentNamesProblem(M), "");
  const auto Remarks = [&](const std::string& Name) {
    const TVyncompform* F = M.FindVyncompform(Name);
    return F ? F->Remarks().Text() : "(no " + Name + ")";
  };
  EXPECT_EQ(Remarks("Duct"), "first");
  EXPECT_EQ(Remarks("Duct1"), "second");
  EXPECT_EQ(Remarks(Inlet), "inlet");
  ASSERT_TRUE(M.FindVyncomp("duct"));
  EXPECT_EQ(M.FindVyncomp("duct")->CompType, ctLineLink);
  EXPECT_EQ(fuzz::RoundTripNodes(M, *Own.Messages), "") << AllSaid(*Own.Messages);

  Own.Messages->Clear();
  TModelform Again;
  Again.OnEnsureOutputTablesDefined = nullptr;
  ASSERT_TRUE(Again.OpenProjectText(M.ProjectXmlDoc.SaveToString(), "again.mxl"));
  EXPECT_EQ(NamedAnew(), 0) << AllSaid(*Own.Messages);
}

// A model whose components two share one name, or a document holding a name the reader would
// change, or one stored twice in a node: no save writes it (Save, Save As), each says which
// component, and the file is as it was, byte for byte.
TEST_F(ComponentNames, NoSaveWritesAFileItsReaderRefuses) {
  const std::string File = Own.Write("turbojet.xml", Turbojet());
  const std::string Before = ReadFile(File);
  struct TBroken {
    const char* What;
    std::function<void(TModelform&)> Break;
    const char* Named;
  };
  const auto Element = [](TModelform& M, const char* Name) {
    return TVynXmlNode(M.RefModelNode().NodeByName("Components"))
        .NodeByName_and_AttributeValue("TVyncomp", "ID", Name);
  };
  const TBroken Cases[] = {
      {"a component named as another (as no window lets it be)",
       [](TModelform& M) {
         M.FindVyncompform("Turbine")->SetCompNameText("Compressor");
         M.SetChangeStatus(true, ctInput);
       },
       "\"Compressor\""},
      {"an element stored with blanks around its name",
       [&](TModelform& M) { Element(M, "Nozzle").SetAttribute("ID", "Nozzle "); }, "\"Nozzle \""},
      {"an element stored twice",
       [&](TModelform& M) {
         M.RefModelNode().NodeByName("Components").NodeAppendCopy(Element(M, "Inlet"));
       },
       "\"Inlet\""}};
  for (const TBroken& C : Cases)
    for (bool SaveAs : {false, true}) {
      SCOPED_TRACE(std::string(C.What) + (SaveAs ? ", Save As" : ", Save"));
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
      M.OnSelectSaveFile = [&](std::string& Name) { return Name = File, true; };
      C.Break(M);
      Own.Messages->Clear();
      EXPECT_FALSE(M.SaveProject(SaveAs));
      EXPECT_TRUE(Said(*Own.Messages, C.Named)) << AllSaid(*Own.Messages);
      EXPECT_EQ(ReadFile(File), Before);
    }
}

// A model file (".mdl") an earlier version wrote with a name with blanks around it, a blank one
// and a repeated one: read, each component is named by the rule, and the project it becomes is
// one its reader takes as it is.
TEST_F(ComponentNames, AModelFileOfAnEarlierVersionIsReadNamedByTheRule) {
  std::string Bytes;
  {
    TModelform M;
    PlacePaletteComponent(M, "TInlet", "Inlet", 10, 100);
    PlacePaletteComponent(M, "TComprForm", "HPC", 100, 100);
    PlacePaletteComponent(M, "TCombustor", "Burner", 260, 100);
    PlacePaletteComponent(M, "TExhNozzleForm", "Nozzle", 420, 100);
    PlacePaletteComponent(M, "TDuctform", "Duct", 340, 100);
    // As the window of that version took them.
    M.FindVyncompform("HPC")->SetCompNameText(" HPC ");
    M.FindVyncompform("Burner")->SetCompNameText("");
    M.FindVyncompform("Duct")->SetCompNameText("nozzle ");
    std::ostringstream Out;
    WriteLegacyModel(Out, M, "Vyn 11.5.0.0", {10, 20, 800, 600});
    Bytes = Out.str();
  }
  const std::string File = Own.Write("earlier.mdl", Bytes);
  TModelform M;
  ASSERT_TRUE(OpenLegacyModelFile(File, M, "me")) << AllSaid(*Own.Messages);
  const auto NameOf = [&](const std::string& Class) {
    const TVyncompform* F = OfClass(M, Class);
    return F ? F->CompNameText() : "(no " + Class + ")";
  };
  EXPECT_EQ(NameOf("TComprForm"), "HPC");
  EXPECT_EQ(NameOf("TCombustor"), ComponentNameOfClass("TCombustor"));
  EXPECT_EQ(NameOf("TExhNozzleForm"), "Nozzle");
  EXPECT_EQ(NameOf("TDuctform"), "nozzle1");
  EXPECT_EQ(ModelComponentNamesProblem(M), "");
  EXPECT_EQ(ProjectWriteProblem(M.ProjectXmlDoc.Root()), "");
}

// ---- where a name meets other components ---------------------------------------------------

// The element case CaseID of project Text stores for the component ID (its form's values), as
// text; "(none)" when it stores none.
std::string StoredElement(const std::string& Text, const std::string& CaseID,
                          const std::string& ID) {
  TXmlDocument Doc;
  Doc.LoadFromString(Text);
  const TVynXmlNode Case =
      TModelform::FindXmlTreeNode(TVynXmlNode(Doc.Root()), "Case", "ID", CaseID);
  const TVynXmlNode Comps(Case ? Case.NodeByName("Components") : TXmlNode());
  const TXmlNode El =
      Comps ? Comps.NodeByName_and_AttributeValue("TVyncomp", "ID", ID) : TXmlNode();
  return El ? TVynXmlNode(El).WriteToString(false) : "(none)";
}

class NamePlace : public TRunFixture {
 protected:
  // Runs case ID of the project open in M as its Run button does (a design case its design
  // point): "" when it ran to its end with no error said, else what went wrong.
  std::string RunCase(TModelform& M, const std::string& ID) {
    Own.Messages->Clear();
    if (!SelectCase(M, ID)) return "case " + ID + " not selected: " + M.LastLoadError;
    M.SetSimerror(seNone);
    bool Ok = false;
    if (M.GetCaseType() == ctpDesign) {
      Ok = M.CalcDesign("Design Point", true, false, true);
    } else {
      M.RunSimulationExecute(false, false, true, false);
      Ok = M.SimError() == seNone;
    }
    std::string Errors;
    for (const TMessageRecord& R : Own.Messages->Messages())
      if (R.Kind == TMsgDlgType::mtError) Errors += "\n  " + R.Text;
    if (!Ok || !Errors.empty())
      return "case " + ID + " fails: " + std::string(SimErrorStr[M.SimError()]) + " " +
             M.LastErrorMessage + Errors;
    return "";
  }
  // Every case of the project open in M runs: "" when each does.
  std::string EveryCaseRuns(TModelform& M) {
    std::string Failed;
    for (const TVynXmlNode& Case : CaseNodes(M))
      if (std::string Why = RunCase(M, Case.AttributeByName("ID")); !Why.empty())
        Failed += "\n" + Why;
    return Failed;
  }
  // What case CaseID stores for the component of Class (a check box its element holds) reaches
  // that component: the reference model shows Field checked, the case unchecked.
  std::string CaseValueReaches(TModelform& M, const std::string& CaseID, const std::string& Class,
                               const std::string& Field = "OHSout") {
    if (!M.SelectXmlNode(M.RefModelNode())) return "reference model not selected";
    TVyncompform* F = OfClass(M, Class);
    if (!F || !Checked(*F, Field)) return "no " + Class + " of the reference model's with " + Field;
    if (!SelectCase(M, CaseID)) return "case " + CaseID + " not selected: " + M.LastLoadError;
    F = OfClass(M, Class);
    if (!F) return "no " + Class + " in case " + CaseID;
    if (Checked(*F, Field))
      return "the value case " + CaseID + " stores does not reach the " + Class;
    return "";
  }
  // The one message the open said, or why there is not one.
  std::string OneNote() {
    if (Own.Messages->Messages().size() != 1) return "said " + AllSaid(*Own.Messages);
    return Own.Messages->Messages().front().Text;
  }
};

// The turbojet's reference model: the nozzle named "API" (the steady-state case's interface
// component), the turbine "TITsweep" (the design series' case control), the inlet "api", the
// nozzle " Titsweep ": each refused, naming the case that holds the name, the name field
// focused. The two cases then run, are saved from and run again, and the file still holds the
// interface component and the case control as the example stores them.
TEST_F(NamePlace, ANameACaseBelowHoldsIsRefusedNamingTheCase) {
  struct TTyped {
    const char *Comp, *Typed, *Case;
  };
  const std::string Text = Example("turbojet.xml");
  for (const TTyped& T :
       {TTyped{"Nozzle", "API", "SS"}, TTyped{"Turbine", "TITsweep", "DPseries"},
        TTyped{"Inlet", "api", "SS"}, TTyped{"Nozzle", " Titsweep ", "DPseries"}}) {
    SCOPED_TRACE(std::string(T.Comp) + " typed \"" + T.Typed + "\"");
    const std::string File = Own.Write("turbojet.xml", Text);
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    TVyncompform& F = *M.FindVyncompform(T.Comp);
    Own.Messages->Clear();
    const TControlBase* Focused = nullptr;
    Own.Messages->OnMessage = [&](const TMessageRecord&) { Focused = F.ActiveControl(); };
    EXPECT_FALSE(InWindow(M, Own.Presenter, F, F.Owner(),
                          [&](TFieldForm&) { F.CompName().SetText(T.Typed); }));
    Own.Messages->OnMessage = nullptr;
    const std::string Said = OneNote();
    EXPECT_NE(Said.find("Component name \"" + Trim(T.Typed) + "\" already used"), std::string::npos)
        << Said;
    EXPECT_NE(Said.find("Case \"" + std::string(T.Case) + "\""), std::string::npos) << Said;
    EXPECT_EQ(Focused, &F.CompName());
    EXPECT_EQ(F.CompNameText(), T.Comp);

    for (const char* Case : {"SS", "DPseries"}) {
      SCOPED_TRACE(Case);
      EXPECT_EQ(RunCase(M, Case), "");
      M.SetChangeStatus(true, ctInput);  // the case saved into its node, as after an edit
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      TModelform Again;
      ASSERT_TRUE(Again.OpenProjectFile(File)) << Again.LastLoadError;
      EXPECT_EQ(RunCase(Again, Case), "");
    }
    const std::string Saved = ReadFile(File);
    EXPECT_EQ(StoredElement(Saved, "SS", "API"), StoredElement(Text, "SS", "API"));
    EXPECT_EQ(StoredElement(Saved, "DPseries", "TITsweep"),
              StoredElement(Text, "DPseries", "TITsweep"));
  }
}

// The files a save wrote after the nozzle was named "API" and after the turbine was named
// "TITsweep" (the window asked the reference model alone): each opens, naming the case's own
// component anew, once; the renamed component keeps what "Linear" stores for it; SS, DPseries
// and Linear run; saved and opened again, the case's own component holds every value it held.
TEST_F(NamePlace, AFileSavedAfterSuchARenameOpensWithEveryCaseAndItsOwnComponent) {
  struct TRenamed {
    const char *Comp, *Class, *Name, *Case, *OwnClass, *OwnNamed;
  };
  const std::string Text = Example("turbojet.xml");
  for (const TRenamed& T :
       {TRenamed{"Nozzle", "TExhNozzleForm", "API", "SS", "TAPIInterfaceCompForm", "API1"},
        TRenamed{"Turbine", "TTurbin", "TITsweep", "DPseries", "TManualCaseCtrlForm",
                 "TITsweep1"}}) {
    SCOPED_TRACE(std::string(T.Comp) + " named " + T.Name);
    const std::string File = Own.Write("renamed.xml", StoredAs(Text, T.Comp, T.Name));
    Own.Messages->Clear();
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError << AllSaid(*Own.Messages);
    const std::string Note = OneNote();
    EXPECT_NE(Note.find("Case \"" + std::string(T.Case) + "\": \"" + T.Name + "\" (" + T.OwnClass +
                        ") is now \"" + T.OwnNamed + "\""),
              std::string::npos)
        << Note;
    EXPECT_EQ(Note.find("Linear"), std::string::npos)
        << Note;  // the renamed component's own values
    EXPECT_EQ(CaseValueReaches(M, "Linear", T.Class), "");
    EXPECT_EQ(OfClass(M, T.Class)->CompNameText(), T.Name);
    for (const char* Case : {"SS", "DPseries", "Linear"}) EXPECT_EQ(RunCase(M, Case), "");

    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    Own.Messages->Clear();
    TModelform Again;
    ASSERT_TRUE(Again.OpenProjectFile(File)) << Again.LastLoadError;
    EXPECT_EQ(AllSaid(*Own.Messages).find("named anew"), std::string::npos)
        << AllSaid(*Own.Messages);
    // Every value of the case's own component, under its new name.
    const std::string Before = StoredElement(Text, T.Case, T.Name);
    const std::string Quoted = "\"" + std::string(T.Name) + "\"",
                      Value = ">" + std::string(T.Name) + "<";
    EXPECT_EQ(StoredElement(ReadFile(File), T.Case, T.OwnNamed),
              Replaced(Replaced(Before, Quoted, "\"" + std::string(T.OwnNamed) + "\""), Value,
                       ">" + std::string(T.OwnNamed) + "<"));
    ASSERT_TRUE(SelectCase(Again, T.Case));
    ASSERT_TRUE(OfClass(Again, T.OwnClass));
    EXPECT_EQ(OfClass(Again, T.OwnClass)->CompNameText(), T.OwnNamed);
    for (const char* Case : {"SS", "DPseries"}) EXPECT_EQ(RunCase(Again, Case), "");
  }
}

// Files an earlier version saved with two components of one name in the reference model (and in
// the case that stores values of both): each element of the case follows the component of its
// class and every case runs; where neither name nor class tells two components apart, the load
// names the node whose values it could not place, and reads them into neither.
TEST_F(NamePlace, AnEarlierFileWithTwoComponentsOfOneNameReadsEachElementIntoItsOwn) {
  struct TEarlier {
    const char* What;
    std::string Text;
    std::vector<std::pair<const char*, const char*>> Reaching;  // case, class its values reach
  };
  const std::string Turbojet = Example("turbojet.xml"), Turboshaft = Example("turboshaft.xml");
  const TEarlier Files[] = {{"turbojet, the turbine stored as \"Compressor\"",
                             StoredAs(Turbojet, "Turbine", "Compressor"),
                             {{"Linear", "TTurbin"}, {"Linear", "TComprForm"}}},
                            {"turbojet, the turbine and the nozzle stored without names",
                             StoredAs(StoredAs(Turbojet, "Turbine", ""), "Nozzle", ""),
                             {{"Linear", "TTurbin"}, {"Linear", "TExhNozzleForm"}}},
                            {"turboshaft, the governor stored as \"Load\"",
                             StoredAs(Turboshaft, "Governor", "Load"),
                             {}}};
  for (const TEarlier& T : Files) {
    SCOPED_TRACE(T.What);
    const std::string File = Own.Write("earlier.xml", T.Text);
    Own.Messages->Clear();
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError << AllSaid(*Own.Messages);
    const std::string Note = OneNote();
    EXPECT_NE(Note.find("named anew"), std::string::npos) << Note;
    EXPECT_EQ(Note.find("Case"), std::string::npos) << Note;  // only the reference model's
    EXPECT_EQ(ModelComponentNamesProblem(M), "");
    for (const auto& [Case, Class] : T.Reaching)
      EXPECT_EQ(CaseValueReaches(M, Case, Class), "") << Class;
    EXPECT_EQ(EveryCaseRuns(M), "");
  }
  {
    SCOPED_TRACE("turboshaft, the governor stored as \"Load\": the steady state's values");
    TModelform M;
    ASSERT_TRUE(
        M.OpenProjectFile(Own.Write("earlier.xml", StoredAs(Turboshaft, "Governor", "Load"))));
    ASSERT_TRUE(SelectCase(M, "SS"));
    ASSERT_TRUE(OfClass(M, "TPTCtrlForm") && OfClass(M, "TLoadCtrlForm"));
    EXPECT_TRUE(Checked(*OfClass(M, "TPTCtrlForm"), "StStFullTrim"));
    EXPECT_EQ(dynamic_cast<TNumFld&>(*OfClass(M, "TLoadCtrlForm")->FindComponent("Input2")).Value(),
              900000);
  }

  // Both turbines of the turboshaft stored as "Turbine", and the steady state storing a remark for
  // one of them: which one cannot be told.
  SCOPED_TRACE("turboshaft, both turbines stored as \"Turbine\"");
  const std::string Remark =
      "<TVyncomp ID=\"Turbine\" CompType=\"ctModelComp\" FormClassName=\"TTurbin\"><CompForm>"
      "<INumFld ID=\"Remarks\" "
      "ClassName=\"TMemoFld\"><Value>whose?</Value></INumFld></CompForm></TVyncomp>";
  std::string Text =
      StoredAs(StoredAs(Turboshaft, "GG turbine", "Turbine"), "Power turbine", "Turbine");
  const std::string SSLoad =
      "<TVyncomp ID=\"Load\" CompType=\"ctNoLink\" FormClassName=\"TLoadCtrlForm\">\n            "
      "<CompForm>\n              <INumFld ID=\"Input2\"";
  ASSERT_NE(Text.find(SSLoad), std::string::npos);
  Text.insert(Text.find(SSLoad), Remark);
  const std::string File = Own.Write("earlier.xml", Text);
  Own.Messages->Clear();
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError << AllSaid(*Own.Messages);
  const std::string Note = OneNote();
  EXPECT_NE(Note.find("left out"), std::string::npos) << Note;
  EXPECT_NE(Note.find("Case \"SS\": the values of \"Turbine\" (TTurbin)"), std::string::npos)
      << Note;
  ASSERT_TRUE(SelectCase(M, "SS"));
  for (const auto& P : M.ModelBox())
    if (P->Formclassname == "TTurbin") {
      EXPECT_NE(P->Compform()->Remarks().Text(), "whose?") << P->ShortIDstr();
    }
  EXPECT_EQ(EveryCaseRuns(M), "");
  ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  EXPECT_EQ(ReadFile(File).find("whose?"), std::string::npos);
}

// The turbofan with its line link "Bypass1" stored without a name (ID="", or blanks): it opens
// with every component the example has and the link named, runs as the example does, and saved,
// opens again as it was saved.
TEST_F(NamePlace, ALineLinkStoredWithoutANameIsNamedAsItIsRead) {
  const std::string Text = Example("turbofan.xml");
  std::vector<std::string> Shipped;
  std::map<std::string, std::map<std::string, double>> Ran;
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(Own.Write("turbofan.xml", Text)));
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
    Shipped = fuzz::ComponentLines(M);
    for (const char* Case : {"DP", "SS"}) {
      ASSERT_EQ(RunCase(M, Case), "");
      Ran[Case] = Outputs(M);
    }
  }
  for (const char* Stored : {"", "   "}) {
    SCOPED_TRACE("stored as \"" + std::string(Stored) + "\"");
    const std::string File =
        Own.Write("linelink.xml",
                  Replaced(Text, "<TVyncomp ID=\"Bypass1\" CompType=\"ctLineLink\"",
                           "<TVyncomp ID=\"" + std::string(Stored) + "\" CompType=\"ctLineLink\""));
    Own.Messages->Clear();
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError << AllSaid(*Own.Messages);
    const std::string Note = OneNote();
    EXPECT_NE(Note.find("Reference Model: \"" + std::string(Stored) +
                        "\" (line link) is now \"LineLink1\""),
              std::string::npos)
        << Note;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
    std::vector<std::string> Named = Shipped;
    for (std::string& L : Named)
      if (L == "\"Bypass1\" (line link)") L = "\"LineLink1\" (line link)";
    std::sort(Named.begin(), Named.end());
    EXPECT_EQ(fuzz::ComponentLines(M), Named);
    for (const char* Case : {"DP", "SS"}) {
      ASSERT_EQ(RunCase(M, Case), "");
      EXPECT_EQ(Differences(Ran[Case], Outputs(M)), "") << Case;
    }
    EXPECT_EQ(EveryCaseRuns(M), "");
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    Own.Messages->Clear();
    TModelform Again;
    ASSERT_TRUE(Again.OpenProjectFile(File)) << Again.LastLoadError;
    EXPECT_EQ(AllSaid(*Own.Messages), "");
    ASSERT_TRUE(Again.SelectXmlNode(Again.RefModelNode()));
    EXPECT_EQ(fuzz::ComponentLines(Again), fuzz::ComponentLines(M));
  }
}

// A case pasted under another configuration meets that configuration's components: its own
// component holding the name one of them holds (the steady state's interface component "API"
// below a configuration with a fuel control "API") is named anew as it is pasted, said, and each
// is read into its own.
TEST_F(NamePlace, APastedCaseMeetsItsNewPlaceByTheRule) {
  const std::string Alt =
      "<Config ID=\"Alt\"><Components><TVyncomp ID=\"API\" CompType=\"ctModelComp\" "
      "FormClassName=\"TFuelCtrlForm\"><Left>600</Left><Top>300</Top><RotAngle>0</RotAngle>"
      "</TVyncomp></Components></Config>";
  std::string Text = Example("turbojet.xml");
  Text.insert(Text.find("<Config ID=\"SeaLevel\">"), Alt);
  TEnvironmentOptions Options;
  Options.AllowCopyPasteOutsideParenT = true;
  SetEnvironmentOptions(&Options);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(Own.Write("alt.xml", Text))) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "SS"));
  ASSERT_TRUE(M.CopyNodeActionExecute());
  ASSERT_TRUE(
      M.SelectXmlNode(TModelform::FindXmlTreeNode(M.RefModelNode(), "Config", "ID", "Alt")));
  Own.Messages->Clear();
  Own.Messages->QueueAnswer(mrOk);  // into another node than the copy's parent
  EXPECT_TRUE(M.PasteNodeActionExecute());
  SetEnvironmentOptions(nullptr);
  const TVynXmlNode Pasted = M.GetFocusedXmlNode();
  ASSERT_EQ(Pasted.Parent().AttributeByName("ID"), "Alt");
  EXPECT_TRUE(Said(*Own.Messages, "Case \"" + Pasted.AttributeByName("ID") +
                                      "\": \"API\" (TAPIInterfaceCompForm) is now \"API1\""))
      << AllSaid(*Own.Messages);
  EXPECT_EQ(fuzz::ElementsInTheirComponents(M), "");
  ASSERT_TRUE(OfClass(M, "TAPIInterfaceCompForm"));
  EXPECT_EQ(OfClass(M, "TAPIInterfaceCompForm")->CompNameText(), "API1");
  ASSERT_TRUE(M.FindVyncompform("API"));
  EXPECT_EQ(M.FindVyncompform("API")->Owner()->Formclassname, "TFuelCtrlForm");
}

// A component copied from a configuration to the reference model meets the reference model's
// other configurations and cases: a component of theirs holding its name for a component of
// another class (a configuration's inlet "API", the steady state's interface component) is named
// anew, said, and the project reads as it stands.
TEST_F(NamePlace, AComponentCopiedToTheParentMeetsItsOtherChildrenByTheRule) {
  const std::string Configs =
      "<Config ID=\"Alt\"><Components><TVyncomp ID=\"API\" CompType=\"ctModelComp\" "
      "FormClassName=\"TFuelCtrlForm\"><Left>600</Left><Top>300</Top><RotAngle>0</RotAngle>"
      "</TVyncomp></Components></Config><Config ID=\"Hot\"><Components><TVyncomp ID=\"api\" "
      "CompType=\"ctModelComp\" FormClassName=\"TInlet\"><Left>600</Left><Top>400</Top>"
      "<RotAngle>0</RotAngle></TVyncomp></Components></Config>";
  std::string Text = Turbojet();
  Text.insert(Text.find("<Config ID=\"SeaLevel\">"), Configs);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(Own.Write("alt.xml", Text))) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(TModelform::FindXmlTreeNode(M.RefModelNode(), "Config", "ID", "Alt")));
  TVyncompform* Fuel = M.FindVyncompform("API");
  ASSERT_TRUE(Fuel);
  Own.Messages->Clear();
  Own.Messages->QueueAnswer(mrYes);  // the parent's other children are affected
  M.CopyComponentToParent(*Fuel->Owner());
  for (const char* Line : {"Configuration \"Hot\": \"api\" (TInlet) is now",
                           "Case \"SS\": \"API\" (TAPIInterfaceCompForm) is now"})
    EXPECT_TRUE(Said(*Own.Messages, Line)) << AllSaid(*Own.Messages);
  EXPECT_EQ(ProjectWriteProblem(M.ProjectXmlDoc.Root()), "");
  ASSERT_TRUE(SelectCase(M, "SS"));
  EXPECT_EQ(fuzz::ElementsInTheirComponents(M), "");
}

// A case control's row naming a component the model does not hold (the combustor renamed after
// the row was chosen; the row keeps the name it was given): the run fails naming the row and the
// component, not a parameter.
TEST_F(NamePlace, ARowNamingAComponentTheModelLacksFailsNamingIt) {
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(Own.Write("turbojet.xml", Example("turbojet.xml"))));
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  Edit(Own, M, "Combustor", [](TVyncompform& F) { F.CompName().SetText("Burner"); });
  ASSERT_TRUE(M.SaveCfg());
  const std::string Why = RunCase(M, "DPseries");
  EXPECT_NE(Why.find("Component 'Combustor' named in case control 'TITsweep' is not in the model!"),
            std::string::npos)
      << Why;
  EXPECT_NE(Why.find("(input row 1)"), std::string::npos) << Why;
  EXPECT_EQ(Why.find("No input parameter specified"), std::string::npos) << Why;
}

// The project reader harness's check (tests/fuzz/projectroundtrip.h) holds for each of its seeds:
// among them the files of names an earlier version or save stored.
TEST_F(NamePlace, TheProjectReaderHarnessChecksEachSeed) {
  const fs::path Seeds = fs::path(VYN_SOURCE_DIR) / "tests/fuzz/corpus/projectreader";
  int Checked = 0;
  for (const auto& E : fs::directory_iterator(Seeds)) {
    SCOPED_TRACE(E.path().filename().string());
    Own.Messages->Clear();
    EXPECT_EQ(fuzz::ReaderCheck(ReadFile(E.path()), *Own.Messages), "") << AllSaid(*Own.Messages);
    ++Checked;
  }
  EXPECT_GE(Checked, 30);
}

// The run start harness (tests/fuzz/runstartmodel.h) runs each of its seeds; the output file of a
// table with an empty row takes part in the run and refuses it, naming the row.
TEST_F(NamePlace, TheRunStartHarnessTakesEachSeedToItsCheck) {
  VyncompformRegistry().RegisterClass<fuzz::TTestSource>("TTestSource");
  const fs::path Seeds = fs::path(VYN_SOURCE_DIR) / "tests/fuzz/corpus/runstart";
  fuzz::TCountingMessages Messages;
  SetMessageService(&Messages);
  for (const auto& E : fs::directory_iterator(Seeds)) {
    SCOPED_TRACE(E.path().filename().string());
    TXmlDocument Doc;
    Doc.LoadFromString(ReadFile(E.path()));
    Messages.Said.clear();
    const std::string Told = fuzz::RunStartInput(Doc.Root(), Own.Dir.string(), Messages);
    if (E.path().filename() == "outputfileemptyrow.xml") {
      EXPECT_NE(Told.find("No output parameter specified in\r\nOutput Component\r\n(row 2 "),
                std::string::npos)
          << Told;
    }
  }
  SetMessageService(&*Own.Messages);
}

}  // namespace
}  // namespace vyn::apptest
