// The model's side of the result tables: defining both tables from the output arrays and writing
// one row per converged point or transient output time.
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "model/modelform.h"
#include "model/modelintf.h"
#include "model/output/outpdmod.h"
#include "model/output/outputpaths.h"
#include "model/output/tablerestructure.h"
#include "numfields/units.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Whether a table already has a field for every output it can take, in the order
// CompleteEmptyOutputTables puts them (the point or time and the comment first, then the outputs):
// then it has nothing to restructure. Every run starts with this question, so it is answered from
// the table's field list, without loading the structure the restructuring works on.
bool FieldsInOutputOrder(const TVynTable& T, const TOutputStringArray& OutputNames) {
  std::unordered_map<std::string, int> Index;  // lower-case name -> the last field of that name
  for (int f = 0; f < T.FieldCount(); ++f) Index[LowerCase(T.Field(f).Name)] = f;
  const auto Find = [&Index](std::string_view Name) {
    const auto It = Index.find(LowerCase(Name));
    return It == Index.end() ? -1 : It->second;
  };
  int Place = 0;
  // A field placed before stays where it is; a field after its place would be moved.
  const auto InPlace = [&Place](int i) { return i < Place || i == Place++; };
  for (const char* Base : {"Point", "Time", "Comment"})
    if (!InPlace(Find(Base))) return false;
  for (const auto& Name : OutputNames) {
    const int i = Find(Name);
    if (i < 0 && T.FieldCount() < TVynTable::MaxFields && Utf8Length(Name) <= TTableRestructure::MaxNameLength)
      return false;  // a field would be added
    if (!InPlace(i)) return false;
  }
  return true;
}

bool AskYes(const std::string& Question) {
  return MessageDlg(Question, TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes;
}

// Appends an "<auto-break>" row after the table's last row, unless that row is a break already (no
// second one right after it). False, with Error, when the row could not be written.
bool AppendAutoBreak(TVynTable& T, std::string& Error) {
  const int CommentField = T.FindField("Comment");
  T.Last();
  if (!T.IsEmpty() && CommentField >= 0 && IsBreakComment(T.AsString(CommentField))) return true;
  T.Append();
  if (CommentField >= 0) T.SetString(CommentField, "<auto-break>");
  return T.Post(Error);
}

}  // namespace

void TModelform::ProcessPostTableOutputRoutines() {
  for (TVyncomp* C : CalcList)
    if (auto* F = dynamic_cast<ITableOutputForm*>(C->Compform())) F->PostTableOutput();
}

// Appends the row to the open steady-state table: comment, the outputs, the calculated columns.
bool TModelform::WriteStStRow(const std::string& Comment, TCalcMode ACalcMode) {
  TOutpDmod& M = *OutputDataModule;
  TVynTable& T = M.StStOutputTable;
  std::string Error;
  if (!T.Active() && !T.Open(Error)) {
    ModelMessageDlg("Cannot write the steady-state result row:\r\n" + Error, TMsgDlgType::mtError,
                    mbOK, 0);
    return false;
  }
  const TOutputCoreOptions& O = Options.Output;
  std::string Text = Comment;
  if (Text.empty() && O.DesignComment && CalcMode == cmDesign)
    Text = "Design Point";
  else if (Text.empty() && O.StStComment)
    Text = "Steady State";
  // A single point after a series (its last row has a point number) starts a curve of its own:
  // without the break a graph draws a line from the series' last point back to it, and the curve
  // count takes it into the series.
  T.Last();
  if (const int p = T.FindField("Point"); p >= 0 && !T.IsEmpty() && !T.IsNull(p) && !AppendAutoBreak(T, Error))
    ModelMessageDlg("Cannot write the break row:\r\n" + Error, TMsgDlgType::mtError, mbOK, 0);
  T.Append();
  if (const int c = T.FindField("Comment"); c >= 0) T.SetString(c, Text);
  GetOutputDataArrays(false);
  for (std::size_t i = 0; i < OutputDataNames.size(); ++i)
    M.WriteToFloatField(T, OutputDataNames[i], OutputDataFormats[i], OutputDataValues[i]);
  M.CalculateAllCalcFields(T, true);
  if (!T.Post(Error)) {
    ModelMessageDlg("Cannot write the steady-state result row:\r\n" + Error, TMsgDlgType::mtError,
                    mbOK, 0);
    return false;
  }
  if ((O.SStableAuto && ACalcMode == cmSteadyState) || (O.DtableAuto && ACalcMode == cmDesign))
    M.ShowTable(ttSteadyState, true);
  ProcessPostTableOutputRoutines();
  return true;
}

