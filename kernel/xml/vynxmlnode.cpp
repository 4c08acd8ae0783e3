#include "kernel/xml/vynxmlnode.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/strutils.h"

namespace vyn {

namespace {

bool IsElementNode(const pugi::xml_node& N) { return N.type() == pugi::node_element; }

// Children of a node that can take part in searches: elements only (comments, declarations and
// text have no names or attributes of ours).
template <typename F>
void ForEachElement(const pugi::xml_node& Node, F&& Visit) {
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling())
    if (IsElementNode(c) && !Visit(c)) return;
}

// What a walk below a node does after visiting an element.
enum class TWalk { Descend, Skip, Stop };

// Visits the elements below Top in document order (an element, then its subtree, then its next
// sibling); Visit decides whether to look into the element's subtree or to stop. Walked along the
// parent links, without recursion, so the depth of a document costs no stack. Answers the element
// that stopped the walk, or null.
template <typename F>
pugi::xml_node WalkBelow(const pugi::xml_node& Top, F&& Visit) {
  pugi::xml_node n = Top.first_child();
  while (n) {
    if (IsElementNode(n)) {
      const TWalk w = Visit(n);
      if (w == TWalk::Stop) return n;
      if (w == TWalk::Descend && n.first_child()) {
        n = n.first_child();
        continue;
      }
    }
    while (n != Top && !n.next_sibling()) n = n.parent();
    if (n == Top) break;
    n = n.next_sibling();
  }
  return {};
}

// The attribute condition of the searches: nothing to match, or missing while allowed, or equal.
bool AttributeMatches(const TXmlNode& N, std::string_view AttribName, std::string_view AttribValue,
                      bool MissingMatches) {
  if (AttribName.empty()) return true;
  if (!N.HasAttribute(AttribName)) return MissingMatches;
  return XmlSameName(N.AttributeByName(AttribName), AttribValue);
}

// The root element of the document holding N.
pugi::xml_node DocumentElement(const pugi::xml_node& N) {
  for (pugi::xml_node c = N.root().first_child(); c; c = c.next_sibling())
    if (IsElementNode(c)) return c;
  return {};
}

constexpr std::string_view IDattr = "ID";

// This node's own step of an ID path.
std::string IDPathStep(const TXmlNode& N) {
  std::string s = "/" + N.Name();
  if (N.HasAttribute(IDattr)) s += ":" + N.AttributeByName(IDattr);
  return s;
}

bool Has(TXmlCompareOptions Options, TXmlCompareOption O) { return Options & (1u << O); }

// Pairs the element children of a node with those of Other as the comparison pairs them: a child
// named N whose "ID" is X pairs with a child of Other named N that has the "ID" X or, when there
// is none left, one without "ID"; a child without "ID" (or with an empty one) pairs with a child
// named N without one. Names and values are compared without case. Children that share name and
// "ID" (siblings without one, such as the rows of a list) pair in order, the second with the
// second such child of Other and so on, instead of all with the first; so a node always compares
// equal to itself. Built once per node, so pairing all children costs no more than listing them.
class TChildPairing {
 public:
  explicit TChildPairing(const pugi::xml_node& Other) {
    int position = 0;
    for (pugi::xml_node c = Other.first_child(); c; c = c.next_sibling(), ++position) {
      if (!IsElementNode(c)) continue;
      const std::string name = UpperCase(c.name());
      const std::string id = TXmlNode(c).AttributeByName(IDattr);
      if (id.empty())
        FWithoutID[name].push_back(c);
      else
        FWithID[Key(name, id)].push_back(c);
    }
  }

  pugi::xml_node Partner(const pugi::xml_node& Child) {
    const std::string name = UpperCase(Child.name());
    const std::string id = TXmlNode(Child).AttributeByName(IDattr);
    const std::string key = Key(name, id);
    TCursor& cursor = FCursors[key];
    if (!id.empty())
      if (const auto exact = FWithID.find(key);
          exact != FWithID.end() && cursor.Exact < exact->second.size())
        return exact->second[cursor.Exact++];
    if (const auto without = FWithoutID.find(name);
        without != FWithoutID.end() && cursor.Without < without->second.size())
      return without->second[cursor.Without++];
    return {};
  }

