// The inlet: the first component of every gas path, and the inlet whose gas is a given
// composition instead of the ambient air.
//
// The entry state is the model's free stream (the flight conditions of the present evaluation);
// no upstream component is read. The exit is the entry brought to the total pressure
//     Pt_out = RR x Pt_in
// by the ram recovery factor RR (named PR on the form), at the entry's total temperature. The
// exit corrected flow Wc_out is the inlet's solver state, relative to design; the matching errors
// come from the components downstream. At the end of each evaluation the inlet computes its front
// statics, the ram drag RD = W x V_flight, the free-stream capture area A0 = W / (rho0 V_flight)
// and the capture ratio A0 / A_front, and adds them to the model's sums.
//
// Ram recovery by the model option:
//   0 "MIL-E-5008B standard": RR = SF x RRmil(M0), the standard curve scaled through the design
//     point (RRmil = 1 up to Mach 1, 1 - 0.075 (M0 - 1)^1.35 up to Mach 5, 800/(M0^4 + 935)
//     beyond);
//   1 "User specified PR": the design value at the design point, RRuser off design;
//   2 "User specified PR design only": the loss 1 - RR grows with the square of the corrected
//     flow, 1 - RR = (Wc/Wc_des)^2 (1 - RRdes);
//   3 "RR map": the ram recovery map over (flight Mach number, corrected flow), its loss scaled
//     through the design point and divided by the Reynolds factor of the map.
//
// Units: SI (Pa, K, kg/s, m2, m/s, N).
#pragma once

#include <string>

#include "components/gaspath/giocomp.h"
#include "model/modelintf.h"
#include "numfields/numgrid.h"

namespace vyn {

class TInlet : public TGasiocompform, public IInletForm {
 public:
  explicit TInlet(TVyncomp* AOwner);
  std::string ClassName() const override { return "TInlet"; }

  // ---- fields
  int istate1 = 0;             // the solver state: exit corrected flow / its design value
  double RR = 1;               // present pressure ratio
  int iSFmach = 1, iSFRR = 3;  // the map's Mach number and loss scale factors (iSFwc = 2)
  TGasconditions Outdes;       // the design exit
  double FreeStreamArea = 0;   // m2, A0
  double CaptureRatio = 0;
  double Macha = 0;             // flight Mach number
  double Vta = 0;               // m/s, flight true air speed
  double RD = 0;                // N, ram drag
  double dPreldes = 0;          // design relative loss of option 2
  double Minmap = 0;            // flight Mach number at map scale
  std::string TempAmbientHint;  // the flight conditions' hint while the inlet overrides it
  bool TempAmbientShowHint = false;

  // ---- controls
  TNumFld& RRuser() const { return *FRRuser; }
  TNumFld& Wdes() const { return *FWdes; }
  TNumFld& RRdes() const { return *FRRdes; }
  TNumFld& InletNr() const { return *FInletNr; }
  TNumFld& Ainletfront() const { return *FAinletfront; }
  TNumFld& Ps0des() const { return *FPs0des; }
  TNumFld& Ts0des() const { return *FTs0des; }
  TNumFld& Pt0des() const { return *FPt0des; }
  TNumFld& Mach0des() const { return *FMach0des; }
  TNumFld& MILStdRR() const { return *FMILStdRR; }
  TButton& SetPRdesToMILstdButton() const { return *FSetPRdesToMILstdButton; }
  // (The map design point fields "Wcmapdes" and "Minmapdes"; the base's Wcmapdes is a value.)
  TNumFld& WcmapdesFld() const { return *FWcmapdes; }
  TNumFld& MinmapdesFld() const { return *FMinmapdes; }
  TCheckFld& Ord() const { return *FOrd; }
  TCheckFld& OA0() const { return *FOA0; }
  TCheckFld& OCaptureRatio() const { return *FOCaptureRatio; }
  TStringFld& InletEntryStationNumber() const { return *FInletEntryStationNumber; }

  // ---- new virtual operations, in slot order
  // RR for model options beyond "RR map" (inlet kinds of their own); leaves RR here.
  virtual void MoreModelOptionsForMaps(TCalcMode /*Mode*/, double& /*ARR*/) {}
  // The design exit total pressure: RRdes x the entry's.
  virtual bool CalcExitTotalPressure(TCalcMode Mode, double& Pt);
  // Front statics: at the design point by Ainletfront (area, Mach number or velocity by the exit
  // static option), off design by the front area kept from the design point.
  virtual bool CalcInletEntryStaticProps(TCalcMode Mode, bool CheckMach);
  // The first model option's caption, with the design value it is scaled to.
  virtual void SetRRMILstdModelOptText();
  // The map's ram recovery at (Mach, Wc), both at map scale.
  virtual bool GetRRfromMap(TCalcMode Mode, double Mach, double Wc, double& ARR);

