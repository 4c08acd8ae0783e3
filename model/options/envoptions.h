// The program-wide environment options that the model's option forms and flight conditions read.
//
// The desktop program's environment options form owns these values and installs them here; the
// library and the tests run with the defaults below, which are the form's own defaults.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vyn {

struct TEnvironmentOptions {
  // "Allow Case input in configurations", "Allow OD input in DP cases" and "Delete unused
  // series/transient input data" are kept per model (TModelCoreOptions), where the components
  // read them too.
  bool UseCaseMgmnT = true;                 // "Use case management features"
  // "Keep MDL format save in menu", checked and shown: the model window offers saving as an old
  // model file (Save As).
  bool MdlSaveOffered = false;
  bool PD_CalcMapSFsinDPcases = false;      // default of "Calculate map scaling factors in DP cases"
  bool WarnUpgrade = true;                  // warn when older data are upgraded while reading
  std::string UserNameIDstring;             // user name + " " + user ID, in log lines
  // "Allow copy case or config to parent" and "Allow copy case to parent configuration" (the
  // model window's copy-to-parent commands).
  bool AllowCopyToParent = false;
  bool AllowCopyCaseToConfigParent = false;
  // "Allow copy-paste nodes outside parent subtree".
  bool AllowCopyPasteOutsideParenT = false;
  // "Log data handling upon Revert Config/Case to parent": 0 always confirm clearing, 1 always
  // empty, 2 always retain.
  int CfgCaseLogOptions = 0;
  // Stores a new choice of that option (the "do not ask again" box of the question); unset, the
  // choice holds for this question only.
  std::function<void(int ItemIndex)> SetCfgCaseLogOptions;
  std::string DefProjFileExt = "mxl";       // default project file extension ("mxl" or "xml")
  // The phrases of the security-marking tables (classification, caveat, codeword), in table order.
  std::vector<std::string> SecClassifPhrases, SecCaveatPhrases, SecCodewordPhrases;
};

class TJzRegistry;

// The options in force: the installed ones, else the defaults.
const TEnvironmentOptions& EnvironmentOptions();
// Installs Options (not owned; it must outlive its use) or, with nullptr, the defaults.
void SetEnvironmentOptions(const TEnvironmentOptions* Options);

// The application's settings store as the option forms use it (the default passphrase); null
// until the program installs its store (not owned).
TJzRegistry* ApplicationSettings();
void SetApplicationSettings(TJzRegistry* Settings);

}  // namespace vyn
