// The node of the project tree.
//
// A project file is one XML document: a root element with one "ReferenceModel", which holds
// "Config" elements, which hold further "Config" and "Case" elements. Each of these configuration
// nodes holds its components (under "Components") and its option and condition elements, and a
// child configuration stores only what differs from its parent. So the program constantly has to
// find the same node in another configuration: by ID path ("/Components/TVyncomp:HPC/CompForm/
// INumFld:PR"), which does not depend on the configuration holding the node, or by index path
// (".1.0.3"), which addresses a node by position and is stored in project files.
//
// TVynXmlNode adds no data to TXmlNode: it is a set of operations, and every node of a project
// document can be taken as one. Element names and attribute values are compared without regard to
// case, except that configuration nodes are recognised by their exact names and ID-path prefixes
// are tested with case.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "support/xmlnode.h"

namespace vyn {

// Element names of the parts of a configuration node besides its components, by TCfgReadComponent.
inline constexpr std::array<std::string_view, 12> CfgReadComponent_ids = {
    "Notes",       "ModelNotes", "Log",          "Description",   "AmbConditions",
    "GenOptions",  "IterOptions", "ThermoDynOptions", "TransOptions", "OutpOptions",
    "StStGraphSets", "TransGraphSets"};

// An element name and the value of its "ID" attribute.
struct TNodeIDrec {
  std::string NodeName;
  std::string NodeIDattr;
};

// What IsEqualToJz compares.
enum TXmlCompareOption : int {
  xcNodeName,
  xcNodeType,
  xcNodeValue,
  xcAttribCount,
  xcAttribNames,
  xcAttribValues,
  xcChildCount,
  xcChildNames,
  xcChildValues,
  xcRecursive
};
using TXmlCompareOptions = std::uint32_t;  // bit (1u << member) per TXmlCompareOption
constexpr TXmlCompareOptions XmlCompareSet(std::initializer_list<TXmlCompareOption> Options) {
  TXmlCompareOptions s = 0;
  for (TXmlCompareOption o : Options) s |= 1u << o;
  return s;
}
inline constexpr TXmlCompareOptions xcAll = (1u << (xcRecursive + 1)) - 1;

class TVynXmlNode : public TXmlNode {
 public:
  TVynXmlNode() = default;
  // Implicit: every node of a project document can be taken as a project tree node.
  TVynXmlNode(const TXmlNode& Node) : TXmlNode(Node) {}
  explicit TVynXmlNode(pugi::xml_node Node) : TXmlNode(Node) {}

  // ---- searching

  // The first child named NodeName that either has no AttribName to match (empty AttribName),
  // or lacks the attribute while IgnoreAttribIfNotExists, or has it with the value AttribValue.
  // With DoRecurse a child that does not match is searched in turn before the next child.
  TVynXmlNode NodeByName_and_AttributeValue(std::string_view NodeName, std::string_view AttribName,
                                            std::string_view AttribValue, bool DoRecurse = false,
                                            bool IgnoreAttribIfNotExists = false) const;
  // Index (among Nodes()) of the first child named AName that either has no AttribName to match,
  // or lacks the attribute, or has it with the value AttribValue; -1 when none.
  int NodeIndexByName_and_Attribute(std::string_view AName, std::string_view AttribName,
                                    std::string_view AttribValue) const;
  // The first child named NodeName that has AttribName with the value AttribValue; with
  // ShouldRecurse a child that does not match is searched in turn before the next child. (The
  // three-argument form of the base class looks at the direct children only.)
  using TXmlNode::NodeByAttributeValue;
  TVynXmlNode NodeByAttributeValue(std::string_view NodeName, std::string_view AttribName,
                                   std::string_view AttribValue, bool ShouldRecurse) const;
  // The first child named NodeName having both attributes with both values; with ShouldRecurse a
  // child that does not match is searched in turn before the next child.
  TVynXmlNode NodeBy2AttributesAnd2Values(std::string_view NodeName, std::string_view AttribName1,
                                          std::string_view AttribValue1,
                                          std::string_view AttribName2,
                                          std::string_view AttribValue2,
                                          bool ShouldRecurse = false) const;
  // Empties AList and adds every descendant, in document order, with that name and the attribute
  // with that value.
  void FindNodes_by_Name_and_AttributeValue(std::string_view NodeName, std::string_view AttribName,
                                            std::string_view AttribValue,
                                            std::vector<TXmlNode>& AList) const;
  // Deletes the first child of that name, when there is one.
  void TryDeleteNodeByName(std::string_view ANodeName);
  // Appends a child element AName with the attribute "ID" = AnID.
  TVynXmlNode NodeNew_withIDattr(std::string_view AName, std::string_view AnID);

