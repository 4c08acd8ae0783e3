// The run drivers on the one-shaft test model: design point, off-design initialisation, steady
// state, design-point series and the run of a case, with the rows the result tables get.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/options/genoptions.h"
#include "model/vynctrl.h"
#include "runfixture.h"

namespace vyn::modeltest {
namespace {

// How many messages began with Start.
int CountAsked(TModelBuilder& B, const std::string& Start) {
  int n = 0;
  for (const TMessageRecord& R : B.Msgs->Messages()) n += R.Text.rfind(Start, 0) == 0;
  return n;
}

bool Asked(TModelBuilder& B, const std::string& Start) { return CountAsked(B, Start) > 0; }

TEST(RunDrivers, SteadyStateOnAFreshModelComputesTheDesignPointFirst) {
  for (bool WithDesignStates : {true, false}) {
    SCOPED_TRACE(WithDesignStates ? "design-point states" : "no design-point states");
    TRunModel m(WithDesignStates);
    m.FocusCase("SS");
    m.M.GenOptions->ConfirmDPpriortoDP->SetChecked(true);  // off by default
    m.Lag->Input = [](double) { return 0.2; };
    ASSERT_TRUE(m.M.CalcSteadyState(false, true));

    EXPECT_EQ(m.RowComments(false), (std::vector<std::string>{"Design Point", ""}));
    EXPECT_TRUE(Asked(m.B, "No design point calculated yet!"));
    EXPECT_FALSE(Asked(m.B, "No DP initialized"));  // the design point initialised off-design
    // The off-design point: the lag passes its input, the state follows.
    EXPECT_EQ(m.M.CalcMode, cmSteadyState);
    EXPECT_TRUE(m.M.OD_States_and_Errors_Defined);
    EXPECT_EQ(m.M.Nstates, 1);
    EXPECT_NEAR(m.M.State(1), 1.2, 0.001);
    EXPECT_EQ(m.M.StatusText().rfind("Steady State after: ", 0), 0u) << m.M.StatusText();
    if (WithDesignStates) {
      EXPECT_NEAR(m.Target->Found, 1.1, 0.001);
    }
    EXPECT_TRUE(m.M.Enabled());
    EXPECT_FALSE(m.M.ODinit);
  }
}

TEST(RunDrivers, SteadyStateAfterADesignCaseIteratesTheOffDesignStates) {
  // A design case leaves the design-point states registered; the steady state initialises
  // off-design before it iterates.
  TRunModel m(true);
  m.FocusCase("DP");
  ASSERT_TRUE(m.M.CalcDesign("Design Point", true, false, true));
  EXPECT_FALSE(m.M.OD_States_and_Errors_Defined);
  m.Rotor->DeteriorationTSheet().SetTabVisible(true);  // a component that can deteriorate
  m.Rotor->Deteriorated().SetChecked(true);
  m.Lag->Input = [](double) { return 0.3; };
  ASSERT_TRUE(m.M.CalcSteadyState(false, true));
  EXPECT_TRUE(Asked(m.B, "No DP initialized for OD calculation yet!"));
  EXPECT_TRUE(m.M.OD_States_and_Errors_Defined);
  EXPECT_NEAR(m.M.State(1), 1.3, 0.001);
  EXPECT_EQ(m.RowComments(false), (std::vector<std::string>{"Design Point", "Deteriorated "}));
}

TEST(RunDrivers, RunOfTheFocusedCase) {
  TRunModel m;
  m.M.RunSimulationExecute(false, false, false, false);
  EXPECT_TRUE(Asked(m.B, "Please select Case type first!"));
  EXPECT_TRUE(m.Rows(false).empty());

  m.FocusCase("DP");
  m.M.RunSimulationExecute(false, false, false, false);
  EXPECT_EQ(m.RowComments(false), std::vector<std::string>{"Design Point"});
  EXPECT_EQ(m.M.CalcMode, cmSteadyState);
  EXPECT_FALSE(m.M.Simulating);
}

TEST(RunDrivers, FailedDesignPointRows) {
  // A batch run keeps the failed design point as a row naming the failure; a cancelled one
  // writes nothing.
  struct TCase {
    bool Cancel;
    std::vector<std::string> Comments;
  };
  const TCase Cases[] = {{false, {"Design Point - Comp.Calc Error"}}, {true, {}}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Cancel ? "cancelled" : "failed");
    TRunModel m(true);
    m.FocusCase("DP");
    m.M.Options.ContinueOnError = true;
    if (c.Cancel) {
      m.M.ModelProgressBox.OnProcessMessages = [&] { m.M.ModelProgressBox.CancelBtnClick(); };
    } else {
      m.Target->FailAt = {0};
    }
    EXPECT_FALSE(m.M.CalcDesign("Design Point", true, false, true));
    EXPECT_EQ(m.RowComments(false), c.Comments);
    EXPECT_EQ(m.M.SimError(), c.Cancel ? seAbort : seCompCalc);
    EXPECT_EQ(m.M.DPiterState, dpInit);
    EXPECT_TRUE(m.M.Enabled());
  }
}

// A case control for design-point series; its series input grid has 3 rows.
class TSeriesCtrlForm : public TCtrlForm, public ICaseControlForm {
 public:
  explicit TSeriesCtrlForm(TVyncomp* AOwner) : TCtrlForm(AOwner) { TransGrid().SetRowCount(4); }
  std::string ClassName() const override { return "TSeriesCtrlForm"; }
  bool Active = true;
  int Intervals = 4;
  std::vector<double> Points;  // the "time" of every point started
  int ComponentCaseControlIndex(const std::string&) const override { return 0; }
  bool CaseCtrlParActive(int) const override { return false; }
  std::string CtrlNumFldName(int) const override { return {}; }
  bool CaseControlActiveCheck() override { return Active; }
  int NpointIntervals() const override { return Intervals; }
  bool CalcNewStateStart(TCalcMode Mode) override {
    if (Mode == cmDesign) Points.push_back(OwningModelForm()->TransTime);
    return TCtrlForm::CalcNewStateStart(Mode);
  }
};

TEST(RunDrivers, DesignSeries) {
  TRunModel m(true);
  VyncompformRegistry().RegisterClass<TSeriesCtrlForm>("TSeriesCtrlForm");
  m.FocusCase("DPS");
  EXPECT_FALSE(m.M.DesignSeriesCalc());
  EXPECT_TRUE(Asked(m.B, "No design point series component found!"));

  auto& Ctrl = m.B.Form<TSeriesCtrlForm>(m.B.Add("Series", "TSeriesCtrlForm", {}, ctNoLink));
  Ctrl.Active = false;
  EXPECT_FALSE(m.M.DesignSeriesCalc());
  EXPECT_TRUE(Asked(m.B, "Must have active Case control input"));

  // 3 rows of series input, 4 intervals: 1, then 4 points up to each further row; a row of the
  // table at 1, 2 and 3 only. A failure within the series asks whether to go on, at its last
  // point it does not.
  Ctrl.Active = true;
  m.M.Options.tstartdef = 0.5;
  m.Target->FailAt = {1.5, 3};
  ASSERT_TRUE(m.M.DesignSeriesCalc());
  EXPECT_EQ(Ctrl.Points,
            (std::vector<double>{1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3}));
  // The rows of the series: the point at 3 failed.
  EXPECT_EQ(m.RowComments(false), (std::vector<std::string>{"DP Sweep 1", "DP Sweep 2"}));
  EXPECT_EQ(m.RowTimes(false), (std::vector<double>{1, 2}));
  EXPECT_EQ(CountAsked(m.B, "Design point calculation failed or aborted!"), 1);
  EXPECT_EQ(m.M.Options.tstartdef, 0.5);
  EXPECT_EQ(m.M.CalcMode, cmDesSeries);
}

TEST(RunDrivers, PointCommentString) {
  struct TCase {
    bool Node, User, Index;
    int Kind;
    std::string Custom, Expected;
  };
  const TCase Cases[] = {
      {false, false, false, 0, "", "Take-off"},
      {false, false, false, 0, "Given", "Given"},
      {true, false, false, 0, "", "SS - Take-off"},
      {true, false, true, 0, "", "1.1.3 - Take-off"},
      {false, true, false, 0, "", "Take-off - note"},
      {true, true, false, 0, "Given", "SS - Given - note"},
  };
  TRunModel m;
  m.FocusCase("SS");
  m.M.OPointComment = "Take-off";
  m.M.Options.UserCommentText = "note";
  for (const TCase& c : Cases) {
    m.M.Options.AddCaseNodeToComment = c.Node;
    m.M.Options.AddUserTextToComment = c.User;
    m.M.Options.ShowNodeIndex = c.Index;
    m.M.Options.UserCommentKind = c.Kind;
    EXPECT_EQ(m.M.OPointCommentString(c.Custom), c.Expected);
  }
  // The user part as date and time.
  m.M.Options.AddCaseNodeToComment = false;
  m.M.Options.UserCommentKind = 1;
  const std::string S = m.M.OPointCommentString("");
  ASSERT_EQ(S.size(), std::string("Take-off - yyyy-mm-dd hh:nn:ss").size()) << S;
  EXPECT_EQ(S[15], '-');
  EXPECT_EQ(S[24], ':');
}

}  // namespace
}  // namespace vyn::modeltest
