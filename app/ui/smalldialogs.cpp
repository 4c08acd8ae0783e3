/*
 * Holds the small windows of the desktop program: the about box, the list of open windows, the
 * list of a main window's docking panels and the splash screen. The two list dialogs only let the
 * user pick; after the dialog is accepted, the caller asks SelectForm or ShowSelected to bring the
 * choice forward. The window list finds its window again by title, while the docking list keeps a
 * pointer to the panel in each row. The dialogs share the helpers for button rows and help
 * buttons.
 */
#include "app/ui/smalldialogs.h"

#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/desktopservices.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/fieldform.h"
#include "numfields/ui/viewhook.h"

namespace vyn {

namespace {

// The stretch comes first and pushes the buttons to the right. The row has no parent yet; the
// dialog's addLayout takes ownership of it.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> Buttons) {
  auto* Row = new QHBoxLayout;
  Row->addStretch(1);
  for (QPushButton* B : Buttons) Row->addWidget(B);
  return Row;
}

// The presenter is looked up at the click, not when the button is made. Parent is the context of
// the connection, so the connection ends with the dialog.
QPushButton* HelpButton(QWidget* Parent, int HelpContext) {
  auto* B = new QPushButton(QObject::tr("&Help"), Parent);
  QObject::connect(B, &QPushButton::clicked, Parent, [HelpContext] { FormPresenter().ShowHelp(HelpContext); });
  return B;
}

// With an empty address the text becomes a plain label that cannot be clicked. Otherwise text and
// address are escaped, so that characters such as & or < do not break the markup. The address is
// captured by copy because the caller's info may be gone when the link is clicked.
QLabel* Link(const std::string& Text, const std::string& Address, QWidget* Parent) {
  auto* L = new QLabel(Parent);
  if (Address.empty()) {
    L->setText(QStr(Text));
  } else {
    L->setText("<a href=\"" + QStr(Address).toHtmlEscaped() + "\">" + QStr(Text).toHtmlEscaped() + "</a>");
    L->setTextFormat(Qt::RichText);
    QObject::connect(L, &QLabel::linkActivated, L, [Address] { ShellOpen(Address); });
  }
  return L;
}

}  // namespace

// ---- about box ------------------------------------------------------------------------------------

TAboutBox::TAboutBox(const TAboutInfo& Info, QWidget* Parent) : QDialog(Parent) {
  setObjectName("AboutBox");
  setWindowTitle(QStr(Info.Caption));
  auto* Layout = new QVBoxLayout(this);
  auto* Title = new QLabel(QStr(Info.ProductName), this);
  QFont F = Title->font();
  F.setPointSize(F.pointSize() + 6);
  F.setBold(true);
  Title->setFont(F);
  Layout->addWidget(Link("Vyn", Info.ProductPage, this));
  Layout->addWidget(Title);
  auto* Grid = new QGridLayout;
  // Adds one caption and value pair below the rows so far and returns the value label so that it
  // can be kept. An empty QGridLayout already reports one row, so the three pairs land in rows 1,
  // 2 and 3 and row 0 stays empty.
  const auto Row = [this, Grid](const char* Caption, const std::string& Value) {
    const int R = Grid->rowCount();
    Grid->addWidget(new QLabel(tr(Caption), this), R, 0);
    auto* V = new QLabel(QStr(Value), this);
    V->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Grid->addWidget(V, R, 1);
    return V;
  };
  FileVersionLabel = Row("File Version", Info.FileVersion);
  ProductVersionLabel = Row("Product Version", Info.ProductVersion);
  LegalCopyrightLabel = Row("Copyright:", Info.LegalCopyright);
  Layout->addLayout(Grid);
  auto* Line = new QFrame(this);
  Line->setFrameShape(QFrame::HLine);
  Layout->addWidget(Line);
  Layout->addWidget(Link(Info.CompanyName, Info.CompanyPage, this));
  auto* Ok = new QPushButton(tr("OK"), this);
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  Layout->addLayout(ButtonRow({Ok, HelpButton(this, Info.HelpContext)}));
}

