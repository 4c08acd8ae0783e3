// The two-stream heat exchanger base: the recuperator (two gas path flows) and the intercooler (a
// gas path flow and a coolant) derive from it.
//
// Heat flows from flow 1 to flow 2 when positive. The design point fixes the design heat flux by
// one of four given quantities (the heat flux, the temperature change or exit temperature of the
// flow met first, or the effectiveness, which a design state iterates), and from it the design
// effectiveness
//     eps_des = Q_des / Q_max,  Q_max = W_min-side x (H(T_in,hot) - H(T_in,cold))
// Off design the effectiveness is fixed or read from a two-input map over the heat capacity rates
// W Cp of the two flows (scaled through the design point); the heat flux is
//     Q = eps x Q_max.
// The counter-flow relation gives the number of transfer units and the log-mean temperature
// difference dT_lm = Q / (NTU x W Cp_min):
//     NTU = eps / (1 - eps)                                       for C = W Cp_min / W Cp_max = 1
//     NTU = -ln((eps - 1) / (eps C - 1)) / (1 - C)                otherwise
// Optionally the wall between the streams is a heat sink: its mean temperature lags behind its
// steady-state value (the wall temperatures from the film coefficients of both sides), and the
// heat it takes up, D, is taken half from each stream: Q1 = -Q - D/2, Q2 = Q - D/2.
//
// Each stream's pressure loss, bleeds and volume dynamics are the duct base's; the subclasses call
// CalcFlow for their streams and CalcHeatFluxes for the transfer between them.
//
// Units: SI; heat flux fields show kW and hold W.
#pragma once

#include <optional>
#include <string>

#include "components/gaspath/duct.h"

namespace vyn {

class TFirstOrder;

class THeatExchangerform : public TGasioductform {
 public:
  explicit THeatExchangerform(TVyncomp* AOwner);
  std::string ClassName() const override { return "THeatExchangerform"; }

  // ---- fields
  int istate1 = 0, ierror1 = 0;            // "Q1" state and "Q1-Qstate1" error (0: none)
  int iEffdesstate = 0, iEffdeserror = 0;  // design effectiveness iteration (0: none)
  int iSFwcp1 = 1, iSFwcp2 = 2, iSFeffness = 3;  // scale factors of the effectiveness map
  int HXinternalHeatSinkTFnr = -1;               // the wall's lag in the model's list
  double Qdesinit = 0;    // W, scale of the heat flux states
  double Qdescalc = 0;    // W, design heat flux found
  double EffDes = 0;      // design effectiveness
  double EffMap = 0, WCp1map = 0, WCp2map = 0;  // map output and inputs at map scale
  double Eff = 0;         // present effectiveness
  double NTUhxsink = 0, Tauhxsink = 0, Uhxsink = 0;
  double Qstate1 = 0;     // W, heat into flow 1 as the state gives it
  double Tgaslnavg1 = 0, Tgaslnavg2 = 0;  // K, log-mean gas temperatures
  double FChxdes1 = 0, FChxdes2 = 0, FChx1 = 0, FChx2 = 0;  // film coefficients, W/(m2 K)
  double Cpgasdes1 = 0, Cpgasdes2 = 0;
  double Rc = 0;          // W Cp_min / W Cp_max
  double Qhxmaxstst = 0;  // W, largest heat flux the entries allow
  double Qstst = 0;       // W, steady-state heat flux
  double Tmathxavg_stst = 0, Tmathxavg = 0;  // K, wall mean temperature: steady and lagged
  double Tw1stst = 0, Tw2stst = 0;           // K, steady wall temperatures of both sides
  double DQwall = 0;      // W, heat taken up by the wall (D)
  double UA = 0;          // W/K, of the present pass

