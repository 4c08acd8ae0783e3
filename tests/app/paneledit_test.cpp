// The model panel editor's core with the program's own component classes: placing, naming,
// linking, the clipboard, the placement rules, resizing, rotating and cases.
#include <gtest/gtest.h>

#include <string>

#include "app/allclasses.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/windowcore.h"
#include "numfields/fieldform.h"
#include "numfields/numinpdlg.h"
#include "numfields/timeseriesgrid.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/vynctrl.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn::apptest {
namespace {

class PanelEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    M.StretchHandle1.SetSnapToGrid(true);  // grid 8
  }
  const TVyncomp& Palette(const char* Class) { return *ComponentPalette().FindPanel(Class); }
  TVyncomp* Drop(const char* Class, int X, int Y) { return M.DropPaletteComp(Palette(Class), X, Y); }
  bool HasMessage(const std::string& Part) {
    for (const TMessageRecord& R : Msgs->Messages())
      if (R.Text.find(Part) != std::string::npos) return true;
    return false;
  }

  TScopedHeadlessMessages Msgs;
  TModelform M;
};

TEST_F(PanelEdit, DropPlacesOnTheGridAndLinksTheNeighbour) {
  TVyncomp* C = Drop("TComprform", 100, 100);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Left, 64);
  EXPECT_EQ(C->Top, 64);
  EXPECT_EQ(M.StretchHandle1.GetChildControl(0), C);  // the new panel is selected
  // A duct whose inlet lands 10 / 8 pixels beside the compressor's outlet point links to it and
  // takes the station number of the compressor's outlet.
  const TVynLink& Out = *C->GetLink(ltOut1);
  const TVyncomp& Duct = Palette("TDuctForm");
  const TVynLink& In = *Duct.GetLink(ltIn1);
  const int X = C->Left + Out.Left + 10 - In.Left + Duct.Width / 2;
  const int Y = C->Top + Out.Top + 8 - In.Top + Duct.Height / 2;
  M.StretchHandle1.SetSnapToGrid(false);
  TVyncomp* D = Drop("TDuctForm", X, Y);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(C->Cout1, D);
  EXPECT_EQ(D->Cin1, C);
  EXPECT_EQ(D->LinkStationNr(ltIn1), C->LinkStationNr(ltOut1));
  // Near the corner: never negative.
  TVyncomp* E = Drop("TInlet", 3, 3);
  EXPECT_EQ(E->Left, 0);
  EXPECT_EQ(E->Top, 0);
}

TEST_F(PanelEdit, CopiesGetUniqueNamesAndPastesStepAlongTheGrid) {
  TVyncomp& Hpc = PlacePaletteComponent(M, "TComprform", "HPC", 64, 64);
  PlacePaletteComponent(M, "TComprform", "HPC1", 200, 64);
  TVyncomp* Copy = nullptr;
  ASSERT_TRUE(M.AddComponentCopy(Hpc, Copy, xyaAbs, 400, 400));
  EXPECT_EQ(Copy->Compform()->CompNameText(), "HPC2");

  M.SelectComp(Hpc, false);
  M.CopyToCompClipBoard();
  for (int Offset : {9, 17, 25}) {
    const std::size_t Before = M.ModelBox().size();
    M.CopyFromCompClipBoard();
    ASSERT_EQ(M.ModelBox().size(), Before + 1);
    const TVyncomp& P = *M.ModelBox().back();
    EXPECT_EQ(P.Left, M.StretchHandle1.XGridAdjust(Hpc.Left + Offset));
    EXPECT_EQ(P.Top, M.StretchHandle1.YGridAdjust(Hpc.Top + Offset));
    EXPECT_TRUE(M.StretchHandle1.ChildAttached(&P));
  }
  EXPECT_EQ(M.ModelBox().back()->Compform()->CompNameText(), "HPC5");
}

