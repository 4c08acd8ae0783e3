// The map as a "TMap" element of the project: header, Reynolds data, the two-column table of
// one-input maps and the "CrossTable" elements of two-input maps.
//
// Lists of numbers are stored as text: ";" between numbers and the ten characters "&#13;&#10;"
// after each row. Numbers are written as the shortest text that reads back to the same double, so
// a save and reload does not change a map; they are read with "." or ",".
//
// A stored map either reads completely or not at all: a table whose size or values do not read
// leaves the map unloaded (after a message saying what is wrong), never half old, half new. A table
// element that is missing altogether keeps the table as it was, as older files may lack one.
#include <cmath>
#include <string_view>
#include <vector>

#include "kernel/xml/vynxmlnode.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Stores a map in XML nodes and reads it back, and builds map objects from a class name. Every
// writer turns its arrays into list text, and every reader takes that text apart again with
// SplitNumberList and StoredNumber, so the two sides must agree on separators and value order.
// Reading starts with the header, which clears MapLoaded; then come the tables, then the check on
// ascending inputs, and only after that is MapLoaded set. In the cross-table maps the first table
// fixes Nrows and Ncols, and each further output table is checked against them, so the inherited
// read has to run first.
constexpr std::string_view kXmlRowBreak = "&#13;&#10;";

// The pieces of a stored number list: the text trimmed, every "&#13;&#10;" made a line break, then
// split at ";" with each piece trimmed (so line breaks after a ";" vanish); a trailing empty piece
// is dropped.
std::vector<std::string> SplitNumberList(std::string_view Stored) {
  const std::string Decoded = DecodeXmlLineBreaks(Trim(Stored));
  std::vector<std::string> Pieces;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Semi = Decoded.find(';', Start);
    // The piece is stored before the end test, so the text after the last ";" is kept as well.
    // "1;10;&#13;&#10;2;20&#13;&#10;" gives 1, 10, 2 and 20: the break before the 2 and the one
    // after the 20 are trimmed off their pieces.
    Pieces.push_back(Trim(std::string_view(Decoded).substr(
        Start, Semi == std::string::npos ? std::string::npos : Semi - Start)));
    if (Semi == std::string::npos) break;
    Start = Semi + 1;
  }
  // Empty text gives one empty piece, which goes here, so an empty list counts as zero values and
  // matches a size of 0. Only one piece is dropped: "1;;" still counts as two.
  if (!Pieces.empty() && Pieces.back().empty()) Pieces.pop_back();
  return Pieces;
}

// A stored number: "." or "," as decimal separator, and finite (a table value that is no number
// must not reach a calculation).
bool StoredNumber(const std::string& Piece, double& Value) {
  // Parsed into a local first, so Value keeps its old content when the text is refused.
  double V = 0.0;
  if (!TryJz_StrToFloat(Piece, V) || !std::isfinite(V)) return false;
  Value = V;
  return true;
}

// The list text of Vals[0..N-1]: ";" between the numbers; RowEnd after the last one.
std::string NumberListText(const double* Vals, int N, std::string_view RowEnd) {
  std::string S;
  for (int k = 0; k < N; ++k) {
    // With N = 0 no number is written and the text is just RowEnd, which SplitNumberList reads
    // back as an empty list.
    if (k > 0) S += ';';
    S += FloatToRoundTripStr(Vals[k]);
  }
  S += RowEnd;
  return S;
}

// A count attribute: 0 when missing; false for text that is no whole number in 0..Max.
bool CountAttribute(const TXmlNode& Node, std::string_view Name, int Max, int& Count) {
  if (!Node.HasAttribute(Name)) {
    // A missing attribute is not an error here: the table then counts as empty, and the callers'
    // checks on the number of values still apply.
    Count = 0;
    return true;
  }
  try {
    // The range is checked on the 64-bit value before it is narrowed, so a huge number cannot wrap
    // into a valid count. The upper limit also keeps the readers within arrays sized for Max
    // entries.
    const std::int64_t V = XmlTextToInteger(Node.AttributeByName(Name));
    if (V < 0 || V > Max) return false;
    Count = static_cast<int>(V);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Only informs the user; the caller still has to return false itself to stop the read.
void Warning(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0); }

}  // namespace

