// The exhaust nozzle and the back-pressure exhaust nozzle: the last component of a gas path.
//
// The nozzle expands the gas at its entry (In1) to the back pressure Pe (the ambient static
// pressure; the back-pressure nozzle's own). Convergent nozzle: subsonic exit at Pe, or, above
// the critical pressure ratio, a sonic (choked) exit above Pe. Convergent-divergent ("con-di")
// nozzle of exit/throat area ratio Aexit/Athroat: an unchoked throat with a subsonic exit at Pe;
// a choked throat with a supersonic exit (under-expanded, or over-expanded up to the back
// pressure behind a normal shock at the exit); or a normal shock inside the divergent part and a
// subsonic exit at Pe; with "ideal complete expansion" the exit always expands fully to Pe and its
// area follows. The velocity coefficient CV scales the jet velocity, the thrust coefficient CX the
// gross thrust
//     FG = ((Ps_exit - Pe) A_exit + W_exit V_exit) CX.
// At the design point the nozzle is sized: the expansion is computed for a throat of 1 m2 and the
// areas are scaled to pass the entry flow. Off design the areas hold (fixed nozzle) or follow a
// nozzle control component (variable nozzle), and the nozzle gives the solver the error
//     (W_in - W_throat) / W_in,des ("Win-Wout").
// The model sums FG and the exit areas of all nozzles (FGtotal, Aexittotal).
//
// The controls that command a nozzle live above the gas path; they implement the small
// interfaces below, which the nozzle finds on its control-in link.
//
// Units: SI (Pa, K, kg/s, m2, m/s, N).
#pragma once

#include <string>

#include "components/gaspath/giocomp.h"
#include "model/ctrlinputkind.h"

namespace vyn {

// What an exhaust nozzle reads of the nozzle control on its control-in link (TNozzleCtrlForm).
// The control takes the nozzle's Aratiodes as its design value of the area ratio.
class INozzleControl {
 public:
  virtual ~INozzleControl() = default;
  // Input1val: the commanded throat area relative to design.
  virtual double NozzleCtrlInput1val() const = 0;
  // Input2val: the commanded con-di exit/throat area ratio.
  virtual double NozzleCtrlInput2val() const = 0;
  // The control's model option is its second item, "Con-Di nozzle: also exit/throat area ratio
  // control".
  virtual bool NozzleCtrlAreaRatioControl() const = 0;
};

// What a back-pressure exhaust nozzle reads of the back-pressure control on its control-in link
// (TBackPressExhCtrlForm). The control takes the nozzle's PeDesNumFld as its design value.
class IBackPressureControl {
 public:
  virtual ~IBackPressureControl() = default;
  // Input1: the commanded back pressure, Pa.
  virtual double BackPressCtrlInput1() const = 0;
};

// The kinds of control the nozzles read on their control input.
inline const TControlKindOf<INozzleControl> NozzleControlKind{"an exhaust nozzle control"};
inline const TControlKindOf<IBackPressureControl> BackPressureControlKind{
    "a back pressure control"};

class TExhNozzleForm : public TGasiocompform, public IControlInputReader {
 public:
  explicit TExhNozzleForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TExhNozzleForm"; }

  // ---- calculated values
  double Pe = 0;                               // Pa, back pressure
  double Athroatrel = 1;                       // throat area relative to design
  double Acondiratio = 1, Acondiratiodes = 1;  // exit/throat area ratio, now and at design
  double Athroatdes = 0, Athroat = 0;          // m2, effective throat area (design, now)
  double Athroatgeom = 0, Aexitgeom = 0;       // m2, geometric areas
  double Athrgeomdes = 0, Aexitgeomdes = 0;
  double CD_thr = 1, CD_thrdes = 1, CD_exit = 1, CD_exitdes = 1;  // discharge coefficients
  double CV = 1, CX = 1;           // velocity and thrust coefficients in use
  double Fg = 0;                   // N, gross thrust
  double FNw = 0;                  // N, net thrust of this nozzle
  double Ppropw = 0;               // W, propulsive power
  double Tsfinal = 0;              // K, static temperature of the jet at rest
  double Werror = 0;               // relative mass flow error
  double Hsexit = 0, Rhoexit = 0;  // exit static enthalpy J/kg, density kg/m3
  double Tsthroat1 = 0, Tsthroatcrit = 0, Tsthroatmax = 0, Hsthroat = 0, Hsthroatcrit = 0,
         Cthroat = 0, Wthroatcrit = 0;
  double Tsshock = 0, Tsshock1 = 0, Psshock = 0, Hsshock = 0, Vshock = 0, Wshock = 0, Mshock = 0,
         Rhoshock = 0, Gam1 = 0, Psexit1 = 0;
  TGasconditions Throat;            // the throat station
  TVynLink* ControlLink = nullptr;  // the panel's control-in link
  std::string Interstatstr1;        // the throat station text
  int ierror1 = 0;                  // the solver error "Win-Wout"

