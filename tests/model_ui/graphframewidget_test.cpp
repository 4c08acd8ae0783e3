// The XY graph frame on screen (offscreen), over a result table in SQLite: the selectors, Delete in
// a Y selector, refresh with automatic refresh off, the options dialog (OK, Cancel, the font shared
// with a frame shown later, the drawn scales in the dialog), zooming, printing and picture files;
// and the window of a grid graph.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "graphs/ui/graphview.h"
#include "model/graphframes/graphwindows.h"
#include "model/graphframes/xygraphframe.h"
#include "model/ui/graphframeui.h"
#include "model/ui/graphframewidget.h"
#include "numfields/numfld.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"
#include "tests/model/optionsfixture.h"
#include "tests/model_ui/uifixture.h"

namespace vyn {
namespace {

using uitest::TTable;
using uitest::WithModalDialog;

// Picks an item in a selector as a person does.
void Pick(TComboBoxFldCombo* C, const char* Text) {
  ASSERT_NE(C, nullptr);
  const int i = C->findText(Text);
  // findText gives -1 for a text the list lacks, so a missing field is reported by name here. The
  // assertion leaves just this helper; the calling test goes on.
  ASSERT_GE(i, 0) << Text;
  C->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand.
  emit C->activated(i);
}

// Samples every third pixel in both directions, so a thin level or upright line between the
// samples can be missed. An empty image counts as white, which is why the refresh test also
// compares picture sizes.
bool AllWhite(const QImage& I) {
  for (int y = 0; y < I.height(); y += 3)
    for (int x = 0; x < I.width(); x += 3)
      if (I.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

// Shows one frame over a small table for the tests below. W is built on F and declared after it,
// so it is destroyed first even if TearDown does not get to it.
struct XYFrameUi : ::testing::Test {
  TScopedHeadlessMessages Msgs;
  TTable Table{{"N1", "FN", "SFC", "Mach"}};
  TXYGraphFrame F;
  std::unique_ptr<TXYGraphFrameWidget> W;
  void SetUp() override {
    // Three Mach lines of five points, N1 running from 70 to 100 and FN falling with Mach: at N1 =
    // 100 and Mach 0.8 it is 20000 * (1 - 0.24) = 15200.
    for (double Mach : {0.0, 0.4, 0.8}) {
      for (int i = 0; i < 5; ++i) {
        const double N1 = 70 + 7.5 * i;
        Table.Row(i, "Steady State", {N1, 20000 * (1 - 0.3 * Mach) * N1 / 100, 0.08 + 0.02 * Mach - 0.0001 * N1, Mach});
      }
      Table.Break();
    }
    F.InitializeGraphFrame(nullptr);
    W = std::make_unique<TXYGraphFrameWidget>(F);
    W->resize(900, 650);
    W->show();
    W->activateWindow();
    // Key presses and focus changes in the tests need an active window. If this fails, the test
    // body is skipped but TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
    ASSERT_TRUE(F.ShowGraphForm(&Table.Source, "results", "Steady-State performance plot", "Case 1", "turbojet.vyn",
                                ttSteadyState, true));
  }
  void TearDown() override {
    W.reset();
    F.FinalizeGraphFrame();
  }
  // The graph drawn on screen now.
  const QImage& Drawn() {
    // repaint() paints at once, where update() would wait for the event loop, so the picture
    // returned reflects the graph's present state.
    W->View()->repaint();
    return W->View()->Picture();
  }
};

TEST_F(XYFrameUi, PickedFieldsDrawAndDeleteTakesAYBack) {
  Pick(W->Selector("Xname"), "N1");
  Pick(W->Selector("Yname1"), "FN");
  Pick(W->Selector("Yname2"), "SFC");
  Pick(W->Selector("Zname"), "Mach");
  EXPECT_EQ(F.Graph.Linenames(1), "\"N1\" \"FN\" \"Mach\" \"None\"");
  EXPECT_EQ(F.Graph.Linenames(2), "\"N1\" \"SFC\" \"Mach\" \"None\"");
  EXPECT_EQ(F.GraphSetsForm->YAxis(2).name->Text(), "SFC");
  EXPECT_FALSE(AllWhite(Drawn()));
  EXPECT_EQ(W->View()->LastError(), "");

  // The key goes to the selector with the focus. Afterwards the frame's field, the combo box and
  // the graph's second curve must all agree that nothing is chosen, while the first curve stays.
  W->Selector("Yname2")->setFocus();
  QTest::keyClick(W->Selector("Yname2"), Qt::Key_Delete);
  EXPECT_EQ(F.Yname2->Text(), "None");
  EXPECT_EQ(W->Selector("Yname2")->currentText(), "None");
  EXPECT_EQ(F.Graph.Linenames(2), "");
  EXPECT_EQ(F.Graph.Nr_of_Curves(), 1);
}

TEST_F(XYFrameUi, WithAutomaticRefreshOffOnlyF5Draws) {
  Pick(W->Selector("Yname1"), "FN");
  // Without a graph on screen first, the white picture after the resize would prove nothing.
  ASSERT_FALSE(AllWhite(Drawn()));
  W->ActionOf("Autorefresh")->trigger();
  EXPECT_FALSE(F.GraphSetsForm->Autorefresh->Checked());
  EXPECT_TRUE(F.Graph.NoInvalidate());
  W->resize(700, 500);
  // The resize reaches the view through events, so wait until the picture has taken the view's new
  // size before judging its content.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return W->size() == QSize(700, 500) && W->View()->Picture().size() == W->View()->size();
  }));
  EXPECT_TRUE(AllWhite(Drawn()));  // resized, not drawn again
  W->View()->setFocus();
  QTest::keyClick(W->View(), Qt::Key_F5);
  // Reads the picture directly instead of through Drawn(), so that no forced repaint helps: F5
  // itself has to lead to the drawing.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !AllWhite(W->View()->Picture()); }));
  EXPECT_EQ(W->View()->Picture().size(), W->View()->size());
}

TEST_F(XYFrameUi, OptionsDialogOkAndCancelTheFontGoesToEveryFrame) {
  optionstest::TScopedSettings Settings;
  InstallQtFormPresenter();
  RegisterGraphSettingsWidgets();
  // Answers as if a font had been picked and accepted. Both dialog runs get the same answer, so
  // the difference in outcome comes from Cancel or OK alone.
  GraphFrameServices().ExecuteFontDialog = [](TCanvasFont& Font) {
    Font.Name = "DejaVu Serif";
    Font.Size = 12;
    return true;
  };
  Pick(W->Selector("Yname1"), "FN");
  Drawn();
  const std::string Before = F.Graph.Font().Name;
  const auto Press = [](QDialog& D, const char* Name) {
    auto* B = D.findChild<QPushButton*>(Name);
    ASSERT_NE(B, nullptr) << Name;
    QTest::mouseClick(B, Qt::LeftButton);
  };
  WithModalDialog([&] { W->ActionOf("Options")->trigger(); },
                  [&](QDialog& D) {
                    Press(D, "FontButton");
                    Press(D, "Cancelbtn");
                  });
  // The font dialog was accepted, yet cancelling the options dialog around it must leave the
  // graph's font alone.
  EXPECT_EQ(F.Graph.Font().Name, Before);

  WithModalDialog([&] { W->ActionOf("Options")->trigger(); },
                  [&](QDialog& D) {
                    // The scales drawn last show, and X stays autoscaled.
                    bool Found = false;
                    for (TNumEdit* E : D.findChildren<TNumEdit*>()) {
                      // The edit is recognised by the field object it edits. Found catches the
                      // case where no edit matches and the loop would check nothing.
                      if (&E->Inp() != F.GraphSetsForm->XAxis.max) continue;
                      Found = true;
                      EXPECT_DOUBLE_EQ(E->Inp().Value(), F.Graph.Xmax());
                    }
                    EXPECT_TRUE(Found);
                    auto* Auto = D.findChild<QCheckBox*>("Xautosc");
                    ASSERT_NE(Auto, nullptr);
                    EXPECT_TRUE(Auto->isChecked());
                    EXPECT_NE(D.findChild<QWidget*>("LineStylesDrawGrid"), nullptr);
                    Press(D, "FontButton");
                    Press(D, "OKbtn");
                  });
  GraphFrameServices().ExecuteFontDialog = nullptr;
  EXPECT_EQ(F.Graph.Font().Name, "DejaVu Serif");
  EXPECT_EQ(Settings.Settings.ReadString("GraphFont", ""), "DejaVu Serif");
  // The dialog showed a number for the X maximum, but OK must not turn that number into a fixed
  // scale.
  EXPECT_TRUE(F.GraphSetsForm->XAxis.autosc->Checked());

  TXYGraphFrame Second;
  Second.InitializeGraphFrame(nullptr);
  TXYGraphFrameWidget W2(Second);
  W2.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W2));
  EXPECT_EQ(Second.Graph.Font().Name, "DejaVu Serif");
  EXPECT_EQ(Second.Graph.Font().Size, 12);
  Second.FinalizeGraphFrame();
  SetFormPresenter(nullptr);
}

