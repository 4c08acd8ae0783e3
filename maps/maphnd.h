// Component performance maps: the map base, the one- and two-input table maps, the maps with two
// and three outputs, and the text map file format they are exchanged in.
//
// A component creates its maps, has them read (from a text map file or the project), scales them to
// its design point and calls the output routines at every model evaluation with inputs in the map's
// own terms; it applies SFeff and the Reynolds factor itself. The output routines sit on the solver's
// hot path: they locate by a short forward scan, keep the location in the map so the further tables
// of a multi-output map are interpolated without locating again, and never allocate.
//
// The map control frame is a view that reaches the public fields. A map's graph window is made at
// its first showing and kept with the map; the drawing operations get the graph frame that draws
// (maps/mapgraph.h) as their argument and draw on its graph's canvas, so they run without a
// display as well.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/canvas.h"
#include "maps/maptextfile.h"
#include "model/mapintf.h"
#include "numfields/readwatch.h"
#include "numfields/units.h"
#include "support/datahash.h"
#include "support/jzutil.h"
#include "support/xmlnode.h"

namespace vyn {

// ---- types ------------------------------------------------------------------------------------

// Member order is that of the stored files (map grids write it by name, some code compares order).
enum class TMaptype {
  mtNone,
  mtXY,
  mtCompressor,
  mtTurbine,
  mtCombustor,
  mtInlet,
  mtCorrInlet,
  mtHX,
  mtPropeller,
  mtGen2in2out,
  mtGen2in1out,
  mtSpillCoeffs,
  mtAftBodyCoeffs,
  mtMaxRHEff
};
// Names as written, indexed by the member's order.
extern const char* const MaptypeNames[14];
const char* MaptypeName(TMaptype T);
// Case-insensitive; false for an unknown name.
bool MaptypeFromName(const std::string& Name, TMaptype& T);

constexpr int MaxMapRows = 150;  // rows of a cross table, points of a one-input table
constexpr int MaxMapCols = 40;   // columns of a cross table

// Fixed-size arrays indexed from 1, as every map routine counts rows, columns and parameters.
template <int N>
struct TOneBasedArray {
  static constexpr int Size = N;
  double V[N] = {};
  double& operator[](int i) { return V[i - 1]; }
  const double& operator[](int i) const { return V[i - 1]; }
  // Points at element 1.
  double* data() { return V; }
  const double* data() const { return V; }
};

using TScalefactors = TOneBasedArray<5>;  // one factor per map parameter 1..5
using TColarray = TOneBasedArray<MaxMapRows>;
using TRowarray = TOneBasedArray<MaxMapCols>;

// One output over two inputs: C[row][column], row 1..150 (row input Y), column 1..40 (column input X).
struct TCrossTable {
  TRowarray Rows[MaxMapRows];
  TRowarray& operator[](int r) { return Rows[r - 1]; }
  const TRowarray& operator[](int r) const { return Rows[r - 1]; }
};

inline constexpr TScalefactors SFunity = {{1.0, 1.0, 1.0, 1.0, 1.0}};

// Parameter names: element i-1 belongs to map parameter i.
using TParnames = std::array<std::string, 5>;
// Physical kind of each parameter, indexed as TParnames.
using TParTypes = std::array<TParType, 5>;

class TModelform;

// What a map and its map control frame need of the component form that owns them. The component
// forms live above the maps, so they implement this; the answers without a model are the defaults.
class IMapOwner {
 public:
  virtual ~IMapOwner() = default;
  // The component's identification as messages show it.
  virtual std::string MapOwnerIDstr() const = 0;
  // The project option "Warn on inconsistent map data".
  virtual bool MapOwnerWarnOnInconsistentMapData() const = 0;
  // The model the component belongs to; null for a component outside a model.
  virtual TModelform* MapOwnerModelForm() const { return nullptr; }
  // Folder of the model's project file: the base of relative map file names.
  virtual std::string MapOwnerProjectFolder() const { return {}; }
  // The focused project tree node is a case / the reference model or a configuration.
  virtual bool MapOwnerFocusedNodeIsCase() const { return false; }
  virtual bool MapOwnerFocusedNodeIsConfig() const { return true; }
  // The focused case runs off-design (the map design point is then fixed).
  virtual bool MapOwnerOffDesignSimulation() const { return false; }
  // The general option "Warn on deleting embedded map".
  virtual bool MapOwnerWarnOnDeleteEmbeddedMap() const { return true; }
  // The owning form is shown.
  virtual bool MapOwnerVisible() const { return false; }
  // The unit system the component shows its values in (the map graph scaled to the model uses it).
  virtual TUnitSystem MapOwnerUnitSystem() const { return usSI; }
  // Runs after a map control frame was bound to one of the component's maps
  // (the component's InitializeMapControls).
  virtual void MapOwnerInitializeMapControls() {}
};

class TMap;
class TMapGraphForm;
class TMapGraphFrame;

// The class reference through which maps are created by class ("class of TMap"): the name files
// store, a constructor, and the class test of "is" (the class or one derived from it).
struct TMapClassRef {
  const char* Name;
  std::unique_ptr<TMap> (*Create)(TMaptype Amaptype, IMapOwner* aCompform,
                                  const std::vector<std::string>& Keywords,
                                  const std::string& aFileName, const std::string& aNameStr);
  bool (*IsClassOf)(const TMap* AMap);
};
using TMapClass = const TMapClassRef*;
extern const TMapClassRef TMap1in_1outClass, TMap2in_1outClass, TInletMapClass,
    TCdAfterBodyMapClass, TMap2in_2outClass, TMap2in_3outClass, TTurbCompMapClass,
    TCompressorMapClass, TTurbineMapClass, TPropellerMapClass;
// The map class of that name (without regard to case); null when there is none.
TMapClass FindMapClass(std::string_view Name);

// The program that shows a map file to the user for viewing or editing ("Edit/view data"). The
// desktop program installs one that opens the editor set for map files and waits for it; without
// one no editor can be opened.
class IMapEditorLauncher {
 public:
  virtual ~IMapEditorLauncher() = default;
  // Opens FileName and returns when the user has finished with it; false when no program could
  // be started.
  virtual bool OpenAndWait(const std::string& FileName) = 0;
};
IMapEditorLauncher& MapEditorLauncher();
// Whether FileName has one of the extensions of map text files (".map", ".txt", in any case):
// the only files the map editor opens, so that no name a project holds can make it start the
// program the desktop has for another type.
bool IsMapTextFileName(std::string_view FileName);
// Installs Launcher (not owned) or, with nullptr, the built-in one that opens nothing.
void SetMapEditorLauncher(IMapEditorLauncher* Launcher);

// A file dialog as the map routines use it (open and save): the dialog starts in InitialDir with
// FileName (name part) proposed, and on confirmation leaves the chosen file, with its folder, in
// FileName. Execute answers false when the user cancelled; without Execute nothing can be chosen.
struct TMapFileDialog {
  std::string Title;
  std::string Filter = "Map files [*.map]|*.map|Text files [*.txt]|*.txt|All files|*.*";
  std::string InitialDir;
  std::string FileName;
  std::function<bool(TMapFileDialog& Dialog)> Execute;
};

// The map graph's conversions between graph units and screen pixels. Xpixperxu and Ypixperyu are
// the change of the pixel position per graph unit, so Ypixperyu is negative on a screen whose
// Y grows downwards; FpixX and FpixY give the pixel position of a graph value.
struct TMapGraphPixels {
  double Xpixperxu = 1.0;
  double Ypixperyu = 1.0;
  std::function<int(double)> FpixX;
  std::function<int(double)> FpixY;
};

// ---- table location and interpolation -----------------------------------------------------------

// Interval i (1..N-1) and fraction t of x in the ascending values A[1..N] (A1 points at element 1):
// the first interval whose upper point, from A[2] on, is not below x, and the last interval beyond
// A[N-1]. t < 0 below A[1], t > 1 above A[N]; a value equal to A[k] (k >= 2) gives interval k-1 with
// t = 1. With N < 2, i = 1 and t = 0. False when the interval has equal end points (no fraction
// exists); i is set all the same.
inline bool LocateInTable(const double* A1, int N, double x, int& i, double& t) {
  if (N < 2) {
    i = 1;
    t = 0.0;
    return true;
  }
  int k = 2;
  while (k < N && A1[k - 1] < x) ++k;
  i = k - 1;
  const double Width = A1[i] - A1[i - 1];
  if (Width == 0.0) {
    t = 0.0;
    return false;
  }
  t = (x - A1[i - 1]) / Width;
  return true;
}

// Shows "Interpolation index out of range!" (help context 81201) and raises Vynexception.
[[noreturn]] void InterpolationIndexFailure();

// V[i] + (V[i+1] - V[i]) * t over V[1..N] (V1 points at element 1); V[1] when N < 2. An index
// outside 1..N-1 or a result that is no finite number is an InterpolationIndexFailure.
inline double InterpolateAtFraction(const double* V1, int N, int i, double t) {
  if (N < 2) return V1[0];
  if (i >= 1 && i < N) {
    const double R = V1[i - 1] + (V1[i] - V1[i - 1]) * t;
    if (std::isfinite(R)) return R;
  }
  InterpolationIndexFailure();
}

// The value of the table V[1..N] over the ascending inputs A[1..N] at x, linear in between and
// beyond the ends. Raises Vynexception where neighbouring inputs are equal (no fraction exists)
// and, through InterpolationIndexFailure, for a result that is no finite number.
double LinearTableValue(const double* A1, const double* V1, int N, double x);

// ---- the map base -----------------------------------------------------------------------------

class TMap : public virtual IModelMap {
 public:
  // Keywords: the table names the map's file holds, in reading order (one per output table).
  // aFileName is taken relative to Vynpath (the program folder) unless it is absolute.
  TMap(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
       const std::string& aFileName, const std::string& aNameStr, const std::string& Vynpath = {});
  ~TMap() override;
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;