  // ---- controls
  TRadioGrpFld& Adespecoption() const { return *FAdespecoption; }
  TNumFld& AthrgeomdesNumFld() const { return *FAthrgeomdesNumFld; }
  TNumFld& CDthrdesNumFld() const { return *FCDthrdesNumFld; }
  TGroupBox& ExitGbox() const { return *FExitGbox; }
  TNumFld& Aratiodes() const { return *FAratiodes; }
  TNumFld& CDexitdesNumFld() const { return *FCDexitdesNumFld; }
  TCheckFld& ConDiNozzle() const { return *FConDiNozzle; }
  TCheckFld& IdealCompleteExpansionCheckFld() const { return *FIdealCompleteExpansionCheckFld; }
  TNumFld& Cvjet() const { return *FCvjet; }
  TNumFld& CXInpFld() const { return *FCXInpFld; }
  TCheckFld& SeparateODCVCXCheckFld() const { return *FSeparateODCVCXCheckFld; }
  TNumFld& Cvjet_OD() const { return *FCvjet_OD; }
  TNumFld& CxInpFld_OD() const { return *FCxInpFld_OD; }
  TCheckFld& NoWErrEq() const { return *FNoWErrEq; }
  TStringFld& ExhaustExitStationStringFld() const { return *FExhaustExitStationStringFld; }
  TStringFld& ExhaustThroatStationStringFld() const { return *FExhaustThroatStationStringFld; }
  TButton& UpdateDPinputBitBtn() const { return *FUpdateDPinputBitBtn; }
  TLabel& NozzleCtrlLabel() const { return *FNozzleCtrlLabel; }
  TCheckFld& OFg() const { return *FOFg; }
  TCheckFld& OShock() const { return *FOShock; }
  TCheckFld& Othroat() const { return *FOthroat; }
  TCheckFld& OTsfinal() const { return *FOTsfinal; }
  TCheckFld& Ocv() const { return *FOcv; }
  TCheckFld& Ocx() const { return *FOcx; }
  TCheckFld& Ocd() const { return *FOcd; }
  TCheckFld& Oageom() const { return *FOageom; }
  TCheckFld& OWerr() const { return *FOWerr; }

  // ---- new virtual operations, in slot order
  // Throat and exit areas at the start of every expansion (design point: per 1 m2 of throat).
  virtual void CalcNozzleAreas(TCalcMode Mode);
  // Design point, after the expansion: the areas that pass the entry flow, and the design
  // geometric areas and discharge coefficients.
  virtual void CalcDesignAreas_and_Scalefactors();
  // Areas from the flow through the present expansion (a floating nozzle); not used by the
  // nozzle's own calculation.
  virtual void CalcFloatingNozzleAreas(TCalcMode Mode);
  // The geometric design throat area from the effective one or the throat CD from the geometric
  // area, by the area option.
  virtual void CalcA_or_CDthroatgeomdes();
  virtual double GetCDthr(TCalcMode Mode);
  virtual double GetCDexit(TCalcMode Mode);
  virtual double GetCX(TCalcMode Mode);
  virtual double GetCV(TCalcMode Mode);
  // The back pressure Pe: here the ambient static pressure.
  virtual void GetExhInputConditions(TCalcMode Mode);

  // The expansion from In1 to Pe into Throat and Out1; false after the message of the step that
  // failed (a design point pressure ratio below 1 among them).
  bool CalcExpansionInNozzle(TCalcMode Mode);
  bool IsConDi() const { return FConDiNozzle->Checked(); }
  bool VariableArea() const { return ModelOpt().ItemIndex() == 1; }
  bool GeometricAreas() const { return FAdespecoption->ItemIndex() == 1; }

