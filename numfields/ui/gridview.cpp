#include "numfields/ui/gridview.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "numfields/editkeys.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/ui/gridclipboard.h"

namespace vyn {

namespace {

std::map<const TNumGrid*, QPointer<TNumGridView>>& Views() {
  static std::map<const TNumGrid*, QPointer<TNumGridView>> V;
  return V;
}

Qt::Alignment ToQt(TAlignment A) {
  switch (A) {
    case taLeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignRight | Qt::AlignVCenter;
  }
}

// The grid's own colours: 0 and system colours leave the style's colour.
QColor CellColor(TColor C) { return C == 0 ? QColor() : ToQColor(C); }

// The character a key types into a cell: in a numeric column "." and "," both type the decimal
// separator (the keypad's decimal key on any keyboard).
char32_t CellEntryKey(const TNumGrid& Grid, int ACol, char32_t Key) {
  if (ACol < 0 || ACol >= Grid.ColCount()) return Key;
  const TNumColumn& c = Grid.Columns()[ACol];
  if (c.IsTextCol() || c.IsExprCol() || (Key != U'.' && Key != U',')) return Key;
  return char32_t(NumEntryChar(char(Key), FormatSettings().DecimalSeparator));
}

// The editor of a cell: what the grid lets through reaches it, and its text is the cell's text
// while typing (as the grid's own editor writes into the cell).
class TCellEditor : public QLineEdit {
 public:
  TCellEditor(TNumGrid& Grid, int ACol, int ARow, QWidget* Parent)
      : QLineEdit(Parent), FGrid(Grid), FCol(ACol), FRow(ARow) {
    setFrame(false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& T) { FGrid.SetCells(FCol, FRow, StdStr(T)); });
  }

 protected:
  void keyPressEvent(QKeyEvent* E) override {
    RunGuarded([&] { KeyPress(E); });
  }
  // The context menu's Paste and a drop are judged as Ctrl+V is.
  void contextMenuEvent(QContextMenuEvent* E) override {
    QMenu* menu = createStandardContextMenu();
    if (QAction* action = StandardPasteAction(menu)) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { RunGuarded([this] { Checked([this] { paste(); }); }); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->exec(E->globalPos());
  }
  void dropEvent(QDropEvent* E) override {
    RunGuarded([&] { Checked([&] { QLineEdit::dropEvent(E); }); });
  }

 private:
  // Runs a paste of the editor; in a column that is not a text column, a text that does not begin
  // with a number is undone with a beep. The cell follows the editor.
  void Checked(const std::function<void()>& Paste) {
    const QString before = text();
    Paste();
    if (!FGrid.EditorTextAccepted(FCol, StdStr(text()))) {
      setText(before);
      QApplication::beep();
    }
    FGrid.SetCells(FCol, FRow, StdStr(text()));
  }

  void KeyPress(QKeyEvent* E) {
    const QString t = E->text();
    char32_t key = 0;
    if (E->key() == Qt::Key_Backspace) key = 8;
    else if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) key = 13;
    else if (E->matches(QKeySequence::Paste)) key = 22;
    else if (E->matches(QKeySequence::Copy)) key = 3;
    else if (E->matches(QKeySequence::Cut)) key = 24;
    else if (t.size() == 1 && t[0].unicode() >= 0x20) key = CellEntryKey(FGrid, FCol, t[0].unicode());
    if (key == 0) {
      QLineEdit::keyPressEvent(E);
      return;
    }
    if (key == 22 || key == 3) {
      // The open editor pastes and copies itself; a numeric cell takes only a number.
      if (key == 22 && !FGrid.Columns()[FCol].IsTextCol()) {
        Checked([&] { QLineEdit::keyPressEvent(E); });
        return;
      }
      QLineEdit::keyPressEvent(E);
      if (key == 22) FGrid.SetCells(FCol, FRow, StdStr(text()));
      return;
    }
    if (!FGrid.KeyPress(key)) {
      E->accept();
      return;
    }
    if (key == 13) {
      E->ignore();  // the view takes the cell and goes on to the next one
      return;
    }
    if (key < 0x80 && t.size() == 1 && char32_t(t[0].unicode()) != key) {
      // The decimal key typed the number's own separator.
      insert(QString(QChar(char16_t(key))));
      FGrid.SetCells(FCol, FRow, StdStr(text()));
      return;
    }
    QLineEdit::keyPressEvent(E);
  }

