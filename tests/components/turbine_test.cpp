// A free power turbine on its own: hot gas from a source, no map (the turbine passes the flow of a
// choked nozzle of its design effective area), at a user specified speed, its design load found
// from the exhaust pressure. Its torque is its power over its speed, and a standing rotor gives
// no torque instead of dividing by zero. The single-stage turbine's NGV throat. A gas generator
// whose turbine's map falls below a pressure ratio of 1 (no fuel): no point holds there.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "components/turbo/turbine.h"
#include "kernel/thermo/gasprops.h"
#include "nearref.h"
#include "tests/model/outputfixture.h"
#include "turbofixture.h"
#include "turbojetexample.h"

namespace vyn::turbotest {
namespace {

using gaspathtest::Near;

struct TFreeTurbineModel : TTurboModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1, ltOut2});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TTurbin& T;
  explicit TFreeTurbineModel(const char* Class = "TTurbin")
      : T(Form<TTurbin>(Add("PT", Class, {ltIn1, ltOut1, ltCtrlin}))) {
    Join(SrcPanel, ltOut1, *T.Owner(), ltIn1, 45);
    SrcPanel.GetLink(ltOut2)->SetStation(-1);
    T.Owner()->GetLink(ltOut1)->SetStation(5);
    Src.W = 10;
    Src.Tt = 1100;
    Src.Pt = 4e5;
    T.ShaftID().SetText("2");
    T.FreePower().SetChecked(true);
    T.ModelOpt().SetItemIndex(1);  // user specified speed
    T.Ndes().SetValue(12000);
    T.Nuserspec().SetValue(12000);
    T.MapOptionsRadioGrpFld().SetItemIndex(1);  // no map
    T.PdelivRadioGrpFld().SetItemIndex(TTurbin::pdPR);
    T.CalcDesLoad().SetChecked(true);
  }
};

TEST(Turbine, FreePowerTorqueAndAStandingRotor) {
  TFreeTurbineModel G;
  ASSERT_TRUE(G.Prepare(cmDesign) && G.M.Calc(cmDesign)) << G.M.LastErrorMessage;
  TTurbin& T = G.T;
  ASSERT_GT(T.dHWadiab, 0);
  EXPECT_GT(T.Adeseff, 0);
  // Exhaust to ambient without loss: the whole expansion's power is the design load.
  EXPECT_TRUE(Near(T.Out1.Pt, 101325, 1e-12));
  EXPECT_TRUE(Near(T.PTOdes().Value(), T.ETAm().Value() * T.dHWadiab, 1e-9));
  EXPECT_TRUE(Near(T.TQshaft, T.dHWadiab / (12000 * std::numbers::pi / 30), 1e-12));
  // Off design at the design pressure ratio: the nozzle passes the design flow again.
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  G.M.State(T.istateBeta) = 1;
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.M.LastErrorMessage;
  EXPECT_TRUE(Near(T.Wcompgas, 10, 1e-6));
  // The rotor held at standstill: power but no speed, and no torque.
  T.Nuserspec().SetValue(0);
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.M.LastErrorMessage;
  EXPECT_EQ(T.N, 0);
  EXPECT_EQ(T.TQshaft, 0);
  EXPECT_TRUE(std::isfinite(T.dHWadiab));
}

// The single-stage turbine's NGV throat: sonic at the design point, where its area is kept; off
// design with less flow subsonic through that area. The throat passes the flow (W = Ps/(R Ts) V A)
// and the stator loss takes its fraction of entry Pt - throat Ps.
TEST(TurbineStage, NGVThroatSonicAtDesignSubsonicAtLowerFlow) {
  TFreeTurbineModel G("TTurbineStageForm");
  auto& S = dynamic_cast<TTurbineStageForm&>(G.T);
  S.StatorlossfractionNumFld().SetValue(0);
  const TGasconditions& Throat = S.NGVexit;
  auto Continuity = [&] {
    const double Rho = Throat.Ps / (FR(Throat.Composition) * Throat.Ts);
    return Near(Rho * Throat.V * Throat.A, Throat.W, 1e-6);
  };
  ASSERT_TRUE(G.Prepare(cmDesign) && G.M.Calc(cmDesign) && S.CalcAdditionalOutput(cmDesign, true))
      << G.M.LastErrorMessage;
  EXPECT_EQ(Throat.Mach, 1);
  EXPECT_GT(S.Angvdes, 0);
  EXPECT_EQ(Throat.A, S.Angvdes);
  EXPECT_EQ(Throat.Pt, S.In1.Pt);  // no stator loss
  EXPECT_TRUE(Continuity());
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  G.M.State(S.istateBeta) = 1;
  G.Src.W = 7;
  S.StatorlossfractionNumFld().SetValue(0.05);
  ASSERT_TRUE(G.M.Calc(cmSteadyState) && S.CalcAdditionalOutput(cmSteadyState, true))
      << G.M.LastErrorMessage;
  EXPECT_LT(Throat.Mach, 1);
  EXPECT_GT(Throat.Mach, 0.3);
  EXPECT_EQ(Throat.A, S.Angvdes);
  EXPECT_TRUE(Continuity());
  EXPECT_TRUE(Near(Throat.Pt, S.In1.Pt - 0.05 * (S.In1.Pt - Throat.Ps), 1e-12));
}


