#pragma once

#include <functional>
#include <string>

#include "support/progress.h"

namespace vyn {

// The model's simulation progress box: the base box's bar is the series (or time) progress, and two
// more bars show how much of the point's iteration budget is left (steps above, Jacobians below).
// The two bar calls answer whether the user cancelled.
class TVynsimProgrbox : public TProgressBox {
 public:
  std::string Label1 = "Transient Time";
  bool Label1Visible = true;
  std::string Label3;
  bool Label3Visible = false;
  TProgressBarState ProgressBar_Steps, ProgressBar_JacInv;
  double DoublePosition_Steps = 0, DoublePosition_JacInv = 0;

  bool SetProgress_or_Exit_Steps(double Pct);
  bool SetProgress_or_Exit_JacInv(double Pct);
  // The same, adding Pct to the exact position.
  bool AddProgress_or_Exit_Steps(double Pct);
  bool AddProgress_or_Exit_JacInv(double Pct);
  // The base's show, then the exact positions start at the bars' positions.
  void FormShow() override;
  // The "Conv." button: shows or hides the convergence monitor (the window installs it).
  std::function<void()> OnConvMonitorBtnClick;
};

}  // namespace vyn
