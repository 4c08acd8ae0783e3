// Installation effects: the intake spillage drag and the afterbody (boat-tail) drag of an engine in
// its aircraft installation. A model component without gas path links; it takes part in the
// model's global-sum pass and adds its drags to the totals the installed thrust subtracts:
//     D_spill    = A1 x Cd_spill(A0/A1, M0) x q
//     D_afterbody = S x Cd_afterbody(M0, NPR) x q
// with q the flight dynamic pressure (1/2 gamma Ps M0^2 of the present flight conditions), A1 the
// highlight (intake entry) area, A0 the free-stream capture area, S the afterbody reference area
// and NPR the nozzle pressure ratio (exit total pressure of an exhaust nozzle over the ambient
// static pressure). The coefficients come from two two-input maps.
//
// The areas and the pressure ratio are given, taken from the model's totals (inlet areas), from
// an exhaust nozzle or from the model's output values of the last gathering.
//
// Units: SI (m2, N, Pa).
#pragma once

#include <memory>
#include <string>

#include "maps/mapcontrol.h"
#include "maps/maphnd.h"
#include "maps/mapowner.h"
#include "model/vynmodelcompf.h"

namespace vyn {

class TInstallEffectsForm : public TVynmodelcompform, public TModelCompMapOwner {
 public:
  explicit TInstallEffectsForm(TVyncomp* AOwner);
  ~TInstallEffectsForm() override;
  std::string ClassName() const override { return "TInstallEffectsForm"; }

  // ---- calculated
  double A0 = 0;            // m2, free-stream capture area
  double CaptureRatio = 0;  // A0 / A1
  double NPR = 0;
  double SpillDrag = 0, AftBodyDrag = 0;  // N
  double CdSpill = 0, CdAftBody = 0;
  std::unique_ptr<TMap2in_1out> SpillCoeffMap, AftBodyCoeffMap;

  // ---- controls: page "Spillage Drag"
  TCheckFld& SpillDragActiveCheckFld() const { return *FSpillDragActiveCheckFld; }
  TGroupBox& HighlightAreaGbox() const { return *FHighlightAreaGbox; }
  TRadioBtnFld& HighlightAreaRadioBtnFld1() const { return *FHighlightAreaRadioBtnFld1; }
  TRadioBtnFld& HighlightAreaRadioBtnFld2() const { return *FHighlightAreaRadioBtnFld2; }
  TRadioBtnFld& HighlightAreaRadioBtnFld3() const { return *FHighlightAreaRadioBtnFld3; }
  TNumFld& HighlightArea() const { return *FHighlightArea; }
  TComboBoxFld& SpillOutpParamComboBoxFld() const { return *FSpillOutpParamComboBoxFld; }
  TGroupBox& CaptureAreaGbox() const { return *FCaptureAreaGbox; }
  TRadioBtnFld& TotalFreeStreamAreaRBF1() const { return *FTotalFreeStreamAreaRBF1; }
  TRadioBtnFld& TotalFreeStreamAreaRBF2() const { return *FTotalFreeStreamAreaRBF2; }
  TComboBoxFld& CaptureIntakeComboBoxFld() const { return *FCaptureIntakeComboBoxFld; }
  TMapControlFrame& SpillCoeffMapControlFrame() const { return *FSpillCoeffMapControlFrame; }
  // ---- page "Afterbody Drag"
  TCheckFld& AftBodyActiveCheckFld() const { return *FAftBodyActiveCheckFld; }
  TGroupBox& NPRGbox() const { return *FNPRGbox; }
  TRadioBtnFld& NPRparamRadioBtnFld1() const { return *FNPRparamRadioBtnFld1; }
  TRadioBtnFld& NPRparamRadioBtnFld2() const { return *FNPRparamRadioBtnFld2; }
  TComboBoxFld& ExhaustNPRComboBoxFld() const { return *FExhaustNPRComboBoxFld; }
  TComboBoxFld& ExhaustNPROutpParamComboBoxFld() const { return *FExhaustNPROutpParamComboBoxFld; }
  TNumFld& RefArea() const { return *FRefArea; }
  TMapControlFrame& AftBodyCoeffMapControlFrame() const { return *FAftBodyCoeffMapControlFrame; }
  // ---- output
  TCheckFld& OSpillDrag() const { return *FOSpillDrag; }
  TCheckFld& OSpillDragCoeff() const { return *FOSpillDragCoeff; }
  TCheckFld& OHighlightArea() const { return *FOHighlightArea; }
  TCheckFld& OFreeStreamArea() const { return *FOFreeStreamArea; }
  TCheckFld& OCaptureRatio() const { return *FOCaptureRatio; }
  TCheckFld& SpillMapParsCheckFld() const { return *FSpillMapParsCheckFld; }
  TCheckFld& OAftbodyDrag() const { return *FOAftbodyDrag; }
  TCheckFld& OCdAftBody() const { return *FOCdAftBody; }
  TCheckFld& OAref() const { return *FOAref; }
  TCheckFld& ONPR() const { return *FONPR; }
  TCheckFld& AftbMapParsCheckFld() const { return *FAftbMapParsCheckFld; }

