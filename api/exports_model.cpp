// Exports of the library frame and of the model's life cycle: the model test, releasing the
// library, program information, loading, closing, saving, the window-only functions, unattended
// configuration, initialisation and the reset of off-design input.
#include <cstring>
#include <string>

#include "api/apicopy.h"
#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"
#include "support/codepage.h"

using namespace vyn;
using namespace vyn::api;

namespace {

// The window-only exports: showing cannot be done, hiding is done already.
vyn_bool ShowOrHide(const char* Export, vyn_bool Visible, const char* What) {
  // The model is looked up before Visible is read, so hiding also answers 0 when no model is
  // loaded. With a model, Visible 0 answers 1 and logs nothing, while Visible 1 takes the result
  // of FailNoWindow.
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    if (!Lib.ModelOrError()) return 0;
    if (!Visible) return 1;
    return FailNoWindow(Export, What);
  });
}

// Both outcomes are false; what differs is the reason logged, a missing model or a window that
// cannot be shown.
vyn_bool EditOptions(const char* Export, const char* What) {
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    return Lib.ModelOrError() ? FailNoWindow(Export, What) : false;
  });
}

// The length of a NUL-terminated UTF-16 text.
std::size_t Utf16Length(const uint16_t* S) {
  // Counts 16-bit units, not characters: a surrogate pair adds 2. S must not be null and must end
  // in a zero unit, as nothing else stops the loop.
  std::size_t n = 0;
  while (S[n]) ++n;
  return n;
}

// Common body of LoadModel and LoadModelAnsi. It answers 1 even when the file could not be opened,
// so a caller has to ask ModelLoaded; 0 comes only from the fallback value given to ApiCall.
vyn_bool Load(const char* Export, const std::string& FileName, vyn_bool DoShow,
              vyn_bool DoShowProgress) {
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    Lib.LoadModel(FileName, DoShowProgress != 0);
    // Tested after the load, so a file that failed to open logs its own error without a remark
    // about a window. LogNoWindow leaves the answer at 1, unlike FailNoWindow in the other
    // exports.
    if (DoShow && Lib.Model()) LogNoWindow(Export, "the model");
    return 1;
  });
}

}  // namespace

extern "C" {

VYN_API vyn_bool ModelLoaded(vyn_bool ShowInfo, vyn_bool ShowError) {
  return ApiCall("ModelLoaded", vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    // Any nonzero byte counts as true, so the flags are compared with 0 instead of with 1.
    return Lib.ModelLoaded(ShowInfo != 0, ShowError != 0);
  });
}

VYN_API vyn_bool FreeAll(void) {
  try {
    // Release is static and is called without ApiCall, which would hand its body a library object.
    return TApiLibrary::Release();
  } catch (...) {
    // An exception must not leave a function with C linkage, whose caller may be unable to catch
    // it. ApiCall is not used here, so this catch stands in for it.
    return 0;
  }
}

VYN_API vyn_bool About(void) {
  return ApiCall("About", vyn_bool(0), [](TApiLibrary&) -> vyn_bool {
    return FailNoWindow("About",
                        std::string("the about box of ") + ProgramName + " " + ProgramVersion);
  });
}

VYN_API vyn_bool ProgramInfo(char* Name, char* Version) {
  // Both buffers are emptied before either argument is checked: if one pointer is null, the other
  // buffer still reads as an empty text.
  for (char* Text : {Name, Version})
    if (Text) *Text = '\0';
  return ApiCall("ProgramInfo", vyn_bool(0), [&](TApiLibrary&) -> vyn_bool {
    if (!ArgumentGiven("ProgramInfo", Name, "name buffer") ||
        !ArgumentGiven("ProgramInfo", Version, "version buffer"))
      return 0;
    // The limit leaves out the terminator, so each buffer needs VYN_API_INFO_TEXT_MAX + 1 = 64
    // bytes.
    CopyText(Name, ProgramName, VYN_API_INFO_TEXT_MAX);
    CopyText(Version, ProgramVersion, VYN_API_INFO_TEXT_MAX);
    return 1;
  });
}

VYN_API vyn_bool GetLastErrorMessage(char* Text, int32_t Size) {
  const char* Export = "GetLastErrorMessage";
  // Emptied outside ApiCall, so the text is empty on every path that answers 0, also when the body
  // is not run.
  if (Text && Size > 0) *Text = '\0';
  const vyn_bool Given = ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    if (!ArgumentGiven(Export, Text, "text buffer") || Size <= 0) return 0;
    if (Lib.LastError().empty()) return 0;
    // Size counts the terminator and the limit of CopyText does not: Size 64 leaves room for 63
    // bytes of text, Size 1 for the terminator alone.
    CopyText(Text, LogLineText(Lib.LastError()), static_cast<std::size_t>(Size) - 1);
    return 1;
  });
  // A library that refused to start failed every call for that reason.
  if (Given || !Text || Size <= 0 || !TApiLibrary::Refused()) return Given;
  // Size is at least 1 here, so Size - 1 cannot turn negative and become a huge size_t in the
  // cast.
  CopyText(Text, LogLineText(RefusalText), static_cast<std::size_t>(Size) - 1);
  return 1;
}

