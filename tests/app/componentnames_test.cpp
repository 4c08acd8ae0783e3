// A component's name is what the project reader reads: the window's OK takes a name without the
// blanks around it and refuses a blank one and one another component holds, naming the field; no
// save writes a file the reader refuses or would rename in; and a project an earlier version
// saved with a blank or repeated name opens, each component named, saying which were renamed,
// the values its cases store still reaching their components.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/legacymodel.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/project/compnames.h"
#include "numfields/simplefields.h"
#include "runfixture.h"
#include "tests/fuzz/projectroundtrip.h"

namespace vyn::apptest {
namespace {

std::string Turbojet() { return ReadFile(Examples / "turbojet.xml"); }

// Text with every From replaced by To.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
  return Text;
}

// The turbojet as a version whose window took the turbine's name as typed saved it, renamed to
// Stored: the element and the name its form stores, in the reference model and in the case
// ("Linear") that stores values of its own for it (as the rename of an earlier save carried them).
std::string TurbojetWithTurbineStoredAs(const std::string& Stored) {
  const std::string Form = Stored.empty() ? "<Value />" : "<Value>" + Stored + "</Value>";
  return Replaced(Replaced(Turbojet(), "<TVyncomp ID=\"Turbine\"", "<TVyncomp ID=\"" + Stored + "\""),
                  "<Value>Turbine</Value>", Form);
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

}  // namespace
}  // namespace vyn::apptest
