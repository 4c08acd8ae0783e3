// One model evaluation: phase order, global sums, failure kinds, messages and the error log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/thermo/gasprops.h"
#include "modelfixture.h"

namespace vyn::modeltest {
namespace {

class TPhaseForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TPhaseForm"; }

  std::vector<std::string>* Log = nullptr;
  std::string FailIn;     // the operation that answers false
  std::string RaiseIn;    // the operation that raises
  bool RaiseVyn = false;  // ... a Vynexception rather than another error
  bool RaiseGas = false;  // ... the gas properties' refusal of the temperature 0 K
  double Thrust = 0, Drag = 0, Fuel = 0;

  bool Step(const char* Op) {
    Log->push_back(CompNameText() + "." + Op);
    if (RaiseIn == Op) {
      if (RaiseGas) FH(0, Air);
      if (RaiseVyn) throw Vynexception("Surge margin below zero");
      throw std::runtime_error("Invalid floating point operation");
    }
    return FailIn != Op;
  }
  bool CalcListBegin(TCalcMode) override { return Step("ListBegin"); }
  bool Calc(TCalcMode M) override {
    TVyncompform::Calc(M);
    return Step("Calc");
  }
  bool CalcEnd(TCalcMode) override { return Step("CalcEnd"); }
  bool CalcModelGlobalParameterSums(TCalcMode) override {
    Model()->FGtotal += Thrust;
    Model()->RDtotal += Drag;
    Model()->Wftotal += Fuel;
    return Step("Sums");
  }
  bool CalcAdditionalOutput(TCalcMode, bool) override {
    if (FailIn == "AddOut") {
      ErrorWarningText = "Map limits exceeded";
      ErrorWarningHelpContext = 4711;
    }
    return Step("AddOut");
  }
  bool CalcAdditionalOutputEnd(TCalcMode, bool) override { return Step("AddOutEnd"); }
  bool CalcAdditionalParsEnd(TCalcMode, bool) override { return Step("AddParsEnd"); }
  bool CalcListEnd(TCalcMode) override { return Step("ListEnd"); }
  bool CalcStart(TCalcMode) override { return Step("Start"); }
  bool CalcNewStateBegin(TCalcMode) override { return Step("Begin"); }
  bool CalcFinish(TCalcMode) override { return Step("Finish"); }
  bool CalcFinally(TCalcMode) override { return Step("Finally"); }
  bool CalcSimulationFinish() override { return Step("SimFinish"); }
  void StateErrorInfoToLines(TStrings& Lines) override { Lines.push_back(CompNameText() + " OD"); }
  void StateErrorDPInfoToLines(TStrings& Lines) override { Lines.push_back(CompNameText() + " DP"); }
};

struct TTwoComps {
  TModelBuilder B;
  std::vector<std::string> Log;
  TPhaseForm* A = nullptr;
  TPhaseForm* C = nullptr;
  TVyncomp* PanelC = nullptr;
  TTwoComps() {
    VyncompformRegistry().RegisterClass<TPhaseForm>("TPhaseForm");
    A = &B.Form<TPhaseForm>(B.Add("A", "TPhaseForm", {}, ctNoLink));
    PanelC = &B.Add("C", "TPhaseForm", {}, ctNoLink);
    C = &B.Form<TPhaseForm>(*PanelC);
    A->Log = C->Log = &Log;
    B.M.MakeCalculationCompList(false);
  }
  std::string Joined() const {
    std::string s;
    for (const std::string& l : Log) s += (s.empty() ? "" : " ") + l;
    return s;
  }
};

// Outputs the pressure group of the station at one of its connection points, as a gas path
// component does for its entry and exit stations.
class TStationForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TStationForm"; }
  TLinktype Side = ltNone;
  int* Outputs = nullptr;
  void OutputDataTo(TOutputTarget) override {
    if (CheckLinkForOutput(Side, glpPt)) ++*Outputs;
  }
};

