/*
 * Shows each simple field in a Qt widget and carries the user's input back. Input goes to the
 * field's setter; the field's report returns through FHook, which calls Refresh() to copy the
 * field's state into the widget. Where the widget already holds what was entered, the setter runs
 * inside a TWriteScope, and Refresh() leaves that content alone while FHook.Writing() is true.
 * Check boxes and radio buttons write without a scope and let Refresh() show the field's answer.
 * The field is held by reference and must outlive its widget.
 */
#include "numfields/ui/fieldcontrols.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QSignalBlocker>

#include <cmath>

namespace vyn {

// ---- text ---------------------------------------------------------------------------------------

TStringFldEdit::TStringFldEdit(TStringFld& Field, QWidget* Parent)
    : QLineEdit(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  // textEdited comes from the user's typing, never from setText(), so Refresh() needs no signal
  // blocker here. Without the write scope the field's report could set the text again and move the
  // cursor in mid-typing.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& Text) {
    TViewHook::TWriteScope w(FHook);
    FField.SetText(StdStr(Text));
  });
  Refresh();
}

void TStringFldEdit::Refresh() {
  ApplyControlState(this, FField);
  setReadOnly(FField.ReadOnly());
  setEchoMode(FField.PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
  // Only the text waits during a write; the state, read-only and password settings above are taken
  // over even then.
  if (!FHook.Writing() && StdStr(text()) != FField.Text()) setText(QStr(FField.Text()));
}

TMemoFldEdit::TMemoFldEdit(TMemoFld& Field, QWidget* Parent)
    : QPlainTextEdit(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  setTabChangesFocus(true);
  // Unlike textEdited, textChanged is raised by setPlainText() too, so Refresh() has to block it
  // or text loaded from the field would be written back as if typed.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (signalsBlocked()) return;
    TViewHook::TWriteScope w(FHook);
    FField.SetText(StdStr(toPlainText()));
  });
  Refresh();
}

void TMemoFldEdit::Refresh() {
  ApplyControlState(this, FField);
  setReadOnly(FField.ReadOnly());
  if (FHook.Writing()) return;
  QString shown = QStr(FField.Text());
  // toPlainText() separates lines with a bare \n. A field holding "a\r\nb" would otherwise never
  // equal the editor's "a\nb", and each refresh would reload the text and lose the cursor and undo
  // history.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (toPlainText() != shown) {
    const QSignalBlocker block(this);
    setPlainText(shown);
  }
}

// ---- check box and radio button -------------------------------------------------------------------

namespace {
Qt::CheckState ToQt(TCheckBoxState S) {
  switch (S) {
    case TCheckBoxState::cbChecked: return Qt::Checked;
    case TCheckBoxState::cbGrayed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
  }
}
// Serves the check list; the check box works from the field's state and never reads Qt's back.
TCheckBoxState FromQt(Qt::CheckState S) {
  switch (S) {
    case Qt::Checked: return TCheckBoxState::cbChecked;
    case Qt::PartiallyChecked: return TCheckBoxState::cbGrayed;
    default: return TCheckBoxState::cbUnchecked;
  }
}
}  // namespace

TCheckFldBox::TCheckFldBox(TCheckFld& Field, QWidget* Parent)
    : QCheckBox(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  Refresh();
}

// Qt calls this on a click in place of its own toggle. The next state comes from the field, and
// the box itself changes only in Refresh().
void TCheckFldBox::nextCheckState() {
  // The platform's order: unchecked, checked, grayed (when allowed), unchecked.
  TCheckBoxState next = TCheckBoxState::cbUnchecked;
  switch (FField.State()) {
    case TCheckBoxState::cbUnchecked: next = TCheckBoxState::cbChecked; break;
    case TCheckBoxState::cbChecked:
      next = FField.AllowGrayed() ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked;
      break;
    case TCheckBoxState::cbGrayed: next = TCheckBoxState::cbUnchecked; break;
  }
  FField.SetState(next);
  Refresh();
}

void TCheckFldBox::Refresh() {
  ApplyControlState(this, FField);
  setText(CaptionText(FField.Caption()));
  // Qt reports a partial state only from a tristate box, so a grayed field needs this even without
  // AllowGrayed, and before checkState() is compared below.
  setTristate(FField.AllowGrayed() || FField.State() == TCheckBoxState::cbGrayed);
  if (checkState() != ToQt(FField.State())) {
    const QSignalBlocker block(this);
    setCheckState(ToQt(FField.State()));
  }
}

TRadioBtnFldButton::TRadioBtnFldButton(TRadioBtnFld& Field, QWidget* Parent)
    : QRadioButton(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  // The core unchecks the other radio buttons of the same container; Qt must not guess.
  setAutoExclusive(false);
  // With auto-exclusion off, a click on a checked button unchecks it in Qt. The field is still
  // checked then, so Refresh() is called directly to put the mark back.
  connect(this, &QAbstractButton::clicked, this, [this] {
    FField.SetChecked(true);
    Refresh();
  });
  Refresh();
}

