// The ambient and flight conditions: the standard atmosphere, air speeds and humid air of both
// sets against published values, the table of conditions over time, breaks, pasted rows, the
// reset to design, access by name, and the conditions handed to each evaluation.
#include <algorithm>
#include <cmath>

#include "kernel/thermo/atmosphere.h"
#include "kernel/thermo/gasprops.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "optionsfixture.h"
#include "tests/common/alloccount.h"

namespace vyn::optionstest {
namespace {

// ---- independent references -----------------------------------------------------------------------
// U.S. Standard Atmosphere 1976 by the hydrostatic equation, layer by layer from its base values
// (geopotential altitude, which is a pressure altitude here): temperature and pressure.
constexpr double g0 = 9.80665, Mair0 = 0.0289644, Rstar = 8.31432;  // the standard's constants
struct TLayer {
  double hb, Tb, Pb, L;  // base altitude m, base temperature K, base pressure Pa, lapse rate K/m
};
constexpr TLayer Layers[] = {{0, 288.15, 101325, -0.0065},     {11000, 216.65, 22632.06, 0},
                             {20000, 216.65, 5474.889, 0.001}, {32000, 228.65, 868.0187, 0.0028},
                             {47000, 270.65, 110.9063, 0},      {51000, 270.65, 66.93887, -0.0028},
                             {71000, 214.65, 3.956420, -0.002}};
void StdAtm(double h, double& T, double& P) {
  int i = 0;
  while (i + 1 < int(std::size(Layers)) && h >= Layers[i + 1].hb) ++i;
  const TLayer& B = Layers[i];
  T = B.Tb + B.L * (h - B.hb);
  P = B.L == 0 ? B.Pb * std::exp(-g0 * Mair0 * (h - B.hb) / (Rstar * B.Tb))
               : B.Pb * std::pow(B.Tb / T, g0 * Mair0 / (Rstar * B.L));
}
constexpr double Rair = 287.05287;  // J/(kg K), the standard's gas constant of air
constexpr double Gamma = 1.4;

// Calibrated airspeed by the isentropic pitot relation (subsonic): the speed that gives at sea
// level the impact pressure the flight gives at altitude.
double VcSubsonic(double Mach, double Ps) {
  const double qc = Ps * (std::pow(1 + 0.2 * Mach * Mach, 3.5) - 1);
  const double a0 = std::sqrt(Gamma * Rair * 288.15);
  return a0 * std::sqrt(5 * (std::pow(qc / 101325 + 1, 2.0 / 7.0) - 1));
}

// Molar masses (kg/kmol) of the standard atomic weights, for mole and mass fractions of humid air.
constexpr double Mwater = 18.01528;
double DryAirMolarMass() {
  // Dry air of the program by mass: CO2, O2, Ar, N2.
  const double w[4] = {0.00048469, 0.2314151, 0.0129159, 0.7551842};
  const double m[4] = {44.0095, 31.9988, 39.948, 28.0134};
  double n = 0, s = 0;
  for (int i = 0; i < 4; ++i) {
    n += w[i] / m[i];
    s += w[i];
  }
  return s / n;
}
// Saturation pressure of water at 15 C from the steam tables.
constexpr double Psat15C = 1705.6;

class FlyConTest : public ::testing::Test {
 protected:
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TFormFlyCon& F = *M.FlightConditionsForm;
  TXmlDocument Doc;

