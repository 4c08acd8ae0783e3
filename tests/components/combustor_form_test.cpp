// The combustor's form: fuel selection, the composition grids with their total, the checks on OK,
// the design option's inputs and the unit of the formation enthalpy.
#include <gtest/gtest.h>

#include "combustorfixture.h"

namespace vyn::combustortest {
namespace {

TEST(CombustorForm, SelectingAFuelFillsItsDataAndShowsItsGroup) {
  TBurnerModel G;
  TCombustor& C = G.Comb;
  C.FuelCBox().SetItemIndex(ftHydrogen);
  C.FuelCBoxChange();
  EXPECT_EQ(C.HCrat().Value(), 0);
  EXPECT_EQ(C.OCrat().Value(), 0);
  EXPECT_FALSE(C.HCrat().Enabled());
  EXPECT_FALSE(C.OCrat().Enabled());
  EXPECT_EQ(C.LHV().Value(), 120000000);
  C.FuelCBox().SetItemIndex(ftUserSpec);
  C.FuelCBoxChange();
  for (TNumFld* F : {&C.HCrat(), &C.OCrat(), &C.LHV(), &C.Cpfuelref()}) EXPECT_EQ(F->Value(), 0);
  EXPECT_TRUE(C.FuelTab().ComposedGroup->Visible());
  EXPECT_FALSE(C.FuelTab().StdGroup->Visible());
  // Hydrogen burns with the hydrogen mark for H/C.
  G.SelectFuel(ftHydrogen);
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(C.HCratio, 1e30);
}

TEST(CombustorForm, CompositionTotalFillsTheLastSpeciesOrShowsTheExcessInRed) {
  TBurnerModel G;
  TCombustor& C = G.Comb;
  TNumGrid& Grid = C.FuelCompGrid();
  Grid.SetDValues(1, gtCH4 + 1, 30);
  C.FuelCompGridCellChange(gtCH4 + 1);
  EXPECT_EQ(C.FCLab().Caption(), "100");
  // (cells hold five significant digits)
  EXPECT_NEAR(Grid.DValues(1, gtN2 + 1), 100 - 30 - 100 * (Air[gtCO2] + Air[gtO2] + Air[gtAr]),
              1e-3);
  Grid.SetDValues(1, gtO2 + 1, 90);
  C.FuelCompGridCellChange(gtO2 + 1);
  EXPECT_EQ(C.FCLab().FontColor(), clRed);
  EXPECT_GT(std::stod(C.FCLab().Caption()), 100);
}

TEST(CombustorForm, OKNeedsAFullCompositionAndFuelTemperaturesLiquidsTake) {
  struct TCase {
    double LastSpecies;  // percent of N2, the only species
    bool Accepted;
  };
  for (const TCase& T : {TCase{99.9995, true}, TCase{99.99, false}}) {
    TBurnerModel G;
    TCombustor& C = G.Comb;
    C.FuelCBox().SetItemIndex(ftUserSpec);
    C.FuelCBoxChange();
    TNumGrid& Grid = C.FuelCompGrid();
    for (int r = 1; r <= GasCount; ++r) Grid.SetDValues(1, r, 0);
    Grid.SetDValues(1, gtN2 + 1, T.LastSpecies);
    EXPECT_EQ(C.CloseWith(mrOk), T.Accepted) << T.LastSpecies;
    if (!T.Accepted) {
      EXPECT_EQ(G.Msgs->Messages().back().Text, "Total not 100%");
      EXPECT_EQ(G.Msgs->Messages().back().HelpCtx, 85503);
      EXPECT_EQ(C.PageControl1().ActivePage(), C.FuelTab().Sheet);
    }
  }
  struct TTempCase {
    TFuelType Fuel;
    double Tfuel;
    bool Accepted;
  };
  for (const TTempCase& T : {TTempCase{ftAvtur, 560, false}, TTempCase{ftAvtur, 215, false},
                             TTempCase{ftNatGas, 560, true}}) {
    TBurnerModel G;
    G.SelectFuel(T.Fuel);
    G.Comb.Tfueldes().SetValue(T.Tfuel);
    EXPECT_EQ(G.Comb.CloseWith(mrOk), T.Accepted) << EnumName(T.Fuel) << " " << T.Tfuel;
    if (!T.Accepted) {
      EXPECT_EQ(G.Msgs->Messages().back().Text,
                "Design Fuel temperature must be between 220 and 550 K");
    }
  }
}

TEST(CombustorForm, DesignOptionEnablesItsInput) {
  TBurnerModel G;
  TCombustor& C = G.Comb;
  ASSERT_TRUE(G.Prepare(cmDesign));
  for (TCombustorPerfoSpecType Opt : {cpstWf, cpstTIT, cpstFAR, cpstSOT}) {
    C.DesSpecOpt().SetItemIndex(Opt);
    C.SetDesSpecOptsandInputs();
    EXPECT_EQ(C.Wfdes().Enabled(), Opt == cpstWf || Opt == cpstSOT) << EnumName(Opt);
    EXPECT_EQ(C.Texitdes().Enabled(), Opt == cpstTIT);
    EXPECT_EQ(C.FARdes().Enabled(), Opt == cpstFAR);
    EXPECT_EQ(C.SOTdes().Enabled(), Opt == cpstSOT);
    EXPECT_EQ(C.Wfdes().EditLabel().Caption, Opt == cpstSOT ? "Wf init" : "Wf");
    EXPECT_EQ(C.Texitdes().Tag(), Opt == cpstTIT ? 11 : 0);
  }
}

TEST(CombustorForm, FormationEnthalpyIsPerMoleInEveryUnitSystem) {
  TBurnerModel G;
  TNumFld& H = G.Comb.HformCxHyOz();
  EXPECT_EQ(H.EditUnitLabel().Caption, "[kJ/mole]");
  H.SetUnitSystem(usImperial);
  EXPECT_EQ(H.EditUnitLabel().Caption, "[Btu/mole]");
}


TEST(CombustorForm, CompositionGridsKeepTheirColumnsWhateverAFileSays) {
  // A stored composition table of one column (or none) reads into the form's species and
  // fraction columns instead of making the form fail once it is loaded.
  for (const char* Grid : {"FuelCompGrid", "DesFuelCompGrid"})
    for (const char* Cols : {"0", "1"}) {
      SCOPED_TRACE(std::string(Grid) + " " + Cols);
      TBurnerModel G;
      TXmlDocument Doc("CompForm");
      G.Comb.WriteToXML(Doc.Root());
      pugi::xml_node N = Doc.Root().Handle().find_node(
          [&](pugi::xml_node X) { return std::string(X.attribute("ID").value()) == Grid; });
      ASSERT_TRUE(N);
      pugi::xml_node C = N.find_node([](pugi::xml_node X) { return std::string(X.name()) == "Colcount"; });
      ASSERT_TRUE(C);
      C.text().set(Cols);
      TBurnerModel Read;
      ASSERT_TRUE(Read.Comb.ReadFromXML(Doc.Root(), false));
      EXPECT_NO_THROW(Read.Comb.AfterLoad());
      EXPECT_EQ(Read.Comb.FuelCompGrid().ColCount(), G.Comb.FuelCompGrid().ColCount());
      EXPECT_EQ(Read.Comb.DesFuelCompGrid().ColCount(), G.Comb.DesFuelCompGrid().ColCount());
    }
}

TEST(CombustorForm, RunLeavesTypedCompositionTextsAsTyped) {
  // A run reads both composition tables; the numbers typed there keep their text whether or not
  // it is the column's format, so that a save stores nothing the user did not change.
  for (const char* Typed : {"1e-3", "4.8469e-02", "4.84691234E-02"}) {
    SCOPED_TRACE(Typed);
    TBurnerModel G;
    G.AddFuelControl();
    for (TNumGrid* Grid : {&G.Comb.DesFuelCompGrid(), &G.Comb.FuelCompGrid()})
      Grid->SetCells(1, gtCO2 + 1, Typed);
    ASSERT_TRUE(G.Design());
    ASSERT_TRUE(G.OffDesign());
    EXPECT_EQ(G.Comb.DesFuelCompGrid().Cells(1, gtCO2 + 1), Typed);
    EXPECT_EQ(G.Comb.FuelCompGrid().Cells(1, gtCO2 + 1), Typed);
  }
}

}  // namespace
}  // namespace vyn::combustortest
