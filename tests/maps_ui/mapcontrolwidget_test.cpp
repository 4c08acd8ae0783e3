// The map control frame on the offscreen platform, in the generic form window: its box with the
// toolbar, the File/Local warnings, the map file dialog of "Open", the interpolation choice, and
// the program that opens a map file for " Edit/view data".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QMetaObject>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "maps/mapcontrol.h"
#include "maps/ui/mapcontrolwidget.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "tests/maps/map_fixture.h"
#include "tests/maps/mapframe_fixture.h"

namespace vyn::test {
namespace {

// Runs Action on the next modal dialog of class T once it shows (a file dialog's exec waits).
template <class T>
void OnNextModal(std::function<void(T&)> Action) {
  auto* Poll = new QTimer;
  QObject::connect(Poll, &QTimer::timeout, [Poll, Action] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = qobject_cast<T*>(W); D && D->isVisible()) {
        Poll->stop();
        Poll->deleteLater();
        Action(*D);
        return;
      }
  });
  Poll->start(20);
}

class MapControlWidget : public TMapFileTest {
 protected:
  void SetUp() override {
    TMapFileTest::SetUp();
    InstallMapControlUi();
    Owner.Folder = Dir.string() + "/";
    Map = std::make_unique<TMap1in_1out>(TMaptype::mtXY, &Owner, std::vector<std::string>{"K"}, "", "Loss map");
  }
  void TearDown() override {
    Window.reset();
    TMapFileTest::TearDown();
  }
  TMapControlFrame& F() { return *Form.Frame; }
  // Binds the frame to the map (reading the file named) and shows the form.
  void Show(const std::string& FileName) {
    F().MapFileNameFld().SetText(FileName);
    F().InitializeMapControlFrame(&Owner, Map.get(), {"A", "B", "", "", ""}, {"X", "dP", "", "", ""}, "Loss map",
                                  {}, nullptr, nullptr, false, true);
    Owner.Visible = true;
    Window = std::make_unique<TFieldFormWindow>(Form);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    W = Window->WidgetAs<TMapControlFrameWidget>(&F());
    ASSERT_NE(W, nullptr);
  }
  QRadioButton* Radio(TRadioBtnFld& B) { return W->findChild<QRadioButton*>(QStr(B.Name())); }
  QColor FileNameColour() { return W->FileNameEdit()->palette().color(QPalette::Text); }
  // The widgets take what the frame changed once the events are handled.
  void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    W->SyncFonts();
  }

  TTestOwner Owner;
  THostForm Form;
  std::unique_ptr<TMap1in_1out> Map;
  std::unique_ptr<TFieldFormWindow> Window;
  TMapControlFrameWidget* W = nullptr;
};

TEST_F(MapControlWidget, ToolbarFollowsTheFrameAndTheFileNameWarns) {
  Show("missing.map");
  // The items in the frame's order, separators where the groups change.
  QStringList Shown;
  for (QAction* A : W->ToolBar()->actions()) Shown << (A->isSeparator() ? QString("|") : A->text());
  EXPECT_EQ(Shown, (QStringList{"Open", "Save", "|", "Show map graph", " Edit/view data", "|", "Clear", "Revert", "|",
                                "Help"}));
  EXPECT_EQ(W->ActionOf("OpenTBItem")->toolTip(), "Open map file");
  // A missing file: red name, "<no map loaded>" in italics, nothing to save or show.
  Settle();
  EXPECT_EQ(FileNameColour(), QColor(Qt::red));
  EXPECT_TRUE(W->FileNameEdit()->font().bold());
  EXPECT_EQ(W->TitleEdit()->text(), "<no map loaded>");
  EXPECT_TRUE(W->TitleEdit()->font().italic());
  EXPECT_TRUE(W->ActionOf("SaveTBItem")->isEnabled());  // the map object is there, only not loaded
  EXPECT_TRUE(W->FileNameEdit()->isReadOnly());

  // Disabled by the component: every item goes grey.
  F().EnableDisableMapControl(false);
  for (QAction* A : W->ToolBar()->actions())
    if (!A->isSeparator()) {
      EXPECT_FALSE(A->isEnabled()) << A->text().toStdString();
    }
  F().EnableDisableMapControl(true);
  EXPECT_TRUE(W->ActionOf("OpenTBItem")->isEnabled());
}

