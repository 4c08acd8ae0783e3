// The speed governors: fuel controls that model an engine's rotor speed governor.
//
// TGovctrlForm, the gas generator governor. The power lever angle PLA gives a demanded speed of
// one shaft (Ndemgrid); the governor schedule (GovGrid) turns the speed error into a fuel flow to
// burner pressure ratio Wf/Pb with proportional (droop), integral (trim) and differential (lead)
// action,
//     Wf/Pb = Wf/Pb_ref + trim + lead + droop Nerror,   trim' = Ftrim Nerror,
//     lead = Flead dNerror/dt,   Nerror = Nsch - Nsch_actual   [%],
// limited by the acceleration and deceleration schedules (AccelDecelGrid); the fuel flow is
// Wf/Pb times the sensed burner pressure, lagged by the fuel pump time constant and clipped to the
// absolute limits. Speed, burner pressure Pb (the total pressure of a bleed port) and correction
// temperature are sensed through first-order lags. The schedules are scaled at the design point:
// speeds by the design position Nschdes, Wf/Pb by the design fuel flow over the design Pb. With
// "Fully Trimmed Steady-State" a solver state (the fuel flow relative to design) and an error
// (the speed error) make every steady-state point come out without droop error; without it a
// steady state keeps the trim the last transient reached (none after the design point), limited
// by the schedules at the point but never changed by it.
//
// TPTctrlForm, the power-turbine governor of a turboshaft: the complete gas generator governor
// and, on top, a governor of the power-turbine speed whose output drives the PLA, the demanded
// gas generator speed, the fuel flow or Wf/Pb of the gas generator governor. The free power
// turbine it governs finds its steady-state speed from its power balance (see turbine.h); its
// "Fully Trimmed Steady-State" then adds the power turbine's speed error as the trim's equation.
//
// TSTOVLFADECMainFuelCtrlForm, the main fuel control of a lift-system turbofan: the gas
// generator governor on the fan shaft (N1) with the demanded fan speed from a formula of PLA, fan
// entry temperature and pressure and flight Mach number, the deceleration limit scheduled on the
// corrected fan speed, the acceleration limit on the corrected gas generator speed (N2), and an
// N2 overspeed governor that lowers the acceleration limit.
//
// Wf/Pb values are kg/s per Pa internally; the tables show them per bar (SI) or per psi
// (imperial): SI value = shown value x scale, scale 1e-5 or 6.578801119940893e-05.
#pragma once

#include <string>

#include "components/controls/fuelctrl.h"

namespace vyn {

class TBleed;
class TInlet;
class TNumColumn;

// The Wf/Pb quantities of the governor tables and outputs, and their display units.
enum class TWfPbKind { WfPb, PropGain, IntegrGain, DiffGain };
// SI value = shown value x WfPbScale.
double WfPbScale(TUnitSystem Units);
const char* WfPbUnitText(TWfPbKind Kind, TUnitSystem Units);

class TGovctrlForm : public TGenFuelCtrlForm {
 public:
  explicit TGovctrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TGovctrlForm"; }

  // ---- run-time fields
  TShaft* Shaft = nullptr;  // the governed shaft, bound at the first evaluation of a run
  int NsensFnr = -1, PbsensFnr = -1, TcorrsensFnr = -1, TrimFnr = -1, LeadFnr = -1, WfFnr = -1;
  int istatetrimmer = 0, ierrortrimmer = 0;
  double PLAactual = 0;
  double Nperc = 0, Nsens = 0, Tcorr = 0, Tcorrsens = 0, SqrtTheta = 1, Ncsens = 0, Pb = 0,
         Pbsens = 0;
  double WfPbdes = 0, SFnsched = 1, SFndem = 1, SFwfpb = 1, WfPbrefschdes = 0;
  double Nschedmax = 0, Ncschedmax = 0, NFRTmax = 0, Ndem = 0, Ncdem = 0;
  double Nsch = 0, Nschactual = 0, Nerror = 0;
  double WfPbrefsch = 0, WfPbref = 0, Droopsch = 0, Droop = 0, Ftrim = 0, Flead = 0;
  double WfPbmaxsch = 0, WfPbminsch = 0, WfPbmax = 0, WfPbmin = 0;
  double WfPbtrimsch = 0, WfPbtrim = 0, WfPbtrimstst = 0, WfPbleadsch = 0, WfPblead = 0, WfPb = 0;
  double Wfcalc = 0, Wfstst_fulltrim = 0, WfPbstst_fulltrim = 0;