  // ---- reading and writing the text map file ----
  virtual bool ReadFromTextFile(const std::string& CompIDstr) = 0;
  virtual bool WriteToTextFile(const std::string& CompIDstr, const std::string& TmpFileName) = 0;

  // ---- the map as a "TMap" element of the project XML ----
  // The content of the element (header and tables). Every map class with tables provides them;
  // calling them on a class that does not is a programming error (std::logic_error).
  virtual bool ReadFromXML(TXmlNode AnXmlNode);
  virtual bool WriteToXML(TXmlNode AnXmlNode);
  // The class name project files store ("ClassName" of the element).
  virtual std::string ClassName() const { return "TMap"; }
  // The header of the "TMap" element: "MapCodeStr", "Description" and "Reynolds".
  bool OpenMapFromXML_ReadMapHeader_and_ReynoldsIndexData(TXmlNode AnXmlNode);
  bool WriteXML_MapHeader_and_ReynoldsIndexData(TXmlNode AnXmlNode);
  // Takes Source's embedded document (a copy) and its loaded state, or drops this map's document
  // when Source has none. Tables, factors and names are not copied: the map is loaded from its
  // document later.
  virtual void Assign(const TMap& Source);
  // The model's view of the same, for a form copied with its maps: Source must be a TMap
  // (anything else is a programming error, std::logic_error); a map taken over as loaded is
  // loaded from the document it took, so that it can be used before the form is shown.
  void AssignMap(const IModelMap& Source) override;
  // Loads the map from the direct child "TMap" of ParentXmlNode whose "ID" is MapXmlName (names
  // and values without regard to case); nothing changes when there is none.
  void ReadMapFromXml(TXmlNode ParentXmlNode, const std::string& MapXmlName) override;
  // Writes the map into its own document (created when missing).
  void SaveMapToLocalModelXml();
  // Keeps the element "TMap" with "ID" MapXmlName below ParentXmlNode in step with the map: a
  // local map's document replaces the element's content, anything else removes the element.
  void WriteMapToXml(TXmlNode ParentXmlNode, const std::string& MapXmlName,
                     bool IsLocalMap) override;
  // SF[Index] for the model's component bases (Index 1..5; anything else is std::out_of_range).
  double ScaleFactor(int Index) const override;
  void SetScaleFactor(int Index, double Value) override;
  // The header's data (kind, code, table key, row count, Reynolds correction) and the tables
  // (AddTables); the scale factors are the design point's, no data of the map's.
  std::uint64_t DataHash() const override;