TEST_F(PanelEdit, PlacementRules) {
  ASSERT_NE(Drop("TManualCaseCtrlForm", 300, 300), nullptr);
  EXPECT_EQ(Drop("TManualCaseCtrlForm", 400, 300), nullptr);
  EXPECT_TRUE(HasMessage("Only one component of type TManualCaseCtrlForm"));
  // Another case control of the same group is refused too.
  EXPECT_EQ(Drop("TLoopCaseCtrlForm", 400, 300), nullptr);
  EXPECT_TRUE(HasMessage("Only one component of group CaseComponents"));

  struct {
    const char* Class;
    TCfgType Node;
    bool CaseInConfigs, Allowed;
    int HelpCtx;
  } const Cases[] = {
      {"TComprform", ctCfgCase, false, false, 80100},
      {"TComprform", ctCfgConfig, false, true, 0},
      {"TManualCaseCtrlForm", ctCfgConfig, false, false, 80101},
      {"TManualCaseCtrlForm", ctCfgRefModel, true, true, 0},
      {"TManualCaseCtrlForm", ctCfgCase, false, true, 0},
      {"TConstExprForm", ctCfgCase, false, true, 0},
  };
  for (const auto& C : Cases) {
    Msgs->Clear();
    M.Options.CaseInputInConfigs = C.CaseInConfigs;
    EXPECT_EQ(M.CheckAllowCompInCfg(Palette(C.Class), C.Node, true), C.Allowed) << C.Class;
    if (!C.Allowed) {
      ASSERT_EQ(Msgs->Messages().size(), 1u);
      EXPECT_EQ(Msgs->Messages()[0].HelpCtx, C.HelpCtx);
    }
  }
}

TEST_F(PanelEdit, ResizeScalesPointsHalfEven) {
  TVyncomp& P = PlacePaletteComponent(M, "TComprform", "C", 0, 0);
  P.Width = P.Height = P.Wold = P.Hold = 40;
  TVynLink& L = *P.Links()[0];
  L.Left = 35, L.Top = 15;
  P.Width = P.Height = 80;
  M.CompResize(P);
  EXPECT_EQ(L.Left, 75);
  EXPECT_EQ(L.Top, 35);
  EXPECT_EQ(P.Pictures()[0]->Width, 60);
  EXPECT_EQ(P.Wold, 80);
  // A panel stored without a size: its points stay, nothing divides by zero.
  P.Wold = P.Hold = 0;
  P.Width = P.Height = 120;
  M.CompResize(P);
  EXPECT_EQ(L.Left, 75);
  EXPECT_EQ(P.Hold, 120);
}

TEST_F(PanelEdit, FourRotationsRestoreAndDeletedComponentsObeyTheOneInstanceRule) {
  TVyncomp* C = Drop("TComprform", 100, 100);
  std::vector<std::pair<int, int>> Before;
  for (const auto& L : C->Links()) Before.push_back({L->Left, L->Top});
  for (int i = 0; i < 4; ++i) M.RotateCompIcon(*C);
  EXPECT_EQ(C->RotAngle(), 0);
  for (std::size_t i = 0; i < Before.size(); ++i)
    EXPECT_EQ((std::pair{C->Links()[i]->Left, C->Links()[i]->Top}), Before[i]);

  TVyncomp* Ctl = Drop("TManualCaseCtrlForm", 300, 300);
  Ctl->Deleted = true;  // hidden, as an inherited control deleted in a child node
  Ctl->Visible = false;
  ASSERT_NE(Drop("TManualCaseCtrlForm", 400, 300), nullptr);  // the hidden one does not count
  EXPECT_FALSE(M.RestoreDeletedComp(*Ctl));
  EXPECT_TRUE(Ctl->Deleted);
  EXPECT_TRUE(HasMessage("Only one component of type"));
}

