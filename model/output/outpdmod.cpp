/*
 * Manages a model's steady state and transient output tables from their definition to their
 * closing, with the calculated columns, titles and formats that belong to them. DefineOutputTables
 * picks the files and starts the field definitions, CreateTableFile writes a file from them, and
 * CloseOutputTables saves or drops the result. A calculated column lives in several places at
 * once: a table field, a row of Options.CalcColumns, an entry in ColTitles and TableFormats, and a
 * slot in the model's output arrays. Expressions go through the one JzParser, which reads its
 * variables from the current record of ActiveTable, so that pointer is set before parsing.
 */
#include "model/output/outpdmod.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "model/output/outputpaths.h"
#include "model/output/tablerestructure.h"
#include "numfields/units.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strutils.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int MissingFieldsHelpContext = 81308;
constexpr int UniqueTableHelpContext = 81307;
constexpr int CopyToItselfHelpContext = 81318;
constexpr int CloseTablesHelpContext = 80001;
constexpr std::size_t MaxFieldsNotFound = 10;

int ErrorMsg(const std::string& Text, int HelpCtx = 0) {
  // A help button appears only with a help context, as context 0 has no topic to open.
  return MessageDlg(Text, TMsgDlgType::mtError, HelpCtx ? (mbOK | mbHelp) : mbOK, HelpCtx);
}

// Names typed in expressions write "$" for every "." of a column name.
std::string DollarToDot(std::string_view S) {
  std::string R(S);
  std::replace(R.begin(), R.end(), '$', '.');
  return R;
}

double GaussDraw() {
  // Zero is drawn again, since the inverse of the cumulative normal distribution has no finite
  // value there.
  double P = Random();
  while (P <= 0) P = Random();
  return invCumNorm(P);
}

// The relative difference of the legend and carpet analysis.
double RelDiff(double A, double B) {
  // The difference is taken relative to the mean: 100 and 101 give 1 / 100.5, about 0.00995. A
  // mean near zero, and likewise a negative one, is replaced by 1, which makes the result an
  // absolute difference.
  double M = (A + B) / 2;
  if (M < 1e-14) M = 1;
  return std::abs(B - A) / M;
}

bool InTempFolder(const std::string& FileName) {
  // The comparison is made on the path text alone. This test decides which files CloseOutputTable
  // may delete, so it accepts only a file directly in the folder: for "/tmp/v" it takes
  // "/tmp/v/a.DB" but neither "/tmp/v/sub/a.DB" nor "/tmp/a.DB".
  fs::path Folder = fs::path(OutputTableTempFolder()).lexically_normal();
  // A folder written with a trailing separator has an empty last element, which would upset the
  // relative path.
  if (Folder.filename().empty()) Folder = Folder.parent_path();
  const fs::path Rel = fs::path(FileName).lexically_normal().lexically_relative(Folder);
  return !Rel.empty() && *Rel.begin() != ".." && Rel.has_filename() && Rel.parent_path().empty();
}

}  // namespace

TOutpDmod::TOutpDmod(TModelform* AOwningModelForm, TTableTypeSet ATtypes)
    : TableTypes(ATtypes), OwningModelForm(AOwningModelForm) {
  // The callback holds this, so the object has to stay at its address as long as the parser can
  // call it.
  JzParser.OnCheckVariable = [this](TCustomParser* Sender, const std::string& Name, bool& CheckOK,
                                    bool& VarIsNull) {
    JzParserCheckVariable(Sender, Name, CheckOK, VarIsNull);
  };
  ProgressBox.ShowPlayPauseButtons();
}

TOutpDmod::~TOutpDmod() {
  try {
    if (OwningModelForm) {
      // No save question is asked at this point. CloseOutputTables has to run earlier if the user
      // is to have a say; here the options alone decide whether a temporary file goes.
      const TOutputCoreOptions& O = OwningModelForm->Options.Output;
      CloseOutputTable(StStOutputTable, O.SaveStStOutpTableName);
      CloseOutputTable(TransOutputTable, O.SaveTransOutpTableName);
    }
  } catch (...) {
    // Closing never stops the model from going.
  }
}

// ---- definition and row writing ---------------------------------------------------------------------

std::vector<TVynFieldDef> TOutpDmod::BaseFields(bool Transient) {
  // These two fields come first in a table, which is why loops over output columns elsewhere start
  // at field 2.
  return {{Transient ? "Time" : "Point", TVynFieldKind::fkFloat, 0},
          {"Comment", TVynFieldKind::fkString, CommentSize}};
}

void TOutpDmod::AddFieldDef(std::vector<TVynFieldDef>& Defs, const TVynFieldDef& D) {
  // Field names count as equal regardless of case, and the first definition wins; a repeated name
  // is dropped silently.
  for (const TVynFieldDef& E : Defs)
    if (SameText(E.Name, D.Name)) return;
  Defs.push_back(D);
}

bool TOutpDmod::DefineTable(TVynTable& T, const std::string& Name, bool Unique,
                            const std::string& BaseName) {
  T.Close();
  FieldDefsOf(T).clear();
  // File can be empty for two reasons, a request for a unique table or a name that
  // ConfineToTablesFolder does not place. Both lead to a new file in the temporary folder.
  std::string File = Unique ? std::string() : ConfineToTablesFolder(Name);
  std::string Error;
  if (!File.empty()) {
    EnsureFolder(fs::path(File).parent_path().string(), Error);
  } else {
    const std::string Folder = OutputTableTempFolder();
    if (EnsureFolder(Folder, Error))
      File = GetUniqueFileName(Folder, BaseName, ".DB", "Vyn Output table");
    if (File.empty()) {
      ErrorMsg("Could not create unique Vyn output table " + BaseName + "xx.DB",
               UniqueTableHelpContext);
      // The cleared name is what makes TablesDefined answer false after the failure.
      T.SetFileName({});
      return false;
    }
  }
  T.SetFileName(File);
  return true;
}