  // ---- controls
  TStringFld& ShaftID() const { return *FShaftID; }
  TLabel& ShaftIDLabel() const { return *FShaftIDLabel; }
  TNumFld& Pbbleednr() const { return *FPbbleednr; }
  TNumFld& TauN() const { return *FTauN; }
  TNumFld& TauPb() const { return *FTauPb; }
  TNumFld& TauTcorr() const { return *FTauTcorr; }
  TCheckFld& AutoFRlimit() const { return *FAutoFRlimit; }
  TGroupBox& FlatRatingGroup() const { return *FFlatRatingGroup; }
  TRadioGrpFld& FRToption() const { return *FFRToption; }
  TNumFld& FRT() const { return *FFRT; }
  TNumFld& Nschdes() const { return *FNschdes; }
  TNumFld& WfmaxNumFld() const { return *FWfmaxNumFld; }
  TNumFld& WfminNumFld() const { return *FWfminNumFld; }
  TLabel& CorrectedLabel() const { return *FCorrectedLabel; }
  TTabSheet& SchedulesTab() const { return *FSchedulesTab; }
  TGroupBox& NdemGroup() const { return *FNdemGroup; }
  TGroupBox& GovGroup() const { return *FGovGroup; }
  TGroupBox& AccelDecelGroup() const { return *FAccelDecelGroup; }
  TNumGrid& Ndemgrid() const { return *FNdemgrid; }
  TNumGrid& GovGrid() const { return *FGovGrid; }
  TNumGrid& AccelDecelGrid() const { return *FAccelDecelGrid; }
  TCheckFld& StStFullTrim() const { return *FStStFullTrim; }
  TCheckFld& CorrectedNdem() const { return *FCorrectedNdem; }
  TCheckFld& CorrectedN_in_gov_and_acdecsched() const { return *FCorrectedN_in_gov_and_acdecsched; }
  TCheckFld& CorrectedWfPb() const { return *FCorrectedWfPb; }
  TButton& ScheduleGraphBtn() const { return *FScheduleGraphBtn; }
  TGroupBox& OutputGroup() const { return *FOutputGroup; }
  TCheckFld& Owf() const { return *FOwf; }
  TCheckFld& Owfpb() const { return *FOwfpb; }
  TCheckFld& OPb() const { return *FOPb; }
  TCheckFld& Otcorr() const { return *FOtcorr; }
  TCheckFld& Odroop() const { return *FOdroop; }
  TCheckFld& ONdem() const { return *FONdem; }
  TCheckFld& Onsensed() const { return *FOnsensed; }
  TCheckFld& Olead() const { return *FOlead; }
  TCheckFld& Otrim() const { return *FOtrim; }
  TCheckFld& Onerror() const { return *FOnerror; }

  // ---- new virtual operations, in slot order (the steps of Calc descendants replace)
  virtual bool CalculateNdem_from_PLAactual(TCalcMode Mode);
  virtual bool CalcAccelDecelWfPbs(TCalcMode Mode);
  virtual bool CalculateWfPb_from_Ndem(TCalcMode Mode);
  virtual void CalculateWf_from_WfPb(TCalcMode Mode);
  virtual void CalcLimitedWf();
  // PLAactual: the Input1des field at the design point, else the Input1 field (the value input
  // handling put there, without input 1's lag).
  virtual void CalcPLAactual(TCalcMode Mode);
  virtual void GovernorShaftsGeneral(TStrings& Lines);
  virtual void ScheduleDataToLines(TStrings& Lines);

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  // The governed shaft.
  bool ActsOnShaft(std::string_view AShaftID) const override;
  // The governor sets Wf_ctrl itself: nothing of input 1 is published.
  bool CalcEnd(TCalcMode Mode) override { return TInpCtrlForm::CalcEnd(Mode); }
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;

  // ---- handlers and public operations
  void FormCreate() override;
  void FormActivate() override;
  void CorrectedNdemClick();
  void CorrectedN_in_gov_and_acdecschedClick();
  void CorrectedWfPbClick();
  void AutoFRlimitClick();
  void StStFullTrimClick() {}
  void ScheduleGraphBtnClick();
  // The unit text and scale of a Wf/Pb column for the column's unit system.
  static void SetColScales(TNumColumn& Col, TWfPbKind Kind);
  void GGSchedules(TStrings& Lines);

 protected:
  // The first-order lags, trim integrator and lead of the gas generator governor.
  double Lag(int Fnr, TCalcMode Mode, double Tau, double X, const char* What) const;
  // The fuel flow of the full-trim state: the solver's state times the design fuel flow.
  double FullTrimState() const;
  // Num / Den, raising a message that names What when Den is (nearly) zero or not a number.
  double Divide(double Num, double Den, const char* What) const;
  // Outputs one Wf/Pb quantity in the table units of the component.
  void AddWfPbOutput(TOutputTarget Target, std::string_view Name, double Value, TWfPbKind Kind);
  // The Pb bleed for this evaluation; null after the message.
  TBleed* PbBleed();
  bool CorrectedN() const;
  // The trim is integrated between the limits Min and Max of What that Source (a schedule table
  // of the governor, with where it was read) gives: a minimum above the maximum leaves it no
  // range, and the point stops naming the governor, the source and both limits.
  // MinShown and MaxShown: the limits as Source shows them (ShownInColumn).
  void CheckTrimLimits(const std::string& Source, const std::string& What, double Min, double Max,
                       const std::string& MinShown, const std::string& MaxShown) const;
  // A value of column Col of a schedule table as the table shows it, with its unit.
  static std::string ShownInColumn(const TNumColumn& Col, double Value);