TEST_F(PanelEdit, InACaseInheritedControlsHideAndGasPathStays) {
  ASSERT_NE(Drop("TComprform", 100, 100), nullptr);
  ASSERT_NE(Drop("TDPEqCtrlForm", 300, 100), nullptr);  // a case-level control without links
  M.SaveProjectToNewXML();
  ASSERT_TRUE(M.AddConfig_or_Case(false, false));
  ASSERT_TRUE(M.AddConfig_or_Case(true, false));
  ASSERT_TRUE(M.IsCase());
  TVyncomp* Gas = nullptr;
  TVyncomp* Ctl = nullptr;
  for (const auto& P : M.ModelBox()) {
    if (SameText(P->Formclassname, "TComprform")) Gas = P.get();
    if (SameText(P->Formclassname, "TDPEqCtrlForm")) Ctl = P.get();
  }
  ASSERT_TRUE(Gas && Ctl);
  // A gas path component may not move in a case; a control may.
  M.SelectComp(*Gas, false);
  EXPECT_FALSE(M.AllowSelectedCompsMove());
  EXPECT_NE(M.StretchHandleHint.find("Cannot move/rotate Config or Linked component"), std::string::npos);
  M.SelectComp(*Ctl, false);
  EXPECT_TRUE(M.AllowSelectedCompsMove());
  EXPECT_TRUE(M.CanSelectedCompsBeDeleted());
  M.DeleteSelectedComps(false);
  EXPECT_TRUE(Ctl->Deleted);
  EXPECT_FALSE(Ctl->Visible);
  M.SelectComp(*Gas, false);
  EXPECT_FALSE(M.CanSelectedCompsBeDeleted());
  M.DeleteSelectedComps(false);
  EXPECT_EQ(M.ModelBox().size(), 2u);  // refused, still there
  EXPECT_TRUE(HasMessage("Cannot delete Configuration or Linked components from Case."));
  // A configuration component is refused in the case.
  EXPECT_EQ(Drop("TInlet", 500, 500), nullptr);
}

// A drop that the node refuses copies nothing and a refused move removes nothing from its source:
// in a case, a compressor moved within the window; into another window whose model allows one
// case control only, a selection of a compressor and a case control.
TEST_F(PanelEdit, RefusedDropsCopyAndRemoveNothing) {
  TVyncomp* Comp = Drop("TComprform", 100, 100);
  TVyncomp* Duct = Drop("TDuctForm", 100, 100);
  ASSERT_TRUE(Comp && Duct);
  M.SaveProjectToNewXML();
  ASSERT_TRUE(M.AddConfig_or_Case(false, false));
  ASSERT_TRUE(M.AddConfig_or_Case(true, false));
  ASSERT_TRUE(M.IsCase());
  M.SetChangeStatus(false, ctModel);
  const std::size_t Panels = M.ModelBox().size();
  M.SelectComp(*Comp, false);
  Msgs->Clear();
  EXPECT_FALSE(M.DropSelection(M, true, 600, 600, 0, 0));
  EXPECT_TRUE(HasMessage("Cannot add a Configuration component into a Case"));
  EXPECT_EQ(M.ModelBox().size(), Panels);
  EXPECT_EQ(M.StretchHandle1.GetChildControl(0), Comp);
  EXPECT_FALSE(M.Modified);

  // Into another window: every panel is checked first, so the compressor, which that window would
  // take, is not copied either, and the source keeps both.
  TVyncomp* Ctl = Drop("TManualCaseCtrlForm", 300, 300);
  ASSERT_NE(Ctl, nullptr);
  TModelform Other;
  ASSERT_NE(Other.DropPaletteComp(Palette("TManualCaseCtrlForm"), 300, 300), nullptr);
  const std::size_t OtherPanels = Other.ModelBox().size();
  TModelform Source;
  TVyncomp& C2 = PlacePaletteComponent(Source, "TComprform", "HPC", 100, 100);
  TVyncomp* Ctl2 = Source.DropPaletteComp(Palette("TManualCaseCtrlForm"), 300, 300);
  ASSERT_NE(Ctl2, nullptr);
  Source.SelectComp(C2, false);
  Source.SelectComp(*Ctl2, true);
  ASSERT_EQ(Source.StretchHandle1.ChildCount(), 2);
  Source.SetChangeStatus(false, ctModel);
  Msgs->Clear();
  EXPECT_FALSE(Other.DropSelection(Source, true, 500, 500, 0, 0));
  EXPECT_TRUE(HasMessage("Only one component of type TManualCaseCtrlForm"));
  EXPECT_EQ(Other.ModelBox().size(), OtherPanels);
  EXPECT_EQ(Source.ModelBox().size(), 2u);
  EXPECT_EQ(Source.StretchHandle1.ChildCount(), 2);
  EXPECT_FALSE(Source.Modified);

  // A move the other window takes: what arrived leaves the source.
  Source.SelectComp(C2, false);
  EXPECT_TRUE(Other.DropSelection(Source, true, 500, 500, 0, 0));
  EXPECT_EQ(Other.ModelBox().size(), OtherPanels + 1);
  ASSERT_EQ(Source.ModelBox().size(), 1u);
  EXPECT_EQ(Source.ModelBox()[0].get(), Ctl2);
}

