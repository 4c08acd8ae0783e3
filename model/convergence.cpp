/*
 * Turns solver results into grid rows, texts and pixel spans for a view to draw. Two free
 * functions compute bar spans from numbers alone and touch no monitor state. The monitor's data
 * flows in three steps: ResetGrid builds the rows from the model, ShowConvergence copies numbers
 * into them, and FormatTexts turns those numbers into text on demand. A shared stale flag links
 * the last two steps, so repeated solver reports cost one formatting pass per repaint.
 */
#include "model/convergence.h"

#include <algorithm>
#include <cmath>

#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "support/numtext.h"
#include "support/registry.h"

namespace vyn {

namespace {

// Lengths are rounded to the nearest pixel, halves to the even one; limited first, so that a huge
// quotient never overflows.
int Px(double X) {
  constexpr double Lim = 1e6;
  return static_cast<int>(Round(std::clamp(X, -Lim, Lim)));
}

constexpr double TinyRange = 1e-15;

}  // namespace

TErrorBarGeometry ErrorBarGeometry(int L, int W, int W2, int G, double Error, double Range,
                                   double Acrcy) {
  TErrorBarGeometry B;
  const double r = Range <= TinyRange ? 0.01 : Range;
  // With W = 100, Range = 0.01 and Acrcy = 0.001, a is 10 pixels. For L = 200 and G = 1 the red
  // lines stand at 210 and 188, the left one shifted past the grid line.
  const int a = Px(Acrcy / r * W);
  if (a < W) {
    B.RedLines = true;
    B.RedLineRight = L + a;
    B.RedLineLeft = L - a - G - 1;
  }
  if (std::isnan(Error)) {
    B.Bar = B.Green = {L, L};
    return B;
  }
  int n = Px(W * Error / r);
  if (n > W)
    n = W;
  else if (n < -(W2 + G))
    n = -(W2 + G);
  B.Bar = {L, L + n};
  // Green stops at the accuracy and leaves the rest of the bar red: with a = 10, an error of 25
  // pixels gives Bar L to L + 25 and Green L to L + 10.
  if (n > a)
    B.Green = {L, L + a};
  else if (n < -a)
    B.Green = {L, L - a - G - 1};
  else
    B.Green = {L, L + n};
  return B;
}

TStateBarGeometry StateBarGeometry(int L, int W, int W2, double State, double Range) {
  TStateBarGeometry B;
  const double r = Range <= TinyRange ? 1.4 : Range;
  B.BackgroundLineX = L - 1;
  // With L = 200, W = W2 = 100 and r = 1.4, the value 1 lies at 100 + 143 = 243; a state of 0.7
  // fills 100 to 200.
  B.OneLineX = L - W2 + Px(1 / r * 2 * W);
  // Negative states give an empty bar, and states above the range stop at the full width.
  const int n = std::isnan(State) ? 0 : std::clamp(Px(State / r * 2 * W), 0, 2 * W);
  B.Bar = {L - W2, L - W2 + n};
  return B;
}

int ConvergenceGridRowCount(int Nerrors, int Nstates) {
  return std::max(Nerrors + Nstates + 1, 2);
}

// ---- the monitor ---------------------------------------------------------------------------------

TConvergenceMonitor::TConvergenceMonitor(TModelform& Model) : FModel(Model) {
  if (const TJzRegistry* Reg = ApplicationSettings()) {
    ErrorRange = Reg->ReadFloat("CM_ErrorRange", 1);
    StateRange = Reg->ReadFloat("CM_StateRange", 1);
  }
  // A stored range that is no number is no range: the defaults of the drawing take over.
  if (!std::isfinite(ErrorRange)) ErrorRange = 1;
  if (!std::isfinite(StateRange)) StateRange = 1;
}

TConvergenceMonitor::~TConvergenceMonitor() = default;

void TConvergenceMonitor::StoreRanges() const {
  if (TJzRegistry* Reg = ApplicationSettings()) {
    try {
      Reg->WriteFloat("CM_ErrorRange", ErrorRange);
      Reg->WriteFloat("CM_StateRange", StateRange);
    } catch (const std::exception&) {
      // The ranges are a convenience; a settings file that cannot be written keeps the old ones.
    }
  }
}

void TConvergenceMonitor::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // Set before the calls below, because ShowConvergence returns at once while the monitor is
  // hidden.
  FVisible = Value;
  if (Value) {
    ResetGrid();
    ShowConvergence();
  } else {
    StoreRanges();
  }
  if (OnVisibleChanged) OnVisibleChanged(Value);
}

