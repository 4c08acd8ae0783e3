#include "model/ui/outptablewidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/graphframes/xygraphframe.h"
#include "model/modelform.h"
#include "model/output/outputpaths.h"
#include "model/ui/graphframeui.h"
#include "model/ui/graphframewidget.h"
#include "model/ui/outpoptwidgets.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/viewhook.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/ui/flowtoolbar.h"
#include "support/strutils.h"
#include "support/ui/customizelayout.h"
#include "support/ui/deferredmessages.h"
#include "support/ui/gridclipboard.h"
#include "support/ui/qtmessages.h"

namespace vyn {

namespace {

// The calculated-column dialog's text fields: the name, comment and format limited in length as
// they are typed; the expression tells the form where its caret is, and takes the focus with the
// caret behind what a button or the column list inserted.
void RegisterColCalcDlgWidgets() {
  static bool Registered = false;
  if (Registered) return;
  Registered = true;
  const struct {
    const char* Name;
    int MaxLength;
  } Limited[] = {{"NewNameEdit", TColCalcDlgForm::MaxNameLength},
                 {"CommentUnitEdit", TColCalcDlgForm::MaxCommentUnitLength},
                 {"FormatEdit", TColCalcDlgForm::MaxFormatLength}};
  for (const auto& L : Limited)
    TFieldFormWindow::RegisterCustomWidget(
        "TColCalcDlgForm", L.Name, [Max = L.MaxLength](TFieldFormWindow&, TFieldForm&, TControlBase& C, QWidget* Parent) {
          auto* E = new TStringFldEdit(dynamic_cast<TStringFld&>(C), Parent);
          E->setMaxLength(Max);
          return E;
        });
  TFieldFormWindow::RegisterCustomWidget(
      "TColCalcDlgForm", "ExpressionEdit", [](TFieldFormWindow&, TFieldForm& Form, TControlBase& C, QWidget* Parent) {
        auto& Dlg = dynamic_cast<TColCalcDlgForm&>(Form);
        auto* E = new TStringFldEdit(dynamic_cast<TStringFld&>(C), Parent);
        QObject::connect(E, &QLineEdit::cursorPositionChanged, E, [&Dlg, E](int, int Now) {
          Dlg.ExpressionCaret = std::size_t(E->text().left(Now).toStdString().size());
        });
        Dlg.OnFocusExpression = [&Dlg, P = QPointer<TStringFldEdit>(E)] {
          if (!P) return;
          const std::size_t Caret = std::min(Dlg.ExpressionCaret, Dlg.ExpressionEdit->Text().size());
          P->setFocus(Qt::OtherFocusReason);
          P->setCursorPosition(int(QString::fromStdString(Dlg.ExpressionEdit->Text().substr(0, Caret)).size()));
        };
        QObject::connect(E, &QObject::destroyed, [&Dlg] { Dlg.OnFocusExpression = nullptr; });
        return E;
      });
}

}  // namespace

// ---- the table model --------------------------------------------------------------------------------

TOutpTableModel::TOutpTableModel(TVynTable& Table, QObject* Parent)
    : QAbstractTableModel(Parent), FTable(Table), FSource(&Table), FLink([this] { TableChanged(); }),
      FResetTimer(new QTimer(this)) {
  FResetTimer->setSingleShot(true);
  FResetTimer->setInterval(ChangeDelayMs);
  connect(FResetTimer, &QTimer::timeout, this, [this] { ReloadIfChanged(); });
  FLink.SetDataSource(&FSource);
}

// Leaving the source tells the link's client of a change: the model is not there for it any more.
TOutpTableModel::~TOutpTableModel() {
  FLink.OnDataChange = nullptr;
  FLink.SetDataSource(nullptr);
}

void TOutpTableModel::Reload() {
  FResetPending = false;
  FResetTimer->stop();
  beginResetModel();
  FBlocks.clear();
  FRecordsRead = 0;
  FCalcRowsKnown = false;
  endResetModel();
}

void TOutpTableModel::TableChanged() {
  // Nothing stale is read meanwhile: rows past the table's end read as empty.
  FBlocks.clear();
  FRecordsRead = 0;
  FCalcRowsKnown = false;
  // A cell the views wrote themselves changes that row alone: the views keep their place.
  if (FSettingCell) return;
  FResetPending = true;
  if (!FResetTimer->isActive()) FResetTimer->start();
}

void TOutpTableModel::ReloadIfChanged() {
  if (FResetPending) Reload();
}

bool TOutpTableModel::IsCalcColumn(int Column) const {
  if (!FCalcRowsKnown) {
    FCalcRows = CalcColumnRows && FTable.Active() ? CalcColumnRows() : std::vector<int>{};
    FCalcRowsKnown = true;
  }
  return Column >= 0 && std::size_t(Column) < FCalcRows.size() && FCalcRows[std::size_t(Column)] > 0;
}

int TOutpTableModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !FTable.Active() ? 0 : FTable.RecordCount();
}

int TOutpTableModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !FTable.Active() ? 0 : FTable.FieldCount();
}

const std::vector<TVynValue>& TOutpTableModel::Record(int Row) const {
  if (Row < 0 || Row >= rowCount()) return FNone;
  const int Block = Row / BlockRows;
  auto It = FBlocks.find(Block);
  if (It == FBlocks.end()) {
    // Only what the views show is kept: far blocks go first when the cache is full.
    if (FBlocks.size() >= MaxBlocks) {
      auto Far = std::max_element(FBlocks.begin(), FBlocks.end(), [Block](const auto& A, const auto& B) {
        return std::abs(A.first - Block) < std::abs(B.first - Block);
      });
      FBlocks.erase(Far);
    }
    std::vector<std::vector<TVynValue>> Rows;
    const int First = Block * BlockRows, Last = std::min(rowCount(), First + BlockRows);
    Rows.resize(std::size_t(Last - First));
    for (int r = First; r < Last; ++r) FTable.ReadRecord(r, Rows[std::size_t(r - First)]);
    FRecordsRead += Last - First;
    It = FBlocks.emplace(Block, std::move(Rows)).first;
  }
  const auto& Rows = It->second;
  const std::size_t i = std::size_t(Row - Block * BlockRows);
  return i < Rows.size() ? Rows[i] : FNone;
}

std::string TOutpTableModel::CellText(int Row, int Column) const {
  const std::vector<TVynValue>& R = Record(Row);
  if (Column < 0 || std::size_t(Column) >= R.size()) return {};
  const TVynValue& V = R[std::size_t(Column)];
  if (V.Null) return {};
  const TVynField& F = FTable.Field(Column);
  switch (F.Kind) {
    case TVynFieldKind::fkString: return V.Text;
    case TVynFieldKind::fkBoolean: return V.Number != 0 ? "True" : "False";
    case TVynFieldKind::fkFloat: break;
  }
  return F.DisplayFormat.empty() ? FloatToStr(V.Number) : FormatFloat(F.DisplayFormat, V.Number);
}

Qt::ItemFlags TOutpTableModel::flags(const QModelIndex& Index) const {
  Qt::ItemFlags F = QAbstractTableModel::flags(Index);
  if (Index.isValid() && OnSetCell && FTable.Active()) F |= Qt::ItemIsEditable;
  return F;
}

bool TOutpTableModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  // A refusal's message takes the focus from the editor, which then commits once more: the text
  // is being dealt with already.
  if (FSettingCell || !Index.isValid() || Role != Qt::EditRole || !OnSetCell || !FTable.Active()) return false;
  FSettingCell = true;
  const bool Done = OnSetCell(Index.row(), Index.column(), Value.toString().toStdString());
  FSettingCell = false;
  // The row is read again, written or not.
  FBlocks.erase(Index.row() / BlockRows);
  emit dataChanged(index(Index.row(), 0), index(Index.row(), columnCount() - 1));
  return Done;
}

QVariant TOutpTableModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  if (Role == Qt::DisplayRole) return QStr(CellText(Index.row(), Index.column()));
  if (Role == Qt::EditRole) {
    const std::vector<TVynValue>& R = Record(Index.row());
    const int C = Index.column();
    return C < 0 || std::size_t(C) >= R.size() ? QString() : QStr(CellEditText(FTable.Field(C), R[std::size_t(C)]));
  }
  if (Role == Qt::TextAlignmentRole && Index.column() < FTable.FieldCount() && FTable.Field(Index.column()).IsNumeric())
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if ((Role == Qt::BackgroundRole || Role == Qt::ForegroundRole) && IsCalcColumn(Index.column()))
    return Role == Qt::ForegroundRole ? QColor(Qt::blue) : QGuiApplication::palette().color(QPalette::ToolTipBase);
  return {};
}

