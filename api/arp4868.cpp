// The ARP4868 interface of libvyn.so: the call frame shared by every d4868 function (begin,
// initialisation test, one flushed log line, the work), its status codes (100 * n + k for the
// standard functions, 97000 + 100 * v + k for the library's own) and messages, the call log, the
// option arguments, and the exports themselves.
//
// Every export runs inside ApiCall (the started library, no exception across the C boundary).
// d4868terminate frees the library's forms once: a second call frees nothing, and later calls find
// no model rather than a freed one.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "api/apicopy.h"
#include "api/apilibrary.h"
#include "api/arp4868cmd.h"
#include "api/vyn_arp4868.h"
#include "model/output/datalists.h"
#include "model/output/outptableframe.h"
#include "numfields/numgrid.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

using namespace vyn;
using namespace vyn::api;

namespace {

using I = IApiInterfaceForm;

// ---- the call state ---------------------------------------------------------------------------------

struct TCallState {
  // Initialised stays set after d4868terminate; from then on Terminated hides the model, until
  // d4868loadModel clears it. InitRunning lets d4868initProg open the log before Initialised is
  // set. LogSuppressed mutes WriteLogLine while d4868initProg, d4868terminate and Eval run the
  // work of other exports.
  bool Initialised = false, InitRunning = false, LogSuppressed = false, Terminated = false;
  // FuncName is the name that log lines and messages use. An export run inside another one
  // overwrites it through Begin, so the outer one puts its own name back before it goes on.
  // LastMessage is the text d4868getErrorMsg hands out.
  std::string FuncName, LastMessage;
  std::FILE* Log = nullptr;  // stdout or an own file
  bool ModelVisible = false;  // the model window's visibility (the library shows no window)
  // The result slot of the command strings.
  int ResultKind = 0;
  // ResultKind says which field holds the answer: 1 ResultB, 2 ResultI, 3 ResultF, 4 ResultD, 5
  // ResultS, 0 none. A field may be read only under its own kind, since ParseStringBody leaves an
  // old ResultS in place.
  bool ResultB = false;
  int ResultI = -999;
  float ResultF = -999.99f;
  double ResultD = -999.9999;
  std::string ResultS;
};
// One state for the whole process, built on first use. It lies outside TApiLibrary, so it outlives
// a release and a new start of the library.
TCallState& S() {
  static TCallState State;
  return State;
}

std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));
// The first vsnprintf only measures, the second writes. A va_list is used up by the first pass,
// hence the copy B for the second. A format that fails or yields nothing gives an empty string.
std::string Format(const char* Fmt, ...) {
  va_list A;
  va_start(A, Fmt);
  va_list B;
  va_copy(B, A);
  const int n = std::vsnprintf(nullptr, 0, Fmt, A);
  va_end(A);
  std::string R(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // The size passed counts the terminator, which lands on the string's own closing null. "Error
  // -902: No model loaded!" gives n = 28 and a write of 29 bytes.
  if (n > 0) std::vsnprintf(R.data(), R.size() + 1, Fmt, B);
  va_end(B);
  return R;
}

// Reals in the log: two decimals and '.', whatever the locale.
std::string Real(double V) { return FloatToStrF(V, TFloatFormat::ffFixed, 18, 2); }

// Clears the message of the previous call, so that a call which sets no status leaves an empty one
// behind.
void Begin(const char* Name) {
  S().LastMessage.clear();
  S().FuncName = Name;
}

// InitRunning counts as well: without it Frame would turn away the d4868activateLog that
// d4868initProg calls for "-createlog".
bool Initialised() { return S().Initialised || S().InitRunning; }

// Every line holds texts of the caller (names, commands, file names, its own log texts): written
// as the message log writes texts, so that a line break in one cannot forge a line and control
// characters do not reach a terminal showing the log. Not cut: the line is the call's record.
void WriteLogLine(const std::string& Line) {
  // With no log open, or while it is muted, the line is dropped silently; no status tells the
  // caller.
  if (!S().Log || S().LogSuppressed) return;
  std::fputs(LogLineText(Line, std::string::npos).c_str(), S().Log);
  std::fputs("\n", S().Log);
  // Flushed after each line, so that the record reaches up to the last call when the host process
  // crashes.
  std::fflush(S().Log);
}

// A status of a standard function: its message "Error %d: %s" or "Warning %d: %s". The message
// is one line (a caller shows or logs it as one): each line break of a text taken from the model
// (a reason, the parser's words) becomes a blank, so that no two words run together.
int Status(int Code, const std::string& Text) {
  // The sign picks the word: -902 gives "Error -902: ...", 903 gives "Warning 903: ...". Code 0
  // clears the text. The code is handed back, so that a caller can set the message and return in
  // one statement.
  S().LastMessage = Code == 0 ? std::string()
                              : OneLine(Format("%s %d: %s", Code < 0 ? "Error" : "Warning", Code,
                                               Text.c_str()));
  return Code;
}
// A status whose text is the whole message (the library's own functions, some warnings).
int StatusText(int Code, const std::string& Text) {
  S().LastMessage = OneLine(Text);
  return Code;
}
// The prefix of an own function's text: "-a.201: " for -97201, "a.901: " for 97901.
std::string Own(int Code, const std::string& Text) {
  // Meant for codes of the 97000 range only: -97902 gives v = 902 and the prefix "-a.902: ". A
  // standard code such as -901 would end up as a negative number.
  const int v = std::abs(Code) - 97000;
  return Format("%sa.%d: %s", Code < 0 ? "-" : "", v, Text.c_str());
}
// Goes through StatusText, because Status would put its "Error" or "Warning" in front of the
// prefix that Own has already made.
int OwnStatus(int Code, const std::string& Text) { return StatusText(Code, Own(Code, Text)); }

std::string PriorText() {
  return "Function \"" + S().FuncName + "\" called prior to function \"d4868initProg\"!";
}

// Frame steps 1 and 2: false, with the "called prior" status set, before d4868initProg.
bool Frame(const char* Name, int NotInitCode, int& Result, bool OwnFunction = false) {
  // Must come before the test, since PriorText names the function through FuncName. Result is
  // written only when the answer is false; otherwise the caller goes on with its own R of 0.
  Begin(Name);
  if (Initialised()) return true;
  Result = OwnFunction ? OwnStatus(NotInitCode, PriorText()) : Status(NotInitCode, PriorText());
  return false;
}

std::string Q(const std::string& T) { return "'" + T + "'"; }
std::string Str(const char* T) { return T ? T : ""; }

// Lists values for the log as "[a, b]": the doubles 1.5 and 2 become "[1.50, 2.00]". Null Values
// give "[]" whatever n says, and a null text among strings gives an empty entry.
template <class T>
std::string Joined(const T* Values, int n) {
  std::string R = "[";
  for (int i = 0; Values && i < n; ++i) {
    if (i) R += ", ";
    // Chosen at compile time, because the branches do not all compile for one type: std::to_string
    // takes no char pointer and Str takes no number.
    if constexpr (std::is_floating_point_v<T>)
      R += Real(Values[i]);
    else if constexpr (std::is_integral_v<T>)
      R += std::to_string(Values[i]);
    else
      R += Str(Values[i]);
  }
  return R + "]";
}

// Uses FuncName, so it must run after Begin or Frame. The arguments come ready quoted; those
// written as 'OUT:...' stand for results, whose values the line does not show.
std::string Call(std::initializer_list<std::string> Args) {
  std::string R = S().FuncName + "(";
  bool First = true;
  for (const std::string& A : Args) {
    if (!First) R += ", ";
    R += A;
    First = false;
  }
  return R + ")";
}

// Copies Text clipped to Size - 1 bytes; nothing for a size of 0 or less or no buffer.
void CopyOut(char* Buffer, int32_t Size, std::string_view Text) {
  // A size of 8 leaves 7 bytes for the text, a size of 1 just the terminator. Sizes of 0 or less
  // must leave here: 0 - 1 cast to size_t would become a huge limit.
  if (!Buffer || Size <= 0) return;
  CopyText(Buffer, Text, static_cast<std::size_t>(Size - 1));
}

// ---- options ------------------------------------------------------------------------------------------

struct TOptions {
  // Copies of the arguments, so nothing here points into the caller's argv once Options has
  // returned.
  std::vector<std::string> Args;
  bool Present(const char* Name) const {
    return std::any_of(Args.begin(), Args.end(),
                       [&](const std::string& A) { return UpperCase(A) == UpperCase(Name); });
  }
  // The value after the last occurrence that has one; false when none has.
  bool Value(const char* Name, std::string& V) const {
    bool Found = false;
    // An argument that starts with '-' counts as the next option and not as a value: "-createlog
    // -loadmodel x" gives "-createlog" none. An empty argument is a value. V keeps what it held
    // when nothing is found, so callers test the answer before they read it.
    for (std::size_t i = 0; i + 1 < Args.size(); ++i)
      if (UpperCase(Args[i]) == UpperCase(Name) && (Args[i + 1].empty() || Args[i + 1][0] != '-')) {
        // No break here, so later pairs overwrite earlier ones: "-filename a -filename b" gives
        // "b", while "-filename a -filename" still gives "a".
        V = Args[i + 1];
        Found = true;
      }
    return Found;
  }
};
TOptions Options(int32_t argc, char** argv) {
  TOptions O;
  // A null argv gives no options. A null entry becomes an empty argument, which keeps the
  // positions of those after it.
  for (int i = 0; argv && i < argc; ++i) O.Args.push_back(Str(argv[i]));
  return O;
}
std::string JoinedArgs(int32_t argc, char** argv) { return Joined(argv, argv ? argc : 0); }

// Just the word, in either case; "1" or "yes" count as false.
bool IsTrue(const std::string& V) { return UpperCase(V) == "TRUE"; }

// ---- the model and its interface component -----------------------------------------------------------

TModelform* QuietModel(TApiLibrary& Lib) {
  // After d4868terminate there is no model for these functions, whatever the library holds, until
  // d4868loadModel clears the flag. Nothing is logged when there is none, as the callers answer
  // with a status of their own.
  return S().Terminated ? nullptr : (Lib.ModelLoaded(false, false) ? Lib.Model() : nullptr);
}

// Row 0 is no parameter, so parameters run from row 1 up to and including this count. A grid
// without rows gives 0 rather than -1, which keeps loops and size tests right.
int ParameterRows(TNumGrid& G) { return std::max(G.RowCount() - 1, 0); }

// What the getters hand out for an output after a failed calculation: NaN, -999 for integers.
template <class T>
T NoPointValue() {
  // An integer has no NaN and takes -999 instead. A true output of -999 looks the same, so a
  // caller of the integer functions has to go by the status.
  if constexpr (std::is_integral_v<T>)
    return static_cast<T>(vyn::arp4868::MissingListValue);
  else
    return std::numeric_limits<T>::quiet_NaN();
}
std::string FailedPointText(const TApiLibrary& Lib) {
  return Lib.CalculationFailure() + ": no output values (NaN, -999 for integers)!";
}

// Compares the whole name with its case and takes the first hit; Index is -1 when there is none.
// The other queries ask the model's own OutputDataArrayIndex instead.
bool OutputIndexExact(TModelform& M, const std::string& Name, int& Index) {
  const auto& N = M.OutputDataNames;
  const auto It = std::find(N.begin(), N.end(), Name);
  Index = It == N.end() ? -1 : static_cast<int>(It - N.begin());
  return Index >= 0;
}

// The name an input row goes by outside. d4868getInputDataListSize measures this text and
// d4868getInputDataList copies it, so both have to build it here or the lengths stop matching.
// SetParam accepts the same form.
std::string InputName(TNumGrid& G, int r) {
  return GetAlphaSubstr(G.Cells(I::InCompCol, r)) + "." + G.Cells(I::InParCol, r);
}

// Gives row numbers, not positions: with rows 1 and 3 switched on the result is {1, 3}. The flag
// is the text TRUE in the row's active cell, in either case.
std::vector<int> ActiveRows(TNumGrid& G) {
  std::vector<int> R;
  for (int r = 1; r <= ParameterRows(G); ++r)
    if (UpperCase(G.Cells(I::InActiveCol, r)) == "TRUE") R.push_back(r);
  return R;
}

// ---- command operations ---------------------------------------------------------------------------------

// The whole steady-state table as text; without its title and date lines unless Header.
bool StStReport(TModelform& M, std::vector<std::string>& Lines, bool Header) {
  // Without a data module there is no table; callers turn the false into -1 or an empty text.
  if (!M.OutputDataModule) return false;
  TOutpTableFrame Frame(*M.OutputDataModule, ttSteadyState);
  return Frame.GenerateTextReport(Lines, false, false, true, false, !Header);
}

std::string JoinCrLf(const std::vector<std::string>& Lines) {
  std::string R;
  // The last line gets its CR LF too, so the size of the joined text counts 2 bytes more for each
  // line.
  for (const std::string& L : Lines) R += L + "\r\n";
  return R;
}

// Carries out one parsed command and leaves the answer in the result slot. A branch that has an
// answer must set ResultKind together with its field, since the evaluations go by the kind.
// DummyProcedure leaves it at 0, so evaluating that command ends in -97902.
void RunOperation(TApiLibrary& Lib, const vyn::api::arpcmd::TParsedCommand& C) {
  using vyn::api::arpcmd::TCmdOperation;
  TCallState& St = S();
  // May be null, also after d4868terminate, so each branch that reads the model tests it first.
  TModelform* M = QuietModel(Lib);
  switch (C.Operation) {
    case TCmdOperation::EditComponent:
      St.ResultKind = 1;
      St.ResultB = false;
      // The answer is false both ways: an unknown component (or no model) is logged as an error, a
      // known one as a window that cannot be shown. The status of the command is 0 all the same.
      if (!M || !M->FindVyncompform(C.Args[0])) LogError("Component not found");
      else LogNoWindow("d4868parseString", "the component window (answered with Cancel)");
      break;
    case TCmdOperation::GetNrOfComponents:
      St.ResultKind = 2;
      // The count is read only after PrepareModel has succeeded. A missing model or a failed
      // preparation gives -1, which keeps them apart from a model with 0 components.
      St.ResultI = M && M->PrepareModel(cmCheck, false) ? static_cast<int>(M->CalcList.size()) : -1;
      break;
    case TCmdOperation::GetComponentNames: {
      St.ResultKind = 5;
      std::string R;
      if (M)
        for (TVyncomp* P : M->CalcList)
          if (TVyncompform* F = P->Compform()) {
            // The break goes in front of a name once R holds text, so none trails the last.
            // Components without a form are skipped, so there may be fewer names than
            // GetNrOfComponents counts.
            if (!R.empty()) R += "\r\n";
            R += F->CompName().Text();
          }
      St.ResultS = R;
      break;
    }
    case TCmdOperation::EditOutputOptions:
      St.ResultKind = 2;
      LogNoWindow("d4868parseString", "the output options (answered with Cancel)");
      // The integer is the modal result of a dialog left with Cancel, which is how every window
      // ends here.
      St.ResultI = mrCancel;
      break;
    case TCmdOperation::GetStStTableSize: {
      St.ResultKind = 2;
      std::vector<std::string> L;
      // The bytes of the table with its header and without a terminator; -1 when there is no model
      // or no table. A table of 500 bytes needs a buffSize of 501 in d4868evalFunctionS.
      St.ResultI = M && StStReport(*M, L, true) ? static_cast<int>(JoinCrLf(L).size()) : -1;
      break;
    }
    case TCmdOperation::GetStStTable: {
      St.ResultKind = 5;
      std::vector<std::string> L;
      double Max = 0;
      // The second argument has to read exactly "noHeader", case included; anything else keeps the
      // title and date lines.
      const bool Header = !(C.Args.size() > 1 && C.Args[1] == "noHeader");
      std::string T = M && StStReport(*M, L, Header) ? JoinCrLf(L) : std::string();
      // A limit that is no number, or a negative one, becomes 0 and gives an empty text. The test
      // is written as !(Max >= 0) because a comparison with NaN is false, so Max < 0 would let a
      // NaN through.
      if (!TryStrToFloat(C.Args[0], Max) || !(Max >= 0)) Max = 0;
      // Compared as doubles, so the cast runs only on a limit below the size of the table and
      // cannot overflow. A limit of 100 keeps the first 100 bytes of a table of 250.
      if (T.size() > Max) T.resize(static_cast<std::size_t>(Max));
      St.ResultS = T;
      break;
    }
    case TCmdOperation::DummyProcedure:
    case TCmdOperation::None: break;
  }
}

int ParseStringBody(TApiLibrary& Lib, const char* Command) {
  TCallState& St = S();
  // The slot is reset before the initialisation test, so that no answer of an earlier command can
  // be taken for this one's, even when the call is turned away.
  St.ResultKind = 0;
  St.ResultB = false;
  St.ResultI = -999;
  St.ResultF = -999.99f;
  St.ResultD = -999.9999;
  int R = 0;
  // Names d4868parseString also when an evaluation runs the command; Eval puts its own name back
  // afterwards.
  if (!Frame("d4868parseString", -1801, R)) return R;
  WriteLogLine(Call({Q(Str(Command))}));
  const vyn::api::arpcmd::TParsedCommand C = vyn::api::arpcmd::ParseCommand(Str(Command));
  // The parser's status and words go out as they are, and nothing is run.
  if (C.Status != 0) return Status(C.Status, C.Text);
  RunOperation(Lib, C);
  // Says only that the command was understood and carried out. Whether it found anything is told
  // by the result slot.
  return 0;
}

// The evaluation frame: runs the command with the log suppressed; Take copies the result.
template <class TTake>
int Eval(const char* Name, const char* Command, TTake&& Take) {
  // Answers -97901 when the library refuses to start, when an error is raised and when
  // d4868initProg has not been called. The last of these sets a message for d4868getErrorMsg; the
  // other two leave their reason in the message log.
  return ApiCall(Name, -97901, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame(Name, -97901, R, true)) return R;
    WriteLogLine(Call({Q(Str(Command)), "'OUT:value'"}));
    // Kept because ParseStringBody sets FuncName to d4868parseString. The name is put back before
    // the checks below, so that their messages, and those of Take, name the evaluation.
    const std::string Func = S().FuncName;
    S().LogSuppressed = true;
    struct TResume {
      // A destructor, so that the log comes back on every way out, also when the command raises an
      // error. Otherwise one failed command would mute the log for all later calls.
      ~TResume() { S().LogSuppressed = false; }
    } Resume;
    // A command that failed answers its own status; its message (naming d4868parseString) stays
    // to be read.
    R = ParseStringBody(Lib, Command);
    if (R != 0) return R;
    S().FuncName = Func;
    // The command ran but is one without an answer, so there is no field for Take to read.
    if (S().ResultKind == 0) return OwnStatus(-97902, "No function result returned!");
    return Take();
  });
}

