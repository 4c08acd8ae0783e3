/*
 * Supplies the widgets the output options dialog shows in place of generic ones, and runs the save
 * dialog for table files. RegisterOutputOptionsWidgets ties a factory to each control name; the
 * widgets it makes hold references to the form and its controls, which must outlive them. In the
 * calculated-column grid the caret travels both ways: the open cell editor reports it to the form
 * through SetCalcColCaret, and after an insertion the form calls OnCalcColCellInserted, which
 * leads to ShowInsertion. The form counts that caret in bytes, the editor in Qt characters, so
 * each direction converts.
 */
#include "model/ui/outpoptwidgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/viewhook.h"
#include "support/messages.h"

namespace vyn {

namespace {

// A widget that keeps the hooks of the controls it shows as long as it lives.
template <class TBase>
class THooked : public TBase {
 public:
  using TBase::TBase;
  // Applies the control's state at once and again whenever the hook fires. Widget is captured as a
  // bare pointer, so it has to be this widget itself or one of its children.
  void Follow(TControlBase& Control, QWidget* Widget) {
    auto Refresh = [Widget, &Control] {
      ApplyControlState(Widget, Control);
      if (auto* G = qobject_cast<QGroupBox*>(Widget)) G->setTitle(CaptionText(Control.Caption()));
    };
    Refresh();
    FHooks.push_back(std::make_unique<TViewHook>(Control, Refresh));
  }

 private:
  // Destroyed before the base class deletes the child widgets, so the hooks are gone before the
  // widgets they refresh.
  std::vector<std::unique_ptr<TViewHook>> FHooks;
};
using THookedBox = THooked<QGroupBox>;
using THookedLine = THooked<QWidget>;

// A group of check boxes and inner group boxes laid out in Columns columns (the inner groups'
// boxes one below the other), instead of one long column.
QWidget* ColumnsBox(TControlBase& Group, int Columns, QWidget* Parent) {
  auto* Box = new THookedBox(Parent);
  Box->setObjectName(QStr(Group.Name()));
  Box->Follow(Group, Box);
  auto* Grid = new QGridLayout(Box);
  // Counts placed widgets, not controls, so a control without a widget leaves no gap in the grid.
  int i = 0;
  for (TControlBase* C : Group.Children()) {
    QWidget* W = nullptr;
    if (dynamic_cast<TGroupBox*>(C)) {
      auto* Inner = new QGroupBox(Box);
      Inner->setObjectName(QStr(C->Name()));
      // The outer box holds the hook for the inner one too, since the plain QGroupBox has nowhere
      // to keep it.
      Box->Follow(*C, Inner);
      auto* List = new QVBoxLayout(Inner);
      List->setSpacing(2);
      for (TControlBase* Field : C->Children())
        if (QWidget* F = CreateSimpleFieldControl(*Field, Inner)) List->addWidget(F);
      // Keeps the fields together at the top when a neighbouring cell makes the row taller.
      List->addStretch(1);
      W = Inner;
    } else {
      W = CreateSimpleFieldControl(*C, Box);
    }
    if (!W) continue;
    // Fills row by row: with 5 columns the seventh widget (i = 6) lands in row 1, column 1, both
    // counted from 0.
    Grid->addWidget(W, i / Columns, i % Columns);
    ++i;
  }
  return Box;
}

// The operator buttons in one line; each runs its button of the form.
QWidget* ButtonLine(TFieldFormWindow& Window, TControlBase& Panel, QWidget* Parent) {
  auto* Line = new THookedLine(Parent);
  Line->setObjectName(QStr(Panel.Name()));
  Line->Follow(Panel, Line);
  auto* Layout = new QHBoxLayout(Line);
  Layout->setContentsMargins(0, 0, 0, 0);
  for (TControlBase* C : Panel.Children()) {
    auto* B = dynamic_cast<TButton*>(C);
    if (!B) continue;
    auto* P = new QPushButton(CaptionText(B->Caption()), Line);
    P->setObjectName(QStr(B->Name()));
    // In a dialog a push button is auto-default unless told otherwise, and Return could then press
    // an operator.
    P->setAutoDefault(false);
    P->setFixedWidth(P->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    // The click goes through the window's PressButton, not straight to the form. With the window
    // as context the connection ends when the window does.
    QObject::connect(P, &QPushButton::clicked, &Window, [&Window, B] { Window.PressButton(*B); });
    Line->Follow(*B, P);
    Layout->addWidget(P);
  }
  Layout->addStretch(1);
  return Line;
}

// The calculated-column grid: the form learns the caret of the open cell editor, so that operators
// and column names go in where the user is typing, and the editor opens again behind what went in.
// Entering the grid makes OK check it; the pop-up menu copies the grid and moves rows.
class TCalcColGridView : public TNumGridView {
 public:
  TCalcColGridView(TOutputOptions& Form, QWidget* Parent) : TNumGridView(*Form.CalcColGrid, Parent), FForm(Form) {
    FForm.OnCalcColCellInserted = [this](int ACol, int ARow, std::size_t Caret) { ShowInsertion(ACol, ARow, Caret); };
    FFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) { FollowEditor(Now); });
    setMinimumHeight(280);
  }
  // Both callbacks capture this. The focus connection is cut here because Qt would drop it only in
  // the QObject destructor, and a focus change while the base classes are torn down would still
  // reach FollowEditor.
  ~TCalcColGridView() override {
    disconnect(FFocus);
    FForm.OnCalcColCellInserted = nullptr;
  }

