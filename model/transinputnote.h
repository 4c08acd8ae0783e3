// The series/transient inputs a case control's OK or run switched off: the save's question of the
// node loaded then names those still off, until the node is saved.
#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kernel/xml/vynxmlnode.h"

namespace vyn {

class TCheckFld;

// The series/transient input switches (TransEnable) with the names the save's question gives them.
using TTransInputSwitches = std::vector<std::pair<std::string, TCheckFld*>>;

class TTransInputsSwitchedOff {
 public:
  // Before the switches go off: notes those on, for Node (what was noted for another node goes).
  void NoteOn(const TVynXmlNode& Node, const TTransInputSwitches& Switches);
  // "\r\n\r\nTransient input of FuelCtrl, of the flight conditions: switched off": those noted for
  // Node that are off still, FlightConditions (the flight conditions' switch) named last; empty
  // when there are none.
  std::string Note(const TVynXmlNode& Node, const TTransInputSwitches& Switches,
                   const TCheckFld* FlightConditions) const;
  void Forget() { *this = {}; }

 private:
  TVynXmlNode FNode;  // the node loaded when they were switched off
  std::unordered_set<std::string> FNames;
};

}  // namespace vyn
