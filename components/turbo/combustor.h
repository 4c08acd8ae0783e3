// The combustor: main burner or afterburner of the gas path.
//
// Fuel is defined twice, a design fuel used in design point calculations and an off-design fuel
// used in all others; each is a fuel of the kernel's fuel table or a user composition of the 19
// species. The heat input is fixed by the design option at the design point (fuel flow, exit total
// temperature, exit fuel-air ratio or the stator outlet temperature of the turbine directly
// downstream) and by the linked fuel control off design. One equilibrium reactor burns the fuel in
// the entry gas (after water or steam injection): the exit temperature is where the sensible
// enthalpy of the equilibrium products equals that of the reactants plus the heat released, scaled
// by the combustion efficiency; fuel beyond what the oxygen can burn stays unburnt.
//
// Per evaluation (Calc):
//   entry conditions, heat input option             GetInputConditionsFromLinkedComponents
//   fuel properties and fuel pump                     combustorfuel.cpp
//   exit temperature given: fuel flow iteration       combustorcalc.cpp
//   water injection, reactor, extra effects           combustoreffects.cpp, combustorreactor.cpp
//   fuel pump power on its shaft, exit station        combustorcalc.cpp
// Form, control states and persistence: combustor.cpp; outputs and report lines:
// combustoroutput.cpp.
//
// Units: SI (kg/s, K, Pa, J/kg, W, m2). Fuel-air ratios are fuel per kg of the non-fuel gas.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "components/gaspath/giocomp.h"
#include "components/turbo/combustorintf.h"
#include "kernel/thermo/vyntypes.h"
#include "maps/maphnd.h"

namespace vyn {

// What fixes the heat input. The ordinal is the item index of the design option group DesSpecOpt
// and of the fuel control's option group.
// The emission model (item index of EmissionModelTypeRGrp).
enum TEmissionModelType : int { emNone, emICAOtable, emSemiEmpirical };

enum TCombustorPerfoSpecType : int { cpstWf, cpstTIT, cpstFAR, cpstSOT };
inline constexpr std::array<std::string_view, 4> TCombustorPerfoSpecTypeNames = {
    "cpstWf", "cpstTIT", "cpstFAR", "cpstSOT"};
constexpr const auto& EnumNames(TCombustorPerfoSpecType) { return TCombustorPerfoSpecTypeNames; }

class TShaft;

class TCombustor : public TGasiocompform, public IControlInputReader {
 public:
  explicit TCombustor(TVyncomp* AOwner);
  ~TCombustor() override;
  std::string ClassName() const override { return "TCombustor"; }

