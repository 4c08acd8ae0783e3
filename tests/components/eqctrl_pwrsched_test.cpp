// The power control on the toy engine: the power code and mode select the target of T4 through
// the schedule table (numbers or two-input maps of the outputs "Mach" and "Alt"); the fuel control
// is the free state. T4 = 300 + 1000 Wf, so the fuel flow that meets a target is known.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "components/controls/eqctrlpwrsched.h"
#include "eqctrlfixture.h"
#include "maps/mapgrid.h"
#include "numfields/storedvalues.h"
#include "support/projectpaths.h"
#include "tests/model/outputfixture.h"

namespace vyn::eqtest {
namespace {

constexpr double Mach = 0.4, Alt = 2.5;

// A two-input map base + 100 X + 10 Y (exact in linear interpolation) written as a map file.
std::string WriteMapFile(const std::filesystem::path& Dir, const std::string& Name, double Base) {
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Schedule"}, "", "Power Schedule Map");
  M.Ncols = 3;
  M.Nrows = 2;
  const double X[] = {0, 0.5, 1}, Y[] = {0, 5};
  for (int c = 1; c <= 3; ++c) M.Xin[c] = X[c - 1];
  for (int r = 1; r <= 2; ++r) M.Yin[r] = Y[r - 1];
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) M.Ctable1[r][c] = Base + 100 * M.Xin[c] + 10 * M.Yin[r];
  M.MapLoaded = true;
  M.MapCodeStr = "99";
  M.Description = "Test schedule";
  const std::string Path = (Dir / Name).string();
  EXPECT_TRUE(M.WriteToTextFile("test", Path));
  return Path;
}

struct TPwrModel : TEqCtrlModel {
  TTestInputCtrl* Fuel;
  TGenPwrCtrlSchedForm* Pc;
  TPwrModel() {
    VyncompformRegistry().RegisterClass<modeltest::TOutForm>("TOutForm");
    auto& Flight = Add<modeltest::TOutForm>("Flight", "TOutForm");
    Flight.Entries = {{"Mach", Mach, ptNone}, {"Alt", Alt, ptNone}};
    Fuel = &AddFuelControlAndEngine(1.0);
    Fuel->InputStateOpt().SetItemIndex(1);
    Pc = &Add<TGenPwrCtrlSchedForm>("PowerCtrl", "TGenPwrCtrlSchedForm");
    Pc->MapOutComboBoxFld().SetText("T4");
    Pc->MapXinComboBoxFld().SetText("Mach");
    Pc->MapYinComboBoxFld().SetText("Alt");
  }
  // Rows of power code and the cells of mode 1 (and of mode 2 when given).
  void Schedule(std::vector<std::pair<double, std::string>> Rows,
                std::vector<std::string> Mode2 = {}) {
    TNumGrid& G = Pc->SchedMapsNumGrid();
    if (!Mode2.empty() && G.ColCount() < 3) Pc->AddModeClick();
    G.SetRowCount(int(Rows.size()) + 1);
    for (std::size_t i = 0; i < Rows.size(); ++i) {
      G.SetDValues(0, int(i) + 1, Rows[i].first);
      G.SetCells(1, int(i) + 1, Rows[i].second);
      if (!Mode2.empty()) G.SetCells(2, int(i) + 1, Mode2[i]);
    }
  }
  void PowerCodes(double Design, double OffDesign) {
    Pc->Input1des().SetValue(Design);
    Pc->Input1().SetValue(OffDesign);
  }
  // Numbers in mode 1, map files in Dir in mode 2 (chosen), power codes 5 at design and 8.
  void MapsInMode2(const std::filesystem::path& Dir) {
    Schedule({{0, "1000"}, {10, "2000"}},
             {WriteMapFile(Dir, "low.map", 1000), WriteMapFile(Dir, "high.map", 2000)});
    PowerCodes(5, 8);
    Pc->PowerModeComboBoxFld().SetText("Mode 2");
  }
  // T4 = 300 + 1000 Wf.
  double Wf() const { return Fuel->Input1val; }
};

TEST(PowerControl, TargetsFromTheTableAreScaledToTheDesignPoint) {
  struct TRow {
    const char* What;
    std::vector<std::pair<double, std::string>> Rows;
    double DesignPC, PC;
    bool NoScaling;
    double Target;  // unscaled target at PC
    double DesignTarget;
  } Rows[] = {
      {"between rows", {{0, "1000"}, {10, "2000"}}, 5, 8, false, 1800, 1500},
      {"descending codes", {{10, "2000"}, {0, "1000"}}, 5, 8, false, 1800, 1500},
      {"one row: any power code", {{3, "1000"}}, 5, 99, false, 1000, 1000},
      {"above the last row", {{0, "1000"}, {10, "2000"}}, 5, 15, false, 2000, 1500},
      {"below the first row", {{0, "1000"}, {10, "2000"}}, 5, -5, false, 1000, 1500},
      {"no scaling", {{0, "1000"}, {10, "2000"}}, 5, 8, true, 1800, 1500},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TPwrModel m;
    m.Schedule(R.Rows);
    m.PowerCodes(R.DesignPC, R.PC);
    m.Pc->ScheduleMapFrame().NoMapScalingCheckFld().SetChecked(R.NoScaling);
    ASSERT_TRUE(m.Design());
    const double SF = R.NoScaling ? 1 : 1300 / R.DesignTarget;  // design T4 at Wf = 1
    EXPECT_DOUBLE_EQ(m.Pc->SFschedval, SF);
    EXPECT_DOUBLE_EQ(m.Pc->SFsched().Value(), SF);
    ASSERT_TRUE(m.SteadyState());
    EXPECT_DOUBLE_EQ(m.Pc->SchedMapValue, R.Target);
    EXPECT_NEAR(m.Wf(), (R.Target * SF - 300) / 1000, 1e-7);
    EXPECT_EQ(m.Pc->Input1val, R.PC);
  }
}

TEST(PowerControl, MapCellsAndPowerModes) {
  TTableFolders Dir;
  TPwrModel m;
  m.Schedule({{0, "1000"}, {10, "2000"}},
             {WriteMapFile(Dir.Root, "low.map", 1000), WriteMapFile(Dir.Root, "high.map", 2000)});
  EXPECT_EQ(m.Pc->SchedMapsNumGrid().Columns()[2].Title().Caption(), "Mode 2");
  m.PowerCodes(5, 8);
  m.Pc->PowerModeComboBoxFld().SetText("Mode 2");
  ASSERT_TRUE(m.Design());
  ASSERT_TRUE(m.SteadyState());
  // Each map gives base + 100 Mach + 10 Alt; between the rows 80 % of the way.
  const double Target = 1000 + 0.8 * 1000 + 100 * Mach + 10 * Alt;
  EXPECT_NEAR(m.Pc->SchedMapValue, Target, 1e-9);
  EXPECT_NEAR(m.Wf(), (Target * 1300 / 1500 - 300) / 1000, 1e-7);
  ASSERT_NE(m.Pc->CurrentMap(), nullptr);
}

// Saved into a folder beside its own, the project names the schedule's map files anew, in the
// document and in the table of the model, so that the maps beside the original are still reached;
// numbers and blank cells stay. A save that fails leaves the names as they were.
TEST(PowerControl, ScheduleMapNamesFollowASaveIntoAnotherFolder) {
  TPwrModel m;
  const std::filesystem::path Mine = m.Folders.Root / "mine", Other = m.Folders.Root / "other";
  std::filesystem::create_directories(Mine / "maps");
  std::filesystem::create_directories(Other);
  WriteMapFile(Mine / "maps", "low.map", 1000);
  WriteMapFile(Mine / "maps", "high.map", 2000);
  m.M.ProjectFileName = (Mine / "engine.xml").string();
  m.Schedule({{0, "1000"}, {10, "maps/low.map"}}, {"", "maps/high.map"});
  m.PowerCodes(5, 8);
  ASSERT_TRUE(m.Design());
  const TNumGrid& G = m.Pc->SchedMapsNumGrid();
  m.M.SaveProjectToNewXML();  // a project of the model as it stands
  ASSERT_FALSE(m.M.SaveProjectAs((m.Folders.Root / "missing" / "engine.xml").string()));
  EXPECT_NE(m.M.LastSaveError.find("failed"), std::string::npos) << m.M.LastSaveError;
  EXPECT_EQ(G.Cells(1, 2), "maps/low.map");

  ASSERT_TRUE(m.M.SaveProjectAs((Mine / ".." / "other" / "engine.xml").string()))
      << m.M.LastSaveError;
  const std::string Low = (Mine / "maps" / "low.map").string(),
                    High = (Mine / "maps" / "high.map").string();
  EXPECT_EQ(G.Cells(1, 1), "1000");
  EXPECT_EQ(G.Cells(1, 2), Low);
  EXPECT_EQ(G.Cells(2, 1), "");
  EXPECT_EQ(G.Cells(2, 2), High);
  std::ifstream In(Other / "engine.xml");
  const std::string Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_NE(Saved.find(";" + Low + ";" + High + "<"), std::string::npos) << Saved;
  EXPECT_EQ(Saved.find(";maps/"), std::string::npos);
  // From the folder it now lives in, the model reaches the maps.
  for (const int Row : {1, 2}) {
    std::string Path, Error;
    ASSERT_TRUE(ResolveProjectFile(ProjectFolder(m.M.ProjectFileName), G.Cells(Row, 2), Path, Error));
    EXPECT_TRUE(std::filesystem::exists(Path)) << Path;
  }
}

TEST(PowerControl, FailuresStopThePointInsteadOfMeetingANullError) {
  TTableFolders Dir;
  struct TRow {
    const char* What;
    std::vector<std::pair<double, std::string>> Rows;
    bool DesignFails;
    const char* Told;
  } Rows[] = {
      {"design target 0", {{0, "0"}, {10, "2000"}}, true, "No valid map output in design point in"},
      {"equal power codes", {{5, "1000"}, {5, "2000"}}, true,
       "Power code column not ascending or descending"},
      {"map without map inputs off design", {{0, "1000"}, {10, "2000"}}, false,
       "No valid map input in"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TPwrModel m;
    m.Schedule(R.Rows, {WriteMapFile(Dir.Root, "low.map", 1000),
                        WriteMapFile(Dir.Root, "high.map", 2000)});
    m.PowerCodes(0, 8);
    if (!R.DesignFails) {
      m.Pc->MapXinComboBoxFld().SetText("");  // fixed at the design point: no X input
      m.Pc->PowerModeComboBoxFld().SetText("Mode 2");
    }
    const bool Ok = m.M.CalcDesign("Design Point", false, false, true);
    EXPECT_EQ(Ok, !R.DesignFails);
    if (Ok) {
      EXPECT_FALSE(m.M.CalcSteadyState(false, false));
      EXPECT_TRUE(m.Told("Error in CalcEquationError in"));
    }
    EXPECT_TRUE(m.Told(R.Told));
  }
  // The order check of OK.
  TPwrModel m;
  m.Schedule({{5, "1000"}, {5, "2000"}});
  std::string Comment;
  EXPECT_FALSE(m.Pc->GridPCOrderOK(Comment));
  EXPECT_EQ(Comment, "either ascending or descending");
}

TEST(PowerControl, EmbeddedMapsRoundTripAsTMapGrid) {
  TTableFolders Dir;
  TPwrModel m;
  m.MapsInMode2(Dir.Root);
  ASSERT_TRUE(m.Pc->InitMaps());  // reads the files into the cells
  m.Pc->ScheduleMapFrame().MapLocalRadioBtnFld().SetChecked(true);
  m.Pc->SaveEmbeddedMaps();
  TXmlDocument Project("Project");
  TXmlNode Node = Project.Root().NodeNew("CompForm");
  m.Pc->WriteToXML(Node);
  const TXmlNode Grid = Node.NodeByName("TMapGrid");
  ASSERT_FALSE(Grid.IsNull());
  EXPECT_EQ(Grid.AttributeByName("ID"), "SchedMapsNumGrid");
  EXPECT_EQ(Grid.AttributeByName("ClassName"), "TMap2in_1out");
  EXPECT_EQ(Grid.AttributeByName("MapType"), "mtGen2in1out");
  EXPECT_EQ(Grid.NodesByName("TGridMap").size(), 2u);
  std::filesystem::remove_all(Dir.Root / "low.map");  // read back from the project alone
  std::filesystem::remove_all(Dir.Root / "high.map");

  TPwrModel Other;
  TXmlDocument Read;
  Read.LoadFromString(Project.SaveToString());
  ASSERT_TRUE(Other.Pc->ReadFromXML(Read.Root().NodeByName("CompForm"), false));
  Other.Pc->AfterLoad();
  ASSERT_TRUE(Other.Design());
  ASSERT_TRUE(Other.SteadyState());
  EXPECT_NEAR(Other.Pc->SchedMapValue, 1000 + 0.8 * 1000 + 100 * Mach + 10 * Alt, 1e-9);

  // The window shown and cancelled: the map cells hold their maps, read again as stored (the
  // ones read while it showed are freed, which the sanitizer build checks).
  THeadlessFormPresenter Presenter;
  Presenter.QueueAnswer(mrCancel);
  SetFormPresenter(&Presenter);
  EXPECT_EQ(Other.Pc->ShowModal(), mrCancel);
  SetFormPresenter(nullptr);
  for (int Row : {1, 2}) {
    const auto* Map = static_cast<const TMap*>(Other.Pc->SchedMapsNumGrid().Objects(2, Row));
    ASSERT_NE(Map, nullptr) << Row;
    EXPECT_TRUE(Map->MapLoaded) << Row;
  }
}

// The window cancelled with nothing changed gives back the map inputs, whose names its lists do
// not hold when it opens; OK after moving to another cell stores nothing new: the map frame only
// shows the selected cell's map, whose name the cell holds.
TEST(PowerControl, WindowStoresOnlyWhatTheUserChanged) {
  TTableFolders Dir;
  TPwrModel m;
  m.MapsInMode2(Dir.Root);
  m.Pc->AfterLoad();
  const std::string Stored = StoredValuesText(*m.Pc);
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  Presenter.QueueAnswer(mrCancel);
  EXPECT_EQ(m.Pc->ShowModal(), mrCancel);
  EXPECT_EQ(m.Pc->MapXinComboBoxFld().Text(), "Mach");
  EXPECT_EQ(m.Pc->MapYinComboBoxFld().Text(), "Alt");
  EXPECT_EQ(StoredValuesText(*m.Pc), Stored);

  Presenter.OnShow = [&](TFieldForm&) { m.Pc->SchedMapsNumGrid().FocusCell(2, 2); };
  EXPECT_EQ(m.Pc->ShowModal(), mrOk);
  SetFormPresenter(nullptr);
  EXPECT_EQ(StoredValuesText(*m.Pc), Stored);
  ASSERT_TRUE(m.Design());
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Pc->SchedMapValue, 1000 + 0.8 * 1000 + 100 * Mach + 10 * Alt, 1e-9);
}

TEST(PowerControl, ModeMenuAndFuelControlActivation) {
  TPwrModel m;
  m.Pc->FuelctrlCompnameComboBoxFld().SetText("FuelCtrl");
  m.Fuel->InputStateOpt().SetItemIndex(0);
  m.Pc->ActiveCheckFld().SetChecked(false);
  m.Pc->ActiveCheckFld().SetChecked(true);
  EXPECT_EQ(m.Fuel->InputStateOpt().ItemIndex(), 1);  // "Free state"
  EXPECT_EQ(m.Fuel->ModelOpt().ItemIndex(), 0);
  m.Pc->ActiveCheckFld().SetChecked(false);
  EXPECT_EQ(m.Fuel->InputStateOpt().ItemIndex(), 0);

  TNumGrid& G = m.Pc->SchedMapsNumGrid();
  m.Pc->AddModeClick();
  m.Pc->AddModeClick();
  EXPECT_EQ(G.ColCount(), 4);
  EXPECT_EQ(G.Columns()[3].Title().Caption(), "Mode 3");
  G.FocusCell(2, 1);
  m.B.Msgs->QueueInput(true, "Climb");
  m.Pc->EditModeDescClick();
  EXPECT_EQ(G.Columns()[2].Title().Caption(), "Climb");
  EXPECT_EQ(m.Pc->PowerModeComboBoxFld().Items(),
            (std::vector<std::string>{"Mode 1", "Climb", "Mode 3"}));
  m.Pc->DeleteModeClick();
  EXPECT_EQ(G.ColCount(), 3);
  EXPECT_EQ(G.Columns()[2].Title().Caption(), "Mode 3");
  G.FocusCell(1, 1);
  m.Pc->DeleteModeClick();  // the first mode stays
  EXPECT_EQ(G.ColCount(), 3);

  // A fuel control that is not there stops the initialisation.
  m.Pc->FuelctrlCompnameComboBoxFld().SetText("NoFuel");
  EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
  EXPECT_TRUE(m.Told("Cannot find fuel control component: NoFuel"));
}

}  // namespace
}  // namespace vyn::eqtest
