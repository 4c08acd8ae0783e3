#include "kernel/xml/vynxmlnode.h"

#include <stdexcept>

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

}  // namespace

// ---- searching ---------------------------------------------------------------------------------

TVynXmlNode TVynXmlNode::NodeByName_and_AttributeValue(std::string_view NodeName,
                                                       std::string_view AttribName,
                                                       std::string_view AttribValue, bool DoRecurse,
                                                       bool IgnoreAttribIfNotExists) const {
  TVynXmlNode result;
  ForEachElement(Handle(), [&](pugi::xml_node c) {
    const TVynXmlNode child(c);
    if (XmlSameName(c.name(), NodeName) &&
        AttributeMatches(child, AttribName, AttribValue, IgnoreAttribIfNotExists)) {
      result = child;
      return false;
    }
    if (DoRecurse) {
      result = child.NodeByName_and_AttributeValue(NodeName, AttribName, AttribValue, true,
                                                   IgnoreAttribIfNotExists);
      if (result) return false;
    }
    return true;
  });
  return result;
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
  TVynXmlNode result;
  ForEachElement(Handle(), [&](pugi::xml_node c) {
    const TVynXmlNode child(c);
    if (XmlSameName(c.name(), NodeName) && !AttribName.empty() && child.HasAttribute(AttribName) &&
        XmlSameName(child.AttributeByName(AttribName), AttribValue)) {
      result = child;
      return false;
    }
    if (ShouldRecurse) {
      result = child.NodeByAttributeValue(NodeName, AttribName, AttribValue, true);
      if (result) return false;
    }
    return true;
  });
  return result;
}

TVynXmlNode TVynXmlNode::NodeBy2AttributesAnd2Values(std::string_view NodeName,
                                                     std::string_view AttribName1,
                                                     std::string_view AttribValue1,
                                                     std::string_view AttribName2,
                                                     std::string_view AttribValue2,
                                                     bool ShouldRecurse) const {
  TVynXmlNode result;
  ForEachElement(Handle(), [&](pugi::xml_node c) {
    const TVynXmlNode child(c);
    if (XmlSameName(c.name(), NodeName) && child.HasAttribute(AttribName1) &&
        child.HasAttribute(AttribName2) &&
        XmlSameName(child.AttributeByName(AttribName1), AttribValue1) &&
        XmlSameName(child.AttributeByName(AttribName2), AttribValue2)) {
      result = child;
      return false;
    }
    if (ShouldRecurse) {
      result = child.NodeBy2AttributesAnd2Values(NodeName, AttribName1, AttribValue1, AttribName2,
                                                 AttribValue2, true);
      if (result) return false;
    }
    return true;
  });
  return result;
}

void TVynXmlNode::FindNodes_by_Name_and_AttributeValue(std::string_view NodeName,
                                                       std::string_view AttribName,
                                                       std::string_view AttribValue,
                                                       std::vector<TXmlNode>& AList) const {
  AList.clear();
  struct TWalker {
    std::string_view Name, Attrib, Value;
    std::vector<TXmlNode>& List;
    void Walk(const pugi::xml_node& N) {
      ForEachElement(N, [&](pugi::xml_node c) {
        const TXmlNode child(c);
        if (XmlSameName(c.name(), Name) && child.HasAttribute(Attrib) &&
            XmlSameName(child.AttributeByName(Attrib), Value))
          List.push_back(child);
        Walk(c);
        return true;
      });
    }
  };
  TWalker{NodeName, AttribName, AttribValue, AList}.Walk(Handle());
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
  const pugi::xml_node parent = Handle().parent();
  if (!IsElementNode(parent)) return false;
  const TVynXmlNode components = TXmlNode(parent).NodeByName("Components");
  if (components && components.NodeBy2AttributesAnd2Values("TVyncomp", IDattr, ShortCompIDstr,
                                                           "CompType",
                                                           TCompTypeNames[CompType], false))
    return true;
  return TreeDepth() > 1 && TVynXmlNode(parent).HasParentVynComponent(ShortCompIDstr, CompType);
}

TVynXmlNode TVynXmlNode::VyncompXmlNodeByFormClassNameFromCfg(std::string_view AFormClassName,
                                                              bool DoRecurse) const {
  if (!IsCfgNode())
    throw std::logic_error("VyncompByFormClassNameFromCfg called fron invalid Xml node");
  const TVynXmlNode components = NodeByName("Components");
  if (components) {
    const TVynXmlNode comp = components.NodeByName_and_AttributeValue(
        "TVyncomp", "FormClassName", AFormClassName, false, false);
    if (comp) return comp;
  }
  TVynXmlNode result;
  if (DoRecurse)
    ForEachElement(Handle(), [&](pugi::xml_node c) {
      const TVynXmlNode child(c);
      if (child.IsCfgNode()) result = child.VyncompXmlNodeByFormClassNameFromCfg(AFormClassName, true);
      return !result;
    });
  return result;
}

// ---- paths -------------------------------------------------------------------------------------