  // ---- calculation fields
  TCombustorPerfoSpecType Specoption = cpstWf;  // heat input option in force
  double CpavgCxHyOzuser = 0;   // J/(kg K), CxHyOz of a user composition
  double WfdesDPiterRef = 0;    // kg/s, reference of the SOT design state
  double Ttexit = 0;            // K, specified exit temperature
  double Ttexitspecified = 0;   // K, as received from the fuel control
  double FARexit = 0;           // specified exit fuel-air ratio
  double Wfstoich = 0;          // kg/s, stoichiometric fuel flow of the entry gas
  double dTcombus = 0;          // K, specified temperature rise
  double Hv29815 = 0;           // J/kg, lower heating value at 298.15 K
  double Wf = 0;                // kg/s
  double WfTakenAsZero = 0;     // kg/s, the negative fuel flow the last evaluation took as 0
  double Wf_unburnt = 0;        // kg/s, not burnt for lack of oxygen
  double Eta_unburnt = 1;       // burnt fraction of the fuel
  double ETA = 1;               // combustion efficiency in force
  double ETAmap = 1;            // unscaled efficiency map value
  double Rhof = 0;              // kg/m3, fuel density at the pump
  double Hfuelin = 0;           // J/kg, fuel at injection (formation + sensible)
  double Hfueltank = 0;         // J/kg, fuel before the pump
  double dPtrelaerodyn = 0;     // relative aerodynamic total pressure loss
  double NOexit = 0, COexit = 0, UHCexit = 0;  // set by the multi-reactor combustor
  double Rhoexit = 0;           // kg/m3
  double SmokeNrExit = 0;
  TFuelType FuelTypeIndex = ftAvtur;
  bool StdFuel = true;          // a fuel of the table (not the user composition)
  bool ICAOtableValid = false;
  double ETAfarrel = 1, dETAmrel = 0, dETAprel = 0;  // afterburner map outputs
  double dPmap = 0;             // unscaled relative loss of the loss map
  double TstoichNOX = 0, TstoichNOXdes = 0;  // K
  double Aoutdes = 0;           // m2, exit area kept over the base step
  double Kco = 0, Ksn = 0;
  double ProcWaterInj = 0;      // water/steam flow in percent of the fuel flow
  double EInox = 0, EIco = 0, EIuhc = 0, SN = 0;  // g/kg fuel, smoke number
  double EINOxeq = 0;           // g/kg fuel, NO2 equivalent of the reactor's NO
  // Pressure loss map and the three afterburner efficiency maps.
  std::unique_ptr<TMap1in_1out> MapDp, MapETAABfar, MapETAABm, MapETAABp;
  int iSFdP = 2;                // loss scale factor in Map's set
  TShaft* FuelPumpShaft = nullptr;  // the model's
  TGasProperties FuelGasProps{};    // fuel species properties (molar mass: the fuel's)
  // The fuel's CxHyOz species: its molecule's molar mass (kg/kmol) and carbon atoms; 0 for a fuel
  // without it.
  double FuelCxHyOzMolemass = 0, FuelCxHyOzCarbonAtoms = 0;
  double FARoutdes = 0, Wf_des = 0, Ttexit_des = 0, SOT_des = 0;
  double FuelFormationEnthalpyPerKg = 0, FuelReactantEnthalpyPerKg = 0;  // J/kg
  // Formation enthalpy per kg of the fuel's CxHyOz species alone (J/kg); 0 for a fuel without it.
  double CxHyOzFormationEnthalpyPerKg() const;
  double Wwaterinj = 0, Twaterinj = 0;  // kg/s, K
  double FuelCompressionPower = 0;      // W
  double Wfburnt = 0;                   // kg/s
  double FuelCompressionWorkPerKg = 0;  // J/kg
  double Fueltempin = 0;                // K, at injection
  double dTtdes = 0;                    // K
  double FuelTemptank = 0;              // K, before the pump
  double Hformation = 0;                // W, heat of the start estimate of an exit temperature
  double HCratio = 0, OCratio = 0;      // atom ratios of the fuel (hydrogen: 1e30 and 0)
  // Atom ratios of the fuel's CxHyOz species, per carbon atom: the kernel's combustion routines
  // count its atoms by them (a table fuel: HCratio and OCratio; a user fuel: y/x and z/x of its
  // formula, whatever else the fuel holds).
  double CxHyOzHC = 0, CxHyOzOC = 0;
  double FARstoich = 0;                 // stoichiometric FAR of the fuel in standard air
  double FuelOxidMassRatioStoich = 0;   // the same for the entry gas
  double Hvuser = 0;                    // J/kg, heating value as entered
  TGasconditions CombustionIn, CombustionInDes;  // reactor entry (entry flow + water)
  // Reactants with all the fuel, and with the burnt fuel only.
  TGasComposition InMixGasComp{}, InMixGasComp_for_Combustion{};
  TGasComposition FuelComposition{};      // mass fractions
  TGasComposition WaterInjComposition{};  // liquid water or vapour
  int iSOTerror = -1, iSOTstate = -1;     // model indices; -1 when absent
  ITurbinForm* SOTturbin = nullptr;       // the turbine directly downstream (SOT option)

  // ---- the design option
  TCombustorPerfoSpecType DesSpecType() { return GetDesSpecType(); }
  TCombustorPerfoSpecType GetDesSpecType() {
    return static_cast<TCombustorPerfoSpecType>(GetDesSpecOptionIndex());
  }
  void SetDesSpecType(TCombustorPerfoSpecType Value) { SetDesSpecOptionIndex(Value); }