 private:
  // Steps 1 to 4 of the design point: shaft, Pb bleed, design PLA, combustor and its design
  // fuel flow.
  bool DesignBindings();
  void SetWfPbColumnUnits();

  TStringFld* FShaftID;
  TLabel* FShaftIDLabel;
  TNumFld *FPbbleednr, *FTauN, *FTauPb, *FTauTcorr;
  TCheckFld* FAutoFRlimit;
  TGroupBox* FFlatRatingGroup;
  TRadioGrpFld* FFRToption;
  TNumFld *FFRT, *FNschdes, *FWfmaxNumFld, *FWfminNumFld;
  TLabel* FCorrectedLabel;
  TTabSheet* FSchedulesTab;
  TGroupBox *FNdemGroup, *FGovGroup, *FAccelDecelGroup;
  TNumGrid *FNdemgrid, *FGovGrid, *FAccelDecelGrid;
  TCheckFld *FStStFullTrim, *FCorrectedNdem, *FCorrectedN_in_gov_and_acdecsched, *FCorrectedWfPb;
  TButton* FScheduleGraphBtn;
  TGroupBox* FOutputGroup;
  TCheckFld *FOwf, *FOwfpb, *FOPb, *FOtcorr, *FOdroop, *FONdem, *FOnsensed, *FOlead, *FOtrim,
      *FOnerror;
};

// ---- the power-turbine governor ---------------------------------------------------------------

// What the power-turbine governor's output drives (PTGovOpt).
enum TPTGovOutput : int { ptgoNone, ptgoPLA, ptgoNdem_gg, ptgoWf, ptgoWfPb };

class TPTctrlForm : public TGovctrlForm {
 public:
  explicit TPTctrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPTctrlForm"; }

  // ---- run-time fields
  TShaft* PTshaft = nullptr;
  int NptsensFnr = -1, TcorrptsensFnr = -1, TrimPTFnr = -1, LeadPTFnr = -1;
  int istatePTtrimmer = 0;
  int ierrorPTtrimmer = 0;  // the full trim's error, when the power turbine speed is a state
  double TcorrPT = 0, TsensPT = 0, NpercPT = 0, NsensPT = 0, NcsensPT = 0, SFncPT = 1, SFnPT = 1,
         NPTgovactual = 0, NerrorPT = 0;
  double FBPTrefsch = 0, FBPTrefschdes = 0, SF_FBPT = 1, FBPTref = 0, DroopPTsch = 0,
         DroopPT = 0, FtrimPT = 0, FleadPT = 0;
  double FBPTtrimsch = 0, FBPTtrim = 0, FBPTtrimstst = 0, FBPTstst_fulltrim = 0, FBPTleadsch = 0,
         FBPTlead = 0, FBPT = 0;
  double PT_ctrlout_min = 0, PT_ctrlout_max = 0;

  // ---- controls
  TStringFld& PTshaftID() const { return *FPTshaftID; }
  TNumFld& NschdesPT() const { return *FNschdesPT; }
  TNumFld& NdemPT() const { return *FNdemPT; }
  TNumFld& TauNpt() const { return *FTauNpt; }
  TNumFld& TauTcorrPT() const { return *FTauTcorrPT; }
  TCheckFld& CorrectedNptdem() const { return *FCorrectedNptdem; }
  TRadioGrpFld& PTGovOpt() const { return *FPTGovOpt; }
  TCheckFld& StStFullTrimPT() const { return *FStStFullTrimPT; }
  TNumGrid& PTGovGrid() const { return *FPTGovGrid; }
  TButton& PTscheduleGraphBtn() const { return *FPTscheduleGraphBtn; }
  TLabel& PTCorrectedLabel() const { return *FPTCorrectedLabel; }
  TCheckFld& OdroopPT() const { return *FOdroopPT; }
  TCheckFld& Onptsensed() const { return *FOnptsensed; }
  TCheckFld& Onptdem() const { return *FOnptdem; }
  TCheckFld& OtcorrPT() const { return *FOtcorrPT; }
  TCheckFld& OnerrorPT() const { return *FOnerrorPT; }
  TCheckFld& OtrimPT() const { return *FOtrimPT; }
  TCheckFld& OleadPT() const { return *FOleadPT; }
  TPTGovOutput GovOutput() const { return static_cast<TPTGovOutput>(FPTGovOpt->ItemIndex()); }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  // The gas generator shaft, and the power turbine shaft unless the output is "None".
  bool ActsOnShaft(std::string_view AShaftID) const override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void DesignDataToLines(TStrings& Lines) override;
  bool CheckComponent(TCalcMode Mode) override;
  // The power turbine speed demand shows the table's second column in a series or transient.
  bool RunDrives(const TControlBase& Field) const override;
  // The power lever angle counts only where the power turbine governor drives nothing after it.
  std::string PropUnusedWhy(const std::string& PropName) const override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void GovernorShaftsGeneral(TStrings& Lines) override;
  void ScheduleDataToLines(TStrings& Lines) override;

