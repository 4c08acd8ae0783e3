// Exports of inputs and outputs: the rows of the model's API interface component (by row, as
// array blocks and as data lists), the model's complete output arrays, and the steady-state output
// table as text.
//
// Inputs and selected outputs travel through the component's grids as cell text, read and written
// through the value column. An output that is not a finite number ("NAN", "INF") reads as such,
// and an enabled output whose cell holds no number reads NaN, never 0 (only a row that is not
// enabled reads 0); after a calculation that failed, every output value of a point reads NaN
// (TApiLibrary::Calculate). Nothing else is written to a caller's buffer unless the whole call can
// succeed; a getter that fails leaves no number where a success would have written one (NaN, -999
// for integers, an empty text), and no more entries than a success would, so that a caller who
// reads them anyway reads no value.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "api/apicopy.h"
#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "kernel/thermo/vyntypes.h"
#include "model/output/outptableframe.h"
#include "numfields/numgrid.h"
#include "support/numtext.h"
#include "support/strutils.h"

using namespace vyn;
using namespace vyn::api;

using I = IApiInterfaceForm;

namespace {

// Parameter rows of a grid (row 0 holds the titles).
int ParameterRows(const TNumGrid& G) { return std::max(G.RowCount() - 1, 0); }

bool RowInGrid(const char* Export, const TNumGrid& G, int Row, const char* Which) {
  if (Row >= 1 && Row <= ParameterRows(G)) return true;
  LogError(std::string(Export) + ": row " + std::to_string(Row) + " is not one of the " + Which +
           " rows 1 to " + std::to_string(ParameterRows(G)));
  return false;
}

bool FiniteInput(const char* Export, double Value, int Row) {
  if (std::isfinite(Value)) return true;
  LogError(std::string(Export) + ": the value for input row " + std::to_string(Row) +
           " is not a number (" + FloatToStr(Value) + "); no input was changed");
  return false;
}

// The input rows that take part (their active column, in capitals, reads "TRUE").
std::vector<int> ActiveInputRows(const TNumGrid& G) {
  std::vector<int> Rows;
  for (int r = 1; r <= ParameterRows(G); ++r)
    if (UpperCase(G.Cells(I::InActiveCol, r)) == "TRUE") Rows.push_back(r);
  return Rows;
}

// The enabled output rows.
std::vector<int> EnabledOutputRows(const TNumGrid& G) {
  std::vector<int> Rows;
  for (int r = 1; r <= ParameterRows(G); ++r)
    if (G.CheckedStatus(I::OutEnabledCol, r)) Rows.push_back(r);
  return Rows;
}

// The input name of the data lists: the letters and digits of the component name, a point and the
// parameter ("HPComp1.PR").
std::string InputListName(const TNumGrid& G, int Row) {
  return GetAlphaSubstr(G.Cells(I::InCompCol, Row)) + "." + G.Cells(I::InParCol, Row);
}

// One entry of a data list, as it is handed out.
struct TListEntry {
  std::string Name;
  double Value;
  std::string Unit;
  int Row;
};

// Count and longest name + 1 of a data list; NoneLength when it is empty.
vyn_bool ListSize(const std::vector<TListEntry>& List, std::size_t NameMax, int NoneLength,
                  int32_t* Count, int32_t* MaxNameLength) {
  *Count = static_cast<int32_t>(List.size());
  if (MaxNameLength) {
    std::size_t Longest = 0;
    for (const TListEntry& E : List) Longest = std::max(Longest, ClipText(E.Name, NameMax).size());
    *MaxNameLength = List.empty() ? NoneLength : static_cast<int32_t>(Longest + 1);
  }
  return 1;
}

vyn_bool CopyList(const char* Export, const std::vector<TListEntry>& List, std::size_t NameMax,
                  char** Names, double* Values, char** Units, int32_t* Rows, int32_t Size) {
  const int n = static_cast<int>(List.size());
  if (Size < n) {
    LogError(std::string(Export) + ": room for " + std::to_string(Size) + " entries, " +
             std::to_string(n) + " are needed");
    return 0;
  }
  if (n > 0 && (!BuffersUsable(Export, Names, n, "name") ||
                !BuffersUsable(Export, Units, n, "unit") ||
                !ArgumentGiven(Export, Values, "value array") ||
                !ArgumentGiven(Export, Rows, "row array")))
    return 0;
  for (int k = 0; k < n; ++k) {
    CopyText(Names[k], List[k].Name, NameMax);
    Values[k] = List[k].Value;
    CopyText(Units[k], List[k].Unit, VYN_API_TEXT_MAX);
    Rows[k] = List[k].Row;
  }
  return 1;
}

std::vector<TListEntry> InputList(TNumGrid& G) {
  std::vector<TListEntry> List;
  for (int r : ActiveInputRows(G))
    List.push_back({InputListName(G, r), G.DValues(I::InValueCol, r), G.Cells(I::InUnitCol, r), r});
  return List;
}

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t NoCount = -999;

// The value of output row r: 0 for a row that is not enabled (its cell is empty), NaN after a
// failed calculation, else the cell's number, also when it is none that a grid cell may hand on.
// An enabled row whose cell holds no number (its name is none the model outputs) reads NaN: no
// point gave it a value. Nor did a point give a disabled row the text its cell holds before the
// first calculation (every calculation empties it): the value stored with the model reads NaN.
double OutputValue(const TApiLibrary& Lib, TNumGrid& G, int r) {
  if (!G.CheckedStatus(I::OutEnabledCol, r))
    return TrimView(G.Cells(I::OutValueCol, r)).empty() ? 0.0 : NoValue;
  if (Lib.CalculationFailed()) return NoValue;
  double V = 0;
  if (!TryStrToFloat(Trim(G.Cells(I::OutValueCol, r)), V)) return NoValue;
  if (!std::isfinite(V)) return V;
  return G.DValues(I::OutValueCol, r);
}

// The factor of output row r from the model's units to SI (its scale cell); false after logging
// when the cell holds none (empty, 0 or not a number): a value is never scaled by it.
bool OutputScale(const char* Export, TNumGrid& G, int r, double& Scale) {
  const std::string Cell = Trim(G.Cells(I::OutScaleCol, r));
  if (TryStrToFloat(Cell, Scale) && std::isfinite(Scale) && Scale != 0) return true;
  LogError(std::string(Export) + ": output row " + std::to_string(r) + " (" +
           G.Cells(I::OutNameCol, r) + ") has no scale (\"" + Cell + "\")");
  return false;
}

// The number of entries a getter would have written, before it knows (no model, no interface
// component). The failure helpers below take the count by reference: it is set inside the call
// they wrap, which is evaluated before they read it.
constexpr int Unknown = -1;

// A getter's array block after the call failed: NaN in every element a success would have
// written (Entries, or every double the block holds by its own header while they are unknown); a
// block that is not the caller's own is not touched.
vyn_bool FailedBlock(vyn_bool Result, double* Values, const int& Entries) {
  if (Result || !Values) return Result;
  const vyn_array_header* H = vyn_array_header_of(Values);
  if (H->RefCount != VYN_ARRAY_CALLER_OWNED) return Result;
  const int n = Entries == Unknown ? H->Length : std::min(H->Length, Entries);
  if (n > 0) std::fill_n(Values, n, NoValue);
  return Result;
}

// A data list getter's values and rows after the call failed: NaN and -999 at the positions a
// success would have written (the list's entries, at most Size; none while they are unknown:
// Size is only the caller's word for its arrays).
vyn_bool FailedList(vyn_bool Result, double* Values, int32_t* Rows, int32_t Size,
                    const int& Entries) {
  const int n = std::min<int>(Size, Entries);
  if (Result || n <= 0) return Result;
  if (Values) std::fill_n(Values, n, NoValue);
  if (Rows) std::fill_n(Rows, n, NoCount);
  return Result;
}

// A getter's count after the call failed: -999.
vyn_bool FailedCount(vyn_bool Result, int32_t* Count) {
  if (!Result && Count) *Count = NoCount;
  return Result;
}

std::vector<TListEntry> OutputList(const TApiLibrary& Lib, TNumGrid& G) {
  std::vector<TListEntry> List;
  for (int r : EnabledOutputRows(G))
    List.push_back(
        {G.Cells(I::OutNameCol, r), OutputValue(Lib, G, r), G.Cells(I::OutUnitCol, r), r});
  return List;
}

// The model's output values (NaN after a failed calculation) or scales into the caller's block.
vyn_bool CopyOutputDoubles(const char* Export, double* Values,
                           TOutputDoubleArray TModelform::*Array, bool PointValues) {
  int Entries = Unknown;
  return FailedBlock(ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    if (!M) return 0;
    const TOutputDoubleArray& A = M->*Array;
    Entries = static_cast<int>(A.size());
    if (!ArrayBlockUsable(Export, Values, static_cast<int>(A.size()))) return 0;
    if (PointValues && Lib.CalculationFailed())
      std::fill_n(Values, A.size(), NoValue);
    else
      std::copy(A.begin(), A.end(), Values);
    return 1;
  }), Values, Entries);
}

