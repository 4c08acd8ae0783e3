// A small model for the case controls' tests: the run drivers' one-shaft test model with a
// component whose inputs the case controls drive, and one case control of a class under test.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "components/controls/casectrl.h"
#include "model/options/flycon.h"
#include "tests/model/runfixture.h"

namespace vyn::modeltest {

// What a converged point of the driven component saw.
struct TDrivenPoint {
  double Time, X, Y, Zp;
};

// A model component with two off-design inputs X (0 .. 1) and Y and a design input Xdes. Its one
// off-design state s is solved for s = 1 + (X + Y) / 100 (the solver moves a state a few per cent a
// step); it notes the inputs and the flight altitude at
// every evaluation and at every converged point.
class TDrivenForm : public TVynmodelcompform {
 public:
  explicit TDrivenForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    X = &Add<TNumFld>(&General(), "Xin");
    X->EditLabel().Caption = "X input";
    X->SetBounds(0, 1);
    X->SetTag(22);
    Y = &Add<TNumFld>(&General(), "Yin");
    Y->EditLabel().Caption = "Y input";
    Y->SetBounds(-1e6, 1e6);
    Y->SetTag(22);
    Xdes = &Add<TNumFld>(&Design(), "Xdes");
    Xdes->EditLabel().Caption = "X design";
    Xdes->SetBounds(0, 10);
    Xdes->SetTag(11);
  }
  std::string ClassName() const override { return "TDrivenForm"; }

  TNumFld *X, *Y, *Xdes;
  // Every evaluation; the converged off-design points and design points.
  std::vector<TDrivenPoint> Evaluations, Points, DesignPoints;
  std::vector<double> DesignInputs;  // Xdes at every design point evaluation

  bool DefineStatesAndErrors(TCalcMode) override {
    OwningModelForm()->AddState(S, CompNameText(), "s");
    OwningModelForm()->AddError(E, CompNameText(), "s - (1 + (X + Y) / 100)");
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    S = E = 0;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    if (!TVynmodelcompform::Calc(Mode)) return false;
    TModelform& M = *OwningModelForm();
    Evaluations.push_back({M.TransTime, X->Value(), Y->Value(), M.FlightConditions->AmbConditions().Zp});
    if (Mode <= cmDesSeries) DesignInputs.push_back(Xdes->Value());
    if (S > 0) M.Error(E) = M.State(S) - (1 + (X->Value() + Y->Value()) / 100);
    return true;
  }
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override {
    if (Converged) (Mode <= cmDesSeries ? DesignPoints : Points).push_back(Evaluations.back());
    return true;
  }
  std::vector<double> PointTimes() const {
    std::vector<double> t;
    for (const TDrivenPoint& P : Points) t.push_back(P.Time);
    return t;
  }

 private:
  int S = 0, E = 0;
};

// The run model with a driven component "Driven" and a case control "Case" of class T.
template <class T>
struct TCaseModel : TRunModel {
  TDrivenForm* Driven;
  T* Ctrl;
  TVyncomp* CtrlPanel;
  explicit TCaseModel(const std::string& CtrlClass) {
    RegisterCaseControlClasses();
    VyncompformRegistry().RegisterClass<TDrivenForm>("TDrivenForm");
    // The case control before the components it drives, as on a model panel.
    CtrlPanel = &B.Add("Case", CtrlClass, {}, ctNoLink);
    CtrlPanel->ModelConfigType = ctCfgCase;
    Ctrl = &B.Form<T>(*CtrlPanel);
    Driven = &B.Form<TDrivenForm>(B.Add("Driven", "TDrivenForm", {}, ctNoLink));
  }
  TFormFlyCon& FlyCon() { return *M.FlightConditionsForm; }
  // Messages that began with Start.
  int Told(const std::string& Start) {
    int n = 0;
    for (const TMessageRecord& R : B.Msgs->Messages()) n += R.Text.rfind(Start, 0) == 0;
    return n;
  }
  // The rows of the steady-state table after the design point a run computed first and the
  // break that parts it from the series.
  std::vector<double> SeriesRowTimes() const {
    std::vector<double> t = RowTimes(false);
    while (!t.empty() && std::isnan(t.front())) t.erase(t.begin());
    return t;
  }
  void RunSeries() { M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, false); }
};

}  // namespace vyn::modeltest