  // ---- controls: General
  TNumFld& ETAuser() const { return *FETAuser; }
  // ---- Design
  TRadioGrpFld& DesSpecOpt() const { return *FDesSpecOpt; }
  TNumFld& Wfdes() const { return *FWfdes; }
  TNumFld& Texitdes() const { return *FTexitdes; }
  TNumFld& FARdes() const { return *FFARdes; }
  TNumFld& SOTdes() const { return *FSOTdes; }
  TNumFld& ETAdes() const { return *FETAdes; }
  TNumFld& dpreldes() const { return *Fdpreldes; }
  TCheckFld& ZeroWfinDesCalc() const { return *FZeroWfinDesCalc; }
  TCheckFld& ZeroWfPremixCombusCheckFld() const { return *FZeroWfPremixCombusCheckFld; }
  TGroupBox& BurnerStaticGroupBox() const { return *FBurnerStaticGroupBox; }
  TNumFld& A() const { return *FA; }
  TButton& UpdateDPinputBitBtn() const { return *FUpdateDPinputBitBtn; }
  // ---- Map (afterburner)
  TTabSheet& ABMapTSheet() const { return *FABMapTSheet; }
  TMapControlFrame& EtaABFARMapControlFrame() const { return *FEtaABFARMapControlFrame; }
  TMapControlFrame& EtaABMachMapControlFrame() const { return *FEtaABMachMapControlFrame; }
  TMapControlFrame& EtaABPressMapControlFrame() const { return *FEtaABPressMapControlFrame; }
  // ---- Pressure Loss
  TTabSheet& PressLossTSheet() const { return *FPressLossTSheet; }
  TMapControlFrame& dPlossMapControlFrame() const { return *FdPlossMapControlFrame; }
  TRadioGrpFld& DpOptions() const { return *FDpOptions; }
  TRadioGrpFld& DpMapOptions() const { return *FDpMapOptions; }
  // The field named "Wcmapdes" (the base's Wcmapdes is the calculated value).
  TNumFld& WcmapdesFld() const { return *FWcmapdes; }
  TNumFld& Dprel() const { return *FDprel; }
  TCheckFld& CalcDpFund() const { return *FCalcDpFund; }

  // The fields of one fuel tab: "Design Fuel" (names ending in "des") or "Fuel".
  struct TFuelTab {
    TTabSheet* Sheet = nullptr;
    TComboBoxFld* FuelCBox = nullptr;
    TNumFld* Tfuel = nullptr;
    TGroupBox* StdGroup = nullptr;
    TNumFld *Trefhvcp = nullptr, *LHV = nullptr, *HCrat = nullptr, *Cpfuelref = nullptr,
            *OCrat = nullptr;
    TGroupBox* ComposedGroup = nullptr;
    TNumGrid* CompGrid = nullptr;
    TLabel* TotalLabel = nullptr;
    TButton* TotalCheckBtn = nullptr;
    TRadioGrpFld* SpecTypeRGroup = nullptr;  // 0 "Mass %", 1 "Vol %"
    TGroupBox* CxHyOzGroup = nullptr;
    TNumFld *CxHyOzx = nullptr, *CxHyOzy = nullptr, *CxHyOzz = nullptr, *HformCxHyOz = nullptr,
            *CpavgCxHyOz = nullptr;
  };
  const TFuelTab& DesFuelTab() const { return FDesFuel; }
  const TFuelTab& FuelTab() const { return FFuel; }
  // ---- Design Fuel
  TComboBoxFld& DesFuelCBox() const { return *FDesFuel.FuelCBox; }
  TNumFld& Tfueldes() const { return *FDesFuel.Tfuel; }
  TNumFld& Trefhvcpdes() const { return *FDesFuel.Trefhvcp; }
  TNumFld& LHVdes() const { return *FDesFuel.LHV; }
  TNumFld& HCratdes() const { return *FDesFuel.HCrat; }
  TNumFld& Cpfuelrefdes() const { return *FDesFuel.Cpfuelref; }
  TNumFld& OCratdes() const { return *FDesFuel.OCrat; }
  TNumGrid& DesFuelCompGrid() const { return *FDesFuel.CompGrid; }
  TLabel& DesFClab() const { return *FDesFuel.TotalLabel; }
  TRadioGrpFld& DesSpecTypeRGroup() const { return *FDesFuel.SpecTypeRGroup; }
  TNumFld& CxHyOzxdes() const { return *FDesFuel.CxHyOzx; }
  TNumFld& CxHyOzydes() const { return *FDesFuel.CxHyOzy; }
  TNumFld& CxHyOzzdes() const { return *FDesFuel.CxHyOzz; }
  TNumFld& HformCxHyOzdes() const { return *FDesFuel.HformCxHyOz; }
  TNumFld& CpavgCxHyOzdes() const { return *FDesFuel.CpavgCxHyOz; }
  // ---- Fuel
  TComboBoxFld& FuelCBox() const { return *FFuel.FuelCBox; }
  TNumFld& Tfuel() const { return *FFuel.Tfuel; }
  TNumFld& Trefhvcp() const { return *FFuel.Trefhvcp; }
  TNumFld& LHV() const { return *FFuel.LHV; }
  TNumFld& HCrat() const { return *FFuel.HCrat; }
  TNumFld& Cpfuelref() const { return *FFuel.Cpfuelref; }
  TNumFld& OCrat() const { return *FFuel.OCrat; }
  TNumGrid& FuelCompGrid() const { return *FFuel.CompGrid; }
  TLabel& FCLab() const { return *FFuel.TotalLabel; }
  TRadioGrpFld& SpecTypeRGroup() const { return *FFuel.SpecTypeRGroup; }
  TNumFld& CxHyOzx() const { return *FFuel.CxHyOzx; }
  TNumFld& CxHyOzy() const { return *FFuel.CxHyOzy; }
  TNumFld& CxHyOzz() const { return *FFuel.CxHyOzz; }
  TNumFld& HformCxHyOz() const { return *FFuel.HformCxHyOz; }
  TNumFld& CpavgCxHyOz() const { return *FFuel.CpavgCxHyOz; }
  TButton& CopyDesignBitBtn() const { return *FCopyDesignBitBtn; }

