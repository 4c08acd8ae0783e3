// The view of the numeric grids (TNumGrid, TTimeSeriesGrid) and of their navigator bar.
//
// The core grid holds every cell as text and does all checking, row handling, paste and copy; the
// table model here only shows it (title rows as the header, with the units the columns' titles
// carry; each column's alignment, colour and check boxes) and the view forwards the user's keys,
// clicks and typed text to the grid's own operations, then follows the grid's current cell. A cell
// that the grid refuses keeps the focus, as in every form.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <array>
#include <set>
#include <string>
#include <functional>

#include "numfields/timeseriesgrid.h"
#include "numfields/ui/viewhook.h"

class QToolButton;

namespace vyn {

// The text a cell Width pixels wide shows for the number Text: Text itself where it fits, else the
// same number with as many significant digits as fit (plain or with an exponent, as the general
// form writes it); where not even one digit fits, the shortest of these, of which the leading
// characters show. A narrow column thus never cuts a number to its first digits ("1.0000E-02"
// drawn as "1…" reads as about one). A text that is no number comes back as it is.
QString FittedNumberText(const QString& Text, const QFontMetrics& Metrics, int Width);

// An item delegate that draws the number of each cell IsNumber names in a form that fits the cell
// (FittedNumberText); other cells as the style draws them.
class TFittedNumberDelegate : public QStyledItemDelegate {
 public:
  TFittedNumberDelegate(std::function<bool(const QModelIndex& Index)> IsNumber, QObject* Parent);
  // As the style paints the cell, with its number fitted (the size a cell asks for stays that of
  // its whole text).
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

 private:
  std::function<bool(const QModelIndex& Index)> FIsNumber;
};

class TNumGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TNumGridModel(TNumGrid& Grid, QObject* Parent = nullptr);
  TNumGrid& Grid() const { return FGrid; }

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // The grid's row of a model row and back (the title rows are the header).
  int GridRow(int ModelRow) const { return ModelRow + FGrid.FixedRows(); }
  int ModelRow(int GridRow) const { return GridRow - FGrid.FixedRows(); }
  // Shows the grid again after a change of the core.
  void Refresh();

 private:
  TNumGrid& FGrid;
  int FRows = 0, FCols = 0;
};

class TNumGridView : public QTableView, public IControlView {
  Q_OBJECT
 public:
  explicit TNumGridView(TNumGrid& Grid, QWidget* Parent = nullptr);
  ~TNumGridView() override;
  TNumGrid& Grid() const { return FGrid; }
  TNumGridModel* GridModel() const { return FModel; }

  // Makes the grid's current cell the view's current cell (after the core moved it).
  void FollowCurrentCell();
  // Column widths, hidden columns and title height from the core.
  void Refresh() override;
  // The view showing a grid, if any.
  static TNumGridView* ViewOf(const TNumGrid* Grid);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
  // The grid's editor mode ends with the editor (Enter, Escape, a click on another cell), so that
  // Ctrl+V and Ctrl+C on the grid paste and copy the table again.
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;

 private:
  void KeyPress(QKeyEvent* Event);
  void MousePress(QMouseEvent* Event);
  // Puts the text the cell of the edit in progress held before it back; false when no edit of
  // the current cell changed it. The edit ends either way.
  bool UndoCellEdit();
  TNumGrid& FGrid;
  TNumGridModel* FModel;
  TViewHook FHook;
  bool FFollowing = false;
  // The columns the user gave a width by hand.
  std::set<int> FUserSized;
  // The edit of a cell, from its editor opening until the cell is taken (Enter, leaving the grid
  // or the cell): Escape brings back the text from before it, also after the grid refused what
  // was typed (the message closed the editor, and the refused text stands in the cell).
  struct TCellEdit {
    bool Active = false;
    int Col = 0, Row = 0;
    std::string Before;
  } FEdit;
};

// The button bar of a TNumGridNavigator: eleven buttons with their glyphs and hints, placed as the
// navigator lays them out; prior and next repeat while held (first after 400 ms, then every
// 100 ms). As a tab stop it takes the keyboard: Space clicks the focused button, the left and right
// arrows move its focus mark, drawn as a dotted rectangle 3 pixels inside the button.
class TNumGridNavigatorBar : public QWidget, public IControlView {
  Q_OBJECT
 public:
  explicit TNumGridNavigatorBar(TNumGridNavigator& Navigator, QWidget* Parent = nullptr);
  TNumGridNavigator& Navigator() const { return FNavigator; }
  QToolButton* Button(TNumGridBtn Index) const { return FButtons[std::size_t(Index)]; }
  void Refresh() override;
  // The focus mark is on Index: the navigator's focused button while the bar has the focus.
  bool ShowsFocusMark(TNumGridBtn Index) const;
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Press(TNumGridBtn Index);
  // Runs a click of the button Index and follows the grid; see there for a row just added.
  void Clicked(TNumGridBtn Index, const std::function<void()>& Click);
  void FollowGrid();
  TNumGridNavigator& FNavigator;
  std::array<QToolButton*, NumGridBtnCount> FButtons{};
  TViewHook FHook;
};

// Makes the grids' clipboard the system clipboard.
void InstallQtGridClipboard();

// The widget for a numeric grid or a navigator bar, or null for another control.
QWidget* CreateGridControl(TControlBase& Control, QWidget* Parent);

}  // namespace vyn
