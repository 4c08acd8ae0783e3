// Fuzz harness of the equation controls' project data: a component element read into the power
// control (fields, schedule table, "TMapGrid" maps), the constants table (its rows then evaluated:
// names and expressions are the project's text) and the other equation control forms, each
// written again afterwards: what a form writes as read reads back into a fresh form of its class
// that writes the same again (an evaluation may fill in what the form shows of its maps). Each form
// then shows and closes (Cancel leaves it as found) and runs as far as it can alone in a model (a
// design point and an off-design evaluation), and the run leaves what a save stores of its inputs
// as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/controls/constexprform.h"
#include "components/controls/eqctrlpwrsched.h"
#include "components/controls/eqctrlregistration.h"
#include "model/modelform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"
#include "tests/fuzz/fuzzsupport.h"

using vyn::fuzz::TQuietMessages;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TQuietMessages Quiet;
  static const bool Registered = [] {
    vyn::RegisterModelClasses();
    vyn::RegisterEquationControlClasses();
    return true;
  }();
  (void)Registered;
  vyn::SetMessageService(&Quiet);
  vyn::TXmlDocument Doc;
  if (!vyn::fuzz::LoadXmlInput(Data, Size, Doc)) return 0;
  const vyn::TXmlNode Root = Doc.Root();
  for (const char* Class : {"TGenPwrCtrlSchedForm", "TConstExprForm", "TSchedEqCtrlForm",
                            "TLimitSchedEqCtrlForm", "TDPEqCtrlForm", "TAddOutpValForm",
                            "TTransferFunctionForm"}) {
    // Each form alone in a model of its own, to be run.
    vyn::TModelform Model;
    vyn::fuzz::QuietModel(Model);
    vyn::TVyncompform& F = *vyn::test::AddPanel(Model, "C", Class, {}, vyn::ctModelComp, 0).Compform();
    std::string Once;  // what the form writes as read, before its values are evaluated
    try {
      if (!F.ReadFromXML(Root, false)) continue;
      F.AfterLoad();
      Once = vyn::fuzz::FormXml(F);
      if (auto* C = dynamic_cast<vyn::TConstExprForm*>(&F)) C->CalculateValues();
      if (auto* P = dynamic_cast<vyn::TGenPwrCtrlSchedForm*>(&F)) {
        (void)P->InitMaps();
        double V = 0;
        (void)P->GetSchedValuefromMapGrid(vyn::cmSteadyState, V);
      }
    } catch (const std::exception&) {
      // A failed evaluation of the project's expressions is raised to the caller by design.
    }
    (void)vyn::fuzz::FormXml(F);
    if (Once.empty()) continue;
    auto Again = std::make_unique<vyn::TVyncomp>(&Model);
    Again->Formclassname = Class;
    VYN_FUZZ_CHECK(Again->CompformCreate());
    vyn::TXmlDocument Back;
    Back.LoadFromString(Once);
    VYN_FUZZ_CHECK(Again->Compform()->ReadFromXML(Back.Root(), false));
    Again->Compform()->AfterLoad();
    VYN_FUZZ_CHECK(vyn::fuzz::FormXml(*Again->Compform()) == Once);
    {
      vyn::TScopedHeadlessMessages Msgs;
      vyn::fuzz::CheckShowsAndCloses(F, *Msgs);
    }
    vyn::fuzz::RunDesignAndOffDesign(Model, {&F});
  }
  return 0;
}
