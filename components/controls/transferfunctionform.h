// The transfer function component: passes one output parameter of the model through a dynamic
// element (a first-order lag, a time derivative, a time integral, the previous time step's value,
// a rate limiter or a dead band) and offers the result as a new output parameter. The elements are
// the model's: each lives in the model's list of dynamic elements, is stepped in time by the model,
// and gives its steady-state value outside transient calculations.
#pragma once

#include <string>

#include "model/vynmodelcompf.h"

namespace vyn {

class TTransferFunctionForm : public TVynmodelcompform {
 public:
  // Items of TFunctionRadioGrpFld.
  enum TType : int { tfFirstOrder, tfTimeDeriv, tfIntegral, tfPrevTimeStep, tfRateLimiter, tfBacklash };
  static constexpr std::size_t MaxNameLength = 23;

  explicit TTransferFunctionForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TTransferFunctionForm"; }

  int TFnr = -1;       // index of the element in the model's list; -1: none
  int Oparindex = -1;  // output index of the input parameter
  double Outvalue = 0;

  TComboBoxFld& InputParSelectComboBoxFld() const { return *FInputParSelectComboBoxFld; }
  TStringFld& OutputParNameStringFld() const { return *FOutputParNameStringFld; }
  TRadioGrpFld& TFunctionRadioGrpFld() const { return *FTFunctionRadioGrpFld; }
  TNumFld& TFpar1NumFld() const { return *FTFpar1NumFld; }
  TNumFld& TFpar2NumFld() const { return *FTFpar2NumFld; }
  TCheckFld& Otfout() const { return *FOtfout; }

  void InitializeControlStates() override;
  bool CalcInit() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcAdditionalOutputEnd(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;

  void FormCreate() override;
  void FormShow() override;
  void InputParSelectComboBoxFldChange();
  void TFunctionRadioGrpFldClick() { InitializeControlStates(); }

 private:
  TComboBoxFld* FInputParSelectComboBoxFld;
  TStringFld* FOutputParNameStringFld;
  TRadioGrpFld* FTFunctionRadioGrpFld;
  TNumFld* FTFpar1NumFld;
  TNumFld* FTFpar2NumFld;
  TCheckFld* FOtfout;
  int FType = -1;  // the element type made at CalcInit
  bool FMissingInputReported = false;
};

}  // namespace vyn