  // ---- handlers
  void PTGovOptClick();
  void CorrectedNptdemClick();
  void StStFullTrimPTClick() {}
  void PTscheduleGraphBtnClick();
  // The units of the PT governor schedule's columns 1 to 4 by the governor output option.
  void PTGovGridColumnsUnitSystemChange(TNumColumn& Col);

 private:
  void AddPTOutput(TOutputTarget Target, std::string_view Name, double Value);
  // Titles, kinds and units of the PT governor schedule by the options.
  void UpdatePTGovGrid();
  // Applies the PT governor's output FBPT to the quantity the option names (step 15).
  bool ApplyPTGovOutput(TCalcMode Mode);

  TStringFld* FPTshaftID;
  TNumFld *FNschdesPT, *FNdemPT, *FTauNpt, *FTauTcorrPT;
  TCheckFld *FCorrectedNptdem, *FStStFullTrimPT;
  TRadioGrpFld* FPTGovOpt;
  TNumGrid* FPTGovGrid;
  TButton* FPTscheduleGraphBtn;
  TLabel* FPTCorrectedLabel;
  TCheckFld *FOdroopPT, *FOnptsensed, *FOnptdem, *FOtcorrPT, *FOnerrorPT, *FOtrimPT, *FOleadPT;
};

// ---- the lift-system main fuel control ------------------------------------------------------------

class TSTOVLFADECMainFuelCtrlForm : public TGovctrlForm {
 public:
  explicit TSTOVLFADECMainFuelCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSTOVLFADECMainFuelCtrlForm"; }

  // ---- run-time fields
  TGasiocompform* TheInlet = nullptr;  // the engine inlet (the last inlet of the model)
  TShaft* N2shaft = nullptr;
  int istateN2 = 0;
  int N2sensFnr = -1, Tt25sensFnr = -1, Pt2sensFnr = -1;
  double N1cIDLE = 0, N1cMIL = 0, FLightMach = 0, TcorrN2 = 0, N2perc = 0, N2sens = 0,
         Tt25sens = 0, Pt2sens = 0, N2csens = 0, SFn2 = 1, SFn2c = 1, N2schactual = 0,
         dWfPboverspeedgovernor = 0;

  // ---- controls
  TStringFld& N2ShaftID() const { return *FN2ShaftID; }
  TNumFld& TauN2() const { return *FTauN2; }
  TNumFld& TauTt25corr() const { return *FTauTt25corr; }
  TNumFld& TauPt2sens() const { return *FTauPt2sens; }
  TNumFld& N2schdes() const { return *FN2schdes; }
  TNumGrid& DecelGrid() const { return *FDecelGrid; }
  TNumFld& PgainN2overspeed() const { return *FPgainN2overspeed; }
  TNumFld& N2max() const { return *FN2max; }
  TCheckFld& On2sens() const { return *FOn2sens; }
  TCheckFld& Ott25sens() const { return *FOtt25sens; }
  TLabel& N2CorrectedLabel() const { return *FN2CorrectedLabel; }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  bool CalculateNdem_from_PLAactual(TCalcMode Mode) override;
  bool CalcAccelDecelWfPbs(TCalcMode Mode) override;

  // ---- handlers
  void CorrectedN_in_gov_and_acdecschedClick();
  void FormActivate() override;
  void MenuItem9Click();   // insert a row at the current row of DecelGrid
  void MenuItem10Click();  // add a row at the end
  void MenuItem11Click();  // delete the current row

 private:
  TStringFld* FN2ShaftID;
  TNumFld *FTauN2, *FTauTt25corr, *FTauPt2sens, *FN2schdes, *FPgainN2overspeed, *FN2max;
  TNumGrid* FDecelGrid;
  TCheckFld *FOn2sens, *FOtt25sens;
  TLabel* FN2CorrectedLabel;
};

}  // namespace vyn