  TNumGrid& FGrid;
  int FCol, FRow;
};

// The table draws a selected row's panel behind its cells in the highlight colour; here each cell
// draws its own selection (TCellDelegate), so the row panel never shows one.
class TGridCellStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element == PE_PanelItemViewRow)
      if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(Option)) {
        QStyleOptionViewItem plain(*v);
        plain.state &= ~State_Selected;
        QProxyStyle::drawPrimitive(Element, &plain, Painter, Widget);
        return;
      }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
};

// Opens the cells' editors, draws the numbers of numeric cells in a form that fits their column,
// and draws selections by the grid's rule: selected cells in the highlight colours only with
// HighLightSelect, the current cell only when the options say so.
class TCellDelegate : public TFittedNumberDelegate {
 public:
  TCellDelegate(TNumGrid& Grid, QObject* Parent)
      : TFittedNumberDelegate(
            [&Grid](const QModelIndex& Index) {
              return Index.column() < Grid.ColCount() && !Grid.Columns()[Index.column()].IsTextCol();
            },
            Parent),
        FGrid(Grid) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    const int col = Index.column(), row = Index.row() + FGrid.FixedRows();
    TNumGrid::TCellChoices choices;
    if (FGrid.CellChoices(col, row, choices)) return ChoiceEditor(choices, col, row, Parent);
    auto* e = new TCellEditor(FGrid, col, row, Parent);
    e->setAlignment(ToQt(FGrid.Columns()[Index.column()].Alignment()));
    const TNumColumn& c = FGrid.Columns()[Index.column()];
    if (c.IsTextCol() && c.Max() > 0) e->setMaxLength(int(std::lround(c.Max())));
    return e;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    // The editor writes into the cell as it goes: the text it wrote comes back unchanged, and the
    // caret stays where the user types.
    if (auto* line = qobject_cast<QLineEdit*>(Editor); line && line->text() != Index.data(Qt::EditRole).toString())
      line->setText(Index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    // A choice went to the form when it was made (the form fills the row from it).
    if (qobject_cast<QComboBox*>(Editor)) return;
    Model->setData(Index, static_cast<QLineEdit*>(Editor)->text(), Qt::EditRole);
  }

 protected:
  // The drop-down of a choice cell: the form's entries, its present text selected; a pick goes to
  // the form, which writes the row, and the editor closes.
  QWidget* ChoiceEditor(const TNumGrid::TCellChoices& Choices, int ACol, int ARow, QWidget* Parent) const {
    auto* box = new QComboBox(Parent);
    box->setObjectName("CellChoices");
    box->setEditable(Choices.Editable);
    for (const std::string& item : Choices.Items) box->addItem(QStr(item));
    box->setCurrentIndex(box->findText(QStr(Choices.Text)));
    if (Choices.Editable) box->setEditText(QStr(Choices.Text));
    auto* self = const_cast<TCellDelegate*>(this);
    const auto pick = [this, self, box, ACol, ARow](const QString& Text) {
      RunGuarded([&] {
        if (FGrid.OnCellChoice) FGrid.OnCellChoice(ACol, ARow, StdStr(Text));
      });
      emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
    };
    connect(box, &QComboBox::textActivated, box, pick);
    return box;
  }

  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    TFittedNumberDelegate::initStyleOption(Option, Index);
    if (!(Option->state & QStyle::State_Selected)) return;
    const bool focused = Option->state & QStyle::State_HasFocus;
    if (!FGrid.HighLightSelect() || (focused && !(FGrid.Options() & (goDrawFocusSelected | goRowSelect))))
      Option->state &= ~QStyle::State_Selected;
  }

 private:
  TNumGrid& FGrid;
};

}  // namespace

// ---- numbers that fit their cells -----------------------------------------------------------------

QString FittedNumberText(const QString& Text, const QFontMetrics& Metrics, int Width) {
  if (Metrics.horizontalAdvance(Text) <= Width) return Text;
  double Value = 0;
  const std::string Shown = StdStr(Text.trimmed());
  if (!TryStrToFloat(Shown, Value, FormatSettings()) && !TryStrToFloat(Shown, Value)) return Text;
  if (!std::isfinite(Value)) return Text;
  // From as many digits as the cell has room for (a double holds 15) down to one: the first form
  // that fits. A digit's advance comes rounded up to a whole pixel: one pixel less bounds it.
  int DigitWidth = Metrics.horizontalAdvance(QLatin1Char('0'));
  for (char D = '1'; D <= '9'; ++D) DigitWidth = std::min(DigitWidth, Metrics.horizontalAdvance(QLatin1Char(D)));
  const int Room = DigitWidth > 1 ? std::clamp(Width / (DigitWidth - 1), 1, 15) : 15;
  QString Form;
  for (int Digits = Room; Digits >= 1; --Digits) {
    Form = QStr(FloatToStrF(Value, TFloatFormat::ffGeneral, Digits, 2));
    if (Metrics.horizontalAdvance(Form) <= Width) break;
  }
  return Form;
}

