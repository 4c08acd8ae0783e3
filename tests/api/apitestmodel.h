// The model the programming interface's tests drive: a first-order lag whose input u is set
// through an API interface component, which hands the lag's outputs back. The tests compare with
// the lag's exact solution.
#pragma once

#include <memory>
#include <string>

#include "kernel/compbase/vyncompform.h"
#include "model/modelform.h"
#include "model/modelintf.h"
#include "model/transfunc.h"
#include "numfields/numgrid.h"
#include "numfields/numinp.h"

namespace vyn::apitest {

// The model's inlet: every model starts its gas path at one; this one does nothing else.
class TApiInletForm : public TVyncompform, public IInletForm {
 public:
  using TVyncompform::TVyncompform;
  std::string ClassName() const override { return "TApiInletForm"; }
  int InletNumber() const override { return 1; }
};

// y follows u with the time constant Tau: y is a solver state off design (error x - (1 + y)), so
// the transient iterates as a real model does. Outputs "u_lag", "y_lag" and "root_u", the square
// root of u (not a number for a negative u). A u beyond +-MaxU fails every evaluation (a
// calculation error with its message), as a point that cannot be solved.
class TApiLagForm : public TVyncompform {
 public:
  explicit TApiLagForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TApiLagForm"; }
  static constexpr double Tau = 0.5;  // s
  static constexpr double MaxU = 1e6;
  TNumFld& U;
  double Y = 0;

  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget Target) override;

 private:
  TFirstOrder* FLag = nullptr;
  int FState = 0, FError = 0;
};

// The API interface component as the external interface sees it: the active input rows write
// their values into the named fields at the start of every point, and after every converged point
// and at the end of a design point the enabled output rows take their outputs' values (the others,
// and those naming no output, are emptied).
class TApiTestInterface : public TVyncompform, public IApiInterfaceForm {
 public:
  explicit TApiTestInterface(TVyncomp* AOwner);
  std::string ClassName() const override { return "TApiTestInterface"; }
  TNumGrid& InputControlGrid() override { return FInputs; }
  TNumGrid& OutputControlGrid() override { return FOutputs; }
  void SetInputValue(int Row, double Value) override { FInputs.SetDValues(InValueCol, Row, Value); }
  static constexpr int InFieldCol = 4;  // the name of the input field

  // One input row: component, title of the field, field name, value, unit, active.
  void AddInput(const std::string& Comp, const std::string& Title, const std::string& Field,
                double Value, const std::string& Unit, bool Active);
  // One output row: name, enabled, unit, scale.
  void AddOutput(const std::string& Name, bool Enabled, const std::string& Unit, double Scale);

  bool CalcNewStateStart(TCalcMode Mode) override;
  bool CalcNewStateEnd(TCalcMode Mode) override;
  bool CalcFinish(TCalcMode Mode) override { return CalcNewStateEnd(Mode); }

 private:
  TNumGrid& FInputs;
  TNumGrid& FOutputs;
};

// The test model: panels "Inlet", "API case control" (inputs "Lag-1.u" and an inactive "Lag-1.Tau";
// outputs y_lag, u_lag, a disabled u_lag and "gone" that the model does not output) and panel
// "Lag-1".
class TApiTestModel : public TModelform {
 public:
  explicit TApiTestModel(double U0, bool WithInterface = true);
  std::string FileName;
  TApiLagForm* Lag = nullptr;
  TApiTestInterface* Api = nullptr;
};

void RegisterApiTestClasses();

// The first line of a test model file; a line "u=<value>" gives the input's starting value.
inline constexpr const char* TestModelHeader = "vyn api test model";
// Opens test model files ("...without interface" in the header: a model without the interface
// component) and saves them back with the present input value (through a new file that replaces
// the old one only when written whole).
void InstallTestModelFiles();

}  // namespace vyn::apitest