void TModelform::WriteStStTableOutput(bool Confirm, const std::string& Comment,
                                      TCalcMode ACalcMode) {
  TOutpDmod& M = *OutputDataModule;
  M.FieldsNotFound.clear();
  GlobalComment = Comment;
  bool Write = true;
  if (Confirm) {
    const TOutputCoreOptions& O = Options.Output;
    if (ACalcMode == cmSteadyState) {
      Write = !O.SSTabOutConfirm || AskYes("Save Steady-State results ?");
    } else if (ACalcMode == cmDesign) {
      const TCaseType Ct = GetCaseType();
      const bool Ask = Ct == ctpDesign ? O.DPTableOutConfirm
                       : (Ct == ctpNone || Ct == ctpDesSeries) ? true
                                                               : O.InitDPTableOutConfirm;
      Write = !Ask || AskYes("Save Design point results ?");
    } else {
      Write = false;
    }
  }
  if (Write) WriteStStRow(Comment, ACalcMode);
  if (!M.CheckOutput(false) && RenewOutputTables(true)) {
    OutputDataModule->UpdateTablesCaptions_and_Formats(false);
    WriteStStRow(Comment, ACalcMode);
  }
}

bool TModelform::AtTransTableOutputPoint() const {
  const double Eps = dt / 1000;
  const double dtoutput = Options.Output.dtoutput;
  if (PrevOutPutTime + Eps >= TransTime) return false;
  if (PrevOutPutTime + dtoutput - Eps < TransTime) return true;
  // On the output grid: within dt/1000 of a whole number of intervals after the start, on either
  // side (a time summed from steps often lies just below the grid).
  if (dtoutput > 0) {
    const double Steps = (TransTime - StartTime) / dtoutput;
    if (std::abs(Steps - std::round(Steps)) * dtoutput < Eps) return true;
  }
  if (!Options.Output.ShowDecreasedTimeSteps) return false;
  return TransTime < t_newtimestepstart + Options.IterOptions.HalvedTimestepmaintaintime + 1.001 * dt;
}

bool TModelform::WriteTransTableOutput(const std::string& Comment, TCalcMode OriginalCalcMode,
                                       bool Force) {
  TOutpDmod& M = *OutputDataModule;
  GlobalComment = Comment;
  M.FieldsNotFound.clear();
  const bool Transient = OriginalCalcMode >= cmTransient;
  TVynTable& T = Transient ? M.TransOutputTable : M.StStOutputTable;
  if (!Force && !AtTransTableOutputPoint()) return true;
  if (OriginalCalcMode == cmStStSeries && DoGenerateABCD && !(OnGenerateABCD && OnGenerateABCD()))
    return false;
  std::string Error;
  if (!T.Active() && !T.Open(Error)) {
    ModelMessageDlg("Cannot write the result row:\r\n" + Error, TMsgDlgType::mtError, mbOK, 0);
    return true;
  }
  const TOutputCoreOptions& O = Options.Output;
  const int CommentField = T.FindField("Comment");
  T.Last();
  // A series or transient is a curve of its own: the rows before it (the design point that
  // started the run, single points, another run) are no part of it, and a graph would otherwise
  // draw a line from them to its first point. Only a transient that goes on from where the last
  // one stopped keeps that curve (unless the option asks for a break).
  const bool NewCurve = FirstSeriesPoint && !T.IsEmpty() && !(Transient && RunContinues);
  if (AutoBreakPending || NewCurve || (FirstSeriesPoint && O.StartSeriesAddCheckFld)) {
    if (!AppendAutoBreak(T, Error))
      ModelMessageDlg("Cannot write the break row:\r\n" + Error, TMsgDlgType::mtError, mbOK, 0);
    AutoBreakPending = false;
  }
  std::string Text = Comment;
  if (Text.empty()) {
    if (O.StStSeriesComment && CalcMode == cmStStSeries)
      Text = "St.St. Series";
    else if (O.TransientComment && CalcMode == cmTransient)
      Text = "Transient";
    else if (O.TransientComment && CalcMode == cmTransInitStSt)
      Text = "St.St. Stabilized";
  }
  T.Append();
  if (CommentField >= 0) T.SetString(CommentField, Text);
  GetOutputDataArrays(false);
  M.WriteToFloatField(T, Transient ? "Time" : "Point", ParFormat(ptTime, ModelUnitSystem()),
                      TransTime);
  for (std::size_t i = 0; i < OutputDataNames.size(); ++i)
    M.WriteToFloatField(T, OutputDataNames[i], OutputDataFormats[i], OutputDataValues[i]);
  M.CalculateAllCalcFields(T, true);
  if (!T.Post(Error))
    ModelMessageDlg("Cannot write the result row:\r\n" + Error, TMsgDlgType::mtError, mbOK, 0);
  if (!Transient && O.SStableAuto) M.ShowTable(ttSteadyState, FirstSeriesPoint);
  if (Transient && O.TransTableAuto) M.ShowTable(ttTransient, FirstSeriesPoint);
  FirstSeriesPoint = false;
  ProcessPostTableOutputRoutines();
  PrevOutPutTime = TransTime;
  return true;
}