void TRadioBtnFldButton::Refresh() {
  ApplyControlState(this, FField);
  setText(CaptionText(FField.Caption()));
  if (isChecked() != FField.Checked()) {
    const QSignalBlocker block(this);
    setChecked(FField.Checked());
  }
}

// ---- radio group ----------------------------------------------------------------------------------

TRadioGrpFldBox::TRadioGrpFldBox(TRadioGrpFld& Field, QWidget* Parent)
    : QGroupBox(Parent),
      FField(Field),
      FGroup(new QButtonGroup(this)),
      FLayout(new QGridLayout(this)),
      FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  FGroup->setExclusive(false);  // so that "no item" can be shown
  connect(FGroup, &QButtonGroup::idClicked, this, [this](int Id) {
    FField.SetItemIndex(Id);
    Refresh();
  });
  Refresh();
}

// Null when no button has this index.
QRadioButton* TRadioGrpFldBox::Button(int Index) const {
  return qobject_cast<QRadioButton*>(FGroup->button(Index));
}

void TRadioGrpFldBox::Rebuild() {
  for (QAbstractButton* b : FGroup->buttons()) {
    FGroup->removeButton(b);
    delete b;
  }
  const int n = int(FField.Items().size());
  const int cols = std::max(1, FField.Columns());
  // Rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, so item 4 lands in row 4 % 3 = 1,
  // column 4 / 3 = 1.
  const int perCol = (n + cols - 1) / cols;  // filled column by column, as the platform does
  for (int i = 0; i < n; ++i) {
    auto* b = new QRadioButton(CaptionText(FField.Items()[std::size_t(i)]), this);
    b->setAutoExclusive(false);
    // The id is the item's index: idClicked hands it back as the new ItemIndex, and Refresh()
    // looks for it.
    FGroup->addButton(b, i);
    FLayout->addWidget(b, perCol ? i % perCol : 0, perCol ? i / perCol : 0);
  }
  FShownItems = FField.Items();
  // Kept as the field gives it, not raised to 1, because Refresh() compares it with the raw
  // Columns().
  FShownColumns = FField.Columns();
}

void TRadioGrpFldBox::Refresh() {
  ApplyControlState(this, FField);
  setTitle(CaptionText(FField.Caption()));
  if (FShownItems != FField.Items() || FShownColumns != FField.Columns()) Rebuild();
  for (QAbstractButton* b : FGroup->buttons()) {
    const QSignalBlocker block(b);
    // An ItemIndex that matches no id, such as -1, leaves all buttons unchecked.
    b->setChecked(FGroup->id(b) == FField.ItemIndex());
  }
}

// ---- check list -----------------------------------------------------------------------------------

TCheckListBoxFldList::TCheckListBoxFldList(TCheckListBoxFld& Field, QWidget* Parent)
    : QListWidget(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    const int i = row(Item);
    if (i < 0 || i >= FField.Count()) return;
    const TCheckBoxState s = FromQt(Item->checkState());
    // itemChanged is raised for changes of text and flags too; only a different check state goes
    // on.
    if (s == FField.State(i)) return;
    {
      // The scope ends before ClickCheck(), so that what its handlers change in the field shows in
      // the list.
      TViewHook::TWriteScope w(FHook);
      FField.SetState(i, s);
    }
    FField.ClickCheck();
  });
  Refresh();
}

void TCheckListBoxFldList::Refresh() {
  ApplyControlState(this, FField);
  if (FHook.Writing()) return;
  // Keeps the changes below from entering the itemChanged handler. The view still redraws, as the
  // model has signals of its own.
  const QSignalBlocker block(this);
  const int n = FField.Count();
  while (count() > n) delete takeItem(count() - 1);
  for (int i = 0; i < n; ++i) {
    QListWidgetItem* it = item(i);
    if (!it) {
      // Constructing the item with the list as parent appends it, which makes it row i.
      it = new QListWidgetItem(this);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      if (FField.AllowGrayed()) it->setFlags(it->flags() | Qt::ItemIsAutoTristate);
    }
    it->setText(CaptionText(FField.Items()[std::size_t(i)]));
    it->setCheckState(ToQt(FField.State(i)));
  }
}

// ---- combo box ------------------------------------------------------------------------------------