QVariant TOutpTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role == Qt::ForegroundRole && Orientation == Qt::Horizontal && IsCalcColumn(Section)) return QColor(Qt::blue);
  if (Role != Qt::DisplayRole) return {};
  if (Orientation == Qt::Vertical) return Section + 1;
  if (Section < 0 || Section >= FTable.FieldCount()) return {};
  QString Title = QStr(FTable.Field(Section).Label());
  Title.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return Title;
}

// ---- the table frame --------------------------------------------------------------------------------

namespace {

// The grid: Delete presses the navigator's delete, Ctrl+C copies the highlighted cells. The grid
// with the focus keeps these keys, and the cut and paste keys it has no use for, from the
// shortcuts of its window: a model window's component commands have the same keys and would cut,
// paste or delete components the user does not see.
class TOutpGrid : public QTableView {
 public:
  using QTableView::QTableView;
  std::function<void()> OnDelete;

 protected:
  static bool DeleteKey(const QKeyEvent& E) {
    return E.key() == Qt::Key_Delete && (E.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  }
  bool event(QEvent* E) override {
    if (E->type() == QEvent::ShortcutOverride) {
      const auto& K = static_cast<const QKeyEvent&>(*E);
      if ((DeleteKey(K) && OnDelete) || K.matches(QKeySequence::Copy) || K.matches(QKeySequence::Cut) ||
          K.matches(QKeySequence::Paste)) {
        E->accept();
        return true;
      }
    }
    return QTableView::event(E);
  }
  void keyPressEvent(QKeyEvent* E) override {
    if (DeleteKey(*E) && OnDelete) {
      OnDelete();
      return;
    }
    if (E->matches(QKeySequence::Copy)) {
      RunCommandGuarded(QStringLiteral("Copy"), [this] { CopyHighlightedCells(*this); }, this);
      return;
    }
    QTableView::keyPressEvent(E);
  }
};

}  // namespace

TOutpTableFrameWidget::TOutpTableFrameWidget(TOutpTableFrame& Frame, QWidget* Parent)
    : QWidget(Parent), FFrame(Frame), FSource(&Frame.Table()) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  // Every command in sight: the buttons go on to a second row in a narrow panel.
  FToolBar = new TFlowToolBar(QStringLiteral("OutputTableTBToolbar"), this);
  Layout->addWidget(FToolBar);

  auto* Grid = new TOutpGrid(this);
  FGrid = Grid;
  FGrid->setObjectName(QStringLiteral("Vyn_DBGrid1"));
  FModel = new TOutpTableModel(Frame.Table(), FGrid);
  FGrid->setModel(FModel);
  FGrid->setToolTip(QStringLiteral("Right-click for pop-up menu, Ctrl-C for copy to clipboard"));
  FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FGrid->setWordWrap(false);
  // A number longer than its column shows in a form that fits it, never cut to its first digits.
  FGrid->setItemDelegate(new TFittedNumberDelegate(
      [Model = FModel](const QModelIndex& Index) {
        return Index.column() < Model->Table().FieldCount() && Model->Table().Field(Index.column()).IsNumeric();
      },
      FGrid));
  // Fixed row heights: the view never measures rows, so a long table opens at once.
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 4);
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FGrid->horizontalHeader()->setDefaultSectionSize(FGrid->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 12);
  FGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for two title lines (name and unit): twice the height of "H" and 2 pixels, plus the
  // header's own frame.
  {
    const QFontMetrics M(FGrid->horizontalHeader()->font());
    FGrid->horizontalHeader()->setFixedHeight(2 * M.boundingRect(QStringLiteral("H")).height() + 2 + 2 * M.descent() + 6);
  }
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  Layout->addWidget(FGrid, 1);
  // The Delete key presses the navigator's delete button.
  Grid->OnDelete = [this] { ActionOf(QStringLiteral("NavDelete"))->trigger(); };
  // Cells are edited with F2 or by typing (a double click makes a calculated column); Return
  // writes the row to the file, Escape leaves it as it was.
  FGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  FModel->OnSetCell = [this](int Row, int Column, const std::string& Text) {
    bool Done = false;
    RunCommandGuarded(QString(), [&] { Done = FFrame.SetCellText(Row, Column, Text); }, this);
    return Done;
  };

  auto* Status = new QStatusBar(this);
  FStatus[0] = new QLabel(QStr(Frame.StatusPanel0), Status);
  FStatus[0]->setMinimumWidth(140);
  FStatus[1] = new QLabel(Status);
  Status->addWidget(FStatus[0]);
  Status->addWidget(FStatus[1], 1);
  Status->setSizeGripEnabled(false);
  Layout->addWidget(Status);

  AddNavigator();
  AddTableActions();
  AddPopupMenu();

  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { RefreshStatus(); });
  FModel->CalcColumnRows = [this] { return FFrame.TheOutputDataModule->CalcColumnRows(FFrame.Table()); };
  // In a model's table a double click makes a calculated column at once; the grid then shows it.
  RegisterColCalcDlgWidgets();
  if (Frame.TheOutputDataModule->OwningModelForm)
    OnAddCalcColumn = [this](int Field) {
      if (FFrame.AddCalcColumn(Field)) FModel->Reload();
    };
  UpdateActions();
  FFrame.UpdateStatusBar(false);
  RefreshStatus();
}