void TModelform::DefineModelOutputTables(const std::string& AStStTableName,
                                         const std::string& ATransTableName) {
  TOutpDmod& M = *OutputDataModule;
  AutoBreakPending = false;
  M.DefineOutputTables(AStStTableName, ATransTableName);
  TOutputCoreOptions& O = Options.Output;
  // The project keeps the names of its tables: tables defined under the names it has (a relative
  // name is one in the tables folder) change nothing.
  const auto Renamed = [](const std::string& Name, const TVynTable& T) {
    return Name != T.FileName() && !SameFile(ConfineToTablesFolder(Name), T.FileName());
  };
  if (O.SaveOutpTables && (Renamed(O.SaveStStOutpTableName, M.StStOutputTable) ||
                           Renamed(O.SaveTransOutpTableName, M.TransOutputTable)))
    ProjectModified = true;
  O.SaveStStOutpTableName = M.StStOutputTable.FileName();
  O.SaveTransOutpTableName = M.TransOutputTable.FileName();
  GetOutputDataArrays(true);
  for (std::size_t i = 0; i < OutputDataNames.size(); ++i) {
    M.TableFormats.push_back(OutputDataFormats[i]);
    M.ColTitles.push_back(OutputDataNames[i] + "\r\n" + OutputDataUnits[i]);
    const TVynFieldDef Def{OutputDataNames[i], TVynFieldKind::fkFloat, 0};
    TOutpDmod::AddFieldDef(M.StStFieldDefs, Def);
    TOutpDmod::AddFieldDef(M.TransFieldDefs, Def);
  }
  try {
    if (InTableTypes(M.TableTypes, ttSteadyState) || InTableTypes(M.TableTypes, ttGeneric))
      M.CreateTableFile(M.StStOutputTable);
    if (InTableTypes(M.TableTypes, ttTransient)) M.CreateTableFile(M.TransOutputTable);
  } catch (const std::exception& E) {
    O.SaveStStOutpTableName.clear();
    O.SaveTransOutpTableName.clear();
    ProjectModified = true;
    // One retry with new temporary tables; a second failure ends here instead of trying forever.
    if (FRedefiningTables) {
      M.StStOutputTable.SetFileName({});
      M.TransOutputTable.SetFileName({});
      ModelMessageDlg(std::string("Could not create the output tables:\r\n") + E.what(),
                      TMsgDlgType::mtError, mbOK, 0);
      return;
    }
    FRedefiningTables = true;
    RenewOutputTables(false);
    FRedefiningTables = false;
    return;
  }
  if (OnResetFieldCombos) OnResetFieldCombos();
  M.InitTableWrite();
}