  // Focuses a case of that type ("Transient", "Steady-State", "Design" ...).
  void FocusCase(const char* Mode) {
    Doc.LoadFromString(std::string("<Project><Case ID=\"1\" Mode=\"") + Mode + "\"/></Project>");
    M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
    F.InitializeControlStates();
  }
  // Table rows: time, Zp, dTs, Ps, Ts, Mach, type, break mark.
  struct TRow {
    double t, Zp, dTs, Ps, Ts, Mach;
    const char* Type;
    const char* Brk = "FALSE";
  };
  void SetTable(const std::vector<TRow>& Rows) {
    TTimeSeriesGrid& G = *F.TransGrid;
    G.BeginUpdate();  // the times are checked once the table is complete
    G.SetRowCount(int(Rows.size()) + 1);
    for (std::size_t i = 0; i < Rows.size(); ++i) {
      const int r = int(i) + 1;
      const TRow& R = Rows[i];
      G.SetDValues(0, r, R.t);
      G.SetDValues(1, r, R.Zp);
      G.SetDValues(2, r, R.dTs);
      G.SetDValues(3, r, R.Ps);
      G.SetDValues(4, r, R.Ts);
      G.SetDValues(8, r, R.Mach);
      G.SetCells(11, r, R.Type);
      G.SetCells(12, r, R.Brk);
    }
    G.EndUpdate();
  }
};

TEST_F(FlyConTest, StandardAtmosphereAtAltitudesOffsetsAndMachNumbers) {
  // Published values the layer formulas above must meet.
  double T, P;
  StdAtm(11000, T, P);
  EXPECT_NEAR(P / (Rair * T), 0.36392, 1e-5);
  StdAtm(0, T, P);
  EXPECT_NEAR(P / (Rair * T), 1.2250, 1e-4);
  for (double h : {-1000.0, 0.0, 5000.0, 11000.0, 15000.0, 20000.0, 25000.0, 32000.0, 40000.0, 47000.0, 49000.0,
                   51000.0, 60000.0, 71000.0, 78000.0})
    for (double dTs : {0.0, 15.0, -20.0})
      for (double Mach : {0.0, 0.5, 0.85}) {
        SCOPED_TRACE("h " + std::to_string(h) + " dTs " + std::to_string(dTs) + " M " + std::to_string(Mach));
        StdAtm(h, T, P);
        TFormFlyCon::TConditionControls& C = F.OffDesign;
        C.AtmosModelType->SetItemIndex(dTs == 0 ? 0 : 1);
        C.Fields.Zp->SetValue(h);
        C.Fields.dTs->SetValue(dTs);
        C.Fields.Mach->SetValue(Mach);
        if (T + dTs < 200) {
          // Colder than the gas properties reach: the atmosphere is shown, no calculation gets it.
          EXPECT_FALSE(F.SetAmbConditions(cmSteadyState, 0));
          EXPECT_NEAR(C.Fields.Ts->Value(), T + dTs, 1e-9);
          EXPECT_NEAR(C.Fields.Ps->Value(), P, 1.5e-5 * P);
          continue;
        }
        ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
        const TAmbConditions& A = F.AmbConditions();
        const double Ts = T + dTs;
        EXPECT_NEAR(A.Ps, P, 1.5e-5 * P);  // the offset changes the temperature only
        EXPECT_NEAR(A.Ts, Ts, 1e-9);
        EXPECT_NEAR(A.Rho, P / (Rair * Ts), 2e-4 * A.Rho);
        const double a = std::sqrt(Gamma * Rair * Ts);
        EXPECT_NEAR(A.Vt, Mach * a, 2e-3 * a);
        // The total state is the real gas's: the static enthalpy and the kinetic energy, on the
        // isentrope through the static state. Below Mach 0.85 the air-data relation of gamma 1.4
        // lies within a tenth of a kelvin and 2e-4 of the pressure.
        const double Hs = FH(Ts, A.Composition);
        EXPECT_NEAR(FH(A.Tt, A.Composition) - Hs, A.Vt * A.Vt / 2, 1e-6 * (std::abs(Hs) + A.Vt * A.Vt));
        EXPECT_NEAR(FS(A.Tt, A.Pt, A.Composition), FS(Ts, A.Ps, A.Composition), 1e-9 * FS(Ts, A.Ps, A.Composition));
        EXPECT_NEAR(A.Tt, Ts * (1 + 0.2 * Mach * Mach), 0.1);
        EXPECT_NEAR(A.Pt, P * std::pow(1 + 0.2 * Mach * Mach, 3.5), 2e-4 * A.Pt);
        if (Mach == 0) {
          EXPECT_EQ(A.Tt, A.Ts);
          EXPECT_EQ(A.Pt, A.Ps);
        }
        EXPECT_NEAR(A.Vc, VcSubsonic(Mach, P), 1e-3 * a);
        // The fields show what was handed on.
        EXPECT_EQ(C.Fields.Ps->Value(), A.Ps);
        EXPECT_EQ(C.Fields.Rho->Value(), A.Rho);
      }
}

TEST_F(FlyConTest, EverySpeedGivenGivesTheSameFlight) {
  // At 11 km ISA, Mach 0.8: true airspeed 236.1 m/s.
  TFormFlyCon::TConditionControls& C = F.Design;
  C.Fields.Zp->SetValue(11000);
  C.Fields.Mach->SetValue(0.8);
  ASSERT_TRUE(F.SetAmbConditions(cmDesign, 0));
  const TAmbConditions ByMach = F.AmbConditions();
  EXPECT_NEAR(ByMach.Vt, 0.8 * std::sqrt(Gamma * Rair * 216.65), 0.3);
  for (int Speed : {1, 2}) {
    C.SpeedType->SetItemIndex(Speed);
    C.Fields.Mach->SetValue(0);
    ASSERT_TRUE(F.SetAmbConditions(cmDesign, 0));
    EXPECT_NEAR(F.AmbConditions().Mach, 0.8, 1e-4) << Speed;
    EXPECT_NEAR(F.AmbConditions().Vt, ByMach.Vt, 0.03) << Speed;
    EXPECT_NEAR(F.AmbConditions().Vc, ByMach.Vc, 0.03) << Speed;
    EXPECT_TRUE(Speed == 1 ? C.Fields.Vt->Enabled() && !C.Fields.Mach->Enabled()
                           : C.Fields.Vc->Enabled() && !C.Fields.Vt->Enabled());
  }
  // The design set applies up to the design point, the off-design set from steady state on.
  F.OffDesign.Fields.Zp->SetValue(0);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  EXPECT_NEAR(F.AmbConditions().Ps, 101325, 1e-6);
  ASSERT_TRUE(F.SetAmbConditions(cmDesSeries, 0));
  EXPECT_NEAR(F.AmbConditions().Ps, 22632.1, 0.5);
}

TEST_F(FlyConTest, CustomAndDerivedOffsetModels) {
  TFormFlyCon::TConditionControls& C = F.OffDesign;
  C.AtmosModelType->SetItemIndex(2);
  // The window's own states: no case is focused, and the node locks the off-design set.
  EXPECT_TRUE(C.Fields.Ps->EnabledAsSet());
  EXPECT_FALSE(C.Fields.Zp->EnabledAsSet());
  C.Fields.Zp->SetValue(3000);
  C.Fields.Ps->SetValue(80000);
  C.Fields.Ts->SetValue(250);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  EXPECT_EQ(F.AmbConditions().Zp, 0);
  EXPECT_EQ(F.AmbConditions().dTs, 0);
  EXPECT_EQ(F.AmbConditions().Ps, 80000);
  EXPECT_NEAR(F.AmbConditions().Rho, 80000 / (Rair * 250), 2e-4);

  // Choosing ISA clears the offset, even while the model type cannot be edited.
  C.AtmosModelType->SetItemIndex(1);
  C.Fields.dTs->SetValue(12);
  C.AtmosModelType->SetEnabled(false);
  C.AtmosModelType->SetItemIndex(0);
  EXPECT_EQ(C.Fields.dTs->Value(), 0);
}

TEST_F(FlyConTest, HumidAir) {
  const double Mair = DryAirMolarMass();
  const auto MassFraction = [&](double x) { return x * Mwater / (x * Mwater + (1 - x) * Mair); };
  const auto MoleFraction = [&](double w) { return (w / Mwater) / (w / Mwater + (1 - w) / Mair); };
  TFormFlyCon::TConditionControls& C = F.OffDesign;

  // Given by mass: 1 % water.
  C.HumMassPerc->SetValue(1);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  EXPECT_NEAR(F.AmbConditions().Composition[gtH2Og], 0.01, 1e-8);
  EXPECT_NEAR(C.HumVolPerc->Value(), 100 * MoleFraction(0.01), 1e-3);
  EXPECT_NEAR(C.HumRelPerc->Value(), C.HumVolPerc->Value() * 101325 / Psat15C, 0.1);
  EXPECT_NEAR(F.Hummperc, 1, 1e-12);

  // Given as 50 % relative humidity at 15 C.
  C.HumiditySpec->SetItemIndex(2);
  EXPECT_TRUE(C.HumRelPerc->EnabledAsSet());
  EXPECT_FALSE(C.HumMassPerc->EnabledAsSet());
  C.HumRelPerc->SetValue(50);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  const double x = 0.5 * Psat15C / 101325;
  EXPECT_NEAR(C.HumVolPerc->Value(), 100 * x, 2e-3);
  EXPECT_NEAR(C.HumMassPerc->Value(), 100 * MassFraction(x), 2e-3);
  EXPECT_NEAR(F.AmbConditions().Composition[gtH2Og], MassFraction(x), 2e-5);
  EXPECT_EQ(C.MassPercLiq->Value(), 0);
  EXPECT_NEAR(F.Humrperc, 50, 1e-9);

  // Given as 1 % by volume.
  C.HumiditySpec->SetItemIndex(1);
  C.HumVolPerc->SetValue(1);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  EXPECT_NEAR(C.HumMassPerc->Value(), 100 * MassFraction(0.01), 1e-4);

  // Above saturation the rest condenses: the vapour at saturation, the relative humidity as given.
  C.HumiditySpec->SetItemIndex(2);
  C.HumRelPerc->SetValue(150);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  EXPECT_EQ(C.HumRelPerc->Value(), 150);
  EXPECT_NEAR(C.HumVolPerc->Value(), 100 * Psat15C / 101325, 2e-3);
  EXPECT_GT(C.MassPercLiq->Value(), 0.3);
  EXPECT_NEAR(F.Hummpercliq, 100 * F.AmbConditions().Composition[gtH2Ol], 1e-12);
  EXPECT_NEAR(C.HumMassPerc->Value(), 100 * MassFraction(1.5 * Psat15C / 101325), 2e-3);  // total water

  // In flight the total state is that of the humid air the inlet takes, its liquid water included:
  // the dry air's enthalpy would not balance the kinetic energy. Brought to rest the air is warmer
  // and holds more vapour: liquid evaporates (at Mach 0.3 part of it, at 0.8 all), taking its
  // latent heat from the flight's energy, and the energy and entropy at rest are those of the
  // water in its phases there.
  for (const double Mach : {0.3, 0.8}) {
    SCOPED_TRACE(Mach);
    C.Fields.Mach->SetValue(Mach);
    ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
    const TAmbConditions& A = F.AmbConditions();
    const TGasComposition Xt = FreeStreamTotalComposition(A.Tt, A.Pt, A.Composition);
    EXPECT_LT(Xt[gtH2Ol], A.Composition[gtH2Ol] - 1e-4);
    EXPECT_EQ(Xt[gtH2Ol] > 0, Mach < 0.5);
    EXPECT_NEAR(Xt[gtH2Og] + Xt[gtH2Ol], A.Composition[gtH2Og] + A.Composition[gtH2Ol], 1e-12);
    const double Kinetic = A.Vt * A.Vt / 2;
    EXPECT_NEAR(FH(A.Tt, Xt) - FH(A.Ts, A.Composition), Kinetic, 1e-6 * Kinetic);
    EXPECT_NEAR(FS(A.Tt, A.Pt, Xt), FS(A.Ts, A.Ps, A.Composition), 1e-9 * FS(A.Ts, A.Ps, A.Composition));
    EXPECT_GT(std::abs(FH(A.Tt, Air) - FH(A.Ts, Air) - Kinetic), 1e-3 * Kinetic);
    EXPECT_EQ(C.Fields.Tt->Value(), A.Tt);
    EXPECT_EQ(C.Fields.Pt->Value(), A.Pt);
  }
}

TEST_F(FlyConTest, SaturatedAirKeepsItsWaterAndItsDryAir) {
  // 300 % relative humidity at ISA+25 (40 C, steam tables: 7384.9 Pa saturation pressure): all the
  // water asked for stays (mass), the gas phase holds the vapour at saturation (phase
  // equilibrium), the rest is liquid, and the dry air keeps its own make-up.
  constexpr double Psat40C = 7384.9;
  TFormFlyCon::TConditionControls& C = F.OffDesign;
  C.AtmosModelType->SetItemIndex(1);
  C.Fields.dTs->SetValue(25);
  C.HumiditySpec->SetItemIndex(2);
  C.HumRelPerc->SetValue(300);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  const TGasComposition& X = F.AmbConditions().Composition;
  const double nAir = (1 - X[gtH2Og] - X[gtH2Ol]) / DryAirMolarMass();
  const double nVap = X[gtH2Og] / Mwater, nLiq = X[gtH2Ol] / Mwater;
  EXPECT_NEAR((nVap + nLiq) / (nAir + nVap + nLiq), 3 * Psat40C / 101325, 3e-3 * 3 * Psat40C / 101325);
  EXPECT_NEAR(nVap / (nAir + nVap) * 101325, Psat40C, 3e-3 * Psat40C);
  EXPECT_GT(nLiq, nVap);
  for (TGas s : {gtCO2, gtO2, gtAr})
    EXPECT_NEAR(X[s] / X[gtN2], Air[s] / Air[gtN2], 1e-12 * Air[s] / Air[gtN2]);
  EXPECT_EQ(C.HumRelPerc->Value(), 300);
  EXPECT_NEAR(C.HumVolPerc->Value(), 100 * Psat40C / 101325, 3e-3 * 100 * Psat40C / 101325);
  EXPECT_TRUE(Msgs->Messages().empty());
}

// Air above saturation keeps the relative humidity typed, however often its conditions are
// computed (reading a project computes them before the first run), and carries the vapour at
// saturation and the excess as liquid water. By hand at 15 C and 1 atm, with the published
// saturation pressure of 1705 Pa: all the water is RH x 1705 / 101325 of the moles, the gas phase
// holds vapour up to the mole fraction 1705 / 101325, the rest is liquid (at 150 % about half a
// percent of the flow).
TEST_F(FlyConTest, AirAboveSaturationCarriesTheExcessAsLiquidWater) {
  const double Mair = DryAirMolarMass();
  constexpr double Psat = 1705, Ps = 101325;
  const double ys = Psat / Ps;
  for (const double RH : {101.0, 150.0, 1000.0, 5000.0}) {
    const double yw = RH / 100 * ys;            // all the water, per mole of the humid air
    const double nv = ys * (1 - yw) / (1 - ys);  // the vapour beside the dry air at saturation
    const double m = (1 - yw) * Mair + yw * Mwater;
    const double Liquid = (yw - nv) * Mwater / m, Vapour = nv * Mwater / m;
    if (RH == 150) {
      EXPECT_NEAR(Liquid, 0.005, 0.001);
    }
    for (const bool DesignSet : {true, false}) {
      SCOPED_TRACE(std::to_string(RH) + (DesignSet ? " design" : " off-design"));
      TFormFlyCon::TConditionControls& C = DesignSet ? F.Design : F.OffDesign;
      C.HumiditySpec->SetItemIndex(2);
      C.HumRelPerc->SetValue(RH);
      F.AfterModelLoad();
      for (int Run = 0; Run < 2; ++Run) {
        ASSERT_TRUE(F.SetAmbConditions(DesignSet ? cmDesign : cmSteadyState, 0));
        EXPECT_EQ(C.HumRelPerc->Value(), RH);
        const TGasComposition& X = F.AmbConditions().Composition;
        EXPECT_NEAR(X[gtH2Ol], Liquid, 2e-3 * Liquid);
        EXPECT_NEAR(X[gtH2Og], Vapour, 2e-3 * Vapour);
        EXPECT_NEAR(C.MassPercLiq->Value(), 100 * Liquid, 0.2 * Liquid);
        EXPECT_NEAR(F.Hummpercliq, 100 * Liquid, 0.2 * Liquid);
        EXPECT_NEAR(C.HumVolPerc->Value(), 100 * ys, 0.2 * ys);
      }
    }
  }
  EXPECT_TRUE(Msgs->Messages().empty());
}

// The gas properties' fits begin at 200 K: a colder atmosphere (ISA - 280 K, 8.15 K static; a
// custom 150 K) is refused naming the range, by a calculation and by OK; 200 K itself is used.
TEST_F(FlyConTest, AmbientColderThanTheGasPropertiesIsRefused) {
  struct TCase {
    bool DesignSet;
    int Model;
    double dTs, Ts;
    const char* Says;
  };
  for (const TCase& K : {TCase{true, 1, -280, 0, "Ts (=8.15 K) of the design conditions is below 200 K"},
                         TCase{false, 2, 0, 150, "Ts (=150 K) of the off-design conditions is below 200 K"}}) {
    SCOPED_TRACE(K.Says);
    TFormFlyCon::TConditionControls& C = K.DesignSet ? F.Design : F.OffDesign;
    C.AtmosModelType->SetItemIndex(K.Model);
    C.Fields.dTs->SetValue(K.dTs);
    C.Fields.Ps->SetValue(101325);
    C.Fields.Ts->SetValue(K.Ts);
    Msgs->Clear();
    EXPECT_FALSE(F.SetAmbConditions(K.DesignSet ? cmDesign : cmSteadyState, 0));
    ASSERT_EQ(Msgs->Messages().size(), 1u);
    const std::string& Text = Msgs->Messages()[0].Text;
    EXPECT_NE(Text.find(K.Says), std::string::npos) << Text;
    EXPECT_NE(Text.find("the gas properties cover 200 to 6000 K"), std::string::npos) << Text;
    // OK says so too and keeps the form open.
    Msgs->Clear();
    F.FormShow();
    EXPECT_FALSE(F.CloseWith(mrOk));
    ASSERT_FALSE(Msgs->Messages().empty());
    EXPECT_NE(Msgs->Messages().back().Text.find(K.Says), std::string::npos);
    // At the fits' lowest temperature the set is used.
    C.AtmosModelType->SetItemIndex(2);
    C.Fields.Ts->SetValue(200);
    Msgs->Clear();
    EXPECT_TRUE(F.SetAmbConditions(K.DesignSet ? cmDesign : cmSteadyState, 0));
    EXPECT_EQ(F.AmbConditions().Ts, 200);
    EXPECT_TRUE(Msgs->Messages().empty());
  }
}

// The limits of the gas properties' range, 200 and 6000 K, compared with a tolerance for rounding:
// ISA - 88.15 K at sea level (199.99999999999997 K in doubles) and a custom 6000 K are used; a
// static temperature above 6000 K and a flight whose total temperature passes it are refused
// naming the value, and a value refused beside a limit shows the digits that tell it from it.
TEST_F(FlyConTest, AmbientAtAndBeyondTheGasPropertiesLimits) {
  struct TCase {
    int Model;
    double Zp, dTs, Ts, Mach;
    const char* Says;  // nullptr: used
  };
  const TCase Cases[] = {
      {1, 0, -88.15, 0, 0, nullptr},
      {2, 0, 0, 6000, 0, nullptr},
      {2, 0, 0, 200, 0, nullptr},
      {2, 0, 0, 6001, 0, "Ts (=6001 K) of the off-design conditions is above 6000 K"},
      {2, 0, 0, 199.9999, 0, "Ts (=199.9999 K) of the off-design conditions is below 200 K"},
      // 30 km, Mach 13: h(Ts) + V^2/2 lies beyond the enthalpy of 6000 K. Its temperature, continued
      // at the specific heat of 6000 K, is shown: some 6300 K, not gamma 1.4's 7887 K.
      {0, 30000, 0, 0, 13, "total temperature Tt (=6"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Says ? K.Says : "used");
    TFormFlyCon::TConditionControls& C = F.OffDesign;
    C.AtmosModelType->SetItemIndex(K.Model);
    C.Fields.Zp->SetValue(K.Zp);
    C.Fields.dTs->SetValue(K.dTs);
    C.Fields.Ps->SetValue(101325);
    C.Fields.Ts->SetValue(K.Ts);
    C.Fields.Mach->SetValue(K.Mach);
    Msgs->Clear();
    const bool Used = F.SetAmbConditions(cmSteadyState, 0);
    if (!K.Says) {
      EXPECT_TRUE(Used) << (Msgs->Messages().empty() ? "" : Msgs->Messages()[0].Text);
      EXPECT_TRUE(Msgs->Messages().empty());
      if (K.dTs == -88.15) {
        EXPECT_LT(F.AmbConditions().Ts, 200);  // on the limit but for rounding
      }
      continue;
    }
    EXPECT_FALSE(Used);
    ASSERT_EQ(Msgs->Messages().size(), 1u);
    const std::string& Text = Msgs->Messages()[0].Text;
    EXPECT_NE(Text.find(K.Says), std::string::npos) << Text;
    EXPECT_NE(Text.find("the gas properties cover 200 to 6000 K"), std::string::npos) << Text;
    // The model's last error says it too, for the callers that see no message box.
    EXPECT_EQ(M.LastErrorMessage, Text);
    M.LastErrorMessage.clear();
  }
}

TEST_F(FlyConTest, HumidityNoAirCanHoldIsRefused) {
  // A vapour pressure (relative humidity times saturation pressure) at or above the static
  // pressure leaves no dry air: 1000 % at ISA+40 (about 157 kPa) and 50 % at a custom 400 K and
  // 1 atm (above the boiling point: about 123 kPa) are refused with the value, and the
  // calculation gets no conditions.
  struct TCase {
    int Model;
    double dTs, Ts, RH;
  };
  for (const TCase& K : {TCase{1, 40, 0, 1000}, TCase{2, 0, 400, 50}}) {
    SCOPED_TRACE(K.RH);
    TFormFlyCon::TConditionControls& C = F.OffDesign;
    C.AtmosModelType->SetItemIndex(K.Model);
    C.Fields.dTs->SetValue(K.dTs);
    C.Fields.Ps->SetValue(101325);
    C.Fields.Ts->SetValue(K.Ts);
    C.HumiditySpec->SetItemIndex(2);
    C.HumRelPerc->SetValue(K.RH);
    Msgs->Clear();
    EXPECT_FALSE(F.SetAmbConditions(cmSteadyState, 0));
    ASSERT_EQ(Msgs->Messages().size(), 1u);
    const std::string& Text = Msgs->Messages()[0].Text;
    EXPECT_EQ(Text.rfind("Relative humidity " + FloatToStr(K.RH) + " % of the off-design conditions", 0), 0u)
        << Text;
    EXPECT_NE(Text.find("no dry air would remain"), std::string::npos);
    // The design set is sound, and a calculation that uses it is not told about the other set.
    Msgs->Clear();
    EXPECT_TRUE(F.SetAmbConditions(cmDesign, 0));
    EXPECT_TRUE(Msgs->Messages().empty());
  }
  // A temperature at or below absolute zero, from the offset, is refused the same way.
  F.OffDesign.HumRelPerc->SetValue(0);
  F.OffDesign.AtmosModelType->SetItemIndex(1);
  F.OffDesign.Fields.dTs->SetValue(-400);
  Msgs->Clear();
  EXPECT_FALSE(F.SetAmbConditions(cmSteadyState, 0));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("static temperature Ts (=-111.85 K) must be above 0 K"), std::string::npos);
}

// ---- the table of conditions over time ------------------------------------------------------------

TEST_F(FlyConTest, TableInterpolatesInTimeWithoutExtrapolating) {
  FocusCase("Transient");
  ASSERT_TRUE(F.TransEnable->Enabled());
  SetTable({{0, 0, 0, 0, 0, 0, "ISA"}, {10, 10000, 0, 0, 0, 0.8, "ISA"}, {20, 10000, 0, 0, 0, 0.6, "ISA"}});
  const struct {
    double t, Zp, Mach;
  } Cases[] = {{0, 0, 0}, {5, 5000, 0.4}, {10, 10000, 0.8}, {15, 10000, 0.7}, {-3, 0, 0}, {25, 10000, 0.6}};
  for (const auto& K : Cases) {
    ASSERT_TRUE(F.SetAmbConditions(cmTransient, K.t)) << K.t;
    EXPECT_NEAR(F.AmbConditions().Zp, K.Zp, 1e-9) << K.t;
    EXPECT_NEAR(F.AmbConditions().Mach, K.Mach, 1e-12) << K.t;
  }
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 5));
  double T5, P5;
  StdAtm(5000, T5, P5);
  EXPECT_NEAR(F.AmbConditions().Ps, P5, 0.1);  // the atmosphere at the interpolated altitude
  EXPECT_NEAR(F.AmbConditions().Vt, 0.4 * std::sqrt(Gamma * Rair * 255.65), 0.1);

  // Steady state and design points ignore the table; an inactive table is ignored too.
  F.OffDesign.Fields.Zp->SetValue(3000);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 5));
  EXPECT_EQ(F.AmbConditions().Zp, 3000);
  F.TransEnable->SetChecked(false);
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 5));
  EXPECT_EQ(F.AmbConditions().Zp, 3000);

  // One row: at every time.
  F.TransEnable->SetChecked(true);
  SetTable({{0, 2000, 0, 0, 0, 0.3, "ISA"}});
  for (double t : {0.0, 7.0, 1e6}) {
    ASSERT_TRUE(F.SetAmbConditions(cmStStSeries, t));
    EXPECT_EQ(F.AmbConditions().Zp, 2000);
    EXPECT_NEAR(F.AmbConditions().Mach, 0.3, 1e-12);
  }
}

