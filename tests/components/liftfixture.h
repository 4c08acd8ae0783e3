// Lift systems on small models: an engine shaft "1" held at a fixed speed by the test power
// source, a clutch from it to shaft "2", and on shaft "2" either a stub load of constant torque or
// a lift fan on the example compressor map. The project holds a steady-state and a transient case.
#pragma once

#include <numbers>
#include <string>

#include "components/controls/clutch.h"
#include "components/turbo/liftfan.h"
#include "components/turbo/liftfanintf.h"
#include "engineexample.h"
#include "shaftfixture.h"

namespace vyn::turbotest {

// 2 pi / 60: rpm to rad/s.
inline constexpr double RpmToRadPerS = 2 * std::numbers::pi / 60;

// A load of constant torque TQ (N m) on its shaft, with the shaft's moment of inertia I, handing
// the torque to the clutch on its control input in every evaluation as the lift fan does.
class TStubLoad : public TTurbcompform {
 public:
  using TTurbcompform::TTurbcompform;
  std::string ClassName() const override { return "TStubLoad"; }
  double TQ = 500, I = 2;
  ISTOVLClutchForm* Clutch = nullptr;

  void InitializeControlStates() override {
    TTurbcompform::InitializeControlStates();
    SetControlLinkVisible(true);
  }
  bool CalcInit() override {
    if (!TTurbcompform::CalcInit()) return false;
    Clutch = dynamic_cast<ISTOVLClutchForm*>(Owner()->Cctrl ? Owner()->Cctrl->Compform() : nullptr);
    return Clutch != nullptr;
  }
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (!TTurbcompform::DefineStatesAndErrors(Mode)) return false;
    istateN = Shaft->istate = -1;
    Shaft->Iinert = I;
    Shaft->FreePwr = true;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    return TTurbcompform::Calc(Mode) && Clutch->SetClutchState(Mode, TQ);
  }
  bool CalcStaticExitProps(TCalcMode) override { return true; }  // no gas path
  bool UseStdMap() override { return false; }
};

// Classes known before the panels of the models below are made.
struct TLiftTestClasses : TShaftTestClasses {
  TLiftTestClasses() {
    RegisterClutchClasses();
    VyncompformRegistry().RegisterClass<TStubLoad>("TStubLoad");
  }
};

struct TLiftModel : TTurboModel, TLiftTestClasses {
  TVyncomp& AirPanel = Add("Air", "TTestSource", {ltOut1});
  TTestPowerSource& Src = Form<TTestPowerSource>(Add("Engine", "TTestPowerSource", {}, ctNoGpLink));
  TVyncomp& ClutchPanel = Add("Clutch", "TSTOVLClutchForm", {ltCtrlout});
  TSTOVLClutchForm& Clutch = Form<TSTOVLClutchForm>(ClutchPanel);

  TLiftModel() {
    Doc.LoadFromString(
        "<Project><ReferenceModel><Config ID=\"c\"><Case ID=\"SS\" Mode=\"Steady-State\"/>"
        "<Case ID=\"TR\" Mode=\"Transient\"/></Config></ReferenceModel></Project>");
    FocusCase("SS");
    M.Options.IterOptions.Acrcy = 1e-8;
    Src.ShaftID().SetText("1");
    Src.Ndes().SetValue(1500);
    Src.Nset = 1500;
    Clutch.InputShaftID().SetText("1");
    Clutch.OutputShaftID().SetText("2");
    Clutch.Input2des().SetValue(1000);
    Clutch.Input2().SetValue(1000);
    Clutch.TQdynamicmaxdes().SetValue(800);
    Clutch.TQdynamicmax().SetValue(800);
  }
  void FocusCase(const std::string& ID) {
    for (TXmlNode Case : Doc.Root().NodeByName("ReferenceModel").NodeByName("Config").Elements())
      if (Case.AttributeByName("ID") == ID) M.SetFocusedXmlNode(Case);
  }
  // Links the clutch to the control input of the load's panel (the form's handlers show the
  // input when the form is shown).
  void Drive(TVyncomp& LoadPanel) {
    LoadPanel.Compform()->InitializeControlStates();
    // (The load's control point moves onto the clutch's: the load keeps its place in the gas path.)
    TGasPathModel::Join(ClutchPanel, ltCtrlout, LoadPanel, ltCtrlin, -1);
  }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState() { return M.CalcSteadyState(false, false); }
  // A lift fan on shaft "2" (the example compressor map, pressure ratio 1.3 at 3000 rpm), the
  // engine shaft at 3000 rpm, the clutch's static and dynamic capacities 5000 and 4000 N m.
  void SetLiftFanAndClutch(TSTOVLLiftFanform& Fan) {
    Fan.ShaftID().SetText("2");
    Fan.Ndes().SetValue(3000);
    Fan.PRdes().SetValue(1.3);
    Fan.Map1ControlFrame().SetMapFileNameText(ExampleMapPath("compressor.map"));
    Fan.Betamapdes().SetValue(0.5);
    Src.Ndes().SetValue(3000);
    Src.Nset = 3000;
    Clutch.Input2des().SetValue(5000);
    Clutch.Input2().SetValue(5000);
    Clutch.TQdynamicmaxdes().SetValue(4000);
    Clutch.TQdynamicmax().SetValue(4000);
  }
  std::string Said() {
    std::string S;
    for (const TMessageRecord& R : Msgs->Messages()) S += R.Text + "\n";
    return S;
  }
};

