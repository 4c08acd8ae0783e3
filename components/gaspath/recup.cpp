/*
 * Calculates a heat exchanger whose two streams become available at different moments of one
 * evaluation. Calc turns the solver's states into heat fluxes, computes each stream once its
 * feeder is done, and goes on to the heat transfer, errors and exit conditions only when both
 * streams are there. Out1Defined and Out2Defined carry that progress between the calls, so
 * CalculationReset has to clear them before each new evaluation. Calc_Effectiveness adds two ways
 * of finding the effectiveness, and the item index of ModelOpt decides which one applies, which
 * controls are enabled and whether a volume is required.
 */
#include "components/gaspath/recup.h"

#include <bitset>
#include <cmath>

#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double Huge = 1e300;
// kg/(m3 s) per lb/(ft3 s): 0.45359237 kg / 0.3048^3 m3.
constexpr double ImperialMassFlowDensityScale = 16.0184633739;

const char* const RemarksText =
    "Default effectiveness relation: design point effectiveness versus flow 1 mass flow per unit "
    "exchanger volume, between a low and a high technology curve for primary and secondary "
    "surface recuperators, after a published textbook chart of recuperator effectiveness.\r\n"
    "Note that here a Design point relation is used to represent an off-design effect!";

}  // namespace

THXForm::THXForm(TVyncomp* AOwner) : THeatExchangerform(AOwner) {
  SetCaption("Heat Exchanger / Recuperator");
  SetHelpContext(41650);
  SetCompNameText("Recuperator");
  ID().SetText("rec");
  Two_separate_flows = true;

  ModelOpt().SetItems({"Fixed effectiveness", "Effectiveness map", "Default effectiveness relation",
                       "Custom effectiveness relation"});
  ModelOpt().SetItemIndex(0);
  ModelOpt().SetHint(
      "Default: design point effectiveness versus W/Volume relation between a low and a high "
      "technology curve of a published textbook chart.\r\nCustom: the table at the right.");

  FHXParameterGB = &Add<TGroupBox>(&General(), "HXParameterGB");
  FHXParameterGB->SetCaption("HX effectiveness parameters");
  FTechFactNumFld =
      &AddNumFld(FHXParameterGB, "TechFactNumFld", "Technology factor", ptFraction, 0, 0, 1);
  FTechFactNumFld->SetDigits(4);
  FTechFactNumFld->SetHint("Any number between 0 and 1, where\r\n0=Old Technology, 1=New Technology");
  FHXVolumeNumFld = &AddNumFld(FHXParameterGB, "HXVolumeNumFld", "HX Volume", ptVolume, 0, 0, Huge);
  FHXVolumeNumFld->SetDigits(6);
  FHXTypeRG = &Add<TRadioGrpFld>(FHXParameterGB, "HXTypeRG");
  FHXTypeRG->SetCaption("Recuperator surface type");
  FHXTypeRG->SetItems({"Primary", "Secondary"});
  FHXTypeRG->SetColumns(2);
  FHXTypeRG->SetItemIndex(0);

  FCustomHXEffGB = &Add<TGroupBox>(&General(), "CustomHXEffGB");
  FCustomHXEffGB->SetCaption("Custom effectiveness (ascending [0..1])");
  FCustomHXEffGB->SetHint(
      "Custom definition of the recuperator effectivity\r\nversus mass flow per unit volume");
  FCustomEffGrid = &Add<TNumGrid>(FCustomHXEffGB, "CustomEffGrid");
  FCustomEffGrid->SetFixedCols(0);
  FCustomEffGrid->SetColCount(2);
  FCustomEffGrid->SetRowCount(2);
  // The columns are the form's own (W/Vol, effectiveness), whatever a file stores.
  FCustomEffGrid->SetIgnoreColCountRead(true);
  FCustomEffGrid->Columns()[0].Title().SetCaption("W/Vol");
  FCustomEffGrid->Columns()[1].Title().SetCaption("Effectiveness");
  // Both columns get this format, but for the first one it is replaced by the call of
  // CustomEffGridColumns0UnitSystemChange further down; the effectiveness column keeps it.
  for (int c = 0; c < 2; ++c) FCustomEffGrid->Columns()[c].SetCustomFormat("###0.0##");
  FCustomEffGrid->Columns()[0].OnUnitSystemChange = [this](TNumColumn*) {
    CustomEffGridColumns0UnitSystemChange();
  };
  FCustomGraphButton = &Add<TButton>(FCustomHXEffGB, "CustomGraphButton");
  FCustomGraphButton->SetCaption("&Show graph");
  FCustomGraphButton->OnClick = [this](TControlBase*) { CustomGraphButtonClick(); };
  FVarTypeRGB = &Add<TRadioGrpFld>(FCustomHXEffGB, "VarTypeRGB");
  FVarTypeRGB->SetCaption("Variable");
  FVarTypeRGB->SetItems({"W/Vol    (Massflow/HX Volume)", "Rc           (Wc*Cpc/Wh*Cph)"});
  FVarTypeRGB->SetItemIndex(0);
  FVarTypeRGB->OnClick = [this](TControlBase*) { VarTypeRGBClick(); };
  CustomEffGridColumns0UnitSystemChange();

  Remarks().SetText(RemarksText);
}