bool TOutpDmod::DefineOutputTables(const std::string& AStStTableName,
                                   const std::string& ATransTableName) {
  ColTitles.clear();
  TableFormats.clear();
  const bool StStOk = DefineTable(StStOutputTable, AStStTableName, AStStTableName.empty(),
                                  "StStOutputTable");
  const bool TransOk = DefineTable(TransOutputTable, ATransTableName, ATransTableName.empty(),
                                   "TransOutputTable");
  // Both tables get their first field whatever TableTypes says; the comment field follows only for
  // a table type in use.
  AddFieldDef(StStFieldDefs, BaseFields(false)[0]);
  AddFieldDef(TransFieldDefs, BaseFields(true)[0]);
  if (InTableTypes(TableTypes, ttSteadyState) || InTableTypes(TableTypes, ttGeneric))
    AddFieldDef(StStFieldDefs, BaseFields(false)[1]);
  if (InTableTypes(TableTypes, ttTransient)) AddFieldDef(TransFieldDefs, BaseFields(true)[1]);
  // ColTitles and TableFormats grow in pairs and share their index. "Comment" takes index 0, so
  // the title of output array entry i is at i + 1; later code adds 1 to CalcOutputDataArrayFirst
  // for this reason.
  ColTitles.push_back("Comment");
  TableFormats.push_back("");
  return StStOk && TransOk;
}

void TOutpDmod::CreateTableFile(TVynTable& T) {
  // An existing file is kept as it is, with its records, and the field definitions are not applied
  // to it.
  if (T.FileName().empty() || T.FileExists()) return;
  std::string Error;
  // A temporary table's name was free when it was chosen, but another program using the same
  // folder may create that file first: then the next free name serves.
  for (int Attempt = 0;; ++Attempt) {
    if (T.CreateTable(FieldDefsOf(T), Error)) {
      // A temporary table is held open from the start: its lock tells another Vyn starting up
      // that it is in use (RemoveStaleTemporaryTables).
      if (InTempFolder(T.FileName()) && !T.Open(Error)) throw std::runtime_error(Error);
      return;
    }
    std::error_code Ec;
    const fs::path Taken(T.FileName());
    // Only a name taken by another file is worth a new try. A table outside the temporary folder,
    // a failure that left no file behind, or the twenty-first failure is reported to the caller as
    // an exception.
    if (Attempt >= 20 || !InTempFolder(T.FileName()) || !fs::exists(Taken, Ec))
      throw std::runtime_error(Error);
    // The trailing digits are the number of the earlier choice: "TransOutputTable07" goes back to
    // "TransOutputTable" before a new number is sought, so digits do not pile up.
    std::string Base = Taken.stem().string();
    while (!Base.empty() && std::isdigit(static_cast<unsigned char>(Base.back()))) Base.pop_back();
    const std::string File =
        GetUniqueFileName(OutputTableTempFolder(), Base, ".DB", "Vyn Output table");
    if (File.empty()) throw std::runtime_error(Error);
    T.SetFileName(File);
  }
}

bool TOutpDmod::TablesDefined() const {
  return !StStOutputTable.FileName().empty() && !TransOutputTable.FileName().empty();
}

void TOutpDmod::InitTableWrite() {
  // Run before a series of writes: it drops the names gathered so far and lets CheckOutput warn
  // once more.
  FieldsNotFound.clear();
  Warned = false;
}

void TOutpDmod::WriteToFloatField(TVynTable& T, std::string_view FieldName,
                                  std::string_view Format, double Value) {
  const int i = T.FindField(FieldName);
  if (i >= 0) {
    T.SetFloat(i, Value);
    T.Field(i).DisplayFormat = std::string(Format);
    return;
  }
  // Ten names are kept, then "and more..." becomes the eleventh entry. With eleven entries neither
  // condition holds, so the message stays short however many writes fail.
  if (FieldsNotFound.size() < MaxFieldsNotFound)
    FieldsNotFound.emplace_back(FieldName);
  else if (FieldsNotFound.size() == MaxFieldsNotFound)
    FieldsNotFound.emplace_back("and more...");
}

bool TOutpDmod::CheckOutput(bool CanQuit) {
  // True means the run may go on: nothing was missed, or the user has been warned since
  // InitTableWrite. Otherwise the answer is the user's choice or, where no Cancel is offered,
  // false.
  if (Warned || FieldsNotFound.empty()) return true;
  Warned = true;
  std::string Msg = "Could not output all data, table fields not found:\r";
  for (const std::string& N : FieldsNotFound) Msg += "    " + N + "\r";
  Msg += "\r";
  if (CanQuit) {
    Msg += "press Ok to continue or Cancel to quit\rUse \"Save/New tables\" menu item to recreate "
           "output tables";
    return MessageDlg(Msg, TMsgDlgType::mtWarning, mbOK | mbCancel | mbHelp,
                      MissingFieldsHelpContext) == mrOk;
  }
  Msg += "Use \"Save/New Tables\" menu item to recreate output tables";
  MessageDlg(Msg, TMsgDlgType::mtWarning, mbOK | mbHelp, MissingFieldsHelpContext);
  return false;
}

bool TOutpDmod::AddTableFloatField(TVynTable& T, const std::string& Name) {
  if (Name.empty()) return false;
  // There are three cases. An open table is restructured with its data, a named table without a
  // file only has its definition extended, and a table whose file exists but does not open is a
  // failure.
  if (!T.Active() && !OpenTable(T, "")) {
    // A defined table without its file yet: the field goes into the definition.
    if (T.FileName().empty() || T.FileExists()) return false;
    if (FieldsDefsFull(T)) return false;
    AddFieldDef(FieldDefsOf(T), {Name, TVynFieldKind::fkFloat, 0});
    return true;
  }
  if (T.FieldCount() >= TVynTable::MaxFields) {
    ErrorMsg("Maximum table field count of 255 reached");
    return false;
  }
  TTableRestructure R;
  // The structure is read, extended by one field and written back; a failure in either load or
  // save ends in the message below with the error text of R.
  if (R.LoadTableStructure(T)) {
    const int i = R.AddField();
    R.SetFieldName(i, Name);
    R.SetFieldType(i, TTableRestructure::FloatType);
    if (R.SaveTableStructure(T)) {
      // Added, though the table may not have read the file back (it then says so).
      if (!R.DetailError().empty()) ErrorMsg(R.DetailError());
      return true;
    }
  }
  return RestructureFailed("Could not add field \"" + Name + "\" to table " + T.FileName(),
                           R.DetailError());
}

bool TOutpDmod::FieldsDefsFull(TVynTable& T) {
  // The message is shown here, so a caller only has to give up when the answer is true.
  if (FieldDefsOf(T).size() < static_cast<std::size_t>(TVynTable::MaxFields)) return false;
  ErrorMsg("Maximum table field count of 255 reached");
  return true;
}

