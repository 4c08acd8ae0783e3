// Maps stored in the project: the map's own "TMap" document and its copy under the owning
// component's element.
#include <stdexcept>

#include "maps/maphnd.h"
#include "support/strutils.h"

namespace vyn {

namespace {

const char* const kMapElement = "TMap";

bool IsMapElement(const TXmlNode& N, const std::string& MapXmlName) {
  return N.IsElement() && XmlSameName(N.Name(), kMapElement) &&
         SameText(N.AttributeByName("ID"), MapXmlName);
}

// First "TMap" element with that "ID" below Node, in document order (Node itself excluded).
TXmlNode FindMapElementBelow(const TXmlNode& Node, const std::string& MapXmlName) {
  for (const TXmlNode& Child : Node.Elements()) {
    if (IsMapElement(Child, MapXmlName)) return Child;
    const TXmlNode Found = FindMapElementBelow(Child, MapXmlName);
    if (!Found.IsNull()) return Found;
  }
  return TXmlNode();
}

// Target's attributes and child nodes become copies of Source's; with CopyName its name too.
void CopyElementContent(TXmlNode Target, const TXmlNode& Source, bool CopyName) {
  Target.Clear();
  pugi::xml_node T = Target.Handle();
  const pugi::xml_node S = Source.Handle();
  if (CopyName) T.set_name(S.name());
  for (const pugi::xml_attribute& A : S.attributes()) T.append_copy(A);
  for (const pugi::xml_node& C : S.children()) T.append_copy(C);
}

}  // namespace

bool TMap::ReadFromXML(TXmlNode AnXmlNode) {
  (void)AnXmlNode;
  throw std::logic_error(ClassName() + ": map class without XML reading");
}

bool TMap::WriteToXML(TXmlNode AnXmlNode) {
  (void)AnXmlNode;
  throw std::logic_error(ClassName() + ": map class without XML writing");
}

void TMap::Assign(const TMap& Source) {
  if (&Source == this) return;
  if (Source.MapXmlDoc) {
    if (!MapXmlDoc) MapXmlDoc = std::make_unique<TXmlDocument>(kMapElement);
    const TXmlNode SourceRoot = Source.MapXmlDoc->Root();
    if (SourceRoot.IsNull())
      MapXmlDoc->Clear();
    else
      CopyElementContent(MapXmlDoc->New(SourceRoot.Name()), SourceRoot, true);
    MapLoaded = Source.MapLoaded;
    FStoredXmlUnread = Source.FStoredXmlUnread;
  } else {
    MapXmlDoc.reset();
    FStoredXmlUnread = false;
  }
}

void TMap::AssignMap(const IModelMap& Source) {
  const auto* S = dynamic_cast<const TMap*>(&Source);
  if (!S) throw std::logic_error(ClassName() + ": assigned from a map of another kind");
  Assign(*S);
  // A component copied with its form uses the map at once (the next run prepares it without
  // showing the form): a map taken over as loaded is loaded from the document it took.
  if (MapLoaded && MapXmlDoc && !MapXmlDoc->Root().IsNull())
    MapLoaded = ReadFromXML(MapXmlDoc->Root());
}

void TMap::ReadMapFromXml(TXmlNode ParentXmlNode, const std::string& MapXmlName) {
  TXmlNode Found;
  for (const TXmlNode& Child : ParentXmlNode.Elements())
    if (IsMapElement(Child, MapXmlName)) {
      Found = Child;
      break;
    }
  if (Found.IsNull()) return;
  if (!MapXmlDoc) MapXmlDoc = std::make_unique<TXmlDocument>(kMapElement);
  TXmlNode Root = MapXmlDoc->Root();
  if (Root.IsNull()) Root = MapXmlDoc->New(kMapElement);
  CopyElementContent(Root, Found, true);
  FStoredXmlUnread = !ReadFromXML(Root);
}

void TMap::SaveMapToLocalModelXml() {
  // A stored map that could not be read stays as stored until a loaded map replaces it.
  if (!MapLoaded && FStoredXmlUnread && MapXmlDoc) return;
  if (!MapXmlDoc) MapXmlDoc = std::make_unique<TXmlDocument>(kMapElement);
  TXmlNode Root = MapXmlDoc->Root();
  if (Root.IsNull())
    Root = MapXmlDoc->New(kMapElement);
  else
    Root.Clear();
  FStoredXmlUnread = false;
  WriteToXML(Root);
}

void TMap::WriteMapToXml(TXmlNode ParentXmlNode, const std::string& MapXmlName, bool IsLocalMap) {
  TXmlNode Found = FindMapElementBelow(ParentXmlNode, MapXmlName);
  // A map that is not stored in the project has no element there: a stale one goes, and none is
  // added (a file map that still holds the document of its local days would otherwise get its
  // element back at every other save).
  if (!IsLocalMap) {
    if (!Found.IsNull()) Found.Delete();
    return;
  }
  if (!MapXmlDoc) return;
  // A stored map that could not be read (the reader said why) goes back as it was stored: saving
  // the project must not lose it.
  if (!MapLoaded && FStoredXmlUnread && !MapXmlDoc->Root().IsNull()) {
    if (Found.IsNull()) Found = ParentXmlNode.NodeNew(kMapElement);
    CopyElementContent(Found, MapXmlDoc->Root(), false);
    return;
  }
  if (!CheckLoaded("Cannot write map to xml")) {
    if (!Found.IsNull()) Found.Delete();
    return;
  }
  if (Found.IsNull()) Found = ParentXmlNode.NodeNew(kMapElement);
  const TXmlNode Root = MapXmlDoc->Root();
  if (Root.IsNull())
    Found.Clear();
  else
    CopyElementContent(Found, Root, false);
  Found.SetAttribute("ClassName", ClassName());
  Found.SetAttribute("ID", MapXmlName);
  Found.SetAttribute("NoMSND", "");
}

void CopyMapXmlElementContent(TXmlNode Target, const TXmlNode& Source, bool CopyName) {
  CopyElementContent(Target, Source, CopyName);
}

}  // namespace vyn
