// The inlet: the MIL-E-5008B standard ram recovery, the ram recovery by each model option at the
// design point and off design, the ram recovery map with its scaling, the front statics, ram drag
// and capture area, and the inlet of a given gas composition.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "enginefixture.h"
#include "kernel/thermo/gasprops.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

TEST(Inlet, MilStandardRamRecovery) {
  // MIL-E-5008B: no loss up to Mach 1, 1 - 0.075 (M - 1)^1.35 up to Mach 5, 800/(M^4 + 935) beyond.
  const std::pair<double, double> Table[] = {
      {0, 1}, {0.5, 1}, {1, 1}, {2, 0.925}, {5, 800.0 / 1560}, {6, 800.0 / (1296 + 935)}};
  for (const auto& [Mach, RR] : Table) EXPECT_DOUBLE_EQ(TInlet::GetRRMILstd(Mach), RR) << Mach;
}

// An inlet feeding a nozzle (which closes the solver's equations) in flight conditions the test
// sets: Ps 50 kPa, Ts 250 K at the Mach number given.
struct TInletModel : TGasPathModel {
  TFixedFlightConditions Fc;
  TVyncomp& InletPanel;
  TVyncomp& NozzlePanel = Add("Nozzle", "TExhNozzleForm", {ltIn1});
  TInlet& Inlet;
  explicit TInletModel(const char* InletClass = "TInlet")
      : InletPanel(Add("Inlet", InletClass, {ltOut1})), Inlet(Form<TInlet>(InletPanel)) {
    M.FlightConditions = &Fc;
    Link(InletPanel, ltOut1, NozzlePanel, ltIn1, 2);
    Inlet.Wdes().SetValue(20);
    Fc.Set(50e3, 250, 0.5);
  }
  bool DesignPoint(double Mach) {
    Fc.Set(50e3, 250, Mach);
    if (!Prepare(cmDesign)) return false;
    M.ResetDesignState();
    return M.Calc(cmDesign);
  }
  // Off design at Mach with the exit corrected flow WcRel times its design value.
  bool OffDesign(double Mach, double WcRel) {
    Fc.Set(50e3, 250, Mach);
    if (!M.OD_States_and_Errors_Defined && !M.DefineStatesAndErrors(cmSteadyState, stODstates))
      return false;
    M.State(Inlet.istate1) = WcRel;
    return M.Calc(cmSteadyState);
  }
  double RR() const { return Inlet.Out1.Pt / Inlet.In1.Pt; }
};

TEST(Inlet, RamRecoveryByOption) {
  struct TCase {
    const char* What;
    int Option;
    double RRdes, DesignMach, OffDesignMach, WcRel, OffDesignRR;
  };
  const TCase Cases[] = {
      // The standard scaled through the design point: 0.98 = 0.98 x RRmil(0.5).
      {"MIL standard", 0, 0.98, 0.5, 2, 1, 0.98 * 0.925},
      {"user PR", 1, 0.97, 0.5, 2, 1, 0.95},
      // 10 % more corrected flow: 1.21 times the design loss.
      {"user PR design only", 2, 0.96, 0.5, 0.5, 1.1, 1 - 1.21 * 0.04},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TInletModel G;
    G.Inlet.ModelOpt().SetItemIndex(c.Option);
    G.Inlet.RRdes().SetValue(c.RRdes);
    G.Inlet.RRuser().SetValue(0.95);
    ASSERT_TRUE(G.DesignPoint(c.DesignMach));
    EXPECT_TRUE(Near(G.RR(), c.RRdes, 1e-12));
    EXPECT_TRUE(Near(G.Inlet.Out1.W, 20, 1e-12));
    EXPECT_EQ(G.Inlet.Out1.Tt, G.Inlet.In1.Tt);
    ASSERT_TRUE(G.OffDesign(c.OffDesignMach, c.WcRel));
    EXPECT_TRUE(Near(G.RR(), c.OffDesignRR, 1e-12));
    EXPECT_TRUE(Near(G.Inlet.Out1.Wc, c.WcRel * G.Inlet.Outdes.Wc, 1e-12));
    EXPECT_EQ(G.Inlet.In1.W, G.Inlet.Out1.W);
  }
}

