// The map base and the one- and two-input table maps: scaling, Reynolds correction, the loaded and
// scaled checks, and table interpolation.
#include "maps/maphnd.h"

#include "maps/mapgraph.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "kernel/thermo/vyntypes.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

// ---- map types --------------------------------------------------------------------------------

const char* const MaptypeNames[14] = {
    "mtNone",    "mtXY",         "mtCompressor", "mtTurbine",      "mtCombustor",
    "mtInlet",   "mtCorrInlet",  "mtHX",         "mtPropeller",    "mtGen2in2out",
    "mtGen2in1out", "mtSpillCoeffs", "mtAftBodyCoeffs", "mtMaxRHEff"};

// T is used as an index without a check, so the names must stay in the order of the enumerators
// and new types need a name here.
const char* MaptypeName(TMaptype T) { return MaptypeNames[static_cast<int>(T)]; }

// T is written only on a match, so a caller can set a default before the call and keep it for an
// unknown name.
bool MaptypeFromName(const std::string& Name, TMaptype& T) {
  for (int i = 0; i < 14; ++i) {
    if (SameText(MaptypeNames[i], Name)) {
      T = static_cast<TMaptype>(i);
      return true;
    }
  }
  return false;
}

// ---- interpolation ------------------------------------------------------------------------------

void InterpolationIndexFailure() {
  // The message comes first because the throw ends the function; it does not return to its caller.
  MessageDlg("Interpolation index out of range!", TMsgDlgType::mtError, mbOK | mbHelp, 81201);
  throw Vynexception("Interpolation index out of range!");
}

// A1 and V1 point at the first of N values, while the index i counts from 1. Equal neighbouring
// inputs leave no interval to take a fraction of, hence the exception, which TMap1in_1out::Out1
// turns into a map error.
double LinearTableValue(const double* A1, const double* V1, int N, double x) {
  int i = 1;
  double t = 0.0;
  if (!LocateInTable(A1, N, x, i, t)) throw Vynexception("Equal neighbouring input values");
  return InterpolateAtFraction(V1, N, i, t);
}

namespace {

// y = a*x^2 + b*x + c through three points, evaluated at x (lines through coinciding abscissas
// as the parabola routine gives them).
inline double ParabolaAt(double x1, double y1, double x2, double y2, double x3, double y3, double x) {
  double A = 0.0, B = 0.0, C = 0.0;
  parabola(x1, y1, x2, y2, x3, y3, A, B, C);
  return x * (x * A + B) + C;
}


}  // namespace

// ---- TMap -------------------------------------------------------------------------------------

TMap::TMap(TMaptype Amaptype, IMapOwner* aCompform, const std::vector<std::string>& Keywords,
           const std::string& aFileName, const std::string& aNameStr, const std::string& Vynpath) {
  EditingMap = false;
  // An empty name stays empty, so that "no file name" is still recognised later.
  MapFilename = Trim(aFileName).empty() ? std::string() : FullPathname(Vynpath, aFileName);
  CompForm = aCompform;
  OwningModelForm = aCompform ? aCompform->MapOwnerModelForm() : nullptr;
  Maptype = Amaptype;
  SF = SFunity;
  SFdeter = SFunity;
  SFvg = SFunity;
  NoScaling = false;
  // With both factors at 1.0, ReynoldsFactor gives 1 for a positive index, so a map without
  // Reynolds data is left uncorrected. The two index points differ because equal ones would make
  // the logarithmic span zero.
  RNI[1] = 0.1;
  RNI[2] = 1.0;
  f_RNI[1] = 1.0;
  f_RNI[2] = 1.0;
  Keyword1 = KeywordAt(Keywords, 0);
  Parnames[0] = "X";
  Parnames[1] = "Y";
  NameStr = aNameStr;
  MapLoaded = false;
  MapScaled = false;
  WarnOnReadingInconsistentData = false;
}

TMap::~TMap() = default;

double TMap::ScaleFactor(int Index) const {
  // Scale factors count from 1, so index 0 is refused like one beyond Size.
  if (Index < 1 || Index > TScalefactors::Size)
    throw std::out_of_range("map scale factor " + std::to_string(Index) + " of " + NameStr);
  return SF[Index];
}