void TConvergenceMonitor::ResetGrid() {
  Acrcy = FModel.Options.IterOptions.Acrcy;
  AccuracyText = FormatFloat("#0.0######", Acrcy);
  const int Ne = std::clamp(FModel.Nerrors, 0, MaxStates);
  const int Ns = std::clamp(FModel.Nstates, 0, MaxStates);
  // Column 1 keeps its previous numbers.
  std::vector<TRow> Old = std::move(Rows);
  Rows.assign(std::size_t(ConvergenceGridRowCount(Ne, Ns) - 1), TRow{});
  // Values carry over by row position, not by component, so after a model change a row may briefly
  // show another quantity's number.
  for (std::size_t i = 0; i < Rows.size() && i < Old.size(); ++i) {
    Rows[i].ValueText = Old[i].ValueText;
    Rows[i].Value = Old[i].Value;
  }
  for (int i = 1; i <= Ne; ++i) {
    TRow& R = Rows[std::size_t(i - 1)];
    R.Nr = std::to_string(i);
    R.CompID = FModel.ErrorCompID(i);
    R.Description = FModel.ErrorDescription(i);
  }
  for (int j = 1; j <= Ns; ++j) {
    // States follow the errors: with Ne = 2, state 1 is at index 2.
    TRow& R = Rows[std::size_t(Ne + j - 1)];
    R.Nr = std::to_string(j);
    R.IsState = true;
    R.CompID = FModel.StateCompID(j);
    R.Description = FModel.StateDescription(j);
  }
  FTextsStale = true;
  if (OnChanged) OnChanged();
}

void TConvergenceMonitor::ShowConvergence() {
  if (!FVisible) return;
  const int Ne = std::clamp(FModel.Nerrors, 0, MaxStates);
  const int Ns = std::clamp(FModel.Nstates, 0, MaxStates);
  const auto Set = [this](std::size_t Row, double V) {
    // Guards against a model that has gained errors or states since the last ResetGrid.
    if (Row < Rows.size()) Rows[Row].Value = V;
  };
  for (int i = 1; i <= Ne; ++i) Set(std::size_t(i - 1), FModel.Error(i));
  for (int j = 1; j <= Ns; ++j) Set(std::size_t(Ne + j - 1), FModel.State(j));
  FPvr = FModel.pvr;
  FPvrOscil = FModel.pvr_oscil;
  FTime = FModel.TransTime;
  FTimeStep = FModel.dt;
  FHighDetail = FModel.DetailLevel == dlHigh;
  FTextsStale = true;
  if (OnChanged) OnChanged();
}

void TConvergenceMonitor::FormatTexts() {
  if (!FTextsStale) return;
  // Cleared before the callback, so that a report arriving during it marks the texts stale again.
  FTextsStale = false;
  if (OnStatusText) StatusText = OnStatusText();
  // The filler row of an empty grid keeps what it showed.
  for (TRow& R : Rows)
    if (!R.Nr.empty()) R.ValueText = FloatToStrF(R.Value, TFloatFormat::ffExponent, 12, 2);
  PvrText = FormatFloat("#0.000000", FPvr);
  PvrOscilText = FormatFloat("#0.000000", FPvrOscil);
  TimeText = FloatToStrF(FTime, TFloatFormat::ffGeneral, 10, 0);
  TimeStepText = FormatFloat("#0.000000", FTimeStep);
  DetailText = FHighDetail ? "High" : "Low";
}

void TConvergenceMonitor::Apply(double AErrorRange, double AStateRange) {
  // A non-finite entry keeps the current range; zero or a negative one is stored, and the geometry
  // functions then use their defaults.
  if (std::isfinite(AErrorRange)) ErrorRange = AErrorRange;
  if (std::isfinite(AStateRange)) StateRange = AStateRange;
  ResetGrid();
  StoreRanges();
}

}  // namespace vyn
