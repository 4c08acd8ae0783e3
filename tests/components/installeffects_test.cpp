// Installation effects: spillage and afterbody drag as area x coefficient x flight dynamic
// pressure (q = 0.7 p M^2 for gamma 1.4) added to the model's totals, the sources of the areas and
// the nozzle pressure ratio, the failures that stop the global sums, and the coefficient maps
// kept in the project.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/gaspath/installeffects.h"
#include "enginefixture.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

// A map of one coefficient everywhere (2 x 2 points over 0..10 x 0..10).
void FillConstant(TMap2in_1out& Map, double Cd) {
  Map.MapCodeStr = "99";
  Map.Ncols = Map.Nrows = 2;
  Map.Xin[1] = Map.Yin[1] = 0;
  Map.Xin[2] = Map.Yin[2] = 10;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) Map.Ctable1[r][c] = Cd;
  Map.MapLoaded = true;
}

// Installation effects on a model of flight conditions only, with an exhaust nozzle whose exit
// total pressure the afterbody sees (the nozzle is not calculated: its exit is set).
struct TInstallModel : TGasPathModel {
  TFixedFlightConditions Flight;
  TVyncomp& IEPanel = Add("IE", "TInstallEffectsForm", {}, ctNoLink);
  TVyncomp& NozzlePanel = Add("Nozzle", "TExhNozzleForm", {ltIn1});
  TInstallEffectsForm& IE = Form<TInstallEffectsForm>(IEPanel);
  TExhNozzleForm& Nozzle = Form<TExhNozzleForm>(NozzlePanel);
  TInstallModel() {
    M.FlightConditions = &Flight;
    Flight.Set(50e3, 220, 0.8);
    FillConstant(*IE.SpillCoeffMap, 0.05);
    FillConstant(*IE.AftBodyCoeffMap, 0.02);
    IE.SpillDragActiveCheckFld().SetChecked(true);
    IE.HighlightArea().SetValue(0.5);
    IE.AftBodyActiveCheckFld().SetChecked(true);
    IE.RefArea().SetValue(0.3);
    IE.ExhaustNPRComboBoxFld().SetText("Nozzle");
    Nozzle.Out1.Pt = 1.5e5;
  }
  bool Sums() { return Prepare(cmSteadyState) && M.Calc(cmSteadyState); }
};

TEST(InstallationEffects, DragsAreAreaTimesCoefficientTimesDynamicPressure) {
  for (double Mach : {0.0, 0.5, 0.8, 1.6}) {
    SCOPED_TRACE(Mach);
    TInstallModel G;
    G.Flight.Set(50e3, 220, Mach);
    ASSERT_TRUE(G.Sums()) << (G.Msgs->Messages().empty() ? "" : G.Msgs->Messages().back().Text);
    const double q = 0.7 * 50e3 * Mach * Mach;
    EXPECT_NEAR(G.IE.SpillDrag, 0.5 * 0.05 * q, 1e-3 * 0.5 * 0.05 * q);
    EXPECT_NEAR(G.IE.AftBodyDrag, 0.3 * 0.02 * q, 1e-3 * 0.3 * 0.02 * q);
    EXPECT_EQ(G.M.TotalDSpill, G.IE.SpillDrag);
    EXPECT_EQ(G.M.TotalDAftbody, G.IE.AftBodyDrag);
    EXPECT_EQ(G.M.FNtotalInstalled, G.M.FNtotal - G.IE.SpillDrag - G.IE.AftBodyDrag);
    EXPECT_EQ(G.IE.NPR, 1.5e5 / 50e3);
    // No inlet: no capture area in the totals.
    EXPECT_EQ(G.IE.CaptureRatio, 0);
  }
  // Inactive: nothing, and the totals untouched.
  TInstallModel G;
  G.IE.SpillDragActiveCheckFld().SetChecked(false);
  G.IE.AftBodyActiveCheckFld().SetChecked(false);
  ASSERT_TRUE(G.Sums());
  EXPECT_EQ(G.M.TotalDSpill + G.M.TotalDAftbody, 0);
}