TEST_F(FlyConTest, TableModelTypesAndTheSpeedUsed) {
  FocusCase("Transient");
  // Between ISA and Custom the custom model applies with interpolated statics.
  SetTable({{0, 0, 0, 101325, 288.15, 0.5, "ISA"}, {10, 0, 0, 80000, 268.15, 0.5, "Custom"}});
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 5));
  EXPECT_EQ(F.OffDesign.AtmosModelType->ItemIndex(), 2);
  EXPECT_NEAR(F.AmbConditions().Ps, 90662.5, 1e-6);
  EXPECT_NEAR(F.AmbConditions().Ts, 278.15, 1e-9);
  // Between ISA and ISA+C the offset is interpolated and used.
  SetTable({{0, 5000, 0, 0, 0, 0.5, "ISA"}, {10, 5000, 20, 0, 0, 0.5, "ISA+C"}});
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 5));
  EXPECT_EQ(F.OffDesign.AtmosModelType->ItemIndex(), 1);
  double T5, P5;
  StdAtm(5000, T5, P5);
  EXPECT_NEAR(F.AmbConditions().Ts, T5 + 10, 1e-9);
  EXPECT_NEAR(F.AmbConditions().Ps, P5, 0.1);
  // With the true airspeed given, the table's Vt column counts and Mach is recomputed.
  F.OffDesign.SpeedType->SetItemIndex(1);
  SetTable({{0, 0, 0, 0, 0, 0.9, "ISA"}, {10, 0, 0, 0, 0, 0.9, "ISA"}});
  F.TransGrid->SetDValues(9, 1, 100);
  F.TransGrid->SetDValues(9, 2, 200);
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 5));
  EXPECT_NEAR(F.AmbConditions().Vt, 150, 1e-9);
  EXPECT_NEAR(F.AmbConditions().Mach, 150 / std::sqrt(Gamma * Rair * 288.15), 2e-4);
}

