// A recuperator, an intercooler and installation effects read from project XML (the children
// "Recup", "IntCool" and "InstallEffects" of the document element), then used: one design point
// and one off-design evaluation of a model where two sources feed the recuperator and a third the
// intercooler, and their reports. Whatever the fields hold, each form saved gives back what was
// read, each shown and cancelled is left as it was, the evaluations end with a result or a
// failure, never with a heat flux or temperature that is not a number, and they leave the stored
// inputs of the three forms as read.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/gaspath/installeffects.h"
#include "components/gaspath/intcool.h"
#include "components/gaspath/recup.h"
#include "components/gaspath/registration.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using namespace vyn;
using fuzz::TTestSource;
using test::AddPanel;
using test::JoinAtStation;

bool Finite(const THeatExchangerform& F) {
  return std::isfinite(F.Q1) && std::isfinite(F.Q2) && std::isfinite(F.Out1.Tt) &&
         std::isfinite(F.Out2.Tt);
}

// Two sources feed the recuperator and a third the intercooler; the installation effects stand apart.
struct THeatExchangers {
  THXForm* R;
  TIntCoolForm* I;
  TInstallEffectsForm* E;
  std::array<TVyncompform*, 3> Forms() const { return {R, I, E}; }
};
THeatExchangers PlaceHeatExchangers(TModelform& M) {
  fuzz::QuietModel(M);
  TVyncomp& Cold = AddPanel(M, "Cold", "TTestSource", {ltOut1}, ctModelComp, 0);
  TVyncomp& Hot = AddPanel(M, "Hot", "TTestSource", {ltOut1}, ctModelComp, 100);
  TVyncomp& Rec = AddPanel(M, "Recup", "THXForm", {ltIn1, ltIn2, ltOut1, ltOut2}, ctModelComp, 200);
  TVyncomp& Gas = AddPanel(M, "Gas", "TTestSource", {ltOut1}, ctModelComp, 300);
  TVyncomp& IC = AddPanel(M, "IC", "TIntCoolForm", {ltIn1, ltOut1}, ctModelComp, 400);
  TVyncomp& IE = AddPanel(M, "IE", "TInstallEffectsForm", {}, ctNoLink, 500);
  JoinAtStation(Cold, ltOut1, Rec, ltIn1, 3);
  JoinAtStation(Hot, ltOut1, Rec, ltIn2, 6);
  JoinAtStation(Gas, ltOut1, IC, ltIn1, 12);
  for (TVyncomp* P : {&Cold, &Gas}) {
    dynamic_cast<TTestSource&>(*P->Compform()).Tt = 400;
    dynamic_cast<TTestSource&>(*P->Compform()).Pt = 3e5;
  }
  Rec.GetLink(ltOut1)->SetStation(31);
  Rec.GetLink(ltOut2)->SetStation(7);
  IC.GetLink(ltOut1)->SetStation(13);
  dynamic_cast<TTestSource&>(*Hot.Compform()).Tt = 800;
  dynamic_cast<TTestSource&>(*Hot.Compform()).Pt = 1.1e5;
  return {&dynamic_cast<THXForm&>(*Rec.Compform()), &dynamic_cast<TIntCoolForm&>(*IC.Compform()),
          &dynamic_cast<TInstallEffectsForm&>(*IE.Compform())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The components' classes beside the model's.
  const auto Register = [] {
    RegisterMapClasses();
    RegisterGasPathClasses();
  };
  TXmlDocument Doc;
  if (!fuzz::StartRun(Data, Size, Register, Doc)) return 0;
  const TXmlNode Root = Doc.Root();

  TModelform M;
  const THeatExchangers H = PlaceHeatExchangers(M);
  THXForm& R = *H.R;
  TIntCoolForm& I = *H.I;
  if (TXmlNode N = Root.NodeByName("Recup")) R.ReadFromXML(N, false);
  if (TXmlNode N = Root.NodeByName("IntCool")) I.ReadFromXML(N, false);
  if (TXmlNode N = Root.NodeByName("InstallEffects")) H.E->ReadFromXML(N, false);
  for (TVyncompform* F : H.Forms()) F->AfterLoad();
  {
    TModelform Fresh;
    const THeatExchangers Again = PlaceHeatExchangers(Fresh);
    for (std::size_t f = 0; f < 3; ++f)
      VYN_FUZZ_CHECK(fuzz::WritesBackTheSame(*Again.Forms()[f], fuzz::FormXml(*H.Forms()[f])));
  }
  {
    TScopedHeadlessMessages Msgs;
    for (TVyncompform* F : H.Forms()) fuzz::CheckShowsAndCloses(*F, *Msgs);
  }

  fuzz::RunDesignAndOffDesign(
      M, {H.R, H.I, H.E}, [&] { return Finite(R) && Finite(I); },
      [&] {
        return Finite(R) && Finite(I) && std::isfinite(M.TotalDSpill) &&
               std::isfinite(M.TotalDAftbody);
      });
  TStrings Lines;
  for (TVyncompform* F : H.Forms()) {
    F->GeneralDataToLines(Lines);
    F->DesignDataToLines(Lines);
    F->FormDataToLines(Lines);
  }
  return 0;
}