// ---- form ---------------------------------------------------------------------------------------

void THXForm::AfterLoad() {
  THeatExchangerform::AfterLoad();
  const int k = ModelOpt().ItemIndex();
  // The four options have indices 0 to 3. A loaded index outside them, such as -1 or 4, becomes 1,
  // the effectiveness map, because the index is used later to pick a branch and an item text.
  if (k < 0 || k >= static_cast<int>(ModelOpt().Items().size())) ModelOpt().SetItemIndex(1);
}

// A custom table over the heat capacity rate ratio needs no volume, so option 3 counts only while
// the first variable is selected. Calc_Effectiveness and the enabling of the volume field both
// rely on this answer.
bool THXForm::UsesVolume() const {
  const int k = ModelOpt().ItemIndex();
  return k == 2 || (k == 3 && FVarTypeRGB->ItemIndex() == 0);
}

void THXForm::InitializeControlStates() {
  THeatExchangerform::InitializeControlStates();
  const int k = ModelOpt().ItemIndex();
  // The base has just set the enabled state of this field; it is kept and only widened by the case
  // of design specification 3, so the base call must come first.
  Qdes().SetEnabled(Qdes().Enabled() || (DesignSpec() == 3 && ControlActiveForCfgAndCase(Qdes(), true)));
  // With the effectiveness specified the heat flux is where its iteration starts.
  Qdes().EditLabel().Caption = DesignSpec() == 3 ? "Heat flux iteration start" : "Heat flux";
  EffNumFld().SetEnabled(k == 0 && ControlActiveForCfgAndCase(EffNumFld(), true));
  auto EnableGroup = [](TControlBase& G, bool On) {
    G.SetEnabled(On);
    for (TControlBase* C : G.Children()) C->SetEnabled(On);
  };
  // The whole group is switched first and the lines below then narrow it per control, so their
  // order matters. With option 3 over the capacity ratio, for example, the group is on while the
  // technology factor, surface type and volume in it are all off.
  EnableGroup(*FHXParameterGB, k > 1);
  FTechFactNumFld->SetEnabled(k == 2);
  FHXTypeRG->SetEnabled(k == 2);
  EnableGroup(*FCustomHXEffGB, k == 3);
  // The present state is part of the condition, so this line can only switch the field off, never
  // on again after the group was disabled.
  FHXVolumeNumFld->SetEnabled(FHXVolumeNumFld->Enabled() && UsesVolume());
  MapTSheet().SetTabVisible(k == 1);
  // The heading, scale and unit of the first table column depend on the selected variable, and a
  // click on that choice reaches them through this call.
  CustomEffGridColumns0UnitSystemChange();
}

void THXForm::VarTypeRGBClick() {
  if (Showing()) InitializeControlStates();
}

void THXForm::CustomGraphButtonClick() {
  // The handler is optional. Calling an empty std::function would throw, so without one the button
  // does nothing.
  if (OnShowCustomGraph) OnShowCustomGraph(*this);
}

// Keeps the first table column in step with the selected variable and unit system. The capacity
// ratio has no dimension, so it takes scale 1, no unit text and an early return. For W/Vol the
// scale is the SI value of one displayed unit: 2 lb/(ft3 s) corresponds to about 32.04 kg/(m3 s).
void THXForm::CustomEffGridColumns0UnitSystemChange() {
  TNumColumn& Col = FCustomEffGrid->Columns()[0];
  if (FVarTypeRGB->ItemIndex() == 1) {
    Col.Title().SetCaption("Wc*Cpc/Wh*Cph");
    Col.SetCustomScale(1);
    Col.SetParType(ptRatio);
    Col.SetCustomUnitStr("");
    Col.SetCustomFormat("");
    return;
  }
  const bool Imperial = Col.UnitSystem() == usImperial;
  Col.Title().SetCaption("W/Vol");
  Col.SetParType(ptNone);
  Col.SetCustomScale(Imperial ? ImperialMassFlowDensityScale : 1);
  Col.SetCustomUnitStr(Imperial ? "[lb/ft\u00b3s]" : "[kg/m\u00b3s]");
  Col.SetCustomFormat(Imperial ? "0.0000##" : "0.00##");
}

