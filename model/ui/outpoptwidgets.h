// The hand-written parts of the output options dialog and the project options' table file dialog.
//
// The output options show in the generic form window; these widgets replace what one row per
// control would show badly: the components' and the flight conditions' output boxes in columns,
// the operator buttons in one line, and the calculated-column grid, whose cell editor takes the
// operators and column names at its caret and whose pop-up menu copies the grid and moves rows.
#pragma once

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace vyn {

class TModelform;

// Registers the widgets with the generic form window (once; later calls do nothing).
void RegisterOutputOptionsWidgets();

// The file dialog of a table file to write (the project options' "..." buttons, "Table to file"):
// a save dialog with the title given that asks before overwriting and takes only existing
// folders, opened on FileName (a folder, or a file proposed in its folder); a name without
// extension gets ".DB". False when cancelled or when the chosen folder does not exist (said in a
// message). Exec runs the prepared dialog (a test answers it without showing anything); none:
// exec().
bool ExecuteTableFileDialog(std::string& FileName, QWidget* Parent = nullptr,
                            const std::function<int(QFileDialog&)>& Exec = {},
                            const std::string& Title = "Open path and enter table file name");
// Installed as the model's OnSelectTableFile (the model window installs its own, with its parent
// and its dialog hook).
void InstallTableFileDialog(TModelform& Model);

}  // namespace vyn
