// What the model asks of component and sub-form classes that live above it.
//
// The gas path, control and option classes are built on the model, so the model cannot name them;
// it asks for these small interfaces instead (a component form implements the one that matches its
// class, and the model finds it with dynamic_cast). Each is named after the class that implements
// it in the program.
#pragma once

#include <string>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

// Implemented by the inlet form (TInlet) and so by every inlet-derived form: the calculation order
// starts its gas path walks from these.
class IInletForm {
 public:
  virtual ~IInletForm() = default;
  // The inlet number (the form's InletNr field as an integer); inlets are walked in its order.
  virtual int InletNumber() const = 0;
};

// Implemented by the two-stream heat exchanger form (THXForm): its second stream may arrive later
// in the calculation order, so the walk enters it with one input still uncalculated.
class ITwoStreamHXForm {
 public:
  virtual ~ITwoStreamHXForm() = default;
};

// Implemented by the gas path component base form (TGasiocompform): the form's own virtual
// operations of these names and signatures override these.
class IGasPathForm {
 public:
  virtual ~IGasPathForm() = default;
  // The component's station names, one a line.
  virtual std::string GasPathStationNrList() = 0;
  // Build the station and parameter name parts of the output names.
  virtual void Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) = 0;
  virtual void SetStationAndCompositionParIDs(TOutputTarget OutputTarget) = 0;
};

// Implemented by the constants-and-expressions component (TConstExprForm).
class IConstantsForm {
 public:
  virtual ~IConstantsForm() = default;
  // True, with the value, when the component defines the constant (GetConstValue).
  virtual bool GetConstValue(const std::string& ConstantName, double& ConstantValue) = 0;
};

// The model's flight and ambient conditions (TFormFlyCon), as far as preparation and the
// evaluation's reset use them. A model without one skips these steps.
class IFlightConditions {
 public:
  virtual ~IFlightConditions() = default;
  virtual bool CalcInit() = 0;
  virtual bool SetAmbConditions(TCalcMode Mode, double TransTime) = 0;
  virtual void ResetToDesign() = 0;
  // Phases of a run; a false fails the run.
  virtual bool CalcStart(TCalcMode /*Mode*/) { return true; }
  virtual bool CalcFinish(TCalcMode /*Mode*/) { return true; }
  virtual bool CalcFinally(TCalcMode /*Mode*/) { return true; }
};

// ---- what the run drivers ask of series inputs and case controls ---------------------------

// Implemented by whatever drives a series or transient from a time table (the flight conditions
// and the control components): a run ends where the first of these tables ends.
class ITransientInput {
 public:
  virtual ~ITransientInput() = default;
  // True, with the time (or point) of its last row, when the table is active and enabled and
  // holds 2 or more rows; false when it takes no part in the run.
  virtual bool TransientInputEndTime(double& EndTime) const = 0;
};

// Implemented by the case control base (TCaseCtrlForm): a design-point series takes its points
// from the first case control on the panel.
class ICaseCtrlForm {
 public:
  virtual ~ICaseCtrlForm() = default;
  // The control is active and has series input ("Active" checked); may explain itself otherwise.
  virtual bool CaseControlActiveCheck() = 0;
  // Number of point intervals between two rows of the series input (NpointIntervalsNumFld).
  virtual int NpointIntervals() const = 0;
  // Row count of the series input grid (TransGrid), the title row included.
  virtual int SeriesRowCount() const = 0;
};

}  // namespace vyn