 private:
  struct TCursor {
    std::size_t Exact = 0, Without = 0;
  };
  static std::string Key(const std::string& Name, std::string_view ID) {
    return Name + '\0' + UpperCase(ID);
  }
  std::unordered_map<std::string, std::vector<pugi::xml_node>> FWithID, FWithoutID;
  std::unordered_map<std::string, TCursor> FCursors;
};

}  // namespace

// ---- searching ---------------------------------------------------------------------------------

TVynXmlNode TVynXmlNode::NodeByName_and_AttributeValue(std::string_view NodeName,
                                                       std::string_view AttribName,
                                                       std::string_view AttribValue, bool DoRecurse,
                                                       bool IgnoreAttribIfNotExists) const {
  // A child that does not match is searched before its next sibling: the first match in
  // document order.
  return TVynXmlNode(WalkBelow(Handle(), [&](pugi::xml_node c) {
    if (XmlSameName(c.name(), NodeName) &&
        AttributeMatches(TXmlNode(c), AttribName, AttribValue, IgnoreAttribIfNotExists))
      return TWalk::Stop;
    return DoRecurse ? TWalk::Descend : TWalk::Skip;
  }));
}

int TVynXmlNode::NodeIndexByName_and_Attribute(std::string_view AName, std::string_view AttribName,
                                               std::string_view AttribValue) const {
  int index = 0;
  for (pugi::xml_node c = Handle().first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata) continue;  // not counted among the child nodes
    if (IsElementNode(c) && XmlSameName(c.name(), AName) &&
        AttributeMatches(TXmlNode(c), AttribName, AttribValue, true))
      return index;
    ++index;
  }
  return -1;
}

TVynXmlNode TVynXmlNode::NodeByAttributeValue(std::string_view NodeName,
                                              std::string_view AttribName,
                                              std::string_view AttribValue,
                                              bool ShouldRecurse) const {
  // Unlike NodeByName_and_AttributeValue, the attribute must be there (an empty name matches
  // nothing).
  return TVynXmlNode(WalkBelow(Handle(), [&](pugi::xml_node c) {
    const TXmlNode child(c);
    if (XmlSameName(c.name(), NodeName) && !AttribName.empty() && child.HasAttribute(AttribName) &&
        XmlSameName(child.AttributeByName(AttribName), AttribValue))
      return TWalk::Stop;
    return ShouldRecurse ? TWalk::Descend : TWalk::Skip;
  }));
}

TVynXmlNode TVynXmlNode::NodeBy2AttributesAnd2Values(std::string_view NodeName,
                                                     std::string_view AttribName1,
                                                     std::string_view AttribValue1,
                                                     std::string_view AttribName2,
                                                     std::string_view AttribValue2,
                                                     bool ShouldRecurse) const {
  return TVynXmlNode(WalkBelow(Handle(), [&](pugi::xml_node c) {
    const TXmlNode child(c);
    if (XmlSameName(c.name(), NodeName) && child.HasAttribute(AttribName1) &&
        child.HasAttribute(AttribName2) &&
        XmlSameName(child.AttributeByName(AttribName1), AttribValue1) &&
        XmlSameName(child.AttributeByName(AttribName2), AttribValue2))
      return TWalk::Stop;
    return ShouldRecurse ? TWalk::Descend : TWalk::Skip;
  }));
}

void TVynXmlNode::FindNodes_by_Name_and_AttributeValue(std::string_view NodeName,
                                                       std::string_view AttribName,
                                                       std::string_view AttribValue,
                                                       std::vector<TXmlNode>& AList) const {
  AList.clear();
  WalkBelow(Handle(), [&](pugi::xml_node c) {
    const TXmlNode child(c);
    if (XmlSameName(c.name(), NodeName) && child.HasAttribute(AttribName) &&
        XmlSameName(child.AttributeByName(AttribName), AttribValue))
      AList.push_back(child);
    return TWalk::Descend;
  });
}

