// The base form of every component that carries gas along the gas path: ducts, inlets, heat
// exchangers, nozzles, mixer, splitter, pressure vessel, and the turbomachinery and combustors.
//
// It holds the four stations In1, In2 (entries) and Out1, Out2 (exits) and fills the entries from
// the linked upstream components before the component calculates; keeps the design point copies
// of the entries; owns the component's optional map with its map control frame; computes the exit
// statics after the component's own calculation; and offers the services that a component's
// options switch on: bleeds, heat soakage of the metal, volume dynamics of the gas, heat transfer
// with heat sink components, static conditions from an area and the fundamental pressure loss of
// heat addition. It names and writes the station outputs and the report lines.
//
// A subclass calls the inherited operations first, then does its own physics: it reads In1/In2,
// writes Out1/Out2, and calls the services where its options ask for them. Per model evaluation:
//   CalcListBegin   heat sink sums cleared
//   Calc            entries copied from the upstream exits (only from neighbours already
//                   calculated in this evaluation; otherwise the entry keeps its last values)
//   <subclass>      exit conditions
//   CalcEnd         exit statics by area (design point: by the chosen area, Mach or velocity)
// The services and the protocol allocate nothing once a run has started; texts are made at
// CalcInit and on failure.
//
// Units: SI throughout (Pa, K, kg/s, J/kg, m2, m/s, W).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "maps/mapcontrol.h"
#include "maps/maphnd.h"
#include "maps/mapowner.h"
#include "model/modelintf.h"
#include "model/shaftbleed.h"
#include "model/vynmodelcompf.h"
#include "numfields/numgrid.h"
#include "components/gaspath/heattransfer.h"
#include "components/gaspath/outname.h"

