// The API interface component and the output file component: the output grid and its file at the
// output interval, the input series file, the parameter ID, file names anywhere the user chose
// (plain files only), and the output file component's separators, header and rows byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "casectrlfixture.h"
#include "components/controls/apiinterfacecomp.h"
#include "components/controls/outputfilecomp.h"

namespace vyn::modeltest {
namespace {

namespace fs = std::filesystem;

// A project folder of the test's own; the model's project file lies in it.
struct TProjectDir {
  fs::path Dir;
  explicit TProjectDir(const std::string& Suffix = "") {
    Dir = fs::temp_directory_path() /
          ("vyn_apicomp_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + Suffix);
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
  }
  ~TProjectDir() { fs::remove_all(Dir); }
  std::string Project() const { return (Dir / "p.xml").string(); }
  void Write(const std::string& Name, const std::string& Text) const {
    std::ofstream(Dir / Name, std::ios::binary) << Text;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream In(Dir / Name, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
};

// Sets the model's outputs a, b, c to the given values.
void SetOutputs(TModelform& M, double a, double b, double c) {
  if (M.OutputDataArrayCount() == 0) {
    M.AddToOutputDataArrays("a", 0, "0.0", "kg/s");
    M.AddToOutputDataArrays("b", 0, "0.0", "K");
    M.AddToOutputDataArrays("c", 0, "0.0", "-");
  }
  M.UpdateOutputDataArray("a", a);
  M.UpdateOutputDataArray("b", b);
  M.UpdateOutputDataArray("c", c);
}

using TApiModel = TCaseModel<TAPIInterfaceCompForm>;

void AddOutputRow(TAPIInterfaceCompForm& C, int Row, const std::string& Name, bool Enabled) {
  TNumGrid& O = C.OutputControlGrid();
  if (O.RowCount() <= Row) O.SetRowCount(Row + 1);
  O.SetCells(TAPIInterfaceCompForm::ocParameter, Row, Name);
  O.SetCheckedStatus(TAPIInterfaceCompForm::ocEnabled, Row, Enabled);
  C.SetOutputUnitLabel(Row);
}

TEST(AtOutputInterval, NearestMultiple) {
  struct TCase {
    double t, dt;
    bool Due;
  };
  for (const TCase& c : {TCase{0.7, 0.1, true}, TCase{0.3, 0.1, true}, TCase{0.75, 0.1, false},
                         TCase{0.6999, 0.1, false}, TCase{0.05, 0.1, false},
                         TCase{0.05, 0, true}, TCase{0, 0.1, true}})
    EXPECT_EQ(AtOutputInterval(c.t, c.dt), c.Due) << c.t << " " << c.dt;
}

TEST(APIInterfaceComp, OutputFileAtTheOutputInterval) {
  TProjectDir P;
  TApiModel m("TAPIInterfaceCompForm");
  m.M.ProjectFileName = P.Project();
  SetOutputs(m.M, 0, 0, 0);
  TAPIInterfaceCompForm& C = *m.Ctrl;
  AddOutputRow(C, 1, "a", true);
  AddOutputRow(C, 2, "b", true);
  AddOutputRow(C, 3, "c", false);
  AddOutputRow(C, 4, "c", true);
  C.WriteToFileCheckFld().SetChecked(true);
  C.OutputFileStringFld().SetText("sub\\out.txt");  // a stored Windows name
  m.M.Options.Output.dtoutput = 0.1;
  m.FocusCase("TR");
  ASSERT_TRUE(C.CalcStart(cmTransient));
  std::string Expected = "a\tb\tc\r\nkg/s\tK\t-\r\n";
  double t = 0;
  for (int k = 0; k <= 15; ++k, t += 0.05) {  // summed steps: 0.7 comes out just below
    m.M.TransTime = t;
    SetOutputs(m.M, k, 0.5 * k, -k);
    ASSERT_TRUE(C.UpdateOutputs());
    if (k % 2 == 0)
      Expected += std::to_string(k) + "\t" + FloatToRoundTripStr(0.5 * k) + "\t" +
                  std::to_string(-k) + "\r\n";
  }
  EXPECT_EQ(C.OutputControlGrid().Cells(TAPIInterfaceCompForm::ocValue, 3), "");
  EXPECT_EQ(C.OutputControlGrid().Cells(TAPIInterfaceCompForm::ocValue, 4), "-15");
  C.CalcFinally(cmTransient);
  EXPECT_EQ(P.Read("sub/out.txt"), Expected);
  EXPECT_NE(Expected.find("\r\n14\t7\t-14\r\n"), std::string::npos);  // the 0.7 line

  // A transient stepped by its caller ends each step as a run: the next steps append their lines.
  for (int k = 16; k <= 18; k += 2) {
    m.M.TransTime = 0.05 * k;
    SetOutputs(m.M, k, 0.5 * k, -k);
    ASSERT_TRUE(C.CalcNewStateEnd(cmTransient));
    C.CalcFinally(cmTransient);
    Expected += std::to_string(k) + "\t" + FloatToRoundTripStr(0.5 * k) + "\t" +
                std::to_string(-k) + "\r\n";
  }
  EXPECT_EQ(P.Read("sub/out.txt"), Expected);

  // A name the model no longer outputs reads empty, not its last value.
  SetOutputs(m.M, 1, 2, 3);
  AddOutputRow(C, 1, "gone", true);
  C.WriteToFileCheckFld().SetChecked(false);
  C.UpdateOutputs();
  EXPECT_EQ(C.OutputControlGrid().Cells(TAPIInterfaceCompForm::ocValue, 1), "");
  EXPECT_EQ(C.OutputControlGrid().Cells(TAPIInterfaceCompForm::ocValue, 2), "2");
}

// The user may keep results and inputs anywhere; whoever wrote the project, a name is used only
// for a plain file.
TEST(APIInterfaceComp, FilesAnywhereTheUserChoseAreUsedDevicesNot) {
  TProjectDir P;
  TProjectDir Elsewhere("_elsewhere");  // a folder beside the project's
  fs::create_directories(Elsewhere.Dir / "results");
  TApiModel m("TAPIInterfaceCompForm");
  m.M.ProjectFileName = P.Project();
  SetOutputs(m.M, 1, 2, 3);
  TAPIInterfaceCompForm& C = *m.Ctrl;
  AddOutputRow(C, 1, "a", true);
  C.WriteToFileCheckFld().SetChecked(true);
  m.FocusCase("TR");
  const std::string Up = fs::relative(Elsewhere.Dir, P.Dir).generic_string() + "/results/out.txt";
  for (const std::string& Name : {Up, (Elsewhere.Dir / "results" / "abs.txt").string()}) {
    C.OutputFileStringFld().SetText(Name);
    ASSERT_TRUE(C.CalcStart(cmTransient)) << Name;
    C.CalcFinally(cmTransient);
  }
  EXPECT_EQ(Elsewhere.Read("results/out.txt"), "a\r\nkg/s\r\n");
  EXPECT_EQ(Elsewhere.Read("results/abs.txt"), "a\r\nkg/s\r\n");
  // A device or a folder is refused by name, and the run does not start.
  for (const std::string& Name : {std::string("/dev/null"), std::string("sub")}) {
    C.OutputFileStringFld().SetText(Name);
    EXPECT_FALSE(C.CalcStart(cmTransient)) << Name;
    EXPECT_EQ(m.Told(C.CompNameText() + ": The file \"" + Name + "\""), 1) << Name;
  }
  C.WriteToFileCheckFld().SetChecked(false);
  C.InputFileStringFld().SetText("/dev/zero");
  EXPECT_FALSE(C.LoadSeriesFromFile());
  // Browsing keeps a file below the folder relative to it, any other absolute.
  std::string Chosen = (P.Dir / "sub" / "in.txt").string();
  C.OnBrowseFile = [&](std::string& F) { F = Chosen; return true; };
  C.BrowseInputFileButtonClick();
  EXPECT_EQ(C.InputFileStringFld().Text(), "sub/in.txt");
  Chosen = (Elsewhere.Dir / "in.txt").string();
  C.BrowseInputFileButtonClick();
  EXPECT_EQ(C.InputFileStringFld().Text(), Chosen);
  Chosen = "/dev/null";
  C.BrowseInputFileButtonClick();
  EXPECT_EQ(C.InputFileStringFld().Text(), (Elsewhere.Dir / "in.txt").string());
}

TEST(APIInterfaceComp, InputSeriesFile) {
  TProjectDir P;
  TApiModel m("TAPIInterfaceCompForm");
  m.M.ProjectFileName = P.Project();
  TAPIInterfaceCompForm& C = *m.Ctrl;
  m.FocusCase("SSS");
  ASSERT_TRUE(C.SetCaseCtrlPar(1, "Driven", "Xin", true));
  C.InputControlGrid().SetRowCount(3);
  C.InputControlGridNewRow(2);
  ASSERT_TRUE(C.SetCaseCtrlPar(2, "Driven", "Yin", true));
  C.FirstPointNrNumFld().SetValue(5);
  TTimeSeriesGrid& S = C.TransGrid();
  ASSERT_EQ(S.ColCount(), 4);
  C.InputFileStringFld().SetText("in.txt");

  // No file: the table stays.
  S.SetRowCount(4);
  EXPECT_TRUE(C.LoadSeriesFromFile());
  EXPECT_EQ(S.RowCount(), 4);

  P.Write("in.txt", "// X Y\r\n\r\n   \n0.25\t\"7\"\r\n0.5  -3\n");
  EXPECT_TRUE(C.LoadSeriesFromFile());
  ASSERT_EQ(S.RowCount(), 3);
  EXPECT_EQ(S.CValues(0, 1), 5);
  EXPECT_EQ(S.CValues(0, 2), 6);
  EXPECT_EQ(S.CValues(2, 1), 0.25);
  EXPECT_EQ(S.CValues(3, 1), 7);
  EXPECT_EQ(S.CValues(2, 2), 0.5);
  EXPECT_EQ(S.CValues(3, 2), -3);

  P.Write("in.txt", "0.1 abc\n0.2 1 2\n0.3 4\n");
  EXPECT_FALSE(C.LoadSeriesFromFile());
  EXPECT_EQ(m.Told("Cannot convert abc to a value, please check the input file!"), 1);
  EXPECT_EQ(m.Told("Input file parameters (3 parameters) do not\r\ncorrespond to case setup "
                   "(2 parameters)!"),
            1);
  ASSERT_EQ(S.RowCount(), 2);  // the rows read before the bad line stay, numbered
  EXPECT_EQ(S.CValues(0, 1), 5);
  EXPECT_EQ(S.CValues(2, 1), 0.1);
  EXPECT_EQ(S.CValues(3, 1), 0);

  // A file far larger than any series (sparse: takes no disk) is refused before it is read, and
  // the table stays.
  P.Write("in.txt", "0.1 1\n");
  fs::resize_file(P.Dir / "in.txt", 300u << 20);
  EXPECT_FALSE(C.LoadSeriesFromFile());
  EXPECT_EQ(m.Told(C.CompNameText() + ": \"" + (P.Dir / "in.txt").string() +
                   "\" holds 300 MB, more than such a file can (256 MB at most)"),
            1);
  EXPECT_EQ(S.RowCount(), 2);

  EXPECT_EQ(SplitSeriesLine(" a  \"b c\"\td "), (std::vector<std::string>{"a", "b c", "d"}));
}

TEST(APIInterfaceComp, ParameterIdFromTheChosenField) {
  TApiModel m("TAPIInterfaceCompForm");  // the design case: design fields are offered
  m.Driven->ID().SetText("gg");
  TAPIInterfaceCompForm& C = *m.Ctrl;
  C.InputControlGridSelectCell(TManualCaseCtrlForm::icComponent, 1);
  C.ModelCompComboBox().SetText("Driven");
  C.ModelCompComboBox().Change();
  C.InputControlGridSelectCell(TManualCaseCtrlForm::icParameter, 1);
  C.InputNumFldComboBox().SetText("X design");
  C.InputNumFldComboBox().SetItemIndex(
      static_cast<int>(std::find(C.InputNumFldComboBox().Items().begin(),
                                 C.InputNumFldComboBox().Items().end(), "X design") -
                       C.InputNumFldComboBox().Items().begin()));
  C.InputNumFldComboBox().Change();
  EXPECT_EQ(C.InputControlGrid().Cells(TManualCaseCtrlForm::icInputName, 1), "Xdes");
  EXPECT_EQ(C.InputControlGrid().Cells(TAPIInterfaceCompForm::icParameterID, 1), "Xdes_gg");
}

// ---- the output file component --------------------------------------------------------------------

using TFileModel = TCaseModel<TOutputFileForm>;

TEST(OutputFileComp, Separators) {
  struct TCase {
    const char* Field;
    const char* Sep;
  };
  for (const TCase& c : {TCase{"#44", ","}, TCase{"#ab", "\t"}, TCase{";;", ";;"}, TCase{"", "\t"},
                         TCase{"#9", "\t"}, TCase{"#32", " "}, TCase{"#", "\t"}})
    EXPECT_EQ(TOutputFileForm::SeparatorOf(c.Field), c.Sep) << c.Field;
}

TEST(OutputFileComp, HeaderAndRowsByteForByte) {
  TProjectDir P;
  TFileModel m("TOutputFileForm");
  m.M.ProjectFileName = P.Project();
  SetOutputs(m.M, 0, 0, 0);
  TOutputFileForm& F = *m.Ctrl;
  TNumGrid& G = F.OutputGrid();
  G.SetRowCount(3);
  G.SetCells(TOutputFileForm::gcCustomName, 1, "Flow");
  G.SetCells(TOutputFileForm::gcParameter, 1, "a");
  G.SetCells(TOutputFileForm::gcParameter, 2, "b");
  G.SetCells(TOutputFileForm::gcUnit, 1, "kg/s");
  G.SetCells(TOutputFileForm::gcUnit, 2, "deg C");
  F.SepStringFld().SetText("#44");
  F.ModelOpt().SetItemIndex(TOutputFileForm::hoCustomTime);
  F.ToggleUnitStrCheckBox().SetChecked(true);
  F.UnitStrPlacementRadioGroup().SetItemIndex(1);
  m.M.Options.Output.dtoutput = 0.1;
  ASSERT_TRUE(F.CalcStart(cmTransient));
  double t = 0;
  for (int k = 0; k <= 3; ++k, t += 0.05) {
    m.M.TransTime = t;
    SetOutputs(m.M, k, 0.5, 0);
    F.CalcNewStateStart(cmTransient);
    ASSERT_TRUE(F.CalcAdditionalOutputEnd(cmTransient, true));
  }
  F.CalcFinish(cmTransient);
  const std::string Time = ParUnitStr(ptTime, m.M.ModelUnitSystem());
  EXPECT_EQ(P.Read("output.txt"),
            "Time,Flow,\r\n" + Time + ",kg/s,deg_C\r\n0,0,0.5\r\n" +
                FloatToRoundTripStr(0.1) + ",2,0.5\r\n");  // ended by the point at 0.15
  EXPECT_EQ(G.Cells(TOutputFileForm::gcValue, 1), "2");  // the last row written

  // Every point without the interval check; "None" writes no header.
  F.OnOutputIntervalCheckFld().SetChecked(false);
  F.ModelOpt().SetItemIndex(TOutputFileForm::hoNone);
  F.SepStringFld().SetText(";;");
  ASSERT_TRUE(F.CalcStart(cmTransient));
  for (int k = 0; k < 2; ++k) {
    m.M.TransTime = 0.05 * k;
    F.CalcNewStateStart(cmTransient);
    ASSERT_TRUE(F.CalcAdditionalOutputEnd(cmTransient, true));
  }
  F.CalcFinish(cmTransient);
  EXPECT_EQ(P.Read("output.txt"), "3;;0.5\r\n3;;0.5");

  // A lost name: the run's start refuses it, naming the row, and leaves the file as it was.
  const std::string Lost = "Current output parameter gone NOT found in";
  G.SetCells(TOutputFileForm::gcParameter, 2, "gone");
  EXPECT_FALSE(F.CalcStart(cmTransient));
  EXPECT_EQ(m.Told(Lost), 1);
  EXPECT_NE(m.B.Msgs->Messages().back().Text.find("(row 2 of the table in"), std::string::npos);
  EXPECT_EQ(P.Read("output.txt"), "3;;0.5\r\n3;;0.5");
  // Before the model has gathered its outputs, the first point finds it: no row with a gap, said
  // once in the run, and the run's output error at every point and at its end.
  m.M.ClearOutputDataArrays();
  ASSERT_TRUE(F.CalcStart(cmTransient));
  SetOutputs(m.M, 1, 2, 3);
  for (int k = 0; k < 2; ++k) {
    m.M.SetSimerror(seNone);  // (every evaluation starts without)
    F.CalcNewStateStart(cmTransient);
    EXPECT_TRUE(F.CalcAdditionalOutputEnd(cmTransient, true));
    EXPECT_EQ(m.M.SimError(), seOutput);
  }
  m.M.SetSimerror(seNone);
  F.CalcFinish(cmTransient);
  EXPECT_EQ(m.M.SimError(), seOutput);
  EXPECT_EQ(m.Told(Lost), 2);
  EXPECT_EQ(P.Read("output.txt"), "");
  m.M.SetSimerror(seNone);
  G.SetCells(TOutputFileForm::gcParameter, 2, "b");

  // Any plain file the user named, also outside the project folder; a device is refused.
  TProjectDir Elsewhere("_elsewhere");
  F.OutputFileStrFld().SetText((Elsewhere.Dir / "sub" / "x.txt").string());
  ASSERT_TRUE(F.CalcStart(cmTransient));
  F.CalcFinish(cmTransient);
  EXPECT_TRUE(fs::exists(Elsewhere.Dir / "sub" / "x.txt"));
  F.OutputFileStrFld().SetText("/dev/null");
  EXPECT_FALSE(F.CalcStart(cmTransient));
  EXPECT_EQ(m.Told(F.CompNameText() + ": The file \"/dev/null\""), 1);
  F.OnBrowseFile = [&](std::string& Name) {
    Name = (Elsewhere.Dir / "y.txt").string();
    return true;
  };
  F.OutputFileNameBrowserButtonClick();
  EXPECT_EQ(F.OutputFileStrFld().Text(), (Elsewhere.Dir / "y.txt").string());
}

// A value is written with at most 15 significant digits: the 16th and 17th of a double are the
// noise of its binary form (0.1 + 0.2 is 0.30000000000000004), not the point's.
TEST(OutputFileComp, ValuesHaveAtMostFifteenSignificantDigits) {
  TProjectDir P;
  TFileModel m("TOutputFileForm");
  m.M.ProjectFileName = P.Project();
  SetOutputs(m.M, 0, 0, 0);
  TOutputFileForm& F = *m.Ctrl;
  TNumGrid& G = F.OutputGrid();
  G.SetRowCount(4);
  for (int r = 1; r <= 3; ++r)
    G.SetCells(TOutputFileForm::gcParameter, r, std::string(1, char('a' + r - 1)));
  F.SepStringFld().SetText("#59");
  F.ModelOpt().SetItemIndex(TOutputFileForm::hoNone);
  ASSERT_TRUE(F.CalcStart(cmSteadyState));
  SetOutputs(m.M, 0.1 + 0.2, 1.0 / 3, 2.0 / 3 * 1e-5);
  F.CalcNewStateStart(cmSteadyState);
  ASSERT_TRUE(F.CalcAdditionalOutputEnd(cmSteadyState, true));
  F.CalcFinish(cmSteadyState);
  EXPECT_EQ(P.Read("output.txt"), "0.3;0.333333333333333;6.66666666666667E-6");
  EXPECT_EQ(G.Cells(TOutputFileForm::gcValue, 1), "0.3");
}

}  // namespace
}  // namespace vyn::modeltest
