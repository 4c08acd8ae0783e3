// XML nodes and documents of project, model, map and layout files.
//
// A thin layer over pugixml with the rules our files have always followed:
// - element and attribute names are looked up without regard to case, but a name is kept exactly as
//   it was stored (an attribute updated through another spelling keeps its stored spelling);
// - a value child that exists is overwritten in place, a missing one is appended, so elements keep
//   the order in which a file first had them and unknown siblings survive a re-save;
// - text kept in element values with line breaks (notes, logs, tables) stores each CR LF as the ten
//   characters "&#13;&#10;" (EncodeXmlLineBreaks); the file then shows "&amp;#13;&amp;#10;";
// - Booleans are "True"/"False", date-times "yyyy-mm-ddThh:nn:ss.zzzZ" or "yyyy-mm-dd" at midnight,
//   floating-point values the shortest text that reads back to the same double; readers accept
//   either decimal separator.
//
// TXmlNode is a handle, like a pointer: copying it copies the reference, not the element. A null
// node (IsNull) stands for "none"; every query on it answers "nothing" and every change on it is a
// programming error (EXmlError).
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "support/numtext.h"

namespace vyn {

// A document that cannot be read or written, or a change requested on a null node.
class EXmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Name comparison of XML look-ups: equal without regard to the case of ASCII letters.
bool XmlSameName(std::string_view A, std::string_view B);

// CR LF (and a lone CR or LF) -> "&#13;&#10;", and back to CR LF.
std::string EncodeXmlLineBreaks(std::string_view Text);
std::string DecodeXmlLineBreaks(std::string_view Text);

// Text forms of values. The readers raise EConvertError for text that is not of their kind.
std::string XmlBoolText(bool Value);                     // "True" / "False"
bool XmlTextToBool(std::string_view Text);               // first char 1/T/Y true, 0/F/N false
std::string XmlIntegerText(std::int64_t Value);
std::int64_t XmlTextToInteger(std::string_view Text);    // decimal, blanks around allowed
std::string XmlFloatText(double Value);                  // shortest round-trip text, '.'
double XmlTextToFloat(std::string_view Text);            // '.' or ',' as decimal separator
bool TryXmlTextToFloat(std::string_view Text, double& Value);
std::string XmlDateTimeText(TDateTime Value);
TDateTime XmlTextToDateTime(std::string_view Text);      // the two forms above, "Z" optional

enum class TXmlNodeKind { Null, Document, Element, Text, CData, Comment, Declaration, Doctype, Instruction };

class TXmlNode {
 public:
  TXmlNode() = default;
  explicit TXmlNode(pugi::xml_node Node) : FNode(Node) {}

  bool IsNull() const { return !FNode; }
  explicit operator bool() const { return bool(FNode); }
  bool operator==(const TXmlNode& Other) const { return FNode == Other.FNode; }
  pugi::xml_node Handle() const { return FNode; }

  TXmlNodeKind Kind() const;
  bool IsElement() const { return FNode.type() == pugi::node_element; }

  // ---- identity and place in the tree
  std::string Name() const { return FNode.name(); }
  void SetName(std::string_view AName);
  TXmlNode Parent() const;  // null above the root element
  // Number of element levels above this node (the root element has 0).
  int TreeDepth() const;
  // Index among the parent's child nodes as the files count them: every child but text.
  int IndexInParent() const;

  // ---- value: the element's own text
  std::string Value() const;
  void SetValue(std::string_view Text);
  // Text stored with the line-break convention, decoded / encoded.
  std::string ValueWithLineBreaks() const { return DecodeXmlLineBreaks(Value()); }
  void SetValueWithLineBreaks(std::string_view Text) { SetValue(EncodeXmlLineBreaks(Text)); }
  bool ValueAsBool() const { return XmlTextToBool(Value()); }
  std::int64_t ValueAsInteger() const { return XmlTextToInteger(Value()); }
  double ValueAsFloat() const { return XmlTextToFloat(Value()); }
  TDateTime ValueAsDateTime() const { return XmlTextToDateTime(Value()); }
  void SetValueAsBool(bool V) { SetValue(XmlBoolText(V)); }
  void SetValueAsInteger(std::int64_t V) { SetValue(XmlIntegerText(V)); }
  void SetValueAsFloat(double V) { SetValue(XmlFloatText(V)); }
  void SetValueAsDateTime(TDateTime V) { SetValue(XmlDateTimeText(V)); }

  // ---- attributes (names without regard to case)
  bool HasAttribute(std::string_view AName) const;
  std::string AttributeByName(std::string_view AName) const;  // empty when missing
  std::string AttributeValueDef(std::string_view AName, std::string_view Default) const;
  std::int64_t AttributeAsIntegerDef(std::string_view AName, std::int64_t Default) const;
  double AttributeAsFloatDef(std::string_view AName, double Default) const;
  bool AttributeAsBoolDef(std::string_view AName, bool Default) const;
  // Updates the attribute in place (keeping its stored spelling) or appends it.
  void SetAttribute(std::string_view AName, std::string_view AValue);
  void SetAttributeAsInteger(std::string_view AName, std::int64_t V) { SetAttribute(AName, XmlIntegerText(V)); }
  void SetAttributeAsFloat(std::string_view AName, double V) { SetAttribute(AName, XmlFloatText(V)); }
  void SetAttributeAsBool(std::string_view AName, bool V) { SetAttribute(AName, XmlBoolText(V)); }
  bool DeleteAttribute(std::string_view AName);
  int AttributeCount() const;
  std::string AttributeName(int Index) const;
  std::string AttributeValue(int Index) const;

