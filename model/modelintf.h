// What the model asks of component and sub-form classes that live above it.
//
// The gas path, control and option classes are built on the model, so the model cannot name them;
// it asks for these small interfaces instead (a component form implements the one that matches its
// class, and the model finds it with dynamic_cast). Each is named after the class that implements
// it in the program.
#pragma once

#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

class TControlBase;
class TFieldForm;
class TNumGrid;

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
  // Where the user sets the station of that name (a line of GasPathStationNrList), for a message
  // that asks to change it: 'the "Throat" field on its "General" page'; empty when unknown.
  virtual std::string StationSource(const std::string& /*Station*/) { return {}; }
  // Build the station and parameter name parts of the output names.
  virtual void Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) = 0;
  virtual void SetStationAndCompositionParIDs(TOutputTarget OutputTarget) = 0;
};

// Implemented by the constants-and-expressions component (TConstExprForm).
class IConstantsForm {
 public:
  virtual ~IConstantsForm() = default;
  // True, with the value, when the component defines the constant (GetConstValue). A constant it
  // defines without a value raises EMathParserError saying why.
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
  // Its outputs (ambient and flight conditions), first in every gathering of the output arrays.
  virtual void OutputDataTo(TOutputTarget /*OutputTarget*/) {}

  // ---- what the components read
  // The conditions of the present evaluation, as SetAmbConditions set them for the mode and
  // time; every inlet takes its entry conditions from here at every evaluation.
  virtual const TAmbConditions& AmbConditions() const = 0;
  // The conditions of the design point.
  virtual const TAmbConditions& DesignAmbConditions() const = 0;
  // Shows the condition fields in the model's unit system.
  virtual void SetUnits() {}
  // The form holding the condition fields, which component inputs and case controls address
  // under the name "Ambient Conditions"; null when there is none.
  virtual TFieldForm* InputForm() { return nullptr; }
  // Whether a run writes Field of the input form under the present settings with a value from
  // elsewhere (the conditions its own series or transient table gives a point, or what follows
  // from a value a component drives).
  virtual bool RunDrives(const TControlBase& /*Field*/) const { return false; }
  // Whether the conditions compute Field from the others of its set under the present settings
  // (a static state from the altitude, the totals, the speeds not given): the run's value, not
  // the user's.
  virtual bool RunComputes(const TControlBase& /*Field*/) const { return false; }
  // Whether Field of the input form is off-design input besides the fields tagged so: the series
  // table (whose first row mirrors the off-design conditions a design point may reset) and the
  // box that switches it on.
  virtual bool OffDesignInput(const TControlBase& /*Field*/) const { return false; }
  // The page of the input form that chooses the conditions' output columns; null: none.
  virtual const TControlBase* OutputPage() const { return nullptr; }
  // True, with the time (or point) of its last row, when the time series of the conditions is
  // active and enabled with 2 or more rows: a series or transient ends there at the latest.
  virtual bool TransientInputEndTime(double& /*EndTime*/) const { return false; }
  // The same, with the time (or point) of its first row.
  virtual bool TransientInputStartTime(double& /*StartTime*/) const { return false; }
  // That series itself while it is active so; null otherwise.
  virtual const TNumGrid* TransientInputSeries() const { return nullptr; }

  // ---- operating point report and linear state-space model
  // The lines of the condition data in the model data report.
  virtual void FormDataToLines(std::vector<std::string>& /*Lines*/) {}
  // The present conditions as the linear model perturbs them: it steps their total pressure and
  // temperature between evaluations in cmGenerateABCD (which does not set the conditions anew)
  // and puts them back afterwards. Null when the conditions cannot be perturbed.
  virtual TAmbConditions* ABCDAmbConditions() { return nullptr; }
};

// Implemented by the model component base form (TVynmodelcompform): told after each result-table
// row the model wrote.
class ITableOutputForm {
 public:
  virtual ~ITableOutputForm() = default;
  virtual void PostTableOutput() = 0;
};

// Implemented by the case control base form (TCaseCtrlForm, a control component): the first case
// control on the model panel drives input fields of other components while its runs go on.
class ICaseControlForm {
 public:
  virtual ~ICaseControlForm() = default;
  // The number (1 and up) of the parameter that drives the named component; 0 or less when none
  // does.
  virtual int ComponentCaseControlIndex(const std::string& ACompName) const = 0;
  // Whether parameter Index is switched on.
  virtual bool CaseCtrlParActive(int Index) const = 0;
  // The name of the field parameter Index drives.
  virtual std::string CtrlNumFldName(int Index) const = 0;
  // Whether the control is active for a run of a series it drives ("Active" checked).
  virtual bool CaseControlActiveCheck() = 0;
  // Number of point intervals between two rows of its series input (NpointIntervalsNumFld).
  virtual int NpointIntervals() const = 0;
  // The switched-on inputs of a switched-on control that the focused case's type cannot take
  // (a design input in an off-design case), one line each naming the control, the row and the
  // field. With ChangedOnly none unless the case type changed since the control last met it,
  // so that a question about them comes with a change of the type and not with every drop.
  virtual std::vector<std::string> CaseInputsNotTaken(bool /*ChangedOnly*/) { return {}; }
};

// Implemented by the operating envelope scheduler (TOperEnvSchedForm), which writes the series
// input of one control component.
class IOperEnvSchedForm {
 public:
  virtual ~IOperEnvSchedForm() = default;
  // The name of the component the scheduler controls (the text of its component box).
  virtual std::string OperEnvSchedCtrlCompName() const = 0;
};

// Implemented by the API interface component (TAPIInterfaceCompForm): the external programming
// interface writes input values into its input grid and reads output values from its output grid.
// Row r (from 1) of either grid is element r - 1 of the interface's arrays; values travel as the
// cells' text, read and written through the value column. After every converged point or time
// step the component writes the value of each enabled output row into its value cell and empties
// the value cell of every other row.
class IApiInterfaceForm {
 public:
  virtual ~IApiInterfaceForm() = default;
  virtual TNumGrid& InputControlGrid() = 0;
  virtual TNumGrid& OutputControlGrid() = 0;
  // Writes the value (in the unit of the unit column) into the value column of input row Row,
  // as an edit of the case: a value that changes the cell marks the model changed, so that a
  // save stores what the caller set. Every caller of the programming interface writes through it.
  virtual void SetInputValue(int Row, double Value) = 0;

  // Input grid: component name (or "Ambient Conditions"), title of the input field, value (in
  // the unit of the unit column), unit text, active check box ("TRUE").
  static constexpr int InCompCol = 1, InParCol = 2, InValueCol = 3, InUnitCol = 5,
                       InActiveCol = 6;
  // Output grid: enabled check box, output parameter name, value, unit text, scale factor.
  static constexpr int OutEnabledCol = 1, OutNameCol = 2, OutValueCol = 3, OutUnitCol = 4,
                       OutScaleCol = 5;
};

}  // namespace vyn