std::string TVynXmlNode::GetIDPath(const TXmlNode& FromNode) const {
  std::string path;
  for (pugi::xml_node n = Handle(); n && IsElementNode(n); n = n.parent()) {
    if (n == FromNode.Handle()) break;
    path.insert(0, IDPathStep(TXmlNode(n)));
  }
  return path;
}

TVynXmlNode TVynXmlNode::FindNodebyIDPath(std::string_view IDpath, const TXmlNode& FromNode,
                                          const TXmlNode& ExcludeNode) const {
  if (IDpath.empty()) return *this;
  TVynXmlNode result;
  ForEachElement(Handle(), [&](pugi::xml_node c) {
    if (ExcludeNode && c == ExcludeNode.Handle()) return true;
    const TVynXmlNode child(c);
    const std::string path = child.GetIDPath(FromNode);
    if (XmlSameName(path, IDpath)) {
      result = child;
      return false;
    }
    if (IDpath.starts_with(path)) {
      result = child.FindNodebyIDPath(IDpath, FromNode);
      if (result) return false;
    }
    return true;
  });
  return result;
}

TVynXmlNode TVynXmlNode::AncestorSubNode() const {
  const TVynXmlNode cfg = CfgRootNode();
  if (!cfg) return {};
  const std::string path = GetCfgIDPath();
  for (pugi::xml_node level = cfg.Handle().parent(); IsElementNode(level); level = level.parent()) {
    const TVynXmlNode found = TVynXmlNode(level).FindNodebyIDPath(path, TXmlNode(level), cfg);
    if (found) return found;
    // The reference model and the root element have no configuration above them.
    if (std::string_view(level.name()) == "ReferenceModel" || !IsElementNode(level.parent())) break;
  }
  return {};
}

std::string TVynXmlNode::GetIndexPath() const {
  std::string path;
  for (pugi::xml_node n = Handle(); n && n.type() != pugi::node_document; n = n.parent())
    path.insert(0, "." + std::to_string(TXmlNode(n).IndexInParent()));
  return path;
}

TVynXmlNode TVynXmlNode::FindNodeByIndexPath(std::string_view NodeIndexPath) const {
  if (IsNull() || !NodeIndexPath.starts_with('.')) return {};
  // Only descendants have a path that extends this node's own.
  const std::string own = GetIndexPath();
  if (NodeIndexPath.size() <= own.size() + 1 || !NodeIndexPath.starts_with(own) ||
      NodeIndexPath[own.size()] != '.')
    return {};
  TXmlNode n = *this;
  std::string_view rest = NodeIndexPath.substr(own.size());
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the '.'
    const std::size_t end = std::min(rest.find('.'), rest.size());
    const std::string_view step = rest.substr(0, end);
    if (step.empty() || step.size() > 9 ||
        step.find_first_not_of("0123456789") != std::string_view::npos)
      return {};
    n = n.Nodes(std::stoi(std::string(step)));
    if (!n) return {};
    rest.remove_prefix(end);
  }
  // Paths are compared as text, so ".01" is not ".1".
  const TVynXmlNode found(n);
  return found.GetIndexPath() == NodeIndexPath ? found : TVynXmlNode();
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
  const TVynXmlNode other(ANode);

  bool childResult = true;
  if (Has(Options, xcChildNames) || Has(Options, xcChildValues) || Has(Options, xcRecursive)) {
    ForEachElement(Handle(), [&](pugi::xml_node c) {
      const TVynXmlNode child(c);
      const int index =
          other.NodeIndexByName_and_Attribute(child.Name(), IDattr, child.AttributeByName(IDattr));
      if (index < 0) {
        if (Has(Options, xcChildNames)) {
          if (MismatchNodes) MismatchNodes->push_back(child);
          childResult = false;
        }
        return true;
      }
      const TXmlNode partner = other.Nodes(index);
      if (Has(Options, xcChildValues) && !XmlSameName(child.Value(), partner.Value())) {
        if (MismatchNodes) MismatchNodes->push_back(child);
        childResult = false;
      }
      if (Has(Options, xcRecursive) && !child.IsEqualToJz(partner, Options, MismatchNodes))
        childResult = false;
      return true;
    });
  }

  const auto nodeMatches = [&]() {
    if (Has(Options, xcNodeName) && !XmlSameName(Name(), other.Name())) return false;
    if (Has(Options, xcNodeType) && Kind() != other.Kind()) return false;
    if (Has(Options, xcNodeValue) && !XmlSameName(Value(), other.Value())) return false;
    if (Has(Options, xcAttribCount) && AttributeCount() != other.AttributeCount()) return false;
    if (Has(Options, xcAttribNames) || Has(Options, xcAttribValues)) {
      for (pugi::xml_attribute a = Handle().first_attribute(); a; a = a.next_attribute()) {
        if (!other.HasAttribute(a.name())) return false;
        if (Has(Options, xcAttribValues) &&
            !XmlSameName(a.value(), other.AttributeByName(a.name())))
          return false;
      }
    }
    if (Has(Options, xcChildCount) && NodeCount() != other.NodeCount()) return false;
    return true;
  };
  if (!nodeMatches()) {
    if (MismatchNodes) MismatchNodes->insert(MismatchNodes->begin(), *this);
    return false;
  }
  return childResult;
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
