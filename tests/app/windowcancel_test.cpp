// Every window of the program, shown as the program shows it and cancelled, gives back what it
// found: each stored value and text, each list, and what the calculation reads of its controls
// (visibility, enablement, Tag), whether nothing was changed or every choice and value was (a
// list that follows another choice changed after it). A run afterwards answers as before, and a
// save after it writes the file that was opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/propertyctrl.h"
#include "examples/exampleprojects.h"
#include "model/graphframes/graphsetsform.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/project/exampleproject.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "support/numtext.h"
#include "tests/common/heldstate.h"
#include "tests/common/propctrlproject.h"

namespace vyn::apptest {
namespace {

using test::ForAllControls;
using test::HeldState;
using test::Parting;

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

// What a person can change in a shown window, changed: another entry of every list, every box
// toggled, every number and text another.
void ChangeEverything(TFieldForm& F) {
  std::vector<TControlBase*> All;
  ForAllControls(F, [&All](TControlBase& C) { All.push_back(&C); });
  for (TControlBase* C : All) {
    if (!C->Visible() || !C->Enabled() || !C->AsNumFld() || C->AsNumFld()->GetReadOnly()) continue;
    try {
      if (auto* B = dynamic_cast<TComboBoxFld*>(C)) {
        if (B->Items().empty()) continue;
        B->SetItemIndex((B->ItemIndex() + 1) % int(B->Items().size()));
        B->Change();
      } else if (auto* K = dynamic_cast<TCheckFld*>(C)) {
        K->SetChecked(!K->Checked());
      } else if (auto* R = dynamic_cast<TRadioBtnFld*>(C)) {
        if (!R->Checked()) R->SetChecked(true);
      } else if (auto* G = dynamic_cast<TRadioGrpFld*>(C)) {
        if (G->Items().size() > 1) G->SetItemIndex((G->ItemIndex() + 1) % int(G->Items().size()));
      } else if (auto* L = dynamic_cast<TCheckListBoxFld*>(C)) {
        for (int i = 0; i < L->Count(); ++i) L->SetChecked(i, !L->Checked(i));
        L->ClickCheck();
      } else if (auto* N = dynamic_cast<TNumFld*>(C)) {
        N->SetValue(N->Value() * 1.05 + 0.5);
      } else if (auto* S = dynamic_cast<TStringFld*>(C)) {
        S->SetText(S->Text() + "x");
      } else if (auto* M = dynamic_cast<TMemoFld*>(C)) {
        M->SetText(M->Text() + "x");
      } else if (auto* Grid = dynamic_cast<TNumGrid*>(C)) {
        if (Grid->RowCount() > Grid->FixedRows() && Grid->ColCount() > 1)
          Grid->SetCells(Grid->ColCount() - 1, Grid->RowCount() - 1, "3");
      }
    } catch (const std::exception&) {
      // A value the field refuses stays as the field keeps it; the window is still cancelled.
    }
  }
}

// Shows windows as the program does and answers Cancel; the window being tested is first changed
// by Edit (a window it opens is cancelled as it stands).
class TCancelPresenter : public IFormPresenter {
 public:
  TFieldForm* Target = nullptr;
  std::function<void(TFieldForm&)> Edit;
  TModalResult ShowModal(TFieldForm& Form) override {
    if (&Form == Target && Edit) std::exchange(Edit, nullptr)(Form);
    Form.CloseWith(mrCancel);
    return Form.ModalResult();
  }
  void ShowHelp(int) override {}
};

// Every window the model opens: the components' and the option forms.
std::vector<std::pair<TFieldForm*, TVyncomp*>> Windows(TModelform& M) {
  std::vector<std::pair<TFieldForm*, TVyncomp*>> W;
  for (const auto& P : M.ModelBox())
    if (P->Compform() && !P->Deleted) W.emplace_back(P->Compform(), P.get());
  for (TFieldForm* F : std::initializer_list<TFieldForm*>{
           M.OutpOptions.get(), M.ThermoDynOptions.get(), M.GenOptions.get(), M.TransOptions.get(),
           M.IterOptions.get(), M.FlightConditionsForm.get(), M.ProjectOptions.get(), M.StStGraphSets.get(),
           M.TransGraphSets.get()})
    if (F) W.emplace_back(F, nullptr);
  return W;
}

// What a save stores of every window of M.
std::string AllStored(TModelform& M) {
  std::string S;
  for (auto [F, Panel] : Windows(M)) S += test::StoredLines(*F) + "\n";
  return S;
}

// Each window of M cancelled with nothing changed, then after everything was changed twice over:
// it holds what it held before, and so does every other window (a handler may reach another
// component's settings).
void CancelEveryWindow(TModelform& M, TCancelPresenter& P, const std::string& Where,
                       const std::function<void()>& After = {}) {
  for (auto [F, Panel] : Windows(M)) {
    SCOPED_TRACE(Where + ": " + F->IDstr());
    const std::string Found = HeldState(*F);
    const std::string Model = AllStored(M);
    for (const bool Change : {false, true}) {
      P.Target = F;
      P.Edit = Change ? std::function<void(TFieldForm&)>([](TFieldForm& W) {
        ChangeEverything(W);
        ChangeEverything(W);
      })
                      : nullptr;
      if (Panel)
        M.EditComp(*Panel);
      else
        M.EditOptionsForm(*F, "");
      const char* What = Change ? "everything changed" : "nothing changed";
      if (const std::string D = Parting(Found, HeldState(*F)); !D.empty()) ADD_FAILURE() << What << ": " << D;
      if (const std::string D = Parting(Model, AllStored(M)); !D.empty())
        ADD_FAILURE() << What << ", another window changed: " << D;
      if (After) After();
    }
  }
}

// The design point's outputs, each as "name=value" (a NaN reads as itself), or why it failed.
std::string DesignPoint(TModelform& M) {
  M.SetSimerror(seNone);
  if (!M.CalcDesign("Design Point", false, false, true)) return "failed: " + M.LastErrorMessage;
  std::string S;
  for (std::size_t i = 0; i < M.OutputDataNames.size() && i < M.OutputDataValues.size(); ++i)
    S += std::string(M.OutputDataNames[i]) + "=" + FloatToStr(M.OutputDataValues[i]) + "\n";
  return S;
}

struct TSweep : ::testing::Test {
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
    SetFormPresenter(&Presenter);
  }
  void TearDown() override { SetFormPresenter(nullptr); }
  TScopedHome Home;
  TScopedHeadlessMessages Msgs;
  TCancelPresenter Presenter;
};

// Every window of every example engine (and of the turbojet with a property control), and the
// design point afterwards, the same to the last bit; a save then writes the file as it was.
TEST_F(TSweep, EveryWindowOfTheExamplesGivesBackWhatItFound) {
  fs::create_directory_symlink(Examples / "maps", Home.Dir / "maps");
  std::vector<fs::path> Files;
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    fs::copy_file(Examples / E.FileName, Home.Dir / E.FileName);
    Files.push_back(Home.Dir / E.FileName);
  }
  {
    TModelform M;
    Files.push_back(Home.Dir / "propctrl.xml");
    ASSERT_EQ(WriteExampleProject(M, test::TurbojetWithPropertyControl("Compressor", "SFeta : Double", 1),
                                  Files.back().string()),
              "");
  }
  for (const fs::path& File : Files) {
    SCOPED_TRACE(File.filename().string());
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    const std::string Before = DesignPoint(M);
    ASSERT_TRUE(M.SaveProject(false));
    const std::string Saved = WithoutTimeStamps(ReadFile(File));
    CancelEveryWindow(M, Presenter, File.filename().string(), [&] {
      Msgs->Clear();
      if (const std::string D = Parting(Before, DesignPoint(M)); !D.empty())
        ADD_FAILURE() << "the design point: " << D
                      << (Msgs->Messages().empty() ? "" : "\n  said: " + Msgs->Messages().back().Text);
    });
    ASSERT_TRUE(M.SaveProject(false));
    EXPECT_EQ(FirstDifference(Saved, WithoutTimeStamps(ReadFile(File)), "saved before", "saved after"), "");
  }
}