TFittedNumberDelegate::TFittedNumberDelegate(std::function<bool(const QModelIndex& Index)> IsNumber,
                                             QObject* Parent)
    : QStyledItemDelegate(Parent), FIsNumber(std::move(IsNumber)) {}

void TFittedNumberDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
  QStyleOptionViewItem Cell = Option;
  initStyleOption(&Cell, Index);
  QStyle* Style = Cell.widget ? Cell.widget->style() : QApplication::style();
  if ((Cell.features & QStyleOptionViewItem::HasDisplay) && FIsNumber && FIsNumber(Index)) {
    // The style draws the text inside a margin on either side.
    const int Margin = Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Cell.widget) + 1;
    Cell.text = FittedNumberText(Cell.text, Cell.fontMetrics, Cell.rect.width() - 2 * Margin);
  }
  Style->drawControl(QStyle::CE_ItemViewItem, &Cell, Painter, Cell.widget);
}

// ---- model --------------------------------------------------------------------------------------

TNumGridModel::TNumGridModel(TNumGrid& Grid, QObject* Parent) : QAbstractTableModel(Parent), FGrid(Grid) {
  FRows = std::max(0, FGrid.RowCount() - FGrid.FixedRows());
  FCols = FGrid.ColCount();
}

int TNumGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRows; }
int TNumGridModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FCols; }

void TNumGridModel::Refresh() {
  const int rows = std::max(0, FGrid.RowCount() - FGrid.FixedRows());
  const int cols = FGrid.ColCount();
  if (rows != FRows || cols != FCols) {
    beginResetModel();
    FRows = rows;
    FCols = cols;
    endResetModel();
    return;
  }
  if (FRows > 0 && FCols > 0) emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1));
  if (FCols > 0) emit headerDataChanged(Qt::Horizontal, 0, FCols - 1);
}

QVariant TNumGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.column() >= FGrid.ColCount() || GridRow(Index.row()) >= FGrid.RowCount())
    return {};
  const int col = Index.column(), row = GridRow(Index.row());
  const TNumColumn& c = FGrid.Columns()[col];
  const bool fixed = col < FGrid.FixedCols();
  switch (Role) {
    case Qt::DisplayRole: {
      if (c.CheckBoxCol() && !fixed) return {};
      std::string text = FGrid.CellShownText(col, row);
      if (FGrid.OnGetCellText) FGrid.OnGetCellText(&FGrid, col, row, text);
      return QStr(text);
    }
    case Qt::EditRole: return QStr(FGrid.Cells(col, row));
    case Qt::CheckStateRole:
      if (c.CheckBoxCol() && !fixed) return FGrid.CheckedStatus(col, row) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole: return int(ToQt(c.Alignment()));
    case Qt::FontRole: return ToQFont(c.Font(), QApplication::font());
    case Qt::ForegroundRole:
      if (FGrid.OnGetCellInk && !fixed)
        if (const TColor own = FGrid.OnGetCellInk(col, row); own != 0) return ToQColor(own);
      if (const QColor ink = ToQColor(c.Font().Color); ink.isValid()) return ink;
      return {};
    case Qt::BackgroundRole:
      if (fixed) return QApplication::palette().brush(QPalette::Button);
      if (c.CheckBoxCol()) return QColor(224, 224, 224);
      if (const QColor bg = CellColor(c.Color()); bg.isValid()) return bg;
      return {};
    default: return {};
  }
}

bool TNumGridModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!Index.isValid()) return false;
  const int col = Index.column(), row = GridRow(Index.row());
  if (Role == Qt::EditRole) {
    const std::string text = StdStr(Value.toString());
    if (FGrid.Cells(col, row) != text) FGrid.SetCells(col, row, text);
    emit dataChanged(Index, Index);
    return true;
  }
  if (Role == Qt::CheckStateRole && FGrid.Columns()[col].CheckBoxCol()) {
    FGrid.SetCheckedStatus(col, row, Value.toInt() == Qt::Checked);
    emit dataChanged(Index, Index);
    return true;
  }
  return false;
}