void TMap::SetScaleFactor(int Index, double Value) {
  if (Index < 1 || Index > TScalefactors::Size)
    throw std::out_of_range("map scale factor " + std::to_string(Index) + " of " + NameStr);
  SF[Index] = Value;
}

// A missing keyword becomes an empty string, so the constructors accept lists shorter than the
// number of tables they look for.
std::string TMap::KeywordAt(const std::vector<std::string>& Keywords, std::size_t i) {
  return i < Keywords.size() ? Keywords[i] : std::string();
}

// The file name and the map's XML document go too, so a new source must be set before the map can
// be loaded again. Scale factors, Reynolds points, names and the owner stay.
void TMap::ClearMapData() {
  MapLoaded = false;
  MapScaled = false;
  Nrows = 0;
  Description.clear();
  ErrorStr.clear();
  MapFilename.clear();
  MapXmlDoc.reset();
  FStoredXmlUnread = false;
}

std::string TMap::SetPathName(const std::string& NewFileName, const std::string& aModelPath,
                              bool AnEmbedded) {
  // The name is stored as given; MapFilePath resolves it against ModelPath when the full path is
  // needed. ModelPath must be set before the return line, which uses it to make the relative name.
  MapFilename = NewFileName;
  Embedded = AnEmbedded;
  ModelPath = aModelPath;
  return RelativePathname(ModelPath, MapFilename);
}

std::string TMap::MapFilePath() const { return FullPathname(ModelPath, MapFilename); }

// The factor is linear in the logarithm of the index. With points 0.1 and 1.0, factors 0.9 and
// 1.0, and an index whose logarithm is -0.5 (about 0.316), the share is 0.5 and the result 0.95.
// Below the first point the line is extended: 0.01 gives 0.8.
double TMap::ReynoldsFactor(double aRNI) const {
  const double RNI1 = RNI[1], RNI2 = RNI[2], f1 = f_RNI[1], f2 = f_RNI[2];
  // From the second point upward the factor stays at f2. The negated comparison also sends an
  // index that is not a number this way.
  if (!(RNI2 - 1e-15 >= aRNI)) return f2;
  if (aRNI <= 0.0 || RNI1 <= 0.0 || RNI2 <= 0.0)
    throw Vynexception(Format(
        "Reynolds correction impossible in map %s: the logarithm of a Reynolds index %g is undefined",
        {NameStr, aRNI <= 0.0 ? aRNI : RNI1 <= 0.0 ? RNI1 : RNI2}));
  // Equal index points would make this divisor zero, so they are reported instead of giving an
  // infinite factor.
  const double Span = std::log10(RNI2) - std::log10(RNI1);
  if (Span == 0.0)
    throw Vynexception(
        Format("Reynolds correction impossible in map %s: both Reynolds index points are %g",
               {NameStr, RNI1}));
  return f1 + (std::log10(aRNI) - std::log10(RNI1)) / Span * (f2 - f1);
}

std::string TMap::SFinfoString() {
  std::string S = " Scale factors:";
  for (int i = 1; i <= 5; ++i) {
    // Parnames counts from 0 and SFmg from 1, so SFmg[3] belongs to Parnames[2].
    S += " SF" + LowerCase(Parnames[i - 1]) + "=" + FloatToStrF(SFmg[i], TFloatFormat::ffGeneral, 5, 0);
  }
  return S;
}

// FScale and FUnScale are each other's inverse: with a factor of 2, 3 becomes 6 and 6 becomes 3
// again. A class that overrides one must override the other to match, as TInletMap does.
double TMap::FScale(int ipar, double Value) { return Value * SFmg[ipar]; }

double TMap::FUnScale(int ipar, double Value) {
  if (SFmg[ipar] == 0.0)
    throw Vynexception(
        Format("Map %s: graph scale factor of parameter %d is zero", {NameStr, ipar}));
  return Value / SFmg[ipar];
}

// This throws, where CheckLoaded shows a message and returns false. What completes the phrase
// after the slash.
void TMap::ThrowNotReady(const char* What) const {
  throw std::runtime_error(Format(
      "%s not yet initialized/%s\r\n(Please (Re)Initialize model)\r\n", {NameStr, What}));
}

