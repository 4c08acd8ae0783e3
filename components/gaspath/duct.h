// The pressure-loss duct base and the duct.
//
// TGasioductform is the base of every component that passes one or two gas flows through with a
// total pressure loss (ducts, heat exchangers, recuperators, intercoolers, the rotating duct). Per
// flow it holds a relative loss dPt/Pt, by option:
//   0 the design value, off design scaled with the square of the corrected flow:
//       dPrel = (Wc/Wc_des)^2 dPrel_des
//   1 the design value at the design point, an off-design value otherwise;
//   2 a loss map dPrel(Wc), scaled through the design point and divided by the map's Reynolds
//     factor.
// CalcFlow takes one flow from entry to exit, in the order of the physics:
//   pressure loss -> bleed in-flows mixed in -> heat Q and the component's bleeds (energy balance
//   W_out H_out = W_in H_in + W_bleedin H_bleedin + Q - W_bleed H_bleed) -> fundamental (Rayleigh)
//   loss of the heat addition -> chemical equilibrium -> exit temperature iterated with heat
//   soakage, heat sinks and volume dynamics.
// The base itself computes no flow: each subclass calls CalcFlow for its flows.
//
// TDuctForm is the plain duct: one flow, heat input, bleed in-flows taken from other components'
// bleeds, and an exit area of its own off design.
//
// Units: SI; heat flux fields show kW and hold W.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "components/gaspath/giocomp.h"

namespace vyn {

class TGasioductform : public TGasiocompform {
 public:
  explicit TGasioductform(TVyncomp* AOwner);
  ~TGasioductform() override;
  std::string ClassName() const override { return "TGasioductform"; }

  // ---- fields
  std::unique_ptr<TMap1in_1out> MapDp1, MapDp2;   // the loss maps of flow 1 and 2
  int iSFdp = 2;                                  // the loss scale factor of a loss map
  double dPtrelaerodyn1 = 0, dPtrelaerodyn2 = 0;  // relative losses at the present point
  TGasComposition OverallInFlowGasComposition{};  // the mixture of all bleed in-flows

  // ---- controls
  TGroupBox& DprelGbox() const { return *FDprelGbox; }
  TNumFld& dprel1des() const { return *Fdprel1des; }
  TNumFld& dprel2des() const { return *Fdprel2des; }
  TTabSheet& FlowDp1TSheet() const { return *FFlowDp1TSheet; }
  TTabSheet& FlowDp2TSheet() const { return *FFlowDp2TSheet; }
  TRadioGrpFld& DpOptions1() const { return *FDpOptions1; }
  TRadioGrpFld& DpOptions2() const { return *FDpOptions2; }
  TNumFld& Dprel1() const { return *FDprel1; }
  TNumFld& Dprel2() const { return *FDprel2; }
  TCheckFld& CalcDp1Fund() const { return *FCalcDp1Fund; }
  TCheckFld& CalcDp2Fund() const { return *FCalcDp2Fund; }
  TNumFld& A1() const { return *FA1; }
  TNumFld& A2() const { return *FA2; }
  TNumFld& WcDp1mapdes() const { return *FWcDp1mapdes; }
  TNumFld& WcDp2Mapdes() const { return *FWcDp2Mapdes; }
  TMapControlFrame& PressLossMapFlow1ControlFrame() const {
    return *FPressLossMapFlow1ControlFrame;
  }
  TMapControlFrame& PressLossMapFlow2ControlFrame() const {
    return *FPressLossMapFlow2ControlFrame;
  }
  TLabel& Dp1NoteLabel() const { return *FDp1NoteLabel; }
  TLabel& Dp2NoteLabel() const { return *FDp2NoteLabel; }
  TStringFld& Dp1MapFilenameFld() const { return *FDp1MapFilenameFld; }
  TStringFld& Dp2MapFilenameFld() const { return *FDp2MapFilenameFld; }