// ---- the map class references -----------------------------------------------------------------

namespace {

// One instantiation per map class, all with the same signature, so that its address can stand in a
// TMapClassRef. Vynpath is not a parameter but is taken from the surrounding scope at the time of
// the call.
template <class T>
std::unique_ptr<TMap> CreateMapOf(TMaptype Amaptype, IMapOwner* aCompform,
                                  const std::vector<std::string>& Keywords,
                                  const std::string& aFileName, const std::string& aNameStr) {
  return std::make_unique<T>(Amaptype, aCompform, Keywords, aFileName, aNameStr, Vynpath);
}

// True for T and for anything derived from it: a TPropellerMap also passes as a TMap2in_3out. A
// null pointer gives false.
template <class T>
bool IsMapOf(const TMap* AMap) {
  return dynamic_cast<const T*>(AMap) != nullptr;
}

// Binds a name to the create and test functions of the same T, so the two cannot drift apart.
template <class T>
constexpr TMapClassRef MapClassRefOf(const char* Name) {
  return {Name, &CreateMapOf<T>, &IsMapOf<T>};
}

}  // namespace

// FindMapClass hands out the addresses of these objects and compares their name texts, so a
// changed text is no longer found under the old name. A new map class needs a constant here and an
// entry in the list of FindMapClass.
const TMapClassRef TMap1in_1outClass = MapClassRefOf<TMap1in_1out>("TMap1in_1out");
const TMapClassRef TMap2in_1outClass = MapClassRefOf<TMap2in_1out>("TMap2in_1out");
const TMapClassRef TInletMapClass = MapClassRefOf<TInletMap>("TInletMap");
const TMapClassRef TCdAfterBodyMapClass = MapClassRefOf<TCdAfterBodyMap>("TCdAfterBodyMap");
const TMapClassRef TMap2in_2outClass = MapClassRefOf<TMap2in_2out>("TMap2in_2out");
const TMapClassRef TMap2in_3outClass = MapClassRefOf<TMap2in_3out>("TMap2in_3out");
const TMapClassRef TTurbCompMapClass = MapClassRefOf<TTurbCompMap>("TTurbCompMap");
const TMapClassRef TCompressorMapClass = MapClassRefOf<TCompressorMap>("TCompressorMap");
const TMapClassRef TTurbineMapClass = MapClassRefOf<TTurbineMap>("TTurbineMap");
const TMapClassRef TPropellerMapClass = MapClassRefOf<TPropellerMap>("TPropellerMap");

// Searches the references in turn and returns the address of a namespace-level object, which the
// caller must not delete. An unknown name gives nullptr, so test the result before using it.
TMapClass FindMapClass(std::string_view Name) {
  for (TMapClass C : {&TMap1in_1outClass, &TMap2in_1outClass, &TInletMapClass,
                      &TCdAfterBodyMapClass, &TMap2in_2outClass, &TMap2in_3outClass,
                      &TTurbCompMapClass, &TCompressorMapClass, &TTurbineMapClass,
                      &TPropellerMapClass})
    if (SameText(C->Name, Name)) return C;
  return nullptr;
}

// ---- header -------------------------------------------------------------------------------------

bool TMap::WriteXML_MapHeader_and_ReynoldsIndexData(TXmlNode AnXmlNode) {
  // Trimmed because the reader compares with exactly "99": a stored "99 " would be refused.
  AnXmlNode.SetAttribute("MapCodeStr", Trim(MapCodeStr));
  AnXmlNode.WriteString("Description", Trim(Description));
  TXmlNode Re = AnXmlNode.NodeFindOrCreate("Reynolds");
  Re.WriteInteger("Count", 4);
  // The order is a contract with the reader, which assigns the values by position: index, factor,
  // index, factor.
  const double V[4] = {RNI[1], f_RNI[1], RNI[2], f_RNI[2]};
  Re.WriteString("Values", NumberListText(V, 4, ""));
  return true;
}