TComboBoxFldCombo::TComboBoxFldCombo(TComboBoxFld& Field, QWidget* Parent)
    : QComboBox(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  setInsertPolicy(QComboBox::NoInsert);
  // activated comes only from the user, also when the current item is picked again, so Change()
  // runs then too.
  connect(this, &QComboBox::activated, this, [this](int Index) {
    {
      TViewHook::TWriteScope w(FHook);
      FField.SetItemIndex(Index);
    }
    FField.Change();
    // Reports that came during the write were skipped, so the index and text are brought up to
    // date here.
    Refresh();
  });
  Refresh();
}

void TComboBoxFldCombo::Refresh() {
  ApplyControlState(this, FField);
  if (FHook.Writing()) return;
  const QSignalBlocker block(this);
  const bool editable = FField.Style() == TComboBoxStyle::csDropDown;
  if (isEditable() != editable) {
    setEditable(editable);
    // Each switch to editable creates a new line edit, so the connection has to be made again.
    if (editable)
      connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& Text) {
        {
          TViewHook::TWriteScope w(FHook);
          FField.SetText(StdStr(Text));
        }
        FField.Change();
      });
  }
  bool same = count() == int(FField.Items().size());
  for (int i = 0; same && i < count(); ++i) same = StdStr(itemText(i)) == FField.Items()[std::size_t(i)];
  // The items are reloaded only when they differ, since clear() also drops the current index and
  // edit text.
  if (!same) {
    clear();
    for (const std::string& s : FField.Items()) addItem(QStr(s));
  }
  setCurrentIndex(FField.ItemIndex());
  // Comes last because setCurrentIndex() can replace the edit text with the item's, while the
  // field's text may match no item.
  if (editable && StdStr(currentText()) != FField.Text()) setEditText(QStr(FField.Text()));
}

// ---- date-time ------------------------------------------------------------------------------------

namespace {
// In UTC each day has exactly 86400000 ms; local time would bring in daylight-saving shifts.
QDateTime DateTimeEpoch() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }
}  // namespace

QDateTime DateTimeToQt(TDateTime Value) {
  // NaN and infinity have no millisecond count to round, so they show as the epoch.
  if (!std::isfinite(Value)) return DateTimeEpoch();
  // 1.5 gives 129600000 ms, which is noon on 31 December 1899. Rounding to the nearest millisecond
  // absorbs the error of binary day fractions.
  return DateTimeEpoch().addMSecs(qint64(std::llround(Value * 86400000.0)));
}

TDateTime QtToDateTime(const QDateTime& Value) {
  return double(DateTimeEpoch().msecsTo(Value)) / 86400000.0;
}

TDateTimePickerFldEdit::TDateTimePickerFldEdit(TDateTimePickerFld& Field, QWidget* Parent)
    : QDateTimeEdit(Parent), FField(Field), FHook(Field, [this] { Refresh(); }) {
  setObjectName(QStr(Field.Name()));
  setTimeSpec(Qt::UTC);  // the stored value is a plain calendar time
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Raised by setDateTime() as well, hence the blocker in Refresh().
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& V) {
    if (signalsBlocked()) return;
    {
      TViewHook::TWriteScope w(FHook);
      FField.SetDateTime(QtToDateTime(V));
    }
    FField.Change();
  });
  Refresh();
}

void TDateTimePickerFldEdit::Refresh() {
  ApplyControlState(this, FField);
  if (FHook.Writing()) return;
  const QDateTime want = DateTimeToQt(FField.DateTime());
  if (dateTime() != want) {
    const QSignalBlocker block(this);
    setDateTime(want);
  }
}

// ---- factory --------------------------------------------------------------------------------------

QWidget* CreateSimpleFieldControl(TControlBase& C, QWidget* Parent) {
  // The first match wins, and a cast also matches derived classes, so a class derived from one
  // listed here must be tested before its base.
  if (auto* f = dynamic_cast<TStringFld*>(&C)) return new TStringFldEdit(*f, Parent);
  if (auto* f = dynamic_cast<TMemoFld*>(&C)) return new TMemoFldEdit(*f, Parent);
  if (auto* f = dynamic_cast<TCheckFld*>(&C)) return new TCheckFldBox(*f, Parent);
  if (auto* f = dynamic_cast<TRadioBtnFld*>(&C)) return new TRadioBtnFldButton(*f, Parent);
  if (auto* f = dynamic_cast<TRadioGrpFld*>(&C)) return new TRadioGrpFldBox(*f, Parent);
  if (auto* f = dynamic_cast<TCheckListBoxFld*>(&C)) return new TCheckListBoxFldList(*f, Parent);
  if (auto* f = dynamic_cast<TComboBoxFld*>(&C)) return new TComboBoxFldCombo(*f, Parent);
  if (auto* f = dynamic_cast<TDateTimePickerFld*>(&C)) return new TDateTimePickerFldEdit(*f, Parent);
  // On null, BuildChildren() goes on to try page controls, buttons, labels, grids and containers.
  return nullptr;
}

}  // namespace vyn