TEST_F(MapControlWidget, LocalAndFileSwitchesWarnOnAPersonsClick) {
  WriteFile("loss.map", CurveText("Loss curve", 1, 2));
  Show("loss.map");
  Settle();
  EXPECT_EQ(W->TitleEdit()->text(), "Loss curve");
  EXPECT_FALSE(W->TitleEdit()->font().italic());
  EXPECT_NE(FileNameColour(), QColor(Qt::red));

  // To Local while the file is there: the map read from it is kept; the name turns to a blue,
  // italic "Origin".
  QTest::mouseClick(Radio(F().MapLocalRadioBtnFld()), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(F().MapLocalRadioBtnFld().Checked());
  EXPECT_EQ(F().MapFileNamelabel().Caption(), "Origin");
  EXPECT_EQ(FileNameColour(), QColor(Qt::blue));
  EXPECT_TRUE(W->FileNameEdit()->font().italic());
  EXPECT_TRUE(Msgs->Messages().empty());

  // Back to File with embedded data: the warning; Cancel stays Local with the map.
  Msgs->QueueAnswer(mrCancel);
  QTest::mouseClick(Radio(F().MapFileRadioBtnFld()), Qt::LeftButton);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Are you sure you want to delete the embedded map data?");
  EXPECT_TRUE(F().MapLocalRadioBtnFld().Checked());
  EXPECT_TRUE(Radio(F().MapLocalRadioBtnFld())->isChecked());
  EXPECT_TRUE(Map->MapLoaded);

  // To Local when the file has gone: the error names both, the source stays File.
  Msgs->QueueAnswer(mrOk);
  QTest::mouseClick(Radio(F().MapFileRadioBtnFld()), Qt::LeftButton);
  EXPECT_TRUE(F().MapFileRadioBtnFld().Checked());
  std::filesystem::remove(Dir / "loss.map");
  Msgs->Clear();
  QTest::mouseClick(Radio(F().MapLocalRadioBtnFld()), Qt::LeftButton);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Cannot read map loss.map,\r\nfile " + (Dir / "loss.map").string() +
                                          " does not exist.\r\nBrowse for or Edit valid file in \"File\" mode.");
  EXPECT_EQ(Msgs->Messages()[0].Kind, TMsgDlgType::mtError);
}

TEST_F(MapControlWidget, OpenBrowsesWithAFileDialog) {
  const std::string Other = WriteFile("other.map", CurveText("Other curve", 3, 4));
  Show("");
  // Cancel changes nothing.
  OnNextModal<QFileDialog>([](QFileDialog& D) { D.reject(); });
  W->ActionOf("OpenTBItem")->trigger();
  EXPECT_EQ(F().MapFileNameFld().Text(), "");
  EXPECT_FALSE(Map->MapLoaded);

  // A chosen file in the project folder is named relative to it and read.
  QString Filters;
  OnNextModal<QFileDialog>([&](QFileDialog& D) {
    Filters = D.nameFilters().join(";;");
    EXPECT_EQ(D.windowTitle(), "Browse map files");
    // The file typed as a person does.
    auto* Name = D.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(Name, nullptr);
    Name->setText(QStr(Other));
    QMetaObject::invokeMethod(&D, "accept");
    if (D.isVisible()) D.reject();  // not taken: the checks below tell
  });
  W->ActionOf("OpenTBItem")->trigger();
  EXPECT_TRUE(Filters.startsWith("Map files (*.map);;")) << Filters.toStdString();
  EXPECT_EQ(F().MapFileNameFld().Text(), "other.map");
  EXPECT_EQ(W->FileNameEdit()->text(), "other.map");
  ASSERT_TRUE(Map->MapLoaded);
  EXPECT_EQ(W->TitleEdit()->text(), "Other curve");
}

TEST_F(MapControlWidget, QuadraticTakesEffectAtTheNextInitMap) {
  WriteFile("loss.map", CurveText("Loss curve", 1, 2));
  Show("loss.map");
  auto* Combo = W->findChild<TComboBoxFldCombo*>(QStr(F().MapInterPolTypeComboBoxFld().Name()));
  ASSERT_NE(Combo, nullptr);
  Combo->setFocus();
  QTest::keyClick(Combo, Qt::Key_Down);
  EXPECT_EQ(F().MapInterPolTypeComboBoxFld().Text(), "Quadratic");
  EXPECT_EQ(Map->InterpolationType, TInterpolationType::itLinear);
  ASSERT_TRUE(F().InitMap(&Owner, Map.get()));
  EXPECT_EQ(Map->InterpolationType, TInterpolationType::itQuadratic);
}