  // ---- controls
  TNumFld& EffNumFld() const { return *FEffNumFld; }
  TRadioGrpFld& QdesspecRGrpFld() const { return *FQdesspecRGrpFld; }
  TNumFld& Qdes() const { return *FQdes; }
  TNumFld& dTflow1des() const { return *FdTflow1des; }
  TNumFld& Texit1des() const { return *FTexit1des; }
  TNumFld& EffdesNumFld() const { return *FEffdesNumFld; }
  TCheckFld& DPresetQdesCheckFld() const { return *FDPresetQdesCheckFld; }
  TLabel& HeatFluxNoteLabel() const { return *FHeatFluxNoteLabel; }
  TNumFld& WCpMapDes1() const { return *FWCpMapDes1; }
  TNumFld& WCpMapDes2() const { return *FWCpMapDes2; }
  TTabSheet& InternalHeatSoakTSheet() const { return *FInternalHeatSoakTSheet; }
  TCheckFld& HeatX_internal() const { return *FHeatX_internal; }
  TNumFld& AeffhxFld() const { return *FAeffhxFld; }
  TNumFld& FChxratiodesFld() const { return *FFChxratiodesFld; }
  TNumFld& MhxwallFld() const { return *FMhxwallFld; }
  TNumFld& CphxwallFld() const { return *FCphxwallFld; }
  TNumFld& DwallhxFld() const { return *FDwallhxFld; }
  TNumFld& KhxwallFld() const { return *FKhxwallFld; }
  TNumFld& TauFactorFld() const { return *FTauFactorFld; }
  TCheckFld& Oeff() const { return *FOeff; }
  TCheckFld& Oq() const { return *FOq; }
  TCheckFld& Odq() const { return *FOdq; }
  TCheckFld& OTmatavg() const { return *FOTmatavg; }
  TCheckFld& Otgaslnavg() const { return *FOtgaslnavg; }
  TCheckFld& Ontu() const { return *FOntu; }
  TCheckFld& Otau() const { return *FOtau; }
  TCheckFld& OTwall() const { return *FOTwall; }
  TCheckFld& Ofc() const { return *FOfc; }
  TCheckFld& Oqstst() const { return *FOqstst; }
  TCheckFld& Otmatstst() const { return *FOtmatstst; }
  TCheckFld& Owcp() const { return *FOwcp; }

  // The effectiveness map (the base's Map).
  TMap2in_1out& EffectivenessMap() const { return *FEffectivenessMap; }

  // ---- new virtual operations, in slot order
  // The design effectiveness from the design heat flux; false after a message.
  virtual bool CalcEffdes();
  // Eff by the model option (design mode: CalcEffdes first); false after a message.
  virtual bool Calc_Effectiveness(TCalcMode Mode);
  // The heat transfer between the streams at their present entries and exits: Qstst, Q1, Q2,
  // NTU, log-mean temperatures, film coefficients and the wall; false after a message.
  virtual bool CalcHeatFluxes(TCalcMode aMode, bool HeatSinkEffect, double Aeff,
                              double FCratiodes, double Mwall, double Cpwall, double Dwall,
                              double Kwall, double Ftau);
  // The design heat flux while the design effectiveness is iterated.
  virtual void CalcQdes_for_specified_Eff();
  // The design heat flux from the given design quantity and the entry of the flow met first,
  // with the other fields of that choice; false after a message.
  virtual bool CalcQdes();

  // The field of the chosen design quantity is zero (never for the exit temperature).
  bool DesignHeatFluxIsZero() const;