bool TOutpDmod::RestructureFailed(const std::string& What, const std::string& Error) {
  ErrorMsg(What + ":\r\n" + Error);
  // The constant result lets a caller report and fail in a single return statement.
  return false;
}

// ---- calculated columns ---------------------------------------------------------------------------

int TOutpDmod::CalcRowCount() const {
  return OwningModelForm ? static_cast<int>(OwningModelForm->Options.CalcColumns.size()) : 0;
}

bool TOutpDmod::AddCalcField(const std::string& FieldName, const std::string& CommentUnitStr,
                             const std::string& FormatStr) {
  // Added becomes true once any table has gained the field. StStDone turns false only if the
  // steady state table refused it, and then the transient table is left alone too, so the two do
  // not drift apart.
  bool Added = false, StStDone = true;
  if (InTableTypes(TableTypes, ttSteadyState) || InTableTypes(TableTypes, ttGeneric)) {
    OpenTable(StStOutputTable, "");
    if (StStOutputTable.FindField(FieldName) >= 0) {
      StStDone = true;
    } else {
      StStDone = AddTableFloatField(StStOutputTable, FieldName);
      Added = StStDone;
    }
  }
  if (InTableTypes(TableTypes, ttTransient)) {
    OpenTable(TransOutputTable, "");
    if (TransOutputTable.FindField(FieldName) < 0 && StStDone &&
        AddTableFloatField(TransOutputTable, FieldName))
      Added = true;
  }
  // When no table gained a field, titles, formats and output arrays stay as they are; extending
  // them again would give the column a second entry.
  if (!Added) return false;
  // A blank format is replaced for display, while the model's output array below receives the text
  // as given.
  TableFormats.push_back(TrimView(FormatStr).empty() ? DefaultCalcFormat : FormatStr);
  if (TModelform* M = OwningModelForm) {
    // The model's arrays grow first; the new slot is then their last element, which the lines
    // below fill.
    M->IncOutputDataArrays();
    const std::size_t Last = M->OutputDataNames.size() - 1;
    M->OutputDataNames[Last] = ToOutputString(FieldName);
    M->OutputDataFormats[Last] = ToOutputString(FormatStr);
    M->OutputDataUnits[Last] = ToOutputString(CommentUnitStr);
    M->OutputDataScales[Last] = 1.0;
  }
  // The carriage return and line feed part the name from the unit. The title searches rely on them
  // to see where the name ends, so they are written even for a blank unit.
  ColTitles.push_back(FieldName + "\r\n" + CommentUnitStr);
  return true;
}

int TOutpDmod::AddNewCalcField(const std::string& CalcFieldName, const std::string& ExprString,
                               const std::string& FormatStr, const std::string& CommentUnitStr) {
  // The result is not needed: a column that already exists in the tables still gets its row in the
  // options.
  AddCalcField(CalcFieldName, CommentUnitStr, FormatStr);
  TModelform* M = OwningModelForm;
  if (!M || InTableTypes(TableTypes, ttGeneric)) return -1;
  auto& Rows = M->Options.CalcColumns;
  // A blank last row is filled instead of adding another: rows "A" and "" become "A" and the new
  // column, and the answer is 2, counted from 1.
  if (Rows.empty() || !TrimView(Rows.back().Name).empty()) Rows.emplace_back();
  TCalcColumnDef& R = Rows.back();
  // An empty status makes CalculateAllCalcFields try the row; a leftover "invalid" would keep it
  // from being calculated.
  R.Status.clear();
  R.Name = CalcFieldName;
  R.Expression = ExprString;
  R.Unit = CommentUnitStr;
  R.Format = FormatStr;
  CalcColumnsChanged();
  return static_cast<int>(Rows.size());
}

void TOutpDmod::AddAllCalcFields() {
  if (!OwningModelForm) return;
  auto& Rows = OwningModelForm->Options.CalcColumns;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const std::string Name = Trim(Rows[r].Name);
    if (Name.empty()) {
      // A single blank row is just an empty grid. Among several rows a blank one is marked, and
      // the calculation then passes over it.
      Rows[r].Status = Rows.size() == 1 ? "" : "invalid";
      continue;
    }
    AddCalcField(Name, Trim(Rows[r].Unit), Trim(Rows[r].Format));
    Rows[r].Status = "OK";
  }
}

bool TOutpDmod::DeleteCalcField(const std::string& FieldName, bool Confirm) {
  if (Confirm && MessageDlg("Delete Column \"" + FieldName + "\" ?", TMsgDlgType::mtConfirmation,
                            mbOKCancel, 0) != mrOk)
    return false;
  bool Deleted = false;
  auto DeleteFrom = [&](TVynTable& T) {
    OpenTable(T, "");
    if (!T.Active() || T.FindField(FieldName) < 0) return;
    TTableRestructure R;
    // The steps stop at the first failure, so the file is rewritten only after the field has been
    // found and removed from the loaded structure.
    if (R.LoadTableStructure(T) && R.DeleteField(R.FindField(FieldName)) &&
        R.SaveTableStructure(T)) {
      Deleted = true;
      if (!R.DetailError().empty()) ErrorMsg(R.DetailError());
    } else
      RestructureFailed("Could not delete field \"" + FieldName + "\" from table " + T.FileName(),
                        R.DetailError());
  };
  if (InTableTypes(TableTypes, ttSteadyState) || InTableTypes(TableTypes, ttGeneric))
    DeleteFrom(StStOutputTable);
  if (InTableTypes(TableTypes, ttTransient)) DeleteFrom(TransOutputTable);
  TModelform* M = OwningModelForm;
  // If no table lost the field, its title and its grid row stay, so the column remains fully
  // described.
  if (!Deleted || !M) return Deleted;
  // With the line break included, deleting "F_1" cannot hit the title of "F_10".
  const std::string Prefix = FieldName + "\r\n";
  // The search stops above the ordinary outputs, so an output of the same name keeps its title.
  const int Lowest = M->CalcOutputDataArrayFirst + 1;  // ColTitles holds "Comment" first
  for (int i = static_cast<int>(ColTitles.size()) - 1; i >= Lowest && i >= 0; --i)
    if (StartsText(Prefix, ColTitles[static_cast<std::size_t>(i)])) {
      ColTitles.erase(ColTitles.begin() + i);
      // The format goes with the title, otherwise the formats of all later columns would shift by
      // one.
      if (static_cast<std::size_t>(i) < TableFormats.size())
        TableFormats.erase(TableFormats.begin() + i);
      break;
    }
  if (!InTableTypes(TableTypes, ttGeneric)) {
    auto& Rows = M->Options.CalcColumns;
    for (std::size_t r = 0; r < Rows.size(); ++r)
      if (SameText(Trim(Rows[r].Name), FieldName)) {
        // The last remaining row is blanked, not removed, which leaves the grid one row to type
        // in.
        if (Rows.size() == 1)
          Rows[r] = TCalcColumnDef{};
        else
          Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(r));
        CalcColumnsChanged();
        break;
      }
  }
  return true;
}

