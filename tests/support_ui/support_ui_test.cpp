// The Qt faces of the support layer, driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QTableWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/progress.h"
#include "support/ui/confirmdialog.h"
#include "support/ui/customizelayout.h"
#include "support/ui/filefilters.h"
#include "support/ui/flowtoolbar.h"
#include "support/ui/progressdialog.h"
#include "support/ui/qtmessages.h"
#include "support/ui/scrollingpaintbox.h"

namespace vyn {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_support_ui";
    static char* argv[] = {name, nullptr};
    App = new QApplication(argc, argv);
  }
  void TearDown() override { delete App; }
  QApplication* App = nullptr;
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs Action on the modal dialog that the next call opens.
void WhenModal(std::function<void(QWidget*)> Action) {
  QTimer::singleShot(0, [Action] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    Action(w);
  });
}

struct ProgressDialogTest : ::testing::Test {
  void SetUp() override { InstallQtProgressBoxes(); }
  void TearDown() override { SetProgressViewFactory(nullptr); }
};

TEST_F(ProgressDialogTest, CancelButtonStopsTheWork) {
  TProgressBox box;
  box.Caption = "Copying";
  box.Show();
  auto* dlg = dynamic_cast<TProgressDialog*>(box.View());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->windowTitle(), "Copying");
  EXPECT_FALSE(dlg->PauseBtn->isVisible());

  int steps = 0;
  QTimer::singleShot(0, dlg->CancelBtn, &QPushButton::click);
  while (steps < 1000 && !box.AddProgress_or_Exit(0.4)) ++steps;
  EXPECT_LT(steps, 1000);
  EXPECT_TRUE(box.ExitLoop);
  EXPECT_EQ(dlg->ProgressBar->value(), box.ProgressBar.Position);
}

TEST_F(ProgressDialogTest, CancelWhilePausedEndsTheWait) {
  TProgressBox box;
  box.ShowPlayPauseButtons();
  box.Show();
  auto* dlg = dynamic_cast<TProgressDialog*>(box.View());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->PlayBtn->isChecked());
  dlg->PauseBtn->click();
  EXPECT_TRUE(box.Paused());
  EXPECT_TRUE(dlg->PauseBtn->isChecked());
  // The poll waits in the pause until the Cancel click, which arrives a little later.
  QTimer::singleShot(20, dlg->CancelBtn, &QPushButton::click);
  EXPECT_TRUE(box.AddProgress_or_Exit(10));
  EXPECT_FALSE(box.Paused());
  EXPECT_TRUE(dlg->PlayBtn->isChecked());
}

TEST_F(ProgressDialogTest, EnterTogglesPauseAndEscapeCancels) {
  TProgressBox box;
  box.ShowPlayPauseButtons();
  box.Show();
  auto* dlg = dynamic_cast<TProgressDialog*>(box.View());
  ASSERT_NE(dlg, nullptr);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(dlg, &enter);
  EXPECT_TRUE(box.Paused());
  QApplication::sendEvent(dlg, &enter);
  EXPECT_FALSE(box.Paused());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dlg, &esc);
  EXPECT_TRUE(box.ExitLoop);
  EXPECT_TRUE(dlg->isVisible());  // the work, not the key, closes the window
}

// The box takes the activation for its work and hands it back to the window the user worked in
// when it goes, also when the window system grants it the activation only after it went (a short
// run): a hidden active box would leave every window's keys dead.
TEST_F(ProgressDialogTest, GoingTheBoxHandsTheActivationBack) {
  QWidget Window;
  Window.show();
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  TProgressBox box;
  // A run long enough for the box to become active, then a short one: the box asks for the
  // activation and goes before the window system grants it.
  for (const bool Short : {false, true}) {
    SCOPED_TRACE(Short ? "gone before it was active" : "active while it showed");
    box.Show();
    auto* dlg = dynamic_cast<TProgressDialog*>(box.View());
    ASSERT_NE(dlg, nullptr);
    dlg->FocusBox();
    if (!Short) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg; }));
    }
    box.Hide();
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return QApplication::activeWindow() == &Window && QGuiApplication::focusWindow() == Window.windowHandle();
    }));
    EXPECT_FALSE(dlg->isVisible());
  }
}

