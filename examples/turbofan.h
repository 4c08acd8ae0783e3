// The example turbofans, written by vyn_mkexamples: a two-spool turbofan with separate flows
// (examples/turbofan.xml) and the same engine with its flows mixed before one nozzle
// (examples/mixedturbofan.xml). Their design data are the engine tests' references
// (tests/components/turbofanexample.h builds the same engines in code).
//
//   separate flows  Inlet (2) Fan: core exit (21) HPC (3) Combustor (4) HPT (45) LPT (5) Nozzle
//                                  duct exit (13) DuctNozzle
//   mixed flows     ... LPT (5) Mixer core entry; fan duct exit (13) Mixer duct entry; Mixer (6)
//                   Nozzle
//
// The fan and the LPT share the low-pressure spool "1", the HPC and the HPT the high-pressure
// spool "2"; each turbine drives its spool ("All required"), the fan and the HPC hold the spools'
// speed states. A fuel control sets the combustor's fuel flow.
#pragma once

#include "model/project/exampleproject.h"

namespace vyn::examples {

// Sea-level static ISA design point: 100 kg/s, bypass ratio 4, fan pressure ratios 1.55 (core
// side) and 1.7 (duct side) at efficiencies 0.88 and 0.9 on the example fan maps; HPC pressure
// ratio 8 at 0.83; 0.45 kg/s of Jet A; 5 % combustor pressure loss; turbines at 0.88 and 0.9 on the
// example turbine map, spools of mechanical efficiency 0.99; convergent nozzles. The mixer takes
// its entry areas from Mach numbers 0.5 at the design point and keeps the design ratio of the
// entry static pressures off design.
struct TTurbofanDesign {
  static constexpr double W = 100;  // kg/s
  static constexpr double BPR = 4;
  static constexpr double PRfancore = 1.55, PRfanduct = 1.7;
  static constexpr double ETAfancore = 0.88, ETAfanduct = 0.9;
  static constexpr double PRhpc = 8, ETAhpc = 0.83;
  static constexpr double Wf = 0.45;  // kg/s
  static constexpr double dPrelBurner = 0.05;
  static constexpr double ETAhpt = 0.88, ETAlpt = 0.9;
  static constexpr double ETAm = 0.99;
  static constexpr double Nlp = 5000, Nhp = 16540;  // rpm
  static constexpr double MachMixerEntry = 0.5;
  static constexpr double Ilp = 8, Ihp = 1;  // kg m2, spool inertias
  // Off design (the examples' cases): part power, the series' lowest fuel flow, the fuel step.
  static constexpr double WfPart = 0.33, WfIdle = 0.2;  // kg/s
  static constexpr double WfStep[2] = {0.3, 0.4};        // kg/s
};

TExampleProject SeparateFlowTurbofan();
TExampleProject MixedFlowTurbofan();

}  // namespace vyn::examples
