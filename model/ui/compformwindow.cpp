#include "model/ui/compformwindow.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "model/vynctrl.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/viewhook.h"

namespace vyn {

namespace {

// The expression edit reports its caret to the control (as a byte offset into the field's text);
// an insertion by a button or the parameter list gives the edit the focus with its caret behind
// what was inserted.
void FollowExpressionCaret(TFieldFormWindow& W, TCtrlForm& C) {
  auto* E = W.WidgetAs<QLineEdit>(&C.ExpressionFld());
  if (!E) return;
  const auto Report = [&C, E](int Caret) {
    C.ExpressionSelStart = int(E->text().left(Caret).toStdString().size());
  };
  // The caret of an earlier window is not where this edit shows it.
  Report(E->cursorPosition());
  QObject::connect(E, &QLineEdit::cursorPositionChanged, E, [Report](int, int Now) { Report(Now); });
  C.OnExpressionInserted = [&C, P = QPointer<QLineEdit>(E)] {
    if (!P) return;
    const std::string& Text = C.ExpressionFld().Text();
    const std::size_t Bytes =
        C.ExpressionSelStart < 0 ? Text.size() : std::min(Text.size(), std::size_t(C.ExpressionSelStart));
    P->setFocus(Qt::OtherFocusReason);
    P->setCursorPosition(int(QString::fromStdString(Text.substr(0, Bytes)).size()));
  };
  QObject::connect(E, &QObject::destroyed, [&C] { C.OnExpressionInserted = nullptr; });
}

// The grid item (a widget or a nested line) that holds Widget, or -1.
int GridIndexOf(QGridLayout& Grid, QWidget* Widget) {
  for (int i = 0; i < Grid.count(); ++i) {
    QLayoutItem* Item = Grid.itemAt(i);
    if (Item->widget() == Widget || (Item->layout() && Item->layout()->indexOf(Widget) >= 0)) return i;
  }
  return -1;
}

// The expression group: the expression and the parameter list reach across the group beside their
// captions, the operator buttons stand side by side in one row under them, from the expression's
// column on.
void ArrangeExpressionGroup(TFieldFormWindow& W, TCtrlForm& C) {
  auto* Group = W.WidgetOf(&C.ExpressionGroupBox());
  auto* Grid = Group ? qobject_cast<QGridLayout*>(Group->layout()) : nullptr;
  if (!Grid) return;
  const int BarCol = std::max(0, W.WidenField(C.ExpressionFld()));
  W.WidenField(C.OutputParNameComboBox());
  auto* Bar = new QWidget(Group);
  auto* Line = new QHBoxLayout(Bar);
  Line->setContentsMargins(0, 0, 0, 0);
  int BarRow = -1;
  for (TButton* B : {&C.AddBtn(), &C.MinBtn(), &C.MultiplyBtn(), &C.DividerBtn(), &C.PowerBtn(), &C.SpeedButton1(),
                     &C.SpeedButton2()}) {
    QWidget* Button = W.WidgetOf(B);
    const int i = Button ? GridIndexOf(*Grid, Button) : -1;
    if (i < 0) continue;
    int Row = 0, Col = 0, RowSpan = 0, ColSpan = 0;
    Grid->getItemPosition(i, &Row, &Col, &RowSpan, &ColSpan);
    if (BarRow < 0) BarRow = Row;
    QLayoutItem* Item = Grid->itemAt(i);
    if (Item->layout()) {
      Item->layout()->removeWidget(Button);
      delete Grid->takeAt(i);  // the button's own line, now empty
    } else {
      Grid->removeWidget(Button);
    }
    Button->setFixedWidth(Button->fontMetrics().height() * 2);
    Line->addWidget(Button);
  }
  Line->addStretch(1);
  if (BarRow < 0) {
    delete Bar;
    return;
  }
  Grid->addWidget(Bar, BarRow, BarCol, 1, Grid->columnCount() - BarCol);
}

void UseCtrlTableMenus(TFieldFormWindow& W, TCtrlForm& C) {
  for (TNumGrid* G : {static_cast<TNumGrid*>(&C.TransGrid()), &C.TableNumGrid()}) {
    auto* V = W.WidgetAs<TNumGridView>(G);
    if (!V) continue;
    V->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(V, &QWidget::customContextMenuRequested, V, [&C, G, V](const QPoint& Pos) {
      const std::unique_ptr<QMenu> Menu(CreateCtrlTableMenu(C, *G, V));
      Menu->exec(V->viewport()->mapToGlobal(Pos));
    });
  }
}

int RowHeight(const QGridLayout& Grid, const QWidget& Item) {
  return Item.isHidden() ? 0 : Item.sizeHint().height() + Grid.verticalSpacing();
}

// The output page of a component is a long list of check boxes in groups: shown in columns, it fits
// the window instead of stretching it far beyond the screen. Only a page whose rows all span the
// page (group boxes, check boxes) is rearranged; the order stays, read column by column.
void ArrangeOutputPageInColumns(TFieldFormWindow& W, TVynmodelcompform& F) {
  QWidget* Page = W.WidgetOf(&F.OutpTSheet());
  auto* Grid = Page ? qobject_cast<QGridLayout*>(Page->layout()) : nullptr;
  if (!Grid) return;
  std::vector<std::pair<int, QWidget*>> Rows;
  int Height = 0;
  for (int i = 0; i < Grid->count(); ++i) {
    QWidget* Item = Grid->itemAt(i)->widget();
    if (!Item) continue;
    int Row = 0, Col = 0, RowSpan = 0, ColSpan = 0;
    Grid->getItemPosition(i, &Row, &Col, &RowSpan, &ColSpan);
    if (Col != 0 || ColSpan < Grid->columnCount()) return;  // a field row: leave the page as it is
    Rows.emplace_back(Row, Item);
    Height += RowHeight(*Grid, *Item);
  }
  constexpr int ColumnHeight = 420;  // about what a component window shows below its top panel
  const int Columns = std::min(4, (Height + ColumnHeight - 1) / ColumnHeight);
  if (Columns < 2) return;
  std::sort(Rows.begin(), Rows.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  auto* Host = new QWidget(Page);
  auto* Line = new QHBoxLayout(Host);
  Line->setContentsMargins(0, 0, 0, 0);
  const int Share = (Height + Columns - 1) / Columns;
  QVBoxLayout* Column = nullptr;
  int Filled = Share;
  for (const auto& [Row, Item] : Rows) {
    const int H = RowHeight(*Grid, *Item);
    if (Filled + H / 2 > Share && Line->count() < Columns) {
      if (Column) Column->addStretch(1);
      Column = new QVBoxLayout;
      Line->addLayout(Column, 1);
      Filled = 0;
    }
    Grid->removeWidget(Item);
    Column->addWidget(Item);
    Filled += H;
  }
  if (Column) Column->addStretch(1);
  Grid->addWidget(Host, 0, 0, 1, Grid->columnCount());
}

// A table shows its columns side by side: the window opens as wide as its widest table's columns
// need (within the screen), not at the narrow width its layout asks for; the user may still
// narrow it. Measured when the window first shows, when the form has set its tables up.
class TFitTablesOnShow : public QObject {
 public:
  explicit TFitTablesOnShow(QWidget& Window) : QObject(&Window), FWindow(Window) { Window.installEventFilter(this); }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == &FWindow && Event->type() == QEvent::Show) {
      FWindow.removeEventFilter(this);
      Fit();
      deleteLater();
    }
    return false;
  }

