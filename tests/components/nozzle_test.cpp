// The exhaust nozzle against the isentropic flow of an ideal gas (gamma 1.4; cool air, where the
// real gas has that ratio within 0.2 %): choked and unchoked convergent nozzles, the con-di nozzle
// from under-expanded through a shock at the exit and inside it to an unchoked throat, ideal
// complete expansion, gross thrust, pressure ratios below 1, the nozzle control and the
// back-pressure nozzle.
#include <gtest/gtest.h>

#include "enginefixture.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

constexpr double Pt = 3e5, Tt = 400;  // nozzle entry
constexpr double Tol = 0.005;         // ideal gas against real air

struct TNozzleModel : TGasPathModel {
  TFixedFlightConditions Fc;
  TVyncomp& SrcPanel;
  TVyncomp& NozPanel;
  TTestSource& Src;
  TExhNozzleForm& Noz;

  explicit TNozzleModel(const char* NozzleClass = "TExhNozzleForm")
      : SrcPanel(Add("Source", "TTestSource", {ltOut1})),
        NozPanel(Add("Nozzle", NozzleClass, {ltIn1, ltCtrlin})),
        Src(Form<TTestSource>(SrcPanel)),
        Noz(Form<TExhNozzleForm>(NozPanel)) {
    M.FlightConditions = &Fc;
    Link(SrcPanel, ltOut1, NozPanel, ltIn1, 7);
    Src.W = 10;
    Src.Tt = Tt;
    Src.Pt = Pt;
    Fc.Set(1e5, 288.15, 0);
  }
  // Sized at the design point at back pressure Pe.
  bool DesignPoint(double Pe) {
    Fc.Amb.Ps = Pe;
    if (!Prepare(cmDesign)) return false;
    M.ResetDesignState();
    return M.Calc(cmDesign);
  }
  // One off-design evaluation of the sized nozzle at back pressure Pe.
  bool At(double Pe) {
    Fc.Amb.Ps = Pe;
    return M.Calc(cmSteadyState);
  }
  double ThroatFlowFunction() const { return Noz.Throat.W * std::sqrt(Tt) / (Noz.Athroat * Pt); }
};

TEST(ExhaustNozzle, ConvergentChokedAndUnchokedAgainstIsentropicFlow) {
  TNozzleModel G;
  ASSERT_TRUE(G.DesignPoint(1e5));  // PR 3: choked
  const double A = G.Noz.Athroat;
  // Sized to pass the entry flow at the choked flow function 0.0404.
  EXPECT_NEAR(G.Noz.Werror, 0, 1e-12);
  EXPECT_TRUE(Near(G.Src.W * std::sqrt(Tt) / (A * Pt), ideal::FlowFunction(1), Tol));
  EXPECT_TRUE(Near(ideal::FlowFunction(1), 0.0404, 0.001));
  EXPECT_TRUE(Near(G.Noz.Out1.Mach, 1, 1e-6));
  const double Pcrit = Pt / ideal::PtPs(1);  // 0.5283 Pt
  EXPECT_TRUE(Near(G.Noz.Out1.Ps, Pcrit, Tol));
  // Gross thrust of the sonic exit: W V = rho a^2 A = gamma P* A, plus the pressure term.
  EXPECT_TRUE(Near(G.Noz.Fg, (ideal::Gamma * Pcrit + Pcrit - 1e5) * A, Tol));
  EXPECT_EQ(G.Noz.Out1.A, A);
  EXPECT_TRUE(Near(G.M.FGtotal, G.Noz.Fg, 1e-12));
  EXPECT_EQ(G.M.Aexittotal, A);

  // PR 1.5 off design: subsonic exit at the back pressure, fully expanded: FG = W V.
  ASSERT_TRUE(G.At(2e5));
  const double M9 = ideal::MachOfPsPt(2e5 / Pt);
  EXPECT_EQ(G.Noz.Out1.Ps, 2e5);
  EXPECT_TRUE(Near(G.Noz.Out1.Mach, M9, Tol));
  EXPECT_TRUE(Near(G.ThroatFlowFunction(), ideal::FlowFunction(M9), Tol));
  EXPECT_TRUE(Near(G.Noz.Fg, G.Noz.Out1.W * G.Noz.Out1.V, 1e-12));
  EXPECT_TRUE(Near(G.Noz.Fg, ideal::Gamma * 2e5 * M9 * M9 * A, Tol));
  // The nozzle passes less than the entry brings: the solver's error says so.
  EXPECT_TRUE(Near(G.Noz.Werror, (G.Src.W - G.Noz.Throat.W) / G.Src.W, 1e-12));
  EXPECT_GT(G.Noz.Werror, 0);
}