void TVynXmlNode::TryDeleteNodeByName(std::string_view ANodeName) {
  if (!IsNull()) NodeDeleteByName(ANodeName);
}

TVynXmlNode TVynXmlNode::NodeNew_withIDattr(std::string_view AName, std::string_view AnID) {
  TXmlNode n = NodeNew(AName);
  n.SetAttribute(IDattr, AnID);
  return n;
}

// ---- project tree ------------------------------------------------------------------------------

bool TVynXmlNode::IsCfgNode() const {
  if (!IsElementNode(Handle())) return false;
  const std::string_view name = Handle().name();
  return name == "Case" || name == "Config" || name == "ReferenceModel";
}

TVynXmlNode TVynXmlNode::CfgRootNode() const {
  for (pugi::xml_node n = Handle(); n && IsElementNode(n); n = n.parent())
    if (TVynXmlNode(n).IsCfgNode()) return TVynXmlNode(n);
  return {};
}

TVynXmlNode TVynXmlNode::RefModelRoot() const {
  if (IsNull()) return {};
  return TXmlNode(DocumentElement(Handle())).NodeByName("ReferenceModel");
}

bool TVynXmlNode::HasChildConfigNode() const {
  bool found = false;
  ForEachElement(Handle(), [&](pugi::xml_node c) {
    found = std::string_view(c.name()) == "Config";
    return !found;
  });
  return found;
}

bool TVynXmlNode::HasChildVynComponent(std::string_view ShortCompIDstr) const {
  return bool(NodeByName_and_AttributeValue("TVyncomp", IDattr, ShortCompIDstr, true, false));
}

bool TVynXmlNode::HasParentVynComponent(std::string_view ShortCompIDstr, TCompType CompType) const {
  // Every configuration above the node, up to the reference model (tree depth 1).
  int depth = TreeDepth();
  for (pugi::xml_node n = Handle();; n = n.parent(), --depth) {
    const pugi::xml_node parent = n.parent();
    if (!IsElementNode(parent)) return false;
    const TVynXmlNode components = TXmlNode(parent).NodeByName("Components");
    if (components && components.NodeBy2AttributesAnd2Values("TVyncomp", IDattr, ShortCompIDstr,
                                                             "CompType",
                                                             TCompTypeNames[CompType], false))
      return true;
    if (depth <= 1) return false;
  }
}

TVynXmlNode TVynXmlNode::VyncompXmlNodeByFormClassNameFromCfg(std::string_view AFormClassName,
                                                              bool DoRecurse) const {
  if (!IsCfgNode())
    throw std::logic_error("VyncompByFormClassNameFromCfg called fron invalid Xml node");
  auto ownComponent = [&](const TVynXmlNode& Cfg) {
    const TVynXmlNode components = Cfg.NodeByName("Components");
    return components ? components.NodeByName_and_AttributeValue("TVyncomp", "FormClassName",
                                                                 AFormClassName, false, false)
                      : TVynXmlNode();
  };
  TVynXmlNode result = ownComponent(*this);
  if (result || !DoRecurse) return result;
  // The child configurations depth first: each one's own components before its children's.
  WalkBelow(Handle(), [&](pugi::xml_node c) {
    const TVynXmlNode child(c);
    if (!child.IsCfgNode()) return TWalk::Skip;
    result = ownComponent(child);
    return result ? TWalk::Stop : TWalk::Descend;
  });
  return result;
}

// ---- paths -------------------------------------------------------------------------------------

std::string TVynXmlNode::GetIDPath(const TXmlNode& FromNode) const {
  std::vector<std::string> steps;  // from this node up
  for (pugi::xml_node n = Handle(); n && IsElementNode(n); n = n.parent()) {
    if (n == FromNode.Handle()) break;
    steps.push_back(IDPathStep(TXmlNode(n)));
  }
  std::string path;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) path += *it;
  return path;
}