const char* ResultKindText(int Kind) {
  switch (Kind) {
    case 1: return "boolean";
    case 2: return "integer";
    case 3: return "single";
    case 4: return "double";
    case 5: return "text";
    default: return "none";
  }
}

// A result of a kind the evaluation cannot return: an error, the value stays no number.
int KindDoesNotFit() {
  // Take calls this after Eval has restored FuncName, so the message names the evaluation and not
  // d4868parseString.
  return OwnStatus(-97903, Format("The function result is of type %s: function \"%s\" cannot "
                                  "return it!",
                                  ResultKindText(S().ResultKind), S().FuncName.c_str()));
}

// The unsupported functions: the log line, the warning (error before initialisation).
int Unsupported(const char* Name, int Code, bool Wrapped, const std::string& LogArgs) {
  // Code is the positive warning and its negative the answer before d4868initProg: 1001 and -1001.
  // Wrapped puts "Warning <code>: " in front of the text; without it the text stands alone.
  // LogArgs comes ready made, since the argument lists differ.
  return ApiCall(Name, -Code, [&](TApiLibrary&) -> int {
    int R = 0;
    if (!Frame(Name, -Code, R)) return R;
    WriteLogLine(S().FuncName + "(" + LogArgs + ")");
    const std::string T = "Function \"" + S().FuncName + "\" is currently an unsupported function!";
    return Wrapped ? Status(Code, T) : StatusText(Code, T);
  });
}