// Prepares the map for a read and must come before any table is read: it sets IDstring, which the
// later messages quote, and clears MapLoaded, so every early return leaves the map unloaded. True
// means only that the header was accepted; setting MapLoaded is left to the ReadFromXML methods.
bool TMap::OpenMapFromXML_ReadMapHeader_and_ReynoldsIndexData(TXmlNode AnXmlNode) {
  IDstring = "XML file \"" + MapFilename + "\"";
  MapLoaded = false;
  ErrorStr.clear();
  const std::string Code = AnXmlNode.AttributeByName("MapCodeStr");
  // Three characters are kept, not two, so that a longer code still differs from "99": "991" stays
  // "991" and is refused, where a cut to two would let it pass.
  MapCodeStr = Code.substr(0, std::min<std::size_t>(3, Code.size()));
  if (MapCodeStr != "99") {
    MapError("Invalid first line map code string: \"" + MapCodeStr + "\"" + "\r\n" + "in " +
                 IDstring + "\r" + "(should be an integer usually 99)",
             81205);
    return false;
  }
  Description = AnXmlNode.ReadString("Description");
  const TXmlNode Re = AnXmlNode.NodeByName("Reynolds");
  if (Re.IsNull()) return true;
  // The four values RNI1, f1, RNI2, f2: a count that does not match the values, or names fewer
  // than four, is refused alike.
  std::int64_t Count = 0;
  try {
    // Text that is no integer ends in the catch as -1, which the test for fewer than four values
    // below then refuses with the same message.
    Count = Re.ReadInteger("Count", 0);
  } catch (const std::exception&) {
    Count = -1;
  }
  const std::vector<std::string> Pieces = SplitNumberList(Re.ReadString("Values"));
  // This must come before the loop, which indexes four pieces without a check of its own. More
  // than four are accepted if the count agrees: with Count 5 and five values the first four are
  // used and the fifth is ignored.
  if (Count < 4 || static_cast<std::int64_t>(Pieces.size()) != Count) {
    Warning("Not enough parameters in Reynolds index \r\ndata array in " + IDstring);
    return false;
  }
  // Collected in a local array, so RNI and f_RNI change only when all four values have been read.
  double V[4];
  for (int k = 0; k < 4; ++k)
    if (!StoredNumber(Pieces[std::size_t(k)], V[k])) {
      Warning("Parsing string to float in Reynolds index \r\ndata array in " + IDstring +
              " failed!");
      return false;
    }
  RNI[1] = V[0];
  f_RNI[1] = V[1];
  RNI[2] = V[2];
  f_RNI[2] = V[3];
  return true;
}

// ---- lists and two-column tables ------------------------------------------------------------------

bool DataStringToFloatArray(TXmlNode ANode, const std::string& AName, int N,
                            const std::string& ACrossTableID, double* Vals) {
  // A missing list is no failure: Vals keeps what it held.
  if (ANode.IsNull()) return true;
  const std::vector<std::string> Pieces = SplitNumberList(ANode.Value());
  // The number must match exactly, so surplus values are refused as well as missing ones; the loop
  // below relies on it for its indexing.
  if (static_cast<int>(Pieces.size()) != N) {
    Warning("Not enough parameters in \"" + AName + "\" array \r\nin crosstable " + ACrossTableID);
    return false;
  }
  // Values go straight into Vals. If the third piece fails, the first two are already overwritten,
  // so a caller must treat the target as spoilt after false or pass a copy, as TPropellerMap does
  // for its static table.
  for (int k = 0; k < N; ++k)
    if (!StoredNumber(Pieces[std::size_t(k)], Vals[k])) {
      Warning("Parsing string to float in \"" + AName + "\" array \r\nin crosstable " +
              ACrossTableID + " failed!");
      return false;
    }
  return true;
}