  // ---- the map graph (maps/mapgraph.h) ----
  // The map's graph window: made at its first use and kept with the map, so that its check marks
  // and settings hold between showings.
  TMapGraphForm& GraphForm();
  // Shows the graph window modally with this map.
  void ShowGraph();
  // Axis names and ranges before the graph is scaled.
  virtual void SetGraphAxisProperties(TMapGraphFrame& G) = 0;
  // The map over the axes of G's graph, and the design point marker.
  virtual void DrawMap(TMapGraphFrame& G) = 0;
  // The design point taken from the marker dropped at pixel (X, Y) of G's graph; false when it
  // did not move.
  virtual bool ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) = 0;
  // The marker's hint: the design point in graph values; empty while the marker is hidden.
  virtual std::string DesignPointInfo(TMapGraphFrame& G) = 0;
  // The map's values at its design point for the map graph's status bar; empty while the graph
  // hides the design point marker (DesignPointShapeVisible).
  virtual std::string ExtraStatusString() { return {}; }
  virtual std::string SFinfoString();
  // Map value -> graph value and back, with the graph's factors SFmg.
  virtual double FScale(int ipar, double Value);
  virtual double FUnScale(int ipar, double Value);
  virtual void ClearMapData();

  // Sets the file name, the project folder and whether the map is stored in the project; returns
  // the file name relative to the project folder when it lies in it.
  std::string SetPathName(const std::string& NewFileName, const std::string& aModelPath,
                          bool AnEmbedded);

  // Efficiency correction factor for the Reynolds index aRNI, linear in log10(RNI) through the
  // map's two points and constant from RNI2 up. Raises Vynexception where the logarithm or the
  // slope does not exist (a non-positive index, equal index points).
  double ReynoldsFactor(double aRNI) const;
  // SF * SFdeter * SFvg of parameter SFindex (1..5); 1 with NoScaling.
  double SFeff(int SFindex) const {
    if (NoScaling) return 1.0;
    TReadWatch::Reads(&SF[SFindex]);
    return SF[SFindex] * SFdeter[SFindex] * SFvg[SFindex];
  }

  // Raise a plain exception (std::runtime_error) that aborts the calculation.
  void CheckandAbortIfNotLoaded() const {
    if (!MapLoaded) ThrowNotReady("loaded");
  }
  void CheckandAbortIfNotScaled() const {
    if (!MapScaled) ThrowNotReady("scaled");
  }
  void CheckandAbortIfNotLoadedandScaled() const {
    CheckandAbortIfNotLoaded();
    CheckandAbortIfNotScaled();
  }
  // For user actions: shows "<InitMsg> in component <owner>,\r\nno map loaded" and returns false.
  bool CheckLoaded(const std::string& InitMsg);

  // Signed distance in screen pixels of (Px, Py) from the line through the two points, all in
  // graph units; the sign tells the side.
  double Distance_Point_To_Line(double Xline1, double Yline1, double Xline2, double Yline2, double Px,
                                double Py, const TMapGraphPixels& G) const;

  // Header of the text map file. The reader keeps the file open for the table readers when true.
  bool OpenMap_ReadMapHeader_and_ReynoldsIndexData(const std::string& CompIDstr);
  bool ReadReynoldsIndexData();
  bool FindKeyword(const std::string& Keyword);
  bool WriteToTextFile_MapHeader_and_ReynoldsIndexData(const std::string& CompIDstr);

  // The file this map's text is read from: MapFilename, relative to ModelPath unless absolute.
  std::string MapFilePath() const;

  // Lets the user view or edit the map in the map editor (IMapEditorLauncher): a local map through
  // a temporary text file, a file map (LoadFromFile) in its file CompMapFileName ("NewMap.map"
  // beside the project when empty). Only map text files (IsMapTextFileName) are opened; a file map
  // whose file does not exist is created, empty, after the user agreed and only inside the
  // project's folder (ModelPath). Unless
  // ModelReadOnly, the map is read again when the editor changed the file (a local map only after
  // the user agreed). ModelReadOnly shows a read-only copy, so nothing can change the model.
  // Raises std::runtime_error when the file's modification time cannot be determined.
  void ExportOrEdit(const std::string& CompIDstr, const std::string& CompMapFileName,
                    bool LoadFromFile, bool ModelReadOnly);