// The window of every registered component class, placed in a model that is saved and opened
// again, on stored choices its lists do not hold when it opens (names a file keeps that no list
// offers yet).
TEST_F(TSweep, EveryComponentWindowGivesBackStoredChoicesItsListsDoNotHold) {
  const fs::path File = Home.Dir / "registry.xml";
  {
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    for (const std::string& Name : VyncompformRegistry().Names()) {
      if (IsBaseFormClass(Name) || !ComponentPalette().FindPanel(Name)) continue;
      TVyncompform& F = *PlacePaletteComponent(M, Name, Name, 0, 0).Compform();
      ForAllControls(F, [](TControlBase& C) {
        auto* B = dynamic_cast<TComboBoxFld*>(&C);
        if (!B || B->Style() != TComboBoxStyle::csDropDown) return;
        TXmlDocument Stored("INumFld");
        Stored.Root().NodeNew("Text").SetValue("Stored name");
        B->ReadFromXML(Stored.Root());
      });
    }
    M.SaveProjectToNewXML();
    M.ProjectXmlDoc.SaveToFile(File.string());
  }
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  int Held = 0;
  for (auto [F, Panel] : Windows(M))
    ForAllControls(*F, [&Held](TControlBase& C) {
      if (auto* B = dynamic_cast<TComboBoxFld*>(&C); B && B->Text() == "Stored name") ++Held;
    });
  ASSERT_GT(Held, 0) << "no stored name the lists do not hold was read";
  CancelEveryWindow(M, Presenter, "registry");
}

}  // namespace
}  // namespace vyn::apptest