TVynXmlNode TVynXmlNode::FindNodebyIDPath(std::string_view IDpath, const TXmlNode& FromNode,
                                          const TXmlNode& ExcludeNode) const {
  if (IDpath.empty()) return *this;
  // Each element's path is its parent's path and its own step (FromNode's own path is empty), so
  // the paths are built along the walk instead of climbing to FromNode from every element. The
  // path of the element visited is Path from Base on.
  std::string Path = GetIDPath(FromNode);
  std::size_t Base = 0;
  struct TLevel {
    std::size_t Length, Base;  // what Path and Base were before the element descended into
  };
  std::vector<TLevel> Levels;
  const pugi::xml_node Top = Handle();
  pugi::xml_node n = Top.first_child();
  while (n) {
    if (IsElementNode(n) && !(n.parent() == Top && ExcludeNode && n == ExcludeNode.Handle())) {
      const TLevel before{Path.size(), Base};
      if (n == FromNode.Handle())
        Base = Path.size();
      else
        Path += IDPathStep(TXmlNode(n));
      const std::string_view own = std::string_view(Path).substr(Base);
      if (XmlSameName(own, IDpath)) return TVynXmlNode(n);
      // Only an element whose path begins the one sought can lead to it. Below the first level
      // its parent's path does, so only its own step is compared.
      const std::size_t stepStart = n.parent() == Top ? 0 : std::max(before.Length, Base) - Base;
      if (own.size() <= IDpath.size() &&
          IDpath.compare(stepStart, own.size() - stepStart, own.substr(stepStart)) == 0 &&
          n.first_child()) {
        Levels.push_back(before);
        n = n.first_child();
        continue;
      }
      Path.resize(before.Length);
      Base = before.Base;
    }
    while (n != Top && !n.next_sibling()) {
      n = n.parent();
      if (n == Top) break;
      // Leaving the element n: back to its parent's path.
      Path.resize(Levels.back().Length);
      Base = Levels.back().Base;
      Levels.pop_back();
    }
    if (n == Top) break;
    n = n.next_sibling();
  }
  return {};
}

TVynXmlNode TVynXmlNode::AncestorSubNode(std::string_view Below) const {
  const TVynXmlNode cfg = CfgRootNode();
  if (!cfg) return {};
  const std::string path = GetCfgIDPath() + std::string(Below);
  for (pugi::xml_node level = cfg.Handle().parent(); IsElementNode(level); level = level.parent()) {
    const TVynXmlNode found = TVynXmlNode(level).FindNodebyIDPath(path, TXmlNode(level), cfg);
    if (found) return found;
    // The reference model and the root element have no configuration above them.
    if (std::string_view(level.name()) == "ReferenceModel" || !IsElementNode(level.parent())) break;
  }
  return {};
}

namespace {

// The root element's step of an index path (see GetIndexPath).
constexpr int RootIndexStep = 1;

// The index of the element N among its parent's child elements.
int ElementIndex(const pugi::xml_node& N) {
  int i = 0;
  for (pugi::xml_node C = N.parent().first_child(); C && C != N; C = C.next_sibling())
    i += IsElementNode(C);
  return i;
}

// The steps of an index path, from the root element down; false when it is no such path (each
// step a number as GetIndexPath writes it: digits, no leading zero).
bool IndexSteps(std::string_view Path, std::vector<int>& Steps) {
  Steps.clear();
  if (!Path.starts_with('.')) return false;
  while (!Path.empty()) {
    Path.remove_prefix(1);  // the '.'
    const std::size_t End = std::min(Path.find('.'), Path.size());
    const std::string_view Step = Path.substr(0, End);
    if (Step.empty() || Step.size() > 9 ||
        Step.find_first_not_of("0123456789") != std::string_view::npos ||
        (Step.size() > 1 && Step[0] == '0'))
      return false;
    Steps.push_back(std::stoi(std::string(Step)));
    Path.remove_prefix(End);
  }
  return true;
}

}  // namespace

std::string TVynXmlNode::GetIndexPath() const {
  const pugi::xml_node N = Handle();
  if (!IsElementNode(N)) return {};
  std::vector<int> Steps;  // from this node up to the root element's child
  pugi::xml_node E = N;
  for (; IsElementNode(E.parent()); E = E.parent()) Steps.push_back(ElementIndex(E));
  std::string Path = "." + std::to_string(RootIndexStep);
  for (auto It = Steps.rbegin(); It != Steps.rend(); ++It) Path += "." + std::to_string(*It);
  return Path;
}

