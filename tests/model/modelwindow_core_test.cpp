// The model window's decisions without a screen: enabling of its commands, its close question,
// floating captions, the convergence monitor's bars and rows, the progress box's iteration bars,
// node names typed into the tree, and the renumbering of bleeds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/convergence.h"
#include "model/invisiblecomps.h"
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/windowcore.h"
#include "numfields/numgrid.h"
#include "optionsfixture.h"
#include "support/numtext.h"
#include "projectfixture.h"

namespace vyn::modeltest {
namespace {

// ---- enabling of the commands ------------------------------------------------------------------

TEST(ModelWindowCore, ControlStatesFollowTheFocusedNode) {
  struct Row {
    const char* Name;
    TCfgType Kind, Parent;
    bool ChildConfig, AllowCopy, AllowCaseToConfig;
    // expected
    bool AddConfig, Delete, Run, Case2Config, Revert, CopyVisible, CopyToParent, InsertCase;
  };
  const Row Rows[] = {
      // Run only on a case; a configuration below the reference model may copy to it.
      {"ReferenceModel", ctCfgRefModel, ctCfgProject, true, true, false,
       true, false, false, false, false, true, false, false},
      {"Config", ctCfgConfig, ctCfgRefModel, false, true, false,
       true, true, false, false, true, true, true, true},
      {"Config", ctCfgConfig, ctCfgConfig, true, true, false,
       true, true, false, false, true, true, true, false},
      // A case below a case always may copy to its parent; below the reference model or a
      // configuration only with the option for case data.
      {"Case", ctCfgCase, ctCfgCase, false, true, false,
       false, true, true, false, true, true, true, true},
      {"Case", ctCfgCase, ctCfgRefModel, false, true, false,
       false, true, true, true, true, true, false, true},
      {"Case", ctCfgCase, ctCfgRefModel, false, true, true,
       false, true, true, true, true, true, true, true},
      {"Case", ctCfgCase, ctCfgConfig, false, true, false,
       false, true, true, true, true, true, false, true},
      // With the copy option off neither copy-to-parent command shows.
      {"Case", ctCfgCase, ctCfgCase, false, false, true,
       false, true, true, false, true, false, false, true},
      // The project options node: nothing of a model.
      {"Options", ctCfgNone, ctCfgProject, false, true, true,
       false, false, false, false, false, true, false, true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::string(R.Name) + " below " + std::to_string(R.Parent));
    TControlStateInput In;
    In.Focused = true;
    In.NodeName = R.Name;
    In.Kind = R.Kind;
    In.ParentKind = R.Parent;
    In.HasChildConfig = R.ChildConfig;
    In.AllowCopyToParent = R.AllowCopy;
    In.AllowCopyCaseToConfigParent = R.AllowCaseToConfig;
    const TControlStates S = InitializeControlStates(In);
    EXPECT_EQ(S.AddConfig, R.AddConfig);
    EXPECT_EQ(S.DeleteNode, R.Delete);
    EXPECT_EQ(S.RunSimulation, R.Run);
    EXPECT_EQ(S.Case2Config, R.Case2Config);
    EXPECT_EQ(S.RevertToParent, R.Revert);
    EXPECT_EQ(S.CopyToParentVisible, R.CopyVisible);
    EXPECT_EQ(S.CopyToParent, R.CopyToParent);
    EXPECT_EQ(S.InsertChildCase, R.InsertCase);
    EXPECT_EQ(S.Init, R.Kind == ctCfgRefModel || R.Kind == ctCfgConfig || R.Kind == ctCfgCase);
    EXPECT_FALSE(S.PasteNode);
  }
  TControlStateInput None;
  None.ClipboardHoldsCopy = true;
  None.AllowCopyToParent = true;
  const TControlStates S = InitializeControlStates(None);
  EXPECT_FALSE(S.AddConfig || S.AddCase || S.DeleteNode || S.CopyNode || S.PasteNode || S.Init ||
               S.AmbCond || S.RunSimulation || S.RenameNode || S.RevertToParent || S.CopyToParent);
  EXPECT_TRUE(S.CopyToParentVisible);
}

TEST(ModelWindowCore, ControlStateInputOfTheModel) {
  TProjectModel P;
  P.BuildProject();
  TEnvironmentOptions Env;
  Env.AllowCopyToParent = true;
  SetEnvironmentOptions(&Env);
  P.Select(P.Find("Case", "SS"));
  TControlStateInput In = ControlStateInputOf(P.M, true);
  EXPECT_EQ(In.NodeName, "Case");
  EXPECT_EQ(In.ParentKind, ctCfgConfig);
  EXPECT_TRUE(In.AllowCopyToParent && In.ClipboardHoldsCopy);
  EXPECT_TRUE(InitializeControlStates(In).RunSimulation);
  P.Select(P.Find("Config", "Hot"));
  EXPECT_FALSE(InitializeControlStates(ControlStateInputOf(P.M, false)).RunSimulation);
  SetEnvironmentOptions(nullptr);
}

// ---- closing -------------------------------------------------------------------------------------

TEST(ModelWindowCore, CloseQuery) {
  struct Row {
    const char* File;
    bool Modified;
    int Answer;       // to the save question
    int SaveResult;   // -1 no save asked, 0 abandoned or failed, 1 saved
    bool Closes;
  };
  const Row Rows[] = {
      {"a.vyn", false, 0, -1, true},
      {"a.vyn", true, mrCancel, -1, false},
      {"a.vyn", true, mrNo, -1, true},
      {"a.vyn", true, mrYes, 1, true},
      {"a.vyn", true, mrYes, 0, false},  // an abandoned save keeps the window and its changes
      {"old.MDL", true, mrYes, 1, true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::string(R.File) + " answer " + std::to_string(R.Answer));
    TProjectModel P;
    P.PlaceEngine();
    P.M.ProjectFileName = R.File;
    P.M.ProjectModified = R.Modified;
    if (R.Modified) P.Msgs->QueueAnswer(R.Answer);
    int Saves = 0;
    TCloseQueryServices S;
    S.SaveProject = [&] {
      ++Saves;
      return R.SaveResult == 1;
    };
    EXPECT_EQ(ModelFormCloseQuery(P.M, S), R.Closes);
    EXPECT_EQ(Saves, R.Answer == mrYes ? 1 : 0);
    if (R.Modified) {
      ASSERT_FALSE(P.Msgs->Messages().empty());
      EXPECT_EQ(P.Msgs->Messages().back().Text, CloseQueryQuestion(R.File, ".vyn"));
      EXPECT_TRUE(P.M.ProjectModified);  // nothing saved here clears it
    }
  }
  EXPECT_EQ(CloseQueryQuestion("C:/m/old.MDL", ".vyn"),
            "Convert model from C:/m/old.MDL to\r\nC:/m/old.vyn to save changes?");
  EXPECT_EQ(CloseQueryQuestion("p.vyn", ".vyn"), "Save changes to p.vyn?");
  // The question names the file the save writes: a project keeps its name whatever the default.
  EXPECT_EQ(CloseQueryQuestion("/d/engine.xml", ".mxl"), "Save changes to /d/engine.xml?");
  EXPECT_EQ(CloseQueryQuestion("/d/engine.MXL", ".xml"), "Save changes to /d/engine.MXL?");
}

TEST(ModelWindowCore, DockingLayoutText) {
  TDockingLayout L;
  L.State = "AAAA/w==";
  L.Panels = {{"ConfigTreeDockingControl", true, false}, {"TransGraphDockingControl", true, true}};
  TDockingLayout Back;
  ASSERT_TRUE(ReadDockingLayout(WriteDockingLayout(L), Back));
  EXPECT_EQ(Back.State, L.State);
  ASSERT_EQ(Back.Panels.size(), 2u);
  EXPECT_TRUE(Back.Panels[1].Floating);
  // Older layouts, other versions and text that is no XML are refused without a message.
  for (const char* Old : {"<Docking><aqDockingSite/></Docking>",
                          "<Docking Format=\"QtDockState\" Version=\"2\"><State>x</State></Docking>",
                          "<Docking Format=\"QtDockState\" Version=\"1\"/>", "no xml", ""})
    EXPECT_FALSE(ReadDockingLayout(Old, Back)) << Old;
}

TEST(ModelWindowCore, FloatingCaptionCarriesTheMarking) {
  EXPECT_EQ(DockingWindowCaption("Transient graph", true, "SECRET"), "Transient graph    SECRET");
  EXPECT_EQ(DockingWindowCaption("Transient graph", false, "SECRET"), "Transient graph");
  EXPECT_STREQ(ModelDockInfo(mdTransGraph).Caption, "Transient graph");
}

// ---- names typed into the tree -------------------------------------------------------------------

TEST(ModelWindowCore, ShortCutsKeptByTheActivePanel) {
  const TPanelShortCuts None, Comp{true, false, false, false};
  EXPECT_EQ(DisableConflictingShortCuts(mdLogData), None);
  EXPECT_EQ(DisableConflictingShortCuts(mdModelNotes), None);
  EXPECT_EQ(DisableConflictingShortCuts(mdStStGraph), (TPanelShortCuts{false, false, true, false}));
  EXPECT_EQ(DisableConflictingShortCuts(mdTransGraph), (TPanelShortCuts{false, false, false, true}));
  EXPECT_EQ(DisableConflictingShortCuts(mdReportEditor), (TPanelShortCuts{false, true, false, false}));
  for (TModelDock D : {mdProject, mdModel, mdDetails, mdStStTable, mdTransTable, mdInvisible})
    EXPECT_EQ(DisableConflictingShortCuts(D), Comp) << ModelDockInfo(D).ObjectName;
}

TEST(ModelWindowCore, TypedNodeNames) {
  TProjectModel P;
  P.BuildProject();
  const TVynXmlNode Ref = P.M.RefModelNode();
  P.Select(Ref);
  const TVynXmlNode Take = P.AddNode("Take-off");
  P.Select(Ref);
  const TVynXmlNode Cfg = P.AddNode("Cruise");
  P.M.EditNodeID(Cfg, "Cruise Alt");
  EXPECT_EQ(Cfg.AttributeByName("ID"), "Cruise_Alt");
  P.M.EditNodeID(Cfg, "Take-off");
  EXPECT_EQ(Cfg.AttributeByName("ID"), "Take-off1");
  P.Select(Ref);
  const TVynXmlNode Other = P.AddNode("Other");
  P.M.EditNodeID(Other, "Take-off");
  EXPECT_EQ(Other.AttributeByName("ID"), "Take-off2");
  EXPECT_EQ(Take.AttributeByName("ID"), "Take-off");

  const TVynXmlNode Hot = P.Find("Config", "Hot");
  P.Select(Hot);
  P.AddNode("Case3", "Design");
  P.Select(Hot);
  P.AddNode("Case4", "Design");
  P.Select(Hot);
  const TVynXmlNode X = P.AddNode("X", "Design");
  P.M.EditNodeID(X, "Case3");
  EXPECT_EQ(X.AttributeByName("ID"), "Case5");
}

// ---- convergence monitor -------------------------------------------------------------------------

TEST(ConvergenceBars, ErrorBars) {
  // Accuracy 0.001, error range 0.01, columns 70 wide, grid line 1, "+" cell from L = 100.
  constexpr int L = 100;
  struct Row {
    double Error;
    int BarTo, GreenTo;
  };
  const Row Rows[] = {
      {6e-4, L + 4, L + 4},       // within the accuracy: all green
      {0.002, L + 14, L + 7},     // green for 7 pixels, red beyond
      {0.05, L + 70, L + 7},      // across the whole "+" column
      {-0.02, L - 71, L - 9},     // across the whole "-" column, left of the border
      {-6e-4, L - 4, L - 4},
      {std::numeric_limits<double>::quiet_NaN(), L, L},
      {std::numeric_limits<double>::infinity(), L + 70, L + 7},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Error);
    const TErrorBarGeometry B = ErrorBarGeometry(L, 70, 70, 1, R.Error, 0.01, 0.001);
    EXPECT_EQ(B.Bar.From, L);
    EXPECT_EQ(B.Bar.To, R.BarTo);
    EXPECT_EQ(B.Green.From, L);
    EXPECT_EQ(B.Green.To, R.GreenTo);
    EXPECT_TRUE(B.RedLines);
    EXPECT_EQ(B.RedLineRight, L + 7);
    EXPECT_EQ(B.RedLineLeft, L - 9);
  }
  // A range of 0 (up to 1e-15) draws with 0.01.
  EXPECT_EQ(ErrorBarGeometry(L, 70, 70, 1, 0.002, 0, 0.001).Bar.To, L + 14);
  EXPECT_EQ(ErrorBarGeometry(L, 70, 70, 1, 0.002, 1e-15, 0.001).Bar.To, L + 14);
  // An accuracy offset as wide as the column draws no red lines.
  EXPECT_FALSE(ErrorBarGeometry(L, 70, 70, 1, 0.002, 0.01, 0.01).RedLines);
  // Halves round to the even pixel: 2.5 -> 2, 3.5 -> 4.
  EXPECT_EQ(ErrorBarGeometry(0, 4, 4, 1, 0.625, 1, 0.25).Bar.To, 2);
  EXPECT_EQ(ErrorBarGeometry(0, 4, 4, 1, 0.875, 1, 0.25).Bar.To, 4);
}

TEST(ConvergenceBars, StateBars) {
  constexpr int L = 100;
  struct Row {
    double State, Range;
    int Length;
  };
  const Row Rows[] = {{0.7, 1.4, 70}, {1.4, 1.4, 140}, {3, 1.4, 140}, {-0.5, 1.4, 0},
                      {0.7, 0, 70},  // a range of 0 draws with 1.4
                      {std::numeric_limits<double>::quiet_NaN(), 1.4, 0}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.State);
    const TStateBarGeometry B = StateBarGeometry(L, 70, 70, R.State, R.Range);
    EXPECT_EQ(B.Bar.From, L - 70);
    EXPECT_EQ(B.Bar.To - B.Bar.From, R.Length);
    EXPECT_EQ(B.OneLineX, L - 70 + 100);
    EXPECT_EQ(B.BackgroundLineX, L - 1);
  }
}

