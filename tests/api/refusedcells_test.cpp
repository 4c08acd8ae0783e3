// A cell of a schedule the running case follows that holds no number (empty, "nan", "inf", text, a
// number beyond any double) would count as 0, and rows out of order would pick the row of another
// moment: a transient would fly a fuel cut and report success. Through the library such a project
// opens no model, its load naming the table, row, column and text; a run that reaches such a
// table fails and names it, also after a design point calculated before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/vyn_arp4868.h"
#include "apifixture.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "support/messages.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

// Case TR of the turbojet example: its fuel control's schedule of time and fuel flow.
//   Row1 0;0.3000   Row2 1;0.3000   Row3 1.2;0.3800   Row4 8;0.3800
struct TDamage {
  const char* Row;     // the stored row element
  const char* Stored;  // its text, damaged
  const char* Place;   // how the table's cell is named (the column's caption may go on with its unit)
  const char* Text;    // the cell's text, quoted as named
};
const TDamage Damages[] = {
    {"Row2", "1;", "row 2, column \"Wf", "\"\""},
    {"Row2", "1;nan", "row 2, column \"Wf", "\"nan\""},
    {"Row2", "1;inf", "row 2, column \"Wf", "\"inf\""},
    {"Row2", "1;abc", "row 2, column \"Wf", "\"abc\""},
    {"Row2", "1;1e999", "row 2, column \"Wf", "\"1e999\""},
    {"Row3", ";0.3800", "row 3, column \"Time", "\"\""},
    {"Row3", "0.5;0.3800", "row 3, column \"Time", "\"0.5\""},  // before the row above it
};

class RefusedCells : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
    Original = ExampleWithMaps("turbojet.xml");
    // The project opens on case TR.
    const std::string Last = "<LastNodeIndexPath>.1.3.7.2</LastNodeIndexPath>";
    const std::size_t At = Original.find(Last);
    ASSERT_NE(At, std::string::npos);
    Original.replace(At, Last.size(), "<LastNodeIndexPath>.1.3.7.4</LastNodeIndexPath>");
    const int Init = d4868initProg(0, nullptr);
    ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
  }
  void TearDown() override {
    d4868terminate();
    Api::TearDown();
  }
  // The example with the row of case TR's fuel schedule given; its file name.
  std::string Written(const char* Row = nullptr, const char* Stored = nullptr) const {
    std::string Text = Original;
    if (Row) {
      const std::size_t Case = Text.find("<Case ID=\"TR\"");
      const std::size_t Grid = Text.find("<INumFld ID=\"TransGrid\"", Case);
      const std::string Open = std::string("<") + Row + ">";
      const std::size_t Begin = Text.find(Open, Grid) + Open.size();
      EXPECT_NE(Case, std::string::npos);
      Text.replace(Begin, Text.find('<', Begin) - Begin, Stored);
    }
    const std::string File = (Folder / "turbojet.xml").string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  }
  bool Named(const TDamage& D, const std::string& Also) const {
    for (const std::string& L : Log)
      if (L.find(D.Place) != std::string::npos && L.find(D.Text) != std::string::npos &&
          L.find(Also) != std::string::npos)
        return true;
    return false;
  }
  std::string Original;
};

TEST_F(RefusedCells, ADamagedCellOfTheRunningScheduleOpensNoModel) {
  // The example as it is opens on TR, and its transient runs.
  ASSERT_EQ(LoadModelAnsi(Written().c_str(), 0, 0), 1);
  ASSERT_EQ(ModelLoaded(0, 0), 1);
  for (const TDamage& D : Damages) {
    SCOPED_TRACE(std::string(D.Row) + " = " + D.Stored);
    const std::string File = Written(D.Row, D.Stored);
    Log.clear();
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(ModelLoaded(0, 0), 0);
    EXPECT_EQ(RunModel(0, 0, 0, 0), 0);
    EXPECT_TRUE(Named(D, File + " holds"));
    // The ARP4868 interface: the load's error, naming the cell.
    std::vector<std::string> Args = {"-filename", File};
    std::vector<char*> Argv = {Args[0].data(), Args[1].data()};
    EXPECT_EQ(d4868loadModel(2, Argv.data()), -97202);
    char Buf[2048] = "";
    d4868getErrorMsg(Buf, sizeof Buf);
    EXPECT_NE(std::string(Buf).find(D.Place), std::string::npos) << Buf;
    EXPECT_EQ(ModelLoaded(0, 0), 0);
  }
}

TEST_F(RefusedCells, ARunReachingADamagedTableFailsAndNamesIt) {
  const std::string File = Written();
  for (const TDamage& D : Damages) {
    SCOPED_TRACE(std::string(D.Row) + " = " + D.Stored);
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    api::TApiLibrary* Lib = api::TApiLibrary::Started();
    ASSERT_NE(Lib, nullptr);
    ASSERT_NE(Lib->Model(), nullptr);
    auto* Ctrl = dynamic_cast<TCtrlForm*>(Lib->Model()->FindVyncompform("FuelCtrl"));
    ASSERT_NE(Ctrl, nullptr);
    // The design point does not use the schedule; the transient after it does, whatever ran
    // before (a cell read once is not taken as 0 the next time).
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    TTimeSeriesGrid& G = Ctrl->TransGrid();
    const int Row = D.Row[3] - '0';
    const std::string Stored = D.Stored;
    const std::size_t Semicolon = Stored.find(';');
    G.SetCells(0, Row, Stored.substr(0, Semicolon));
    G.SetCells(1, Row, Stored.substr(Semicolon + 1));
    for (int Run = 0; Run < 2; ++Run) {
      Log.clear();
      EXPECT_EQ(RunModel(0, 0, 0, 0), 0);
      EXPECT_TRUE(Named(D, "Table \""));
      EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    }
  }
  // The table as the file holds it runs.
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  Log.clear();
  EXPECT_EQ(RunModel(0, 0, 0, 0), 1);
}