TEST(ModelCalc, SharedStationIsOutputOnceInEveryEvaluation) {
  TModelBuilder B;
  VyncompformRegistry().RegisterClass<TStationForm>("TStationForm");
  TVyncomp& Up = B.Add("Up", "TStationForm", {ltOut1});
  TVyncomp& Down = B.Add("Down", "TStationForm", {ltIn1});
  B.Link(Up, ltOut1, Down, ltIn1, 3);
  ASSERT_TRUE(B.M.SetAllModelLinks(false));
  int Outputs = 0;
  B.Form<TStationForm>(Up).Side = ltOut1;
  B.Form<TStationForm>(Down).Side = ltIn1;
  B.Form<TStationForm>(Up).Outputs = B.Form<TStationForm>(Down).Outputs = &Outputs;
  B.M.CalcList = {&Up, &Down};
  // The gathering asks every component for its outputs, as the output data arrays do.
  B.M.OnGetOutputDataArrays = [&](bool) {
    for (TVyncomp* C : B.M.CalcList) C->Compform()->OutputDataTo(otOutpArrays);
  };
  for (int Evaluation = 1; Evaluation <= 3; ++Evaluation) {
    Outputs = 0;
    ASSERT_TRUE(B.M.Calc(cmSteadyState));
    EXPECT_EQ(Outputs, 1) << "evaluation " << Evaluation;
  }
}

TEST(ModelCalc, PhasesInOrderAndGlobalSums) {
  TTwoComps x;
  x.A->Thrust = 50e3;
  x.C->Drag = 10e3;
  x.C->Fuel = 2;
  int Gathered = 0;
  x.B.M.OnGetOutputDataArrays = [&](bool Converged) {
    EXPECT_FALSE(Converged);
    ++Gathered;
    x.Log.push_back("Outputs");
  };
  ASSERT_TRUE(x.B.M.Calc(cmSteadyState));
  EXPECT_EQ(x.Joined(),
            "A.ListBegin C.ListBegin A.Calc A.CalcEnd C.Calc C.CalcEnd A.Sums C.Sums Outputs "
            "A.AddOut C.AddOut A.AddOutEnd C.AddOutEnd A.AddParsEnd C.AddParsEnd A.ListEnd "
            "C.ListEnd");
  EXPECT_EQ(Gathered, 1);
  EXPECT_EQ(x.B.M.CalcMode, cmSteadyState);
  EXPECT_DOUBLE_EQ(x.B.M.FNtotal, 40e3);
  EXPECT_DOUBLE_EQ(x.B.M.TSFCtotal, 2 / 40e3);
  // No shaft power: no shaft specific fuel consumption (0 would be a number, and a wrong one).
  EXPECT_TRUE(std::isnan(x.B.M.SFCshafttotal)) << x.B.M.SFCshafttotal;
  EXPECT_EQ(x.B.M.SimError(), seNone);

  // No net thrust: the thrust-specific consumptions are 0, not infinite.
  x.A->Thrust = 10e3;
  ASSERT_TRUE(x.B.M.Calc(cmSteadyState));
  EXPECT_EQ(x.B.M.FNtotal, 0);
  EXPECT_EQ(x.B.M.TSFCtotal, 0);
  EXPECT_EQ(x.B.M.TSFCtotalInstalled, 0);
}

TEST(ModelCalc, RefusalsStopThePhaseWithTheirKind) {
  struct TCase {
    const char* Op;
    TSimulationError Kind;
  };
  for (TCase c : {TCase{"ListBegin", seCalcListBegin}, TCase{"Calc", seCompCalc},
                  TCase{"CalcEnd", seCalcEnd}, TCase{"Sums", seCalcModelGlobals},
                  TCase{"ListEnd", seCalcListEnd}}) {
    SCOPED_TRACE(c.Op);
    TTwoComps x;
    x.A->FailIn = c.Op;
    EXPECT_FALSE(x.B.M.Calc(cmSteadyState));
    EXPECT_EQ(x.B.M.SimError(), c.Kind);
    EXPECT_EQ(x.Log.back(), std::string("A.") + c.Op);  // the first false ends the phase
    EXPECT_TRUE(x.B.Msgs->Messages().empty());
  }
}

