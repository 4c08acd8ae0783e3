// The library's project reader and writer.
//
// The model opens project files through the model layer's project reader, which reports a file it
// cannot use through the message service (the library's log) and loads nothing halfway, and saves
// them through its project writer (a temporary file renamed over the old one: a failed save leaves
// the previous file as it was). A model file of an older version (recognised by its stream
// signature) is read and converted to a project as the desktop program does; one whose reading
// broke off is not loaded.
#include <cstdlib>
#include <filesystem>

#include "api/apilibrary.h"
#include "app/legacymodel.h"
#include "kernel/thermo/vyntypes.h"

namespace vyn::api {

namespace {

std::shared_ptr<TModelform> OpenProjectFile(const std::string& FileName, bool /*DoShowProgress*/) {
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(FileName, Ec)) {
    LogError("Cannot open the model: file \"" + FileName + "\" not found");
    return nullptr;
  }
  auto Model = std::make_shared<TModelform>();
  if (IsLegacyModelFile(FileName)) {
    // The conversion note names the user the library runs for.
    std::string User = VynUserIDstr;
    if (User.empty())
      if (const char* Login = std::getenv("USER")) User = Login;
    return OpenLegacyModelFile(FileName, *Model, User) ? Model : nullptr;
  }
  if (!Model->OpenProjectFile(FileName)) return nullptr;
  return Model;
}

bool SaveProjectFile(TModelform& Model) { return Model.SaveProject(false); }

}  // namespace

TModelFileServices& ModelFileServices() {
  static TModelFileServices Services{OpenProjectFile, SaveProjectFile};
  return Services;
}

void ResetModelFileServices() { ModelFileServices() = {OpenProjectFile, SaveProjectFile}; }

}  // namespace vyn::api