  // ---- new virtual operations, in slot order
  // CdAftBody from the afterbody map at (flight Mach number, NPR); false after the map's message.
  virtual bool CalcCdAftBody();
  virtual void WriteAftEndDragMapsToXML(TXmlNode ParentXmlNode);

  // Each false after its message; inactive: drag 0 and true.
  bool CalcSpillDrag();
  bool CalcAftBodyDrag();

  // ---- overridden
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  void InitializeControlStates() override;
  void InitializeMapControls() override;
  bool InitMaps() override;
  bool CalcInit() override;
  bool CalcNewStateStart(TCalcMode Mode) override;
  bool CalcModelGlobalParameterSums(TCalcMode Mode) override;
  bool RunComputes(const TControlBase& Field) const override;
  void OutputDataTo(TOutputTarget Target) override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  void SpillDragActiveCheckFldClick();
  void SpillMapParsCheckFldClick();

 private:
  // The model's output value named by the text of Box, in SI; false after Missing (the box is
  // empty) or a message naming the parameter. Index caches the position between evaluations.
  bool NamedOutputValue(const TComboBoxFld& Box, int& Index, const char* Missing, double& Value);
  // q of the present flight conditions; 0 without any.
  double DynamicPressure() const;
  double FlightMach() const;
  bool Failed(const std::string& Text);

  TTabSheet *FSpillTSheet, *FAftBodyTSheet;
  TCheckFld* FSpillDragActiveCheckFld;
  TGroupBox* FHighlightAreaGbox;
  TRadioBtnFld *FHighlightAreaRadioBtnFld1, *FHighlightAreaRadioBtnFld2,
      *FHighlightAreaRadioBtnFld3;
  TNumFld* FHighlightArea;
  TComboBoxFld* FSpillOutpParamComboBoxFld;
  TGroupBox* FCaptureAreaGbox;
  TRadioBtnFld *FTotalFreeStreamAreaRBF1, *FTotalFreeStreamAreaRBF2;
  TComboBoxFld* FCaptureIntakeComboBoxFld;
  TMapControlFrame* FSpillCoeffMapControlFrame;
  TCheckFld* FAftBodyActiveCheckFld;
  TGroupBox* FNPRGbox;
  TRadioBtnFld *FNPRparamRadioBtnFld1, *FNPRparamRadioBtnFld2;
  TComboBoxFld *FExhaustNPRComboBoxFld, *FExhaustNPROutpParamComboBoxFld;
  TNumFld* FRefArea;
  TMapControlFrame* FAftBodyCoeffMapControlFrame;
  TCheckFld *FOSpillDrag, *FOSpillDragCoeff, *FOHighlightArea, *FOFreeStreamArea, *FOCaptureRatio,
      *FSpillMapParsCheckFld;
  TCheckFld *FOAftbodyDrag, *FOCdAftBody, *FOAref, *FONPR, *FAftbMapParsCheckFld;

  // Made at CalcInit (the evaluation makes no strings).
  std::string FSpillMapLoc, FAftBodyMapLoc;
  int FHighlightIndex = -1, FCaptureIndex = -1, FNPRIndex = -1;
};

}  // namespace vyn
