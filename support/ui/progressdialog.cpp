#include "support/ui/progressdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace vyn {

namespace {

// The visible windows (or dialogs) now.
std::vector<QPointer<QWidget>> VisibleWindows(const QWidget* Except) {
  std::vector<QPointer<QWidget>> Windows;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W != Except && W->isVisible()) Windows.emplace_back(W);
  return Windows;
}

// A window (or dialog) that shows now and did not in Before; null when none.
QWidget* ShownSince(const std::vector<QPointer<QWidget>>& Before, const QWidget* Except) {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W != Except && W->isVisible() && (W->windowType() == Qt::Window || W->windowType() == Qt::Dialog) &&
        std::find(Before.begin(), Before.end(), W) == Before.end())
      return W;
  return nullptr;
}

}  // namespace

TProgressDialog::TProgressDialog(TProgressBox& Box, QWidget* Parent)
    : QDialog(Parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FBox(Box) {
  setModal(false);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setTextVisible(false);
  PauseBtn = new QToolButton(this);
  PauseBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  PauseBtn->setCheckable(true);
  PlayBtn = new QToolButton(this);
  PlayBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  PlayBtn->setCheckable(true);
  auto* group = new QButtonGroup(this);  // exactly one of the two is down
  group->setExclusive(true);
  group->addButton(PauseBtn);
  group->addButton(PlayBtn);
  CancelBtn = new QPushButton(this);
  CancelBtn->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PauseBtn);
  buttons->addWidget(PlayBtn);
  buttons->addStretch();
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressBar);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(320);

  connect(CancelBtn, &QPushButton::clicked, this, [this] { FBox.CancelBtnClick(); });
  connect(PauseBtn, &QToolButton::clicked, this, [this] { FBox.PauseBtnClick(); });
  connect(PlayBtn, &QToolButton::clicked, this, [this] { FBox.PlayBtnClick(); });
  Changed();
}

void TProgressDialog::Changed() {
  setWindowTitle(QString::fromStdString(FBox.Caption));
  ProgressBar->setRange(FBox.ProgressBar.Min, FBox.ProgressBar.Max);
  ProgressBar->setValue(FBox.ProgressBar.Position);
  ProgressBar->setVisible(FBox.ProgressBar.Visible);
  PauseBtn->setVisible(FBox.PauseBtn.Visible);
  PauseBtn->setToolTip(QString::fromStdString(FBox.PauseBtn.Hint));
  PauseBtn->setChecked(FBox.PauseBtn.Down);
  PlayBtn->setVisible(FBox.PlayBtn.Visible);
  PlayBtn->setToolTip(QString::fromStdString(FBox.PlayBtn.Hint));
  PlayBtn->setChecked(FBox.PlayBtn.Down);
  CancelBtn->setVisible(FBox.CancelBtn.Visible);
  CancelBtn->setText(QString::fromStdString(FBox.CancelBtn.Caption));
}

void TProgressDialog::ShowView() {
  Changed();
  show();
  raise();
}

void TProgressDialog::HideView() {
  // The activation goes back before the box does: the window system takes the requests in turn,
  // so the box's own (given to a window that appears, or asked for by FocusBox, perhaps not
  // granted yet) cannot arrive after it went. Asked for only after, it can: a hidden box is then
  // the active window, the keys go to it, and the window system, which has the work window
  // focused already, gives that no new activation when it is clicked.
  QWidget* Active = QApplication::activeWindow();
  QWidget* Back = WorkWindow();
  // A window shown while the box was up (a graph, a form) takes its own activation: not given
  // back over it.
  if (isVisible() && Back && Back != this && Back->isVisible() && !QApplication::activeModalWidget() &&
      (Active == this || (FActivationAsked && (!Active || Active == Back) && !ShownSince(FWindowsAtShow, this))))
    Back->activateWindow();
  hide();
}

namespace {

// The progress boxes that show, the last shown last.
std::vector<QPointer<TProgressDialog>>& ShownBoxes() {
  static std::vector<QPointer<TProgressDialog>> Boxes;
  return Boxes;
}

}  // namespace