TEST_F(FlyConTest, ABreakMarkFiresOnceWhenTheTimeEntersItsSegment) {
  FocusCase("Transient");
  SetTable({{0, 0, 0, 0, 0, 0, "ISA"}, {10, 0, 0, 0, 0, 0, "ISA", "TRUE"}, {20, 0, 0, 0, 0, 0, "ISA", "X"},
            {30, 0, 0, 0, 0, 0, "ISA"}});
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 5));
  EXPECT_FALSE(M.AutoBreakPending);
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 10));  // enters the segment starting at row 2
  EXPECT_TRUE(M.AutoBreakPending);
  M.AutoBreakPending = false;  // the table writer wrote the break
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 12));
  EXPECT_FALSE(M.AutoBreakPending);
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 22));  // an "X" mark fires no break
  EXPECT_FALSE(M.AutoBreakPending);
  EXPECT_TRUE(F.BreakActive(3));
  F.ResetToDesign();
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 15));
  EXPECT_TRUE(M.AutoBreakPending);
  // A pending break holds back the next.
  F.ResetToDesign();
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 15));
  EXPECT_EQ(F.LastBreakRow, -1);
}

TEST_F(FlyConTest, PastedRowsAreCompleted) {
  FocusCase("Transient");
  Msgs->QueueAnswer(mrNo);  // paste from the selected (first) row
  ASSERT_TRUE(F.TransGrid->PasteText(
      "0\t0\t0\t0\t0\t0\t0\t0\t0.5\r\n"          // time, Zp, Mach only: ISA
      "1\t0\t0\t0.8\t250\t0\t0\t0\t0.5\r\n"      // Zp 0, dTs 0, Ps (bar) and Ts: Custom
      "2\t5000\t15\t0\t0\t0\t0\t0\t0.5\r\n"      // an offset: ISA+C
      "3\t5000\t0\t0\t265.65\t0\t0\t0\t0.5\r\n"  // Ts without offset: ISA+C with the offset derived
      ));
  TTimeSeriesGrid& G = *F.TransGrid;
  ASSERT_EQ(G.DataRowCount(), 4);
  EXPECT_EQ(G.Cells(11, 1), "ISA");
  EXPECT_NEAR(G.DValues(3, 1), 101325, 1);
  EXPECT_EQ(G.Cells(11, 2), "Custom");
  EXPECT_NEAR(G.DValues(5, 2), 80000 / (Rair * 250), 1e-3);
  EXPECT_EQ(G.Cells(11, 3), "ISA+C");
  EXPECT_NEAR(G.DValues(4, 3), 255.65 + 15, 0.01);
  EXPECT_EQ(G.Cells(11, 4), "ISA+C");
  EXPECT_NEAR(G.DValues(2, 4), 10, 0.01);
  // (The real gas's total pressure: within 2e-4 of the air-data relation at Mach 0.5.)
  EXPECT_NEAR(G.DValues(6, 1), 101325 * std::pow(1.05, 3.5), 2e-4 * G.DValues(6, 1));
}

