#include "numfields/ui/gridview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <map>

#include "support/jzutil.h"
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
    const QString t = E->text();
    char32_t key = 0;
    if (E->key() == Qt::Key_Backspace) key = 8;
    else if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) key = 13;
    else if (E->matches(QKeySequence::Paste)) key = 22;
    else if (E->matches(QKeySequence::Copy)) key = 3;
    else if (E->matches(QKeySequence::Cut)) key = 24;
    else if (t.size() == 1 && t[0].unicode() >= 0x20) key = t[0].unicode();
    if (key == 0) {
      QLineEdit::keyPressEvent(E);
      return;
    }
    if (key == 22 || key == 3) {
      // The open editor pastes and copies itself; a numeric cell takes only a number.
      if (key == 22 && !FGrid.Columns()[FCol].IsTextCol()) {
        const std::string before = StdStr(text());
        QLineEdit::keyPressEvent(E);
        if (!FGrid.EditorTextAccepted(FCol, StdStr(text()))) {
          setText(QStr(before));
          QApplication::beep();
        }
        FGrid.SetCells(FCol, FRow, StdStr(text()));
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
      E->ignore();  // the view closes the editor
      return;
    }
    QLineEdit::keyPressEvent(E);
  }

 private:
  TNumGrid& FGrid;
  int FCol, FRow;
};

class TCellDelegate : public QStyledItemDelegate {
 public:
  TCellDelegate(TNumGrid& Grid, QObject* Parent) : QStyledItemDelegate(Parent), FGrid(Grid) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    auto* e = new TCellEditor(FGrid, Index.column(), Index.row() + FGrid.FixedRows(), Parent);
    e->setAlignment(ToQt(FGrid.Columns()[Index.column()].Alignment()));
    const TNumColumn& c = FGrid.Columns()[Index.column()];
    if (c.IsTextCol() && c.Max() > 0) e->setMaxLength(int(std::lround(c.Max())));
    return e;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    static_cast<QLineEdit*>(Editor)->setText(Index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    Model->setData(Index, static_cast<QLineEdit*>(Editor)->text(), Qt::EditRole);
  }

 private:
  TNumGrid& FGrid;
};

}  // namespace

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
      std::string text = FGrid.Cells(col, row);
      if (FGrid.OnGetCellText) FGrid.OnGetCellText(&FGrid, col, row, text);
      return QStr(text);
    }
    case Qt::EditRole: return QStr(FGrid.Cells(col, row));
    case Qt::CheckStateRole:
      if (c.CheckBoxCol() && !fixed) return FGrid.CheckedStatus(col, row) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole: return int(ToQt(c.Alignment()));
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
  f |= Qt::ItemIsSelectable;
  const TNumColumn& c = FGrid.Columns()[col];
  const bool colFormatLocked =
      col < int(FGrid.ColFormats().size()) && FGrid.ColFormats()[std::size_t(col)].find('!') != std::string::npos;
  // Check boxes are toggled by the grid itself (click and blank), never by the item view.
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
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  QFont title = horizontalHeader()->font();
  title.setBold(true);
  horizontalHeader()->setFont(title);
  Views()[&Grid] = this;
  // Between pasted cells the window keeps working, so that a click can stop a long paste.
  FGrid.OnPasteProgress = [](TControlBase*) { QCoreApplication::processEvents(); };
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Col, int, int Size) {
    if (!FFollowing && Col < FGrid.ColCount() && FGrid.ColWidths(Col) != Size) FGrid.SetColWidths(Col, Size);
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
    if (w > 0) setColumnWidth(c, w);
  }
  const int lines = std::max(FGrid.TitleLineCount(), FGrid.FixedRows());
  horizontalHeader()->setMinimumHeight(lines * (horizontalHeader()->fontMetrics().height() + 2) + 4);
  FFollowing = false;
  FollowCurrentCell();
  if (FGrid.ColStretchOptions() & csoAutoStretch)
    AutoStretchColumns(this, FGrid.ColStretchOptions() & csoLastColOnly, FGrid.ColStretchOptions() & csoAllowShrink);
}

void TNumGridView::FollowCurrentCell() {
  const QModelIndex want = FModel->index(FModel->ModelRow(FGrid.Row()), FGrid.Col());
  if (!want.isValid() || want == currentIndex()) return;
  FFollowing = true;
  setCurrentIndex(want);
  FFollowing = false;
}

