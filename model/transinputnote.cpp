/*
 * Keeps a per-node record of the transient inputs that switching turned on or off, and words it
 * for display. Switch changes the check boxes and adds to the record; Note compares it with the
 * boxes as they stand now.
 */
#include "model/transinputnote.h"

#include "numfields/simplefields.h"

namespace vyn {

void TTransInputsSwitchedOff::Switch(const TVynXmlNode& Node, const TTransInputSwitches& Switches,
                                     const TCheckFld* Driving) {
  if (FNode != Node) *this = {};
  FNode = Node;
  for (const auto& [Name, Switch] : Switches) {
    const bool On = Switch == Driving;
    // Only real changes are noted, and calls for the same node add up. A name can so stand in both
    // sets; the Checked tests in Note then let just one of them count.
    if (Switch->Checked() != On) (On ? FOnNames : FNames).insert(Name);
    Switch->SetChecked(On);
  }
}

std::string TTransInputsSwitchedOff::Note(const TVynXmlNode& Node, const TTransInputSwitches& Switches,
                                          const TCheckFld* FlightConditions) const {
  if (!Node || FNode != Node) return {};
  // Those switched back since are no news; the flight conditions are named last.
  std::vector<std::string> Off, On;
  bool FlightConditionsOff = false;
  for (const auto& [Name, Switch] : Switches) {
    if (FOnNames.count(Name) && Switch->Checked()) On.push_back(Name);
    if (!FNames.count(Name) || Switch->Checked()) continue;
    if (FlightConditions && Switch == FlightConditions)
      FlightConditionsOff = true;
    else
      Off.push_back(Name);
  }
  if (FlightConditionsOff) Off.push_back("the flight conditions");
  std::string Text;
  const auto Line = [&Text](const std::vector<std::string>& Names, const char* How) {
    if (Names.empty()) return;
    // The blank line sets the first line apart from the text this is appended to.
    Text += Text.empty() ? "\r\n\r\nTransient input" : "\r\nTransient input";
    for (std::size_t i = 0; i < Names.size(); ++i) Text += (i ? ", of " : " of ") + Names[i];
    Text += How;
  };
  Line(On, ": switched on");
  Line(Off, ": switched off");
  return Text;
}

}  // namespace vyn
