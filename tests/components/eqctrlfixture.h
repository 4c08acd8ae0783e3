// Small models on which the equation controls are tried: a component with a free solver state
// and no equation of its own, a component whose values are reached by property name, an input
// control that can hand its input to the solver, and a toy engine whose thrust, temperature and
// shaft speed follow from the fuel flow by formulas with known inverses.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "components/controls/eqctrlintf.h"
#include "components/controls/eqctrlregistration.h"
#include "maps/mapowner.h"
#include "model/modelform.h"
#include "model/shaftbleed.h"
#include "model/vynctrl.h"
#include "numfields/readwatch.h"
#include "tests/model/compbasefixture.h"
#include "tests/model/modelfixture.h"
#include "tests/model/outputfixture.h"
#include "turbojetexample.h"

namespace vyn::eqtest {

using modeltest::TModelBuilder;
using modeltest::TProjectTree;
using modeltest::TTableFolders;

// u = state x Udes is a free state of the solver: the component adds the state and no equation.
// Output "Y" = A u + B.
class TFreeStateForm : public TVynmodelcompform {
 public:
  using TVynmodelcompform::TVynmodelcompform;
  std::string ClassName() const override { return "TFreeStateForm"; }
  double Udes = 2, A = 3, B = 1;
  std::string OutName = "Y";
  bool StateOffDesign = true;
  int S = -1;
  double U = 2;
  bool DefineStatesAndErrors(TCalcMode) override {
    S = -1;
    if (StateOffDesign) OwningModelForm()->AddState(S, CompNameText(), "u");
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    S = -1;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVynmodelcompform::Calc(Mode);
    U = S > 0 && Mode != cmDesign ? OwningModelForm()->State(S) * Udes : Udes;
    return true;
  }
  void OutputDataTo(TOutputTarget T) override {
    OwningModelForm()->AddToOutput(T, OutName, A * U + B, ptNone, usSI);
  }
};

// Values reached by name: "_Kx" (a member) off design and "__Kxdes" (the design field Kxdes, so
// that the design value has a reference to return to). Outputs "Z" = 3 Kx, "Zdes" = 2 Kxdes + 1.
class TPropForm : public TVynmodelcompform {
 public:
  explicit TPropForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    Kxdes = &Add<TNumFld>(&Design(), "Kxdes");
    Kxdes->SetBounds(-1e9, 1e9);
    Kxdes->SetValue(1.5);
  }
  std::string ClassName() const override { return "TPropForm"; }
  double Kx = 1, Z = 3;
  TNumFld* Kxdes;
  const TPublishedProperties* PublishedProperties() const override {
    static const TPublishedProperties P =
        TPublishedProperties::Inherit(TVynmodelcompform::PublishedProperties())
            .AddFloat("_Kx", &TPropForm::Kx)
            .AddFloat(
                "__Kxdes",
                [](const TVyncompform& F) { return static_cast<const TPropForm&>(F).Kxdes->Value(); },
                [](TVyncompform& F, double V) {
                  static_cast<TPropForm&>(F).Kxdes->SetValue_inside_MinMax(V);
                });
    return &P;
  }
  // Z follows Kx in the calculation, as a component's results do; Kx is a member, so its read is
  // told to the watch of driven values.
  bool Calc(TCalcMode /*Mode*/) override {
    TReadWatch::Reads(&Kx);
    Z = 3 * Kx;
    return true;
  }
  void OutputDataTo(TOutputTarget T) override {
    OwningModelForm()->AddToOutput(T, "Z", Z, ptNone, usSI);
    OwningModelForm()->AddToOutput(T, "Zdes", 2 * Kxdes->Value() + 1, ptNone, usSI);
  }
};

