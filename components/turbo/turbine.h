// The turbine: expands the gas from its entry through the nozzle guide vanes (NGV) and the rotor to
// its exit, delivers power to its shaft and closes the shaft's power balance.
//
// Cooling air comes from compressor bleeds (the model's bleed list, by number):
//   NGV cooling     one flow mixed into the gas before the rotor; it passes the whole expansion
//                   (the NGV exit station, output under its own station identifier, "41");
//   rotor cooling   any number of flows, each supplied at a pressure between the turbine exit
//                   (pressure fraction 0) and its bleed (1), pumped up to its exit radius r by the
//                   rotor (specific work r^2 x 2 (N pi/60)^2), expanded on its own to the turbine
//                   exit at the turbine's efficiency and mixed in after the rotor.
// A part of each cooling flow ("Frac. Eff. T.flow") passes the map: the map flow is the entry flow
// plus the effective cooling flows, the exit flow the entry flow plus all cooling flows.
//
// Design point (no solver state of its own): the design pressure ratio is found by a
// one-dimensional iteration so that ETAm x turbine power meets the shaft's demand ("All
// required": every compressor and load on the shaft; "Part of req. pwr.", "Power", "Torque"), or
// is given ("PR"), or follows from a temperature ratio ("TR"), or, with "Calculate max. Design
// load", from the exit-to-ambient pressure drop (the surplus power or torque becomes the design
// load). The map is then scaled:
//   SF[Nc]  = Ndes / (Ncmapdes x entry RotorspeedCorrectionFactor)
//   SF[PR]  = (PRdes - 1) / (PRmapdes - 1)
//   SF[Wc]  = (design entry W + effective cooling flows) x entry FlowCorrectionFactor / Wcmapdes
//   SF[Eta] = ETA / Etamapdes
// and the effective nozzle area of the map-less mode (a choked or unchoked convergent nozzle
// passing the design flow at the design pressure ratio) is kept.
// Off-design: state "map beta value" (Betamap / Betamapdes; without a map PR / PRdes) and, through
// the shaft, the rotor speed; errors "W-Wmap" (entry gas flow - map gas flow) / design entry gas
// flow and, when the turbine drives its shaft, "Preq-Pdeliv" (power required + acceleration power
// - ETAm x turbine power) / design turbine power.
//
// A free power turbine ("All required", free state speed) has a shaft of its own. In transients
// its surplus power accelerates that shaft, whose speed is integrated in time. In a steady state
// the shaft must not accelerate: when a control governs or loads the shaft (a speed governor, a
// shaft load control), the shaft speed is a solver state (N / Ndes) and "Preq-Pdeliv" its error,
// so the turbine delivers exactly what the shaft absorbs and the governor sees the speed that
// follows; in transients that state follows the integrated speed (error state - N / Ndes).
// Otherwise the speed is held at its last value, as a driven machine of fixed speed would hold
// it, and what the turbine delivers beyond the shaft's loads is its surplus power (part of the
// model's shaft power output).
//
// The single-stage turbine adds, after a converged point, the conditions in the NGV throat.
//
// Units: SI (rpm for rotor speeds, W, N m, kg/s, Pa, K, J/kg, m, m2).
#pragma once

#include <string>
#include <vector>

#include "components/turbo/combustorintf.h"
#include "components/turbo/turbcomp.h"
#include "kernel/numerics/afquir.h"

namespace vyn {

class TCombustor;
class TTurbineMap;

// One rotor cooling flow as computed in the last pass (after its expansion to the turbine exit).
struct TCoolingFlow {
  TCoolingFlow(int ANr, double AWcl, double AHcl, double ATtcl, double APtcl, double APRcl,
               double AdHWkincl, double AdHWcl, double ARHcl)
      : Nr(ANr), Wcl(AWcl), Hcl(AHcl), Ttcl(ATtcl), Ptcl(APtcl), PRcl(APRcl),
        dHWkincl(AdHWkincl), dHWcl(AdHWcl), RHcl(ARHcl) {}
  int Nr;           // the grid row's number (column "Nr")
  double Wcl;       // kg/s
  double Hcl;       // J/kg, after its expansion to the turbine exit
  double Ttcl;      // K, after its expansion
  double Ptcl;      // Pa, after its expansion
  double PRcl;      // its expansion pressure ratio
  double dHWkincl;  // W, rotor pumping work on it
  double dHWcl;     // W, expansion work it delivers
  double RHcl;      // J/kg, sensible enthalpy after its expansion
};

class TTurbin : public TTurbcompform, public ITurbinForm {
 public:
  explicit TTurbin(TVyncomp* AOwner);
  std::string ClassName() const override { return "TTurbin"; }