// ---- the run ------------------------------------------------------------------------------------

void THXForm::ResetComp() {
  THeatExchangerform::ResetComp();
  istate2 = ierror2 = 0;
  Initialized = false;
}

bool THXForm::CalcInit() {
  // Called for both places in the calculation order: the transfer functions and bleeds once.
  if (!Initialized) {
    if (!THeatExchangerform::CalcInit()) return false;
    // Set only after the base has succeeded, so a failed initialisation is tried again on the next
    // call instead of being taken as done.
    Initialized = true;
    FVolumeMessage = "Heat exchanger volume\r\ncannot be ";
  }
  // No design flow yet: the stream met first sets the scale of the heat flux states.
  In1des.W = In2des.W = 0;
  return true;
}

bool THXForm::StatesDefinedInThisRun() const {
  const TModelform* M = Model();
  // The number in istate1 alone proves nothing, since it can be left from an earlier definition.
  // The range tests come first so that the lookups use a valid index; then the entry must carry
  // this component's ID and the description "Q1".
  return M && istate1 >= 1 && istate1 <= M->Nstates && istate1 <= MaxStates &&
         M->StateCompID(istate1) == ShortIDstr() && M->StateDescription(istate1) == "Q1";
}

bool THXForm::DefineStatesAndErrors(TCalcMode Mode) {
  // The second call of one definition finds the states of the first.
  if (StatesDefinedInThisRun()) return true;
  if (!THeatExchangerform::DefineStatesAndErrors(Mode)) return false;
  if (TModelform* M = Model()) {
    M->AddState(istate2, ShortIDstr(), "Q2");
    M->AddError(ierror2, ShortIDstr(), "Q2-Qstate2");
  }
  return true;
}

// Inverse of the conversion in Calc, so both must use the same scale and offset. With Qdescalc and
// the scale both at 100 kW, a Qstate2 of 110 kW gives state 1.1, and Calc turns 1.1 back into 110
// kW.
bool THXForm::SetStateFromData() {
  if (!THeatExchangerform::SetStateFromData()) return false;
  if (TModelform* M = Model(); M && istate2 >= 1)
    M->State(istate2) = (Qstate2 - Qdescalc) / HeatFluxScale(Qdesinit, 0, 0) + 1;
  return true;
}

void THXForm::CalculationReset() {
  THeatExchangerform::CalculationReset();
  // If these flags stayed set, Calc would skip both streams in the next evaluation and carry on
  // with the old exit states.
  Out1Defined = Out2Defined = false;
}

bool THXForm::Calc_Effectiveness(TCalcMode Mode) {
  const int k = ModelOpt().ItemIndex();
  // Options 2 and 3 can divide the flow by the volume, so a volume of practically zero is refused
  // before the division. A table over the capacity ratio passes without a volume.
  if (k > 1 && UsesVolume() && FHXVolumeNumFld->Value() < 1e-14)
    return HXFailed(FVolumeMessage + FHXVolumeNumFld->Text(), 0);
  // For options 0 and 1 the base's result is final. For options 2 and 3 the code below replaces
  // Eff, so this call has to come first.
  if (!THeatExchangerform::Calc_Effectiveness(Mode)) return false;
  if (k != 2 && k != 3) return true;
  if (k == 2) {
    // Interpolates linearly between the two technology lines. For a primary surface at G = 10 and
    // a technology factor of 0.5, Low is 0.88514 and High is 0.912308, which gives an EffMap of
    // 0.898724.
    const double G = In1.W / FHXVolumeNumFld->Value();
    const bool Primary = FHXTypeRG->ItemIndex() == 0;
    const double Low = Primary ? 0.93074 - 0.00456 * G : 0.86 - 0.0066667 * G;
    const double High = Primary ? 0.958462 - 0.0046154 * G : 0.929412 - 0.0064706 * G;
    EffMap = Low + FTechFactNumFld->Value() * (High - Low);
  } else {
    const double x = FVarTypeRGB->ItemIndex() == 1 ? Rc : In1.W / FHXVolumeNumFld->Value();
    int Row = 0;
    double Fraction = 0;
    // The first call finds the table row and the fraction within it for x; the second uses them to
    // read the effectiveness column. If either fails, the calculation fails.
    if (!FCustomEffGrid->GetInterpPars(0, true, x, Row, Fraction) ||
        !FCustomEffGrid->GetInterpVal(1, Row, Fraction, EffMap))
      return false;
  }
  // The relation or table gives the shape; the design point fixes the level.
  TMap2in_1out& EM = EffectivenessMap();
  // The design run stores the ratio between the specified and the read effectiveness, and other
  // modes reuse it, so a design run must come first. With EffDes 0.85 and EffMap 0.90 the factor
  // is 0.9444; an EffMap of 0.88 off design then gives 0.8311.
  if (Mode == cmDesign) {
    Eff = EffDes;
    EM.SF[iSFeffness] = EffDes / NonZero(EffMap, "Effectiveness of the relation at the design point");
  } else {
    Eff = EM.SF[iSFeffness] * EffMap;
  }
  return true;
}

