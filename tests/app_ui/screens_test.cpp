// Pictures of the main window and the application dialogs for a reviewer: run by
// scripts/screens.sh, which sets VYN_SCREENS_DIR; skipped without it.
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/appdialogs.h"
#include "app/envoptionsform.h"
#include "app/mainfrm.h"
#include "app/stickynote.h"
#include "app/ui/complibwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/smalldialogs.h"
#include "app/updatecheck.h"
#include "app/userid.h"
#include "kernel/compbase/kernelutils.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/viewhook.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

// An unset and an empty variable both give an empty string, so the isEmpty() check at the head of
// each test skips in either case.
QString ScreensDir() {
  const char* Dir = std::getenv("VYN_SCREENS_DIR");
  return Dir && *Dir ? QString::fromLocal8Bit(Dir) : QString();
}

void Save(QWidget& W, const QString& Name) {
  // Runs the event loop for 30 ms, so that layout and paint events still queued after a show,
  // resize or page change are handled before the grab.
  QTest::qWait(30);
  const QString File = QDir(ScreensDir()).filePath(Name + ".png");
  // QPixmap::save does not create folders, so the target folder must exist already. A failed save
  // is reported with its path and the remaining pictures are still taken.
  EXPECT_TRUE(W.grab().save(File)) << File.toStdString();
}

// A field form in the generic form window, one picture per page of its first page control.
void SaveForm(TFieldForm& Form, TPageControl* Pages, const QString& Name) {
  TFieldFormWindow W(Form);
  Form.FormShow();
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  // Without a page control the form gives one picture under the bare name.
  if (!Pages) {
    Save(W, Name);
    return;
  }
  for (TTabSheet* Page : Pages->Pages()) {
    if (!Page->TabVisible()) continue;
    Pages->SetActivePage(Page);
    // The caption becomes the end of the file name: with Name "sticky-note", a page captioned
    // "Note Text" is saved as "sticky-note-note-text.png".
    QString Caption = QStr(Page->Caption()).toLower();
    Caption.replace(' ', '-');
    Save(W, Name + "-" + Caption);
  }
}

const char* Project =
    "<?xml version=\"1.0\"?>\n<Project><Vynversion>11.0.0</Vynversion>"
    "<ReferenceModel ID=\"Turbofan\"><Config ID=\"Cruise\"><Case ID=\"Take-off\"/><Case ID=\"Climb\"/></Config>"
    "<Config ID=\"Ground idle\"/></ReferenceModel></Project>";

TEST(Screens, MainWindowAndModelWindow) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHome Home;
  TMainFrm Main;
  auto Palette = std::make_unique<TComplibform>("AuxiliaryPalette");
  Palette->Caption = "Auxiliary";
  Palette->VersionText = " version 11.0.0.0";
  Palette->AddPanel(NewStickyNotePanel());
  // The main form takes ownership and Palette is null from here on, so caption, version and panel
  // are set before the move.
  Main.Palettes.push_back(std::move(Palette));
  TMainWindow Window(Main, {Home.Write("Turbofan.mxl", Project)});
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  // The start sequence opens the file and docks the palette.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main.ModelWindows().size() == 1; }));
  Save(Window, "main-window");
  QWidget* View = Window.ViewOf(*Main.ModelWindows()[0]);
  ASSERT_NE(View, nullptr);
  // Resized before the grab, so the picture does not depend on the size the window opened with.
  View->resize(520, 320);
  Save(*View, "model-window-stand-in");
}

TEST(Screens, EnvironmentOptions) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHome Home;
  TMainFrm Main;
  // The page control must belong to the form passed with it, since SaveForm turns its pages while
  // grabbing that form's window.
  SaveForm(Main.EnvOptions(), Main.EnvOptions().PageControl1, "environment-options");
}