  // ---- own fields
  int istateBeta = 0, ierror1 = 0, ierror2 = -1;  // ierror2 -1: no power balance equation
  double dhshft = 0;          // W, power delivered to the shaft (demand of the pass)
  double PWexternalload = 0;  // W, external load power
  double dhad = 0;            // W, acceleration power
  double SurplusPower = 0;    // W
  double Adeseff = 0;         // m2, effective nozzle area of the map-less mode
  double Wdeseff = 0, Wcdeseff = 0;  // kg/s, design effective (corrected) flow
  double UCo = 0, Utip = 0, Co = 0;  // velocity ratio, tip speed, isentropic spouting velocity
  TGasconditions NGVexit;     // after NGV cooling mixing
  // ---- cooling flows
  double Wcl_NGV = 0, Wcl_NGVeff = 0;  // kg/s, NGV cooling flow and its effective part
  double H_NGVclflow = 0;              // J/kg
  std::vector<TCoolingFlow> CoolingFlows;
  double Wcltot = 0, Wclefftot = 0;    // kg/s, rotor cooling flows, total and effective
  double WHclintot = 0;                // W, enthalpy flow of the rotor cooling flows entering
                                       // (after pumping)
  double WHcltot = 0, WRHcltot = 0;    // W, (sensible) enthalpy flows after their expansion
  double Hcloutavg = 0, RHcloutavg = 0;  // J/kg, flow-weighted after expansion
  double dHWcltot = 0, dHWkincltot = 0;  // W, expansion work, pumping work
  TGasComposition OverallCoolingFlowGasComposition{};

  // ---- controls
  // General
  TNumFld& ETAm() const { return *FETAm; }
  TNumFld& Ispinert() const { return *FIspinert; }
  TCheckFld& FreePower() const { return *FFreePower; }
  TCheckFld& AddPowerBalanceErrorCheckFld() const { return *FAddPowerBalanceErrorCheckFld; }
  TNumFld& PTO() const { return *FPTO; }
  TNumFld& TQ() const { return *FTQ; }
  // Design
  TRadioGrpFld& PdelivRadioGrpFld() const { return *FPdelivRadioGrpFld; }
  TNumFld& PdelivNumFld() const { return *FPdelivNumFld; }
  TNumFld& PTOdes() const { return *FPTOdes; }
  TNumFld& TQdes() const { return *FTQdes; }
  TCheckFld& CalcDesLoad() const { return *FCalcDesLoad; }
  TRadioBtnFld& CalcDesPWR() const { return *FCalcDesPWR; }
  TRadioBtnFld& CalcDesTQ() const { return *FCalcDesTQ; }
  TNumFld& CalDesLoaddprel() const { return *FCalDesLoaddprel; }
  TNumFld& HXratioNumFld() const { return *FHXratioNumFld; }
  // Cooling
  TTabSheet& CoolingTSheet() const { return *FCoolingTSheet; }
  TNumGrid& NGVCoolingFlowGrid() const { return *FNGVCoolingFlowGrid; }
  TNumGrid& CoolingFlowsGrid() const { return *FCoolingFlowsGrid; }
  TGroupBox& CoolingFlowsGbox() const { return *FCoolingFlowsGbox; }
  // Output
  TStringFld& NGVexitstationID() const { return *FNGVexitstationID; }
  TCheckFld& Opwaccel() const { return *FOpwaccel; }
  TCheckFld& OSurpluspwr() const { return *FOSurpluspwr; }
  TCheckFld& ONGVflowPTdata() const { return *FONGVflowPTdata; }
  TCheckFld& OHSNGVexit() const { return *FOHSNGVexit; }
  TCheckFld& OCpGmRhoRngvexit() const { return *FOCpGmRhoRngvexit; }
  TCheckFld& OGCngvexit() const { return *FOGCngvexit; }
  TCheckFld& ORNIReNGVexit() const { return *FORNIReNGVexit; }
  TCheckFld& Ocl() const { return *FOcl; }
  TCheckFld& Owcltot() const { return *FOwcltot; }
  TCheckFld& Ohcloutavg() const { return *FOhcloutavg; }
  TCheckFld& OdHWcltot() const { return *FOdHWcltot; }
  TCheckFld& ORHcl() const { return *FORHcl; }
  TCheckFld& OPTO() const { return *FOPTO; }
  TCheckFld& Oetam() const { return *FOetam; }
  TCheckFld& Omloss() const { return *FOmloss; }
  TCheckFld& Ouco() const { return *FOuco; }
  TTurbineMap& TurbineMap() const;

  // The design power options (item index of PdelivRadioGrpFld).
  enum TPdelivOption : int { pdAllRequired, pdPartOfRequired, pdPower, pdTorque, pdPR, pdTR };
  TPdelivOption PdelivOption() const {
    return static_cast<TPdelivOption>(FPdelivRadioGrpFld->ItemIndex());
  }

  // ---- what the combustor ahead reads
  const TGasconditions& GetNGVexit() const override { return NGVexit; }