Qt::ItemFlags TNumGridModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.column() >= FGrid.ColCount()) return Qt::NoItemFlags;
  const int col = Index.column();
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  if (col < FGrid.FixedCols()) return f;
  // A cell its row does not use: nothing to select, nothing to type into.
  if (!FGrid.CanSelectCell(col, GridRow(Index.row()))) return Qt::NoItemFlags;
  f |= Qt::ItemIsSelectable;
  const TNumColumn& c = FGrid.Columns()[col];
  const bool colFormatLocked =
      col < int(FGrid.ColFormats().size()) && FGrid.ColFormats()[std::size_t(col)].find('!') != std::string::npos;
  // Check boxes are toggled by the grid itself (click and blank), never by the item view.
  if (FGrid.IsChoiceCell(col, GridRow(Index.row()))) return f | Qt::ItemIsEditable;
  if (c.ReadOnly() || colFormatLocked || c.CheckBoxCol()) return f;
  if (FGrid.Options() & goEditing) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TNumGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= FGrid.ColCount()) {
    if (Orientation == Qt::Vertical && Role == Qt::DisplayRole) return Section + 1;
    return {};
  }
  const TNumColumn& c = FGrid.Columns()[Section];
  if (Role == Qt::DisplayRole) {
    // The title rows: each line of the caption and the unit on its own line.
    QStringList lines;
    for (int r = 0; r < FGrid.FixedRows(); ++r) {
      std::string text = FGrid.Cells(Section, r);
      if (FGrid.OnGetCellText) FGrid.OnGetCellText(&FGrid, Section, r, text);
      lines << CaptionText(text);
    }
    return lines.join('\n');
  }
  if (Role == Qt::TextAlignmentRole) return int(ToQt(c.Title().Alignment()));
  if (Role == Qt::FontRole) return ToQFont(c.Title().Font(), QApplication::font());
  if (Role == Qt::ForegroundRole)
    if (const QColor ink = ToQColor(c.Title().Font().Color); ink.isValid()) return ink;
  if (Role == Qt::BackgroundRole)
    if (const QColor bg = CellColor(c.Title().Color()); bg.isValid()) return bg;
  return {};
}

// ---- view ---------------------------------------------------------------------------------------

TNumGridView::TNumGridView(TNumGrid& Grid, QWidget* Parent)
    : QTableView(Parent), FGrid(Grid), FModel(new TNumGridModel(Grid, this)), FHook(Grid, [this] { Refresh(); }) {
  InstallQtGridClipboard();
  setObjectName(QStr(Grid.Name()));
  setModel(FModel);
  setItemDelegate(new TCellDelegate(Grid, this));
  auto* cellStyle = new TGridCellStyle;
  cellStyle->setParent(this);
  setStyle(cellStyle);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  Views()[&Grid] = this;
  // Between pasted cells the window keeps working, so that a click can stop a long paste.
  FGrid.OnPasteProgress = [](TControlBase*) { QCoreApplication::processEvents(); };
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Col, int, int Size) {
    if (FFollowing || Col >= FGrid.ColCount()) return;
    // A column the user drags to a width keeps it, narrower than its title too.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) FUserSized.insert(Col);
    if (FGrid.ColWidths(Col) != Size) FGrid.SetColWidths(Col, Size);
  });
  Refresh();
}

TNumGridView::~TNumGridView() {
  FGrid.OnPasteProgress = nullptr;
  if (auto it = Views().find(&FGrid); it != Views().end() && it->second == this) Views().erase(it);
}

TNumGridView* TNumGridView::ViewOf(const TNumGrid* Grid) {
  const auto it = Views().find(Grid);
  return it == Views().end() ? nullptr : it->second.data();
}

void TNumGridView::Refresh() {
  FFollowing = true;
  ApplyControlState(this, FGrid);
  FModel->Refresh();
  for (int c = 0; c < FGrid.ColCount(); ++c) {
    const int w = FGrid.ColWidths(c);
    setColumnHidden(c, w < 0);
    // The grid's widths are those of the form's design font: a title set in this one may need
    // more, and a column shows its whole title.
    if (w > 0) setColumnWidth(c, FUserSized.count(c) ? w : std::max(w, horizontalHeader()->sectionSizeHint(c)));
  }
  const int lines = std::max(FGrid.TitleLineCount(), FGrid.FixedRows());
  const QFontMetrics title(ToQFont(FGrid.TitleFont(), QApplication::font()));
  horizontalHeader()->setMinimumHeight(lines * (title.height() + 2) + 4);
  FFollowing = false;
  FollowCurrentCell();
  if (FGrid.ColStretchOptions() & csoAutoStretch)
    AutoStretchColumns(this, FGrid.ColStretchOptions() & csoLastColOnly, FGrid.ColStretchOptions() & csoAllowShrink);
}

