// A model file of an older version converted to a project, both ways the program does it: the
// library's OpenLegacyModelFile (read, then made the reference model of a new project), and the
// desktop program's reader with the conversion of its model window. Whatever the bytes, the file
// is refused with a message or read whole and converted; a converted model is a project with a
// reference model whose text opens again as a project. The model opened is the model converted:
// written whole as the conversion writes it, it gives the same text (what the open derives for its
// windows the conversion derived already), and the project opened saves (its log line aside) as
// the same text.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// One clock for every project written, so that two writes of one model are the same text.
TDateTime FixedClock() { return 45000.5; }

// The document's text without the logs (a save adds a line to the log of the node it saves).
std::string WithoutLogs(const TXmlDocument& Doc) {
  TXmlDocument Copy;
  Copy.LoadFromString(Doc.SaveToString());
  std::vector<TXmlNode> Logs;
  fuzz::ForElements(Copy.Root(), 1 << 20, [&](const TXmlNode& N) {
    if (N.Name() == "Log") Logs.push_back(N);
  });
  for (TXmlNode& L : Logs) L.Parent().NodeRemove(L);
  return Copy.SaveToString();
}

// The converted project holds a reference model; its text opens again to the model converted, and
// the project opened saves the same.
void CheckConverted(TModelform& M) {
  VYN_FUZZ_CHECK(!M.ProjectXmlDoc.Root().NodeByName("ReferenceModel").IsNull());
  const std::string Text = M.ProjectXmlDoc.SaveToString();
  TModelform Again;
  Again.OnEnsureOutputTablesDefined = nullptr;
  Again.ProjectClock = FixedClock;
  VYN_FUZZ_CHECK(Again.OpenProjectText(Text, M.ProjectFileName));
  Again.SaveProjectToNewXML();
  VYN_FUZZ_CHECK(Again.ProjectXmlDoc.SaveToString() == Text);
  // The program's save of the node opened, as if the person had changed something.
  Again.SetChangeStatus(true, ctInput);
  VYN_FUZZ_CHECK(Again.SaveCfg());
  TXmlDocument Converted;
  Converted.LoadFromString(Text);
  VYN_FUZZ_CHECK(WithoutLogs(Again.ProjectXmlDoc) == WithoutLogs(Converted));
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
    M.ProjectClock = FixedClock;
    if (OpenLegacyModelFile(File, M, "fuzz")) CheckConverted(M);
  }
  // The desktop program's way: the window's model, converted with its window.
  auto Window = std::make_unique<TModelWindow>();
  Window->Model().ProjectClock = FixedClock;
  bool Aborted = false;
  if (ReadModelFromFileStream(Main, File, Aborted, Window, false)) {
    Window->ProjectFileName = File;
    ConvertLegacyModelToProject(*Window, "fuzz");
    VYN_FUZZ_CHECK(Window->ProjectXmlDoc != nullptr);
    CheckConverted(Window->Model());
  }
  return 0;
}
