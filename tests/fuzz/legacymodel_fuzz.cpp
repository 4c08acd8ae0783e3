// A model file of an older version as the main window opens it: whatever the bytes, the reader
// reads the model, keeps what it could read or refuses the file with a message; it never crashes,
// hangs or allocates by a count or length it has not read. A model read whole is written as a model
// file, read again and written again: the two files are the same bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/allclasses.h"
#include "app/legacymodel.h"
#include "app/mainfrm.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/fieldform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

namespace {

void WriteFile(const std::string& File, const char* Data, std::size_t Size) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out.write(Data, static_cast<std::streamsize>(Size));
}

std::string ModelFileBytes(vyn::TModelWindow& W) {
  std::ostringstream Out;
  vyn::WriteLegacyModel(Out, W.Model(), vyn::LegacyModelVersionText(), {W.Left, W.Top, W.Width, W.Height});
  return Out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  static const std::string File = [] {
    InitKernel();
    RegisterAllClasses();
    return fuzz::ScratchFolder("vyn-legacymodel-fuzz") + "/model.mdl";
  }();
  static TScopedHeadlessMessages Messages;
  static THeadlessFormPresenter Presenter;
  static TMainFrm Main;
  SetFormPresenter(&Presenter);
  Messages->Clear();
  WriteFile(File, reinterpret_cast<const char*>(Data), Size);
  auto Window = std::make_unique<TModelWindow>();
  bool Aborted = false;
  if (!ReadModelFromFileStream(Main, File, Aborted, Window, false)) return 0;
  const std::string Written = ModelFileBytes(*Window);
  WriteFile(File, Written.data(), Written.size());
  auto Again = std::make_unique<TModelWindow>();
  VYN_FUZZ_CHECK(ReadModelFromFileStream(Main, File, Aborted, Again, false));
  VYN_FUZZ_CHECK(ModelFileBytes(*Again) == Written);
  return 0;
}
