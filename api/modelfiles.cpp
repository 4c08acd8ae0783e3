// The library's project reader and writer.
//
// The model opens project files through the model layer's project reader, which reports a file it
// cannot use through the message service (the library's log) and loads nothing halfway (nor a
// project holding a value its field refuses: that model would not be the file's), and saves
// them through its project writer (a temporary file renamed over the old one: a failed save leaves
// the previous file as it was). A model file of an older version (recognised by its stream
// signature) is read and converted to a project as the desktop program does; one whose reading
// broke off is not loaded.
#include <cstdlib>
#include <filesystem>

#include "api/apilibrary.h"
#include "app/legacymodel.h"
#include "kernel/thermo/vyntypes.h"
#include "support/projectpaths.h"
#include "support/strutils.h"

namespace vyn::api {

namespace {

std::shared_ptr<TModelform> OpenProjectFile(const std::string& FileName, bool /*DoShowProgress*/) {
  std::error_code Ec;
  if (FileName.empty()) {
    LogError("Cannot open the model: no file name was given");
    return nullptr;
  }
  // A device or a FIFO is never read (it would not end, or not begin).
  if (!std::filesystem::is_regular_file(FileName, Ec)) {
    LogError("Cannot open the model: \"" + FileName + "\" " +
             (std::filesystem::exists(FileName, Ec) ? "is no regular file" : "not found"));
    return nullptr;
  }
  auto Model = std::make_shared<TModelform>();
  if (IsLegacyModelFile(FileName)) {
    // The conversion note names the user the library runs for.
    std::string User = VynUserIDstr;
    if (User.empty())
      if (const char* Login = std::getenv("USER")) User = Login;
    TModelform::TLoadRefusalScope Refusals(*Model);
    if (!OpenLegacyModelFile(FileName, *Model, User)) return nullptr;
    Refusals.Report();
  } else if (!Model->OpenProjectFile(FileName)) {
    return nullptr;
  }
  // A value of the file that its field refused leaves the field's own value in the model: that
  // model is not the one the file describes, and nothing calculated from it would be the file's.
  if (!Model->LoadRefusals.empty()) {
    LogError("Cannot open the model: " + FileName + " holds " +
             std::to_string(Model->LoadRefusals.size()) +
             " value(s) that the model refuses; first: " + Model->LoadRefusals.front().Text());
    return nullptr;
  }
  return Model;
}

bool SaveProjectFile(TModelform& Model) { return Model.SaveProject(false); }

}  // namespace

bool SaveModelAs(TModelform& Model, const std::string& FileName, std::string& Warning) {
  Warning.clear();
  const std::string Ext = UpperCase(std::filesystem::path(FileName).extension().string());
  if (Ext == ".MDLOLD") {
    Model.LastSaveError = "Cannot save the model as " + FileName +
                          ": files ending in .MDLOLD keep the original of an older model file and "
                          "are never overwritten.";
    return false;
  }
  if (Ext != ".MDL") return Model.SaveProjectAs(FileName);
  Model.LastSaveError.clear();
  const std::string Target = AbsoluteProjectFileName(FileName);
  // The library's model has no window: the file records the place a new model window takes.
  const TLegacyWindowRect NewWindow{40, 120, 900, 600};
  std::string Error;
  if (!WriteLegacyModelFile(Target, Model, LegacyModelVersionText(), NewWindow, Error)) {
    Model.LastSaveError = "Saving model file " + Target + " failed; the file is as it was before.\r\n" + Error;
    return false;
  }
  Model.ProjectFileName = Target;
  Model.SetChangeStatus(false, ctModel);
  Warning = LegacyModelOmissionsWarning(Target, Model);
  return true;
}

TModelFileServices& ModelFileServices() {
  static TModelFileServices Services{OpenProjectFile, SaveProjectFile};
  return Services;
}

void ResetModelFileServices() { ModelFileServices() = {OpenProjectFile, SaveProjectFile}; }

}  // namespace vyn::api