void TOutpDmod::CalcColumnsChanged() {
  TModelform* M = OwningModelForm;
  if (!M) return;
  // The options form exists only at times; when it does, it has to show the rows changed behind
  // its back.
  if (M->OutpOptions) M->OutpOptions->CoreOptionsChanged();
  M->SetChangeStatus(true, ctOptions);
}

void TOutpDmod::DeleteFields_not_in_CalcColGrid() {
  // The names come as a separate vector, so DeleteCalcField can erase from ColTitles while this
  // loop runs.
  for (const std::string& N : CalcFieldsNotInCalcColGrid()) DeleteCalcField(N, false);
}

std::vector<std::string> TOutpDmod::CalcFieldsNotInCalcColGrid() const {
  const TModelform* M = OwningModelForm;
  std::vector<std::string> Gone;
  if (!M) return Gone;
  // The titles of calculated columns start one behind CalcOutputDataArrayFirst because of
  // "Comment", and the lower limit of 1 keeps "Comment" itself out of the list.
  for (std::size_t i = static_cast<std::size_t>(std::max(M->CalcOutputDataArrayFirst + 1, 1));
       i < ColTitles.size(); ++i) {
    const std::string& E = ColTitles[i];
    const std::string Name = Trim(E.substr(0, E.find("\r\n")));
    bool InGrid = false;
    for (const TCalcColumnDef& R : M->Options.CalcColumns)
      if (SameText(Trim(R.Name), Name)) InGrid = true;
    if (!InGrid && !Name.empty()) Gone.push_back(Name);
  }
  return Gone;
}

void TOutpDmod::CalculateCalcField(TVynTable& T, int ARow, bool UpdateValArrays) {
  TModelform* M = OwningModelForm;
  // Rows count from 1 here, and a number outside the grid is ignored. The table has to stand on
  // the target record in edit mode, since the result is set but not posted.
  if (!M || ARow < 1 || ARow > CalcRowCount()) return;
  TCalcColumnDef& Row = M->Options.CalcColumns[static_cast<std::size_t>(ARow - 1)];
  const std::string Name = Trim(Row.Name);
  if (Name.empty()) {
    Row.Status = CalcRowCount() == 1 ? "" : "invalid";
    return;
  }
  const int Field = T.FindField(Name);
  // A table without the field is the one error passed on to the caller; there is no cell in which
  // to record a failed value. Errors of the expression itself end in the handler below.
  if (Field < 0)
    throw ECalcFieldNotFoundError(
        Format("Error: cannot find Calculated Result field %s", {Name}));
  try {
    // Parsing already asks for the variables through JzParserCheckVariable, which reads the
    // current record of ActiveTable. Clearing the old variables first makes the parser ask for
    // them again instead of using the previous record's values.
    ActiveTable = &T;
    JzParser.ClearVariables();
    // No expression is no value (the parser's empty list would evaluate to 0).
    if (!JzParser.ParseExpression(Row.Expression)) throw EMathParserError("no expression");
    // A null operand was loaded as 0, so calculating would give a plausible but wrong number; the
    // result is NaN instead.
    const double V = JzParser.NullsInExpression ? NaN : JzParser.CalcValue();
    T.SetFloat(Field, V);
    if (UpdateValArrays) M->UpdateOutputDataArray(Name, V);
    Row.Status = "OK";
  } catch (const std::exception&) {
    Row.Status = "invalid";
    T.SetFloat(Field, NaN);
    if (UpdateValArrays) M->UpdateOutputDataArray(Name, NaN);
  }
}

void TOutpDmod::CalculateAllCalcFields(TVynTable& T, bool UpdateValArrays) {
  TModelform* M = OwningModelForm;
  if (!M) return;
  // Rows run in grid order and a result is set in the record before the next row is parsed, so a
  // column that uses another belongs below it.
  for (int r = 1; r <= CalcRowCount(); ++r) {
    TCalcColumnDef& Row = M->Options.CalcColumns[static_cast<std::size_t>(r - 1)];
    // A row that failed stays out of later points until its status is cleared, so one bad
    // expression is not parsed again at every point.
    if (!Row.Status.empty() && Row.Status != "OK") continue;
    try {
      CalculateCalcField(T, r, UpdateValArrays);
    } catch (const std::exception&) {
      Row.Status = "invalid";
    }
  }
}

bool TOutpDmod::CalculateAllCalcFieldsAllRecords(TVynTable& T) {
  TModelform* M = OwningModelForm;
  if (!M || !T.Active() || T.IsEmpty()) return false;
  const int Pos = T.RecNo();
  // Cleared statuses give rows that failed earlier a new chance with the present expressions.
  for (TCalcColumnDef& R : M->Options.CalcColumns) R.Status.clear();
  const int Comment = T.FindField("Comment");
  std::string Error;
  for (int i = 0; i < T.RecordCount(); ++i) {
    T.MoveTo(i);
    // Break rows separate the curves and get no calculated values.
    if (Comment >= 0 && IsBreakComment(T.AsString(Comment))) continue;
    T.Edit();
    // The output arrays of the model describe its latest point, so recalculating old records must
    // not overwrite them.
    CalculateAllCalcFields(T, false);
    if (!T.Post(Error)) {
      ErrorMsg(Error);
      T.MoveTo(Pos);
      return false;
    }
  }
  T.MoveTo(Pos);
  return true;
}

void TOutpDmod::CalculateAllCalcFieldsAllTables() {
  if (OpenTable(StStOutputTable, "")) CalculateAllCalcFieldsAllRecords(StStOutputTable);
  if (OpenTable(TransOutputTable, "")) CalculateAllCalcFieldsAllRecords(TransOutputTable);
  UpdateTablesCaptions_and_Formats(false);
}

