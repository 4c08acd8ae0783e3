/*
 * Models a heat exchanger in which a gas stream gives heat to a coolant that is not a neighbouring
 * component but a mass flow, an inlet temperature and either water properties or a fixed Cp.
 * CalcInit refuses empty design inputs, GetInputConditionsFromLinkedComponents turns the fields,
 * or a control component's values, into the coolant entry state, and Calc runs the gas path once
 * and then iterates the coolant exit against the heat fluxes. Off-design evaluations build on the
 * coolant state left by a design evaluation. For outputs, a scoped flag makes the coolant stations
 * count as linked.
 */
#include "components/gaspath/intcool.h"

#include <cmath>

#include "components/gaspath/heattransfer.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int MaxCoolantPasses = 40;
constexpr int IterationHelpContext = 81401;

// Sets Flag for the lifetime of the guard (also when an exception leaves the scope).
class TFlagScope {
 public:
  // The former value is kept, not just assumed to be the opposite, so nested guards on one flag
  // unwind correctly.
  TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FWas(Flag) { FFlag = Value; }
  ~TFlagScope() { FFlag = FWas; }
  // A copy would write the old value back a second time, possibly while the first guard is still
  // meant to hold.
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  // Held by reference, so the flag must outlive the guard.
  bool& FFlag;
  bool FWas;
};

}  // namespace

TIntCoolForm::TIntCoolForm(TVyncomp* AOwner) : THeatExchangerform(AOwner) {
  SetCaption("InterCoolerForm");
  SetHelpContext(110000);
  SetCompNameText("Intercooler");
  Two_separate_flows = true;

  // ---- coolant: off design (or from a control) and at the design point
  FIntCoolerExternalControl = &Add<TCheckFld>(&General(), "IntCoolerExternalControl");
  FIntCoolerExternalControl->SetCaption("External control of coolant flow");
  FIntCoolerExternalControl->SetHint(
      "Control the intercooler coolant flow with an Intercooler control component.");
  FIntCoolerExternalControl->OnClick = [this](TControlBase*) { IntCoolerExternalControlClick(); };
  FUseIntCoolCtrlLabel = &Add<TLabel>(&General(), "UseIntCoolCtrlLabel");
  FUseIntCoolCtrlLabel->SetCaption("Use an intercooler control component !");
  FUseIntCoolCtrlLabel->SetVisible(false);
  FCtrlGroupBox = &Add<TGroupBox>(&General(), "CtrlGroupBox");
  FCtrlGroupBox->SetCaption("Coolant control input");
  FWCoolantFld = &AddNumFld(FCtrlGroupBox, "WCoolantFld", "Mass flow", ptMassflow, 0, 0, 10000);
  FTinCoolantFld =
      &AddNumFld(FCtrlGroupBox, "TinCoolantFld", "Inlet temperature", ptTemp, 0, 0, 1000);
  FDesGroupBox = &Add<TGroupBox>(&Design(), "DesGroupBox");
  FDesGroupBox->SetCaption("Coolant ");
  FWdesCoolantFld = &AddNumFld(FDesGroupBox, "WdesCoolantFld", "Mass flow", ptMassflow, 0, 0, 1e12);
  FTindesCoolantFld =
      &AddNumFld(FDesGroupBox, "TindesCoolantFld", "Inlet temperature", ptTemp, 0, 0, 1e6);
  FCoolantTypeRGrpFld = &Add<TRadioGrpFld>(FDesGroupBox, "CoolantTypeRGrpFld");
  FCoolantTypeRGrpFld->SetCaption("Type");
  // The first text doubles as the report line for a water coolant in DesignDataToLines, so
  // rewording or reordering the items changes the report too.
  FCoolantTypeRGrpFld->SetItems({"Water (Cp from chem.model)", "Other, specify"});
  FCoolantTypeRGrpFld->SetItemIndex(0);
  FCoolantTypeRGrpFld->OnClick = [this](TControlBase*) { CoolantTypeRGrpFldClick(); };
  FCpcoolantFld = &AddNumFld(FDesGroupBox, "CpcoolantFld", "Cp", ptCpS, 0, 0, 1e12);
  for (TNumFld* F : {FWCoolantFld, FWdesCoolantFld}) F->SetDigits(4);
  for (TNumFld* F : {FTinCoolantFld, FTindesCoolantFld, FCpcoolantFld}) F->SetDigits(2);
  for (TNumFld* F : {FWCoolantFld, FTinCoolantFld}) F->SetTag(22);

  ModelOpt().SetCaption("Off-design effectiveness");
  ModelOpt().SetVisible(false);
  WCpMapDes1().EditLabel().Caption = "Map design heat capacity rate (W.Cp) flow 1 (gas)";
  WCpMapDes2().EditLabel().Caption = "Map design heat capacity rate (W.Cp) flow 2 (coolant)";
  WCpMapDes1UnitSystemChange();
  DPresetQdesCheckFld().SetCaption(
      "Reset Design Heat flux to value resulting from iteration for a given Effectiveness");
  // The coolant has no pressure loss and no exit area of its own.
  FlowDp1TSheet().SetCaption("Pressure loss");
  FlowDp2TSheet().SetTabVisible(false);
  Aexit2().SetVisible(false);
  dprel2des().SetVisible(false);
}