TVynXmlNode TVynXmlNode::FindNodeByIndexPath(std::string_view NodeIndexPath) const {
  std::vector<int> Steps;
  if (IsNull() || !IndexSteps(NodeIndexPath, Steps)) return {};
  // The root element, then one child element per step.
  pugi::xml_node N = Handle().root().first_child();
  while (N && !IsElementNode(N)) N = N.next_sibling();
  for (std::size_t i = 1; N && i < Steps.size(); ++i) {
    pugi::xml_node C = N.first_child();
    for (int k = Steps[i]; C; C = C.next_sibling())
      if (IsElementNode(C) && k-- == 0) break;
    N = C;
  }
  if (!N) return {};
  // Only what lies below this node.
  for (pugi::xml_node A = N.parent(); A; A = A.parent())
    if (A == Handle()) return TVynXmlNode(N);
  return {};
}

// ---- typed reads -------------------------------------------------------------------------------

double TVynXmlNode::ValueFromNodeAsFloatDef(std::string_view AName, double ADefaultValue) const {
  const TXmlNode child = NodeByName(AName);
  double v;
  return child && TryXmlTextToFloat(child.Value(), v) ? v : ADefaultValue;
}

std::string TVynXmlNode::ValueFromNodeAsStringDef(std::string_view AName,
                                                  std::string_view ADefaultValue) const {
  const TXmlNode child = NodeByName(AName);
  return child ? child.Value() : std::string(ADefaultValue);
}

bool TVynXmlNode::ValueFromNodeAsBoolDef(std::string_view AName, bool ADefaultValue) const {
  const TXmlNode child = NodeByName(AName);
  if (!child) return ADefaultValue;
  try {
    return XmlTextToBool(child.Value());
  } catch (const EConvertError&) {
    return ADefaultValue;
  }
}

// ---- comparing, copying, merging ---------------------------------------------------------------

bool TVynXmlNode::IsEqualToJz(const TXmlNode& ANode, TXmlCompareOptions Options,
                              std::vector<TXmlNode>* MismatchNodes) const {
  if (!ANode || IsNull()) return false;
  const bool pairChildren =
      Has(Options, xcChildNames) || Has(Options, xcChildValues) || Has(Options, xcRecursive);

  // The node itself, compared once its children are.
  const auto nodeMatches = [&](const TXmlNode& Mine, const TXmlNode& Other) {
    if (Has(Options, xcNodeName) && !XmlSameName(Mine.Name(), Other.Name())) return false;
    if (Has(Options, xcNodeType) && Mine.Kind() != Other.Kind()) return false;
    if (Has(Options, xcNodeValue) && !XmlSameName(Mine.Value(), Other.Value())) return false;
    if (Has(Options, xcAttribCount) && Mine.AttributeCount() != Other.AttributeCount()) return false;
    if (Has(Options, xcAttribNames) || Has(Options, xcAttribValues)) {
      // Attributes of the same name (a damaged file may repeat one, or spell it twice in other
      // cases) pair in order, as children do.
      auto nth = [](const pugi::xml_node& N, const char* Name, int K) {
        for (pugi::xml_attribute b = N.first_attribute(); b; b = b.next_attribute())
          if (XmlSameName(b.name(), Name) && K-- == 0) return b;
        return pugi::xml_attribute();
      };
      for (pugi::xml_attribute a = Mine.Handle().first_attribute(); a; a = a.next_attribute()) {
        int k = 0;
        for (pugi::xml_attribute b = Mine.Handle().first_attribute(); b != a; b = b.next_attribute())
          k += XmlSameName(b.name(), a.name());
        const pugi::xml_attribute partner = nth(Other.Handle(), a.name(), k);
        if (!partner) return false;
        if (Has(Options, xcAttribValues) && !XmlSameName(a.value(), partner.value())) return false;
      }
    }
    if (Has(Options, xcChildCount) && Mine.NodeCount() != Other.NodeCount()) return false;
    return true;
  };
  const auto nextElement = [](pugi::xml_node N) {
    while (N && !IsElementNode(N)) N = N.next_sibling();
    return N;
  };

  // The pairs being compared, from this node down to the pair of children entered last (kept on
  // the heap: the depth of a document costs no stack). Each level compares its children in order
  // and then itself, in the order the mismatches are reported.
  struct TLevel {
    pugi::xml_node Mine, Other;
    pugi::xml_node Child;  // the next child to pair
    std::unique_ptr<TChildPairing> Pairing;
    bool ChildResult = true;
  };
  std::vector<TLevel> levels;
  const auto enter = [&](pugi::xml_node Mine, pugi::xml_node Other) {
    levels.push_back({Mine, Other, pairChildren ? nextElement(Mine.first_child()) : pugi::xml_node(),
                      pairChildren ? std::make_unique<TChildPairing>(Other) : nullptr, true});
  };
  enter(Handle(), ANode.Handle());
  bool result = false;
  while (!levels.empty()) {
    TLevel& level = levels.back();
    if (const pugi::xml_node c = level.Child) {
      level.Child = nextElement(c.next_sibling());
      const TXmlNode child(c), partner(level.Pairing->Partner(c));
      if (!partner) {
        if (Has(Options, xcChildNames)) {
          if (MismatchNodes) MismatchNodes->push_back(child);
          level.ChildResult = false;
        }
        continue;
      }
      if (Has(Options, xcChildValues) && !XmlSameName(child.Value(), partner.Value())) {
        if (MismatchNodes) MismatchNodes->push_back(child);
        level.ChildResult = false;
      }
      if (Has(Options, xcRecursive)) enter(c, partner.Handle());
      continue;
    }
    bool equal = level.ChildResult;
    if (!nodeMatches(TXmlNode(level.Mine), TXmlNode(level.Other))) {
      if (MismatchNodes) MismatchNodes->insert(MismatchNodes->begin(), TXmlNode(level.Mine));
      equal = false;
    }
    levels.pop_back();
    if (levels.empty())
      result = equal;
    else if (!equal)
      levels.back().ChildResult = false;
  }
  return result;
}