  // ---- fields ----
  TMapTextReader F;   // the text file while it is read
  TMapTextWriter Fw;  // the text file while it is written
  std::string Sline;
  bool MapLoaded = false;
  bool MapScaled = false;
  bool EditingMap = false;
  bool WarnOnReadingInconsistentData = false;
  bool Embedded = false;
  TScalefactors SFmg{};
  TScalefactors SF = SFunity;
  TScalefactors SFdeter = SFunity;
  TScalefactors SFvg = SFunity;
  std::string MapCodeStr;
  std::string IDstring;
  std::string Keyword1;
  std::string Description;
  std::string ErrorStr;
  std::string NameStr;
  double TableKey = 0.0;
  int Nrows = 0;
  TMaptype Maptype = TMaptype::mtNone;
  std::string MapFilename;
  std::string ModelPath;
  IMapOwner* CompForm = nullptr;  // not owned; may be null
  TParnames Parnames;
  TParnames Fldnames;
  TParTypes MapParTypes{};
  TOneBasedArray<2> RNI{{0.1, 1.0}};
  TOneBasedArray<2> f_RNI{{1.0, 1.0}};
  bool MapScaleReset = false;
  bool NoScaling = false;
  TInterpolationType InterpolationType = TInterpolationType::itLinear;
  // Declared by the map family but read by no operation: tables always extrapolate, linearly or
  // along the edge parabola.
  TInterpolationType BelowMinXExtrapolationType = TInterpolationType::itLinear;
  TInterpolationType AboveMaxXExtrapolationType = TInterpolationType::itLinear;
  TInterpolationType BelowMinYExtrapolationType = TInterpolationType::itLinear;
  TInterpolationType AboveMaxYExtrapolationType = TInterpolationType::itLinear;
  // The map's own XML document (root "TMap"): present for maps stored in the project.
  std::unique_ptr<TXmlDocument> MapXmlDoc;
  // The owning model window (not owned; null without a component form or outside a model).
  TModelform* OwningModelForm = nullptr;
  // Set by the map graph while it shows the design point marker: the status texts need it.
  bool DesignPointShapeVisible = false;

 protected:
  // The class's tables into H (DataHash): each of its arrays whole, so that no count decides
  // which of its values are data.
  virtual void AddTables(TDataHash& H) const;
  // MapXmlDoc holds the map as the project stored it, but reading it failed: saving the project
  // writes that back unchanged rather than losing it.
  bool FStoredXmlUnread = false;
  // " Name=value" pieces of the status texts: Parnames[iname] and FScale(ipar, Value) in general
  // format with 5 significant digits.
  std::string StatusValue(int iname, int ipar, double Value);
  [[noreturn]] void ThrowNotReady(const char* What) const;
  // Shows an error box (OK, plus Help when HelpCtx is given) and keeps its text in ErrorStr.
  void MapError(const std::string& Text, int HelpCtx);
  void MapWarning(const std::string& Text);
  // The project option, on when no owner can be asked (its default).
  bool OwnerWarnsOnInconsistentData() const;
  // Whether the inputs A[1..N] ascend (equal neighbours allowed): interpolation locates a value
  // in them by a forward scan and takes an interval in a falling table silently wrong. When they
  // fall, the map is refused with a message naming it and the first Element ("row", "column")
  // whose input Name is below the one before.
  bool InputsAscend(const double* A1, int N, const std::string& Element, const std::string& Name);
  // Keyword i (0-based) of the constructor's list, "" when missing.
  static std::string KeywordAt(const std::vector<std::string>& Keywords, std::size_t i);
  // Graph values in general format with 5 significant digits.
  static std::string G5(double Value);

 private:
  std::unique_ptr<TMapGraphForm> FGraphForm;
};

// ---- one input, one output --------------------------------------------------------------------

class TMap1in_1out : public TMap {
 public:
  void AddTables(TDataHash& H) const override;
  using TMap::TMap;

  // Output at Invalue: the table value at a table point, linear (or quadratic) in between, and
  // extrapolated beyond both ends. False after an interpolation failure, which has been shown.
  bool Out1(double Invalue, const std::string& IDstr, double& O1);
  bool Outquad(double Invalue, const std::string& IDstr, double& Outvalue);

  bool ReadFromTextFile(const std::string& CompIDstr) override;
  bool WriteToTextFile(const std::string& CompIDstr, const std::string& TmpFileName) override;
  std::string ClassName() const override { return "TMap1in_1out"; }
  // Header and the "Table" element ("ID" "MapTable").
  bool ReadFromXML(TXmlNode AnXmlNode) override;
  bool WriteToXML(TXmlNode AnXmlNode) override;
  // " Y=output" at In1design.
  std::string ExtraStatusString() override;
  // The curve of the table; the marker on it at In1design.
  void SetGraphAxisProperties(TMapGraphFrame& G) override;
  void DrawMap(TMapGraphFrame& G) override;
  bool ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) override;
  std::string DesignPointInfo(TMapGraphFrame& G) override;

  double In1design = 0.0;
  double Outval = 0.0;
  TColarray InC1;
  TColarray OutC1;

 private:
  // The table's inputs ascend, or the map is refused (InputsAscend).
  bool TableInputsAscend() { return InputsAscend(InC1.data(), Nrows, "row", "input"); }
};

// ---- two inputs, one output -------------------------------------------------------------------

class TMap2in_1out : public TMap {
 public:
  void AddTables(TDataHash& H) const override;
  using TMap::TMap;