TEST(ConfirmDialog, TickedNoIsRememberedAsAlwaysNo) {
  TQtConfirmOptionDialog qt;
  SetConfirmOptionDialog(&qt);
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TConfirmOptionAndSetForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Save");
    EXPECT_EQ(form->QuestionLabel->text(), "Save the table?");
    EXPECT_TRUE(form->NoBtn->isDefault());
    form->SetOptionCheckBox->setChecked(true);
    form->NoBtn->click();
  });
  int index = -1;
  EXPECT_FALSE(ShowConfirmOptionAndSetDlg("Save", "Save the table?", "Do not ask again", index));
  EXPECT_EQ(index, 2);

  WhenModal([](QWidget* w) { qobject_cast<TConfirmOptionAndSetForm*>(w)->YesBtn->click(); });
  EXPECT_TRUE(ShowConfirmOptionAndSetDlg("Save", "Save the table?", "Do not ask again", index));
  EXPECT_EQ(index, 0);

  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });  // closed: counts as No
  EXPECT_FALSE(ShowConfirmOptionAndSetDlg("Save", "Save the table?", "Do not ask again", index));
  SetConfirmOptionDialog(nullptr);
}

TEST(QtMessages, ButtonsMapToModalResults) {
  TQtMessageService service;
  WhenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Confirm");
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);  // above a run's progress box
    EXPECT_EQ(box->buttons().size(), 3);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&No") b->click();
  });
  EXPECT_EQ(service.MessageDlg("Overwrite?", TMsgDlgType::mtConfirmation, mbYesNoCancel, 81302),
            mrNo);

  int helpAsked = 0;
  service.OnHelp = [&](int Ctx) { helpAsked = Ctx; };
  WhenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&Help") b->click();
    // Help keeps the box: press Enter on the reopened box (its default button is OK).
    QTimer::singleShot(0, [] {
      auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(again, nullptr);
      again->defaultButton()->click();
    });
  });
  EXPECT_EQ(service.MessageDlg("Cannot open", TMsgDlgType::mtError, mbOK | mbHelp, 81302), mrOk);
  EXPECT_EQ(helpAsked, 81302);

  WhenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->reject(); });
  EXPECT_EQ(service.MessageDlg("Stop?", TMsgDlgType::mtWarning, mbYesNo, 0), mrNo);
}

// A question asked while a command of a window runs stands over that window, even while another
// window is the active one (a drop from the main window's palette onto a model window); a dialog
// open over it keeps the questions its own.
TEST(QtMessages, BoxesStandOverTheWindowOfTheCommand) {
  TQtMessageService service;
  QWidget Main, Model;
  Main.show();
  Model.show();
  Main.activateWindow();
  QWidget* Over = nullptr;
  const auto Note = [&Over](QWidget* w) {
    Over = w->parentWidget();
    qobject_cast<QMessageBox*>(w)->accept();
  };
  {
    TDialogParentScope Scope(&Model);
    EXPECT_EQ(DialogParentWindow(), &Model);
    WhenModal(Note);
    service.MessageDlg("Station?", TMsgDlgType::mtConfirmation, mbOK, 0);
    EXPECT_EQ(Over, &Model);
    QDialog Form(&Model);
    QTimer::singleShot(0, [&] {
      EXPECT_EQ(DialogParentWindow(), &Form);
      Form.reject();
    });
    Form.exec();
  }
  EXPECT_NE(DialogParentWindow(), &Model);
}

