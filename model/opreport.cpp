// The model's text reports: the operating point report of the last converged point, the model
// data report, the report header and the fields components write through AddToOutput with the
// report target.
//
// Every report is plain 80-column text appended to ReportLines. A report field is one cell of 40
// characters ("%-14s=%15s %-9s": name, value, unit); a cell joins the last line while that stays
// within 80 characters, so two fields share a line.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "numfields/units.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr std::size_t ReportWidth = 80;
constexpr int NoDataHelpContext = 81317;
constexpr int SortComponentsHelpContext = 81314;
constexpr int ModelDataLinesHelpContext = 81309;
// A station-table cell of an output that is not among the outputs.
constexpr const char* MissingCell = "*********";

// A section title with the section comment right-aligned in the 80 columns.
std::string SectionTitle(const std::string& Title, int Blanks, const std::string& Comment) {
  return Title + std::string(static_cast<std::size_t>(std::max(Blanks - static_cast<int>(Utf8Length(Comment)), 0)), ' ') +
         Comment;
}

// The file name of a path written with either separator.
std::string FileNameOnly(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The lines of a text (one station a line); blank lines are dropped, the rest trimmed.
std::vector<std::string> TrimmedLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Start <= Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string_view Line = TrimView(std::string_view(Text).substr(Start, End - Start));
    if (!Line.empty()) Lines.emplace_back(Line);
    Start = End + 1;
  }
  return Lines;
}

// Text order without regard to case, as the station list sorts.
bool TextLess(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

}  // namespace

// ---- header and fields --------------------------------------------------------------------------

void TModelform::AddReportHeader(const std::string& Title, bool ClearFirst) {
  if (ClearFirst) ReportLines.clear();
  AddReportSecurityMarking(false);
  ReportLines.push_back(Format("%-10s %-41s%28s",
                               {ApplicTitle_and_Version, FileNameOnly(ProjectFileName),
                                FormatDateTime("h:mm  mmmm d, yyyy", ReportClock())}));
  ReportLines.push_back(Title);
  ReportLines.push_back(ReportRule('='));
}

void TModelform::StartPointReport(const std::string& Title, bool ClearFirst) {
  if (ClearFirst) ReportLines.clear();
  GotoTopWhenReady = ReportLines.size() < 2;
  if (ReportLines.size() < 2) {
    AddReportHeader(Title, true);
  } else {
    ReportLines.emplace_back(" ");
    ReportLines.push_back(ReportRule('#'));
    ReportLines.push_back(ReportRule('#'));
    ReportLines.emplace_back(" ");
  }
}

void TModelform::AddStringToOPreport(const std::string& Text) {
  if (ReportLines.empty()) ReportLines.emplace_back();
  std::string& Last = ReportLines.back();
  if (Utf8Length(Last) + Utf8Length(Text) <= ReportWidth)
    Last += Text;
  else
    ReportLines.push_back(Text);
}

void TModelform::AddFieldToOPreport(std::string_view Name, std::string_view ValueText,
                                    std::string_view UnitText) {
  AddStringToOPreport(Format("%-14s=%15s %-9s", {Name, ValueText, UnitText}));
}

void TModelform::AddDataToOPreport(std::string_view ANameStr, double AValue, TParType AParType,
                                   TUnitSystem AUnitSystem) {
  AddFieldToOPreport(ANameStr, ParToStr(AParType, AUnitSystem, "", true, AValue),
                     ParUnitStr(AParType, AUnitSystem));
}

void TModelform::AddDataToOPreport(std::string_view ANameStr, double AValue,
                                   std::string_view AFormat, std::string_view AUnitStr) {
  AddFieldToOPreport(ANameStr, ParToStr(ptNone, ModelUnitSystem(), AFormat, true, AValue),
                     AUnitStr);
}

void TModelform::AddCompositionToOutputLines(std::string_view CompositionIDstr,
                                             const TGasconditions& GConds,
                                             TUnitSystem AUnitSystem) {
  AddCompositionEntries(otOPreport, CompositionIDstr, &GConds.FARat, GConds.Composition,
                        AUnitSystem);
}