// ---- data lists --------------------------------------------------------------------------------------------

template <class T>
int GetDataList(const char* Name, int Code, int32_t ListID, int32_t Size, T* Values) {
  // The caller's array (of Size values) holds no number unless the values of a point are copied.
  if (Values && Size > 0) std::fill_n(Values, Size, NoPointValue<T>());
  // Code is 501, 502 or 503 by the type of the values, and its negative answers a call before
  // d4868initProg. The failures further down share -504 to -506 for all three types.
  return ApiCall(Name, -Code, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame(Name, -Code, R)) return R;
    WriteLogLine(Call({Q(std::to_string(ListID)), Q(std::to_string(Size)), "'OUT:arrayValues'"}));
    TModelform* M = QuietModel(Lib);
    const vyn::arp4868::TOutputParamListObject* L =
        M ? M->OutputParameterObjectList.FindDataListByID(ListID) : nullptr;
    if (!L)
      return Status(-504, Format("No data list with listID (%d) is defined in the current model!",
                                 ListID));
    // The reason for a refusal is worked out afterwards: a Size other than the list's count
    // answers -506, a matching one -505.
    if (!Values || !L->GetDataValues(Values, Size)) {
      if (Size != L->Count())
        return Status(-506, Format("Size (%d) differs from the number of parameters (%d) of data "
                                   "list %d!",
                                   Size, L->Count(), ListID));
      return Status(-505, Format("Data list %d holds values of type \"%s\"; function \"%s\" "
                                 "cannot read them!",
                                 ListID, L->DataTypeString().c_str(), S().FuncName.c_str()));
    }
    // Tested after the copy, so that a wrong list, size or type is still reported after a failed
    // calculation. The numbers just copied belong to no point and are overwritten at once.
    if (Lib.CalculationFailed()) {
      std::fill_n(Values, Size, NoPointValue<T>());
      return Status(507, FailedPointText(Lib));
    }
    return 0;
  });
}

template <class T>
int SetDataList(const char* Name, int32_t ListID, int32_t Size, const T* Values) {
  return ApiCall(Name, -2001, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame(Name, -2001, R)) return R;
    // A negative Size is logged as an empty list, next to the Size as it was given.
    WriteLogLine(Call({Q(std::to_string(ListID)), Q(std::to_string(Size)),
                       Q(Joined(Values, std::max(Size, 0)))}));
    // Only the list that d4868getInputDataList hands out can be written. Those of
    // d4868defineDataList name outputs, which the model calculates.
    if (ListID != vyn::arp4868::InputDataListID)
      return Status(-2002, Format("Cannot set data for current listID (%d): listID 999 can only "
                                  "be used for setting data!",
                                  ListID));
    // Terminated is tested here because FindApiInterfaceComp does not know it and would search
    // whatever model the library holds.
    IApiInterfaceForm* C = S().Terminated ? nullptr : Lib.FindApiInterfaceComp();
    if (!C) return Status(-2003, "No API input interface component found in the model!");
    TNumGrid& G = C->InputControlGrid();
    // Fewer values than rows are allowed; the rows beyond Size keep the values they have.
    if (Size > ParameterRows(G))
      return Status(-2004, Format("Cannot set %d values: the input list holds %d parameters!",
                                  Size, ParameterRows(G)));
    // All values are checked before the first is written. A NaN as the third of five values thus
    // leaves inputs 1 and 2 as they were too. The message counts from 1.
    for (int i = 0; Values && i < Size; ++i) {
      const double V = static_cast<double>(Values[i]);
      if (!std::isfinite(V))
        return Status(-2004, Format("Value %d is not a number; no input was changed!", i + 1));
    }
    // Value i goes to row i + 1, since row 0 holds no parameter. Rows switched off are counted and
    // written like the others. Null Values change nothing and answer 0.
    for (int i = 0; Values && i < Size; ++i) C->SetInputValue(i + 1, static_cast<double>(Values[i]));
    return 0;
  });
}

// ---- parameters ----------------------------------------------------------------------------------------------