// An input control as the input control base makes it: input 1 user specified or a free state,
// normalised by its design value; a state also when another control asks for one.
class TTestInputCtrl : public TCtrlForm, public IInputControlForm, public IFuelControlForm {
 public:
  explicit TTestInputCtrl(TVyncomp* AOwner) : TCtrlForm(AOwner) {
    FStateOpt = &Add<TRadioGrpFld>(&General(), "InputStateOpt");
    FStateOpt->SetItems({"User specified", "Free state"});
    FStateOpt->SetItemIndex(0);
    Input1().SetBounds(-1e9, 1e9);
    ModelOpt().SetItems({"Fuel flow", "Turbine entry temperature", "Fuel-air ratio"});
  }
  std::string ClassName() const override { return "TTestInputCtrl"; }
  int istate1 = -1;
  TRadioGrpFld& InputStateOpt() const override { return *FStateOpt; }
  int Input1StateIndex() const override { return istate1; }
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    istate1 = -1;
    if (Mode != cmGenerateABCD &&
        (FStateOpt->ItemIndex() == 1 || InputStateTakenByOtherControl(*OwningModelForm(), *this)))
      OwningModelForm()->AddState(istate1, CompNameText(), "Input1");
    return true;
  }
  void SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                         TNumFld& Field) override {
    if (Col == 1 && FStateOpt->ItemIndex() == 1 && istate1 > 0) {
      const double s = OwningModelForm()->State(istate1);
      Value = std::abs(DesValue) < 1e-15 ? s - 1 : s * DesValue;
      Field.SetValue_inside_MinMax(Value);
      return;
    }
    TCtrlForm::SetOffDesignInput(Mode, Col, Value, DesValue, Field);
  }

 private:
  TRadioGrpFld* FStateOpt;
};

// On the control output of a fuel control: fuel flow Wf (the control's actual input, kg/s) gives
//   thrust FN = Kf sqrt(Wf), added to the model's gross thrust and output as "Thrust",
//   turbine entry temperature T4 = T0 + Kt Wf, output "T4",
//   the speed of shaft "1": Nt = Ndes sqrt(Wf / Wfdes).
class TToyEngineForm : public TVynmodelcompform {
 public:
  using TVynmodelcompform::TVynmodelcompform;
  std::string ClassName() const override { return "TToyEngineForm"; }
  static constexpr double Kf = 10000, T0 = 300, Kt = 1000, Ndes = 10000;
  double Wfdes = 1, Wf = 0, FN = 0, T4 = 0;
  TShaft* Shaft = nullptr;
  static double WfForThrust(double Thrust) { return (Thrust / Kf) * (Thrust / Kf); }
  bool CalcInit() override {
    if (!TVynmodelcompform::CalcInit()) return false;
    OwningModelForm()->Shafts.push_back(std::make_unique<TShaft>(0, "1", Ndes, 1.0));
    Shaft = OwningModelForm()->Shafts.back().get();
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVynmodelcompform::Calc(Mode);
    auto* Ctrl = Owner() && Owner()->Cctrl ? dynamic_cast<TCtrlForm*>(Owner()->Cctrl->Compform())
                                            : nullptr;
    Wf = Ctrl ? Ctrl->Input1val : Wfdes;
    if (Mode == cmDesign) Wfdes = Wf;
    if (Wf < 0) return false;
    FN = Kf * std::sqrt(Wf);
    T4 = T0 + Kt * Wf;
    TModelform* M = OwningModelForm();
    M->FGtotal += FN;
    if (Shaft) {
      Shaft->Nt = Ndes * std::sqrt(Wf / Wfdes);
      Shaft->Nperc = Shaft->Nt / Ndes * 100;
    }
    return true;
  }
  void OutputDataTo(TOutputTarget T) override {
    OwningModelForm()->AddToOutput(T, "Thrust", FN, ptNone, usSI);
    OwningModelForm()->AddToOutput(T, "T4", T4, ptNone, usSI);
    OwningModelForm()->AddToOutput(T, "WfEng", Wf, ptNone, usSI);
  }
};

