// What the example engines share: the outputs they write (each engine's main results and the
// conditions at every station of its gas path, so that the result tables show the engine's
// behaviour and the operating point report's station tables are filled) and their cases.
#pragma once

#include <string>
#include <vector>

#include "model/project/exampleproject.h"

namespace vyn {
class TModelform;
}

namespace vyn::examples {

// The system's results: the fuel flow and air flow, the overall pressure ratio, with Thrust the
// thrusts and the thrust specific fuel consumption, with Shaft the shaft power and its specific
// fuel consumption. The operating point report comes up after each run.
void AddSystemOutputs(TExampleProject& P, bool Thrust, bool Shaft);

// The gas path of an engine as its outputs see it.
struct TGasPathOutputs {
  std::string Inlet;
  std::vector<std::string> Components;  // every gas path component
  // Those that calculate their exit's static conditions (elsewhere they would read 0).
  std::vector<std::string> Statics;
  std::vector<std::string> Turbines;  // their nozzle guide vane exits are stations too
  std::vector<std::string> Nozzles;   // their throats are stations too
};

// The conditions of the free stream (station "a": total and static pressure and temperature,
// Mach number, and the altitude) and of every station of the gas path, the inlet's entry first:
// flow and corrected flow, total pressure and temperature, enthalpy, entropy, specific heat and
// fuel-air ratio, and where they are calculated static conditions, Mach number, velocity and area.
void AddStationOutputs(TExampleProject& P, const TGasPathOutputs& G);

// The named turbomachines' pressure ratio and isentropic efficiency; with Speed also their
// shaft's speed (rpm and percent of design): name one component per shaft.
void AddTurboOutputs(TExampleProject& P, const std::vector<std::string>& Components, bool Speed);

// The named compressors' (or fans') surge margins.
void AddSurgeMargins(TExampleProject& P, const std::vector<std::string>& Components);

// A steady-state series over the points 1 to N of the input tables, one result row per point,
// without a question for the start point.
void AddSeriesOptions(TExampleCase& C);

// A transient of dt steps, a result row every Output seconds, from time 0 without a question for
// the start time.
void AddTransientOptions(TExampleCase& C, double dt, double Output);

// The case's input table of a control ("Ambient Conditions" too), switched on: its rows from the
// first column on, the point or time first, in SI units.
void AddInputTable(TExampleCase& C, const std::string& Control,
                   const std::vector<std::vector<double>>& Rows);

// The steady-state case of every example: the project opens on it, so that a program using the
// library, which runs the case the project opens on, runs a steady state.
inline constexpr const char* SteadyStateCase = "SS";

// The cases of an engine whose fuel control's input is the fuel flow [kg/s]: "DP" its design
// point, "SS" (SteadyStateCase) a steady state at part power, "Series" from idle to top in 12 points, "TR" a step
// from one fuel flow to another at 1 s, held until the end.
struct TFuelFlowCases {
  double Part, Idle, Top;
  double StepFrom, StepTo, End;
};
std::vector<TExampleCase> FuelFlowCases(const TFuelFlowCases& F);

// "Linear": a steady state at the input Value of Control whose run adds the linear state-space
// model of its point to the report. A linear model takes at most 50 outputs, so the case keeps of
// the stations of G only their flow, total pressure and total temperature (and a nozzle throat's
// conditions), and of the free stream its total pressure and temperature.
TExampleCase LinearModelCase(const std::string& Control, const std::string& Input, double Value,
                             const TGasPathOutputs& G);

// The design series of a case: a manual case control Name, placed at Left, Top on the model of
// the case, steps the design input Field of Component over Values [SI], one design point each.
void AddDesignSweep(TModelform& Model, const std::string& Name, int Left, int Top,
                    const std::string& Component, const std::string& Field,
                    const std::vector<double>& Values);

// Points 1 to N of a series from First to Last in equal steps: rows {point, value}.
std::vector<std::vector<double>> SeriesPoints(double First, double Last, int N);

// A step from Before to After at time At (taking Ramp seconds), held until End: rows
// {time, value}.
std::vector<std::vector<double>> Step(double Before, double After, double At, double Ramp,
                                      double End);

}  // namespace vyn::examples
