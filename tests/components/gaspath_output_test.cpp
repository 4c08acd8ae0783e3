// Output names of the gas path base (station numbers or station texts with the component suffix,
// "1"/"2" on two-flow components, report names), the station shared by two components output
// once, output choices kept in step across a link and set from the model's central list, the
// measurement parameters and the report lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gaspathfixture.h"

namespace vyn::gaspathtest {
namespace {

using TNames = std::vector<std::string>;

// Source (exit station 2) -> Duct (2 -> 3) -> Exit (3 -> 4).
struct TChain : TSourceDuct {
  // Exit is taken from ExitPanel in its initializer, and members are initialized in declaration
  // order, so ExitPanel has to stay above it. The base class has already built the source and the
  // duct by then.
  TVyncomp& ExitPanel = Add("Exit", "TTestDuct", {ltIn1, ltOut1});
  TTestDuct& Exit = Form<TTestDuct>(ExitPanel);
  TNames Report;
  TChain() {
    Link(DuctPanel, ltOut1, ExitPanel, ltIn1, 3);
    // No component follows Exit, so its exit station number is set on its own link instead of
    // through Link.
    ExitPanel.GetLink(ltOut1)->SetStation(4);
    // The callback keeps the name as its own string and drops value, type and units. It captures
    // this, so a chain must stay where it was constructed: a copy's callback would still write to
    // the original's Report.
    M.OnAddDataToOPreport = [this](std::string_view Name, double, TParType, TUnitSystem) {
      Report.emplace_back(Name);
    };
  }
  // Returns void because gtest's ASSERT macros return without a value. A failure leaves only this
  // function, not the test that called it.
  void Run() {
    ASSERT_TRUE(Prepare(cmDesign));
    ASSERT_TRUE(M.Calc(cmDesign));
  }
  // The names one component adds to the output arrays, or to the report.
  TNames Names(TGasiocompform& F, TOutputTarget Target = otOutpArrays) {
    // Both collections are emptied first, so each call returns the names of F alone, also when a
    // test calls it several times with changed settings. Report is filled through the callback set
    // in the constructor.
    M.ClearOutputDataArrays();
    Report.clear();
    F.OutputDataTo(Target);
    if (Target == otOPreport) return Report;
    return TNames(M.OutputDataNames.begin(), M.OutputDataNames.end());
  }
  void Check(TGasiocompform& F, std::initializer_list<const char*> Boxes) {
    for (const char* B : Boxes) dynamic_cast<TCheckFld&>(*F.FindComponent(B)).SetChecked(true);
  }
};

// The vectors are compared element by element, so order counts as well as presence. One box can
// add several names: the 24 boxes ticked here give 37. RH3, an exit value, stands between the
// entry names RH2 and Cp2.
TEST(GasPathOutput, EveryStationAndChangeNameInOrder) {
  TChain G;
  G.Duct.ID().SetText("D");
  G.Check(G.Duct, {"Ottin", "Otsin", "OHSin", "ORH", "OCpGmRhoRin", "ORNIRein", "Optin", "Opsin",
                   "Owin", "Owcin", "Ottout", "Optout", "Omach", "Ov", "Oa", "Opr", "Otr", "Odp",
                   "Odt", "Odhds", "OHeatX", "Oheatsink", "Ovoldyn", "Ounscaledmappars"});
  G.Run();
  EXPECT_EQ(G.Names(G.Duct),
            (TNames{"TT2",     "TS2",     "H2",      "S2",     "RH2",     "RH3",      "Cp2",
                    "Gamma2",  "Rho2",    "R2",      "Mu2",    "RNI2",    "Re2",      "PT2",
                    "PS2",     "W2",      "WC2",     "TT3",    "PT3",     "Mach3",    "V3",
                    "A3",      "PR_D",    "TR_D",    "dPt_D",  "dTt_D",   "dH_D",     "dS_D",
                    "DHWin_D", "Qhsoak_D", "Tmat_D", "Tauhsoak_D", "FChsoak_D", "Uhsoak_D",
                    "Qhsink_D", "Mdot_D",  "Wcmap_D"}));
  const int i = G.M.OutputDataArrayIndex("PR_D");
  // The duct loses 5 % of the total pressure: 1.9 bar / 2 bar = 0.95.
  EXPECT_NEAR(G.M.OutputDataValue(i), 0.95, 1e-12);
  // Station 2's components compute no static conditions: they read as its density does, NaN
  // (they had read 0 K and 0 bar).
  for (const char* N : {"TS2", "PS2", "Rho2"}) {
    const int k = G.M.OutputDataArrayIndex(N);
    // Stops here if the name was not output, before a negative index is used to read a value.
    ASSERT_GE(k, 0) << N;
    EXPECT_TRUE(std::isnan(G.M.OutputDataValue(k))) << N << " = " << G.M.OutputDataValue(k);
  }
}

TEST(GasPathOutput, StationTextsWithoutStationNumbersAndReportNames) {
  TChain G;
  G.Check(G.Duct, {"Ottin", "Ottout", "Opr"});
  G.Duct.Ostatnrs().SetChecked(false);
  G.Run();
  // No ID: the component's calculation number is its suffix in a model.
  EXPECT_EQ(G.Names(G.Duct), (TNames{"TTin1_2", "TTout1_2", "PR_2"}));
  // The ID changes after the run without a new calculation, because names are put together each
  // time the outputs are collected.
  G.Duct.ID().SetText("HPT");
  EXPECT_EQ(G.Names(G.Duct), (TNames{"TTin1_HPT", "TTout1_HPT", "PR_HPT"}));
  EXPECT_EQ(G.Names(G.Duct, otOPreport), (TNames{"TTin", "TTout", "PR"}));
}

TEST(GasPathOutput, TwoExitsNumberTheRatiosAndTheExits) {
  TChain G;
  TVyncomp& Exit2 = G.Add("Exit2", "TTestDuct", {ltIn1, ltOut1});
  G.DuctPanel.AddLink(ltOut2, 70, 40);
  G.Link(G.DuctPanel, ltOut2, Exit2, ltIn1, 13);
  G.Check(G.Duct, {"Ottout", "Opr"});
  G.Run();
  EXPECT_EQ(G.Names(G.Duct, otOPreport), (TNames{"TTout1", "TTout2", "PR1", "PR2"}));
  G.Duct.ID().SetText("D");
  // With station numbers, 3 and 13 already tell the exits apart, so only the ratios keep their 1
  // and 2.
  EXPECT_EQ(G.Names(G.Duct), (TNames{"TT3", "TT13", "PR1_D", "PR2_D"}));
}

TEST(GasPathOutput, ASharedStationIsOutputOnce) {
  TChain G;
  G.Check(G.Src, {"Ottout"});
  G.Check(G.Duct, {"Ottin", "Ottout"});
  G.Run();
  // Collects from the whole model. Names asks a single component and could not show a station
  // output by both of its neighbours. TT2 is ticked on both sides of the link, TT3 only on the
  // duct.
  G.M.GetOutputDataArrays(false);
  const TNames All(G.M.OutputDataNames.begin(), G.M.OutputDataNames.end());
  EXPECT_EQ(std::count(All.begin(), All.end(), "TT2"), 1);
  EXPECT_EQ(std::count(All.begin(), All.end(), "TT3"), 1);
}

TEST(GasPathOutput, FlowTwoEffectsOnlyWithTwoSeparateFlows) {
  TChain G;
  G.Duct.ID().SetText("D");
  G.Check(G.Duct, {"Ovoldyn", "Oheatsink"});
  G.Run();
  EXPECT_EQ(G.Names(G.Duct), (TNames{"Qhsink_D", "Mdot_D"}));
  // Set directly after the run, since only the naming depends on it here. The numbered names are
  // grouped by quantity, not by flow.
  G.Duct.Two_separate_flows = true;
  EXPECT_EQ(G.Names(G.Duct), (TNames{"Qhsink1_D", "Qhsink2_D", "Mdot1_D", "Mdot2_D"}));
}

TEST(GasPathOutput, EntryChoicesFollowTheUpstreamExitAndGoBackOnOK) {
  TChain G;
  G.Run();
  G.Check(G.Src, {"Optout", "Ottout"});
  // Showing the form copies the source's exit choices to the duct's entry boxes. Owin stays clear
  // because only pressure and temperature were ticked upstream.
  G.Duct.FormShow();
  EXPECT_TRUE(G.Duct.Optin().Checked());
  EXPECT_TRUE(G.Duct.Ottin().Checked());
  EXPECT_FALSE(G.Duct.Owin().Checked());
  G.Duct.Optin().SetChecked(false);
  // Closing with OK carries the entry choices back: the cleared Optin clears Optout, while the
  // untouched Ottin leaves Ottout ticked.
  ASSERT_TRUE(G.Duct.CloseWith(mrOk));
  EXPECT_FALSE(G.Src.Optout().Checked());
  EXPECT_TRUE(G.Src.Ottout().Checked());
}

TEST(GasPathOutput, CentralOutputOptionsReachShownBoxesOnly) {
  TChain G;
  // The last two entries, a name without a box and a name without a value, must be passed over
  // without disturbing the others.
  G.M.CentralOutputOptions = {"Ottin=True", "Opr=TRUE", "Odp=True", "Nonsense=True", "Owin"};
  G.Duct.FindComponent("OPgbox")->SetVisible(false);  // Opr and Odp sit there
  // Ticked beforehand so that the Ottout=False entry has something to clear; otherwise the check
  // below could pass without the list being applied.
  G.Duct.Ottout().SetChecked(true);
  G.M.CentralOutputOptions.push_back("Ottout=False");
  G.Duct.SetOutputOptionsFromList(false);
  EXPECT_TRUE(G.Duct.Ottin().Checked());
  EXPECT_FALSE(G.Duct.Ottout().Checked());
  EXPECT_FALSE(G.Duct.Opr().Checked());
  EXPECT_FALSE(G.Duct.Odp().Checked());
}

TEST(GasPathOutput, MeasurementParametersPerLinkedStation) {
  TChain G;
  // Preparing in cmInit is enough to create the parameters; nothing is calculated. Four per linked
  // station, entry before exit, gives eight.
  ASSERT_TRUE(G.M.PrepareModel(cmInit, false));
  TNames Names;
  for (int i = 0; i < G.Duct.CompPerfParameters.Count(); ++i)
    Names.push_back(G.Duct.CompPerfParameters[i].Name);
  EXPECT_EQ(Names, (TNames{"Ttin", "Tsin", "Ptin", "Psin", "Ttout", "Tsout", "Ptout", "Psout"}));
}

TEST(GasPathOutput, ReportLines) {
  TChain G;
  G.Duct.ExitStaticOptionCBoxFld().SetItemIndex(ssoMach);
  G.Duct.Voldyn().SetChecked(true);
  G.Duct.HeatX().SetChecked(true);
  TStrings Lines;
  G.Duct.DesignDataToLines(Lines);
  ASSERT_FALSE(Lines.empty());
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // line's beginning.
  EXPECT_EQ(Lines.back().rfind("Exit Mach", 0), 0u) << Lines.back();
  EXPECT_NE(Lines.back().find("Aexit1 Mach"), std::string::npos);
  Lines.clear();
  G.Duct.GasDynHXToLines(Lines);
  // The lines are joined so that each part can be looked for without fixing the line it stands in.
  const std::string Text = [&] {
    std::string T;
    for (const std::string& L : Lines) T += L + "\n";
    return T;
  }();
  for (const char* Part : {"Volume effects data:", "Effective component volume", "V [m3]",
                           "Heat soakage data:", "Film coeff. at design point", "Kmtl"})
    EXPECT_NE(Text.find(Part), std::string::npos) << Part;
  EXPECT_EQ(Text.find("flow 2"), std::string::npos);  // one flow: no flow 2 lines
}


TEST(GasPathForm, TablePickersWriteTheChosenItemIntoTheCell) {
  TChain G;
  TNumGrid& Sinks = G.Duct.Flow1HeatSinkNumGrid();
  TComboBoxFld& Picker = G.Duct.Flow1HeatSinkControlComboBox();
  ASSERT_TRUE(Sinks.ClickCell(0, 1));
  EXPECT_TRUE(Picker.Visible());
  Picker.SetItems({"HS1", "HS2"});
  Picker.SetText("HS2");
  // Change is called by hand in place of the user's selection; it writes the text to the cell
  // clicked last and hides the picker.
  Picker.Change();
  EXPECT_EQ(Sinks.Cells(0, 1), "HS2");
  EXPECT_FALSE(Picker.Visible());
  // The computed columns are read-only; a named row's inputs are not.
  ASSERT_TRUE(Sinks.ClickCell(4, 1));
  EXPECT_TRUE(Sinks.Columns()[4].ReadOnly());
  // Row 1 got its name, HS2, from the picker above, which is what opens its input columns.
  ASSERT_TRUE(Sinks.ClickCell(1, 1));
  EXPECT_FALSE(Sinks.Columns()[1].ReadOnly());
  EXPECT_FALSE(Picker.Visible());
  // The bleed type picker, in a configuration (where bleed types may change).
  TXmlDocument Doc;
  Doc.LoadFromString("<Project><ReferenceModel><Config ID=\"Cfg\"/></ReferenceModel></Project>");
  // The focused node decides whether bleed types may change, so it is set before the control
  // states are initialized from it.
  G.M.SetFocusedXmlNode(TVynXmlNode(Doc.Root().NodeByName("ReferenceModel").NodeByName("Config")));
  G.Duct.InitializeControlStates();
  TNumGrid& Bleeds = G.Duct.BleedsGrid();
  ASSERT_TRUE(Bleeds.ClickCell(0, 1));
  EXPECT_FALSE(G.Duct.BleedTypeComboBox().Visible());
  ASSERT_TRUE(Bleeds.ClickCell(1, 1));
  ASSERT_TRUE(G.Duct.BleedTypeComboBox().Visible());
  G.Duct.BleedTypeComboBox().SetText("Fraction constant");
  G.Duct.BleedTypeComboBox().Change();
  EXPECT_EQ(Bleeds.Cells(1, 1), "Fraction constant");
}

}  // namespace
}  // namespace vyn::gaspathtest
