// The turbojet with a control of its own added, built through the model's own operations, and
// what a project file stores as inputs: for tests that a run stores nothing of what drivers wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "components/controls/apiinterfacecomp.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/fuelctrl.h"
#include "examples/exampleparts.h"
#include "examples/turbojet.h"
#include "model/project/complib.h"
#include "model/modelform.h"
#include "model/project/exampleproject.h"
#include "support/xmlnode.h"

namespace vyn::test {

// The turbojet with a control of class Class named Name added to its reference model, set up by
// Setup (as the user would in its window), and a part-power steady state "Point" of its own (the
// example's "SS" drives its flight Mach number through an interface component, a case control,
// whose run puts every input back at its end).
inline TExampleProject TurbojetWith(const std::string& Class, const std::string& Name,
                                    std::function<void(TModelform&)> Setup) {
  TExampleProject P = examples::Turbojet();
  P.Components.push_back({Class, Name, 0, 300, "", {}});
  P.Cases.push_back({"Point", ctpSteadyState, {{"FuelCtrl", "Input1", 0.32}}});
  P.Complete = [Turbojet = P.Complete, Setup = std::move(Setup)](TModelform& M) {
    if (Turbojet) Turbojet(M);
    Setup(M);
  };
  return P;
}

// The turbojet whose fuel control's input is a free state, the fuel flow scheduled to 0.3 kg/s
// by "WFsched" (the fuel control's input 0.32 kg/s in "Point").
inline TExampleProject TurbojetWithFuelFlowScheduled() {
  return TurbojetWith("TSchedEqCtrlForm", "WFsched", [](TModelform& M) {
    auto& S = dynamic_cast<TSchedEqCtrlForm&>(*M.FindVyncompform("WFsched"));
    S.SchedParSelectComboBoxFld().SetText("WF");
    S.ExpressionFld().SetText("0.3");
    dynamic_cast<TFuelCtrlForm&>(*M.FindVyncompform("FuelCtrl")).InputStateOpt().SetItemIndex(1);
  });
}

// The turbojet whose flight Mach number is a series an interface component reads from the file
// "in.txt" beside the project at every run start, in the case "APIseries".
inline TExampleProject TurbojetWithApiSeries() {
  TExampleProject P = examples::Turbojet();
  TExampleCase S{"APIseries", ctpStStSeries, {{"FuelCtrl", "Input1", 0.32}}};
  examples::AddSeriesOptions(S);
  P.Cases.push_back(S);
  P.CompleteCase = [Turbojet = P.CompleteCase](TModelform& M, const TExampleCase& Case) {
    if (Turbojet) Turbojet(M, Case);
    if (Case.ID != "APIseries") return;
    auto& Api = dynamic_cast<TAPIInterfaceCompForm&>(
        *PlacePaletteComponent(M, "TAPIInterfaceCompForm", "API", 0, 220).Compform());
    if (!Api.SetCaseCtrlPar(1, "Ambient Conditions", "Mach", true))
      throw std::invalid_argument("The flight Mach number is not an API input");
    Api.InputFromFileCheckFld().SetChecked(true);
    Api.InputFileStringFld().SetText("in.txt");
  };
  return P;
}

// The series the file gives: two points, Mach 0.1 and 0.2.
inline void WriteApiSeriesFile(const TModelform& M) {
  std::ofstream(std::filesystem::path(M.ProjectFileName).parent_path() / "in.txt") << "0.1\n0.2\n";
}

// Every stored input of a project file, every field element of every node, by the path of the
// element names and IDs down to it, with all it holds.
inline std::map<std::string, std::string> StoredInputs(const std::string& File) {
  TXmlDocument D;
  D.LoadFromFile(File);
  std::map<std::string, std::string> Inputs;
  std::vector<std::pair<TXmlNode, std::string>> Pending{{D.Root(), D.Root().Name()}};
  while (!Pending.empty()) {
    const auto [N, Path] = Pending.back();
    Pending.pop_back();
    for (const TXmlNode& C : N.Elements()) {
      const std::string ID = C.AttributeByName("ID");
      const std::string Below = Path + "/" + C.Name() + (ID.empty() ? "" : ":" + ID);
      if (C.Name() != "INumFld") {
        Pending.emplace_back(C, Below);
        continue;
      }
      std::ostringstream Text;
      C.Handle().print(Text, "", pugi::format_raw);
      Inputs[Below] = Text.str();
    }
  }
  return Inputs;
}

// The paths whose stored inputs differ between two StoredInputs.
inline std::set<std::string> Differing(const std::map<std::string, std::string>& Before,
                                       const std::map<std::string, std::string>& After) {
  std::set<std::string> D;
  for (const auto& [Path, Text] : Before)
    if (const auto It = After.find(Path); It == After.end() || It->second != Text) D.insert(Path);
  for (const auto& [Path, Text] : After)
    if (!Before.count(Path)) D.insert(Path);
  return D;
}

inline std::string Listed(const std::set<std::string>& Paths) {
  std::string L;
  for (const std::string& P : Paths) L += "\n  " + P;
  return L;
}

}  // namespace vyn::test