void WriteXYTableToXml(TXmlNode Element, const std::string& ID, int n, const double* X,
                       const double* Y) {
  if (!ID.empty()) Element.SetAttribute("ID", ID);
  Element.SetAttributeAsInteger("Nrows", n);
  // "1;10;&#13;&#10;2;20;&#13;&#10;3;40&#13;&#10;": a ";" after every pair but the last.
  std::string S;
  for (int k = 0; k < n; ++k) {
    S += FloatToRoundTripStr(X[k]) + ";" + FloatToRoundTripStr(Y[k]);
    // The reader splits only at ";", so without this one the end of a row and the start of the
    // next would run together into a single piece.
    if (k < n - 1) S += ';';
    S += kXmlRowBreak;
  }
  Element.WriteString("Tablevals", S);
}

// Reads the pairs of a two-column table into X and Y, which must have room for MaxMapRows values.
// Nrows is replaced before the values are checked, so after false the row count and the arrays
// need not belong together; TMap1in_1out::ReadFromXML then returns without setting MapLoaded.
bool ReadXYTableFromXml(TXmlNode Element, int& Nrows, double* X, double* Y,
                        const std::string& MapSource) {
  int n = 0;
  if (!CountAttribute(Element, "Nrows", MaxMapRows, n)) {
    Warning("Nr of table rows (=\"" + Element.AttributeByName("Nrows") +
            "\") invalid (0 to " + std::to_string(MaxMapRows) + " allowed) in table \r\n" +
            MapSource);
    return false;
  }
  Nrows = n;
  const std::vector<std::string> Pieces = SplitNumberList(Element.ReadString("Tablevals"));
  if (static_cast<int>(Pieces.size()) != 2 * n) {
    Warning("Not enough values in table \r\n" + MapSource);
    return false;
  }
  // The pairs lie one after the other: row k = 1 takes pieces 2 and 3.
  for (int k = 0; k < n; ++k)
    if (!StoredNumber(Pieces[std::size_t(2 * k)], X[k]) ||
        !StoredNumber(Pieces[std::size_t(2 * k + 1)], Y[k])) {
      Warning("Parsing string to float in table \r\n" + MapSource + " failed!");
      return false;
    }
  return true;
}

// ---- one input ----------------------------------------------------------------------------------

bool TMap1in_1out::WriteToXML(TXmlNode AnXmlNode) {
  WriteXML_MapHeader_and_ReynoldsIndexData(AnXmlNode);
  WriteXYTableToXml(AnXmlNode.NodeFindOrCreate("Table"), "MapTable", Nrows, InC1.data(),
                    OutC1.data());
  return true;
}

bool TMap1in_1out::ReadFromXML(TXmlNode AnXmlNode) {
  if (!OpenMapFromXML_ReadMapHeader_and_ReynoldsIndexData(AnXmlNode)) return false;
  const TXmlNode Table = AnXmlNode.NodeByName("Table");
  // Without a "Table" element the rows already in memory stay, and they go through the same check
  // and can make the map loaded.
  if (!Table.IsNull() && !ReadXYTableFromXml(Table, Nrows, InC1.data(), OutC1.data(), IDstring))
    return false;
  if (!TableInputsAscend()) return false;
  // An empty table is read without an error, yet the map stays unloaded.
  MapLoaded = Nrows > 0;
  return true;
}

// ---- cross tables -------------------------------------------------------------------------------

bool TMap2in_1out::WriteToXML(TXmlNode AnXmlNode) {
  WriteXML_MapHeader_and_ReynoldsIndexData(AnXmlNode);
  return WriteAllXMLTables(AnXmlNode);
}

