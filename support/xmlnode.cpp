#include "support/xmlnode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

#include "support/codepage.h"
#include "support/fileutil.h"
#include "support/inputfile.h"
#include "support/stream.h"
#include "support/strutils.h"

namespace vyn {

namespace {


[[noreturn]] void ConvertError(std::string_view Text, const char* What) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid " + What);
}

bool IsTextNode(const pugi::xml_node& N) {
  return N.type() == pugi::node_pcdata;
}

pugi::xml_attribute FindAttribute(const pugi::xml_node& Node, std::string_view AName) {
  for (pugi::xml_attribute A = Node.first_attribute(); A; A = A.next_attribute())
    if (XmlSameName(A.name(), AName)) return A;
  return {};
}

std::string TwoDigits(int V) {
  std::string S = std::to_string(V);
  return S.size() < 2 ? "0" + S : S;
}

std::string PadNumber(int V, std::size_t Width) {
  std::string S = std::to_string(V < 0 ? -V : V);
  while (S.size() < Width) S.insert(S.begin(), '0');
  return V < 0 ? "-" + S : S;
}

// Reads exactly Count digits at Pos into Value.
bool ReadDigits(std::string_view S, std::size_t& Pos, std::size_t Count, int& Value) {
  if (Pos + Count > S.size()) return false;
  Value = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    char c = S[Pos + i];
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + (c - '0');
  }
  Pos += Count;
  return true;
}

int DaysInMonth(int Year, int Month) {
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return (Month == 2 && Leap) ? 29 : Days[Month - 1];
}

std::string LineColumnOf(std::string_view Text, std::ptrdiff_t Offset) {
  int Line = 1, Column = 1;
  for (std::ptrdiff_t i = 0; i < Offset && i < std::ptrdiff_t(Text.size()); ++i) {
    if (Text[i] == '\n') {
      ++Line;
      Column = 1;
    } else {
      ++Column;
    }
  }
  return "line " + std::to_string(Line) + ", column " + std::to_string(Column);
}