// The model's output names, units or formats into the caller's buffers.
vyn_bool CopyOutputTexts(const char* Export, char** Texts, int32_t Size,
                         TOutputStringArray TModelform::*Array, const char* ArrayName) {
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    if (!M) return 0;
    const TOutputStringArray& A = M->*Array;
    const int n = static_cast<int>(A.size());
    if (Size < n) {
      LogError("paramList size (" + std::to_string(Size) + ") smaller than " + ArrayName + " (" +
               std::to_string(n) + ")");
      return 0;
    }
    if (!BuffersUsable(Export, Texts, n, "text")) return 0;
    for (int k = 0; k < n; ++k) CopyText(Texts[k], A[static_cast<std::size_t>(k)], VYN_API_TEXT_MAX);
    return 1;
  });
}

// The number of parameter rows of one of the interface component's grids.
vyn_bool GridRowCount(const char* Export, int32_t* Size, TNumGrid& (I::*Grid)()) {
  return FailedCount(ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C || !ArgumentGiven(Export, Size, "size")) return 0;
    *Size = ParameterRows((C->*Grid)());
    return 1;
  }), Size);
}

// The steady-state output table's text report, as the desktop program writes it (whole table,
// title and date lines); false after the table's own message when it has no data.
bool StStTableReport(TModelform& M, std::vector<std::string>& Lines) {
  if (!M.OutputDataModule) {
    LogError("No data in table");
    return false;
  }
  TOutpTableFrame Frame(*M.OutputDataModule, ttSteadyState);
  return Frame.GenerateTextReport(Lines, false, false, true, false, false);
}

}  // namespace

