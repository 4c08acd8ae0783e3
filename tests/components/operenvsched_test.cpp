// The operating envelope scheduler: the tables it writes, its refusals, the speed limits against
// the 1976 standard atmosphere and the air-data relations, and a series run over its points.
#include <gtest/gtest.h>

#include <cmath>

#include "casectrlfixture.h"
#include "components/controls/operenvsched.h"
#include "model/vynctrl.h"

namespace vyn::modeltest {
namespace {

struct TEnvModel : TCaseModel<TOperEnvSchedForm> {
  TCtrlForm* Power;
  TOperEnvSchedForm& S = *Ctrl;
  TTimeSeriesGrid& FC = *M.FlightConditionsForm->TransGrid;
  TEnvModel() : TCaseModel<TOperEnvSchedForm>("TOperEnvSchedForm") {
    RegisterModelClasses();
    Power = &B.Form<TCtrlForm>(B.Add("Power", "TCtrlForm", {}, ctNoLink));
    S.OperEncSchedCtrlCompCBoxFld().SetItems({"Power"});
    S.OperEncSchedCtrlCompCBoxFld().SetText("Power");
    S.InitializeControlStates();
    // The standard case: Zp 0, 5000, 10000 m; Mach 0.2 .. 0.8; three power settings.
    SetList(TOperEnvSchedForm::lkP, 0, 10000, 5000);
    SetList(TOperEnvSchedForm::lkV, 0.2, 0.8, 0.2);
    SetList(TOperEnvSchedForm::lkCtrl, 0.6, 1.0, 0.2);
  }
  void SetList(TOperEnvSchedForm::TListKind Kind, double Start, double End, double Incr) {
    const TOperEnvSchedForm::TEnvList& L = S.List(Kind);
    L.Start->SetValue(Start);
    L.End->SetValue(End);
    L.Incr->SetValue(Incr);
    L.Refresh->Click();
  }
  void SetListValues(TOperEnvSchedForm::TListKind Kind, const std::vector<double>& V) {
    TNumGrid& G = *S.List(Kind).Grid;
    G.SetRowCount(int(V.size()));
    for (int r = 0; r < int(V.size()); ++r) G.SetDValues(0, r, V[std::size_t(r)]);
  }
  void SetVcLimits(double Min, double Max) {
    S.VcLimitsRBtnFld().SetChecked(true);
    S.InitializeControlStates();
    S.q_or_VcminFld().SetValue(Min);
    S.q_or_VcmaxFld().SetValue(Max);
  }
  // Rows of the flight conditions table: point, Zp, Mach, break.
  struct TPoint {
    double Point, Zp, Mach;
    bool Break;
  };
  std::vector<TPoint> FCRows() {
    std::vector<TPoint> R;
    for (int r = 1; r < FC.RowCount(); ++r)
      R.push_back({FC.DValues(0, r), FC.DValues(1, r), FC.DValues(8, r), FC.CheckedStatus(12, r)});
    return R;
  }
  bool ToldContaining(const std::string& Part) {
    for (const TMessageRecord& R : B.Msgs->Messages())
      if (R.Text.find(Part) != std::string::npos) return true;
    return false;
  }
};

TEST(OperEnvSched, AltitudesSpeedsAndPowerSettings) {
  TEnvModel m;
  ASSERT_TRUE(m.S.ApplyEnvelope());
  const auto Rows = m.FCRows();
  ASSERT_EQ(Rows.size(), 36u);
  TTimeSeriesGrid& P = m.Power->TransGrid();
  ASSERT_EQ(P.RowCount(), 37);
  for (int p = 0; p < 36; ++p) {
    const auto& R = Rows[std::size_t(p)];
    EXPECT_EQ(R.Point, p);
    EXPECT_NEAR(R.Zp, 5000 * (p / 12), 1e-9) << p;
    EXPECT_NEAR(R.Mach, 0.2 * ((p / 3) % 4 + 1), 1e-9) << p;
    EXPECT_EQ(R.Break, p % 3 == 0) << p;  // before every first power setting
    EXPECT_EQ(P.DValues(0, p + 1), p);
    EXPECT_NEAR(P.DValues(1, p + 1), 0.6 + 0.2 * (p % 3), 1e-9) << p;
  }
  // The conditions of a row are the 1976 standard atmosphere's: 5000 m, 54019.9 Pa, 255.65 K.
  EXPECT_NEAR(m.FC.DValues(3, 13), 54019.9, 1.0);
  EXPECT_NEAR(m.FC.DValues(4, 13), 255.65, 0.01);
  // Transient options step from point to point; only the two tables written are on.
  EXPECT_EQ(m.M.Options.tstartdef, 0);
  EXPECT_EQ(m.M.Options.dtdef, 1);
  EXPECT_TRUE(m.FlyCon().TransEnable->Checked());
  EXPECT_TRUE(m.Power->TransEnable().Checked());
  EXPECT_TRUE(m.S.EnvelopeApplied);
  EXPECT_TRUE(m.ToldContaining("36 data points (+ 0 initial pts)\r\ngenerated in\r\n\r\nAmbient/Flight condition and " +
                               m.Power->IDstr() + " Control input"));

  // Without the power list: 12 points, no breaks, the control's table left alone.
  TEnvModel n;
  n.S.EnvCtrlActive().SetChecked(false);
  ASSERT_TRUE(n.S.ApplyEnvelope());
  const auto Rows12 = n.FCRows();
  ASSERT_EQ(Rows12.size(), 12u);
  for (const auto& R : Rows12) EXPECT_FALSE(R.Break);
  EXPECT_EQ(n.Power->TransGrid().RowCount(), 2);
  EXPECT_FALSE(n.Power->TransEnable().Checked());
  EXPECT_TRUE(n.ToldContaining("generated in\r\n\r\nAmbient/Flight condition\r\n"));
}

TEST(OperEnvSched, ListOrderAndControlRefusals) {
  struct TCase {
    TOperEnvSchedForm::TListKind Kind;
    std::vector<double> Values;
    const char* Message;  // empty: accepted
  };
  const TCase Cases[] = {
      {TOperEnvSchedForm::lkP, {10000, 5000, 0}, ""},
      {TOperEnvSchedForm::lkV, {0.8, 0.6, 0.4}, "List must always be ascending"},
      {TOperEnvSchedForm::lkP, {0, 5000, 3000}, "No consistent ascending or descending\r\norder of Zp"},
  };
  for (const TCase& c : Cases) {
    TEnvModel m;
    m.SetListValues(c.Kind, c.Values);
    EXPECT_EQ(m.S.ApplyEnvelope(), *c.Message == 0) << c.Message;
    if (*c.Message) {
      EXPECT_TRUE(m.ToldContaining(c.Message)) << c.Message;
    }
  }
  TEnvModel m;
  m.S.OperEncSchedCtrlCompCBoxFld().SetText("");
  EXPECT_FALSE(m.S.ApplyEnvelope());
  EXPECT_TRUE(m.ToldContaining("No Control component selected on tab sheet \"Power/Control settings\""));
  // A maximum limit of 0: refused, nothing generated.
  m.S.OperEncSchedCtrlCompCBoxFld().SetText("Power");
  m.SetVcLimits(50, 0);
  EXPECT_FALSE(m.S.ApplyEnvelope());
  EXPECT_TRUE(m.ToldContaining("Maximum Vc or q limit value must be larger than 0\r\nand larger than minimum value"));
  EXPECT_FALSE(m.S.EnvelopeApplied);
}

TEST(OperEnvSched, CalibratedAirspeedLimits) {
  TEnvModel m;
  m.S.EnvCtrlActive().SetChecked(false);
  m.SetList(TOperEnvSchedForm::lkV, 0.2, 0.9, 0.1);
  m.SetVcLimits(50, 200);
  // At 5000 m (54019.9 Pa in the 1976 atmosphere) 50 and 200 m/s calibrated are Mach 0.2008 and
  // 0.7796 (subsonic pitot relation, a0 = 340.294 m/s); the kernel's standard air (its own gamma
  // and R) and pitot exponent 0.28571 stay within 1e-4 of them.
  TAmbConditions Cond = m.M.FlightConditionsForm->OffDesignAmbConditions;
  Cond.Zp = 5000;
  TEnvSpeedLimits L;
  ASSERT_TRUE(m.S.DetermineVlimits(Cond, 5000, L));
  EXPECT_NEAR(Cond.Ps, 54019.9, 1.0);
  EXPECT_NEAR(L.Machmin, 0.2008, 1e-4);
  EXPECT_NEAR(L.Machmax, 0.7796, 1e-4);

  ASSERT_TRUE(m.S.ApplyEnvelope());
  // Mach 0.9 needs 200 m/s calibrated where Ps = 38605 Pa: pressure altitude 7435 m.
  EXPECT_NEAR(m.S.Zp_Vmaxlimit_intersect(), 7435, 2);
  std::vector<double> At5000, AtIntersect;
  for (const auto& R : m.FCRows()) {
    if (std::abs(R.Zp - 5000) < 1e-6) At5000.push_back(R.Mach);
    if (std::abs(R.Zp - m.S.Zp_Vmaxlimit_intersect()) < 1) AtIntersect.push_back(R.Mach);
  }
  // At 5000 m from limit to limit, with the list's speeds between.
  ASSERT_EQ(At5000.size(), 7u);
  EXPECT_NEAR(At5000.front(), 0.2008, 1e-4);
  EXPECT_NEAR(At5000[1], 0.3, 1e-9);
  EXPECT_NEAR(At5000.back(), 0.7796, 1e-4);
  // The extra altitude holds the corner point.
  ASSERT_EQ(AtIntersect.size(), 1u);
  EXPECT_NEAR(AtIntersect[0], 0.9, 1e-3);
}

TEST(OperEnvSched, PointsDoNotDependOnLimitsWorkedOutBefore) {
  // The envelope graph works out limits at its own altitudes; what it leaves must not change
  // the next generation.
  TEnvModel m;
  m.SetList(TOperEnvSchedForm::lkV, 0.2, 0.9, 0.1);
  m.SetVcLimits(50, 200);
  ASSERT_TRUE(m.S.ApplyEnvelope());
  const auto First = m.FCRows();
  for (double Zp : {12000.0, 2500.0, 9000.0}) {
    TAmbConditions Cond = m.M.FlightConditionsForm->OffDesignAmbConditions;
    Cond.Zp = Zp;
    m.S.Pvalue = Zp;
    ASSERT_TRUE(m.S.DetermineVlimits(Cond));
    // The graph's own question, as it draws the limit lines: the Mach of 200 m/s calibrated.
    const IOperEnvSchedule& Graph = m.S;
    EXPECT_NEAR(Graph.DetermineVlimits(Graph.DesignAmbConditions(), 5000).Vvaluemax_env, 0.7796, 1e-4);
  }
  // The graph button shows the graph of the generated envelope.
  THeadlessGraphHostPresenter Shown;
  SetGraphHostPresenter(&Shown);
  m.S.TransGraphBtn().Click();
  SetGraphHostPresenter(nullptr);
  EXPECT_EQ(Shown.Shown().size(), 1u);
  ASSERT_TRUE(m.S.ApplyEnvelope());
  const auto Second = m.FCRows();
  ASSERT_EQ(Second.size(), First.size());
  for (std::size_t i = 0; i < First.size(); ++i) {
    EXPECT_EQ(Second[i].Zp, First[i].Zp) << i;
    EXPECT_EQ(Second[i].Mach, First[i].Mach) << i;
  }
}

TEST(OperEnvSched, StartPointAtTheDesignPoint) {
  TEnvModel m;
  m.S.StartPointNrNumFld().SetValue(1);
  m.S.Reset0todesCheckFld().SetChecked(true);
  m.Power->Input1des().SetValue(0.75);
  m.M.FlightConditionsForm->Design.Fields.Zp->SetValue(1234);
  ASSERT_TRUE(m.S.ApplyEnvelope());
  const auto Rows = m.FCRows();
  ASSERT_EQ(Rows.size(), 37u);
  EXPECT_NEAR(Rows[0].Zp, 1234, 1e-9);  // point 0: the design conditions
  EXPECT_EQ(Rows[1].Point, 1);          // the envelope from point 1 in row 2
  EXPECT_NEAR(m.Power->TransGrid().DValues(1, 1), 0.75, 1e-12);
  EXPECT_EQ(m.Power->Input1().Value(), 0.75);
  EXPECT_TRUE(m.ToldContaining("36 data points (+ 1 initial pts)"));
}

TEST(OperEnvSched, SeriesRunsThroughThePoints) {
  TEnvModel m;
  m.S.EnvCtrlActive().SetChecked(false);
  m.SetList(TOperEnvSchedForm::lkP, 0, 5000, 2500);
  m.SetList(TOperEnvSchedForm::lkV, 0.3, 0.3, 0);
  m.FocusCase("SSS");
  m.FlyCon().InitializeControlStates();  // as a change of case does
  ASSERT_TRUE(m.S.ApplyEnvelope());
  m.RunSeries();
  std::vector<double> Zp;
  for (const TDrivenPoint& P : m.Driven->Points) Zp.push_back(P.Zp);
  EXPECT_EQ(Zp, (std::vector<double>{0, 2500, 5000}));
  EXPECT_EQ(m.SeriesRowTimes(), (std::vector<double>{0, 1, 2}));
}

}  // namespace
}  // namespace vyn::modeltest