// Unit text and scale must change together, or the number shown would not match its unit. Every
// system other than Imperial gets the SI text and a scale of 1.
void TIntCoolForm::SetWCpMapDesUnits(TNumFld& Fld, TUnitSystem Us) {
  const bool Imperial = Us == usImperial;
  Fld.SetCustomUnitStr(Imperial ? "[Btu/R s]" : "[J/K s]");
  Fld.SetCustomScale(Imperial ? ImperialHeatCapacityRateScale : 1.0);
  Fld.SetCustomFormat("0.00###");
}

// ---- form ---------------------------------------------------------------------------------------

void TIntCoolForm::InitializeControlStates() {
  THeatExchangerform::InitializeControlStates();
  // Cp is an input just for a specified coolant; for water it comes from the property functions.
  FCpcoolantFld->SetEnabled(!WaterCoolant() && ControlActiveForCfgAndCase(*FCpcoolantFld, true));
  // The control input follows the stored box here, the one place a drop, a load (both through
  // AfterLoad) and a click pass: a link shown for an unchecked box refuses every run.
  const bool External = FIntCoolerExternalControl->Checked();
  FUseIntCoolCtrlLabel->SetVisible(External);
  TVyncomp* P = Owner();
  // Without an owner or a control input link the rest is skipped: the label is already set, but
  // the control group keeps the state the base class gave it.
  TVynLink* L = P ? P->GetLink(ltCtrlin) : nullptr;
  if (!L) return;
  const bool Shown = Showing();
  auto Enable = [&](TControlBase& C) {
    // With the form hidden, the configuration and case test is bypassed and the external control
    // box alone decides.
    C.SetEnabled(!External && (!Shown || ControlActiveForCfgAndCase(C, true)));
  };
  Enable(*FCtrlGroupBox);
  for (TControlBase* C : FCtrlGroupBox->Children()) Enable(*C);
  // This method runs on many occasions, so the model's links are retried just when the visibility
  // really changes.
  if (L->Visible == External) return;
  L->Visible = External;
  // During a load the visibility is still set, but the retry of all links is left out.
  if (TModelform* M = Model(); M && !M->Loading) M->TryAlllinks();
}

void TIntCoolForm::CoolantTypeRGrpFldClick() {
  if (Showing()) InitializeControlStates();
}

// Unlike the coolant type click, this one does not ask whether the form is showing: the link's
// visibility has to follow the box on a hidden form as well.
void TIntCoolForm::IntCoolerExternalControlClick() { InitializeControlStates(); }

// ---- published values -----------------------------------------------------------------------

std::string TIntCoolForm::PropUnusedWhy(const std::string& PropName) const {
  // Only the gas flows through a duct of the exchanger: the coolant takes its heat at constant
  // pressure, whatever its loss option holds.
  if (PropName == "_dPrel2" || PropName == "_SFdp2" || PropName == "_SFwc2")
    return "the coolant has no pressure loss";
  return THeatExchangerform::PropUnusedWhy(PropName);
}

// ---- the run ------------------------------------------------------------------------------------

