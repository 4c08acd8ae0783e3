#include "model/ui/simprogressview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vyn {

namespace {
QProgressBar* SmoothBar(QWidget* Parent, const char* Name, const char* Hint) {
  auto* B = new QProgressBar(Parent);
  B->setObjectName(Name);
  B->setRange(0, 100);
  B->setTextVisible(false);
  B->setMaximumHeight(10);
  B->setToolTip(Hint);
  return B;
}
}  // namespace

TVynsimProgrboxView::TVynsimProgrboxView(TVynsimProgrbox& Box, QWidget* Parent)
    : TProgressDialog(Box, Parent), FSimBox(Box) {
  setObjectName("ModelProgressBox");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setToolTip("Progress of Steady-State series or Transient calculation");
  Label2 = new QLabel("Iterations left until Max", this);
  Label2->setObjectName("Label2");
  Label2->setToolTip(
      "Iterations left until maximum specified in Iteration Options, top is Steps, bottom is "
      "Jacobian inverses.");
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ProgressBar_Steps = SmoothBar(this, "ProgressBar_Steps",
                                "Iteration steps left until maximum specified in Iteration Options");
  ProgressBar_JacInv = SmoothBar(this, "ProgressBar_JacInv",
                                 "Jacobian inverses left until maximum specified in Iteration Options");
  ConvMonitorBtn = new QPushButton("Conv.", this);
  ConvMonitorBtn->setObjectName("ConvMonitorBtn");
  ConvMonitorBtn->setToolTip("Show convergence monitor");
  ConvMonitorBtn->setAutoDefault(false);
  connect(ConvMonitorBtn, &QPushButton::clicked, this, [this] {
    if (FSimBox.OnConvMonitorBtnClick) FSimBox.OnConvMonitorBtnClick();
  });

  // Above the base's bar its label; below it the iteration budget and the monitor button.
  auto* L = static_cast<QVBoxLayout*>(layout());
  L->insertWidget(0, Label1);
  auto* Iter = new QHBoxLayout;
  auto* Bars = new QVBoxLayout;
  Bars->addWidget(Label2);
  Bars->addWidget(ProgressBar_Steps);
  Bars->addWidget(ProgressBar_JacInv);
  Iter->addLayout(Bars, 1);
  Iter->addWidget(ConvMonitorBtn);
  L->insertLayout(2, Iter);
  L->insertWidget(3, Label3);
  FLater.setSingleShot(true);
  connect(&FLater, &QTimer::timeout, this, [this] { Catchup(); });
  FSimBox.ShowPlayPauseButtons();
  Refresh();
}

namespace {
constexpr qint64 UpdateIntervalMs = 100;
}

bool TVynsimProgrboxView::Due() const {
  return !FSinceRefresh.isValid() || FSinceRefresh.elapsed() >= UpdateIntervalMs;
}

void TVynsimProgrboxView::Catchup() {
  if (FPending) Refresh();
  if (FFocusPending) {
    FFocusPending = false;
    TProgressDialog::FocusBox();
  }
}

void TVynsimProgrboxView::Changed() {
  FPending = true;
  if (Due())
    Catchup();
  else if (!FLater.isActive())
    FLater.start(int(UpdateIntervalMs - FSinceRefresh.elapsed()));
}

void TVynsimProgrboxView::FocusBox() {
  FFocusPending = true;
  Changed();
}

void TVynsimProgrboxView::ShowView() {
  // Shown once per run: a series shows a box that is already up only to take the focus. The box
  // stays on top of its own, it needs no raising.
  FHidePending = false;
  if (isVisible()) {
    FocusBox();
    return;
  }
  Refresh();
  show();
}

void TVynsimProgrboxView::HideView() {
  if (!isVisible()) return;
  if (!FHidePending) {
    FHidePending = true;
    QMetaObject::invokeMethod(this, [this] { FlushHide(); }, Qt::QueuedConnection);
  }
}

void TVynsimProgrboxView::FlushHide() {
  if (!FHidePending) return;
  // A question of the run that stands over the box keeps it: hidden under it, the question would
  // go with it and the window would wait for an answer nobody can give. The box goes once it is
  // answered.
  for (QWidget* W = QApplication::activeModalWidget(); W; W = W->parentWidget())
    if (W == this) {
      QTimer::singleShot(int(UpdateIntervalMs), this, [this] { FlushHide(); });
      return;
    }
  FHidePending = false;
  TProgressDialog::HideView();
}

void TVynsimProgrboxView::ProcessMessages(bool Wait) {
  if (!Wait && FSinceEvents.isValid() && FSinceEvents.elapsed() < UpdateIntervalMs) return;
  FSinceEvents.start();
  Catchup();
  TProgressDialog::ProcessMessages(Wait);
}

void TVynsimProgrboxView::Refresh() {
  FPending = false;
  FSinceRefresh.start();
  FLater.stop();
  TProgressDialog::Changed();
  Label1->setText(QString::fromStdString(FSimBox.Label1));
  Label1->setVisible(FSimBox.Label1Visible);
  Label3->setText(QString::fromStdString(FSimBox.Label3));
  Label3->setVisible(FSimBox.Label3Visible);
  ProgressBar_Steps->setValue(FSimBox.ProgressBar_Steps.Position);
  ProgressBar_JacInv->setValue(FSimBox.ProgressBar_JacInv.Position);
}

}  // namespace vyn
