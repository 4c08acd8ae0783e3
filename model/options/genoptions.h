// The general options of a configuration or case ("GenOptions"): dialogs, units, initialisation,
// case management, and the activation of transient inputs and deterioration over the model.
#pragma once

#include "model/options/optionform.h"

namespace vyn {

class TGenOptions : public TModelOptionForm {
 public:
  explicit TGenOptions(TModelform* AModel = nullptr);
  std::string ClassName() const override { return "TGenOptions"; }
  std::string IDstr() const override { return Caption(); }

  TPageControl* PageControl1;
  TTabSheet *OutputTSheet, *UnitsTSheet, *InitTSheet, *CaseMgmtTSheet, *InputTSheet;
  // "Output"
  TCheckFld *ConfirmGridRowDel, *ConfirmTableRowDel;
  TGroupBox* SaveDlgGroup;
  TCheckFld *ShowStStTableSaveDlg, *ShowTransTableSaveDlg, *ShowVynReportEditorSaveDlg;
  // "Units"
  TRadioGrpFld* UnitSystemRGrpFld;
  // "Initialization"
  TGroupBox *DPGroup, *DPIterEndGroup, *ODGroup, *MiscGroup;
  TCheckFld *DPresetCheckFld, *DPresetConfirmCheckFld, *AutoInitODCheckFld, *CalcMapSFsinDPcases;
  TCheckFld *AutoDesReset, *ConfirmDPpriortoDP;
  TCheckFld *ReinitModelCaseTypeChangedCheckFld, *WarnIfNotLinkedCheckFld, *WarnForDeprecatedCompsCheckFld;
  // "Case Management"
  TCheckFld *PreserveOrgInputDataCheckFld, *EnforceXmlMapNameCheckFld, *WarnOnDeleteEmbedMapCheckFld;
  TCheckFld *NoMdlSaveDlgCheckFld, *ReadOnlyCheckFld;
  // "Input"
  TGroupBox *TransInputGroup, *DeteriorationGroup;
  TLabel *TransInputStatusLabel, *DeteriorationStatusLabel;
  TButton *ActivateTransInputsButton, *DeactivateTransInputsButton;
  TButton *ActivateDeteriorationButton, *DeactivateDeteriorationButton, *ClearDeteriorationButton;
  TButton* SetPassWordButton;

  void FormCreate() override;
  void FormShow() override;
  // The field form's OK; a changed unit system lets the model handle its result tables, and
  // Cancel there keeps the dialog open.
  void OKbtnClick() override;
  // Enabling and status texts (run when shown and after clicks that affect other controls).
  void InitializeControlStates();
  void SetTransInputs(bool Active);
  void SetDeterioration(bool Active);
  void ClearDeteriorationValues();
  void SetPassWordButtonClick();

 protected:
  void UpdateCoreOptions(TModelCoreOptions& Options) override;
};

}  // namespace vyn