  // The fuel pump fields of one mode (design names end in "des").
  struct TPumpFields {
    TRadioGrpFld* FuelCompressiontype = nullptr;  // 0 incompressible, 1 compressible
    TNumFld *Ptpumpin = nullptr, *Rhofuel = nullptr, *ETAis = nullptr, *OverPressure = nullptr;
    TCheckFld *Fueltempincrease = nullptr, *Fuelpumppower = nullptr;
    TLabel* StatusLabel = nullptr;
  };
  const TPumpFields& DesPump() const { return FDesPump; }
  const TPumpFields& Pump() const { return FPump; }
  TRadioGrpFld& FuelCompressiontype() const { return *FPump.FuelCompressiontype; }
  TRadioGrpFld& FuelCompressiontypedes() const { return *FDesPump.FuelCompressiontype; }
  TNumFld& Ptpumpin() const { return *FPump.Ptpumpin; }
  TNumFld& Ptpumpindes() const { return *FDesPump.Ptpumpin; }
  TNumFld& Rhofuel() const { return *FPump.Rhofuel; }
  TNumFld& Rhofueldes() const { return *FDesPump.Rhofuel; }
  TNumFld& ETAis() const { return *FPump.ETAis; }
  TNumFld& ETAisdes() const { return *FDesPump.ETAis; }
  TNumFld& OverPressureNumFld() const { return *FPump.OverPressure; }
  TNumFld& OverPressuredesNumFld() const { return *FDesPump.OverPressure; }
  TCheckFld& Fueltempincrease() const { return *FPump.Fueltempincrease; }
  TCheckFld& Fueltempincreasedes() const { return *FDesPump.Fueltempincrease; }
  TCheckFld& Fuelpumppower() const { return *FPump.Fuelpumppower; }
  TCheckFld& Fuelpumppowerdes() const { return *FDesPump.Fuelpumppower; }
  TStringFld& ShaftID() const { return *FShaftID; }