  // The MIL-E-5008B standard ram recovery at flight Mach number Mach.
  static double GetRRMILstd(double Mach);

  // ---- IInletForm
  int InletNumber() const override;

  // ---- overridden
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  void GetOutputOptionsFromLinkedComponents() override;
  void SetINOutputOptionsInLinkedComps() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcEnd(TCalcMode Mode) override;
  bool HasLink(TLinktype LinkType) override;
  bool CheckLinkForOutput(TLinktype LinkType, TGasioLinkPar Par) override;
  void Set_Station_and_Par_NumberStrings(TOutputTarget Target) override;
  std::string GasPathStationNrList() override;
  std::string StationSource(const std::string& Station) override;
  void SetDescrLabelCaption() override;
  bool UseStdMap() override { return ModelOpt().ItemIndex() == 3; }
  void OutputDataTo(TOutputTarget Target) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void InitializeControlStates() override;
  void InitializeMapControls() override;
  void SetMapCurveOutput() override;
  void ReSetMapCurveOutput() override;
  void FormShow() override;
  void OKbtnClick() override;
  const TPublishedProperties* PublishedProperties() const override;
  std::string PropUnusedWhy(const std::string& PropName) const override;

  // ---- handlers
  void SetPRdesToMILstdButtonClick();

 protected:
  // The model's present flight conditions; null outside a model or without conditions.
  const TAmbConditions* FreeStream() const;
  // Why the entry of this evaluation has no total state (set with the entry); Calc refuses it.
  std::string FreeStreamFault;
  // The real-gas option of the model's thermodynamic options.
  bool RealGasOption() const;
  // A failure of the inlet's calculation: the message (help context HelpCtx) and false.
  bool Failed(const std::string& Text, int HelpCtx);

 private:
  bool CalcRR(TCalcMode Mode);
  TNumFld *FRRuser, *FWdes, *FRRdes, *FInletNr, *FAinletfront;
  TNumFld *FPs0des, *FTs0des, *FPt0des, *FMach0des, *FMILStdRR;
  TButton* FSetPRdesToMILstdButton;
  TNumFld *FWcmapdes, *FMinmapdes;
  TCheckFld *FOrd, *FOA0, *FOCaptureRatio;
  TStringFld* FInletEntryStationNumber;
  bool FSavedAmbientHint = false;
  std::string FMapLoc;  // where map failures happened, made at CalcInit
};

// The inlet whose gas is a composition the user gives (in mass or volume percent per species),
// for the design point and off design.
class TCustomCompositionInlet : public TInlet {
 public:
  explicit TCustomCompositionInlet(TVyncomp* AOwner);
  std::string ClassName() const override { return "TCustomCompositionInlet"; }

  // ---- controls: "Design Composition" and "Composition" sheets
  TNumGrid& DesCompGrid() const { return *FDesCompGrid; }
  TNumGrid& CompGrid() const { return *FCompGrid; }
  TRadioGrpFld& DesSpecTypeRGroup() const { return *FDesSpecTypeRGroup; }
  TRadioGrpFld& SpecTypeRGroup() const { return *FSpecTypeRGroup; }
  TLabel& DesFClab() const { return *FDesFClab; }
  TLabel& FClab() const { return *FFClab; }
  TLabel& DesAutoAdjLab() const { return *FDesAutoAdjLab; }
  TLabel& AutoAdjLab() const { return *FAutoAdjLab; }
  TButton& DesTotalCheckBtn() const { return *FDesTotalCheckBtn; }
  TButton& TotalCheckBtn() const { return *FTotalCheckBtn; }
  TButton& CopyDesCompositionBitBtn() const { return *FCopyDesCompositionBitBtn; }

  // The entry: the flight's total state in the inlet's own gas.
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  void OKbtnClick() override;

  // ---- handlers
  // After a cell of a composition grid changed: the last species takes the rest to 100 % when
  // another row was edited; the total label shows the sum (red beyond 100 % or below 0).
  void CompGridCellChanged(TNumGrid& Grid, int ARow);
  void TotalCheckClick(TNumGrid& Grid);
  void CopyDesCompositionClick();

 private:
  // The composition (mass fractions) of a grid read with its percentage kind.
  TGasComposition GridComposition(TNumGrid& Grid, const TRadioGrpFld& Kind);
  TLabel& TotalLabelOf(const TNumGrid& Grid) const;
  TLabel& AutoAdjLabelOf(const TNumGrid& Grid) const;
  TNumGrid *FDesCompGrid, *FCompGrid;
  TRadioGrpFld *FDesSpecTypeRGroup, *FSpecTypeRGroup;
  TLabel *FDesFClab, *FFClab, *FDesAutoAdjLab, *FAutoAdjLab;
  TButton *FDesTotalCheckBtn, *FTotalCheckBtn, *FCopyDesCompositionBitBtn;
  TTabSheet *FDesCompTSheet, *FCompTSheet;
};

}  // namespace vyn