// A value as the document stores it. XML has no way to hold a NUL character, and the document
// keeps its texts as C strings, where one would cut off the rest of the value: a damaged text
// from an old file loses only its NULs.
std::string StorableText(std::string_view Text) {
  std::string R(Text);
  R.erase(std::remove(R.begin(), R.end(), '\0'), R.end());
  return R;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The encoding the document's XML declaration names (empty when it names none). Only a real
// declaration counts: "<?xml" and white space at the very start of the text; a processing
// instruction that merely begins like one ("<?xml-stylesheet ...?>") declares nothing.
std::string DeclaredEncoding(std::string_view Text) {
  if (Text.size() < 6 || Text.substr(0, 5) != "<?xml" || !IsXmlSpace(Text[5])) return {};
  const std::size_t End = Text.find("?>");
  if (End == std::string_view::npos) return {};
  const std::string_view Decl = Text.substr(5, End - 5);
  // Pseudo-attributes: name = "value" or name = 'value'.
  std::size_t p = 0;
  auto SkipSpace = [&] {
    while (p < Decl.size() && IsXmlSpace(Decl[p])) ++p;
  };
  while (true) {
    SkipSpace();
    const std::size_t NameStart = p;
    while (p < Decl.size() && !IsXmlSpace(Decl[p]) && Decl[p] != '=') ++p;
    const std::string_view Name = Decl.substr(NameStart, p - NameStart);
    SkipSpace();
    if (Name.empty() || p >= Decl.size() || Decl[p] != '=') return {};
    ++p;
    SkipSpace();
    if (p >= Decl.size() || (Decl[p] != '"' && Decl[p] != '\'')) return {};
    const char Quote = Decl[p++];
    const std::size_t Close = Decl.find(Quote, p);
    if (Close == std::string_view::npos) return {};
    const std::string_view Value = Decl.substr(p, Close - p);
    p = Close + 1;
    if (Name == "encoding") return UpperCase(Value);  // names of XML are case-sensitive
  }
}

// Files written by older versions may declare an 8-bit encoding; pugixml knows Latin-1 only, which
// differs from Windows-1252 in 0x80..0x9F, so such text is converted here, once: Converted tells
// the caller to read the result as UTF-8 whatever its declaration still says.
std::string ToUtf8Document(std::string_view Text, bool& Converted) {
  Converted = false;
  const std::string Encoding = DeclaredEncoding(Text);
  for (const char* Enc : {"WINDOWS-1252", "CP1252", "ISO-8859-1", "ISO-8859-15", "LATIN1"})
    if (Encoding == Enc) {
      Converted = true;
      return Windows1252ToUtf8(Text);
    }
  return std::string(Text);
}

// Whether the text starts as UTF-16 or UTF-32 text does: with a byte order mark, or with a
// zero byte beside the first character.
bool WideEncoded(std::string_view Text) {
  if (Text.size() < 2) return false;
  const unsigned char a = Text[0], b = Text[1];
  return (a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE) || a == 0 || b == 0;
}

// The deepest nesting of elements in the document (the root element is level 1); walked by
// pugixml without recursion, and given up as soon as it passes Limit.
int ElementDepth(const pugi::xml_document& Doc, int Limit) {
  struct TDepthWalker : pugi::xml_tree_walker {
    int Limit = 0, Deepest = 0;
    bool for_each(pugi::xml_node& N) override {
      if (N.type() == pugi::node_element) Deepest = std::max(Deepest, depth() + 1);
      return Deepest <= Limit;
    }
  } Walker;
  Walker.Limit = Limit;
  const_cast<pugi::xml_document&>(Doc).traverse(Walker);
  return Walker.Deepest;
}

// Text between elements (an element holding both) that is blanks and line breaks only, written
// as character references: the document's formats have no such text, and saved it reads as
// nothing (only a value that stands alone may be blanks), so it is dropped at the load and the
// document saves the same after every load.
void DropBlanksBetweenElements(pugi::xml_document& Doc) {
  struct TBlanksWalker : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> Found;
    bool for_each(pugi::xml_node& N) override {
      if (N.type() != pugi::node_pcdata) return true;
      const std::string_view V = N.value();
      if (V.find_first_not_of(" \t\r\n") == std::string_view::npos &&
          N.parent().find_child([](pugi::xml_node C) { return C.type() == pugi::node_element; }))
        Found.push_back(N);
      return true;
    }
  } Walker;
  Doc.traverse(Walker);
  for (pugi::xml_node N : Walker.Found) N.parent().remove_child(N);
}

// Whether Text holds a character reference to the character 0 ("&#0;", "&#x00;"): XML has no
// such character, and the document keeps its texts as C strings, where one would silently end
// the value.
bool HoldsNulReference(std::string_view Text) {
  for (std::size_t p = Text.find("&#"); p != std::string_view::npos; p = Text.find("&#", p + 1)) {
    std::size_t q = p + 2;
    if (q < Text.size() && Text[q] == 'x') ++q;
    const std::size_t Digits = q;
    while (q < Text.size() && Text[q] == '0') ++q;
    if (q > Digits && q < Text.size() && Text[q] == ';') return true;
  }
  return false;
}