// ---- window list ----------------------------------------------------------------------------------

TWListForm::TWListForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("WListForm");
  setWindowTitle(tr("Vyn Window List"));
  auto* Layout = new QVBoxLayout(this);
  WlistBox = new QListWidget(this);
  WlistBox->setSortingEnabled(true);
  Layout->addWidget(WlistBox);
  auto* Ok = new QPushButton(tr("OK"), this);
  auto* Cancel = new QPushButton(tr("Cancel"), this);
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double click makes the row current before the dialog is accepted, so SelectForm finds it as
  // it does after OK.
  connect(WlistBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  Layout->addLayout(ButtonRow({Ok, Cancel, HelpButton(this, 20118)}));
  resize(360, 300);
}

// Lists the titles of the visible top-level windows, leaving out this dialog and windows without a
// title, which would give blank rows.
void TWListForm::FillList() {
  WlistBox->clear();
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W != this && W->isVisible() && !W->windowTitle().isEmpty()) WlistBox->addItem(W->windowTitle());
}

// Filling at show time keeps the list current when the same dialog object is shown again.
void TWListForm::showEvent(QShowEvent* Event) {
  FillList();
  QDialog::showEvent(Event);
}

// A row holds just the title, so the windows are searched anew and the first visible match is
// taken. The result is false when no row is current or the window has been closed, hidden or
// renamed since the list was filled.
bool TWListForm::SelectForm() {
  const QListWidgetItem* Item = WlistBox->currentItem();
  if (!Item) return false;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W != this && W->isVisible() && W->windowTitle() == Item->text()) {
      // A minimized window still counts as visible, but raising it would not restore it.
      if (W->isMinimized()) W->showNormal();
      W->raise();
      W->activateWindow();
      return true;
    }
  return false;
}

// ---- docking window list --------------------------------------------------------------------------

TDockWindowListForm::TDockWindowListForm(QMainWindow& Site, QWidget* Parent, const QString& Caption)
    : QDialog(Parent), FSite(Site) {
  setObjectName("DockWindowListForm");
  setWindowTitle(Caption.isEmpty() ? tr("Window List") : Caption);
  auto* Layout = new QVBoxLayout(this);
  lvWindows = new QTreeWidget(this);
  lvWindows->setColumnCount(2);
  lvWindows->setHeaderLabels({tr("Name"), tr("State")});
  lvWindows->setColumnWidth(0, 150);
  lvWindows->setRootIsDecorated(false);
  lvWindows->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvWindows->setSortingEnabled(true);
  lvWindows->sortByColumn(0, Qt::AscendingOrder);
  lvWindows->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvWindows, &QWidget::customContextMenuRequested, this, [this](const QPoint& P) {
    QMenu Menu(this);
    QAction* Toggle = Menu.addAction(tr("&Toggle Show/Hide"));
    Toggle->setToolTip(tr("Toggle show/hide"));
    // The position arrives in viewport coordinates, hence the mapping through the viewport. A
    // dismissed menu returns null, which differs from Toggle, so nothing changes.
    if (Menu.exec(lvWindows->viewport()->mapToGlobal(P)) == Toggle) ToggleSelected();
  });
  Layout->addWidget(lvWindows);
  auto* Refresh = new QPushButton(tr("Refresh"), this);
  connect(Refresh, &QPushButton::clicked, this, &TDockWindowListForm::UpdateWindow);
  btnOK = new QPushButton(tr("OK"), this);
  btnOK->setDefault(true);
  auto* Cancel = new QPushButton(tr("Cancel"), this);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvWindows, &QTreeWidget::itemSelectionChanged, this,
          [this] { btnOK->setEnabled(!lvWindows->selectedItems().isEmpty()); });
  connect(lvWindows, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* Row = ButtonRow({btnOK, Cancel, HelpButton(this, 0)});
  // Index 0 lies before the row's stretch, which puts Refresh at the left edge, apart from the
  // other buttons.
  Row->insertWidget(0, Refresh);
  Layout->addLayout(Row);
  // The first fill has to wait until btnOK exists, because UpdateWindow sets its state.
  UpdateWindow();
  resize(360, 300);
}