bool TMap::CheckLoaded(const std::string& InitMsg) {
  if (MapLoaded) return true;
  // A map may have no owning component; the message then carries an empty component name.
  const std::string Owner = CompForm ? CompForm->MapOwnerIDstr() : std::string();
  MessageDlg(Format("%s in component %s,\r\nno map loaded", {InitMsg, Owner}), TMsgDlgType::mtError,
             mbOK, 0);
  return false;
}

// The result is in pixels and carries a sign that tells the side of the line the point is on;
// swapping the two line points flips it. GetXinYin_from_graph_with_Ctable_vals_on_axes depends on
// that sign.
double TMap::Distance_Point_To_Line(double Xline1, double Yline1, double Xline2, double Yline2,
                                    double Px, double Py, const TMapGraphPixels& G) const {
  const double kx = G.Xpixperxu, ky = G.Ypixperyu;
  const double dx = kx * (Xline2 - Xline1), dy = ky * (Yline2 - Yline1);
  const double L = std::sqrt(dx * dx + dy * dy);
  // Coinciding line points have no direction, so the plain distance to that point is returned,
  // which is never negative.
  if (L < 1e-15) {
    const double ex = kx * (Xline1 - Px), ey = ky * (Yline1 - Py);
    return std::sqrt(ex * ex + ey * ey);
  }
  return (dy * G.FpixX(Px) - dx * G.FpixY(Py) + dx * G.FpixY(Yline1) - dy * G.FpixX(Xline1)) / L;
}

// The text is kept in ErrorStr as well as shown. Nothing is thrown, so the caller itself has to
// return its failure. The help button appears only with a help context other than 0.
void TMap::MapError(const std::string& Text, int HelpCtx) {
  ErrorStr = Text;
  MessageDlg(Text, TMsgDlgType::mtError, HelpCtx != 0 ? (mbOK | mbHelp) : TMsgDlgButtons(mbOK),
             HelpCtx);
}

void TMap::MapWarning(const std::string& Text) {
  MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0);
}

// Equal neighbours pass: 1, 2, 2, 3 is accepted here and leads to an error only when a look-up
// meets the equal pair. The inputs 1, 3, 2 fail at the third.
bool TMap::InputsAscend(const double* A1, int N, const std::string& Element, const std::string& Name) {
  for (int k = 2; k <= N; ++k)
    if (A1[k - 1] < A1[k - 2]) {
      MapError(Format("Map %s: the %s inputs do not ascend:\r\n%s %d (%s = %s) is below %s %d (%s = %s)\r\nin %s",
                      {NameStr, Element, Element, k, Name, FloatToStr(A1[k - 1]), Element, k - 1, Name,
                       FloatToStr(A1[k - 2]), IDstring}),
               0);
      // Marking the map as not loaded keeps later look-ups from using the unordered table.
      MapLoaded = false;
      return false;
    }
  return true;
}

bool TMap2in_1out::TableInputsAscend() {
  // When the columns fail the rows are not tested, so the user sees one message.
  return InputsAscend(Xin.data(), Ncols, "column", Parnames[0]) &&
         InputsAscend(Yin.data(), Nrows, "row", Parnames[1]);
}

bool TMap::OwnerWarnsOnInconsistentData() const {
  return CompForm ? CompForm->MapOwnerWarnOnInconsistentMapData() : true;
}

// ---- TMap1in_1out -----------------------------------------------------------------------------

bool TMap1in_1out::Out1(double Invalue, const std::string& IDstr, double& O1) {
  // This stands before the try, so what it throws reaches the caller and is not reported as an
  // interpolation error.
  CheckandAbortIfNotLoaded();
  try {
    // A parabola needs three rows; a shorter table is interpolated linearly even in quadratic
    // mode. Outquad reports its own failures, so no second message follows. After a false result
    // O1 must not be used.
    if (InterpolationType == TInterpolationType::itQuadratic && Nrows >= 3)
      return Outquad(Invalue, IDstr, O1);
    O1 = LinearTableValue(InC1.data(), OutC1.data(), Nrows, Invalue);
    return true;
  } catch (const std::exception&) {
    MapError("Error interpolating in Map " + MapFilename + "\r" + " in " + IDstr, 81208);
    return false;
  }
}

