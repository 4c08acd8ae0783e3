// The program's own small tables in the user's application folder, whatever a file there holds:
// the graph templates (read when a model's output options are made, listed and applied by a graph
// frame) and the three security-marking phrase lists. The first byte chooses the table, the rest
// is the file. A table opens or is refused with a message, never beyond its records: an open one
// lists a template name for every record, or a phrase for every record. With
// VYN_FUZZ_PROGRAMTABLES_SEEDS=<folder> set, the harness writes the tables as the program creates
// them there as seeds (a template added), then fuzzes as usual.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphs/recordcanvas.h"
#include "model/graphframes/xygraphframe.h"
#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "model/output/outputpaths.h"
#include "model/output/programtables.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

void RemoveTable(const std::string& File) {
  for (const char* Side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(File + Side);
}

// Each table as the program creates it, the choice byte in front.
void WriteSeeds(const std::string& Folder) {
  for (int Which = 0; Which < 4; ++Which) {
    const std::string File = Which == 3 ? GraphTemplatesFileName() : SecurityPhraseFileName(TSecurityPhraseList(Which));
    RemoveTable(File);
    TVynTable T;
    std::string Error;
    if (Which == 3) {
      if (!OpenGraphTemplates(T, Error)) std::abort();
      T.Append();
      for (int f = 0; f < 8; ++f) T.SetString(f, f == 0 ? "Thrust" : f == 1 ? "Point" : f == 2 ? "FN" : "");
      if (!T.Post(Error)) std::abort();
    } else if (!OpenSecurityPhraseTable(T, TSecurityPhraseList(Which), Error)) {
      std::abort();
    }
    T.Close();
    std::ifstream In(File, std::ios::binary);
    std::ofstream(Folder + "/" + std::filesystem::path(File).filename().string(), std::ios::binary)
        << char(Which) << In.rdbuf();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string Folder = fuzz::ScratchFolder("vyn-programtables-fuzz");
  ::setenv("HOME", Folder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
  std::filesystem::create_directories(UserAppFolder());
  if (const char* Seeds = std::getenv("VYN_FUZZ_PROGRAMTABLES_SEEDS")) WriteSeeds(Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TScopedHeadlessMessages Messages;
  Messages->Clear();
  fuzz::TFuzzInput In(Data, Size);
  const int Which = In.Choice() % 4;
  const std::string File = Which == 3 ? GraphTemplatesFileName() : SecurityPhraseFileName(TSecurityPhraseList(Which));
  RemoveTable(File);
  const std::string Bytes = In.Rest();
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;

  if (Which < 3) {
    TVynTable T;
    std::string Error;
    if (!OpenSecurityPhraseTable(T, TSecurityPhraseList(Which), Error)) {
      VYN_FUZZ_CHECK(!Error.empty());
      return 0;
    }
    VYN_FUZZ_CHECK(SecurityPhrases(T).size() == static_cast<std::size_t>(T.RecordCount()));
    return 0;
  }
  // A model's output options open the templates as they are made.
  TModelform M;
  TVynTable& T = M.OutpOptions->GraphTemplTable;
  if (!T.Active()) {
    VYN_FUZZ_CHECK(!Messages->Messages().empty());
    return 0;
  }
  TXYGraphFrame Frame("StStGraphFrame");
  try {
    Frame.InitializeGraphFrame(&M, *M.StStGraphSets);
    Frame.TemplateComboBoxDropDown();
    const std::vector<std::string> Names = Frame.TemplateComboBox->Items();
    VYN_FUZZ_CHECK(Names.size() == static_cast<std::size_t>(T.RecordCount()));
    // Each template applied to the graph (the first few), which draws or refuses by name.
    for (std::size_t i = 0; i < Names.size() && i < 8; ++i) {
      Frame.TemplateComboBox->SetText(Names[i]);
      Frame.TemplateComboBoxClick();
      TRecordingCanvas C;
      Frame.Graph.DrawToTheMetaFile(C);
    }
  } catch (const EGraphError&) {
  }
  Frame.FinalizeGraphFrame();
  return 0;
}