TEST_F(RefusedCells, TheDesktopNamesTheCellAtLoadAndRefusesTheRun) {
  const TDamage& D = Damages[0];  // the fuel flow at 1 s emptied
  const std::string File = Written(D.Row, D.Stored);
  Log.clear();
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  ASSERT_EQ(M.LoadRefusals.size(), 1u);
  EXPECT_EQ(M.LoadRefusals[0].Field.rfind("Table \"", 0), 0u) << M.LoadRefusals[0].Field;
  EXPECT_NE(M.LoadRefusals[0].Field.find(D.Place), std::string::npos) << M.LoadRefusals[0].Field;
  EXPECT_EQ(M.LoadRefusals[0].Value, D.Text);
  // One error message for the load, naming the file and the cell.
  int Messages = 0;
  for (const std::string& L : Log) {
    if (L.find("Error:") == std::string::npos) continue;
    ++Messages;
    EXPECT_NE(L.find("Project file " + File), std::string::npos) << L;
    EXPECT_NE(L.find(M.LoadRefusals[0].Text()), std::string::npos) << L;
  }
  EXPECT_EQ(Messages, 1);
  // The run does not start, and says why.
  Log.clear();
  M.RunSimulationExecute(false, false, false, false);
  EXPECT_TRUE(Named(D, "refused")) << "run not refused";
}

// The shaft load of the turboshaft's transient case: its schedule's power column takes what the
// power field takes, and a load gives no power. -5 kW is refused where it is stored (the library
// opens no model and names the cell), typed or pasted, and by the run that would fly it.
TEST_F(RefusedCells, TheLoadScheduleRefusesANegativePower) {
  TXmlDocument Doc;
  Doc.LoadFromString(ExampleWithMaps("turboshaft.xml"));
  const TVynXmlNode Root(Doc.Root());
  const TVynXmlNode TR = TModelform::FindXmlTreeNode(Root, "Case", "ID", "TR");
  ASSERT_TRUE(TR);
  Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath").SetValue(TR.GetIndexPath());
  const TVynXmlNode Load(TR.NodeByName("Components").NodeByAttributeValue("TVyncomp", "ID", "Load"));
  TXmlNode Row3 = TVynXmlNode(Load.NodeByName("CompForm"))
                      .NodeByName_and_AttributeValue("INumFld", "ID", "TransGrid")
                      .NodeByName("Rows")
                      .NodeByName("Row3");
  ASSERT_EQ(Row3.Value(), "1.2;0;900.00");  // time, torque, power
  const std::string File = (Folder / "turboshaft.xml").string();
  const auto Write = [&](const char* Row) {
    Row3.SetValue(Row);
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Doc.SaveToString();
  };
  const std::string Cell = "row 3, column \"Power", Range = "must be between 0 and";
  const auto Told = [&](const std::vector<std::string>& Texts, const std::string& Typed) {
    for (const std::string& T : Texts)
      if (T.find(Cell) != std::string::npos && T.find("\"" + Typed + "\"") != std::string::npos &&
          T.find(Range) != std::string::npos)
        return true;
    return false;
  };

  Write("1.2;0;-5.00");
  Log.clear();
  EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  EXPECT_TRUE(Told(Log, "-5.00"));

  // The model as the desktop holds it, loaded from the sound file.
  Write("1.2;0;900.00");
  TScopedHeadlessMessages Msgs;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  ASSERT_TRUE(M.LoadRefusals.empty()) << M.LoadRefusals[0].Text();
  auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform("Load"));
  ASSERT_NE(Ctrl, nullptr);
  TTimeSeriesGrid& G = Ctrl->TransGrid();
  const auto Texts = [&G] {
    std::vector<std::string> R;
    for (int r = 0; r < G.RowCount(); ++r)
      for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.Cells(c, r));
    return R;
  };
  const auto Shown = [&Msgs] {
    std::vector<std::string> R;
    for (const TMessageRecord& Rec : Msgs->Messages()) R.push_back(Rec.Text);
    return R;
  };
  // Typed: the cell is refused; the run refuses the table while it holds the cell.
  G.SetCells(2, 3, "-5");
  Msgs->Clear();
  EXPECT_FALSE(G.CheckCell(2, 3));
  EXPECT_TRUE(Told(Shown(), "-5"));
  Msgs->Clear();
  EXPECT_FALSE(M.RunSimulationExecute(false, false, false, false));
  EXPECT_TRUE(Told(Shown(), "-5")) << "run not refused";
  // Pasted from the row's time cell: refused, and nothing of it written.
  G.SetCells(2, 3, "900.00");
  const std::vector<std::string> Before = Texts();
  G.FocusCell(0, 3);
  Msgs->Clear();
  Msgs->QueueAnswer(mrNo);  // from the selected row
  EXPECT_FALSE(G.PasteText("1.2\t0\t-5"));
  EXPECT_TRUE(Told(Shown(), "-5"));
  EXPECT_EQ(Texts(), Before);
}

}  // namespace
}  // namespace vyn::apitest