extern "C" {

// ---- grid access by row ---------------------------------------------------------------------------

VYN_API vyn_bool SetInputControlParameterByIndex(int32_t Row, double Value) {
  const char* Export = "SetInputControlParameterByIndex";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    TNumGrid& G = C->InputControlGrid();
    if (!RowInGrid(Export, G, Row, "input") || !FiniteInput(Export, Value, Row)) return 0;
    NoteInputRowSwitchedOff(Export, G, Row);
    C->SetInputValue(Row, Value);
    return 1;
  });
}

VYN_API vyn_bool GetInputControlParameterByIndex(int32_t Row, char* Name, double* Value) {
  const char* Export = "GetInputControlParameterByIndex";
  if (Name) *Name = '\0';
  if (Value) *Value = NoValue;
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    TNumGrid& G = C->InputControlGrid();
    if (!RowInGrid(Export, G, Row, "input") || !ArgumentGiven(Export, Name, "name buffer") ||
        !ArgumentGiven(Export, Value, "value"))
      return 0;
    CopyText(Name, G.Cells(I::InCompCol, Row) + "." + G.Cells(I::InParCol, Row),
             VYN_API_INPUT_NAME_MAX);
    *Value = G.DValues(I::InValueCol, Row);
    return 1;
  });
}

VYN_API vyn_bool GetInputControlParameterArraySize(int32_t* Size) {
  return GridRowCount("GetInputControlParameterArraySize", Size, &I::InputControlGrid);
}

