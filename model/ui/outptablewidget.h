// The Qt face of the result tables: a table model over a result table file (rows read from the
// file only when a view asks for them), the table frame (navigator and command toolbar, grid with
// two-line column titles, pop-up menu, status bar) over the core frame of model/output, and the
// stand-alone table window with its "Table" and "Graph" docks.
//
// The widgets keep no table data of their own: the model reads the rows on display through the
// table's record reader without moving its cursor, and every command runs the core frame's or data
// module's routine.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "model/output/outptableframe.h"

class QAction;
class QDockWidget;
class QFileDialog;
class QLabel;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;

namespace vyn {

class TFlowToolBar;
class TXYGraphFrame;

class TOutpTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TOutpTableModel(TVynTable& Table, QObject* Parent = nullptr);
  ~TOutpTableModel() override;

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  // Column titles in two lines: the name above its unit (or comment).
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  // Cells are edited when OnSetCell is set: the editor starts with CellEditText, and what it gives
  // back goes to OnSetCell, which writes it to the table file or refuses it (the row then shows
  // what the file holds).
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  std::function<bool(int Row, int Column, const std::string& Text)> OnSetCell;

  TVynTable& Table() const { return FTable; }
  // The text a cell shows: numbers in their field's display format, an empty field blank.
  std::string CellText(int Row, int Column) const;
  // Records read from the file since the model was (re)filled: the rows shown, in blocks.
  int RecordsRead() const { return FRecordsRead; }
  // Drops what was read and tells the views (the table changed).
  void Reload();
  // The table tells of a change: what was read goes at once; the views hear of it at most every
  // ChangeDelayMs (a run adding rows redraws the grid a few times a second, not per row), or at
  // once by ReloadIfChanged (after a command, after a run).
  void TableChanged();
  bool ChangePending() const { return FResetPending; }
  void ReloadIfChanged();
  static constexpr int ChangeDelayMs = 250;

  static constexpr int BlockRows = 64;
  static constexpr std::size_t MaxBlocks = 64;

  // Which columns are calculated columns (asked again after every change of the table); unset:
  // none. They are drawn in blue on the tooltip colour, their titles in blue.
  std::function<std::vector<int>()> CalcColumnRows;
  bool IsCalcColumn(int Column) const;

 private:
  const std::vector<TVynValue>& Record(int Row) const;
  TVynTable& FTable;
  TDataSource FSource;
  TDataLink FLink;
  mutable std::map<int, std::vector<std::vector<TVynValue>>> FBlocks;
  mutable int FRecordsRead = 0;
  std::vector<TVynValue> FNone;
  mutable std::vector<int> FCalcRows;
  mutable bool FCalcRowsKnown = false;
  bool FResetPending = false;
  bool FSettingCell = false;  // a cell of the views is being written: no reset for it
  QTimer* FResetTimer;
};

class TOutpTableFrameWidget : public QWidget {
  Q_OBJECT
 public:
  // Frame must outlive the widget.
  explicit TOutpTableFrameWidget(TOutpTableFrame& Frame, QWidget* Parent = nullptr);
  ~TOutpTableFrameWidget() override;

  TOutpTableFrame& Frame() const { return FFrame; }
  TOutpTableModel* Model() const { return FModel; }
  QTableView* Grid() const { return FGrid; }
  TFlowToolBar* ToolBar() const { return FToolBar; }
  QMenu* PopupMenu() const { return FPopup; }
  // "&First", "&Previous", "&Next", "&Last", "&Delete current record", "Delete &selected records":
  // the navigator's moves and deletes (a sub-menu of the pop-up; the table window shows it in its
  // menu bar).
  QMenu* BrowseMenu() const { return FBrowse; }
  QLabel* StatusPanel(int Index) const { return FStatus[Index == 0 ? 0 : 1]; }
  // The frame's table as a data source (the graph of the table window draws it).
  TDataSource& Source() { return FSource; }
  // A toolbar or pop-up action by its name ("otGraphAction", "AddCalcColumn1", ...), or null.
  QAction* ActionOf(const QString& Name) const;

  // The window's commands the frame cannot do alone: show the graph; make a calculated column of a
  // field (null hides "Add Calc Column").
  std::function<void()> OnShowGraph;
  std::function<void(int Field)> OnAddCalcColumn;
  // The report editor's lines (null hides "Create report"): the report of the whole table is added
  // to them (set off from a report they hold already), then OnReportAdded shows them.
  std::vector<std::string>* ReportLines = nullptr;
  std::function<void()> OnReportAdded;
  // Shows or hides the pop-up and toolbar entries that depend on the handlers above, on the kind
  // of frame and on the grid's current column (the pop-up does so each time it opens).
  void UpdateActions();

  // The grid's selected rows (as bookmarks) into the core frame; the current grid row follows the
  // table's cursor.
  void SyncSelection();
  // Status panels from the core frame (also whenever the grid shows the table's changes).
  void RefreshStatus();

 private:
  QAction* Add(const QString& Name, const QString& Caption, const QString& Hint, std::function<void()> Run);
  // Parts of the constructor, in this order.
  void AddNavigator();
  void AddTableActions();
  void AddPopupMenu();
  void GridDoubleClicked();
  void DeleteColumn();
  // The selected rows (none selected: the current one), or only the current row.
  void DeleteRows(bool Selected = true);
  void CreateReport();
  TOutpTableFrame& FFrame;
  TOutpTableModel* FModel;
  QTableView* FGrid;
  TFlowToolBar* FToolBar;
  QMenu* FPopup;
  QMenu* FBrowse;
  QLabel* FStatus[2];
  std::map<QString, QAction*> FActions;
  TDataSource FSource;  // the table, for the graph
};

// The stand-alone window of a result table file: a menu bar ("&File", "&View", the frame's
// "Br&owse"), "Table" (the
// frame with its toolbar, pop-up and status bar, always docked) and "Graph" (an XY graph frame of
// the table, hidden at first), their tabs at the bottom. A table window has no model window, so it
// offers neither "Create report" nor the calculated columns of a model; "Delete Column" works on
// any column.
class TOutpTableForm : public QMainWindow {
  Q_OBJECT
 public:
  // GraphFrame may be null (no graph dock contents). Both must outlive the window.
  TOutpTableForm(TOutpTableFrame& Frame, TXYGraphFrame* GraphFrame, QWidget* Parent = nullptr);
  ~TOutpTableForm() override;
  TOutpTableFrameWidget* TableFrame() const { return FTable; }
  QDockWidget* TableDock() const { return FTableDock; }
  QDockWidget* GraphDock() const { return FGraphDock; }
  // The menu command of that name ("ExitAction", "ppWindowListAction",
  // "ppCustomizeWindowsLayoutAction", "GenericTableGraphAction", "TBItem2"), or null.
  QAction* MenuAction(const QString& Name) const;
  void ShowGraph();
  void ShowTable();

  // "&Window list...": the list of the window's docking panels (the program's dialog); unset, the
  // command is hidden.
  std::function<void()> OnWindowList;
  // The user closed the window (the owner of the table frees it, and this window with it).
  std::function<void()> OnClosed;
  // Runs the prepared file dialog of "Table to file" (a test answers it); unset: exec().
  std::function<int(QFileDialog& Dialog)> ExecFileDialog;

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  TOutpTableFrameWidget* FTable;
  QDockWidget *FTableDock, *FGraphDock;
  TXYGraphFrame* FGraphFrame;
  TOutpDmod* FModule;
  std::map<QString, QAction*> FMenuActions;
};

}  // namespace vyn