TOutpTableFrameWidget::~TOutpTableFrameWidget() = default;

// The navigator's buttons, and the browse menu: the navigator's commands by name.
void TOutpTableFrameWidget::AddNavigator() {
  TVynTable& T = FFrame.Table();
  auto Move = [this, &T](auto How) {
    return [this, &T, How] {
      if (!T.Active()) return;
      How(T);
      FGrid->setCurrentIndex(FModel->index(T.RecNo(), std::max(FGrid->currentIndex().column(), 0)));
    };
  };
  const std::function<void()> First = Move([](TVynTable& t) { t.First(); }),
                              Prior = Move([](TVynTable& t) { t.Prior(); }),
                              Next = Move([](TVynTable& t) { t.Next(); }),
                              Last = Move([](TVynTable& t) { t.Last(); });
  FToolBar->addAction(Add("NavFirst", "|<", "First record", First));
  FToolBar->addAction(Add("NavPrior", "<", "Prior record", Prior));
  FToolBar->addAction(Add("NavNext", ">", "Next record", Next));
  FToolBar->addAction(Add("NavLast", ">|", "Last record", Last));
  FToolBar->addAction(Add("NavDelete", "-", "Delete selected record(s)", [this] { DeleteRows(); }));
  // The browse menu: the navigator's commands by name.
  FBrowse = new QMenu(QStringLiteral("Br&owse"), this);
  FBrowse->setObjectName(QStringLiteral("BrowseMenu"));
  FBrowse->addAction(Add("First1", "&First", "", First));
  FBrowse->addAction(Add("Previous1", "&Previous", "", Prior));
  FBrowse->addAction(Add("Next1", "&Next", "", Next));
  FBrowse->addAction(Add("Last1", "&Last", "", Last));
  FBrowse->addSeparator();
  FBrowse->addAction(Add("Deletecurrentrecord1", "&Delete current record", "", [this] { DeleteRows(false); }));
  FBrowse->addAction(Add("Deleteselectedrecords1", "Delete &selected records", "", [this] { DeleteRows(); }));
}