VYN_API vyn_bool GetOutputDataParameterArraySize(int32_t* Size) {
  return GridRowCount("GetOutputDataParameterArraySize", Size, &I::OutputControlGrid);
}

VYN_API vyn_bool GetOutputDataParameterValueByIndex(int32_t Row, double* Value, vyn_bool Scaled) {
  const char* Export = "GetOutputDataParameterValueByIndex";
  if (Value) *Value = NoValue;
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    TNumGrid& G = C->OutputControlGrid();
    if (!RowInGrid(Export, G, Row, "output") || !ArgumentGiven(Export, Value, "value")) return 0;
    double V = OutputValue(Lib, G, Row), Scale = 1;
    if (Scaled) {
      if (!OutputScale(Export, G, Row, Scale)) return 0;
      V *= Scale;
    }
    *Value = V;
    return 1;
  });
}

VYN_API vyn_bool SetInputControlArray(const double* Values) {
  const char* Export = "SetInputControlArray";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    TNumGrid& G = C->InputControlGrid();
    const int n = ParameterRows(G);
    if (!ArrayBlockUsable(Export, Values, n)) return 0;
    for (int i = 0; i < n; ++i)
      if (!FiniteInput(Export, Values[i], i + 1)) return 0;
    for (int i = 0; i < n; ++i) C->SetInputValue(i + 1, Values[i]);
    return 1;
  });
}

VYN_API vyn_bool GetOutputDataArray(double* Values) {
  const char* Export = "GetOutputDataArray";
  int Entries = Unknown;
  return FailedBlock(ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    TNumGrid& G = C->OutputControlGrid();
    const int n = Entries = ParameterRows(G);
    if (!ArrayBlockUsable(Export, Values, n)) return 0;
    for (int i = 0; i < n; ++i) Values[i] = OutputValue(Lib, G, i + 1);
    return 1;
  }), Values, Entries);
}

// ---- data lists -------------------------------------------------------------------------------------

VYN_API vyn_bool GetInputDataListSize(int32_t* Count, int32_t* MaxNameLength) {
  const char* Export = "GetInputDataListSize";
  for (int32_t* P : {Count, MaxNameLength})
    if (P) *P = NoCount;
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C || !ArgumentGiven(Export, Count, "count")) return 0;
    return ListSize(InputList(C->InputControlGrid()), VYN_API_INPUT_NAME_MAX, -1, Count,
                    MaxNameLength);
  });
}

VYN_API vyn_bool GetOutputDataListSize(int32_t* Count, int32_t* MaxNameLength) {
  const char* Export = "GetOutputDataListSize";
  for (int32_t* P : {Count, MaxNameLength})
    if (P) *P = NoCount;
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C || !ArgumentGiven(Export, Count, "count")) return 0;
    return ListSize(OutputList(Lib, C->OutputControlGrid()), VYN_API_TEXT_MAX, 0, Count,
                    MaxNameLength);
  });
}

VYN_API vyn_bool GetInputDataList(char** Names, double* Values, char** Units, int32_t* Rows,
                                  int32_t Size) {
  const char* Export = "GetInputDataList";
  int Entries = 0;
  return FailedList(ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    const std::vector<TListEntry> List = InputList(C->InputControlGrid());
    Entries = static_cast<int>(List.size());
    return CopyList(Export, List, VYN_API_INPUT_NAME_MAX, Names, Values, Units, Rows, Size);
  }), Values, Rows, Size, Entries);
}