  // The water injection fields of one mode.
  struct TWaterInjFields {
    TGroupBox* Group = nullptr;
    TRadioGrpFld *Spectype = nullptr, *Phase = nullptr;  // "Mass % of fuel flow"/"Mass flow"
    TNumFld *Temp = nullptr, *Flow = nullptr, *Perc = nullptr;
  };
  const TWaterInjFields& DesWaterInj() const { return FDesWaterInj; }
  const TWaterInjFields& WaterInj() const { return FWaterInj; }
  TRadioGrpFld& DesWaterInjSpectype() const { return *FDesWaterInj.Spectype; }
  TRadioGrpFld& WaterInjSpectype() const { return *FWaterInj.Spectype; }
  TRadioGrpFld& DesWaterInjPhase() const { return *FDesWaterInj.Phase; }
  TRadioGrpFld& WaterInjPhase() const { return *FWaterInj.Phase; }
  TNumFld& DesWaterTemp() const { return *FDesWaterInj.Temp; }
  TNumFld& WaterTemp() const { return *FWaterInj.Temp; }
  TNumFld& DesWaterInjkgs() const { return *FDesWaterInj.Flow; }
  TNumFld& WaterInjkgs() const { return *FWaterInj.Flow; }
  TNumFld& DesWaterInjPerc() const { return *FDesWaterInj.Perc; }
  TNumFld& WaterInjPerc() const { return *FWaterInj.Perc; }

  // ---- Emissions
  TTabSheet& EmissionsTSheet() const { return *FEmissionsTSheet; }
  TRadioGrpFld& EmissionModelTypeRGrp() const { return *FEmissionModelTypeRGrp; }
  TLabel& EmissionNoteLabel() const { return *FEmissionNoteLabel; }
  TTabSheet& ICAOTSheet() const { return *FICAOTSheet; }
  TTabSheet& SemiEmpTSheet() const { return *FSemiEmpTSheet; }
  TTabSheet& EmisDesignTSheet() const { return *FEmisDesignTSheet; }
  TNumFld& EInoxdes() const { return *FEInoxdes; }
  TNumFld& EIcodes() const { return *FEIcodes; }
  TNumFld& EIuhcdes() const { return *FEIuhcdes; }
  TNumFld& SNdes() const { return *FSNdes; }
  // Header row and the rows "TAKE-OFF", "CLIMB OUT", "APPROACH", "IDLE"; columns: mode, Wf, Tt3,
  // Pt3, EI HC, EI CO, EI NOx, smoke number.
  TNumGrid& ICAOgrid() const { return *FICAOgrid; }
  TCheckFld& NoLowerExtrapolCheckFld() const { return *FNoLowerExtrapolCheckFld; }
  TCheckFld& NoUpperExtrapolCheckFld() const { return *FNoUpperExtrapolCheckFld; }
  TStringFld& YndICAOcomment() const { return *FYndICAOcomment; }
  TRadioGrpFld& NOxmethod() const { return *FNOxmethod; }
  // ---- Output
  TCheckFld& Owf() const { return *FOwf; }
  TCheckFld& Ochemeqratio() const { return *FOchemeqratio; }
  TCheckFld& Oeta() const { return *FOeta; }
  TCheckFld& Ohv() const { return *FOhv; }
  TCheckFld& Owatersteaminj() const { return *FOwatersteaminj; }
  TCheckFld& Ounburnt() const { return *FOunburnt; }
  TCheckFld& Oeinox() const { return *FOeinox; }
  TCheckFld& Oeico() const { return *FOeico; }
  TCheckFld& Oeiuhc() const { return *FOeiuhc; }
  TCheckFld& Osn() const { return *FOsn; }

  // ---- new virtual operations, in slot order
  // The tabs of the emission model chosen: "ICAO table" for the table, "Semi-empirical" and
  // "Design" for the correlations.
  virtual void EmissionModelTypeRGrpClick();
  // Efficiency option 2 (afterburner maps) or zero fuel flow in the design calculation.
  virtual bool CombustorIsAfterburner();
  virtual int GetDesSpecOptionIndex();
  virtual void SetDesSpecOptionIndex(int Index);
  // Afterburner efficiency from the three relative maps; false after a map failure.
  virtual bool CalcETAAB(TCalcMode Mode, double FARrel, double Prel, double Mrel, double& ETAab);
  virtual bool ReactorLoopCalc(TCalcMode Mode) { return SingleReactorLoop(Mode); }
  // Exit pressure (pressure loss models), heat soak, heat sink and volume dynamics after the
  // reactor.
  virtual bool CalcAllExtraEffects(TCalcMode Mode);
  // One equilibrium reactor over the whole combustor.
  virtual bool SingleReactorLoop(TCalcMode Mode);