bool TMap1in_1out::Outquad(double Invalue, const std::string& IDstr, double& Outvalue) {
  CheckandAbortIfNotLoaded();
  try {
    int i = 1;
    double t = 0.0;
    // Equal neighbouring inputs make the table unusable here as in the linear look-up, rather
    // than giving a value from a degenerate parabola in one mode and an error in the other.
    if (!LocateInTable(InC1.data(), Nrows, Invalue, i, t))
      throw Vynexception("Equal neighbouring input values");
    // p is the middle of three rows and must have a neighbour on both sides. With five rows, a
    // location in row 1 moves to p = 2 and uses rows 1 to 3, while p never goes above 4. With two
    // rows p ends at 1 and the next check refuses it.
    int p = i;
    if (p < 2) p = 2;
    if (p > Nrows - 1) p = Nrows - 1;
    if (p < 2) throw Vynexception("too few rows for a parabola");
    Outvalue = ParabolaAt(InC1[p - 1], OutC1[p - 1], InC1[p], OutC1[p], InC1[p + 1], OutC1[p + 1],
                          Invalue);
    if (!std::isfinite(Outvalue)) throw Vynexception("no finite result");
    return true;
  } catch (const std::exception&) {
    MapError("Error interpolating in Map " + MapFilename + "\r" + " in " + IDstr, 81208);
    return false;
  }
}

// ---- TMap2in_1out -----------------------------------------------------------------------------

void TMap2in_1out::ClearMapData() {
  TMap::ClearMapData();
  // The base class resets Nrows; with Ncols at zero too, loops over the table find nothing.
  Ncols = 0;
}

// The location is kept in members (xindex, Fintpx, yindex, Fintpy) that CtableOut reads
// afterwards. One call therefore serves several tables of the same map, but a look-up at another
// point overwrites it.
void TMap2in_1out::LocateXY(double X, double Y, const std::string& IDstr) {
  if (!LocateInTable(Xin.data(), Ncols, X, xindex, Fintpx))
    throw Vynexception(Format("Equal neighbouring column input values (%g) in Map %s\r in %s",
                              {Xin[xindex], MapFilename, IDstr}));
  if (!LocateInTable(Yin.data(), Nrows, Y, yindex, Fintpy))
    throw Vynexception(Format("Equal neighbouring row input values (%g) in Map %s\r in %s",
                              {Yin[yindex], MapFilename, IDstr}));
}

void TMap2in_1out::InterpolationFailed(const std::string& IDstr) {
  MapError("Error interpolating in Map " + MapFilename + "\r" + " in " + IDstr, 81208);
}

bool TMap2in_1out::Out1(double X, double Y, const std::string& IDstr, double& O1) {
  CheckandAbortIfNotLoaded();
  // CtableOut's try does not cover this call, so equal neighbouring inputs leave Out1 as an
  // exception, whereas Out2 catches it and reports a map error.
  LocateXY(X, Y, IDstr);
  return CtableOut(X, Y, Ctable1, IDstr, O1);
}