void TModelform::AddOutputEntriesToOPreport(int First, int Last) {
  for (int i = std::max(First, 0); i < std::min(Last, OutputDataArrayCount()); ++i) {
    const auto k = static_cast<std::size_t>(i);
    AddDataToOPreport(OutputDataNames[k], OutputDataValues[k], OutputDataFormats[k],
                      OutputDataUnits[k]);
  }
}

// ---- the operating point report -------------------------------------------------------------------

void TModelform::GenerateOPreport() {
  if (!SetAllModelLinks(Options.WarnIfNotLinked)) return;
  if (CalcMode <= cmInit) {
    MessageDlg("No Steady-State Data calculated since reset!", TMsgDlgType::mtError,
               mbOK | mbHelp, NoDataHelpContext);
    return;
  }
  GetOutputDataArrays(true);
  // The components write their stations again, now into the report.
  ClearLinksgioOutputsDoneStatus();

  StartPointReport("OPERATING POINT OUTPUT", Options.ReportAutoClear && !LinearModelsInReport);
  LinearModelsInReport = false;
  GlobalComment = CalcModeString();

  if (Options.Report.AmbCond && (!Options.Report.NoEmptyComps || ComponentOutputDataArrayFirst > 0)) {
    ReportLines.emplace_back();
    ReportLines.push_back(SectionTitle("Ambient/Flight conditions:", 54, GlobalComment));
    ReportLines.push_back(ReportRule('='));
    AddOutputEntriesToOPreport(0, ComponentOutputDataArrayFirst);
    ReportLines.push_back(ReportRule('='));
  }

  if (Options.Report.GlobalPerf) {
    ReportLines.emplace_back();
    ReportLines.push_back(SectionTitle("Global system performance data:", 49, GlobalComment));
    ReportLines.push_back(ReportRule('='));
    AddOutputEntriesToOPreport(GlobalOutputDataArrayFirst, CalcOutputDataArrayFirst);
    ReportLines.push_back("Rotor speeds:" + std::string(40, ' '));
    for (const auto& S : Shafts) {
      AddDataToOPreport("N" + S->ID, S->Nt, ptNrpm, ModelUnitSystem());
      AddDataToOPreport("", S->Nperc, ptPercent, ModelUnitSystem());
    }
    ReportLines.push_back(ReportRule('='));
  }

  if (Options.Report.StationTable) {
    ReportLines.emplace_back();
    ReportLines.push_back(SectionTitle("Engine station data:", 60, GlobalComment));
    ReportLines.push_back(ReportRule('='));
    AddStationTables();
    ReportLines.push_back(ReportRule('='));
  }

  if (Options.Report.CompOutput) {
    // A component listed twice in the calculation order (a recuperator) is reported once, as it
    // outputs once to the arrays.
    std::vector<const TVyncompform*> Done;
    for (TVyncomp* C : CalcList) {
      TVyncompform* F = C->Compform();
      if (!F || std::find(Done.begin(), Done.end(), F) != Done.end()) continue;
      Done.push_back(F);
      if (Options.Report.NoEmptyComps && !F->OutPutSelected()) continue;
      ReportLines.emplace_back();
      ReportLines.push_back(F->IDstr());
      ReportLines.push_back(ReportRule('='));
      F->OutputDataTo(otOPreport);
      ReportLines.push_back(ReportRule('='));
    }
  }

  if (OutputDataModule) OutputDataModule->FieldsNotFound.clear();
  GlobalComment = "Generating Oper.Pnt.Report Calc.Expressions";

  const bool AnyCalcColumn =
      std::any_of(Options.CalcColumns.begin(), Options.CalcColumns.end(),
                  [](const TCalcColumnDef& D) { return !TrimView(D.Name).empty(); });
  if (Options.Report.CalcExpr && AnyCalcColumn) {
    ReportLines.emplace_back();
    ReportLines.emplace_back("Calculated expressions");
    ReportLines.push_back(ReportRule('='));
    AddOutputEntriesToOPreport(CalcOutputDataArrayFirst, OutputDataArrayCount());
    ReportLines.push_back(ReportRule('='));
  }

  AddReportSecurityMarking(true);
  ReportEditorVisible = true;
}