TEST(ModelCalc, RaisedErrorsAreReportedWithTheMethod) {
  struct TCase {
    const char* Op;
    bool Vyn;
    TSimulationError Kind;
    std::string Text;  // before the component's identification
    bool Gas = false;
  };
  const TCase Cases[] = {
      {"Calc", true, seCompCalc, ""},
      // The gas properties know the value they refuse, not whose it is.
      {"Calc", true, seCompCalc,
       "Invalid temperature (0 K) in a gas property routine exception in Calc method of\r\n", true},
      {"Calc", false, seCompCalc, "Invalid floating point operation exception in Calc method of\r\n"},
      {"CalcEnd", false, seCalcEnd,
       "Invalid floating point operation exception in CalcEnd method of\r\n"},
      {"ListEnd", true, seCalcListEnd,
       "Surge margin below zero exception in CalcListEnd method of\r\n"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Op) + (c.Vyn ? " Vynexception" : "") + (c.Gas ? " gas" : ""));
    TTwoComps x;
    x.C->RaiseIn = c.Op;
    x.C->RaiseVyn = c.Vyn;
    x.C->RaiseGas = c.Gas;
    EXPECT_FALSE(x.B.M.Calc(cmSteadyState));
    EXPECT_EQ(x.B.M.SimError(), c.Kind);
    ASSERT_EQ(x.B.Msgs->Messages().size(), 1u);
    const TMessageRecord& R = x.B.Msgs->Messages()[0];
    // A Vynexception of Calc is shown with its own text alone.
    EXPECT_EQ(R.Text, c.Text.empty() ? "Surge margin below zero" : c.Text + x.PanelC->CompIDstr());
    EXPECT_EQ(R.HelpCtx, 81407);
    EXPECT_EQ(R.Buttons, mbOK | mbHelp);
    EXPECT_EQ(x.B.M.LastErrorMessage, R.Text);
  }
}

TEST(ModelCalc, BatchModeLogsInsteadOfShowing) {
  TTwoComps x;
  x.B.M.Options.ContinueOnError = true;
  x.B.M.TransTime = 12.5;
  x.C->RaiseIn = "Calc";
  x.C->RaiseVyn = true;
  EXPECT_FALSE(x.B.M.Calc(cmSteadyState));
  EXPECT_TRUE(x.B.Msgs->Messages().empty());
  const auto& R = x.B.M.ReportLines;
  ASSERT_GE(R.size(), 6u);
  EXPECT_EQ(R[1], "ERROR LOG");  // below the report header line
  EXPECT_EQ(R[3].rfind("Comp.Calc Error at Steady state point ", 0), 0u) << R[3];
  EXPECT_NE(R[3].find("12.5"), std::string::npos) << R[3];
  // A point number is no time: no unit of time follows it.
  EXPECT_EQ(R[3].find('['), std::string::npos) << R[3];
  EXPECT_EQ(R[4], "Surge margin below zero");
  EXPECT_EQ(R[5], "Help context nr.:81407");
  EXPECT_TRUE(x.B.M.ReportEditorVisible);
  // The answer of a suppressed dialog is 0.
  EXPECT_EQ(x.B.M.ModelMessageDlg("x", TMsgDlgType::mtError, mbOK, 0), 0);
  // A transient's time has its unit.
  x.B.M.CalcMode = cmTransient;
  x.B.M.LogErrorMessage("Step failed", 0, true);
  const std::vector<std::string> Lines = x.B.M.ReportLines;
  const auto Line = std::find_if(Lines.rbegin(), Lines.rend(), [](const std::string& L) {
    return L.find(" at Transient time ") != std::string::npos;
  });
  ASSERT_NE(Line, Lines.rend());
  EXPECT_EQ(Line->substr(Line->size() - 4), " [s]") << *Line;
}