template <class T>
int GetParam(const char* Name, const char* ParamName, T* Value) {
  // Whatever fails (also before initialisation or without a model), the value is no number.
  if (Value) *Value = NoPointValue<T>();
  // The integer, float and double getters share the codes -901 to 904, so a status does not tell
  // which of them was called; the log line does.
  return ApiCall(Name, -901, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame(Name, -901, R)) return R;
    WriteLogLine(Call({Q(Str(ParamName)), "'OUT:value'"}));
    TModelform* M = QuietModel(Lib);
    if (!M) return Status(-902, "No model loaded!");
    // A caller that gives no place for the value gets 0 before the name is looked up, so such a
    // call does not tell whether the name exists.
    if (!Value) return 0;
    int Index = -1;
    // The old answer for a name the model does not output stays -999, with a warning.
    if (!OutputIndexExact(*M, Str(ParamName), Index)) {
      *Value = static_cast<T>(vyn::arp4868::MissingListValue);
      return Status(903, Format("Parameter \"%s\" is no output parameter of the model: -999 "
                                "returned!",
                                Str(ParamName).c_str()));
    }
    // Comes after the name test, so an unknown name answers 903 also after a failed calculation.
    // The value is still the NaN or -999 written at the start.
    if (Lib.CalculationFailed()) return Status(904, FailedPointText(Lib));
    const double V = M->OutputDataValue(Index);
    // The model's values are doubles. An integer goes through RoundToListInt, because a plain cast
    // is undefined for a NaN or a value beyond the range of int32.
    if constexpr (std::is_integral_v<T>)
      *Value = vyn::arp4868::RoundToListInt(V);
    else
      *Value = static_cast<T>(V);
    return 0;
  });
}

template <class T>
int SetParam(const char* Name, const char* ParamName, T Value) {
  return ApiCall(Name, -2101, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame(Name, -2101, R)) return R;
    if constexpr (std::is_integral_v<T>)
      WriteLogLine(Call({Q(Str(ParamName)), Q(std::to_string(Value))}));
    else
      WriteLogLine(Call({Q(Str(ParamName)), Q(Real(Value))}));
    IApiInterfaceForm* C = S().Terminated ? nullptr : Lib.FindApiInterfaceComp();
    if (!C) return Status(-2102, "No API input interface component found in the model!");
    // Checked before the search, so neither a NaN nor an infinity reaches the grid. An integer
    // passes every time.
    if (!std::isfinite(static_cast<double>(Value)))
      return Status(-2103, "The value is not a number; no input was changed!");
    const std::string N = Str(ParamName);
    // Split at the last dot, so a component name may hold dots itself: "a.b.c" gives component
    // "a.b" and parameter "c". A name without a dot leaves Comp empty and is matched by parameter
    // alone.
    const std::size_t Dot = N.rfind('.');
    const std::string Comp = Dot == std::string::npos ? std::string() : N.substr(0, Dot);
    const std::string Par = Dot == std::string::npos ? N : N.substr(Dot + 1);
    TNumGrid& G = C->InputControlGrid();
    // The first matching row is set and ends the search, so a bare parameter name sets it in the
    // first component that has one, even when that row is switched off.
    for (int r = 1; r <= ParameterRows(G); ++r) {
      if (UpperCase(G.Cells(I::InParCol, r)) != UpperCase(Par)) continue;
      const std::string RowComp = G.Cells(I::InCompCol, r);
      // The component may be given as it stands in the grid or in the short form InputName hands
      // out, so names from d4868getInputDataList can be passed back unchanged.
      if (Dot != std::string::npos && UpperCase(RowComp) != UpperCase(Comp) &&
          UpperCase(GetAlphaSubstr(RowComp)) != UpperCase(Comp))
        continue;
      NoteInputRowSwitchedOff(Name, G, r);
      C->SetInputValue(r, static_cast<double>(Value));
      return 0;
    }
    // An unknown name is a warning (2104), so a caller that tests only for negative codes does not
    // notice that nothing was set.
    return Status(2104, Format("Parameter \"%s\" is no input of the API interface component: "
                               "nothing was set!",
                               N.c_str()));
  });
}

// Serves the 1D, 2D and 3D queries; the shorter forms pass null for the sizes they do not have.
// Outs is the ready text for the log line, and UnsupportedFmt must hold a single %s, for the
// function's name.
int ArraySize(const char* Name, const char* ParamName, int32_t* X, int32_t* Y, int32_t* Z,
              const char* Outs, const char* UnsupportedFmt) {
  // Every parameter is a scalar: no size, whatever the call answers.
  for (int32_t* P : {X, Y, Z})
    if (P) *P = -999;
  return ApiCall(Name, -401, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame(Name, -401, R)) return R;
    WriteLogLine(S().FuncName + "(" + Q(Str(ParamName)) + ", " + Outs + ")");
    TModelform* M = QuietModel(Lib);
    // Without a model the answer is 0 and no message is set; the sizes are -999 already.
    if (!M) return 0;
    // A known output is an error (-402), since it has no array size; a name the model does not
    // know gets the warning 401.
    if (M->OutputDataArrayIndex(Str(ParamName)) >= 0)
      return Status(-402, Format("Function %s called for a scalar parameter!", S().FuncName.c_str()));
    return Status(401, Format(UnsupportedFmt, S().FuncName.c_str()));
  });
}

}  // namespace

