/*
 * Builds the parts that example projects share: output selections, calculation cases and input
 * tables. Except for the design sweep, the functions calculate nothing and only append rows of
 * component, field and number to the project or case they are given, or return new cases. The case
 * builders pair an options function with a table function, and the start time and step of the one
 * have to suit the time column of the other. The design sweep instead works on a live model,
 * placing a control component in it and filling its grid.
 */
#include "examples/exampleparts.h"

#include <stdexcept>

#include "components/controls/casectrlmanual.h"
#include "model/project/complib.h"

namespace vyn::examples {

namespace {

// A value of 1 ticks a box. Rows are appended without looking for earlier ones, so a repeated call
// leaves duplicates.
void Check(TExampleProject& P, const std::string& Component,
           std::initializer_list<const char*> Boxes) {
  for (const char* Box : Boxes) P.Values.push_back({Component, Box, 1});
}

}  // namespace

void AddSystemOutputs(TExampleProject& P, bool Thrust, bool Shaft) {
  Check(P, "Output Options", {"Owf", "Ow", "Oopr", "AutoReport"});
  if (Thrust) Check(P, "Output Options", {"Ofn", "Ofg", "Ord", "Otsfc"});
  if (Shaft) Check(P, "Output Options", {"Opwshaft", "Opwshaftsfc"});
}

void AddStationOutputs(TExampleProject& P, const TGasPathOutputs& G) {
  Check(P, "Ambient Conditions", {"Ozp", "Omach", "Opt", "Ott", "Ops", "Ots"});
  // The fuel-air ratio comes with the gas composition of a station.
  Check(P, "Output Options", {"GC_FAR"});
  // The corrected flow is an entry quantity; otherwise a station is output once, as the exit of
  // the component before it.
  Check(P, G.Inlet, {"Owin", "Optin", "Ottin", "OHSin", "OCpGmRhoRin", "OGCin"});
  // A component named in several of the lists gets the rows of each.
  for (const std::string& C : G.Components)
    Check(P, C, {"Owout", "Owcin", "Optout", "Ottout", "OHSout", "OCpGmRhoRout", "OGCout"});
  for (const std::string& C : G.Statics) Check(P, C, {"Opsout", "Otsout", "Omach", "Ov", "Oa"});
  for (const std::string& C : G.Turbines)
    Check(P, C, {"ONGVflowPTdata", "OHSNGVexit", "OCpGmRhoRngvexit", "OGCngvexit"});
  for (const std::string& C : G.Nozzles) Check(P, C, {"Othroat"});
}

// Takes the same G as AddStationOutputs and writes 0 for many of the boxes ticked there, so a
// change to one function's lists has to be weighed in the other. Boxes such as Owout, Optout,
// Ottout and ONGVflowPTdata are left alone.
TExampleCase LinearModelCase(const std::string& Control, const std::string& Input, double Value,
                             const TGasPathOutputs& G) {
  TExampleCase C{"Linear", ctpSteadyState, {{Control, Input, Value}}};
  C.Values.push_back({"Output Options", "ABCDGenerateCheckFld", 1});
  const auto Uncheck = [&C](const std::string& Component, std::initializer_list<const char*> Boxes) {
    for (const char* Box : Boxes) C.Values.push_back({Component, Box, 0});
  };
  // The free stream is a station of the report too: its total conditions stay.
  Uncheck("Ambient Conditions", {"Ozp", "Omach", "Ops", "Ots"});
  Uncheck("Output Options", {"GC_FAR"});
  Uncheck(G.Inlet, {"OHSin", "OCpGmRhoRin", "OGCin"});
  for (const std::string& Comp : G.Components)
    Uncheck(Comp, {"Owcin", "OHSout", "OCpGmRhoRout", "OGCout"});
  for (const std::string& Comp : G.Statics) Uncheck(Comp, {"Opsout", "Otsout", "Omach", "Ov", "Oa"});
  for (const std::string& Comp : G.Turbines) Uncheck(Comp, {"OHSNGVexit", "OCpGmRhoRngvexit", "OGCngvexit"});
  return C;
}

void AddTurboOutputs(TExampleProject& P, const std::vector<std::string>& Components, bool Speed) {
  for (const std::string& C : Components) {
    Check(P, C, {"Opr", "Oeta"});
    if (Speed) Check(P, C, {"Onrpm", "Onperc"});
  }
}

void AddSurgeMargins(TExampleProject& P, const std::vector<std::string>& Components) {
  for (const std::string& C : Components) Check(P, C, {"Osm"});
}

// Start and step of 1 match SeriesPoints, whose first column counts 1, 2, 3 and so on.
void AddSeriesOptions(TExampleCase& C) {
  C.Values.insert(C.Values.end(), {{"Transient Options", "dtdef", 1},
                                   {"Transient Options", "dtoutput", 0},
                                   {"Transient Options", "tstartdef", 1},
                                   {"Transient Options", "AlwaysDefStartTimeCheckFld", 1},
                                   {"Transient Options", "ShowStartTimeDlgCheckFld", 0}});
}

// The start at 0 matches the first row of Step.
void AddTransientOptions(TExampleCase& C, double dt, double Output) {
  C.Values.insert(C.Values.end(), {{"Transient Options", "dtdef", dt},
                                   {"Transient Options", "dtoutput", Output},
                                   {"Transient Options", "tstartdef", 0},
                                   {"Transient Options", "AlwaysDefStartTimeCheckFld", 1},
                                   {"Transient Options", "ShowStartTimeDlgCheckFld", 0}});
}

void AddInputTable(TExampleCase& C, const std::string& Control,
                   const std::vector<std::vector<double>>& Rows) {
  C.Grids.push_back({Control, "TransGrid", {}, Rows});
  C.Values.push_back({Control, "TransEnable", 1});
}

std::vector<TExampleCase> FuelFlowCases(const TFuelFlowCases& F) {
  TExampleCase Series{"Series", ctpStStSeries, {}};
  AddSeriesOptions(Series);
  AddInputTable(Series, "FuelCtrl", SeriesPoints(F.Idle, F.Top, 12));
  // With 0.02 against 0.1, five calculation steps fall in one output interval, and the 0.2 ramp
  // below spans ten steps.
  TExampleCase Transient{"TR", ctpTransient, {}};
  AddTransientOptions(Transient, 0.02, 0.1);
  // F.End has to lie beyond 1.2, where the ramp ends, for the times to keep rising.
  AddInputTable(Transient, "FuelCtrl", Step(F.StepFrom, F.StepTo, 1, 0.2, F.End));
  return {{"DP", ctpDesign, {}},
          {SteadyStateCase, ctpSteadyState, {{"FuelCtrl", "Input1", F.Part}}},
          Series,
          Transient};
}

void AddDesignSweep(TModelform& Model, const std::string& Name, int Left, int Top,
                    const std::string& Component, const std::string& Field,
                    const std::vector<double>& Values) {
  auto* Sweep = dynamic_cast<TManualCaseCtrlForm*>(
      PlacePaletteComponent(Model, "TManualCaseCtrlForm", Name, Left, Top).Compform());
  // The null test comes first because the cast yields null when the placed form is of another
  // class.
  if (!Sweep || !Sweep->SetCaseCtrlPar(1, Component, Field, true))
    throw std::invalid_argument(Field + " of " + Component + " is no case input");
  // One point per row: a design series writes the points of its rows, not those between them.
  TTimeSeriesGrid& G = Sweep->TransGrid();
  // Row 0 is the heading, so three values need four rows; with no values only the heading remains.
  G.SetRowCount(1 + static_cast<int>(Values.size()));
  for (int r = 1; r < G.RowCount(); ++r) {
    // Column 0 takes the point number and column 2 the swept value; column 1 is not written. Row 1
    // takes Values[0].
    G.SetDValues(0, r, r);
    G.SetDValues(2, r, Values[static_cast<std::size_t>(r - 1)]);
  }
  Sweep->NpointIntervalsNumFld().SetValue(1);
}

// Both ends are included, so N points make N - 1 intervals: 0 to 11 with N = 12 gives steps of 1.
// N has to be at least 2 because of the division. Multiplying by the double first matters, since i
// / (N - 1) alone would be an integer division.
std::vector<std::vector<double>> SeriesPoints(double First, double Last, int N) {
  std::vector<std::vector<double>> Rows;
  for (int i = 0; i < N; ++i) Rows.push_back({double(i + 1), First + (Last - First) * i / (N - 1)});
  return Rows;
}

// The second row repeats Before to keep the table flat until At. With At 1 and Ramp 0.2 the times
// are 0, 1, 1.2 and End.
std::vector<std::vector<double>> Step(double Before, double After, double At, double Ramp,
                                      double End) {
  return {{0, Before}, {At, Before}, {At + Ramp, After}, {End, After}};
}

}  // namespace vyn::examples
