// The exhaust nozzle controls.
//
// TNozzleCtrlForm hands a variable exhaust nozzle on its control link the throat area relative
// to design (input 1, "Athr_rel") and, for a convergent-divergent nozzle with the second model
// option, the exit/throat area ratio (input 2, "Aratio"); the nozzle reads them through
// INozzleControl. The nozzle is bound at the start of every design or check run.
//
// The nozzle position controls compute input 1 from an exhaust nozzle position ENP (% of actuator
// travel) through the table AthroatrelGrid. An actuator moves ENP towards the demand at the
// opening or closing rate (lagged by TauENPrate) and stands still while the demand lies within
// the free play band around the position:
//     rate = -ENPrateclose   when ENPprev - ENPdem >  ENPfreeplay,
//            0               when |ENPprev - ENPdem| <= ENPfreeplay,
//            +ENPrateopen    otherwise;   ENP = integral of the lagged rate, within the table.
// TVENCtrlForm schedules the demand on the gas generator governor's PLA. TSTOVLCENCtrlForm, the
// lift-system nozzle, schedules it on PLA for gear up or down, raises it to a floor while the lift
// fan clutch is engaged, and trims it with PID corrections on the main fuel control's fan speed
// error and on the engine pressure ratio error (the latter from PLA 83 up).
#pragma once

#include <string>

#include "components/controls/inpctrl.h"
#include "components/gaspath/exhnozz.h"

namespace vyn {

class TGovctrlForm;
class TSTOVLFADECMainFuelCtrlForm;
class TCtrlForm;

class TNozzleCtrlForm : public TInpCtrlForm, public INozzleControl {
 public:
  explicit TNozzleCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TNozzleCtrlForm"; }

  TExhNozzleForm* TheNozzle = nullptr;  // bound at the start of a design or check run

  // ---- what the nozzle reads
  double NozzleCtrlInput1val() const override { return Input1val; }
  double NozzleCtrlInput2val() const override { return Input2val; }
  bool NozzleCtrlAreaRatioControl() const override { return ModelOpt().ItemIndex() == 1; }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  void SetDesignInput() override;
  // The design inputs are the nozzle's design (a relative throat of 1, its area ratio).
  bool RunComputes(const TControlBase& Field) const override;

  // ---- handlers
  void FormCreate() override;
  void ModelOptClick();
};

// The actuator and area table the two position controls share.
class TNozzlePositionCtrlForm : public TNozzleCtrlForm {
 public:
  explicit TNozzlePositionCtrlForm(TVyncomp* AOwner);

  double ENP = 0, ENPmin = 0, ENPmax = 0, ENPref = 0, ENPdem = 0, ENPstst = 0, ENPrate = 0,
         ENPratemax = 0, ENPprev = 0;
  int ENPFnr = -1, ENPprevFnr = -1, ENPrateFnr = -1;

  // ---- controls
  TNumFld& TauENPrate() const { return *FTauENPrate; }
  TNumGrid& AthroatrelGrid() const { return *FAthroatrelGrid; }
  TNumFld& ENPfreeplay() const { return *FENPfreeplay; }
  TNumFld& ENPrateclose() const { return *FENPrateclose; }
  TNumFld& ENPrateopen() const { return *FENPrateopen; }
  TCheckFld& ENPdemStSt() const { return *FENPdemStSt; }
  TCheckFld& OENP() const { return *FOENP; }
  TCheckFld& OENPref() const { return *FOENPref; }
  TCheckFld& OENPrate() const { return *FOENPrate; }
  TCheckFld& OENPdem() const { return *FOENPdem; }

  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  bool RunComputes(const TControlBase& Field) const override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;

 protected:
  TTabSheet& ActuationTab() const { return *FActuationTab; }
  // The control's partners among the model's calculation list; false after the message.
  virtual bool BindPartners() = 0;
  // ENPref (and for the lift system its corrections) and ENPdem for this evaluation.
  virtual bool CalcDemand(TCalcMode Mode) = 0;
  // ENPref from the reference table at PLA; ENPmin, ENPmax from the area table.
  bool ReferencePosition(TNumGrid& RefGrid, double PLA);
  // The last component of class T in the calculation list; null when none.
  template <class T>
  T* LastInCalcList() const;
  void OutputPercent(TOutputTarget Target, TCheckFld& Box, const char* Name, double Value);

