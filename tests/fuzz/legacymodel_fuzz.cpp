// A model file of an older version as the main window opens it: whatever the bytes, the reader
// reads the model, keeps what it could read or refuses the file with a message; it never crashes,
// hangs or allocates by a count or length it has not read.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/allclasses.h"
#include "app/legacymodel.h"
#include "app/mainfrm.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/fieldform.h"
#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  static const std::string File = [] {
    InitKernel();
    RegisterAllClasses();
    char Tmpl[] = "/tmp/vyn-legacymodel-fuzz-XXXXXX";
    const int Fd = ::mkstemp(Tmpl);
    if (Fd >= 0) ::close(Fd);
    return std::string(Tmpl);
  }();
  static TScopedHeadlessMessages Messages;
  static THeadlessFormPresenter Presenter;
  static TMainFrm Main;
  SetFormPresenter(&Presenter);
  Messages->Clear();
  {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  auto Window = std::make_unique<TModelWindow>();
  bool Aborted = false;
  ReadModelFromFileStream(Main, File, Aborted, Window, false);
  return 0;
}