 private:
  void Fit() {
    if (FWindow.layout()) FWindow.layout()->activate();
    int Wanted = FWindow.width();
    for (TNumGridView* V : FWindow.findChildren<TNumGridView*>()) {
      const int Need = V->horizontalHeader()->length() +
                       (V->verticalHeader()->isVisible() ? V->verticalHeader()->width() : 0) +
                       2 * V->frameWidth() + V->verticalScrollBar()->sizeHint().width();
      Wanted = std::max(Wanted, FWindow.width() + Need - V->width());
    }
    if (const QScreen* S = FWindow.screen()) Wanted = std::min(Wanted, S->availableGeometry().width());
    if (Wanted > FWindow.width()) FWindow.resize(Wanted, FWindow.height());
  }
  QWidget& FWindow;
};

// A list box one types a name into (a limit parameter, a scheduled parameter, a power setting
// component) takes its own Return: the entry the text names is picked, as Enter in the open list
// picks it, and the window stays open (the window's OK is a click or a Return elsewhere). A text
// that names no entry stays typed, as it was already taken.
class TReturnPicksInNameBox : public QObject {
 public:
  explicit TReturnPicksInNameBox(QComboBox& Box) : QObject(&Box), FBox(Box) { Box.installEventFilter(this); }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != &FBox || Event->type() != QEvent::KeyPress || !FBox.isEditable() || !FBox.lineEdit())
      return false;
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return false;
    // The text as shown, with what the box completed inline.
    const int i = FBox.findText(FBox.lineEdit()->text(), Qt::MatchFixedString);
    if (i >= 0) {
      FBox.setCurrentIndex(i);
      emit FBox.activated(i);
    }
    FBox.lineEdit()->deselect();
    FBox.lineEdit()->end(false);
    return true;
  }

 private:
  QComboBox& FBox;
};

