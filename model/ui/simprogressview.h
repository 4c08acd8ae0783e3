// The window of the model's simulation progress box: the base progress window with the label of
// its bar, the two bars of the iteration budget left (steps above, Jacobian inverses below), a
// status text and the "Conv." button that shows or hides the convergence monitor.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "model/modelform.h"
#include "support/ui/progressdialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vyn {

class TVynsimProgrboxView : public TProgressDialog {
  Q_OBJECT
 public:
  explicit TVynsimProgrboxView(TVynsimProgrbox& Box, QWidget* Parent = nullptr);
  // The solver moves the bars and polls the box after every step. So that watching a run costs
  // little of it, the box takes over the core's state, takes the focus and handles pending window
  // events at most every tenth of a second; what is left pending lands by a timer.
  void Changed() override;
  void FocusBox() override;
  void ProcessMessages(bool Wait) override;
  void ShowView() override;
  // The box goes when the event loop next turns, so a series run again straight away keeps it up
  // instead of hiding and showing it (nothing is drawn in between).
  void HideView() override;
  // Hides the box now if its hiding is still waiting.
  void FlushHide();
  // Takes over the core's state now (labels, bars, buttons).
  void Refresh();

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QProgressBar* ProgressBar_Steps;
  QProgressBar* ProgressBar_JacInv;
  QPushButton* ConvMonitorBtn;

 private:
  bool Due() const;
  void Catchup();

  TVynsimProgrbox& FSimBox;
  QElapsedTimer FSinceEvents, FSinceRefresh;
  QTimer FLater;
  bool FPending = false, FFocusPending = false, FHidePending = false;
};

}  // namespace vyn
