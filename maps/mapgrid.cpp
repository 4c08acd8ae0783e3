// Maps held by the cells of a numeric grid, and their storage in the project.
#include "maps/mapgrid.h"

#include <algorithm>

#include "kernel/thermo/vyntypes.h"
#include "kernel/xml/vynxmlnode.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// This name serves both as the root of the map-grid document and as the element in the component's
// XML. Stored projects are found again by these two names, so a changed spelling would lose their
// maps on reading.
constexpr const char* kMapGridElement = "TMapGrid";
constexpr const char* kGridMapElement = "TGridMap";

bool InGrid(const TNumGrid& G, int Col, int Row) {
  return Col >= 0 && Col < G.ColCount() && Row >= 0 && Row < G.RowCount();
}

// The cells' objects are the maps these routines put there, or nothing.
TMap* CellMap(const TNumGrid& G, int Col, int Row) {
  // The cast is not checked at run time, so an object put into a cell must be a TMap pointer at
  // the moment it is stored.
  return static_cast<TMap*>(G.Objects(Col, Row));
}

// Deleting null does nothing, so cells without a map may be passed too. The object is reset so
// that a second call cannot delete the map twice. Other pointers to the map, such as AFrame.Map,
// are not touched here and must be reset by the caller.
void FreeCellMap(TNumGrid& G, int Col, int Row) {
  delete CellMap(G, Col, Row);
  G.SetObjects(Col, Row, nullptr);
}

// The root of Doc emptied, or a new document with root RootName.
TXmlNode EmptyRoot(std::unique_ptr<TXmlDocument>& Doc, const char* RootName) {
  // An existing document object is kept and just emptied, so raw pointers to it stay valid.
  if (!Doc) Doc = std::make_unique<TXmlDocument>(RootName);
  TXmlNode Root = Doc->Root();
  if (Root.IsNull()) return Doc->New(RootName);
  Root.Clear();
  return Root;
}

// T is the map class wanted in the cell. The cell's text decides first whether there is a map at
// all; then a fitting map is reused or a new one made, bound to the frame and, in local mode,
// given its stored XML. Nothing is loaded here.
template <class T>
T* GetMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame, TXmlDocument* AXml,
                   const std::string& aNameStr, const std::vector<std::string>& Keywords,
                   TMaptype AMaptype, int ACol, int ARow, bool ForceNewMap, bool NumberClearsCell) {
  // Column 0 is raised to 1, since it holds no maps. The row is not adjusted; a row outside the
  // grid ends in the null result below.
  const int Col = std::max(ACol, 1), Row = ARow;
  const bool Local = AFrame.MapLocalRadioBtnFld().Checked();
  double Number = 0.0;
  const std::string Text = InGrid(AGrid, Col, Row) ? AGrid.Cells(Col, Row) : std::string();
  // The number test does not look at ForceNewMap: with NumberClearsCell a cell reading "0.85"
  // loses its map even when a new one is asked for. A blank cell, in contrast, does get a map
  // under ForceNewMap.
  if (!InGrid(AGrid, Col, Row) || (Trim(Text).empty() && !ForceNewMap) ||
      (NumberClearsCell && TryJz_StrToFloat(Text, Number))) {
    if (InGrid(AGrid, Col, Row)) FreeCellMap(AGrid, Col, Row);
    // The frame may have been showing the map just freed, so its pointer and its fields are
    // cleared together.
    AFrame.Map = nullptr;
    AFrame.MapFileNameFld().SetText("");
    AFrame.MapTitleFld().SetText("");
    return nullptr;
  }
  // The result is null for an empty cell and also for a map of another class, so both cases lead
  // to a new map.
  T* M = dynamic_cast<T*>(CellMap(AGrid, Col, Row));
  if (ForceNewMap || !M) {
    // Until AFrame.Map is set further down it may still point at the map freed here, so no step in
    // between may use the frame's map.
    FreeCellMap(AGrid, Col, Row);
    M = new T(AMaptype, AFrame.OwningModelCompForm, Keywords, AFrame.MapFileNameFld().Text(),
              aNameStr, Vynpath);
    AGrid.SetObjects(Col, Row, static_cast<TMap*>(M));  // cells hold TMap pointers
    if (!Local) M->SetPathName(AFrame.MapFileNameFld().Text(), AFrame.ProjectFolder(), Local);
  }
  AFrame.Map = M;
  if (Local) {
    if (!M->MapXmlDoc) M->MapXmlDoc = std::make_unique<TXmlDocument>("TMap");
    const TXmlNode Root = AXml ? AXml->Root() : TXmlNode();
    // For cell (2, 3) this looks for the element with Col "2" and Row "3", using the raised
    // column. When there is none, the map's own document stays as it was.
    const TXmlNode Cell = TVynXmlNode(Root).NodeBy2AttributesAnd2Values(
        kGridMapElement, "Col", std::to_string(Col), "Row", std::to_string(Row));
    if (!Cell.IsNull()) {
      TXmlNode MapRoot = M->MapXmlDoc->Root();
      if (MapRoot.IsNull()) MapRoot = M->MapXmlDoc->New("TMap");
      CopyMapXmlElementContent(MapRoot, Cell, false);
    }
  }
  // The cell's text becomes the map's file name, replacing the one given at creation, and the
  // frame shows it relative to the project folder.
  AFrame.MapFileNameFld().SetText(M->SetPathName(Text, AFrame.ProjectFolder(), Local));
  return M;
}

