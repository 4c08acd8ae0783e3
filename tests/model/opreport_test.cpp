// The operating point report and the model data report: layout of the whole report for a small
// model, when it is refused, how a second report is appended, and which sections are left out.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "modelfixture.h"

namespace vyn::modeltest {
namespace {

// Builds the runs of blanks in the expected lines, so a column width can be read as a number. n
// must not be negative: the cast would turn it into a huge size.
std::string S(int n) { return std::string(std::size_t(n), ' '); }
// Eighty characters is the full width of a report line; the shorter expected lines are padded or
// split against the same width.
const std::string Rule(80, '=');
const std::string Dashes(80, '-');

// Flight conditions with two fixed parameters. They feed both the ambient section and the row of
// station "a" in the station table, where the other columns stay starred. M must be set before any
// output is asked for, since it is used without a check; with Outputs false the method returns
// before touching it.
class TReportFly : public TTestFlightConditions {
 public:
  TModelform* M = nullptr;
  bool Outputs = true;
  void OutputDataTo(TOutputTarget T) override {
    if (!Outputs) return;
    M->AddToOutput(T, "PTa", 101325, ptPress, usSI);
    M->AddToOutput(T, "TTa", 288.15, ptTemp, usSI);
  }
  void FormDataToLines(std::vector<std::string>& Lines) override {
    Lines.push_back("Flight conditions data");
  }
};

// A gas path component with the exit stations 2 and 10.
class TReportDuct : public TTestGasPath {
 public:
  using TTestGasPath::TTestGasPath;
  std::string ClassName() const override { return "TReportDuct"; }
  // The thrust of 12345 set here comes out on the report's FN line as 12.345 [kN]. The result of
  // the base call is not used, so the calculation succeeds whatever it returns.
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    Model()->FGtotal = 12345;
    return true;
  }
  // Values go in as SI and are converted when printed: 150000 becomes 1.500 [bar]. The number at
  // the end of a name selects the row of the station table, so W10 lands in row 10 under W.
  // Station 2 gets no static pressure and station 10 no total pressure, which leaves those cells
  // starred.
  void OutputDataTo(TOutputTarget T) override {
    TModelform& M = *Model();
    M.AddToOutput(T, "W2", 20, ptMassflow, usSI);
    M.AddToOutput(T, "TT2", 288.15, ptTemp, usSI);
    M.AddToOutput(T, "PT2", 100000, ptPress, usSI);
    M.AddToOutput(T, "W10", 19.5, ptMassflow, usSI);
    M.AddToOutput(T, "TT10", 600, ptTemp, usSI);
    M.AddToOutput(T, "PS10", 150000, ptPress, usSI);
    // Only the fuel-air ratio is set. It appears as FAR10 in the component's section and as
    // 0.0200000 in row 10 of the second station table.
    TGasconditions GC;
    GC.FARat = 0.02;
    M.AddCompositionToOutput(T, "10", GC, usSI);
  }
};

// B is declared before M because M is bound to B's model during construction. Duct only refers to
// the form that B creates.
struct TReportModel {
  TModelBuilder B;
  TModelform& M = B.M;
  TReportFly Fly;
  TReportDuct* Duct = nullptr;

