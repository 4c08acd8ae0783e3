// Synthetic performance maps for the example engines and the tests, made from formulas of our own.
//
// The maps are written in the text map format by the map classes themselves (TCompressorMap,
// TTurbineMap), so that what the program reads is what its own writer produces. No number in
// them comes from a measured or published machine: every table value is one of the formulas
// below at the row's corrected speed and the column's map beta, rounded as the writer rounds.
//
// Compressor (and fan side) maps, beta-line form, n the relative corrected speed of a speed line,
// beta from 0 (choke end) to 1 (the speed line's peak, where the surge line passes):
//   surge flow          Ws(n)  = Ws1 n^a
//   surge pressure      PRs(n) = 1 + (PRs1 - 1) n^b
//   choke flow          Wch(n) = Ws(n) (1 + c0 + c1 (1 - n))
//   choke pressure      PRch(n) = 1 + f (PRs(n) - 1)
//   along the line      xi = 1 - beta                    (1 at choke, 0 at the peak)
//                       Wc   = Ws + xi (Wch - Ws)         (flow falls as beta rises)
//                       PR   = PRs - (PRs - PRch) xi^2    (a parabola with its vertex at surge)
//   efficiency island   eta  = eta_pk - A (n - n_pk)^2 - B (xi - xi_pk)^2, at least eta_min
//                       (elliptic contours in the (xi, n) plane around (xi_pk, n_pk))
//   surge line          (Ws(n), PRs(n)) of every speed line: through the speed-line peaks.
// The surge line rises with flow as PR - 1 ~ Wc^(b/a), so a point half-way along the design speed
// line (beta 0.5) has about 17 % surge margin with the defaults.
//
// Turbine maps, beta-line form as the turbine map stores it: on every speed line the pressure
// ratio runs linearly from PRmin(n) at beta 0 to PRmax(n) at beta 1:
//   PRmin(n) = p0 + p1 n,  PRmax(n) = q0 + q1 n
//   flow                Wc  = Wch1 (1 + k (1 - n)) sqrt(1 - PR^-m)
//                       (a Stodola-like swallowing characteristic: the flow rises with the
//                       pressure ratio and levels off as the turbine chokes)
//   efficiency island   n_opt(PR) = sqrt((1 - PR^-x) / (1 - PRopt^-x)), x = 0.2857 (= (g-1)/g
//                       of air): the speed that keeps the blade-to-spouting velocity ratio of
//                       the best point;
//                       eta = eta_pk - A (n/n_opt - 1)^2 - B ln(PR/PRopt)^2, at least eta_min.
//
// The fan's core (hub) and duct (tip) side maps are compressor maps with specs of their own: low
// pressure ratios (about 1.55 and 1.7 half-way along the design speed line), flatter speed lines
// and an efficiency island nearer the design speed.
//
// Propeller maps, beta-line form as the propeller map stores it: one row per pitch angle p (degrees,
// at 0.75 of the tip radius), map beta from 0 (fastest advance) to 1 (standstill). The thrust of a
// blade section falls linearly with its angle of attack, which vanishes where the helix of the
// section meets the pitch: the zero-thrust advance ratio
//   J0(p)   = 0.75 pi tan p
//   CT      = CT0(p) (1 - J / J0),   CT0(p) = kT (p - p0)        (static thrust coefficient)
// The induced power is the actuator disk's (momentum theory) for that thrust,
//   J CT / eta_i,  eta_i = 2 / (1 + sqrt(1 + 8 CT / (pi J^2)))
//   written  (J CT + sqrt(J^2 CT^2 + 8 CT^3 / pi)) / 2,  which tends to sqrt(2/pi) CT^1.5 at J = 0,
// and the blades' profile drag adds a power of its own:
//   CPW     = (J CT + sqrt(J^2 CT^2 + 8 CT^3 / pi)) / 2 + CP0(p),  CP0(p) = c0 + c1 p
//   eta     = J CT / CPW          (0 at standstill and at zero thrust, a peak in between)
//   along the row  J = f J0(p) (1 - beta)       (J falls as beta rises; f < 1 keeps CT > 0)
// Static performance table, one point per pitch angle: CPW(J = 0) and CT0 / CPW(J = 0).
//
// New kinds are added as a description with a fill routine and one entry in ExampleMaps().
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vyn {
class TCompressorMap;
class TTurbineMap;
class TPropellerMap;
}  // namespace vyn

