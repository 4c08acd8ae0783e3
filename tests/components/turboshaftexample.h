// The turboshaft example projects (examples/recupturboshaft.xml and examples/turboshaft.xml, written
// by vyn_mkexamples from examples/turboshaftexamples.cpp) read through the project reader, for the
// engine tests and the benchmarks.
#pragma once

#include <string>

#include "components/controls/govctrl.h"
#include "components/controls/inpctrlregistration.h"
#include "components/controls/loadctrl.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/recup.h"
#include "engineexample.h"
#include "examples/turboshaftexamples.h"
#include "tests/model/outputfixture.h"

namespace vyn::turboshaft {

template <class T>
T* FindForm(TModelform& M, const char* Name) {
  return dynamic_cast<T*>(M.FindVyncompform(Name));
}

// The components both examples have.
struct TTurboshaft {
  TInlet* Inlet = nullptr;
  TComprform* Compressor = nullptr;
  TCombustor* Combustor = nullptr;
  TTurbin* GGTurbine = nullptr;
  TTurbin* PowerTurbine = nullptr;
  TExhNozzleForm* Exhaust = nullptr;

  bool Find(TModelform& M) {
    Inlet = FindForm<TInlet>(M, "Inlet");
    Compressor = FindForm<TComprform>(M, "Compressor");
    Combustor = FindForm<TCombustor>(M, "Combustor");
    GGTurbine = FindForm<TTurbin>(M, "GG turbine");
    PowerTurbine = FindForm<TTurbin>(M, "Power turbine");
    Exhaust = FindForm<TExhNozzleForm>(M, "Exhaust");
    return Inlet && Compressor && Combustor && GGTurbine && PowerTurbine && Exhaust;
  }
};

struct TRecupTurboshaft : TTurboshaft {
  THXForm* Recuperator = nullptr;
  TFuelCtrlForm* FuelCtrl = nullptr;
};

struct TGovernedTurboshaft : TTurboshaft {
  TPTctrlForm* Governor = nullptr;
  TLoadCtrlForm* Load = nullptr;
};

// Jet A, the combustors' fuel: H/C ratio and lower heating value at 298.15 K.
constexpr double FuelHC = 1.9167, FuelLHV = 43031000;

// A model window for an example project, with its table folders and headless messages.
struct TExampleModel {
  modeltest::TTableFolders Folders;
  modeltest::TModelBuilder B;
  TModelform& M = B.M;
  std::string Why;
  // The model's last error and the last message shown.
  std::string LastMessage() {
    return M.LastErrorMessage +
           (B.Msgs->Messages().empty() ? "" : " " + B.Msgs->Messages().back().Text);
  }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
};

inline void RegisterTurboshaftClasses() {
  engineexample::RegisterEngineClasses();
  RegisterInputControlClasses();
}

// Opens examples/recupturboshaft.xml in M and loads its case CaseID ("DP", "SS", "Series").
inline bool LoadRecupTurboshaft(TModelform& M, TRecupTurboshaft& E, std::string& Why,
                                const std::string& CaseID = "DP") {
  RegisterTurboshaftClasses();
  if (!engineexample::OpenExampleCase(M, "recupturboshaft.xml", CaseID, Why)) return false;
  E.Recuperator = FindForm<THXForm>(M, "Recuperator");
  E.FuelCtrl = FindForm<TFuelCtrlForm>(M, "FuelCtrl");
  if (!E.Find(M) || !E.Recuperator || !E.FuelCtrl) {
    Why = "examples/recupturboshaft.xml lacks a component of the engine";
    return false;
  }
  return true;
}

// The recuperated turboshaft at a tight iteration accuracy, run to steady states at a fuel flow.
struct TRecupExampleModel : TExampleModel {
  TRecupTurboshaft E;
  bool Loaded = LoadRecupTurboshaft(M, E, Why);
  TRecupExampleModel() { M.Options.IterOptions.Acrcy = 1e-9; }
  bool SteadyState(double Wf) {
    E.FuelCtrl->Input1().SetValue(Wf);
    return M.CalcSteadyState(false, false);
  }
};

// Opens examples/turboshaft.xml in M and loads its case CaseID ("DP", "SS", "TR").
inline bool LoadGovernedTurboshaft(TModelform& M, TGovernedTurboshaft& E, std::string& Why,
                                   const std::string& CaseID = "DP") {
  RegisterTurboshaftClasses();
  if (!engineexample::OpenExampleCase(M, "turboshaft.xml", CaseID, Why)) return false;
  E.Governor = FindForm<TPTctrlForm>(M, "Governor");
  E.Load = FindForm<TLoadCtrlForm>(M, "Load");
  if (!E.Find(M) || !E.Governor || !E.Load) {
    Why = "examples/turboshaft.xml lacks a component of the engine";
    return false;
  }
  return true;
}

}  // namespace vyn::turboshaft