TEST(ExhaustNozzle, ConDiNozzleRegimesAsTheBackPressureRises) {
  TNozzleModel G;
  G.Noz.ConDiNozzle().SetChecked(true);
  G.Noz.Aratiodes().SetValue(1.2);
  ASSERT_TRUE(G.DesignPoint(0.3e5));                    // PR 10: under-expanded supersonic exit
  const double Me = ideal::MachOfAreaRatio(1.2, true);  // 1.534 of the tables
  const double Pe_exit = Pt / ideal::PtPs(Me);          // 0.259 Pt
  const double Pe_shock = Pe_exit * ideal::NormalShockPsRatio(Me);  // behind a shock at the exit
  const double Pe_sub = Pt / ideal::PtPs(ideal::MachOfAreaRatio(1.2, false));  // 0.79 Pt
  ASSERT_LT(Pe_shock, Pe_sub);
  const double At = G.Noz.Athroat, Ae = G.Noz.Out1.A;
  EXPECT_TRUE(Near(Ae / At, 1.2, 1e-12));
  EXPECT_TRUE(Near(G.ThroatFlowFunction(), ideal::FlowFunction(1), Tol));

  struct TCase {
    const char* Regime;
    double Pe;
  };
  const TCase Cases[] = {{"under-expanded", 0.3e5},
                         {"over-expanded, shock outside", (Pe_exit + Pe_shock) / 2},
                         {"shock inside", (Pe_shock + Pe_sub) / 2},
                         {"unchoked", (Pe_sub + Pt) / 2}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Regime);
    ASSERT_TRUE(G.At(c.Pe));
    const double Flow = G.Noz.Out1.W * std::sqrt(Tt);
    if (c.Pe < Pe_sub) {
      // Choked throat: the throat passes the critical flow whatever happens downstream.
      EXPECT_TRUE(Near(G.ThroatFlowFunction(), ideal::FlowFunction(1), Tol));
      EXPECT_TRUE(Near(G.Noz.Throat.Mach, 1, 1e-9));
    } else {
      EXPECT_LT(G.Noz.Throat.Mach, 0.99);
    }
    if (c.Pe < Pe_shock) {
      // The supersonic exit of A/A* = 1.2 at its own pressure.
      EXPECT_TRUE(Near(G.Noz.Out1.Mach, Me, Tol));
      EXPECT_TRUE(Near(G.Noz.Out1.Ps, Pe_exit, Tol));
      EXPECT_EQ(G.Noz.Out1.Ps, G.Noz.Psshock);
    } else if (c.Pe < Pe_sub) {
      // A subsonic exit at the back pressure with the critical flow: continuity and energy at the
      // exit, W sqrt(Tt) / (A Pe) = sqrt(gamma/R) M sqrt(1 + 0.2 M^2).
      EXPECT_EQ(G.Noz.Out1.Ps, c.Pe);
      EXPECT_LT(G.Noz.Out1.Mach, 1);
      const double M = G.Noz.Out1.Mach;
      EXPECT_TRUE(Near(Flow / (Ae * c.Pe),
                       std::sqrt(ideal::Gamma / ideal::R) * M * std::sqrt(1 + 0.2 * M * M), Tol));
    } else {
      // Subsonic throughout: the exit expands isentropically to the back pressure.
      EXPECT_EQ(G.Noz.Out1.Ps, c.Pe);
      const double M9 = ideal::MachOfPsPt(c.Pe / Pt);
      EXPECT_TRUE(Near(G.Noz.Out1.Mach, M9, Tol));
      EXPECT_TRUE(Near(Flow / (Ae * Pt), ideal::FlowFunction(M9), Tol));
      EXPECT_TRUE(Near(G.Noz.Throat.W, G.Noz.Out1.W, 1e-3));
    }
  }
}

