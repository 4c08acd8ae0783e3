// Compressor, fan and turbine maps in the beta-line form: pressure-ratio display scaling, the
// compressor's surge line and surge margin, the turbine's pressure-ratio limits, and the blocks
// these classes add to the text and XML map formats.
#include <algorithm>
#include <cmath>

#include "kernel/thermo/vyntypes.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

// ---- one-row blocks of the text format ------------------------------------------------------------

bool TMap2in_1out::WritePointBlock(const std::string& Keyword, int n, const double* Args,
                                   const double* Vals) {
  Fw.WriteLn(Keyword);
  // The first row is led by a key that carries the point count in its thousandths, so 10 points
  // give 2 + 11/1000 = 2.011; the second row is led by a plain 1. The count must stay below 999,
  // or it would spill into the whole part of the key.
  if (!WriteRowBlock(n, 2.0 + (n + 1) / 1000.0, Args) || !WriteRowBlock(n, 1.0, Vals))
    return false;
  Fw.WriteLn();
  return true;
}

// Reads just the key of the block and leaves the reader at the first argument, so
// ReadPointBlockValues has to follow directly. The caller must check n in between, because the
// values go straight into its arrays.
bool TMap2in_1out::ReadPointBlockCount(const std::string& Keyword, int& n) {
  if (!FindKeyword(Keyword)) return false;
  double K = 0.0;
  if (!F.ReadNumber(K)) {
    // The key leads the block's first row.
    MapError("Error reading Map Data Row Block from file:" + MapFilename + "\r\n" +
                 F.LastNumberProblem(),
             81215);
    F.Close();
    return false;
  }
  TableKey = K;
  // K = 2 + (points + 1) / 1000; a key out of any sensible range only has to give a count the
  // callers refuse.
  n = -1;
  // An infinite key would make the subtraction below NaN, which has no defined conversion to int.
  // A very large one has too few digits left for its fraction.
  if (std::isfinite(K) && std::fabs(K) < 1e6) {
    const double Whole = std::trunc(K);
    // For 2.011 the fraction times 1000 may land just beside 11 in binary, so it is rounded before
    // 1 is taken off, giving 10. A key without a fraction gives -1.
    n = static_cast<int>(Round((K - Whole) * 1000.0)) - 1;
  }
  return true;
}

bool TMap2in_1out::ReadPointBlockValues(int n, double* Args, double* Vals) {
  // Takes the number that leads the second row and is then dropped; the first row's key was
  // already consumed with the count.
  double RowArg = 0.0;
  return ReadRow(n, Args) && ReadRowBlock(n, RowArg, Vals);
}

// ---- TTurbCompMap -------------------------------------------------------------------------------

TTurbCompMap::TTurbCompMap(TMaptype Amaptype, IMapOwner* aCompform,
                           const std::vector<std::string>& Keywords, const std::string& aFileName,
                           const std::string& aNameStr, const std::string& Vynpath)
    : TMap2in_3out(Amaptype, aCompform, Keywords, aFileName, aNameStr, Vynpath) {
  Parnames = {"Beta", "Nc", "Wc", "Eta", "PR"};
}

double TTurbCompMap::FScale(int ipar, double Value) {
  // Scales the distance from 1, so a pressure ratio of 1 stays at 1 whatever the factor. With a
  // factor of 1.2, a ratio of 3 becomes 2 * 1.2 + 1 = 3.4.
  if (ipar == 5) return (Value - 1.0) * SFmg[5] + 1.0;
  return TMap2in_3out::FScale(ipar, Value);
}

double TTurbCompMap::FUnScale(int ipar, double Value) {
  if (ipar != 5) return TMap2in_3out::FUnScale(ipar, Value);
  // A zero factor sends all pressure ratios to 1, so there is no value to go back to.
  if (SFmg[5] == 0.0)
    throw Vynexception(Format("Map %s: graph scale factor of parameter 5 is zero", {NameStr}));
  return (Value - 1.0) / SFmg[5] + 1.0;
}

// ---- TCompressorMap: surge line -------------------------------------------------------------------

void TCompressorMap::CalcBetaStall() {
  // Interpolating in beta takes two columns; with fewer, Beta_stall is left as it was.
  if (Ncols < 2) return;
  for (int r = 1; r <= Nrows; ++r) {
    const TRowarray& W = Ctable1[r];
    const TRowarray& P = Ctable3[r];
    // Beta rises towards surge while the flow falls: the first column below the surge flow.
    int c = 2;
    while (c < Ncols && !(W[c] < Wc_stall[r])) ++c;
    // If no flow lies below the surge flow, the search ends at the last column and the last
    // segment is extended. If the flow is already below it in column 2, the first segment serves.
    const double dBeta = Xin[c] - Xin[c - 1];
    if (std::fabs(W[c] - W[c - 1]) < 1e-15) {
      // A vertical part of the speed line: place the surge point by pressure ratio.
      c = 2;
      while (c < Ncols && !(P[c] > PR_stall[r])) ++c;
      // The new search may settle on another segment than the one dBeta was taken from, so the
      // beta step is worked out afresh below. Where the pressure ratio is flat as well, the
      // segment's lower beta is used.
      const double dPR = P[c] - P[c - 1];
      Beta_stall[r] = std::fabs(dPR) < 1e-15
                          ? Xin[c - 1]
                          : Xin[c - 1] + (PR_stall[r] - P[c - 1]) / dPR * (Xin[c] - Xin[c - 1]);
    } else {
      // With betas 0.5 and 0.6, flows 20 and 18 and a surge flow of 19, this gives 0.5 + (-1 / -2)
      // * 0.1 = 0.55.
      Beta_stall[r] = Xin[c - 1] + (Wc_stall[r] - W[c - 1]) / (W[c] - W[c - 1]) * dBeta;
    }
  }
}

