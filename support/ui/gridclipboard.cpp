/*
 * Puts grid contents on the clipboard as text and adjusts a few controls. The plain copies hand a
 * cell callback to GridClipboardText, while CopyDBGridToClipboard builds its text cell by cell, so
 * that it can show progress, add a title and ask whether only the selection is wanted. Either way
 * the text is complete before the clipboard is touched, so a copy given up halfway leaves the old
 * contents there.
 */
#include "support/ui/gridclipboard.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

#include "support/messages.h"
#include "support/progress.h"

namespace vyn {

namespace {

// Busy cursor for the length of a copy.
class TBusyCursor {
 public:
  TBusyCursor() {
    // Override cursors form a stack, so a restore must match a set; without a widget application
    // nothing is set and FActive turns false.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
      QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
      FActive = false;
  }
  ~TBusyCursor() {
    if (FActive) QGuiApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool FActive = true;
};

void PutOnClipboard(const std::string& Text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

std::string ModelText(const QVariant& V) { return V.toString().toStdString(); }

// The line of a multi-line title (lines separated by CR LF or LF); empty beyond its last line.
std::string TitleLine(const std::string& Title, int Line) {
  std::string::size_type start = 0;
  for (int i = 0; i < Line; ++i) {
    const auto p = Title.find('\n', start);
    if (p == std::string::npos) return {};
    start = p + 1;
  }
  std::string s = Title.substr(start, Title.find('\n', start) - start);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

}  // namespace

bool CopyGridToClipboard(int ColCount, int RowCount, const std::function<std::string(int, int)>& Cell) {
  TBusyCursor cursor;
  const auto text = GridClipboardText(ColCount, RowCount, Cell);
  if (!text) return false;
  PutOnClipboard(*text);
  return true;
}

bool CopyGridToClipboard(const QAbstractItemModel& Model) {
  const int cols = Model.columnCount();
  // The first column's header decides for all columns. With titles, grid row 0 is the heading and
  // row r reads model row r - 1, so a model of 3 rows is copied as 4.
  const bool titles = cols > 0 && Model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid();
  const int first = titles ? 1 : 0;
  return CopyGridToClipboard(cols, Model.rowCount() + first, [&](int c, int r) {
    if (r < first) return ModelText(Model.headerData(c, Qt::Horizontal, Qt::DisplayRole));
    return ModelText(Model.data(Model.index(r - first, c), Qt::DisplayRole));
  });
}

bool CopyDBGridToClipboard(QAbstractItemView* Grid, bool UseDisplayText, bool DisableOwner,
                           int TitleRows, const std::string& Title) {
  if (!Grid || !Grid->model()) return false;
  QAbstractItemModel& model = *Grid->model();
  QWidget* owner = DisableOwner ? Grid->window() : nullptr;
  if (owner == Grid) owner = nullptr;
  if (owner) owner->setEnabled(false);
  // Declared before the box and the cursor, so it is destroyed after them; the window is enabled
  // again on the early returns too.
  struct TEnableAgain {
    QWidget* W;
    ~TEnableAgain() {
      if (W) {
        W->setEnabled(true);
        W->show();
      }
    }
  } enableAgain{owner};

  TProgressBox box;
  ShowCopyProgress(box);
  TBusyCursor cursor;
  const int cols = model.columnCount();
  std::string out;

  auto trimmed = Title;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  const bool banner = !trimmed.empty();
  const std::string rule = std::string(80, '-') + "\r\n";
  if (banner) {
    const int len = int(Title.size());
    const int d = std::max(0, (80 - len) / 2);
    out += rule;
    out += "|" + std::string(std::size_t(std::max(0, d - 1)), ' ') + Title +
           std::string(std::size_t(std::max(0, 80 - d - len)), ' ') + "|\r\n";
    out += rule;
  }
  // Headings of several lines are spread over TitleRows lines; one with fewer lines leaves empty
  // cells below. 0 writes no headings.
  for (int i = 0; i < TitleRows; ++i)
    for (int c = 0; c < cols; ++c)
      AppendClipboardCell(out, TitleLine(ModelText(model.headerData(c, Qt::Horizontal, Qt::DisplayRole)), i),
                 c == cols - 1);
  // The steps add up to 100: 5 here, 85 over the rows, 10 at the end.
  if (box.AddProgress_or_Exit(5)) return false;

  auto writeRow = [&](int Row) {
    for (int c = 0; c < cols; ++c) {
      const QModelIndex index = model.index(Row, c);
      std::string text;
      if (UseDisplayText) {
        text = ModelText(model.data(index, Qt::DisplayRole));
        const QVariant plain = model.data(index, Qt::EditRole);
        // A Boolean cell without display text, such as one drawn as a check box, would otherwise
        // be copied empty.
        if (text.empty() && plain.typeId() == QMetaType::Bool) text = plain.toBool() ? "True" : "False";
      } else {
        text = ModelText(model.data(index, Qt::EditRole));
      }
      AppendClipboardCell(out, std::move(text), c == cols - 1);
    }
  };

  const std::vector<int> selected = HighlightedRows(*Grid);
  bool onlySelection = false;
  if (!selected.empty())
    onlySelection = MessageDlg("Do you want to copy the selection only (Yes)\r\nor the entire table (No) ?",
                               TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
  if (onlySelection) {
    for (int row : selected) {
      if (box.AddProgress_or_Exit(85.0 / double(selected.size()))) return false;
      writeRow(row);
    }
  } else {
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
      if (box.AddProgress_or_Exit(85.0 / rows)) return false;
      writeRow(r);
    }
  }
  if (banner) out += rule;
  PutOnClipboard(out);
  box.AddProgress_or_Exit(10);
  return true;
}

// Gives a row once however many of its cells are selected, in the order of the selection's ranges,
// not sorted: ranges of rows 4 to 5 and 5 to 6 give 4, 5, 6. A lone selected cell that is also the
// current one counts as no selection.
std::vector<int> HighlightedRows(const QAbstractItemView& Grid) {
  std::vector<int> Rows;
  const QItemSelectionModel* Sel = Grid.selectionModel();
  if (!Sel) return Rows;
  const QItemSelection Picked = Sel->selection();
  if (Picked.size() == 1 && Picked.front().height() == 1 && Picked.front().width() == 1 &&
      Picked.front().topLeft() == Grid.currentIndex())
    return Rows;
  std::vector<bool> Seen;
  for (const QItemSelectionRange& R : Picked)
    for (int r = R.top(); r <= R.bottom(); ++r) {
      if (r >= int(Seen.size())) Seen.resize(std::size_t(r) + 1, false);
      if (Seen[std::size_t(r)]) continue;
      Seen[std::size_t(r)] = true;
      Rows.push_back(r);
    }
  return Rows;
}

// Copies the rows and columns that hold a selected cell, with unselected crossings left empty:
// cells (0, 0) and (2, 3) give two rows of two columns. Without a selection the current cell is
// taken.
bool CopyHighlightedCells(const QAbstractItemView& Grid) {
  const QAbstractItemModel* Model = Grid.model();
  const QItemSelectionModel* Sel = Grid.selectionModel();
  if (!Model || !Sel) return false;
  QItemSelection Picked = Sel->selection();
  if (Picked.isEmpty() && Grid.currentIndex().isValid()) Picked.select(Grid.currentIndex(), Grid.currentIndex());
  if (Picked.isEmpty()) return false;
  // Taken by ranges: a whole table picked is no list of every cell.
  std::vector<int> Rows, Cols;
  for (const QItemSelectionRange& R : Picked) {
    for (int r = R.top(); r <= R.bottom(); ++r) Rows.push_back(r);
    for (int c = R.left(); c <= R.right(); ++c) Cols.push_back(c);
  }
  for (std::vector<int>* V : {&Rows, &Cols}) {
    std::sort(V->begin(), V->end());
    V->erase(std::unique(V->begin(), V->end()), V->end());
  }
  return CopyGridToClipboard(int(Cols.size()), int(Rows.size()), [&](int c, int r) {
    const QModelIndex I = Model->index(Rows[std::size_t(r)], Cols[std::size_t(c)]);
    return Picked.contains(I) ? ModelText(Model->data(I, Qt::DisplayRole)) : std::string();
  });
}

void StretchColumnWidths(std::vector<int>& Widths, int ClientWidth, int LineWidths, bool LastOnly,
                         bool AlsoShrink) {
  if (Widths.empty()) return;
  int used = 0;
  for (int w : Widths) used += w;
  // For widths of 50, 50, 50 and 200 available, 50 is free; each column gets 16 and 2 stay over.
  // LastOnly would make the last column 100.
  const int free = ClientWidth - used - LineWidths;
  if (!AlsoShrink && free <= 0) return;
  if (LastOnly) {
    Widths.back() += free;
    return;
  }
  const int share = free / int(Widths.size());  // truncated toward zero; the rest stays free
  if (share == 0) return;
  for (int& w : Widths) w += share;
}

void AutoStretchColumns(QTableView* Grid, bool LastOnly, bool AlsoShrink) {
  if (!Grid || !Grid->model()) return;
  QHeaderView* header = Grid->horizontalHeader();
  std::vector<int> widths;
  for (int c = 0; c < header->count(); ++c) widths.push_back(header->sectionSize(c));
  StretchColumnWidths(widths, Grid->viewport()->width(), 0, LastOnly, AlsoShrink);
  // Shrinking can push a width below zero, which a section cannot have.
  for (int c = 0; c < int(widths.size()); ++c) header->resizeSection(c, std::max(0, widths[std::size_t(c)]));
}

// A child disabled here by its own call stays disabled when only its parent is enabled again, so a
// recursive disable needs a recursive enable. Control itself is left as it is.
void Enable_or_DisableChildControls(QWidget* Control, bool Enable, bool Recursive) {
  if (!Control) return;
  for (QWidget* child : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->setEnabled(Enable);
    if (Recursive) Enable_or_DisableChildControls(child, Enable, true);
  }
}

void SetComboBoxList_from_StringList(QComboBox* Combo, const std::vector<std::string>& List) {
  if (!Combo) return;
  const int index = Combo->currentIndex();
  const QSignalBlocker block(Combo);
  Combo->clear();
  for (const std::string& s : List) Combo->addItem(QString::fromStdString(s));
  // The position is kept, not the text. Filling an emptied box can select its first entry, so -1
  // is set outright when the old index no longer exists.
  Combo->setCurrentIndex(index >= 0 && index < Combo->count() ? index : -1);
}

}  // namespace vyn
