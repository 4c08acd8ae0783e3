// The run's start over models users build: a source feeds an intercooler and behind it an exhaust
// nozzle; the input places on them the controls it names (children "Control" of the document
// element, attribute "Class" an input control class, "Link" the component its control output is
// joined to: "IntCool", "Nozzle" or none), a manual case control ("CaseControl", its rows naming
// fields of the model) and an output file ("OutputFile", its rows naming outputs), each form read
// from the element's fields. Then a design point and an off-design evaluation, each started as the
// program starts a run (the model's check, then CalcStart: one driver per value, a control binding
// only a component that reads its kind, the case control's rows, the output file's rows).
// Whatever the input: a start that is refused says why; a started run evaluates its point or fails
// with a message, never with a result that is not a number; nothing a run does changes a stored
// input of any form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/controls/casectrlmanual.h"
#include "components/controls/casectrl.h"
#include "components/controls/inpctrlregistration.h"
#include "components/controls/outputfilecomp.h"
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

// Answers as the quiet service does and counts what it was asked to say (a refusal that says
// nothing is a finding).
class TCountingMessages : public fuzz::TQuietMessages {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int Help) override {
    if (!Text.empty()) ++Said;
    return TQuietMessages::MessageDlg(Text, Kind, Buttons, Help);
  }
  int Said = 0;
};

// The classes a "Control" element may name: every input control of the palette.
constexpr const char* ControlClasses[] = {
    "TLoadCtrlForm",       "TBldCtrlForm",     "TBldSchedForm",      "TFuelMixerForm",
    "TABctrlForm",         "TNozzleCtrlForm",  "TVENCtrlForm",       "TSTOVLCENCtrlForm",
    "TPropCtrlForm",       "TICCtrlForm",      "TValveCtrlForm",     "TPressTempctrlForm",
    "TBackPressExhCtrlForm", "TVGControlForm", "TPropertyCtrlForm"};
constexpr int MostControls = 4;

bool KnownControlClass(const std::string& Name) {
  for (const char* C : ControlClasses)
    if (Name == C) return true;
  return false;
}

struct TPlaced {
  TIntCoolForm* IC = nullptr;
  TExhNozzleForm* Nozzle = nullptr;
  std::vector<TVyncompform*> Forms;  // every form the input reads, gas path first
};

TPlaced Place(TModelform& M, const TXmlNode& Root, const std::string& OutputFile) {
  fuzz::QuietModel(M);
  TVyncomp& Src = AddPanel(M, "Source", "TTestSource", {ltOut1}, ctModelComp, 0);
  TVyncomp& IC =
      AddPanel(M, "IntCool", "TIntCoolForm", {ltIn1, ltOut1, ltCtrlin}, ctModelComp, 100);
  TVyncomp& Noz = AddPanel(M, "Nozzle", "TExhNozzleForm", {ltIn1, ltCtrlin}, ctModelComp, 200);
  JoinAtStation(Src, ltOut1, IC, ltIn1, 2);
  JoinAtStation(IC, ltOut1, Noz, ltIn1, 3);
  auto& S = dynamic_cast<TTestSource&>(*Src.Compform());
  S.W = 10;
  S.Tt = 400;
  S.Pt = 3e5;
  TPlaced P;
  P.IC = &dynamic_cast<TIntCoolForm&>(*IC.Compform());
  P.Nozzle = &dynamic_cast<TExhNozzleForm&>(*Noz.Compform());
  P.IC->WdesCoolantFld().SetValue(2);
  P.IC->TindesCoolantFld().SetValue(300);
  P.IC->Qdes().SetValue(80e3);
  if (TXmlNode N = Root.NodeByName("IntCool")) P.IC->ReadFromXML(N, false);
  if (TXmlNode N = Root.NodeByName("Nozzle")) P.Nozzle->ReadFromXML(N, false);
  P.Forms = {P.IC, P.Nozzle};

  int Count = 0;
  double Station = 10;
  bool ICLinked = false, NozzleLinked = false;
  for (const TXmlNode& N : Root.Elements()) {
    if (N.Name() == "Control" && Count < MostControls) {
      const std::string Class = N.AttributeByName("Class");
      if (!KnownControlClass(Class)) continue;
      const std::string Name = "Ctrl" + std::to_string(++Count);
      TVyncomp& C = AddPanel(M, Name, Class, {ltCtrlout}, ctModelComp, 300 + 100 * Count);
      const std::string Link = N.AttributeByName("Link");
      // A control input takes one control.
      if (Link == "IntCool" && !ICLinked) {
        JoinAtStation(C, ltCtrlout, IC, ltCtrlin, ++Station);
        ICLinked = true;
      } else if (Link == "Nozzle" && !NozzleLinked) {
        JoinAtStation(C, ltCtrlout, Noz, ltCtrlin, ++Station);
        NozzleLinked = true;
      }
      C.Compform()->ReadFromXML(N, false);
      P.Forms.push_back(C.Compform());
    } else if (N.Name() == "CaseControl" && !M.FindVyncompform("CaseCtrl")) {
      TVyncomp& C = AddPanel(M, "CaseCtrl", "TManualCaseCtrlForm", {}, ctModelComp, 900);
      C.Compform()->ReadFromXML(N, false);
      P.Forms.push_back(C.Compform());
    } else if (N.Name() == "OutputFile" && !M.FindVyncompform("OutFile")) {
      TVyncomp& C = AddPanel(M, "OutFile", "TOutputFileForm", {}, ctModelComp, 1000);
      auto& F = dynamic_cast<TOutputFileForm&>(*C.Compform());
      F.ReadFromXML(N, false);
      // The file the input names may be anywhere: the harness writes only into its own folder.
      F.OutputFileStrFld().SetText(OutputFile);
      P.Forms.push_back(&F);
    }
  }
  for (TVyncompform* F : P.Forms) F->AfterLoad();
  return P;
}