// The margin is taken at constant flow, as a percentage of the operating pressure ratio: a surge
// value of 4 at APR 3.2 gives 0.8 * 100 / 3.2 = 25. It is negative above the surge line. A map
// with one speed line uses its single surge point for any flow.
double TCompressorMap::SurgeMargin(double AWc, double APR) const {
  CheckandAbortIfNotLoaded();
  const int N = Nrows;
  double PRsurge = PR_stall[1];
  if (N >= 2) {
    int i = 1;
    // Flows outside the surge line use its nearest end segment, which presumes that surge flow
    // rises with the row number.
    if (Wc_stall[1] > AWc) {
      i = 1;
    } else if (AWc > Wc_stall[N]) {
      i = N - 1;
    } else {
      // The last segment stands unless a bracketing one is found; where several bracket the flow,
      // the first wins.
      i = N - 1;
      for (int k = 1; k < N; ++k)
        if (Wc_stall[k] <= AWc && AWc <= Wc_stall[k + 1]) {
          i = k;
          break;
        }
    }
    const double W1 = Wc_stall[i], W2 = Wc_stall[i + 1];
    // On a vertical piece of the surge line the lower pressure ratio is taken, which gives the
    // smaller margin.
    PRsurge = W2 - W1 == 0.0 ? std::min(PR_stall[i], PR_stall[i + 1])
                             : InterpolateLinear(AWc, W1, PR_stall[i], W2, PR_stall[i + 1]);
  }
  if (std::fabs(APR) < 1e-14)
    throw Vynexception(Format("Surge margin in map %s: the pressure ratio is %g", {NameStr, APR}));
  const double SM = (PRsurge - APR) * 100.0 / APR;
  // A NaN pressure ratio passes the zero test above, since comparisons with NaN are false, and is
  // stopped here.
  if (!std::isfinite(SM))
    throw Vynexception(Format("Surge margin in map %s is no number at Wc=%g, PR=%g",
                              {NameStr, AWc, APR}));
  return SM;
}

// ---- TCompressorMap: formats ------------------------------------------------------------------------

bool TCompressorMap::ReadAllTables() {
  // The base tables come first: the row count checked below and the flows and pressure ratios used
  // by CalcBetaStall depend on them.
  if (!TMap2in_3out::ReadAllTables()) return false;
  // A map of a single beta column has no surge line block.
  if (Ncols < 2) return true;
  int n = 0;
  if (!ReadPointBlockCount("Surge Line", n)) return false;
  // Checked before any value is read, so the block cannot write more points than the map has speed
  // lines; it also refuses the -1 of an unusable key.
  if (n != Nrows) {
    MapError("Nr. of SurgeLine points does not correspond to nr. of speed lines\rin map file " +
                 MapFilename,
             81209);
    F.Close();
    return false;
  }
  if (!ReadPointBlockValues(n, Wc_stall.data(), PR_stall.data())) return false;
  // Beta_stall is not stored in the file but derived, so it has to be recalculated whenever the
  // surge line or the tables change.
  CalcBetaStall();
  return true;
}

bool TCompressorMap::WriteAllTables() {
  if (!TMap2in_3out::WriteAllTables()) return false;
  // A map with a single beta column gets no block, matching what ReadAllTables expects.
  return Ncols < 2 || WritePointBlock("Surge Line", Nrows, Wc_stall.data(), PR_stall.data());
}

bool TCompressorMap::WriteAllXMLTables(TXmlNode AnXmlNode) {
  if (!TMap2in_3out::WriteAllXMLTables(AnXmlNode)) return false;
  WriteXYTableToXml(AnXmlNode.NodeFindOrCreate("Table"), "SurgeLine", Nrows, Wc_stall.data(),
                    PR_stall.data());
  return true;
}

bool TCompressorMap::ReadAllXMLTables(TXmlNode AnXmlNode) {
  if (!TMap2in_3out::ReadAllXMLTables(AnXmlNode)) return false;
  if (Ncols < 2) return true;
  const TXmlNode Surge = AnXmlNode.NodeByAttributeValue("Table", "ID", "SurgeLine");
  if (!Surge.IsNull()) {
    // Read aside first: a surge line that does not fit the map leaves the old one.
    TColarray W, P;
    int n = 0;
    if (!ReadXYTableFromXml(Surge, n, W.data(), P.data(), IDstring)) return false;
    if (n != Nrows) {
      MapError("Nr. of SurgeLine points does not correspond to nr. of speed lines\rin XML map " +
                   IDstring,
               81209);
      return false;
    }
    Wc_stall = W;
    PR_stall = P;
  }
  // Runs even when the element is missing, because the kept surge points must be placed on the
  // newly read tables.
  CalcBetaStall();
  return true;
}

