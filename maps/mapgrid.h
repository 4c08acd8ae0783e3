// Maps held by the cells of a numeric grid: a schedule control keeps one two-input map per cell
// (rows are, for example, power codes; the cells from column 1 on name the map to use there).
//
// Each cell's object is its map, created on demand and owned through these routines: the owning
// form frees them (Free2DMapGridMaps) before it deletes a row, restores the grid on Cancel, or is
// destroyed, since the grid itself only keeps the pointers. Column 0 holds no maps. In "Local"
// mode the maps of all cells live in a map-grid document of the form (root "TMapGrid", one
// "TGridMap" element per cell with a loaded map), stored in the component's XML as one "TMapGrid"
// element named after the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "maps/mapcontrol.h"
#include "maps/maphnd.h"
#include "numfields/numgrid.h"

namespace vyn {

// The grid that is read from a project may be widened to hold the stored cells, up to these sizes.
constexpr int MaxMapGridCols = 64;
constexpr int MaxMapGridRows = 1024;

// The map of cell (ACol, ARow) (column at least 1), created when needed and bound to AFrame; null
// for a cell without text (unless ForceNewMap) or, with NumberClearsCell, holding a number. In
// "Local" mode the map gets its cell's element of AXml (the map-grid document) to be read from;
// the caller reads it through the frame (LoadMap).
TMap2in_1out* Get2DMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame, TXmlDocument* AXml,
                                const std::string& aNameStr, const std::string& AKeyword, int ACol,
                                int ARow, bool ForceNewMap, bool NumberClearsCell);
// The same for turbomachinery maps, with the first three Keywords.
TTurbineMap* GetTurbineMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame, TXmlDocument* AXml,
                                    const std::string& aNameStr,
                                    const std::vector<std::string>& Keywords, int ACol, int ARow,
                                    bool ForceNewMap, bool NumberClearsCell);
TCompressorMap* GetCompressorMapFromAGrid(TNumGrid& AGrid, TMapControlFrame& AFrame,
                                          TXmlDocument* AXml, const std::string& aNameStr,
                                          const std::vector<std::string>& Keywords, int ACol,
                                          int ARow, bool ForceNewMap, bool NumberClearsCell);

// Frees the maps of row ARow, or of every data row when ARow is negative (columns 1 on), and
// clears the cells' objects; then AMap and AObject (the caller's references to the current map)
// become null.
void Free2DMapGridMaps(TNumGrid& AGrid, int ARow, TMap*& AMap, TMap*& AObject);

// Rebuilds the map-grid document from the loaded maps of class AMapClass in the grid.
void SaveMapGridToLocalModelXml(std::unique_ptr<TXmlDocument>& AXml, TNumGrid& AGrid,
                                TMaptype AMaptype, TMapClass AMapClass);
// Keeps the "TMapGrid" element of the grid under ParentXmlNode in step: in "Local" mode the
// map-grid document, otherwise no element.
void WriteMapGridToXml(TXmlNode ParentXmlNode, TNumGrid& AGrid, TMaptype AMaptype,
                       TMapClass AMapClass, TXmlDocument* AXml, bool IsLocal);
// Loads the grid's "TMapGrid" element into the map-grid document and the cells' maps.
void ReadMapGridFromXml(TXmlNode ParentXmlNode, std::unique_ptr<TXmlDocument>& AXml,
                        TNumGrid& AGrid, IMapOwner* ACompForm,
                        const std::vector<std::string>& Keywords, TMaptype AMaptype,
                        TMapClass AMapClass, const std::string& aNameStr);
// Creates and reads the cells' maps from the map-grid document (also after Cancel).
void ReadMapGridFromLocalModelXml(TXmlDocument* AXml, TNumGrid& AGrid, IMapOwner* ACompForm,
                                  const std::vector<std::string>& Keywords, TMaptype AMaptype,
                                  TMapClass AMapClass, const std::string& aNameStr);

}  // namespace vyn