extern "C" {

// ---- frame, log and messages -----------------------------------------------------------------------

VYN_ARP int32_t d4868activateLog(const char* fileName) {
  return ApiCall("d4868activateLog", -101, [&](TApiLibrary&) -> int {
    int R = 0;
    if (!Frame("d4868activateLog", -101, R)) return R;
    std::string Name = Str(fileName);
    // The old log is closed before the new name is tried, so a name that cannot be opened leaves
    // no log at all. stdout belongs to the host process and must not be closed.
    if (S().Log && S().Log != stdout) std::fclose(S().Log);
    S().Log = nullptr;
    // Clearing the name makes the log line below show '' for standard output, however the caller
    // asked for it.
    if (Name.empty() || UpperCase(Name) == "STDOUT") {
      Name.clear();
      S().Log = stdout;
    } else {
      // Any dot in the name counts, also one in a directory: "run" becomes "run.log", "../run"
      // stays as it is.
      if (Name.find('.') == std::string::npos) Name += ".log";
      // Opening for reading serves as the test for an existing file. The 101 is kept in R and
      // answered at the end, after the file has been emptied and opened.
      if (std::FILE* Old = std::fopen(Name.c_str(), "r")) {
        std::fclose(Old);
        R = Status(101, "Log file already exists, file will be overwritten!");
      }
      S().Log = std::fopen(Name.c_str(), "w");
      if (!S().Log) return Status(-102, "Log file cannot be opened for writing!");
    }
    WriteLogLine(Call({Q(Name)}));
    return R;
  });
}

VYN_ARP int32_t d4868closeLog(void) {
  return ApiCall("d4868closeLog", -201, [&](TApiLibrary&) -> int {
    int R = 0;
    if (!Frame("d4868closeLog", -201, R)) return R;
    // Written before the log is closed, so it is the last line of the file.
    WriteLogLine("d4868closeLog()");
    if (!S().Log) return Status(201, "No log file opened -> cannot close log file!");
    if (S().Log != stdout) std::fclose(S().Log);
    S().Log = nullptr;
    return 0;
  });
}

VYN_ARP int32_t d4868writeStrToLog(const char* text) {
  // Does not use ApiCall: the text is written without starting the library and without
  // d4868initProg. Hence it takes the lock itself and catches everything at the C boundary. The
  // message of the previous call survives, and the answer is 0 even when no log is open.
  try {
    const std::lock_guard<std::recursive_mutex> Serial(ApiLock());
    WriteLogLine(Str(text));
  } catch (...) {
  }
  return 0;
}

VYN_ARP int32_t d4868getErrorMsg(char* errorMessage, int32_t buffSize) {
  return ApiCall("d4868getErrorMsg", -801, [&](TApiLibrary&) -> int {
    // No begin: the message of the previous call is what is asked for.
    const std::string Message = S().LastMessage;
    // Set by hand in place of Begin, because PriorText and Call both need the name.
    S().FuncName = "d4868getErrorMsg";
    if (!Initialised()) return Status(-801, PriorText());
    WriteLogLine(Call({"'OUT:errorMessage'", Q(std::to_string(buffSize))}));
    // LastMessage stays as it is, so asking again gives the same text, for instance with a larger
    // buffer after a clipped one.
    CopyOut(errorMessage, buffSize, Message);
    return 0;
  });
}

VYN_ARP int32_t d4868getSeverityMax(int32_t* severityMax) {
  if (severityMax) *severityMax = 999;  // unknown, whatever the call answers
  return ApiCall("d4868getSeverityMax", -1201, [&](TApiLibrary&) -> int {
    int R = 0;
    if (!Frame("d4868getSeverityMax", -1201, R)) return R;
    WriteLogLine(Call({"'OUT:severityMax'"}));
    if (severityMax) *severityMax = 999;
    // A successful call answers this warning and not 0, so callers must not take a nonzero status
    // for a failure.
    return Status(1201, "In Vyn no severity index error handling is implemented, 999 (unknown) "
                        "is returned!");
  });
}

VYN_ARP int32_t d4868initProg(int32_t argc, char** argv) {
  return ApiCall("d4868initProg", -1401, [&](TApiLibrary&) -> int {
    const TOptions O = Options(argc, argv);
    bool Created = false;
    // Handled before the test for a repeated call, so that a second d4868initProg with
    // "-createlog" still switches to the new log although it then answers 1401.
    if (O.Present("-createlog")) {
      std::string Name;
      // Without a value Name stays empty, which d4868activateLog takes as standard output.
      O.Value("-createlog", Name);
      // The first flag gets the nested call past Frame, the second keeps its line out of the log,
      // whose first line is then that of d4868initProg. The status is not kept; whether Log is set
      // tells if it worked.
      S().InitRunning = S().LogSuppressed = true;
      d4868activateLog(Name.c_str());
      S().InitRunning = S().LogSuppressed = false;
      Created = S().Log != nullptr;
    }
    // Comes after the nested call, which has set FuncName to its own name and may have left a
    // message.
    Begin("d4868initProg");
    if (Created)
      WriteLogLine(Call({Q(std::to_string(argc)), Q(JoinedArgs(argc, argv))}));
    if (S().Initialised)
      return Status(1401, "Trying to call \"d4868initProg\" again is not allowed: function "
                          "execution skipped!");
    // Must be set before the model is loaded, since d4868loadModel passes Frame only once this is
    // true.
    S().Initialised = true;
    std::string File;
    if (O.Value("-loadmodel", File)) {
      // The file name goes whole (no cut at 255 characters).
      std::vector<std::string> Args = {"-filename", File};
      // Only what differs from the defaults of d4868loadModel is passed on: a window when it is
      // asked for, progress when it is switched off.
      std::string V;
      if (O.Value("-showmodel", V) && IsTrue(V)) Args.insert(Args.end(), {"-showmodel", "true"});
      if (O.Value("-showprogress", V) && UpperCase(V) == "FALSE")
        Args.insert(Args.end(), {"-showprogress", "false"});
      // The pointers lead into the strings of Args, so they are collected only when Args has its
      // final size; a later insert could move the strings.
      std::vector<char*> P;
      for (std::string& A : Args) P.push_back(A.data());
      S().LogSuppressed = true;
      // The status is not passed on: d4868initProg answers 0 even when no model could be loaded.
      // The message stays, so d4868getErrorMsg gives the reason, such as one starting with
      // "-a.202: ".
      d4868loadModel(static_cast<int32_t>(P.size()), P.data());
      S().LogSuppressed = false;
      S().FuncName = "d4868initProg";
    }
    return 0;
  });
}

VYN_ARP int32_t d4868terminate(void) {
  return ApiCall("d4868terminate", -2401, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868terminate", -2401, R)) return R;
    // The call's own line goes out while the log is still open. d4868closeLog is muted, so it adds
    // none, and it changes FuncName, which is put back.
    if (S().Log) {
      WriteLogLine("d4868terminate()");
      S().LogSuppressed = true;
      d4868closeLog();
      S().LogSuppressed = false;
      S().FuncName = "d4868terminate";
    }
    if (S().Terminated) return 0;  // freed once; nothing is freed again
    // Initialised stays set, so later calls pass Frame and answer that there is no model, not that
    // d4868initProg is missing.
    S().Terminated = true;
    Lib.CloseModel(true);
    // Release destroys the object behind Lib, so nothing after this may use it. The state in S()
    // is not part of it and stays valid. The next export starts a new library.
    if (!TApiLibrary::Release())
      return Status(-2402, "Failed to free Vyn API allocated memory!");
    return 0;
  });
}

// ---- the model -------------------------------------------------------------------------------------------

VYN_ARP int32_t d4868loadModel(int32_t argc, char** argv) {
  return ApiCall("d4868loadModel", -97201, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868loadModel", -97201, R, true)) return R;
    WriteLogLine(Call({Q(std::to_string(argc)), Q(JoinedArgs(argc, argv))}));
    const TOptions O = Options(argc, argv);
    // An option the function does not know (a misspelt "-filename") loads nothing and leaves the
    // loaded model alone.
    for (const std::string& A : O.Args)
      if (!A.empty() && A[0] == '-' &&
          !(SameText(A, "-filename") || SameText(A, "-showmodel") || SameText(A, "-showprogress")))
        return OwnStatus(-97203, Format("Unknown option \"%s\" (known: -filename, -showmodel, "
                                        "-showprogress): no model was loaded!",
                                        A.c_str()));
    std::string File, V;
    O.Value("-filename", File);
    // Progress is on unless "false" is given, the window off unless "true" is. Each answer of
    // Value is tested before V is read, because V keeps the text of the option before.
    const bool Progress = !(O.Value("-showprogress", V) && UpperCase(V) == "FALSE");
    S().ModelVisible = O.Value("-showmodel", V) && IsTrue(V);
    if (S().ModelVisible) LogNoWindow("d4868loadModel", "the model window");
    // The old model goes before the new file is tried, so a file that cannot be opened leaves no
    // model. The nested call writes its own log line and changes FuncName, which is put back
    // below.
    if (Lib.Model()) d4868closeModel(0, nullptr);
    S().FuncName = "d4868loadModel";
    S().Terminated = false;  // a model loaded after terminating belongs to the new start
    if (!Lib.LoadModel(File, Progress)) {
      S().ModelVisible = false;
      // The reason may hold line breaks or bytes of a damaged file; LogLineText makes one readable
      // line of limited length of it.
      return OwnStatus(-97202, "No model loaded: " + LogLineText(Lib.LoadFailure()));
    }
    return 0;
  });
}

VYN_ARP int32_t d4868closeModel(int32_t argc, char** argv) {
  return ApiCall("d4868closeModel", -97301, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868closeModel", -97301, R, true)) return R;
    WriteLogLine(Call({Q(std::to_string(argc)), Q(JoinedArgs(argc, argv))}));
    if (!QuietModel(Lib))
      return OwnStatus(-97302, "Function \"d4868closeModel\" called prior to function "
                               "\"d4868loadModel\"!");
    std::string V;
    // CloseModel asks whether to leave the dialog out, hence the negation: only "-savedlg true"
    // gives false. No options, as d4868loadModel passes them, means no dialog.
    Lib.CloseModel(!(Options(argc, argv).Value("-savedlg", V) && IsTrue(V)));
    return 0;
  });
}

VYN_ARP int32_t d4868saveModel(int32_t argc, char** argv) {
  return ApiCall("d4868saveModel", -97401, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868saveModel", -97401, R, true)) return R;
    WriteLogLine(Call({Q(std::to_string(argc)), Q(JoinedArgs(argc, argv))}));
    TModelform* M = QuietModel(Lib);
    if (!M)
      return OwnStatus(-97402, "Function \"d4868saveModel\" called prior to function "
                               "\"d4868loadModel\"!");
    // "-saveas" writes the name given: a model file of the older format under a name ending in
    // ".mdl", else the project. A failed save keeps the model's own name and file. A model file
    // that does not hold all of the model is saved with a warning naming what it left out.
    std::string As, Warning;
    // "-saveas" as the last argument has no value, so the model is then saved under its own name.
    // A Save that is not installed counts as a failed save.
    const bool Saved = Options(argc, argv).Value("-saveas", As)
                           ? SaveModelAs(*M, As, Warning)
                           : ModelFileServices().Save && ModelFileServices().Save(*M);
    // The file has been written, so the code is positive. The warning goes to the message log as
    // well as into the status.
    if (Saved && !Warning.empty()) {
      MessageDlg(Warning, TMsgDlgType::mtWarning, mbOK, 0);
      return OwnStatus(97403, Warning);
    }
    if (Saved) return 0;
    // An empty LastSaveError means the save left no reason, so a general text takes its place.
    const std::string Reason = M->LastSaveError.empty() ? "by Exception handler" : M->LastSaveError;
    LogError("Failed to save the model! \r\n" + Reason);
    return OwnStatus(-97401, "Failed to save the model! \r\n" + Reason);
  });
}