// A click on a gas path point with a station number asks for the number (the model changes), on a
// control point asks nothing, on the end of a line link selects the link.
TEST_F(PanelEdit, LinkClicksAskForTheStationNumber) {
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  TVyncomp* C = Drop("TComprform", 100, 100);
  ASSERT_NE(C, nullptr);
  const auto Centre = [](const TVyncomp& P, TLinktype T) {
    const TVynLink& L = *P.GetLink(T);
    return std::pair{P.Left + L.Left + L.Width / 2, P.Top + L.Top + L.Height / 2};
  };
  auto [X, Y] = Centre(*C, ltOut1);
  TVynLink* Out = M.XYOverLink(X, Y);
  ASSERT_EQ(Out, C->GetLink(ltOut1));
  ASSERT_TRUE(Out->StationLab);
  EXPECT_EQ(M.XYOverLink(C->Left + C->Width / 2, C->Top + C->Height / 2), nullptr);  // the panel itself
  M.Modified = false;
  Presenter.OnShow = [](TFieldForm& F) { dynamic_cast<TNumInpDlgForm&>(F).NumFld1->SetValue(31); };
  Presenter.QueueAnswer(mrOk);
  EXPECT_TRUE(M.LinkMouseDown(*Out, false));
  EXPECT_EQ(Presenter.Shown().size(), 1u);
  EXPECT_EQ(C->LinkStationNr(ltOut1), 31);
  EXPECT_TRUE(M.Modified);
  // Headless (no answer queued: the dialog is closed): the number stays.
  Presenter.OnShow = nullptr;
  EXPECT_TRUE(M.LinkMouseDown(*Out, false));
  EXPECT_EQ(C->LinkStationNr(ltOut1), 31);

  M.Modified = false;
  EXPECT_FALSE(M.LinkMouseDown(*C->GetLink(ltCtrlin), false));
  EXPECT_FALSE(M.Modified);
  EXPECT_EQ(Presenter.Shown().size(), 2u);

  TVyncomp* Bar = M.DropPaletteComp(ComponentPalette().LineLinkPanel(), 400, 400);
  ASSERT_NE(Bar, nullptr);
  M.StretchHandle1.Detach();
  EXPECT_FALSE(M.LinkMouseDown(*Bar->Links().front(), false));
  EXPECT_TRUE(M.StretchHandle1.ChildAttached(Bar));
  SetFormPresenter(nullptr);

  // The hints over the panels.
  EXPECT_EQ(ComponentHint(*C), C->Compform()->CompNameText() + "  ID: " + C->Compform()->ID().Text() +
                                   "\r\nClass: Compressor");
  EXPECT_EQ(ComponentHint(*Bar), "Linkbar: " + Bar->Name());
}

