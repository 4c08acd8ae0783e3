// Component performance maps: the map base, the one- and two-input table maps, the maps with two
// and three outputs, and the text map file format they are exchanged in.
//
// A component creates its maps, has them read (from a text map file or the project), scales them to
// its design point and calls the output routines at every model evaluation with inputs in the map's
// own terms; it applies SFeff and the Reynolds factor itself. The output routines sit on the solver's
// hot path: they locate by a short forward scan, keep the location in the map so the further tables
// of a multi-output map are interpolated without locating again, and never allocate.
//
// Maps hold no window. The graph and the map control frame are views that reach the public fields;
// graph pixel conversions come in as a TMapGraphPixels argument where a routine needs them.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maps/maptextfile.h"
#include "numfields/units.h"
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

// What a map needs of the component form that owns it.
class IMapOwner {
 public:
  virtual ~IMapOwner() = default;
  // The component's identification as messages show it.
  virtual std::string MapOwnerIDstr() const = 0;
  // The project option "Warn on inconsistent map data".
  virtual bool MapOwnerWarnOnInconsistentMapData() const = 0;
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

// ---- the map base -----------------------------------------------------------------------------

class TMap {
 public:
  // Keywords: the table names the map's file holds, in reading order (one per output table).
  // aFileName is taken relative to Vynpath (the program folder) unless it is absolute.
  TMap(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
       const std::string& aFileName, const std::string& aNameStr, const std::string& Vynpath = {});
  virtual ~TMap();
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
  // Takes Source's embedded document (a copy) and its loaded state, or drops this map's document
  // when Source has none. Tables, factors and names are not copied: the map is loaded from its
  // document later.
  virtual void Assign(const TMap& Source);
  // Loads the map from the direct child "TMap" of ParentXmlNode whose "ID" is MapXmlName (names
  // and values without regard to case); nothing changes when there is none.
  void ReadMapFromXml(TXmlNode ParentXmlNode, const std::string& MapXmlName);
  // Writes the map into its own document (created when missing).
  void SaveMapToLocalModelXml();
  // Keeps the element "TMap" with "ID" MapXmlName below ParentXmlNode in step with the map: a
  // local map's document replaces the element's content, anything else removes the element.
  void WriteMapToXml(TXmlNode ParentXmlNode, const std::string& MapXmlName, bool IsLocalMap);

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
    return NoScaling ? 1.0 : SF[SFindex] * SFdeter[SFindex] * SFvg[SFindex];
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

 protected:
  [[noreturn]] void ThrowNotReady(const char* What) const;
  // Shows an error box (OK, plus Help when HelpCtx is given) and keeps its text in ErrorStr.
  void MapError(const std::string& Text, int HelpCtx);
  void MapWarning(const std::string& Text);
  // The project option, on when no owner can be asked (its default).
  bool OwnerWarnsOnInconsistentData() const;
  // Keyword i (0-based) of the constructor's list, "" when missing.
  static std::string KeywordAt(const std::vector<std::string>& Keywords, std::size_t i);
};

// ---- one input, one output --------------------------------------------------------------------

class TMap1in_1out : public TMap {
 public:
  using TMap::TMap;

  // Output at Invalue: the table value at a table point, linear (or quadratic) in between, and
  // extrapolated beyond both ends. False after an interpolation failure, which has been shown.
  bool Out1(double Invalue, const std::string& IDstr, double& O1);
  bool Outquad(double Invalue, const std::string& IDstr, double& Outvalue);

  bool ReadFromTextFile(const std::string& CompIDstr) override;
  bool WriteToTextFile(const std::string& CompIDstr, const std::string& TmpFileName) override;
  std::string ClassName() const override { return "TMap1in_1out"; }

  double In1design = 0.0;
  double Outval = 0.0;
  TColarray InC1;
  TColarray OutC1;
};

// ---- two inputs, one output -------------------------------------------------------------------

class TMap2in_1out : public TMap {
 public:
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
  virtual bool ReadAllTables();
  virtual bool WriteAllTables();
  void ClearMapData() override;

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

 protected:
  // Locates X in Xin and Y in Yin; raises Vynexception on equal neighbouring inputs.
  void LocateXY(double X, double Y, const std::string& IDstr);
  void InterpolationFailed(const std::string& IDstr);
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

  std::string Keyword2;
  TCrossTable Ctable2;
  double O2 = 0.0;
};

class TMap2in_3out : public TMap2in_2out {
 public:
  TMap2in_3out(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
               const std::string& aFileName, const std::string& aNameStr,
               const std::string& Vynpath = {});

  bool Out3(double X, double Y, const std::string& IDstr, double& O1, double& O2, double& O3);

  std::string ClassName() const override { return "TMap2in_3out"; }
  bool ReadAllTables() override;
  bool WriteAllTables() override;

  std::string Keyword3;
  TCrossTable Ctable3;
  double O3 = 0.0;
};

}  // namespace vyn