// The station tables: one row per station ("a", the ambient station, first, then the exit stations
// of every gas path component in text order), the cell of parameter P at station s being the
// output entry named P + s.
void TModelform::AddStationTables() {
  std::vector<std::string> Stations;
  for (TVyncomp* C : CalcList)
    if (auto* G = dynamic_cast<IGasPathForm*>(C->Compform()))
      for (std::string& S : TrimmedLines(G->GasPathStationNrList()))
        if (std::none_of(Stations.begin(), Stations.end(),
                         [&](const std::string& T) { return SameText(T, S); }))
          Stations.push_back(std::move(S));
  std::erase_if(Stations, [](const std::string& S) { return SameText(S, "a"); });
  std::stable_sort(Stations.begin(), Stations.end(), TextLess);
  Stations.insert(Stations.begin(), "a");

  const TUnitSystem Us = ModelUnitSystem();
  struct TColumn {
    const char* Title;
    TParType Kind;
  };
  const auto Cell = [&](const TColumn& Col, const std::string& Station) -> std::string {
    const int i = OutputDataArrayIndex(std::string(Col.Title) + Station);
    if (i < 0) return MissingCell;
    // A format with optional decimals would make the column ragged: fixed decimals instead.
    std::string Fmt = ParFormat(Col.Kind, Us);
    const std::size_t L = Utf8Length(FormatFloat(Fmt, 10.0 / 9));
    if (Utf8Length(FormatFloat(Fmt, 1)) < L) Fmt = "0." + std::string(L - 1, '0');
    return FormatFloat(Fmt, OutputDataValues[static_cast<std::size_t>(i)]);
  };
  const auto Heading = [&](const TColumn& Col) { return Col.Title + ParUnitStr(Col.Kind, Us); };

  const TColumn T1[] = {{"W", ptMassflow}, {"TT", ptTemp},  {"TS", ptTemp},
                        {"PT", ptPress},   {"PS", ptPress}, {"WC", ptMassflow}};
  const std::string Rule1 = "------- ---------- ---------- ---------- --------- --------- ---------";
  ReportLines.push_back(Format("Station%11s%11s%11s%10s%10s%10s",
                               {Heading(T1[0]), Heading(T1[1]), Heading(T1[2]), Heading(T1[3]),
                                Heading(T1[4]), Heading(T1[5])}));
  ReportLines.push_back(Rule1);
  for (const std::string& S : Stations) {
    const std::string Row =
        Format(" %-6s%11s%11s%11s%10s%10s%10s", {S, Cell(T1[0], S), Cell(T1[1], S), Cell(T1[2], S),
                                                  Cell(T1[3], S), Cell(T1[4], S), Cell(T1[5], S)});
    if (Utf8Length(TrimView(Row)) > 7) ReportLines.push_back(Row);
  }
  ReportLines.push_back(Rule1);

  const TColumn T2[] = {{"H", ptH},       {"Cp", ptCpS},      {"S", ptCpS}, {"FAR", ptRatio},
                        {"Mach", ptRatio}, {"V", ptVelocity}, {"A", ptArea}};
  const std::string Rule2 =
      "------- ---------- ---------- ---------- --------- --------- --------- ---------";
  ReportLines.emplace_back();
  ReportLines.push_back(Format("Station%11s%11s%11s%10s%10s%10s%10s",
                               {Heading(T2[0]), Heading(T2[1]), Heading(T2[2]), Heading(T2[3]),
                                Heading(T2[4]), Heading(T2[5]), Heading(T2[6])}));
  ReportLines.push_back(Rule2);
  for (const std::string& S : Stations) {
    const std::string Row = Format(
        " %-6s%11s%11s%11s%10s%10s%10s%10s", {S, Cell(T2[0], S), Cell(T2[1], S), Cell(T2[2], S),
                                               Cell(T2[3], S), Cell(T2[4], S), Cell(T2[5], S),
                                               Cell(T2[6], S)});
    if (Utf8Length(TrimView(Row)) > 7) ReportLines.push_back(Row);
  }
  ReportLines.push_back(Rule2);
  ReportLines.emplace_back("\"*********\" = parameter not added to data output set!");
}

