// The component palettes of the main window as a new user meets them: every standard palette a
// tab at the first start, "Gas Path" in front; the View commands doing what their captions say
// ("Show all libraries", "Hide all libraries", "Library List", "Customize Layout"); the choices
// kept for the next start; the palette's status line with the program's version; and a palette
// button's tooltip that names the component it makes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/mainfrm.h"
#include "app/ui/complibwindow.h"
#include "app/ui/mainwindow.h"
#include "kernel/thermo/vyntypes.h"
#include "support/jzutil.h"
#include "support/xmlnode.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

// Runs Action on the next modal dialog once it shows (its exec waits meanwhile).
void OnNextDialog(std::function<void(QDialog&)> Action) {
  auto* Poll = new QTimer;
  QObject::connect(Poll, &QTimer::timeout, [Poll, Action] {
    if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget()); D && D->isVisible()) {
      Poll->stop();
      Poll->deleteLater();
      Action(*D);
    }
  });
  Poll->start(20);
}

bool Open(const QDockWidget* W) { return W->toggleViewAction()->isChecked(); }

struct TStartedMain {
  TMainFrm Main;
  std::unique_ptr<TMainWindow> Window = std::make_unique<TMainWindow>(Main, std::vector<std::string>{});
  TStartedMain() {
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // The start sequence runs once the window shows; it docks the palettes.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Palettes().empty(); }));
  }
  std::vector<TComplibWindow*> Palettes() const { return Window->PaletteWindows(); }
  TComplibWindow* Palette(const char* Caption) const {
    for (TComplibWindow* W : Palettes())
      if (W->windowTitle() == Caption) return W;
    return nullptr;
  }
};

TEST(Palettes, EveryStandardPaletteIsATabAtTheFirstStartGasPathInFront) {
  TScopedHome Home;
  TStartedMain S;
  const std::vector<TComplibWindow*> All = S.Palettes();
  ASSERT_EQ(All.size(), 11u);
  TComplibWindow* GasPath = All.front();
  EXPECT_EQ(GasPath->windowTitle(), "Gas Path");
  for (TComplibWindow* W : All) {
    EXPECT_TRUE(Open(W)) << W->windowTitle().toStdString();
    if (W != GasPath) {
      EXPECT_TRUE(S.Window->tabifiedDockWidgets(GasPath).contains(W)) << W->windowTitle().toStdString();
    }
    // The status line names the program's version, not a placeholder.
    EXPECT_EQ(W->findChildren<QLabel*>().back()->text().toStdString(), " version " + ProgramFileVersion());
  }
  EXPECT_FALSE(GasPath->visibleRegion().isEmpty());
  EXPECT_TRUE(S.Palette("Controls")->visibleRegion().isEmpty());  // a tab behind it
}

TEST(Palettes, ViewCommandsDoWhatTheirCaptionsSay) {
  TScopedHome Home;
  TStartedMain S;
  TComplibWindow* Controls = S.Palette("Controls");
  ASSERT_NE(Controls, nullptr);
  S.Window->mfHideAllLibsAction->trigger();
  for (TComplibWindow* W : S.Palettes()) EXPECT_FALSE(Open(W));
  S.Window->mfShowAllLibsAction->trigger();
  for (TComplibWindow* W : S.Palettes()) EXPECT_TRUE(Open(W)) << W->windowTitle().toStdString();
  EXPECT_FALSE(S.Palettes().front()->visibleRegion().isEmpty());

  // "Library List" lists the palettes under its own caption.
  QString Title;
  int Rows = 0;
  OnNextDialog([&](QDialog& D) {
    Title = D.windowTitle();
    if (auto* List = D.findChild<QTreeWidget*>()) Rows = List->topLevelItemCount();
    D.reject();
  });
  S.Window->mfLibraryListAction->trigger();
  EXPECT_EQ(Title, "Library List");
  EXPECT_EQ(Rows, 11);

  // "Customize Layout": Controls unticked goes, the tabs go to the top.
  QMenu* View = nullptr;
  for (QAction* A : S.Window->menuBar()->actions())
    if (A->text() == "&View") View = A->menu();
  ASSERT_NE(View, nullptr);
  EXPECT_TRUE(View->actions().contains(S.Window->mfCustomizeLayoutAction));
  EXPECT_EQ(S.Window->mfCustomizeLayoutAction->text(), "&Customize Layout");
  OnNextDialog([](QDialog& D) {
    auto* Grid = D.findChild<QTableWidget*>("PanelsGrid");
    ASSERT_NE(Grid, nullptr);
    for (int r = 0; r < Grid->rowCount(); ++r)
      if (Grid->item(r, 0)->text() == "Controls") Grid->item(r, 1)->setCheckState(Qt::Unchecked);
    D.findChild<QComboBox*>("TabPositionBox")->setCurrentIndex(0);
    D.accept();
  });
  S.Window->mfCustomizeLayoutAction->trigger();
  EXPECT_FALSE(Open(Controls));
  EXPECT_TRUE(Open(S.Palette("Gas Path")));
  EXPECT_EQ(S.Window->tabPosition(Qt::TopDockWidgetArea), QTabWidget::North);
}

// What the user chose of the palettes holds at the next start, also when the session ended
// without the main window closing in order.
TEST(Palettes, ChoicesAreKeptForTheNextStart) {
  TScopedHome Home;
  {
    TStartedMain S;
    S.Palette("Scheduling")->hide();
    S.Palette("Auxiliary")->raise();
    // The window keeps its layout a moment after the last change.
    const auto Kept = [&] {
      if (!std::filesystem::exists(MainDockingLayoutXmlFile)) return false;
      TXmlDocument Doc;
      try {
        Doc.LoadFromFile(MainDockingLayoutXmlFile);
      } catch (const std::exception&) {
        return false;  // still being written
      }
      return Doc.Root().ReadString("State", "") == S.Window->saveState().toBase64().toStdString();
    };
    EXPECT_TRUE(QTest::qWaitFor(Kept, 5000));
  }
  TStartedMain Again;
  EXPECT_FALSE(Open(Again.Palette("Scheduling")));
  EXPECT_TRUE(Open(Again.Palette("Controls")));
  EXPECT_FALSE(Again.Palette("Auxiliary")->visibleRegion().isEmpty());
}

TEST(Palettes, ButtonTooltipNamesTheComponent) {
  TScopedHome Home;
  TStartedMain S;
  TComplibWindow* GasPath = S.Palette("Gas Path");
  auto* Burner = GasPath->findChild<QToolButton*>("TCombustor");
  ASSERT_NE(Burner, nullptr);
  QHelpEvent Ask(QEvent::ToolTip, QPoint(5, 5), Burner->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Burner, &Ask);
  EXPECT_EQ(Burner->toolTip(), "<b>Combustor</b><br>Combustor or Afterburner");
  auto* Nozzle = GasPath->findChild<QToolButton*>("TExhNozzleForm");
  ASSERT_NE(Nozzle, nullptr);
  QApplication::sendEvent(Nozzle, &Ask);
  EXPECT_TRUE(Nozzle->toolTip().startsWith("<b>")) << Nozzle->toolTip().toStdString();
  EXPECT_TRUE(Nozzle->toolTip().endsWith("Convergent or Con-Di exhaust")) << Nozzle->toolTip().toStdString();
  EXPECT_TRUE(Home.Messages->Messages().empty());
}

}  // namespace
}  // namespace vyn
