// The round trip of a project's nodes as the model window takes them: a node selected, saved back
// into its node, loaded again and saved again, then every component's window OK'd with nothing
// changed in it and the node saved once more. A save gives back what was read: each save holds
// what the first one wrote (its log line aside), and the windows OK'd unchanged mark nothing
// changed. A node that does not load is named, and none of it stays in the model.
//
// The projectreader fuzz harness runs it, without the windows, on the node each input opens on;
// tests/app runs it whole on every node of the example projects.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "support/messages.h"

namespace vyn::fuzz {

// The node as stored, without its log (a save adds a line to it).
inline std::string StoredWithoutLog(const TVynXmlNode& Node) {
  TXmlDocument Copy;
  Copy.LoadFromString(Node.WriteToString(false));
  Copy.Root().NodeDeleteByName("Log");
  return Copy.SaveToString(false);
}

// The round trip of one node of the project open in M (the node open already, or another one,
// which is then selected as the project tree selects it); with OkWindows false, the reading and
// saving alone, without the windows. Messages is the service the model reports to. The first rule
// broken, with the node's name, or "" when all held.
inline std::string RoundTripNode(TModelform& M, const THeadlessMessageService& Messages,
                                 const TVynXmlNode& Node, bool OkWindows = true) {
  const auto Broken = [&Node](const char* Rule) {
    return std::string(Rule) + " (node " + Node.Name() + " \"" + Node.AttributeByName("ID") + "\")";
  };
  const std::size_t Said = Messages.Messages().size();
  if (!M.SelectXmlNode(Node)) {
    // The model is the node's before (focused again) or none, never a part of the refused one.
    if (Messages.Messages().size() <= Said) return Broken("a node refused without a word");
    if (M.GetFocusedXmlNode() == Node && M.LastLoadedXmlNode)
      return Broken("a refused node stays focused");
    if (M.LastLoadedXmlNode == Node) return Broken("a refused node stays loaded");
    if (!M.LastLoadedXmlNode && !M.ModelBox().empty())
      return Broken("components of a refused node stay");
    return "";
  }
  M.SetChangeStatus(true, ctInput);
  if (!M.SaveCfg()) return "";
  const std::string Saved = StoredWithoutLog(Node);
  // Loaded again as a selection does (the node is the one loaded already).
  M.ReloadModelFromNode(Node, 0, true, 0, "");
  if (!M.LastLoadError.empty()) return Broken("the saved node does not load again");
  M.SetChangeStatus(true, ctInput);
  if (!M.SaveCfg()) return Broken("the node loaded again does not save");
  if (StoredWithoutLog(Node) != Saved) return Broken("the node saved again differs");
  if (!OkWindows) return "";
  M.SetChangeStatus(false, ctInput);
  for (const auto& P : M.ModelBox())
    if (P->Compform() && !P->Deleted) M.EditComp(*P);
  if (M.Modified || M.ProjectModified) return Broken("a window OK'd unchanged marks a change");
  M.SetChangeStatus(true, ctInput);
  if (!M.SaveCfg()) return Broken("the node does not save after its windows were OK'd");
  if (StoredWithoutLog(Node) != Saved) return Broken("the windows OK'd unchanged change the node");
  return "";
}

// The round trip of the reference model and every configuration and case below it in turn, at
// most MaxNodes nodes. The first rule broken, with the node's name, or "" when all held.
inline std::string RoundTripNodes(TModelform& M, const THeadlessMessageService& Messages,
                                  std::size_t MaxNodes = 64) {
  std::vector<TVynXmlNode> Nodes{M.RefModelNode()};
  for (std::size_t i = 0; i < Nodes.size() && i < MaxNodes; ++i) {
    const TVynXmlNode Node = Nodes[i];
    for (const TXmlNode& C : Node.Elements())
      if (C.Name() == "Config" || C.Name() == "Case") Nodes.push_back(TVynXmlNode(C));
    if (std::string Broken = RoundTripNode(M, Messages, Node); !Broken.empty()) return Broken;
  }
  return "";
}

}  // namespace vyn::fuzz
