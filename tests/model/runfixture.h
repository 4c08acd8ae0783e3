// A one-shaft model for the run drivers' tests: an inlet, a rotor on a free power shaft with
// inertia whose torque drives it towards a commanded speed, a first-order lag on a scheduled
// input, and (optionally) a design-point target iterated at the design point. Its result tables
// are files in a folder of the model's own.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/output/outpdmod.h"
#include "outputfixture.h"
#include "support/xmlnode.h"

namespace vyn::modeltest {

// What a converged point leaves: the time (or point) and a value.
struct TSample {
  TCalcMode Mode;
  double Time;
  double Value;
};

// The lag's output y is solved for as a state of its own: the error is x - (1 + y).
class TLagForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TLagForm"; }

  double Tau = 0.5;  // s
  std::function<double(double Time)> Input = [](double) { return 0.0; };
  double Y = 0;
  bool Record = true;
  std::vector<TSample> Samples;  // every converged point, while Record

  bool CalcInit() override {
    TTestForm::CalcInit();
    Model()->TransFunctions.push_back(std::make_unique<TFirstOrder>());
    Lag = static_cast<TFirstOrder*>(Model()->TransFunctions.back().get());
    return true;
  }
  bool DefineStatesAndErrors(TCalcMode) override {
    Model()->AddState(S, CompNameText(), "x");
    Model()->AddError(E, CompNameText(), "x - (1 + y)");
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    S = E = 0;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    Y = Lag->Ffirstorder(Mode, TTimeStep(Model()->dt), TTimeConstant(Tau), Input(Model()->TransTime));
    if (S > 0) Model()->Error(E) = Model()->State(S) - (1 + Y);
    return true;
  }
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override {
    if (Converged && Record) Samples.push_back({Mode, Model()->TransTime, Y});
    return true;
  }

 private:
  TFirstOrder* Lag = nullptr;
  int S = 0, E = 0;
};

// The rotor's free power shaft is integrated by the model (explicit Euler on the accelerating
// torque K (Ncmd - N)); in steady states the speed stays where it is.
class TRotorForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TRotorForm"; }

  double Ndes = 10000;  // rpm
  double Inertia = 0.2; // kg m2
  double K = 0.05;      // N m per rpm
  std::function<double(double Time)> Ncmd = [this](double) { return Ndes; };
  bool RefuseStep = false, RefuseInitTransient = false;
  double FailAbove = INFINITY;  // rpm: an evaluation above this speed fails, saying so
  int Steps = 0, InitTransientCalls = 0;
  bool Record = true;
  std::vector<TSample> Samples;  // speed at every converged point, while Record
  TShaft* Shaft = nullptr;

  bool CalcInit() override {
    TTestForm::CalcInit();
    Model()->Shafts.push_back(std::make_unique<TShaft>(0, "Rotor", Ndes, Inertia));
    Shaft = Model()->Shafts.back().get();
    Shaft->FreePwr = true;
    return true;
  }
  bool DefineStatesAndErrors(TCalcMode) override { return Free(); }
  bool DefineStatesAndErrorsDP(TCalcMode) override { return Free(); }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    if (Shaft->Nt > FailAbove) throw Vynexception("The rotor cannot turn above its speed");
    Shaft->SetTQaccFP(K * (Ncmd(Model()->TransTime) - Shaft->Nt));
    return true;
  }
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override {
    if (Converged && Record) Samples.push_back({Mode, Model()->TransTime, Shaft->Nt});
    return true;
  }
  bool StepTime(double) override {
    ++Steps;
    return !RefuseStep;
  }
  bool InitTransient() override {
    ++InitTransientCalls;
    return !RefuseInitTransient;
  }

 private:
  bool Free() {
    Shaft->FreePwr = true;  // the model clears the shaft's roles before states are defined
    return true;
  }
};

