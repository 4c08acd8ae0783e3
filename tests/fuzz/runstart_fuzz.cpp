// The run's start over models users build (tests/fuzz/runstartmodel.h: a source, an intercooler
// and an exhaust nozzle with the controls, the manual case control and the output file the input
// names, each placed as the palette places it). Then a design point and an off-design
// evaluation, each started as the program starts a run (the model's check, then CalcStart: one
// driver per value, a control binding only a component that reads its kind, the case control's
// rows, the output file's rows). Whatever the input: a start that is refused says why; a started
// run evaluates its point or fails with a message, never with a result that is not a number;
// nothing a run does changes a stored input of any form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/controls/casectrl.h"
#include "components/controls/inpctrlregistration.h"
#include "components/gaspath/registration.h"
#include "maps/mapowner.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"
#include "tests/fuzz/runstartmodel.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const auto Register = [] {
    RegisterMapClasses();
    RegisterGasPathClasses();
    RegisterInputControlClasses();
    RegisterCaseControlClasses();
  };
  TXmlDocument Doc;
  if (!fuzz::StartRun(Data, Size, Register, Doc)) return 0;
  static fuzz::TCountingMessages Messages;
  SetMessageService(&Messages);
  Messages.Said.clear();
  static const std::string Folder = fuzz::ScratchFolder("vyn-runstart-fuzz");
  fuzz::RunStartInput(Doc.Root(), Folder, Messages);
  return 0;
}
