// The model's option sets and flight conditions read from project XML ("Options" children and
// "AmbConditions"), then used: the conditions of a few calculations, the report section, the
// calculated columns, the parameter formats, and the graph settings drawn by a graph frame. What
// each form read writes reads back into the same form of a fresh model, which writes the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphs/recordcanvas.h"
#include "model/graphframes/xygraphframe.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

namespace {

// The model's option forms by the element that holds each in a project.
std::vector<std::pair<const char*, vyn::TFieldForm*>> OptionSets(vyn::TModelform& M) {
  return {{"GenOptions", M.GenOptions.get()},       {"IterOptions", M.IterOptions.get()},
          {"ThermoDynOptions", M.ThermoDynOptions.get()}, {"TransOptions", M.TransOptions.get()},
          {"OutpOptions", M.OutpOptions.get()},     {"AmbConditions", M.FlightConditionsForm.get()},
          {"Options", M.ProjectOptions.get()},      {"StStGraphSets", M.StStGraphSets.get()},
          {"TransGraphSets", M.TransGraphSets.get()}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  static TScopedHeadlessMessages Messages;
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const std::exception&) {
    return 0;
  }
  TXmlNode Root = Doc.Root();
  if (!Root) return 0;
  TModelform M;
  const auto Sets = OptionSets(M);
  TModelform Fresh;
  const auto FreshSets = OptionSets(Fresh);
  for (std::size_t i = 0; i < Sets.size(); ++i) {
    const auto& [Name, Form] = Sets[i];
    TXmlNode N = Root.NodeByName(Name);
    if (!N) continue;
    Form->ReadFromXML(N, false);
    const std::string Once = fuzz::FormXml(*Form);
    TXmlDocument Back;
    Back.LoadFromString(Once);
    FreshSets[i].second->ReadFromXML(Back.Root(), false);
    VYN_FUZZ_CHECK(fuzz::FormXml(*FreshSets[i].second) == Once);
  }
  TFormFlyCon& F = *M.FlightConditionsForm;
  F.AfterModelLoad();
  F.TransEnable->SetEnabled(true);
  for (TCalcMode Mode : {cmDesign, cmSteadyState, cmTransient})
    for (double t : {0.0, 0.5, 1e3}) F.SetAmbConditions(Mode, t);
  F.ResetToDesign();
  TStrings Lines;
  F.FormDataToLines(Lines);
  M.OutpOptions->UpdateParFormats();
  M.OutpOptions->ValidateCalcColGrid();
  SetStdFormats();
  // The graph settings into a graph and drawn: a setting a graph cannot use is refused by name.
  TXYGraphFrame Frame("StStGraphFrame");
  try {
    Frame.InitializeGraphFrame(&M, *M.StStGraphSets);
    TRecordingCanvas C;
    Frame.Graph.DrawToTheMetaFile(C);
  } catch (const EGraphError&) {
  }
  Frame.FinalizeGraphFrame();
  return 0;
}
