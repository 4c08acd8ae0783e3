// The control component base: the sources of the control input (field, design value, series
// table, expression), the lag, the expression variables, random numbers per operating point, the
// component check, outputs, the schedule map and its project storage, control states, case
// controls and series input no longer used.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "compbasefixture.h"
#include "model/vynctrl.h"
#include "modelfixture.h"
#include "support/random.h"

namespace vyn::modeltest {
namespace {

// A component on the control's output: every evaluation it reads the control's actual input.
class TCtrlReader : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TCtrlReader"; }
  std::vector<double> Seen;
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    Seen.push_back(dynamic_cast<TCtrlForm&>(*Owner()->Cctrl->Compform()).Input1val);
    return true;
  }
};

// A case control that drives the field "input1" of the component "Ctrl".
class TFakeCaseCtrl : public TCtrlForm, public ICaseControlForm {
 public:
  using TCtrlForm::TCtrlForm;
  std::string ClassName() const override { return "TFakeCaseCtrl"; }
  bool ParActive = true;
  int ComponentCaseControlIndex(const std::string& Name) const override { return Name == "Ctrl" ? 1 : 0; }
  bool CaseCtrlParActive(int Index) const override { return Index == 1 && ParActive; }
  std::string CtrlNumFldName(int) const override { return "input1"; }
  bool CaseControlActiveCheck() override { return ActiveCheckFld().Checked(); }
  int NpointIntervals() const override { return 1; }
};

class TFakeMap : public IScheduleMap {
 public:
  double SFs[5] = {1, 1, 1, 1, 1};
  std::vector<std::string> Stored;
  std::string LastID;
  void AssignMap(const IModelMap&) override {}
  bool Out1(double X, double Y, const std::string& IDstr, double& O1) override {
    LastID = IDstr;
    O1 = 100 * X + Y;
    return true;
  }
  double ScaleFactor(int Index) const override { return SFs[Index - 1]; }
  void SetScaleFactor(int Index, double Value) override { SFs[Index - 1] = Value; }
  std::uint64_t DataHash() const override { return 0; }
  void WriteMapToXml(TXmlNode, const std::string& Name, bool IsLocal) override {
    Stored.push_back("write " + Name + (IsLocal ? " local" : " file"));
  }
  void ReadMapFromXml(TXmlNode, const std::string& Name) override { Stored.push_back("read " + Name); }
};

class TFakeMapFrame : public TFrame, public IMapControlFrame {
 public:
  using TFrame::TFrame;
  IModelMap* Bound = nullptr;
  bool Local = false, InitOk = true, SaveOk = true;
  int InitMapCalls = 0, ClearMapCalls = 0;
  TMapFrameBinding Binding;
  void ClearMap() override { ++ClearMapCalls; }
  std::string MapFrameName() const override { return Name(); }
  IModelMap* FrameMap() const override { return Bound; }
  bool MapLocal() const override { return Local; }
  void InitializeMapControlFrame(TVynmodelcompform&, IModelMap* AMap, const TMapFrameBinding& B,
                                 bool) override {
    Bound = AMap;
    Binding = B;
  }
  std::uint64_t RunDataHash(const std::string&) const override { return 0; }
  bool InitMap(TVynmodelcompform&, IModelMap*) override {
    ++InitMapCalls;
    return InitOk;
  }
  bool SaveMapDataToModel() override { return SaveOk; }
  std::string SetMapPathName() override { return {}; }
  void SetInterpolationOptionEnabled(bool) override {}
  void SetNoScalingOptionEnabled(bool) override {}
  void SetMapFileNameText(const std::string&) override {}
  void SetQuadraticInterpolation(bool) override {}
};

// The map layer's maker, for the lifetime of the object.
struct TScopedMapMaker {
  TScopedMapMaker() {
    ScheduleMapMaker() = [](TVynmodelcompform& Owner, TControlBase& Parent) {
      auto Frame = std::make_unique<TFakeMapFrame>("CtrlMapControlFrame");
      TScheduleMapParts Parts{Frame.get(), std::make_unique<TFakeMap>()};
      Frame->Bound = Parts.Map.get();
      Owner.Insert(std::move(Frame), &Parent);
      return Parts;
    };
  }
  ~TScopedMapMaker() { ScheduleMapMaker() = {}; }
};