bool TMap2in_1out::ReadFromXML(TXmlNode AnXmlNode) {
  if (!OpenMapFromXML_ReadMapHeader_and_ReynoldsIndexData(AnXmlNode)) return false;
  // The order matters: the inputs can be checked only once the tables have filled Xin and Yin.
  if (!ReadAllXMLTables(AnXmlNode) || !TableInputsAscend()) return false;
  MapLoaded = Nrows > 0 && Ncols > 0;
  return true;
}

bool TMap2in_1out::WriteAllXMLTables(TXmlNode AnXmlNode) {
  return WriteXMLCrossTable(AnXmlNode, Keyword1, Ctable1);
}

// Reads and checks the size of one table. Both limits protect the fixed arrays that are filled
// afterwards; 0 by 0 passes as an empty table, while 5 by 0 is refused.
bool TMap2in_1out::XMLCrossTableSize(TXmlNode CrossTableNode, int& Xdim, int& Ydim) {
  const std::string ID = CrossTableNode.AttributeByName("ID");
  if (!CountAttribute(CrossTableNode, "Xdim", MaxMapCols, Xdim)) {
    MapError("Nr of crosstable columns (=\"" + CrossTableNode.AttributeByName("Xdim") +
                 "\") invalid (0 to " + std::to_string(MaxMapCols) + " allowed) in crosstable \"" +
                 ID + "\"\r\n\r\n in " + IDstring + ".",
             0);
    return false;
  }
  if (!CountAttribute(CrossTableNode, "Ydim", MaxMapRows, Ydim)) {
    MapError("Nr of crosstable rows (=\"" + CrossTableNode.AttributeByName("Ydim") +
                 "\") invalid (0 to " + std::to_string(MaxMapRows) + " allowed) in crosstable \"" +
                 ID + "\"\r\n\r\n in " + IDstring + ".",
             0);
    return false;
  }
  // A table has rows and columns or is empty; one without the other has no values to look up.
  if ((Xdim == 0) != (Ydim == 0)) {
    MapError(Format("Nr of crosstable %s (=0) invalid/wrong map format\r\n\r\n in %s.",
                    {Xdim == 0 ? "columns" : "rows", IDstring}),
             0);
    return false;
  }
  return true;
}

bool TMap2in_1out::ReadAllXMLTables(TXmlNode AnXmlNode) {
  const TXmlNode First = AnXmlNode.NodeByAttributeValue("CrossTable", "ID", Keyword1);
  if (First.IsNull()) return true;
  int Xdim = 0, Ydim = 0;
  if (!XMLCrossTableSize(First, Xdim, Ydim)) return false;
  // The first table defines the grid. Both sizes must be set before ReadXMLCrossTable, which
  // compares every table with them, this one included.
  Nrows = Ydim;
  Ncols = Xdim;
  return ReadXMLCrossTable(AnXmlNode, Keyword1, Ctable1);
}

// Reads one output table into Vals. Each table carries its own copy of the inputs, and each one
// present overwrites Xin and Yin, so the last table read decides them. A table that is absent
// leaves Vals as it was and counts as success.
bool TMap2in_1out::ReadXMLCrossTable(TXmlNode AnXmlNode, const std::string& Keyword,
                                     TCrossTable& Vals) {
  const TXmlNode E = AnXmlNode.NodeByAttributeValue("CrossTable", "ID", Keyword);
  if (E.IsNull()) return true;
  int Xdim = 0, Ydim = 0;
  if (!XMLCrossTableSize(E, Xdim, Ydim)) return false;
  // All tables of a map share one grid of inputs.
  if (Xdim != Ncols || Ydim != Nrows) {
    MapError(Format("Crosstable \"%s\" has %d rows and %d columns, the map %d rows and %d "
                    "columns\r\n\r\n in %s.",
                    {Keyword, Ydim, Xdim, Nrows, Ncols, IDstring}),
             0);
    return false;
  }
  return ReadXMLColumnArgumentsBlock(E, Xdim, Xin.data()) &&
         ReadXMLRowArgumentsBlock(E, Ydim, Yin.data()) &&
         ReadXMLFunctionValuesBlock(E, Xdim, Ydim, Vals);
}