bool TNumGridView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  if (Trigger != QAbstractItemView::AllEditTriggers && Index.isValid()) {
    if (Index.column() != FGrid.Col() || FModel->GridRow(Index.row()) != FGrid.Row()) return false;
    if (!FGrid.CanEditShow()) return false;
  }
  const bool opened = QTableView::edit(Index, Trigger, Event);
  if (opened) FGrid.SetEditorMode(true);
  return opened;
}

void TNumGridView::keyPressEvent(QKeyEvent* Event) {
  using K = TNumGrid::TGridKey;
  const int key = Event->key();
  // A paste lets the window work between cells; keys then only stop it.
  if (FGrid.Pasting_or_Copying()) {
    if (key == Qt::Key_Escape || key == Qt::Key_E) FGrid.StopPasting();
    return;
  }
  if (key == Qt::Key_Escape) {  // the dialog's Cancel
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
    FGrid.KeyDown(gridKey);
    FModel->Refresh();
    FollowCurrentCell();
    if (FGrid.EditorMode()) QTableView::edit(currentIndex(), AllEditTriggers, nullptr);
    return;
  }
  char32_t ch = 0;
  if (Event->matches(QKeySequence::Paste)) ch = 22;
  else if (Event->matches(QKeySequence::Copy)) ch = 3;
  else if (Event->matches(QKeySequence::Cut)) ch = 24;
  else if (key == Qt::Key_Backspace) ch = 8;
  else if (key == Qt::Key_Return || key == Qt::Key_Enter) ch = 13;
  else if (Event->text().size() == 1 && Event->text()[0].unicode() >= 0x20) ch = Event->text()[0].unicode();
  if (ch == 0) {
    QTableView::keyPressEvent(Event);
    return;
  }
  const bool pass = FGrid.KeyPress(ch);
  FModel->Refresh();
  FollowCurrentCell();
  if (!pass || ch == 22 || ch == 3 || ch == 24) return;
  if (ch == 13) {
    Event->ignore();  // Enter on a valid cell: the dialog's default button
    return;
  }
  QTableView::keyPressEvent(Event);  // starts the editor with the key
}

void TNumGridView::mousePressEvent(QMouseEvent* Event) {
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
  if (!FGrid.ExitGrid()) {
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
  if (chosen == copy) FGrid.CopyToClipboard();
  else if (chosen == paste) FGrid.PasteFromClipboard();
  else if (chosen == insert) FGrid.KeyDown(TNumGrid::TGridKey::Insert);
  else if (chosen == del) FGrid.KeyDown(TNumGrid::TGridKey::Delete);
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

}  // namespace

TNumGridNavigatorBar::TNumGridNavigatorBar(TNumGridNavigator& Navigator, QWidget* Parent)
    : QWidget(Parent), FNavigator(Navigator), FHook(Navigator, [this] { Refresh(); }) {
  setObjectName(QStr(Navigator.Name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const QColor ink = palette().color(QPalette::ButtonText);
  for (int i = 0; i < NumGridBtnCount; ++i) {
    const auto b = TNumGridBtn(i);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(NumGridBtnNames[std::size_t(i)]));
    button->setIcon(NavGlyph(b, ink));
    button->setMinimumSize(24, 22);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (b == ngbPrior || b == ngbNext) {
      button->setAutoRepeat(true);
      button->setAutoRepeatDelay(400);
      button->setAutoRepeatInterval(100);
    }
    connect(button, &QToolButton::clicked, this, [this, b] {
      FNavigator.Click(b);
      if (TNumGridView* v = TNumGridView::ViewOf(FNavigator.NumGrid())) {
        v->GridModel()->Refresh();
        v->FollowCurrentCell();
      }
    });
    row->addWidget(button);
    FButtons[std::size_t(i)] = button;
  }
  setMaximumWidth(std::max(265, NumGridBtnCount * 26));
  Refresh();
}

void TNumGridNavigatorBar::Refresh() {
  ApplyControlState(this, FNavigator);
  setToolTip(QString());
  for (int i = 0; i < NumGridBtnCount; ++i) {
    QToolButton* b = FButtons[std::size_t(i)];
    b->setToolTip(QStr(FNavigator.ButtonHint(TNumGridBtn(i))));
    b->setHidden(!(FNavigator.VisibleButtons() & ButtonSetOf(TNumGridBtn(i))));
  }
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
