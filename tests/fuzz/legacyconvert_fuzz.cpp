// A model file of an older version converted to a project, both ways the program does it: the
// library's OpenLegacyModelFile (read, then made the reference model of a new project), and the
// desktop program's reader with the conversion of its model window. Whatever the bytes, the file
// is refused with a message or read whole and converted; a converted model is a project with a
// reference model whose text opens again as a project, and the project opened saves as the same
// text (the open rewrites nothing of what the conversion wrote).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/allclasses.h"
#include "app/legacymodel.h"
#include "app/mainfrm.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "numfields/fieldform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

std::string File;

// The converted project holds a reference model, and its text opens again and saves the same.
void CheckConverted(TModelform& M) {
  VYN_FUZZ_CHECK(!M.ProjectXmlDoc.Root().NodeByName("ReferenceModel").IsNull());
  const std::string Text = M.ProjectXmlDoc.SaveToString();
  TModelform Again;
  Again.OnEnsureOutputTablesDefined = nullptr;
  VYN_FUZZ_CHECK(Again.OpenProjectText(Text, "converted.mxl"));
  VYN_FUZZ_CHECK(Again.ProjectXmlDoc.SaveToString() == Text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  File = fuzz::ScratchFolder("vyn-legacyconvert-fuzz") + "/model.mdl";
  InitKernel();
  RegisterAllClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TScopedHeadlessMessages Messages;
  static THeadlessFormPresenter Presenter;
  static TMainFrm Main;
  SetFormPresenter(&Presenter);
  Messages->Clear();
  std::ofstream(File, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));

  // The library's way.
  {
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    if (OpenLegacyModelFile(File, M, "fuzz")) CheckConverted(M);
  }
  // The desktop program's way: the window's model, converted with its window.
  auto Window = std::make_unique<TModelWindow>();
  bool Aborted = false;
  if (ReadModelFromFileStream(Main, File, Aborted, Window, false)) {
    Window->ProjectFileName = File;
    ConvertLegacyModelToProject(*Window, "fuzz");
    VYN_FUZZ_CHECK(Window->ProjectXmlDoc != nullptr);
    CheckConverted(Window->Model());
  }
  return 0;
}