// A reader and the control on its control input, output arrays, and a project tree to focus.
struct TCtrlModel : TModelBuilder {
  TProjectTree Tree;
  TListOutputs Outputs;
  TCtrlReader* Reader;
  TCtrlForm* Ctrl;
  explicit TCtrlModel(const char* CtrlClass = "TCtrlForm") {
    RegisterModelClasses();
    VyncompformRegistry().RegisterClass<TCtrlReader>("TCtrlReader");
    VyncompformRegistry().RegisterClass<TFakeCaseCtrl>("TFakeCaseCtrl");
    Outputs.M = &M;
    TVyncomp& R = Add("Reader", "TCtrlReader", {ltCtrlin}, ctNoGpLink);
    TVyncomp& C = Add("Ctrl", CtrlClass, {ltCtrlout}, ctModelComp);
    Link(C, ltCtrlout, R, ltCtrlin);
    Reader = &Form<TCtrlReader>(R);
    Ctrl = &Form<TCtrlForm>(C);
  }
  void Focus(const std::string& CaseMode) {
    M.SetFocusedXmlNode(CaseMode.empty() ? Tree.Config() : Tree.Case(CaseMode));
    Ctrl->SetTransTabSheetVisibleEnabledState();
  }
  // Data rows of the series table: time (or point), Input1.
  void Table(std::initializer_list<std::pair<double, double>> Rows) {
    TTimeSeriesGrid& G = Ctrl->TransGrid();
    G.BeginUpdate();
    G.SetRowCount(int(Rows.size()) + 1);
    int r = 1;
    for (auto [t, v] : Rows) {
      G.SetDValues(0, r, t);
      G.SetDValues(1, r++, v);
    }
    G.EndUpdate();
    Msgs->Clear();
  }
  void Prepare(TCalcMode Mode) {
    ASSERT_TRUE(M.PrepareModel(Mode, false));
    ASSERT_TRUE(M.CalcInit());
  }
};

// A ramp in the series table through a lag of time constant tau, started from the steady state:
// y(t) = t - tau (1 - exp(-t/tau)). The lag integrates a piecewise linear input exactly.
TEST(ControlBase, TimeTableAndLagDriveAComponentInATransient) {
  for (double Tau : {0.3, 0.0}) {
    TCtrlModel B;
    B.Focus("Transient");
    B.Table({{0, 0}, {1, 1}, {2, 1}});
    B.Ctrl->TransEnable().SetChecked(true);
    B.Ctrl->TimeConst1NumFld().SetValue(Tau);
    B.Ctrl->Input1().SetValue(0);
    B.Prepare(cmTransient);
    ASSERT_EQ(B.Order(), "Ctrl Reader");
    B.M.TransTime = 0;
    ASSERT_TRUE(B.M.Calc(cmTransInitStSt));
    const double dt = 0.05;
    B.M.dt = dt;
    for (int n = 1; n <= 30; ++n) {
      for (auto& T : B.M.TransFunctions) T->StepTime();  // the last point was accepted
      const double t = n * dt;
      B.M.TransTime = t;
      ASSERT_TRUE(B.M.Calc(cmTransient));
      const double u = std::min(t, 1.0);
      // Beyond t = 1 the input holds at 1: y = 1 - (1 - y(1)) exp(-(t-1)/tau).
      double y = Tau == 0 ? u : t - Tau * (1 - std::exp(-t / Tau));
      if (Tau > 0 && t > 1) {
        const double y1 = 1 - Tau * (1 - std::exp(-1 / Tau));
        y = 1 - (1 - y1) * std::exp(-(t - 1) / Tau);
      }
      EXPECT_NEAR(B.Reader->Seen.back(), y, 1e-12) << "tau " << Tau << " t " << t;
      EXPECT_NEAR(B.Ctrl->Input1valstst, u, 1e-12);
      EXPECT_NEAR(B.Ctrl->Input1().Value(), u, 1e-12);  // the field shows the table's value
    }
  }
}

