// The numeric grid: the table field of component and option forms (performance tables, schedules,
// transient input series, parameter lists), as data.
//
// Cells hold text in display units; each column (TNumColumn) reads a cell as an internal value and
// writes a value back as text. The grid checks typed numbers with messages that name its form,
// inserts and deletes rows with their events, pastes and copies tab-separated text, writes report
// lines, saves itself to XML and to the legacy stream, and interpolates in its columns. A view shows
// it and forwards the user's actions to the operations here.
//
// Row 0 .. FixedRows-1 are title rows, column 0 .. FixedCols-1 fixed columns; the rest is the data
// area. Components read tables on the calculation's hot path, so the values of plain numeric
// columns are kept once read and dropped on every change of a cell or a setting that could alter
// them.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numfields/numcolumn.h"
#include "numfields/simplefields.h"

namespace vyn {

enum TGridOption : std::uint32_t {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goRowMoving = 1u << 8,
  goColMoving = 1u << 9,
  goEditing = 1u << 10,
  goTabs = 1u << 11,
  goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13,
  goThumbTracking = 1u << 14,
};
using TGridOptions = std::uint32_t;
inline constexpr TGridOptions DefaultGridOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goEditing;

enum TColStretchOption : std::uint8_t { csoAutoStretch = 1, csoAllowShrink = 2, csoLastColOnly = 4 };
using TColStretchOptions = std::uint8_t;

enum TColumnOrder : int { coAscending, coDescending, coNeitherAnorD, coAutoDetermine };

using TRowEvent = std::function<void(TControlBase* Sender, int ARow)>;
using TCellChangeEvent = std::function<void(TControlBase* Sender, int ACol, int ARow, int OldCol, int OldRow)>;
using TCellTxtChangeEvent = std::function<void(TControlBase* Sender, int ACol, int ARow, const std::string& OldTxt)>;
using TGetEditTextEvent = std::function<void(TControlBase* Sender, int ACol, int ARow, std::string& Text)>;

// ---- pure text routines of paste, copy and report ------------------------------------------------

// One step of pasted text: a cell text at (RowOffset, ColOffset) from the start cell, or a line
// break that starts row RowOffset (TextRemains: more text follows it).
struct TPasteStep {
  bool LineBreak = false;
  int RowOffset = 0;
  int ColOffset = 0;
  std::string Text;
  bool TextRemains = false;
};
// Splits clipboard text into cells. Separators are tab, CR, LF, blank and ';'. A line break (CR,
// LF or CR LF) starts the next row at the start column; any other separator moves one column right,
// except a blank that follows another separator or begins a line (runs of blanks count once, a
// blank after a tab or ';' adds nothing, two tabs or ";;" skip a cell).
std::vector<TPasteStep> SplitPasteText(std::string_view Text);

// Whether a check-box text is set: trimmed and upper-cased "TRUE", "1", "X" or anything starting
// with "Y".
bool StringCheckedStatus(std::string_view AString);

// The text clipboard. The desktop program installs the system clipboard; without it the core keeps
// the text in the process.
struct TTextClipboard {
  std::function<bool(std::string& Text)> GetText;  // false when it holds no text
  std::function<void(const std::string& Text)> SetText;
};
TTextClipboard& GridClipboard();

class TNumGridNavigator;

class TNumGrid : public TFieldBase {
 public:
  explicit TNumGrid(std::string AName = {});
  ~TNumGrid() override;
  std::string ClassName() const override { return "TNumGrid"; }

