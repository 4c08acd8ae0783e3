// The frame of libvyn.so's exported functions: the library-wide state, its start and release, the
// message log, the model-loaded test and the look-up of the model's API interface component.
// Every export (the plain family and the ARP4868 family) runs inside ApiCall, which starts the
// library when needed and keeps every raised error on this side of the C boundary.
//
// Start: the first export called after the library was loaded (or after FreeAll) starts it. A
// start first asks the single-instance identity whether the desktop program of this user runs
// (the answer taken when the library was loaded, for the first start). When it runs, the library
// refuses: the refusal is logged and every export answers its failure value and touches nothing
// until FreeAll or unloading. Otherwise the kernel constants are set up, the classes registered,
// and the library's message service and form presenter installed.
//
// Messages: the library has no display. Every message the core would show in a box goes to the
// message log (standard error, or the file named by VYN_API_LOG), one line each, and is answered
// with the dialog's default button; every form the core would show modally is logged and answered
// with Cancel.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "model/modelform.h"
#include "model/modelintf.h"
#include "numfields/fieldform.h"
#include "support/messages.h"

namespace vyn::api {

// ---- opening and saving models --------------------------------------------------------------------

// What opens and saves the library's models: the project reader and writer of the model layer;
// a test may install others. Open reports why a file cannot be opened through the message service
// and answers null; Save reports why a save failed, keeps the previous file and answers false.
struct TModelFileServices {
  std::function<std::shared_ptr<TModelform>(const std::string& FileName, bool DoShowProgress)>
      Open;
  std::function<bool(TModelform& Model)> Save;
};
TModelFileServices& ModelFileServices();
// Saves the model under FileName ("-saveas" of d4868saveModel): a name with the extension ".mdl"
// (any case) as a model file of the older format, which the library and the program read back; any
// other name as the project. A ".mdlold" file (the original an upgrade kept) is never written. The
// model takes the name only with a file written under it; false, with the model's LastSaveError
// naming the file, when nothing was saved. Warning: after a model file was written, what it does
// not hold of the model and its project (LegacyModelOmissionsWarning), else empty.
bool SaveModelAs(TModelform& Model, const std::string& FileName, std::string& Warning);
// Puts the project reader and writer back.
void ResetModelFileServices();

// ---- the message log ------------------------------------------------------------------------------

// One line per message: "[yyyy-mm-dd hh:nn:ss] Kind: text", line breaks inside the text turned
// into blanks. Written to the file VYN_API_LOG names (appended), else to standard error, flushed
// line by line. A test may take the lines instead.
class TApiLog {
 public:
  void Write(std::string_view Kind, std::string_view Text);
  std::function<void(const std::string& Line)> OnLine;
};
TApiLog& ApiLog();

// The text of a message as one log line: every run of CR and LF becomes one blank, tabs blanks,
// everything else that cannot be seen is written as VisibleText does (\xNN, \uNNNN), and a text longer
// than MaxBytes (LogTextMax) bytes is cut there with " ... (N more bytes)" (names and values copied
// from a damaged file stay readable and short).
inline constexpr std::size_t LogTextMax = 2000;
std::string LogLineText(std::string_view Text, std::size_t MaxBytes = LogTextMax);

// The message service of the library: logs, answers with the default button, never waits.
class TApiMessageService : public IMessageService {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int HelpCtx) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt,
                  std::string& Value) override;
  bool Unattended() const override { return true; }
  // The text of the last error message, and of the last message of any kind.
  std::string LastError;
  std::string LastMessage;
};

// Forms the core would show modally: logged, answered with Cancel.
class TApiFormPresenter : public IFormPresenter {
 public:
  TModalResult ShowModal(TFieldForm& Form) override;
  void ShowHelp(int HelpContext) override;
};

// Logs that the export cannot show its window (the library has no display).
void LogNoWindow(const char* Export, std::string_view What);
// The same as the export's error, which GetLastErrorMessage hands out: for an export whose whole
// work is that window. False.
bool FailNoWindow(const char* Export, std::string_view What);
// Logs an error message as the desktop program would show it in an error box.
void LogError(const std::string& Text);
// A row switched off (its active box not checked, as the case control reads it) takes a value
// all the same, as the array calls write every row: a run reads it only once the row is on. The
// log says so, so that a caller does not take the value for one the run uses. Every setter of
// one input row calls this.
void NoteInputRowSwitchedOff(const char* Export, const TNumGrid& G, int Row);

// ---- the library-wide state -----------------------------------------------------------------------

// The program's name and version as the about box shows them, and its title ("VYN 11").
extern const char* const ProgramName;
extern const char* const ProgramVersion;
extern const char* const ProgramTitle;

inline constexpr const char* RefusalText =
    "Vyn API cannot be used while Vyn.exe is running!\r\nPlease close Vyn.exe before using the "
    "Vyn API!";