VYN_ARP int32_t d4868showModel(int32_t argc, char** argv) {
  return ApiCall("d4868showModel", -97501, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868showModel", -97501, R, true)) return R;
    WriteLogLine(Call({Q(std::to_string(argc)), Q(JoinedArgs(argc, argv))}));
    TModelform* M = QuietModel(Lib);
    if (!M)
      return OwnStatus(-97502, "Function \"d4868showModel\" called prior to function "
                               "\"d4868loadModel\"!");
    // Without a value for "-show" the flag is turned over, so two such calls in a row end where
    // they began.
    std::string V;
    // Headless: the visibility is a flag of the model window.
    S().ModelVisible = Options(argc, argv).Value("-show", V) ? IsTrue(V) : !S().ModelVisible;
    if (S().ModelVisible) LogNoWindow("d4868showModel", "the model window");
    return 0;
  });
}

VYN_ARP int32_t d4868run(void) {
  return ApiCall("d4868run", -1901, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868run", -1901, R)) return R;
    WriteLogLine("d4868run()");
    // ModelOrError also logs the missing model as an error, which QuietModel does not. After
    // d4868terminate it is not asked, so only the status tells. Calculate gets the run as a
    // function, as it clears old reasons before and catches errors during it.
    TModelform* M = S().Terminated ? nullptr : Lib.ModelOrError();
    if (!M) return Status(-1902, "No model loaded!");
    // A run that failed (also a batch run with a failed point) is an error with its reason.
    if (!Lib.Calculate("d4868run", *M, [&] { return Lib.RunCase(*M, false, false, false, true); }))
      return Status(-1903, Lib.CalculationFailure());
    return 0;
  });
}

VYN_ARP int32_t d4868programInfo(char* name, char* version) {
  return ApiCall("d4868programInfo", -97801, [&](TApiLibrary&) -> int {
    int R = 0;
    if (!Frame("d4868programInfo", -97801, R, true)) return R;
    WriteLogLine(Call({"'OUT:name'", "'OUT:version'"}));
    // No sizes are passed, so each buffer must hold VYN_ARP4868_INFO_MAX bytes and the terminator.
    // A longer text is cut there.
    if (name) CopyText(name, std::string("Ynd's ") + ProgramTitle + ", Vyn", VYN_ARP4868_INFO_MAX);
    if (version) CopyText(version, ProgramVersion, VYN_ARP4868_INFO_MAX);
    return 0;
  });
}

// ---- data lists ------------------------------------------------------------------------------------------

VYN_ARP int32_t d4868defineDataList(char** paramList, int32_t arraySize, const char* dataType,
                                    int32_t* listID) {
  if (listID) *listID = 0;  // no list, unless one is defined
  return ApiCall("d4868defineDataList", -301, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868defineDataList", -301, R)) return R;
    // A null list or a negative size counts as no names, while the log line still shows the size
    // as given.
    const int n = paramList ? std::max(arraySize, 0) : 0;
    WriteLogLine(Call({Q(Joined(paramList, n)), Q(std::to_string(arraySize)), Q(Str(dataType)),
                       "'OUT:listID'"}));
    if (!vyn::arp4868::IsDataTypeCode(Str(dataType))) {
      const std::string T = Format("Function \"%s\" called with incorrect data input type \"%s\"!",
                                   S().FuncName.c_str(), Str(dataType).c_str());
      // This error text is also written to the call log; those of the other functions are only
      // kept for d4868getErrorMsg.
      WriteLogLine(T);
      return Status(-302, T);
    }
    TModelform* M = QuietModel(Lib);
    if (!M) return Status(-303, Format("Function \"%s\" called while no model loaded!",
                                       S().FuncName.c_str()));
    // The model's list takes over the object and numbers it. The list belongs to this model, so
    // its ID has to be defined anew after another model is loaded.
    const int ID = M->OutputParameterObjectList.AddNumbered(
        std::make_unique<vyn::arp4868::TOutputParamListObject>(paramList, n, Str(dataType)));
    // A list defined after a point holds that point's values at once (the lists are refreshed at
    // the end of every converged point); without one its getters say there is none.
    if (!Lib.CalculationFailed())
      M->RefreshOutputParamList(*M->OutputParameterObjectList.FindDataListByID(ID));
    if (listID) *listID = ID;
    return 0;
  });
}

VYN_ARP int32_t d4868getDataListD(int32_t listID, int32_t size, double* values) {
  return GetDataList("d4868getDataListD", 501, listID, size, values);
}
VYN_ARP int32_t d4868getDataListF(int32_t listID, int32_t size, float* values) {
  return GetDataList("d4868getDataListF", 502, listID, size, values);
}
VYN_ARP int32_t d4868getDataListI(int32_t listID, int32_t size, int32_t* values) {
  return GetDataList("d4868getDataListI", 503, listID, size, values);
}
// The three setters share the codes -2001 to -2004. Each value is widened to double, and integers
// cannot fail the test for finite numbers.
VYN_ARP int32_t d4868setDataListD(int32_t listID, int32_t size, const double* values) {
  return SetDataList("d4868setDataListD", listID, size, values);
}
VYN_ARP int32_t d4868setDataListF(int32_t listID, int32_t size, const float* values) {
  return SetDataList("d4868setDataListF", listID, size, values);
}
VYN_ARP int32_t d4868setDataListI(int32_t listID, int32_t size, const int32_t* values) {
  return SetDataList("d4868setDataListI", listID, size, values);
}

VYN_ARP int32_t d4868getInputDataListSize(int32_t* size, int32_t* maxNameLength) {
  for (int32_t* P : {size, maxNameLength})
    if (P) *P = NoPointValue<int32_t>();
  return ApiCall("d4868getInputDataListSize", -97701, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868getInputDataListSize", -97701, R, true)) return R;
    WriteLogLine(Call({"'OUT:size'"}));
    IApiInterfaceForm* C = S().Terminated ? nullptr : Lib.FindApiInterfaceComp();
    if (!C) return OwnStatus(-97702, "No API input interface component found in the model!");
    TNumGrid& G = C->InputControlGrid();
    const std::vector<int> Rows = ActiveRows(G);
    std::size_t Longest = 0;
    for (int r : Rows) Longest = std::max(Longest, InputName(G, r).size());
    if (size) *size = static_cast<int32_t>(Rows.size());
    // Room for the longest name and its terminator: a longest name of 8 bytes gives 9. With no
    // active row it is -1, as there is no name to measure.
    if (maxNameLength) *maxNameLength = Rows.empty() ? -1 : static_cast<int32_t>(Longest + 1);
    return 0;
  });
}

VYN_ARP int32_t d4868getInputDataList(char** paramList, int32_t size, char* /*dataType*/,
                                      int32_t* listID) {
  if (listID) *listID = NoPointValue<int32_t>();
  return ApiCall("d4868getInputDataList", -97601, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868getInputDataList", -97601, R, true)) return R;
    WriteLogLine(Call({"'OUT:paramList'", Q(std::to_string(size)), "'OUT:dataType'",
                       "'OUT:listID'"}));
    IApiInterfaceForm* C = S().Terminated ? nullptr : Lib.FindApiInterfaceComp();
    if (!C) return OwnStatus(-97602, "No API input interface component found in the model!");
    TNumGrid& G = C->InputControlGrid();
    const std::vector<int> Rows = ActiveRows(G);
    // size is the number of buffers in paramList. More than needed is fine; the rest are not
    // written.
    if (size < static_cast<int>(Rows.size()))
      return OwnStatus(-97603, Format("Not enough memory reserved (%d) for storing the input "
                                      "parameters (%d)!",
                                      size, static_cast<int>(Rows.size())));
    // Tests all needed pointers before the first name is copied, so a gap in the array leaves
    // every buffer as it was. The reason goes to the message log and listID stays at -999.
    if (!BuffersUsable("d4868getInputDataList", paramList, static_cast<int>(Rows.size()),
                       "input name"))
      return 0;
    // Each buffer holds the longest name + 1, as d4868getInputDataListSize reports it.
    for (std::size_t k = 0; k < Rows.size(); ++k) {
      const std::string N = InputName(G, Rows[k]);
      std::memcpy(paramList[k], N.c_str(), N.size() + 1);
    }
    if (listID) *listID = vyn::arp4868::InputDataListID;
    return 0;
  });
}