bool TMap2in_1out::CtableOut(double X, double Y, const TCrossTable& C, const std::string& IDstr,
                             double& O) {
  try {
    if (InterpolationType == TInterpolationType::itQuadratic && Nrows >= 3 && Ncols >= 3) {
      // The indices are moved so that three rows and three columns lie around them. The members
      // themselves change, and the fractions no longer belong to them; the parabolas work with X
      // and Y and do not need the fractions. Repeating this for the next table changes nothing
      // more.
      if (xindex < 2) xindex = 2;
      if (xindex > Ncols - 1) xindex = Ncols - 1;
      if (yindex < 2) yindex = 2;
      if (yindex > Nrows - 1) yindex = Nrows - 1;
      const int c0 = xindex - 1, c1 = xindex, c2 = xindex + 1;
      double v[3];
      // Each of the three rows gives its value at X, and one more parabola through these three
      // values is then evaluated at Y.
      for (int k = 0; k < 3; ++k) {
        const TRowarray& R = C[yindex - 1 + k];
        v[k] = ParabolaAt(Xin[c0], R[c0], Xin[c1], R[c1], Xin[c2], R[c2], X);
      }
      O = ParabolaAt(Yin[yindex - 1], v[0], Yin[yindex], v[1], Yin[yindex + 1], v[2], Y);
      if (!std::isfinite(O)) throw Vynexception("no finite result");
      return true;
    }
    // Bilinear at the stored location; a single row or column has no fraction in its direction.
    const TRowarray& R1 = C[yindex];
    // The pointer starts at the located column, so position 1 means the pair xindex and xindex +
    // 1. With 10 and 20 in this row, 30 and 40 in the next, Fintpx 0.25 and Fintpy 0.5, the rows
    // give 12.5 and 32.5 and the result is 22.5.
    valy1 = InterpolateAtFraction(&R1[xindex], Ncols < 2 ? 1 : 2, 1, Fintpx);
    // With a single row this returns before the row after it is touched.
    if (Nrows < 2) {
      O = valy1;
      return true;
    }
    const TRowarray& R2 = C[yindex + 1];
    valy2 = InterpolateAtFraction(&R2[xindex], Ncols < 2 ? 1 : 2, 1, Fintpx);
    const double Vy[2] = {valy1, valy2};
    O = InterpolateAtFraction(Vy, 2, 1, Fintpy);
    return true;
  } catch (const std::exception&) {
    InterpolationFailed(IDstr);
    return false;
  }
}

void TMap2in_1out::GetCrosstableMinMax(const TCrossTable& Ctable, double& Min, double& Max) const {
  // An empty table leaves Min at 1e15 and Max at -1e15, so Min above Max shows that no value was
  // found.
  Min = 1e15;
  Max = -1e15;
  for (int c = 1; c <= Ncols; ++c)
    for (int r = 1; r <= Nrows; ++r) {
      const double v = Ctable[r][c];
      if (v < Min) Min = v;
      if (v > Max) Max = v;
    }
}

// ---- specialisations ----------------------------------------------------------------------------

double TInletMap::FScale(int ipar, double Value) {
  // Parameter 3 is scaled by its distance from 1, so 1 stays 1 whatever the factor. With a factor
  // of 2, 0.95 becomes 0.90.
  if (ipar == 3) return 1.0 - (1.0 - Value) * SFmg[3];
  return TMap2in_1out::FScale(ipar, Value);
}

double TInletMap::FUnScale(int ipar, double Value) {
  if (ipar == 3) {
    if (SFmg[3] == 0.0)
      throw Vynexception(Format("Map %s: graph scale factor of parameter 3 is zero", {NameStr}));
    // This reverses FScale: with a factor of 2, 0.90 becomes 0.95 again.
    return 1.0 - (1.0 - Value) / SFmg[3];
  }
  return TMap2in_1out::FUnScale(ipar, Value);
}

bool TCdAfterBodyMap::Out1(double X, double Y, const std::string& IDstr, double& O1) {
  CheckandAbortIfNotLoaded();
  LocateXY(X, Y, IDstr);
  // Below the first row the bilinear result stays at the first row's value instead of following
  // the slope downward. It must come after LocateXY, which sets the fraction, and before
  // CtableOut, which uses it. The parabolas take Y itself and are not affected.
  if (Nrows >= 1 && Y < Yin[1]) Fintpy = 0.0;
  return CtableOut(X, Y, Ctable1, IDstr, O1);
}

// ---- several outputs ------------------------------------------------------------------------------

TMap2in_2out::TMap2in_2out(TMaptype Amaptype, IMapOwner* aCompform,
                           const std::vector<std::string>& Keywords, const std::string& aFileName,
                           const std::string& aNameStr, const std::string& Vynpath)
    : TMap2in_1out(Amaptype, aCompform, Keywords, aFileName, aNameStr, Vynpath) {
  Keyword2 = KeywordAt(Keywords, 1);
}

bool TMap2in_2out::Out2(double X, double Y, const std::string& IDstr, double& O1, double& O2) {
  CheckandAbortIfNotLoaded();
  try {
    // Out1 has to run first because it locates the point; the second table is then read at the
    // same location. O1 may already be set when the second table fails and the result is false.
    if (!Out1(X, Y, IDstr, O1)) return false;
    return CtableOut(X, Y, Ctable2, IDstr, O2);
  } catch (const std::exception&) {
    InterpolationFailed(IDstr);
    return false;
  }
}