TEST(ConvergenceMonitor, RowsRangesAndVisibility) {
  optionstest::TScopedSettings Settings;
  EXPECT_EQ(ConvergenceGridRowCount(0, 0), 2);  // a header and one empty row
  EXPECT_EQ(ConvergenceGridRowCount(2, 3), 6);
  TModelform M;
  {
    TConvergenceMonitor C(M);
    EXPECT_EQ(C.ErrorRange, 1);  // nothing stored: both at 1, not at the design values
    EXPECT_EQ(C.StateRange, 1);
    M.Nerrors = M.Nstates = 2;
    M.ErrorCompID(1) = "Duct";
    M.StateDescription(2) = "W/Wdes";
    M.Error(1) = 0.5;
    M.State(2) = 1.25;
    int Changes = 0;
    C.OnChanged = [&] { ++Changes; };
    C.ShowConvergence();  // hidden: nothing happens
    EXPECT_EQ(Changes, 0);
    C.SetVisible(true);
    ASSERT_EQ(C.Rows.size(), 4u);
    EXPECT_EQ(C.Rows[0].Nr, "1");
    EXPECT_EQ(C.Rows[2].Nr, "1");  // states are numbered from 1 again
    EXPECT_TRUE(C.Rows[3].IsState);
    EXPECT_EQ(C.Rows[0].CompID, "Duct");
    EXPECT_EQ(C.Rows[3].Description, "W/Wdes");
    EXPECT_EQ(C.Rows[3].Value, 1.25);
    EXPECT_TRUE(C.Rows[3].ValueText.empty());  // texts are made when the view repaints
    C.FormatTexts();
    EXPECT_EQ(C.Rows[3].ValueText, FloatToStrF(1.25, TFloatFormat::ffExponent, 12, 2));
    EXPECT_EQ(C.AccuracyText, "0.001");
    EXPECT_EQ(C.DetailText, "Low");
    C.Apply(0.02, 2.8);
    C.SetVisible(false);
  }
  TConvergenceMonitor Again(M);
  EXPECT_EQ(Again.ErrorRange, 0.02);
  EXPECT_EQ(Again.StateRange, 2.8);
}