 protected:
  // Can run several times in one visit, for instance when ShowInsertion puts the focus back on the
  // grid.
  void focusInEvent(QFocusEvent* Event) override {
    FForm.CalcColGridEnter();
    TNumGridView::focusInEvent(Event);
  }
  void keyPressEvent(QKeyEvent* Event) override {
    // Tests only that Ctrl is among the modifiers, so Ctrl+Shift+U moves the row as well.
    if (Event->modifiers() & Qt::ControlModifier) {
      if (Event->key() == Qt::Key_U || Event->key() == Qt::Key_D) {
        RunGuarded([&] { FForm.MoveCalcColRow(Event->key() == Qt::Key_U ? -1 : 1); });
        return;
      }
      if (Event->key() == Qt::Key_C) {
        RunGuarded([&] { FForm.CopyCalcColGridToClipboard(); });
        return;
      }
    }
    TNumGridView::keyPressEvent(Event);
  }
  void contextMenuEvent(QContextMenuEvent* Event) override {
    QMenu Menu(this);
    QAction* Copy = Menu.addAction(QStringLiteral("Copy to clipboard"));
    // The menu exists only while it is open; the rest of the time keyPressEvent serves these same
    // keys.
    Copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QAction* Up = Menu.addAction(QStringLiteral("Move row up"));
    Up->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    QAction* Down = Menu.addAction(QStringLiteral("Move row down"));
    Down->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // Null when the menu is dismissed, which matches none of the actions below.
    QAction* Chosen = Menu.exec(Event->globalPos());
    RunGuarded([&] {
      if (Chosen == Copy) FForm.CopyCalcColGridToClipboard();
      if (Chosen == Up || Chosen == Down) FForm.MoveCalcColRow(Chosen == Up ? -1 : 1);
    });
  }

 private:
  // Cell editors are direct children of the viewport. A closed one is hidden and may linger there
  // until Qt deletes it, hence the visibility test.
  QLineEdit* OpenEditor() const {
    for (QLineEdit* E : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
      if (E->isVisible()) return E;
    return nullptr;
  }
  // Turns a byte offset in UTF-8 text into a line edit position. In "é+1" the é takes two bytes,
  // so byte 3 becomes position 2. An offset past the end is cut to the text's length.
  static int QtPosition(const std::string& Text, std::size_t Bytes) {
    return int(QString::fromStdString(Text.substr(0, std::min(Bytes, Text.size()))).size());
  }
  void ReportCaret(QLineEdit* E) {
    // A closing editor gets the cell's text back (the caret then at its end): not the user's caret.
    if (!E->hasFocus()) return;
    // The reverse of QtPosition: the text left of the cursor is converted and its bytes are
    // counted.
    FForm.SetCalcColCaret(Grid().Col(), Grid().Row(), StdStr(E->text().left(E->cursorPosition())).size());
  }
  // Hears every focus change in the application and picks out line edits sitting directly in this
  // grid's viewport. The caret is reported at once as well, because an editor may open without a
  // cursor move to signal it.
  void FollowEditor(QWidget* Now) {
    auto* E = qobject_cast<QLineEdit*>(Now);
    if (!E || E->parentWidget() != viewport() || E == FTracked) return;
    FTracked = E;
    connect(E, &QLineEdit::cursorPositionChanged, this, [this, E] { ReportCaret(E); });
    ReportCaret(E);
  }
  // Shows the cell's text after an insertion, reusing the editor if it is already open on that
  // cell and otherwise selecting the cell and opening one.
  void ShowInsertion(int ACol, int ARow, std::size_t Caret) {
    const std::string Text = Grid().Cells(ACol, ARow);
    const QModelIndex Index = GridModel()->index(GridModel()->ModelRow(ARow), ACol);
    QLineEdit* E = OpenEditor();
    if (!E || currentIndex() != Index) {
      setCurrentIndex(Index);
      setFocus(Qt::OtherFocusReason);
      QAbstractItemView::edit(Index);
      E = OpenEditor();
    }
    // No editor opens on a cell that cannot be edited; there is then no caret to place.
    if (!E) return;
    if (E->text() != QString::fromStdString(Text)) E->setText(QString::fromStdString(Text));
    E->setFocus(Qt::OtherFocusReason);
    // An editor may open with its whole text selected, and the next key typed would replace it
    // all.
    E->deselect();
    // Has to come last: setText moves the cursor to the end, and ReportCaret passes that position
    // to the form until this line corrects it.
    E->setCursorPosition(QtPosition(Text, Caret));
  }

  TOutputOptions& FForm;
  // Turns null when the editor is deleted, so a new editor at the same address is not taken for
  // the old one.
  QPointer<QLineEdit> FTracked;
  QMetaObject::Connection FFocus;
};

// The column-name list: opening it without names says why it is empty.
class TDataFieldCombo : public TComboBoxFldCombo {
 public:
  TDataFieldCombo(TOutputOptions& Form, QWidget* Parent) : TComboBoxFldCombo(*Form.DataFieldComboBox, Parent), FForm(Form) {
    setFocusPolicy(Qt::NoFocus);  // the cell editor keeps the focus and its caret
  }
  void showPopup() override {
    if (FForm.DataFieldComboBox->Items().empty()) {
      RunGuarded([this] { FForm.DataFieldComboBoxDropDown(); });
      return;
    }
    TComboBoxFldCombo::showPopup();
  }