bool TMap2in_1out::ReadXMLColumnArgumentsBlock(TXmlNode CrossTableNode, int Xdim, double* Vals) {
  return DataStringToFloatArray(CrossTableNode.NodeByName("Xvals"), "X (Argument) Values", Xdim,
                                IDstring, Vals);
}

bool TMap2in_1out::ReadXMLRowArgumentsBlock(TXmlNode CrossTableNode, int Ydim, double* Vals) {
  return DataStringToFloatArray(CrossTableNode.NodeByName("Yvals"), "Y (Parameter) Values", Ydim,
                                IDstring, Vals);
}

namespace {

// The "Tablevals" pieces of a Xdim x Ydim table; false (warned) when the count differs.
bool FunctionValuePieces(TXmlNode Values, int Xdim, int Ydim, const std::string& IDstring,
                         std::vector<std::string>& Pieces) {
  Pieces = SplitNumberList(Values.Value());
  if (static_cast<int>(Pieces.size()) == Xdim * Ydim) return true;
  Warning("Not enough parameters in \"Function Values\" table \r\nin crosstable " + IDstring);
  return false;
}

}  // namespace

bool TMap2in_1out::ReadXMLFunctionValuesBlock(TXmlNode CrossTableNode, int Xdim, int Ydim,
                                              TCrossTable& Vals) {
  const TXmlNode Values = CrossTableNode.NodeByName("Tablevals");
  if (Values.IsNull()) return true;
  std::vector<std::string> Pieces;
  if (!FunctionValuePieces(Values, Xdim, Ydim, IDstring, Pieces)) return false;
  // Rows follow each other in the list while Vals counts from 1: with Xdim = 4, row 2 and column 3
  // come from piece 1 * 4 + 2 = 6.
  for (int r = 1; r <= Ydim; ++r)
    for (int c = 1; c <= Xdim; ++c)
      if (!StoredNumber(Pieces[std::size_t((r - 1) * Xdim + c - 1)], Vals[r][c])) {
        Warning("Parsing string to float in \"Function Values\" table \r\nin crosstable " +
                IDstring + " failed!");
        return false;
      }
  return true;
}

// The variant for a plain array: the list must hold Xdim * Ydim values, but only the first Xdim
// are stored, so Vals needs room for one row. Nothing is stored when "Tablevals" is missing.
bool TMap2in_1out::ReadXMLFunctionValuesArray(TXmlNode CrossTableNode, int Xdim, int Ydim,
                                              double* Vals) {
  const TXmlNode Values = CrossTableNode.NodeByName("Tablevals");
  if (Values.IsNull()) return true;
  std::vector<std::string> Pieces;
  if (!FunctionValuePieces(Values, Xdim, Ydim, IDstring, Pieces)) return false;
  for (int c = 0; c < Xdim; ++c)
    if (!StoredNumber(Pieces[std::size_t(c)], Vals[c])) {
      Warning("Parsing string to float in \"Function Values\" table \r\nin crosstable " +
              IDstring + " failed!");
      return false;
    }
  return true;
}

