// The report editor frame: the model's report lines in a fixed-pitch plain-text editor with its
// toolbar (New ... Clear) and status bar (caret position, modified mark). Files, questions and the
// search run in the core editor (model/output/reporteditor.h); printing lays the lines out by its
// page layout on a QPrinter (a printer or a PDF file).
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/output/reporteditor.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QKeyEvent;
class QPrinter;
class QToolBar;

namespace vyn {

class TReportFrameWidget : public QWidget {
  Q_OBJECT
 public:
  // Lines: the report (the model's report lines); must outlive the widget.
  explicit TReportFrameWidget(std::vector<std::string>& Lines, QWidget* Parent = nullptr);
  ~TReportFrameWidget() override;

  TReportEditor& Core() { return FCore; }
  QPlainTextEdit* Editor() const { return FEditor; }
  QToolBar* ToolBar() const { return FToolBar; }
  QLabel* StatusPanel(int Index) const { return FStatus[Index]; }
  QAction* ActionOf(const QString& Name) const;

  // The lines were written by the model (a report): the editor shows them again.
  void ShowLines();
  // Scrolls to the top, caret at the start / to the end, caret after the last character.
  void GoBackToTop();
  void GoToEnd();
  // The lines printed on Printer (three quarters of an inch from the left, one inch from top and
  // bottom, no header or wrapping); false when the printer cannot be drawn on.
  bool PrintReportLines(QPrinter& Printer);
  // Finds What after the selection (or from the top): selects it, or tells it was not found.
  bool FindNext(const QString& What);

  // The print dialog (a test answers it); the default runs the platform's dialog.
  std::function<bool(QPrinter& Printer)> OnPrintDialog;

 protected:
  // In the editor the frame's own keys (Ctrl+S saves the report, ...) win over the same keys of
  // the window around it, which would otherwise cancel each other out and do nothing.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QAction* OwnActionFor(const QKeyEvent& Key) const;
  QAction* Add(const QString& Name, const QString& Caption, const QString& Hint, const QKeySequence& Key,
               std::function<void()> Run);
  void AfterFileCommand();
  void UpdateCursorPos();
  void UpdateEditActions();
  std::vector<std::string> EditorLines() const;
  TReportEditor FCore;
  QPlainTextEdit* FEditor;
  QToolBar* FToolBar;
  QLabel* FStatus[3];
  std::map<QString, QAction*> FActions;
  QString FLastFind;
};

}  // namespace vyn