TEST_F(XYFrameUi, DraggingZoomsAClickUnzooms) {
  Pick(W->Selector("Xname"), "N1");
  Pick(W->Selector("Yname1"), "FN");
  W->ActionOf("AllCurvesInSingleGraphAction")->trigger();  // zooming is for one graph
  ASSERT_FALSE(AllWhite(Drawn()));
  const double Xmin = F.Graph.Xmin(), Xmax = F.Graph.Xmax();
  // Pixel rows count downwards, so Ydpix1 is the lower edge and the height is Ydpix1 - Ydpix2.
  // With a plot 500 pixels wide, A lies 100 and B 300 pixels from its left edge, so the zoomed X
  // range must fall inside the old one on both sides.
  const int W0 = F.Graph.Xdpix2 - F.Graph.Xdpix1, H0 = F.Graph.Ydpix1 - F.Graph.Ydpix2;
  const QPoint A(F.Graph.Xdpix1 + W0 / 5, F.Graph.Ydpix2 + H0 / 5), B(F.Graph.Xdpix1 + 3 * W0 / 5, F.Graph.Ydpix2 + 3 * H0 / 5);
  // Buttons is the state after the event: left is held during press and moves, and none is held at
  // the release.
  const auto Send = [&](QEvent::Type T, QPoint P, Qt::MouseButtons Buttons) {
    QMouseEvent E(T, P, W->View()->mapToGlobal(P), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W->View(), &E);
  };
  Send(QEvent::MouseButtonPress, A, Qt::LeftButton);
  Send(QEvent::MouseMove, (A + B) / 2, Qt::LeftButton);
  Send(QEvent::MouseMove, B, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, B, Qt::NoButton);
  Drawn();
  EXPECT_TRUE(F.Graph.Zooming);
  EXPECT_GT(F.Graph.Xmin(), Xmin);
  EXPECT_LT(F.Graph.Xmax(), Xmax);
  // Press and release at the same point, with no move between, make a click, which must bring back
  // the full scales.
  Send(QEvent::MouseButtonPress, A, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, A, Qt::NoButton);
  Drawn();
  EXPECT_FALSE(F.Graph.Zooming);
  EXPECT_DOUBLE_EQ(F.Graph.Xmin(), Xmin);
  EXPECT_DOUBLE_EQ(F.Graph.Xmax(), Xmax);
}

