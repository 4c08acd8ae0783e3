// The series/transient inputs a case control's OK or run switched off or on: the save's question of
// the node loaded then names those still so, until the node is saved.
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
  // Switches every input off but Driving (none: all off), noting for Node each that changes (what
  // was noted for another node goes).
  void Switch(const TVynXmlNode& Node, const TTransInputSwitches& Switches, const TCheckFld* Driving);
  // "\r\n\r\nTransient input of TITsweep: switched on\r\nTransient input of FuelCtrl, of the
  // flight conditions: switched off": those noted for Node that are so still, FlightConditions (the
  // flight conditions' switch) named last; empty when there are none.
  std::string Note(const TVynXmlNode& Node, const TTransInputSwitches& Switches,
                   const TCheckFld* FlightConditions) const;
  void Forget() { *this = {}; }

 private:
  TVynXmlNode FNode;  // the node loaded when they were switched
  std::unordered_set<std::string> FNames, FOnNames;  // switched off, switched on
};

}  // namespace vyn