  // ---- child nodes: every child but text (elements, comments, declarations ...)
  int NodeCount() const;
  TXmlNode Nodes(int Index) const;
  // Element children only, in document order.
  std::vector<TXmlNode> Elements() const;
  int ElementCount() const;
  bool HasChildElements() const;

  // First direct child element of that name (null when none).
  TXmlNode NodeByName(std::string_view AName) const;
  // Direct child elements of that name, in document order.
  std::vector<TXmlNode> NodesByName(std::string_view AName) const;
  // First direct child element with that name whose attribute has that value (both compared
  // without case).
  TXmlNode NodeByAttributeValue(std::string_view AName, std::string_view AttribName,
                                std::string_view AttribValue) const;
  // Depth-first search below this node for an element of that name.
  TXmlNode FindNode(std::string_view AName) const;
  // Index of the first direct child node of that name among Nodes(), -1 when none.
  int NodeIndexByName(std::string_view AName) const;

  // Appends a new child element.
  TXmlNode NodeNew(std::string_view AName);
  // Inserts a new child element so that it becomes Nodes(Index) (appends past the end).
  TXmlNode NodeInsert(int Index, std::string_view AName);
  // The first child of that name, appended when there is none.
  TXmlNode NodeFindOrCreate(std::string_view AName);
  // Appends a deep copy of Source (which may belong to another document).
  TXmlNode NodeAppendCopy(TXmlNode Source);
  // Deletes the child node (which must be a child of this node). False when it is not.
  bool NodeRemove(TXmlNode Child);
  // Deletes the first child element of that name; false when there is none.
  bool NodeDeleteByName(std::string_view AName);
  // Deletes this node from its parent. The handle becomes null.
  void Delete();
  // Removes every child node, the text included, and keeps the attributes.
  void DeleteChildren();
  // Removes every child node and every attribute.
  void Clear();

  // ---- typed values of named child elements (NativeXml's Read*/Write* style)
  // Readers: the default when the child is missing; a child whose text is not of the kind raises
  // EConvertError (except the *Def float reader, which answers the default).
  std::string ReadString(std::string_view AName, std::string_view Default = {}) const;
  bool ReadBool(std::string_view AName, bool Default = false) const;
  std::int64_t ReadInteger(std::string_view AName, std::int64_t Default = 0) const;
  double ReadFloat(std::string_view AName, double Default = 0.0) const;
  TDateTime ReadDateTime(std::string_view AName, TDateTime Default = 0.0) const;
  // Writers overwrite the child in place or append it, and return it. Every value is written,
  // also one equal to a default.
  TXmlNode WriteString(std::string_view AName, std::string_view Value);
  TXmlNode WriteBool(std::string_view AName, bool Value);
  TXmlNode WriteInteger(std::string_view AName, std::int64_t Value);
  TXmlNode WriteFloat(std::string_view AName, double Value);
  TXmlNode WriteDateTime(std::string_view AName, TDateTime Value);

  // The element and its subtree as text (for messages, comparisons and tests).
  std::string WriteToString(bool Indent = false) const;

 private:
  void RequireNode(const char* Operation) const;
  pugi::xml_node FNode;
};

// The deepest nesting of elements a document may have when it is read (the root element is level
// 1). Project, map and layout documents nest a few dozen levels at most; the searches and
// comparisons of project trees descend level by level, so a document nested deeper is refused.
inline constexpr int MaxXmlDepth = 256;

// An XML document: a root element and the top-level nodes around it (declaration, comments).
class TXmlDocument {
 public:
  TXmlDocument();
  // A new document with an XML declaration and an empty root element of that name.
  explicit TXmlDocument(std::string_view RootName);
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Replaces the content. A file or text that is not well-formed XML, or nested deeper than
  // MaxXmlDepth, raises EXmlError naming the file, the line or the limit and what is wrong; the
  // document is left empty then. A document declared in Windows-1252 or Latin-1 is converted to
  // UTF-8 once, by its declaration.
  void LoadFromFile(const std::filesystem::path& FileName);
  void LoadFromString(std::string_view Text);
  // Writes UTF-8 with an XML declaration. SaveToFile writes a temporary file next to the target and
  // renames it over the target, so a failure never leaves a half-written file behind.
  void SaveToFile(const std::filesystem::path& FileName, bool Indent = true) const;
  std::string SaveToString(bool Indent = true) const;

  // Empties the document and gives it a declaration and a root element of that name.
  TXmlNode New(std::string_view RootName);
  void Clear();

  TXmlNode Root() const;          // the document element, null when there is none
  TXmlNode DocumentNode() const;  // holder of the top-level nodes (for index paths)
  pugi::xml_document& Handle() { return FDoc; }

 private:
  void EnsureDeclaration();
  pugi::xml_document FDoc;
};

}  // namespace vyn