// A ram recovery map over (flight Mach number, corrected flow): no loss at rest.
constexpr const char* RRMapText =
    "99 Ram recovery map\r\n"
    "Reynolds: RNI=0.20 f=1.00 RNI=2.00 f=1.00\r\n"
    "Ram Recovery Factor\r\n"
    "    3.004       0.0 1.0 2.0\r\n"
    "   10.0  1.00 0.98 0.95\r\n"
    "   20.0  1.00 0.96 0.93\r\n";

TEST(Inlet, RamRecoveryMapScaledThroughTheDesignPoint) {
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("vyn_inlet_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  std::ofstream(Dir / "rr.map", std::ios::binary) << RRMapText;
  auto Setup = [&](TInletModel& G) {
    G.M.ProjectFileName = (Dir / "project.mxl").string();
    G.M.Options.CalcMapSFsinDPcases = true;  // the map is needed without a case
    G.Inlet.ModelOpt().SetItemIndex(3);
    G.Inlet.Map1ControlFrame().SetMapFileNameText("rr.map");
    G.Inlet.WcmapdesFld().SetValue(15);
    G.Inlet.MinmapdesFld().SetValue(1);
    G.Inlet.RRdes().SetValue(0.94);
  };
  {
    TInletModel G;
    Setup(G);
    // Design at Mach 1, map point (1, 15): 0.97, a loss of 0.03 scaled to 0.06.
    ASSERT_TRUE(G.DesignPoint(1)) << G.Msgs->Messages().back().Text;
    EXPECT_TRUE(Near(G.RR(), 0.94, 1e-12));
    EXPECT_TRUE(Near(G.Inlet.Map->SF[G.Inlet.iSFRR], 2, 1e-12));
    // Off design at Mach 2: the map's 0.94 loses twice its 0.06.
    ASSERT_TRUE(G.OffDesign(2, 1));
    EXPECT_TRUE(Near(G.RR(), 1 - 2 * 0.06, 1e-12));
  }
  {
    // A map point without loss cannot be scaled to the design loss.
    TInletModel G;
    Setup(G);
    G.Inlet.MinmapdesFld().SetValue(0);
    EXPECT_FALSE(G.DesignPoint(0));
    EXPECT_TRUE(Said(*G.Msgs, "Both design RR and map design RR must be smaller"));
  }
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

TEST(Inlet, FrontStaticsRamDragAndCaptureArea) {
  TInletModel G;
  G.Inlet.Ainletfront().SetValue(0.5);  // m2
  G.Inlet.Ord().SetChecked(true);
  ASSERT_TRUE(G.DesignPoint(0.5));
  const TAmbConditions& A = G.Fc.Amb;
  // The front passes the flow at the Mach number of its flow function.
  const double FF = G.Inlet.In1.W * std::sqrt(A.Tt) / (0.5 * A.Pt);
  EXPECT_TRUE(Near(ideal::FlowFunction(G.Inlet.In1.Mach), FF, 0.003));
  EXPECT_EQ(G.Inlet.In1.A, 0.5);
  EXPECT_TRUE(Near(G.Inlet.RD, 20 * A.Vt, 1e-12));
  EXPECT_TRUE(Near(G.Inlet.FreeStreamArea, 20 / (A.Rho * A.Vt), 1e-12));
  EXPECT_TRUE(Near(G.Inlet.CaptureRatio, G.Inlet.FreeStreamArea / 0.5, 1e-12));
  EXPECT_TRUE(Near(G.M.RDtotal, G.Inlet.RD, 1e-12));
  EXPECT_TRUE(Near(G.M.A0total, G.Inlet.FreeStreamArea, 1e-12));
  EXPECT_EQ(G.M.A1total, 0.5);
  // At rest nothing is captured from a free stream: the area is taken as 1e10 m2.
  ASSERT_TRUE(G.OffDesign(0, 1));
  EXPECT_EQ(G.Inlet.FreeStreamArea, 1e10);
  EXPECT_EQ(G.Inlet.CaptureRatio, 1e10 / 0.5);
  EXPECT_EQ(G.Inlet.RD, 0);
}

TEST(Inlet, WithoutFreeStreamTheInletRefusesToCalculate) {
  TInletModel G;
  G.M.FlightConditions = nullptr;
  EXPECT_FALSE(G.DesignPoint(0.5));
  EXPECT_TRUE(Said(*G.Msgs, "No valid free stream conditions"));
}

TEST(CustomCompositionInlet, CompositionGridsAndTheEntryGas) {
  TInletModel G("TCustomCompositionInlet");
  auto& C = dynamic_cast<TCustomCompositionInlet&>(G.Inlet);
  TNumGrid& Des = C.DesCompGrid();
  const int N2 = 1 + gtN2, O2 = 1 + gtO2, Ar = 1 + gtAr, CO2 = 1 + gtCO2;
  // At creation: standard air, the last species (N2) the rest to 100 %.
  EXPECT_TRUE(Near(Des.DValues(1, O2), Air[gtO2] * 100, 1e-4));
  EXPECT_NEAR(Des.DValues(1, N2),
              100 - Des.DValues(1, O2) - Des.DValues(1, Ar) - Des.DValues(1, CO2), 1e-9);
  // 21 % oxygen and 79 % nitrogen by volume: editing a row other than the last adjusts it.
  Des.SetDValues(1, CO2, 0);
  C.CompGridCellChanged(Des, CO2);
  Des.SetDValues(1, Ar, 0);
  C.CompGridCellChanged(Des, Ar);
  Des.SetDValues(1, O2, 21);
  C.CompGridCellChanged(Des, O2);
  EXPECT_DOUBLE_EQ(Des.DValues(1, N2), 79);
  EXPECT_EQ(C.DesFClab().Caption(), "100");
  // Editing the last row adjusts nothing: the total shows the excess, in red.
  Des.SetDValues(1, N2, 80);
  C.CompGridCellChanged(Des, N2);
  EXPECT_DOUBLE_EQ(Des.DValues(1, O2), 21);
  EXPECT_EQ(C.DesFClab().FontColor(), clRed);
  Des.SetDValues(1, N2, 79);
  C.DesSpecTypeRGroup().SetItemIndex(1);  // Vol %
  ASSERT_TRUE(G.DesignPoint(0.5));
  // Mass fractions by the molar masses of O2 (31.9988) and N2 (28.0134).
  const double mO2 = 0.21 * 31.9988, mN2 = 0.79 * 28.0134;
  EXPECT_TRUE(Near(G.Inlet.In1.Composition[gtO2], mO2 / (mO2 + mN2), 1e-4));
  EXPECT_TRUE(Near(G.Inlet.In1.Composition[gtN2], mN2 / (mO2 + mN2), 1e-4));
  EXPECT_TRUE(Near(G.Inlet.Out1.H, FH(G.Inlet.Out1.Tt, G.Inlet.In1.Composition), 1e-12));
}

// The flight's total state in the inlet's own gas, not in the air of the flight conditions. Argon
// is monatomic, its specific heat 2.5 Ru/M at every temperature: Tt = Ts + V^2/(2 cp) and
// Pt = Ps (Tt/Ts)^2.5. Faster, the flight carries more energy than the gas properties reach.
TEST(CustomCompositionInlet, TakesTheFlightsTotalStateInItsOwnGas) {
  TInletModel G("TCustomCompositionInlet");
  auto& C = dynamic_cast<TCustomCompositionInlet&>(G.Inlet);
  TNumGrid& Des = C.DesCompGrid();
  for (int r = 1; r < Des.RowCount(); ++r) Des.SetDValues(1, r, r == 1 + gtAr ? 100 : 0);
  ASSERT_TRUE(G.DesignPoint(2));
  const TAmbConditions& A = G.Fc.Amb;
  const double cp = 2.5 * 8314.462618 / 39.948;
  const double Tt = A.Ts + A.Vt * A.Vt / (2 * cp);
  const TGasconditions& In = G.Inlet.In1;
  EXPECT_TRUE(Near(In.Tt, Tt, 1e-6));
  EXPECT_TRUE(Near(In.Pt, A.Ps * std::pow(Tt / A.Ts, 2.5), 1e-6));
  EXPECT_GT(In.Tt, A.Tt + 100);  // the air's would be far colder
  EXPECT_EQ(In.H, FH(In.Tt, In.Composition));
  EXPECT_EQ(In.S, FS(In.Tt, In.Pt, In.Composition));
  EXPECT_EQ(G.Inlet.Out1.Tt, In.Tt);

  G.Msgs->Clear();
  EXPECT_FALSE(G.DesignPoint(8));
  EXPECT_TRUE(Said(*G.Msgs, "The flight's total state in the gas of " + G.Inlet.IDstr() +
                                " lies beyond the gas properties"));
}

// A gas of its own that carries liquid water, brought to rest at Mach 4 (near 1000 K): the water
// is vapour there, and the entry holds the flight's energy and entropy with it so.
TEST(CustomCompositionInlet, CarriesItsLiquidWaterToRestAsVapour) {
  TInletModel G("TCustomCompositionInlet");
  auto& C = dynamic_cast<TCustomCompositionInlet&>(G.Inlet);
  TNumGrid& Des = C.DesCompGrid();
  Des.SetDValues(1, 1 + gtH2Ol, 1);
  C.CompGridCellChanged(Des, 1 + gtH2Ol);
  ASSERT_TRUE(G.DesignPoint(4));
  const TAmbConditions& A = G.Fc.Amb;
  TGasComposition Static{};  // mass % as given
  for (int r = 1; r <= GasCount; ++r) Static[std::size_t(r - 1)] = Des.DValues(1, r) / 100;
  ASSERT_NEAR(Static[gtH2Ol], 0.01, 1e-12);
  const TGasconditions& In = G.Inlet.In1;
  EXPECT_GT(In.Tt, 900);
  EXPECT_EQ(In.Composition[gtH2Ol], 0);
  EXPECT_NEAR(In.Composition[gtH2Og], 0.01, 1e-12);
  EXPECT_TRUE(Near(In.H, FH(A.Ts, Static) + A.Vt * A.Vt / 2, 1e-9));
  EXPECT_TRUE(Near(In.S, FS(A.Ts, A.Ps, Static), 1e-9));
  EXPECT_EQ(In.H, FH(In.Tt, In.Composition));
}

TEST(CustomCompositionInlet, OkRefusesCompositionsThatCannotBe) {
  struct TCase {
    const char* What;
    int Row;
    double Value;
    int Kind;  // 0 mass %, 1 vol %
    const char* Message;
  };
  const TCase Cases[] = {
      {"total", 1 + gtN2, 90, 0, "Total not 100%"},
      {"liquid water by volume", 1 + gtH2Ol, 1, 1, "Liquid water content must be zero"},
      {"user fuel", 1 + gtCxHyOz, 1, 0, "CxHyOz must be zero for "},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TInletModel G("TCustomCompositionInlet");
    auto& C = dynamic_cast<TCustomCompositionInlet&>(G.Inlet);
    C.CompGrid().SetDValues(1, c.Row, c.Value);
    if (c.Row != C.CompGrid().RowCount() - 1) C.CompGridCellChanged(C.CompGrid(), c.Row);
    C.SpecTypeRGroup().SetItemIndex(c.Kind);
    C.SetModalResult(mrOk);
    C.OKbtnClick();
    EXPECT_EQ(C.ModalResult(), mrNone);
    EXPECT_TRUE(Said(*G.Msgs, c.Message));
  }
  // Standard air passes.
  TInletModel G("TCustomCompositionInlet");
  G.Inlet.SetModalResult(mrOk);
  G.Inlet.OKbtnClick();
  EXPECT_EQ(G.Inlet.ModalResult(), mrOk);
}

}  // namespace
}  // namespace vyn::gaspathtest