bool TIntCoolForm::CalcInit() {
  if (!THeatExchangerform::CalcInit()) return false;
  auto Refuse = [this](const char* What) {
    CompMessageDlg(std::string(What) + " cannot be 0 in\r\n" + CompNameText(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  // The limit of 1e-14 stands in for zero and also stops negative values. These checks cover the
  // design inputs; the off-design temperature is checked when it is read.
  if (FWdesCoolantFld->Value() < 1e-14) return Refuse("Design coolant inlet mass flow");
  if (FTindesCoolantFld->Value() < 1e-14) return Refuse("Design coolant inlet temperature");
  if (!WaterCoolant() && FCpcoolantFld->Value() < 1e-14) return Refuse("User specified Coolant Cp");
  return true;
}

void TIntCoolForm::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  // The coolant stations have no neighbour during the calculation.
  if (TVyncomp* P = Owner()) P->Cin2 = P->Cout2 = nullptr;
  THeatExchangerform::GetInputConditionsFromLinkedComponents(Mode);
  if (FIntCoolerExternalControl->Checked() && Owner() && Owner()->Cctrl)
    if (const IIntercoolerControl* Ctrl = IntercoolerControlKind.Of(Owner()->Cctrl->Compform())) {
      // The control's values go through the off-design fields, so the code below reads the same
      // two fields whether a user or a control filled them.
      SetRunResult(*FWCoolantFld, Ctrl->ICCtrlInput1());
      SetRunResult(*FTinCoolantFld, Ctrl->ICCtrlInput2());
    }
  const bool Water = WaterCoolant();
  if (Mode == cmDesign) {
    // This call throws on an unusable temperature, so it comes before the property functions FH
    // and FCp take it.
    In2des.Tt = CoolantInletTemperature(*FTindesCoolantFld, *FDesGroupBox);
    In2des.W = FWdesCoolantFld->Value();
    In2des.Pt = P_slst;
    In2des.Wgas = 0;
    if (Water) {
      In2des.Composition = Waterliquid;
      In2des.H = FH(In2des.Tt, In2des.Composition);
      In2des.Wliquid = In2des.W;
      In2des.Cp = FCp(In2des.Tt, In2des.Composition);
    } else {
      // A specified coolant has no composition, hence no absolute enthalpy. Its entry enthalpy is
      // set to 0 and serves as the reference from which CoolantExit measures the rise.
      In2des.Composition = EmptyComposition;
      In2des.H = 0;
      In2des.Wliquid = 0;
      In2des.Cp = FCpcoolantFld->Value();
    }
    ResetInputToDesign(*FWCoolantFld, FWdesCoolantFld->Value());
    ResetInputToDesign(*FTinCoolantFld, FTindesCoolantFld->Value());
    In1des.Cp = FCp(In1des.Tt, In1des.Composition);
    In1 = In1des;
    In2 = In2des;
    return;
  }
  // Pressure and composition are not written here, nor Cp and H for a specified coolant: In2 keeps
  // them from the design branch, which therefore has to run first.
  In2.W = FWCoolantFld->Value();
  In2.Tt = CoolantInletTemperature(*FTinCoolantFld, *FCtrlGroupBox);
  if (Water) {
    In1.Cp = FCp(In1.Tt, In1.Composition);
    In1.H = FH(In1.Tt, In1.Composition);
    In2.Cp = FCp(In2.Tt, In2.Composition);
    In2.H = FH(In2.Tt, In2.Composition);
    In2.Wliquid = In2.W;
  }
}

// Returns the field's value if it is finite and above 0. NaN fails the first comparison, infinity
// the second test. It throws because its caller returns nothing that could report failure.
double TIntCoolForm::CoolantInletTemperature(TNumFld& Fld, const TGroupBox& Group) const {
  const double T = Fld.Value();
  if (T > 0 && std::isfinite(T)) return T;
  // Left at its default of 0, or handed over so by a control: no coolant is that cold, whatever
  // its kind, and the gas properties of water cannot be taken there.
  std::string Text = "Coolant inlet temperature (" + FloatToStr(T) +
                     " K) is no absolute temperature: it must be above 0 K.\r\n\"" +
                     Fld.ShownCaption() + "\" (" + Trim(Group.ShownName()) + ") in " + ShownName();
  // Just the off-design field can have been filled by the control, so the message names the
  // control for that field alone.
  if (&Fld == FTinCoolantFld && FIntCoolerExternalControl->Checked() && Owner() && Owner()->Cctrl)
    if (const TVyncompform* Ctrl = Owner()->Cctrl->Compform())
      Text += ", set by " + Ctrl->ShownName();
  throw Vynexception(Text);
}

bool TIntCoolForm::RunDrives(const TControlBase& Field) const {
  // An external control sets the coolant's flow and temperature.
  if ((&Field == FWCoolantFld || &Field == FTinCoolantFld) && FIntCoolerExternalControl->Checked())
    return true;
  return THeatExchangerform::RunDrives(Field);
}

// With design option 3 the effectiveness is the input and its field is left alone. Otherwise it
// follows from the design heat flux and is range-checked before being written to the field, so a
// refused value never shows there.
bool TIntCoolForm::CalcEffdes() {
  if (DesignSpec() == 3) {
    EffDes = EffdesNumFld().Value();
    return DesignEffectivenessInRange(EffDes);
  }
  if (!EffdesFromDesignHeatFlux()) return false;
  if (!DesignEffectivenessInRange(EffDes)) return false;
  SetRunResult(EffdesNumFld(), EffDes);
  return true;
}

// Energy balance of the coolant for the present Q2, which is positive when the coolant receives
// heat. Calc calls it repeatedly while Q2 settles.
bool TIntCoolForm::CoolantExit() {
  // Also keeps the division by Out2.W below from meeting a zero flow.
  if (Out2.W < 1e-14) {
    // No coolant: it would leave at the gas entry temperature.
    Out2.Tt = In1.Tt;
    Out2.H = WaterCoolant() ? FH(Out2.Tt, Out2.Composition) : 0;
    return true;
  }
  Out2.H = (In2.H * In2.W + Q2) / Out2.W;
  if (!WaterCoolant()) {
    // Example in SI units: 2 kg/s entering at 300 K with H = 0, Cp 4200 and Q2 = 84000 W gives
    // Out2.H = 42000 and an exit at 310 K.
    Out2.Tt = (Out2.H - In2.H) / NonZero(FCpcoolantFld->Value(), "Coolant Cp") + In2.Tt;
    return true;
  }
  return GetT(Out2.H, Out2.Composition, Acrcy(), Out2.Tt, StationLoc(ltOut2));
}

bool TIntCoolForm::Calc(TCalcMode Mode) {
  if (!THeatExchangerform::Calc(Mode)) return false;
  const double Qref = HeatFluxScale(Qdes().Value(), In1des.W, 0);
  // Both exits start as copies of the entries, giving the first heat flux calculation defined exit
  // states and Out2 its mass flow and composition.
  Out1 = In1;
  Out2 = In2;
  auto HeatFluxes = [&] {
    return CalcHeatFluxes(Mode, HeatX_internal().Checked(), AeffhxFld().Value(),
                          FChxratiodesFld().Value(), MhxwallFld().Value(), CphxwallFld().Value(),
                          DwallhxFld().Value(), KhxwallFld().Value(), TauFactorFld().Value());
  };
  if (!HeatFluxes()) return false;
  // The gas path works with this value and is not repeated in the loop below, which calls
  // HeatFluxes again but not CalcFlow.
  Qstate1 = Q1;

  // The gas: the duct path with the heat it gives.
  if (!CalcFlow(Mode, 1, HeatSoakTFnr, VoldynTFnr1, VoldynTFnr2, HeatX().Checked(),
                CalcDp1Fund().Checked(), Voldyn().Checked(), DpOptions1().ItemIndex(), MapDp1.get(),
                A1().Value(), Volume().Value(), Qstate1, AGmtl().Value(), FCds().Value(),
                Mmtl().Value(), CPmtl().Value(), Lmtl().Value(), Kmtl().Value(), 0, 0,
                Dprel1().Value(), dprel1des().Value(), WcDp1mapdes().Value(),
                OverallInFlowGasComposition, In1, Out1, In1des, Thsoak, Qhsoak, Tauhsoak, Uhsoak,
                FChsoak, MapDp1->SF[iSFdp], MapDp1->SF[iSFwc], dPtrelaerodyn1, Mdot))
    return false;

  // The coolant exit, passed until the heat it receives settles (the wall's share depends on
  // the exit temperature). At most 40 passes; reaching a 41st fails.
  Q2 = -Qstate1;
  bool Converged = false;
  for (int Pass = 1; Pass <= MaxCoolantPasses + 1; ++Pass) {
    // HeatFluxes renews Q2, so the value that produced the present exit state is saved for
    // comparison.
    const double Q2prev = Q2;
    if (!CoolantExit() || !HeatFluxes()) return false;
    if (Pass > MaxCoolantPasses) break;
    // The change is measured against the fixed Qref, not against Q2, which may be near zero. With
    // Qref = 100000 and an accuracy of 0.0001, a step from 50000 to 49995 gives 0.00005 and ends
    // the loop. Out2 then belongs to Q2prev, within that tolerance.
    if (Acrcy() > std::abs(Q2prev - Q2) / std::abs(Qref)) {
      Converged = true;
      break;
    }
  }
  if (!Converged)
    return HXFailed("No convergence in Intercooler end temperature iteration\r\n" + IDstr(),
                    IterationHelpContext);

  SetStreamDifferences();
  return true;
}

// ---- outputs: the coolant stations count as linked ----------------------------------------------

bool TIntCoolForm::StationLinked(TLinktype Link) const {
  // Answers from the flag, so the reply changes with the guards in the output methods, whereas
  // HasLink and CheckLinkForOutput say yes for these stations at any time.
  if (Link == ltIn2 || Link == ltOut2) return FCoolantStationsLinked;
  return THeatExchangerform::StationLinked(Link);
}

bool TIntCoolForm::HasLink(TLinktype LinkType) {
  return LinkType == ltIn2 || LinkType == ltOut2 || THeatExchangerform::HasLink(LinkType);
}

bool TIntCoolForm::CheckLinkForOutput(TLinktype LinkType, TGasioLinkPar Par) {
  return LinkType == ltIn2 || LinkType == ltOut2 ||
         THeatExchangerform::CheckLinkForOutput(LinkType, Par);
}

bool TIntCoolForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  bool Result = false;
  {
    // A coolant of no composition has no gas properties to complete.
    TFlagScope Linked(FCoolantStationsLinked, WaterCoolant());
    Result = THeatExchangerform::CalcAdditionalOutput(Mode, Converged);
  }
  // The fields of the chosen design quantity follow the present entries after each converged point
  // (not in every evaluation: writing fields is no work for the solver's hot path).
  if (Converged) CalcQdes();
  return Result;
}

void TIntCoolForm::OutputDataTo(TOutputTarget Target) {
  // True for either kind of coolant here, unlike in CalcAdditionalOutput, so a specified coolant's
  // stations are written out as well.
  TFlagScope Linked(FCoolantStationsLinked, true);
  THeatExchangerform::OutputDataTo(Target);
}

void TIntCoolForm::Set_Station_and_Par_NumberStrings(TOutputTarget Target) {
  // The base class goes first so that the coolant names set below are the ones that remain.
  THeatExchangerform::Set_Station_and_Par_NumberStrings(Target);
  const std::string Par = CompParID();
  InStatstr2 = "w_in" + Par;
  OutStatstr2 = "w_out" + Par;
}

// ---- report lines -----------------------------------------------------------------------------------

void TIntCoolForm::GeneralDataToLines(TStrings& Lines) {
  THeatExchangerform::GeneralDataToLines(Lines);
  if (FIntCoolerExternalControl->Checked()) {
    Lines.push_back("Coolant flow externally controlled");
  } else {
    TEditToLines(Lines, "Coolant mass flow", "Wcool", *FWCoolantFld);
    TEditToLines(Lines, "Coolant inlet temperature", "Tincool", *FTinCoolantFld);
  }
  Lines.push_back(ReportRule('-'));
}

// Replaces the base class's design lines instead of extending them, unlike GeneralDataToLines.
void TIntCoolForm::DesignDataToLines(TStrings& Lines) {
  TEditToLines(Lines, "Coolant design mass flow", "Wcool", *FWdesCoolantFld);
  TEditToLines(Lines, "Coolant design inlet temperature", "Tincool", *FTindesCoolantFld);
  if (WaterCoolant())
    Lines.push_back(FCoolantTypeRGrpFld->Items()[0]);
  else
    TEditToLines(Lines, "User specified Coolant Cp", "Cpcool", *FCpcoolantFld);
  Lines.push_back(ReportRule('-'));
}

}  // namespace vyn
