// The pressure vessel: a gas source at rest. An inlet whose entry is a vessel of standard air at a
// given total pressure and temperature instead of the free stream; the inlet's mass-flow state
// decides the flow, and the vessel delivers its stagnant state without loss:
//     Out1.Pt = P_vessel, Out1.Tt = T_vessel, Mach 0.
// The pressure and temperature are the design values, or, off design with the control option,
// the commands of a pressure and temperature control on the control-in link.
//
// Units: SI (Pa, K).
#pragma once

#include <string>

#include "components/gaspath/inlet.h"
#include "model/ctrlinputkind.h"

namespace vyn {

// What a pressure vessel reads of the pressure/temperature control on its control-in link
// (TPressTempctrlForm): the commanded vessel pressure (Pa) and temperature (K). The control takes
// the vessel's Pvesseldes and Tvesseldes as its design values.
class IPressTempControl {
 public:
  virtual ~IPressTempControl() = default;
  virtual double PressTempCtrlInput1() const = 0;
  virtual double PressTempCtrlInput2() const = 0;
};

inline const TControlKindOf<IPressTempControl> PressTempControlKind{
    "a pressure/temperature control"};

class TPVesselForm : public TInlet, public IControlInputReader {
 public:
  explicit TPVesselForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPVesselForm"; }

  TNumFld& Pvesseldes() const { return *FPvesseldes; }
  TNumFld& Tvesseldes() const { return *FTvesseldes; }

  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  std::string ControlInputUnusedWhy() const override {
    return ModelOpt().ItemIndex() == 1
               ? TInlet::ControlInputUnusedWhy()
               : "its pressure and temperature are constant, not from a control component";
  }
  TControlInputKinds ControlInputKinds() const override { return {&PressTempControlKind}; }
  void DesignDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& /*Lines*/) override {}
  void InitializeControlStates() override;
  // The model option keeps its own texts.
  void SetRRMILstdModelOptText() override {}
  const TPublishedProperties* PublishedProperties() const override;

 private:
  TNumFld *FPvesseldes, *FTvesseldes;
};

}  // namespace vyn