namespace vyn {

class THeatSinkform;
class TShaft;
class TTransferfunction;

// A published property bound to a numeric field of the form class TForm: read as the field's
// value, written inside the field's limits.
template <class TForm>
void AddFieldProperty(TPublishedProperties& P, std::string Name,
                      TNumFld& (TForm::*Field)() const) {
  P.AddField(std::move(Name), [Field](const TVyncompform& F) -> TNumFld& {
    return (static_cast<const TForm&>(F).*Field)();
  });
}

class TGasiocompform : public TVynmodelcompform,
                       public TModelCompMapOwner,
                       public IGasPathForm {
 public:
  explicit TGasiocompform(TVyncomp* AOwner);
  ~TGasiocompform() override;
  std::string ClassName() const override { return "TGasiocompform"; }

  // ---- stations
  TGasconditions In1, In2, Out1, Out2;
  // In1/In2 as they were at the design point, with RNIrel = 1.
  TGasconditions In1des, In2des;
  // Average of entry and exit of the flow being calculated (heat soakage, heat sinks).
  TGasconditions AvgGCFlowtemp;
  // Set by subclasses: two separate flows (In1 -> Out1, In2 -> Out2) / a second gas flow whose
  // heat sink page is shown.
  bool Two_separate_flows = false;
  bool Two_gasflows = false;
  double Aexit1des = 0, Aexit2des = 0;  // m2, found at the design point

  // ---- ratios and changes across the component (flow 1, flow 2), filled by subclasses; dS and
  // DHWin by CalcAdditionalOutput
  double PR = 0, PR2 = 0, PRdes = 0, TR = 0, TR2 = 0, TRdes = 0;
  double dPt = 0, dPt2 = 0, dTt = 0, dTt2 = 0, dH = 0, dH2 = 0, dS = 0, dS2 = 0;
  double DHWin = 0, DHWin2 = 0;  // W, enthalpy flux change
  // Heat capacity flows, W/K (heat exchangers).
  double WCp1 = 0, WCp2 = 0, WCpmin = 0, WCpmax = 0;
  // Sums over the component's bleeds (subclasses compute them with TBleed::CalcBleed).
  double Wtotbleed = 0, Weffbleed = 0, WHbleed = 0, WRHbleed = 0, dWHbleed = 0, Wbleedmap = 0,
         Wbleedcommand = 0;

  // ---- heat soakage: flow 1 and flow 2
  double Wgashtdes = 0, Cpgasavgdes = 0, Thsoak = 0, Qhsoak = 0, Tauhsoak = 0, FChsoak = 0,
         Uhsoak = 0, Q1 = 0, Tgasavg1 = 0;
  double Wgashtdes_2 = 0, Cpgasavgdes_2 = 0, Thsoak_2 = 0, Qhsoak_2 = 0, Tauhsoak2 = 0,
         FChsoak2 = 0, Uhsoak2 = 0, Q2 = 0, Tgasavg2 = 0;
  // Indexes into the model's TransFunctions, set by CalcInit (-1: none).
  int HeatSoakTFnr = -1, HeatSoakTFnr_2 = -1;
  int VoldynTFnr1 = -1, VoldynTFnr2 = -1, VoldynTFnr1_2 = -1, VoldynTFnr2_2 = -1;
  // ---- volume dynamics: mass storage rate, kg/s
  double Mdot = 0, Mdot_2 = 0;
  // ---- heat sinks: heat into each flow (W), Re and Pr of the row being calculated
  double Qheatsinkflow1 = 0, Qheatsinkflow2 = 0, Re_hs = 0, Pr_hs = 0;

  // ---- map: null when the component has none (subclasses create it)
  std::unique_ptr<TMap> Map;
  int iSFwc = 3, iSFeta = 4;  // the map's corrected flow and efficiency scale factors
  double Wcmap = 0, Wcmapdes = 0;

  // ---- working values of the inner iterations
  int AFQcode = 0;
  double Err = 0, dir = 0, Csout = 0, Hsout = 0, Tsout1 = 0, Gammasout = 0, Wout1 = 0,
         Machout1 = 0, Fin = 0, Fout = 0;
  // ---- entry flow sums: Wcomp = In1.W and Wcompc = In1.Wc at every Calc
  double Wcomp = 0, Wcompc = 0, Wcompgas = 0;
  // ---- kept for subclasses
  double PRh = 0, RHinvoldyn = 0, dHWht = 0, Qtotal = 0;

  // ---- parts of the output names (Set_Station_and_Par_NumberStrings,
  // SetStationAndCompositionParIDs)
  std::string Flow1IDstr, Flow2IDstr, Flowstr1, Flowstr2;
  std::string InNrStr1, InNrStr2, OutNrStr1, OutNrStr2, RatioStr1, RatioStr2;
  std::string InStatstr1, InStatstr2, OutStatstr1, OutStatstr2;
  std::string StationParID_In1, StationParID_In2, StationParID_Out1, StationParID_Out2;
  std::string CompositionID_In1, CompositionID_In2, CompositionID_Out1, CompositionID_Out2;

  // ---- controls, by page
  TGroupBox& ExitStaticGroupBox() const { return *FExitStaticGroupBox; }
  TNumFld& Aexit1() const { return *FAexit1; }
  TNumFld& Aexit2() const { return *FAexit2; }
  TComboBoxFld& ExitStaticOptionCBoxFld() const { return *FExitStaticOptionCBoxFld; }
  TTabSheet& MapTSheet() const { return *FMapTSheet; }
  TRadioGrpFld& MapOptionsRadioGrpFld() const { return *FMapOptionsRadioGrpFld; }
  TMapControlFrame& Map1ControlFrame() const { return *FMap1ControlFrame; }
  TGroupBox& MapModGbox() const { return *FMapModGbox; }
  TNumFld& dWcperc() const { return *FdWcperc; }
  TTabSheet& VoldynTSheet() const { return *FVoldynTSheet; }
  TCheckFld& Voldyn() const { return *FVoldyn; }
  TNumFld& Volume() const { return *FVolume; }
  TGroupBox& Voldyn2Gbox() const { return *FVoldyn2Gbox; }
  TCheckFld& Voldyn2() const { return *FVoldyn2; }
  TNumFld& Volume2() const { return *FVolume2; }
  TTabSheet& HeatSoakTSheet() const { return *FHeatSoakTSheet; }
  TCheckFld& HeatX() const { return *FHeatX; }
  TNumFld& AGmtl() const { return *FAGmtl; }
  TNumFld& FCds() const { return *FFCds; }
  TNumFld& Mmtl() const { return *FMmtl; }
  TNumFld& CPmtl() const { return *FCPmtl; }
  TNumFld& Lmtl() const { return *FLmtl; }
  TNumFld& Kmtl() const { return *FKmtl; }
  TPanel& HeatSoak2Panel() const { return *FHeatSoak2Panel; }
  TCheckFld& HeatX_2() const { return *FHeatX_2; }
  TNumFld& AGmtl_2() const { return *FAGmtl_2; }
  TNumFld& FCds_2() const { return *FFCds_2; }
  TNumFld& Mmtl_2() const { return *FMmtl_2; }
  TNumFld& Cpmtl_2() const { return *FCpmtl_2; }
  TNumFld& Lmtl_2() const { return *FLmtl_2; }
  TNumFld& Kmtl_2() const { return *FKmtl_2; }
  TTabSheet& HeatSinkTSheet() const { return *FHeatSinkTSheet; }
  TPageControl& HeatSinkPageControl() const { return *FHeatSinkPageControl; }
  TTabSheet& HeatSinkFlow2TSheet() const { return *FHeatSinkFlow2TSheet; }
  TCheckFld& HeatSinkFlow1EnabledCheckFld() const { return *FHeatSinkFlow1EnabledCheckFld; }
  TCheckFld& HeatSinkFlow2EnabledCheckFld() const { return *FHeatSinkFlow2EnabledCheckFld; }
  TNumGrid& Flow1HeatSinkNumGrid() const { return *FFlow1HeatSinkNumGrid; }
  TNumGrid& Flow2HeatSinkNumGrid() const { return *FFlow2HeatSinkNumGrid; }
  TComboBoxFld& Flow1HeatSinkControlComboBox() const { return *FFlow1HeatSinkControlComboBox; }
  TComboBoxFld& Flow2HeatSinkControlComboBox() const { return *FFlow2HeatSinkControlComboBox; }
  TTabSheet& VarGeomTSheet() const { return *FVarGeomTSheet; }
  TCheckFld& ApplyVarGeomSchedule() const { return *FApplyVarGeomSchedule; }
  TGroupBox& VarGeomScheduleGbox() const { return *FVarGeomScheduleGbox; }
  TGroupBox& VarGeomEffectsGbox() const { return *FVarGeomEffectsGbox; }
  TNumGrid& VarGeomGrid() const { return *FVarGeomGrid; }
  TTabSheet& BleedsTSheet() const { return *FBleedsTSheet; }
  TNumGrid& BleedsGrid() const { return *FBleedsGrid; }
  TComboBoxFld& BleedTypeComboBox() const { return *FBleedTypeComboBox; }
  // Output boxes (page "Output"), see OutputDataTo.
  TCheckFld& Ostatnrs() const { return *FOstatnrs; }
  TCheckFld& Optin() const { return *FOptin; }
  TCheckFld& Optout() const { return *FOptout; }
  TCheckFld& Opsin() const { return *FOpsin; }
  TCheckFld& Opsout() const { return *FOpsout; }
  TCheckFld& Opr() const { return *FOpr; }
  TCheckFld& Odp() const { return *FOdp; }
  TCheckFld& Ottin() const { return *FOttin; }
  TCheckFld& Ottout() const { return *FOttout; }
  TCheckFld& Otsin() const { return *FOtsin; }
  TCheckFld& Otsout() const { return *FOtsout; }
  TCheckFld& Odt() const { return *FOdt; }
  TCheckFld& Otr() const { return *FOtr; }
  TCheckFld& Owin() const { return *FOwin; }
  TCheckFld& Owout() const { return *FOwout; }
  TCheckFld& Owcin() const { return *FOwcin; }
  TCheckFld& Omach() const { return *FOmach; }
  TCheckFld& Ov() const { return *FOv; }
  TCheckFld& Oa() const { return *FOa; }
  TCheckFld& OHSin() const { return *FOHSin; }
  TCheckFld& OHSout() const { return *FOHSout; }
  TCheckFld& Odhds() const { return *FOdhds; }
  TCheckFld& ORH() const { return *FORH; }
  TCheckFld& Ovoldyn() const { return *FOvoldyn; }
  TCheckFld& OHeatX() const { return *FOHeatX; }
  TCheckFld& Oheatsink() const { return *FOheatsink; }
  TCheckFld& Odeterioration() const { return *FOdeterioration; }
  TCheckFld& OGCin() const { return *FOGCin; }
  TCheckFld& OGCout() const { return *FOGCout; }
  TCheckFld& OCpGmRhoRin() const { return *FOCpGmRhoRin; }
  TCheckFld& OCpGmRhoRout() const { return *FOCpGmRhoRout; }
  TCheckFld& ORNIRein() const { return *FORNIRein; }
  TCheckFld& ORNIReout() const { return *FORNIReout; }
  TCheckFld& Owbleed() const { return *FOwbleed; }
  TCheckFld& Owfrac() const { return *FOwfrac; }
  TCheckFld& Otbleed() const { return *FOtbleed; }
  TCheckFld& Ohbleed() const { return *FOhbleed; }
  TCheckFld& Opbleed() const { return *FOpbleed; }
  TCheckFld& Omapscalefact() const { return *FOmapscalefact; }
  TCheckFld& Omappars() const { return *FOmappars; }
  TCheckFld& Ounscaledmappars() const { return *FOunscaledmappars; }
  // Read from older projects only.
  TStringFld& MapFileNameFld() const { return *FMapFileNameFld; }
  TRadioBtnFld& MapLocalRadioBtnFld() const { return *FMapLocalRadioBtnFld; }
  TRadioBtnFld& MapFileRadioBtnFld() const { return *FMapFileRadioBtnFld; }
  TStringFld& MapNameFld() const { return *FMapNameFld; }
  TCheckFld& ResetMapSFCheckFld() const { return *FResetMapSFCheckFld; }
  TRadioGrpFld& MapInterpolType() const { return *FMapInterpolType; }
  // The Nusselt expressions of the heat sink tables are checked with it on OK.
  TJzParser HeatSinkNusseltParser;

  // ---- new virtual operations, in slot order
  virtual void SetMapCurveOutput() {}
  virtual void ReSetMapCurveOutput() {}
  // Labels and parameter kinds of the exit fields by the exit static option.
  virtual void SetExitAreaCaptions();
  // A TBleed of the model for every bleed row of a type other than "None"; false when the user
  // cancels at a missing bleed control.
  virtual bool AddBleeds();
  // The bleed control an "Externally Controlled" bleed of number Nr reads: the last control on
  // the panel whose "Bleed nr" is Nr; null when none.
  static TVyncompform* BleedControlOfNr(const TModelform& M, int Nr);
  // Whether a bleed row of the table gives a bleed of number Nr (a type other than "None"): what
  // AddBleeds makes of it, known before any run builds it.
  bool GivesBleed(int Nr) const;
  virtual void SetOutputOptionsFromList(bool DoSetMapParms);
  // Material temperature Tmat lags behind Tgas (time constant Tau); Qht = U AG (Tmat - Tgas) is
  // the heat from the metal into the gas. The design references are those of the flow (flow 1:
  // Wgashtdes, Cpgasavgdes; flow 2: Wgashtdes_2, Cpgasavgdes_2).
  virtual void CalcHeatSoak(TCalcMode Mode, int TFnr, double W, double Tgas, double AG,
                            double FCdes, double M, double Cm, double L, double K,
                            const TGasComposition& Composition, double& Wgasdes,
                            double& Cpgasdes, double& Tmat, double& Qht, double& Tau, double& U,
                            double& FC);
  // The exit temperature with the soaked heat added (transients only); false after a message.
  virtual bool CalcHeatSoakageEffect(TCalcMode Mode, int TFnr, double W, double Tgas, double AG,
                                     double FCdes, double M, double Cm, double L, double K,
                                     TGasconditions& InCond, TGasconditions& OutCond,
                                     TGasconditions& AvgCond, double& Wgasdes, double& Cpgasdes,
                                     double& Tmat, double& Qht, double& Tau, double& U,
                                     double& FC);
  virtual void GetInputConditionsFromLinkedComponents(TCalcMode Mode);
  virtual void GetOutputOptionsFromLinkedComponents();
  void SetStationAndCompositionParIDs(TOutputTarget OutputTarget) override;
  void Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) override;
  virtual void OutputUnscaledMapParsTo(TOutputTarget OutPutTarget);
  virtual void VarGeometryDataToLines(TStrings& Lines);
  virtual void GasDynHXToLines(TStrings& Lines);
  virtual void MapDataToLines(TStrings& Lines);
  virtual void SetINOutputOptionsInLinkedComps();
  std::string GasPathStationNrList() override;
  // An exit station: the number of its connection point.
  std::string StationSource(const std::string& Station) override;
  // 'the "Caption" field on its "Page" page', for a field that holds a station name.
  static std::string StationFieldSource(const TControlBase& Field, const std::string& Caption);
  // Copies Aexit1/Aexit2 into A, Mach or V of Out1/Out2 by the exit static option.
  virtual void GetExitStaticInput();
  // Exit statics; design point: by the chosen area, Mach number or velocity (the areas found are
  // kept in Aexit1des/Aexit2des); off-design: by the areas held in Out1.A/Out2.A.
  virtual bool CalcStaticExitProps(TCalcMode AMode);
  // The subclass has a standard map that InitMaps prepares through Map1ControlFrame.
  virtual bool UseStdMap() { return false; }

