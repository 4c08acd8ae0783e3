/*
 * Chains widgets onto a control's OnViewChange and carries the control's look over to Qt. A
 * TViewHook moves the handler it finds into a shared TState and puts its own TCall on top, so one
 * notification runs down through the stacked views to the oldest handler. The remaining functions
 * turn core colours, fonts, captions and states into what Qt expects.
 */
#include "numfields/ui/viewhook.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPalette>
#include <QWidget>

#include "numfields/numinp.h"
#include "support/ui/qtmessages.h"

namespace vyn {

void TViewHook::TCall::operator()(TControlBase* Sender) const {
  // Copies: the refresh may destroy the widget and with it the hook's last reference.
  const std::shared_ptr<TState> state = S;
  if (state->Alive && state->Refresh) state->Refresh();
  if (state->Previous) state->Previous(Sender);
}

TViewHook::TViewHook(TControlBase& Control, std::function<void()> Refresh)
    : FControl(Control), FState(std::make_shared<TState>()) {
  // The old handler has to be moved out before the assignment below overwrites it. The control
  // must outlive the hook, whose destructor uses it again.
  FState->Previous = std::move(Control.OnViewChange);
  FState->Refresh = std::move(Refresh);
  Control.OnViewChange = TCall{FState};
}

TViewHook::~TViewHook() {
  // With view A hooked first and B second, the control calls B and B calls A. Closing B puts A's
  // call back on top. Closing A first finds B there, so A must remain as a link or the handlers
  // behind it would be lost.
  const TCall* top = FControl.OnViewChange.target<TCall>();
  if (top && top->S == FState) {
    FControl.OnViewChange = std::move(FState->Previous);
  } else {
    // A later view chained itself behind us: stay in its chain as a pass-through.
    FState->Alive = false;
    FState->Refresh = nullptr;
  }
}

QColor ToQColor(TColor Color, const QColor& Default) {
  // Red is the low byte: 0x00800000 becomes QColor(0, 0, 128), navy.
  if ((Color >> 24) == 0xFF) return Default;
  return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

bool DrawnEnabled(const TControlBase& Control) {
  if (const auto* N = dynamic_cast<const TCustomNumInp*>(&Control); N && N->ReadOnly()) return false;
  return Control.Enabled();
}

void ApplyControlState(QWidget* Widget, const TControlBase& Control) {
  if (!Widget) return;
  Widget->setHidden(!Control.Visible());
  Widget->setEnabled(DrawnEnabled(Control));
  Widget->setToolTip(CaptionText(Control.Hint()));
  const QColor color = ToQColor(Control.FontColor());
  QPalette pal = Widget->palette();
  // The fallback comes from the parent, because the widget's own palette may still hold a colour
  // set by an earlier call.
  const QColor base = Widget->parentWidget() ? Widget->parentWidget()->palette().color(QPalette::Text)
                                             : QPalette().color(QPalette::Text);
  const QColor want = color.isValid() ? color : base;
  if (pal.color(QPalette::Active, QPalette::Text) != want) {
    // The Disabled group is left alone, so a disabled widget keeps its greyed text.
    pal.setColor(QPalette::Active, QPalette::Text, want);
    pal.setColor(QPalette::Inactive, QPalette::Text, want);
    pal.setColor(QPalette::Active, QPalette::WindowText, want);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, want);
    pal.setColor(QPalette::Active, QPalette::ButtonText, want);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, want);
    Widget->setPalette(pal);
  }
}

void RunGuarded(const std::function<void()>& Action) { RunCommandGuarded(QString(), Action); }

QAction* StandardPasteAction(QMenu* Menu) {
  if (!Menu) return nullptr;
  const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* a : Menu->actions()) {
    if (a->objectName() == QLatin1String("edit-paste")) return a;
    // Older Qt leaves its actions unnamed; the entry shows the paste shortcut after a tab.
    if (!shortcut.isEmpty() && a->text().section(QLatin1Char('\t'), 1) == shortcut) {
      a->setObjectName(QStringLiteral("edit-paste"));
      return a;
    }
  }
  return nullptr;
}

QFont ToQFont(const TFont& Font, const QFont& Base) {
  QFont f = Base;
  if (!Font.Name.empty()) f.setFamily(QString::fromStdString(Font.Name));
  if (Font.Size > 0) f.setPointSize(Font.Size);
  // The four style flags replace those of Base: a bold Base turns plain unless Style has fsBold.
  f.setBold(Font.Style & FontStyleSet(fsBold));
  f.setItalic(Font.Style & FontStyleSet(fsItalic));
  f.setUnderline(Font.Style & FontStyleSet(fsUnderline));
  f.setStrikeOut(Font.Style & FontStyleSet(fsStrikeOut));
  return f;
}

QString CaptionText(const std::string& Caption) {
  QString s = QString::fromStdString(Caption);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

}  // namespace vyn