TEST_F(XYFrameUi, PrintAndPictureFilesAreWritten) {
  InstallGraphFrameUi();
  Pick(W->Selector("Yname1"), "FN");
  Drawn();
  QTemporaryDir Dir;
  const QString Printed = Dir.filePath("printed.pdf");
  auto Keep = GraphPrintDialog();
  // Takes the place of the print dialog and turns the printer to a PDF file; the previous function
  // is put back after printing.
  GraphPrintDialog() = [&](QPrinter& P) {
    P.setOutputFormat(QPrinter::PdfFormat);
    P.setOutputFileName(Printed);
    return true;
  };
  W->ActionOf("Print")->trigger();
  GraphPrintDialog() = Keep;
  int Index = 1;
  // Index is captured by reference, so changing it before a trigger picks the next format. The
  // name has no extension, yet the checks below expect .svg, .pdf and .png.
  GraphFrameServices().ExecuteSaveDialog = [&](TSaveDialogRequest& R) {
    R.FileName = Dir.filePath("graph").toStdString();
    R.FilterIndex = Index;
    return true;
  };
  W->ActionOf("SaveMetaFile")->trigger();  // SVG
  Index = 2;
  W->ActionOf("SaveMetaFile")->trigger();  // PDF
  Index = 1;
  W->ActionOf("SaveBMP")->trigger();  // PNG
  // Drops the save function, which refers to the local Dir and Index, before they go out of scope.
  GraphFrameServices() = TGraphFrameServices{};
  SetGraphHostPresenter(nullptr);
  // A file that cannot be opened yields an empty array, so the checks below fail normally. The PNG
  // signature has a byte before its letters, hence contains rather than startsWith.
  const auto Head = [](const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.read(16) : QByteArray();
  };
  EXPECT_TRUE(Head(Printed).startsWith("%PDF"));
  EXPECT_TRUE(Head(Dir.filePath("graph.pdf")).startsWith("%PDF"));
  EXPECT_TRUE(Head(Dir.filePath("graph.svg")).contains("<?xml"));
  EXPECT_TRUE(Head(Dir.filePath("graph.png")).contains("PNG"));
  // The streamed part is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(Msgs->Messages().empty()) << Msgs->Messages().front().Text;
}