bool TMap2in_1out::WriteXMLCrossTable(TXmlNode AnXmlNode, const std::string& Keyword,
                                      const TCrossTable& Vals) {
  // A table already stored under this keyword is updated in place, so saving again does not add a
  // second element with the same ID.
  TXmlNode E = TVynXmlNode(AnXmlNode).NodeByAttributeValue("CrossTable", "ID", Keyword, true);
  if (E.IsNull()) E = AnXmlNode.NodeNew("CrossTable");
  E.SetAttribute("ID", Keyword);
  E.SetAttributeAsInteger("Xdim", Ncols);
  E.SetAttributeAsInteger("Ydim", Nrows);
  E.WriteString("Xvals", NumberListText(Xin.data(), Ncols, kXmlRowBreak));
  E.WriteString("Yvals", NumberListText(Yin.data(), Nrows, kXmlRowBreak));
  // Every value followed by ";" but the very last one, a row break after each row.
  std::string S;
  // With two rows of two this gives "a;b;&#13;&#10;c;d&#13;&#10;": the ";" before the inner break
  // separates b from c, and the last row goes without it.
  for (int r = 1; r <= Nrows; ++r)
    S += NumberListText(Vals[r].data(), Ncols, r < Nrows ? ";&#13;&#10;" : kXmlRowBreak);
  E.WriteString("Tablevals", S);
  return true;
}

// Writes a table whose arguments and values are not the map's own grid, with ValsData as a single
// row of AColCount numbers. TPropellerMap passes an ARowCount of 1, so the number of values equals
// Xdim * Ydim, as the reader demands.
bool TMap2in_1out::WriteXMLCrossTableSpecific(TXmlNode AnXmlNode, const std::string& AKeyword,
                                              const double* ValsArg, const double* ValsParam,
                                              const double* ValsData, int AColCount,
                                              int ARowCount) {
  TXmlNode E = TVynXmlNode(AnXmlNode).NodeByAttributeValue("CrossTable", "ID", AKeyword, true);
  if (E.IsNull()) E = AnXmlNode.NodeNew("CrossTable");
  E.SetAttribute("ID", AKeyword);
  E.SetAttributeAsInteger("Xdim", AColCount);
  E.SetAttributeAsInteger("Ydim", ARowCount);
  // These two lists end in a real line break instead of the ten characters; SplitNumberList trims
  // either away.
  E.WriteString("Xvals", NumberListText(ValsArg, AColCount, "\r\n"));
  E.WriteString("Yvals", NumberListText(ValsParam, ARowCount, "\r\n"));
  TXmlNode V = E.WriteString("Tablevals", NumberListText(ValsData, AColCount, kXmlRowBreak));
  // The size is repeated on the values element; XMLCrossTableSize takes it from the "CrossTable"
  // element.
  V.SetAttributeAsInteger("Xdim", AColCount);
  V.SetAttributeAsInteger("Ydim", ARowCount);
  return true;
}

// ---- several outputs ------------------------------------------------------------------------------

bool TMap2in_2out::ReadAllXMLTables(TXmlNode AnXmlNode) {
  // The inherited read comes first because it sets Nrows and Ncols, against which the second table
  // is checked; if it fails, the second table is not touched.
  return TMap2in_1out::ReadAllXMLTables(AnXmlNode) &&
         ReadXMLCrossTable(AnXmlNode, Keyword2, Ctable2);
}

bool TMap2in_2out::WriteAllXMLTables(TXmlNode AnXmlNode) {
  return TMap2in_1out::WriteAllXMLTables(AnXmlNode) &&
         WriteXMLCrossTable(AnXmlNode, Keyword2, Ctable2);
}

// Builds on the two-output read in the same way, so the tables are read in the order of their
// keywords and the first failure ends the chain.
bool TMap2in_3out::ReadAllXMLTables(TXmlNode AnXmlNode) {
  return TMap2in_2out::ReadAllXMLTables(AnXmlNode) &&
         ReadXMLCrossTable(AnXmlNode, Keyword3, Ctable3);
}

// The third table is written last and only if the first two were; TPropellerMap adds its static
// table after this.
bool TMap2in_3out::WriteAllXMLTables(TXmlNode AnXmlNode) {
  return TMap2in_2out::WriteAllXMLTables(AnXmlNode) &&
         WriteXMLCrossTable(AnXmlNode, Keyword3, Ctable3);
}

}  // namespace vyn
