#include "model/ui/compformwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <memory>

#include "model/vynctrl.h"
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

void ExtendComponentWindow(TFieldFormWindow& W, TFieldForm& Form) {
  auto* F = dynamic_cast<TVynmodelcompform*>(&Form);
  if (!F) return;
  if (auto* L = W.WidgetAs<QLabel>(&F->DeprecatedCompLabel())) {
    QFont Bold = L->font();
    Bold.setBold(true);
    L->setFont(Bold);
    L->setStyleSheet(QStringLiteral("color: #c00000;"));
  }
  auto* C = dynamic_cast<TCtrlForm*>(F);
  if (!C) return;
  FollowExpressionCaret(W, *C);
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