// A design target: one design-point state the design iteration moves to Target (a component's
// design input found by iteration); off-design it has no states.
class TDesignTargetForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TDesignTargetForm"; }
  double Target = 1.1;
  double Found = 0;
  std::vector<double> FailAt;  // times (points) at which its iteration fails
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    Model()->AddState(S, CompNameText(), "design input");
    Model()->AddError(E, CompNameText(), "design target");
    return true;
  }
  bool DefineStatesAndErrors(TCalcMode) override {
    S = E = 0;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    if (S > 0 && Model()->DPiterState != dpDPfound) {
      for (double t : FailAt)
        if (std::abs(t - Model()->TransTime) < 1e-9) return false;
      const double x = Model()->State(S);
      Model()->Error(E) = x * x - Target * Target;
      Found = x;
    }
    return true;
  }

 private:
  int S = 0, E = 0;
};

// A row of a result table: its comment and its point or time (NaN when empty).
struct TRow {
  std::string Comment;
  double Time;
};

struct TRunModel {
  TTableFolders Folders;  // the result tables' files live (and go) with the model
  TModelBuilder B;
  TModelform& M = B.M;
  TXmlDocument Doc;
  TLagForm* Lag = nullptr;
  TRotorForm* Rotor = nullptr;
  TDesignTargetForm* Target = nullptr;

  explicit TRunModel(bool WithDesignTarget = false) {
    RegisterModelClasses();  // the control components the tests add by class name
    VyncompformRegistry().RegisterClass<TLagForm>("TLagForm");
    VyncompformRegistry().RegisterClass<TRotorForm>("TRotorForm");
    VyncompformRegistry().RegisterClass<TDesignTargetForm>("TDesignTargetForm");
    B.Add("Inlet", "TTestInlet", {ltOut1});
    Rotor = &B.Form<TRotorForm>(B.Add("Rotor", "TRotorForm", {}, ctNoLink));
    Lag = &B.Form<TLagForm>(B.Add("Lag", "TLagForm", {}, ctNoLink));
    if (WithDesignTarget)
      Target = &B.Form<TDesignTargetForm>(B.Add("Target", "TDesignTargetForm", {}, ctNoLink));
    Doc.LoadFromString(
        "<Project><ReferenceModel><Config ID=\"c\">"
        "<Case ID=\"DP\" Mode=\"Design\"/><Case ID=\"DPS\" Mode=\"Design Series\"/>"
        "<Case ID=\"SS\" Mode=\"Steady-State\"/><Case ID=\"SSS\" Mode=\"St.St. Series\"/>"
        "<Case ID=\"TR\" Mode=\"Transient\"/></Config></ReferenceModel></Project>");
  }

  // Focuses the case of that ID.
  void FocusCase(const std::string& ID) {
    for (TXmlNode Case : Doc.Root().NodeByName("ReferenceModel").NodeByName("Config").Elements())
      if (Case.AttributeByName("ID") == ID) M.SetFocusedXmlNode(Case);
  }
  // The rows of the steady-state (design points, steady states, series) or transient table.
  std::vector<TRow> Rows(bool Transient) const {
    TVynTable& T = Transient ? M.OutputDataModule->TransOutputTable
                             : M.OutputDataModule->StStOutputTable;
    std::vector<TRow> R;
    if (!T.Active() && !T.Open()) return R;
    const int Comment = T.FindField("Comment");
    const int Time = T.FindField(Transient ? "Time" : "Point");
    for (T.First(); !T.Eof(); T.Next())
      R.push_back({T.AsString(Comment), T.IsNull(Time) ? std::nan("") : T.AsFloat(Time)});
    return R;
  }
  std::vector<double> RowTimes(bool Transient) const {
    std::vector<double> t;
    for (const TRow& R : Rows(Transient)) t.push_back(R.Time);
    return t;
  }
  std::vector<std::string> RowComments(bool Transient) const {
    std::vector<std::string> c;
    for (const TRow& R : Rows(Transient)) c.push_back(R.Comment);
    return c;
  }
};

}  // namespace vyn::modeltest