TEST(GraphWindowUi, AScheduleGraphShowsInADialogWithItsFrame) {
  TScopedHeadlessMessages Msgs;
  TNumGrid G("TableNumGrid");
  G.SetLoading(true);
  G.SetFixedCols(0);
  G.SetColCount(2);
  G.SetRowCount(3);
  G.SetLoading(false);
  G.Loaded();
  G.SetCells(0, 0, "Time");
  G.SetCells(1, 0, "Wf");
  // Row 0 holds the headings; the data points are (1, 1) and (2, 4).
  for (int r = 1; r <= 2; ++r) {
    G.SetCValues(0, r, r);
    G.SetCValues(1, r, r * r);
  }
  SetGraphHostPresenter(&QtGraphHostPresenter());
  // Error starts with a text so that the final check fails if OnShown never runs.
  std::string Caption, Error = "not shown";
  // Runs while the dialog is open and must end it: accept() lets ShowGraph return.
  QtGraphHostPresenter().OnShown = [&](QDialog& D, TGraphFrameWidget& Frame) {
    Caption = D.windowTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
    Frame.View()->repaint();
    Error = Frame.View()->LastError();
    EXPECT_FALSE(AllWhite(Frame.View()->Picture()));
    D.accept();
  };
  GridGraphWindows().ShowGraph(TGridGraphWindow::ScheduleGraphForm, nullptr, G);
  // The callback refers to Caption and Error, so it is cleared before they go.
  QtGraphHostPresenter().OnShown = nullptr;
  SetGraphHostPresenter(nullptr);
  EXPECT_EQ(Caption, "Graph of scheduled parameter");
  EXPECT_EQ(Error, "");
}

}  // namespace
}  // namespace vyn