  // ---- project tree

  // An element named exactly "Case", "Config" or "ReferenceModel".
  bool IsCfgNode() const;
  // The nearest configuration node at or above this node; null when there is none.
  TVynXmlNode CfgRootNode() const;
  // The "ReferenceModel" child of the document's root element.
  TVynXmlNode RefModelRoot() const;
  // The node has a child "Config".
  bool HasChildConfigNode() const;
  // Some "TVyncomp" element anywhere below has "ID" = ShortCompIDstr.
  bool HasChildVynComponent(std::string_view ShortCompIDstr) const;
  // Some configuration above this node (up to the reference model) has, under its "Components",
  // a "TVyncomp" with "ID" = ShortCompIDstr and "CompType" naming CompType.
  bool HasParentVynComponent(std::string_view ShortCompIDstr, TCompType CompType) const;
  // On a configuration node: the "TVyncomp" of its "Components" whose "FormClassName" is
  // AFormClassName; with DoRecurse, when there is none, the same search in each child
  // configuration node, depth first. Raises std::logic_error on any other node (a programming
  // error).
  TVynXmlNode VyncompXmlNodeByFormClassNameFromCfg(std::string_view AFormClassName,
                                                   bool DoRecurse) const;

  // ---- paths

  // "/" + name (+ ":" + the "ID" value when there is one) for each level below FromNode down to
  // this node; empty for FromNode itself. When FromNode is not above this node, the path runs up
  // to and includes the document's root element.
  std::string GetIDPath(const TXmlNode& FromNode) const;
  // The ID path from the configuration node holding this node.
  std::string GetCfgIDPath() const { return GetIDPath(CfgRootNode()); }
  // The node below this one whose ID path from FromNode is IDpath (without case); ExcludeNode, a
  // child of this node, is not searched. An empty IDpath gives this node.
  TVynXmlNode FindNodebyIDPath(std::string_view IDpath, const TXmlNode& FromNode,
                               const TXmlNode& ExcludeNode = TXmlNode()) const;
  // The node at the same configuration ID path in the nearest ancestor configuration that has
  // one; null when none has it. This is how a configuration finds what it inherits. With Below
  // (an ID path, "/Rows/Row1"), the node at that path below this one, which this node need not
  // hold.
  TVynXmlNode AncestorSubNode(std::string_view Below = {}) const;
  // The address of an element by position, stored in project files (the node last open): ".1"
  // for the root element, then "." + the index among the parent's child elements for each level
  // down. Only elements count, so a comment, a processing instruction or a missing XML
  // declaration moves no node. The root's step is 1, its place behind the declaration our writer
  // puts before it; paths of files written so far, which counted every node but text, read the
  // same below the root, since those files hold elements only there. Empty for a node that is no
  // element.
  std::string GetIndexPath() const;
  std::string IndexPath() const { return GetIndexPath(); }
  // The element below this node whose index path is NodeIndexPath; null when none, or when the
  // path does not begin with ".". The root's step, whatever its number, names the root
  // element: earlier files counted the declaration and any comment before it there.
  TVynXmlNode FindNodeByIndexPath(std::string_view NodeIndexPath) const;

  // ---- typed reads of the first child named AName (the default when there is none)

  // The default also when the value is no number (either decimal separator is read).
  double ValueFromNodeAsFloatDef(std::string_view AName, double ADefaultValue) const;
  std::string ValueFromNodeAsStringDef(std::string_view AName,
                                       std::string_view ADefaultValue) const;
  // The default also when the value is no Boolean text.
  bool ValueFromNodeAsBoolDef(std::string_view AName, bool ADefaultValue) const;

  // ---- comparing, copying, merging

  // Compares this node with ANode as Options say; children are paired by name and "ID", not by
  // position, so reordered components or fields compare equal. MismatchNodes (optional) collects
  // the nodes found different.
  bool IsEqualToJz(const TXmlNode& ANode, TXmlCompareOptions Options = xcAll,
                   std::vector<TXmlNode>* MismatchNodes = nullptr) const;
  // Makes this node a copy of SourceNode, pairing children by name and "ID": name, value and
  // attributes are taken over (attributes only this node has stay), paired children are copied
  // recursively and unpaired source children appended.
  void CopyNodesByID(const TXmlNode& SourceNode);
  // Like the copy, but every value this node already has is kept: adds what is missing and
  // refreshes attributes.
  void MergeDataFromByID(const TXmlNode& SourceNode);
};

}  // namespace vyn
