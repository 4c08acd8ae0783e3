#include "api/apilibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/allclasses.h"
#include "components/controls/apiinterfacecomp.h"
#include "kernel/compbase/singleinstance.h"
#include "kernel/thermo/vyntypes.h"
#include "model/options/genoptions.h"
#include "model/output/outputpaths.h"
#include "support/codepage.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn::api {

const char* const ProgramName = "Vyn gas turbine performance simulator";
const char* const ProgramVersion = VYN_VERSION;
const char* const ProgramTitle = "VYN " VYN_VERSION_MAJOR;

// ---- the message log ------------------------------------------------------------------------------

namespace {

const char* KindText(TMsgDlgType Kind) {
  switch (Kind) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirmation";
    case TMsgDlgType::mtCustom: break;
  }
  return "Message";
}

}  // namespace

std::string LogLineText(std::string_view Text, std::size_t MaxBytes) {
  std::string S;
  S.reserve(std::min(Text.size(), MaxBytes) + 32);
  bool InBreak = false;
  std::size_t i = 0;
  while (i < Text.size() && S.size() < MaxBytes) {
    const char C = Text[i];
    const bool Break = C == '\r' || C == '\n';
    if (Break || C == '\t') {
      if (!Break || !InBreak) S += ' ';
      ++i;
    } else {
      AppendVisibleChar(S, Text, i);
    }
    InBreak = Break;
  }
  if (i < Text.size()) S += " ... (" + std::to_string(Text.size() - i) + " more bytes)";
  return S;
}

void TApiLog::Write(std::string_view Kind, std::string_view Text) {
  const std::string Line = "[" + FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + "] " +
                           LogLineText(Kind) + ": " + LogLineText(Text);
  if (OnLine) {
    OnLine(Line);
    return;
  }
  // Opened for every line, so the log is complete whenever the host stops and may be moved away
  // between calls.
  const char* Name = std::getenv("VYN_API_LOG");
  std::FILE* F = Name && *Name ? std::fopen(Name, "a") : nullptr;
  std::FILE* Out = F ? F : stderr;
  std::fprintf(Out, "%s\n", Line.c_str());
  std::fflush(Out);
  if (F) std::fclose(F);
}

TApiLog& ApiLog() {
  static TApiLog Log;
  return Log;
}

int TApiMessageService::MessageDlg(const std::string& Text, TMsgDlgType Kind,
                                   TMsgDlgButtons Buttons, int /*HelpCtx*/) {
  ApiLog().Write(KindText(Kind), Text);
  if (Kind == TMsgDlgType::mtError) LastError = Text;
  LastMessage = Text;
  return DefaultButtonResult(Buttons);
}

bool TApiMessageService::InputQuery(const std::string& Caption, const std::string& Prompt,
                                    std::string& Value) {
  ApiLog().Write("Question", Caption + ": " + Prompt + " (answered with \"" + Value + "\")");
  return true;
}

namespace {

std::string NoWindowText(const char* Export, std::string_view What) {
  std::string Text = *Export ? std::string(Export) + ": " : std::string();
  return Text + "the library cannot show " + std::string(What) + ": it has no display";
}

}  // namespace

TModalResult TApiFormPresenter::ShowModal(TFieldForm& Form) {
  // Through the message service (an information): a calculation that stops on the Cancel (a run
  // that asks for its start time) gives this as its reason.
  MessageDlg(NoWindowText("", "the window \"" + Form.Caption() + "\" (answered with Cancel)"),
             TMsgDlgType::mtInformation, mbOK, 0);
  Form.CloseWith(mrCancel);
  return mrCancel;
}

void TApiFormPresenter::ShowHelp(int HelpContext) {
  LogNoWindow("", "the help (context " + std::to_string(HelpContext) + ")");
}

void LogNoWindow(const char* Export, std::string_view What) {
  ApiLog().Write("Information", NoWindowText(Export, What));
}

void LogError(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0); }

void NoteInputRowSwitchedOff(const char* Export, const TNumGrid& G, int Row) {
  using I = IApiInterfaceForm;
  if (G.CheckedStatus(I::InActiveCol, Row)) return;
  ApiLog().Write("Information", std::string(Export) + ": input row " + std::to_string(Row) + " (" +
                                    G.Cells(I::InCompCol, Row) + "." + G.Cells(I::InParCol, Row) +
                                    ") is switched off (not active): a run reads its value only "
                                    "once it is switched on");
}