// ---- the model data report ------------------------------------------------------------------------

void TModelform::ShowModelDataReport() {
  if (Options.ReportAutoClear) {
    ReportLines.clear();
  } else {
    ReportLines.emplace_back();
    ReportLines.emplace_back();
  }
  GotoTopWhenReady = ReportLines.size() < 2;
  AddReportHeader("MODEL DATA", false);
  ReportLines.emplace_back();
  if (FlightConditions) FlightConditions->FormDataToLines(ReportLines);
  ReportLines.push_back(ReportRule('='));

  // Before a design point there is no calculation order yet: the components go by their numbers.
  // The order is the report's own; the model's calculation list stays as preparation built it.
  std::vector<TVyncompform*> Forms;
  if (CalcMode < cmDesign) {
    for (const auto& P : ModelBox())
      if (P->Compform() && !P->Deleted) Forms.push_back(P->Compform());
    // A stored number whose text gives no value counts as a label format error, like one out of
    // range: the report goes on in the panel's order.
    const bool Numbered = std::all_of(Forms.begin(), Forms.end(), [](TVyncompform* F) {
      if (!F->Nr().CheckValue()) return false;
      const double Nr = F->Nr().Value();
      return std::isfinite(Nr) && std::abs(Nr) < 2e9;
    });
    if (Numbered)
      std::stable_sort(Forms.begin(), Forms.end(), [](TVyncompform* A, TVyncompform* B) {
        return Round(A->Nr().Value()) < Round(B->Nr().Value());
      });
    else
      MessageDlg("Could not sort Components, Component label format error",
                 TMsgDlgType::mtError, mbOK | mbHelp, SortComponentsHelpContext);
  } else {
    for (TVyncomp* C : CalcList)
      if (TVyncompform* F = C->Compform();
          F && std::find(Forms.begin(), Forms.end(), F) == Forms.end())
        Forms.push_back(F);
  }
  // A component whose data cannot be written keeps the lines it wrote, says why in the report,
  // and the others follow: one bad field must not take the rest of the model's data with it.
  bool Failed = false;
  for (TVyncompform* F : Forms) {
    ReportLines.emplace_back();
    ReportLines.emplace_back();
    try {
      F->FormDataToLines(ReportLines);
    } catch (const std::exception& E) {
      Failed = true;
      ReportLines.push_back("*** Data of " + F->IDstr() + " not complete: " + OneLine(E.what()));
    }
    ReportLines.push_back(ReportRule('='));
  }
  if (Failed)
    MessageDlg("Error writing Model data lines", TMsgDlgType::mtError, mbOK | mbHelp,
               ModelDataLinesHelpContext);

  AddReportSecurityMarking(true);
  ReportEditorVisible = true;
}

// ---- set-up ---------------------------------------------------------------------------------------

void TModelform::InitReportAndABCD() {
  OnAddDataToOPreport = [this](std::string_view Name, double Value, TParType Kind,
                               TUnitSystem Us) { AddDataToOPreport(Name, Value, Kind, Us); };
  OnAddFormattedDataToOPreport = [this](std::string_view Name, double Value,
                                        std::string_view Fmt, std::string_view Unit) {
    AddDataToOPreport(Name, Value, Fmt, Unit);
  };
  OnAddCompositionToOutputLines = [this](std::string_view Station, const TGasconditions& GC,
                                         TUnitSystem Us) {
    AddCompositionToOutputLines(Station, GC, Us);
  };
  // Both ask after a converged point, whose mode is the one the model returns to.
  OnGenerateABCD = [this] {
    if (!GenerateABCDWithPowerSetting(CalcMode)) return false;
    AddLinearModelReport(Options.ReportAutoClear && (CalcMode != cmStStSeries || FirstSeriesPoint));
    LinearModelsInReport = true;
    return true;
  };
  OnGenerateOPreport = [this] { GenerateOPreport(); };
}

}  // namespace vyn
