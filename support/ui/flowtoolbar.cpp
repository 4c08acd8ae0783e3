/*
 * Shows a widget's actions as buttons in rows that wrap at the width given. Adding, changing or
 * removing an action sends the bar an action event, which makes, shows, hides or deletes the
 * matching child widget and keeps the layout's item list in step. The layout measures and places
 * with one routine, Arrange, so the height it promises for a width agrees with the rows it lays
 * out.
 */
#include "support/ui/flowtoolbar.h"

#include <QAction>
#include <QActionEvent>
#include <QFrame>
#include <QToolButton>
#include <QWidgetItem>

#include <algorithm>

namespace vyn {

// ---- the layout ---------------------------------------------------------------------------------

TFlowLayout::TFlowLayout(QWidget* Parent, int Spacing) : QLayout(Parent), FSpacing(Spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items, not the widgets in them, which belong to their parent widget.
TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* Item = takeAt(0)) delete Item;
}

void TFlowLayout::addItem(QLayoutItem* Item) { FItems.push_back(Item); }

void TFlowLayout::insertWidgetAt(int Index, QWidget* Widget) {
  // Gives the widget to the layout's parent widget; the layout owns the new item around it.
  addChildWidget(Widget);
  Index = std::clamp(Index, 0, count());
  FItems.insert(FItems.begin() + Index, new QWidgetItem(Widget));
  invalidate();
}

QLayoutItem* TFlowLayout::itemAt(int Index) const {
  return Index >= 0 && Index < count() ? FItems[std::size_t(Index)] : nullptr;
}

// The item passes to the caller, who must delete it; null past the end is what stops loops such as
// the destructor's.
QLayoutItem* TFlowLayout::takeAt(int Index) {
  if (Index < 0 || Index >= count()) return nullptr;
  QLayoutItem* Item = FItems[std::size_t(Index)];
  FItems.erase(FItems.begin() + Index);
  return Item;
}

QSize TFlowLayout::sizeHint() const {
  // One row: the width every button wants.
  int W = 0, H = 0;
  for (QLayoutItem* Item : FItems) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    // Each item brings a gap and the last gap is taken off below: widths 40 and 30 with spacing 2
    // give 74, then 72.
    W += S.width() + FSpacing;
    H = std::max(H, S.height());
  }
  const QMargins M = contentsMargins();
  return QSize(std::max(0, W - FSpacing) + M.left() + M.right(), H + M.top() + M.bottom());
}

QSize TFlowLayout::minimumSize() const {
  QSize S;
  for (QLayoutItem* Item : FItems)
    if (!Item->isEmpty()) S = S.expandedTo(Item->minimumSize());
  const QMargins M = contentsMargins();
  return S + QSize(M.left() + M.right(), M.top() + M.bottom());
}

void TFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

int TFlowLayout::Arrange(const QRect& Rect, bool Apply) const {
  const QRect Area = Rect.marginsRemoved(contentsMargins());
  int X = Area.x(), Y = Area.y(), RowHeight = 0;
  for (QLayoutItem* Item : FItems) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    // right() is the last pixel inside, hence the + 1. In a width of 100 with spacing 2, an item
    // 60 wide puts the next at 62; one of 40 would end at 102 and so starts a new row. The first
    // item of a row stays there even when too wide.
    if (X > Area.x() && X + S.width() > Area.right() + 1) {
      X = Area.x();
      Y += RowHeight + FSpacing;
      RowHeight = 0;
    }
    if (Apply) Item->setGeometry(QRect(QPoint(X, Y), S));
    X += S.width() + FSpacing;
    RowHeight = std::max(RowHeight, S.height());
  }
  const QMargins M = contentsMargins();
  return Y + RowHeight - Rect.y() + M.bottom();
}

// ---- the tool bar -------------------------------------------------------------------------------

TFlowToolBar::TFlowToolBar(const QString& Name, QWidget* Parent) : QWidget(Parent) {
  setObjectName(Name);
  setWindowTitle(Name);
  FLayout = new TFlowLayout(this);
  // Never lower than its rows need: a button cut off would be a command out of sight again.
  QSizePolicy P(QSizePolicy::Preferred, QSizePolicy::Minimum);
  P.setHeightForWidth(true);
  setSizePolicy(P);
}

QToolButton* TFlowToolBar::ButtonOf(const QAction* Action) const {
  for (QToolButton* B : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (B->defaultAction() == Action) return B;
  return nullptr;
}

void TFlowToolBar::actionEvent(QActionEvent* Event) {
  QAction* A = Event->action();
  switch (Event->type()) {
    case QEvent::ActionAdded: {
      QWidget* W;
      if (A->isSeparator()) {
        auto* Line = new QFrame(this);
        Line->setFrameShape(QFrame::VLine);
        Line->setFrameShadow(QFrame::Sunken);
        // A frame has no action of its own, so this property is how the later events find the line
        // again.
        Line->setProperty("separatorOf", QVariant::fromValue(static_cast<QObject*>(A)));
        W = Line;
      } else {
        auto* B = new QToolButton(this);
        B->setDefaultAction(A);
        B->setAutoRaise(true);
        B->setToolButtonStyle(Qt::ToolButtonTextOnly);
        W = B;
      }
      const int Before = Event->before() ? actions().indexOf(Event->before()) : -1;
      FLayout->insertWidgetAt(Before < 0 ? FLayout->count() : Before, W);
      // A hidden widget makes its layout item empty, so it takes neither space nor gap.
      W->setVisible(A->isVisible());
      break;
    }
    case QEvent::ActionChanged:
      for (QWidget* W : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* B = qobject_cast<QToolButton*>(W);
        if ((B && B->defaultAction() == A) || W->property("separatorOf").value<QObject*>() == A)
          W->setVisible(A->isVisible());
      }
      FLayout->invalidate();
      break;
    case QEvent::ActionRemoved:
      for (QWidget* W : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* B = qobject_cast<QToolButton*>(W);
        if ((B && B->defaultAction() == A) || W->property("separatorOf").value<QObject*>() == A) {
          FLayout->removeWidget(W);
          // Deleted later, since the event may arise while this very button is still handling its
          // click.
          W->deleteLater();
        }
      }
      break;
    default:
      break;
  }
  QWidget::actionEvent(Event);
}

}  // namespace vyn