void TOutpDmod::CalculateTableColumns(const std::string& ResultFieldName,
                                      const std::string& ExpressionString, int icalcfld) {
  // One table is served per call; the steady state table goes first if TableTypes names both.
  TVynTable& T = InTableTypes(TableTypes, ttSteadyState) || InTableTypes(TableTypes, ttGeneric)
                     ? StStOutputTable
                     : TransOutputTable;
  CalculateColumn(T, ResultFieldName, icalcfld, ExpressionString);
}

bool TOutpDmod::ColumnCancelled(double Percent) { return ProgressBox.SetProgress_or_Exit(Percent); }

bool TOutpDmod::CalculateColumn(TVynTable& T, const std::string& FieldName, int icalcfld,
                                const std::string& Expression) {
  if (!T.Active() || T.IsEmpty()) return false;
  if (TrimView(FieldName).empty()) return false;
  const int Field = T.FindField(FieldName);
  if (Field < 0) {
    ErrorMsg("Error: cannot find Calc. Result field");
    return false;
  }
  // The expression is parsed once against the current record, and for the others only the
  // variables are reloaded. CalculateCalcField, in contrast, parses anew for its one record.
  ActiveTable = &T;
  JzParser.ClearVariables();
  try {
    JzParser.ParseExpression(Expression);
  } catch (const std::exception& E) {
    ErrorMsg(E.what());
    return false;
  }
  // A blank expression would evaluate to 0 and fill the whole column, so it is refused before the
  // first write.
  if (TrimView(JzParser.Expression()).empty()) {
    ErrorMsg(Format("Expression of Calculated Parameter %s empty", {FieldName}));
    return false;
  }
  const int Pos = T.RecNo();
  ProgressBox.Caption = "Calculating column " + FieldName;
  ProgressBox.Init();
  ProgressBox.Show();
  bool Ok = true;
  std::string Error;
  const int N = T.RecordCount();
  for (int i = 0; i < N && Ok; ++i) {
    T.MoveTo(i);
    // A record in which a variable is null or unknown is not edited and keeps its present value.
    // An expression that fails during calculation, such as by a mathematical error, writes NaN.
    if (SetAllParserVariables(T, icalcfld)) {
      double V = NaN;
      try {
        V = JzParser.CalcValue();
      } catch (const std::exception&) {
        V = NaN;
      }
      T.Edit();
      T.SetFloat(Field, V);
      if (!T.Post(Error)) {
        ErrorMsg(Error);
        Ok = false;
      }
    }
    // Stopping keeps the records posted so far: after record 4 of 8 the bar stands at 50 percent
    // and four are done.
    if (ColumnCancelled(100.0 * (i + 1) / N)) Ok = false;
  }
  ProgressBox.Hide();
  T.MoveTo(Pos);
  return Ok;
}

bool TOutpDmod::SetParserVariableValue(TVynTable& T, const std::string& Name, bool& VarIsNull) {
  const std::string Var = UpperCase(Name);
  // The table knows the name with dots, the parser with "$" and in capitals: "t4$5" is looked up
  // as "T4.5" and set as "T4$5". Columns are tried before the built-in names, so a numeric column
  // called "Random" hides the random number.
  const int Field = T.FindField(DollarToDot(Name));
  if (Field >= 0 && T.Field(Field).IsNumeric()) {
    VarIsNull = T.IsNull(Field);
    // A null is loaded as 0 only to give the variable some value; VarIsNull tells the caller not
    // to use the result.
    JzParser.SetVar(Var, VarIsNull ? 0 : T.AsFloat(Field));
    return true;
  }
  double V = 0;
  // A table without such a column still accepts these two names, with the value 0.
  if (Var == "TIME" || Var == "POINT")
    V = 0;
  else if (Var == "RANDOM")
    V = Random();
  else if (Var == "GAUSS")
    V = GaussDraw();
  else
    return false;
  VarIsNull = false;
  JzParser.SetVar(Var, V);
  return true;
}

bool TOutpDmod::SetAllParserVariables(TVynTable& T, int /*icalcfld*/) {
  // The names are copied first so that SetVar does not write to the parser's container while it is
  // being walked.
  std::vector<std::string> Names;
  for (const auto& [Name, Cell] : JzParser.Variables()) Names.push_back(Name);
  bool Ok = true;
  for (const std::string& N : Names) {
    bool Null = false;
    // The loop goes on after a failure, so the remaining variables do not keep the values of the
    // previous record.
    if (!SetParserVariableValue(T, N, Null) || Null) Ok = false;
  }
  return Ok;
}

void TOutpDmod::JzParserCheckVariable(TCustomParser* /*Sender*/, const std::string& Name,
                                      bool& CheckOK, bool& VarIsNull) {
  // Without a table or with an unknown name, CheckOK keeps the value the parser came with.
  if (!ActiveTable) return;
  bool Null = false;
  if (!SetParserVariableValue(*ActiveTable, Name, Null)) return;
  CheckOK = true;
  VarIsNull = Null;
}

// ---- display ----------------------------------------------------------------------------------------

int ColTitleIndexIn(const std::vector<std::string>& Titles, std::string_view Name) {
  for (std::size_t i = 0; i < Titles.size(); ++i) {
    const std::string& E = Titles[i];
    // Case is ignored and the first match counts. A title with a unit must have the name end at
    // its line break, so "N1" finds "N1\r\nrpm" but not "N10\r\nrpm"; a title without a line break
    // matches on its beginning alone.
    if (!StartsText(Name, E)) continue;
    if (E.find("\r\n") == std::string::npos || (E.size() > Name.size() && E[Name.size()] == '\r'))
      return static_cast<int>(i);
  }
  return -1;
}

TColTitleLookup::TColTitleLookup(const std::vector<std::string>& Titles) : FTitles(Titles) {
  // The index answers as ColTitleIndexIn does without a walk through all titles per field. Titles
  // with a unit go into a map under their lower case name, where the first of equal names stays;
  // plain ones are kept as a list because they match by prefix.
  FByName.reserve(Titles.size());
  for (std::size_t i = 0; i < Titles.size(); ++i) {
    const std::string& E = Titles[i];
    // A name without a carriage return matches "name CR LF unit" exactly up to the title's first
    // carriage return.
    if (E.find("\r\n") == std::string::npos)
      FPlain.push_back(static_cast<int>(i));
    else
      FByName.try_emplace(LowerCase(std::string_view(E).substr(0, E.find('\r'))), static_cast<int>(i));
  }
}