void ExtendComponentWindow(TFieldFormWindow& W, TFieldForm& Form) {
  auto* F = dynamic_cast<TVynmodelcompform*>(&Form);
  if (!F) return;
  ArrangeOutputPageInColumns(W, *F);
  new TFitTablesOnShow(W);
  for (TComboBoxFldCombo* Box : W.findChildren<TComboBoxFldCombo*>()) new TReturnPicksInNameBox(*Box);
  if (auto* L = W.WidgetAs<QLabel>(&F->DeprecatedCompLabel())) {
    QFont Bold = L->font();
    Bold.setBold(true);
    L->setFont(Bold);
    L->setStyleSheet(QStringLiteral("color: #c00000;"));
  }
  auto* C = dynamic_cast<TCtrlForm*>(F);
  if (!C) return;
  FollowExpressionCaret(W, *C);
  ArrangeExpressionGroup(W, *C);
  UseCtrlTableMenus(W, *C);
  // The window is the control's form becoming active.
  RunGuarded([C] { C->FormActivate(); });
}

}  // namespace

void InstallComponentWindowUi() { RegisterFormWindowExtension("ModelComponentWindow", ExtendComponentWindow); }

QMenu* CreateCtrlTableMenu(TCtrlForm& Form, TNumGrid& Grid, QWidget* Parent) {
  Form.PopupMenu1Popup(Grid);
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName(QStringLiteral("PopupMenu1"));
  const auto Item = [&](const char* Name, const std::string& Caption, void (TCtrlForm::*Handler)(TNumGrid&)) {
    QAction* A = Menu->addAction(CaptionText(Caption));
    A->setObjectName(QString::fromLatin1(Name));
    QObject::connect(A, &QAction::triggered, Menu, [&Form, &Grid, Handler] {
      RunGuarded([&] { (Form.*Handler)(Grid); });
      if (TNumGridView* V = TNumGridView::ViewOf(&Grid)) {
        V->GridModel()->Refresh();
        V->FollowCurrentCell();
      }
    });
    return A;
  };
  Item("Edittime1", Form.PopupMenu1.Edittime1Caption, &TCtrlForm::Edittime1Click)
      ->setVisible(Form.PopupMenu1.Edittime1Visible);
  Item("Insert1", "&Insert", &TCtrlForm::Insert1Click);
  Item("Add1", "&Add", &TCtrlForm::Add1Click);
  Item("Delete1", "&Delete", &TCtrlForm::Delete1Click);
  Item("Paste1", "&Paste from  clipboard", &TCtrlForm::Paste1Click);
  Item("Copytoclipboard1", "&Copy to clipboard", &TCtrlForm::Copytoclipboard1Click);
  return Menu;
}

}  // namespace vyn