TEST(ControlBase, WhenTheSeriesTableIsUsed) {
  struct TRow {
    const char* Case;
    TCalcMode Mode;
    bool Enabled;  // TransEnable checked
    int Rows;
    double Expected;
  } Rows[] = {
      {"Transient", cmTransient, true, 2, 15},
      {"St.St. Series", cmStStSeries, true, 2, 15},
      {"Transient", cmTransient, true, 1, 5},       // one data row: no series, the field counts
      {"Transient", cmSteadyState, true, 2, 5},     // steady state never uses the table
      {"Transient", cmTransient, false, 2, 5},
      {"Transient", cmGenerateABCD, true, 2, 5},
      {"Steady-State", cmTransient, true, 2, 5},    // switch disabled: the case uses no series
  };
  for (const TRow& R : Rows) {
    TCtrlModel B;
    B.Focus(R.Case);
    if (R.Rows == 1)
      B.Table({{0, 10}});
    else
      B.Table({{0, 10}, {1, 20}});
    B.Ctrl->TransEnable().SetChecked(R.Enabled);
    B.Ctrl->Input1().SetValue(5);
    B.M.TransTime = 0.5;
    double Value = -1, Des = 0;
    B.Ctrl->SetOffDesignInput(R.Mode, 1, Value, Des, B.Ctrl->Input1());
    EXPECT_EQ(Value, R.Expected) << R.Case << " mode " << R.Mode << " rows " << R.Rows;
  }
}

TEST(ControlBase, DesignInputAndItsResetIntoTheField) {
  TCtrlModel B;
  B.Focus("Design");
  B.Ctrl->Input1des().SetValue(7);
  B.Ctrl->Input1().SetValue(3);
  B.Ctrl->SetDesignInput();
  EXPECT_EQ(B.Ctrl->Input1valdes, 7);
  EXPECT_EQ(B.Ctrl->Input1valstst, 7);
  EXPECT_EQ(B.Ctrl->Input1val, 7);
  EXPECT_EQ(B.Ctrl->Input1().Value(), 3);
  B.M.Options.ModelAutoResetToDesign = true;
  B.Ctrl->SetDesignInput();
  EXPECT_EQ(B.Ctrl->Input1().Value(), 7);
}

TEST(ControlBase, RandomIsFixedWithinAPointAndNewAtTheNext) {
  TCtrlModel B;
  B.Ctrl->ExpressionGroupBox().SetVisible(true);
  B.Ctrl->ExpressionFld().SetText("random*10+GAUSS");
  RandSeed(20240611);
  TRandomGenerator Expected(20240611);  // the same seed gives the same draws: no re-seeding
  for (int Point = 0; Point < 3; ++Point) {
    ASSERT_TRUE(B.Ctrl->CalcNewStateStart(cmSteadyState));
    const double R = Expected.Random();
    EXPECT_EQ(B.Ctrl->RandomValueForNewStateCalc, R);
    EXPECT_EQ(B.Ctrl->GaussValueForNewStateCalc, invCumNorm(R));
    for (int Evaluation = 0; Evaluation < 3; ++Evaluation)
      EXPECT_DOUBLE_EQ(B.Ctrl->GetExpressionResultValue(), 10 * R + invCumNorm(R));
  }
}

TEST(ControlBase, CheckComponentRefusesEmptyExpressionAndRepeatedRandomNumbers) {
  struct TRow {
    const char* Expression;
    bool TransEnable;
    const char* Message;  // "" : accepted
  } Rows[] = {
      {"RANDOM*2", false, ""},
      {"RANDOM+random", false,
       "Cannot have more than one RANDOM function in Expression field in Nr. 0 Component: Ctrl"},
      {"GAUSS-Gauss", false,
       "Cannot have more than one GAUSS function in Expression field in Nr. 0 Component: Ctrl"},
      {" ", false, "Expression field empty in Nr. 0 Component: Ctrl"},
      {"", true, ""},  // the series table gives the input
  };
  for (const TRow& R : Rows) {
    TCtrlModel B;
    B.Ctrl->ExpressionGroupBox().SetVisible(true);
    B.Ctrl->ExpressionFld().SetText(R.Expression);
    B.Ctrl->TransEnable().SetChecked(R.TransEnable);
    EXPECT_EQ(B.Ctrl->CheckComponent(cmDesign), *R.Message == 0) << R.Expression;
    const std::string Shown = B.Msgs->Messages().empty() ? "" : B.Msgs->Messages()[0].Text;
    EXPECT_EQ(Shown, R.Message);
  }
}