TEST(ConvergenceMonitor, ObservesTheSolver) {
  TModelform M;
  TConvergenceMonitor C(M);
  int Shown = 0;
  M.OnShowConvergence = [&] {
    ++Shown;
    C.ShowConvergence();
  };
  C.SetVisible(true);
  M.Nstates = M.Nerrors = 1;
  M.Error(1) = 2e-4;
  C.ResetGrid();
  EXPECT_TRUE(M.Converged());
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(C.Rows[0].Value, 2e-4);
}

TEST(ProgressBox, IterationBarsKeepTheExactPosition) {
  TVynsimProgrbox B;
  EXPECT_FALSE(B.SetProgress_or_Exit_Steps(37.4));
  EXPECT_EQ(B.ProgressBar_Steps.Position, 37);
  EXPECT_DOUBLE_EQ(B.DoublePosition_Steps, 37.4);
  EXPECT_FALSE(B.AddProgress_or_Exit_Steps(0.4));
  EXPECT_DOUBLE_EQ(B.DoublePosition_Steps, 37.8);
  EXPECT_EQ(B.ProgressBar_Steps.Position, 38);
  B.SetProgress_or_Exit_JacInv(62.6);
  B.AddProgress_or_Exit_JacInv(-0.2);
  EXPECT_EQ(B.ProgressBar_JacInv.Position, 62);
  B.Show();  // the exact positions start at the bars' positions
  EXPECT_DOUBLE_EQ(B.DoublePosition_Steps, 38);
  EXPECT_DOUBLE_EQ(B.DoublePosition_JacInv, 62);
  B.CancelBtnClick();
  EXPECT_TRUE(B.SetProgress_or_Exit_Steps(10));
  B.Hide();
}

