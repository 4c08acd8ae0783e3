// Every component form a project may name, read from the component's element of a project file
// ("TVyncomp" with its "FormClassName" and the form's data in "CompForm"). Whatever the element
// holds, the read succeeds or reports an error, and the form is left in a state that saves,
// reports, and shows and closes with Cancel and with OK without any error; what it writes reads
// back into a fresh component of its class that writes the same again. The component then runs as
// far as it can alone (a design point and an off-design evaluation), and the run leaves what a
// save stores of its inputs as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/allclasses.h"
#include "kernel/compbase/vyncompform.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/project/complib.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"

using namespace vyn;

namespace {

// The kernel and every class a project may name, once.
bool Registered() {
  static const bool Done = [] {
    InitKernel();
    RegisterAllClasses();
    return true;
  }();
  return Done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 32768) return 0;
  if (!Registered()) return 0;
  TScopedHeadlessMessages Msgs;
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EXmlError&) {
    return 0;
  }
  if (Doc.Root().IsNull()) return 0;
  // Components of a class the program places (one with a palette panel).
  const std::string Class = Doc.Root().AttributeByName("FormClassName");
  if (!VyncompformRegistry().IsRegistered(Class) || !ComponentPalette().FindPanel(Class)) return 0;

  TModelform M;
  fuzz::QuietModel(M);  // no result table files; the lone component runs as far as it can
  TVyncompform& F = *PlacePaletteComponent(M, Class, "C", 0, 0).Compform();
  if (TXmlNode Node = Doc.Root().NodeByName("CompForm")) F.ReadFromXML(Node, true);
  F.AfterLoad();

  const std::string Once = fuzz::FormXml(F);
  {
    TXmlDocument Back;
    Back.LoadFromString(Once);
    TModelform M2;
    M2.OnEnsureOutputTablesDefined = nullptr;
    TVyncompform& Again = *PlacePaletteComponent(M2, Class, "C", 0, 0).Compform();
    Again.ReadFromXML(Back.Root(), true);
    Again.AfterLoad();
    VYN_FUZZ_CHECK(fuzz::FormXml(Again) == Once);
  }
  TStrings Lines;
  F.GeneralDataToLines(Lines);
  F.DesignDataToLines(Lines);
  F.FormDataToLines(Lines);

  fuzz::CheckShowsAndCloses(F, *Msgs);
  // Components that write files named by what was read are not run: a fuzzer's input would put
  // them anywhere.
  if (Class != "TOutputFileForm" && Class != "TAPIInterfaceCompForm") fuzz::RunDesignAndOffDesign(M, {&F});
  return 0;
}