TEST(ExhaustNozzle, ConDiNozzleWithAnEntryEnthalpyOfZero) {
  // The total enthalpy counts from the formation enthalpies and passes 0 near 300 K for air: the
  // throat iteration's tolerance must not be relative to it alone.
  TNozzleModel G;
  ASSERT_TRUE(GetT(0, Air, 1e-12, G.Src.Tt, "test"));
  G.Noz.ConDiNozzle().SetChecked(true);
  ASSERT_TRUE(G.DesignPoint(0.3e5)) << G.Msgs->Messages().back().Text;
  EXPECT_LT(std::abs(G.Noz.In1.H), 1e-3);
  EXPECT_TRUE(Near(G.Noz.Out1.Mach, ideal::MachOfAreaRatio(1.2, true), Tol));
}

TEST(ExhaustNozzle, IdealCompleteExpansionSizesTheExitForEveryPoint) {
  TNozzleModel G;
  G.Noz.ConDiNozzle().SetChecked(true);
  G.Noz.IdealCompleteExpansionCheckFld().SetChecked(true);
  for (double Pe : {0.3e5, 0.6e5}) {
    SCOPED_TRACE(Pe);
    ASSERT_TRUE(Pe == 0.3e5 ? G.DesignPoint(Pe) : G.At(Pe));
    // Fully expanded: exit at the back pressure, FG = W V, exit area of the isentropic tables.
    const double M9 = ideal::MachOfPsPt(Pe / Pt);
    EXPECT_TRUE(Near(G.Noz.Out1.Mach, M9, Tol));
    EXPECT_EQ(G.Noz.Out1.Ps, Pe);
    EXPECT_TRUE(Near(G.Noz.Acondiratio, ideal::AreaRatio(M9), 2 * Tol));
    EXPECT_TRUE(Near(G.Noz.Fg, G.Noz.Out1.W * G.Noz.Out1.V, 1e-12));
  }
  EXPECT_GT(G.Noz.Acondiratiodes, G.Noz.Acondiratio);  // the design stays as it was
}

TEST(ExhaustNozzle, PressureRatioBelowOne) {
  // At the design point the nozzle cannot be sized: the point fails with the message.
  TNozzleModel G;
  EXPECT_FALSE(G.DesignPoint(3.5e5));
  EXPECT_TRUE(Said(*G.Msgs, "Design point exhaust pressure ratio"));
  EXPECT_EQ(G.M.SimError(), seCompCalc);
  // Off design the back pressure drives the flow in: a negative throat flow and a large positive
  // error for the solver, no message.
  ASSERT_TRUE(G.DesignPoint(1e5));
  const std::size_t Before = G.Msgs->Messages().size();
  ASSERT_TRUE(G.At(3.3e5));
  EXPECT_LT(G.Noz.Throat.W, 0);
  EXPECT_GT(G.Noz.Werror, 1);
  EXPECT_EQ(G.Msgs->Messages().size(), Before);
  // A back pressure of 0 is no pressure ratio at all.
  EXPECT_FALSE(G.At(0));
  EXPECT_TRUE(Said(*G.Msgs, "Exhaust back pressure (=0 Pa) must be larger than 0"));
}

TEST(ExhaustNozzle, MassFlowErrorOnlyOffDesignAndUnlessDisabled) {
  for (bool Disabled : {false, true}) {
    SCOPED_TRACE(Disabled);
    TNozzleModel G;
    G.Noz.NoWErrEq().SetChecked(Disabled);
    ASSERT_TRUE(G.Prepare(cmDesign));
    EXPECT_EQ(G.M.Nerrors, 0);
    ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates) || !Disabled);
    EXPECT_EQ(G.Noz.ierror1, Disabled ? 0 : 1);
    TStrings Lines;
    G.Noz.StateErrorInfoToLines(Lines);
    EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(),
                            [](const std::string& L) { return L.rfind("Error 1", 0) == 0; }),
              Disabled ? 0 : 1);
  }
}

// A nozzle control that commands what the test says.
class TTestNozzleCtrl : public TVynmodelcompform, public INozzleControl {
 public:
  using TVynmodelcompform::TVynmodelcompform;
  std::string ClassName() const override { return "TTestNozzleCtrl"; }
  double ThroatRel = 1, Ratio = 1.2;
  bool RatioControl = false;
  double NozzleCtrlInput1val() const override { return ThroatRel; }
  double NozzleCtrlInput2val() const override { return Ratio; }
  bool NozzleCtrlAreaRatioControl() const override { return RatioControl; }
};