int TColTitleLookup::Find(std::string_view Name) const {
  // A name containing a carriage return can match beyond the key stored in the map, so it takes
  // the slow search.
  if (Name.find('\r') != std::string_view::npos) return ColTitleIndexIn(FTitles, Name);
  const auto It = FByName.find(LowerCase(Name));
  int Found = It == FByName.end() ? -1 : It->second;
  // FPlain is in rising order. A plain title standing before the map's hit wins, as in a search
  // from the front, and once past that hit the walk can stop.
  for (const int i : FPlain) {
    if (Found >= 0 && i > Found) break;
    if (StartsText(Name, FTitles[static_cast<std::size_t>(i)])) return i;
  }
  return Found;
}

int TOutpDmod::ColTitleIndex(std::string_view Name) const { return ColTitleIndexIn(ColTitles, Name); }

std::vector<int> TOutpDmod::CalcColumnRows(const TVynTable& T) const {
  return CalcColumnRows(T, TColTitleLookup(ColTitles));
}

std::vector<int> TOutpDmod::CalcColumnRows(const TVynTable& T, const TColTitleLookup& Titles) const {
  // The answer has one number per table field, with 0 for a field that is not a calculated column.
  std::vector<int> Rows(static_cast<std::size_t>(T.FieldCount()), 0);
  const TModelform* M = OwningModelForm;
  if (!M || InTableTypes(TableTypes, ttGeneric)) return Rows;
  // Output fields follow the output arrays, the calculated columns last; a field without a title
  // (left from an earlier run's outputs) takes no place in that count.
  int Unknown = 0;
  for (int p = 2; p < T.FieldCount(); ++p) {
    if (Titles.Find(T.Field(p).Name) < 0) {
      ++Unknown;
      continue;
    }
    // With CalcOutputDataArrayFirst at 10, ten outputs fill fields 2 to 11; field 12 gives 12 - 10
    // - 0 - 1 = 1, the first calculated column, and field 11 gives 0. One untitled field in front
    // moves that column to 13, and Unknown brings it back to 1.
    Rows[static_cast<std::size_t>(p)] = std::max(0, p - M->CalcOutputDataArrayFirst - Unknown - 1);
  }
  return Rows;
}

bool TOutpDmod::UpdateTablesCaptions_and_Formats(bool DelNonExistCalcFlds) {
  OpenTable(StStOutputTable, InTableTypes(TableTypes, ttGeneric) ? "Vyn table" : "Steady State Data");
  OpenTable(TransOutputTable, "Transient Data");
  if (InTableTypes(TableTypes, ttGeneric)) {
    for (int f = 0; f < StStOutputTable.FieldCount(); ++f)
      if (StStOutputTable.Field(f).IsNumeric()) StStOutputTable.Field(f).DisplayFormat = "0.00##";
    return true;
  }
  TModelform* M = OwningModelForm;
  if (!M) return true;
  // The deletion comes before the title index is built, since it erases entries of ColTitles and
  // changes the fields of the tables.
  if (DelNonExistCalcFlds) DeleteFields_not_in_CalcColGrid();
  // Every field of both tables is looked up by name, twice: the titles are indexed once for all
  // of them (a title renamed on the way makes a new index).
  std::unique_ptr<TColTitleLookup> Titles;
  auto Update = [&](TVynTable& T) {
    if (!T.Active()) return;
    if (!Titles) Titles = std::make_unique<TColTitleLookup>(ColTitles);
    const std::vector<int> CalcRows = CalcColumnRows(T, *Titles);
    for (int p = 2; p < T.FieldCount(); ++p) {
      const int r = CalcRows[static_cast<std::size_t>(p)];
      if (r <= 0) continue;
      // A row number above 0 was given only to fields with a title, so ci is a valid index.
      const int ci = Titles->Find(T.Field(p).Name);
      // The number is where the search starts, not the exact row: blank rows have no column. With
      // rows "A", "" and "B", the field of "B" counts as 2 but is found in row 3.
      for (int g = r; g <= CalcRowCount(); ++g) {
        const TCalcColumnDef& Row = M->Options.CalcColumns[static_cast<std::size_t>(g - 1)];
        if (!SameText(Trim(Row.Name), T.Field(p).Name)) continue;
        if (std::string Title = Trim(Row.Name) + "\r\n" + Trim(Row.Unit); Title != ColTitles[static_cast<std::size_t>(ci)]) {
          ColTitles[static_cast<std::size_t>(ci)] = std::move(Title);
          Titles = std::make_unique<TColTitleLookup>(ColTitles);
        }
        const std::string Fmt = Trim(Row.Format);
        if (static_cast<std::size_t>(ci) < TableFormats.size())
          TableFormats[static_cast<std::size_t>(ci)] = Fmt.empty() ? DefaultCalcFormat : Fmt;
        break;
      }
    }
    if (T.FieldCount() > 0) T.Field(0).DisplayFormat = ParFormat(ptTime, M->ModelUnitSystem());
    // The transient table's time says its unit, as every output does: its column title and the
    // graph's axis show it.
    if (&T == &TransOutputTable && T.FieldCount() > 0 && SameText(T.Field(0).Name, "Time"))
      T.Field(0).DisplayLabel = "Time\r\n" + ParUnitStr(ptTime, M->ModelUnitSystem());
    // Numeric fields take title and format from the shared lists; a field without a title keeps
    // its own.
    for (int f = 1; f < T.FieldCount(); ++f) {
      if (!T.Field(f).IsNumeric()) continue;
      const int ci = Titles->Find(T.Field(f).Name);
      if (ci < 0) continue;
      T.Field(f).DisplayLabel = ColTitles[static_cast<std::size_t>(ci)];
      if (static_cast<std::size_t>(ci) < TableFormats.size())
        T.Field(f).DisplayFormat = TableFormats[static_cast<std::size_t>(ci)];
    }
  };
  Update(StStOutputTable);
  Update(TransOutputTable);
  return true;
}

void TOutpDmod::ShowTable(TVynOutputTableType Ttype, bool UpdateTablesCaptionsAndFormats) {
  // Titles and formats are brought up to date first so that the view opens with the current ones.
  if (UpdateTablesCaptionsAndFormats && !UpdateTablesCaptions_and_Formats(false)) return;
  if (OwningModelForm && OwningModelForm->OnShowTable) OwningModelForm->OnShowTable(Ttype, false);
}