inline void RegisterEqTestClasses() {
  RegisterModelClasses();
  RegisterMapClasses();  // the control components get their schedule maps and frames
  RegisterEquationControlClasses();
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TFreeStateForm>("TFreeStateForm");
  R.RegisterClass<TPropForm>("TPropForm");
  R.RegisterClass<TTestInputCtrl>("TTestInputCtrl");
  R.RegisterClass<TToyEngineForm>("TToyEngineForm");
}

// A model of such components, its result tables in a folder of its own, focused on a case.
struct TEqCtrlModel {
  TTableFolders Folders;
  TModelBuilder B;
  TModelform& M = B.M;
  TProjectTree Tree;

  TEqCtrlModel() {
    RegisterEqTestClasses();
    M.Options.IterOptions.Acrcy = 1e-9;
    B.Add("Inlet", "TTestInlet", {ltOut1});  // a model starts its gas path walks at an inlet
    Focus("Steady-State");
  }
  // Focuses the case of that case type ("Design", "Steady-State", "Transient", ...), or the
  // configuration for "".
  void Focus(const std::string& CaseMode) {
    M.SetFocusedXmlNode(CaseMode.empty() ? Tree.Config() : Tree.Case(CaseMode));
  }
  // An unlinked component (controls without a controlled component are placed so too).
  template <class T>
  T& Add(const std::string& Name, const std::string& Class) {
    return B.Form<T>(B.Add(Name, Class, {}, ctNoLink));
  }
  // A fuel control on the toy engine.
  TTestInputCtrl& AddFuelControlAndEngine(double Wfdes) {
    TVyncomp& E = B.Add("Engine", "TToyEngineForm", {ltCtrlin}, ctNoGpLink);
    TVyncomp& C = B.Add("FuelCtrl", "TTestInputCtrl", {ltCtrlout}, ctModelComp);
    // The two points touch, so every preparation of the model links them again.
    E.GetLink(ltCtrlin)->Left = C.Left - E.Left;
    B.Link(C, ltCtrlout, E, ltCtrlin);
    Engine = &B.Form<TToyEngineForm>(E);
    Fuel = &B.Form<TTestInputCtrl>(C);
    Fuel->Input1des().SetValue(Wfdes);
    Fuel->Input1().SetValue(Wfdes);
    return *Fuel;
  }
  TToyEngineForm* Engine = nullptr;
  TTestInputCtrl* Fuel = nullptr;

  // The design point (states and errors of the off-design set defined after it), no table row.
  bool Design() {
    const bool Ok = M.CalcDesign("Design Point", false, false, true);
    if (!Ok)
      for (const TMessageRecord& R : B.Msgs->Messages()) ADD_FAILURE() << "told: " << R.Text;
    return Ok;
  }
  bool SteadyState() {
    const bool Ok = M.CalcSteadyState(false, false);
    if (!Ok)
      for (const TMessageRecord& R : B.Msgs->Messages()) ADD_FAILURE() << "told: " << R.Text;
    return Ok;
  }
  double Output(const std::string& Name) const {
    const int i = M.OutputDataArrayIndex(Name);
    return i < 0 ? std::nan("") : M.OutputDataValue(i);
  }
  // A message told holds Part, and AlsoPart with it.
  bool Told(const std::string& Part, const std::string& AlsoPart = "") {
    for (const TMessageRecord& R : B.Msgs->Messages())
      if (R.Text.find(Part) != std::string::npos && R.Text.find(AlsoPart) != std::string::npos)
        return true;
    return false;
  }
};

// The example turbojet loaded into B at case CaseID, the equation controls registered and the
// solver accuracy tightened, for tests that add a control to the engine; Why says what failed.
inline bool LoadTurbojetForControls(TModelBuilder& B, modeltest::TTurbojetExample& Example, const char* CaseID,
                                    std::string& Why) {
  if (!modeltest::LoadTurbojetExample(B.M, Example, Why, CaseID)) return false;
  RegisterEquationControlClasses();
  B.M.Options.IterOptions.Acrcy = 1e-9;
  return true;
}

}  // namespace vyn::eqtest
