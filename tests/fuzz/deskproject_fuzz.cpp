// A project file as the desktop program opens it: the main window's own reader (the first line
// that tells a project from an older model file, the docking layout stored with the project, the
// enciphered project deciphered with the passphrase the person types, here "fuzz"), then the model
// taking the project over as the model window does. Whatever the file holds, the reader opens it
// or refuses it with a message; a refused project leaves no window behind, an opened one holds a
// reference model, and a docking layout taken from it is a "Docking" element (any letter case, as
// the reader finds it). A save gives back what was read: the project the model opened, saved, read
// again by the main window's reader and saved again, is the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/allclasses.h"
#include "app/appfolders.h"
#include "app/mainfrm.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/options/passphrasedlg.h"
#include "numfields/fieldform.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using namespace vyn;

std::string Folder;

// One clock for every save, so that two saves of one project are the same text.
TDateTime FixedClock() { return 45000.5; }

// The person at the passphrase dialog types "fuzz"; every other dialog is answered with OK (or
// Cancel where OK is refused), and nothing is kept from run to run.
class TTypingPresenter : public IFormPresenter {
 public:
  TModalResult ShowModal(TFieldForm& Form) override {
    if (auto* D = dynamic_cast<TProjectPassphraseDialogForm*>(&Form)) D->boxPassphrase->SetText("fuzz");
    if (!Form.CloseWith(mrOk)) Form.CloseWith(mrCancel);
    return Form.ModalResult();
  }
  void ShowHelp(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Settings, application data and documents of a home of the harness's own.
  Folder = fuzz::ScratchFolder("vyn-deskproject-fuzz");
  for (const char* Var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    ::setenv(Var, (Folder + "/" + Var).c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (Folder + "/etc").c_str(), 1);
  InitApplicationFolders(Folder + "/prog");
  InitKernel();
  RegisterAllClasses();
  static TTypingPresenter Presenter;
  SetFormPresenter(&Presenter);
  static fuzz::TQuietMessages Quiet;
  SetMessageService(&Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The main window lives for the whole run, as in the program.
  static TMainFrm* Main = new TMainFrm;
  const std::string File = Folder + "/project.mxl";
  std::ofstream(File, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));

  auto Window = std::make_unique<TModelWindow>();
  bool Aborted = false, IsXmlFile = false;
  const bool Ok = Main->ReadProjectFromXMLFile(File, Aborted, IsXmlFile, Window, false, false);
  // Not a project: the older model file's reader takes it (a harness of its own).
  if (!Ok && !IsXmlFile) return 0;
  if (!Ok) {
    VYN_FUZZ_CHECK(!Window);
    return 0;
  }
  VYN_FUZZ_CHECK(Window && Window->ProjectXmlDoc);
  VYN_FUZZ_CHECK(!Window->ProjectXmlDoc->Root().NodeByName("ReferenceModel").IsNull());
  if (!Window->DockingLayoutXml.empty()) {
    TXmlDocument Layout;
    Layout.LoadFromString(Window->DockingLayoutXml);  // what the reader took must read back
    VYN_FUZZ_CHECK(XmlSameName(Layout.Root().Name(), "Docking"));
  }
  // The model window takes the project over and loads its selected node.
  TModelform& M = Window->Model();
  M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
  M.ProjectClock = FixedClock;
  if (!M.OpenProjectText(Window->ProjectXmlDoc->SaveToString(), File)) return 0;
  // A save that is refused (a passphrase the dialog does not confirm, say) writes nothing.
  const std::string Saved = Folder + "/saved.mxl";
  if (!M.SaveProjectAs(Saved)) return 0;
  const std::string Once = M.ProjectXmlDoc.SaveToString();
  auto Again = std::make_unique<TModelWindow>();
  VYN_FUZZ_CHECK(Main->ReadProjectFromXMLFile(Saved, Aborted, IsXmlFile, Again, false, false));
  TModelform& M2 = Again->Model();
  M2.OnEnsureOutputTablesDefined = nullptr;
  M2.ProjectClock = FixedClock;
  VYN_FUZZ_CHECK(M2.OpenProjectText(Again->ProjectXmlDoc->SaveToString(), Saved));
  VYN_FUZZ_CHECK(M2.SaveProjectAs(Saved));
  VYN_FUZZ_CHECK(M2.ProjectXmlDoc.SaveToString() == Once);
  return 0;
}