// Where the first character reference to the character 0 stands: the text or attribute and its
// element, as the document's path of names (with ":" and the ID of elements that have one) and
// the line. Empty when there is none, or when each such text stands where it is no reference (a
// comment, a CDATA section). The text is read again without resolving references, so that they
// can be seen where they stand.
std::string NulReferencePlace(std::string_view Text, pugi::xml_encoding Encoding, unsigned Flags) {
  pugi::xml_document Raw;
  if (!Raw.load_buffer(Text.data(), Text.size(), Flags & ~pugi::parse_escapes, Encoding)) return {};
  struct TFinder : pugi::xml_tree_walker {
    pugi::xml_node Element;
    std::string Attribute;
    bool for_each(pugi::xml_node& N) override {
      if (N.type() == pugi::node_pcdata && HoldsNulReference(N.value())) {
        Element = N.parent();
      } else if (N.type() == pugi::node_element) {
        for (pugi::xml_attribute A = N.first_attribute(); A && !Element; A = A.next_attribute())
          if (HoldsNulReference(A.value())) {
            Element = N;
            Attribute = A.name();
          }
      }
      return !Element;
    }
  } Finder;
  Raw.traverse(Finder);
  if (!Finder.Element) return {};
  std::string Path;
  for (pugi::xml_node E = Finder.Element; E.type() == pugi::node_element; E = E.parent()) {
    std::string Step = "/" + std::string(E.name());
    if (pugi::xml_attribute Id = E.attribute("ID")) Step += ":" + std::string(Id.value());
    Path.insert(0, Step);
  }
  std::string Place = Finder.Attribute.empty()
                          ? "the value of element \"" + VisibleText(Path) + "\""
                          : "attribute \"" + VisibleText(Finder.Attribute) + "\" of element \"" +
                                VisibleText(Path) + "\"";
  const std::ptrdiff_t At = Finder.Element.offset_debug();
  if (Encoding == pugi::encoding_utf8 && At >= 0) Place += " (" + LineColumnOf(Text, At) + ")";
  return Place;
}

}  // namespace

// ---- free routines ----------------------------------------------------------------------------

bool XmlSameName(std::string_view A, std::string_view B) { return SameText(A, B); }

std::string EncodeXmlLineBreaks(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\r') {
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      R += "&#13;&#10;";
    } else if (c == '\n') {
      R += "&#13;&#10;";
    } else {
      R += c;
    }
  }
  return R;
}

std::string DecodeXmlLineBreaks(std::string_view Text) {
  static constexpr std::string_view Code = "&#13;&#10;";
  std::string R;
  R.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    if (Text.compare(i, Code.size(), Code) == 0) {
      R += "\r\n";
      i += Code.size();
    } else {
      R += Text[i++];
    }
  }
  return R;
}

std::string XmlBoolText(bool Value) { return Value ? "True" : "False"; }

bool XmlTextToBool(std::string_view Text) {
  std::string_view T = TrimView(Text);
  if (!T.empty()) {
    switch (AsciiUpper(T[0])) {
      case '1': case 'T': case 'Y': return true;
      case '0': case 'F': case 'N': return false;
      default: break;
    }
  }
  ConvertError(Text, "Boolean value");
}

std::string XmlIntegerText(std::int64_t Value) { return std::to_string(Value); }

std::int64_t XmlTextToInteger(std::string_view Text) {
  std::string_view T = TrimView(Text);
  std::size_t i = 0;
  bool Negative = false;
  if (i < T.size() && (T[i] == '+' || T[i] == '-')) Negative = T[i++] == '-';
  if (i == T.size()) ConvertError(Text, "integer value");
  std::uint64_t V = 0;
  const std::uint64_t Limit = Negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                       : std::uint64_t(std::numeric_limits<std::int64_t>::max());
  for (; i < T.size(); ++i) {
    if (T[i] < '0' || T[i] > '9') ConvertError(Text, "integer value");
    unsigned d = unsigned(T[i] - '0');
    if (V > (Limit - d) / 10) ConvertError(Text, "integer value");
    V = V * 10 + d;
  }
  return Negative ? std::int64_t(0 - V) : std::int64_t(V);
}

std::string XmlFloatText(double Value) { return FloatToRoundTripStr(Value); }