  // Output at column input X and row input Y. Equal neighbouring inputs at the located interval
  // raise Vynexception (the location is not part of the message handling); other interpolation
  // failures are shown and give false.
  bool Out1(double X, double Y, const std::string& IDstr, double& O1);
  // Interpolates C at the location of the last Out1 (xindex, yindex, Fintpx, Fintpy).
  bool CtableOut(double X, double Y, const TCrossTable& C, const std::string& IDstr, double& O);
  void GetCrosstableMinMax(const TCrossTable& Ctable, double& Min, double& Max) const;

  bool ReadFromTextFile(const std::string& CompIDstr) override;
  bool WriteToTextFile(const std::string& CompIDstr, const std::string& TmpFileName) override;
  std::string ClassName() const override { return "TMap2in_1out"; }
  // The column and the row inputs ascend, or the map is refused (InputsAscend).
  bool TableInputsAscend();
  virtual bool ReadAllTables();
  virtual bool WriteAllTables();
  void ClearMapData() override;

  // ---- the "TMap" element: header, then the tables of the class
  bool ReadFromXML(TXmlNode AnXmlNode) override;
  bool WriteToXML(TXmlNode AnXmlNode) override;
  // The class's tables. The first "CrossTable" fixes the map's size; every further one must have
  // it. A table element that is missing leaves its table as it was.
  virtual bool ReadAllXMLTables(TXmlNode AnXmlNode);
  virtual bool WriteAllXMLTables(TXmlNode AnXmlNode);
  // One "CrossTable" element for Vals (reused when one with that "ID" is found below AnXmlNode).
  bool WriteXMLCrossTable(TXmlNode AnXmlNode, const std::string& Keyword, const TCrossTable& Vals);
  // The one-row form: AColCount column inputs ValsArg, ARowCount row inputs ValsParam and
  // AColCount values ValsData (all pointing at element 1).
  bool WriteXMLCrossTableSpecific(TXmlNode AnXmlNode, const std::string& AKeyword,
                                  const double* ValsArg, const double* ValsParam,
                                  const double* ValsData, int AColCount, int ARowCount);
  // Reads the direct child "CrossTable" with "ID" Keyword into Xin, Yin and Vals; true when there
  // is none. False, after a message, for a table that does not read or is not of the map's size.
  bool ReadXMLCrossTable(TXmlNode AnXmlNode, const std::string& Keyword, TCrossTable& Vals);
  // Parts of a "CrossTable" element CrossTableNode of Xdim columns and Ydim rows.
  bool ReadXMLColumnArgumentsBlock(TXmlNode CrossTableNode, int Xdim, double* Vals);
  bool ReadXMLRowArgumentsBlock(TXmlNode CrossTableNode, int Ydim, double* Vals);
  bool ReadXMLFunctionValuesBlock(TXmlNode CrossTableNode, int Xdim, int Ydim, TCrossTable& Vals);
  // The values of the one-row form: Xdim x Ydim numbers, of which the first Xdim go to Vals.
  bool ReadXMLFunctionValuesArray(TXmlNode CrossTableNode, int Xdim, int Ydim, double* Vals);
  // The size of a "CrossTable" element ("Xdim", "Ydim"; 0 when missing); false, after a message,
  // when either is no count or more than a table holds.
  bool XMLCrossTableSize(TXmlNode CrossTableNode, int& Xdim, int& Ydim);

  // "Name=output" at (Xindesign, Yindesign).
  std::string ExtraStatusString() override;

  // ---- the map graph: the standard view (a contour map of the output over the two inputs) or the
  // curve view (the output over one input, one curve per value of the other)
  void SetGraphAxisProperties(TMapGraphFrame& G) override;
  void DrawMap(TMapGraphFrame& G) override;
  bool ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) override;
  std::string DesignPointInfo(TMapGraphFrame& G) override;
  // Axis labels and ranges of a view whose axes are the two inputs.
  void ScaleXinYin(TMapGraphFrame& G, const std::string& XinName, const std::string& YinName);
  // Axis labels and ranges of the curve view of table C, output parameter ipar.
  void ScaleCtable_to_XorYin(TMapGraphFrame& G, const TCrossTable& C, int ipar,
                             const std::string& CvalName, const std::string& XinName,
                             const std::string& YinName);
  // The graph point (G.Xgraph, G.Ygraph) of the map point (Xmapin, Ymapin) in the standard view;
  // false when it has none (the drawing that asked then ends).
  virtual bool Calc_XYgraph_in_std_map(TMapGraphFrame& G, double Xmapin, double Ymapin);
  // The boundary of the map domain in device pixels into ClipArray[0 .. iclip - 1].
  virtual void MakeClipArray(TMapGraphFrame& G);
  // The name of the contoured output (ContourPar) beside the first contour label.
  virtual void DrawCurveParameterName(TMapGraphFrame& G);
  // Contour lines of table C (output parameter ipar) at the levels of the graph's contour
  // settings, inside the map's boundary unless "Draw Outside Limits" is checked, labelled once per
  // level with "Curve values". A contour step of zero or less draws no contours (with a message).
  void PLTCON(TMapGraphFrame& G, const TCrossTable& C, int ipar);
  // The curve view of table C: one curve per row (per column with "Swap Xin Yin"), the curve
  // parameter written at CurvelabPos (0 .. 1) of each curve with "Curve values".
  virtual void DrawCtable_to_XorYin(TMapGraphFrame& G, const TCrossTable& C, int ipar,
                                    double CurvelabPos);
  virtual void DrawStandardMap(TMapGraphFrame& G);
  // Names of the view's axes and output by map type; false for a type that sets none.
  bool GraphAxisNames(bool StandardView, std::string& XName, std::string& YName,
                      std::string& OutName) const;

  std::string ValStr;  // name of the curve parameter of the curve view
  int ContourPar = 3;  // the output parameter PLTCON contours
  std::array<TPoint, 2 * MaxMapCols + 2 * MaxMapRows> ClipArray{};
  int iclip = 0;
  bool CurveNameDrawn = false;

  // Building blocks of the cross-table format, shared by every map with cross tables.
  bool ReadCrossTable(const std::string& Keyword, int crosstablenr, TCrossTable& Vals);
  bool ReadColumnArgumentsBlock(int crosstablenr);
  bool ReadRowBlock(int Nvals, double& ArgValue, double* Vals);
  bool ReadRow(int Nvals, double* Vals);
  bool WriteCrossTable(const std::string& Keyword, const TCrossTable& Vals);
  bool WriteColumnArgumentsBlock();
  bool WriteRowBlock(int Nvals, double ArgValue, const double* Vals);

  int Ncols = 0;
  TRowarray Xin;
  TColarray Yin;
  TCrossTable Ctable1;
  int xindex = 1;
  int yindex = 1;
  double Fintpx = 0.0;
  double Fintpy = 0.0;
  double valy1 = 0.0;
  double valy2 = 0.0;
  double Xindesign = 0.0;
  double Yindesign = 0.0;
  double Ctablemin = 0.0;
  double Ctablemax = 0.0;
  double Jin = 0.0;  // first output at the design point, refreshed by the status text

 protected:
  // The marker at the design point of the standard view.
  void PlaceMarker(TMapGraphFrame& G);
  // Locates X in Xin and Y in Yin; raises Vynexception on equal neighbouring inputs.
  void LocateXY(double X, double Y, const std::string& IDstr);
  void InterpolationFailed(const std::string& IDstr);
  // The one-row blocks of the surge line, the turbine limits and the static propeller table:
  // the keyword line, the key number 2 + (n + 1)/1000 with the n arguments Args, then one row
  // block with the argument 1.0 and the n values Vals (both pointing at element 1).
  bool WritePointBlock(const std::string& Keyword, int n, const double* Args, const double* Vals);
  // Finds the block and reads its key: n is the point count it announces (-1 when the key gives
  // none), to be checked before ReadPointBlockValues stores anything.
  bool ReadPointBlockCount(const std::string& Keyword, int& n);
  bool ReadPointBlockValues(int n, double* Args, double* Vals);
  // Rows and columns of the block being read, which may differ from the map's when the first
  // table's layout is kept.
  int FBlockRows = 0;
  int FBlockCols = 0;
};