TEST(FileFilters, EntriesAsQtNamesThem) {
  EXPECT_EQ(QtNameFilters("Map files [*.map]|*.map|Text files [*.txt]|*.txt|All files|*.*"),
            (QStringList{"Map files (*.map)", "Text files (*.txt)", "All files (*)"}));
  EXPECT_EQ(QtNameFilters("SVG pictures (*.SVG)|*.SVG"), QStringList{"SVG pictures (*.svg *.SVG)"});
  QString Selected;
  EXPECT_EQ(QtFileFilter("Vyn Project files [*.mxl, *.xml]|*.mxl;*.xml|Vyn Project file [*.mxl]|*.mxl", 1, &Selected),
            "Vyn Project files (*.mxl *.xml);;Vyn Project file (*.mxl)");
  EXPECT_EQ(Selected, "Vyn Project files (*.mxl *.xml)");
}

// In a window too narrow for one row every button stays in sight: the bar takes more rows.
TEST(FlowToolBar, ButtonsWrapInsteadOfHiding) {
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  auto* Bar = new TFlowToolBar("Bar", &Host);
  Layout->addWidget(Bar);
  Layout->addStretch(1);
  for (const char* Caption : {"Graph", "Insert break", "Append break", "Insert group break", "Append group break",
                              "Table to file", "Append table", "Copy to clipboard", "Create report", "Help"})
    Bar->addAction(new QAction(Caption, Bar));
  auto* Hidden = new QAction("Hidden", Bar);
  Hidden->setVisible(false);
  Bar->addAction(Hidden);
  Host.resize(300, 400);
  Host.show();
  QApplication::processEvents();
  const QRect Inside = Bar->rect();
  int Rows = 0, LastTop = -1;
  for (QAction* A : Bar->actions()) {
    QToolButton* B = Bar->ButtonOf(A);
    ASSERT_NE(B, nullptr);
    if (A == Hidden) {
      EXPECT_FALSE(B->isVisible());
      continue;
    }
    EXPECT_TRUE(B->isVisible()) << A->text().toStdString();
    EXPECT_TRUE(Inside.contains(B->geometry())) << A->text().toStdString();
    if (B->y() != LastTop) ++Rows, LastTop = B->y();
  }
  EXPECT_GT(Rows, 1);
  Hidden->setVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(Bar->ButtonOf(Hidden)->isVisible());
}

TEST(CustomizeLayout, ShowsHidesFloatsAndPlacesTheTabs) {
  QMainWindow Site;
  auto* A = new QDockWidget("Alpha", &Site);
  auto* B = new QDockWidget("Beta", &Site);
  Site.addDockWidget(Qt::TopDockWidgetArea, A);
  Site.addDockWidget(Qt::TopDockWidgetArea, B);
  Site.show();
  QApplication::processEvents();
  TCustomizeLayoutForm Dlg(Site);
  ASSERT_EQ(Dlg.PanelsGrid->rowCount(), 2);
  EXPECT_EQ(Dlg.PanelsGrid->item(0, 0)->text(), "Alpha");
  Dlg.PanelsGrid->item(0, 1)->setCheckState(Qt::Unchecked);  // Alpha hidden
  Dlg.PanelsGrid->item(1, 2)->setCheckState(Qt::Checked);    // Beta floating
  Dlg.TabPositionBox->setCurrentIndex(0);
  Dlg.Apply();
  EXPECT_TRUE(A->isHidden());
  EXPECT_TRUE(B->isFloating());
  EXPECT_EQ(Site.tabPosition(Qt::TopDockWidgetArea), QTabWidget::North);
}

TEST(ScrollingPaintBox, PaintsItsSurfaceAndScrolls) {
  TScrollingPaintBox box;
  box.resize(200, 150);
  box.SetCanvasSize(1000, 800);
  box.OnPaint = [](QPainter& P, const QRect&) { P.fillRect(0, 0, 1000, 800, Qt::red); };
  box.show();
  const QImage image = box.Canvas()->grab(QRect(5, 5, 10, 10)).toImage();
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_GT(box.horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace vyn