  // ---- the flow path
  // Relative loss dPtrelaerodyn of one flow by its option; Outcond.Pt = (1 - loss) Incond.Pt.
  // False after the map's message.
  bool CalcDp(TCalcMode aMode, TGasconditions& Incond, TGasconditions& Outcond,
              TGasconditions& Inconddes, double& SFdP, double& SFwcdpmap, double& dPtrelaerodyn,
              int DpOptions, TMap1in_1out* MapDp, double dprel, double dpreldes, double wcdpmapdes);
  // One flow from Incond to Outcond (see the top of the file). Flownr (1 or 2) picks the flow's
  // heat sink table, heat soakage references and temperature ratio; the transfer function numbers
  // are the flow's heat soakage lag and volume dynamics derivatives; AGmtl .. Kmtl its heat soak
  // data; Qhx the heat added (W); Thsink .. FChs receive the heat soakage results, AnMdot the
  // mass stored. False after the message of the step that failed.
  bool CalcFlow(TCalcMode aMode, int Flownr, int HsTFnr, int VoldTFnr1, int VoldTFnr2,
                bool CalcHeatSoakage, bool CalcDpfund, bool CalcVdyn, int DpOptions,
                TMap1in_1out* MapDp, double Afundploss, double Vol, double Qhx, double AGmtl,
                double FCds, double Mmtl, double Cpmtl, double Lmtl, double Kmtl,
                double Wbleedintot, double WHbleedintot, double dprel, double dpreldes,
                double wcdpmapdes, const TGasComposition& AOverallInFlowGasComposition,
                TGasconditions& Incond, TGasconditions& Outcond, TGasconditions& Inconddes,
                double& Thsink, double& Qhsink, double& Tauhs, double& Uhs, double& FChs,
                double& SFdP, double& SFwcdpmap, double& dPtrelaerodyn, double& AnMdot);

  // ---- overridden
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  std::string LimitDecidedPoint() override;
  bool InitMaps() override;
  void InitializeControlStates() override;
  void InitializeMapControls() override;
  void SetMapCurveOutput() override;
  void ReSetMapCurveOutput() override;
  void OutputDataTo(TOutputTarget Target) override;
  void DesignDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  const TPublishedProperties* PublishedProperties() const override;

 protected:
  // Whether the bleed grid holds bleeds to compute (more than one data row, or one of a type).
  bool BleedsToCompute() const;
  std::string FDpMapLoc;  // where loss map failures happened, made at CalcInit

 private:
  // The exit flow the volume dynamics gave where the pass took none instead (a flow back into the
  // duct, which its calculation does not describe), and the flow's number; NaN: none this pass.
  double FBackflowHeld = NAN;
  int FBackflowNr = 0;
  TGroupBox* FDprelGbox;
  TNumFld *Fdprel1des, *Fdprel2des;
  TTabSheet *FFlowDp1TSheet, *FFlowDp2TSheet;
  TRadioGrpFld *FDpOptions1, *FDpOptions2;
  TNumFld *FDprel1, *FDprel2;
  TCheckFld *FCalcDp1Fund, *FCalcDp2Fund;
  TNumFld *FA1, *FA2, *FWcDp1mapdes, *FWcDp2Mapdes;
  TMapControlFrame *FPressLossMapFlow1ControlFrame, *FPressLossMapFlow2ControlFrame;
  TLabel *FDp1NoteLabel, *FDp2NoteLabel;
  TStringFld *FDp1MapFilenameFld, *FDp2MapFilenameFld;
  TRadioBtnFld *FDp1MapLocalRadioBtn, *FDp1MapFileRadioBtn, *FDp2MapLocalRadioBtn,
      *FDp2MapFileRadioBtn;
  std::string FFundAreaText[2];  // the fundamental loss's message for a missing area, per flow
};

class TDuctForm : public TGasioductform {
 public:
  explicit TDuctForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TDuctForm"; }

  // ---- fields
  double Wbleedin = 0;      // kg/s, the last in-flow
  double Wbleedintot = 0;   // kg/s, all bleed in-flows
  double WHbleedintot = 0;  // W, their enthalpy flow

  // ---- controls
  TNumFld& ODexitareaFld() const { return *FODexitareaFld; }
  TNumFld& QinFld() const { return *FQinFld; }
  TNumFld& QindesFld() const { return *FQindesFld; }
  TNumGrid& BleedinFlowGrid() const { return *FBleedinFlowGrid; }
  TCheckFld& Owbleedintot() const { return *FOwbleedintot; }
  TCheckFld& Oqin() const { return *FOqin; }

  // The in-flows refer to existing bleeds whose fractions taken add up to at most 1; false after
  // the model's message.
  bool CheckBleedinflows();
  double BleedFractionTaken(int Nr) const override;

  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcStaticExitProps(TCalcMode AMode) override;
  void OutputDataTo(TOutputTarget Target) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  const TPublishedProperties* PublishedProperties() const override;

 private:
  // The in-flow rows as read at the start of a run.
  struct TInflow {
    int Row = 0;
    int BleedNr = 0;
    double Fraction = 0;
  };
  std::vector<TInflow> FInflows;
  TNumFld *FODexitareaFld, *FQinFld, *FQindesFld;
  TNumGrid* FBleedinFlowGrid;
  TCheckFld *FOwbleedintot, *FOqin;
};

}  // namespace vyn