  TReportModel() {
    // Registered first, because the component added next names its form class by this text.
    VyncompformRegistry().RegisterClass<TReportDuct>("TReportDuct");
    Duct = &B.Form<TReportDuct>(B.Add("Duct", "TReportDuct", {}, ctNoLink));
    Duct->Stations = "2\n10";
    Duct->ShaftID = "HP";
    Fly.M = &M;
    M.FlightConditions = &Fly;
    ApplicTitle_and_Version = "Vyn 1.0";
    M.ProjectFileName = "/home/u/projects/turbojet.mxl";
    // A fixed clock keeps the header line the same on every run: "9:05  June 3, 2024".
    M.ReportClock = [] { return EncodeDateTime(2024, 6, 3, 9, 5); };
    M.Options.SecurityMarking = "SECRET";
    M.Options.Report.CompOutput = true;
    M.Options.Report.NoEmptyComps = false;
    M.Options.Output.Ofn = true;
    M.Options.Output.GC_FAR = true;
    // Name, unit, number format and expression of one calculated column: 600 / 288.15 prints as
    // 2.082 with three decimals.
    M.Options.CalcColumns = {{"Ratio", "[-]", "0.000", "TT10/TT2", ""}};
  }
  // A converged steady-state point.
  void Run() {
    // A failed ASSERT here leaves only Run, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(M.PrepareModel(cmSteadyState, false));
    ASSERT_TRUE(M.CalcInit());
    M.AtDesignPoint = false;
    ASSERT_TRUE(M.Calc(cmSteadyState));
    // Speeds are written by hand after the calculation, and the report shows them side by side on
    // the NHP line, as 950 [rpm] and 95.00 [%].
    M.Shafts[0]->Nt = 950;
    M.Shafts[0]->Nperc = 95;
  }
};

TEST(OperatingPointReport, WholeReportOfASmallModel) {
  TReportModel R;
  R.Run();
  // Two lines that must be gone afterwards, as the complete comparison below has no room for them.
  R.M.ReportLines = {"an old report", "to be cleared"};
  R.M.GenerateOPreport();
  // The box line is 1 + 36 + 6 + 36 + 1 = 80 wide, with the marking centred.
  const std::string Marking = "|" + S(36) + "SECRET" + S(36) + "|";
  // Nine stars mark a missing value, right-aligned in columns of 11 and of 10 characters.
  const std::string Missing11 = "  *********", Missing10 = " *********";
  // Stations are listed in text order, not by number: "a", then "10", then "2". Section titles are
  // padded so that "Steady State" ends at column 80, for example 26 + 42 + 12.
  const std::vector<std::string> Expected = {
      Dashes, Marking, Dashes,
      "Vyn 1.0    turbojet.mxl" + S(39) + "9:05  June 3, 2024",
      "OPERATING POINT OUTPUT", Rule,
      "",
      "Ambient/Flight conditions:" + S(42) + "Steady State", Rule,
      "PTa" + S(11) + "=" + S(8) + "1.01325 [bar]" + S(4) + "TTa" + S(11) + "=" + S(9) +
          "288.15 [K]" + S(6),
      Rule,
      "",
      "Global system performance data:" + S(37) + "Steady State", Rule,
      "FN" + S(12) + "=" + S(9) + "12.345 [kN]" + S(5),
      "Rotor speeds:" + S(40),
      "NHP" + S(11) + "=" + S(12) + "950 [rpm]" + S(4) + S(14) + "=" + S(10) + "95.00 [%]" + S(6),
      Rule,
      "",
      "Engine station data:" + S(48) + "Steady State", Rule,
      "Station" + S(4) + "W[kg/s]" + S(6) + "TT[K]" + S(6) + "TS[K]" + S(3) + "PT[bar]" + S(3) +
          "PS[bar]" + S(2) + "WC[kg/s]",
      "------- ---------- ---------- ---------- --------- --------- ---------",
      " a" + S(5) + Missing11 + S(5) + "288.15" + Missing11 + S(2) + "1.013250" + Missing10 +
          Missing10,
      " 10" + S(4) + S(3) + "19.50000" + S(5) + "600.00" + Missing11 + Missing10 + S(2) +
          "1.500000" + Missing10,
      " 2" + S(5) + S(3) + "20.00000" + S(5) + "288.15" + Missing11 + S(2) + "1.000000" +
          Missing10 + Missing10,
      "------- ---------- ---------- ---------- --------- --------- ---------",
      "",
      "Station" + S(3) + "H[kJ/kg]" + S(1) + "Cp[J/kg K]" + S(2) + "S[J/kg K]" + S(4) + "FAR[-]" +
          S(3) + "Mach[-]" + S(4) + "V[m/s]" + S(5) + "A[m\u00B2]",
      "------- ---------- ---------- ---------- --------- --------- --------- ---------",
      " a" + S(5) + Missing11 + Missing11 + Missing11 + Missing10 + Missing10 + Missing10 +
          Missing10,
      " 10" + S(4) + Missing11 + Missing11 + Missing11 + S(1) + "0.0200000" + Missing10 +
          Missing10 + Missing10,
      " 2" + S(5) + Missing11 + Missing11 + Missing11 + Missing10 + Missing10 + Missing10 +
          Missing10,
      "------- ---------- ---------- ---------- --------- --------- --------- ---------",
      "\"*********\" = parameter not added to data output set!",
      Rule,
      "",
      "Nr. 1 Component: Duct", Rule,
      "W2" + S(12) + "=" + S(9) + "20.000 [kg/s]" + S(3) + "TT2" + S(11) + "=" + S(9) +
          "288.15 [K]" + S(6),
      "PT2" + S(11) + "=" + S(10) + "1.000 [bar]" + S(4) + "W10" + S(11) + "=" + S(9) +
          "19.500 [kg/s]" + S(3),
      "TT10" + S(10) + "=" + S(9) + "600.00 [K]" + S(6) + "PS10" + S(10) + "=" + S(10) +
          "1.500 [bar]" + S(4),
      "FAR10" + S(9) + "=" + S(10) + "0.020 [-]" + S(6),
      Rule,
      "",
      "Calculated expressions", Rule,
      "Ratio" + S(9) + "=" + S(10) + "2.082 [-]" + S(6),
      Rule,
      "", Dashes, Marking, Dashes};
  // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
  ASSERT_EQ(R.M.ReportLines.size(), Expected.size());
  for (std::size_t i = 0; i < Expected.size(); ++i)
    EXPECT_EQ(R.M.ReportLines[i], Expected[i]) << "line " << i;
  EXPECT_TRUE(R.M.GotoTopWhenReady);
  EXPECT_TRUE(R.M.ReportEditorVisible);
  EXPECT_EQ(R.M.GlobalComment, "Generating Oper.Pnt.Report Calc.Expressions");
}

TEST(OperatingPointReport, RefusedBeforeAnyPointAndAppendedAfterTheFirst) {
  // Run has not been called yet, so there is no point to report: one message appears and no line
  // is written.
  TReportModel R;
  R.M.GenerateOPreport();
  ASSERT_EQ(R.B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(R.B.Msgs->Messages()[0].Text, "No Steady-State Data calculated since reset!");
  EXPECT_EQ(R.B.Msgs->Messages()[0].HelpCtx, 81317);
  EXPECT_TRUE(R.M.ReportLines.empty());

  R.Run();
  // Without this the second report would replace the first instead of following it.
  R.M.Options.ReportAutoClear = false;
  R.M.GenerateOPreport();
  const std::size_t First = R.M.ReportLines.size();
  R.M.GenerateOPreport();
  // An appended report does not send the editor back to the top, unlike a fresh one.
  EXPECT_FALSE(R.M.GotoTopWhenReady);
  const auto& L = R.M.ReportLines;
  // Guards the indexes up to First + 5 used below.
  ASSERT_GT(L.size(), First + 5);
  // No second header: a separator, then the sections.
  EXPECT_EQ(L[First], " ");
  EXPECT_EQ(L[First + 1], std::string(80, '#'));
  EXPECT_EQ(L[First + 2], std::string(80, '#'));
  EXPECT_EQ(L[First + 3], " ");
  // rfind with position 0 tests only whether the line begins with the title. The blank line that
  // opens each section stands just before it.
  EXPECT_EQ(L[First + 5].rfind("Ambient/Flight conditions:", 0), 0u);
  // The separator takes the place of the marking box and the three header lines.
  EXPECT_EQ(L.size(), First + 4 + (First - 6));
}

TEST(OperatingPointReport, EmptyPartsAreLeftOut) {
  TReportModel R;
  R.Fly.Outputs = false;
  R.M.Options.Report.NoEmptyComps = true;
  // A column whose name is only blanks is skipped, although its expression "1" could be evaluated.
  R.M.Options.CalcColumns = {{"  ", "", "", "1", ""}};
  R.M.Options.SecurityMarking = " ";
  R.Run();
  R.M.GenerateOPreport();
  for (const std::string& Line : R.M.ReportLines) {
    EXPECT_EQ(Line.find("Ambient/Flight"), std::string::npos);
    EXPECT_EQ(Line.find("Component: Duct"), std::string::npos);  // no output selected
    EXPECT_EQ(Line.find("Calculated expressions"), std::string::npos);
    EXPECT_EQ(Line.find('|'), std::string::npos);  // a blank marking adds no box
  }
  // With no marking box the title follows the application line directly; with a box it would stand
  // at index 4.
  EXPECT_EQ(R.M.ReportLines[1], "OPERATING POINT OUTPUT");
}

TEST(OperatingPointReport, FieldsFillLinesOfEightyColumns) {
  TModelform M;
  // A field with a name of 14 and a value of 15 characters makes 40; two share a line, a third
  // starts the next. Longer texts widen the field.
  M.AddFieldToOPreport("ABCDEFGHIJKLMN", "123456789012345", "[kg/s]");
  // An empty unit still takes its space: 14 + 1 + 15 + 10 = 40, which fills the first line to 80.
  M.AddFieldToOPreport("B", "2", "");
  M.AddFieldToOPreport("VeryLongParameterName", "3", "[-]");
  ASSERT_EQ(M.ReportLines.size(), 2u);
  EXPECT_EQ(M.ReportLines[0], "ABCDEFGHIJKLMN=123456789012345 [kg/s]   B" + S(13) + "=" + S(14) +
                                  "2" + S(10));
  // The name has 21 characters, 7 more than its column, so this field is 47 wide instead of 40.
  // Value and unit keep their widths.
  EXPECT_EQ(M.ReportLines[1], "VeryLongParameterName=" + S(14) + "3 [-]" + S(6));
}

class TNumberedForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TNumberedForm"; }
  bool Raise = false;
  // Throws before adding anything, so a failing form leaves no half-written data of its own in the
  // report.
  void FormDataToLines(TStrings& Lines) override {
    if (Raise) throw std::runtime_error("broken");
    Lines.push_back("data of " + CompNameText());
  }
};

TEST(ModelDataReport, ComponentsByNumberBeforeADesignPoint) {
  TModelBuilder B;
  VyncompformRegistry().RegisterClass<TNumberedForm>("TNumberedForm");
  TReportFly Fly;
  B.M.FlightConditions = &Fly;
  // Added in the opposite order to the numbers given below, so that sorting by number can be told
  // apart from the order of creation.
  auto& Second = B.Form<TNumberedForm>(B.Add("Second", "TNumberedForm", {}, ctNoLink));
  auto& First = B.Form<TNumberedForm>(B.Add("First", "TNumberedForm", {}, ctNoLink));
  auto& Gone = B.Form<TNumberedForm>(B.Add("Gone", "TNumberedForm", {}, ctNoLink));
  Gone.Owner()->Deleted = true;  // removed in this configuration
  ASSERT_TRUE(B.M.MakeCalculationCompList(false));
  Second.Nr().SetValue(2);
  First.Nr().SetValue(1);
  // The lowest number would put this component first if deleted ones were not left out.
  Gone.Nr().SetValue(0);
  // A copy taken before the report, to show that sorting for the report does not reorder the
  // calculation list.
  const auto Order = B.M.CalcList;
  // Still in initialisation, with no point calculated: unlike the operating point report, this one
  // is not refused.
  B.M.CalcMode = cmInit;
  B.M.ReportLines = {"old"};
  B.M.ShowModelDataReport();
  const std::vector<std::string> Expected = {
      "MODEL DATA", Rule, "", "Flight conditions data", Rule,
      "", "", "data of First", Rule,
      "", "", "data of Second", Rule};
  // One line comes before the expected ones; its text is not compared, only its presence through
  // the size.
  ASSERT_EQ(B.M.ReportLines.size(), Expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(B.M.ReportLines.begin() + 1, B.M.ReportLines.end()),
            Expected);
  EXPECT_EQ(B.M.CalcList, Order);  // the report's order is its own

  // A component whose data cannot be written says why in its place, the others follow, and the
  // message is shown once.
  First.Raise = true;
  B.M.ShowModelDataReport();
  // Exactly one message over both reports, so the first report raised none.
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "Error writing Model data lines");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81309);
  const std::vector<std::string> WithFailure = {
      "", "", "*** Data of " + First.IDstr() + " not complete: broken", Rule,
      "", "", "data of Second", Rule};
  // Keeps the step back from the end, used to compare only the last lines, inside the list.
  ASSERT_GE(B.M.ReportLines.size(), WithFailure.size());
  EXPECT_EQ(std::vector<std::string>(B.M.ReportLines.end() - std::ptrdiff_t(WithFailure.size()),
                                     B.M.ReportLines.end()),
            WithFailure);
}

}  // namespace
}  // namespace vyn::modeltest