TEST(Screens, SmallDialogs) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHome Home;
  TMainFrm Main;
  {
    TUserIDdlgform F;
    // FormCreate comes before the sample values and SaveForm calls FormShow after them; the other
    // two forms below keep the same order.
    F.FormCreate();
    F.UserNamemaskEdit->SetText("Jane Doe");
    F.UserIDmaskEdit->SetText("J01");
    SaveForm(F, nullptr, "user-id");
  }
  {
    TUpdateCheckForm F;
    F.FormCreate();
    F.CurrentVersionLabel->SetCaption("11.0.0");
    F.LatestVersionLabel->SetCaption("11.1.0.0");
    F.RelNotesMemo->SetText("Vyn 11.1\r\n- faster transients\r\n- new map formats");
    F.DownloadButton->SetEnabled(true);
    SaveForm(F, nullptr, "update-check");
  }
  {
    TModelNotesForm F;
    F.FormCreate();
    F.ModelNotesMemoFld->SetText("Cruise deck of the two-spool turbofan.\r\nMaps scaled at the design point.");
    SaveForm(F, nullptr, "project-notes");
  }
  TAboutBox About(AboutBoxInfo(&Main.Reg));
  About.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&About));
  Save(About, "about");
  TSplashForm Splash(0);
  Splash.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Splash));
  Save(Splash, "splash");
  TMainWindow Window(Main, {});
  auto Palette = std::make_unique<TComplibform>("AuxiliaryPalette");
  Palette->Caption = "Auxiliary";
  // This main window is never shown, so the palette is docked directly instead of by the start
  // sequence. It stays owned by the test.
  Window.DockPalette(*Palette);
  TDockWindowListForm Docks(Window);
  Docks.lvWindows->setCurrentItem(Docks.lvWindows->topLevelItem(0));
  Docks.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Docks));
  Save(Docks, "library-list");
  TWListForm List;
  List.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
  Save(List, "window-list");
}

TEST(Screens, StickyNote) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHome Home;
  auto Panel = NewStickyNotePanel();
  // The form is dereferenced on the next line, so a failed creation has to end the test here.
  ASSERT_TRUE(Panel->CompformCreate());
  auto& F = dynamic_cast<TStickyNoteForm&>(*Panel->Compform());
  F.NoteSizeButtons->SetItemIndex(4);
  F.HeaderRadioGrpFld->SetItemIndex(3);
  F.CustomNoteHedaerStringFld->SetText("Design notes");
  F.Remarks().SetText("Check the HPC bleed schedule before the transient runs.");
  F.InitializeControlStates();
  SaveForm(F, &F.PageControl1(), "sticky-note");
  // The note on the model panel: its two labels as the panel draws them.
  F.SetDescrLabelCaption();
  QWidget Canvas;
  // Leaves a margin of 10 pixels on each side: a panel of 100 by 60 gets a canvas of 120 by 80,
  // and a label at (5, 5) is drawn at (15, 15).
  Canvas.setFixedSize(Panel->Width + 20, Panel->Height + 20);
  QPixmap Pix(Canvas.size());
  Pix.fill(Qt::white);
  QPainter P(&Pix);
  for (const auto& L : Panel->Labels()) {
    const QRect R(10 + L->Left, 10 + L->Top, L->Width, L->Height);
    // Only the label with the note's tag gets a filled background; the other keeps the white
    // canvas.
    if (L->Tag == StickyNoteLabelTag) P.fillRect(R, ToQColor(L->Color));
    P.setFont(ToQFont(L->Font, Canvas.font()));
    P.setPen(ToQColor(L->Font.Color, Qt::black));
    // The text is inset by 2 pixels at the sides and 1 at top and bottom, so a label of 80 by 20
    // wraps its text within 76 by 18.
    P.drawText(R.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, CaptionText(L->Caption));
  }
  P.setPen(Qt::gray);
  // A one-pixel outline covers one pixel more than the size given, hence the -1: a panel 100 wide
  // is outlined from x = 10 to 109.
  P.drawRect(10, 10, Panel->Width - 1, Panel->Height - 1);
  // Painting is ended before the pixmap is saved, as the painter is still active on it until then.
  P.end();
  EXPECT_TRUE(Pix.save(QDir(ScreensDir()).filePath("sticky-note-on-panel.png")));
}

}  // namespace
}  // namespace vyn