TEST_F(FlyConTest, ATableOfOlderDataGetsTheColumnsItIsComputedWith) {
  FocusCase("Transient");
  SetTable({{0, 0, 0, 0, 0, 0.3, "ISA"}, {10, 4000, 0, 0, 0, 0.5, "ISA"}});
  for (int Cols : {12, 0}) {  // before the break column; a damaged file
    SCOPED_TRACE(Cols);
    TXmlDocument Stored;
    Stored.LoadFromString("<AmbConditions/>");
    F.WriteToXML(Stored.Root());
    TXmlNode Grid = Stored.Root().NodeByAttributeValue("INumFld", "ID", "TransGrid");
    Grid.NodeByName("Colcount").SetValue(std::to_string(Cols));
    // The older table's rows end before the break column.
    if (Cols == 12)
      for (TXmlNode Row : Grid.NodeByName("Rows").Elements())
        Row.SetValue(Row.Value().substr(0, Row.Value().rfind(';')));
    TModelform Other;
    Other.SetFocusedXmlNode(Doc.Root().Elements()[0]);
    TFormFlyCon& G = *Other.FlightConditionsForm;
    // The damaged table is refused with an error; the older one is read.
    EXPECT_EQ(G.ReadFromXML(Stored.Root(), false), Cols == 12);
    G.AfterModelLoad();
    EXPECT_EQ(G.TransGrid->ColCount(), 13);
    EXPECT_TRUE(G.TransGrid->Columns()[12].CheckBoxCol());
    EXPECT_TRUE(G.TransGrid->Columns()[11].StringCol());
    EXPECT_GE(G.TransGrid->DataRowCount(), 1);
    const bool Evaluated = G.SetAmbConditions(cmTransient, 5);  // a damaged table may refuse, never throw
    if (Cols == 12) {
      EXPECT_TRUE(Evaluated);
    }
  }
  Msgs->Clear();
}