bool THXForm::Calc(TCalcMode Mode) {
  if (!THeatExchangerform::Calc(Mode)) return false;
  // In a design run, or when no second state exists, the design heat flux is used directly.
  // Otherwise a state of 1 stands for exactly that flux and the deviation from 1 is multiplied by
  // the scale.
  Qstate2 = Mode == cmDesign || istate2 < 1
                ? Qdescalc
                : (StateValue(istate2) - 1) * HeatFluxScale(Qdesinit, 0, 0) + Qdescalc;

  // Each stream once per evaluation, as soon as its feeding component has been calculated.
  if (FeederCalculated(ltIn1) && !Out1Defined) {
    if (!CalcFlow(Mode, 1, HeatSoakTFnr, VoldynTFnr1, VoldynTFnr2,
                  HeatX().Checked() && HeatSoakTSheet().TabVisible(), CalcDp1Fund().Checked(),
                  Voldyn().Checked() && VoldynTSheet().TabVisible(), DpOptions1().ItemIndex(),
                  MapDp1.get(), A1().Value(), Volume().Value(), Qstate1, AGmtl().Value(),
                  FCds().Value(), Mmtl().Value(), CPmtl().Value(), Lmtl().Value(), Kmtl().Value(),
                  0, 0, Dprel1().Value(), dprel1des().Value(), WcDp1mapdes().Value(),
                  OverallInFlowGasComposition, In1, Out1, In1des, Thsoak, Qhsoak, Tauhsoak, Uhsoak,
                  FChsoak, MapDp1->SF[iSFdp], MapDp1->SF[iSFwc], dPtrelaerodyn1, Mdot))
      return false;
    // Set only after CalcFlow has succeeded; the component's later call in this evaluation then
    // leaves the stream alone.
    Out1Defined = true;
  }
  // A separate test rather than an alternative to the first, so one call can compute both streams
  // when both feeders are already done.
  if (FeederCalculated(ltIn2) && !Out2Defined) {
    if (!CalcFlow(Mode, 2, HeatSoakTFnr_2, VoldynTFnr1_2, VoldynTFnr2_2,
                  HeatX_2().Checked() && HeatSoakTSheet().TabVisible(), CalcDp2Fund().Checked(),
                  Voldyn2().Checked() && VoldynTSheet().TabVisible(), DpOptions2().ItemIndex(),
                  MapDp2.get(), A2().Value(), Volume2().Value(), Qstate2, AGmtl_2().Value(),
                  FCds_2().Value(), Mmtl_2().Value(), Cpmtl_2().Value(), Lmtl_2().Value(),
                  Kmtl_2().Value(), 0, 0, Dprel2().Value(), dprel2des().Value(),
                  WcDp2Mapdes().Value(), OverallInFlowGasComposition, In2, Out2, In2des, Thsoak_2,
                  Qhsoak_2, Tauhsoak2, Uhsoak2, FChsoak2, MapDp2->SF[iSFdp], MapDp2->SF[iSFwc],
                  dPtrelaerodyn2, Mdot_2))
      return false;
    Out2Defined = true;
  }
  if (!Out1Defined || !Out2Defined) return true;  // the other call completes the component

  In1.Cp = FCp(In1.Tt, In1.Composition);
  In2.Cp = FCp(In2.Tt, In2.Composition);
  if (!CalcHeatFluxes(Mode, HeatX_internal().Checked() && InternalHeatSoakTSheet().TabVisible(),
                      AeffhxFld().Value(), FChxratiodesFld().Value(), MhxwallFld().Value(),
                      CphxwallFld().Value(), DwallhxFld().Value(), KhxwallFld().Value(),
                      TauFactorFld().Value()))
    return false;

  // The errors compare the fluxes assumed for the streams with those from the heat transfer, so
  // they are set after CalcHeatFluxes and only beyond the design mode. Each is made relative: with
  // Qstate2 at 105 kW, Q2 at 100 kW and a scale of 100 kW, the second error is 0.05.
  if (Mode > cmDesign) {
    const double Scale1 = HeatFluxScale(Qdescalc, In1des.W, 0);
    const double Scale2 = HeatFluxScale(Qdescalc, In2des.W, 0);
    SetError(ierror1, (Qstate1 - Q1) / Scale1);
    SetError(ierror2, (Qstate2 - Q2) / Scale2);
  }

  TModelform* M = Model();
  const bool Batch = M && M->Options.ContinueOnError;
  // The pairs hold the addresses of Out1 and Out2, so the equilibrium calculation works on the
  // members themselves and not on copies.
  const std::pair<TGasconditions*, double> Exits[2] = {{&Out1, Aexit1().Value()},
                                                       {&Out2, Aexit2().Value()}};
  for (const auto& [Exit, Value] : Exits) {
    std::string ErrStr;
    int ErrCode = 0;
    if (!SetEquilibriumConditions(ErrLoc(), Mode, Acrcy(), ExitStaticOption(), Value, *Exit,
                                  !Batch, ErrStr, ErrCode)) {
      if (M) M->LogErrorMessage(ErrStr, ErrCode, M->Options.Report.ChemEqCalc);
      return false;
    }
  }

  SetStreamDifferences();
  TR = Out1.Tt / In1.Tt;
  TR2 = Out2.Tt / In2.Tt;
  return true;
}