  // ---- overridden
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  void InitializeControlStates() override;
  void AfterLoad() override;
  void AfterModelLoad() override;
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcEnd(TCalcMode Mode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  // The heat sink tables show what the last point found for each heat sink.
  bool RunComputes(const TControlBase& Field) const override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void DesignDataToLines(TStrings& Lines) override;
  void DeteriorationDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void AddMeasurementsAndConditions() override;
  void InitializeMapControls() override;
  bool InitMaps() override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  const TPublishedProperties* PublishedProperties() const override;

  // Why an off-design evaluation reads no map of the components that read one only where the
  // model needs off-design maps (TModelform::NeedODmaps); empty where it does. What such a map's
  // look-up takes (its input scale factors) is then read by nothing.
  std::string ODMapsUnreadWhy() const;
  // Whether a gas path component of the model gives a bleed of number Nr (true outside a model:
  // nothing to tell).
  bool BleedGivenInModel(int Nr) const;
  // The fraction of bleed Nr that this component's tables take (cooling flows, in-flows: the rows
  // the run start checks against the bleed), and the sum of it over the model's gas path.
  virtual double BleedFractionTaken(int /*Nr*/) const { return 0; }
  double BleedFractionTakenInModel(int Nr) const;

  // ---- services for subclasses
  // Ratio of specific heats at Ts (Tt when Ts < 1e-14); NaN (not computed) for an empty
  // composition.
  double GasioGamma(const TGasconditions& GC) const;
  // Ps / (R Ts); NaN (not computed) for an empty composition or Ts < 1e-14 (the point does not
  // calculate the station's statics).
  double GasioRho(const TGasconditions& GC) const;
  // Dynamic viscosity at Ts, Pa s; NaN (not computed) before the design point, for an empty
  // composition or Ts < 1e-14.
  double GasioMu(const TGasconditions& GC) const;
  // Reynolds number per metre at standard conditions scaled by RNI and V, 1/m; NaN before the
  // design point.
  double GasioRe1(const TGasconditions& GC) const;
  // Two entries and an exit, or two exits and an entry (by the neighbours on the links).
  bool UseSecondInOutPars() const;
  // A station has a neighbour on its link (In1: the panel's Cin1, ...). A subclass may count a
  // station as linked that has no component behind it (the intercooler's coolant).
  virtual bool StationLinked(TLinktype Link) const;
  // Map scale factors SF[iSFeta], SF[iSFwc]; without a map a Vynexception naming the component.
  double GetSFEta() const;
  double GetSFwc() const;
  void SetSFEta(double Value);
  void SetSFwc(double Value);
  // Map modifier in percent (adaptive model: AMap's SFdeter; deteriorated off-design: the field).
  double GetMapModPercentage(const TMap* AMap, int SFindex, TNumFld& AMapmodFld) const;
  // Ps, Ts, V and Mach of GC for a flow through area A (GC.A is not set); false after a message
  // (ErrorText + the component) for A < 1e-12 or when the kernel fails.
  bool SetStaticConditions(TGasconditions& GC, double A, const std::string& ErrorText);
  // Chemical equilibrium of an exit station at its enthalpy, and its statics by Option (none by
  // default: CalcEnd finds them by the exit area); a failure is logged by the model with the
  // component's warning text and help context, and gives false.
  bool ExitEquilibrium(TCalcMode Mode, TGasconditions& GC, TStaticSpecOption Option = ssoNone,
                       double Value = 0);
  // The Rayleigh loss of heat addition in a duct of cross area A: Out.Pt, Ps, Ts, Mach and V from
  // In (Ps, Ts, Mach, Pt) and Out (W, H, Tt, Composition, Pt after the ordinary loss).
  bool CalcFundamentalDp(const TGasconditions& In, TGasconditions& Out, double A);
  // Mass and energy stored in the component's gas volume Vol (transients): the exit flow Wout,
  // temperature Tout and enthalpy Hout, and the storage rate Mdot. FARin and FARout are not used.
  bool CalcVdynamics(TCalcMode Mode, int TderivFnrP, int TderivFnrU, double Vol, double Q,
                     double Tin, double RHin, double Pin, double Win, double FARin, double Pout,
                     double FARout, const TGasComposition& CompositionIn,
                     const TGasComposition& CompositionOut, double& Tout, double& Hout,
                     double& Wout, double& AMdot, bool AllowNegExitFlow);
  // Heat Q (W) from the heat sinks listed in Grid (one of the two heat sink tables) into the flow
  // at the average conditions AvgCond; with AddToHeatSinks the heat sinks are charged. Raises
  // Vynexception with the row's message when a row cannot be calculated.
  void CalcQheatsink(TNumGrid& Grid, TGasconditions& AvgCond, const TGasconditions& InCond,
                     const TGasconditions& OutCond, double& Q, bool AddToHeatSinks);
  static double HXFilmCoefficient(double FCdes, double CpRatio, double WRatio);
  double TmaterialTau(TCalcMode Mode, double W, double Tgas, double AG, double FCdes, double M,
                      double Cm, double L, double K, const TGasComposition& Composition,
                      double& Wgasdes, double& Cpgasdes, double& U, double& FC);
  // The model's iteration accuracy (0.001 without a model).
  double Acrcy() const;
  // The component's identification for messages, made once per run.
  const std::string& ErrLoc();
  // The same naming the station at a link as well (", station 7", or ", exit 1" without a station
  // number): for the messages of a station's gas state. Made again only when either changed.
  const std::string& StationLoc(TLinktype Link);
  // Num / Den; a Vynexception "<What> is zero in <component>" for |Den| < 1e-14 (and "... is not
  // a number ..." for a Den that is not finite).
  double Divide(double Num, double Den, const char* What);
  // A Vynexception "<What> is not a number in <component>" unless Value is finite.
  void CheckFiniteResult(double Value, const char* What);
  // A cell of a heat sink table is read-only (the view draws those blue; selecting a column
  // applies the rule to it).
  bool HeatSinkNumGridCellReadOnly(const TNumGrid& Grid, int ACol, int ARow) const;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  void ExitStaticOptionCBoxFldChange();
  void MapOptionsRadioGrpFldClick() { InitializeMapControls(); }
  void KmtlUnitSystemChange(TNumFld& Fld);
  void OmapparsClick() { SetMapCurveOutput(); }
  void HeatSinkNusseltParserCheckVariable(TCustomParser* Sender, const std::string& Sname,
                                          bool& CheckOK, bool& VarIsNull);
  // A new bleed row: its number is its row index, its type "None".
  void BleedsGridNewRow(int ARow);

 protected:
  // Entry Nr of the model's transfer function list; null without a model or for Nr out of range.
  TTransferfunction* TransFunction(int Nr) const;
  // Shaft <- the model's shaft of that (trimmed) ID: the one another component made, given the
  // design speed Ndes when it has none yet, else a new one on the model. False after a message
  // for a blank ID; Shaft stays null outside a model.
  // Given names how this component gives the shaft Ndes: a turbomachine, whose map scales with
  // its design speed. It gives the shaft its design speed also over one that only a follower
  // gave (Given empty: a component that turns with the shaft at whatever speed it has, whose
  // Ndes stands in only while no turbomachine is on the shaft); a shaft another turbomachine gave
  // a different design speed is refused, naming both: one shaft turns at one speed, and its
  // design speed is what every component's speed, torque and power off design are taken from.
  bool BindShaft(std::string_view ShaftID, double Ndes, TShaft*& Shaft,
                 const std::string& Given = {});
  // False after a message naming the station and quantity when an exit value is not a number.
  bool CheckFinite(const TGasconditions& GC, const char* Station);
  // The model the component is in; null outside one.
  TModelform* Model() const { return OwningModelForm(); }
  // A numeric field of the form in Parent: caption, kind (ptNone: none), value, bounds.
  TNumFld& AddNumFld(TControlBase* Parent, const char* Name, const char* Caption, TParType Kind,
                     double Default, double Min, double Max);
  // Adds one output value (SI) in the component's unit system; nothing outside a model.
  void AddOutput(TOutputTarget Target, std::string_view Name, double Value, TParType Kind);
  // The exit static option ("Area", "Mach", "Velocity").
  TStaticSpecOption ExitStaticOption() const;
  // The heat sink tables as read at the start of a run (and written back, with the computed
  // columns, after every converged point).
  struct THeatSinkRow {
    int Row = 0;
    std::string Name;                // column 0, trimmed
    bool User = false;               // column 17: Q_total given
    THeatSinkform* Sink = nullptr;   // the heat sink named, when it is one
    bool NotAHeatSink = false;       // the name is a component of another kind
    double Aht = 0, Aflow = 0, Dre = 0, kgas = 0, dmat = 0, kmat = 0, Eps = 0, Quser = 0;
    TNusseltExpression Nusselt;      // column 7
    // Results of the last calculation: columns 4, 6, 8, 11, 12, 14, 15, 16.
    double Re = 0, Pr = 0, Nu = 0, htotal = 0, Qconvcond = 0, Twall = 0, Qrad = 0, Q = 0;
  };
  struct THeatSinkTable {
    TNumGrid* Grid = nullptr;
    bool Prepared = false;
    std::vector<THeatSinkRow> Rows;
  };
  THeatSinkTable& HeatSinkTableOf(TNumGrid& Grid);
  void PrepareHeatSinkTable(THeatSinkTable& T);
  void WriteHeatSinkResults(THeatSinkTable& T);
  // The bleed rows AddBleeds turned into bleeds: the row and the bleed's number. The bleeds are
  // the model's (it frees them); they are found again by number.
  struct TBleedRow {
    int Row = 0;
    int Nr = 0;
  };
  std::vector<TBleedRow> FBleedRows;
  TBleed* BleedOfRow(const TBleedRow& R) const;
  // The component's bleeds taken from the flow FlowIn, with the component's specific enthalpy
  // rise dH and pressure rise dP (and polytropic efficiency; 1e-14 or less: none) at their
  // positions: sets the five bleed sums (Wtotbleed .. dWHbleed). False after a bleed's message.
  bool CalcBleeds(TCalcMode Mode, const TGasconditions& FlowIn, double dH, double dP,
                  double EtaPolytropic);

 private:
  void CreateOutputBoxes();
  void SetupHeatSinkGrid(TNumGrid& G);
  void HeatSinkGridCellChange(TNumGrid& G, int ACol, int ARow);
  void SetupBleedsGrid();
  void GetEntry(TVyncomp* Neighbour, TLinktype OtherSide, TGasconditions& Entry,
                TGasconditions& EntryDes, TCalcMode Mode);
  template <class TAdd>
  void StationOutputs(TAdd&& Add, TOutputTarget Target, bool In);

  TGroupBox* FExitStaticGroupBox;
  TNumFld *FAexit1, *FAexit2;
  TComboBoxFld* FExitStaticOptionCBoxFld;
  TTabSheet* FMapTSheet;
  TRadioGrpFld* FMapOptionsRadioGrpFld;
  TMapControlFrame* FMap1ControlFrame;
  TGroupBox* FMapModGbox;
  TNumFld* FdWcperc;
  TTabSheet* FVoldynTSheet;
  TCheckFld* FVoldyn;
  TNumFld* FVolume;
  TGroupBox* FVoldyn2Gbox;
  TCheckFld* FVoldyn2;
  TNumFld* FVolume2;
  TTabSheet* FHeatSoakTSheet;
  TCheckFld* FHeatX;
  TGroupBox* FHeatSoakGbox;
  TNumFld *FAGmtl, *FFCds, *FMmtl, *FCPmtl, *FLmtl, *FKmtl;
  TPanel* FHeatSoak2Panel;
  TCheckFld* FHeatX_2;
  TNumFld *FAGmtl_2, *FFCds_2, *FMmtl_2, *FCpmtl_2, *FLmtl_2, *FKmtl_2;
  TTabSheet* FHeatSinkTSheet;
  TPageControl* FHeatSinkPageControl;
  TTabSheet *FHeatSinkFlow1TSheet, *FHeatSinkFlow2TSheet;
  TCheckFld *FHeatSinkFlow1EnabledCheckFld, *FHeatSinkFlow2EnabledCheckFld;
  TNumGrid *FFlow1HeatSinkNumGrid, *FFlow2HeatSinkNumGrid;
  TComboBoxFld *FFlow1HeatSinkControlComboBox, *FFlow2HeatSinkControlComboBox;
  TTabSheet* FVarGeomTSheet;
  TCheckFld* FApplyVarGeomSchedule;
  TGroupBox *FVarGeomScheduleGbox, *FVarGeomEffectsGbox;
  TNumGrid* FVarGeomGrid;
  TTabSheet* FBleedsTSheet;
  TNumGrid* FBleedsGrid;
  TComboBoxFld* FBleedTypeComboBox;
  TCheckFld* FOstatnrs;
  TCheckFld *FOptin, *FOptout, *FOpsin, *FOpsout, *FOpr, *FOdp, *FOttin, *FOttout, *FOtsin,
      *FOtsout;
  TCheckFld *FOdt, *FOtr, *FOwin, *FOwout, *FOwcin, *FOmach, *FOv, *FOa, *FOHSin, *FOHSout;
  TCheckFld *FOdhds, *FORH, *FOvoldyn, *FOHeatX, *FOheatsink, *FOdeterioration, *FOGCin, *FOGCout,
      *FOCpGmRhoRin, *FOCpGmRhoRout;
  TCheckFld *FORNIRein, *FORNIReout, *FOwbleed, *FOwfrac, *FOtbleed, *FOhbleed, *FOpbleed,
      *FOmapscalefact, *FOmappars, *FOunscaledmappars;
  TGroupBox* FMapStorageGroupBox;
  TStringFld* FMapFileNameFld;
  TRadioBtnFld *FMapLocalRadioBtnFld, *FMapFileRadioBtnFld;
  TStringFld* FMapNameFld;
  TCheckFld* FResetMapSFCheckFld;
  TRadioGrpFld* FMapInterpolType;

  std::vector<std::unique_ptr<THeatSinkTable>> FHeatSinkTables;  // one per table used
  // The station number texts of the links In1, In2, Out1, Out2 as last made.
  struct TStationText {
    double Nr = 0;
    bool Valid = false;
    std::string Text;
  };
  std::array<TStationText, 4> FStationTexts;
  const std::string& StationText(TLinktype Link);
  std::string FErrLoc;          // IDstr, made at CalcInit
  struct TStationLoc {
    std::string Base, Station, Text;
  };
  std::array<TStationLoc, 4> FStationLocs;  // StationLoc of In1, In2, Out1, Out2
  std::string FVolDynLoc;       // FErrLoc + " (Vol.dyn.iteration)"
};

// ---- published values of the gas path components ------------------------------------------------

// A property backed by the numeric field Field of the form class TForm: reads its value and
// writes it, with Clamp kept within the field's bounds.
template <class TForm>
void AddNumFldProperty(TPublishedProperties& P, std::string Name, TNumFld* TForm::*Field,
                       bool Clamp) {
  P.AddFloat(
      std::move(Name),
      [Field](const TVyncompform& F) { return (static_cast<const TForm&>(F).*Field)->Value(); },
      [Field, Clamp](TVyncompform& F, double V) {
        TNumFld& Fld = *(static_cast<TForm&>(F).*Field);
        if (Clamp)
          Fld.SetValue_inside_MinMax(V);
        else
          Fld.SetValue(V);
      },
      "Double",
      [Field](const TVyncompform& F) -> TNumFld& { return *(static_cast<const TForm&>(F).*Field); });
}

// Where a calculation reads scale factor Index of the map M (TReadWatch); null without a map.
inline const void* ScaleFactorKey(const TMap* M, int Index) {
  return M ? static_cast<const void*>(&M->SF[Index]) : nullptr;
}

// A property backed by the scale factor Index of the map MapOf gives of the form class TForm
// (named explicitly: Index may be a member of a base class).
template <class TForm, class TMapOf>
void AddScaleFactorProperty(TPublishedProperties& P, std::string Name, TMapOf MapOf,
                            std::type_identity_t<int TForm::*> Index) {
  P.AddFloat(
      std::move(Name),
      [MapOf, Index](const TVyncompform& F) {
        const TForm& Form = static_cast<const TForm&>(F);
        return MapOf(Form).SF[Form.*Index];
      },
      [MapOf, Index](TVyncompform& F, double V) {
        const TForm& Form = static_cast<const TForm&>(F);
        MapOf(Form).SF[Form.*Index] = V;
      });
  const std::string& Added = P.Items().back().Name;
  P.ReadAt(Added, [MapOf, Index](const TVyncompform& F) {
    const TForm& Form = static_cast<const TForm&>(F);
    return ScaleFactorKey(&MapOf(Form), Form.*Index);
  });
}

}  // namespace vyn