TEST_F(FlyConTest, UnusedTableDataAreDeletedOnlyWithConsent) {
  M.Options.DeleteUnusedTransientInputs = true;
  FocusCase("Transient");
  SetTable({{0, 0, 0, 0, 0, 0, "ISA"}, {10, 1000, 0, 0, 0, 0, "ISA"}, {20, 2000, 0, 0, 0, 0, "ISA"}});
  FocusCase("Steady-State");  // the table is no longer used
  Msgs->QueueAnswer(mrCancel);
  EXPECT_FALSE(F.BeforeWriteToXmlCheck());  // Cancel aborts the save
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text.rfind("There are unused series/transient input data (3 rows) present in "
                                           "Ambient / Flight conditions.",
                                           0),
            0u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Ok to Delete; Cancel will abort."), std::string::npos);
  EXPECT_EQ(F.TransGrid->DataRowCount(), 3);
  bool Abort = false;
  Msgs->QueueAnswer(mrCancel);
  F.CaseTypeChanged(false, Abort);
  EXPECT_TRUE(Abort);
  EXPECT_EQ(F.TransGrid->DataRowCount(), 3);
  F.CaseTypeCheck();  // answered OK
  EXPECT_EQ(F.TransGrid->DataRowCount(), 1);
  EXPECT_FALSE(F.TransEnable->Checked());
}

