#include "numfields/ui/numedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "support/strutils.h"

namespace vyn {

// ---- labels -------------------------------------------------------------------------------------

TNumFldLabel::TNumFldLabel(TNumEdit* Edit, bool UnitLabel, QWidget* Parent)
    : QLabel(Parent), FEdit(Edit), FUnitLabel(UnitLabel) {
  if (!UnitLabel) setBuddy(Edit);
}

QPoint NumLabelPlace(const QRect& E, const QSize& L, TLabelPosition Position, int Spacing,
                     Qt::Alignment LabelAlignment) {
  const int centredTop = E.top() + (E.height() - L.height()) / 2;
  auto alignedLeft = [&] {
    if (LabelAlignment & Qt::AlignRight) return E.left() + E.width() - L.width();
    if (LabelAlignment & Qt::AlignHCenter)
      return int(std::lround((2.0 * E.left() + E.width() - L.width()) / 2.0));
    return E.left();
  };
  switch (Position) {
    case TLabelPosition::lpAbove: return {alignedLeft(), E.top() - L.height() - Spacing};
    case TLabelPosition::lpBelow: return {alignedLeft(), E.top() + E.height() + Spacing};
    case TLabelPosition::lpLeft: return {E.left() - L.width() - Spacing, centredTop};
    case TLabelPosition::lpRight: return {E.left() + E.width() + Spacing, centredTop};
  }
  return E.topLeft();
}

TNumKeySettings NumKeySettingsOf(const TCustomNumInp& Inp) {
  TNumKeySettings s;
  s.NumericType = Inp.NumericType();
  s.DataType = Inp.DataType();
  s.Decimals = Inp.Decimals();
  s.MaxLength = Inp.MaxLength();
  s.ExponentLength = FormatExponentLength(Inp.CustomFormat().empty()
                                              ? std::string_view(ParFormat(Inp.ParType(), Inp.UnitSystem()))
                                              : std::string_view(Inp.CustomFormat()));
  s.DecimalSeparator = NumInpFormatSettings().DecimalSeparator;
  s.ExpressionMode = Inp.ExpressionMode();
  return s;
}

// ---- the edit -----------------------------------------------------------------------------------

TNumEdit::TNumEdit(TCustomNumInp& Inp, QWidget* Parent)
    : QLineEdit(Parent), FInp(Inp), FHook(Inp, [this] { Refresh(); }) {
  setObjectName(QStr(Inp.Name()));
  // About the width of the original edit (twelve digits fit), unless the form sized it.
  setMinimumWidth(85);
  setMaximumWidth(120);
  FInp.OnFocusRequest = [this](TControlBase*) {
    // After the message box has closed: take the focus back with the text selected.
    QPointer<TNumEdit> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      self->setFocus(Qt::OtherFocusReason);
      self->selectAll();
    });
    selectAll();
  };
  // Edits that pass no key handler (the context menu's paste, cut, undo) reach the core too; the
  // text is cleaned and checked when the edit is left.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& T) {
    if (StdStr(T) == FInp.Text()) return;
    SetCoreText(StdStr(T));
  });
  FCaptionLabel = new TNumFldLabel(this, false, Parent);
  FUnitLabel = new TNumFldLabel(this, true, Parent);
  setAlignment(FAlignment);
  Refresh();
}

TNumEdit::~TNumEdit() {
  FInp.OnFocusRequest = nullptr;
  delete FCaptionLabel.data();
  delete FUnitLabel.data();
}

void TNumEdit::SetNumAlignment(Qt::Alignment A) {
  FAlignment = A;
  if (!hasFocus()) setAlignment(A);
}

void TNumEdit::SetPlaceLabels(bool B) {
  FPlaceLabels = B;
  PlaceLabels();
}

void TNumEdit::PlaceLabels() {
  if (!FPlaceLabels) return;
  const QRect r = geometry();
  if (FCaptionLabel) {
    FCaptionLabel->adjustSize();
    FCaptionLabel->move(NumLabelPlace(r, FCaptionLabel->size(), FInp.EditLabel().Position,
                                      FInp.EditLabel().Spacing, FCaptionLabel->alignment()));
  }
  if (FUnitLabel) {
    FUnitLabel->adjustSize();
    FUnitLabel->move(NumLabelPlace(r, FUnitLabel->size(), FInp.EditUnitLabel().Position,
                                   FInp.EditUnitLabel().Spacing, FUnitLabel->alignment()));
  }
}

