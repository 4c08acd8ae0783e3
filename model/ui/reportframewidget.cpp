/*
 * Shows the report lines in a plain-text editor and keeps the view and the core editor in step
 * through callbacks: one copies the editor's text into the core's lines, another loads replaced
 * lines into the editor. Toolbar actions run either a core file command or an edit of the view,
 * and file commands end by pushing the core's flags and captions back to the widgets. The modified
 * flag lives in both the core and the text document, so code that replaces the text must restore
 * it in both. Searching converts between text positions and UTF-8 bytes; printing works from the
 * text currently in the editor.
 */
#include "model/ui/reportframewidget.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include "numfields/ui/viewhook.h"

namespace vyn {

namespace {

// "Courier New" where it is installed, else the system's fixed-pitch font; 13 pixels high.
QFont ReportFont() {
  QFont F(QStringLiteral("Courier New"));
  F.setStyleHint(QFont::TypeWriter);
  // QFontInfo describes the font actually matched, so a proportional substitute for a missing
  // family is caught here.
  if (!QFontInfo(F).fixedPitch()) F = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Set after the fallback, which replaces the whole font. PrintReportLines scales pixelSize(),
  // which is only meaningful when the size was set in pixels.
  F.setPixelSize(13);
  return F;
}

// Newlines go between lines, not after the last one, so n lines become n text blocks. No lines and
// one empty line both give an empty text, which EditorLines reads back as no lines.
QString JoinLines(const std::vector<std::string>& Lines) {
  QStringList L;
  L.reserve(qsizetype(Lines.size()));
  for (const std::string& S : Lines) L << QStr(S);
  return L.join(QChar('\n'));
}

}  // namespace

// The callbacks and actions are set up before the closing ShowLines call, because that call reads
// the core's state and looks actions up by name.
TReportFrameWidget::TReportFrameWidget(std::vector<std::string>& Lines, QWidget* Parent)
    : QWidget(Parent), FCore(Lines) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FToolBar = new QToolBar(QStringLiteral("ReportTBToolbar"), this);
  FToolBar->setObjectName(QStringLiteral("ReportTBToolbar"));
  FToolBar->setMovable(false);
  FToolBar->setFloatable(false);
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Layout->addWidget(FToolBar);
  FEditor = new QPlainTextEdit(this);
  FEditor->setObjectName(QStringLiteral("Editor"));
  FEditor->setFont(ReportFont());
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
  FEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Layout->addWidget(FEditor, 1);
  auto* Status = new QStatusBar(this);
  const int Widths[3] = {120, 60, 50};
  for (int i = 0; i < 3; ++i) {
    FStatus[i] = new QLabel(Status);
    FStatus[i]->setMinimumWidth(Widths[i]);
    Status->addWidget(FStatus[i]);
  }
  FStatus[1]->setAlignment(Qt::AlignCenter);
  Status->setSizeGripEnabled(false);
  Layout->addWidget(Status);

