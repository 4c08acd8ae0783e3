// The window of the model's simulation progress box: the base progress window with the label of
// its bar, the two bars of the iteration budget left (steps above, Jacobian inverses below), a
// status text and the "Conv." button that shows or hides the convergence monitor.
#pragma once

#include <QElapsedTimer>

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
  void Changed() override;
  // The solver polls the box after every step: pending window events are handled at most every
  // few hundredths of a second, so that watching a run costs little of it.
  void ProcessMessages(bool Wait) override;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QProgressBar* ProgressBar_Steps;
  QProgressBar* ProgressBar_JacInv;
  QPushButton* ConvMonitorBtn;

 private:
  TVynsimProgrbox& FSimBox;
  QElapsedTimer FSinceEvents;
};

}  // namespace vyn
