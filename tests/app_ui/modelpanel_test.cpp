// The model panel offscreen: drops from the palette, moving by mouse and keys, the rubber band,
// the clipboard keys, and a picture of an engine with the "Gas Path" palette.
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/allclasses.h"
#include "app/complibform.h"
#include "app/ui/complibwindow.h"
#include "model/project/complib.h"
#include "model/ui/modelpanel.h"
#include "support/messages.h"

namespace vyn {
namespace {

void DropFromPalette(TModelPanelView& V, const char* Class, QPoint At) {
  QMimeData Mime;
  Mime.setData(PalettePanelMimeType, QByteArray(Class));
  ASSERT_TRUE(V.DropMime(Mime, At));
}

class ModelPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    M.StretchHandle1.SetSnapToGrid(true);
    V = std::make_unique<TModelPanelView>(M);
    V->resize(800, 500);
    V->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(V.get()));
  }
  TScopedHeadlessMessages Msgs;
  TModelform M;
  std::unique_ptr<TModelPanelView> V;
};

TEST_F(ModelPanel, DropMoveBandAndClipboard) {
  DropFromPalette(*V, "TComprform", {100, 100});
  ASSERT_EQ(M.ModelBox().size(), 1u);
  TVyncomp& C = *M.ModelBox()[0];
  EXPECT_EQ(C.Left, 64);
  EXPECT_EQ(C.Top, 64);

  // Drag the selected compressor by (+20, +10): the panel goes to (84, 74) put on the grid, its
  // handle 2 pixels around it.
  QTest::mousePress(V.get(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(V.get(), QPoint(110, 105));
  QMouseEvent Move(QEvent::MouseMove, QPointF(120, 110), QPointF(120, 110), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(V.get(), &Move);
  QTest::mouseRelease(V.get(), Qt::LeftButton, {}, QPoint(120, 110));
  EXPECT_EQ(C.Left, 88);
  EXPECT_EQ(C.Top, 72);
  // Shift+Ctrl+Right: 10 pixels.
  QTest::keyClick(V.get(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(C.Left, 98);

  DropFromPalette(*V, "TDuctForm", {400, 100});
  // A rubber band over both selects both.
  QTest::mouseClick(V.get(), Qt::LeftButton, {}, QPoint(700, 400));  // empty: clears
  EXPECT_FALSE(M.StretchHandle1.Attached());
  QTest::mousePress(V.get(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(V.get(), QPoint(300, 200));
  QTest::mouseRelease(V.get(), Qt::LeftButton, {}, QPoint(500, 200));
  EXPECT_EQ(M.StretchHandle1.ChildCount(), 2);

  QTest::keyClick(V.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(VynCompClipboardList.size(), 2u);
  for (int i = 0; i < 3; ++i) QTest::keyClick(V.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(M.ModelBox().size(), 8u);
  EXPECT_EQ(M.StretchHandle1.ChildCount(), 2);  // the last paste is selected
}

// Without a grid, as the program has it: a click on a component selects it and moves nothing,
// also at the panel's edge (the turbojet's inlet stands at Left 0), and so does a drag that comes
// back to where it began; neither counts as a change. A drag moves the component by the mouse's
// step.
TEST_F(ModelPanel, AClickMovesNothingADragFollowsTheMouse) {
  M.StretchHandle1.SetSnapToGrid(false);
  DropFromPalette(*V, "TInlet", {100, 100});
  TVyncomp& C = *M.ModelBox()[0];
  const auto Drag = [&](QPoint From, std::initializer_list<QPoint> Through) {
    QTest::mousePress(V.get(), Qt::LeftButton, {}, From);
    QPoint At = From;
    for (const QPoint P : Through) {
      QMouseEvent Move(QEvent::MouseMove, QPointF(P), QPointF(P), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(V.get(), &Move);
      At = P;
    }
    QTest::mouseRelease(V.get(), Qt::LeftButton, {}, At);
  };
  for (const QPoint Place : {QPoint(0, 40), QPoint(40, 0), QPoint(0, 0), QPoint(120, 90)}) {
    SCOPED_TRACE(testing::Message() << "at " << Place.x() << ", " << Place.y());
    // Unselected and unchanged, as in a project just opened.
    M.StretchHandle1.Detach();
    C.Left = Place.x(), C.Top = Place.y();
    M.SetChangeStatus(false, ctModel);
    V->Changed();
    const QPoint Middle(C.Left + C.Width / 2, C.Top + C.Height / 2);
    Drag(Middle, {});  // a click selects it
    ASSERT_TRUE(M.StretchHandle1.ChildAttached(&C));
    Drag(Middle, {});  // a click on the selection
    Drag(Middle, {Middle + QPoint(25, 15), Middle});  // away and back
    EXPECT_EQ(QPoint(C.Left, C.Top), Place);
    EXPECT_FALSE(M.Modified);
    Drag(Middle, {Middle + QPoint(30, 20)});
    EXPECT_EQ(QPoint(C.Left, C.Top), Place + QPoint(30, 20));
    EXPECT_TRUE(M.Modified);
  }
}

// A command of the panel that fails after it changed the model (here the selection's follow-up
// fails once the pasted or dropped component is in) says so, named, and leaves the model counted
// as changed: leaving the node or closing asks before the change is lost.
TEST_F(ModelPanel, ACommandThatFailsHalfWayCountsAsAChange) {
  DropFromPalette(*V, "TComprform", {100, 100});
  QTest::keyClick(V.get(), Qt::Key_C, Qt::ControlModifier);
  M.OnSelectionChanged = [] { throw std::runtime_error("made to fail"); };
  const auto Failed = [&](const std::string& Command, const std::function<void()>& Run) {
    SCOPED_TRACE(Command);
    M.SetChangeStatus(false, ctModel);
    Msgs->Clear();
    const std::size_t Before = M.ModelBox().size();
    Run();
    EXPECT_EQ(M.ModelBox().size(), Before + 1);
    ASSERT_FALSE(Msgs->Messages().empty());
    EXPECT_EQ(Msgs->Messages()[0].Text, "\"" + Command + "\" failed:\r\nmade to fail");
    EXPECT_TRUE(M.Modified);
    EXPECT_TRUE(M.ProjectModified);
  };
  Failed("Ctrl+V", [&] { QTest::keyClick(V.get(), Qt::Key_V, Qt::ControlModifier); });
  Failed("Paste", [&] {
    QMenu* Menu = V->ContextMenu();
    for (QAction* A : Menu->actions())
      if (A->text() == "&Paste") A->trigger();
    delete Menu;
  });
  Failed("Drop on the model panel", [&] {
    QMimeData Mime;
    Mime.setData(PalettePanelMimeType, QByteArray("TDuctForm"));
    QDragEnterEvent Enter(QPoint(400, 300), Qt::CopyAction, &Mime, Qt::LeftButton, {});
    QApplication::sendEvent(V.get(), &Enter);
    QDropEvent Drop(QPointF(400, 300), Qt::CopyAction, &Mime, Qt::LeftButton, {});
    QApplication::sendEvent(V.get(), &Drop);
  });
  M.OnSelectionChanged = nullptr;
}

TEST(Screens, ModelPanelWithGasPathPalette) {
  const char* Dir = std::getenv("VYN_SCREENS_DIR");
  if (!Dir || !*Dir) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  RegisterAllClasses();
  TScopedHeadlessMessages Msgs;
  TModelform M;
  M.StretchHandle1.SetSnapToGrid(true);
  QWidget Window;
  auto* Layout = new QVBoxLayout(&Window);
  std::vector<std::unique_ptr<TComplibform>> Palettes = NewStandardPalettes();
  auto* Palette = new TComplibWindow(*Palettes[0], &Window);
  Layout->addWidget(Palette);
  auto* View = new TModelPanelView(M, &Window);
  Layout->addWidget(View, 1);
  Window.resize(900, 520);
  // A turbojet along the gas path, the panels a little apart (touching points whose preset
  // stations differ would ask for the station number).
  int X = 40;
  for (const char* Class : {"TInlet", "TComprform", "TCombustor", "TDuctForm", "TExhNozzleForm"}) {
    const TVyncomp& P = *ComponentPalette().FindPanel(Class);
    DropFromPalette(*View, Class, {X + P.Width / 2, 80 + P.Height / 2});
    X += P.Width + 24;
  }
  DropFromPalette(*View, "TFuelCtrlForm", {200, 260});
  DropFromPalette(*View, "TManualCaseCtrlForm", {400, 260});
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  QTest::qWait(30);
  EXPECT_TRUE(Window.grab().save(QDir(Dir).filePath("model-panel-gas-path.png")));
}

}  // namespace
}  // namespace vyn
