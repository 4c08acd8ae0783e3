// The output set of a model the user builds. The forms' own defaults output next to nothing, so
// a new project would show no thrust, fuel flow or consumption after its first run: a new project
// starts with the system's performance and the free stream's total conditions, and a component
// taken from a palette with its main results and the flow, total pressure and total temperature
// of its stations, as the example projects do. A project read from a file keeps the set it was
// saved with, and a component pasted from a model keeps its own.
#include <algorithm>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/modelintf.h"
#include "model/options/flycon.h"
#include "model/options/outpopt.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// The system performance page: thrusts, flows, the overall pressure ratio and the thrust specific
// fuel consumption.
constexpr const char* SystemOutputs[] = {"Ofg", "Ofn", "Ord", "Owf", "Ow", "Oopr", "Otsfc"};
// The power taken off the shafts and its specific fuel consumption.
constexpr const char* ShaftPowerOutputs[] = {"Opwshaft", "Opwshaftsfc"};
// The free stream's total pressure and temperature (station "a").
constexpr const char* FreeStreamOutputs[] = {"Opt", "Ott"};
// A component's boxes (each set where the component has it): the flow, total pressure and total
// temperature at its entries and exits (a station linked on both sides is output once), a nozzle
// guide vane exit and a nozzle throat, the pressure ratio and efficiency, a compressor's surge
// margin and its shaft's speed.
const std::vector<std::string> ComponentOutputs = {
    "Owin=True",   "Optin=True", "Ottin=True",          "Owout=True",    "Optout=True",
    "Ottout=True", "Opr=True",   "Oeta=True",           "Osm=True",      "Onrpm=True",
    "Onperc=True", "Othroat=True", "ONGVflowPTdata=True"};

void Check(const TFieldForm& Form, const char* Name) {
  if (auto* Box = dynamic_cast<TCheckFld*>(Form.FindComponent(Name))) Box->SetChecked(true);
}

}  // namespace

void TModelform::StandardProjectOutputs(TVynXmlNode RefModelNode) {
  if (OutpOptions) {
    for (const char* Name : SystemOutputs) Check(*OutpOptions, Name);
    OutpOptions->CoreOptionsChanged();
  }
  if (FlightConditionsForm)
    for (const char* Name : FreeStreamOutputs) Check(*FlightConditionsForm, Name);
  // The node holds them too: the model is loaded from it when its window opens.
  if (!RefModelNode) return;
  if (FlightConditionsForm)
    FlightConditionsForm->WriteToXML(
        RefModelNode.NodeFindOrCreate(std::string(CfgReadComponent_ids[crcAmbConditions])));
  if (OutpOptions)
    OutpOptions->WriteToXML(RefModelNode.NodeFindOrCreate("Options").NodeFindOrCreate(
        std::string(CfgReadComponent_ids[crcOutpOptions])));
}

void TModelform::StandardComponentOutputs(TVyncomp& P) {
  TVyncompform* F = P.Compform();
  if (!F) return;
  // A shaft load control takes power off a shaft for a load outside the engine.
  if (SameText(P.Formclassname, "TLoadCtrlForm") && OutpOptions) {
    for (const char* Name : ShaftPowerOutputs)
      if (auto* Box = dynamic_cast<TCheckFld*>(OutpOptions->FindComponent(Name)))
        OutpOptions->SwitchOnFor(P, *Box);
    return;
  }
  if (auto* O = dynamic_cast<IComponentOutputOptions*>(F)) {
    // A shaft's speed is output by one of its components only (a second would repeat the name).
    std::vector<std::string> Shafts;
    for (const auto& Q : FModelBox) {
      if (Q.get() == &P || Q->Deleted) continue;
      std::string Shaft;
      if (auto* Other = dynamic_cast<IComponentOutputOptions*>(Q->Compform()))
        if (Other->OutputsShaftSpeed(Shaft)) Shafts.push_back(Trim(Shaft));
    }
    O->SetOutputOptionsFromList(ComponentOutputs, false, Shafts);
  } else if (dynamic_cast<IGasPathForm*>(F)) {
    SetOutputOptionsFromList(*F, ComponentOutputs);
  }
}

void TOutputOptions::SwitchOnFor(const TVyncomp& Panel, TCheckFld& Box) {
  const bool Asked = std::any_of(FSwitchedOnFor.begin(), FSwitchedOnFor.end(),
                                 [&](const auto& S) { return S.second == &Box; });
  if (Box.Checked() && !Asked) return;  // the user's
  FSwitchedOnFor.emplace_back(&Panel, &Box);
  Box.SetChecked(true);
  CoreOptionsChanged();
}

void TOutputOptions::PanelGone(const TVyncomp& Panel) {
  std::vector<TCheckFld*> Boxes;
  std::erase_if(FSwitchedOnFor, [&](const auto& S) {
    if (S.first != &Panel) return false;
    Boxes.push_back(S.second);
    return true;
  });
  bool Changed = false;
  for (TCheckFld* Box : Boxes)
    if (std::none_of(FSwitchedOnFor.begin(), FSwitchedOnFor.end(),
                     [&](const auto& S) { return S.second == Box; })) {
      Box->SetChecked(false);
      Changed = true;
    }
  if (Changed) CoreOptionsChanged();
}

}  // namespace vyn