bool TryXmlTextToFloat(std::string_view Text, double& Value) {
  std::string T(TrimView(Text));
  if (T.empty()) return false;
  std::string U;
  for (char c : T) U += AsciiUpper(c);
  if (U == "NAN") {
    Value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (U == "INF" || U == "+INF") {
    Value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (U == "-INF") {
    Value = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (TryStrToFloat(T, Value)) return true;
  // Files written under a decimal-comma locale.
  auto Comma = T.find(',');
  if (Comma == std::string::npos || T.find('.') != std::string::npos) return false;
  T[Comma] = '.';
  return TryStrToFloat(T, Value);
}

double XmlTextToFloat(std::string_view Text) {
  double V;
  if (!TryXmlTextToFloat(Text, V)) ConvertError(Text, "floating point value");
  return V;
}

std::string XmlDateTimeText(TDateTime Value) {
  int Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(Value, Y, Mo, D, H, Mi, S, Ms);
  std::string R = PadNumber(Y, 4) + "-" + TwoDigits(Mo) + "-" + TwoDigits(D);
  if (H == 0 && Mi == 0 && S == 0 && Ms == 0) return R;
  return R + "T" + TwoDigits(H) + ":" + TwoDigits(Mi) + ":" + TwoDigits(S) + "." + PadNumber(Ms, 3) + "Z";
}

TDateTime XmlTextToDateTime(std::string_view Text) {
  std::string_view T = TrimView(Text);
  std::size_t p = 0;
  int Y = 0, Mo = 0, D = 0, H = 0, Mi = 0, S = 0, Ms = 0;
  bool Ok = ReadDigits(T, p, 4, Y) && p < T.size() && T[p++] == '-' && ReadDigits(T, p, 2, Mo) &&
            p < T.size() && T[p++] == '-' && ReadDigits(T, p, 2, D);
  if (Ok && p < T.size() && (T[p] == 'T' || T[p] == 't' || T[p] == ' ')) {
    ++p;
    Ok = ReadDigits(T, p, 2, H) && p < T.size() && T[p++] == ':' && ReadDigits(T, p, 2, Mi);
    if (Ok && p < T.size() && T[p] == ':') {
      ++p;
      Ok = ReadDigits(T, p, 2, S);
      if (Ok && p < T.size() && T[p] == '.') {
        ++p;
        std::size_t Digits = 0;
        int Scale = 100;
        while (p < T.size() && T[p] >= '0' && T[p] <= '9') {
          if (Digits < 3) Ms += (T[p] - '0') * Scale;
          Scale /= 10;
          ++Digits;
          ++p;
        }
        Ok = Digits > 0;
      }
    }
  }
  if (Ok && p < T.size() && (T[p] == 'Z' || T[p] == 'z')) ++p;
  Ok = Ok && p == T.size() && Mo >= 1 && Mo <= 12 && D >= 1 && D <= DaysInMonth(Y, Mo) && H < 24 &&
       Mi < 60 && S < 60;
  if (!Ok) ConvertError(Text, "date and time");
  return EncodeDateTime(Y, Mo, D, H, Mi, S, Ms);
}

// ---- TXmlNode ---------------------------------------------------------------------------------

void TXmlNode::RequireNode(const char* Operation) const {
  if (!FNode) throw EXmlError(std::string("XML: ") + Operation + " on a missing node");
}

TXmlNodeKind TXmlNode::Kind() const {
  switch (FNode.type()) {
    case pugi::node_null: return TXmlNodeKind::Null;
    case pugi::node_document: return TXmlNodeKind::Document;
    case pugi::node_element: return TXmlNodeKind::Element;
    case pugi::node_pcdata: return TXmlNodeKind::Text;
    case pugi::node_cdata: return TXmlNodeKind::CData;
    case pugi::node_comment: return TXmlNodeKind::Comment;
    case pugi::node_declaration: return TXmlNodeKind::Declaration;
    case pugi::node_doctype: return TXmlNodeKind::Doctype;
    case pugi::node_pi: return TXmlNodeKind::Instruction;
  }
  return TXmlNodeKind::Null;
}

void TXmlNode::SetName(std::string_view AName) {
  RequireNode("SetName");
  FNode.set_name(std::string(AName).c_str());
}

TXmlNode TXmlNode::Parent() const { return TXmlNode(FNode.parent()); }

int TXmlNode::TreeDepth() const {
  int Depth = -1;
  for (pugi::xml_node N = FNode; N && N.type() == pugi::node_element; N = N.parent()) ++Depth;
  return Depth < 0 ? 0 : Depth;
}

int TXmlNode::IndexInParent() const {
  pugi::xml_node P = FNode.parent();
  if (!P) return -1;
  int i = 0;
  for (pugi::xml_node C = P.first_child(); C; C = C.next_sibling()) {
    if (C == FNode) return i;
    if (!IsTextNode(C)) ++i;
  }
  return -1;
}

std::string TXmlNode::Value() const {
  std::string R;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_pcdata || C.type() == pugi::node_cdata) R += C.value();
  return R;
}

void TXmlNode::SetValue(std::string_view Text) {
  RequireNode("SetValue");
  for (pugi::xml_node C = FNode.first_child(); C;) {
    pugi::xml_node Next = C.next_sibling();
    if (C.type() == pugi::node_pcdata || C.type() == pugi::node_cdata) FNode.remove_child(C);
    C = Next;
  }
  const std::string Stored = StorableText(Text);
  if (!Stored.empty()) FNode.prepend_child(pugi::node_pcdata).set_value(Stored.c_str());
}

bool TXmlNode::HasAttribute(std::string_view AName) const { return bool(FindAttribute(FNode, AName)); }

std::string TXmlNode::AttributeByName(std::string_view AName) const {
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  return A ? A.value() : std::string();
}

std::string TXmlNode::AttributeValueDef(std::string_view AName, std::string_view Default) const {
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  return A ? std::string(A.value()) : std::string(Default);
}

std::int64_t TXmlNode::AttributeAsIntegerDef(std::string_view AName, std::int64_t Default) const {
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  if (!A) return Default;
  try {
    return XmlTextToInteger(A.value());
  } catch (const EConvertError&) {
    return Default;
  }
}

double TXmlNode::AttributeAsFloatDef(std::string_view AName, double Default) const {
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  double V;
  return (A && TryXmlTextToFloat(A.value(), V)) ? V : Default;
}

bool TXmlNode::AttributeAsBoolDef(std::string_view AName, bool Default) const {
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  if (!A) return Default;
  try {
    return XmlTextToBool(A.value());
  } catch (const EConvertError&) {
    return Default;
  }
}

void TXmlNode::SetAttribute(std::string_view AName, std::string_view AValue) {
  RequireNode("SetAttribute");
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  if (!A) A = FNode.append_attribute(std::string(AName).c_str());
  A.set_value(StorableText(AValue).c_str());
}

bool TXmlNode::DeleteAttribute(std::string_view AName) {
  pugi::xml_attribute A = FindAttribute(FNode, AName);
  return A && FNode.remove_attribute(A);
}

int TXmlNode::AttributeCount() const {
  int n = 0;
  for (pugi::xml_attribute A = FNode.first_attribute(); A; A = A.next_attribute()) ++n;
  return n;
}

std::string TXmlNode::AttributeName(int Index) const {
  int i = 0;
  for (pugi::xml_attribute A = FNode.first_attribute(); A; A = A.next_attribute(), ++i)
    if (i == Index) return A.name();
  return {};
}

std::string TXmlNode::AttributeValue(int Index) const {
  int i = 0;
  for (pugi::xml_attribute A = FNode.first_attribute(); A; A = A.next_attribute(), ++i)
    if (i == Index) return A.value();
  return {};
}

int TXmlNode::NodeCount() const {
  int n = 0;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (!IsTextNode(C)) ++n;
  return n;
}

TXmlNode TXmlNode::Nodes(int Index) const {
  int i = 0;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling()) {
    if (IsTextNode(C)) continue;
    if (i++ == Index) return TXmlNode(C);
  }
  return {};
}

std::vector<TXmlNode> TXmlNode::Elements() const {
  std::vector<TXmlNode> R;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element) R.emplace_back(C);
  return R;
}