  // These two callbacks carry the text in opposite directions: the first overwrites the core's
  // lines with the editor's text, the second overwrites the editor's text with the core's lines.
  FCore.SyncFromView = [this] { FCore.Lines() = EditorLines(); };
  FCore.OnLinesReplaced = [this] { ShowLines(); };
  FCore.OnOpenDialog = [this](std::string& Name, bool& ReadOnly) {
    QFileDialog D(this, QStringLiteral("Open"), QString(),
                  QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)"));
    D.setFileMode(QFileDialog::ExistingFile);
    if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty()) return false;
    Name = D.selectedFiles().front().toStdString();
    ReadOnly = D.testOption(QFileDialog::ReadOnly);
    return true;
  };
  FCore.OnSaveDialog = [this](std::string& Name) {
    QFileDialog D(this, QStringLiteral("Save As"), QStr(Name), QStringLiteral("Text Files (*.TXT *.txt)"));
    D.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "run1" becomes "run1.TXT".
    D.setDefaultSuffix(QStringLiteral("TXT"));
    // The editor asks before overwriting, itself.
    D.setOption(QFileDialog::DontConfirmOverwrite);
    if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty()) return false;
    Name = D.selectedFiles().front().toStdString();
    return true;
  };
  OnPrintDialog = [this](QPrinter& P) {
    QPrintDialog D(&P, this);
    return D.exec() == QDialog::Accepted;
  };

  // Wraps a core command as an action handler. The command's result is not looked at: the widgets
  // are refreshed after a cancelled or failed command too. Command is captured by value because
  // the handler outlives this call.
  auto File = [this](bool (TReportEditor::*Command)()) {
    return [this, Command] {
      (FCore.*Command)();
      AfterFileCommand();
    };
  };
  FToolBar->addAction(Add("FileNewCmd", "&New", "Create a new file", QKeySequence(Qt::CTRL | Qt::Key_N),
                          File(&TReportEditor::FileNewCmdExecute)));
  FToolBar->addAction(Add("FileOpenCmd", "&Open...", "Open an existing file", QKeySequence(Qt::CTRL | Qt::Key_O),
                          File(&TReportEditor::FileOpenCmdExecute)));
  FToolBar->addAction(Add("FileSaveCmd", "&Save", "Save current file", QKeySequence(Qt::CTRL | Qt::Key_S),
                          File(&TReportEditor::FileSaveCmdExecute)));
  FToolBar->addAction(Add("FileSaveAsCmd", "Save &As...", "Save current file under a new name",
                          QKeySequence(Qt::ALT | Qt::Key_S), File(&TReportEditor::FileSaveAsCmdExecute)));
  FToolBar->addAction(Add("FilePrintCmd", "&Print", "Print current file", QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
    QPrinter P(QPrinter::HighResolution);
    // An empty OnPrintDialog prints nothing; calling it unchecked would throw.
    if (OnPrintDialog && OnPrintDialog(P)) PrintReportLines(P);
  }));
  FToolBar->addSeparator();
  FToolBar->addAction(Add("EditSelectAll", "Select &All", "Select all text...", QKeySequence(Qt::CTRL | Qt::Key_A),
                          [this] { FEditor->selectAll(); }));
  FToolBar->addAction(Add("EditCutCmd", "Cu&t", "Copy to clipbaord then delete \r\nselected text from editor",
                          QKeySequence(Qt::CTRL | Qt::Key_X), [this] { FEditor->cut(); }));
  FToolBar->addAction(Add("EditCopyCmd", "&Copy", "Copy selected item to clipboard",
                          QKeySequence(Qt::CTRL | Qt::Key_C), [this] { FEditor->copy(); }));
  FToolBar->addAction(Add("EditPasteCmd", "&Paste", "Paste contents of clipboard", QKeySequence(Qt::CTRL | Qt::Key_V),
                          [this] { FEditor->paste(); }));
  FToolBar->addAction(Add("EditUndoCmd", "&Undo", "Undo the last action", QKeySequence(Qt::CTRL | Qt::Key_Z),
                          [this] { FEditor->undo(); }));
  FToolBar->addSeparator();
  FToolBar->addAction(Add("EditFindCmd", "&Find...", "", QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    // The dialog is modeless, so the report can be edited while it is open, and it deletes itself
    // on closing. Capturing Edit is sound because the button that emits the signal belongs to the
    // same dialog.
    auto* D = new QDialog(this);
    D->setAttribute(Qt::WA_DeleteOnClose);
    D->setWindowTitle(QStringLiteral("Find"));
    auto* L = new QHBoxLayout(D);
    auto* Edit = new QLineEdit(FLastFind, D);
    auto* Next = new QPushButton(QStringLiteral("Find Next"), D);
    Next->setDefault(true);
    L->addWidget(Edit, 1);
    L->addWidget(Next);
    connect(Next, &QPushButton::clicked, this, [this, Edit] {
      // Stored before the search, so the next dialog starts with this text even when nothing was
      // found.
      FLastFind = Edit->text();
      FindNext(FLastFind);
    });
    D->move(FEditor->mapToGlobal(QPoint(50, 50)));
    D->show();
  }));
  FToolBar->addSeparator();
  // Unlike cutting the whole text, clear() also empties the undo history.
  FToolBar->addAction(Add("EditClearCmd", "Clear", "Clear report editor", {}, [this] { FEditor->clear(); }));

  FEditor->installEventFilter(this);
  // The signal comes only when the document's flag flips, not on each keystroke. The core is told
  // first because the panel text is read from it.
  connect(FEditor->document(), &QTextDocument::modificationChanged, this, [this](bool Changed) {
    FCore.SetModified(Changed);
    FStatus[1]->setText(QStr(FCore.StatusPanel1));
  });
  connect(FEditor, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateCursorPos(); });
  connect(FEditor, &QPlainTextEdit::selectionChanged, this, [this] { UpdateEditActions(); });
  connect(FEditor, &QPlainTextEdit::undoAvailable, this, [this] { UpdateEditActions(); });
  setWindowTitle(QStr(FCore.Caption()));
  ShowLines();
}

