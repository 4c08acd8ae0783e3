#include "model/transinputnote.h"

#include "numfields/simplefields.h"

namespace vyn {

void TTransInputsSwitchedOff::NoteOn(const TVynXmlNode& Node, const TTransInputSwitches& Switches) {
  if (FNode != Node) {
    FNode = Node;
    FNames.clear();
  }
  for (const auto& [Name, Switch] : Switches)
    if (Switch->Checked()) FNames.insert(Name);
}

std::string TTransInputsSwitchedOff::Note(const TVynXmlNode& Node, const TTransInputSwitches& Switches,
                                          const TCheckFld* FlightConditions) const {
  if (!Node || FNode != Node) return {};
  // Those switched on again since are no news; the flight conditions are named last.
  std::vector<std::string> Off;
  bool FlightConditionsOff = false;
  for (const auto& [Name, Switch] : Switches) {
    if (!FNames.count(Name) || Switch->Checked()) continue;
    if (FlightConditions && Switch == FlightConditions)
      FlightConditionsOff = true;
    else
      Off.push_back(Name);
  }
  if (FlightConditionsOff) Off.push_back("the flight conditions");
  if (Off.empty()) return {};
  std::string Text = "\r\n\r\nTransient input";
  for (std::size_t i = 0; i < Off.size(); ++i) Text += (i ? ", of " : " of ") + Off[i];
  return Text + ": switched off";
}

}  // namespace vyn
