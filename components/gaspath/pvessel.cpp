/*
 * Turns the inlet calculation into a gas source at rest by replacing its entry state and its exit
 * state. GetInputConditionsFromLinkedComponents fills In1 with air at the vessel's pressure and
 * temperature, taken from the design fields or from a linked control, and Calc runs the inlet's
 * calculation and then copies In1 to Out1. The item index of ModelOpt ties the parts together: it
 * selects the source of the state, the check made in Calc and the visibility of the control-in
 * link.
 */
#include "components/gaspath/pvessel.h"

#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"

namespace vyn {

TPVesselForm::TPVesselForm(TVyncomp* AOwner) : TInlet(AOwner) {
  SetCaption("Pressure Vessel");
  SetCompNameText("Pressure vessel");
  ID().SetText("pv");
  SetHelpContext(108000);
  ModelOpt().SetItems({"Constant user specified pressure and temperature",
                       "Use pressure and temperature control component"});
  ModelOpt().SetItemIndex(0);
  // The design pressure starts at 0, which Calc refuses, so a new vessel cannot run on its design
  // fields until a pressure is entered.
  FPvesseldes = &AddNumFld(&Design(), "Pvesseldes", "Design pressure", ptPress, 0, 0, 1e9);
  FTvesseldes = &AddNumFld(&Design(), "Tvesseldes", "Design temperature", ptTemp, 288.15, 0, 1e300);
  InletNr().EditLabel().Caption = "Vessel nr.";
  InletNr().SetHint(
      "Vessel number for defining calculation\r\norder in case of multiple vessels in\r\na model "
      "configuration.\r\nGas path starting with Vessel with \r\nlowest nr. is calculated "
      "first.\r\nIn case 2 Vessels with equal nrs. exists,\r\nVessel with lowest exit station "
      "nr. takes\r\nprecedence.");
  InletEntryStationNumber().SetCustomIDstring("station number in vessel");
  if (TControlBase* Own = FindComponent("OInletgbox")) Own->SetCaption("Vessel");

  // Nothing of the free stream, ram recovery or inlet map applies to a vessel.
  for (TControlBase* C : {static_cast<TControlBase*>(&RRuser()), static_cast<TControlBase*>(&RRdes()),
                          static_cast<TControlBase*>(&ExitStaticGroupBox()),
                          static_cast<TControlBase*>(&SetPRdesToMILstdButton()),
                          static_cast<TControlBase*>(&Owin()), static_cast<TControlBase*>(&Owcin()),
                          static_cast<TControlBase*>(&Ord()), static_cast<TControlBase*>(&OA0()),
                          static_cast<TControlBase*>(&OCaptureRatio())})
    C->SetVisible(false);
  for (const char* Name : {"AmbientGbox", "OMapgbox"})
    if (TControlBase* C = FindComponent(Name)) C->SetVisible(false);
  MapTSheet().SetTabVisible(false);
  HeatSoakTSheet().SetTabVisible(false);
  HeatSinkTSheet().SetTabVisible(false);
}

void TPVesselForm::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  const TVyncomp* P = Owner();
  // Modes up to cmDesSeries read the design fields even with the control option selected, so a
  // control acts only beyond the design modes.
  if (ModelOpt().ItemIndex() == 1 && Mode > cmDesSeries) {
    // Commanded pressure and temperature; without a control they stay as they were.
    if (const IPressTempControl* Ctrl =
            P && P->Cctrl ? PressTempControlKind.Of(P->Cctrl->Compform()) : nullptr) {
      In1.Ps = Ctrl->PressTempCtrlInput1();
      In1.Ts = Ctrl->PressTempCtrlInput2();
    }
  } else {
    In1.Ps = FPvesseldes->Value();
    In1.Ts = FTvesseldes->Value();
  }
  // At rest: the totals are the statics.
  In1.Pt = In1.Ps;
  In1.Tt = In1.Ts;
  In1.Mach = 0;
  In1.V = 0;
  In1.Composition = Air;
  // Enthalpy and heat capacity are evaluated from Tt and Composition, so both must be set before
  // this point.
  In1.H = FH(In1.Tt, In1.Composition);
  In1.Cp = FCp(In1.Tt, In1.Composition);
  In1.FARat = 0;
  CalcCorrectionFactors(In1, RealGasOption());
}

// The first condition mirrors the choice of source in GetInputConditionsFromLinkedComponents: the
// design fields are checked just when they are used. Writing the test as a negated "greater than
// 0" also rejects a value that is not a number.
bool TPVesselForm::Calc(TCalcMode Mode) {
  // The vessel's own state must be one (the inlet would speak of the free stream).
  if ((ModelOpt().ItemIndex() == 0 || Mode <= cmDesSeries) &&
      !(FPvesseldes->Value() > 0 && FTvesseldes->Value() > 0))
    return Failed("Vessel pressure and temperature must be larger than 0 in " + IDstr(), 0);
  // The base must run before the copy below, which overwrites the whole exit state it leaves in
  // Out1.
  if (!TInlet::Calc(Mode)) return false;
  // No loss between the vessel and its exit.
  Out1 = In1;
  return true;
}

void TPVesselForm::InitializeControlStates() {
  TInlet::InitializeControlStates();
  if (TVyncomp* P = Owner())
    if (TVynLink* L = P->GetLink(ltCtrlin)) {
      L->Visible = ModelOpt().ItemIndex() == 1;
      if (TModelform* M = Model()) M->TryAlllinks();
    }
}

void TPVesselForm::DesignDataToLines(TStrings& Lines) {
  TEditToLines(Lines, "Vessel pressure", "Pvesseldes", *FPvesseldes);
  TEditToLines(Lines, "Vessel temperature", "Tvesseldes", *FTvesseldes);
  TEditToLines(Lines, "Mass flow", "Wdes", Wdes());
  Lines.push_back(ReportRule('-'));
}

const TPublishedProperties* TPVesselForm::PublishedProperties() const {
  // The table is built once, on the first call, and shared by all vessels. The fields are
  // therefore given as member pointers, and the captured object serves only to reach the base's
  // table during that first call.
  static const TPublishedProperties Props = [this] {
    TPublishedProperties P = TPublishedProperties::Inherit(TInlet::PublishedProperties());
    AddNumFldProperty(P, "__Pdes", &TPVesselForm::FPvesseldes, true);
    AddNumFldProperty(P, "__Tdes", &TPVesselForm::FTvesseldes, true);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