int TXmlNode::ElementCount() const {
  int n = 0;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element) ++n;
  return n;
}

bool TXmlNode::HasChildElements() const {
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element) return true;
  return false;
}

TXmlNode TXmlNode::NodeByName(std::string_view AName) const {
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element && XmlSameName(C.name(), AName)) return TXmlNode(C);
  return {};
}

std::vector<TXmlNode> TXmlNode::NodesByName(std::string_view AName) const {
  std::vector<TXmlNode> R;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element && XmlSameName(C.name(), AName)) R.emplace_back(C);
  return R;
}

TXmlNode TXmlNode::NodeByAttributeValue(std::string_view AName, std::string_view AttribName,
                                        std::string_view AttribValue) const {
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling()) {
    if (C.type() != pugi::node_element || !XmlSameName(C.name(), AName)) continue;
    pugi::xml_attribute A = FindAttribute(C, AttribName);
    if (A && XmlSameName(A.value(), AttribValue)) return TXmlNode(C);
  }
  return {};
}

TXmlNode TXmlNode::FindNode(std::string_view AName) const {
  // Depth first in document order, walked without recursion so that a deeply nested document
  // cannot overflow the stack.
  return TXmlNode(FNode.find_node([AName](pugi::xml_node C) {
    return C.type() == pugi::node_element && XmlSameName(C.name(), AName);
  }));
}