// Limiting the count keeps the end iterator inside a shorter list: five keywords give the first
// three, two give both.
std::vector<std::string> FirstThree(const std::vector<std::string>& Keywords) {
  return {Keywords.begin(), Keywords.begin() + std::min<std::size_t>(3, Keywords.size())};
}

}  // namespace

TMap2in_1out* Get2DMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame, TXmlDocument* AXml,
                                const std::string& aNameStr, const std::string& AKeyword, int ACol,
                                int ARow, bool ForceNewMap, bool NumberClearsCell) {
  return GetMapFromAGrid<TMap2in_1out>(AGrid, AFrame, AXml, aNameStr, {AKeyword},
                                       TMaptype::mtGen2in1out, ACol, ARow, ForceNewMap,
                                       NumberClearsCell);
}

TTurbineMap* GetTurbineMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame, TXmlDocument* AXml,
                                    const std::string& aNameStr,
                                    const std::vector<std::string>& Keywords, int ACol, int ARow,
                                    bool ForceNewMap, bool NumberClearsCell) {
  return GetMapFromAGrid<TTurbineMap>(AGrid, AFrame, AXml, aNameStr, FirstThree(Keywords),
                                      TMaptype::mtTurbine, ACol, ARow, ForceNewMap,
                                      NumberClearsCell);
}

TCompressorMap* GetCompressorMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame,
                                          TXmlDocument* AXml, const std::string& aNameStr,
                                          const std::vector<std::string>& Keywords, int ACol,
                                          int ARow, bool ForceNewMap, bool NumberClearsCell) {
  return GetMapFromAGrid<TCompressorMap>(AGrid, AFrame, AXml, aNameStr, FirstThree(Keywords),
                                         TMaptype::mtCompressor, ACol, ARow, ForceNewMap,
                                         NumberClearsCell);
}

void Free2DMapGridMaps(TNumGrid& AGrid, int ARow, TMap*& AMap, TMap*& AObject) {
  // A negative row means all rows below the titles. A row given by the caller is used as it is,
  // without a check against the grid.
  const int First = ARow < 0 ? AGrid.FixedRows() : ARow;
  const int Last = ARow < 0 ? AGrid.RowCount() - 1 : ARow;
  for (int r = First; r <= Last; ++r)
    for (int c = 1; c < AGrid.ColCount(); ++c) FreeCellMap(AGrid, c, r);
  // Both references are cleared even when just one row was freed and they pointed at a map of
  // another row.
  AMap = nullptr;
  AObject = nullptr;
}

void SaveMapGridToLocalModelXml(std::unique_ptr<TXmlDocument>& AXml, TNumGrid& AGrid,
                                TMaptype /*AMaptype*/, TMapClass AMapClass) {
  // Emptying the document first drops the elements of cells that have lost their map since the
  // last save.
  TXmlNode Root = EmptyRoot(AXml, kMapGridElement);
  for (int c = 1; c < AGrid.ColCount(); ++c)
    for (int r = 0; r < AGrid.RowCount(); ++r) {
      TMap* M = CellMap(AGrid, c, r);
      // A map that is not loaded gets no element, so whatever was stored for its cell before is
      // gone from the document after this.
      if (!M || !AMapClass->IsClassOf(M) || !M->MapLoaded) continue;
      TXmlNode E = Root.NodeNew(kGridMapElement);
      E.SetAttributeAsInteger("Col", c);
      E.SetAttributeAsInteger("Row", r);
      M->WriteToXML(E);
    }
}