  // ---- operations
  // Sums column 1 of a composition grid over every species but the last (N2); when CurrentRow is
  // not the last row and 100 - sum lies in 0..100, the last row takes the remainder and the result
  // is 100; otherwise the sum of all rows.
  static double PercentGridTotal(TNumGrid& Grid, int CurrentRow);
  // Species names in column 0 and the percentages of standard air in column 1.
  static void SpecifyGasNamesInGrid(TNumGrid& Grid);
  // The fuel mixing duct upstream (premixed combustion at zero fuel flow); null when none.
  TCombustor* GetPremixerCompForm();
  // A combustor that burns with its own fuel the CxHyOz a fuel mixing duct upstream premixed
  // (no premixed combustion at zero fuel flow; the mixer's off-design fuel holds CxHyOz): that
  // mixer; null otherwise, and for a mixer.
  const TCombustor* PremixerBurntWithOwnFuel() const;
  // The gas carries one CxHyOz species: a combustor burns the CxHyOz that Mixer premixed (atom
  // ratios MixHC, MixOC) as its own molecule (HC, OC). Empty when the two are one, else why not.
  static std::string PremixedMoleculeFault(const TCombustor& Mixer, double MixHC, double MixOC,
                                           const TCombustor& Burner, double HC, double OC);
  // A driven H/C or O/C ratio that makes the fuel premixed upstream and the fuel burnt with it
  // two molecules.
  std::string DrivenValueFault(const TPublishedProperty& P, double Value) const override;
  // Fuel pump: Fueltempin, FuelCompressionWorkPerKg and Rhof; false when an iteration failed.
  bool CalcFuelCompression(TCalcMode Mode, double Cp_fuel_fc);
  // Efficiency of the standard map for the temperature rise adT at the entry conditions
  // anIncond; false when the map cannot be read.
  bool CalcETAfromMap(TCalcMode Mode, double adT, const TGasconditions& anIncond);
  // Fuel flow per kg of oxidant that makes the mixture stoichiometric; false when the oxidant
  // itself is rich or the iteration fails.
  bool StoichFuelFlow(const TGasComposition& FuelComp, const TGasComposition& OxidComp,
                      double aHCratio, double aOCratio, double& StoichFuelFlowPerKgOxid);
  // One well-stirred reactor of the entry, fuel, oxidant and water streams, burning to equilibrium
  // (see combustorreactor.cpp).
  bool EquilibriumSingleReactor(TCalcMode Mode, TStaticSpecOption StaticSpecOption,
                                double StaticSpecValue, int IntersectionNr,
                                TGasconditions& Flowin, TGasconditions& Fuelin,
                                TGasconditions& Oxidin, TGasconditions& Waterin,
                                TGasconditions& Flowout, TGasconditions& Flowindes,
                                TGasComposition& GasCompbyVol);
  // Design input fields enabled by the design option; captions and tags.
  void SetDesSpecOptsandInputs();
  double GetSFdP() const;
  void SetSFdP(double Value);
  // The fuel properties of the mode's fuel tab (or the premixer's): composition, ratios,
  // enthalpies, heating value, stoichiometric ratios, pump. False after a message.
  bool CalcFuelProperties(TCalcMode Mode);
  // Water or steam added to the entry flow: CombustionIn. False after a message.
  bool CalcWaterInjection(TCalcMode Mode);