// ---- invisible components: bleeds ----------------------------------------------------------------

// A component with the grids of the bleeds overview.
class TBlForm : public TVynmodelcompform {
 public:
  explicit TBlForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    Bleeds = &Grid("BleedsGrid", 5);
    Inflow = &Grid("BleedinFlowGrid", 3);
    Ngv = &Grid("NGVCoolingFlowGrid", 4);
    Cooling = &Grid("CoolingFlowsGrid", 6);
  }
  std::string ClassName() const override { return "TBlForm"; }
  TNumGrid *Bleeds, *Inflow, *Ngv, *Cooling;
  // Rows of text cells below the title row.
  static void Fill(TNumGrid& G, std::initializer_list<std::initializer_list<const char*>> Rows) {
    G.SetRowCount(int(Rows.size()) + 1);
    int r = 1;
    for (const auto& Row : Rows) {
      int c = 0;
      for (const char* Cell : Row) G.SetCells(c++, r, Cell);
      ++r;
    }
  }

 private:
  TNumGrid& Grid(const char* Name, int Cols) {
    TNumGrid& G = Add<TNumGrid>(&General(), Name);
    G.SetColCount(Cols);
    G.SetFixedRows(1);
    G.SetRowCount(1);
    return G;
  }
};

TEST(InvisibleComponents, RenumberingBleedsMovesEveryConsumer) {
  TProjectModel P;
  VyncompformRegistry().RegisterClass<TBlForm>("TBlForm");
  {
    auto Pal = std::make_unique<TVyncomp>();
    Pal->Formclassname = "TBlForm";
    Pal->CompType = ctModelComp;
    ComponentPalette().AddPanel(std::move(Pal));
  }
  auto Place = [&](const char* Name, int X) -> TBlForm& {
    return dynamic_cast<TBlForm&>(*PlacePaletteComponent(P.M, "TBlForm", Name, X, 300).Compform());
  };
  TBlForm& A = Place("Acomp", 0);
  TBlForm& B = Place("Bcomp", 100);
  TBlForm& Duct = Place("Duct", 200);
  TBlForm& Turb = Place("Turb", 300);
  TBlForm& NoBleeds = Place("Plain", 400);
  TBlForm::Fill(*A.Bleeds, {{"7", "Customer", "0", "0.1", "0"}});
  TBlForm::Fill(*B.Bleeds, {{"3", "Cooling", "0", "0.05", "0"}});
  TBlForm::Fill(*NoBleeds.Bleeds, {{"1", "None", "", "", ""}});
  TBlForm::Fill(*Duct.Inflow, {{"1", "3", "1"}});
  TBlForm::Fill(*Turb.Ngv, {{"", "7", "0.5", "1"}});
  TBlForm::Fill(*Turb.Cooling, {{"1", "3", "0.5", "1", "1", "0.3"}, {"2", "0", "0", "0", "0", "0"}});

  TInvisibleCompsFrame F(P.M);
  F.ShowItems();
  const TXmlNode Root = F.ModelBleedsXmlDoc.Root();
  const TXmlNode Out = Root.NodeByAttributeValue("Bleed", "ID", "Bleed Outflow");
  const TXmlNode In = Root.NodeByAttributeValue("Bleed", "ID", "Bleed Inflow");
  ASSERT_TRUE(Out && In);
  EXPECT_EQ(Out.ElementCount(), 2);  // the single "None" row adds nothing
  EXPECT_EQ(In.ElementCount(), 3);   // duct, guide vanes, one live cooling row
  F.SortBleedsByColumn(0);           // shown as Acomp 7, Bcomp 3
  EXPECT_EQ(Out.Elements()[0].AttributeByName("ID"), "7");

  F.RenumberBleeds();
  EXPECT_EQ(A.Bleeds->Cells(0, 1), "1");
  EXPECT_EQ(B.Bleeds->Cells(0, 1), "2");
  EXPECT_EQ(Duct.Inflow->Cells(1, 1), "2");  // took bleed 3, now 2
  EXPECT_EQ(Turb.Ngv->Cells(1, 1), "1");     // took bleed 7, now 1
  EXPECT_EQ(Turb.Cooling->Cells(1, 1), "2");
  EXPECT_EQ(Turb.Cooling->Cells(0, 1), "1");  // the cooling grid keeps its own row numbers
  EXPECT_EQ(Turb.Cooling->Cells(1, 2), "0");  // an unused row is left alone
  EXPECT_TRUE(P.M.Modified);

  // Numbered in order already, the bleeds are as they were: nothing changed.
  P.M.SetChangeStatus(false, ctModel);
  F.RenumberBleeds();
  EXPECT_EQ(A.Bleeds->Cells(0, 1), "1");
  EXPECT_FALSE(P.M.Modified);
  EXPECT_FALSE(P.M.ProjectModified);
}