 private:
  TOutputOptions& FForm;
};

}  // namespace

void RegisterOutputOptionsWidgets() {
  static bool Registered = false;
  if (Registered) return;
  Registered = true;
  // Makes a factory for a given column count; N is copied because the factory outlives this call.
  const auto Columns = [](int N) {
    return [N](TFieldFormWindow&, TFieldForm&, TControlBase& C, QWidget* Parent) { return ColumnsBox(C, N, Parent); };
  };
  TFieldFormWindow::RegisterCustomWidget("TOutputOptions", "CompOutputGroup", Columns(5));
  TFieldFormWindow::RegisterCustomWidget("TOutputOptions", "FlAmbOutputGroup", Columns(3));
  TFieldFormWindow::RegisterCustomWidget(
      "TOutputOptions", "OperatorPanel",
      [](TFieldFormWindow& W, TFieldForm&, TControlBase& C, QWidget* Parent) { return ButtonLine(W, C, Parent); });
  TFieldFormWindow::RegisterCustomWidget(
      "TOutputOptions", "CalcColGrid", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        // The reference cast throws std::bad_cast if the form is of another class.
        return static_cast<QWidget*>(new TCalcColGridView(dynamic_cast<TOutputOptions&>(Form), Parent));
      });
  // The formats of all 33 parameter kinds want the page's height.
  TFieldFormWindow::RegisterCustomWidget(
      "TOutputOptions", "FormatsNumGrid", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        auto* View = new TNumGridView(*dynamic_cast<TOutputOptions&>(Form).FormatsNumGrid, Parent);
        View->setMinimumHeight(560);
        return static_cast<QWidget*>(View);
      });
  TFieldFormWindow::RegisterCustomWidget(
      "TOutputOptions", "DataFieldComboBox", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        return static_cast<QWidget*>(new TDataFieldCombo(dynamic_cast<TOutputOptions&>(Form), Parent));
      });
}

bool ExecuteTableFileDialog(std::string& FileName, QWidget* Parent,
                            const std::function<int(QFileDialog&)>& Exec, const std::string& Title) {
  QFileDialog D(Parent ? Parent : QApplication::activeWindow(), QString::fromStdString(Title));
  D.setAcceptMode(QFileDialog::AcceptSave);  // asks before overwriting; only existing folders
  D.setFileMode(QFileDialog::AnyFile);
  // A name typed without extension gets ".DB", the extension the program's table dialogs list
  // (and the overwrite question is asked for that name).
  D.setDefaultSuffix(QStringLiteral("DB"));
  D.setNameFilters({QStringLiteral("Table files (*.db *.DB)"), QStringLiteral("All files (*)")});
  const QFileInfo Start(QString::fromStdString(FileName));
  // An existing folder is just opened. Anything else counts as a file: "/data/run.DB" opens /data
  // with run.DB proposed.
  if (Start.isDir()) {
    D.setDirectory(Start.absoluteFilePath());
  } else {
    D.setDirectory(Start.absolutePath());
    D.selectFile(Start.fileName());
  }
  const int Result = Exec ? Exec(D) : D.exec();
  if (Result != QDialog::Accepted || D.selectedFiles().isEmpty()) return false;
  const QFileInfo Chosen(D.selectedFiles().first());
  // Exec may answer Accepted without the dialog's own checks having run, so the folder is tested
  // here too.
  if (!Chosen.absoluteDir().exists()) {
    MessageDlg("Folder " + StdStr(Chosen.absolutePath()) + " does not exist", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // FileName is written only on success; every false return leaves the caller's name as it was.
  FileName = StdStr(Chosen.absoluteFilePath());
  return true;
}

void InstallTableFileDialog(TModelform& Model) {
  // No parent is passed, so the dialog belongs to whichever window is active when the model asks.
  Model.OnSelectTableFile = [](std::string& FileName) { return ExecuteTableFileDialog(FileName); };
}

}  // namespace vyn