// A stub load of 500 N m and 2 kg m2 on shaft "2" (design speed 1500 rpm).
struct TClutchModel : TLiftModel {
  TVyncomp& LoadPanel = Add("Load", "TStubLoad", {ltCtrlin}, ctNoGpLink);
  TStubLoad& Load = Form<TStubLoad>(LoadPanel);
  TClutchModel() {
    Load.ShaftID().SetText("2");
    Load.Ndes().SetValue(1500);
    Drive(LoadPanel);
  }
};


// Air at sea level into a lift fan on shaft "2" (the example compressor map, pressure ratio 1.3,
// 3000 rpm), driven through the clutch from the engine shaft at 3000 rpm (or, without the clutch
// linked, with its control input open).
struct TLiftFanModel : TLiftModel {
  TVyncomp& FanPanel = Add("LiftFan", "TSTOVLLiftFanform", {ltIn1, ltOut1, ltCtrlin});
  TSTOVLLiftFanform& Fan = Form<TSTOVLLiftFanform>(FanPanel);
  explicit TLiftFanModel(bool WithClutch = true) {
    auto& Air = Form<TTestSource>(AirPanel);
    Air.Tt = 288.15;
    Air.Pt = 101325;
    Air.W = 20;
    AirPanel.Left = 2000;  // the fan goes beside it, clear of the other panels
    Join(AirPanel, ltOut1, FanPanel, ltIn1, 2);
    FanPanel.GetLink(ltOut1)->SetStation(3);
    SetLiftFanAndClutch(Fan);
    if (WithClutch)
      Drive(FanPanel);
    else
      FanPanel.Compform()->InitializeControlStates();
  }
};

// A lift system as flown: air from the flight conditions (sea level static) through an inlet
// into the lift fan on shaft "2" (the example compressor map, pressure ratio 1.3 at 3000 rpm and
// 20 kg/s) and out of a convergent nozzle, the fan driven through the clutch from the engine shaft
// at 3000 rpm. The flow follows the fan: the inlet's flow is a solver state, the nozzle's flow an
// error.
struct TLiftSystemModel : TLiftModel {
  TVyncomp& InletPanel = Add("Inlet", "TInlet", {ltOut1});
  TVyncomp& FanPanel = Add("LiftFan", "TSTOVLLiftFanform", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& NozzlePanel = Add("Nozzle", "TExhNozzleForm", {ltIn1});
  TSTOVLLiftFanform& Fan = Form<TSTOVLLiftFanform>(FanPanel);

  TLiftSystemModel() {
    M.Options.WarnIfNotLinked = false;  // the test source of the base stays unused
    InletPanel.Left = 2000;
    Join(InletPanel, ltOut1, FanPanel, ltIn1, 2);
    Join(FanPanel, ltOut1, NozzlePanel, ltIn1, 3);
    engineexample::SetStaticInlet(Form<TInlet>(InletPanel), 20);
    SetLiftFanAndClutch(Fan);
    Drive(FanPanel);
  }
};

}  // namespace vyn::turbotest
