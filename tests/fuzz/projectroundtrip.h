// The round trip of a project's nodes as the model window takes them: a node selected, saved back
// into its node, loaded again and saved again, then every component's window OK'd with nothing
// changed in it and the node saved once more. A save gives back what was read: each save holds
// what the first one wrote (its log line aside), and the windows OK'd unchanged mark nothing
// changed. A node that does not load is named, and none of it stays in the model.
//
// The projectreader fuzz harness runs it, without the windows, on the node each input opens on,
// and opens what it saved again (ReaderCheck); tests/app runs it whole on every node of the
// example projects, and ReaderCheck on the harness's seeds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/modelform.h"
#include "model/project/cfgwalk.h"
#include "model/project/compnames.h"
#include "support/messages.h"
#include "support/strutils.h"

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

// The components of M, one line each: name, form class (a line link: "line link") and whether
// deleted, in the order of their names.
inline std::vector<std::string> ComponentLines(const TModelform& M) {
  std::vector<std::string> Lines;
  for (const auto& P : M.ModelBox())
    Lines.push_back("\"" + P->ShortIDstr() + "\" (" +
                    (P->CompType == ctLineLink ? std::string("line link") : P->Formclassname) +
                    ")" + (P->Deleted ? " deleted" : ""));
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// Whether every "TVyncomp" element of the nodes the model in M is read from (its node and each
// node above it) is read into a component of its name and its class (a line link into a line
// link): the first element that is not, with its node, or "" when each is.
inline std::string ElementsInTheirComponents(const TModelform& M) {
  for (TXmlNode N = M.LastLoadedXmlNode; N && TVynXmlNode(N).IsCfgNode(); N = N.Parent())
    for (const TXmlNode& El : N.NodeByName("Components").NodesByName("TVyncomp")) {
      const bool LineLink = El.AttributeByName("CompType") == "ctLineLink";
      const std::string Name = ComponentName(El.AttributeByName("ID"));
      const std::string Class = Trim(El.AttributeByName("FormClassName"));
      if (Name.empty())
        return "an element of " + N.Name() + " \"" + N.AttributeByName("ID") + "\" has no name";
      std::string Into;
      for (const auto& P : M.ModelBox())
        if ((P->CompType == ctLineLink) == LineLink &&
            ComponentNameKey(P->ShortIDstr(), LineLink) == ComponentNameKey(Name, LineLink)) {
          Into = LineLink ? std::string("line link") : P->Formclassname;
          if (LineLink || Class.empty() || SameText(Into, Class)) {
            Into.clear();
            break;
          }
        }
      if (!Into.empty())
        return "\"" + Name + "\" (" + Class + ") of " + N.Name() + " \"" + N.AttributeByName("ID") +
               "\" is read into a component of class " + Into;
    }
  return "";
}

// Whether each element of a configuration or case of the project text Text that stores exactly
// the name and the class of one component of a node above it is read as that component's in the
// project opened from it in M (named as that one is there, letter case aside): the first that
// is not, or "". (Elements are found in M's document at their place; a node the load left
// elements out of is not compared.)
inline std::string ElementsFollowTheirComponents(std::string_view Text, const TModelform& M) {
  TXmlDocument In;
  try {
    In.LoadFromString(Text);
  } catch (const std::exception&) {
    return "";
  }
  const TVynXmlNode Out(M.ProjectXmlDoc.Root());
  const auto Elements = [](const TXmlNode& Node) {
    return Node.NodeByName("Components").NodesByName("TVyncomp");
  };
  // Node's elements and those of its place in M's document, when both hold the same kinds.
  const auto Placed = [&](const TVynXmlNode& Node, std::vector<TXmlNode>& InEls,
                          std::vector<TXmlNode>& OutEls) {
    const TVynXmlNode There = Out.FindNodeByIndexPath(Node.GetIndexPath());
    InEls = Elements(Node);
    OutEls = There && There.Name() == Node.Name() ? Elements(There) : std::vector<TXmlNode>();
    if (InEls.size() != OutEls.size()) return false;
    for (std::size_t i = 0; i < InEls.size(); ++i)
      if (InEls[i].AttributeByName("FormClassName") != OutEls[i].AttributeByName("FormClassName") ||
          InEls[i].AttributeByName("CompType") != OutEls[i].AttributeByName("CompType"))
        return false;
    return true;
  };
  std::string Wrong;
  ForEachCfgNodeBelow(In.Root(), [&](const TVynXmlNode& Node) {
    std::vector<TXmlNode> InEls, OutEls;
    if (!Placed(Node, InEls, OutEls)) return true;
    for (std::size_t i = 0; i < InEls.size(); ++i) {
      const TXmlNode& E = InEls[i];
      const std::string Class = E.AttributeByName("FormClassName");
      if (Class.empty()) continue;
      // The one element of a node above of exactly its name and class, and its name in M.
      int Found = 0;
      std::string Name;
      for (TXmlNode A = Node.Parent(); A && TVynXmlNode(A).IsCfgNode(); A = A.Parent()) {
        std::vector<TXmlNode> AIn, AOut;
        const bool Known = Placed(TVynXmlNode(A), AIn, AOut);
        for (std::size_t j = 0; j < AIn.size(); ++j)
          if (AIn[j].AttributeByName("ID") == E.AttributeByName("ID") &&
              AIn[j].AttributeByName("FormClassName") == Class &&
              AIn[j].AttributeByName("CompType") == E.AttributeByName("CompType")) {
            ++Found;
            Name = Known ? AOut[j].AttributeByName("ID") : std::string();
          }
        if (Found > 0) break;  // the nearest node above that stores it
      }
      if (Found != 1 || Name.empty()) continue;
      if (ComponentNameKey(OutEls[i].AttributeByName("ID"), false) !=
          ComponentNameKey(Name, false)) {
        Wrong = "\"" + E.AttributeByName("ID") + "\" (" + Class + ") of " + Node.Name() + " \"" +
                Node.AttributeByName("ID") + "\" is read as \"" + OutEls[i].AttributeByName("ID") +
                "\", the component it was saved for as \"" + Name + "\"";
        return false;
      }
    }
    return true;
  });
  return Wrong;
}

// The project reader's check of one input (the projectreader harness runs it; tests run it over
// its seeds): the project opens, or is refused with a message leaving nothing of it in the model;
// opened, each element of its node and the nodes above it is read into the component of its name
// and class, and each element stored for a component of a node above follows it; the node takes the
// round trip (RoundTripNode, without the windows); and what it saved opens again naming nothing
// anew and leaving nothing out, with the same components, each element again read into its own. The
// first rule broken, or "" when all held. Messages is the service the model reports to.
inline std::string ReaderCheck(std::string_view Text, const THeadlessMessageService& Messages) {
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
  if (!M.OpenProjectText(Text, "fuzz.mxl")) {
    if (Messages.Messages().empty()) return "refused without a word";
    if (!M.ModelBox().empty() || M.LastLoadedXmlNode) return "a refused project stays in the model";
    return "";
  }
  if (std::string Wrong = ElementsInTheirComponents(M); !Wrong.empty()) return "opened: " + Wrong;
  if (std::string Wrong = ElementsFollowTheirComponents(Text, M); !Wrong.empty())
    return "opened: " + Wrong;
  if (std::string Broken = RoundTripNode(M, Messages, M.GetFocusedXmlNode(), false);
      !Broken.empty())
    return "round trip: " + Broken;
  const std::vector<std::string> Components = ComponentLines(M);
  const std::size_t Said = Messages.Messages().size();
  TModelform Again;
  Again.OnEnsureOutputTablesDefined = nullptr;
  if (!Again.OpenProjectText(M.ProjectXmlDoc.SaveToString(), "again.mxl"))
    return "what it saved does not open again: " + Again.LastLoadError;
  for (std::size_t i = Said; i < Messages.Messages().size(); ++i)
    if (const std::string& T = Messages.Messages()[i].Text;
        T.find("named anew") != std::string::npos || T.find("left out") != std::string::npos)
      return "what it saved is changed as it opens again: " + T;
  if (ComponentLines(Again) != Components) {
    std::string Lines;
    for (const std::string& L : ComponentLines(Again)) Lines += "\n  " + L;
    return "what it saved opens with other components:" + Lines;
  }
  if (std::string Wrong = ElementsInTheirComponents(Again); !Wrong.empty())
    return "opened again: " + Wrong;
  return "";
}

}  // namespace vyn::fuzz
