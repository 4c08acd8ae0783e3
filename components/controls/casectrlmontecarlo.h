// The Monte Carlo series generator: a manual case control whose series table is filled with
// normally distributed values. Each parameter row gives a mean (the "Value" column) and a standard
// deviation ("Sigma", in the same display unit); "Generate # Series" writes the requested number of
// points, each with an independent draw per parameter, for a design or steady-state series run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "components/controls/casectrlmanual.h"

namespace vyn {

class TMonteCarloSeriesCaseCtrlForm : public TManualCaseCtrlForm {
 public:
  explicit TMonteCarloSeriesCaseCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TMonteCarloSeriesCaseCtrlForm"; }

  enum : int { icSigma = 7, icProbability = 8 };

  TNumFld& NrOfSimulations() const { return *FNrOfSimulations; }
  TButton& GenerateSeriesButton() const { return *FGenerateSeriesButton; }

  // The seed of the next generations; without one every generation draws a fresh seed from the
  // system's entropy source. The draws come from a generator of the program's random service
  // kept by the generation, so they leave the model's own random sequence alone.
  std::optional<std::uint64_t> Seed;

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcStart(TCalcMode CalcMode) override;
  // A design or steady-state series: the points it generates.
  bool RunsInCaseType(TCaseType T) const override { return T == ctpDesSeries || T == ctpStStSeries; }
  int NrOfInputControlGridColumns() const override { return 9; }

  // ---- handlers
  void FormShow() override;
  void GenerateSeriesButtonClick();

 private:
  TNumFld* FNrOfSimulations;
  TButton* FGenerateSeriesButton;
};

}  // namespace vyn