int TXmlNode::NodeIndexByName(std::string_view AName) const {
  int i = 0;
  for (pugi::xml_node C = FNode.first_child(); C; C = C.next_sibling()) {
    if (IsTextNode(C)) continue;
    if (C.type() == pugi::node_element && XmlSameName(C.name(), AName)) return i;
    ++i;
  }
  return -1;
}

TXmlNode TXmlNode::NodeNew(std::string_view AName) {
  RequireNode("NodeNew");
  return TXmlNode(FNode.append_child(std::string(AName).c_str()));
}

TXmlNode TXmlNode::NodeInsert(int Index, std::string_view AName) {
  RequireNode("NodeInsert");
  TXmlNode Before = Index >= 0 ? Nodes(Index) : TXmlNode();
  if (!Before) return NodeNew(AName);
  return TXmlNode(FNode.insert_child_before(std::string(AName).c_str(), Before.FNode));
}

TXmlNode TXmlNode::NodeFindOrCreate(std::string_view AName) {
  TXmlNode N = NodeByName(AName);
  return N ? N : NodeNew(AName);
}

TXmlNode TXmlNode::NodeAppendCopy(TXmlNode Source) {
  RequireNode("NodeAppendCopy");
  if (!Source) return {};
  return TXmlNode(FNode.append_copy(Source.FNode));
}

bool TXmlNode::NodeRemove(TXmlNode Child) {
  if (!FNode || !Child || Child.FNode.parent() != FNode) return false;
  return FNode.remove_child(Child.FNode);
}

bool TXmlNode::NodeDeleteByName(std::string_view AName) {
  TXmlNode N = NodeByName(AName);
  return N && NodeRemove(N);
}

void TXmlNode::Delete() {
  RequireNode("Delete");
  pugi::xml_node P = FNode.parent();
  if (P) P.remove_child(FNode);
  FNode = {};
}

void TXmlNode::DeleteChildren() {
  RequireNode("DeleteChildren");
  FNode.remove_children();
}

void TXmlNode::Clear() {
  RequireNode("Clear");
  FNode.remove_children();
  FNode.remove_attributes();
}

std::string TXmlNode::ReadString(std::string_view AName, std::string_view Default) const {
  TXmlNode N = NodeByName(AName);
  return N ? N.Value() : std::string(Default);
}

bool TXmlNode::ReadBool(std::string_view AName, bool Default) const {
  TXmlNode N = NodeByName(AName);
  return N ? N.ValueAsBool() : Default;
}

