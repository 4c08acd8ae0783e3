// The propeller map: J, efficiency and power coefficient over map beta and pitch angle, the inverse
// look-up of the map beta from pitch angle and advance ratio, and the static performance table.
//
// The propeller component calls the inverse look-up and the static table at every model
// evaluation, so neither allocates on its way to a result; only the failure messages build text.
#include <cmath>

#include "kernel/thermo/vyntypes.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr const char* kStaticPerformance = "Static Performance";

}  // namespace

TPropellerMap::TPropellerMap(TMaptype Amaptype, IMapOwner* aCompform,
                             const std::vector<std::string>& Keywords,
                             const std::string& aFileName, const std::string& aNameStr,
                             const std::string& Vynpath)
    : TMap2in_3out(Amaptype, aCompform, Keywords, aFileName, aNameStr, Vynpath) {
  Parnames = {"BetaMap", "PropBeta", "Jcorr", "Eta", "CPW"};
}

// ---- look-ups -------------------------------------------------------------------------------------

bool TPropellerMap::FindMapBeta_for_given_PropPitchAngle_and_J(double PitchAnglein, double Jin,
                                                               double& OutputMapBeta) {
  auto Failure = [&](const char* What) {
    MessageDlg("Error interpolating in Propeller Map " + MapFilename + "\r" + " in " + IDstring +
                   "\r\n" + What,
               TMsgDlgType::mtError, mbOK | mbHelp, 0);
    return false;
  };
  int r = 1;
  double f = 0.0;
  if (!LocateInTable(Yin.data(), Nrows, PitchAnglein, r, f)) return Failure("equal pitch angles");
  // J of column c at the pitch angle; a single row has no neighbour to take part.
  auto Jrow = [&](int c) {
    return Nrows < 2 ? Ctable1[r][c] : Ctable1[r][c] + (Ctable1[r + 1][c] - Ctable1[r][c]) * f;
  };
  if (Ncols < 2) {
    // No column pair to invert between: the one column is the only beta the map knows.
    xindex = 1;
    Fintpx = 0.0;
    OutputMapBeta = Xin[1];
    return true;
  }
  int c = 2;
  double Jprev = Jrow(1), Jc = Jrow(2);
  while (true) {
    if (Jc > Jprev) return Failure("J table row not decending");
    if (c < Ncols && Jc > Jin) {
      ++c;
      Jprev = Jc;
      Jc = Jrow(c);
    } else {
      break;
    }
  }
  // Equal J at both ends of the pair (a flat row where Jin lies) has no beta to give.
  if (Jc == Jprev) return Failure("J table row not decending");
  xindex = c - 1;
  Fintpx = (Jin - Jprev) / (Jc - Jprev);
  OutputMapBeta = Xin[c - 1] + (Xin[c] - Xin[c - 1]) * Fintpx;
  return true;
}

bool TPropellerMap::Out3for_given_PropPitchAngle_and_J(double PitchAnglein, double Jin,
                                                       const std::string& IDstr,
                                                       double& BetaMapOut, double& Etaout,
                                                       double& CPWout) {
  CheckandAbortIfNotLoaded();
  // After a failed inverse look-up BetaMapOut keeps the caller's value and the J check below
  // decides.
  FindMapBeta_for_given_PropPitchAngle_and_J(PitchAnglein, Jin, BetaMapOut);
  double J = 0.0;
  if (!Out3(BetaMapOut, PitchAnglein, IDstr, J, Etaout, CPWout)) return false;
  if (std::fabs(Jin - J) <= 1e-9) return true;
  MessageDlg("Error interpolating in Propeller Map " + MapFilename + "\r" + " in " + IDstring +
                 "\r\n" + "Jin<>Jout",
             TMsgDlgType::mtError, mbOK | mbHelp, 0);
  return false;
}

bool TPropellerMap::GetStaticCondOut(double Invalue, const std::string& IDstr, double& O1) {
  try {
    O1 = LinearTableValue(Cp_static.data(), CfCp_static.data(), Nrows, Invalue);
    return true;
  } catch (const std::exception&) {
    MapError("Error interpolating in Static Performance Map " + MapFilename + "\r" + " in " + IDstr,
             81208);
    return false;
  }
}

// ---- formats ------------------------------------------------------------------------------------

bool TPropellerMap::ReadAllTables() {
  if (!TMap2in_3out::ReadAllTables()) return false;
  int n = 0;
  if (!ReadPointBlockCount(kStaticPerformance, n)) return false;
  if (n != Nrows) {
    MapError("Nr. of Static Performance points does not correspond to nr. of speed lines\rin map "
             "file " +
                 MapFilename,
             81209);
    F.Close();
    return false;
  }
  return ReadPointBlockValues(n, Cp_static.data(), CfCp_static.data());
}

bool TPropellerMap::WriteAllTables() {
  return TMap2in_3out::WriteAllTables() &&
         WritePointBlock(kStaticPerformance, Nrows, Cp_static.data(), CfCp_static.data());
}

bool TPropellerMap::WriteAllXMLTables(TXmlNode AnXmlNode) {
  if (!TMap2in_3out::WriteAllXMLTables(AnXmlNode)) return false;
  const double RowArg = 1.0;
  return WriteXMLCrossTableSpecific(AnXmlNode, kStaticPerformance, Cp_static.data(), &RowArg,
                                    CfCp_static.data(), Nrows, 1);
}

bool TPropellerMap::ReadAllXMLTables(TXmlNode AnXmlNode) {
  if (!TMap2in_3out::ReadAllXMLTables(AnXmlNode)) return false;
  const TXmlNode E = AnXmlNode.NodeByAttributeValue("CrossTable", "ID", kStaticPerformance);
  if (E.IsNull()) return true;
  int Xdim = 0, Ydim = 0;
  if (!XMLCrossTableSize(E, Xdim, Ydim)) return false;
  // One point per pitch angle, as in the text format.
  if (Xdim != Nrows) {
    MapError("Nr. of Static Performance points does not correspond to nr. of speed lines\rin XML "
             "map " +
                 IDstring,
             81209);
    return false;
  }
  TColarray Cp = Cp_static, CfCp = CfCp_static;
  if (!ReadXMLColumnArgumentsBlock(E, Xdim, Cp.data()) ||
      !ReadXMLFunctionValuesArray(E, Xdim, Ydim, CfCp.data()))
    return false;
  Cp_static = Cp;
  CfCp_static = CfCp;
  return true;
}

}  // namespace vyn
