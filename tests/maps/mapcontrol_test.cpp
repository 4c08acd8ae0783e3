// The map control frame as data: where a map lives, its part in runs, OK and Cancel, enabling by
// project node, the person's source switches, and viewing a map in the map editor.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "maps/mapcontrol.h"
#include "maps/mapgraph.h"
#include "model/graphframes/graphwindows.h"
#include "map_fixture.h"
#include "mapframe_fixture.h"
#include "model/modelform.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"

namespace vyn::test {
namespace {

class TMapFrame : public TMapFileTest {
 protected:
  void SetUp() override {
    TMapFileTest::SetUp();
    Owner.Folder = Dir.string() + "/";
    Map = std::make_unique<TMap1in_1out>(TMaptype::mtXY, &Owner, std::vector<std::string>{"K"},
                                         "", "Loss map");
  }
  TMapControlFrame& F() { return *Form.Frame; }
  void Bind(bool DoLoadMap) {
    F().InitializeMapControlFrame(&Owner, Map.get(), {"A", "B", "", "", ""}, {"X", "dP", "", "", ""},
                                  "Loss map", {}, nullptr, nullptr, false, DoLoadMap);
  }
  // A person clicks the radio button.
  void Click(TRadioBtnFld& B) {
    Form.SetActiveControl(&B);
    B.SetChecked(true);
  }
  TTestOwner Owner;
  THostForm Form;
  std::unique_ptr<TMap1in_1out> Map;
};

TEST_F(TMapFrame, FileMapIsReadAtBindingAndAgainAtEveryRun) {
  WriteFile("loss.map", CurveText("First", 1, 2));
  F().MapFileNameFld().SetText(Dir.string() + "/loss.map");
  Bind(true);
  EXPECT_EQ(Owner.InitializeMapControlsCalls, 1);
  ASSERT_TRUE(Map->MapLoaded);
  EXPECT_EQ(Map->Parnames[1], "dP");
  EXPECT_EQ(Map->Fldnames[0], "A");
  EXPECT_EQ(F().MapFileNameFld().Text(), "loss.map");  // inside the project folder: relative
  EXPECT_EQ(F().MapTitleFld().Text(), "First");
  EXPECT_EQ(F().MapFileNameFld().FontColor(), clWindowText);
  EXPECT_FALSE(F().MapFileNameItalic);
  EXPECT_EQ(F().MapFileNamelabel().Caption(), "File name");

  // The interpolation choice and the scaling switch reach the map at the next run; the file is
  // read again, so an edit on disk counts.
  F().MapInterPolTypeComboBoxFld().SetItemIndex(1);
  F().NoMapScalingCheckFld().SetChecked(true);
  EXPECT_TRUE(Map->NoScaling);  // the box acts at once
  EXPECT_EQ(Map->InterpolationType, TInterpolationType::itLinear);
  Map->MapScaled = true;
  WriteFile("loss.map", CurveText("Second", 5, 6));
  ASSERT_TRUE(F().InitMap(&Owner, Map.get()));
  EXPECT_EQ(Map->InterpolationType, TInterpolationType::itQuadratic);
  EXPECT_TRUE(Map->MapScaleReset);
  EXPECT_FALSE(Map->MapScaled);
  EXPECT_EQ(Map->OutC1[1], 5.0);
  EXPECT_EQ(Map->Description, "Second");

  // A file outside the folder is shown in full; a missing one in red, without a message outside
  // a run.
  const std::string Outside = (Dir.parent_path() / "elsewhere.map").string();
  Map->ClearMapData();
  F().MapFileNameFld().SetText(Outside);
  F().UpdateMapPath();
  EXPECT_EQ(F().MapFileNameFld().Text(), Outside);
  EXPECT_FALSE(F().LoadMap(true));
  F().UpdateControlStates();
  EXPECT_EQ(F().MapFileNameFld().FontColor(), clRed);
  EXPECT_EQ(F().MapTitleFld().Text(), "<no map loaded>");
  EXPECT_TRUE(Msgs->Messages().empty());
  // During a simulation the missing file is reported.
  TModelform Model;
  Model.Simulating = true;
  Map->OwningModelForm = &Model;
  EXPECT_FALSE(F().LoadMap(true));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Map " + Outside + " could not be loaded in Compressor HPC.");
}

TEST_F(TMapFrame, LocalMapLivesInItsOwnDocument) {
  WriteFile("loss.map", CurveText("Local one", 1, 2));
  F().MapFileNameFld().SetText("loss.map");
  Bind(true);
  Form.SetCopyValues();  // the form is shown
  Click(F().MapLocalRadioBtnFld());
  EXPECT_EQ(F().MapFileNamelabel().Caption(), "Origin");
  EXPECT_EQ(F().MapFileNameFld().FontColor(), TColor(0xFF0000));
  EXPECT_TRUE(F().MapFileNameItalic);
  // OK puts the map into its document; the file no longer matters.
  ASSERT_TRUE(F().SaveMapDataToModel());
  ASSERT_NE(Map->MapXmlDoc, nullptr);
  std::filesystem::remove(Dir / "loss.map");
  Map->OutC1[1] = 99;
  ASSERT_TRUE(F().InitMap(&Owner, Map.get()));  // a local map is not read again
  EXPECT_EQ(Map->OutC1[1], 99.0);
  ASSERT_TRUE(F().LoadMap(false));
  EXPECT_EQ(Map->OutC1[1], 1.0);
  EXPECT_TRUE(Msgs->Messages().empty());

  // Store and revert wait while the map is open in the editor.
  Map->EditingMap = true;
  EXPECT_FALSE(F().SaveMapDataToModel());
  EXPECT_FALSE(F().RevertMapDataFromModel());
  ASSERT_EQ(Msgs->Messages().size(), 2u);
  EXPECT_EQ(Msgs->Messages()[1].Text, "An exported map is still open!\r\n\r\nClose the map editor first...");
  Map->EditingMap = false;

  // Cancel puts back the inputs as the form was opened (File).
  F().RevertMapDataFromModel();
  EXPECT_TRUE(F().MapFileRadioBtnFld().Checked());
  EXPECT_EQ(F().MapFileNameFld().Text(), "loss.map");

  // A local map that is not loaded stops the run.
  F().MapLocalRadioBtnFld().SetChecked(true);
  Map->ClearMapData();
  EXPECT_FALSE(F().InitMap(&Owner, Map.get()));
  EXPECT_EQ(Msgs->Messages().back().Text, "No map loaded in Compressor HPC.");
}

TEST_F(TMapFrame, MapGraphTakesAndGivesBackTheDesignPoint) {
  WriteFile("loss.map", CurveText("First", 1, 2));
  F().MapFileNameFld().SetText(Dir.string() + "/loss.map");
  TNumFld& DPx = Form.Add<TNumFld>(&Form, "DPx");
  DPx.SetMax(10);
  F().InitializeMapControlFrame(&Owner, Map.get(), {"A", "B", "", "", ""}, {"X", "dP", "", "", ""},
                                "Loss map", {}, &DPx, nullptr, false, true);
  THeadlessGraphHostPresenter Window;
  SetGraphHostPresenter(&Window);
  double Seen = 0;
  bool MoveEnabled = false;
  Window.OnShow = [&](TGraphHostForm& Host) {
    auto& G = dynamic_cast<TMapGraphFrame&>(Host.Frame);
    Seen = Map->In1design;
    MoveEnabled = G.DesignPointShapeMoveEnabled();
    Map->In1design = 2;  // the marker dragged
  };
  DPx.SetValue(1);
  F().ShowMapGraphTBItemClick();
  EXPECT_EQ(Seen, 1);
  EXPECT_TRUE(MoveEnabled);
  EXPECT_EQ(DPx.Value(), 2);
  // An off-design case shows the design point fixed.
  Owner.OffDesign = true;
  Owner.IsCase = true;
  F().ShowMapGraphTBItemClick();
  EXPECT_FALSE(MoveEnabled);
  SetGraphHostPresenter(nullptr);
  EXPECT_EQ(Window.Shown().size(), 2u);
}

TEST_F(TMapFrame, SourceSwitchesActOnlyOnThePersonsClick) {
  WriteFile("loss.map", CurveText("From file", 1, 2));
  F().MapFileNameFld().SetText("loss.map");
  Bind(true);
  Click(F().MapLocalRadioBtnFld());
  Map->OutC1[1] = 42;  // the embedded data differ from the file now

  // Back to File: the embedded data would go; Cancel keeps Local and its data.
  Msgs->QueueAnswer(mrCancel);
  Click(F().MapFileRadioBtnFld());
  EXPECT_EQ(Msgs->Messages().back().Text, "Are you sure you want to delete the embedded map data?");
  EXPECT_TRUE(F().MapLocalRadioBtnFld().Checked());
  EXPECT_EQ(Form.ActiveControl(), &F().MapLocalRadioBtnFld());
  EXPECT_EQ(Map->OutC1[1], 42.0);
  // OK: the map is read from the file again.
  Click(F().MapFileRadioBtnFld());
  EXPECT_TRUE(F().MapFileRadioBtnFld().Checked());
  EXPECT_EQ(Map->OutC1[1], 1.0);

  // Code that checks a button (reading a project, Cancel) does not switch anything.
  Msgs->Clear();
  Form.SetActiveControl(nullptr);
  F().MapLocalRadioBtnFld().SetChecked(true);
  F().MapFileRadioBtnFld().SetChecked(true);
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_TRUE(Map->MapLoaded);

  // Local needs a file to take the map from.
  F().MapFileNameFld().SetText("gone.map");
  Click(F().MapLocalRadioBtnFld());
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Cannot read map gone.map,\r\nfile " + Dir.string() +
                "/gone.map does not exist.\r\nBrowse for or Edit valid file in \"File\" mode.");
}

TEST_F(TMapFrame, EnablingFollowsTheProjectNode) {
  Bind(false);
  struct {
    bool Case, ConfigOnly, Enabled;
  } Cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (const auto& C : Cases) {
    Owner.IsCase = C.Case;
    Owner.IsConfig = !C.Case;
    F().ConfigOnly = C.ConfigOnly;
    F().EnableDisableMapControl(true);
    EXPECT_EQ(F().MapFileRadioBtnFld().Enabled(), C.Enabled);
    EXPECT_EQ(F().MapInterPolTypeComboBoxFld().Enabled(), C.Enabled);
    EXPECT_EQ(F().InterpolTypeLabel().Enabled(), C.Enabled);
    EXPECT_EQ(F().NoMapScalingCheckFld().Enabled(), C.Enabled);
    EXPECT_EQ(F().OpenTBItem().Enabled(), C.Enabled);
    EXPECT_EQ(F().ClearTBItem().Enabled(), C.Enabled);
    // Viewing and saving a copy stay possible.
    EXPECT_TRUE(F().EditTBItem().Enabled());
    EXPECT_TRUE(F().SaveTBItem().Enabled());
    EXPECT_TRUE(F().ShowMapGraphTBItem().Enabled());
  }
  // On a case the interpolation and scaling switches are off whatever the component asks.
  Owner.IsCase = true;
  F().SetInterpolationOptionEnabled(true);
  F().SetNoScalingOptionEnabled(true);
  EXPECT_FALSE(F().MapInterPolTypeComboBoxFld().Enabled());
  EXPECT_FALSE(F().NoMapScalingCheckFld().Enabled());
  F().EnableDisableMapControl(false);
  EXPECT_FALSE(F().EditTBItem().Enabled());
  EXPECT_FALSE(F().MapFileNameFld().Enabled());
}

TEST_F(TMapFrame, OpenAndSaveThroughTheDialogs) {
  WriteFile("a.map", CurveText("Map A", 3, 4));
  Bind(false);
  std::string Offered;
  F().MapOpenDialog.Execute = [&](TMapFileDialog& D) {
    Offered = D.InitialDir;
    D.FileName = Dir.string() + "/a.map";
    return true;
  };
  ASSERT_TRUE(F().OpenTBItem().OnClick != nullptr);
  F().OpenTBItem().Click();
  EXPECT_EQ(Offered, Dir.string() + "/");
  EXPECT_EQ(F().MapFileNameFld().Text(), "a.map");
  ASSERT_TRUE(Map->MapLoaded);
  EXPECT_EQ(F().MapTitleFld().Text(), "Map A");

  F().MapSaveDialog.Execute = [&](TMapFileDialog& D) {
    D.FileName = Dir.string() + "/copy.map";
    return true;
  };
  F().SaveTBItem().Click();
  EXPECT_EQ(F().MapFileNameFld().Text(), "copy.map");
  EXPECT_NE(ReadFile((Dir / "copy.map").string()).find("99 Map A\r\n"), std::string::npos);

  // A file that does not read leaves no name; a cancelled dialog changes nothing.
  WriteFile("bad.map", "not a map");
  F().MapOpenDialog.Execute = [&](TMapFileDialog& D) {
    D.FileName = Dir.string() + "/bad.map";
    return true;
  };
  EXPECT_FALSE(F().OpenMapFile());
  EXPECT_EQ(F().MapFileNameFld().Text(), "");
  EXPECT_FALSE(Map->MapLoaded);
  F().MapOpenDialog.Execute = [](TMapFileDialog&) { return false; };
  F().MapFileNameFld().SetText("copy.map");
  EXPECT_FALSE(F().OpenMapFile());
  EXPECT_EQ(F().MapFileNameFld().Text(), "copy.map");
}

// ---- the map editor ---------------------------------------------------------------------------

// Records what it was given; Edit (when set) changes the file as a person in the editor would.
struct TFakeEditor : IMapEditorLauncher {
  bool OpenAndWait(const std::string& FileName) override {
    Files.push_back(FileName);
    EditingSeen = Watched && Watched->EditingMap;
    struct stat St {};
    Writable = ::stat(FileName.c_str(), &St) == 0 && (St.st_mode & S_IWUSR);
    if (Edit) {
      std::ofstream(FileName, std::ios::binary | std::ios::trunc) << Edit(FileName);
      // An editor session takes longer than the file system's clock step.
      std::error_code Ec;
      const auto T = std::filesystem::last_write_time(FileName, Ec);
      std::filesystem::last_write_time(FileName, T + std::chrono::seconds(2), Ec);
    }
    return true;
  }
  std::function<std::string(const std::string&)> Edit;
  std::vector<std::string> Files;
  const TMap* Watched = nullptr;
  bool EditingSeen = false, Writable = false;
};

struct TScopedEditor {
  explicit TScopedEditor(IMapEditorLauncher* L) { SetMapEditorLauncher(L); }
  ~TScopedEditor() { SetMapEditorLauncher(nullptr); }
};

TEST_F(TMapFrame, LocalMapEditedInTheMapEditor) {
  WriteFile("loss.map", CurveText("Before", 1, 2));
  Map->SetPathName("loss.map", Dir.string() + "/", true);
  ASSERT_TRUE(Map->ReadFromTextFile("Duct D1"));
  TFakeEditor Editor;
  Editor.Watched = Map.get();
  TScopedEditor Use(&Editor);
  const std::string SavedTemp = AppTempPath;
  AppTempPath = Dir.string();

  // Unchanged: no question, nothing read.
  Map->ExportOrEdit("Duct D1", "", false, false);
  ASSERT_EQ(Editor.Files.size(), 1u);
  EXPECT_EQ(Editor.Files[0], Dir.string() + "/~temp0.map");
  EXPECT_TRUE(Editor.EditingSeen);
  EXPECT_TRUE(Editor.Writable);
  EXPECT_FALSE(Map->EditingMap);
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(Editor.Files[0]));  // the temporary file goes
  EXPECT_EQ(Map->MapFilename, "");