 private:
  bool Actuator(TCalcMode Mode);
  TTabSheet* FActuationTab;
  TNumFld *FTauENPrate, *FENPfreeplay, *FENPrateclose, *FENPrateopen;
  TNumGrid* FAthroatrelGrid;
  TCheckFld *FENPdemStSt, *FOENP, *FOENPref, *FOENPrate, *FOENPdem;
};

class TVENCtrlForm : public TNozzlePositionCtrlForm {
 public:
  explicit TVENCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TVENCtrlForm"; }

  TGovctrlForm* TheController = nullptr;
  TNumGrid& ENPrefGrid() const { return *FENPrefGrid; }

  void FormCreate() override;

 protected:
  bool BindPartners() override;
  bool CalcDemand(TCalcMode Mode) override;

 private:
  TNumGrid* FENPrefGrid;
};

class TSTOVLCENCtrlForm : public TNozzlePositionCtrlForm {
 public:
  explicit TSTOVLCENCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSTOVLCENCtrlForm"; }

  TSTOVLFADECMainFuelCtrlForm* TheFADEC = nullptr;
  TCtrlForm* TheClutch = nullptr;  // the lift fan clutch; its Input1 is the engagement 0..1
  double EPRactual = 0, EPRdem = 0, EPRerror = 0, EPRLfOff = 0, EPRLfOn = 0;
  double FENPN1Prop = 0, FENPN1Trim = 0, FENPN1lead = 0, FENPEPRProp = 0, FENPEPRTrim = 0,
         FENPEPRlead = 0;
  double ENPN1trim = 0, ENPN1lead = 0, ENPN1corr = 0, ENPN1Trimstst = 0;
  double ENPEPRtrim = 0, ENPEPRlead = 0, ENPEPRcorr = 0, ENPEPRTrimstst = 0;
  int ENPN1TrimFnr = -1, ENPN1LeadFnr = -1, ENPEPRTrimFnr = -1, ENPEPRLeadFnr = -1;

  // ---- controls
  TRadioGrpFld& ModelOptGear() const { return *FModelOptGear; }
  TNumGrid& N1CtrlGrid() const { return *FN1CtrlGrid; }
  TNumGrid& ENPrefGearDownGrid() const { return *FENPrefGearDownGrid; }
  TNumGrid& ENPrefGearUpGrid() const { return *FENPrefGearUpGrid; }
  TNumGrid& EPRCtrlGrid() const { return *FEPRCtrlGrid; }
  TNumFld& ENPCorrforLiftFan() const { return *FENPCorrforLiftFan; }

  bool CalcInit() override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;

 protected:
  bool BindPartners() override;
  bool CalcDemand(TCalcMode Mode) override;

 private:
  bool ActualEPR(TCalcMode Mode);
  // One PID correction: gains at the schedule position, the limited integrator of Trim x Error,
  // the lead of the error, and Prop x Error.
  struct TPid {
    double &P, &I, &D, &Trim, &Lead, &Corr, &Trimstst;
    int TrimFnr, LeadFnr;
  };
  void Correction(TCalcMode Mode, const TPid& Pid, double Error);

  TRadioGrpFld* FModelOptGear;
  TNumGrid *FN1CtrlGrid, *FENPrefGearDownGrid, *FENPrefGearUpGrid, *FEPRCtrlGrid;
  TNumFld *FENPCorrforLiftFan, *FFtrimresetlevelN1, *FFtrimresetlevelEPR, *FAtgridSF;
  TCheckFld *FOENPN1Prop, *FOENPN1Trim, *FOENPN1lead, *FOENPEPRProp, *FOENPEPRtrim, *FOENPEPRLead,
      *FOEPRdem, *FOEPR, *FOENPN1corr, *FOENPEPRcorr, *FOEPRerror, *FOEPRLfOff, *FOEPRLfOn;
};

}  // namespace vyn