inline constexpr const char* NoModelText = "No Model loaded";
inline constexpr const char* NoApiCompText =
    "API Input Ctrl Component not found in model!\n\rPlease check your model.";

class TApiLibrary {
 public:
  // The library, started when it is not; null when it refused to start.
  static TApiLibrary* Started();
  // Releases everything (FreeAll); nothing when the library is not started. False when freeing
  // raised an error ("Failed to free the forms!" logged).
  static bool Release();
  // Called once when the shared library is loaded: remembers whether the desktop program runs.
  static void ProbeAtLoad();
  // Whether the library refused to start (the desktop program runs); until FreeAll.
  static bool Refused();

  ~TApiLibrary();
  TApiLibrary(const TApiLibrary&) = delete;
  TApiLibrary& operator=(const TApiLibrary&) = delete;

  // The current model; null when none is loaded.
  TModelform* Model() const { return FModel.get(); }
  // The model test of the exports: ShowInfo logs "A Model is loaded" / "No Model loaded" as an
  // information, otherwise ShowError logs "No Model loaded" as an error when there is none.
  bool ModelLoaded(bool ShowInfo, bool ShowError) const;
  // The model or null, after logging "No Model loaded" (the "with box" test).
  TModelform* ModelOrError() const;
  // The first API interface component on the model panel; null after logging "No Model loaded"
  // or the component's absence.
  IApiInterfaceForm* FindApiInterfaceComp() const;

  // Closes the current model (first the quiet test): the general option "No model save dialogs"
  // takes NoSaveDialog, changes that were not saved are dropped (logged). An error raised while
  // closing is logged as "Failed to close the model! \r\nby Exception handler". False without a
  // model.
  bool CloseModel(bool NoSaveDialog);
  // Closes the current model and opens FileName; the opened model (or none) becomes current. False
  // when none could be opened (LoadFailure says why). A model opened has no output values until a
  // calculation succeeds.
  bool LoadModel(const std::string& FileName, bool DoShowProgress);
  // Why the last LoadModel opened no model (the reader's message); empty after one that did.
  const std::string& LoadFailure() const { return FLoadFailure; }
  // The text of the last error message logged (empty when none since the last load or
  // calculation began).
  const std::string& LastError() const { return FMessages.LastError; }

  // A calculation the interface starts on model M; Calc answers whether it succeeded. Success
  // refreshes the outputs of the model's API interface component. A failure is logged with its
  // reason ("<Export>: The calculation failed (<kind>): <message>"), and from then on, until a
  // calculation succeeds again, no output value of a point is handed out: the value getters of
  // both interfaces give NaN (integers -999) and the ARP4868 getters say so in their status.
  bool Calculate(const char* Export, TModelform& M, const std::function<bool()>& Calc);
  // The run of the case type selected in the model's project tree, as a calculation for
  // Calculate: true when it ran and every point of it converged.
  bool RunCase(TModelform& M, bool ShowStartTimeDlg, bool ShowStabilizeDlg, bool DoStabilize,
               bool ShowProgrBox);
  // Whether the model's outputs are no values of a point: the last calculation the interface
  // started failed, or none has succeeded since the model was loaded; and why ("The calculation
  // failed ...", "No point has been calculated since the model was loaded").
  bool CalculationFailed() const { return !FCalculationFailure.empty(); }
  const std::string& CalculationFailure() const { return FCalculationFailure; }

 private:
  TApiLibrary();
  std::shared_ptr<TModelform> FModel;
  std::string FCalculationFailure;
  std::string FLoadFailure;
  TApiMessageService FMessages;
  TApiFormPresenter FForms;
};

// The process-wide lock of the exports: every export holds it for the whole call, so a second
// thread that calls the library waits until the first call has returned. Recursive, since exports
// call other exports.
std::recursive_mutex& ApiLock();

// Runs an export's body with the started library, holding the lock, and answers its result;
// answers Fail when the library refused to start (logged) or when the body raised an error
// (logged with the export's name).
template <class R, class TBody>
R ApiCall(const char* Export, R Fail, TBody&& Body) noexcept;

// Implementation details of ApiCall.
void LogRefused(const char* Export) noexcept;
void LogException(const char* Export, const char* What) noexcept;

template <class R, class TBody>
R ApiCall(const char* Export, R Fail, TBody&& Body) noexcept {
  try {
    const std::lock_guard<std::recursive_mutex> Serial(ApiLock());
    TApiLibrary* Lib = TApiLibrary::Started();
    if (!Lib) {
      LogRefused(Export);
      return Fail;
    }
    return Body(*Lib);
  } catch (const std::exception& E) {
    LogException(Export, E.what());
  } catch (...) {
    LogException(Export, "unknown error");
  }
  return Fail;
}

}  // namespace vyn::api