namespace vyn::examples {

// Reynolds correction data written into the map header: efficiency factor f at the two indices.
struct TReynoldsData {
  double RNI1 = 0.1, f1 = 0.96, RNI2 = 1.0, f2 = 1.0;
};

struct TCompressorMapSpec {
  std::string Title;
  std::vector<double> Speeds;   // relative corrected speeds of the speed lines, ascending
  int BetaLines = 21;           // beta 0, 1/(BetaLines - 1), ..., 1
  double Ws1 = 20.0;            // kg/s, corrected surge flow of speed line 1
  double FlowExponent = 1.4;    // a
  double PRs1 = 8.5;            // surge pressure ratio of speed line 1
  double PRExponent = 2.2;      // b
  double ChokeFlowMargin = 0.08;       // c0
  double ChokeFlowMarginSlope = 0.3;   // c1
  double ChokePRFraction = 0.55;       // f
  double EtaPeak = 0.86, NcEtaPeak = 0.9, XiEtaPeak = 0.45;
  double EtaSpeedCurvature = 0.6, EtaLineCurvature = 0.35, EtaMin = 0.3;  // A, B
  TReynoldsData Reynolds;
};

struct TTurbineMapSpec {
  std::string Title;
  std::vector<double> Speeds;  // ascending
  int BetaLines = 11;
  double PRmin0 = 1.2, PRmin1 = 0.3;  // p0, p1
  double PRmax0 = 2.0, PRmax1 = 3.0;  // q0, q1
  double Wch1 = 10.0;                 // kg/s, choked corrected flow of speed line 1
  double ChokeSpeedSlope = 0.05;      // k
  double FlowExponent = 3.0;          // m
  double EtaPeak = 0.89, PRopt = 3.0;
  double EtaSpeedCurvature = 0.45, EtaPRCurvature = 0.05, EtaMin = 0.3;  // A, B
  TReynoldsData Reynolds{0.1, 0.97, 1.0, 1.0};
};

struct TPropellerMapSpec {
  std::string Title;
  std::vector<double> Pitches;  // degrees, ascending, each in (p0, 90)
  int BetaLines = 21;
  double CTslope = 0.0045;          // kT, per degree
  double ZeroThrustPitch = 5.0;     // p0, degrees
  double ProfilePower0 = 0.006;     // c0
  double ProfilePowerSlope = 0.0003;  // c1, per degree
  double JFraction = 0.95;          // f
};

// The formulas above at one point (unrounded).
struct TMapPoint {
  double Wc = 0, Eta = 0, PR = 0;
};
TMapPoint CompressorMapPoint(const TCompressorMapSpec& S, double n, double Beta);
double CompressorSurgeFlow(const TCompressorMapSpec& S, double n);
double CompressorSurgePR(const TCompressorMapSpec& S, double n);
double TurbinePRmin(const TTurbineMapSpec& S, double n);
double TurbinePRmax(const TTurbineMapSpec& S, double n);
// At beta, the pressure ratio between the two limits.
TMapPoint TurbineMapPoint(const TTurbineMapSpec& S, double n, double Beta);
struct TPropellerPoint {
  double J = 0, CT = 0, CPW = 0, Eta = 0;
};
double PropellerZeroThrustJ(double PitchDeg);
// At the pitch angle and map beta.
TPropellerPoint PropellerMapPoint(const TPropellerMapSpec& S, double PitchDeg, double Beta);

// The map's title, Reynolds data, rows, columns, tables and (compressor) surge line from the
// formulas; the map is then loaded, as after reading a file. std::invalid_argument for a description
// the map cannot hold (too many rows or columns, speeds not ascending).
void FillCompressorMap(const TCompressorMapSpec& S, TCompressorMap& Map);
void FillTurbineMap(const TTurbineMapSpec& S, TTurbineMap& Map);
void FillPropellerMap(const TPropellerMapSpec& S, TPropellerMap& Map);

// The maps of the examples.
TCompressorMapSpec ExampleCompressorSpec();  // core compressor, design speed line PR about 7
TCompressorMapSpec ExampleFanCoreSpec();     // fan, core (hub) side
TCompressorMapSpec ExampleFanDuctSpec();     // fan, duct (tip) side
TTurbineMapSpec ExampleTurbineSpec();        // gas generator / power turbine
TPropellerMapSpec ExamplePropellerSpec();    // variable pitch propeller, pitch 15 to 60 degrees

// One map file of examples/maps: its name, what it serves, and how it is written to a path.
struct TExampleMap {
  std::string FileName;
  std::string Purpose;
  std::function<bool(const std::string& Path, std::string& Error)> Write;
};
const std::vector<TExampleMap>& ExampleMaps();

// Writes every example map into Folder (which must exist). False, with the reason, at the first
// map that could not be written.
bool WriteExampleMaps(const std::string& Folder, std::string& Error);

}  // namespace vyn::examples
