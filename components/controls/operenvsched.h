// The operating envelope scheduler: turns an operating envelope, given as lists of altitudes (or
// static pressures), temperatures, flight speeds and power settings, into the series tables of a
// steady-state series or transient run. It writes one row per operating point into the table of
// the model's flight conditions and into the table of one control component, numbering the points
// from the start point on, so that the point number is the run's time. Speeds can be bounded at
// each altitude by a minimum and a maximum calibrated airspeed or dynamic head, with points added
// exactly on those limits. The scheduler takes no part in the calculation itself.
//
// The speed limits at an altitude (DetermineVlimits) are worked out into a TEnvSpeedLimits record
// the caller owns: the generation keeps its own, and the envelope graph (which reads the scheduler
// through IOperEnvSchedule) draws the limit lines on copies, so drawing never changes what a later
// generation writes. The graph gets its values in the units the lists show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "model/graphframes/operenvgraph.h"
#include "model/modelintf.h"
#include "model/vynmodelcompf.h"
#include "numfields/numgrid.h"

namespace vyn {

class TCtrlForm;
class TFormFlyCon;

// The speed limits at one altitude, in the unit of the speed list (Mach, Vt or Vc by the flight
// conditions' speed type), and the part of the speed list to use there.
struct TEnvSpeedLimits {
  double Vcmin = 0, Vcmax = 0, Machmin = 0, Machmax = 0, Vtmin = 0, Vtmax = 0;
  double Vvaluemin = 0, Vvaluemax = 0;          // the limits
  double Vvaluemin_env = 0, Vvaluemax_env = 0;  // the limits clipped to the speed list
  double Vvaluestart = 0, Vvalueend = 0;        // first and last list speed to use
};

class TOperEnvSchedForm : public TVynmodelcompform, public IOperEnvSchedForm, public IOperEnvSchedule {
 public:
  explicit TOperEnvSchedForm(TVyncomp* AOwner);
  ~TOperEnvSchedForm() override;
  std::string ClassName() const override { return "TOperEnvSchedForm"; }

  // One of the four value lists: altitude (or static pressure), temperature, speed, power.
  struct TEnvList {
    TGroupBox* Box = nullptr;
    TCheckFld* Active = nullptr;
    TNumFld *Start = nullptr, *End = nullptr, *Incr = nullptr;
    TButton* Refresh = nullptr;
    TNumGrid* Grid = nullptr;
    std::vector<double> Values() const;
  };
  enum TListKind { lkP, lkT, lkV, lkCtrl };

  // ---- controls
  const TEnvList& List(TListKind Kind) const { return FLists[Kind]; }
  TGroupBox& Env1GroupBox() const { return *FLists[lkP].Box; }
  TGroupBox& Env2GroupBox() const { return *FLists[lkT].Box; }
  TGroupBox& Env3GroupBox() const { return *FLists[lkV].Box; }
  TGroupBox& CtrlInputGroupBox() const { return *FLists[lkCtrl].Box; }
  TCheckFld& EnvPactive() const { return *FLists[lkP].Active; }
  TCheckFld& EnvTactive() const { return *FLists[lkT].Active; }
  TCheckFld& EnvVactive() const { return *FLists[lkV].Active; }
  TCheckFld& EnvCtrlActive() const { return *FLists[lkCtrl].Active; }
  TNumGrid& PNumGrid() const { return *FLists[lkP].Grid; }
  TNumGrid& TempNumGrid() const { return *FLists[lkT].Grid; }
  TNumGrid& VNumGrid() const { return *FLists[lkV].Grid; }
  TNumGrid& CtrlNumGrid() const { return *FLists[lkCtrl].Grid; }
  TComboBoxFld& OperEncSchedCtrlCompCBoxFld() const { return *FOperEncSchedCtrlCompCBoxFld; }
  TGroupBox& LimitsGbox() const { return *FLimitsGbox; }
  TRadioBtnFld& NoLimitsRBtnFld() const { return *FNoLimitsRBtnFld; }
  TRadioBtnFld& VcLimitsRBtnFld() const { return *FVcLimitsRBtnFld; }
  TRadioBtnFld& qlimitsRBtnFld() const { return *FqlimitsRBtnFld; }
  TNumFld& q_or_VcminFld() const { return *Fq_or_VcminFld; }
  TNumFld& q_or_VcmaxFld() const { return *Fq_or_VcmaxFld; }
  TNumFld& Zpqmin0Fld() const { return *FZpqmin0; }
  TCheckFld& OutpOnLimitsCheckFld() const { return *FOutpOnLimitsCheckFld; }
  TTabSheet& OptionsTabSheet() const { return *FOptionsTabSheet; }
  TCheckFld& AutoCfgTransOptionsCheckFld() const { return *FAutoCfgTransOptionsCheckFld; }
  TCheckFld& AutoDeactivateCheckFld() const { return *FAutoDeactivateCheckFld; }
  TNumFld& NpointIntervalsNumFld() const { return *FNpointIntervalsNumFld; }
  TCheckFld& AutoBreakCheckFld() const { return *FAutoBreakCheckFld; }
  TNumFld& StartPointNrNumFld() const { return *FStartPointNrNumFld; }
  TCheckFld& Reset0todesCheckFld() const { return *FReset0todesCheckFld; }
  TButton& ApplyEnvelopeBtn() const { return *FApplyEnvelopeBtn; }
  TButton& TransGraphBtn() const { return *FTransGraphBtn; }