TEST(ControlBase, ExpressionVariables) {
  TScopedMapMaker Maker;
  TCtrlModel B;
  B.Outputs.Set({{"W2.5", 3}, {"N1", 0.5}});
  B.M.TransTime = 1.5;
  TCtrlForm& C = *B.Ctrl;
  TNumGrid& T = C.TableNumGrid();
  T.SetRowCount(4);
  for (int r = 1; r <= 3; ++r) {
    T.SetDValues(0, r, r - 1);
    T.SetDValues(1, r, 10.0 * (r - 1) * (r - 1));  // 10 x^2 at 0, 1, 2
  }
  C.TableInputComboBox().SetText("TIME/POINT");
  C.MapXinComboBoxFld().SetText("N1");
  C.MapYinComboBoxFld().SetText("W2.5");
  struct TRow {
    const char* Expression;
    int Interpolation, Extrapolation;
    double TransTime, Expected;
  } Rows[] = {
      {"W2$5*2+time", 0, 0, 1.5, 7.5},  // "$" for ".", names in any case
      {"Point", 0, 0, 4, 4},
      {"TABLEOUT", 0, 0, 1.5, 25},      // linear between 10 and 40
      {"tableout", 1, 0, 1.5, 22.5},    // the parabola through the three rows
      {"TABLEOUT", 0, 0, 3, 40},        // held at the edge
      {"TABLEOUT", 0, 1, 3, 70},        // extrapolated
      {"MAPOUT", 0, 0, 0, 53},          // the map at (N1, W2.5)
  };
  for (const TRow& R : Rows) {
    C.ExpressionFld().SetText(R.Expression);
    C.TableInterpolType().SetItemIndex(R.Interpolation);
    C.TableExtrapolType().SetItemIndex(R.Extrapolation);
    ASSERT_TRUE(C.InitMaps());
    B.M.TransTime = R.TransTime;
    EXPECT_DOUBLE_EQ(C.GetExpressionResultValue(), R.Expected) << R.Expression;
  }
  // Values follow the model between evaluations without compiling again.
  C.ExpressionFld().SetText("n1*4");
  EXPECT_EQ(C.GetExpressionResultValue(), 2);
  B.M.UpdateOutputDataArray("N1", 2);
  EXPECT_EQ(C.GetExpressionResultValue(), 8);
  C.TableInputComboBox().SetText("N1");
  C.ExpressionFld().SetText("TABLEOUT");
  EXPECT_DOUBLE_EQ(C.GetExpressionResultValue(), 40);
}

// The two messages of invalid table and map inputs go through the model's message path: in batch
// mode they are logged and nothing waits for an answer; the expression then fails.
TEST(ControlBase, InvalidTableOrMapInputIsLoggedInBatchMode) {
  TScopedMapMaker Maker;
  for (const char* Expression : {"TABLEOUT", "MAPOUT"}) {
    TCtrlModel B;
    B.M.Options.ContinueOnError = true;
    B.Ctrl->TableInputComboBox().SetText("Nonsense");
    B.Ctrl->ExpressionFld().SetText(Expression);
    EXPECT_ANY_THROW(B.Ctrl->GetExpressionResultValue());
    EXPECT_TRUE(B.Msgs->Messages().empty());
    EXPECT_EQ(B.M.LastErrorMessage,
              std::string(Expression[0] == 'T' ? "Table input parameter invalid"
                                               : "Map input parameter(s) invalid") +
                  "\r\nin Nr. 0 Component: Ctrl");
  }
}

TEST(ControlBase, OutputsAndTheirUpdateAtEveryEvaluation) {
  TCtrlModel B;
  TCtrlForm& C = *B.Ctrl;
  C.ID().SetText("FC");
  C.Input1().SetParType(ptMassflow);
  C.Oinput1().SetChecked(true);
  C.Oinput1cmd().SetChecked(true);
  C.Input1().SetValue(2);
  B.Focus("Steady-State");
  B.Prepare(cmSteadyState);
  ASSERT_TRUE(B.M.Calc(cmSteadyState));
  B.M.ClearOutputDataArrays();
  C.OutputDataTo(otOutpArrays);
  ASSERT_EQ(B.Outputs.Count(), 2u);
  EXPECT_EQ(B.Outputs.Name(0), "Input1_FC");
  EXPECT_EQ(B.Outputs.Name(1), "Input1cmd_FC");
  EXPECT_EQ(B.Outputs.Unit(0), "[kg/s]");
  EXPECT_EQ(B.Outputs.Value("Input1_FC"), 2);
  C.Input1().SetValue(3);
  ASSERT_TRUE(B.M.Calc(cmSteadyState));  // refreshed in CalcListBegin
  EXPECT_EQ(B.Outputs.Value("Input1_FC"), 3);
  EXPECT_EQ(B.Outputs.Value("Input1cmd_FC"), 3);
}