// ---- specialisations ----------------------------------------------------------------------------

// Ram recovery map of the inlets: the loss 1 - v scales on the graph, so a recovery of 1 stays 1.
class TInletMap : public TMap2in_1out {
 public:
  using TMap2in_1out::TMap2in_1out;
  std::string ClassName() const override { return "TInletMap"; }
  double FScale(int ipar, double Value) override;
  double FUnScale(int ipar, double Value) override;
};

// Aft-body drag coefficients: no extrapolation below the first row.
class TCdAfterBodyMap : public TMap2in_1out {
 public:
  using TMap2in_1out::TMap2in_1out;
  std::string ClassName() const override { return "TCdAfterBodyMap"; }
  bool Out1(double X, double Y, const std::string& IDstr, double& O1);
};

// ---- several outputs over one grid ----------------------------------------------------------------

class TMap2in_2out : public TMap2in_1out {
 public:
  void AddTables(TDataHash& H) const override;
  TMap2in_2out(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
               const std::string& aFileName, const std::string& aNameStr,
               const std::string& Vynpath = {});

  // O1 from Ctable1 and O2 from Ctable2 at (X, Y), located once.
  bool Out2(double X, double Y, const std::string& IDstr, double& O1, double& O2);

  // The map inputs of a point given in the values of the tables drawn on the graph's axes; false
  // (outputs untouched) when no cell of the map holds the point.
  bool GetXinYin_from_graph_with_Ctable_vals_on_axes(double Xugraph, double Yugraph,
                                                     const TCrossTable& Xtable,
                                                     const TCrossTable& Ytable, double& newXin,
                                                     double& newYin, const TMapGraphPixels& G) const;

  std::string ClassName() const override { return "TMap2in_2out"; }
  bool ReadAllTables() override;
  bool WriteAllTables() override;
  bool ReadAllXMLTables(TXmlNode AnXmlNode) override;
  bool WriteAllXMLTables(TXmlNode AnXmlNode) override;
  std::string ExtraStatusString() override;

  // ---- the map graph: contours of the first, the second or both outputs over the inputs, or
  // curves of the output chosen in the "Y parameter" menu
  void SetGraphAxisProperties(TMapGraphFrame& G) override;
  void DrawMap(TMapGraphFrame& G) override;
  void DrawStandardMap(TMapGraphFrame& G) override;

  std::string Keyword2;
  TCrossTable Ctable2;
  double O2 = 0.0;
};

class TMap2in_3out : public TMap2in_2out {
 public:
  void AddTables(TDataHash& H) const override;
  TMap2in_3out(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
               const std::string& aFileName, const std::string& aNameStr,
               const std::string& Vynpath = {});

  bool Out3(double X, double Y, const std::string& IDstr, double& O1, double& O2, double& O3);

  std::string ClassName() const override { return "TMap2in_3out"; }
  bool ReadAllTables() override;
  bool WriteAllTables() override;
  bool ReadAllXMLTables(TXmlNode AnXmlNode) override;
  bool WriteAllXMLTables(TXmlNode AnXmlNode) override;
  std::string ExtraStatusString() override;

  std::string Keyword3;
  TCrossTable Ctable3;
  double O3 = 0.0;
  // Outputs on the graph's axes at the last standard map point.
  double Xomap = 0.0, Yomap = 0.0;

