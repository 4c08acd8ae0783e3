/*
 * Fills a table with one row per dock panel from the panels' present state, lets the user tick the
 * choices, and writes them back into the window in Apply. A row's number is the link between table
 * and panel: FDocks[Row] belongs to table row Row, so rows must not be sorted or removed in
 * between. Until Apply runs, the window is only read. The buttons just close the dialog with a
 * result.
 */
#include "support/ui/customizelayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vyn {

namespace {

// ColCount follows the last column, so it is 3 here; the header labels are given in this same
// order.
enum { ColPanel, ColShown, ColFloating, ColCount };

QTableWidgetItem* CheckItem(bool Checked) {
  auto* Item = new QTableWidgetItem;
  Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  Item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
  return Item;
}

}  // namespace

TCustomizeLayoutForm::TCustomizeLayoutForm(QMainWindow& Site, std::vector<QDockWidget*> Docks, QWidget* Parent)
    : QDialog(Parent), FSite(Site) {
  // Only direct children of the window are taken. The order is by character code, so "Zoom" comes
  // before "align".
  if (Docks.empty()) {
    for (QDockWidget* D : Site.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) Docks.push_back(D);
    std::sort(Docks.begin(), Docks.end(),
              [](const QDockWidget* A, const QDockWidget* B) { return A->windowTitle() < B->windowTitle(); });
  }
  setObjectName("CustomizeLayoutForm");
  setWindowTitle(tr("Customize Layout"));
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(new QLabel(tr("Panels of the window"), this));
  PanelsGrid = new QTableWidget(this);
  PanelsGrid->setObjectName("PanelsGrid");
  PanelsGrid->setColumnCount(ColCount);
  PanelsGrid->setHorizontalHeaderLabels({tr("Panel"), tr("Shown"), tr("Floating")});
  PanelsGrid->verticalHeader()->setVisible(false);
  PanelsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  PanelsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (QDockWidget* D : Docks) {
    const int Row = PanelsGrid->rowCount();
    PanelsGrid->insertRow(Row);
    auto* Name = new QTableWidgetItem(D->windowTitle());
    Name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    PanelsGrid->setItem(Row, ColPanel, Name);
    // isHidden rather than isVisible: a panel not hidden itself would still count as invisible
    // while its window is not on screen.
    PanelsGrid->setItem(Row, ColShown, CheckItem(!D->isHidden()));
    PanelsGrid->setItem(Row, ColFloating, CheckItem(D->isFloating()));
    // Greyed and not clickable; Apply tests the feature again before floating the panel.
    if (!(D->features() & QDockWidget::DockWidgetFloatable)) PanelsGrid->item(Row, ColFloating)->setFlags(Qt::NoItemFlags);
    FDocks.emplace_back(D);
  }
  PanelsGrid->horizontalHeader()->setSectionResizeMode(ColPanel, QHeaderView::Stretch);
  PanelsGrid->resizeColumnToContents(ColShown);
  PanelsGrid->resizeColumnToContents(ColFloating);
  Layout->addWidget(PanelsGrid, 1);

  auto* Options = new QFormLayout;
  TabPositionBox = new QComboBox(this);
  TabPositionBox->setObjectName("TabPositionBox");
  TabPositionBox->addItems({tr("Top"), tr("Bottom")});
  TabPositionBox->setCurrentIndex(Site.tabPosition(Qt::TopDockWidgetArea) == QTabWidget::North ? 0 : 1);
  Options->addRow(tr("Tabs of panels sharing a place"), TabPositionBox);
  Layout->addLayout(Options);

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Layout->addWidget(Buttons);
  resize(420, 360);
}

void TCustomizeLayoutForm::Apply() {
  FSite.setTabPosition(Qt::AllDockWidgetAreas, TabPositionBox->currentIndex() == 0 ? QTabWidget::North : QTabWidget::South);
  for (int Row = 0; Row < int(FDocks.size()); ++Row) {
    QDockWidget* D = FDocks[std::size_t(Row)];
    if (!D) continue;  // gone while the dialog was open
    const bool Floating = PanelsGrid->item(Row, ColFloating)->checkState() == Qt::Checked;
    if ((D->features() & QDockWidget::DockWidgetFloatable) && D->isFloating() != Floating) D->setFloating(Floating);
    const bool Shown = PanelsGrid->item(Row, ColShown)->checkState() == Qt::Checked;
    // Floating is settled first, because this test reads the new state: a panel that is to be
    // shown docked but has no area yet would have no place in the window, so it goes to the top
    // area.
    if (Shown && FSite.dockWidgetArea(D) == Qt::NoDockWidgetArea && !D->isFloating())
      FSite.addDockWidget(Qt::TopDockWidgetArea, D);
    D->setVisible(Shown);
  }
}

}  // namespace vyn
