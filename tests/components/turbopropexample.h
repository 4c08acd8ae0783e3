// The example turboprops as read from examples/turboprop.xml ("Prescribed efficiency") and
// examples/turboprop_map.xml ("Map / fixed pitch"), written by vyn_mkexamples:
//
//   Inlet (2) Compressor (3) Combustor (4) HPTurbine (45) PowerTurbine (5) Nozzle
//   Propeller on shaft 2, fuel control on the combustor
//
// Design point at 3000 m, Mach 0.4 (ISA): 6 kg/s, compressor pressure ratio 10 on shaft 1 driven
// by the gas generator turbine, 0.12 kg/s of Jet A; the free power turbine (ETAm 0.98) drives a
// propeller of 3.6 m at 1600 rpm on shaft 2. With the map the power turbine's speed is a solver
// state (the control PTspeed) closed by the power turbine's power balance.
#pragma once

#include <string>

#include "components/controls/eqctrlsched.h"
#include "components/controls/eqctrlregistration.h"
#include "components/gaspath/exhnozz.h"
#include "components/turbo/propeller.h"
#include "engineexample.h"

namespace vyn::turboprop {

struct TTurbopropDesign {
  static constexpr double W = 6;        // kg/s
  static constexpr double PRc = 10;
  static constexpr double Wf = 0.12;    // kg/s
  static constexpr double ETAmPT = 0.98;
  static constexpr double ETAmGG = 0.99;
  static constexpr double Dprop = 3.6;  // m
  static constexpr double Nprop = 1600; // rpm
  static constexpr double NPT = 17000;  // rpm
  static constexpr double Zp = 3000;    // m
  static constexpr double Mach = 0.4;
};

struct TTurboprop {
  TInlet* Inlet = nullptr;
  TComprform* Compressor = nullptr;
  TCombustor* Combustor = nullptr;
  TTurbin* HPTurbine = nullptr;
  TTurbin* PowerTurbine = nullptr;
  TExhNozzleForm* Nozzle = nullptr;
  TPropellerForm* Propeller = nullptr;
  TFuelCtrlForm* FuelCtrl = nullptr;
  TSchedEqCtrlForm* PTspeed = nullptr;  // the map variant only
};

inline std::string TurbopropExampleFile(bool Map) {
  return std::string(VYN_SOURCE_DIR) + (Map ? "/examples/turboprop_map.xml" : "/examples/turboprop.xml");
}

// Opens the example in M through the project reader and loads its case CaseID ("DP" or "SS").
// False with the reason in Why when the file cannot be read or lacks the case or a component.
inline bool LoadTurbopropExample(TModelform& M, bool Map, TTurboprop& E, std::string& Why,
                                 const std::string& CaseID = "SS") {
  Why.clear();
  engineexample::RegisterEngineClasses();
  RegisterEquationControlClasses();
  const std::string File = TurbopropExampleFile(Map);
  if (!M.OpenProjectFile(File)) {
    Why = File + " not read: " + M.LastLoadError;
    return false;
  }
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", CaseID);
  if (!Case || !M.SelectXmlNode(Case)) {
    Why = File + ": case " + CaseID + " not loaded " + M.LastLoadError;
    return false;
  }
  auto Find = [&M](const char* Name) { return M.FindVyncompform(Name); };
  E.Inlet = dynamic_cast<TInlet*>(Find("Inlet"));
  E.Compressor = dynamic_cast<TComprform*>(Find("Compressor"));
  E.Combustor = dynamic_cast<TCombustor*>(Find("Combustor"));
  E.HPTurbine = dynamic_cast<TTurbin*>(Find("HPTurbine"));
  E.PowerTurbine = dynamic_cast<TTurbin*>(Find("PowerTurbine"));
  E.Nozzle = dynamic_cast<TExhNozzleForm*>(Find("Nozzle"));
  E.Propeller = dynamic_cast<TPropellerForm*>(Find("Propeller"));
  E.FuelCtrl = dynamic_cast<TFuelCtrlForm*>(Find("FuelCtrl"));
  E.PTspeed = dynamic_cast<TSchedEqCtrlForm*>(Find("PTspeed"));
  if (!E.Inlet || !E.Compressor || !E.Combustor || !E.HPTurbine || !E.PowerTurbine ||
      !E.Nozzle || !E.Propeller || !E.FuelCtrl || (Map && !E.PTspeed)) {
    Why = File + " lacks a component of the turboprop";
    return false;
  }
  return true;
}

}  // namespace vyn::turboprop