 protected:
  // ---- the standard view of the beta-line maps (turbomachinery, propeller): one curve per row in
  // the plane of the first and third outputs, FScale(3, .) on X and FScale(5, .) on Y, or the
  // other way round with PRonX (turbines)
  // The graph point of the outputs at (Beta, Y); false, after Out3's message, when it has none.
  bool PlanePoint(double Beta, double Y, const std::string& IDstr, bool PRonX, double& Xo,
                  double& Yo, double& Xg, double& Yg);
  // The same as the standard view's conversion: Xomap, Yomap, G.Xgraph, G.Ygraph.
  bool PlaneCalc(TMapGraphFrame& G, double Beta, double Y, bool PRonX);
  // The design point under a drop at pixel (X, Y) of the plane; false outside the map.
  bool PlaneDrop(TMapGraphFrame& G, int X, int Y, bool PRonX);
  // Moves (B, N) from the cell look-up's estimate to where the map's interpolation draws the graph
  // point (x, y) within a tenth of a pixel, inside the table.
  void RefinePlaneDrop(double x, double y, const TMapGraphPixels& P, bool PRonX, double& B, double& N);
  // Labels and ranges of the plane's axes.
  void PlaneAxes(TMapGraphFrame& G, const std::string& Out1Name, const std::string& Out3Name,
                 bool PRonX);
  struct TPlaneStyle {
    const char* IDprefix;   // names the drawing in Out3's messages, followed by the file name
    bool PRonX;
    bool ScaledRowLabels;   // row labels show FScale(2, .) of the row value, else the map value
    const char* RowFormat;  // FormatFloat pattern of the row labels
    bool ScaledBetaLabels;  // beta labels show FScale(1, .), else the map value
    const char* RowName;    // beside the label of the middle row
    const char* ColName;    // beside the label of the middle beta line
  };
  // The rows (their segments inside the surge line where BetaStall is given), their labels, the
  // beta lines and their labels.
  void DrawPlaneMap(TMapGraphFrame& G, const TPlaneStyle& S, const TColarray* BetaStall);
  // DrawMap of the beta-line maps: the standard view with the efficiency contours, or the curves
  // of the output chosen in the "Y parameter" menu, one per row.
  void DrawBetaLineView(TMapGraphFrame& G);
  // Axes of the curves of the chosen output (OutNames: of outputs 1, 2, 3) over the column input.
  void BetaLineCurveAxes(TMapGraphFrame& G, const std::string& XName, const std::string& YName,
                         const std::array<std::string, 3>& OutNames);
  // The efficiency symbol at the current graph point, beside the first efficiency contour label.
  void DrawEtaSymbol(TMapGraphFrame& G);

 protected:
  // " N1=a N2=b N3=c" of the three outputs at the design point, each scaled for the graph (FScale
  // of parameters 3, 4, 5) in general format with 5 significant digits; the outputs are kept in
  // A, B, C. Empty while the marker is hidden or when the look-up fails.
  std::string Out3StatusText(const std::string& N1, const std::string& N2, const std::string& N3,
                             double& A, double& B, double& C);
};

// ---- turbomachinery maps --------------------------------------------------------------------------

// Beta-line maps of compressors, fans and turbines: columns are the map beta ("Beta", parameter
// 1), rows the corrected speed ("Nc", 2); Ctable1 holds the corrected flow ("Wc", 3), Ctable2 the
// efficiency ("Eta", 4), Ctable3 the pressure ratio ("PR", 5). Out3 gives them unscaled.
class TTurbCompMap : public TMap2in_3out {
 public:
  TTurbCompMap(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
               const std::string& aFileName, const std::string& aNameStr,
               const std::string& Vynpath = {});
  std::string ClassName() const override { return "TTurbCompMap"; }
  // The pressure ratio scales about 1 on the graph (the rise PR - 1 scales), so PR = 1 stays 1.
  double FScale(int ipar, double Value) override;
  double FUnScale(int ipar, double Value) override;
  // " Wc=.. ETA=.. PR=.." at the design point.
  std::string ExtraStatusString() override;

  // ---- the map graph: the standard map (its axes set by each class, see PRonX) with efficiency
  // contours, or curves of the output chosen in the "Y parameter" menu over beta, one per speed line
  void SetGraphAxisProperties(TMapGraphFrame& G) override;
  void DrawMap(TMapGraphFrame& G) override;
  bool ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) override;
  bool Calc_XYgraph_in_std_map(TMapGraphFrame& G, double Xmapin, double Ymapin) override;
  // The efficiency symbol beside the first efficiency contour label.
  void DrawCurveParameterName(TMapGraphFrame& G) override;
  // The standard map has the pressure ratio on X and the flow on Y (turbines), else the other way.
  virtual bool PRonX() const { return false; }

  double Wcmap = 0.0, ETAmap = 0.0, PRmap = 0.0;
};

// Compressor and fan maps: the surge line, one point per speed line.
class TCompressorMap : public TTurbCompMap {
 public:
  void AddTables(TDataHash& H) const override;
  using TTurbCompMap::TTurbCompMap;
  std::string ClassName() const override { return "TCompressorMap"; }
  // Text file: the three cross tables, then (with two beta columns or more) the "Surge Line".
  bool ReadAllTables() override;
  bool WriteAllTables() override;
  // XML: the three cross tables, then the "Table" element "SurgeLine".
  bool ReadAllXMLTables(TXmlNode AnXmlNode) override;
  bool WriteAllXMLTables(TXmlNode AnXmlNode) override;

