// The duct: relative pressure loss by its three options, heat input and zero flow, bleeds taken
// and bleed in-flows (mass and energy kept), the fundamental loss's missing area, and an exit
// temperature that never settles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "enginefixture.h"
#include "nearref.h"
#include "support/numtext.h"

namespace vyn::gaspathtest {
namespace {

// A source (10 kg/s of air at 2 bar, 500 K) and a duct, evaluated at the design point and then
// off design.
struct TDuctModel : TGasPathModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& DuctPanel = Add("Duct", "TDuctForm", {ltIn1, ltOut1});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TDuctForm& Duct = Form<TDuctForm>(DuctPanel);
  TDuctModel() {
    Link(SrcPanel, ltOut1, DuctPanel, ltIn1, 2);
    Src.Tt = 500;
    Duct.dprel1des().SetValue(0.04);
  }
  bool DesignPoint() {
    if (!Prepare(cmDesign)) return false;
    M.ResetDesignState();
    return M.Calc(cmDesign);
  }
  double Loss() const { return 1 - Duct.Out1.Pt / Duct.In1.Pt; }
};

// A loss map dPrel = 0.002 Wc, the design point at Wc = 15.
constexpr const char* LossMapText =
    "99 Loss map\r\n"
    "Reynolds: RNI=0.20 f=1.00 RNI=2.00 f=1.00\r\n"
    "Wc - dPrel\r\n"
    "  5.0  0.01\r\n"
    " 15.0  0.03\r\n"
    " 25.0  0.05\r\n";

TEST(Duct, RelativeLossByOption) {
  // 20 % more corrected flow off design (the same entry totals, 20 % more flow).
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("vyn_duct_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  std::ofstream(Dir / "loss.map", std::ios::binary) << LossMapText;
  struct TCase {
    int Option;
    double OffDesignLoss;  // relative to the design loss 0.04
  };
  const TCase Cases[] = {
      {0, 1.44},         // with the square of the corrected flow
      {1, 0.03 / 0.04},  // the off-design value
      {2, 1.2},          // the linear map, scaled through the design point
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Option);
    TDuctModel G;
    G.Duct.DpOptions1().SetItemIndex(c.Option);
    G.Duct.Dprel1().SetValue(0.03);
    if (c.Option == 2) {
      G.M.ProjectFileName = (Dir / "project.mxl").string();
      G.M.Options.CalcMapSFsinDPcases = true;  // the map is needed without a case
      G.Duct.PressLossMapFlow1ControlFrame().SetMapFileNameText("loss.map");
      G.Duct.WcDp1mapdes().SetValue(15);
    }
    ASSERT_TRUE(G.DesignPoint()) << G.Msgs->Messages().back().Text;
    EXPECT_TRUE(Near(G.Loss(), 0.04, 1e-12));
    G.Src.W *= 1.2;
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    EXPECT_TRUE(Near(G.Loss(), 0.04 * c.OffDesignLoss, 1e-9));
    EXPECT_TRUE(Near(G.Duct.PR, 1 - G.Loss(), 1e-12));
    EXPECT_TRUE(Near(G.Duct.Out1.Tt, G.Duct.In1.Tt, 1e-6));  // no heat: no change of temperature
  }
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

TEST(Duct, LocalLossMapIsKeptInTheProject) {
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("vyn_ductmap_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  std::ofstream(Dir / "loss.map", std::ios::binary) << LossMapText;
  TDuctModel G;
  G.M.ProjectFileName = (Dir / "project.mxl").string();
  G.Duct.DpOptions1().SetItemIndex(2);
  TMapControlFrame& Frame = G.Duct.PressLossMapFlow1ControlFrame();
  Frame.SetMapFileNameText("loss.map");
  ASSERT_TRUE(G.Duct.InitMaps());
  G.Duct.MapDp1->SaveMapToLocalModelXml();
  Frame.MapLocalRadioBtnFld().SetChecked(true);
  TXmlDocument Doc("CompForm");
  G.Duct.WriteToXML(Doc.Root());
  TXmlNode Element = Doc.Root().NodeByName("TMap");
  ASSERT_FALSE(Element.IsNull());
  EXPECT_EQ(Element.AttributeByName("ID"), "MapDpLoss1");

  std::filesystem::remove_all(Dir);  // the copy reads the project only
  auto& Copy = G.Form<TDuctForm>(G.Add("Copy", "TDuctForm", {ltIn1, ltOut1}));
  ASSERT_TRUE(Copy.ReadFromXML(Doc.Root(), false));
  EXPECT_EQ(Copy.DpOptions1().ItemIndex(), 2);
  ASSERT_TRUE(Copy.InitMaps());
  double dp = 0;
  ASSERT_TRUE(Copy.MapDp1->Out1(20, "Copy", dp));
  EXPECT_DOUBLE_EQ(dp, 0.04);
}

TEST(Duct, HeatInputAndZeroFlow) {
  TDuctModel G;
  G.Duct.QindesFld().SetValue(500e3);  // W
  ASSERT_TRUE(G.DesignPoint());
  // The energy balance: H_out = H_in + Q / W.
  EXPECT_TRUE(Near(G.Duct.Out1.H - G.Duct.In1.H, 500e3 / 10, 1e-9));
  EXPECT_TRUE(Near(G.Duct.Out1.Tt - G.Duct.In1.Tt, 50e3 / FCp(525, Air), 0.01));
  EXPECT_TRUE(Near(G.Duct.TR, G.Duct.Out1.Tt / G.Duct.In1.Tt, 1e-12));
  // A flow of practically nothing keeps the entry state, heat or not.
  G.Duct.QinFld().SetValue(500e3);
  G.Src.W = 1e-6;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_TRUE(Near(G.Duct.Out1.Tt, G.Duct.In1.Tt, 1e-6));
  EXPECT_EQ(G.Duct.Out1.H, G.Duct.In1.H);
}

TEST(Duct, BleedTakenAndBleedInFlowKeepMassAndEnergy) {
  // Source -> duct 1 (10 % bled off, with heat) -> duct 2 (the bleed flows back in).
  TDuctModel G;
  TVyncomp& D2Panel = G.Add("Duct2", "TDuctForm", {ltIn1, ltOut1});
  G.Link(G.DuctPanel, ltOut1, D2Panel, ltIn1, 3);
  auto& D2 = G.Form<TDuctForm>(D2Panel);
  TNumGrid& Bleeds = G.Duct.BleedsGrid();
  Bleeds.SetCells(1, 1, "Fraction constant");
  Bleeds.SetDValues(3, 1, 0.1);
  Bleeds.SetDValues(4, 1, 0.5);  // half the duct's heat reaches the bleed
  G.Duct.QindesFld().SetValue(200e3);
  D2.BleedinFlowGrid().SetDValues(1, 1, 1);  // bleed nr. 1, all of it
  D2.BleedinFlowGrid().SetDValues(2, 1, 1);
  ASSERT_TRUE(G.DesignPoint()) << G.Msgs->Messages().back().Text;
  const TBleed* B = G.M.GetBleedbyNr(1);
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(Near(B->BleedFlowConditions.W, 1, 1e-12));
  EXPECT_TRUE(Near(G.Duct.Out1.W, 9, 1e-12));
  // Duct 1: W_in H_in + Q = W_out H_out + W_bleed H_bleed.
  EXPECT_TRUE(Near(10 * G.Duct.In1.H + 200e3,
                   9 * G.Duct.Out1.H + B->BleedFlowConditions.W * B->BleedFlowConditions.H, 1e-12));
  // Duct 2: the flows mix again.
  EXPECT_TRUE(Near(D2.Wbleedintot, 1, 1e-12));
  EXPECT_TRUE(Near(D2.Out1.W, 10, 1e-12));
  EXPECT_TRUE(Near(10 * D2.Out1.H, 9 * D2.In1.H + B->BleedFlowConditions.H, 1e-12));

  // An in-flow of a bleed that does not exist is refused at the design point.
  D2.BleedinFlowGrid().SetDValues(1, 1, 7);
  EXPECT_FALSE(G.DesignPoint());
  EXPECT_TRUE(Said(*G.Msgs, "in calc. of bleed in-flow nr."));
}

TEST(Duct, FundamentalLossNeedsTheCrossArea) {
  TDuctModel G;
  G.Duct.CalcDp1Fund().SetChecked(true);
  G.Duct.QindesFld().SetValue(1e6);
  EXPECT_FALSE(G.DesignPoint());
  EXPECT_TRUE(Said(*G.Msgs, "Flow 1 cross Area must be non-zero for Fund. Press. Loss."));
  EXPECT_TRUE(Said(*G.Msgs, "Error calculating static conditions for Fundamental"));
  // With an area the heat addition costs total pressure beyond the duct's own loss.
  G.Duct.A1().SetValue(0.05);
  ASSERT_TRUE(G.DesignPoint());
  EXPECT_GT(G.Loss(), 0.04 + 1e-4);
}

TEST(Duct, ExitTemperatureThatNeverSettlesFailsThePoint) {
  // A heat sink of enormous conductance: each pass overshoots the last, so the exit temperature
  // of the duct never settles. That is no result to go on with.
  TDuctModel G;
  G.Src.Tt = 800;  // the heat sink starts at 500 K
  G.Add("HS", "THeatSinkform", {}, ctNoLink);
  G.Duct.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
  TNumGrid& Grid = G.Duct.Flow1HeatSinkNumGrid();
  Grid.SetCells(0, 1, "HS");
  Grid.SetCells(7, 1, "1e7");  // Nusselt number
  for (auto [Col, Value] :
       {std::pair{1, 1000.0}, {2, 0.1}, {3, 0.3}, {5, 0.03}, {9, 1e-3}, {10, 1e3}})
    Grid.SetDValues(Col, 1, Value);
  EXPECT_FALSE(G.DesignPoint());
  // (Overshooting, the exit enthalpy may leave the gas properties' range first.)
  EXPECT_TRUE(Said(*G.Msgs, "No convergence in CalcFlow Ttout iteration in") ||
              Said(*G.Msgs, "Gas temperature out of range in\r\nNr. 3 Component: Duct"))
      << G.Msgs->Messages().back().Text;
}

TEST(Duct, HotExitTakesTheTemperatureOfItsEnthalpyOrFailsNamingIt) {
  // An adiabatic duct passes its entry's total enthalpy on: the exit has the temperature of that
  // enthalpy over the gas properties' whole range (to 6000 K). Hotter, there is no temperature: the point
  // fails naming the duct, its exit station and the enthalpy.
  TDuctModel G;
  G.M.Options.IterOptions.Acrcy = 1e-7;
  G.Link(G.DuctPanel, ltOut1, G.Add("Next", "TTestDuct", {ltIn1}), ltIn1, 3);
  for (const double Tt : {2500.0, 3500.0, 4500.0, 5990.0, 6500.0}) {
    SCOPED_TRACE(Tt);
    G.Src.Tt = Tt;
    G.Msgs->Clear();
    if (Tt < 6000) {
      ASSERT_TRUE(G.DesignPoint()) << G.Msgs->Messages().back().Text;
      // (The little CO2 of the air dissociates in the hot duct, taking a kelvin or two.)
      const TGasconditions& X = G.Duct.Out1;
      EXPECT_TRUE(Near(X.H, FH(Tt, Air), 1e-12));
      EXPECT_TRUE(Near(FH(X.Tt, X.Composition), X.H, 1e-9));
      EXPECT_NEAR(X.Tt, Tt, 1e-3 * Tt);
      continue;
    }
    EXPECT_FALSE(G.DesignPoint());
    ASSERT_FALSE(G.Msgs->Messages().empty());
    const std::string& Text = G.Msgs->Messages().front().Text;
    EXPECT_NE(Text.find("Gas temperature out of range in"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Component: Duct, station 3"), std::string::npos) << Text;
    EXPECT_NE(Text.find("the enthalpy " + FloatToStr(FH(Tt, Air)) + " J/kg lies above that of 6000 K"),
              std::string::npos)
        << Text;
  }
}

}  // namespace
}  // namespace vyn::gaspathtest
