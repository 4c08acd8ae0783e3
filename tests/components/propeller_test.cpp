// The propeller against momentum theory (the actuator disk) and against the formulas of the
// example propeller map: static and flight thrust of "Prescribed efficiency", the map point and
// its scaling, the static thrust blend below the threshold advance ratio, the Mach number loss, a
// propeller at standstill, the shaft it shares with its driving component, and the pitch control.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "examples/mapgen/examplemaps.h"
#include "maps/maphnd.h"
#include "model/vynctrl.h"
#include "nearref.h"
#include "shaftfixture.h"

namespace vyn::turbotest {
namespace {

using gaspathtest::Near;
constexpr double Pi = std::numbers::pi;
constexpr double D = 3, n = 25;  // m, 1/s (1500 rpm)

// rho n^3 D^5: the power of CPW = 1.
double PowerUnit(double Rho) { return Rho * n * n * n * std::pow(D, 5); }
double DiskArea() { return Pi * D * D / 4; }

// At zero flight speed the actuator disk turns the power P into the thrust T with
// T^(3/2) = P sqrt(2 rho A) (ideal jet Vj: P = rho A Vj^3 / 4, T = rho A Vj^2 / 2); the static
// efficiency scales the power, which in coefficients reads CT = (eta CPW sqrt(pi/2))^(2/3).
TEST(Propeller, StaticThrustOfThePrescribedEfficiency) {
  const double CT = std::pow(0.8 * 0.3 * std::sqrt(Pi / 2), 2.0 / 3.0);
  ASSERT_NEAR(CT, 0.4490, 1e-4);  // the figure worked by hand
  TPropellerModel G;
  G.Prop.Etades_static().SetValue(0.8);
  G.Src.P = 0.3 * PowerUnit(G.Rho());
  ASSERT_TRUE(G.Design()) << G.Said();
  const TPropellerForm& P = G.Prop;
  EXPECT_TRUE(Near(P.CPW, 0.3, 2e-4));  // the model's gas constant of air against 287.053
  EXPECT_TRUE(Near(P.CT, std::pow(0.8 * P.CPW * std::sqrt(Pi / 2), 2.0 / 3.0), 1e-12));
  EXPECT_TRUE(Near(P.CT, CT, 2e-4));
  const double Thrust = std::pow(std::pow(0.8 * G.Src.P, 2) * 2 * P.In1Rho * DiskArea(), 1.0 / 3);
  EXPECT_TRUE(Near(P.FNprop, Thrust, 1e-9));
  EXPECT_TRUE(Near(P.FNprop_static, P.FNprop, 1e-12));
  EXPECT_TRUE(Near(P.Vjet_id, std::cbrt(4 * G.Src.P / (P.In1Rho * DiskArea())), 1e-6));
  EXPECT_EQ(P.ETA, 0);
  EXPECT_EQ(P.Eta_id, 0);
  EXPECT_EQ(P.CT_id, 0);
  EXPECT_EQ(P.CPW_id, 0);
  EXPECT_EQ(P.Shaft->Pabsorbed, 0);  // all the surplus went into the propeller
  EXPECT_TRUE(Near(G.M.FGtotal, P.FNprop, 1e-12));
}

// In flight the ideal jet Vj carries the power away: P = (Vj^2 - V0^2) rho A (Vj + V0) / 4, with
// the ideal efficiency 2 / (c + 1), c = Vj / V0. A prescribed efficiency above it is held at it;
// the thrust is eta P / V0 either way.
TEST(Propeller, PrescribedEfficiencyMeetsTheActuatorDisk) {
  constexpr double Power = 1.2e6;
  for (double EtaDes : {0.8, 0.99}) {
    SCOPED_TRACE(EtaDes);
    TPropellerModel G;
    G.SetFlight(101325, 288.15, 0.3);
    G.Prop.ETAdes().SetValue(EtaDes);
    G.Src.P = Power;
    ASSERT_TRUE(G.Design()) << G.Said();
    const TPropellerForm& P = G.Prop;
    const double V0 = G.Flight.Amb.Vt, Vj = P.Vjet_id, A = DiskArea();
    EXPECT_TRUE(Near((Vj * Vj - V0 * V0) * P.In1Rho * A * (Vj + V0) / 4, Power, 1e-6));
    const double EtaIdeal = 2 / (Vj / V0 + 1);
    EXPECT_TRUE(Near(P.Eta_id, EtaIdeal, 1e-12));
    EXPECT_TRUE(Near(P.FNprop_id * V0, EtaIdeal * Power, 1e-6));  // ideal thrust power
    EXPECT_LT(EtaIdeal, 0.99);
    EXPECT_GT(EtaIdeal, 0.8);
    EXPECT_DOUBLE_EQ(P.ETA, std::min(EtaDes, EtaIdeal));
    EXPECT_TRUE(Near(P.FNprop, P.ETA * Power / V0, 1e-9));
    EXPECT_TRUE(Near(P.CPW, Power / PowerUnit(P.In1Rho), 1e-12));
    EXPECT_TRUE(Near(P.TQshaft, Power / (1500 * Pi / 30), 1e-12));
    EXPECT_EQ(P.FNprop_static, 0);
    EXPECT_EQ(P.Out1.V, Vj);
  }
}

// No surplus: no jet and no root search; no speed: no power, thrust or torque, and the surplus
// stays with the shaft. Neither divides by zero.
TEST(Propeller, NoSurplusAndStandstill) {
  TPropellerModel G;
  G.SetFlight(101325, 288.15, 0.3);
  G.Src.P = 0;
  ASSERT_TRUE(G.Design()) << G.Said();
  EXPECT_EQ(G.Prop.Vjet_id, 0);
  EXPECT_TRUE(G.Msgs->Messages().empty());

  for (TPropellerType Type : {ptyPrescribedEta, ptyMapFixedPitch}) {
    SCOPED_TRACE(Type);
    TPropellerModel S;
    if (Type != ptyPrescribedEta) S.UseMap(Type);
    S.Src.P = 1e5;
    ASSERT_TRUE(S.Design()) << S.Said();
    S.Src.Nset = 0;
    ASSERT_TRUE(S.SteadyState()) << S.Said();
    const TPropellerForm& P = S.Prop;
    EXPECT_EQ(P.N, 0);
    EXPECT_EQ(P.dHWadiab, 0);
    EXPECT_EQ(P.FNprop, 0);
    EXPECT_EQ(P.TQshaft, 0);
    EXPECT_EQ(P.CPW, 0);
    EXPECT_EQ(S.M.FGtotal, 0);
    EXPECT_EQ(P.Shaft->Pabsorbed, -1e5);
  }
}

// ---- the map types ------------------------------------------------------------------------------

namespace ex = examples;

// The example map's values at pitch angle 40 degrees (a row of the map) and map J: J runs
// linearly along the row, so its map beta is known exactly.
ex::TPropellerPoint MapAt40(double Jmap) {
  const ex::TPropellerMapSpec S = ex::ExamplePropellerSpec();
  const double Beta = 1 - Jmap / (S.JFraction * ex::PropellerZeroThrustJ(40));
  return ex::PropellerMapPoint(S, 40, Beta);
}

// Design at Mach 0.3, sea level, on the map's pitch angle 40 and beta 0.3; CPW 0.2, efficiency 0.82.
struct TMapPropeller : TPropellerModel {
  explicit TMapPropeller(TPropellerType Type = ptyMapFixedPitch) {
    UseMap(Type);
    SetFlight(101325, 288.15, 0.3);
    Prop.Betamapdes().SetValue(0.3);
    Prop.Ncmapdes().SetValue(40);
    Prop.PropPitchAngledes().SetValue(40);
    Prop.PropPitchAngle().SetValue(40);
    Prop.CPWdes().SetValue(0.2);
    Prop.ETAdes().SetValue(0.82);
  }
  double Pdes() const { return 0.2 * PowerUnit(Prop.In1Rho); }
};

// The design point scales the map's point onto the design values; the power is CPW rho n^3 D^5
// and the thrust eta P / V0 (the definition of the propulsive efficiency).
TEST(Propeller, MapDesignPointScalesTheMap) {
  TMapPropeller G;
  ASSERT_TRUE(G.Design()) << G.Said();
  const TPropellerForm& P = G.Prop;
  const double V0 = G.Flight.Amb.Vt;
  EXPECT_TRUE(Near(P.J, V0 / (n * D), 1e-12));
  EXPECT_EQ(P.Jdes().Value(), P.J);
  const ex::TPropellerPoint Mp = MapAt40(P.Jmapdes);
  EXPECT_NEAR(P.Jmapdes, 0.95 * ex::PropellerZeroThrustJ(40) * 0.7, 1e-5);
  const TMap& Map = *P.Map;
  EXPECT_TRUE(Map.MapScaled);
  EXPECT_TRUE(Near(Map.SF[P.iSFj], P.J / P.Jmapdes, 1e-12));
  EXPECT_TRUE(Near(Map.SF[P.iSFcpw], 0.2 / Mp.CPW, 1e-4));
  EXPECT_TRUE(Near(Map.SF[P.iSFeta], 0.82 / Mp.Eta, 1e-4));
  EXPECT_EQ(Map.SF[P.iSFppangle], 1);
  EXPECT_NEAR(P.Betamap, 0.3, 1e-9);
  EXPECT_NEAR(P.CPW, 0.2, 1e-12);
  EXPECT_NEAR(P.ETA, 0.82, 1e-12);
  EXPECT_TRUE(Near(P.dHWadiab, G.Pdes(), 1e-12));
  EXPECT_TRUE(Near(P.FNprop, 0.82 * P.dHWadiab / V0, 1e-12));
  EXPECT_TRUE(Near(P.Shaft->Pabsorbed, P.dHWadiab - G.Src.P, 1e-12));
  // The static table is scaled so that it gives the design static thrust coefficient.
  EXPECT_TRUE(Near(P.SF_CToverCPW * P.CToverCPWmapdes, 0.2 / 0.2, 1e-12));
}

// Off design the source's speed balances its power with the propeller's: the propeller's CPW and
// efficiency at the converged J are the map formulas' at the map J, scaled.
TEST(Propeller, MapOffDesignFollowsTheMapFormulas) {
  TMapPropeller G;
  G.Src.FreeSpeed = true;
  ASSERT_TRUE(G.Design()) << G.Said();
  const double SFj = G.Prop.Map->SF[G.Prop.iSFj], SFcpw = G.Prop.Map->SF[G.Prop.iSFcpw],
               SFeta = G.Prop.Map->SF[G.Prop.iSFeta];
  G.Src.Pref = G.Pdes();
  G.Src.P = 0.7 * G.Pdes();
  G.SetOffDesignFlight(101325, 288.15, 0.25);
  ASSERT_TRUE(G.SteadyState()) << G.Said();
  const TPropellerForm& P = G.Prop;
  EXPECT_TRUE(Near(P.dHWadiab, G.Src.P, 1e-6));
  EXPECT_TRUE(Near(P.J, G.Flight.Amb.Vt / (P.N / 60 * D), 1e-12));
  EXPECT_TRUE(Near(P.Jmap, P.J / SFj, 1e-12));
  const ex::TPropellerPoint Mp = MapAt40(P.Jmap);
  EXPECT_TRUE(Near(P.CPW, SFcpw * Mp.CPW, 2e-3));
  EXPECT_TRUE(Near(P.ETA, SFeta * Mp.Eta, 2e-3));
  EXPECT_TRUE(Near(P.FNprop, P.ETA * P.dHWadiab / G.Flight.Amb.Vt, 1e-12));
  EXPECT_LT(P.N, 1500);  // less power at a lower flight speed: the propeller turns slower
  EXPECT_GT(P.N, 1000);
}

// Below the threshold J the thrust blends from the static thrust (J = 0) to the map thrust, and
// the efficiency from 0; above it the thrust is eta P / V0 and no static part is left.
TEST(Propeller, StaticThrustBlendBelowTheThresholdJ) {
  TMapPropeller G;
  ASSERT_TRUE(G.Design()) << G.Said();
  const double Jthr = G.Prop.Jthreshold().Value();
  const double Speed = std::sqrt(1.4 * 287.05287 * 288.15);
  struct TCase {
    double J;
    bool Static;
  };
  for (TCase c : {TCase{0, true}, TCase{0.5 * Jthr, true}, TCase{1.5 * Jthr, false}}) {
    SCOPED_TRACE(c.J);
    G.SetOffDesignFlight(101325, 288.15, c.J * n * D / Speed);
    ASSERT_TRUE(G.SteadyState()) << G.Said();
    const TPropellerForm& P = G.Prop;
    EXPECT_NEAR(P.J, c.J, 1e-3);
    EXPECT_EQ(P.Jcorr, std::max(P.J, Jthr));
    if (c.J == 0) {
      EXPECT_EQ(P.ETA, 0);
      EXPECT_EQ(P.FNprop, P.FNprop_static);
    }
    if (c.Static) {
      EXPECT_TRUE(Near(P.FNprop_static, P.CToverCPW * P.dHWadiab / (D * n), 1e-12));
    } else {
      EXPECT_EQ(P.FNprop_static, 0);
      EXPECT_TRUE(Near(P.FNprop, P.ETA * P.dHWadiab / G.Flight.Amb.Vt, 1e-12));
    }
  }
}

// The flight Mach number costs a (Ma - Ma_crit)^2 of efficiency above Ma_crit, nothing at or
// below it.
TEST(Propeller, MachNumberEffectOnEfficiency) {
  struct TCase {
    double MachCrit, Eta;
  } Cases[] = {{0.2, 0.82 - 0.5 * 0.01}, {0.3, 0.82}, {0.4, 0.82}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.MachCrit);
    TMapPropeller G;
    G.Prop.Etacorr_Machcrit().SetValue(c.MachCrit);
    G.Prop.Etacorr_a().SetValue(0.5);
    ASSERT_TRUE(G.Design()) << G.Said();
    EXPECT_NEAR(G.Prop.ETA, c.Eta, 1e-12);
    EXPECT_TRUE(Near(G.Prop.FNprop, c.Eta * G.Prop.dHWadiab / G.Flight.Amb.Vt, 1e-12));
  }
}

// ---- shaft, pitch control and published values ---------------------------------------------------

// The driving component's design speed stays the shaft's whichever of the two made the shaft; the
// propeller's enters through the gear ratio only.
TEST(Propeller, ShaftDesignSpeedComesFromTheDrivingComponent) {
  for (bool SourceFirst : {false, true}) {
    SCOPED_TRACE(SourceFirst);
    TPropellerModel G;
    G.Src.Ndes().SetValue(15000);
    G.Src.P = 1e5;
    if (SourceFirst) std::swap(G.PropPanel.Left, G.Src.Owner()->Left);  // panel order: source first
    ASSERT_TRUE(G.Design()) << G.Said();
    EXPECT_EQ(G.Prop.Shaft->Ntdes, 15000);
    EXPECT_DOUBLE_EQ(G.Prop.DesGearRatioNumFld().Value(), 0.1);
    EXPECT_EQ(G.Prop.N, 1500);
  }
}

// Every design point computes the design gear ratio: its window shows it read-only (a value typed
// there would be dropped at the next design point).
TEST(Propeller, TheComputedDesignGearRatioIsReadOnly) {
  TPropellerModel G;
  G.Src.Ndes().SetValue(15000);
  G.Src.P = 1e5;
  ASSERT_TRUE(G.Design()) << G.Said();
  TNumFld& Ratio = G.Prop.DesGearRatioNumFld();
  ASSERT_DOUBLE_EQ(Ratio.Value(), 0.1);
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  bool Shown = false;
  Presenter.OnShow = [&](TFieldForm&) {
    Shown = true;
    EXPECT_TRUE(Ratio.Visible());
    EXPECT_TRUE(Ratio.ReadOnly());
  };
  Presenter.QueueAnswer(mrCancel);
  G.Prop.ShowModal();
  SetFormPresenter(nullptr);
  EXPECT_TRUE(Shown);
}

// A stand-in for the pitch control: it commands the angle it is given.
class TTestPitchCtrl : public TCtrlForm, public IPropPitchCtrlForm {
 public:
  using TCtrlForm::TCtrlForm;
  std::string ClassName() const override { return "TTestPitchCtrl"; }
  double Angle = 0;
  double PropPitchAngleCommand() const override { return Angle; }
};

// "Map / pitch control" runs at the angle of the control on its control input, which its pitch
// field shows after the point; "Map / fixed pitch" keeps its own field.
TEST(Propeller, PitchAngleFromThePitchControl) {
  VyncompformRegistry().RegisterClass<TTestPitchCtrl>("TTestPitchCtrl");
  for (TPropellerType Type : {ptyMapPitchControl, ptyMapFixedPitch}) {
    SCOPED_TRACE(Type);
    TMapPropeller G(Type);
    TVyncomp& CtrlPanel = G.Add("Pitch", "TTestPitchCtrl", {ltCtrlout});
    G.Join(CtrlPanel, ltCtrlout, G.PropPanel, ltCtrlin, -1);
    G.Form<TTestPitchCtrl>(CtrlPanel).Angle = 42;
    G.Prop.InitializeControlStates();  // (the form's handlers do this when it is shown)
    ASSERT_TRUE(G.Design()) << G.Said();
    ASSERT_TRUE(G.SteadyState()) << G.Said();
    const double Expected = Type == ptyMapPitchControl ? 42 : 40;
    EXPECT_EQ(G.Prop.PitchAngle, Expected);
    EXPECT_EQ(G.Prop.PropPitchAnglemap, Expected);  // scale factor 1
    EXPECT_EQ(G.Prop.PropPitchAngle().Value(), Expected);
    EXPECT_EQ(G.PropPanel.GetLink(ltCtrlin)->Visible, Type == ptyMapPitchControl);
  }
}

// Case controls and the programming interface reach the design values and the scale factors by
// name.
TEST(Propeller, PublishedValues) {
  TMapPropeller G;
  TPropellerForm& Pr = G.Prop;
  Pr.SetPropertyValue("Ndes", 1700);
  Pr.SetPropertyValue("CPWdes", 0.25);
  Pr.SetPropertyValue("ETAdes", 1.5);  // clamped into the field's range
  Pr.SetPropertyValue("SFj", 1.1);
  Pr.SetPropertyValue("SFcpw", 1.2);
  Pr.SetPropertyValue("SFppa", 1.3);
  EXPECT_EQ(Pr.Ndes().Value(), 1700);
  EXPECT_EQ(Pr.CPWdes().Value(), 0.25);
  EXPECT_EQ(Pr.ETAdes().Value(), 1);
  EXPECT_EQ(Pr.Map->SF[3], 1.1);
  EXPECT_EQ(Pr.Map->SF[5], 1.2);
  EXPECT_EQ(Pr.Map->SF[2], 1.3);
  EXPECT_EQ(Pr.GetPropertyValue("SFj"), 1.1);
  EXPECT_EQ(Pr.GetPropertyValue("CPWdes"), 0.25);
}

}  // namespace
}  // namespace vyn::turbotest