// Sets every count stored for the table of that ID in a form's element.
void SetStoredCounts(TXmlNode Form, const std::string& GridID, const char* Count, const char* Value) {
  pugi::xml_node Grid = Form.Handle().find_node(
      [&](pugi::xml_node N) { return GridID == N.attribute("ID").value(); });
  ASSERT_TRUE(Grid) << GridID;
  pugi::xml_node C = Grid.find_node([&](pugi::xml_node N) { return std::string(N.name()) == Count; });
  ASSERT_TRUE(C) << GridID << " " << Count;
  C.text().set(Value);
}

TEST(Turbine, CoolingTablesKeepTheirColumnsWhateverAFileSays) {
  // The form reads its cooling tables by column: a stored table narrower than the form's (or the
  // NGV table without its one row) reads into the form's own columns instead of failing later.
  struct TCase {
    const char* Grid;
    const char* Count;
    const char* Value;
  };
  for (const TCase& c : {TCase{"CoolingFlowsGrid", "Colcount", "1"}, TCase{"CoolingFlowsGrid", "Colcount", "2"},
                         TCase{"NGVCoolingFlowGrid", "Colcount", "1"}, TCase{"NGVCoolingFlowGrid", "Rowcount", "1"}}) {
    SCOPED_TRACE(std::string(c.Grid) + " " + c.Count + " " + c.Value);
    TFreeTurbineModel G;
    TTurbin& T = G.T;
    TXmlDocument Doc("CompForm");
    T.WriteToXML(Doc.Root());
    SetStoredCounts(Doc.Root(), c.Grid, c.Count, c.Value);
    TFreeTurbineModel Read;
    ASSERT_TRUE(Read.T.ReadFromXML(Doc.Root(), false));
    Read.T.AfterLoad();
    EXPECT_EQ(Read.T.CoolingFlowsGrid().ColCount(), T.CoolingFlowsGrid().ColCount());
    EXPECT_NO_THROW({
      TStrings Lines;
      Read.T.FormDataToLines(Lines);
      (void)(Read.Prepare(cmDesign) && Read.M.Calc(cmDesign));
    });
  }
}

}  // namespace
}  // namespace vyn::turbotest

namespace vyn::modeltest {
namespace {

// The sample turbojet's transient (case TR) with its fuel cut to nothing, or nearly, from 1.2 s:
// the spool runs down until the turbine's map gives a pressure ratio below 1, where the turbine
// cannot expand. A point the solver could only close with the ratio held at 1 (the turbine then
// giving nothing against the compressor's power) is no point: the transient ends there, naming
// the turbine and the power, also in batch mode; up to there every row is a spool still slowing.
TEST(Turbine, AGasGeneratorWhoseMapFallsBelowAPressureRatioOf1EndsItsTransient) {
  for (const bool Batch : {false, true})
    for (const double Wf : {0.0, 0.01}) {
      SCOPED_TRACE(std::string(Batch ? "batch, " : "") + "fuel " + std::to_string(Wf));
      TTableFolders Folders;
      TModelBuilder B;
      TTurbojetExample Example;
      std::string Why;
      ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "TR")) << Why;
      TNumGrid& Schedule = Example.Engine.FuelCtrl->TransGrid();
      ASSERT_EQ(Schedule.RowCount(), 5);
      Schedule.SetDValues(1, 3, Wf);  // 1.2 s
      Schedule.SetDValues(1, 4, Wf);  // 8 s
      B.M.Options.ContinueOnError = Batch;
      B.M.SetSimerror(seNone);
      B.M.RunSimulationExecute(false, false, true, false);
      EXPECT_EQ(B.M.SimError(), seCompCalc);
      const std::string& Said = B.M.LastErrorMessage;
      EXPECT_NE(Said.find("Pressure ratio held at 1 in Nr. 5 Component: Turbine: its map gives 0.9"),
                std::string::npos)
          << Said;
      EXPECT_NE(Said.find("Shaft 1: its turbine gives 0.00 kW against "), std::string::npos) << Said;
      EXPECT_NE(Said.find(" s: the transient ends."), std::string::npos) << Said;

      TVynTable& T = B.M.OutputDataModule->TransOutputTable;
      ASSERT_TRUE(T.Active() || T.Open());
      const int Time = T.FindField("Time"), N1 = T.FindField("N1");
      ASSERT_GE(Time, 0);
      ASSERT_GE(N1, 0);
      double PrevTime = -1, PrevN = 0;
      int Rows = 0;
      for (T.First(); !T.Eof(); T.Next(), ++Rows) {
        const double t = T.AsFloat(Time), N = T.AsFloat(N1);
        ASSERT_TRUE(std::isfinite(N)) << t;
        if (PrevTime >= 1.3) {
          EXPECT_LT(N, PrevN - 1) << "the spool slows at " << t << " s";
        }
        PrevTime = t;
        PrevN = N;
      }
      EXPECT_GT(Rows, 20);
      EXPECT_LT(PrevTime, 4) << "no row after the point that failed";
    }
}

}  // namespace
}  // namespace vyn::modeltest