TProgressDialog* TProgressDialog::Showing() {
  auto& Boxes = ShownBoxes();
  std::erase_if(Boxes, [](const QPointer<TProgressDialog>& B) { return !B || !B->isVisible(); });
  return Boxes.empty() ? nullptr : Boxes.back().data();
}

void TProgressDialog::FocusBox() {
  // A message or dialog open over the work keeps the focus and its place in front: the box takes
  // the focus (which raises it) only when nothing is asked.
  if (!isVisible() || QApplication::activeModalWidget()) return;
  // Asked for before the window system shows the box, the activation waits for the box to appear
  // and can come after it went (a short run): asked for once the box is there, it comes in turn.
  if (!windowHandle() || !windowHandle()->isExposed()) {
    QTimer::singleShot(20, this, [this] { FocusBox(); });
    return;
  }
  NoteActivationAsked();
  activateWindow();
  if (ProgressBar->isVisible()) ProgressBar->setFocus();
}

void TProgressDialog::NoteActivationAsked() {
  if (QWidget* Active = QApplication::activeWindow(); Active && Active != this) FActiveBefore = Active;
  FActivationAsked = true;
}

QWidget* TProgressDialog::WorkWindow() const {
  return FActiveBefore ? FActiveBefore.data() : (parentWidget() ? parentWidget()->window() : nullptr);
}

void TProgressDialog::ProcessMessages(bool Wait) {
  QApplication::processEvents(Wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

void TProgressDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The window system may give a window that appears the activation (most do): the box keeps the
  // window the user worked in, to give it back.
  NoteActivationAsked();
  FWindowsAtShow = VisibleWindows(this);
  auto& Boxes = ShownBoxes();
  std::erase(Boxes, QPointer<TProgressDialog>(this));
  Boxes.emplace_back(this);
  update();
}

void TProgressDialog::hideEvent(QHideEvent* Event) {
  QDialog::hideEvent(Event);
  std::erase(ShownBoxes(), QPointer<TProgressDialog>(this));
  // The box took the activation for its work; going, it hands it back to the window the user
  // worked in (the one active before, else the one it belongs to). Nothing else would: the
  // window's own keys (Ctrl+S, F9) find no active window until the user activates another one and
  // comes back, and clicks into it do not activate it again. A window the user activated
  // meanwhile keeps the activation, and so does a question asked over the work.
  QWidget* Back = WorkWindow();
  FActiveBefore = nullptr;
  FActivationAsked = false;
  QWidget* Active = QApplication::activeWindow();
  FHandedBackTo = Active && Active != this ? Active : Back;
  FWindowsAtHide = VisibleWindows(this);
  if (!Back || !Back->isVisible() || (Active && Active != this) || QApplication::activeModalWidget()) return;
  Back->activateWindow();
}

void TProgressDialog::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // The activation a box asks for arrives later, from the window system: a short run's box can be
  // gone by then, and a hidden window that is active leaves every window's keys dead. It goes on
  // to the window the box handed back to.
  // (Asked of the application: a tool window "is active" also while its parent window is.)
  if (Event->type() != QEvent::ActivationChange || QApplication::activeWindow() != this || isVisible()) return;
  // A window shown since the box went was asked to take the activation after it: it gets it.
  QWidget* To = ShownSince(FWindowsAtHide, this);
  if (!To) To = FHandedBackTo;
  if (To && To->isVisible() && !QApplication::activeModalWidget()) To->activateWindow();
}

void TProgressDialog::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FBox.FormKeyDown(TProgressBox::KeyEnter);
      break;
    case Qt::Key_Escape:
      FBox.FormKeyDown(TProgressBox::KeyEscape);  // cancels; the window stays until the work ends
      break;
    default:
      QDialog::keyPressEvent(Event);
      return;
  }
  Event->accept();
}

void TProgressDialog::closeEvent(QCloseEvent* Event) {
  // The window has no close box; the work that owns it decides when it goes.
  Event->ignore();
}

void InstallQtProgressBoxes() {
  SetProgressViewFactory(
      [](TProgressBox& Box) -> std::unique_ptr<IProgressView> { return std::make_unique<TProgressDialog>(Box); });
}

}  // namespace vyn