int TOutpDmod::GetNCurves(TVynTable& T) {
  if (!T.Active()) return 0;
  ProgressBox.Caption = "Gathering information for status bar....";
  ProgressBox.Init();
  ProgressBox.Show();
  const int Pos = T.RecNo();
  const int N = T.RecordCount();
  int Curves = 0;
  // Starting as if an empty row came before counts a curve that begins at the first record. Two
  // filled rows, an empty one and another filled row give 2.
  bool PrevEmpty = true;
  bool Cancelled = false;
  for (int i = 0; i < N && !Cancelled; ++i) {
    T.MoveTo(i);
    // A row counts as empty if its first field and fields 2 to 5 are null. Field 1 is left out, so
    // a separating row may carry a comment.
    bool Empty = T.FieldCount() == 0 || T.IsNull(0);
    for (int f = 2; f <= 5 && f < T.FieldCount() && Empty; ++f) Empty = T.IsNull(f);
    if (PrevEmpty && !Empty) ++Curves;
    PrevEmpty = Empty;
    Cancelled = ProgressBox.AddProgress_or_Exit(100.0 / N);
  }
  ProgressBox.Hide();
  T.MoveTo(Pos);
  // A stopped count answers -1 and leaves the stored number of curves as it was.
  if (Cancelled) return -1;
  (&T == &TransOutputTable ? NtransCurves : NststCurves) = Curves;
  return Curves;
}

void TOutpDmod::TagLegend_and_Carpet_Fields(TVynTable& T) {
  if (!T.Active()) return;
  const double Acc = OwningModelForm ? OwningModelForm->Options.IterOptions.Acrcy : 0.001;
  const int NF = T.FieldCount();
  const int Comment = T.FindField("Comment");
  auto IsNumericFrom1 = [&](int f) { return f >= 1 && T.Field(f).IsNumeric(); };
  // Every numeric field after the first starts as constant within its curves, and the steps below
  // take the mark away. At the end 41 means constant within a curve but not overall, -1 constant
  // throughout, 42 repeated from curve to curve, and 0 none of these.
  for (int f = 0; f < NF; ++f) T.Field(f).Tag = IsNumericFrom1(f) ? 41 : 0;
  auto CommentOf = [&](TVynTable& C) {
    return Comment >= 0 ? C.AsString(Comment) : std::string();
  };
  // A pair counts only if neither row is a break or marked "Invalid"; this keeps the jump from one
  // curve to the next from looking like a change within a curve.
  auto TakesPart = [](const std::string& A, const std::string& B) {
    return A.find("Invalid") == std::string::npos && B.find("Invalid") == std::string::npos &&
           !IsBreakComment(A) && !IsBreakComment(B);
  };
  const int Pos = T.RecNo();
  // A second cursor on the same file holds one record while T stands on the other.
  GPtable1.SetFileName(T.FileName());
  if (!GPtable1.Open()) {
    T.MoveTo(Pos);
    return;
  }
  const int N = T.RecordCount();
  // Step 2: what stays 41 is constant within every curve.
  for (int k = 1; k < N; ++k) {
    GPtable1.MoveTo(k - 1);
    T.MoveTo(k);
    if (!TakesPart(CommentOf(GPtable1), CommentOf(T))) continue;
    for (int f = 1; f < NF; ++f) {
      if (T.Field(f).Tag != 41) continue;
      const double B = T.AsFloat(f);
      // A speed of 90 along one curve and 100 along the next keeps 41, as the two values meet only
      // across the break row. A null in the later row of a pair takes the mark away.
      if (T.IsNull(f) || std::isnan(B) || RelDiff(GPtable1.AsFloat(f), B) > Acc) T.Field(f).Tag = 0;
    }
  }
  // Step 3: constant over the whole table.
  for (int f = 1; f < NF; ++f) {
    if (T.Field(f).Tag != 41) continue;
    bool Changes = false, HavePrev = false;
    double Prev = 0;
    for (int k = 0; k < N && !Changes; ++k) {
      T.MoveTo(k);
      if (IsBreakComment(CommentOf(T))) continue;
      const double V = T.AsFloat(f);
      // Here the comparison is absolute and carries across the breaks, so the step from 90 to 100
      // is seen and the field stays 41.
      if (HavePrev && std::abs(V - Prev) > Acc) Changes = true;
      Prev = V;
      HavePrev = true;
    }
    if (!Changes) T.Field(f).Tag = -1;
  }
  // Step 4.
  for (int f = 1; f < NF; ++f)
    if (IsNumericFrom1(f) && T.Field(f).Tag == 0) T.Field(f).Tag = 42;
  // Step 5: the second curve against the first, row by row.
  int g = 0;
  while (g < N && (GPtable1.MoveTo(g), IsBreakComment(CommentOf(GPtable1)))) ++g;
  // m is moved over leading breaks, the first curve and the breaks behind it to the start of the
  // second curve, while g stands at the start of the first.
  int m = 0;
  auto BreakAt = [&](int k) {
    T.MoveTo(k);
    return IsBreakComment(CommentOf(T));
  };
  while (m < N && BreakAt(m)) ++m;
  while (m < N && !BreakAt(m)) ++m;
  while (m < N && BreakAt(m)) ++m;
  // With rows 0 to 4 as first curve and a break at 5, row 6 is compared with 0, 7 with 1, and so
  // on to the end of the table. With a single curve m reaches N and no mark is changed.
  for (; m < N && g < N; ++m, ++g) {
    GPtable1.MoveTo(g);
    T.MoveTo(m);
    if (!TakesPart(CommentOf(GPtable1), CommentOf(T))) continue;
    for (int f = 1; f < NF; ++f) {
      if (T.Field(f).Tag != 42) continue;
      const double B = T.AsFloat(f);
      // The tolerance is ten times wider than within a curve: an accuracy of 0.001 allows a
      // relative difference of 0.01.
      if (T.IsNull(f) || std::isnan(B) || RelDiff(GPtable1.AsFloat(f), B) > 10 * Acc)
        T.Field(f).Tag = 0;
    }
  }
  GPtable1.Close();
  T.MoveTo(Pos);
}

// ---- files --------------------------------------------------------------------------------------------