TEST(ExhaustNozzle, VariableNozzleFollowsItsControl) {
  TNozzleModel G;
  VyncompformRegistry().RegisterClass<TTestNozzleCtrl>("TTestNozzleCtrl");
  TVyncomp& CtrlPanel = G.Add("Ctrl", "TTestNozzleCtrl", {ltCtrlout});
  G.Link(CtrlPanel, ltCtrlout, G.NozPanel, ltCtrlin);
  auto& Ctrl = G.Form<TTestNozzleCtrl>(CtrlPanel);
  G.Noz.ModelOpt().SetItemIndex(1);
  ASSERT_TRUE(G.DesignPoint(1e5)) << G.Msgs->Messages().back().Text;
  const double Wdes = G.Noz.Throat.W;
  // A choked throat 20 % larger passes 20 % more.
  Ctrl.ThroatRel = 1.2;
  ASSERT_TRUE(G.At(1e5));
  EXPECT_TRUE(Near(G.Noz.Throat.W, 1.2 * Wdes, 1e-9));
  // A control of the con-di area ratio cannot command a convergent nozzle.
  Ctrl.RatioControl = true;
  EXPECT_FALSE(G.At(1e5));
  EXPECT_TRUE(Said(*G.Msgs, "Nozzle con-di ratio control conflict."));
}

// A back-pressure control that commands a pressure.
class TTestBackPressCtrl : public TVynmodelcompform, public IBackPressureControl {
 public:
  using TVynmodelcompform::TVynmodelcompform;
  std::string ClassName() const override { return "TTestBackPressCtrl"; }
  double Pressure = 1.7e5;
  double BackPressCtrlInput1() const override { return Pressure; }
};

TEST(BackPressureNozzle, BackPressureByModeAndOptions) {
  TNozzleModel G("TPresExhNozzleForm");
  TVyncomp& Panel = G.NozPanel;
  auto& B = dynamic_cast<TPresExhNozzleForm&>(G.Noz);
  B.PeDesNumFld().SetValue(1.2e5);
  B.PeNumFld().SetValue(1.4e5);
  G.Fc.Amb.Ps = 0.9e5;
  struct TCase {
    TCalcMode Mode;
    bool Disabled, External;
    double Pe;
  };
  const TCase Cases[] = {
      {cmDesign, false, false, 1.2e5},
      {cmDesSeries, false, false, 1.2e5},
      {cmSteadyState, true, false, 0.9e5},
      {cmDesign, true, false, 0.9e5},  // disabled: ambient
      {cmInit, false, false, 1.4e5},
      {cmSteadyState, false, false, 1.4e5},
      {cmTransient, false, false, 1.4e5},
      {cmTransient, false, true, 1.4e5},  // no control on the link: the last back pressure
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(EnumName(c.Mode)) + (c.Disabled ? " disabled" : "") +
                 (c.External ? " external" : ""));
    B.BackPressChkFld().SetChecked(c.Disabled);
    B.ExtCtrlCheckFld().SetChecked(c.External);
    B.GetExhInputConditions(c.Mode);
    EXPECT_EQ(B.Pe, c.Pe);
  }
  // With a back-pressure control on the link, its command.
  VyncompformRegistry().RegisterClass<TTestBackPressCtrl>("TTestBackPressCtrl");
  TVyncomp& CtrlPanel = G.Add("BPctrl", "TTestBackPressCtrl", {ltCtrlout});
  G.Link(CtrlPanel, ltCtrlout, Panel, ltCtrlin);
  ASSERT_TRUE(G.M.SetAllModelLinks(false));
  B.GetExhInputConditions(cmTransient);
  EXPECT_EQ(B.Pe, 1.7e5);
  // By default a fixed convergent nozzle whose off-design CV is the one used.
  EXPECT_FALSE(B.VariableArea());
  EXPECT_FALSE(B.IsConDi());
  EXPECT_TRUE(B.SeparateODCVCXCheckFld().Checked());
}

TEST(BackPressureNozzle, DesignBackPressureAboveTheEntryPressureFails) {
  TNozzleModel G("TPresExhNozzleForm");
  dynamic_cast<TPresExhNozzleForm&>(G.Noz).PeDesNumFld().SetValue(Pt * 1.1);
  EXPECT_FALSE(G.DesignPoint(1e5));
  EXPECT_TRUE(Said(*G.Msgs, "Design point exhaust pressure ratio"));
}

}  // namespace
}  // namespace vyn::gaspathtest
