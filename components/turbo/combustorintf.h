// What the combustor asks of the components linked to it that it cannot name: the fuel controls
// live in the layer above, the turbine and the fuel mixing duct are built beside it. Each is named
// after the class that implements it in the program; the combustor finds it with dynamic_cast on
// the form of the linked panel, once per run.
#pragma once

#include "kernel/thermo/vyntypes.h"
#include "model/ctrlinputkind.h"

namespace vyn {

// Implemented by every fuel control (TGenFuelCtrlForm): the value it publishes for its combustor
// after its own calculation, in the meaning its option group names.
class IGenFuelCtrlForm {
 public:
  virtual ~IGenFuelCtrlForm() = default;
  // The item index of the control's option group (ModelOpt): 0 fuel flow, 1 exit total
  // temperature, 2 exit fuel-air ratio, 3 fuel flow that meets a turbine stator outlet
  // temperature; -1 when none is selected.
  virtual int GetFuelCtrlOption() const = 0;
  virtual double GetWf_ctrl() const = 0;      // kg/s
  virtual double GetTtexit_ctrl() const = 0;  // K
  virtual double GetFARexit_ctrl() const = 0;
  // The stator outlet temperature demanded off design, K: the manual fuel control's Input1 field
  // (a series table or case value placed in that field included). False for a fuel control that
  // has no SOT demand.
  virtual bool GetSOTdemand(double& SOT) = 0;
};

inline const TControlKindOf<IGenFuelCtrlForm> FuelControlKind{"a fuel control"};

// Implemented by the turbine (TTurbin): the conditions behind its stator (nozzle guide vanes), whose
// total temperature is the stator outlet temperature (SOT) the combustor ahead of it can be asked
// to meet.
class ITurbinForm {
 public:
  virtual ~ITurbinForm() = default;
  virtual const TGasconditions& GetNGVexit() const = 0;
};

// Implemented by the fuel mixing duct (TFuelMixDuctForm): a combustor burning premixed reactants
// at zero fuel flow of its own takes its fuel definition from the first one upstream.
class IFuelMixDuctForm {
 public:
  virtual ~IFuelMixDuctForm() = default;
};

}  // namespace vyn