// A model without bleeds has nothing to renumber: it is not modified.
TEST(InvisibleComponents, RenumberingNoBleedsChangesNothing) {
  TProjectModel P;
  P.PlaceEngine();
  P.M.SetChangeStatus(false, ctModel);
  TInvisibleCompsFrame F(P.M);
  F.ShowItems();
  F.RenumberBleeds();
  EXPECT_FALSE(P.M.Modified);
  EXPECT_FALSE(P.M.ProjectModified);
}

TEST(InvisibleComponents, DeletedComponentsAndShafts) {
  TProjectModel P;
  P.PlaceEngine();
  TVyncomp& Ctrl = *P.Form("Ctrl").Owner();
  Ctrl.Deleted = true;
  Ctrl.Visible = false;
  TInvisibleCompsFrame F(P.M);
  F.ShowItems();
  ASSERT_EQ(F.DeletedComponents.size(), 1u);
  EXPECT_EQ(F.DeletedComponents[0].Name, "Ctrl");
  EXPECT_FALSE(F.RestoreDeletedComponent("Nothing"));
  EXPECT_TRUE(F.RestoreDeletedComponent("Ctrl"));
  EXPECT_FALSE(Ctrl.Deleted);
  EXPECT_TRUE(Ctrl.Visible);
  EXPECT_EQ(Ctrl.Left, 10);
  EXPECT_TRUE(F.DeletedComponents.empty());
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(ModelWindowCore, DetailDialogTargets) {
  using K = TDetailDialogTarget;
  struct Row {
    const char* Path;
    K::TKind Kind;
    const char *Comp, *Set, *Field;
  };
  const Row Rows[] = {
      {"/Components/TVyncomp:Duct", K::dkNone, "", "", ""},  // the component row opens nothing
      {"/Components/TVyncomp:Duct/CompForm/INumFld:Wdes", K::dkComponent, "Duct", "", "Wdes"},
      {"/Components/TVyncomp:Duct/CompForm/TMap:Map1", K::dkComponent, "Duct", "", ""},
      {"/AmbConditions/INumFld:Alt", K::dkFlightConditions, "", "", "Alt"},
      {"/Options/IterOptions/INumFld:Acrcy", K::dkOptions, "", "IterOptions", "Acrcy"},
      {"/Options/Unknown/INumFld:X", K::dkNone, "", "", ""},
      {"/ModelNotes", K::dkModelNotes, "", "", ""},
      {"Components/TVyncomp:Duct/CompForm", K::dkNone, "", "", ""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Path);
    const TDetailDialogTarget T = DetailDialogTarget(R.Path);
    EXPECT_EQ(T.Kind, R.Kind);
    EXPECT_EQ(T.ComponentID, R.Comp);
    EXPECT_EQ(T.OptionSet, R.Set);
    EXPECT_EQ(T.FieldID, R.Field);
  }
  TXmlDocument D;
  D.LoadFromString("<Config ID=\"c\"><Components><TVyncomp ID=\"Duct\"><CompForm><INumFld ID=\"Wdes\"/>"
                   "</CompForm></TVyncomp></Components></Config>");
  const TXmlNode F = D.Root().FindNode("INumFld");
  EXPECT_EQ(DetailIDPath(D.Root(), F), "/Components/TVyncomp:Duct/CompForm/INumFld:Wdes");
}

TEST(ModelWindowCore, RealignAllTopLeft) {
  TProjectModel P;
  P.PlaceEngine();
  for (const auto& C : P.M.ModelBox()) C->Left += 300;  // the leftmost now stands at x = 300
  P.M.Modified = false;
  LeftTopAlignComponents(P.M, 8, 8);
  int MinLeft = 1 << 30, MinTop = 1 << 30;
  for (const auto& C : P.M.ModelBox()) {
    MinLeft = std::min(MinLeft, C->Left);
    MinTop = std::min(MinTop, C->Top);
  }
  EXPECT_EQ(MinLeft, 8);
  EXPECT_EQ(MinTop, 8);
  EXPECT_EQ(P.Form("Duct").Owner()->Left, 70 + 8);  // everything moved 300 - 8 to the left
  EXPECT_TRUE(P.M.Modified);
}

}  // namespace
}  // namespace vyn::modeltest