bool THXForm::CalcEnd(TCalcMode Mode) {
  // While one stream is still open there is nothing to finish, so this reports success and leaves
  // the base's work to the call that finds both streams computed.
  if (!Out1Defined || !Out2Defined) return true;
  return THeatExchangerform::CalcEnd(Mode);
}

bool THXForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!THeatExchangerform::CalcAdditionalOutput(Mode, Converged)) return false;
  dS2 = FS(Out2.Tt, Out2.Pt, Out2.Composition) - FS(In2.Tt, In2.Pt, In2.Composition);
  return true;
}

// ---- report lines -----------------------------------------------------------------------------------

void THXForm::GeneralDataToLines(TStrings& Lines) {
  THeatExchangerform::GeneralDataToLines(Lines);
  const int k = ModelOpt().ItemIndex();
  if (k == 2 || k == 3) Lines.push_back(ModelOpt().Items()[std::size_t(k)]);
  // The enabled state decides what is reported, so the lines reflect the last
  // InitializeControlStates; the volume, for instance, is left out when the selected option does
  // not use it.
  if (FHXVolumeNumFld->Enabled())
    TEditToLines(Lines, FHXVolumeNumFld->EditLabel().Caption, "Volhx", *FHXVolumeNumFld);
  if (FTechFactNumFld->Enabled())
    TEditToLines(Lines, FTechFactNumFld->EditLabel().Caption, "Fhxtech", *FTechFactNumFld);
  if (FHXTypeRG->Enabled() && FHXTypeRG->ItemIndex() >= 0)
    Lines.push_back(FHXTypeRG->Items()[std::size_t(FHXTypeRG->ItemIndex())]);
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  Lines.push_back("Custom effectiveness tabel:");
  Lines.push_back(ReportRule('-'));
  std::vector<std::string> Table;
  // The two set bits stand for the two columns of the grid. The table is written whichever
  // effectiveness option is selected.
  FCustomEffGrid->AddToLines(Table, std::bitset<256>(0b11), "", 25, true);
  for (const std::string& L : Table) Lines.push_back("   " + L);
  Lines.push_back(ReportRule('-'));
}

void THXForm::MapDataToLines(TStrings& Lines) {
  THeatExchangerform::MapDataToLines(Lines);
  Lines.push_back(ReportRule('-'));
}

void THXForm::StateErrorInfoToLines(TStrings& Lines) {
  THeatExchangerform::StateErrorInfoToLines(Lines);
  Lines.push_back(Format("State 2  %5d    %-s", {istate2, std::string("Heat flux Q2")}));
  Lines.push_back(Format("Error 2  %5d    %-s", {ierror2, std::string("Q2 - Qstate2")}));
  Lines.push_back(ReportRule('-'));
}

// ---- the dynamic models' recuperator -------------------------------------------------------------

THXrecupDynForm::THXrecupDynForm(TVyncomp* AOwner) : THXForm(AOwner) {
  SetCompNameText("Dynamic Recuperator");
  // More than a matter of display: Calc passes heat soakage to the streams only if this tab is
  // visible and the stream's own box is checked.
  HeatSoakTSheet().SetTabVisible(true);
  HeatSoak2Panel().SetVisible(true);
}

}  // namespace vyn
