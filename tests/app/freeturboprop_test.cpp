// The steady-state table of a free turbine turboprop built from the palettes (and of a turbojet):
// the design point row at the power turbine's design speed, the user's speed only off design; the
// engine's shaft power is what its propeller absorbs, and an engine without shaft power has no
// shaft specific fuel consumption (no value in its cell, not 0).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "examples/turbojet.h"
#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "support/strutils.h"
#include "tests/common/freeturboprop.h"

namespace vyn::apptest {
namespace {

// A row of the steady-state table: its comment and its values by column name.
struct TRow {
  std::string Comment;
  std::vector<std::pair<std::string, TVynValue>> Cells;
  const TVynValue& Cell(const std::string& Name) const {
    for (const auto& [N, V] : Cells)
      if (SameText(N, Name)) return V;
    throw std::out_of_range("no column " + Name);
  }
  double operator[](const std::string& Name) const {
    const TVynValue& V = Cell(Name);
    return V.Null ? NAN : V.Number;
  }
};

std::vector<TRow> StStRows(TModelform& M) {
  std::vector<TRow> Rows;
  TVynTable& T = M.OutputDataModule->StStOutputTable;
  if (!T.Active() && !T.Open()) return Rows;
  for (T.First(); !T.Eof(); T.Next()) {
    TRow& R = Rows.emplace_back();
    R.Comment = T.AsString(T.FindField("Comment"));
    for (int i = 0; i < T.FieldCount(); ++i) R.Cells.emplace_back(T.FieldName(i), T.Value(i));
  }
  return Rows;
}

// Writes the project through the palettes into the test's home, beside the example maps.
std::string WriteProject(const TScopedHome& Home, const TExampleProject& P) {
  InitKernel();
  RegisterAllClasses();
  fs::create_directory_symlink(fs::path(VYN_SOURCE_DIR) / "examples/maps", Home.Dir / "maps");
  const std::string File = (Home.Dir / "engine.xml").string();
  TModelform M;
  const std::string Error = WriteExampleProject(M, P, File);
  return Error.empty() ? File : "not written: " + Error;
}

// Run > Design at the reference model twice, then the steady-state case: every design point row
// is at the design speed 20000 rpm and equal to the others; the steady state runs at the case's
// own 18000 rpm. In every row the engine's shaft power is the propeller's, 990 kW at the design point
// (the power turbine's 1 MW through its spool's mechanical efficiency), and its specific fuel
// consumption is the fuel flow per that power.
TEST(FreeTurbopropTable, DesignRowsAtTheDesignSpeedAndThePropellerPowerAsShaftPower) {
  using F = test::TFreeTurboprop;
  TScopedHome Home;
  const std::string File = WriteProject(Home, test::FreeTurbineTurboprop());
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << File << " " << M.LastLoadError;
  ASSERT_TRUE(M.IsRefModel());
  M.RunDesignActionExecute();
  M.RunDesignActionExecute();
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "SS");
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  M.RunSimulationExecute(false, false, true, false);
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;

  const std::vector<TRow> Rows = StStRows(M);
  ASSERT_EQ(Rows.size(), 4u);  // two designs, then the case's design point and its steady state
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1) + " " + Rows[r].Comment);
    const TRow& R = Rows[r];
    const bool Design = r < 3;
    EXPECT_EQ(R.Comment, Design ? "Design Point" : "");
    EXPECT_EQ(R["N2"], Design ? F::NdesPT : F::NuserspecPT);
    EXPECT_GT(R["PWshaft_pr"], 500);  // kW
    EXPECT_DOUBLE_EQ(R["PWshaft"], R["PWshaft_pr"]);
    EXPECT_NEAR(R["SFCshaft"], R["WF"] * 3600 / R["PWshaft"], 1e-12);  // kg/(kW h)
    if (Design) {
      EXPECT_NEAR(R["PWshaft"], F::ETAmPT * F::PdelivPT / 1000, 1e-5 * 990);
      // (A design point is the same point whenever it runs.)
      for (const auto& [Name, V] : R.Cells) {
        if (Name == "Point" || Name == "Comment") continue;
        EXPECT_NEAR(V.Number, Rows[0][Name], 1e-9 * std::abs(V.Number)) << Name;
      }
    }
  }
  EXPECT_LT(Rows[3]["PWshaft"], Rows[0]["PWshaft"]);  // less fuel off design
}

// The example turbojet with the shaft power outputs on: PWshaft 0, and SFCshaft holds no value
// (it is not empty either: the point wrote it).
TEST(FreeTurbopropTable, AnEngineWithoutShaftPowerHasNoShaftSpecificFuelConsumption) {
  TScopedHome Home;
  TExampleProject P = examples::Turbojet();
  P.Values.push_back({"Output Options", "Opwshaft", 1});
  P.Values.push_back({"Output Options", "Opwshaftsfc", 1});
  const std::string File = WriteProject(Home, P);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << File << " " << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  M.RunDesignActionExecute();
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  const std::vector<TRow> Rows = StStRows(M);
  ASSERT_EQ(Rows.size(), 1u);
  EXPECT_GT(Rows[0]["WF"], 0);
  EXPECT_EQ(Rows[0]["PWshaft"], 0);
  const TVynValue& Sfc = Rows[0].Cell("SFCshaft");
  EXPECT_FALSE(Sfc.Null);
  EXPECT_TRUE(std::isnan(Sfc.Number)) << Sfc.Number;
}

}  // namespace
}  // namespace vyn::apptest