bool FailNoWindow(const char* Export, std::string_view What) {
  LogError(NoWindowText(Export, What));
  return false;
}

// ---- start and release ----------------------------------------------------------------------------

std::recursive_mutex& ApiLock() {
  static std::recursive_mutex Lock;
  return Lock;
}

namespace {

// Plain values only: the load-time probe may run before any other static initialisation of the
// library.
bool GProbedAtLoad = false;
bool GProgramRanAtLoad = false;

enum class TLibState { NotStarted, Running, Refused };
TLibState GState = TLibState::NotStarted;
TApiLibrary* GLibrary = nullptr;

}  // namespace

void LogRefused(const char* Export) noexcept {
  try {
    ApiLog().Write("Error", std::string(Export) + " not carried out. " + RefusalText);
  } catch (...) {
  }
}

void LogException(const char* Export, const char* What) noexcept {
  try {
    const std::string Text = "Exception in API function " + std::string(Export) + "! " + What;
    // The reason of the call's failure, for GetLastErrorMessage, when the library runs.
    if (GState == TLibState::Running && GLibrary)
      LogError(Text);
    else
      ApiLog().Write("Error", Text);
  } catch (...) {
  }
}

bool TApiLibrary::Refused() {
  const std::lock_guard<std::recursive_mutex> Serial(ApiLock());
  return GState == TLibState::Refused;
}

void TApiLibrary::ProbeAtLoad() {
  GProgramRanAtLoad = FindDuplicateMainWdw();
  GProbedAtLoad = true;
}

TApiLibrary* TApiLibrary::Started() {
  if (GState == TLibState::Running) return GLibrary;
  if (GState == TLibState::Refused) return nullptr;
  const bool ProgramRuns = GProbedAtLoad ? GProgramRanAtLoad : FindDuplicateMainWdw();
  GProbedAtLoad = false;  // a start after FreeAll asks again
  if (ProgramRuns) {
    GState = TLibState::Refused;
    ApiLog().Write("Error", RefusalText);
    return nullptr;
  }
  GLibrary = new TApiLibrary();
  GState = TLibState::Running;
  return GLibrary;
}

bool TApiLibrary::Release() {
  const std::lock_guard<std::recursive_mutex> Serial(ApiLock());
  const TLibState Was = GState;
  GState = TLibState::NotStarted;
  if (Was != TLibState::Running) return true;
  std::unique_ptr<TApiLibrary> Lib(GLibrary);
  GLibrary = nullptr;
  try {
    Lib->CloseModel(true);
    return true;
  } catch (...) {
    LogError("Failed to free the forms!");
    return false;
  }
}

TApiLibrary::TApiLibrary() {
  InitKernel();
  // What the desktop program's start-up sets and the reports print.
  if (ApplicTitle_and_Version.empty()) ApplicTitle_and_Version = ProgramTitle;
  // The classes a project names, of every layer the library holds.
  RegisterAllClasses();
  SetMessageService(&FMessages);
  SetFormPresenter(&FForms);
}

TApiLibrary::~TApiLibrary() {
  if (FModel) CloseModel(true);
  SetFormPresenter(nullptr);
  SetMessageService(nullptr);
}

// ---- the model ------------------------------------------------------------------------------------

bool TApiLibrary::ModelLoaded(bool ShowInfo, bool ShowError) const {
  const bool Loaded = FModel != nullptr;
  if (ShowInfo)
    MessageDlg(Loaded ? "A Model is loaded" : NoModelText, TMsgDlgType::mtInformation, mbOK, 0);
  else if (!Loaded && ShowError)
    LogError(NoModelText);
  return Loaded;
}

TModelform* TApiLibrary::ModelOrError() const {
  return ModelLoaded(false, true) ? FModel.get() : nullptr;
}

IApiInterfaceForm* TApiLibrary::FindApiInterfaceComp() const {
  TModelform* M = ModelOrError();
  if (!M) return nullptr;
  if (IApiInterfaceForm* C = M->Find1stComponentbyClass<IApiInterfaceForm>()) return C;
  LogError(NoApiCompText);
  return nullptr;
}