void TNumGridView::FollowCurrentCell() {
  // Another cell: the edit of the last one was taken.
  if (FEdit.Active && (FEdit.Col != FGrid.Col() || FEdit.Row != FGrid.Row())) FEdit.Active = false;
  const QModelIndex want = FModel->index(FModel->ModelRow(FGrid.Row()), FGrid.Col());
  if (!want.isValid() || want == currentIndex()) return;
  FFollowing = true;
  setCurrentIndex(want);
  FFollowing = false;
}

bool TNumGridView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  if (Trigger != QAbstractItemView::AllEditTriggers && Index.isValid()) {
    if (Index.column() != FGrid.Col() || FModel->GridRow(Index.row()) != FGrid.Row()) return false;
    if (!FGrid.CanEditShow() && !FGrid.IsChoiceCell(FGrid.Col(), FGrid.Row())) return false;
  }
  const int col = Index.column(), row = FModel->GridRow(Index.row());
  // Coming back to a cell whose text was refused goes on with the same edit.
  const bool sameEdit = FEdit.Active && FEdit.Col == col && FEdit.Row == row;
  const std::string before = Index.isValid() && row < FGrid.RowCount() ? FGrid.Cells(col, row) : std::string();
  const bool opened = QTableView::edit(Index, Trigger, Event);
  if (opened) {
    FGrid.SetEditorMode(true);
    if (!sameEdit) FEdit = {true, col, row, before};
  }
  return opened;
}

bool TNumGridView::UndoCellEdit() {
  const TCellEdit e = std::exchange(FEdit, TCellEdit());
  if (!e.Active || e.Col != FGrid.Col() || e.Row != FGrid.Row() || e.Row >= FGrid.RowCount() ||
      FGrid.Cells(e.Col, e.Row) == e.Before)
    return false;
  FGrid.SetCells(e.Col, e.Row, e.Before);
  // The form hears of the text changed back, as of any change of the cell.
  FGrid.CheckCellTxtChange(e.Col, e.Row);
  FGrid.EnterGrid();
  FModel->Refresh();
  return true;
}

void TNumGridView::keyPressEvent(QKeyEvent* Event) {
  RunGuarded([&] { KeyPress(Event); });
}

void TNumGridView::KeyPress(QKeyEvent* Event) {
  using K = TNumGrid::TGridKey;
  const int key = Event->key();
  // A paste lets the window work between cells; keys then only stop it.
  if (FGrid.Pasting_or_Copying()) {
    if (key == Qt::Key_Escape || key == Qt::Key_E) FGrid.StopPasting();
    return;
  }
  if (key == Qt::Key_Escape) {
    // It ends the edit of the cell where one is in progress (a refused text stands in the cell);
    // otherwise it is the dialog's Cancel.
    if (UndoCellEdit())
      Event->accept();
    else
      Event->ignore();
    return;
  }
  K gridKey{};
  bool move = true;
  switch (key) {
    case Qt::Key_Delete: gridKey = K::Delete; break;
    case Qt::Key_Insert: gridKey = K::Insert; break;
    case Qt::Key_Tab: gridKey = K::Tab; break;
    case Qt::Key_Left: gridKey = K::Left; break;
    case Qt::Key_Right: gridKey = K::Right; break;
    case Qt::Key_Up: gridKey = K::Up; break;
    case Qt::Key_Down: gridKey = K::Down; break;
    default: move = false;
  }
  if (move) {
    // Moving out of an open editor goes on editing in the cell moved to.
    const bool editing = FGrid.EditorMode();
    FGrid.KeyDown(gridKey);
    FModel->Refresh();
    FollowCurrentCell();
    if (editing) edit(currentIndex(), AllEditTriggers, nullptr);
    return;
  }
  char32_t ch = 0;
  if (Event->matches(QKeySequence::Paste)) ch = 22;
  else if (Event->matches(QKeySequence::Copy)) ch = 3;
  else if (Event->matches(QKeySequence::Cut)) ch = 24;
  else if (key == Qt::Key_Backspace) ch = 8;
  else if (key == Qt::Key_Return || key == Qt::Key_Enter) ch = 13;
  else if (Event->text().size() == 1 && Event->text()[0].unicode() >= 0x20)
    ch = CellEntryKey(FGrid, FGrid.Col(), Event->text()[0].unicode());
  if (ch == 0) {
    QTableView::keyPressEvent(Event);
    return;
  }
  const bool pass = FGrid.KeyPress(ch);
  FModel->Refresh();
  FollowCurrentCell();
  if (!pass || ch == 22 || ch == 3 || ch == 24) return;
  if (ch == 13) {
    FEdit.Active = false;
    // Enter on a valid cell takes it and goes on to the next cell, as in any table: a person
    // filling in a series types value, Enter, value. The form's OK stays a click (or Enter
    // outside the grid) away; the grid never closes the form.
    FGrid.KeyDown(TNumGrid::TGridKey::Tab);
    FModel->Refresh();
    FollowCurrentCell();
    return;
  }
  QTableView::keyPressEvent(Event);  // starts the editor with the key
}