TEST(ControlBase, NonNumericInputFailsTheEvaluationNamingTheControl) {
  TCtrlModel B;
  B.Focus("Steady-State");
  B.Prepare(cmSteadyState);
  B.Ctrl->Input1().SetAllowEmpty(true);  // a field that may stay empty reads NaN
  B.Ctrl->Input1().SetClearIsNaN(true);
  B.Ctrl->Input1().SetValue(std::nan(""));
  EXPECT_FALSE(B.M.Calc(cmSteadyState));
  EXPECT_EQ(B.M.SimError(), seCalcListBegin);
  // Nobody watches a headless run: the message goes to the error log.
  EXPECT_EQ(B.M.LastErrorMessage,
            "Control input Input1 is not a number (NAN) exception in CalcListBegin method "
            "of\r\nNr. 1 Component: Ctrl");
}

TEST(ControlBase, ScheduleMapScaleFactorsAndProjectStorage) {
  {
    TCtrlModel Plain;  // no map layer: no map, factors 1
    EXPECT_EQ(Plain.Ctrl->Map(), nullptr);
    Plain.Ctrl->SetPropertyValue("SFxin", 2);
    EXPECT_EQ(Plain.Ctrl->GetPropertyValue("SFxin"), 1);
  }
  TScopedMapMaker Maker;
  TCtrlModel B;
  TCtrlForm& C = *B.Ctrl;
  auto& Map = dynamic_cast<TFakeMap&>(*C.Map());
  auto& Frame = dynamic_cast<TFakeMapFrame&>(*C.CtrlMapControlFrame());
  C.SetPropertyValue("SFxin", 2);
  C.SetPropertyValue("SFout", 4);
  C.SetPropertyValue("CtrlInput1", 9);
  EXPECT_EQ(Map.SFs[0], 2);
  EXPECT_EQ(Map.SFs[2], 4);
  EXPECT_EQ(C.GetPropertyValue("SFyin"), 1);
  EXPECT_EQ(C.Input1().Value(), 9);
  // The schedule map's output is its table value, unscaled: its factors are kept, never applied,
  // so no list offers them to a control.
  TStrings Names;
  C.GetPropertyList(Names, "_");
  EXPECT_EQ(Names, (TStrings{"CtrlInput1 : Double"}));
  for (const char* SF : {"_SFxin", "_SFyin", "_SFout"})
    EXPECT_EQ(C.PropUnusedWhy(SF), "the control reads its schedule map unscaled") << SF;
  // The map lives in the project only as "Local".
  TXmlDocument Doc("CompForm");
  C.WriteToXML(Doc.Root());
  C.ReadFromXML(Doc.Root(), false);
  Frame.Local = true;
  C.WriteToXML(Doc.Root());
  C.ReadFromXML(Doc.Root(), false);
  EXPECT_EQ(Map.Stored, (std::vector<std::string>{"write CtrlMap file", "write CtrlMap local",
                                                  "read CtrlMap"}));
  TMapList Maps = C.GetMapList();
  ASSERT_EQ(Maps.size(), 1u);
  EXPECT_EQ(Maps[0].FrameName, "CtrlMapControlFrame");
  EXPECT_EQ(Maps[0].Map, &Map);
  // MAPOUT in the expression: the frame prepares the map, and its failure stops the run.
  C.ExpressionFld().SetText("MAPOUT*2");
  EXPECT_TRUE(C.InitMaps());
  Frame.InitOk = false;
  EXPECT_FALSE(C.InitMaps());
  EXPECT_EQ(Frame.InitMapCalls, 2);
  // OK stores the frame's data; a refusal keeps the dialog open.
  Frame.SaveOk = false;
  EXPECT_FALSE(C.CloseWith(mrOk));
  // Before a node is read the maps are emptied: of one component, or of all.
  B.M.ModelLoadInit("Reader");
  EXPECT_EQ(Frame.ClearMapCalls, 0);
  B.M.ModelLoadInit("Ctrl");
  EXPECT_EQ(Frame.ClearMapCalls, 1);
  B.M.ModelLoadInit("");
  EXPECT_EQ(Frame.ClearMapCalls, 2);
}