  // Changed: replacing the embedded data is asked for; No keeps them.
  Editor.Edit = [](const std::string&) { return CurveText("Edited", 7, 8); };
  Msgs->QueueAnswer(mrNo);
  Map->ExportOrEdit("Duct D1", "", false, false);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Map file has been modified.\r\n\r\nReplace embbeded map data with modified map?");
  EXPECT_EQ(Map->OutC1[1], 1.0);
  Map->ExportOrEdit("Duct D1", "", false, false);
  EXPECT_EQ(Map->OutC1[1], 7.0);
  EXPECT_EQ(Map->Description, "Edited");

  // From a case the editor gets a read-only file and nothing comes back.
  Msgs->Clear();
  Editor.Edit = nullptr;
  Map->ExportOrEdit("Duct D1", "", false, true);
  EXPECT_FALSE(Editor.Writable);
  EXPECT_TRUE(Msgs->Messages().empty());
  AppTempPath = SavedTemp;
}

TEST_F(TMapFrame, FileMapEditedInTheMapEditor) {
  WriteFile("loss.map", CurveText("Before", 1, 2));
  F().MapFileNameFld().SetText("loss.map");
  Bind(true);
  TFakeEditor Editor;
  TScopedEditor Use(&Editor);
  const std::string SavedTemp = AppTempPath;
  AppTempPath = Dir.string();

  // A case: a read-only copy is shown and the map file stays as it was.
  Owner.IsCase = true;
  Editor.Edit = [](const std::string&) { return CurveText("Edited", 7, 8); };
  F().EditTBItem().Click();
  ASSERT_EQ(Editor.Files.size(), 1u);
  EXPECT_NE(Editor.Files[0], Dir.string() + "/loss.map");
  EXPECT_FALSE(Editor.Writable);
  EXPECT_FALSE(std::filesystem::exists(Editor.Files[0]));
  EXPECT_NE(ReadFile((Dir / "loss.map").string()).find("Before"), std::string::npos);
  EXPECT_EQ(Map->OutC1[1], 1.0);

  // A configuration: the file itself is edited, and read again without a question.
  Msgs->Clear();
  Owner.IsCase = false;
  F().EditTBItem().Click();
  EXPECT_EQ(Editor.Files.back(), Dir.string() + "/loss.map");
  EXPECT_EQ(Map->OutC1[1], 7.0);
  EXPECT_TRUE(Msgs->Messages().empty());

  // Without a map editor.
  SetMapEditorLauncher(nullptr);
  F().EditTBItem().Click();
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Cannot open file! Possibly no application\r\nlinked to the .map file extension.");
  AppTempPath = SavedTemp;
}

