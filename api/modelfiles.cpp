// The library's project reader and writer.
//
// The model opens project files through the model layer's project reader, which reports a file it
// cannot use through the message service (the library's log) and loads nothing halfway, and saves
// them through its project writer (a temporary file renamed over the old one: a failed save leaves
// the previous file as it was).
#include <filesystem>

#include "api/apilibrary.h"

namespace vyn::api {

namespace {

std::shared_ptr<TModelform> OpenProjectFile(const std::string& FileName, bool /*DoShowProgress*/) {
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(FileName, Ec)) {
    LogError("Cannot open the model: file \"" + FileName + "\" not found");
    return nullptr;
  }
  auto Model = std::make_shared<TModelform>();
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