TEST_F(FlyConTest, OkRefusesATableAltitudeOutsideTheOffDesignBounds) {
  FocusCase("Transient");
  SetTable({{0, 0, 0, 0, 0, 0, "ISA"}, {10, 85000, 0, 0, 0, 0, "ISA"}});
  F.FormShow();
  EXPECT_FALSE(F.CloseWith(mrOk));
  ASSERT_FALSE(Msgs->Messages().empty());
  EXPECT_EQ(Msgs->Messages().back().HelpCtx, 85101);
  EXPECT_EQ(Msgs->Messages().back().Text.rfind("Invalid data in Flight Conditions Trans.Grid!", 0), 0u);
  // A run does not go on with the conditions of another altitude when the table leads out of
  // the field's range: the field says why, and the evaluation fails.
  Msgs->Clear();
  EXPECT_FALSE(F.SetAmbConditions(cmTransient, 10));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text.rfind("Value of Zp (=85000)", 0), 0u);
}

TEST_F(FlyConTest, ANumberMissingFailsTheEvaluationByName) {
  F.Design.Fields.Zp->SetValue(std::nan(""));
  const TAmbConditions Before = F.AmbConditions();
  EXPECT_FALSE(F.SetAmbConditions(cmDesign, 0));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Zp is not a number"), std::string::npos);
  EXPECT_EQ(F.AmbConditions().Ps, Before.Ps);
  EXPECT_TRUE(F.SetAmbConditions(cmSteadyState, 0));  // the off-design set is sound
}

TEST_F(FlyConTest, RepeatedEvaluationsAllocateNothing) {
  FocusCase("Transient");
  SetTable({{0, 0, 0, 0, 0, 0.2, "ISA"}, {10, 8000, 0, 0, 0, 0.7, "ISA+C"}});
  F.OffDesign.HumiditySpec->SetItemIndex(2);
  F.OffDesign.HumRelPerc->SetValue(60);
  ASSERT_TRUE(F.SetAmbConditions(cmTransient, 4));  // the first evaluation of a point writes the fields
  {
    vyn::test::TAllocationCount Count;
    bool Ok = true;
    for (int i = 0; i < 3; ++i) Ok = F.SetAmbConditions(cmTransient, 4) && Ok;
    const long n = Count.Count();
    EXPECT_TRUE(Ok);
    EXPECT_EQ(n, 0);
  }
  // Design points with the off-design set reset to design before each evaluation.
  M.EnforceResetODtoDP = true;
  ASSERT_TRUE(F.SetAmbConditions(cmDesign, 0));
  F.ResetToDesign();
  {
    vyn::test::TAllocationCount Count;
    bool Ok = true;
    for (int i = 0; i < 3; ++i) {
      Ok = F.SetAmbConditions(cmDesign, 0) && Ok;
      F.ResetToDesign();
    }
    const long n = Count.Count();
    EXPECT_TRUE(Ok);
    EXPECT_EQ(n, 0);
  }
}

// ---- reset to design, inputs by name, run-time case control ------------------------------------------

TEST_F(FlyConTest, ResetToDesignCopiesTheDesignSet) {
  TFormFlyCon::TConditionControls &D = F.Design, &O = F.OffDesign;
  D.AtmosModelType->SetItemIndex(1);
  D.Fields.Zp->SetValue(9000);
  D.Fields.dTs->SetValue(10);
  D.SpeedType->SetItemIndex(1);
  D.Fields.Vt->SetValue(200);
  D.HumiditySpec->SetItemIndex(2);
  D.HumRelPerc->SetValue(40);
  F.ResetToDesign();
  EXPECT_EQ(O.AtmosModelType->ItemIndex(), 1);
  EXPECT_EQ(O.SpeedType->ItemIndex(), 1);
  EXPECT_EQ(O.HumiditySpec->ItemIndex(), 2);
  EXPECT_EQ(O.Fields.Zp->Value(), 9000);
  EXPECT_EQ(O.Fields.dTs->Value(), 10);
  EXPECT_EQ(O.Fields.Vt->Value(), 200);
  EXPECT_NEAR(O.HumRelPerc->Value(), 40, 1e-9);
  EXPECT_TRUE(O.Fields.Vt->EnabledAsSet());  // (the node locks the off-design set)
  EXPECT_EQ(F.LastBreakRow, -1);
  ASSERT_TRUE(F.SetAmbConditions(cmSteadyState, 0));
  const TAmbConditions Off = F.AmbConditions();
  ASSERT_TRUE(F.SetAmbConditions(cmDesign, 0));
  EXPECT_EQ(Off.Ps, F.AmbConditions().Ps);
  EXPECT_EQ(Off.Ts, F.AmbConditions().Ts);
  EXPECT_EQ(Off.Composition, F.AmbConditions().Composition);
}