// Rebuilds the rows and restores the current one by its title, since clear() deletes the items. If
// "Cases" was current and has just been hidden, its new row is current again and reads "Hidden".
void TDockWindowListForm::UpdateWindow() {
  const QString Selected = lvWindows->currentItem() ? lvWindows->currentItem()->text(0) : QString();
  lvWindows->clear();
  for (QDockWidget* D : FSite.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Hidden is tested first, so a floating panel that is hidden reads "Hidden" and not
    // "Floating".
    const QString State = D->isHidden() ? tr("Hidden") : D->isFloating() ? tr("Floating") : tr("Docked");
    auto* Item = new QTreeWidgetItem(lvWindows, {D->windowTitle(), State});
    Item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(D)));
    if (D->windowTitle() == Selected) lvWindows->setCurrentItem(Item);
  }
  // Set directly because clearing the list need not emit a selection change; an empty list must
  // leave OK disabled.
  btnOK->setEnabled(!lvWindows->selectedItems().isEmpty());
}

// A hidden panel is shown; a docked or floating one is hidden. UpdateWindow then deletes Item, so
// it must not be used after that call. The focus returns to the list for further use by keyboard.
void TDockWindowListForm::ToggleSelected() {
  QTreeWidgetItem* Item = lvWindows->currentItem();
  if (!Item) return;
  if (auto* D = qobject_cast<QDockWidget*>(Item->data(0, Qt::UserRole).value<QObject*>())) D->setVisible(D->isHidden());
  UpdateWindow();
  lvWindows->setFocus();
}

// Meant to be called after the dialog is accepted. show() brings back a hidden panel, and raise()
// puts it in front when it shares its place with others as a tab. Returns false when no row is
// current.
bool TDockWindowListForm::ShowSelected() {
  QTreeWidgetItem* Item = lvWindows->currentItem();
  if (!Item) return false;
  auto* D = qobject_cast<QDockWidget*>(Item->data(0, Qt::UserRole).value<QObject*>());
  if (!D) return false;
  D->show();
  D->raise();
  return true;
}

// ---- splash screen --------------------------------------------------------------------------------

TSplashForm::TSplashForm(int MinimumMs, QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashForm");
  setFixedSize(400, 400);
  setAutoFillBackground(true);
  // The labels inherit this palette, which gives them white text on the dark background.
  QPalette P = palette();
  P.setColor(QPalette::Window, QColor(24, 44, 78));
  P.setColor(QPalette::WindowText, Qt::white);
  setPalette(P);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(30, 40, 30, 30);
  auto* Name = new QLabel(tr("Vyn"), this);
  QFont F = Name->font();
  F.setPointSize(48);
  F.setBold(true);
  Name->setFont(F);
  Layout->addWidget(Name);
  auto* Line1 = new QLabel(tr("Gas turbine simulation program"), this);
  auto* Line2 = new QLabel(tr("performance, design and off-design, transients"), this);
  Layout->addWidget(Line1);
  Layout->addWidget(Line2);
  Layout->addStretch(1);
  ProductNameLabel = new QLabel(QStr(ApplicTitle_and_Version.empty() ? "VYN 11" : ApplicTitle_and_Version), this);
  QFont G = ProductNameLabel->font();
  G.setPointSize(16);
  ProductNameLabel->setFont(G);
  Layout->addWidget(ProductNameLabel);
  Layout->addWidget(new QLabel(tr("loading..."), this));
  // Needs the fixed size set above. On an available area of 1920 by 1040 at the origin, the centre
  // (959, 519) less the form's own (199, 199) gives (760, 320).
  if (QScreen* S = QGuiApplication::primaryScreen()) move(S->availableGeometry().center() - rect().center());
  // The timer only raises a flag and does not close the form. It fires from the event loop, so
  // even a zero or negative time leaves the flag unset until events are processed.
  QTimer::singleShot(std::max(0, MinimumMs), this, [this] { FTimeUp = true; });
}

}  // namespace vyn