bool TOutpDmod::SaveTable(TVynTable& T, const std::vector<TVynBookmark>& Selection,
                          const std::string& AFileName) {
  if (!T.Active()) {
    MessageDlg("Cannot save an empty table", TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }
  std::string File = AFileName;
  if (File.empty() && OnAskSaveFileName) File = OnAskSaveFileName(T, "Save copy of table to");
  // No name, because none was chosen or nobody can be asked, ends the saving without a message.
  if (File.empty()) return false;
  // The same file under another spelling (a link, "..", a relative name) is the same file.
  if (SameFile(File, T.FileName())) {
    ErrorMsg("Cannot copy table to itself", CopyToItselfHelpContext);
    return false;
  }
  const bool SelectionOnly =
      !Selection.empty() &&
      MessageDlg("Do you want to save the selection only (Yes)\ror the entire table (No) ?",
                 TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes;
  const int Count = SelectionOnly ? static_cast<int>(Selection.size()) : T.RecordCount();
  ProgressBox.Caption = Format("Copying %d records....", {Count});
  ProgressBox.Init();
  ProgressBox.Show();
  std::string Error;
  // A true answer from the progress callback stops the copy, which then reports "Cancelled"; that
  // text separates the user's own stop from a failure worth a message.
  const bool Ok = T.CopyToFile(File, SelectionOnly ? &Selection : nullptr,
                               [this](double P) { return ProgressBox.SetProgress_or_Exit(P); },
                               Error);
  ProgressBox.Hide();
  if (!Ok) {
    if (Error != "Cancelled") ErrorMsg("Could not save table to " + File + ":\r\n" + Error);
    return false;
  }
  if (OnTableFileSaved) OnTableFileSaved(File);
  return true;
}

bool TOutpDmod::AppendTableFileTo(TVynTable& T, const std::string& AFileName) {
  if (SameFile(AFileName, T.FileName())) {
    ErrorMsg("Cannot append table to itself", CopyToItselfHelpContext);
    return false;
  }
  if (!OpenTable(T, "")) {
    ErrorMsg("No data in table");
    return false;
  }
  GPtable1.SetFileName(AFileName);
  std::string Error;
  // The source is opened before the target is touched, so an unreadable file leaves no stray empty
  // row behind.
  if (!GPtable1.Open(Error)) {
    ErrorMsg(Error);
    return false;
  }
  // An empty row between the old rows and the appended ones separates their curves. A damaged
  // table takes neither.
  if (!T.CheckIntact(Error)) {
    GPtable1.Close();
    ErrorMsg(Error);
    return false;
  }
  T.Append();
  if (!T.Post(Error)) {
    GPtable1.Close();
    ErrorMsg(Error);
    return false;
  }
  ProgressBox.Caption = Format("Appending %d records....", {GPtable1.RecordCount()});
  ProgressBox.Init();
  ProgressBox.Show();
  const bool Ok = T.AppendRecordsFrom(
      GPtable1, [this](double P) { return ProgressBox.SetProgress_or_Exit(P); }, Error);
  ProgressBox.Hide();
  GPtable1.Close();
  if (!Ok && Error != "Cancelled") ErrorMsg(Error);
  return Ok;
}

bool TOutpDmod::OpenOutputTable(TVynTable& T, const std::string& AFileName) {
  if (AFileName.empty()) return false;
  // The present table is closed before the new one is tried, so after a failure it stays closed
  // under the new name.
  T.Close();
  T.SetFileName(AFileName);
  std::string Error;
  if (T.Open(Error)) return true;
  ErrorMsg(Error);
  return false;
}

void TOutpDmod::CloseOutputTables(bool& CanClose, bool Renewing) {
  try {
    TModelform* M = OwningModelForm;
    const bool Keep = M && M->Options.Output.SaveOutpTables;
    if (M && !Keep) {
      // Both questions come before either table is closed, so Cancel at the second one leaves both
      // tables open. The second is skipped once the first was cancelled.
      if (M->Options.Output.ShowStStTableSaveDlg)
        CloseOutputTableQuery(StStOutputTable, "Steady State", CanClose, Renewing);
      if (CanClose && M->Options.Output.ShowTransTableSaveDlg)
        CloseOutputTableQuery(TransOutputTable, "Transient", CanClose, Renewing);
    }
    if (CanClose) {
      CloseOutputTable(StStOutputTable, M ? M->Options.Output.SaveStStOutpTableName : "");
      CloseOutputTable(TransOutputTable, M ? M->Options.Output.SaveTransOutpTableName : "");
      if (OnResetFieldCombos) OnResetFieldCombos();
    }
  } catch (const std::exception& E) {
    ErrorMsg(E.what(), CloseTablesHelpContext);
    // An error while closing must not hold the window open for good, so the close goes ahead after
    // the message.
    CanClose = true;
  }
}

void TOutpDmod::CloseOutputTableQuery(TVynTable& T, const std::string& Tname, bool& CanClose,
                                      bool Renewing) {
  // A table without a file, one that does not open or one without records has nothing to save and
  // raises no question.
  if (!T.FileExists() || !OpenTable(T, "") || T.IsEmpty()) return;
  // Nobody can choose a file in an unattended run: the table goes as the options say.
  if (MessageService().Unattended()) return;
  const int Answer = MessageDlg("Save " + Tname + " Output table?", TMsgDlgType::mtConfirmation,
                                mbYesNoCancel, 0);
  if (Answer == mrCancel) {
    CanClose = false;
  } else if (Answer == mrYes) {
    // The file name is asked for here and not left to SaveTable, so that choosing none can be told
    // from a copy that failed.
    const std::string File =
        OnAskSaveFileName ? OnAskSaveFileName(T, "Save copy of table to") : std::string();
    // A temporary table is deleted when it closes: a window closes only once the copy exists,
    // and a copy that failed keeps the table. Tables being renewed go on without the copy the
    // user did not choose a file for.
    if (File.empty() ? !Renewing : !SaveTable(T, {}, File)) CanClose = false;
  }
}

void TOutpDmod::CloseOutputTable(TVynTable& T, const std::string& ASaveName) {
  // The file is released before it is deleted, as an open one may be locked.
  T.Close();
  TModelform* M = OwningModelForm;
  const std::string File = T.FileName();
  // Only temporary tables are deleted: a table file the user named is never removed here.
  if (M && !File.empty() &&
      (!M->Options.Output.SaveOutpTables || TrimView(ASaveName).empty()) && InTempFolder(File)) {
    std::error_code Ec;
    fs::remove(File, Ec);
    // These are the side files SQLite keeps next to a database. Like the table itself they are
    // removed without a report if that fails.
    for (const char* Side : {"-journal", "-wal", "-shm"}) fs::remove(File + Side, Ec);
  }
  // Without a name the table counts as undefined for TablesDefined until DefineOutputTables sets
  // it up again.
  T.SetFileName({});
  FieldDefsOf(T).clear();
}

}  // namespace vyn
