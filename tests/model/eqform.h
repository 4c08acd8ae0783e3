// A component that stands for a set of equations: it registers N states and N errors and, in
// every evaluation, computes the errors from the states with a given function. The solver's tests
// use it with systems whose roots are known.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "modelfixture.h"

namespace vyn::modeltest {

class TEqForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TEqForm"; }

  int N = 1;
  // e = F(x), both of N values.
  std::function<void(const double* x, double* e)> F;
  // Before the errors are computed: false refuses the evaluation (it may also raise).
  std::function<bool(const double* x)> Accept;
  int FirstState = 0, FirstError = 0;
  int Evaluations = 0, JacobianEvaluations = 0;
  // The largest state change of a step (from the state the step started at).
  double LargestStep = 0;
  // The perturbation seen by the first state's Jacobian column, per Jacobian.
  std::vector<double> Perturbations;

  bool DefineStatesAndErrors(TCalcMode) override {
    for (int i = 0; i < N; ++i) {
      int s = 0, e = 0;
      Model()->AddState(s, CompNameText(), "x" + std::to_string(i + 1));
      Model()->AddError(e, CompNameText(), "e" + std::to_string(i + 1));
      if (i == 0) FirstState = s, FirstError = e;
    }
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override { return DefineStatesAndErrors(Mode); }

  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    ++Evaluations;
    double x[MaxStates], e[MaxStates];
    for (int i = 0; i < N; ++i) x[i] = Model()->State(FirstState + i);
    if (Model()->CalculatingJac) {
      ++JacobianEvaluations;
      const double h = Model()->SavedState(FirstState) - x[0];
      if (h != 0) Perturbations.push_back(h);
    } else {
      for (int i = 0; i < N; ++i)
        LargestStep =
            std::max(LargestStep, std::abs(x[i] - Model()->SavedState(FirstState + i)));
    }
    if (Accept && !Accept(x)) return false;
    F(x, e);
    for (int i = 0; i < N; ++i) Model()->Error(FirstError + i) = e[i];
    return true;
  }
};

// A model holding one equation component, prepared for steady-state points.
struct TEqModel {
  TModelBuilder B;
  TEqForm* Eq = nullptr;
  TModelform& M = B.M;

  TEqModel(int N, std::function<void(const double*, double*)> F) {
    VyncompformRegistry().RegisterClass<TEqForm>("TEqForm");
    TVyncomp& C = B.Add("Eq", "TEqForm", {}, ctNoLink);
    Eq = &B.Form<TEqForm>(C);
    Eq->N = N;
    Eq->F = std::move(F);
    M.MakeCalculationCompList(false);
    M.DefineStatesAndErrors(cmSteadyState, stODstates);
  }
  double x(int i) const { return M.State(Eq->FirstState + i); }
  double e(int i) const { return M.Error(Eq->FirstError + i); }
};

}  // namespace vyn::modeltest