void TVynXmlNode::CopyNodesByID(const TXmlNode& SourceNode) {
  if (!SourceNode || IsNull()) return;
  // pugixml keeps no per-node user value, and a node's kind is fixed when it is made: only
  // elements are copied onto elements here, as in every project file.
  SetName(SourceNode.Name());
  SetValue(SourceNode.Value());
  for (pugi::xml_attribute a = SourceNode.Handle().first_attribute(); a; a = a.next_attribute())
    SetAttribute(a.name(), a.value());
  ForEachElement(SourceNode.Handle(), [&](pugi::xml_node s) {
    const TXmlNode source(s);
    const int index =
        NodeIndexByName_and_Attribute(source.Name(), IDattr, source.AttributeByName(IDattr));
    if (index >= 0)
      TVynXmlNode(Nodes(index)).CopyNodesByID(source);
    else
      NodeAppendCopy(source);
    return true;
  });
}

void TVynXmlNode::MergeDataFromByID(const TXmlNode& SourceNode) {
  if (!SourceNode || IsNull()) return;
  SetName(SourceNode.Name());
  for (pugi::xml_attribute a = SourceNode.Handle().first_attribute(); a; a = a.next_attribute())
    SetAttribute(a.name(), a.value());
  ForEachElement(SourceNode.Handle(), [&](pugi::xml_node s) {
    const TXmlNode source(s);
    if (source.HasAttribute(IDattr)) {
      const int index =
          NodeIndexByName_and_Attribute(source.Name(), IDattr, source.AttributeByName(IDattr));
      if (index >= 0)
        TVynXmlNode(Nodes(index)).MergeDataFromByID(source);
      else
        NodeAppendCopy(source);
    } else {
      TVynXmlNode target = NodeByName(source.Name());
      if (!target)
        NodeAppendCopy(source);
      else if (target.NodeCount() > 0)
        target.MergeDataFromByID(source);
      // A leaf that exists keeps its value.
    }
    return true;
  });
}

}  // namespace vyn
