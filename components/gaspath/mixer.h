// The mixer: two gas streams into one. Entry 1 (In1) is the duct (bypass) stream, entry 2 (In2)
// the core stream, the exit Out1.
//
// Mixing options 0 to 3 conserve mass, energy and momentum in a mixer of constant area Atot (the
// sum of the two entry areas):
//   mass       W_out = W_1 + W_2
//   energy     W_out H_out = W_1 H_1 + W_2 H_2  (H total enthalpy)
//   momentum   F_out = F_1 + F_2, stream force F = Ps A (1 + gamma M^2) with gamma at Ts
// The exit Mach number is the subsonic one at which the exit passes W_out at the static state the
// stream force gives (an iteration held below 1); the exit total pressure follows isentropically.
//
// The entry areas are set at the design point by the option (ModelOpt):
//   0 both entry parameters (Ain1, Ain2: areas, Mach numbers or velocities by
//     EntryStaticOptionCBoxFld); the design static pressure ratio is what they give
//   1 the total area Aintot and the static pressure ratio Psratio = Ps1/Ps2: the split of the area
//     is iterated until the ratio holds
//   2 the core entry parameter and Psratio: the duct area is iterated
//   3 the duct entry parameter and Psratio: the core area is iterated
// Off design the areas are fixed; the solver gets one error "Ps ratio", the relative deviation of
// Ps1/Ps2 from its design value, unless NoPErrEq: the upstream states (a fan's bypass ratio, say)
// move until it holds.
//   4 joins the two flows: mass and energy as above, the mass-averaged total pressure, no
//     momentum balance and no error.
#pragma once

#include <string>

#include "components/gaspath/giocomp.h"

namespace vyn {

class TMixer : public TGasiocompform {
 public:
  explicit TMixer(TVyncomp* AOwner);
  std::string ClassName() const override { return "TMixer"; }

  // ---- calculated fields
  double rta = 0, rtah = 0;      // area ratio iterated at the design point, and its next value
  double Wfueltot = 0;           // kg/s, fuel in the two streams
  double Fin1 = 0, Fin2 = 0;     // N, stream forces of the duct and core entries (Fout: exit)
  double Perror = 0;             // relative error of the entry static pressure ratio
  double Psratiodes = 0;         // design entry static pressure ratio Ps1/Ps2
  double Atot = 0, Atotdes = 0;  // m2, mixing area now and at design
  double Aintotvaluedes = 0;     // the exit's area, Mach number or velocity at design (by kind)
  double Mout1 = 0, Cout = 0, Hsout = 0, Tsouth = 0, Gmouts = 0;  // exit iteration values
  int ierror1 = 0;  // the "Ps ratio" error; 0 when not registered

  // ---- controls
  TComboBoxFld& EntryStaticOptionCBoxFld() const { return *FEntryStaticOptionCBoxFld; }
  TNumFld& Ain1() const { return *FAin1; }
  TNumFld& Ain2() const { return *FAin2; }
  TNumFld& Aintot() const { return *FAintot; }
  TNumFld& Psratio() const { return *FPsratio; }
  TCheckFld& NoPErrEq() const { return *FNoPErrEq; }
  TCheckFld& ReportPconflict() const { return *FReportPconflict; }
  TButton& UpdateDPinputBitBtn() const { return *FUpdateDPinputBitBtn; }
  TCheckFld& Oprs() const { return *FOprs; }
  TCheckFld& Ofreact() const { return *FOfreact; }
  TCheckFld& OPerr() const { return *FOPerr; }
  TCheckFld& Oprt() const { return *FOprt; }

  // ---- new virtual operations, in slot order
  // The design point sets the entry areas by the option (see above); every pass then puts the
  // design areas into In1.A and In2.A. False after a message when an iteration fails.
  virtual bool SetAreas_and_Conditions(TCalcMode Mode);
  // Ain1 and Ain2 into the area, Mach number or velocity of In1 and In2 by the entry kind.
  virtual void GetEntryStaticInput();

  // Entry statics from Ain1 and Ain2 by the entry kind; false after a message.
  bool CalcStaticEntryProps();

  // ---- overridden
  void FormCreate() override;
  void WriteToXML(TXmlNode ParentXmlNode) override;
  void InitializeControlStates() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool CalcNewStateEnd(TCalcMode CalcMode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& /*Lines*/) override {}
  void StateErrorInfoToLines(TStrings& Lines) override;
  void BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender, TVynXmlNode ACfgNode,
                                                  bool& AllowDelete,
                                                  const std::string& ANodeCfgIDPath) override;
  void Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) override;
  const TPublishedProperties* PublishedProperties() const override;

  // ---- handlers
  // Copies the design values the calculation found into the inputs the option does not use.
  void UpdateDPinputBitBtnClick();
  void EntryStaticOptionCBoxFldChange() { InitializeControlStates(); }

 private:
  int Option() const { return ModelOpt().ItemIndex(); }
  TStaticSpecOption EntryKind() const;
  // One step of the area-ratio iteration on the entry static pressure ratio; the AFQUIR code.
  int AreaRatioStep(double Tol);
  // Exit state by the momentum balance (options 0 to 3).
  bool MomentumBalance(TCalcMode Mode);
  // Reports an entry pressure conflict (one entry's static pressure above the other's total).
  void ReportConflict(bool DuctEntry, double Ps, double Pt);

  TComboBoxFld* FEntryStaticOptionCBoxFld;
  TGroupBox *FParameterGbox, *FModelDataGbox;
  TNumFld *FAin1, *FAin2, *FAintot, *FPsratio;
  TCheckFld *FNoPErrEq, *FReportPconflict;
  TButton* FUpdateDPinputBitBtn;
  TCheckFld *FOprs, *FOfreact, *FOPerr, *FOprt;
};

}  // namespace vyn