// ---- the map editor -----------------------------------------------------------------------------

class MapEditorProgram : public MapControlWidget {
 protected:
  void SetUp() override {
    MapControlWidget::SetUp();
    SetMapEditorLauncher(&Editor);
  }
  void TearDown() override {
    SetMapEditorLauncher(nullptr);
    MapControlWidget::TearDown();
  }
  // An executable script; Body gets the arguments as "$@".
  std::string Script(const std::string& Name, const std::string& Body) {
    const std::string P = WriteFile(Name, "#!/bin/sh\n" + Body + "\n");
    std::filesystem::permissions(P, std::filesystem::perms::owner_all);
    return P;
  }
  std::string Log() { return (Dir / "args.log").string(); }
  TProcessMapEditor Editor;
};

TEST_F(MapEditorProgram, MapFileIsOneArgumentWithoutAShell) {
  // A name a shell would split and run parts of.
  const std::string Name = "loss map; touch pwned $(touch pwned2) `touch pwned3`.map";
  WriteFile(Name, CurveText("Loss curve", 1, 2));
  Editor.CommandLine = "\"" + Script("editor.sh", "log=\"$1\"; shift; printf '%s\\n' \"$#\" \"$1\" > \"$log\"") +
                       "\" \"" + Log() + "\"";
  Show(Name);
  ASSERT_TRUE(Map->MapLoaded);
  W->ActionOf("EditTBItem")->trigger();
  EXPECT_EQ(ReadFile(Log()), "1\n" + (Dir / Name).string() + "\n")
      << (Msgs->Messages().empty() ? std::string() : Msgs->Messages()[0].Text) << Editor.Command();
  for (const char* P : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(std::filesystem::exists(Dir / P)) << P;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
  // It returned at once, like an opener that hands the file on: the user says when done.
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Press OK when you have finished"), std::string::npos);
  EXPECT_FALSE(Map->EditingMap);
}

TEST_F(MapEditorProgram, EditorThatTakesItsTimeChangesTheMap) {
  const std::string New = WriteFile("new.txt", CurveText("Edited curve", 7, 8));
  WriteFile("loss.map", CurveText("Loss curve", 1, 2));
  Editor.CommandLine = Script("slow.sh", "sleep 0.4; cat '" + New + "' > \"$1\"");
  Editor.QuickReturnMs = 200;
  Show("loss.map");
  W->ActionOf("EditTBItem")->trigger();
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_EQ(Map->Description, "Edited curve");
  EXPECT_EQ(W->TitleEdit()->text(), "Edited curve");
}

TEST_F(MapEditorProgram, ProgramThatCannotStartIsReported) {
  WriteFile("loss.map", CurveText("Loss curve", 1, 2));
  Show("loss.map");
  for (const std::string& Command : {(Dir / "no-such-editor").string(), std::string("false")}) {
    Msgs->Clear();
    Editor.CommandLine = Command;
    W->ActionOf("EditTBItem")->trigger();
    ASSERT_FALSE(Msgs->Messages().empty()) << Command;
    EXPECT_EQ(Msgs->Messages()[0].Text, "Cannot open file! Possibly no application\r\nlinked to the .map file extension.");
    EXPECT_TRUE(Map->MapLoaded);
  }
}

// Environment variables set for one test and put back afterwards.
class TScopedEnv {
 public:
  void Set(const char* Name, const std::string& Value) {
    Keep(Name);
    ::setenv(Name, Value.c_str(), 1);
  }
  void Unset(const char* Name) {
    Keep(Name);
    ::unsetenv(Name);
  }
  ~TScopedEnv() {
    for (const auto& [Name, Old] : FOld)
      if (Old) ::setenv(Name.c_str(), Old->c_str(), 1);
      else ::unsetenv(Name.c_str());
  }

 private:
  void Keep(const char* Name) {
    for (const auto& O : FOld)
      if (O.first == Name) return;
    const char* V = std::getenv(Name);
    FOld.emplace_back(Name, V ? std::optional<std::string>(V) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> FOld;
};

// Only map text files are opened, and always in a text editor: the program's setting, the
// environment's editor, else the desktop's program for plain text (never the one the desktop has
// for the file's type, which a project could choose by naming a file).
TEST_F(MapEditorProgram, TextEditorOnlyAndOnlyForMapFiles) {
  TScopedEnv Env;
  Env.Unset("VISUAL");
  Env.Unset("EDITOR");
  EXPECT_EQ(Editor.Command(), "");
  Env.Set("EDITOR", "my-editor --wait");
  EXPECT_EQ(Editor.Command(), "my-editor --wait");
  Env.Set("VISUAL", "my-visual");
  EXPECT_EQ(Editor.Command(), "my-visual");
  Editor.CommandLine = "chosen";
  EXPECT_EQ(Editor.Command(), "chosen");

  // Any other type is refused before anything runs.
  Editor.CommandLine = "\"" + Script("editor.sh", "printf '%s\\n' \"$@\" >> \"" + Log() + "\"") + "\"";
  for (const char* Name : {"x.desktop", "run.sh", "map", "notes.map.desktop"})
    EXPECT_FALSE(Editor.OpenAndWait(WriteFile(Name, "99 x\n"))) << Name;
  EXPECT_FALSE(std::filesystem::exists(Log()));

  // Without a command: the desktop's default program for plain text, through "gio launch".
  Editor.CommandLine.clear();
  Env.Unset("VISUAL");
  Env.Unset("EDITOR");
  const auto Apps = Dir / "data" / "applications";
  std::filesystem::create_directories(Apps);
  std::filesystem::create_directories(Dir / "config");
  std::filesystem::create_directories(Dir / "bin");
  Env.Set("XDG_CONFIG_HOME", (Dir / "config").string());
  Env.Set("XDG_CONFIG_DIRS", (Dir / "none").string());
  Env.Set("XDG_DATA_HOME", (Dir / "data").string());
  Env.Set("XDG_DATA_DIRS", (Dir / "none").string());
  WriteFile("data/applications/plain-editor.desktop", "[Desktop Entry]\nType=Application\nExec=true %f\n");
  WriteFile("data/applications/other-editor.desktop", "[Desktop Entry]\nType=Application\nExec=true %f\n");
  WriteFile("data/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=gone.desktop;other-editor.desktop;\n");
  EXPECT_EQ(Editor.TextEditorDesktopFile(), (Apps / "other-editor.desktop").string());
  WriteFile("config/mimeapps.list",
            "[Added Associations]\ntext/plain=other-editor.desktop\n"
            "[Default Applications]\ntext/html=browser.desktop\ntext/plain=missing.desktop;plain-editor.desktop\n");
  EXPECT_EQ(Editor.TextEditorDesktopFile(), (Apps / "plain-editor.desktop").string());

  const std::string Gio = Script("bin/gio", "printf '%s\\n' \"$@\" > \"" + Log() + "\"");
  Env.Set("PATH", (Dir / "bin").string() + ":" + std::getenv("PATH"));
  const std::string Map = WriteFile("loss map.MAP", CurveText("Loss curve", 1, 2));
  EXPECT_TRUE(Editor.OpenAndWait(Map));
  EXPECT_EQ(ReadFile(Log()), "launch\n" + (Apps / "plain-editor.desktop").string() + "\n" + Map + "\n");

  // No text editor anywhere: nothing is opened.
  std::filesystem::remove(Apps / "plain-editor.desktop");
  std::filesystem::remove(Apps / "other-editor.desktop");
  EXPECT_EQ(Editor.TextEditorDesktopFile(), "");
  EXPECT_FALSE(Editor.OpenAndWait(Map));

  // A listed name holding a NUL names no file, though the part before the NUL does: it was taken
  // for that file.
  WriteFile("data/applications/plain-editor.desktop", "[Desktop Entry]\nType=Application\nExec=true %f\n");
  WriteFile("config/mimeapps.list", std::string("[Default Applications]\ntext/plain=plain-editor.desktop\0&x;\n", 59));
  EXPECT_EQ(Editor.TextEditorDesktopFile(), "");
}

}  // namespace
}  // namespace vyn::test
