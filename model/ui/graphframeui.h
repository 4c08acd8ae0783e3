// The graph frames on the desktop: the dialogs and picture services the frames ask for, the
// window presenter of the grid and envelope graphs, and the hand-written parts of the graph
// settings dialog (the style list with its pickers, the table of axis scales) and of the output
// options (the graph templates table), which the generic form window places by name.
#pragma once

#include <QPointer>
#include <QStringList>

#include <functional>
#include <string>

#include "model/graphframes/graphwindows.h"

class QDialog;
class QPrinter;
class QWidget;

namespace vyn {

class TGraphFrame;
class TGraphFrameWidget;
struct TLineStylesEditing;

// Installs everything below, and the flight conditions table (flyconwidgets.h), for the rest of
// the run (the desktop program calls it once).
void InstallGraphFrameUi();

// Registers the hand-written widgets of the graph settings form and the output options with the
// generic form window.
void RegisterGraphSettingsWidgets();
// The same widgets of the graph settings (the line style editor, the table of axis scales) for a
// settings form of another class derived from TGraphSetsForm.
void RegisterGraphSettingsWidgetsFor(const std::string& FormClass);
// The sample list of eight line styles with the style and width pickers of the selected line.
QWidget* NewLineStylesEditor(TLineStylesEditing& Editing, QWidget* Parent);

// A widget for any frame: the XY frame's with its selectors, the others the plain one.
TGraphFrameWidget* CreateGraphFrameWidget(TGraphFrame& Frame, QWidget* Parent = nullptr);
// A maker of the widget of frames the layers above define; it answers null for frames not its own.
// CreateGraphFrameWidget asks the makers first.
using TGraphFrameWidgetMaker = std::function<TGraphFrameWidget*(TGraphFrame& Frame, QWidget* Parent)>;
void RegisterGraphFrameWidgetMaker(TGraphFrameWidgetMaker Maker);

// Shows a graph window as a modal dialog holding the frame's widget.
class TQtGraphHostPresenter : public IGraphHostPresenter {
 public:
  TModalResult ShowModal(TGraphHostForm& Host) override;
  // Called once the window is shown, with the window and the frame's widget.
  std::function<void(QDialog& Window, TGraphFrameWidget& Frame)> OnShown;
  QPointer<QWidget> ParentWindow;
};
TQtGraphHostPresenter& QtGraphHostPresenter();

// The print dialog before a graph is printed: true to print on Printer. Its default shows the
// platform's print dialog; a test may print into a PDF file instead.
std::function<bool(QPrinter& Printer)>& GraphPrintDialog();

}  // namespace vyn