// Clear, then the frame's actions, on the toolbar.
void TOutpTableFrameWidget::AddTableActions() {
  FToolBar->addAction(Add("ClearButton", "Clear", "Clear table", [this] {
    TModelform* M = FFrame.TheOutputDataModule->OwningModelForm;
    FFrame.ClearTable(true, M && M->Options.Output.TableClearSaveAsConfirmCheckFld);
    RefreshStatus();
  }));
  auto* Separator = new QAction(this);
  Separator->setSeparator(true);
  FToolBar->addAction(Separator);
  auto Break = [this](const char* Comment, bool Insert) {
    return [this, Comment, Insert] {
      SyncSelection();
      Insert ? FFrame.InsertBreak(Comment) : FFrame.AppendBreak(Comment);
    };
  };
  const struct {
    const char *Name, *Caption, *Hint;
    std::function<void()> Run;
  } Actions[] = {
      {"otGraphAction", "Graph", "Show graph", [this] {
         if (OnShowGraph) OnShowGraph();
       }},
      {"otBreakInsertAction", "Insert break", "Insert break", Break("<break>", true)},
      {"otBreakAppendAction", "Append break", "Append break", Break("<break>", false)},
      {"otInsertGroupBreakAction", "Insert group break", "Insert group break for multiple carpets or curve groups",
       Break("<group>", true)},
      {"otAppendGroupBreakAction", "Append group break", "Append group break for multiple carpets or curve groups",
       Break("<group>", false)},
      {"otTableToFileAction", "Table to file", "Save table to file", [this] {
         SyncSelection();
         setEnabled(false);
         FFrame.TheOutputDataModule->SaveTable(FFrame.Table(), FFrame.SelectedRows);
         setEnabled(true);
       }},
      {"otAppendTableAction", "Append table", "Append table from file", [this] {
         const QString File = QFileDialog::getOpenFileName(this, QStringLiteral("Append table"), QString(),
                                                           QStringLiteral("Vyn tables (*.DB *.db);;All files (*)"));
         if (!File.isEmpty() && FFrame.TheOutputDataModule->AppendTableFileTo(FFrame.Table(), File.toStdString())) {
           FFrame.StatusPanel1.clear();
           RefreshStatus();
         }
       }},
      {"otCopyToClipboardAction", "Copy to clipboard", "Copy to clipboard", [this] {
         if (!FFrame.Table().Active()) {
           MessageDlg("Cannot copy from an empty table", TMsgDlgType::mtInformation, mbOK, 0);
           return;
         }
         CopyDBGridToClipboard(FGrid, true, true, 2, "");
       }},
      {"otCreateReportAction", "Create report", "Create report from table data", [this] { CreateReport(); }},
      {"otTableCurveInfoAction", "Table curve info", "Show number of curves", [this] {
         setEnabled(false);
         FFrame.UpdateStatusBar(true);
         RefreshStatus();
         setEnabled(true);
         if (!FFrame.StatusPanel1.empty()) MessageDlg(FFrame.StatusPanel1, TMsgDlgType::mtInformation, mbOK, 0);
       }},
      {"otHelpAction", "Help", "", [] { FormPresenter().ShowHelp(TOutpTableFrame::HelpContext); }},
  };
  for (const auto& A : Actions) FToolBar->addAction(Add(A.Name, A.Caption, A.Hint, A.Run));
}

void TOutpTableFrameWidget::AddPopupMenu() {
  FPopup = new QMenu(this);
  FPopup->addAction(Add("AddCalcColumn1", "&Add Calc Column", "", [this] { GridDoubleClicked(); }));
  FPopup->addAction(Add("Expressions", "&Edit Calc Expressions", "", [this] { FFrame.EditCalcExpressions(); }));
  FPopup->addAction(Add("RecalcCalcCols", "&Recalculate Calc Columns", "",
                        [this] { FFrame.TheOutputDataModule->CalculateAllCalcFieldsAllTables(); }));
  FPopup->addAction(Add("DeleteColumn1", "&Delete Column", "", [this] { DeleteColumn(); }));
  auto* Breaks = FPopup->addMenu(QStringLiteral("Delete &Breaks"));
  FPopup->addMenu(FBrowse);
  const struct {
    const char *Name, *Caption, *Marker;
  } BreakItems[] = {{"AllBreaks1", "A&ll breaks", "All"},
                    {"AllBreak1", "All <&break>", "<break>"},
                    {"AllAutoBreak1", "All <&auto-break>", "<auto-break>"},
                    {"AllGroup1", "All <&group>", "<group>"}};
  for (const auto& B : BreakItems) {
    const std::string Marker = B.Marker;
    Breaks->addAction(Add(B.Name, B.Caption, "", [this, Marker] {
      FFrame.DeleteBreaks(Marker);
      RefreshStatus();
    }));
  }
  // The pop-up works on the cell clicked; what it offers follows that cell's column.
  connect(FGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& P) {
    const QModelIndex At = FGrid->indexAt(P);
    if (At.isValid()) FGrid->setCurrentIndex(At);
    FPopup->popup(FGrid->viewport()->mapToGlobal(P));
  });
  connect(FPopup, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClicked(); });
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& I) {
    TVynTable& T = FFrame.Table();
    if (I.isValid() && T.Active() && T.RecNo() != I.row()) T.MoveTo(I.row());
  });
}

QAction* TOutpTableFrameWidget::Add(const QString& Name, const QString& Caption, const QString& Hint,
                                    std::function<void()> Run) {
  auto* A = new QAction(Caption, this);
  A->setObjectName(Name);
  if (!Hint.isEmpty()) A->setToolTip(Hint);
  // What the command changed in the table shows at once; a command that fails says so and the
  // window stays.
  connect(A, &QAction::triggered, this, [this, A, Run] {
    RunCommandGuarded(PlainCaption(A->text()), Run, this);
    FModel->ReloadIfChanged();
  });
  FActions[Name] = A;
  return A;
}