TReportFrameWidget::~TReportFrameWidget() = default;

// Creates an action and registers it under Name for ActionOf; a second action with the same name
// would replace the first in the map. An empty Hint leaves Qt's default tooltip, and an empty Key
// leaves the action without a shortcut.
QAction* TReportFrameWidget::Add(const QString& Name, const QString& Caption, const QString& Hint,
                                 const QKeySequence& Key, std::function<void()> Run) {
  auto* A = new QAction(Caption, this);
  A->setObjectName(Name);
  if (!Hint.isEmpty()) A->setToolTip(Hint);
  if (!Key.isEmpty()) {
    A->setShortcut(Key);
    A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  connect(A, &QAction::triggered, this, [Run] { Run(); });
  // The shortcut context is relative to the widget holding the action. Adding it to the frame, not
  // just the toolbar, makes the key work while the editor has the focus.
  addAction(A);
  FActions[Name] = A;
  return A;
}

// Returns the enabled action whose shortcut equals the pressed combination, or null. Disabled
// actions are passed over, so Ctrl+C without a selection goes on to the editor's own handling.
QAction* TReportFrameWidget::OwnActionFor(const QKeyEvent& Key) const {
  const QKeySequence Pressed(Key.keyCombination());
  for (const auto& [Name, A] : FActions)
    if (A->isEnabled() && !A->shortcut().isEmpty() && A->shortcut() == Pressed) return A;
  return nullptr;
}

// Qt first sends ShortcutOverride; accepting it makes Qt deliver the key as a normal KeyPress
// instead of activating a shortcut. Both event types are QKeyEvents, which the cast relies on.
bool TReportFrameWidget::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if (Watched == FEditor && (Type == QEvent::ShortcutOverride || Type == QEvent::KeyPress)) {
    if (QAction* A = OwnActionFor(*static_cast<QKeyEvent*>(Event))) {
      // Taken over as a key press, which then runs the frame's command.
      Event->accept();
      // Triggering on the override as well would run the command twice for one key press.
      if (Type == QEvent::KeyPress) A->trigger();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

QAction* TReportFrameWidget::ActionOf(const QString& Name) const {
  auto It = FActions.find(Name);
  return It == FActions.end() ? nullptr : It->second;
}

std::vector<std::string> TReportFrameWidget::EditorLines() const {
  std::vector<std::string> R;
  const QTextDocument* D = FEditor->document();
  // An empty editor holds no lines (not one empty line).
  if (D->isEmpty()) return R;
  // One string per text block, converted to UTF-8, without line ends.
  for (QTextBlock B = D->begin(); B.isValid(); B = B.next()) R.push_back(B.text().toStdString());
  return R;
}

void TReportFrameWidget::ShowLines() {
  // setPlainText resets the document's modified flag, and the modificationChanged handler can pass
  // that reset to the core. The flag is therefore saved first and restored in both places; the
  // core is set directly because no signal comes when the document's flag does not change.
  const bool Was = FCore.Modified();
  FEditor->setPlainText(JoinLines(FCore.Lines()));
  FEditor->document()->setModified(Was);
  FCore.SetModified(Was);
  AfterFileCommand();
}

// Copies the core's state to the view, never the reverse. It is safe to call after any command,
// whether or not the text was replaced.
void TReportFrameWidget::AfterFileCommand() {
  FEditor->document()->setModified(FCore.Modified());
  FEditor->setReadOnly(FCore.ReadOnly);
  setWindowTitle(QStr(FCore.Caption()));
  FStatus[1]->setText(QStr(FCore.StatusPanel1));
  UpdateCursorPos();
  UpdateEditActions();
}

// Line and column are passed counted from zero; the core then provides the panel's text, so it
// must be called before the label is set.
void TReportFrameWidget::UpdateCursorPos() {
  const QTextCursor C = FEditor->textCursor();
  FCore.UpdateCursorPos(C.blockNumber(), C.positionInBlock());
  FStatus[0]->setText(QStr(FCore.StatusPanel0));
}

void TReportFrameWidget::UpdateEditActions() {
  const bool Selected = FEditor->textCursor().hasSelection();
  if (QAction* A = ActionOf("EditCutCmd")) A->setEnabled(Selected);
  if (QAction* A = ActionOf("EditCopyCmd")) A->setEnabled(Selected);
  if (QAction* A = ActionOf("EditUndoCmd")) A->setEnabled(FEditor->document()->isUndoAvailable());
}

void TReportFrameWidget::GoBackToTop() {
  FEditor->moveCursor(QTextCursor::Start);
  FEditor->verticalScrollBar()->setValue(0);
}

void TReportFrameWidget::GoToEnd() {
  FEditor->moveCursor(QTextCursor::End);
  FEditor->verticalScrollBar()->setValue(FEditor->verticalScrollBar()->maximum());
}

bool TReportFrameWidget::FindNext(const QString& What) {
  const QString Text = FEditor->toPlainText();
  const QTextCursor C = FEditor->textCursor();
  // The core searches the UTF-8 text: positions are turned into bytes and back.
  const auto Bytes = [&Text](int Pos) { return std::size_t(Text.left(Pos).toUtf8().size()); };
  const std::string Utf8 = Text.toStdString();
  // Without a selection both ends are the caret and Length is 0. With "äöab" and "ab" selected,
  // Start is 4 and Length 2, since the two umlauts take two bytes each.
  const std::size_t Start = Bytes(C.selectionStart()), Length = Bytes(C.selectionEnd()) - Start;
  const auto Found = TReportEditor::FindNext(Utf8, Start, Length, What.toStdString());
  // When nothing is found, the selection and the focus stay as they were.
  if (!Found) return false;
  // Converts the byte offset back to a text position: byte 4 in "äöab" becomes position 2, and the
  // selection below then runs from 2 to 4.
  const int At = int(QString::fromUtf8(Utf8.data(), qsizetype(*Found)).size());
  QTextCursor S(FEditor->document());
  S.setPosition(At);
  S.setPosition(At + int(What.size()), QTextCursor::KeepAnchor);
  FEditor->setFocus();
  FEditor->setTextCursor(S);
  return true;
}

bool TReportFrameWidget::PrintReportLines(QPrinter& Printer) {
  QPainter P;
  if (!P.begin(&Printer)) return false;
  // The editor's font at the printer's resolution: its pixel height scales with the pixels per
  // inch (13 pixels at 96 per inch on screen).
  QFont F = FEditor->font();
  // Multiplying before dividing keeps the precision: at 600 per inch, 13 * 600 / 96 gives 81,
  // while 600 / 96 first would give 78. The minimum of 1 is there because a pixel size of 0 is
  // invalid.
  F.setPixelSize(std::max(1, FEditor->font().pixelSize() * Printer.resolution() / 96));
  P.setFont(F);
  // Measured for the printer, not the screen, so the line height matches the resolution the text
  // is drawn at.
  const QFontMetrics M(F, &Printer);
  const int LineHeight = M.height();
  const std::vector<std::string> Lines = EditorLines();
  const QRect Page = Printer.pageLayout().paintRectPixels(Printer.resolution());
  const TReportPageLayout L = PaginateReportLines(int(Lines.size()), Printer.logicalDpiX(), Printer.logicalDpiY(),
                                                  Page.height(), LineHeight);
  bool Ok = true;
  // Starting the painter already opened the first page, so lines on page 0 need no newPage call.
  // An empty report draws nothing and returns true.
  int OnPage = 0;
  for (std::size_t i = 0; i < Lines.size() && Ok; ++i) {
    if (L.Lines[i].Page != OnPage) {
      // A failed page change ends the loop at its next check and becomes the return value.
      Ok = Printer.newPage();
      OnPage = L.Lines[i].Page;
    }
    // drawText takes the baseline, so the ascent is added to the layout's Y to place the top of
    // the line there.
    P.drawText(L.LeftMargin, L.Lines[i].Y + M.ascent(), QStr(Lines[i]));
  }
  P.end();
  return Ok;
}

}  // namespace vyn
