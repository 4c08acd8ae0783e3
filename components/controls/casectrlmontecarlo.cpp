#include "components/controls/casectrlmontecarlo.h"

#include <cmath>

#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "support/random.h"

namespace vyn {

TMonteCarloSeriesCaseCtrlForm::TMonteCarloSeriesCaseCtrlForm(TVyncomp* AOwner) : TManualCaseCtrlForm(AOwner) {
  SetCaption("Monte Carlo Case Input Control");
  // Its own name, not the manual control's it derives from: its messages name it.
  SetCompNameText("Monte Carlo case control");
  FNrOfSimulations = &Add<TNumFld>(&General(), "NrOfSimulations");
  FNrOfSimulations->EditLabel().Caption = std::string(1, '#');  // (a one-letter literal trips a false g++ 12 warning)
  FNrOfSimulations->SetNumericType(ntParType);
  FNrOfSimulations->SetParType(ptCount);
  FNrOfSimulations->SetUnitVisible(false);
  FNrOfSimulations->SetDecimals(5);
  FNrOfSimulations->SetBounds(0, 1e99);
  FNrOfSimulations->SetValue(1000);
  FGenerateSeriesButton = &Add<TButton>(&General(), "GenerateSeriesButton");
  FGenerateSeriesButton->SetCaption("Generate # Series");
  FGenerateSeriesButton->OnClick = [this](TControlBase*) { GenerateSeriesButtonClick(); };

  TNumGrid& G = InputControlGrid();
  G.SetColCount(9);
  G.Columns()[icSigma].Title().SetCaption("Sigma");
  G.Columns()[icProbability].Title().SetCaption("Probability");
  for (int c : {int(icSigma), int(icProbability)}) {
    G.Columns()[c].SetParType(ptRatio);
    G.Columns()[c].SetMin(0);
  }
  G.Columns()[icSigma].SetMax(1e99);
  G.Columns()[icProbability].SetMax(1);
  G.Columns()[icProbability].SetVisible(false);
  NpointIntervalsNumFld().SetValue(1);
}

void TMonteCarloSeriesCaseCtrlForm::GenerateSeriesButtonClick() {
  // Every parameter's mean and sigma are numbers: a blank is no value (it would draw around 0, or
  // give every point the mean), and the series the table holds stays.
  TNumGrid& G = InputControlGrid();
  if (!G.ColumnUsable(icValue) || !G.ColumnUsable(icSigma)) return;
  const double Wanted = FNrOfSimulations->Value();
  if (Wanted < 2.000000000000001)
    MessageDlg("Number of series must be larger then 2!\r\n\r\nPlease change the series amount! (e.g. 1000)",
               TMsgDlgType::mtWarning, mbOK, 0);
  TTimeSeriesGrid& S = TransGrid();
  S.SetRowCount(2);
  S.InitRow(1);
  const int Points = std::isfinite(Wanted) && Wanted > 0 ? int(std::min(std::round(Wanted), 1e7)) : 0;
  S.SetRowCount(Points + 1);
  RenumberTransGridPoints();
  TRandomGenerator Draws;
  if (Seed)
    Draws.SetSeed(*Seed);
  else
    Draws.Randomize();
  UpdateTransGridColumns();
  S.BeginUpdate();
  for (int r = 1; r <= Points; ++r)
    for (int p = 1; p < G.RowCount(); ++p) {
      // invCumNorm is defined inside (0, 1): a draw of exactly 0 is drawn again.
      double u;
      do u = Draws.Random();
      while (u <= 0);
      const double x = G.CValues(icValue, p) + invCumNorm(u) * G.CValues(icSigma, p);
      const int Col = TransGridValStarCol + p - 1;
      const TNumColumn& C = S.Columns()[Col];
      S.SetDValues(Col, r, ScaledToUnScaled(x, C.ParType(), C.UnitSystem(), C.CustomScale(), C.ScaleOffset()));
    }
  S.EndUpdate();
}

bool TMonteCarloSeriesCaseCtrlForm::CalcStart(TCalcMode CalcMode) {
  // Switched off it generates nothing and drives nothing: a case of any type runs without it.
  const TCaseType T = CaseType();
  if (RunsInCaseType(T) || CalcMode < cmDesign || !ActiveCheckFld().Checked())
    return TManualCaseCtrlForm::CalcStart(CalcMode);
  MessageDlg("The Monte Carlo Series component can only be used for series calculation!\r\n\r\n"
             "Please change the case model run type.",
             TMsgDlgType::mtWarning, mbOK, 0);
  return false;
}

void TMonteCarloSeriesCaseCtrlForm::InitializeControlStates() {
  TManualCaseCtrlForm::InitializeControlStates();
  AddSeriesPointButton().SetVisible(false);
  InputControlGrid().Columns()[icValue].SetVisible(true);
}

void TMonteCarloSeriesCaseCtrlForm::FormShow() {
  TManualCaseCtrlForm::FormShow();
  InputControlGrid().Columns()[icSigma].SetVisible(true);
  InputControlGrid().Columns()[icProbability].SetVisible(false);
}

}  // namespace vyn