// Works back from a graph point to the map's inputs by testing the table cells one after another,
// each as a four-sided figure on the graph. The first cell that fits wins, so where the map folds
// over itself the lowest row, then the lowest column, decides. On false newXin and newYin are
// unchanged.
bool TMap2in_2out::GetXinYin_from_graph_with_Ctable_vals_on_axes(
    double Xugraph, double Yugraph, const TCrossTable& Xtable, const TCrossTable& Ytable,
    double& newXin, double& newYin, const TMapGraphPixels& G) const {
  for (int r = 1; r <= Nrows - 1; ++r)
    for (int c = 1; c <= Ncols - 1; ++c) {
      auto Dist = [&](int r1, int c1, int r2, int c2) {
        return Distance_Point_To_Line(Xtable[r1][c1], Ytable[r1][c1], Xtable[r2][c2],
                                      Ytable[r2][c2], Xugraph, Yugraph, G);
      };
      // a and b are the distances to the cell's two column sides, d and e to its two row sides.
      // Both lines of a pair run the same way, so a point between them gets opposite signs.
      const double a = Dist(r + 1, c, r, c);
      const double b = Dist(r + 1, c + 1, r, c + 1);
      const double d = Dist(r, c + 1, r, c);
      const double e = Dist(r + 1, c + 1, r + 1, c);
      const double Xs[4] = {Xtable[r][c], Xtable[r][c + 1], Xtable[r + 1][c], Xtable[r + 1][c + 1]};
      const double Ys[4] = {Ytable[r][c], Ytable[r][c + 1], Ytable[r + 1][c], Ytable[r + 1][c + 1]};
      // Between the extended side lines a point can still lie outside the cell, so it must also
      // fall within the range of the four corners.
      bool AboveAllX = true, BelowAllX = true, AboveAllY = true, BelowAllY = true;
      for (int k = 0; k < 4; ++k) {
        AboveAllX = AboveAllX && Xugraph > Xs[k];
        BelowAllX = BelowAllX && Xugraph < Xs[k];
        AboveAllY = AboveAllY && Yugraph > Ys[k];
        BelowAllY = BelowAllY && Yugraph < Ys[k];
      }
      // The small limit also accepts a point lying on a side, where one distance is zero. The sums
      // must exceed zero because they are divisors below.
      if (a * b < 1e-15 && d * e < 1e-15 && std::fabs(a) + std::fabs(b) > 1e-15 &&
          std::fabs(d) + std::fabs(e) > 1e-15 && !AboveAllX && !BelowAllX && !AboveAllY &&
          !BelowAllY) {
        // The nearer side weighs more: with |a| = 3 and |b| = 1 the point is three quarters of the
        // way, so between inputs 0.5 and 0.6 it gives 0.575.
        newXin = Xin[c] + std::fabs(a) / (std::fabs(a) + std::fabs(b)) * (Xin[c + 1] - Xin[c]);
        newYin = Yin[r] + std::fabs(d) / (std::fabs(d) + std::fabs(e)) * (Yin[r + 1] - Yin[r]);
        return true;
      }
    }
  return false;
}

TMap2in_3out::TMap2in_3out(TMaptype Amaptype, IMapOwner* aCompform,
                           const std::vector<std::string>& Keywords, const std::string& aFileName,
                           const std::string& aNameStr, const std::string& Vynpath)
    : TMap2in_2out(Amaptype, aCompform, Keywords, aFileName, aNameStr, Vynpath) {
  Keyword3 = KeywordAt(Keywords, 2);
}

bool TMap2in_3out::Out3(double X, double Y, const std::string& IDstr, double& O1, double& O2,
                        double& O3) {
  CheckandAbortIfNotLoaded();
  try {
    // Out2 has already reported its own failure, so false is passed on without a second message.
    // Its success also means the location is set for the third table.
    if (!Out2(X, Y, IDstr, O1, O2)) return false;
    return CtableOut(X, Y, Ctable3, IDstr, O3);
  } catch (const std::exception&) {
    InterpolationFailed(IDstr);
    return false;
  }
}

}  // namespace vyn