VYN_API vyn_bool GetOutputDataList(char** Names, double* Values, char** Units, int32_t* Rows,
                                   int32_t Size) {
  const char* Export = "GetOutputDataList";
  int Entries = 0;
  return FailedList(ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    IApiInterfaceForm* C = Lib.FindApiInterfaceComp();
    if (!C) return 0;
    const std::vector<TListEntry> List = OutputList(Lib, C->OutputControlGrid());
    Entries = static_cast<int>(List.size());
    return CopyList(Export, List, VYN_API_TEXT_MAX, Names, Values, Units, Rows, Size);
  }), Values, Rows, Size, Entries);
}

// ---- the model's output arrays ------------------------------------------------------------------------

VYN_API vyn_bool GetOutputValuesArraySize(int32_t* Size) {
  const char* Export = "GetOutputValuesArraySize";
  return FailedCount(ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    if (!M || !ArgumentGiven(Export, Size, "size")) return 0;
    *Size = M->OutputDataArrayCount();
    return 1;
  }), Size);
}

VYN_API vyn_bool GetOutputValues(double* Values) {
  return CopyOutputDoubles("GetOutputValues", Values, &TModelform::OutputDataValues, true);
}

VYN_API vyn_bool GetOutputScales(double* Values) {
  return CopyOutputDoubles("GetOutputScales", Values, &TModelform::OutputDataScales, false);
}

VYN_API vyn_bool GetOutputNames(char** Names, int32_t Size) {
  return CopyOutputTexts("GetOutputNames", Names, Size, &TModelform::OutputDataNames,
                         "OutputDataNames");
}

VYN_API vyn_bool GetOutputUnits(char** Units, int32_t Size) {
  return CopyOutputTexts("GetOutputUnits", Units, Size, &TModelform::OutputDataUnits,
                         "OutputDataUnits");
}

VYN_API vyn_bool GetOutputFormats(char** Formats, int32_t Size) {
  return CopyOutputTexts("GetOutputFormats", Formats, Size, &TModelform::OutputDataFormats,
                         "OutputDataFormats");
}

// ---- the steady-state table as text -------------------------------------------------------------------

VYN_API vyn_bool GetStStTableSize(int32_t* LineCount, int32_t* MaxLineLength) {
  const char* Export = "GetStStTableSize";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    if (!ArgumentGiven(Export, LineCount, "line count") ||
        !ArgumentGiven(Export, MaxLineLength, "line length"))
      return 0;
    *LineCount = *MaxLineLength = 0;
    TModelform* M = Lib.ModelOrError();
    std::vector<std::string> Lines;
    if (!M || !StStTableReport(*M, Lines)) return 0;
    std::size_t Longest = 0;
    for (const std::string& L : Lines) Longest = std::max(Longest, L.size());
    *LineCount = static_cast<int32_t>(Lines.size());
    *MaxLineLength = static_cast<int32_t>(Longest + 1);
    return 1;
  });
}

VYN_API vyn_bool GetStStTable(char** Lines, int32_t LineCount, int32_t BufferSize) {
  const char* Export = "GetStStTable";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    std::vector<std::string> Report;
    if (!M || !StStTableReport(*M, Report)) return 0;
    const int n = static_cast<int>(Report.size());
    std::size_t Longest = 0;
    for (const std::string& L : Report) Longest = std::max(Longest, L.size());
    if (LineCount < n || BufferSize <= 0 || Longest + 1 > static_cast<std::size_t>(BufferSize)) {
      LogError(std::string(Export) + ": the report has " + std::to_string(n) +
               " lines of up to " + std::to_string(Longest + 1) + " bytes; " +
               std::to_string(LineCount) + " buffers of " + std::to_string(BufferSize) +
               " bytes were given");
      return 0;
    }
    if (!BuffersUsable(Export, Lines, n, "line")) return 0;
    for (int j = 0; j < n; ++j) CopyText(Lines[j], Report[static_cast<std::size_t>(j)], Longest);
    return 1;
  });
}

}  // extern "C"