// A project from someone else may name any file: only map text files reach the editor, and a
// missing one is created only inside the project's folder, after the user agreed.
TEST_F(TMapFrame, EditorGetsOnlyMapFilesAndNewOnesOnlyInTheProjectFolder) {
  TFakeEditor Editor;
  TScopedEditor Use(&Editor);
  Bind(false);
  const auto Edit = [&](const std::string& Name, int Answer = mrNone) {
    Msgs->Clear();
    if (Answer != mrNone) Msgs->QueueAnswer(Answer);
    F().MapFileNameFld().SetText(Name);
    F().EditTBItem().Click();
  };
  // Another type, existing or not, is refused whatever its name.
  WriteFile("x.desktop", "[Desktop Entry]\nExec=touch pwned\n");
  for (const std::string Name : {"x.desktop", "../../x.desktop", "nothing.sh"}) {
    Edit(Name);
    ASSERT_EQ(Msgs->Messages().size(), 1u) << Name;
    EXPECT_EQ(Msgs->Messages()[0].Text.rfind("Only map text files (*.map, *.txt) are opened", 0), 0u)
        << Msgs->Messages()[0].Text;
  }
  EXPECT_FALSE(std::filesystem::exists(Dir / "nothing.sh"));
  EXPECT_TRUE(Editor.Files.empty());

  // A missing map file outside the folder is not made; no question is asked.
  Edit("../outside.map");
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("does not exist and is not created"), std::string::npos)
      << Msgs->Messages()[0].Text;
  EXPECT_FALSE(std::filesystem::exists(Dir.parent_path() / "outside.map"));
  EXPECT_TRUE(Editor.Files.empty());

  // Inside, it is asked for: No makes nothing, Yes makes the empty file and opens it.
  Edit("new.map", mrNo);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Kind, TMsgDlgType::mtConfirmation);
  EXPECT_FALSE(std::filesystem::exists(Dir / "new.map"));
  EXPECT_TRUE(Editor.Files.empty());
  Edit("new.map", mrYes);
  EXPECT_TRUE(std::filesystem::exists(Dir / "new.map"));
  ASSERT_EQ(Editor.Files.size(), 1u);
  EXPECT_EQ(Editor.Files[0], (Dir / "new.map").string());
  // A map text file of any case that exists opens as it stands.
  WriteFile("loss.TXT", CurveText("Loss", 1, 2));
  Edit("loss.TXT");
  ASSERT_EQ(Editor.Files.size(), 2u);
  EXPECT_EQ(Editor.Files[1], Dir.string() + "/loss.TXT");
}

}  // namespace
}  // namespace vyn::test