TEST(ControlBase, DeactivatedControlDisablesItsGeneralControlsAndMarksItsPanel) {
  TCtrlModel B;
  TCtrlForm& C = *B.Ctrl;
  TVynLabel& Mark = C.Owner()->AddLabel();
  Mark.Tag = 2;
  C.ActiveCheckFld().SetVisible(true);
  C.ActiveCheckFld().SetChecked(false);
  C.InitializeControlStates();
  C.SetDescrLabelCaption();
  EXPECT_FALSE(C.Input1().Enabled());
  EXPECT_FALSE(C.ExpressionFld().Enabled());
  EXPECT_TRUE(C.ActiveCheckFld().Enabled());
  EXPECT_EQ(Mark.Caption, "X");
  C.ActiveCheckFld().SetChecked(true);
  C.InitializeControlStates();
  C.SetDescrLabelCaption();
  EXPECT_TRUE(C.Input1().Enabled());
  EXPECT_EQ(Mark.Caption, "");
}

TEST(ControlBase, CaseControlDrivesTheInputField) {
  TCtrlModel B;
  B.Add("Cases", "TFakeCaseCtrl", {}, ctNoLink);
  auto& Cases = B.Form<TFakeCaseCtrl>(*B.M.ModelBox().back());
  B.Focus("Transient");
  EXPECT_TRUE(B.M.CaseControlActive());
  EXPECT_TRUE(B.M.ComponentNumFldCaseControlled("Ctrl", "INPUT1"));
  EXPECT_FALSE(B.M.ComponentNumFldCaseControlled("Ctrl", "Input1des"));
  EXPECT_FALSE(B.M.ComponentNumFldCaseControlled("Reader", "Input1"));
  EXPECT_FALSE(B.Ctrl->SeriesTransientInputUsed());  // the case control gives the series
  B.Ctrl->InitializeControlStates();
  EXPECT_FALSE(B.Ctrl->Input1().Enabled());
  EXPECT_FALSE(B.Ctrl->TransTabSheet().TabVisible());
  Cases.ParActive = false;
  EXPECT_FALSE(B.M.ComponentNumFldCaseControlled("Ctrl", "Input1"));
  Cases.ParActive = true;
  Cases.ActiveCheckFld().SetChecked(false);
  EXPECT_FALSE(B.M.CaseControlActive());
  EXPECT_FALSE(B.M.ComponentCaseControlled("Ctrl"));
  B.Ctrl->InitializeControlStates();
  EXPECT_TRUE(B.Ctrl->Input1().Enabled());
  EXPECT_TRUE(B.Ctrl->TransTabSheet().TabVisible());
}

TEST(ControlBase, UnusedSeriesInputIsDeletedBeforeTheCaseIsSaved) {
  TCtrlModel B;
  int Changes = 0;
  B.M.OnChangeStatus = [&](bool, TChangetype Kind) { Changes += Kind == ctInput; };
  B.Focus("Steady-State");
  B.Table({{0, 1}, {1, 2}, {2, 3}});
  B.Ctrl->TransEnable().SetChecked(true);
  B.Msgs->QueueAnswer(mrCancel);
  EXPECT_FALSE(B.Ctrl->BeforeWriteToXmlCheck());
  EXPECT_EQ(B.Ctrl->TransGrid().RowCount(), 4);
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "There are unused series/transient input data (3 rows) present in Nr. 0 Component: "
            "Ctrl.\r\nWith the \"Delete unused series/transient input data\"\r\nEnvironment "
            "option active, these must be deleted upon saving the Case.\r\n\r\nOk to Delete; "
            "Cancel will abort.");
  EXPECT_TRUE(B.Ctrl->BeforeWriteToXmlCheck());
  EXPECT_EQ(B.Ctrl->TransGrid().RowCount(), 2);
  EXPECT_FALSE(B.Ctrl->TransEnable().Checked());
  EXPECT_TRUE(B.Ctrl->TransGrid().EnforceXMLchanged());
  EXPECT_EQ(Changes, 1);
  // Used in a transient case; a single row goes without a question.
  B.Msgs->Clear();
  B.Focus("Transient");
  EXPECT_TRUE(B.Ctrl->BeforeWriteToXmlCheck());
  B.Focus("Design");
  EXPECT_TRUE(B.Ctrl->BeforeWriteToXmlCheck());
  EXPECT_TRUE(B.Msgs->Messages().empty());
}

}  // namespace
}  // namespace vyn::modeltest
