// One evaluation's work of a scheduled equation control (its input at the start of the
// evaluation and its error at the end), with the schedule an expression of an output parameter
// or a 1-D table over it.
#include <benchmark/benchmark.h>

#include "components/controls/eqctrlregistration.h"
#include "components/controls/eqctrlsched.h"
#include "tests/model/modelfixture.h"
#include "tests/model/outputfixture.h"

namespace vyn {
namespace {

// A free state u of the solver and the output "Y" = 3u + 1.
class TBenchFreeState : public TVynmodelcompform {
 public:
  using TVynmodelcompform::TVynmodelcompform;
  std::string ClassName() const override { return "TBenchFreeState"; }
  int S = -1;
  bool DefineStatesAndErrors(TCalcMode) override {
    OwningModelForm()->AddState(S, CompNameText(), "u");
    return true;
  }
  void OutputDataTo(TOutputTarget T) override {
    const double u = S > 0 ? OwningModelForm()->State(S) : 1;
    OwningModelForm()->AddToOutput(T, "Y", 3 * u + 1, ptNone, usSI);
  }
};

void BM_ScheduledEqCtrlEvaluation(benchmark::State& St) {
  const bool Table = St.range(0) == 1;
  modeltest::TTableFolders Folders;
  modeltest::TModelBuilder B;
  RegisterModelClasses();
  RegisterEquationControlClasses();
  VyncompformRegistry().RegisterClass<TBenchFreeState>("TBenchFreeState");
  VyncompformRegistry().RegisterClass<modeltest::TOutForm>("TOutForm");
  auto& Src = B.Form<modeltest::TOutForm>(B.Add("Src", "TOutForm", {}, ctNoLink));
  Src.Entries = {{"X", 1.2345678901234, ptNone}};
  B.Add("Free", "TBenchFreeState", {}, ctNoLink);
  auto& C = B.Form<TSchedEqCtrlForm>(
      B.Add("Sched", Table ? "TTable1DSchedForm" : "TEqSchedForm", {}, ctNoLink));
  C.SchedParSelectComboBoxFld().SetText("Y");
  if (Table) {
    TNumGrid& G = C.TableNumGrid();
    G.SetRowCount(4);
    const double Rows[3][2] = {{0, 1}, {1, 4}, {2, 9}};
    for (int r = 0; r < 3; ++r) {
      G.SetDValues(0, r + 1, Rows[r][0]);
      G.SetDValues(1, r + 1, Rows[r][1]);
    }
    C.TableInputComboBox().SetText("X");
  } else {
    C.ExpressionFld().SetText("X*2+1.5");
  }
  TModelform& M = B.M;
  if (!M.PrepareModel(cmSteadyState, false) || !M.CalcInit() ||
      !M.DefineStatesAndErrors(cmSteadyState, stODstates)) {
    St.SkipWithError("model not prepared");
    return;
  }
  M.State(1) = 1;
  C.Input1valdes = 4;
  M.CalcMode = cmSteadyState;
  if (!C.CalcNewStateStart(cmSteadyState) || !M.Calc(cmSteadyState)) {
    St.SkipWithError("no evaluation");
    return;
  }
  for (auto _ : St) {
    benchmark::DoNotOptimize(C.CalcListBegin(cmSteadyState));
    benchmark::DoNotOptimize(C.CalcListEnd(cmSteadyState));
  }
  benchmark::DoNotOptimize(M.Error(1));
}
BENCHMARK(BM_ScheduledEqCtrlEvaluation)->Arg(0)->Arg(1)->ArgName("table");

}  // namespace
}  // namespace vyn