void TNumGridView::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  // First: the view may open the next cell's editor while it closes this one.
  FGrid.SetEditorMode(false);
  // Escape in the editor: the edit ends, and the cell shows what it held before (the editor wrote
  // into the cell as it went).
  if (Hint == QAbstractItemDelegate::RevertModelCache)
    RunGuarded([this] { UndoCellEdit(); });
  else if (qobject_cast<QComboBox*>(Editor))
    // A pick from a cell's list went to the form, which wrote the row from it (a name with its
    // value and unit): the edit is taken, as a cell is by Enter, and a later Escape has no part
    // of it to take back.
    FEdit.Active = false;
  QTableView::closeEditor(Editor, Hint);
}

void TNumGridView::mousePressEvent(QMouseEvent* Event) {
  RunGuarded([&] { MousePress(Event); });
}

void TNumGridView::MousePress(QMouseEvent* Event) {
  if (FGrid.Pasting_or_Copying()) {  // a click stops a running paste or copy
    FGrid.StopPasting();
    return;
  }
  const QModelIndex at = indexAt(Event->pos());
  if (!at.isValid()) {
    QTableView::mousePressEvent(Event);
    return;
  }
  const bool moved = FGrid.ClickCell(at.column(), FModel->GridRow(at.row()));
  FModel->Refresh();
  if (!moved) {  // the current cell is invalid: it keeps the focus
    FollowCurrentCell();
    return;
  }
  QTableView::mousePressEvent(Event);
  FollowCurrentCell();
  // A press on a cell chosen from a list opens its drop-down at once.
  if (FGrid.IsChoiceCell(FGrid.Col(), FGrid.Row()) && currentIndex() == at) edit(at, AllEditTriggers, nullptr);
}

void TNumGridView::focusInEvent(QFocusEvent* Event) {
  FGrid.EnterGrid();
  QTableView::focusInEvent(Event);
}

void TNumGridView::focusOutEvent(QFocusEvent* Event) {
  QTableView::focusOutEvent(Event);
  const Qt::FocusReason why = Event->reason();
  if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return;
  // The cell editor is part of the grid.
  QWidget* now = QApplication::focusWidget();
  if (now && isAncestorOf(now)) return;
  FGrid.SetEditorMode(false);
  // Cancel throws every edit away, as Escape does: a refused cell does not hold the form then.
  if (auto* form = qobject_cast<TFieldFormWindow*>(window()); form && now && now == form->CancelButton()) return;
  bool left = true;
  RunGuarded([&] { left = FGrid.ExitGrid(); });
  if (left) FEdit.Active = false;  // the edit was taken
  if (!left) {
    QPointer<TNumGridView> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->setFocus(Qt::OtherFocusReason);
    });
  }
}

void TNumGridView::resizeEvent(QResizeEvent* Event) {
  QTableView::resizeEvent(Event);
  if (FGrid.ColStretchOptions() & csoAutoStretch)
    AutoStretchColumns(this, FGrid.ColStretchOptions() & csoLastColOnly, FGrid.ColStretchOptions() & csoAllowShrink);
}

