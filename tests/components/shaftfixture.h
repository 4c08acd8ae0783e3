// Shaft-driven loads on small models: a test power source that drives a shaft in place of a
// turbine, and a propeller on its shaft in given flight conditions. The source's speed is fixed or,
// off design, a solver state that closes the shaft's power balance with the power it delivers.
#pragma once

#include <cmath>
#include <string>

#include "components/turbo/propeller.h"
#include "enginefixture.h"
#include "model/modelform.h"
#include "turbofixture.h"

namespace vyn::turbotest {

// Drives shaft "ShaftID" at Ndes (design) and at Nset or, with FreeSpeed, at a solver state
// (off design), delivering P watts to it in every evaluation. With FreeSpeed the error
// "power balance" is the shaft's net absorbed power relative to Pref, taken once every component
// has booked its power.
class TTestPowerSource : public TTurbcompform {
 public:
  using TTurbcompform::TTurbcompform;
  std::string ClassName() const override { return "TTestPowerSource"; }
  double P = 0, Pref = 1e6, Nset = 0;
  bool FreeSpeed = false;
  int istate = 0, ierror = 0;

  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (!TTurbcompform::DefineStatesAndErrors(Mode)) return false;
    istate = ierror = 0;
    if (!FreeSpeed) return true;
    Model()->AddState(istate, ShortIDstr(), "rotor speed");
    Model()->AddError(ierror, ShortIDstr(), "power balance");
    Shaft->istate = istate;
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override {
    istate = ierror = 0;
    return TTurbcompform::DefineStatesAndErrorsDP(Mode);
  }
  // The speed is the shaft's before any load on it calculates.
  bool CalcListBegin(TCalcMode Mode) override {
    if (!TTurbcompform::CalcListBegin(Mode)) return false;
    if (Mode == cmDesign)
      N = Ndes().Value();
    else
      N = istate > 0 ? Ndes().Value() * StateValue(istate) : Nset;
    Shaft->Nt = N;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    if (!TTurbcompform::Calc(Mode)) return false;
    Shaft->Pabsorbed -= P;
    return true;
  }
  bool CalcListEnd(TCalcMode Mode) override {
    if (!TTurbcompform::CalcListEnd(Mode)) return false;
    if (ierror > 0) SetError(ierror, Shaft->Pabsorbed / Pref);
    return true;
  }
  bool CalcStaticExitProps(TCalcMode) override { return true; }  // no gas path
  bool UseStdMap() override { return false; }
};

// A base of the models below: the classes are known before their panels are made.
struct TShaftTestClasses {
  TShaftTestClasses() {
    RegisterTurbomachineryClasses();
    VyncompformRegistry().RegisterClass<TTestPowerSource>("TTestPowerSource");
  }
};

// A propeller of diameter 3 m on shaft "1", driven by a power source at 1500 rpm (gear ratio 1),
// at the flight conditions the test sets (design and off design alike until it changes them). A
// model needs an inlet: an air source stands beside them, linked to nothing.
struct TPropellerModel : TTurboModel, TShaftTestClasses {
  gaspathtest::TFixedFlightConditions Flight;
  TVyncomp& AirPanel = Add("Air", "TTestSource", {ltOut1});
  TVyncomp& PropPanel = Add("Prop", "TPropellerForm", {ltCtrlin}, ctNoGpLink);
  TPropellerForm& Prop = Form<TPropellerForm>(PropPanel);
  TTestPowerSource& Src = Form<TTestPowerSource>(Add("PT", "TTestPowerSource", {}, ctNoGpLink));

  TPropellerModel() {
    M.FlightConditions = &Flight;
    M.Options.IterOptions.Acrcy = 1e-7;
    Prop.ShaftID().SetText("1");
    Prop.Ndes().SetValue(1500);
    Src.ShaftID().SetText("1");
    Src.Ndes().SetValue(1500);
    Src.Nset = 1500;
    SetFlight(101325, 288.15, 0);
  }
  // Design and off-design conditions alike.
  void SetFlight(double Ps, double Ts, double Mach) {
    Flight.Set(Ps, Ts, Mach);
    Flight.DesignAmb = Flight.Amb;
  }
  // Off-design conditions only.
  void SetOffDesignFlight(double Ps, double Ts, double Mach) { Flight.Set(Ps, Ts, Mach); }
  // The propeller map of examples/maps.
  void UseMap(TPropellerType Type) {
    Prop.PropTypeRGFld().SetItemIndex(Type);
    Prop.Map1ControlFrame().SetMapFileNameText(ExampleMapPath("propeller.map"));
  }
  double Rho() const { return Flight.Amb.Rho; }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState() { return M.CalcSteadyState(false, false); }
  // Every message shown so far, one a line (for failure reports).
  std::string Said() {
    std::string S;
    for (const TMessageRecord& R : Msgs->Messages()) S += R.Text + "\n";
    return S;
  }
};

}  // namespace vyn::turbotest