TEST(InstallationEffects, AreasAndPressureRatioFromOutputParameters) {
  // Named outputs of the last gathering, stored in display units (here Imperial areas): the drag
  // is formed in SI all the same.
  TInstallModel G;
  ASSERT_TRUE(G.Sums());  // beyond initialisation: the arrays keep values
  G.M.AddToOutputDataArrays("Ahl_out", 0.5, ptArea, usImperial);
  G.M.AddToOutputDataArrays("A0_out", 0.4, ptArea, usImperial);
  G.M.AddToOutputDataArrays("NPR_out", 2.5, ptRatio, usSI);
  G.IE.HighlightAreaRadioBtnFld3().SetChecked(true);
  G.IE.SpillOutpParamComboBoxFld().SetText("Ahl_out");
  G.IE.TotalFreeStreamAreaRBF2().SetChecked(true);
  G.IE.CaptureIntakeComboBoxFld().SetText("A0_out");
  G.IE.NPRparamRadioBtnFld2().SetChecked(true);
  G.IE.ExhaustNPROutpParamComboBoxFld().SetText("NPR_out");
  ASSERT_TRUE(G.IE.CalcSpillDrag()) << G.Msgs->Messages().back().Text;
  ASSERT_TRUE(G.IE.CalcAftBodyDrag());
  EXPECT_NEAR(G.IE.HighlightArea().Value(), 0.5, 1e-12);
  EXPECT_NEAR(G.IE.CaptureRatio, 0.8, 1e-12);
  EXPECT_NEAR(G.IE.SpillDrag, 0.5 * 0.05 * 0.7 * 50e3 * 0.64, 1e-3 * G.IE.SpillDrag);
  EXPECT_EQ(G.IE.NPR, 2.5);
  // An infinite capture area leaves no spillage drag to tell.
  G.M.AddToOutputDataArrays("A0_inf", std::numeric_limits<double>::infinity(), ptArea, usSI);
  G.IE.CaptureIntakeComboBoxFld().SetText("A0_inf");
  ASSERT_TRUE(G.IE.CalcSpillDrag());
  EXPECT_EQ(G.IE.SpillDrag, 0);
}

TEST(InstallationEffects, MissingInputsFailTheSums) {
  struct TCase {
    const char* What;
    void (*Spoil)(TInstallEffectsForm& IE);
    const char* Message;
  };
  const TCase Cases[] = {
      {"unknown nozzle", [](TInstallEffectsForm& IE) { IE.ExhaustNPRComboBoxFld().SetText("NoSuch"); },
       "Cannot find exhaust component: NoSuch"},
      {"no nozzle", [](TInstallEffectsForm& IE) { IE.ExhaustNPRComboBoxFld().SetText("IE"); },
       "Cannot find exhaust component: IE"},
      {"no highlight area", [](TInstallEffectsForm& IE) { IE.HighlightArea().SetValue(0); },
       "Highlight area has not been set!"},
      {"no output parameter",
       [](TInstallEffectsForm& IE) { IE.HighlightAreaRadioBtnFld3().SetChecked(true); },
       "Highlight Area \"output parameter\" has not been set!"},
      {"no pressure ratio parameter",
       [](TInstallEffectsForm& IE) { IE.NPRparamRadioBtnFld2().SetChecked(true); },
       "Nozzle Pressure Ratio \"output parameter\" has not been set!"}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TInstallModel G;
    c.Spoil(G.IE);
    EXPECT_FALSE(G.Sums());
    EXPECT_TRUE(Said(*G.Msgs, c.Message));
  }
}

TEST(InstallationEffects, CoefficientMapsAreKeptInTheProject) {
  TInstallModel G;
  G.IE.SpillCoeffMap->Ctable1[2][2] = 0.07;  // a map that is not flat
  for (auto* F : {&G.IE.SpillCoeffMapControlFrame(), &G.IE.AftBodyCoeffMapControlFrame()}) {
    F->Map->SaveMapToLocalModelXml();
    F->MapLocalRadioBtnFld().SetChecked(true);
  }
  TXmlDocument Doc("CompForm");
  G.IE.WriteToXML(Doc.Root());
  for (const char* ID : {"SpillCoeffMap", "AftBodyCoeffMap"})
    EXPECT_FALSE(Doc.Root().NodeByAttributeValue("TMap", "ID", ID).IsNull()) << ID;

  auto& Copy = G.Form<TInstallEffectsForm>(G.Add("Copy", "TInstallEffectsForm", {}, ctNoLink));
  ASSERT_TRUE(Copy.ReadFromXML(Doc.Root(), false));
  ASSERT_TRUE(Copy.InitMaps()) << G.Msgs->Messages().back().Text;
  ASSERT_TRUE(Copy.SpillCoeffMap->MapLoaded);
  ASSERT_TRUE(Copy.AftBodyCoeffMap->MapLoaded);
  double Cd = 0;
  ASSERT_TRUE(Copy.SpillCoeffMap->Out1(10, 10, "Copy", Cd));
  EXPECT_DOUBLE_EQ(Cd, 0.07);
  ASSERT_TRUE(Copy.AftBodyCoeffMap->Out1(3, 4, "Copy", Cd));
  EXPECT_DOUBLE_EQ(Cd, 0.02);
}

}  // namespace
}  // namespace vyn::gaspathtest