  // ---- size, cells, current cell
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return int(FCells.size()); }
  void SetRowCount(int Value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int DataRowCount() const { return RowCount() - FFixedRows; }
  const std::string& Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, std::string Value);
  void* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, void* Value);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  void SetCol(int Value);
  void SetRow(int Value);
  // Makes the cell current (and selected); the view follows.
  void FocusCell(int ACol, int ARow);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Value);
  // The cell editor is open (set by the view); copying waits for it to close.
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value) { FEditorMode = Value; }

  TNumColumns& Columns() { return FColumns; }
  const TNumColumns& Columns() const { return FColumns; }
  // Every column in that unit system.
  void SetUnitSystem(TUnitSystem Value);

  // ---- settings
  std::vector<std::string>& ColFormats() { return FColFormats; }
  std::vector<std::string>& ColHeaders() { return FColHeaders; }
  bool ConfirmDelete() const { return FConfirmDelete; }
  // Columns a run fills with what it calculated: no input of the user's, so a save that keeps
  // what the user left alone does not count them, and stores them as they were before the run.
  void SetResultColumns(std::vector<int> Cols) { FResultColumns = std::move(Cols); }
  const std::vector<int>& ResultColumns() const { return FResultColumns; }
  bool IsResultColumn(int ACol) const;
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  bool RowCountFixed() const { return FRowCountFixed; }
  void SetRowCountFixed(bool Value) { FRowCountFixed = Value; }
  bool AutoAddRow() const { return FAutoAddRow; }
  void SetAutoAddRow(bool Value) { FAutoAddRow = Value; }
  bool InsertCopyRow() const { return FInsertCopyRow; }
  void SetInsertCopyRow(bool Value) { FInsertCopyRow = Value; }
  bool AlwaysPasteFromLeftCol() const { return FAlwaysPasteFromLeftCol; }
  void SetAlwaysPasteFromLeftCol(bool Value) { FAlwaysPasteFromLeftCol = Value; }
  bool ClearLastDelRow() const { return FClearLastDelRow; }
  void SetClearLastDelRow(bool Value) { FClearLastDelRow = Value; }
  bool Extrapolate() const { return FExtrapolate; }
  void SetExtrapolate(bool Value) { FExtrapolate = Value; }
  bool AllowDataDialog() const { return FAllowDataDialog; }
  void SetAllowDataDialog(bool Value) { FAllowDataDialog = Value; }
  bool AllowPaste() const { return FAllowPaste; }
  void SetAllowPaste(bool Value) { FAllowPaste = Value; }
  bool ReadColTitlesFromStream() const { return FReadColTitlesFromStream; }
  void SetReadColTitlesFromStream(bool Value) { FReadColTitlesFromStream = Value; }
  TColStretchOptions ColStretchOptions() const { return FColStretchOptions; }
  void SetColStretchOptions(TColStretchOptions Value) { FColStretchOptions = Value; }
  int TitleLineCount() const { return FTitleLineCount; }
  void SetTitleLineCount(int Value) { FTitleLineCount = Value < 1 ? 1 : Value; }
  // Selected cells in the highlight colours (the current cell only with goDrawFocusSelected or
  // goRowSelect); off, every data cell in the grid's colour.
  bool HighLightSelect() const { return FHighLightSelect; }
  void SetHighLightSelect(bool Value);
  // The font of the data cells: every column takes it when it changes.
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  // The font of the title cells (bold): every column's title takes it when it changes.
  const TFont& TitleFont() const { return FTitleFont; }
  void SetTitleFont(const TFont& Value);
  bool IgnoreColCountRead() const { return FIgnoreColCountRead; }
  void SetIgnoreColCountRead(bool Value) { FIgnoreColCountRead = Value; }
  // While one lives, a table stored with its row count must store every row of it: what is read
  // has no table above it to take a row left out from (a project's reference model).
  class TEveryRowStored {
   public:
    explicit TEveryRowStored(bool On);
    ~TEveryRowStored();
    TEveryRowStored(const TEveryRowStored&) = delete;
    TEveryRowStored& operator=(const TEveryRowStored&) = delete;

   private:
    bool FWas;
  };
  // While one lives, a table stored with its row count that lacks a row it does not hold already
  // takes that row from the node above that stores it, as Find gives it (the table's element and
  // the row's element name; a null node where none does). Saves before every row of a recounted
  // table was kept left out the rows such a table shared with a node above by name; this is their
  // inverse, so that those files open as they were saved.
  using TRowAboveFinder = std::function<TXmlNode(const TXmlNode& Table, const std::string& Row)>;
  class TRowsAbove {
   public:
    explicit TRowsAbove(TRowAboveFinder Find);
    ~TRowsAbove();
    TRowsAbove(const TRowsAbove&) = delete;
    TRowsAbove& operator=(const TRowsAbove&) = delete;

   private:
    TRowAboveFinder FWas;
  };
  bool IgnoreRowCountRead() const { return FIgnoreRowCountRead; }
  void SetIgnoreRowCountRead(bool Value) { FIgnoreRowCountRead = Value; }
  bool IgnoreColPropsRead() const { return FIgnoreColPropsRead; }
  void SetIgnoreColPropsRead(bool Value) { FIgnoreColPropsRead = Value; }
  // The smallest table a file may give the grid, title rows included, where its form reads
  // columns or rows by number: a stored table of fewer is refused and the grid keeps what it
  // holds. (Title rows and columns, and one column, are always needed.)
  void SetMinStoredShape(int Cols, int Rows) {
    FMinStoredColCount = Cols;
    FMinStoredRowCount = Rows;
  }
  // Every stored row holds a cell for each column, as the grid writes it: a row of fewer cells is
  // refused like one of more (for a table whose cells are read by number, where a cell left out
  // would read as empty text, never as the user's).
  void SetStoredRowsWhole(bool Value) { FStoredRowsWhole = Value; }
  bool Updating() const { return FUpdating; }
  bool DialogCancelled() const { return FDialogCancelled; }
  bool Pasting_or_Copying() const { return FPasting_or_Copying; }
  // A click of the user stops a running paste or copy.
  void StopPasting() { FPasting_or_Copying = false; }
  // The name of the form that owns the grid, for messages: the name set here, else the form the
  // grid stands on as the user knows it (a component form with the component's name).
  std::string OwnerName() const;
  void SetOwnerName(std::string Value) { FOwnerName = std::move(Value); }
  // The grid as a table the user knows: its ID string, else its caption, else the caption of the
  // page or box it stands in, else its name.
  std::string ShownName() const override;
  // A refusal of a cell's text starts by naming the cell, then quotes the text (cleaned of control
  // characters, shortened): Table "Series input", row 2, column "Time": "1.2.3"
  std::string CellPlace(int ACol, int ARow) const;
  // The cell alone, as CellPlace names it: Table "Series input", row 2, column "Time"
  std::string CellPlaceOf(int ACol, int ARow) const;

  // ---- cells a calculation may use
  // Why a text cannot stand in a data cell of the column: empty, no number, or a number beyond
  // the column's bounds ("must be between 0 and 1E300"); empty when it can. Text and expression
  // columns take any text.
  std::string TextError(int ACol, const std::string& Text) const;
  // The same for the text a data cell holds.
  std::string CellError(int ACol, int ARow) const;
  // The first data cell that cannot be used (row by row), or the first row out of the order the
  // table keeps (OrderError); its reason, empty when the whole table can be used.
  std::string FirstCellError(int& ACol, int& ARow) const;
  // The first row out of the order the table keeps, with the reason; a plain table keeps none.
  virtual std::string OrderError(int& /*ACol*/, int& /*ARow*/) const { return {}; }
  // The first data row whose cell of a numeric column holds no number (empty text among them);
  // -1 when none. Kept with the column's values.
  int DamagedRow(int ACol);
  // The first data row whose value is not above the row before; -1 when the column ascends.
  int AscendingBreak(int ACol);
  // False, with a message naming the cell, when a cell of the column holds no number: a table
  // with such a cell is used for no calculation (its cell would count as 0).
  bool ColumnUsable(int ACol);

  // ---- cell values
  // The cell as internal value; 0 when the cell is not valid. A read leaves the text as it stands
  // (a calculation reads its tables: what the user typed stays as typed).
  double DValues(int ACol, int ARow);
  void SetDValues(int ACol, int ARow, double Value);  // NaN is written as 0
  // The same without display scaling: the number as shown.
  double CValues(int ACol, int ARow);
  void SetCValues(int ACol, int ARow, double Value);
  // Reads a cell through its column, as the check of a typed cell does. A text column is refused
  // with a message; with Scale and AutoReformat a numeric cell is rewritten in the column's format.
  bool GetValueFromCell(int ACol, int ARow, bool Scale, double& Value) {
    return ReadCell(ACol, ARow, Scale, true, Value);
  }
  // A cell's text as the grid shows it: a number of a numeric column that reformats its cells
  // (AutoReformat) in the column's format, whatever digits the cell keeps beyond it; any other
  // text as it stands.
  std::string CellShownText(int ACol, int ARow);
  double ColSum(int icol, int startrow, int endrow);
  void GetColMinMax(int icol, double& ColMin, double& ColMax, bool ResetColMinMax, bool Scale);

  // ---- checks and updates
  virtual void CheckCellChange(int OldCol, int OldRow);
  virtual void CheckCellTxtChange(int ACol, int ARow);
  virtual void SetColumnAttributes();
  virtual bool CheckCell(int ACol, int ARow);
  virtual bool CheckRow(int ARow);
  bool CheckAllCells();
  virtual bool CheckGrid();
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate();
  void GridStringsChanged();

  // ---- rows and columns
  void InitCells();
  virtual void InitRow(int ARow);
  virtual void InitCol(int ACol);
  virtual void InsCopyRow(int atrow);
  virtual void InsertRow(int atrow);
  void ClearRow(int ARow);
  void DeleteARow(int ARow);
  // A column inserted before ACol, or column ACol deleted; the cells go with their columns.
  void InsertCol(int ACol);
  void DeleteCol(int ACol);
  void MoveRow(int FromIndex, int ToIndex);
  void MoveColumn(int FromIndex, int ToIndex);
  void ResetTitles();

  // ---- check boxes
  static bool StringCheckedStatus(std::string_view AString) { return vyn::StringCheckedStatus(AString); }
  bool CheckedStatus(int ACol, int ARow) const { return vyn::StringCheckedStatus(Cells(ACol, ARow)); }
  void SetCheckedStatus(int ACol, int ARow, bool Checked);
  void ToggleCheckedStatus(int ACol, int ARow);

  // ---- what the user does (the view forwards its keys and clicks)
  enum class TGridKey { Delete, Insert, Tab, Left, Right, Up, Down };
  // False when the key is dropped (the current cell is invalid).
  bool KeyDown(TGridKey Key);
  // Whether a typed character may reach the current cell (Ctrl+C, Ctrl+V, Ctrl+X are 3, 22, 24);
  // runs the paste, copy and toggle these keys ask for.
  bool KeyPress(char32_t Key);
  // A click on a cell (a check-box cell toggles). False when the current cell is invalid, or the
  // cell cannot be selected (CanSelectCell), so the current cell stays.
  bool ClickCell(int ACol, int ARow);
  // Whether a data cell can be selected: every cell, unless the form's OnSelectCell refuses it (a
  // cell its row does not use). Such a cell is never made current by a click, the arrow keys or
  // Tab (they pass over it), and takes no typed key; a view draws it as no cell to select.
  bool CanSelectCell(int ACol, int ARow) const;
  // The cell editor may open on the current cell.
  bool CanEditShow() const;
  // Whether text pasted into the open cell editor may stay: in a column that is not a text column
  // its first 40 characters must be a number (else the editor undoes the paste).
  bool EditorTextAccepted(int ACol, std::string_view EditedText) const;
  // The grid gets the focus: the current cell's text is noted.
  void EnterGrid() { FOldCelltxt = Cells(FCol, FRow); }
  // The grid would lose the focus: false (and the focus stays) while the current cell is invalid.
  bool ExitGrid();

  // ---- clipboard and report
  // Pastes text as the user's paste does (questions through the message service).
  bool PasteText(std::string_view Text);
  bool PasteFromClipboard();
  // The whole grid onto the clipboard as tab- and line-separated text, under a progress box that
  // the user may cancel (the clipboard then stays as it was). False while the cell editor is open,
  // when cancelled or on an error.
  bool CopyToClipboard();
  void AddToLines(std::vector<std::string>& Lines, const std::bitset<256>& ColumnSet, std::string_view Separator,
                  int ColWidth, bool FixedWidth);

  // ---- persistence (XML and legacy stream)
  void ReadfromStream(TReader& Reader) override;
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  // Whether the element holds inputs the user reads otherwise than the present cells: the test of
  // XmlValueChanged without the result columns and without the mark an OK left.
  bool StoredInputsDiffer(TXmlNode ParentXmlNode);
  // The rows whose inputs differ between the element and the present cells, as the user reads
  // them ("row 2: Time [s] = 1, Wf [kg/s] = 0.3"): stored and present, one row a line, at most five
  // rows and then how many more.
  std::pair<std::string, std::string> ReadableDifferingRows(TXmlNode ParentXmlNode);
  // "Row" + index, zero-padded to as many digits as the row count has.
  static std::string RowElementName(int ARow, int ARowCount);

  // ---- interpolation (values in internal units)
  TColumnOrder ColumnOrder(int ACol);
  bool GetInterpPars(int ACol, bool ascending, double InValue, int& row2, double& Intfactor);
  bool GetInterpPars(int ACol, TColumnOrder AColOrder, double InValue, int& row2, double& Intfactor);
  // GetInterpPars along a column whose values must ascend (times): false, with a message naming
  // the cell, while a cell of the column holds no number or a value is not above the row before.
  // Both are known with the column's kept values, so they are sought again only after an edit.
  bool GetAscendingInterpPars(int ACol, double InValue, int& row2, double& Intfactor);
  bool GetInterpVal(int ACol, int row2, double Intfactor, double& Value);
  bool GetQuadInterpVal(int Incol, int Outcol, bool ascending, double InValue, double& Value);
  bool GetQuadInterpVal(int Incol, int Outcol, TColumnOrder AColOrder, double InValue, double& Value);

  // ---- field interface
  bool HasChanged() override;
  void SetCopyValue() override;
  void RestoreCopyValue() override;
  bool OkChanges() override;
  bool OkAllowed() override { return CheckAllCells(); }
  bool GetReadOnly() const override { return !(FOptions & goEditing); }
  TVariant GetVariantValue() override { return GetValueText(); }
  std::string GetValueText() override;
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override {}
  void ResetToFormCreateVal() override { InitCells(); }
  void Assign(const TControlBase& Source) override;

  // ---- every cell at once (what a run's record keeps and puts back)
  using TRows = std::vector<std::vector<std::string>>;
  // Every row, title rows included, one list of cell texts a row.
  const TRows& AllCells() const { return FCells; }
  // Whether the table holds Rows: as many rows and columns, the same text in every data cell
  // (the titles follow the form's settings).
  bool HoldsCells(const TRows& Rows) const;
  // The table takes Rows (of AllCells) back, its size with them, with no event and no check.
  void TakeCells(const TRows& Rows);
  // Each data cell of a column Col accepts takes From's text where it still holds Was's; cells
  // beyond any of the three stay as they are.
  void TakeCellsWhere(const TRows& From, const TRows& Was, const std::function<bool(int Col)>& Col);

  // ---- loading: while a form builds the grid, checks stay quiet; Loaded initialises the columns
  void SetLoading(bool Value) { FLoading = Value; }
  bool Loading() const { return FLoading; }
  void Loaded();

  // ---- cells chosen from a list
  // The cells of a choice column (TNumColumn::ChoiceCol) are picked from a list the form keeps (a
  // drop-down over the cell): when a cell's editor opens the form answers OnGetCellChoices with the
  // entries, the present text and whether other text may be typed, and takes the pick in
  // OnCellChoice. A view shows a drop-down for such a cell instead of its text editor.
  struct TCellChoices {
    std::vector<std::string> Items;
    std::string Text;
    bool Editable = false;
  };
  std::function<bool(int ACol, int ARow, TCellChoices& Choices)> OnGetCellChoices;
  std::function<void(int ACol, int ARow, const std::string& Text)> OnCellChoice;
  // True, with the entries, when the cell is chosen from a list.
  bool CellChoices(int ACol, int ARow, TCellChoices& Choices) const {
    return IsChoiceCell(ACol, ARow) && OnGetCellChoices(ACol, ARow, Choices);
  }
  bool IsChoiceCell(int ACol, int ARow) const {
    return OnGetCellChoices && ACol >= 0 && ACol < FColCount && ARow >= FFixedRows && ARow < RowCount() &&
           FColumns[ACol].ChoiceCol();
  }

  // ---- events
  // Answers whether the user may select a data cell (see CanSelectCell).
  std::function<bool(int ACol, int ARow)> OnSelectCell;
  TCellChangeEvent OnCellChange;
  TCellTxtChangeEvent OnCellTxtChange;
  TRowEvent OnRowEdit, OnCancel, OnRefresh, OnPost;
  TRowEvent OnNewRow;
  TRowEvent AfterDeleteRow, BeforeDeleteRow;
  TRowEvent AfterInitRow;
  TNotifyEvent AfterClear;
  TNotifyEvent OnColWidthsChanged;
  TGetEditTextEvent OnGetCellText;
  // The ink of a data cell drawn by the program (a status shown in red, say); 0 keeps the column's.
  std::function<TColor(int ACol, int ARow)> OnGetCellInk;
  TCellChangeEvent AfterPaste;
  // Called after every pasted cell, where a view lets the user's click through (StopPasting).
  TNotifyEvent OnPasteProgress;

  bool ChangedAfterOK() const { return FChangedAfterOK; }
  const std::string& OldCelltxt() const { return FOldCelltxt; }

 protected:
  bool StoredDiffers(TXmlNode ParentXmlNode, bool AsRead);
  // A cell's text as a save writes it.
  std::string CellAsStored(int ACol, int ARow) const;
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;

  // While a file is read and a collector of refused values lives: the data cells the table cannot
  // use, and the first row out of order, handed to it (each keeps its text, so that no run uses
  // the table until it is mended).
  void ReportStoredCellRefusals();
  // "must be between <Min> and <Max>", in the units the cells show.
  std::string RangeText(int ACol) const;
  // Checks that stay quiet while the grid is built, sized or read (time-series checks).
  bool QuietChecks() const { return FLoading || FSizing || FReadingStream; }
  void ShowGridError(const std::string& Text, int ACol, int ARow);
  // GetValueFromCell; only with Reformat is a numeric cell rewritten in the column's format.
  bool ReadCell(int ACol, int ARow, bool Scale, bool Reformat, double& Value);
  // Writes a cell without dropping kept values (reformatting a cell to the value it was read as).
  void SetCellRaw(int ACol, int ARow, std::string Value);
  // One cell as internal value, read on its own (0 when it does not read), as DValues without the
  // column's kept values: for code that reads a cell between writes to the column, where reading
  // the whole column again for every row would cost the square of the rows.
  double CellValue(int ACol, int ARow);
  // The common search behind the GetInterpPars; Clamp limits the factor to 0 .. 1 unless
  // Extrapolate is set. Ascends refuses a column whose values do not ascend.
  bool InterpPars(int ACol, TColumnOrder AColOrder, double InValue, int& row2, double& Intfactor, bool Clamp,
                  bool ShowMessages, bool Ascends = false);

  // The first column a paste writes into (without AlwaysPasteFromLeftCol): the first that is not
  // fixed.
  virtual int PasteFirstCol() const { return FFixedCols; }
  // After every change of the row or column count.
  virtual void SizeChanged() {}
  // The fewest columns a table read from a file may have (a time series needs its time column).
  virtual int MinStoredColCount() const { return FMinStoredColCount; }

  bool FSizing = false;
  bool FReadingStream = false;
  bool FDialogCancelled = false;

 private:
  friend class TNumColumn;
  friend class TNumColumns;
  friend class TNumGridNavigator;
  void ColumnFontChanged() { ViewChanged(); }
  void ColumnChanged(int ACol);
  void ColumnValuesChanged(int ACol);
  void InvalidateValues();
  void ColumnsCountChanged(int OldCount);
  void ColumnInsertedOrDeleted(int ACol, bool Inserted);
  // After columns were added, inserted or removed: the new ones (FirstNew .. EndNew - 1) are
  // initialised, titles and views follow.
  void ColumnsMoved(int FirstNew, int EndNew);
  void RowsAdded(int From);
  // The kept values of a plain numeric column, read on first use.
  const double* ColumnValues(int ACol);
  struct TColumnValues;
  // The same with what is known of them (their first damaged row, their order); null for a
  // column that keeps none. Cheap while they are valid, as look-ups ask at every point.
  TColumnValues* KeptValues(int ACol);
  // Reads the column's kept values anew.
  TColumnValues& FillKeptValues(int ACol);
  bool PasteSteps(const std::vector<TPasteStep>& Steps, int StartCol, int StartRow, int& RightCol, int& RowCounter);
  // After a paste from the upper left cell whose lines reached no column beyond the fixed ones
  // (the times or points of a series, no value): a warning names the table and the columns the
  // paste did not reach, which the rows it added hold only their defaults in.
  void NoteNoValuesPasted(int RowsBefore);
  // Every row and cell as Rows holds them (one list of cell texts per row).
  void SetAllCells(const std::vector<std::vector<std::string>>& Rows);
  // Why a table of that size may not be read from a file; empty when it may.
  std::string StoredSizeError(std::int64_t Rows, std::int64_t Cols) const;
  // Why a stored table of that shape does not fit the form (too few title rows or columns, or
  // fewer columns or rows than the form uses); empty when it fits.
  std::string StoredShapeError(std::int64_t Rows, std::int64_t Cols) const;
  // Hands the refusal of a stored shape to the collector of values refused while a file is read;
  // false when none collects.
  bool CollectRefusedShape(std::int64_t Rows, std::int64_t Cols, const std::string& Why) const;
  // The same for another refusal of a stored table (Value names what of it is refused).
  bool CollectRefusedTable(const std::string& Value, const std::string& Why) const;
  // Adds to Stored, in their places, the rows of a table of Rows rows that only a node above
  // stores (while a TRowsAbove lives).
  void AddRowsStoredAbove(const TXmlNode& Table, std::int64_t Rows,
                          std::vector<TXmlNode>& Stored) const;
  // Why the stored rows do not make a table of Rows rows and Cols columns (a row missing, out of
  // order or past the count, a row of more cells than columns), with the row as Value; empty when
  // they do.
  std::string StoredRowsError(const std::vector<TXmlNode>& Stored, std::int64_t Rows, std::int64_t Cols,
                              std::string& Value) const;

  TNumColumns FColumns{this};
  int FColCount = 0;
  int FFixedCols = 1, FFixedRows = 1;
  std::vector<std::vector<std::string>> FCells;  // [row][col]
  std::vector<std::vector<void*>> FObjects;      // [row][col], empty until used
  int FCol = 1, FRow = 1;
  TGridOptions FOptions = DefaultGridOptions;
  TGridOptions FDesignSaveOptions = DefaultGridOptions;
  int FDefaultColWidth = 64;
  bool FEditorMode = false;

  std::vector<std::string> FColFormats, FColHeaders;
  bool FConfirmDelete = false, FRowCountFixed = false, FAutoAddRow = false, FInsertCopyRow = false;
  std::vector<int> FResultColumns;
  bool FAlwaysPasteFromLeftCol = false, FClearLastDelRow = false, FExtrapolate = false;
  bool FAllowDataDialog = true, FAllowPaste = true, FReadColTitlesFromStream = false;
  TColStretchOptions FColStretchOptions = 0;
  int FTitleLineCount = 2;
  bool FHighLightSelect = true;
  // The screen's own font: a form that wants another sets it.
  TFont FFont{"", 0};
  TFont FTitleFont{"", 0, FontStyleSet(fsBold)};
  // Navigators that drive this grid; each forgets it when the grid goes.
  std::vector<TNumGridNavigator*> FNavigators;
  bool FIgnoreColCountRead = false, FIgnoreRowCountRead = false, FIgnoreColPropsRead = false;
  int FMinStoredColCount = 0, FMinStoredRowCount = 0;
  bool FStoredRowsWhole = false;
  bool FUpdating = false, FLoading = false, FPasting_or_Copying = false;
  std::string FOwnerName, FOldCelltxt, FSavedHint;
  std::vector<std::vector<std::string>> FCopyRows;
  bool FHasCopy = false;

  // Kept values per column: valid flag, the display factor they were read with, one per row.
  struct TColumnValues {
    bool Valid = false;
    double Factor = 1.0;
    std::vector<double> Values;
    int DamagedRow = -1;  // the first row holding no number
    int OrderBreak = -2;  // AscendingBreak, -2 until asked
  };
  std::vector<TColumnValues> FValues;
};

}  // namespace vyn
