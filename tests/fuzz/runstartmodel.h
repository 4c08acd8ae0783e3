// The model of the run start harness (runstart_fuzz.cpp), shared with the test that runs its seeds:
// a source feeds an intercooler and behind it an exhaust nozzle; the input places on them the
// controls it names (children "Control" of the document element, attribute "Class" an input
// control class, "Link" the component its control output is joined to: "IntCool", "Nozzle" or
// none), a manual case control ("CaseControl", its rows naming fields of the model) and an output
// file ("OutputFile", its rows naming outputs), each form read from the element's fields. Every
// component is placed as the palette places its class (its kind of panel, and the outputs a drop
// gives a gas path component), so that each takes the part in a run the program gives it; the
// output file writes into the folder it is given, as the output file of a project saved there
// does.
#pragma once

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "components/controls/outputfilecomp.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/intcool.h"
#include "model/modelform.h"
#include "model/project/complib.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"
#include "tests/fuzz/fuzzsupport.h"

namespace vyn::fuzz {

// Answers as the quiet service does and keeps what it was asked to say (a refusal that says
// nothing is a finding).
class TCountingMessages : public TQuietMessages {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int Help) override {
    if (!Text.empty()) Said.push_back(Text);
    return TQuietMessages::MessageDlg(Text, Kind, Buttons, Help);
  }
  std::vector<std::string> Said;
};

// The classes a "Control" element may name: every input control of the palette.
inline constexpr const char* RunStartControlClasses[] = {
    "TLoadCtrlForm",         "TBldCtrlForm",    "TBldSchedForm",    "TFuelMixerForm",
    "TABctrlForm",           "TNozzleCtrlForm", "TVENCtrlForm",     "TSTOVLCENCtrlForm",
    "TPropCtrlForm",         "TICCtrlForm",     "TValveCtrlForm",   "TPressTempctrlForm",
    "TBackPressExhCtrlForm", "TVGControlForm",  "TPropertyCtrlForm"};
inline constexpr int RunStartMostControls = 4;

struct TRunStartModel {
  TIntCoolForm* IC = nullptr;
  TExhNozzleForm* Nozzle = nullptr;
  std::vector<TVyncompform*> Forms;  // every form the input reads, gas path first
};

// The kind of panel the palette places a component of Class as (a control with links as a
// component linked by controls, an output file or a case control without links).
inline TCompType PaletteCompType(const std::string& Class) {
  const TVyncomp* P = ComponentPalette().FindPanel(Class);
  return P ? P->CompType : ctModelComp;
}

// The model of Root placed in M (a project of its own in Folder).
inline TRunStartModel PlaceRunStartModel(TModelform& M, const TXmlNode& Root,
                                         const std::string& Folder) {
  using test::AddPanel;
  using test::JoinAtStation;
  QuietModel(M);
  // A project saved in the folder: its output file's name is the project's folder's.
  M.ProjectFileName = Folder + "/runstart.mxl";
  TVyncomp& Src = AddPanel(M, "Source", "TTestSource", {ltOut1}, ctModelComp, 0);
  TVyncomp& IC =
      AddPanel(M, "IntCool", "TIntCoolForm", {ltIn1, ltOut1, ltCtrlin}, ctModelComp, 100);
  TVyncomp& Noz = AddPanel(M, "Nozzle", "TExhNozzleForm", {ltIn1, ltCtrlin}, ctModelComp, 200);
  JoinAtStation(Src, ltOut1, IC, ltIn1, 2);
  JoinAtStation(IC, ltOut1, Noz, ltIn1, 3);
  // The outputs a drop from the palette gives them (the flows, pressures and temperatures at
  // their stations): the rows of an output file name them.
  M.StandardComponentOutputs(IC);
  M.StandardComponentOutputs(Noz);
  auto& S = dynamic_cast<TTestSource&>(*Src.Compform());
  S.W = 10;
  S.Tt = 400;
  S.Pt = 3e5;
  TRunStartModel P;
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
  const auto KnownControlClass = [](const std::string& Name) {
    for (const char* C : RunStartControlClasses)
      if (Name == C) return true;
    return false;
  };
  for (const TXmlNode& N : Root.Elements()) {
    if (N.Name() == "Control" && Count < RunStartMostControls) {
      const std::string Class = N.AttributeByName("Class");
      if (!KnownControlClass(Class)) continue;
      const std::string Name = "Ctrl" + std::to_string(++Count);
      TVyncomp& C =
          AddPanel(M, Name, Class, {ltCtrlout}, PaletteCompType(Class), 300 + 100 * Count);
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
      TVyncomp& C = AddPanel(M, "CaseCtrl", "TManualCaseCtrlForm", {},
                             PaletteCompType("TManualCaseCtrlForm"), 900);
      C.Compform()->ReadFromXML(N, false);
      P.Forms.push_back(C.Compform());
    } else if (N.Name() == "OutputFile" && !M.FindVyncompform("OutFile")) {
      TVyncomp& C =
          AddPanel(M, "OutFile", "TOutputFileForm", {}, PaletteCompType("TOutputFileForm"), 1000);
      auto& F = dynamic_cast<TOutputFileForm&>(*C.Compform());
      F.ReadFromXML(N, false);
      // The file the input names may be anywhere: the harness writes only into its own folder.
      F.OutputFileStrFld().SetText("output.txt");
      P.Forms.push_back(&F);
    }
  }
  for (TVyncompform* F : P.Forms) F->AfterLoad();
  return P;
}