  // Map surge margin in percent of the unscaled operating point (AWc, APR): the surge pressure
  // ratio at AWc on the surge line (its end segments extended) against APR. A single surge point
  // gives its pressure ratio at every flow; a segment whose ends have the same flow gives the
  // lower of its two pressure ratios. Raises Vynexception for APR = 0 or a result that is no number.
  double SurgeMargin(double AWc, double APR) const;
  // Beta_stall from the surge line and the tables (done after every reading).
  void CalcBetaStall();

  // The boundary runs along the surge line rather than the last beta column.
  void MakeClipArray(TMapGraphFrame& G) override;
  // Speed lines up to the surge line, beta lines, the surge line and the marker.
  void DrawStandardMap(TMapGraphFrame& G) override;

  TColarray Wc_stall;
  TColarray PR_stall;
  TColarray Beta_stall;
};

// Turbine maps: the pressure ratio runs linearly from PRmin_vals at beta 0 to PRmax_vals at beta 1
// on every speed line; Ctable3 is derived from them after reading.
class TTurbineMap : public TTurbCompMap {
 public:
  void AddTables(TDataHash& H) const override;
  using TTurbCompMap::TTurbCompMap;
  std::string ClassName() const override { return "TTurbineMap"; }
  // Text file: "Min Pressure" and "Max Pressure" blocks, then the cross tables of Keyword1 and
  // Keyword2.
  bool ReadAllTables() override;
  bool WriteAllTables() override;
  // XML: the "Table" elements "PRmin" and "PRmax", then the two cross tables.
  bool ReadAllXMLTables(TXmlNode AnXmlNode) override;
  bool WriteAllXMLTables(TXmlNode AnXmlNode) override;
  void CalcPRtable();

  bool PRonX() const override { return true; }
  // Speed lines in the PR-Wc plane, beta lines and the marker.
  void DrawStandardMap(TMapGraphFrame& G) override;

  TColarray PRmin_vals;
  TColarray PRmax_vals;
};

// ---- propeller map ----------------------------------------------------------------------------------

// Columns are the map beta ("BetaMap"), rows the pitch angle ("PropBeta"); Ctable1 holds the
// advance ratio J, Ctable2 the efficiency, Ctable3 the power coefficient CPW. The static table
// gives the thrust over power coefficient ratio at standstill over the power coefficient.
class TPropellerMap : public TMap2in_3out {
 public:
  void AddTables(TDataHash& H) const override;
  TPropellerMap(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
                const std::string& aFileName, const std::string& aNameStr,
                const std::string& Vynpath = {});
  std::string ClassName() const override { return "TPropellerMap"; }
  bool ReadAllTables() override;
  bool WriteAllTables() override;
  bool ReadAllXMLTables(TXmlNode AnXmlNode) override;
  bool WriteAllXMLTables(TXmlNode AnXmlNode) override;
  std::string ExtraStatusString() override;

  // The map beta at which the J row of the pitch angle takes Jin (J falls as beta rises); no
  // iteration. A map with one beta column answers that column. False, after a message, when the
  // row rises before Jin is reached or runs flat where Jin lies.
  bool FindMapBeta_for_given_PropPitchAngle_and_J(double PitchAnglein, double Jin,
                                                   double& OutputMapBeta);
  // The inverse look-up, then the outputs there; false (reported) when Out3 fails or does not
  // give back Jin.
  bool Out3for_given_PropPitchAngle_and_J(double PitchAnglein, double Jin, const std::string& IDstr,
                                          double& BetaMapOut, double& Etaout, double& CPWout);
  // Thrust over power coefficient ratio at standstill for the power coefficient Invalue.
  bool GetStaticCondOut(double Invalue, const std::string& IDstr, double& O1);

  // ---- the map graph: pitch-angle lines in the J-CPW plane with beta lines and efficiency
  // contours, or curves of the chosen output over the map beta
  void SetGraphAxisProperties(TMapGraphFrame& G) override;
  void DrawMap(TMapGraphFrame& G) override;
  // In the standard map every drop redraws the graph, in the map or not.
  bool ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) override;
  void DrawCurveParameterName(TMapGraphFrame& G) override;
  bool Calc_XYgraph_in_std_map(TMapGraphFrame& G, double Xmapin, double Ymapin) override;
  void DrawStandardMap(TMapGraphFrame& G) override;

  TColarray Cp_static;
  TColarray CfCp_static;
  double Jmap = 0.0, ETAmap = 0.0, CPWmap = 0.0;
};

// ---- table elements shared by the map classes --------------------------------------------------

// Parses the text of ANode (numbers separated by ";", rows by "&#13;&#10;") into Vals[1..N]
// (Vals points at element 1). True without ANode. False, after a warning naming AName and
// ACrossTableID, when the text does not hold exactly N finite numbers.
bool DataStringToFloatArray(TXmlNode ANode, const std::string& AName, int N,
                            const std::string& ACrossTableID, double* Vals);
// The two-column "Table" element: "ID" (unless empty), "Nrows" = n and "Tablevals" with the pairs
// X[k];Y[k] (X and Y point at element 1).
void WriteXYTableToXml(TXmlNode Element, const std::string& ID, int n, const double* X,
                       const double* Y);
// Reads such an element: Nrows from "Nrows" (at most MaxMapRows), then the pairs. False, after a
// message naming MapSource, for a count that does not fit or values that do not read.
bool ReadXYTableFromXml(TXmlNode Element, int& Nrows, double* X, double* Y,
                        const std::string& MapSource);
// Target's attributes and child nodes become copies of Source's (which may belong to another
// document); with CopyName its name too.
void CopyMapXmlElementContent(TXmlNode Target, const TXmlNode& Source, bool CopyName);

}  // namespace vyn
