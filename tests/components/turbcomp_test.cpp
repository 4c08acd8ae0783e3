// The turbomachinery base, on the compressor: shaft binding, variable geometry, deterioration,
// the gear ratio of a pass, published properties, outputs, report lines and control states.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maps/maphnd.h"
#include "model/vynctrl.h"
#include "turbofixture.h"

namespace vyn::turbotest {
namespace {

bool AnyMessageStarts(TTurboModel& G, const std::string& Start) {
  for (const TMessageRecord& R : G.Msgs->Messages())
    if (R.Text.rfind(Start, 0) == 0) return true;
  return false;
}

TEST(Turbomachinery, ShaftIdentifierAndDesignSpeedAreRequired) {
  TComprModel G;
  G.C.ShaftID().SetText("  ");
  EXPECT_FALSE(G.Prepare(cmDesign));
  EXPECT_TRUE(AnyMessageStarts(G, "No shaft nr. or suffix specified in \rNr. "));
  TComprModel H;
  H.C.Ndes().SetValue(0);
  EXPECT_FALSE(H.Design());
  EXPECT_TRUE(AnyMessageStarts(H, "Design rotor speed must be larger than 0 in Nr. "));
}

// The vane angle from the schedule over Nc [%] (linear, held at the table's ends), from a
// variable geometry control, or none at the design point; and its effects on the map factors.
TEST(Turbomachinery, VariableGeometry) {
  TComprModel G;
  // A variable geometry control as the compressor finds it on its control input (the kind it
  // reads).
  struct TTestVGCtrl : TCtrlForm, IVaneAngleControl {
    using TCtrlForm::TCtrlForm;
    double VGCtrlInput1() const override { return Input1().Value(); }
  };
  VyncompformRegistry().RegisterClass<TTestVGCtrl>("TTestVGCtrl");
  TVyncomp& CtrlPanel = G.Add("VG", "TTestVGCtrl", {ltCtrlout}, ctNoGpLink);
  G.Link(CtrlPanel, ltCtrlout, *G.C.Owner(), ltCtrlin, -1);
  TComprform& C = G.C;
  C.ApplyVarGeomSchedule().SetChecked(true);
  TNumGrid& Grid = C.VarGeomGrid();
  Grid.SetRowCount(3);
  const double Rows[2][2] = {{80, -4}, {100, 0}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) Grid.SetDValues(c, r + 1, Rows[r][c]);
  C.VGpreffect().SetValue(0.5);
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  const TScalefactors& SFvg = C.Map->SFvg;

  struct TCase {
    const char* Name;
    TCalcMode Mode;
    double Ncperc;
    bool External;
    double Angle;
  } Cases[] = {{"design point", cmDesign, 90, false, 0},
               {"on the schedule", cmSteadyState, 90, false, -2},
               {"below the schedule", cmSteadyState, 70, false, -4},
               {"external control", cmSteadyState, 90, true, 3}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    C.VarGeomExternalControl().SetChecked(T.External);
    G.Form<TCtrlForm>(CtrlPanel).Input1().SetValue(3);
    C.GetInputConditionsFromLinkedComponents(T.Mode);
    C.Ncperc = T.Ncperc;
    ASSERT_TRUE(C.SetVariableGeom(T.Mode));
    EXPECT_DOUBLE_EQ(C.VaneAngle, T.Angle);
    EXPECT_DOUBLE_EQ(SFvg[3], 1 + 1.0 * T.Angle / 100);                // VGwceffect 1 %/deg
    EXPECT_DOUBLE_EQ(SFvg[5], 1 + 0.5 * T.Angle / 100);                // VGpreffect 0.5 %/deg
    EXPECT_DOUBLE_EQ(SFvg[4], 1 - 0.01 * T.Angle * T.Angle / 100);     // VGetaeffect -0.01 %/deg2
  }
  // A schedule over the pressure ratio cannot act on the pressure ratio.
  C.SchedParamRadioGrp().SetItemIndex(1);
  C.InitializeControlStates();
  EXPECT_EQ(C.VGpreffect().Value(), 0);
  EXPECT_EQ(Grid.Columns()[0].Title().Caption(), "PR");
  EXPECT_EQ(C.VarGeomScheduleGbox().Caption(), "Schedule (ascending PR)");
}

// Deterioration factors act past the design point only; -1 % efficiency on 0.75 is 0.7425.
TEST(Turbomachinery, Deterioration) {
  TComprModel G;
  TComprform& C = G.C;
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  C.Deteriorated().SetChecked(true);
  C.dWcperc().SetValue(-2);
  C.dETAperc().SetValue(-1);
  C.dPRperc().SetValue(3);
  C.SetDeterioration(cmDesign);
  EXPECT_EQ(C.Map->SFdeter[3], 1);
  EXPECT_EQ(C.Map->SFdeter[4], 1);
  EXPECT_EQ(C.Map->SFdeter[5], 1);
  C.SetDeterioration(cmSteadyState);
  EXPECT_DOUBLE_EQ(C.Map->SFdeter[3], 0.98);
  EXPECT_DOUBLE_EQ(C.Map->SFdeter[5], 1.03);
  C.Map->SF[4] = 0.75;
  EXPECT_DOUBLE_EQ(C.Map->SFeff(4), 0.7425);
  C.Deteriorated().SetChecked(false);
  C.SetDeterioration(cmSteadyState);
  EXPECT_EQ(C.Map->SFdeter[3], 1);
  // Adapted factors are written back as the deltas.
  C.Map->SFdeter[3] = 0.97;
  C.Map->SFdeter[4] = 0.99;
  C.Map->SFdeter[5] = 1.05;
  C.SaveDeterioration();
  EXPECT_NEAR(C.dWcperc().Value(), -3, 1e-12);
  EXPECT_NEAR(C.dETAperc().Value(), -1, 1e-12);
  EXPECT_NEAR(C.dPRperc().Value(), 5, 1e-12);
  EXPECT_TRUE(C.Deteriorated().Checked());
}

TEST(Turbomachinery, GearRatioOfThePass) {
  TComprModel G;
  TComprform& C = G.C;
  C.DesGearRatioNumFld().SetValue(1.5);
  C.GearRatioNumFld().SetValue(1.6);
  ASSERT_TRUE(C.CalcListBegin(cmDesign));
  EXPECT_EQ(C.GearRatio, 1.5);
  ASSERT_TRUE(C.CalcListBegin(cmSteadyState));
  EXPECT_EQ(C.GearRatio, 1.6);
  // With the model's automatic reset to design, the design point resets the off-design inputs.
  G.M.Options.ModelAutoResetToDesign = true;
  G.M.EnforceResetODtoDP = true;
  C.Nuserspec().SetValue(1000);
  ASSERT_TRUE(C.CalcListBegin(cmDesign));
  EXPECT_EQ(C.Nuserspec().Value(), 16540);
  EXPECT_EQ(C.GearRatioNumFld().Value(), 1.5);
}

// Design values are published with two underscores, off-design values with one, as the
// component base spells a name given without them; writes stay within the fields' limits.
TEST(Turbomachinery, PublishedProperties) {
  TComprModel G;
  TComprform& C = G.C;
  const std::vector<std::string> Names = {"SFnc", "SFpr", "VGwcEffect", "VGetaEffect",
                                          "VGangle", "dWcperc", "dETAperc", "Nuserspec",
                                          "GearRatio", "MapDesBETA", "MapDesN", "DesGearRatio",
                                          "VGprEffect", "dPRperc", "ETAdes", "PRdes"};
  for (const std::string& N : Names) {
    SCOPED_TRACE(N);
    const std::string Full = TVyncompform::GetPropNameFromStr(N + " : Double");
    ASSERT_NE(C.GetProperty(Full), nullptr) << Full;
    const bool Design = Full.rfind("__", 0) == 0;
    EXPECT_EQ(Design, N.find("des") != std::string::npos || N.find("Des") != std::string::npos);
  }
  TStrings OffDesign, DesignList;
  C.GetPropertyList(OffDesign, "_");
  C.GetPropertyList(DesignList, "__");
  EXPECT_NE(std::find(OffDesign.begin(), OffDesign.end(), "Nuserspec : Double"), OffDesign.end());
  EXPECT_EQ(std::find(OffDesign.begin(), OffDesign.end(), "MapDesN : Double"), OffDesign.end());
  EXPECT_NE(std::find(DesignList.begin(), DesignList.end(), "MapDesN : Double"), DesignList.end());

  C.SetPropertyValue("MapDesBETA", 0.6);
  EXPECT_EQ(C.Betamapdes().Value(), 0.6);
  C.SetPropertyValue("dETAperc", 5000);  // at most 1000
  EXPECT_EQ(C.dETAperc().Value(), 1000);
  C.SetPropertyValue("ETAdes", 1.2);  // at most 1
  EXPECT_EQ(C.GetPropertyValue("ETAdes"), 1);
  C.SetPropertyValue("SFnc", 2.5);
  EXPECT_EQ(C.Map->SF[2], 2.5);
  C.SetPropertyValue("VGangle", 4);
  EXPECT_EQ(C.VaneAngle, 4);
  // The deltas read as the model sees them: 0 at the design point, the field past it.
  EXPECT_EQ(C.GetPropertyValue("dETAperc"), 0);
  C.Deteriorated().SetChecked(true);
  G.M.CalcMode = cmSteadyState;
  EXPECT_EQ(C.GetPropertyValue("dETAperc"), 1000);
}

// Output names and values after a design point; each shaft's speed is output once.
TEST(Turbomachinery, OutputsAndShaftSpeedOncePerShaft) {
  TComprModel G;
  TComprform& C2 = G.AddCompressor("Second");
  C2.Owner()->Left = 400;
  std::vector<std::string> Central;
  for (const char* Box : {"Onrpm", "Onperc", "Odhw", "Oeta", "Otq", "Oncperc", "Obetamap",
                          "Osm", "Omapscalefact"})
    Central.push_back(std::string(Box) + "=True");
  std::vector<std::string> Shafts;
  for (TComprform* C : {&G.C, &C2}) C->SetOutputOptionsFromList(Central, false, Shafts);
  EXPECT_EQ(Shafts, std::vector<std::string>{"1"});
  EXPECT_TRUE(G.C.Onrpm().Checked());
  EXPECT_FALSE(C2.Onrpm().Checked());
  EXPECT_TRUE(C2.Odhw().Checked());
  C2.Odhw().SetChecked(false);  // the second compressor is not in this model's gas path
  for (const char* Box : {"Oeta", "Otq", "Oncperc", "Obetamap", "Osm", "Omapscalefact"})
    dynamic_cast<TCheckFld&>(*C2.FindComponent(Box)).SetChecked(false);
  G.M.OnGetOutputDataArrays = [&](bool) { G.M.GetOutputDataArrays(false); };
  G.C.Ocompnrs().SetChecked(false);  // the suffix is the ID "c"
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  auto Value = [&](const char* Name) {
    const int i = G.M.OutputDataArrayIndex(Name);
    EXPECT_GE(i, 0) << Name;
    return i < 0 ? -1.0 : G.M.OutputDataValue(i);
  };
  EXPECT_NEAR(Value("N1"), 16540, 1e-6);
  EXPECT_NEAR(Value("N%1"), 100, 1e-9);
  EXPECT_NEAR(Value("Eta_c"), 0.825, 1e-9);
  EXPECT_NEAR(Value("Nc_c"), 100, 1e-9);
  EXPECT_NEAR(Value("Betamap_c"), 0.5, 1e-12);
  EXPECT_NEAR(Value("SFNc_c"), 16540, 1e-6);
  EXPECT_GT(Value("SM_c"), 10);
  EXPECT_GT(Value("PWshaft_c"), 0);
  EXPECT_GT(Value("TQ_c"), 0);
  EXPECT_GE(G.M.OutputDataArrayIndex("SFpr_c"), 0);
}

TEST(Turbomachinery, ReportLines) {
  TComprModel G;
  TComprform& C = G.C;
  C.BleedsGrid().SetCells(1, 1, "Fraction constant");
  C.ApplyVarGeomSchedule().SetChecked(true);
  TStrings Lines;
  C.FormDataToLines(Lines);
  for (const char* Start : {"Shaft nr./suffix", "User specified Rotor speed", "Gear ratio",
                            "Rotor speed", "Design pressure ratio", "Map design rotor speed",
                            "Map Design Beta value", "Delta PR-1 per o vane/blade angle defl.",
                            "Variable geometry schedule:", "Compressor Bleed flows:"}) {
    const bool Found = std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) {
      return L.rfind(Start, 0) == 0;
    });
    EXPECT_TRUE(Found) << Start;
  }
}

TEST(Turbomachinery, ControlStates) {
  TComprModel G;
  TComprform& C = G.C;
  C.ModelOpt().SetItemIndex(0);
  C.InitializeControlStates();
  EXPECT_FALSE(C.Nuserspec().Enabled());
  C.ModelOpt().SetItemIndex(1);
  C.InitializeControlStates();
  EXPECT_TRUE(C.Nuserspec().Enabled());
  // The control input is shown only for external vane angle control.
  EXPECT_FALSE(C.Owner()->GetLink(ltCtrlin)->Visible);
  C.ApplyVarGeomSchedule().SetChecked(true);
  C.VarGeomExternalControl().SetChecked(true);
  C.InitializeControlStates();
  EXPECT_TRUE(C.Owner()->GetLink(ltCtrlin)->Visible);
  EXPECT_FALSE(C.VarGeomGrid().Enabled());
  EXPECT_TRUE(C.VGpreffect().Enabled());
}

}  // namespace
}  // namespace vyn::turbotest
