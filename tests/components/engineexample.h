// The pieces the engines built in code share (the turbojet and the turbofan examples): the classes
// they name, their panels in a row, and the design data of a static inlet, a compressor and a
// turbine on the example maps, a burner on a fuel flow control, and sea-level static flight
// conditions.
#pragma once

#include <initializer_list>
#include <string>

#include "components/controls/casectrl.h"
#include "components/controls/fuelctrl.h"
#include "components/controls/fuelctrlregistration.h"
#include "components/gaspath/inlet.h"
#include "components/gaspath/registration.h"
#include "components/turbo/combustor.h"
#include "components/turbo/combustorregistration.h"
#include "components/turbo/compr.h"
#include "components/turbo/turbcompregistration.h"
#include "components/turbo/turbine.h"
#include "maps/mapowner.h"
#include "model/options/flycon.h"
#include "tests/common/panelbuilder.h"
#include "tests/model/compbasefixture.h"

namespace vyn::engineexample {

// The kernel and every class an example engine names.
inline void RegisterEngineClasses() {
  InitKernel();
  RegisterMapClasses();  // the controls' schedule map frames, which the project stores
  RegisterGasPathClasses();
  RegisterTurbomachineryClasses();
  RegisterCombustorClasses();
  RegisterFuelControlClasses();
  RegisterCaseControlClasses();  // the examples' API interface components
}

// Opens the example project examples/FileName in M through the project reader and loads its case
// CaseID. False with the reason in Why when the file cannot be read or lacks the case.
inline bool OpenExampleCase(TModelform& M, const std::string& FileName, const std::string& CaseID,
                            std::string& Why) {
  Why.clear();
  if (!M.OpenProjectFile(std::string(VYN_SOURCE_DIR) + "/examples/" + FileName)) {
    Why = "examples/" + FileName + " not read: " + M.LastLoadError;
    return false;
  }
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", CaseID);
  if (!Case || !M.SelectXmlNode(Case)) {
    Why = "examples/" + FileName + ": case " + CaseID + " not loaded " + M.LastLoadError;
    return false;
  }
  return true;
}

// A file of examples/maps.
inline std::string ExampleMapFile(const std::string& Name) {
  return std::string(VYN_SOURCE_DIR) + "/examples/maps/" + Name;
}

// Panels of M in a row at Top, 100 apart.
struct TPanelRow {
  TModelform& M;
  int Top;
  int Column = 0;
  TVyncomp& Add(const char* Name, const char* Class, std::initializer_list<TLinktype> Links) {
    TVyncomp& P = test::AddPanel(M, Name, Class, Links, ctModelComp, 100 * Column++);
    P.Top = Top;
    return P;
  }
};

// User specified ram recovery, no loss at static conditions; design flow W.
inline void SetStaticInlet(TInlet& I, double W) {
  I.ModelOpt().SetItemIndex(1);
  I.Wdes().SetValue(W);
  I.RRdes().SetValue(1);
  I.RRuser().SetValue(1);
}

// On Shaft, holding its speed state, on the example compressor map at beta 0.5 on speed line 1.
inline void SetMapCompressor(TComprform& C, const char* Shaft, double Ndes, double PR, double ETA) {
  C.ShaftID().SetText(Shaft);
  C.ModelOpt().SetItemIndex(0);
  C.Ndes().SetValue(Ndes);
  C.PRdes().SetValue(PR);
  C.ETAdes().SetValue(ETA);
  C.Map1ControlFrame().SetMapFileNameText(ExampleMapFile("compressor.map"));
  C.Betamapdes().SetValue(0.5);
  C.Ncmapdes().SetValue(1.0);
}

// Drives Shaft ("All required") through a spool of mechanical efficiency ETAm, on the example
// turbine map at beta 0.5 on speed line 1.
inline void SetMapTurbine(TTurbin& T, const char* Shaft, double Ndes, double ETA, double ETAm) {
  T.ShaftID().SetText(Shaft);
  T.ModelOpt().SetItemIndex(0);
  T.Ndes().SetValue(Ndes);
  T.ETAdes().SetValue(ETA);
  T.ETAm().SetValue(ETAm);
  T.PdelivRadioGrpFld().SetItemIndex(TTurbin::pdAllRequired);
  T.Map1ControlFrame().SetMapFileNameText(ExampleMapFile("turbine.map"));
  T.Betamapdes().SetValue(0.5);
  T.Ncmapdes().SetValue(1.0);
}

// A design fuel flow Wf of Jet A (the table's first fuel), complete combustion, relative pressure
// loss dPrel; the fuel control gives the fuel flow, Wf to begin with.
inline void SetFuelFlowBurner(TCombustor& B, TFuelCtrlForm& Ctrl, double Wf, double dPrel) {
  B.DesSpecOpt().SetItemIndex(cpstWf);
  B.Wfdes().SetValue(Wf);
  B.ETAdes().SetValue(1);
  B.ETAuser().SetValue(1);
  B.dpreldes().SetValue(dPrel);
  Ctrl.ModelOpt().SetItemIndex(cpstWf);
  Ctrl.Input1().SetValue(Wf);
}

// Sea-level static ISA at the design point and off design.
inline void SetSeaLevelStatic(TModelform& M) {
  TFormFlyCon& F = *M.FlightConditionsForm;
  for (TFormFlyCon::TConditionControls* Cond : {&F.Design, &F.OffDesign}) {
    Cond->Fields.Zp->SetValue(0);
    Cond->Fields.Mach->SetValue(0);
  }
}

}  // namespace vyn::engineexample