  // ---- overridden
  bool CalcInit() override;
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  bool RunComputes(const TControlBase& Field) const override;
  bool CalcEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget Target) override;
  bool HasLink(TLinktype LinkType) override;
  bool CheckLinkForOutput(TLinktype LinkType, TGasioLinkPar Par) override;
  void Set_Station_and_Par_NumberStrings(TOutputTarget Target) override;
  std::string GasPathStationNrList() override;
  std::string StationSource(const std::string& Station) override;
  void SetDescrLabelCaption() override;
  void VarGeometryDataToLines(TStrings& /*Lines*/) override {}
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void InitializeControlStates() override;
  void AfterLoad() override;
  void WriteToXML(TXmlNode Node) override;
  void BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender, TVynXmlNode ACfgNode,
                                                  bool& AllowDelete,
                                                  const std::string& ANodeCfgIDPath) override;
  const TPublishedProperties* PublishedProperties() const override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  std::string ControlInputUnusedWhy() const override;
  // A variable nozzle reads a nozzle control for its area.
  TControlInputKinds ControlInputKinds() const override;

  // ---- handlers
  // Copies the design values found into the inputs the options leave inactive.
  virtual void UpdateDPinputBitBtnClick();

 protected:
  // Failure of a step of the nozzle: the message (error box, help context HelpCtx) and false.
  bool Failed(const std::string& Text, int HelpCtx);

 private:
  bool ExpandConvergent(double R);
  bool ExpandConDi(double R, double Tol);
  bool SonicThroatTemperature(double R, double Tol);
  bool SupersonicExit(double R, double Tol);
  bool ShockAtOrInsideExit(double R, double Tol);
  bool UnchokedThroat(double R, double Tol);
  // The scale of enthalpy differences in the convergence tests of the static temperature
  // iterations (J/kg).
  double EnthalpyScale() const;

  TRadioGrpFld* FAdespecoption;
  TNumFld *FAthrgeomdesNumFld, *FCDthrdesNumFld;
  TGroupBox* FExitGbox;
  TNumFld *FAratiodes, *FCDexitdesNumFld;
  TCheckFld *FConDiNozzle, *FIdealCompleteExpansionCheckFld;
  TNumFld *FCvjet, *FCXInpFld;
  TCheckFld* FSeparateODCVCXCheckFld;
  TNumFld *FCvjet_OD, *FCxInpFld_OD;
  TCheckFld* FNoWErrEq;
  TStringFld *FExhaustExitStationStringFld, *FExhaustThroatStationStringFld;
  TButton* FUpdateDPinputBitBtn;
  TLabel* FNozzleCtrlLabel;
  TCheckFld *FOFg, *FOShock, *FOthroat, *FOTsfinal, *FOcv, *FOcx, *FOcd, *FOageom, *FOWerr;
  std::string FTsfinalLoc;  // made at CalcInit
  std::string FThroatLoc, FExitLoc;  // ErrLoc naming the throat's and the exit's station
};

// The exhaust nozzle that exhausts into a back pressure of its own: a design value, an off-design
// value, or the pressure a back-pressure control commands. By default a fixed convergent nozzle.
class TPresExhNozzleForm : public TExhNozzleForm {
 public:
  explicit TPresExhNozzleForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPresExhNozzleForm"; }

  TCheckFld& BackPressChkFld() const { return *FBackPressChkFld; }
  TCheckFld& ExtCtrlCheckFld() const { return *FExtCtrlCheckFld; }
  TNumFld& PeDesNumFld() const { return *FPeDesNumFld; }
  TNumFld& PeNumFld() const { return *FPeNumFld; }
  TButton& Upd2AmbBitBtn() const { return *FUpd2AmbBitBtn; }

  void GetExhInputConditions(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  std::string ControlInputUnusedWhy() const override;
  // Under the external pressure controller a back pressure control for the back pressure, and as
  // every nozzle a nozzle control where the area is variable.
  TControlInputKinds ControlInputKinds() const override;
  void InitializeControlStates() override;
  void UpdateDPinputBitBtnClick() override;

 private:
  TCheckFld *FBackPressChkFld, *FExtCtrlCheckFld;
  TNumFld *FPeDesNumFld, *FPeNumFld;
  TButton* FUpd2AmbBitBtn;
};

}  // namespace vyn
