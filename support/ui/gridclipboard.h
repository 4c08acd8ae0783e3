// Grid helpers of the Qt face: copying tables to the clipboard as tab- and line-separated text,
// stretching columns into the free width, enabling a panel's children and refilling a combo box.
//
// The copies show a progress box (support/progress.h) that the user may cancel; a cancel leaves
// the clipboard as it was. Rows end with CR LF and cells with a tab, the text that spreadsheets
// and our own grid paste read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/jzutil.h"

class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QTableView;
class QWidget;

namespace vyn {

// Puts every cell of a table on the clipboard (GridClipboardText of support/jzutil.h, with the busy
// cursor); false when cancelled.
bool CopyGridToClipboard(int ColCount, int RowCount,
                         const std::function<std::string(int Col, int Row)>& Cell);
// The same for a table model; the horizontal header, when the model has one, is the first row
// (the title row of a string grid).
bool CopyGridToClipboard(const QAbstractItemModel& Model);

// Copies the rows of a data view: an optional banner with Title, TitleRows header rows from the
// column titles (one line of each title per row), then the selected rows (when some are selected
// and the user wants only those) or every row. With UseDisplayText the shown texts are copied,
// otherwise the plain values. With DisableOwner the view's window is disabled meanwhile.
bool CopyDBGridToClipboard(QAbstractItemView* Grid, bool UseDisplayText, bool DisableOwner,
                           int TitleRows, const std::string& Title);

// The rows of a view that hold highlighted cells (whole rows picked by their headers, cells
// picked by dragging, with Shift and the arrows or with Ctrl), each once, in the order they were
// picked. The current cell alone, where a click put the cursor, is no selection: none.
std::vector<int> HighlightedRows(const QAbstractItemView& Grid);
// Puts the highlighted cells, as shown, on the clipboard: the rows and columns that hold one, in
// their order on screen, a cell among them that is not highlighted left empty; the current cell
// when nothing is highlighted. False when there is no cell or the copy was cancelled.
bool CopyHighlightedCells(const QAbstractItemView& Grid);

// Spreads the free width over the columns: Widths grow by (ClientWidth - sum - LineWidths) / count
// each (the remainder is not spread), or the last column by all of it with LastOnly. A negative
// free width shrinks them only with AlsoShrink.
void StretchColumnWidths(std::vector<int>& Widths, int ClientWidth, int LineWidths, bool LastOnly,
                         bool AlsoShrink);
// The same on a table view's columns and viewport (its grid lines are drawn inside the columns).
void AutoStretchColumns(QTableView* Grid, bool LastOnly, bool AlsoShrink);

// Sets Enabled of every child widget of Control; with Recursive of their children too. Nothing for
// a null Control.
void Enable_or_DisableChildControls(QWidget* Control, bool Enable, bool Recursive);

// Refills the combo box and keeps its selected index when that still lies inside the new items
// (else nothing is selected).
void SetComboBoxList_from_StringList(QComboBox* Combo, const std::vector<std::string>& List);

}  // namespace vyn