void WriteMapGridToXml(TXmlNode ParentXmlNode, TNumGrid& AGrid, TMaptype AMaptype,
                       TMapClass AMapClass, TXmlDocument* AXml, bool IsLocal) {
  // The search goes by the grid's name, so several grids can keep their maps under the same
  // parent.
  TXmlNode Found = ParentXmlNode.NodeByAttributeValue(kMapGridElement, "ID", AGrid.Name());
  // Maps read from files have no element: a stale one goes, and none is added (a grid that still
  // holds the document of its local days would otherwise get it back at every other save).
  if (!IsLocal) {
    if (!Found.IsNull()) Found.Delete();
    return;
  }
  // Without a document the stored element is left as it is, while a document without child
  // elements removes it below.
  if (!AXml) return;
  const TXmlNode Root = AXml->Root();
  const bool HasMaps = !Root.IsNull() && Root.HasChildElements();
  if (!HasMaps && !Found.IsNull()) {
    Found.Delete();
    return;
  }
  if (Found.IsNull()) Found = ParentXmlNode.NodeNew(kMapGridElement);
  if (Root.IsNull())
    Found.Clear();
  else
    CopyMapXmlElementContent(Found, Root, false);
  // The ID must be the grid's name, because both this routine and ReadMapGridFromXml find the
  // element by it.
  Found.SetAttribute("ID", AGrid.Name());
  Found.SetAttribute("ClassName", AMapClass->Name);
  Found.SetAttribute("MapType", MaptypeName(AMaptype));
  Found.SetAttribute("NoMSND", "");
}

void ReadMapGridFromXml(TXmlNode ParentXmlNode, std::unique_ptr<TXmlDocument>& AXml,
                        TNumGrid& AGrid, IMapOwner* ACompForm,
                        const std::vector<std::string>& Keywords, TMaptype AMaptype,
                        TMapClass AMapClass, const std::string& aNameStr) {
  const TXmlNode Found = ParentXmlNode.NodeByAttributeValue(kMapGridElement, "ID", AGrid.Name());
  // A missing or empty element leaves the document and the cells' maps unchanged.
  if (Found.IsNull() || !Found.HasChildElements()) return;
  TXmlNode Root = EmptyRoot(AXml, kMapGridElement);
  CopyMapXmlElementContent(Root, Found, true);
  ReadMapGridFromLocalModelXml(AXml.get(), AGrid, ACompForm, Keywords, AMaptype, AMapClass,
                               aNameStr);
}

void ReadMapGridFromLocalModelXml(TXmlDocument* AXml, TNumGrid& AGrid, IMapOwner* ACompForm,
                                  const std::vector<std::string>& Keywords, TMaptype AMaptype,
                                  TMapClass AMapClass, const std::string& aNameStr) {
  if (!AXml) return;
  for (const TXmlNode& E : AXml->Root().NodesByName(kGridMapElement)) {
    // A missing attribute becomes -1 and fails the range check below. The values stay 64 bits wide
    // until they have passed it, so a huge number cannot wrap into a valid cell.
    const std::int64_t Col = E.AttributeAsIntegerDef("Col", -1);
    const std::int64_t Row = E.AttributeAsIntegerDef("Row", -1);
    // Column 0 holds no maps, title rows neither; a place far beyond any grid is damage, not a
    // reason to grow the grid without end.
    if (Col < 1 || Col >= MaxMapGridCols || Row < AGrid.FixedRows() || Row >= MaxMapGridRows) {
      MessageDlg(Format("Map of grid %s stored for column %s, row %s ignored: no map cell can be "
                        "there.",
                        {AGrid.Name(), E.AttributeByName("Col"), E.AttributeByName("Row")}),
                 TMsgDlgType::mtWarning, mbOK, 0);
      // Only this element is dropped; the maps after it are still read.
      continue;
    }
    const int c = static_cast<int>(Col), r = static_cast<int>(Row);
    // A cell the grid did not have held no text, whatever a new cell starts with.
    const bool NewCell = c >= AGrid.ColCount() || r >= AGrid.RowCount();
    // Indices count from 0, so a map stored for column 5 needs six columns.
    if (c >= AGrid.ColCount()) AGrid.SetColCount(c + 1);
    if (r >= AGrid.RowCount()) AGrid.SetRowCount(r + 1);
    // A blank cell needs a text, because GetMapFromAGrid frees the map of a blank cell unless a
    // new one is forced.
    if (NewCell || Trim(AGrid.Cells(c, r)).empty()) AGrid.SetCells(c, r, aNameStr);
    // A cell holding a map of another class gets one of the expected class.
    TMap* M = CellMap(AGrid, c, r);
    if (M && !AMapClass->IsClassOf(M)) {
      FreeCellMap(AGrid, c, r);
      M = nullptr;
    }
    if (!M) {
      // The cell takes over ownership from the smart pointer; from here on FreeCellMap has to
      // delete the map.
      M = AMapClass->Create(AMaptype, ACompForm, Keywords, "", aNameStr).release();
      AGrid.SetObjects(c, r, M);
    }
    // A map already in the cell is read again as well, which brings it back to the stored state
    // after Cancel.
    M->ReadFromXML(E);
  }
}

}  // namespace vyn