  // ---- overridden
  void InitializeControlStates() override;
  bool RunComputes(const TControlBase& Field) const override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  bool CalcModelGlobalParameterSums(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  std::string LimitDecidedPoint() override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void AddMeasurementsAndConditions() override;
  void InitializeMapControls() override;
  std::string GasPathStationNrList() override;
  std::string StationSource(const std::string& Station) override;
  bool UseStdMap() override { return MapOption() == 0; }
  bool ReadMap(TCalcMode Mode, double Beta, double ANc, double& Wc, double& Eta,
               double& APR) override;
  bool CorrectWorkForHeat(double Q) override { return CorrectExpansion_with_Q(Q); }
  const TPublishedProperties* PublishedProperties() const override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  std::string DrivenValueFault(const TPublishedProperty& P, double Value) const override;
  double BleedFractionTaken(int Nr) const override;
  // The NGV cooling fractions are cells of the NGV cooling table.
  const TControlBase* PropertyHolder(const TPublishedProperty& P) const override;

  // The exit state and work with the heat flux Q (W) into the gas: the fraction HXratio of it
  // enters before the expansion and adds to its work. False after the message.
  bool CorrectExpansion_with_Q(double Q);

  // ---- cooling flows
  // The start-up check of the bleeds the cooling rows take (numbers exist, no bleed over-used).
  bool CheckCoolingFlows();
  // NGVexit: the entry with the NGV cooling flow mixed in.
  bool CalcNGVCoolingFlow();
  // The rotor cooling flows at the pass's rotor speed and pressure ratio PR.
  bool CalcCoolingFlows(TCalcMode Mode);

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void FormActivate();
  void OKbtnClick() override;
  void CoolingFlowsGridNewRow(int ARow);
  void CoolingFlowsGridAfterDeleteRow(int ARow);

 protected:
  // The NGV row's cells.
  int NGVBleedNr() const;
  double NGVCoolFrac() const;
  double NGVCoolFracEff() const;
  // Where a calculation reads the NGV row's cell of column Col (TReadWatch).
  const void* NGVCellKey(int Col) const;

 private:
  void CreateCoolingGrids();
  void CreateOutputBoxes();
  void RenumberCoolingRows();
  // Steps of Calc.
  bool SpeedAndMapInputs(TCalcMode Mode);
  bool ReadMapOrNozzle(TCalcMode Mode);
  bool DesignPoint(TCalcMode Mode);
  // The expansion of a design iteration at APR: exit state, work, cooling flows and (flow-1 heat
  // sink on) the heat sink correction; the cooling flows' work is added unless WithoutCoolingWork.
  bool DesignExpansion(TCalcMode Mode, double APR, bool WithoutCoolingWork);
  bool DesignHeatSinkCorrection();
  bool DesignPRIteration(TCalcMode Mode, bool TemperatureRatio);
  bool DesignScaling();
  bool ExpansionAndCooling(TCalcMode Mode);
  bool VolumeDynamicsStep(TCalcMode Mode);
  void PowerBalance(TCalcMode Mode);
  double AmbientPs() const;
  // A control in the model governs or loads the shaft with this identifier.
  bool ShaftActedOnByControl() const;
  // A free power turbine whose shaft speed is a solver state closed by the power balance (see
  // above); false at the design point, which has no off-design states.
  bool BalancedFreeShaft() const;

  TNumFld *FETAm, *FIspinert;
  TCheckFld *FFreePower, *FAddPowerBalanceErrorCheckFld;
  TNumFld *FPTO, *FTQ;
  TRadioGrpFld* FPdelivRadioGrpFld;
  TNumFld* FPdelivNumFld;
  TNumFld *FPTOdes, *FTQdes;
  TCheckFld* FCalcDesLoad;
  TRadioBtnFld *FCalcDesPWR, *FCalcDesTQ;
  TNumFld *FCalDesLoaddprel, *FHXratioNumFld;
  TTabSheet* FCoolingTSheet;
  TGroupBox *FNGVCoolingGbox, *FCoolingFlowsGbox;
  TNumGrid *FNGVCoolingFlowGrid, *FCoolingFlowsGrid;
  TStringFld* FNGVexitstationID;
  TCheckFld *FOpwaccel, *FOSurpluspwr, *FONGVflowPTdata, *FOHSNGVexit, *FOCpGmRhoRngvexit,
      *FOGCngvexit, *FORNIReNGVexit, *FOcl, *FOwcltot, *FOhcloutavg, *FOdHWcltot, *FORHcl, *FOPTO,
      *FOetam, *FOmloss, *FOuco;

  // Run-time: the load of the pass, the combustor ahead whose design SOT this turbine gives, the
  // solver of the design pressure ratio, the cooling rows' message locations.
  double FPTOload = 0, FTQload = 0;
  TCombustor* FCombustorAhead = nullptr;
  TAFQUIR FDesignSolver;
  bool FMapRead = false;
  std::string FNGVCoolingLoc;
  std::vector<std::string> FCoolingLocs;  // one per cooling grid row
};

// The turbine of one stage: the turbine's calculation, and after a converged point the conditions
// in the NGV throat (static pressure and temperature, area, Mach number, velocity) and the NGV exit
// total pressure after the stator loss. Outputs only: nothing feeds back into the equations.
class TTurbineStageForm : public TTurbin {
 public:
  explicit TTurbineStageForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TTurbineStageForm"; }

  double Angvdes = 0;  // m2, NGV throat area at the design point

  TNumFld& StatorlossfractionNumFld() const { return *FStatorlossfractionNumFld; }

  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;

 private:
  TNumFld* FStatorlossfractionNumFld;
};

}  // namespace vyn
