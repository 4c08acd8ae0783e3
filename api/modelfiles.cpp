// The library's project reader and writer.
//
// The model opens and saves project files through the model layer's project reader and writer;
// this build has neither yet, so opening and saving say so by name and fail (nothing is written,
// a previous file stays as it was).
#include <filesystem>

#include "api/apilibrary.h"

namespace vyn::api {

namespace {

std::shared_ptr<TModelform> OpenProjectFile(const std::string& FileName, bool /*DoShowProgress*/) {
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(FileName, Ec))
    LogError("Cannot open the model: file \"" + FileName + "\" not found");
  else
    LogError("Cannot open the model \"" + FileName +
             "\": this build of the library has no project reader");
  return nullptr;
}

bool SaveProjectFile(TModelform& /*Model*/) {
  LogError("Cannot save the model: this build of the library has no project writer");
  return false;
}

}  // namespace

TModelFileServices& ModelFileServices() {
  static TModelFileServices Services{OpenProjectFile, SaveProjectFile};
  return Services;
}

void ResetModelFileServices() { ModelFileServices() = {OpenProjectFile, SaveProjectFile}; }

}  // namespace vyn::api