bool TApiLibrary::CloseModel(bool NoSaveDialog) {
  if (!FModel) return false;
  std::shared_ptr<TModelform> M = std::move(FModel);
  try {
    M->GenOptions->NoMdlSaveDlgCheckFld->SetChecked(NoSaveDialog);
    if (M->Modified || M->ProjectModified)
      ApiLog().Write("Information", "The model was closed with changes that were not saved");
    M.reset();
  } catch (...) {
    LogError("Failed to close the model! \r\nby Exception handler");
  }
  return true;
}

bool TApiLibrary::LoadModel(const std::string& FileName, bool DoShowProgress) {
  try {
    CloseModel(true);
  } catch (...) {  // a model that cannot be closed does not keep the next one out
  }
  // Result tables a process that was killed left behind, as the desktop program removes them at
  // its start: a program using only the library would collect them for ever. Tables any running
  // Vyn holds open stay.
  for (const std::string& Table : RemoveStaleTemporaryTables())
    ApiLog().Write("Information", "Temporary table of an ended session removed " + Table);
  // The outputs of a model just loaded are those of no point (the fields' start values).
  FCalculationFailure = "No point has been calculated since the model was loaded";
  FLoadFailure.clear();
  FMessages.LastError.clear();
  // An error raised while the file is read opens no model, for the reason the error gives.
  try {
    FModel = ModelFileServices().Open ? ModelFileServices().Open(FileName, DoShowProgress) : nullptr;
  } catch (const std::exception& E) {
    FModel.reset();
    LogError("Cannot open the model \"" + FileName + "\": " + E.what());
  }
  if (FModel) return true;
  // The reader said why in its (last) error message.
  FLoadFailure = FMessages.LastError.empty()
                     ? "Cannot open the model \"" + FileName + "\""
                     : FMessages.LastError;
  return false;
}

bool TApiLibrary::RunCase(TModelform& M, bool ShowStartTimeDlg, bool ShowStabilizeDlg,
                          bool DoStabilize, bool ShowProgrBox) {
  // The driver says whether it ran: one that stopped before its first point (after an
  // information or a question) raised no error and left no failed point. A point that failed
  // leaves its kind (a batch run goes on after it).
  const bool Ran =
      M.RunSimulationExecute(ShowStartTimeDlg, ShowStabilizeDlg, DoStabilize, ShowProgrBox);
  return Ran && M.SimError() == seNone && FMessages.LastError.empty();
}

bool TApiLibrary::Calculate(const char* Export, TModelform& M, const std::function<bool()>& Calc) {
  // The reason of this calculation's failure, not of an earlier one.
  M.LastErrorMessage.clear();
  M.SetSimerror(seNone);
  FMessages.LastError.clear();
  FMessages.LastMessage.clear();
  FCalculationFailure.clear();
  // An error raised out of the calculation is a point that failed like any other: its reason is
  // the error's text.
  std::string Raised;
  bool Succeeded = false;
  try {
    Succeeded = Calc();
  } catch (const std::exception& E) {
    Raised = E.what();
    if (Raised.empty()) Raised = "an error without a text";
  } catch (...) {
    Raised = "an unknown error";
  }
  if (!Succeeded) {
    // In batch mode the model writes the reason into its text report only: the caller has no
    // other way to learn it. A run that could not start said why in an error message, or in the
    // information or question it stopped on.
    std::string Why = "The calculation failed";
    if (M.SimError() != seNone) Why += " (" + std::string(SimErrorStr[M.SimError()]) + ")";
    const std::string& Reason = !Raised.empty()                ? Raised
                                : !M.LastErrorMessage.empty()  ? M.LastErrorMessage
                                : !FMessages.LastError.empty() ? FMessages.LastError
                                                               : FMessages.LastMessage;
    if (!Reason.empty()) Why += ": " + Reason;
    // A reason that ends its sentence ("...with the stable time step named.") goes on after it.
    if (Why.ends_with('.')) Why.pop_back();
    FCalculationFailure = Why;
    // Wherever it failed, the model stands at no solution a transient could start from.
    M.PointConverged = false;
    LogError(std::string(Export) + ": " + Why + "; its outputs are no values (NaN)");
    return false;
  }
  // The component refreshes its outputs after a design point of a design case only.
  if (auto* C = dynamic_cast<TAPIInterfaceCompForm*>(M.Find1stComponentbyClass<IApiInterfaceForm>()))
    C->RefreshOutputs();
  return true;
}

}  // namespace vyn::api