// ---- parameters ----------------------------------------------------------------------------------------

VYN_ARP int32_t d4868getI(const char* name, int32_t* value) { return GetParam("d4868getI", name, value); }
VYN_ARP int32_t d4868getF(const char* name, float* value) { return GetParam("d4868getF", name, value); }
VYN_ARP int32_t d4868getD(const char* name, double* value) { return GetParam("d4868getD", name, value); }
VYN_ARP int32_t d4868setI(const char* name, int32_t value) { return SetParam("d4868setI", name, value); }
VYN_ARP int32_t d4868setF(const char* name, float value) { return SetParam("d4868setF", name, value); }
VYN_ARP int32_t d4868setD(const char* name, double value) { return SetParam("d4868setD", name, value); }

VYN_ARP int32_t d4868getUnits(const char* name, char* units, int32_t buffSize) {
  // Emptied first, so that a call which fails early leaves an empty text and not what the buffer
  // held before.
  CopyOut(units, buffSize, "");
  return ApiCall("d4868getUnits", -1301, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868getUnits", -1301, R)) return R;
    WriteLogLine(Call({Q(Str(name)), "'OUT:units'", Q(std::to_string(buffSize))}));
    // Without a model no name is an output.
    TModelform* M = QuietModel(Lib);
    const int i = M ? M->OutputDataArrayIndex(Str(name)) : -1;
    // An unknown name still answers 0, so the caller has to look for the text "UNDEF".
    CopyOut(units, buffSize, i < 0 ? std::string("UNDEF") : M->OutputDataUnits[std::size_t(i)]);
    return 0;
  });
}

VYN_ARP int32_t d4868getDataType(const char* name, char* dataType, int32_t buffSize) {
  CopyOut(dataType, buffSize, "");
  return ApiCall("d4868getDataType", -601, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868getDataType", -601, R)) return R;
    WriteLogLine(Call({Q(Str(name)), "'OUT:dataType'", Q(std::to_string(buffSize))}));
    // The usual answer is this warning and not 0. Clipping replaces it with 602, code and message
    // both.
    R = Status(601, "Note that all output parameters in Vyn are stored in double-precision "
                    "floating-point format!");
    // Without a model no name is an output.
    TModelform* M = QuietModel(Lib);
    const std::string Code = M && M->OutputDataArrayIndex(Str(name)) >= 0 ? "D" : "UNDEF";
    // "UNDEF" has 5 bytes and needs a buffSize of 6, "D" needs 2.
    if (static_cast<int>(Code.size()) > buffSize - 1)
      R = Status(602, Format("dataType string (%d) has been clipped to fit buffSize (%d)!",
                             static_cast<int>(Code.size()), buffSize));
    CopyOut(dataType, buffSize, Code);
    return R;
  });
}

VYN_ARP int32_t d4868getDescription(const char* name, char* description, int32_t buffSize) {
  CopyOut(description, buffSize, "");
  return ApiCall("d4868getDescription", -701, [&](TApiLibrary&) -> int {
    // The name is only logged and not looked up, so an unknown one gets the same warning 701 as a
    // known one.
    int R = 0;
    if (!Frame("d4868getDescription", -701, R)) return R;
    WriteLogLine(Call({Q(Str(name)), "'OUT:descr'", Q(std::to_string(buffSize))}));
    CopyOut(description, buffSize, "");
    return Status(701, "In Vyn no description property is defined, function results an empty "
                       "string!");
  });
}

VYN_ARP int32_t d4868isValidParamName(const char* name, int32_t* valid) {
  if (valid) *valid = 0;  // not valid unless found
  return ApiCall("d4868isValidParamName", -1501, [&](TApiLibrary& Lib) -> int {
    int R = 0;
    if (!Frame("d4868isValidParamName", -1501, R)) return R;
    WriteLogLine(Call({Q(Str(name)), "'OUT:valid'"}));
    TModelform* M = QuietModel(Lib);
    if (!M) return Status(-1502, "No model loaded!");
    if (valid) *valid = M->OutputDataArrayIndex(Str(name)) >= 0 ? 1 : 0;
    return 0;
  });
}

VYN_ARP int32_t d4868getArraySize1D(const char* name, int32_t* numX) {
  return ArraySize("d4868getArraySize1D", name, numX, nullptr, nullptr, "'OUT:numX'",
                   "Function \"%s\" is currently an unsupported function!");
}
VYN_ARP int32_t d4868getArraySize2D(const char* name, int32_t* numX, int32_t* numY) {
  return ArraySize("d4868getArraySize2D", name, numX, numY, nullptr, "'OUT:numX', 'OUT:numY'",
                   "Function %s is currently an unsupported function!");
}
VYN_ARP int32_t d4868getArraySize3D(const char* name, int32_t* numX, int32_t* numY,
                                    int32_t* numZ) {
  return ArraySize("d4868getArraySize3D", name, numX, numY, numZ,
                   "'OUT:numX', 'OUT:numY', 'OUT:numZ'",
                   "Function %s is currently an unsupported function!");
}

// ---- command strings ------------------------------------------------------------------------------------

VYN_ARP int32_t d4868parseString(const char* command) {
  // The answer of the command stays in the result slot. An evaluation does not read it from there:
  // it runs its command anew and resets the slot first.
  return ApiCall("d4868parseString", -1801,
                 [&](TApiLibrary& Lib) -> int { return ParseStringBody(Lib, command); });
}

// Each evaluation writes no number (-999 for the integer, NaN, an empty text) before it runs the
// command: the value is the command's result only when the call answers 0 (or the text warning).
VYN_ARP int32_t d4868evalFunctionI(const char* command, int32_t* value) {
  if (value) *value = NoPointValue<int32_t>();
  return Eval("d4868evalFunctionI", command, [&]() -> int {
    // Takes a boolean too, handed out as 1 or 0; the other evaluations accept one kind each.
    if (S().ResultKind != 1 && S().ResultKind != 2) return KindDoesNotFit();
    if (value) *value = S().ResultKind == 1 ? (S().ResultB ? 1 : 0) : S().ResultI;
    return 0;
  });
}
VYN_ARP int32_t d4868evalFunctionF(const char* command, float* value) {
  if (value) *value = NoPointValue<float>();
  return Eval("d4868evalFunctionF", command, [&]() -> int {
    // Nothing is converted: an integer or double result answers -97903 and the value stays NaN.
    if (S().ResultKind != 3) return KindDoesNotFit();
    if (value) *value = S().ResultF;
    return 0;
  });
}
VYN_ARP int32_t d4868evalFunctionD(const char* command, double* value) {
  if (value) *value = NoPointValue<double>();
  return Eval("d4868evalFunctionD", command, [&]() -> int {
    if (S().ResultKind != 4) return KindDoesNotFit();
    if (value) *value = S().ResultD;
    return 0;
  });
}
VYN_ARP int32_t d4868evalFunctionS(const char* command, char* value, int32_t buffSize) {
  CopyOut(value, buffSize, "");
  return Eval("d4868evalFunctionS", command, [&]() -> int {
    if (S().ResultKind != 5) return KindDoesNotFit();
    if (!value || buffSize <= 0) return 0;
    const std::string& T = S().ResultS;
    CopyOut(value, buffSize, T);
    // Added in 64 bits, so the sum cannot overflow. A text of 10 bytes fits a buffSize of 11; with
    // 10, 9 bytes are copied and the warning names the 11 needed.
    if (static_cast<int64_t>(T.size()) + 1 <= buffSize) return 0;
    return OwnStatus(97901, Format("Allocated string length (%d) too short (%d)!", buffSize,
                                   static_cast<int>(T.size()) + 1));
  });
}