inline bool RunStartFinite(const TRunStartModel& P) {
  return std::isfinite(P.IC->Q1) && std::isfinite(P.IC->Out1.Tt) &&
         std::isfinite(P.Nozzle->Out1.Tt);
}

// One run of Mode as the program starts it: refused with a reason, or evaluated; its point is a
// number or a failure that says so. What a failure told (said, or logged as the model's last
// error, as a model that goes on after errors logs it) is added to Told, one a line.
inline bool RunAsTheProgramStartsIt(TModelform& M, TCountingMessages& Messages, TCalcMode Mode,
                                    const TRunStartModel& P, std::string& Told) {
  const std::size_t Said = Messages.Said.size();
  M.LastErrorMessage.clear();
  const auto Tell = [&](const std::string& Raised = {}) {
    for (std::size_t i = Said; i < Messages.Said.size(); ++i) Told += Messages.Said[i] + "\n";
    if (!M.LastErrorMessage.empty()) Told += M.LastErrorMessage + "\n";
    if (!Raised.empty()) Told += Raised + "\n";
    return Messages.Said.size() > Said || !M.LastErrorMessage.empty() || !Raised.empty();
  };
  bool Ok = false;
  try {
    if (!StartModelRun(M, Mode)) {
      VYN_FUZZ_CHECK(Tell());
      M.CalcFinally(Mode);
      return false;
    }
    const bool Design = Mode == cmDesign;
    Ok = (!Design || M.CalcInit()) &&
         M.DefineStatesAndErrors(Mode, Design ? stDPstates : stODstates) && M.Calc(Mode);
    if (Ok)
      VYN_FUZZ_CHECK(RunStartFinite(P));
    else
      VYN_FUZZ_CHECK(Tell());
  } catch (const std::exception& E) {
    // A failure raised with its message (the solver shows it as the point's error).
    VYN_FUZZ_CHECK(*E.what() != '\0');
    Tell(E.what());
    Ok = false;
  }
  M.CalcFinally(Mode);
  return Ok;
}

// The whole check of one input: the model of Root placed (in Folder), a design point and, when
// it ran, an off-design evaluation, each started as the program starts a run; whatever the runs
// do, they change no stored input of any form. What the runs told, one a line.
inline std::string RunStartInput(const TXmlNode& Root, const std::string& Folder,
                                 TCountingMessages& Messages) {
  TModelform M;
  const TRunStartModel P = PlaceRunStartModel(M, Root, Folder);
  const auto Stored = [&] {
    TStoredInputs R;
    for (TVyncompform* F : P.Forms) {
      const TStoredInputs One = StoredInputs({F});
      R.insert(R.end(), One.begin(), One.end());
    }
    return R;
  };
  const TStoredInputs Before = Stored();
  std::string Told;
  {
    const TRunWriteRecord::TScope Scope(*M.LoadedValues);
    if (RunAsTheProgramStartsIt(M, Messages, cmDesign, P, Told))
      RunAsTheProgramStartsIt(M, Messages, cmSteadyState, P, Told);
  }
  TStoredInputs After;
  M.LoadedValues->WithValuesBeforeRuns([&] { After = Stored(); });
  VYN_FUZZ_CHECK(Before == After);
  return Told;
}

}  // namespace vyn::fuzz