QAction* TOutpTableFrameWidget::ActionOf(const QString& Name) const {
  auto It = FActions.find(Name);
  return It == FActions.end() ? nullptr : It->second;
}

void TOutpTableFrameWidget::UpdateActions() {
  ActionOf("AddCalcColumn1")->setVisible(bool(OnAddCalcColumn));
  ActionOf("otCreateReportAction")->setVisible(ReportLines != nullptr);
  // The model's calculated columns: a table opened by itself has none.
  const bool ModelFrame = FFrame.TableType != ttGeneric && FFrame.TheOutputDataModule->OwningModelForm;
  ActionOf("Expressions")->setVisible(ModelFrame);
  ActionOf("RecalcCalcCols")->setVisible(ModelFrame);
  ActionOf("DeleteColumn1")->setVisible(FFrame.ColumnDeletable(FGrid->currentIndex().column()));
}

void TOutpTableFrameWidget::SyncSelection() {
  FFrame.SelectedRows.clear();
  TVynTable& T = FFrame.Table();
  if (!T.Active()) return;
  const int Keep = T.RecNo();
  for (int Row : HighlightedRows(*FGrid)) {
    T.MoveTo(Row);
    FFrame.SelectedRows.push_back(T.Bookmark());
  }
  if (Keep >= 0) T.MoveTo(Keep);
}

void TOutpTableFrameWidget::RefreshStatus() {
  FFrame.UpdateStatusBar(false);
  FStatus[0]->setText(QStr(FFrame.StatusPanel0));
  FStatus[1]->setText(QStr(FFrame.StatusPanel1));
}

void TOutpTableFrameWidget::GridDoubleClicked() {
  const QModelIndex I = FGrid->currentIndex();
  if (!OnAddCalcColumn || !I.isValid() || !FFrame.CalcColumnFieldUsable(I.column())) return;
  OnAddCalcColumn(I.column());
}

void TOutpTableFrameWidget::DeleteColumn() {
  const int Column = FGrid->currentIndex().column();
  if (Column < 0) return;
  // The grid's columns are those of the table: when the field went, the grid is rebuilt.
  if (FFrame.DeleteColumn(Column)) FModel->Reload();
}

void TOutpTableFrameWidget::DeleteRows(bool Selected) {
  if (Selected)
    SyncSelection();
  else
    FFrame.SelectedRows.clear();
  // Cancelled, the rows stay selected for another try.
  const bool Deleted = FFrame.DeleteRows();
  FModel->ReloadIfChanged();
  if (Deleted) FGrid->clearSelection();
  RefreshStatus();
}

void TOutpTableFrameWidget::CreateReport() {
  if (!ReportLines) return;
  // The whole table, also with rows selected.
  const bool Done = FFrame.GenerateTextReport(*ReportLines, true, true, false, false, false);
  if (OnReportAdded) OnReportAdded();
  if (!Done) return;
}

// ---- the stand-alone window -------------------------------------------------------------------------

