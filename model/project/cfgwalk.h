// A walk over the configuration nodes of a project document.
#pragma once

#include <vector>

#include "kernel/xml/vynxmlnode.h"

namespace vyn {

// Visits every configuration node below Node (reference model, configurations and cases, at any
// depth), each before the nodes below it. Visit(TVynXmlNode) answers false to end the walk; the
// result is false when it did. The walk keeps its own list, so deep trees do not deepen the stack.
template <class TVisit>
bool ForEachCfgNodeBelow(const TXmlNode& Node, TVisit&& Visit) {
  std::vector<TXmlNode> Pending{Node};
  while (!Pending.empty()) {
    const TXmlNode N = Pending.back();
    Pending.pop_back();
    for (const TXmlNode& C : N.Elements()) {
      if (!TVynXmlNode(C).IsCfgNode()) continue;
      if (!Visit(TVynXmlNode(C))) return false;
      Pending.push_back(C);
    }
  }
  return true;
}

}  // namespace vyn