VYN_API vyn_bool LoadModel(const uint16_t* FileName, vyn_bool DoShow) {
  // A null name must not reach Utf16Length. It is passed on as an empty name, which the project
  // reader refuses with a logged error. This export has no progress argument, hence the fixed 1.
  if (!FileName) return Load("LoadModel", {}, DoShow, 1);
  const std::u16string_view Name(reinterpret_cast<const char16_t*>(FileName),
                                 Utf16Length(FileName));
  return Load("LoadModel", Utf16ToUtf8(Name), DoShow, 1);
}

VYN_API vyn_bool LoadModelAnsi(const char* FileName, vyn_bool DoShow, vyn_bool DoShowProgress) {
  // A std::string must not be built from a null pointer, so null becomes an empty name here too.
  return Load("LoadModelAnsi", FileName ? FileName : "", DoShow, DoShowProgress);
}

VYN_API vyn_bool CloseModel(vyn_bool NoSaveDialog) {
  return ApiCall("CloseModel", vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    return Lib.CloseModel(NoSaveDialog != 0);
  });
}

VYN_API vyn_bool SaveModel(vyn_bool DoSaveAs) {
  return ApiCall("SaveModel", vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    if (!M) return 0;
    // Answered before the save service is called, so a request for "save as" does not write the
    // project file under its present name.
    if (DoSaveAs)
      return FailNoWindow("SaveModel", "the file dialog of \"save as\"; the model was not saved");
    // The services are a replaceable table, by default the project writer of modelfiles.cpp. An
    // empty Save entry answers false and is not called.
    return ModelFileServices().Save && ModelFileServices().Save(*M);
  });
}

VYN_API vyn_bool ShowHideModel(vyn_bool Visible) {
  return ShowOrHide("ShowHideModel", Visible, "the model window");
}

VYN_API vyn_bool ShowConvergenceMonitor(vyn_bool Visible) {
  return ShowOrHide("ShowConvergenceMonitor", Visible, "the convergence monitor");
}

VYN_API vyn_bool EditTransControl(void) {
  return EditOptions("EditTransControl", "the transient options; nothing was changed");
}

VYN_API vyn_bool EditIterControl(void) {
  return EditOptions("EditIterControl", "the iteration options; nothing was changed");
}

VYN_API vyn_bool ConfigureModel(void) {
  return ApiCall("ConfigureModel", vyn_bool(0), [](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    // A missing model counts as success here, unlike in most exports; ModelOrError has already
    // logged it.
    if (!M) return 1;
    TOutputOptions& O = *M->OutpOptions;
    for (TCheckFld* F :
         {O.TableClearSaveAsConfirmCheckFld, O.DtableAuto, O.DPTableOutConfirm,
          O.InitDPTableOutConfirm, O.SStableAuto, O.SSTabOutConfirm, O.TransTableAuto,
          O.DebugOutput, O.DebugOutputConfirm, O.StatesDebug, O.JacobianDebug,
          O.AutoErrorLogPopup})
      F->SetChecked(false);
    O.LogErrorsinTextReport->SetChecked(true);
    O.ChemEqCalcCheckFld->SetChecked(false);
    O.AutoReport->SetChecked(false);
    O.ReportAutoClear->SetChecked(true);
    O.ReportAppend->SetChecked(false);
    O.ConfirmSaveOnexitCheckFld->SetChecked(false);
    TGenOptions& G = *M->GenOptions;
    for (TCheckFld* F : {G.NoMdlSaveDlgCheckFld, G.ShowStStTableSaveDlg, G.ShowTransTableSaveDlg,
                         G.ShowVynReportEditorSaveDlg})
      F->SetChecked(false);
    // This is batch mode: a series or transient goes on past a point that failed, but the run
    // still answers false.
    M->TransOptions->ContinueOnError->SetChecked(true);
    M->TransOptions->ShowDecreasedTimeSteps->SetChecked(false);
    // The calculation reads the model's option record: it follows the fields now.
    O.CoreOptionsChanged();
    G.CoreOptionsChanged();
    M->TransOptions->CoreOptionsChanged();
    return 1;
  });
}

VYN_API void InitializeModel(void) {
  ApiCall("InitializeModel", false, [](TApiLibrary& Lib) {
    // With both flags false the test logs nothing, so the call does nothing, silently, when no
    // model is loaded.
    if (Lib.ModelLoaded(false, false)) Lib.Model()->ModelInitButtonClick();
    return true;
  });
}

VYN_API void ResetODinputtoDP(vyn_bool DoConfirm) {
  ApiCall("ResetODinputtoDP", false, [&](TApiLibrary& Lib) {
    // M stays null without a model, and the && below then skips Calculate. The export returns
    // void, so the outcome shows only in the log and the model.
    TModelform* M = Lib.ModelLoaded(false, false) ? Lib.Model() : nullptr;
    return M && Lib.Calculate("ResetODinputtoDP", *M,
                              [&] { return M->ResetODinputtoDP(DoConfirm != 0); });
  });
}

}  // extern "C"