void TNumEdit::UpdateLabels() {
  const bool enabled = DrawnEnabled(FInp) || !FInp.CopyEnabled();
  if (FCaptionLabel) {
    FCaptionLabel->setText(CaptionText(FInp.EditLabel().Caption));
    const TAlignment a = FInp.EditLabel().Alignment;
    FCaptionLabel->setAlignment((a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignVCenter);
    FCaptionLabel->setEnabled(enabled);
    FCaptionLabel->setHidden(!FInp.EditLabelVisible() || !FCaptionLabel->parentWidget());
  }
  if (FUnitLabel) {
    FUnitLabel->setText(CaptionText(FInp.EditUnitLabel().Caption));
    FUnitLabel->setEnabled(enabled);
    FUnitLabel->setHidden(!FInp.EditUnitLabelVisible() || !FUnitLabel->parentWidget());
  }
  PlaceLabels();
}

void TNumEdit::Refresh() {
  ApplyControlState(this, FInp);
  if (FInp.Width() > 0) setFixedWidth(FInp.Width());
  if (FInp.Height() > 0) setFixedHeight(FInp.Height());
  // The colour shown is the display colour (a negative value shows in NegativeColor); the font
  // colour the form set (navy for a design input) is what it falls back to.
  const QColor shown = ToQColor(FInp.DisplayFontColor(), ToQColor(FInp.FontColor()));
  QPalette pal = palette();
  const QColor want = shown.isValid() ? shown : (parentWidget() ? parentWidget()->palette() : QPalette())
                                                                      .color(QPalette::Text);
  if (pal.color(QPalette::Active, QPalette::Text) != want) {
    pal.setColor(QPalette::Active, QPalette::Text, want);
    pal.setColor(QPalette::Inactive, QPalette::Text, want);
    setPalette(pal);
  }
  setReadOnly(FInp.ReadOnly());
  if (!FHook.Writing() && StdStr(text()) != FInp.Text()) {
    const int caret = cursorPosition();
    setText(QStr(FInp.Text()));
    if (hasFocus()) setCursorPosition(std::min(caret, int(text().size())));
  }
  // Out of an edit the text shows from its first character: a number longer than the box loses
  // its last digits at the edge, never its leading ones (a greyed field cannot be scrolled).
  if (!FEditing && !hasFocus() && cursorPosition() != 0) setCursorPosition(0);
  UpdateLabels();
}

void TNumEdit::SetCoreText(const std::string& Text) {
  TViewHook::TWriteScope w(FHook);
  FInp.SetText(Text);
}

void TNumEdit::TypeKey(char Key) {
  const TNumEditText before{StdStr(text()), hasSelectedText() ? selectionStart() : cursorPosition(),
                            int(selectedText().size())};
  const TNumKeyResult r = NumEditKeyPress(NumKeySettingsOf(FInp), before, Key);
  switch (r.Action) {
    case TNumKeyAction::Refuse:
      QApplication::beep();
      [[fallthrough]];
    case TNumKeyAction::Swallow:
      // The fixed styles clean the text before judging the key; the cleaning stands.
      if (r.Before.Text != before.Text) {
        SetCoreText(r.Before.Text);
        setText(QStr(r.Before.Text));
        setCursorPosition(r.Before.SelStart);
      }
      return;
    case TNumKeyAction::Special:
      return;
    case TNumKeyAction::Type: break;
  }
  const TNumEditText after = ApplyNumKey(r, FInp.MaxLength());
  if (after.Text == before.Text && r.Before.Text == before.Text) {
    if (Key != NumKeyBackspace) QApplication::beep();  // the edit is full
    return;
  }
  SetCoreText(after.Text);
  setText(QStr(after.Text));
  setCursorPosition(after.SelStart);
}

namespace {
// The UTF-8 offset of a position in a Qt text (the core counts bytes).
int ByteOffset(const QString& Text, int Pos) { return int(StdStr(Text.left(Pos)).size()); }
}  // namespace

void TNumEdit::Paste(const QString& Text, int Start, int Length) {
  const QString now = text();
  const int from = ByteOffset(now, Start);
  const int count = ByteOffset(now, Start + Length) - from;
  bool taken = false;
  {
    TViewHook::TWriteScope w(FHook);
    taken = FInp.PasteText(StdStr(Text), from, count);
  }
  if (!taken) QApplication::beep();
  Refresh();
  if (taken) end(false);
}

void TNumEdit::PasteClipboard() {
  Paste(QApplication::clipboard()->text(), hasSelectedText() ? selectionStart() : cursorPosition(),
        int(selectedText().size()));
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* menu = createStandardContextMenu();
  if (QAction* paste = StandardPasteAction(menu)) {
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, [this] { RunGuarded([this] { PasteClipboard(); }); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->exec(Event->globalPos());
}

void TNumEdit::dropEvent(QDropEvent* Event) {
  if (isReadOnly() || !Event->mimeData()->hasText()) {
    Event->ignore();
    return;
  }
  if (Event->source() == this) {
    // Text moved within the edit is no new text; it is read when the edit is left.
    QLineEdit::dropEvent(Event);
    return;
  }
  // Dropped text goes in where it was dropped, as an edit takes it, and is then read like a paste.
  const int at = cursorPositionAt(Event->position().toPoint());
  Event->acceptProposedAction();
  const QString dropped = Event->mimeData()->text();
  RunGuarded([&] { Paste(dropped, at, 0); });
}

void TNumEdit::keyPressEvent(QKeyEvent* Event) {
  RunGuarded([&] { KeyPress(Event); });
}

void TNumEdit::KeyPress(QKeyEvent* Event) {
  if (OnKey) OnKey();
  const int key = Event->key();
  const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    focusNextPrevChild(key == Qt::Key_Down);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (FInp.TabOnEnterKey()) {
      focusNextPrevChild(true);
      return;
    }
    QLineEdit::keyPressEvent(Event);
    return;
  }
  if (key == Qt::Key_Escape) {
    // With no edit in progress Escape is the dialog's: it goes on to the window (Cancel).
    if (!FEditing || StdStr(text()) == FEditStartText) {
      Event->ignore();
      return;
    }
    // Otherwise it undoes the edit: the text the field showed before, its value taken again when
    // a refused text had kept the old one.
    SetCoreText(FEditStartText);
    setText(QStr(FEditStartText));
    if (!FInp.IsValid && !TrimView(FEditStartText).empty()) FInp.UpdateValue(false);
    selectAll();
    Event->accept();
    return;
  }
  if (Event->matches(QKeySequence::Copy) || Event->matches(QKeySequence::Cut)) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  if (FInp.ExpressionMode()) {
    const std::string old = StdStr(text());
    QLineEdit::keyPressEvent(Event);
    if (StdStr(text()) != old) SetCoreText(StdStr(text()));
    return;
  }
  if (Event->matches(QKeySequence::Paste)) {
    PasteClipboard();
    return;
  }
  if (key == Qt::Key_Backspace) {
    TypeKey(NumKeyBackspace);
    return;
  }
  QString t = Event->text();
  // The keypad's decimal key, where the keyboard gives it no text: the decimal separator.
  if (t.isEmpty() && Event->modifiers().testFlag(Qt::KeypadModifier) &&
      (key == Qt::Key_Period || key == Qt::Key_Comma))
    t = QStringLiteral(".");
  if (!ctrl && t.size() == 1 && t[0].unicode() >= 0x20) {
    const char16_t c = t[0].unicode();
    TypeKey(c < 0x80 ? char(c) : '\x7f');
    return;
  }
  // Caret movement, Delete, selection: the edit's own; an edit it makes goes to the core.
  const std::string old = StdStr(text());
  QLineEdit::keyPressEvent(Event);
  if (StdStr(text()) != old) SetCoreText(StdStr(text()));
}

void TNumEdit::focusInEvent(QFocusEvent* Event) {
  // An edit begins with the text shown now; coming back after a refused text goes on with the
  // same edit, so that Escape still brings back the text from before it.
  if (!FEditing) {
    FEditing = true;
    FEditStartText = FInp.Text();
  }
  FInp.DoEnter();
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QLineEdit::focusInEvent(Event);
}

void TNumEdit::focusOutEvent(QFocusEvent* Event) {
  // A message box or menu taking the focus for a moment is no leaving of the edit.
  const Qt::FocusReason why = Event->reason();
  const bool leaving = why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
  QLineEdit::focusOutEvent(Event);
  if (leaving) {
    RunGuarded([this] {
      if (OnLeaving) OnLeaving();
      FInp.DoExit();
    });
    // A refused text keeps the edit going (the field takes the focus back).
    FEditing = !FInp.IsValid;
    setAlignment(FAlignment);
    Refresh();
  }
}

void TNumEdit::moveEvent(QMoveEvent* Event) {
  QLineEdit::moveEvent(Event);
  PlaceLabels();
}

void TNumEdit::resizeEvent(QResizeEvent* Event) {
  QLineEdit::resizeEvent(Event);
  PlaceLabels();
}

bool TNumEdit::event(QEvent* Event) {
  if (Event->type() == QEvent::ParentChange) {
    // The labels live in the edit's parent.
    for (TNumFldLabel* l : {FCaptionLabel.data(), FUnitLabel.data()})
      if (l && l->parentWidget() != parentWidget()) l->setParent(parentWidget());
    UpdateLabels();
  }
  return QLineEdit::event(Event);
}

}  // namespace vyn