TEST_F(FlyConTest, PublishedInputsByName) {
  TStrings List;
  F.GetPropertyList(List, "_");
  EXPECT_TRUE(List.empty());  // statics only for a custom atmosphere
  F.OffDesign.AtmosModelType->SetItemIndex(2);
  F.GetPropertyList(List, "_");
  EXPECT_EQ(List, (TStrings{"Ps : Double", "Ts : Double"}));
  List.clear();
  F.GetPropertyList(List, "__");
  EXPECT_EQ(List, (TStrings{"Mach : Double", "Zp : Double", "dTs : Double", "Vt : Double", "Vc : Double"}));

  F.OffDesign.Fields.Ps->SetValue(70000);
  EXPECT_EQ(F.GetPropertyValue("Ps : Double"), 70000);
  F.SetPropertyValue("Ts", 300);
  EXPECT_EQ(F.OffDesign.Fields.Ts->Value(), 300);
  F.SetPropertyValue("Ps", 2e6);  // no range message, whatever a person may type
  F.SetPropertyValue("_Zp", 90000);  // a design value is held to them
  EXPECT_EQ(F.Design.Fields.Zp->Value(), 80000);
  EXPECT_EQ(F.GetPropertyValue("NoSuch"), 0);
  F.SetPropertyValue("NoSuch", 1);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(FlyConTest, InputsChangedByACaseControlComeBack) {
  M.RunTimeCaseControlActive = true;
  ASSERT_TRUE(F.CalcStart(cmDesign));  // no case: design inputs are kept
  F.Design.Fields.Mach->SetValue(0.6);
  F.OffDesign.Fields.Mach->SetValue(0.3);
  ASSERT_TRUE(F.CalcFinish(cmDesign));
  EXPECT_EQ(F.Design.Fields.Mach->Value(), 0);
  EXPECT_EQ(F.OffDesign.Fields.Mach->Value(), 0.3);

  FocusCase("Steady-State");
  ASSERT_TRUE(F.CalcStart(cmSteadyState));
  F.OffDesign.Fields.Zp->SetValue(4000);
  ASSERT_TRUE(F.CalcFinish(cmSteadyState));
  EXPECT_EQ(F.OffDesign.Fields.Zp->Value(), 0);

  M.GenOptions->PreserveOrgInputDataCheckFld->SetChecked(false);
  ASSERT_TRUE(F.CalcStart(cmSteadyState));
  F.OffDesign.Fields.Zp->SetValue(4000);
  ASSERT_TRUE(F.CalcFinish(cmSteadyState));
  EXPECT_EQ(F.OffDesign.Fields.Zp->Value(), 4000);
}

TEST_F(FlyConTest, InputsOfferedToCaseControls) {
  FocusCase("Steady-State");
  std::vector<std::pair<std::string, TNumFld*>> List;
  F.GetInputNumFldList(List, false);
  std::vector<std::string> Names;
  for (const auto& [Name, Field] : List) Names.push_back(Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"HumMassPerc", "Mach", "Zp"}));
  FocusCase("Design");
  F.GetInputNumFldList(List, true);
  Names.clear();
  for (const auto& [Name, Field] : List) Names.push_back(Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"Humidity Mass% des", "Mach des", "Zp des"}));
}

// ---- output and report ---------------------------------------------------------------------------

TEST_F(FlyConTest, OutputsInTheirOrderWithTheirNames) {
  F.Design.Fields.Mach->SetValue(0.5);
  ASSERT_TRUE(F.SetAmbConditions(cmDesign, 0));
  for (TCheckFld* C : {F.Ozp, F.Ops, F.Omach, F.Opdyn, F.Ott, F.OHumrel, F.OGC}) C->SetChecked(true);
  M.OutpOptions->GCoutputlist->SetChecked(gtO2, true);
  M.OutpOptions->CoreOptionsChanged();
  M.CalcMode = cmDesign;
  M.ClearOutputDataArrays();
  F.OutputDataTo(otOutpArrays);
  EXPECT_EQ(std::vector<std::string>(M.OutputDataNames.begin(), M.OutputDataNames.end()),
            (std::vector<std::string>{"Zp", "Psa", "Macha", "q", "Tta", "Hum.Rel", "[O2]a"}));
  ASSERT_EQ(M.OutputDataValues.size(), 7u);
  // Stored in the model's display units: bar for pressures.
  EXPECT_NEAR(M.OutputDataValues[1], 1.01325, 1e-9);
  EXPECT_NEAR(M.OutputDataValues[3], 0.5 * Gamma * 1.01325 * 0.25, 0.01 * M.OutputDataValues[3]);  // q
  EXPECT_NEAR(M.OutputDataValues[6], 100 * Air[gtO2], 1e-5);
}

TEST_F(FlyConTest, ReportSectionListsTheTableOnlyWhenItMatters) {
  TStrings Lines;
  F.FormDataToLines(Lines);
  ASSERT_GT(Lines.size(), 10u);
  EXPECT_EQ(Lines[0], "Ambient / Flight conditions");
  EXPECT_EQ(Lines[2], "Atmosphere model: ISA");
  EXPECT_EQ(Lines[4], "Design Conditions:");
  EXPECT_EQ(Lines[6], "Pressure Altitude" + std::string(37, ' ') + "Zpdes = 0");
  auto Has = [&](const std::string& S) { return std::find(Lines.begin(), Lines.end(), S) != Lines.end(); };
  EXPECT_TRUE(Has("Design Air speed data  (Machdes was specified):"));
  EXPECT_TRUE(Has("Off-design Conditions:"));
  EXPECT_TRUE(Has("Air speed data  (Mach was specified):"));
  EXPECT_TRUE(Has("Design Humidity:"));
  EXPECT_TRUE(Has("Pressure Altitude" + std::string(40, ' ') + "Zp = 0"));
  EXPECT_FALSE(Has("Flight conditions transient input data:"));
  F.TransGrid->SetDValues(2, 1, 5);
  Lines.clear();
  F.FormDataToLines(Lines);
  EXPECT_TRUE(Has("Flight conditions transient input data:"));
}

TEST_F(FlyConTest, UnitsFollowTheModelOrTheSelector) {
  EXPECT_EQ(F.FlyConUnitSystem(), usSI);
  M.GenOptions->UnitSystemRGrpFld->SetItemIndex(1);
  EXPECT_EQ(F.FlyConUnitSystem(), usImperial);
  F.SetUnits();
  EXPECT_EQ(F.Design.Fields.Zp->UnitSystem(), usImperial);
  EXPECT_EQ(F.TransGrid->Columns()[1].UnitSystem(), usImperial);
  F.UnitsCBoxFld->SetItemIndex(1);
  EXPECT_EQ(F.FlyConUnitSystem(), usSI);
}

}  // namespace
}  // namespace vyn::optionstest