// ---- not supported ----------------------------------------------------------------------------------------

#define D4868_N(x) Q(std::to_string(x))
// The string getters are not supported: the caller's buffer stays as it was.
VYN_ARP int32_t d4868getS(const char* name, char*, int32_t buffSize) {
  return Unsupported("d4868getS", 901, true, Q(Str(name)) + ", 'OUT:value','" + std::to_string(buffSize) + "'");
}
// The array is left untouched, unlike the value of the entry getters below, so only the status
// says that there is no result. All three array getters share the code 1001.
VYN_ARP int32_t d4868getI1D(const char* name, int32_t*, int32_t size) {
  return Unsupported("d4868getI1D", 1001, false, Q(Str(name)) + ", 'OUT:arrayValues', " + D4868_N(size));
}
VYN_ARP int32_t d4868getF1D(const char* name, float*, int32_t size) {
  return Unsupported("d4868getF1D", 1001, false, Q(Str(name)) + ", 'OUT:arrayValues', " + D4868_N(size));
}
VYN_ARP int32_t d4868getD1D(const char* name, double*, int32_t size) {
  return Unsupported("d4868getD1D", 1001, false, Q(Str(name)) + ", 'OUT:arrayValues', " + D4868_N(size));
}
// The unsupported entry getters answer -999 with their warning, no number on an error.
#define D4868_GET_ENTRY(Fn, T, Params, Log)                                      \
  VYN_ARP int32_t Fn Params {                                                   \
    if (value) *value = NoPointValue<T>();                                      \
    const int32_t R = Unsupported(#Fn, 1101, true, Q(Str(name)) + Log + ", 'OUT:value'"); \
    if (value && R == 1101) *value = static_cast<T>(-999);                      \
    return R;                                                                   \
  }
// The macro turns Fn into text as well, so the log always names the export itself. Params must
// declare name and value, which its body uses. A float that is still NaN means -1101; the warning
// 1101 goes with -999.
D4868_GET_ENTRY(d4868getI1Dentry, int32_t, (const char* name, int32_t i, int32_t* value), ", " + D4868_N(i))
D4868_GET_ENTRY(d4868getF1Dentry, float, (const char* name, int32_t i, float* value), ", " + D4868_N(i))
D4868_GET_ENTRY(d4868getD1Dentry, double, (const char* name, int32_t i, double* value), ", " + D4868_N(i))
D4868_GET_ENTRY(d4868getI2Dentry, int32_t, (const char* name, int32_t i, int32_t j, int32_t* value), ", " + D4868_N(i) + ", " + D4868_N(j))
D4868_GET_ENTRY(d4868getF2Dentry, float, (const char* name, int32_t i, int32_t j, float* value), ", " + D4868_N(i) + ", " + D4868_N(j))
D4868_GET_ENTRY(d4868getD2Dentry, double, (const char* name, int32_t i, int32_t j, double* value), ", " + D4868_N(i) + ", " + D4868_N(j))
D4868_GET_ENTRY(d4868getI3Dentry, int32_t, (const char* name, int32_t i, int32_t j, int32_t k, int32_t* value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(k))
D4868_GET_ENTRY(d4868getF3Dentry, float, (const char* name, int32_t i, int32_t j, int32_t k, float* value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(k))
D4868_GET_ENTRY(d4868getD3Dentry, double, (const char* name, int32_t i, int32_t j, int32_t k, double* value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(k))
VYN_ARP int32_t d4868getS1Dentry(const char* name, int32_t i, char*, int32_t buffSize) {
  // Written out because the macro hands back a number; here the buffer is not touched.
  return Unsupported("d4868getS1Dentry", 1101, true, Q(Str(name)) + ", " + D4868_N(i) + ", 'OUT:value', " + D4868_N(buffSize));
}
VYN_ARP int32_t d4868getS2Dentry(const char* name, int32_t i, int32_t j, char*) {
  return Unsupported("d4868getS2Dentry", 1101, true, Q(Str(name)) + ", " + D4868_N(i) + ", " + D4868_N(j) + ", 'OUT:value'");
}
VYN_ARP int32_t d4868setS(const char* name, const char* value) {
  return Unsupported("d4868setS", 2101, true, Q(Str(name)) + ", " + Q(Str(value)));
}
VYN_ARP int32_t d4868setI1D(const char* name, const int32_t* values, int32_t size) {
  // The values are logged in full although nothing is set, so size must not exceed the length of
  // the array.
  return Unsupported("d4868setI1D", 2201, false, Q(Str(name)) + ", " + Q(Joined(values, std::max(size, 0))) + ", " + D4868_N(size));
}
VYN_ARP int32_t d4868setF1D(const char* name, const float* values, int32_t size) {
  return Unsupported("d4868setF1D", 2202, false, Q(Str(name)) + ", " + Q(Joined(values, std::max(size, 0))) + ", " + D4868_N(size));
}
VYN_ARP int32_t d4868setD1D(const char* name, const double* values, int32_t size) {
  return Unsupported("d4868setD1D", 2203, false, Q(Str(name)) + ", " + Q(Joined(values, std::max(size, 0))) + ", " + D4868_N(size));
}
// Passes false for Wrapped, so the message is the bare text and only the return value carries the
// code.
#define D4868_SET_ENTRY(Fn, Code, Params, Log) \
  VYN_ARP int32_t Fn Params { return Unsupported(#Fn, Code, false, Q(Str(name)) + Log); }
// The last two digits follow type and dimension: 0 integer, 1 float, 2 double, 3 text, then 1 to 3
// for the dimension. d4868setF2Dentry is thus 2312.
D4868_SET_ENTRY(d4868setI1Dentry, 2301, (const char* name, int32_t i, int32_t value), ", " + D4868_N(i) + ", " + D4868_N(value))
D4868_SET_ENTRY(d4868setI2Dentry, 2302, (const char* name, int32_t i, int32_t j, int32_t value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(value))
D4868_SET_ENTRY(d4868setI3Dentry, 2303, (const char* name, int32_t i, int32_t j, int32_t k, int32_t value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(k) + ", " + D4868_N(value))
D4868_SET_ENTRY(d4868setF1Dentry, 2311, (const char* name, int32_t i, float value), ", " + D4868_N(i) + ", " + Q(Real(value)))
D4868_SET_ENTRY(d4868setF2Dentry, 2312, (const char* name, int32_t i, int32_t j, float value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + Q(Real(value)))
D4868_SET_ENTRY(d4868setF3Dentry, 2313, (const char* name, int32_t i, int32_t j, int32_t k, float value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(k) + ", " + Q(Real(value)))
D4868_SET_ENTRY(d4868setD1Dentry, 2321, (const char* name, int32_t i, double value), ", " + D4868_N(i) + ", " + Q(Real(value)))
D4868_SET_ENTRY(d4868setD2Dentry, 2322, (const char* name, int32_t i, int32_t j, double value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + Q(Real(value)))
D4868_SET_ENTRY(d4868setD3Dentry, 2323, (const char* name, int32_t i, int32_t j, int32_t k, double value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + D4868_N(k) + ", " + Q(Real(value)))
D4868_SET_ENTRY(d4868setS1Dentry, 2331, (const char* name, int32_t i, const char* value), ", " + D4868_N(i) + ", " + Q(Str(value)))
D4868_SET_ENTRY(d4868setS2Dentry, 2332, (const char* name, int32_t i, int32_t j, const char* value), ", " + D4868_N(i) + ", " + D4868_N(j) + ", " + Q(Str(value)))
VYN_ARP int32_t d4868parseEfile(const char* fileName) {
  // The file is not opened; its name only goes into the log.
  return Unsupported("d4868parseEfile", 1601, true, Q(Str(fileName)));
}
VYN_ARP int32_t d4868parseFile(const char* fileName) {
  return Unsupported("d4868parseFile", 1701, true, Q(Str(fileName)));
}

}  // extern "C"

// For C++ code of the library: a copy, so a later call cannot change it. Takes no lock itself.
std::string vyn::api::Arp4868LastMessage() { return S().LastMessage; }