void TNumGridView::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("Copy table"));
  QAction* paste = menu.addAction(QStringLiteral("Paste"));
  paste->setEnabled(FGrid.AllowPaste() && (FGrid.Options() & goEditing));
  menu.addSeparator();
  QAction* insert = menu.addAction(QStringLiteral("Insert Row"));
  QAction* del = menu.addAction(QStringLiteral("Delete Row"));
  insert->setEnabled(!FGrid.RowCountFixed());
  del->setEnabled(!FGrid.RowCountFixed());
  QAction* chosen = menu.exec(Event->globalPos());
  RunGuarded([&] {
    if (chosen == copy) FGrid.CopyToClipboard();
    else if (chosen == paste) FGrid.PasteFromClipboard();
    else if (chosen == insert) FGrid.KeyDown(TNumGrid::TGridKey::Insert);
    else if (chosen == del) FGrid.KeyDown(TNumGrid::TGridKey::Delete);
  });
  FModel->Refresh();
  FollowCurrentCell();
}

// ---- navigator ----------------------------------------------------------------------------------

namespace {

// The glyph of a navigator button, drawn so that it scales with the screen.
QIcon NavGlyph(TNumGridBtn B, const QColor& Ink) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Ink, 1.6));
  p.setBrush(Ink);
  auto tri = [&](bool Left, int X) {
    QPolygonF t;
    if (Left)
      t << QPointF(X + 6, 3) << QPointF(X, 8) << QPointF(X + 6, 13);
    else
      t << QPointF(X, 3) << QPointF(X + 6, 8) << QPointF(X, 13);
    p.drawPolygon(t);
  };
  switch (B) {
    case ngbFirst: p.drawLine(QPointF(4, 3), QPointF(4, 13)); tri(true, 6); break;
    case ngbPrior: tri(true, 5); break;
    case ngbNext: tri(false, 5); break;
    case ngbLast: tri(false, 4); p.drawLine(QPointF(12, 3), QPointF(12, 13)); break;
    case ngbAdd:  // a plus on an open tray: a row at the end
      p.drawLine(QPointF(8, 2), QPointF(8, 10));
      p.drawLine(QPointF(4, 6), QPointF(12, 6));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF() << QPointF(2, 10) << QPointF(2, 14) << QPointF(14, 14) << QPointF(14, 10));
      break;
    case ngbInsert:
      p.drawLine(QPointF(8, 3), QPointF(8, 13));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case ngbDelete: p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case ngbEdit:
      p.drawLine(QPointF(4, 12), QPointF(12, 4));
      p.drawLine(QPointF(3, 14), QPointF(8, 14));
      break;
    case ngbPost:
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF() << QPointF(3, 8) << QPointF(7, 12) << QPointF(13, 4));
      break;
    case ngbCancel:
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    case ngbRefresh: {
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
      p.setBrush(Ink);
      p.drawPolygon(QPolygonF() << QPointF(11, 1) << QPointF(14, 5) << QPointF(9, 6));
      break;
    }
  }
  return QIcon(pm);
}

// A navigator button: a tool button that takes no focus and carries the bar's focus mark.
class TNavButton : public QToolButton {
 public:
  TNavButton(TNumGridNavigatorBar* Bar, TNumGridBtn Index) : QToolButton(Bar), FBar(Bar), FIndex(Index) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    QToolButton::paintEvent(Event);
    if (!FBar->ShowsFocusMark(FIndex)) return;
    QPainter p(this);
    QRect r = rect().adjusted(3, 3, -4, -4);
    if (isDown()) r.translate(1, 1);
    p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }

 private:
  TNumGridNavigatorBar* FBar;
  TNumGridBtn FIndex;
};

}  // namespace

TNumGridNavigatorBar::TNumGridNavigatorBar(TNumGridNavigator& Navigator, QWidget* Parent)
    : QWidget(Parent), FNavigator(Navigator), FHook(Navigator, [this] { Refresh(); }) {
  setObjectName(QStr(Navigator.Name()));
  const QColor ink = palette().color(QPalette::ButtonText);
  for (int i = 0; i < NumGridBtnCount; ++i) {
    const auto b = TNumGridBtn(i);
    auto* button = new TNavButton(this, b);
    button->setObjectName(QString::fromLatin1(NumGridBtnNames[std::size_t(i)]));
    button->setIcon(NavGlyph(b, ink));
    if (b == ngbPrior || b == ngbNext) {
      button->setAutoRepeat(true);
      button->setAutoRepeatDelay(400);
      button->setAutoRepeatInterval(100);
    }
    connect(button, &QToolButton::clicked, this, [this, b] { Press(b); });
    FButtons[std::size_t(i)] = button;
  }
  Refresh();
}

QSize TNumGridNavigatorBar::sizeHint() const { return {FNavigator.Width(), FNavigator.Height()}; }

bool TNumGridNavigatorBar::ShowsFocusMark(TNumGridBtn Index) const {
  return hasFocus() && FNavigator.FocusedButton() == Index;
}