// A design point that fails is logged as the design point, whatever the run reached before (a
// design run once was logged "Steady state point 0.000").
TEST(ModelCalc, BatchModeLogsAFailedDesignPointAsTheDesignPoint) {
  for (const TCalcMode Reached : {cmNone, cmDesign, cmSteadyState}) {
    TTwoComps x;
    x.B.M.Options.ContinueOnError = true;
    x.B.M.CalcMode = Reached;
    x.C->RaiseIn = "Calc";
    x.C->RaiseVyn = true;
    EXPECT_FALSE(x.B.M.Calc(cmDesign));
    const auto& R = x.B.M.ReportLines;
    ASSERT_GE(R.size(), 4u);
    EXPECT_EQ(R[3], "Comp.Calc Error at Design point") << int(Reached);
  }
}

TEST(ModelCalc, ListBeginExceptionNeverWaitsWhenUnattended) {
  // With a person at the screen the box is shown directly (also in batch mode); the headless
  // service stands for an unattended run, which logs it.
  TTwoComps x;
  x.A->RaiseIn = "ListBegin";
  EXPECT_FALSE(x.B.M.Calc(cmSteadyState));
  EXPECT_EQ(x.B.M.SimError(), seCalcListBegin);
  EXPECT_TRUE(x.B.Msgs->Messages().empty());
  EXPECT_EQ(x.B.M.LastErrorMessage.rfind(
                "Invalid floating point operation exception in CalcListBegin method of\r\n", 0),
            0u);
  EXPECT_EQ(x.B.M.LastErrorHelpCtx, 81407);
}