  // ---- overridden
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  void WriteToXML(TXmlNode ParentXmlNode) override;
  void InitializeControlStates() override;
  void AfterLoad() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  void BeforeRunSimulation() override;
  bool CalcNewStateEnd(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcEnd(TCalcMode Mode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void StateErrorDPInfoToLines(TStrings& Lines) override;
  void BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender, TVynXmlNode ACfgNode,
                                                  bool& AllowDelete,
                                                  const std::string& ANodeCfgIDPath) override;
  void InitializeMapControls() override;
  bool InitMaps() override;
  void SetMapCurveOutput() override;
  void ReSetMapCurveOutput() override;
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  void MapDataToLines(TStrings& Lines) override;
  bool UseStdMap() override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  const TPublishedProperties* PublishedProperties() const override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void FormActivate();
  void OKbtnClick() override;
  bool FormClose() override;
  void CancelbtnClick();
  void DesFuelCBoxChange() { FuelCBoxChangeOf(FDesFuel); }
  void FuelCBoxChange() { FuelCBoxChangeOf(FFuel); }
  void DesFuelCompGridCellChange(int ARow) { CompGridCellChangeOf(FDesFuel, ARow); }
  void FuelCompGridCellChange(int ARow) { CompGridCellChangeOf(FFuel, ARow); }
  void DesSpecTypeRGroupClick() { SpecTypeClickOf(FDesFuel); }
  void SpecTypeRGroupClick() { SpecTypeClickOf(FFuel); }
  void CopyDesignBitBtnClick();
  void UpdateDPinputBitBtnClick();
  void DesSpecOptClick();
  // The fuel control linked to the combustor (published value of the control's option); null
  // when none. Resolved at every run start.
  IGenFuelCtrlForm* FuelControl() const { return FFuelCtrl; }
  TControlInputKinds ControlInputKinds() const override { return {&FuelControlKind}; }

 protected:
  // A failure of the reactor calculation: the component's error text and help context, shown
  // unless the model continues on errors; false.
  bool ReactorFailure(const std::string& Text, int HelpCtx);
  // True when the entry gas can burn the fuel flow Wf (not above the stoichiometric flow
  // Wfstoich); otherwise the error names both flows and the fuel-air ratios (or, without gas
  // flowing in, that flow), and false.
  bool FuelBurnable();
  // The fuel that the non-fuel streams of a reactor carry premixed (their CxHyOz, mixed in by a
  // fuel mixing duct upstream): it burns as the mixer's fuel. Sets its formation enthalpy per kg
  // from the mixer's fuel definition; false, naming what is wrong, when no mixer upstream defines
  // it or its molecule is not the one this combustor's reactor burns.
  bool PremixedFuelFormationEnthalpy(double xCxHyOz, double& HfPerKg);
  // The off-design fuel holds CxHyOz (a liquid table fuel, or a composition with it).
  bool OffDesignFuelHoldsCxHyOz() const;

 private:
  TNumFld& NewNumFld(TControlBase* Parent, const std::string& Name, const char* Caption,
                     TParType Kind, double Default, double Min, double Max, int Tag);
  // A radio group on item 0 whose click re-initialises the control states.
  TRadioGrpFld& NewRadio(TControlBase* Parent, const std::string& Name, const char* Caption,
                         std::vector<std::string> Items, int Tag);
  void CreateFuelTab(TFuelTab& T, bool Design);
  void CreatePumpFields(TPumpFields& P, TControlBase* Parent, bool Design);
  void CreateWaterInjFields(TWaterInjFields& W, TControlBase* Parent, bool Design);
  void CreateOutputBoxes();
  void FuelCBoxChangeOf(TFuelTab& T);
  void CompGridCellChangeOf(TFuelTab& T, int ARow);
  void SpecTypeClickOf(TFuelTab& T);
  void FuelGroupVisibility(TFuelTab& T);
  bool CheckFuelTabOnOK(TFuelTab& T, const char* TabName);
  bool CheckFuelTabOnClose(TFuelTab& T, const char* TabName);
  // The tab of the mode (design modes: the design tab) and the pump and water injection fields.
  const TFuelTab& FuelTabOf(TCalcMode Mode) const;
  const TPumpFields& PumpOf(TCalcMode Mode) const;
  const TWaterInjFields& WaterInjOf(TCalcMode Mode) const;
  // Reads the fuel definition of a tab (steps 1 to 3 of the fuel properties).
  bool ReadFuelTab(const TFuelTab& T, double& Cp_ref, double& Tref, double& Cp_pump);
  // The design inputs copied to their off-design twins (automatic reset to design).
  void CopyDesignInputsToOffDesign();
  // The composed design fuel (grid, mass/volume choice, CxHyOz) copied to the off-design tab.
  void CopyComposedDesignFuel();
  // The error (and at the design point the state) of the SOT option; false without the turbine.
  bool DefineSOTEquations(bool WithState);
  // Fuel flow from an exit temperature (TIT option).
  bool CalcTemperatureSpecified(TCalcMode Mode);
  // Start estimate of the fuel flow for the exit temperature Ttarget.
  void EstimateFuelFlow(double Ttarget);
  // Reactor entry area and statics, design copy, reactor and extra effects; false on failure.
  bool ReactorPass(TCalcMode Mode, const char* AreaMessage);
  bool BookFuelPumpPower(TCalcMode Mode);
  void CompleteExit(TCalcMode Mode);
  // Resolves the linked components (fuel control, SOT turbine, inlet for the OPR) once per run.
  void ResolveLinkedComponents();
  static bool DesignMode(TCalcMode Mode) { return Mode == cmDesign || Mode == cmDesSeries; }
  // The emission tab's controls (combustoremissions.cpp).
  void CreateEmissionControls();
  // ICAOtableValid: Tt3 and Pt3 non-zero and strictly descending from take-off to idle; a warning
  // otherwise. False only after an exception.
  bool CheckICAOtable();
  // EInox, EIco, EIuhc, SN by the emission model and EINOxeq of the reactor's NO; false after an
  // interpolation failure.
  bool CalcEmissionIndices(TCalcMode Mode);
  bool ICAOEmissionIndices();

  IGenFuelCtrlForm* FFuelCtrl = nullptr;
  TGasiocompform* FOPRInlet = nullptr;  // the inlet upstream for the overall pressure ratio
  // Location texts of messages, made once per run.
  std::string FWfLoc, FWaterLoc, FReactorLoc, FMapLocEta, FMapLocDp, FMapLocFar, FMapLocM,
      FMapLocP;
  // Mole fractions of the reactor's products: the start of the next equilibrium.
  TGasComposition FGasCompbyVol{};
  // The exit temperature asked while it is not above the entry's, K (0 otherwise): nothing burns,
  // and a reactor that finds no exit state fails naming the two temperatures.
  double FAskedNotAboveEntry = 0;

  TNumFld* FETAuser;
  TRadioGrpFld* FDesSpecOpt;
  TNumFld *FWfdes, *FTexitdes, *FFARdes, *FSOTdes, *FETAdes, *Fdpreldes;
  TCheckFld *FZeroWfinDesCalc, *FZeroWfPremixCombusCheckFld;
  TGroupBox* FBurnerStaticGroupBox;
  TNumFld* FA;
  TButton* FUpdateDPinputBitBtn;
  TTabSheet* FABMapTSheet;
  TMapControlFrame *FEtaABFARMapControlFrame, *FEtaABMachMapControlFrame,
      *FEtaABPressMapControlFrame;
  TTabSheet* FPressLossTSheet;
  TMapControlFrame* FdPlossMapControlFrame;
  TRadioGrpFld *FDpOptions, *FDpMapOptions;
  TNumFld *FWcmapdes, *FDprel;
  TCheckFld* FCalcDpFund;
  TFuelTab FDesFuel, FFuel;
  TButton* FCopyDesignBitBtn;
  TTabSheet* FPumpTSheet;
  TPumpFields FDesPump, FPump;
  TStringFld* FShaftID;
  TTabSheet* FWaterInjTSheet;
  TWaterInjFields FDesWaterInj, FWaterInj;
  TTabSheet* FEmissionsTSheet;
  TRadioGrpFld* FEmissionModelTypeRGrp;
  TLabel* FEmissionNoteLabel;
  TTabSheet *FICAOTSheet, *FSemiEmpTSheet, *FEmisDesignTSheet;
  TNumFld *FEInoxdes, *FEIcodes, *FEIuhcdes, *FSNdes;
  TNumGrid* FICAOgrid;
  TCheckFld *FNoLowerExtrapolCheckFld, *FNoUpperExtrapolCheckFld;
  TStringFld* FYndICAOcomment;
  TRadioGrpFld* FNOxmethod;
  TCheckFld *FOwf, *FOchemeqratio, *FOeta, *FOhv, *FOwatersteaminj, *FOunburnt, *FOeinox, *FOeico,
      *FOeiuhc, *FOsn;
  TStringFld *FDpMapFilenameFld, *FETAABpMapFileNameFld, *FETAABfarMapFileNameFld,
      *FETAABmMapFileNameFld;
};

}  // namespace vyn