TOutpTableForm::TOutpTableForm(TOutpTableFrame& Frame, TXYGraphFrame* GraphFrame, QWidget* Parent)
    : QMainWindow(Parent), FGraphFrame(GraphFrame), FModule(Frame.TheOutputDataModule) {
  setObjectName(QStringLiteral("TOutpTableForm"));
  setDockOptions(QMainWindow::AnimatedDocks);
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
  setCentralWidget(nullptr);

  FTableDock = new QDockWidget(QStringLiteral("Table"), this);
  FTableDock->setObjectName(QStringLiteral("TableDockingControl"));
  // The table is the window itself: it cannot float or close.
  FTableDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  FTable = new TOutpTableFrameWidget(Frame, FTableDock);
  FTableDock->setWidget(FTable);
  addDockWidget(Qt::TopDockWidgetArea, FTableDock);

  FGraphDock = new QDockWidget(QStringLiteral("Graph"), this);
  FGraphDock->setObjectName(QStringLiteral("GraphDockingControl"));
  if (GraphFrame) FGraphDock->setWidget(CreateGraphFrameWidget(*GraphFrame, FGraphDock));
  addDockWidget(Qt::TopDockWidgetArea, FGraphDock);
  tabifyDockWidget(FTableDock, FGraphDock);
  FGraphDock->hide();

  // The table's graph button shows the graph panel here; the "&View" menu's "&Graph" is the same
  // command (one Ctrl+G).
  QAction* GraphAction = FTable->ActionOf("otGraphAction");
  GraphAction->setText(QStringLiteral("&Graph"));
  GraphAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  GraphAction->setShortcutContext(Qt::WindowShortcut);
  FTable->OnShowGraph = [this] { ShowGraph(); };

  const auto Menu = [this](QMenu* In, const char* Name, const QString& Caption, QKeySequence Key,
                           std::function<void()> Run) {
    QAction* A = In->addAction(Caption);
    A->setObjectName(QString::fromLatin1(Name));
    A->setShortcut(Key);
    connect(A, &QAction::triggered, this, [this, A, Run] { RunCommandGuarded(PlainCaption(A->text()), Run, this); });
    FMenuActions[A->objectName()] = A;
    return A;
  };
  QMenu* File = menuBar()->addMenu(QStringLiteral("&File"));
  Menu(File, "ExitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  QMenu* View = menuBar()->addMenu(QStringLiteral("&View"));
  Menu(View, "ppWindowListAction", QStringLiteral("&Window list..."), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
    if (OnWindowList) OnWindowList();
  });
  Menu(View, "ppCustomizeWindowsLayoutAction", QStringLiteral("C&ustomize Windows.."),
       QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
         TCustomizeLayoutForm Dlg(*this, {FTableDock, FGraphDock}, this);
         if (Dlg.exec() == QDialog::Accepted) Dlg.Apply();
         // The table stays docked whatever was chosen.
         FTableDock->setFloating(false);
       });
  View->addAction(GraphAction);
  FMenuActions[QStringLiteral("GenericTableGraphAction")] = GraphAction;
  Menu(View, "TBItem2", QStringLiteral("&Table"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { ShowTable(); });
  menuBar()->addMenu(FTable->BrowseMenu());

  // "Table to file": the copy named as the table, offered in the tables folder (the folder of the
  // last table opened, often this one's: then under another name).
  FModule->OnAskSaveFileName = [this](TVynTable& T, const std::string& Caption) {
    std::string File = TableCopyProposal(MyVynDocTablesPath, T.FileName());
    return ExecuteTableFileDialog(File, this, ExecFileDialog, Caption) ? File : std::string();
  };

  setWindowTitle(QStr(Frame.Table().FileName()));
  // Columns deleted here: the graph's selectors follow.
  FModule->OnResetFieldCombos = [this] {
    if (FGraphFrame && FTable->Frame().Table().Active()) FGraphFrame->ResetFieldComboBoxes(&FTable->Source());
  };
  // The graph panel draws as it shows; what the drawing has to tell comes once it shows.
  connect(FGraphDock, &QDockWidget::visibilityChanged, this, [this, &Frame](bool Visible) {
    TDeferredMessages Messages;
    if (!FGraphFrame) return;
    if (!Visible) {
      FGraphFrame->FrameDeactivate();
      return;
    }
    if (Frame.Table().Active())
      FGraphFrame->ShowGraphForm(&FTable->Source(), "Vyn Table Data", "Vyn Output Table Graph",
                                 "File: " + Frame.Table().FileName(), "Vyn Output Table Graph",
                                 TVynOutputTableType::ttGeneric, false);
  });
}

// The docks are hidden while the window base class closes them: by then this window is no longer
// one to follow their visibility.
TOutpTableForm::~TOutpTableForm() {
  disconnect(FGraphDock, nullptr, this, nullptr);
  FModule->OnResetFieldCombos = nullptr;
  FModule->OnAskSaveFileName = nullptr;
}

QAction* TOutpTableForm::MenuAction(const QString& Name) const {
  auto It = FMenuActions.find(Name);
  return It == FMenuActions.end() ? nullptr : It->second;
}

void TOutpTableForm::ShowGraph() {
  FGraphDock->show();
  FGraphDock->raise();
}

void TOutpTableForm::ShowTable() {
  FTableDock->show();
  FTableDock->raise();
}

void TOutpTableForm::showEvent(QShowEvent* Event) {
  MenuAction(QStringLiteral("ppWindowListAction"))->setVisible(bool(OnWindowList));
  QMainWindow::showEvent(Event);
}

void TOutpTableForm::closeEvent(QCloseEvent* Event) {
  QMainWindow::closeEvent(Event);
  if (Event->isAccepted() && OnClosed) OnClosed();
}

}  // namespace vyn