std::int64_t TXmlNode::ReadInteger(std::string_view AName, std::int64_t Default) const {
  TXmlNode N = NodeByName(AName);
  return N ? N.ValueAsInteger() : Default;
}

double TXmlNode::ReadFloat(std::string_view AName, double Default) const {
  TXmlNode N = NodeByName(AName);
  double V;
  return (N && TryXmlTextToFloat(N.Value(), V)) ? V : Default;
}

TDateTime TXmlNode::ReadDateTime(std::string_view AName, TDateTime Default) const {
  TXmlNode N = NodeByName(AName);
  return N ? N.ValueAsDateTime() : Default;
}

TXmlNode TXmlNode::WriteString(std::string_view AName, std::string_view Value) {
  TXmlNode N = NodeFindOrCreate(AName);
  N.SetValue(Value);
  return N;
}

TXmlNode TXmlNode::WriteBool(std::string_view AName, bool Value) { return WriteString(AName, XmlBoolText(Value)); }
TXmlNode TXmlNode::WriteInteger(std::string_view AName, std::int64_t Value) {
  return WriteString(AName, XmlIntegerText(Value));
}
TXmlNode TXmlNode::WriteFloat(std::string_view AName, double Value) { return WriteString(AName, XmlFloatText(Value)); }
TXmlNode TXmlNode::WriteDateTime(std::string_view AName, TDateTime Value) {
  return WriteString(AName, XmlDateTimeText(Value));
}

std::string TXmlNode::WriteToString(bool Indent) const {
  std::ostringstream S;
  FNode.print(S, "  ", Indent ? pugi::format_indent : pugi::format_raw);
  return S.str();
}

// ---- TXmlDocument -----------------------------------------------------------------------------

namespace {
// A value of blanks alone is kept (a text field holding a blank); blanks between elements are not.
constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                                pugi::parse_doctype | pugi::parse_pi | pugi::parse_ws_pcdata_single;
}

TXmlDocument::TXmlDocument() = default;

TXmlDocument::TXmlDocument(std::string_view RootName) { New(RootName); }

void TXmlDocument::EnsureDeclaration() {
  pugi::xml_node Decl;
  for (pugi::xml_node C = FDoc.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_declaration) Decl = C;
  if (!Decl) {
    Decl = FDoc.prepend_child(pugi::node_declaration);
    Decl.append_attribute("version") = "1.0";
  }
  // We always write UTF-8, whatever the file was read in.
  pugi::xml_attribute Enc = Decl.attribute("encoding");
  if (!Enc) Enc = Decl.append_attribute("encoding");
  Enc = "UTF-8";
}

void TXmlDocument::LoadFromString(std::string_view Text) {
  FDoc.reset();
  bool Converted = false;
  std::string Utf8 = ToUtf8Document(Text, Converted);
  // The encoding is decided here, by the real declaration, never guessed again by pugixml (which
  // takes any "encoding=" in the first tag for it): UTF-8 unless the text starts as UTF-16 or
  // UTF-32 does.
  const pugi::xml_encoding Encoding = !Converted && WideEncoded(Utf8) ? pugi::encoding_auto : pugi::encoding_utf8;
  pugi::xml_parse_result R = FDoc.load_buffer(Utf8.data(), Utf8.size(), ParseFlags, Encoding);
  if (!R) {
    FDoc.reset();
    throw EXmlError("XML error at " + LineColumnOf(Utf8, R.offset) + ": " + R.description());
  }
  if (!Root()) {
    FDoc.reset();
    throw EXmlError("XML error: the document has no root element");
  }
  // pugixml reads on past the root element; a well-formed document has one root element and at
  // most one declaration, at its very start (the one that named its encoding).
  int Elements = 0;
  for (pugi::xml_node C = FDoc.first_child(); C; C = C.next_sibling()) {
    Elements += C.type() == pugi::node_element;
    if (C.type() == pugi::node_declaration && C != FDoc.first_child()) {
      FDoc.reset();
      throw EXmlError("XML error: an XML declaration stands elsewhere than at the start of the document");
    }
  }
  if (Elements > 1) {
    FDoc.reset();
    throw EXmlError("XML error: the document has more than one root element");
  }
  if (ElementDepth(FDoc, MaxXmlDepth) > MaxXmlDepth) {
    FDoc.reset();
    throw EXmlError("XML error: elements are nested more than " + std::to_string(MaxXmlDepth) +
                    " levels deep, more than any document of this program has");
  }
  // A value that holds "&#0;" would end there without a word: the document is refused, naming
  // the element, so that nothing of the value is lost unseen.
  if (Encoding != pugi::encoding_utf8 || HoldsNulReference(Utf8))
    if (const std::string Place = NulReferencePlace(Utf8, Encoding, ParseFlags); !Place.empty()) {
      FDoc.reset();
      throw EXmlError("XML error: " + Place +
                      " holds a character reference to NUL (\"&#0;\"), a character no XML text may hold");
    }
  DropBlanksBetweenElements(FDoc);
  for (pugi::xml_node C = FDoc.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_declaration) EnsureDeclaration();
}

