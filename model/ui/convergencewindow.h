// The convergence monitor's window: the grid of errors and states with their bars, the accuracy,
// the step factors, time, time step and detail level, the two ranges and the buttons. It shows the
// core monitor (model/convergence.h) and hands its buttons to it.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "model/convergence.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace vyn {

class TConvergenceWindow : public QDialog {
  Q_OBJECT
 public:
  TConvergenceWindow(TConvergenceMonitor& Monitor, QWidget* Parent = nullptr);
  ~TConvergenceWindow() override;

  QTableWidget* ConvergenceGrid;
  QLabel *Label1, *StaticText1, *StaticText2, *TimeStaticText, *TimeStepStaticText,
      *DetailStaticText;
  QLineEdit *CM_ErrorRange, *CM_StateRange;
  QPushButton *Button1, *Button2, *Cancelbtn;
  QStatusBar* StatusBar1;
  // "&States and Errors" (the model window's report).
  std::function<void()> OnStatesAndErrors;

  // Refreshes from the monitor.
  void Refresh();
  // The monitor changed: refreshed at once, or, when it refreshed a moment ago, a little later
  // (the solver reports after every evaluation).
  void MonitorChanged();

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  TConvergenceMonitor& FMonitor;
  QElapsedTimer FSinceRefresh;
  QTimer FLater;
};

}  // namespace vyn