  // ---- overridden
  void ResetComp() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool CalcNewStateStart(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  void AfterLoad() override;
  void InitializeControlStates() override;
  void InitializeMapControls() override;
  bool UseStdMap() override { return ModelOpt().ItemIndex() == 1; }
  void SetMapCurveOutput() override;
  void ReSetMapCurveOutput() override;
  void OutputDataTo(TOutputTarget Target) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void StateErrorDPInfoToLines(TStrings& Lines) override;
  void FormShow() override;
  const TPublishedProperties* PublishedProperties() const override;
  bool RunComputes(const TControlBase& Field) const override;
  // Also an off-design effectiveness below 0 or above 1, held at 0 or 1 in the last heat
  // transfer, and a heat flux held at what the other stream can take or give.
  std::string LimitDecidedPoint() override;

  // ---- handlers
  void QdesspecRGrpFldClick();
  void KhxwallFldUnitSystemChange();
  void WCpMapDes1UnitSystemChange();

 protected:
  // The component on the entry link of flow 1 / 2 was calculated in this evaluation.
  bool FeederCalculated(TLinktype Link) const;
  // The design heat flux is fixed on this call: a stream's feeding component is not calculated
  // yet (so the flow met first is known).
  virtual bool DesignHeatFluxDue() const;
  // The model's state / error Nr (1 and up); nothing without a model.
  double StateValue(int Nr) const;
  void SetError(int Nr, double Value);
  // The heat flux that scales an error or state: Q, else the design flows x 5e5, else 1000 W.
  static double HeatFluxScale(double Q, double W1, double W2);
  // A failure: the message (help context HelpCtx) and false.
  bool HXFailed(const std::string& Text, int HelpCtx);
  // EffDes from the design heat flux and the largest one; false after a message when there is no
  // flow to take or give heat.
  bool EffdesFromDesignHeatFlux();
  // False after a message when the design effectiveness E is below 0 (heat from the colder stream
  // to the hotter one; the message names the design quantity given) or above 1 (the cold stream
  // would leave hotter than the hot one enters), each beyond rounding; within it E is held to 0
  // to 1, the range of the design and off-design fields.
  bool DesignEffectivenessInRange(double& E);
  // The field of the design quantity given (QdesspecRGrpFld).
  const TNumFld& DesignSpecField() const;
  // Changes of total temperature, pressure and enthalpy, and the pressure ratios, of both streams.
  void SetStreamDifferences();
  // Which design quantity is given (QdesspecRGrpFld).
  int DesignSpec() const { return FQdesspecRGrpFld->ItemIndex(); }
  // The unit of the map design fields in a unit system (the intercooler shows one more digit).
  virtual void SetWCpMapDesUnits(TNumFld& Fld, TUnitSystem Us);

 private:
  TFirstOrder* WallLag() const;
  // The sign of a heat flux leaving the hotter entry (+1: from flow 1 to flow 2) at the design
  // heat flux's call, where the stream met first (flow 1 when Flow1First) is known.
  double HeatFlowDirection(bool Flow1First) const;
  // The exit enthalpy and temperature of flow E (entry E) after the design heat flux.
  bool FirstPassExit(const TGasconditions& E, double s, double Q, double& Texit);
  // Holds Qstst at the heat that brings either stream to the other's entry temperature (off
  // design, named by LimitDecidedPoint); at the design point such a heat flux fails by name.
  bool HoldHeatFluxWithinBothStreams(bool Design);

  TNumFld* FEffNumFld;
  TRadioGrpFld* FQdesspecRGrpFld;
  TNumFld *FQdes, *FdTflow1des, *FTexit1des, *FEffdesNumFld;
  TCheckFld* FDPresetQdesCheckFld;
  TLabel* FHeatFluxNoteLabel;
  TNumFld *FWCpMapDes1, *FWCpMapDes2;
  TTabSheet* FInternalHeatSoakTSheet;
  TCheckFld* FHeatX_internal;
  TNumFld *FAeffhxFld, *FFChxratiodesFld, *FMhxwallFld, *FCphxwallFld, *FDwallhxFld,
      *FKhxwallFld, *FTauFactorFld;
  TCheckFld *FOeff, *FOq, *FOdq, *FOTmatavg, *FOtgaslnavg, *FOntu, *FOtau, *FOTwall, *FOfc,
      *FOqstst, *FOtmatstst, *FOwcp;
  TMap2in_1out* FEffectivenessMap;  // the base's Map
  std::optional<double> FEffHeld;   // the effectiveness held at 0 or 1 in the last heat transfer
  double FQstreamHeld = 0;          // the heat flux held at a stream's limit (W); 0: none
  double FQstreamLimit = 0;         // that limit (W)
  int FQstreamHeldNr = 0;           // the stream that would have left beyond the other's entry
  std::string FEffMapLoc;           // made at CalcInit
};

}  // namespace vyn