bool Finite(const TPlaced& P) {
  return std::isfinite(P.IC->Q1) && std::isfinite(P.IC->Out1.Tt) &&
         std::isfinite(P.Nozzle->Out1.Tt);
}

// One run of Mode as the program starts it: refused with a reason, or evaluated; its point is a
// number or a failure that says so.
bool Run(TModelform& M, TCountingMessages& Messages, TCalcMode Mode, const TPlaced& P) {
  Messages.Said = 0;
  M.LastErrorMessage.clear();
  const auto Told = [&] { return Messages.Said > 0 || !M.LastErrorMessage.empty(); };
  bool Ok = false;
  try {
    if (!fuzz::StartModelRun(M, Mode)) {
      VYN_FUZZ_CHECK(Told());
      M.CalcFinally(Mode);
      return false;
    }
    const bool Design = Mode == cmDesign;
    Ok = (!Design || M.CalcInit()) &&
         M.DefineStatesAndErrors(Mode, Design ? stDPstates : stODstates) && M.Calc(Mode);
    if (Ok) VYN_FUZZ_CHECK(Finite(P));
    else VYN_FUZZ_CHECK(Told());
  } catch (const std::exception& E) {
    // A failure raised with its message (the solver shows it as the point's error).
    VYN_FUZZ_CHECK(*E.what() != '\0');
    Ok = false;
  }
  M.CalcFinally(Mode);
  return Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const auto Register = [] {
    RegisterMapClasses();
    RegisterGasPathClasses();
    RegisterInputControlClasses();
    RegisterCaseControlClasses();
  };
  TXmlDocument Doc;
  if (!fuzz::StartRun(Data, Size, Register, Doc)) return 0;
  static TCountingMessages Messages;
  SetMessageService(&Messages);
  static const std::string Folder = fuzz::ScratchFolder("vyn-runstart-fuzz");

  TModelform M;
  const TPlaced P = Place(M, Doc.Root(), Folder + "/output.txt");
  const fuzz::TStoredInputs Before = [&] {
    fuzz::TStoredInputs R;
    for (TVyncompform* F : P.Forms) {
      const fuzz::TStoredInputs One = fuzz::StoredInputs({F});
      R.insert(R.end(), One.begin(), One.end());
    }
    return R;
  }();
  {
    const TRunWriteRecord::TScope Scope(*M.LoadedValues);
    if (Run(M, Messages, cmDesign, P)) Run(M, Messages, cmSteadyState, P);
  }
  fuzz::TStoredInputs After;
  M.LoadedValues->WithValuesBeforeRuns([&] {
    for (TVyncompform* F : P.Forms) {
      const fuzz::TStoredInputs One = fuzz::StoredInputs({F});
      After.insert(After.end(), One.begin(), One.end());
    }
  });
  VYN_FUZZ_CHECK(Before == After);
  return 0;
}