TEST_F(PanelEdit, FlightConditionsEditedThroughTheirWindow) {
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  ASSERT_TRUE(M.FlightConditionsForm);
  M.Options.ConfirmGridRowDel = true;
  M.Modified = false;
  Presenter.QueueAnswer(mrCancel);
  EXPECT_FALSE(M.EditFlightConditions("Altitude"));
  EXPECT_FALSE(M.Modified);
  EXPECT_TRUE(M.FlightConditionsForm->TransGrid->ConfirmDelete());
  M.Options.ConfirmGridRowDel = false;
  Presenter.QueueAnswer(mrOk);
  EXPECT_TRUE(M.EditFlightConditions(""));
  EXPECT_TRUE(M.Modified);
  EXPECT_FALSE(M.FlightConditionsForm->TransGrid->ConfirmDelete());
  EXPECT_EQ(Presenter.Shown().size(), 2u);
  SetFormPresenter(nullptr);
}

// "&Active" switches the controls whose Active box shows (the limiter), with the red "X" of their
// panel; a control that hides its box (the external interface's component) stays as it is.
TEST_F(PanelEdit, ActiveSwitchesTheControlsThatShowTheirBox) {
  TVyncomp* Limiter = Drop("TLimitSchedEqCtrlForm", 100, 100);
  TVyncomp* Api = Drop("TAPIInterfaceCompForm", 300, 100);
  ASSERT_TRUE(Limiter && Api);
  TCtrlForm* L = TModelform::ActivatableCtrlForm(*Limiter);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(TModelform::ActivatableCtrlForm(*Api), nullptr);
  auto& A = dynamic_cast<TCtrlForm&>(*Api->Compform());
  const auto X = [&](const TVyncomp& P) {
    for (const auto& Lab : P.Labels())
      if (Lab->Tag == 2) return Lab->Caption;
    return std::string("(no label)");
  };
  M.SelectAllComps();
  ASSERT_EQ(M.StretchHandle1.ChildCount(), 2);
  M.Modified = false;
  M.ActivateCtrlComponentActionExecute();
  EXPECT_FALSE(L->ActiveCheckFld().Checked());
  EXPECT_EQ(X(*Limiter), "X");
  EXPECT_TRUE(A.ActiveCheckFld().Checked());
  EXPECT_TRUE(M.Modified);
  M.ActivateCtrlComponentActionExecute();
  EXPECT_TRUE(L->ActiveCheckFld().Checked());
  EXPECT_EQ(X(*Limiter), "");
  // Nothing to switch: the model stays unchanged.
  M.SelectComp(*Api, false);
  M.Modified = false;
  M.ActivateCtrlComponentActionExecute();
  EXPECT_FALSE(M.Modified);
  EXPECT_TRUE(A.ActiveCheckFld().Checked());
}

// Every component whose Active box the user may switch has the panel label that shows its "X".
TEST_F(PanelEdit, EverySwitchableControlHasItsXLabel) {
  int Switchable = 0;
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    if (E.FormClass.empty()) continue;
    const TVyncomp* Pal = ComponentPalette().FindPanel(E.FormClass);
    if (!Pal) continue;
    const std::unique_ptr<TVyncomp> C = M.ComponentCopy(*Pal);
    if (C->Compform()) C->Compform()->InitializeControlStates();  // the box as the form shows it
    C->SetOwner(nullptr);  // a copy like the clipboard's, in no model
    if (!TModelform::ActivatableCtrlForm(*C)) continue;
    ++Switchable;
    bool HasX = false;
    for (const auto& Lab : C->Labels()) HasX = HasX || Lab->Tag == 2;
    EXPECT_TRUE(HasX) << E.FormClass;
  }
  EXPECT_GE(Switchable, 4);
}

// "Select &All" takes every panel shown, not the hidden (deleted) ones.
TEST_F(PanelEdit, SelectAllTakesEveryShownPanel) {
  TVyncomp* A = Drop("TComprform", 100, 100);
  TVyncomp* B = Drop("TDuctForm", 300, 100);
  TVyncomp* Hidden = Drop("TFuelCtrlForm", 500, 100);
  ASSERT_TRUE(A && B && Hidden);
  Hidden->Deleted = true;
  Hidden->Visible = false;
  M.SelectComp(*A, false);
  M.SelectAllComps();
  EXPECT_EQ(M.StretchHandle1.Children(), (std::vector<TVyncomp*>{A, B}));
}

}  // namespace
}  // namespace vyn::apptest