TEST(ModelCalc, RefusedAdditionalOutputAskedAndGoesOn) {
  TTwoComps x;
  x.A->FailIn = "AddOut";
  // OK: the evaluation goes on and succeeds; the failure stays visible as the output kind.
  EXPECT_TRUE(x.B.M.Calc(cmSteadyState));
  EXPECT_EQ(x.B.M.SimError(), seOutput);
  ASSERT_EQ(x.B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(x.B.Msgs->Messages()[0].Text, "Map limits exceeded");
  EXPECT_EQ(x.B.Msgs->Messages()[0].HelpCtx, 4711);
  // Abort ends the evaluation.
  x.B.Msgs->QueueAnswer(mrAbort);
  EXPECT_FALSE(x.B.M.Calc(cmSteadyState));
  EXPECT_EQ(x.Log.back(), "A.AddOut");
}

TEST(ModelCalc, CalculatedColumnsAreRefilled) {
  TTwoComps x;
  x.B.M.FixedCalcColValues(253) = 7;
  x.B.M.OnCalcColValues = [](TCalcColValues& V) { V(1) = 3; };
  ASSERT_TRUE(x.B.M.Calc(cmSteadyState));
  EXPECT_EQ(x.B.M.FixedCalcColValues(1), 3);
  EXPECT_EQ(x.B.M.FixedCalcColValues(253), 0);
}

TEST(ModelCalc, CalculationListsRecordIntoTheModelsStore) {
  TTwoComps x;
  TVyncompCalcList L;
  L.Forms = {x.A};
  x.B.M.BindFailureStore(L);
  x.A->FailIn = "Calc";
  EXPECT_FALSE(L.Evaluate(cmSteadyState));
  EXPECT_EQ(x.B.M.SimError(), seCompCalc);
  EXPECT_EQ(L.Simerror, seNone);
}

TEST(ModelCalc, PhaseBroadcasts) {
  TTwoComps x;
  TModelform& M = x.B.M;
  ASSERT_TRUE(M.CalcStart(cmSteadyState));
  EXPECT_FALSE(M.AtDesignPoint);
  x.A->FailIn = "Begin";
  EXPECT_FALSE(M.CalcNewStateBegin(cmSteadyState));
  EXPECT_EQ(x.Log.back(), "A.Begin");  // the first false ends the broadcast
  x.Log.clear();
  // The closing phases reach everybody; a raised error is shown and the walk goes on.
  x.A->RaiseIn = "Finally";
  M.Simulating = true;
  EXPECT_TRUE(M.CalcFinally(cmSteadyState));
  EXPECT_TRUE(M.CalcSimulationFinish());
  EXPECT_FALSE(M.Simulating);
  EXPECT_EQ(x.Joined(), "A.Finally C.Finally A.SimFinish C.SimFinish");
  ASSERT_EQ(x.B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(x.B.Msgs->Messages()[0].Text,
            "Exception in " + x.A->IDstr() + ". Message: Invalid floating point operation");
}

TEST(ModelCalc, StatesAndErrorsReport) {
  TTwoComps x;
  TModelform& M = x.B.M;
  M.CalcList.push_back(M.CalcList.front());  // a component listed twice is reported once
  M.StatesErrorInfoOutput(cmSteadyState, true);
  const std::vector<std::string> Expected = {
      "STATES AND ERRORS INFORMATION", std::string(80, '='),
      "Index indicates index in global Model State/Error arrays",
      "Indexes \"0\" or \"-1\" indicate unused state or error", "A OD", "C OD"};
  ASSERT_EQ(M.ReportLines.size(), Expected.size() + 1);  // after the report header line
  EXPECT_EQ(std::vector<std::string>(M.ReportLines.begin() + 1, M.ReportLines.end()), Expected);
  M.NstatesDP = 2;
  M.InitIterDebugOutput(cmDesign, true);
  EXPECT_EQ(M.ReportLines[5], "A DP");
  EXPECT_EQ(M.GlobalComment, M.CalcModeString());
  EXPECT_TRUE(M.ReportEditorVisible);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(ModelReports, SecurityMarkingBox) {
  TModelform M;
  std::vector<std::string> L;
  M.Options.SecurityMarking = "   ";
  M.AddReportSecurityMarkingToLines(L, true);
  EXPECT_TRUE(L.empty());  // a blank marking adds nothing

  M.Options.SecurityMarking = "SECRET";
  M.AddReportSecurityMarkingToLines(L, false);
  const std::string Dashes(80, '-');
  ASSERT_EQ(L.size(), 3u);
  EXPECT_EQ(L[0], Dashes);
  EXPECT_EQ(L[1], "|" + std::string(36, ' ') + "SECRET" + std::string(36, ' ') + "|");
  EXPECT_EQ(L[1].size(), 80u);
  EXPECT_EQ(L[2], Dashes);

  // Odd lengths lean left; a marking of 80 characters or more gets no padding.
  L.clear();
  M.Options.SecurityMarking = "NATO RESTRICTED";  // 15: a = 32
  M.AddReportSecurityMarkingToLines(L, true);
  ASSERT_EQ(L.size(), 4u);
  EXPECT_EQ(L[0], "");
  EXPECT_EQ(L[2], "|" + std::string(31, ' ') + "NATO RESTRICTED" + std::string(32, ' ') + "|");
  L.clear();
  M.Options.SecurityMarking = std::string(85, 'X');
  M.AddReportSecurityMarkingToLines(L, false);
  EXPECT_EQ(L[1], "|" + std::string(85, 'X') + "|");

  // The error log ends with it.
  M.LogErrorMessage("Oops", 0, true);
  ASSERT_GE(M.ReportLines.size(), 4u);
  EXPECT_EQ(M.ReportLines[M.ReportLines.size() - 2], "|" + std::string(85, 'X') + "|");
}

}  // namespace
}  // namespace vyn::modeltest