void TXmlDocument::LoadFromFile(const std::filesystem::path& FileName) {
  // A name that stands for a device, a FIFO or a huge file is refused before anything is read.
  std::string Text, Problem;
  if (!ReadRegularFile(FileName.string(), MaxProjectFileBytes, Text, Problem)) {
    FDoc.reset();
    throw EXmlError("Cannot open XML file \"" + FileName.string() + "\": " + Problem);
  }
  try {
    LoadFromString(Text);
  } catch (const EXmlError& E) {
    throw EXmlError("File \"" + FileName.string() + "\": " + E.what());
  }
}

std::string TXmlDocument::SaveToString(bool Indent) const {
  unsigned Flags = Indent ? pugi::format_indent : pugi::format_raw;
  bool HasDecl = false;
  for (pugi::xml_node C = FDoc.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_declaration) HasDecl = true;
  // A document read without declaration is written without one, so that stored index paths of
  // its nodes stay valid.
  if (!HasDecl) Flags |= pugi::format_no_declaration;
  // pugixml writes a CR inside a value as it is, and every reader (pugixml too) turns the CR LF of
  // a file into LF: a value holding a line break as another program stores it ("&#13;&#10;",
  // read as CR LF) would lose its CR at every save. So a CR goes out as its character reference.
  // Nothing else of the output holds one: indentation breaks lines with LF, and reading turns the
  // CRs of comments and CDATA into LF.
  struct TCrEscapingWriter : pugi::xml_writer {
    std::string Out;
    void write(const void* Data, std::size_t Size) override {
      const char* P = static_cast<const char*>(Data);
      for (std::size_t i = 0; i < Size; ++i) {
        if (P[i] == '\r')
          Out += "&#13;";
        else
          Out += P[i];
      }
    }
  } Writer;
  FDoc.save(Writer, "  ", Flags, pugi::encoding_utf8);
  return std::move(Writer.Out);
}

void TXmlDocument::SaveToFile(const std::filesystem::path& FileName, bool Indent) const {
  std::string Error;
  if (!WriteFileAtomically(FileName.string(), SaveToString(Indent), Error))
    throw EXmlError("Cannot write XML file \"" + FileName.string() + "\": " + Error);
}

TXmlNode TXmlDocument::New(std::string_view RootName) {
  FDoc.reset();
  EnsureDeclaration();
  return TXmlNode(FDoc.append_child(std::string(RootName).c_str()));
}

void TXmlDocument::Clear() { FDoc.reset(); }

TXmlNode TXmlDocument::Root() const { return TXmlNode(FDoc.document_element()); }

TXmlNode TXmlDocument::DocumentNode() const { return TXmlNode(FDoc.root()); }

}  // namespace vyn
