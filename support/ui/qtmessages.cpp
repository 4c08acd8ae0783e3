/*
 * Shows the support layer's messages, questions and command errors as Qt dialogs. Message boxes
 * and input queries take their parent from DialogParentWindow when they open, and that choice
 * depends on one shared pointer which TDialogParentScope sets and restores. RunCommandGuarded
 * opens such a scope around the error box it shows for a failed command. The installer at the end
 * hands the service objects to the core.
 */
#include "support/ui/qtmessages.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <exception>
#include <optional>
#include <vector>

#include "support/ui/confirmdialog.h"
#include "support/ui/progressdialog.h"

namespace vyn {

namespace {

struct TButtonInfo {
  TMsgDlgBtn Button;
  TModalResult Result;
  const char* Caption;
  QMessageBox::ButtonRole Role;
};

// In the order the buttons appear.
const TButtonInfo kButtons[] = {
    {mbYes, mrYes, "&Yes", QMessageBox::YesRole},
    {mbNo, mrNo, "&No", QMessageBox::NoRole},
    {mbOK, mrOk, "OK", QMessageBox::AcceptRole},
    {mbCancel, mrCancel, "Cancel", QMessageBox::RejectRole},
    {mbAbort, mrAbort, "&Abort", QMessageBox::RejectRole},
    {mbRetry, mrRetry, "&Retry", QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, "&Ignore", QMessageBox::AcceptRole},
    {mbAll, mrAll, "&All", QMessageBox::YesRole},
    {mbNoToAll, mrNoToAll, "N&o to All", QMessageBox::NoRole},
    {mbYesToAll, mrYesToAll, "Yes to &All", QMessageBox::YesRole},
    {mbClose, mrClose, "&Close", QMessageBox::RejectRole},
};

// The QPointer turns null by itself when the window is destroyed, so a scope that outlives its
// window leaves no dangling parent.
QPointer<QWidget>& ScopedParent() {
  static QPointer<QWidget> Parent;
  return Parent;
}

}  // namespace

QWidget* DialogParentWindow() {
  // A dialog open over the command's window (a component form) keeps what it asks in front.
  if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
  // A progress box stays on top of every window while the work runs: what the work asks stands
  // over it (the window system keeps a dialog above the window it belongs to), readable and
  // answerable whatever comes to the front meanwhile.
  if (QWidget* Progress = TProgressDialog::Showing()) return Progress;
  // A scope window that is hidden or gone is passed over. The scope may name a child widget, so
  // its top-level window is taken.
  QWidget* W = ScopedParent().data();
  if (W && W->isVisible()) return W->window();
  return QApplication::activeWindow();
}

// FPrevious takes the old window before the body replaces it. Scopes must therefore end in the
// reverse order of their creation, or an outer window comes back too early.
TDialogParentScope::TDialogParentScope(QWidget* Window) : FPrevious(ScopedParent()) { ScopedParent() = Window; }

TDialogParentScope::~TDialogParentScope() { ScopedParent() = FPrevious; }

int TQtMessageService::MessageDlg(const std::string& Text, TMsgDlgType Kind,
                                  TMsgDlgButtons Buttons, int HelpCtx) {
  QMessageBox box(DialogParentWindow());
  // A question may come while a run's progress box, which stays on top, is up: it stands above.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  switch (Kind) {
    case TMsgDlgType::mtWarning:
      box.setIcon(QMessageBox::Warning), box.setWindowTitle(QStringLiteral("Warning"));
      break;
    case TMsgDlgType::mtError:
      box.setIcon(QMessageBox::Critical), box.setWindowTitle(QStringLiteral("Error"));
      break;
    case TMsgDlgType::mtInformation:
      box.setIcon(QMessageBox::Information), box.setWindowTitle(QStringLiteral("Information"));
      break;
    case TMsgDlgType::mtConfirmation:
      box.setIcon(QMessageBox::Question), box.setWindowTitle(QStringLiteral("Confirm"));
      break;
    case TMsgDlgType::mtCustom:
      box.setWindowTitle(QApplication::applicationDisplayName());
      break;
  }
  box.setText(QString::fromStdString(Text));
  // An empty set becomes OK alone, so the loop below finds a button with a result to return.
  if (Buttons == 0) Buttons = mbOK;
  const TModalResult def = DefaultButtonResult(Buttons);
  const TModalResult esc = CancelButtonResult(Buttons);
  // Buttons added by caption have no standard button value, so what exec() returns cannot name the
  // choice; the clicked pointer is looked up here instead. With mbYes | mbCancel two pairs are
  // stored, and a click on Yes returns mrYes.
  std::vector<std::pair<QAbstractButton*, int>> map;
  for (const auto& b : kButtons) {
    if (!(Buttons & b.Button)) continue;
    QPushButton* q = box.addButton(QString::fromUtf8(b.Caption), b.Role);
    map.push_back({q, b.Result});
    if (b.Result == def) box.setDefaultButton(q);
    if (b.Result == esc) box.setEscapeButton(q);
  }
  QPushButton* help = (Buttons & mbHelp) ? box.addButton(QStringLiteral("&Help"), QMessageBox::HelpRole) : nullptr;
  // QMessageBox closes on every button, Help included. Help has no entry in the map: it calls
  // OnHelp, if set, and the same box is shown again.
  for (;;) {
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (help && clicked == help) {
      if (OnHelp) OnHelp(HelpCtx);
      continue;
    }
    for (const auto& [q, result] : map)
      if (q == clicked) return result;
    return esc;  // closed without a choice
  }
}

bool RunCommandGuarded(const QString& Command, const std::function<void()>& Run, QWidget* Window) {
  // The text is copied out of the handlers because the exception is gone once they end; the box
  // opens only after that.
  std::string Error;
  try {
    Run();
    return true;
  } catch (const std::exception& E) {
    Error = E.what();
  } catch (...) {
    Error = "Unexpected error";
  }
  const std::string Text =
      Command.isEmpty() ? Error : "\"" + Command.toStdString() + "\" failed:\r\n" + Error;
  try {
    // The optional keeps the scope alive until the box is closed. Without a Window no scope is
    // opened, so one set further out still applies instead of being replaced by null.
    std::optional<TDialogParentScope> Scope;
    if (Window) Scope.emplace(Window);
    MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
  } catch (...) {
    // The message service itself failed; nothing more can be told.
  }
  return false;
}

// "&Save && Close" gives "Save & Close": the first mark is dropped, the pair adds one "&" and
// skips its second half. A lone "&" at the end is dropped too.
QString PlainCaption(const QString& Caption) {
  QString Plain;
  for (int i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') Plain += '&', ++i;
      continue;
    }
    Plain += Caption[i];
  }
  return Plain.trimmed();
}

// Value supplies the initial text and changes only on OK. An accepted empty text still returns
// true.
bool TQtMessageService::InputQuery(const std::string& Caption, const std::string& Prompt,
                                   std::string& Value) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(DialogParentWindow(), QString::fromStdString(Caption),
                            QString::fromStdString(Prompt), QLineEdit::Normal,
                            QString::fromStdString(Value), &ok);
  if (ok) Value = text.toStdString();
  return ok;
}

void InstallQtUserInteraction() {
  // The setters receive plain pointers, so the objects are static and outlive this call; calling
  // again registers the same two.
  static TQtMessageService Messages;
  static TQtConfirmOptionDialog Confirm;
  SetMessageService(&Messages);
  SetConfirmOptionDialog(&Confirm);
  InstallQtProgressBoxes();
}

}  // namespace vyn