void TNumGridNavigatorBar::Refresh() {
  ApplyControlState(this, FNavigator);
  setToolTip(QString());
  setFocusPolicy(FNavigator.TabStop() ? Qt::StrongFocus : Qt::NoFocus);
  if (FNavigator.Aligned()) {
    setMinimumSize(0, FNavigator.Height());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setFixedSize(FNavigator.Width(), FNavigator.Height());
  }
  // The places the navigator's layout gives (hidden buttons lie beyond the right edge).
  for (int i = 0; i < NumGridBtnCount; ++i) {
    QToolButton* b = FButtons[std::size_t(i)];
    const TNavButtonPlace& place = FNavigator.ButtonPlaces()[std::size_t(i)];
    b->setToolTip(QStr(FNavigator.ButtonHint(TNumGridBtn(i))));
    b->setGeometry(place.Left, place.Top, place.Width, place.Height);
    b->setHidden(!place.Visible);
    b->update();
  }
}

void TNumGridNavigatorBar::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // An aligned bar takes the width it is given; the navigator lays its buttons out in it.
  if (FNavigator.Aligned() && (width() != FNavigator.Width() || height() != FNavigator.Height()))
    FNavigator.SetBounds(width(), height());
}

void TNumGridNavigatorBar::FollowGrid() {
  if (TNumGridView* v = TNumGridView::ViewOf(FNavigator.NumGrid())) {
    v->GridModel()->Refresh();
    v->FollowCurrentCell();
  }
}

void TNumGridNavigatorBar::Press(TNumGridBtn Index) {
  if (FNavigator.TabStop() && !hasFocus()) setFocus(Qt::MouseFocusReason);
  Clicked(Index, [&] { FNavigator.Click(Index); });
  Refresh();
}

void TNumGridNavigatorBar::Clicked(TNumGridBtn Index, const std::function<void()>& Click) {
  TNumGrid* grid = FNavigator.NumGrid();
  const int rows = grid ? grid->RowCount() : 0;
  RunGuarded(Click);
  FollowGrid();
  // A row just added is filled in next: the keyboard goes to its first value cell (past the time
  // of a time series), so that what is typed lands there and Return does not press the form's OK.
  TNumGridView* view = TNumGridView::ViewOf(grid);
  if (!view || (Index != ngbAdd && Index != ngbInsert) || grid->RowCount() <= rows) return;
  int col = grid->FixedCols();
  if (col == 0 && dynamic_cast<TTimeSeriesGrid*>(grid)) col = 1;
  if (col >= grid->ColCount()) return;
  const int oldCol = grid->Col();
  grid->FocusCell(col, grid->Row());
  grid->CheckCellChange(oldCol, grid->Row());
  view->FollowCurrentCell();
  view->setFocus(Qt::OtherFocusReason);
}

void TNumGridNavigatorBar::keyPressEvent(QKeyEvent* Event) {
  using K = TNumGridNavigator::TNavKey;
  switch (Event->key()) {
    case Qt::Key_Space:
      Clicked(FNavigator.FocusedButton(), [this] { FNavigator.KeyDown(K::Space); });
      break;
    case Qt::Key_Left: FNavigator.KeyDown(K::Left); break;
    case Qt::Key_Right: FNavigator.KeyDown(K::Right); break;
    default: QWidget::keyPressEvent(Event); return;
  }
  Refresh();
}

void TNumGridNavigatorBar::focusInEvent(QFocusEvent* Event) {
  QWidget::focusInEvent(Event);
  Refresh();
}

void TNumGridNavigatorBar::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  Refresh();
}

// ---- glue ---------------------------------------------------------------------------------------

void InstallQtGridClipboard() {
  TTextClipboard& c = GridClipboard();
  c.GetText = [](std::string& Text) {
    const QString t = QApplication::clipboard()->text();
    if (t.isNull()) return false;
    Text = StdStr(t);
    return true;
  };
  c.SetText = [](const std::string& Text) { QApplication::clipboard()->setText(QStr(Text)); };
}

QWidget* CreateGridControl(TControlBase& Control, QWidget* Parent) {
  if (auto* g = dynamic_cast<TNumGrid*>(&Control)) {
    auto* v = new TNumGridView(*g, Parent);
    v->setMinimumHeight(120);
    return v;
  }
  if (auto* n = dynamic_cast<TNumGridNavigator*>(&Control)) return new TNumGridNavigatorBar(*n, Parent);
  return nullptr;
}

}  // namespace vyn
