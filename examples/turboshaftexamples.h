// The turboshaft example projects: their design data (which the engine tests take as their
// references) and their descriptions for the example generator.
//
// recupturboshaft.xml, a recuperated turboshaft with a free power turbine:
//
//   Inlet (2) Compressor (3) Recuperator cold side (35) Combustor (4) GG turbine (45)
//   Power turbine (6) Recuperator hot side (7) Exhaust,   fuel control on the combustor
//
// The recuperator stands twice in the calculation order (its cold side after the compressor,
// its hot side after the power turbine). The power turbine expands to the pressure the exhaust
// needs ("Calculate max. Design load": 5 % above ambient); what it delivers beyond nothing is the
// design power take-off. Off design the power turbine turns at its design speed (a generator on
// the grid) and delivers what the gas generator gives it; the fuel control's input is the fuel
// flow.
//
// turboshaft.xml, a simple-cycle turboshaft whose fuel flow comes from the power-turbine governor:
//
//   Inlet (2) Compressor (3) Combustor (4) GG turbine (45) Power turbine (5) Exhaust,
//   power-turbine governor on the combustor, shaft load control on the power turbine shaft
//
// The governor holds the power turbine speed by moving the gas generator's speed demand
// ("Ndem_gg"); the gas generator governor beneath it turns its speed error into Wf/Pb within the
// acceleration and deceleration schedules. The burner pressure Pb is that of an empty bleed port
// at the compressor exit (bleed 1). The load control holds the design power load on shaft 2.
#pragma once

#include "model/project/exampleproject.h"

namespace vyn::turboshaft {

// Sea-level static ISA design point of the recuperated engine.
struct TRecupDesign {
  static constexpr double W = 5;           // kg/s
  static constexpr double PRc = 6;         // compressor pressure ratio
  static constexpr double ETAc = 0.82;
  static constexpr double Ngg = 30000;     // rpm, gas generator
  static constexpr double Npt = 20000;     // rpm, power turbine
  static constexpr double Eff = 0.8;       // recuperator effectiveness, design and off design
  static constexpr double dPrelHot = 0.03, dPrelCold = 0.02;
  static constexpr double Wf = 0.066;      // kg/s
  static constexpr double dPrelBurner = 0.05;
  static constexpr double ETAgg = 0.88, ETApt = 0.9, ETAm = 0.99;
  static constexpr double ExitDrop = 0.05;  // power turbine exit to ambient, relative
  static constexpr double Igg = 0.05;       // kg m2, gas generator spool inertia
  // Off design (the example's cases): part power, the series' lowest fuel flow, the fuel step.
  static constexpr double WfPart = 0.05, WfIdle = 0.035;  // kg/s
  static constexpr double WfStep[2] = {0.045, 0.06};      // kg/s
};

// Sea-level static ISA design point of the governed engine.
struct TGovernedDesign {
  static constexpr double W = 5;           // kg/s
  static constexpr double PRc = 8;
  static constexpr double ETAc = 0.82;
  static constexpr double Ngg = 30000, Npt = 20000;  // rpm
  static constexpr double Wf = 0.1;        // kg/s
  static constexpr double dPrelBurner = 0.05;
  static constexpr double ETAgg = 0.88, ETApt = 0.9, ETAm = 0.99;
  static constexpr double Load = 1.2e6;    // W, design power load on the power turbine shaft
  static constexpr double Igg = 0.05, Ipt = 0.5;  // kg m2, spool inertias
  static constexpr double PLAdes = 100;    // deg
  // Off design (the example's cases): part load, the series' lightest load.
  static constexpr double LoadPart = 0.9e6, LoadLight = 0.3e6;  // W
};

TExampleProject RecupTurboshaft();
TExampleProject GovernedTurboshaft();

}  // namespace vyn::turboshaft
