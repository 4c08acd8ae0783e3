// Runs where a control drives another component: a source feeds an intercooler whose coolant an
// intercooler control may set, and behind it an exhaust nozzle whose throat a nozzle control may
// set. The four forms are read from project XML (the children "IntCool", "ICCtrl", "Nozzle" and
// "NozzleCtrl" of the document element), then one design point and one off-design evaluation run.
// Whatever the fields hold: each form saved gives back what was read, the control input links
// show as the stored options say (as a drop, a load and a click leave them), the evaluations end
// with a result or a failure, never with a heat flux, temperature or thrust that is not a number,
// and they leave the stored inputs of every form as read.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "components/controls/inpctrlregistration.h"
#include "components/controls/nozzlectrl.h"
#include "components/controls/simplectrl.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/intcool.h"
#include "components/gaspath/registration.h"
#include "maps/mapowner.h"
#include "model/modelform.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using namespace vyn;
using fuzz::TTestSource;
using test::AddPanel;
using test::JoinAtStation;

struct TDriven {
  TIntCoolForm* IC;
  TICCtrlForm* ICCtrl;
  TExhNozzleForm* Nozzle;
  TNozzleCtrlForm* NozzleCtrl;
  std::array<TVyncompform*, 4> Forms() const { return {IC, ICCtrl, Nozzle, NozzleCtrl}; }
};

TDriven PlaceDriven(TModelform& M) {
  fuzz::QuietModel(M);
  TVyncomp& Src = AddPanel(M, "Source", "TTestSource", {ltOut1}, ctModelComp, 0);
  TVyncomp& IC = AddPanel(M, "IC", "TIntCoolForm", {ltIn1, ltOut1, ltCtrlin}, ctModelComp, 100);
  TVyncomp& ICC = AddPanel(M, "ICCtrl", "TICCtrlForm", {ltCtrlout}, ctModelComp, 200);
  TVyncomp& Noz = AddPanel(M, "Nozzle", "TExhNozzleForm", {ltIn1, ltCtrlin}, ctModelComp, 300);
  TVyncomp& NC = AddPanel(M, "NozzleCtrl", "TNozzleCtrlForm", {ltCtrlout}, ctModelComp, 400);
  JoinAtStation(Src, ltOut1, IC, ltIn1, 2);
  JoinAtStation(IC, ltOut1, Noz, ltIn1, 3);
  JoinAtStation(ICC, ltCtrlout, IC, ltCtrlin, 11);
  JoinAtStation(NC, ltCtrlout, Noz, ltCtrlin, 12);
  auto& S = dynamic_cast<TTestSource&>(*Src.Compform());
  S.W = 10;
  S.Tt = 400;
  S.Pt = 3e5;
  TDriven D{&dynamic_cast<TIntCoolForm&>(*IC.Compform()), &dynamic_cast<TICCtrlForm&>(*ICC.Compform()),
             &dynamic_cast<TExhNozzleForm&>(*Noz.Compform()),
             &dynamic_cast<TNozzleCtrlForm&>(*NC.Compform())};
  // A coolant that runs, unless the input says otherwise.
  D.IC->WdesCoolantFld().SetValue(2);
  D.IC->TindesCoolantFld().SetValue(300);
  D.IC->Qdes().SetValue(80e3);
  return D;
}

bool Finite(const TDriven& D) {
  return std::isfinite(D.IC->Q1) && std::isfinite(D.IC->Q2) && std::isfinite(D.IC->Out1.Tt) &&
         std::isfinite(D.IC->Out2.Tt) && std::isfinite(D.Nozzle->Out1.Tt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const auto Register = [] {
    RegisterMapClasses();
    RegisterGasPathClasses();
    RegisterInputControlClasses();
  };
  TXmlDocument Doc;
  if (!fuzz::StartRun(Data, Size, Register, Doc)) return 0;
  const TXmlNode Root = Doc.Root();

  TModelform M;
  const TDriven D = PlaceDriven(M);
  const char* Names[4] = {"IntCool", "ICCtrl", "Nozzle", "NozzleCtrl"};
  for (std::size_t f = 0; f < 4; ++f)
    if (TXmlNode N = Root.NodeByName(Names[f])) D.Forms()[f]->ReadFromXML(N, false);
  for (TVyncompform* F : D.Forms()) F->AfterLoad();
  {
    TModelform Fresh;
    const TDriven Again = PlaceDriven(Fresh);
    for (std::size_t f = 0; f < 4; ++f)
      VYN_FUZZ_CHECK(fuzz::WritesBackTheSame(*Again.Forms()[f], fuzz::FormXml(*D.Forms()[f])));
  }
  // The intercooler's control input shows exactly while its box asks for the control.
  VYN_FUZZ_CHECK(D.IC->Owner()->GetLink(ltCtrlin)->Visible ==
                 D.IC->IntCoolerExternalControl().Checked());

  fuzz::RunDesignAndOffDesign(M, {D.IC, D.ICCtrl, D.Nozzle, D.NozzleCtrl}, [&] { return Finite(D); },
                              [&] { return Finite(D); });
  TStrings Lines;
  for (TVyncompform* F : D.Forms()) {
    F->GeneralDataToLines(Lines);
    F->DesignDataToLines(Lines);
  }
  return 0;
}