  // ---- run-time fields
  TCtrlForm* OperEnvSchedControlComp = nullptr;  // found by name at every generation
  TAmbConditions OperEnvAmbConditions{};         // working conditions of the generation
  bool EnvelopeApplied = false;                  // the tables match the present input
  bool DoNotRefreshLists = false;                // no list regeneration meanwhile
  int pointnr = 0;                               // the next point number
  double ParTolerance = 0.001;                   // the model's convergence accuracy
  double Pvalue = 0, Tvalue = 0, Vvalue = 0;     // the present list values
  TEnvSpeedLimits Limits;                        // the generation's speed limits
  double Vvalueuntilend = 0;                     // the speed up to which points are made
  // The altitude (SI) where the maximum limit reaches the last speed; -1e12 when none.
  double FZp_Vmaxlimit_intersect = -1e12;
  // The envelope graph's window, owned.
  std::unique_ptr<TOperEnvGraphForm> OperEnvGraphForm;

  // ---- operations
  // A limit type is chosen, the speed list is active and holds two values or more.
  bool LimitsActive() const;
  // The speed limits at the altitude of Conditions (completed on the way), for the list altitude
  // AtPvalue (which the minimum limit's lower altitude is compared with), into L. False when the
  // atmosphere cannot be computed there.
  bool DetermineVlimits(TAmbConditions& Conditions, double AtPvalue, TEnvSpeedLimits& L);
  // The same on the scheduler's own limits at its present list altitude.
  bool DetermineVlimits(TAmbConditions& Conditions) { return DetermineVlimits(Conditions, Pvalue, Limits); }
  // The next value of Grid's list from CurVal on towards EndVal (not beyond it); Index becomes the
  // row (the row count once EndVal is reached). False, after a message, when the list cannot be
  // searched.
  bool GotoNextDiscreteIncrementorLimitPointvalue(TNumGrid& Grid, double& CurVal, bool Ascending,
                                                  double EndVal, int& Index);
  void ResetEnvPointList(TNumGrid& Grid, double Start, double End, double Incr);
  // Generates the tables; false (rows written so far stay) after the message naming the failure.
  bool ApplyEnvelope();
  std::string OperEnvSchedCtrlCompName() const override { return FOperEncSchedCtrlCompCBoxFld->Text(); }

  // ---- IOperEnvSchedule (the envelope graph; altitudes and speeds in the lists' display units)
  std::string PGroupCaption() const override { return FLists[lkP].Box->Caption(); }
  std::string VGroupCaption() const override { return FLists[lkV].Box->Caption(); }
  std::vector<double> PList() const override { return DisplayList(lkP); }
  std::vector<double> VList() const override { return DisplayList(lkV); }
  double PIncrement() const override;
  bool PActive() const override { return EnvPactive().Checked(); }
  bool TActive() const override { return EnvTactive().Checked(); }
  bool VActive() const override { return EnvVactive().Checked(); }
  bool CtrlActive() const override { return EnvCtrlActive().Checked(); }
  int CtrlCount() const override { return CtrlNumGrid().DataRowCount(); }
  TLimitType LimitType() const override;
  double Zpqmin0() const override;
  double Zp_Vmaxlimit_intersect() const override;
  TEnvelopeSpeedLimits DetermineVlimits(const TAmbConditions& Conditions, double Altitude) const override;
  TNumGrid& FlightConditionsTable() const override;
  int AtmosModelType() const override;
  int SpeedType() const override;
  TAmbConditions DesignAmbConditions() const override;
  std::string ModelCaption() const override;

  // ---- overridden
  void InitializeControlStates() override;
  bool ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  void ApplyEnvelopeBtnClick() { ApplyEnvelope(); }
  void TransGraphBtnClick();
  void EnvChanged();
  void EnvSpeedButtonClick(TListKind Kind);
  void PNumGridCellTxtChange() { EnvelopeApplied = false; }
  void OperEncSchedCtrlCompCBoxFldChange();
  void CompUnitsCBoxFldChange();
  void StartPointNrNumFldChange();
  void AutoCfgTransOptionsCheckFldClick() { EnvChanged(); }

 private:
  TFormFlyCon* FlightConditionsForm() const;
  // Captions and parameter kinds of the lists from the flight conditions' fields and the control
  // component's input.
  void SetListCaptionsAndKinds();
  // One operating point written into the tables (each power value at the present conditions).
  void WritePoint(TFormFlyCon& FC, const std::vector<double>& CtrlValues, bool AnyFlightList);
  // The altitude where the maximum limit reaches the last speed of the list; false after the
  // message when the iteration fails.
  bool SolveVmaxIntersection(const std::vector<double>& P, double Vlast);
  int AtmosModel() const { return AtmosModelType(); }
  // A list in its display unit, and one value between SI and a list's display unit.
  std::vector<double> DisplayList(TListKind Kind) const;
  double ToDisplay(TListKind Kind, double SI) const;
  double FromDisplay(TListKind Kind, double Shown) const;

  TEnvList FLists[4];
  TComboBoxFld* FOperEncSchedCtrlCompCBoxFld = nullptr;
  TGroupBox* FLimitsGbox = nullptr;
  TRadioBtnFld *FNoLimitsRBtnFld = nullptr, *FVcLimitsRBtnFld = nullptr, *FqlimitsRBtnFld = nullptr;
  TNumFld *Fq_or_VcminFld = nullptr, *Fq_or_VcmaxFld = nullptr, *FZpqmin0 = nullptr;
  TCheckFld* FOutpOnLimitsCheckFld = nullptr;
  TTabSheet* FOptionsTabSheet = nullptr;
  TCheckFld *FAutoCfgTransOptionsCheckFld = nullptr, *FAutoDeactivateCheckFld = nullptr,
            *FAutoBreakCheckFld = nullptr, *FReset0todesCheckFld = nullptr;
  TNumFld *FNpointIntervalsNumFld = nullptr, *FStartPointNrNumFld = nullptr;
  TButton *FApplyEnvelopeBtn = nullptr, *FTransGraphBtn = nullptr;
};

}  // namespace vyn