// ---- TTurbineMap ------------------------------------------------------------------------------------

void TTurbineMap::CalcPRtable() {
  // Beta runs linearly between the limits of each speed line: 0 is PRmin and 1 is PRmax. With
  // limits 1.5 and 4.5, beta 0.4 gives 1.5 + 0.4 * 3 = 2.7.
  for (int r = 1; r <= Nrows; ++r)
    for (int c = 1; c <= Ncols; ++c)
      Ctable3[r][c] = PRmin_vals[r] + Xin[c] * (PRmax_vals[r] - PRmin_vals[r]);
}

bool TTurbineMap::ReadAllTables() {
  // Off until the first cross table has replaced the speeds of the limit blocks, then set to the
  // owner's choice for the second table.
  WarnOnReadingInconsistentData = false;
  auto CountError = [&](const std::string& What) {
    MapError("Nr. of " + What + " points does not correspond to nr. of speed lines\rin map file " +
                 MapFilename,
             81209);
    F.Close();
    return false;
  };
  // The limits come first; the speeds they carry give way to those of the first cross table.
  int n = 0, nmax = 0;
  if (!ReadPointBlockCount("Min Pressure", n)) return false;
  // The number of speed lines is not known yet, so the count can only be held to the array size
  // here.
  if (n < 1 || n > MaxMapRows) return CountError("Min Pressure");
  if (!ReadPointBlockValues(n, Yin.data(), PRmin_vals.data())) return false;
  if (!ReadPointBlockCount("Max Pressure", nmax)) return false;
  if (nmax != n) return CountError("Max Pressure");
  if (!ReadPointBlockValues(n, Yin.data(), PRmax_vals.data())) return false;
  if (!ReadCrossTable(Keyword1, 1, Ctable1)) return false;
  WarnOnReadingInconsistentData = OwnerWarnsOnInconsistentData();
  if (!ReadCrossTable(Keyword2, 2, Ctable2)) return false;
  // Now Nrows comes from the cross tables. One test covers both limits, as their counts were
  // already found equal.
  if (n != Nrows) return CountError("Min Pressure");
  CalcPRtable();
  return true;
}

// The blocks must keep the order in which ReadAllTables takes them. The pressure ratio table is
// left out because CalcPRtable rebuilds it from the limits.
bool TTurbineMap::WriteAllTables() {
  return WritePointBlock("Min Pressure", Nrows, Yin.data(), PRmin_vals.data()) &&
         WritePointBlock("Max Pressure", Nrows, Yin.data(), PRmax_vals.data()) &&
         WriteCrossTable(Keyword1, Ctable1) && WriteCrossTable(Keyword2, Ctable2);
}

bool TTurbineMap::WriteAllXMLTables(TXmlNode AnXmlNode) {
  const struct {
    const char* ID;
    const double* Vals;
  } Limits[2] = {{"PRmin", PRmin_vals.data()}, {"PRmax", PRmax_vals.data()}};
  for (const auto& L : Limits) {
    TXmlNode E = AnXmlNode.NodeByAttributeValue("Table", "ID", L.ID);
    // An element with this ID is reused, so writing into the same node again does not add a second
    // one.
    if (E.IsNull()) E = AnXmlNode.NodeNew("Table");
    WriteXYTableToXml(E, L.ID, Nrows, Yin.data(), L.Vals);
  }
  return TMap2in_2out::WriteAllXMLTables(AnXmlNode);
}

bool TTurbineMap::ReadAllXMLTables(TXmlNode AnXmlNode) {
  struct TLimit {
    const char* ID;
    TColarray& Vals;
    int n = -1;  // points read; -1 when the element is missing
  } Limits[2] = {{"PRmin", PRmin_vals}, {"PRmax", PRmax_vals}};
  for (TLimit& L : Limits) {
    const TXmlNode E = AnXmlNode.NodeByAttributeValue("Table", "ID", L.ID);
    // The values go directly into the members through the reference in TLimit, while the count is
    // kept until Nrows is known.
    if (!E.IsNull() && !ReadXYTableFromXml(E, L.n, Yin.data(), L.Vals.data(), IDstring))
      return false;
  }
  if (!TMap2in_2out::ReadAllXMLTables(AnXmlNode)) return false;
  for (const TLimit& L : Limits)
    if (L.n >= 0 && L.n != Nrows) {
      MapError("Nr. of " + std::string(L.ID) +
                   " points does not correspond to nr. of speed lines\rin XML map " + IDstring,
               81209);
      return false;
    }
  CalcPRtable();
  return true;
}

}  // namespace vyn
