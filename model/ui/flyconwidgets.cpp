#include "model/ui/flyconwidgets.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <memory>

#include "numfields/ui/fieldformwindow.h"

namespace vyn {

namespace {

void AddEntries(QMenu& Menu, const std::vector<TFormFlyCon::TMenuEntry>& Entries,
                const std::function<void(const std::function<void()>&)>& Run) {
  for (const TFormFlyCon::TMenuEntry& E : Entries) {
    if (E.Caption.empty()) {
      Menu.addSeparator();
    } else if (!E.Items.empty()) {
      AddEntries(*Menu.addMenu(CaptionText(E.Caption)), E.Items, Run);
    } else {
      QAction* A = Menu.addAction(CaptionText(E.Caption));
      A->setCheckable(E.Checkable);
      A->setChecked(E.Checked);
      QObject::connect(A, &QAction::triggered, &Menu, [Run, Click = E.OnClick] {
        if (Click) Run(Click);
      });
    }
  }
}

}  // namespace

TTransGridView::TTransGridView(TFormFlyCon& Form, QWidget* Parent)
    : TNumGridView(*Form.TransGrid, Parent), FForm(Form) {}

void TTransGridView::Run(const std::function<void()>& Command) {
  RunGuarded(Command);
  Refresh();
}

QSize TTransGridView::sizeHint() const {
  const QSize Base = TNumGridView::sizeHint();
  return {std::max(Base.width(), 8 * horizontalHeader()->defaultSectionSize() + 40), std::max(Base.height(), 240)};
}

QMenu* TTransGridView::NewPopupMenu(QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName("PopupMenu1");
  AddEntries(*Menu, FForm.PopupMenu1Popup(), [this](const std::function<void()>& C) { Run(C); });
  return Menu;
}

void TTransGridView::contextMenuEvent(QContextMenuEvent* Event) {
  // The chosen command runs from the menu's own loop, after the menu has gone.
  const std::unique_ptr<QMenu> Menu(NewPopupMenu(this));
  Menu->exec(Event->globalPos());
}

void TTransGridView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QModelIndex At = indexAt(Event->position().toPoint());
  if (!At.isValid() || Event->button() != Qt::LeftButton) {
    TNumGridView::mouseDoubleClickEvent(Event);
    return;
  }
  // The presses made the cell current. In the break column each press toggled the mark, and the
  // double click toggles it once more: one toggle in all. Elsewhere the row editor opens.
  Run([this] { FForm.Edit1Click(); });
}

void RegisterFlightConditionsWidgets() {
  TFieldFormWindow::RegisterCustomWidget(
      "TFormFlyCon", "TransGrid", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        return static_cast<QWidget*>(new TTransGridView(dynamic_cast<TFormFlyCon&>(Form), Parent));
      });
}

}  // namespace vyn
