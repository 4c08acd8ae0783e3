/*
 * Builds the general options dialog and copies its settings into the model's option record. The
 * base class calls UpdateCoreOptions whenever the record has to follow the fields.
 * InitializeControlStates is the common refresh of captions, enabling and status texts: it asks
 * the model for case type, case control and activation state, and it runs after construction, on
 * showing and after the activation buttons. Those buttons act through callbacks of the model, so
 * the form holds no activation state of its own. FormCreate puts values from the program's
 * environment over some designed settings.
 */
#include "model/options/genoptions.h"

#include "model/options/envoptions.h"
#include "model/options/passphrasedlg.h"
#include "support/strutils.h"

namespace vyn {

TGenOptions::TGenOptions(TModelform* AModel) : TModelOptionForm("GenOptions", AModel, crcGenOptions) {
  SetCaption("General Options");
  SetHelpContext(25041);
  // The settings are spread over five pages, so "Revert To Default" is kept to the visible one;
  // "Revert All" reaches the others.
  RevertAllFields = false;

  PageControl1 = &Add<TPageControl>(this, "PageControl1");
  OutputTSheet = AddPage(PageControl1, "OutputTSheet", "Output");
  UnitsTSheet = AddPage(PageControl1, "UnitsTSheet", "Units");
  InitTSheet = AddPage(PageControl1, "InitTSheet", "Initialization");
  CaseMgmtTSheet = AddPage(PageControl1, "CaseMgmtTSheet", "Case Management");
  InputTSheet = AddPage(PageControl1, "InputTSheet", "Input");
  PageControl1->SetActivePage(OutputTSheet);

  ConfirmGridRowDel = &AddCheck(OutputTSheet, "ConfirmGridRowDel", "Confirm Grid Row Delete", false);
  ConfirmTableRowDel = &AddCheck(OutputTSheet, "ConfirmTableRowDel", "Confirm Table Row/Col Delete", false);
  SaveDlgGroup = AddGroup(OutputTSheet, "SaveDlgGroup", "If changed, show Save Dialog for");
  ShowStStTableSaveDlg = &AddCheck(SaveDlgGroup, "ShowStStTableSaveDlg", "Steady State Output Table", true);
  ShowTransTableSaveDlg = &AddCheck(SaveDlgGroup, "ShowTransTableSaveDlg", "Transient Output Table", true);
  ShowVynReportEditorSaveDlg = &AddCheck(SaveDlgGroup, "ShowVynReportEditorSaveDlg", "Vyn Report Editor", true);

  UnitSystemRGrpFld = &Add<TRadioGrpFld>(UnitsTSheet, "UnitSystemRGrpFld");
  UnitSystemRGrpFld->SetCaption("Model unit system");
  UnitSystemRGrpFld->SetItems({"SI", "Imperial"});
  UnitSystemRGrpFld->SetItemIndex(0);

  DPGroup = AddGroup(InitTSheet, "DPGroup", "Design point calculations");
  DPIterEndGroup = AddGroup(DPGroup, "DPIterEndGroup", "After Design point iteration");
  DPresetCheckFld =
      &AddCheck(DPIterEndGroup, "DPresetCheckFld", "Reset (change) DP input to DP iteration end result", false);
  // The confirmation box depends on this one. HookFieldEvents later wraps this handler and runs it
  // first, so the record is filled after the dependent box has been put right.
  DPresetCheckFld->OnClick = [this](TControlBase*) { InitializeControlStates(); };
  DPresetConfirmCheckFld = &AddCheck(DPIterEndGroup, "DPresetConfirmCheckFld", "Confirm DP input reset", true);
  // Matches the unchecked reset box above; InitializeControlStates keeps the two in step from then
  // on.
  DPresetConfirmCheckFld->SetEnabled(false);
  AutoInitODCheckFld =
      &AddCheck(InitTSheet, "AutoInitODCheckFld", "Automatically initialize for OD calculation", true);
  CalcMapSFsinDPcases =
      &AddCheck(InitTSheet, "CalcMapSFsinDPcases", "Calculate map scaling factors in Design Point cases", false);
  ODGroup = AddGroup(InitTSheet, "ODGroup", "Off-design calculations");
  AutoDesReset = &AddCheck(ODGroup, "AutoDesReset",
                           "Auto reset OD input to DP after completion of DP case calculation", true);
  ConfirmDPpriortoDP = &AddCheck(ODGroup, "ConfirmDPpriortoDP", "Confirm DP calculation before OD calculation", false);
  MiscGroup = AddGroup(InitTSheet, "MiscGroup", "Miscellaneous");
  ReinitModelCaseTypeChangedCheckFld =
      &AddCheck(MiscGroup, "ReinitModelCaseTypeChangedCheckFld", "Reinitialize model on case type change", true);
  WarnIfNotLinkedCheckFld = &AddCheck(MiscGroup, "WarnIfNotLinkedCheckFld", "Warn for unlinked components", true);
  WarnForDeprecatedCompsCheckFld =
      &AddCheck(MiscGroup, "WarnForDeprecatedCompsCheckFld", "Warn for deprecated components", true);

  PreserveOrgInputDataCheckFld = &AddCheck(CaseMgmtTSheet, "PreserveOrgInputDataCheckFld",
                                           "Set controlled values back to original after simulation run", true);
  EnforceXmlMapNameCheckFld =
      &AddCheck(CaseMgmtTSheet, "EnforceXmlMapNameCheckFld", "Confirm setting map name on embedding maps", true);
  EnforceXmlMapNameCheckFld->SetVisible(false);
  WarnOnDeleteEmbedMapCheckFld =
      &AddCheck(CaseMgmtTSheet, "WarnOnDeleteEmbedMapCheckFld", "Warn on deleting embedded map", true);
  NoMdlSaveDlgCheckFld =
      &AddCheck(CaseMgmtTSheet, "NoMdlSaveDlgCheckFld", "No model save dialogs on exit/changing nodes", false);
  NoMdlSaveDlgCheckFld->SetVisible(false);
  ReadOnlyCheckFld = &AddCheck(CaseMgmtTSheet, "ReadOnlyCheckFld", "Read-only lock on this configuration/case", false);
  // Every configuration and case keeps its own lock: the element is never pruned as equal to the
  // parent's, and the lock stays out of the change propagation (tag 101).
  ReadOnlyCheckFld->OnAfterXMLWrite = [](TControlBase*, TXmlNode Node) { Node.SetAttribute("NoMND", ""); };

  TransInputGroup = &Add<TGroupBox>(InputTSheet, "TransInputGroup");
  TransInputStatusLabel = &Add<TLabel>(TransInputGroup, "TransInputStatusLabel");
  ActivateTransInputsButton = &Add<TButton>(TransInputGroup, "ActivateTransInputsButton");
  ActivateTransInputsButton->OnClick = [this](TControlBase*) { SetTransInputs(true); };
  DeactivateTransInputsButton = &Add<TButton>(TransInputGroup, "DeactivateTransInputsButton");
  DeactivateTransInputsButton->OnClick = [this](TControlBase*) { SetTransInputs(false); };
  DeteriorationGroup = AddGroup(InputTSheet, "DeteriorationGroup", "Deterioration");
  DeteriorationStatusLabel = &Add<TLabel>(DeteriorationGroup, "DeteriorationStatusLabel");
  ActivateDeteriorationButton = &Add<TButton>(DeteriorationGroup, "ActivateDeteriorationButton");
  ActivateDeteriorationButton->SetCaption("Activate in all components");
  ActivateDeteriorationButton->OnClick = [this](TControlBase*) { SetDeterioration(true); };
  DeactivateDeteriorationButton = &Add<TButton>(DeteriorationGroup, "DeactivateDeteriorationButton");
  DeactivateDeteriorationButton->SetCaption("De-activate in all components");
  DeactivateDeteriorationButton->OnClick = [this](TControlBase*) { SetDeterioration(false); };
  ClearDeteriorationButton = &Add<TButton>(DeteriorationGroup, "ClearDeteriorationButton");
  ClearDeteriorationButton->SetCaption("Clear value in all components");
  ClearDeteriorationButton->OnClick = [this](TControlBase*) { ClearDeteriorationValues(); };

  AddRevertButtons(rbDefault | rbAll | rbParent, "Revert settings visible on this tab sheet to default");
  SetPassWordButton = &Add<TButton>(this, "SetPassWordButton");
  SetPassWordButton->SetCaption("&Set");
  SetPassWordButton->SetVisible(false);
  SetPassWordButton->OnClick = [this](TControlBase*) { SetPassWordButtonClick(); };
  // The captions of the input group, its two buttons and both status labels are set nowhere else.
  // Without a model the group reads "(Hidden) Series Input Data" and both labels say DE-activated.
  InitializeControlStates();
}

void TGenOptions::FormCreate() {
  TModelOptionForm::FormCreate();
  // After the designed values were recorded as the defaults: the program's environment decides.
  const TEnvironmentOptions& Env = EnvironmentOptions();
  // The setting is the inverse of the environment's: with case management in use the automatic
  // reset to the design point starts unchecked.
  AutoDesReset->SetChecked(!Env.UseCaseMgmnT);
  CalcMapSFsinDPcases->SetChecked(Env.PD_CalcMapSFsinDPcases);
  ReadOnlyCheckFld->SetTagXML(101);
}

void TGenOptions::FormShow() {
  TModelOptionForm::FormShow();
  // Case type, case control and activation may have changed in the model since the dialog was last
  // shown, so texts and enabling are worked out again.
  InitializeControlStates();
}

// Can run at any time, also without a model: case control then counts as inactive, the case type
// as ctpNone and both activation states as 0. It reads the state afresh on each call, so handlers
// that change something in the model call it afterwards.
void TGenOptions::InitializeControlStates() {
  TModelform* M = Model();
  const bool CaseCtrl = M && M->CaseControlActive();
  const TCaseType CaseType = M ? M->GetCaseType() : ctpNone;
  // These are the texts for a case type that uses no such input, and for active case control
  // whatever the case type. Only a steady-state series or a transient case outside case control
  // replaces them.
  std::string Kind = "Series", Prefix = "(Hidden) ";
  if (!CaseCtrl && CaseType == ctpStStSeries) {
    Prefix = "Steady State ";
  } else if (!CaseCtrl && CaseType == ctpTransient) {
    Kind = "Transient";
    Prefix.clear();
  }
  // A steady-state series gives "Steady State Series Input Data", a transient case "Transient
  // Input Data". The buttons take the same word in lower case, such as "Activate all transient
  // inputs".
  TransInputGroup->SetCaption(Prefix + Kind + " Input Data");
  ActivateTransInputsButton->SetCaption("Activate all " + LowerCase(Kind) + " inputs");
  DeactivateTransInputsButton->SetCaption("De-activate all " + LowerCase(Kind) + " inputs");
  // While case control is active the bulk switches are locked, in line with the "(Hidden)"
  // caption.
  ActivateTransInputsButton->SetEnabled(!CaseCtrl);
  DeactivateTransInputsButton->SetEnabled(!CaseCtrl);

  DPresetConfirmCheckFld->SetEnabled(DPresetCheckFld->Checked());
  // A disabled confirmation goes back to checked, so when the reset is switched on later it starts
  // with confirmation. The enabling must be set first because this line reads it.
  if (!DPresetConfirmCheckFld->Enabled()) DPresetConfirmCheckFld->SetChecked(true);

  // The first argument false only asks for the state; SetTransInputs passes true to change it. 0
  // means none active, 1 all active, and other values are shown as partly. A missing model or
  // callback counts as 0.
  const int TransState = M && M->OnCheckOrSetTransInputState ? M->OnCheckOrSetTransInputState(false, false) : 0;
  TransInputStatusLabel->SetCaption(TransState == 0   ? "All " + Kind + " input DE-activated"
                                    : TransState == 1 ? "All " + Kind + " input ACTIVATED"
                                                      : Kind + " input PARTLY activated");
  // Works like the transient state above: a query with the same three outcomes.
  const int DetState = M && M->OnCheckOrSetDeteriorationState ? M->OnCheckOrSetDeteriorationState(false, false) : 0;
  DeteriorationStatusLabel->SetCaption(DetState == 0   ? "All deterioration DE-activated"
                                       : DetState == 1 ? "All deterioration ACTIVATED"
                                                       : "Deterioration PARTLY activated");
}

// The status text is not set from Active but asked from the model again through
// InitializeControlStates, so it shows what the callback really brought about.
void TGenOptions::SetTransInputs(bool Active) {
  if (Model() && Model()->OnCheckOrSetTransInputState) Model()->OnCheckOrSetTransInputState(true, Active);
  InitializeControlStates();
}

void TGenOptions::SetDeterioration(bool Active) {
  // The first argument true makes this a change; Active says in which direction.
  if (Model() && Model()->OnCheckOrSetDeteriorationState) Model()->OnCheckOrSetDeteriorationState(true, Active);
  InitializeControlStates();
}

void TGenOptions::ClearDeteriorationValues() {
  if (Model()) Model()->ResetDeteriorationValues();
}

void TGenOptions::SetPassWordButtonClick() { SetDefaultPassphraseDialog(); }

void TGenOptions::OKbtnClick() {
  TModelOptionForm::OKbtnClick();
  // There is nothing to ask when the base form kept the dialog open, when there is no model, or
  // when the unit system is as it was.
  if (ModalResult() != mrOk || !Model() || !UnitSystemRGrpFld->HasChanged()) return;
  // Cancel in the model's question undoes the acceptance only: the dialog stays open with the new
  // unit choice still in its field, and the user can change it back.
  if (Model()->ModelUnitsChangedAction(Caption()) == mrCancel) SetModalResult(mrNone);
}

// Runs inside CoreOptionsChanged and copies one way, from the fields to the record. A new option
// that the calculation must see needs a line here besides its field; the read-only lock, for one,
// is not copied here.
void TGenOptions::UpdateCoreOptions(TModelCoreOptions& Options) {
  // An index other than 1 gives SI, so a group without a selection counts as SI too.
  Options.ModelUnitSystem = UnitSystemRGrpFld->ItemIndex() == 1 ? usImperial : usSI;
  Options.ModelAutoResetToDesign = AutoDesReset->Checked();
  Options.WarnIfNotLinked = WarnIfNotLinkedCheckFld->Checked();
  Options.PreserveOrgInputData = PreserveOrgInputDataCheckFld->Checked();
  Options.CalcMapSFsinDPcases = CalcMapSFsinDPcases->Checked();
  Options.ReinitModelCaseTypeChanged = ReinitModelCaseTypeChangedCheckFld->Checked();
  Options.AutoInitOD = AutoInitODCheckFld->Checked();
  Options.ConfirmDPpriortoDP = ConfirmDPpriortoDP->Checked();
  Options.DPreset = DPresetCheckFld->Checked();
  Options.DPresetConfirm = DPresetConfirmCheckFld->Checked();
  Options.WarnForDeprecatedComps = WarnForDeprecatedCompsCheckFld->Checked();
  Options.WarnOnDeleteEmbedMap = WarnOnDeleteEmbedMapCheckFld->Checked();
  Options.ConfirmGridRowDel = ConfirmGridRowDel->Checked();
  // The Output part of the record is shared with the output options form. Each of the two forms
  // writes its own members there, so the order in which they refresh does not matter.
  Options.Output.ConfirmTableRowDel = ConfirmTableRowDel->Checked();
  Options.Output.ShowStStTableSaveDlg = ShowStStTableSaveDlg->Checked();
  Options.Output.ShowTransTableSaveDlg = ShowTransTableSaveDlg->Checked();
}

}  // namespace vyn
