// The splitter: one gas path entry (In1) divided into a primary exit 1 (Out1) and a secondary
// exit 2 (Out2). Both exits carry the entry's thermodynamic state; only the flows are divided.
//
// The split fraction f is the fraction of the entry flow that leaves through exit 2:
//   Out1.W = (1 - f) In1.W,  Out2.W = f In1.W  (likewise the gas, liquid and corrected flows)
// By the option (ModelOpt) f is
//   0 "Free state"           a solver state, (f + 1) / (SFrdes + 1), 1 at the design split; the
//                            components downstream of both exits decide it through their errors
//   1 "User specified fixed" the off-design field SFr
//   2 "User specified variable (use valve ctrl comp.)"  SFr as a valve control on the control
//                            input commands it (its Input1 field)
// At the design point f is the design split fraction SFrdes whatever the option. The fraction is
// not bounded: a free state outside 0..1 gives a negative exit flow that the downstream errors
// correct.
#pragma once

#include <string>

#include "components/gaspath/giocomp.h"
#include "model/ctrlinputkind.h"

namespace vyn {

// What a splitter reads of the valve control on its control-in link (TValveCtrlForm): the split
// fraction it commands, its Input1 field.
class IValveControl {
 public:
  virtual ~IValveControl() = default;
  virtual double ValveCtrlInput1() const = 0;
};

inline const TControlKindOf<IValveControl> ValveControlKind{"a valve/splitter control"};

class TSplitter : public TGasiocompform, public IControlInputReader {
 public:
  explicit TSplitter(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSplitter"; }

  // ---- calculated fields
  double SFrcalc = 0;  // the split fraction in use
  int istateSFr = -1;  // solver state of the fraction; -1 when it is not free

  // ---- controls
  TNumFld& SFrdes() const { return *FSFrdes; }
  TNumFld& SFr() const { return *FSFr; }
  TCheckFld& OSR() const { return *FOSR; }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  bool RunDrives(const TControlBase& Field) const override;
  std::string ControlInputUnusedWhy() const override {
    return ModelOpt().ItemIndex() == 2 ? TGasiocompform::ControlInputUnusedWhy()
                                       : "its split fraction is not \"User specified variable\"";
  }
  TControlInputKinds ControlInputKinds() const override { return {&ValveControlKind}; }
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void SetExitAreaCaptions() override;
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  const TPublishedProperties* PublishedProperties() const override;

 private:
  TNumFld *FSFrdes, *FSFr;
  // The valve control on the control input; null when the link leads to none.
  const IValveControl* ValveControl();

  TCheckFld* FOSR;
  TVyncomp* FValveControlPanel = nullptr;
  const IValveControl* FValveControl = nullptr;
};

}  // namespace vyn
