/*
 * Two small form variants: the lift fan inlet lets its base class fill the entry conditions and
 * then overwrites the total state with the ambient static one, and the lift fan nozzle changes
 * just its base's captions and help context.
 */
#include "components/gaspath/stovl.h"

#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"

namespace vyn {

TSTOVLLiftFanInletForm::TSTOVLLiftFanInletForm(TVyncomp* AOwner) : TInlet(AOwner) {
  SetCaption("STOVL Lift Fan Inlet Form");
  SetCompNameText("Lift Fan Inlet");
  SetHelpContext(145000);
  Aexit1().EditLabel().Caption = "Exit";
}

void TSTOVLLiftFanInletForm::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TInlet::GetInputConditionsFromLinkedComponents(Mode);
  const TAmbConditions* Amb = FreeStream();
  if (!Amb) return;
  // The fan draws from the air at rest around the aircraft: no ram pressure.
  In1.Pt = Amb->Ps;
  In1.Tt = Amb->Ts;
  In1.Composition = Amb->Composition;
  // Cp and H depend on the temperature and composition set above, so they come after them.
  In1.Cp = FCp(In1.Tt, In1.Composition);
  In1.H = FH(In1.Tt, In1.Composition);
  CalcCorrectionFactors(In1, RealGasOption());
}

TSTOVLLFNozzleForm::TSTOVLLFNozzleForm(TVyncomp* AOwner) : TExhNozzleForm(AOwner) {
  SetCaption("STOVL Lift Fan Exhaust Nozzle");
  SetCompNameText("STOVL LF Exhaust Nozzle");
  SetHelpContext(143000);
}

}  // namespace vyn
