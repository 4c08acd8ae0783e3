// A main window's docking state is checked before the window takes it: every state a window
// writes passes, whatever its panels do (docked, tabbed, nested, floating, with tool bars); a
// damaged one (which Qt's reader would follow outside its arrays) is refused with the reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include <string>
#include <vector>

#include "support/ui/dockstate.h"

namespace vyn {
namespace {

std::string Bytes(const QByteArray& B) { return std::string(B.constData(), std::size_t(B.size())); }

QDockWidget* Panel(QMainWindow& W, const char* Name, Qt::DockWidgetArea Area) {
  auto* D = new QDockWidget(QString::fromLatin1(Name), &W);
  D->setObjectName(QString::fromLatin1(Name));
  W.addDockWidget(Area, D);
  return D;
}

// The states of one window as its panels move: standard, tabbed and split, floating and hidden.
std::vector<std::string> StatesOfAWindow() {
  QMainWindow W;
  W.resize(900, 600);
  W.addToolBar(QStringLiteral("Short cuts"))->setObjectName(QStringLiteral("Bar"));
  QDockWidget* A = Panel(W, "Tree", Qt::LeftDockWidgetArea);
  QDockWidget* B = Panel(W, "Model", Qt::RightDockWidgetArea);
  QDockWidget* C = Panel(W, "Table", Qt::BottomDockWidgetArea);
  QDockWidget* D = Panel(W, "Graph", Qt::BottomDockWidgetArea);
  W.show();
  QApplication::processEvents();
  std::vector<std::string> States{Bytes(W.saveState(1))};
  W.tabifyDockWidget(C, D);
  W.splitDockWidget(A, B, Qt::Vertical);
  QApplication::processEvents();
  States.push_back(Bytes(W.saveState(1)));
  C->setFloating(true);
  D->hide();
  QApplication::processEvents();
  States.push_back(Bytes(W.saveState(1)));
  return States;
}

TEST(DockState, EveryStateAWindowWritesPassesAndEveryCutOneIsRefused) {
  for (const std::string& S : StatesOfAWindow()) {
    std::string Why;
    EXPECT_TRUE(DockStateWellFormed(S, &Why)) << Why;
    // Cut short, it is refused, except where a part ends: after the version, after the dock
    // areas (the tool bars follow).
    std::vector<std::size_t> Taken;
    for (std::size_t Cut = 0; Cut < S.size(); ++Cut)
      if (DockStateWellFormed(S.substr(0, Cut))) Taken.push_back(Cut);
    ASSERT_EQ(Taken.size(), 2u);
    EXPECT_EQ(Taken[0], 8u);
    EXPECT_EQ(static_cast<unsigned char>(S[Taken[1]]), 0xfc);  // the tool bars' part
  }
}

TEST(DockState, ADamagedStateIsRefusedWithItsReason) {
  const std::string Good = StatesOfAWindow().front();
  // The layout: version marker and version (8 bytes), the dock areas' marker, their count.
  ASSERT_EQ(static_cast<unsigned char>(Good[8]), 0xfd);
  const auto With = [&](std::size_t At, std::string Bytes) {
    std::string S = Good;
    S.replace(At, Bytes.size(), Bytes);
    return S;
  };
  const struct {
    std::string State, Why;
  } Cases[] = {
      // A count of areas that reads hundreds of thousands (a project whose state was damaged so).
      {With(9, std::string("\x00\x04\x0e\x6e", 4)), "265838 dock areas"},
      {With(13, std::string("\x00\x00\x00\x07", 4)), "dock area 7"},
      {With(0, std::string("\x00\x00\x00\xfe", 4)), "no window state"},
      {Good + "\x01", "an unknown part"},
      {std::string(), "it ends early"},
  };
  for (const auto& C : Cases) {
    std::string Why;
    EXPECT_FALSE(DockStateWellFormed(C.State, &Why)) << C.Why;
    EXPECT_EQ(Why, C.Why);
  }
}

}  // namespace
}  // namespace vyn