// A new project's tables are defined as its window opens, before it has any component, and a
// later run only refreshes the titles of tables that are defined: without this its first run
// would find a field for none of its outputs. A table without rows takes a field for every output
// it lacks, and its fields are put in the order of the outputs (after the point or time and the
// comment; fields that are no output last), as a table defined with all of them has them: the
// tables of a new project then show the same columns as when the project is opened again, the
// system performance after the components' outputs. A table with rows keeps its fields; the
// outputs it lacks are reported when a row is written, and new tables are offered then.
void TModelform::CompleteEmptyOutputTables() {
  TOutpDmod& M = *OutputDataModule;
  for (TVynTable* T : {&M.StStOutputTable, &M.TransOutputTable}) {
    if (!OpenTable(*T, "") || !T->IsEmpty() || FieldsInOutputOrder(*T, OutputDataNames)) continue;
    TTableRestructure R;
    bool Ok = R.LoadTableStructure(*T);
    int Place = 0;
    const auto PutNext = [&](int i) {
      if (i >= Place) R.MoveField(i, Place++);
    };
    for (const char* Base : {"Point", "Time", "Comment"}) PutNext(R.FindField(Base));
    for (const auto& Name : OutputDataNames) {
      int i = R.FindField(Name);
      // A name too long for a new field stays out, reported as missing when a row is written
      // (a table defined anew takes it).
      if (i < 0 && R.FieldCount() < TVynTable::MaxFields &&
          Utf8Length(Name) <= TTableRestructure::MaxNameLength) {
        i = R.AddField();
        R.SetFieldName(i, Name);
        R.SetFieldType(i, TTableRestructure::FloatType);
      }
      PutNext(i);
    }
    if (Ok && R.Changed()) Ok = R.SaveTableStructure(*T);
    if (!Ok)
      ModelMessageDlg("Cannot add the outputs to the result table " + T->FileName() + ":\r\n" +
                          R.DetailError(),
                      TMsgDlgType::mtError, mbOK, 0);
    else if (!R.DetailError().empty())  // added, but not read back
      ModelMessageDlg(R.DetailError(), TMsgDlgType::mtError, mbOK, 0);
  }
}

bool TModelform::RenewOutputTables(bool Confirm) {
  if (Confirm && !AskYes("Define New Tables Now?")) return false;
  bool CanClose = true;
  OutputDataModule->CloseOutputTables(CanClose, true);
  if (!CanClose) return false;
  DefineModelOutputTables("", "");
  return true;
}

void TModelform::UpdateOutputFieldsSettings() {
  TOutpDmod& M = *OutputDataModule;
  AutoBreakPending = false;
  // The tables' calculated columns are those of the configuration or case shown, whose grid the
  // options now hold. The titles made for the one shown before tell its calculated columns from
  // the outputs, and only until they are made anew below: a column of that grid which this one
  // does not define would then stay in the tables as a column of nobody's, left empty by every
  // row, computed and deleted by no command.
  const std::vector<std::string> Gone = M.CalcFieldsNotInCalcColGrid();
  M.ColTitles.assign(1, "Comment");
  M.TableFormats.assign(1, "");
  GetOutputDataArrays(true);
  for (std::size_t i = 0; i < OutputDataNames.size(); ++i) {
    M.TableFormats.push_back(OutputDataFormats[i]);
    M.ColTitles.push_back(OutputDataNames[i] + "\r\n" + OutputDataUnits[i]);
  }
  for (const std::string& Name : Gone)
    if (M.ColTitleIndex(Name) < 0) M.DeleteCalcField(Name, false);
  // The grid's columns that a table with rows lacks (deleted with the case shown before) are
  // added, as a new calculated column is; an empty table takes every output when it is completed.
  const auto AddMissing = [&M](TVynOutputTableType Type, TVynTable& T, const std::string& Name) {
    if (InTableTypes(M.TableTypes, Type) && OpenTable(T, "") && !T.IsEmpty() && T.FindField(Name) < 0)
      M.AddTableFloatField(T, Name);
  };
  for (const TCalcColumnDef& C : Options.CalcColumns)
    if (const std::string Name = Trim(C.Name); !Name.empty()) {
      AddMissing(ttSteadyState, M.StStOutputTable, Name);
      AddMissing(ttTransient, M.TransOutputTable, Name);
    }
  if (OnResetFieldCombos) OnResetFieldCombos();
  M.InitTableWrite();
}

int TModelform::ModelUnitsChangedAction(const std::string& GoBackString) {
  if (!OutputDataModule->TablesDefined()) return mrNone;
  const int R = MessageDlg(
      Format("Unit system changed with existing output tables.\r\nTo avoid inconsistent units in "
             "tables, you are advised to\r\nre-define output tables.\r\n\r\nPress \"Ok\" to "
             "re-define output tables,\r\npress \"Cancel\" to go back to %s window,\r\npress "
             "\"Ignore\" to continue the table with different units.",
             {GoBackString}),
      TMsgDlgType::mtWarning, mbOK | mbCancel | mbIgnore, 0);
  if (R == mrOk) RenewOutputTables(false);
  return R;
}

}  // namespace vyn
