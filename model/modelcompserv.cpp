// What the model offers its components: queries about the focused case, case-control queries, the
// output calls, series input no longer used, change propagation, and the model-wide map, unit
// and design-reset operations.
#include <stdexcept>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/vynctrl.h"
#include "model/vynmodelcompf.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/timeseriesgrid.h"
#include "support/flagscope.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

// ---- the focused node and its case ----------------------------------------------------------------

bool TModelform::IsCase() const { return FFocusedXmlNode && FFocusedXmlNode.Name() == "Case"; }

bool TModelform::IsConfig() const {
  return FFocusedXmlNode &&
         (FFocusedXmlNode.Name() == "Config" || FFocusedXmlNode.Name() == "ReferenceModel");
}

bool TModelform::IsRefModel() const {
  return FFocusedXmlNode && FFocusedXmlNode.Name() == "ReferenceModel";
}

bool TModelform::SeriesCaseType() const {
  const TCaseType T = GetCaseType();
  return T == ctpDesSeries || T == ctpStStSeries || T == ctpTransient;
}

TSimulationType TModelform::SimulationType() const {
  switch (GetCaseType()) {
    case ctpNone:
    case ctpDesign:
    case ctpDesSeries:
      return stDP;
    case ctpSteadyState:
    case ctpStStSeries:
    case ctpTransient:
      return stOD;
  }
  throw Vynexception("Illegal case type for determining simulation type");
}

bool TModelform::NeedODmaps() const {
  return ODinit || GetCaseType() > ctpDesSeries || Options.CalcMapSFsinDPcases;
}

bool TModelform::ModelAutoResetToDesign() const {
  if (EnforceResetODtoDP) return true;
  // The option first: the case type is read from the project tree only when it matters (this is
  // asked at every design point evaluation).
  return Options.ModelAutoResetToDesign && SimulationType() == stDP;
}

bool TModelform::CaseInputsFollowDesign() const {
  return !EnforceResetODtoDP && !Options.CaseInputInConfigs && IsConfig();
}

void TModelform::SetChangeStatus(bool Changed, TChangetype ChangeType) {
  // An upgrade of stored data changes the project, not what the user entered for the node.
  Modified = Changed && ChangeType != ctVersion;
  ProjectModified = Changed;
  // A driver the change switched off gives the user's value back before anyone looks.
  if (Changed && LoadedValues) LoadedValues->DriversChanged();
  if (OnChangeStatus) OnChangeStatus(Changed, ChangeType);
}

// ---- case controls ------------------------------------------------------------------------------

bool TModelform::RunComputes(const TFieldForm& Form, const TControlBase& Field) const {
  if (FlightConditions && FlightConditions->InputForm() == &Form) return FlightConditions->RunComputes(Field);
  const auto* F = dynamic_cast<const TVynmodelcompform*>(&Form);
  return F && F->RunComputes(Field);
}

TModelform::TDesignInputs::TDesignInputs(const TModelform& M, const TFieldForm& Form)
    : FFlightConditions(M.FlightConditions && M.FlightConditions->InputForm() == &Form ? M.FlightConditions
                                                                                       : nullptr),
      FComponent(FFlightConditions ? nullptr : dynamic_cast<const TVynmodelcompform*>(&Form)) {
  for (TCfgReadComponent Part : {crcOutpOptions, crcStStGraphSets, crcTransGraphSets})
    FOutputSet = FOutputSet || M.CfgReadComponentForm(Part) == &Form;
  if (FFlightConditions) FOutputPage = FFlightConditions->OutputPage();
  else if (const auto* C = dynamic_cast<const TVyncompform*>(&Form))
    FOutputPage = &C->OutpTSheet();
}

bool TModelform::TDesignInputs::Reads(const TControlBase& Field) const {
  if (FOutputSet) return false;
  if (FOutputPage)
    for (const TControlBase* C = Field.Parent(); C; C = C->Parent())
      if (C == FOutputPage) return false;
  if (FComponent) return FComponent->DesignPointReads(Field);
  if (IsOffDesignInputTag(Field.Tag())) return false;
  if (FFlightConditions)
    return !FFlightConditions->OffDesignInput(Field) && !FFlightConditions->RunComputes(Field);
  return true;
}

bool TModelform::DesignPointReads(const TFieldForm& Form, const TControlBase& Field) const {
  return TDesignInputs(*this, Form).Reads(Field);
}

bool TModelform::RunDrives(const TFieldForm& Form, const TControlBase& Field) const {
  if (const auto* F = dynamic_cast<const TVynmodelcompform*>(&Form)) return F->RunDrives(Field);
  if (FlightConditions && FlightConditions->InputForm() == &Form && FlightConditions->RunDrives(Field))
    return true;
  return ComponentDrives(Form, Field);
}

TRunWriteKind TModelform::RunWriteKind(const TFieldForm& Form, const TControlBase& Field,
                                       const TControlBase* Writer) const {
  if (RunDrives(Form, Field)) return TRunWriteKind::rwDriven;
  if (RunComputes(Form, Field)) return TRunWriteKind::rwOwn;
  return Writer == &Form ? TRunWriteKind::rwOwn : TRunWriteKind::rwDriven;
}

bool TModelform::ComponentDrives(const TFieldForm& Form, const TControlBase& Field,
                                 const TFieldForm* Except) const {
  return ComponentDriver(Form, Field, Except) != nullptr;
}

const TVyncompform* TModelform::ComponentDriver(const TFieldForm& Form, const TControlBase& Field,
                                                const TFieldForm* Except) const {
  return ComponentDriver(TValueAt::OfField(Form, Field), Except);
}

const TVyncompform* TModelform::ComponentDriver(const TValueAt& V, const TFieldForm* Except) const {
  for (const auto& P : FModelBox)
    if (const TVyncompform* F = P->Compform(); F && F != Except && !P->Deleted && F->DrivesValue(V))
      return F;
  return nullptr;
}

std::string TModelform::DrivenValuesNote(const TVyncompform& Form) const {
  const TPublishedProperties* Props = Form.PublishedProperties();
  const auto* Holders = dynamic_cast<const TVynmodelcompform*>(&Form);
  std::string Note;
  for (const auto& C : Form.Components()) {
    const auto* Fld = dynamic_cast<const TNumFld*>(C.get());
    const TVyncompform* Driver = Fld ? ComponentDriver(Form, *Fld, &Form) : nullptr;
    if (!Driver) continue;
    // As the driver's list names it: the property the field stands for.
    std::string Name = "\"" + Fld->EditLabel().Caption + "\"";
    if (Props && Holders)
      for (const TPublishedProperty& P : Props->Items())
        if (P.Name.size() > 1 && P.Name[0] == '_' && Holders->PropertyHolder(P) == Fld) {
          Name = "property " + P.Name.substr(P.Name[1] == '_' ? 2 : 1) + " : " + P.TypeName;
          break;
        }
    Note += "\r\n" + Name + " = " + FloatToStr(const_cast<TNumFld*>(Fld)->Value()) + ", driven by " + Driver->IDstr();
  }
  return Note.empty() ? Note : "\r\nValues of " + Form.IDstr() + " driven in this run:" + Note;
}

void TModelform::DesignPointOutdated() {
  if (CalcMode < cmDesign) return;
  CalcMode = cmNone;
  PointConverged = false;
  RunLeftOff.Converged = false;
  Jacinvpresent = false;
}

ICaseControlForm* TModelform::FirstCaseControl() const {
  for (const auto& P : FModelBox)
    if (!P->Deleted)
      if (auto* C = dynamic_cast<ICaseControlForm*>(P->Compform())) return C;
  return nullptr;
}

namespace {

// The "Active" box of a case control (every case control is a control component).
bool CaseControlChecked(ICaseControlForm* C) {
  auto* Ctrl = dynamic_cast<TCtrlForm*>(C);
  return Ctrl && Ctrl->ActiveCheckFld().Checked();
}

}  // namespace

bool TModelform::CaseControlActive() const { return CaseControlChecked(FirstCaseControl()); }

bool TModelform::ComponentCaseControlled(const std::string& ACompName,
                                         ICaseControlForm** TheCaseCtrlForm,
                                         int* TheCaseCtrlParIndex) const {
  ICaseControlForm* C = FirstCaseControl();
  if (!C) return false;
  const int Index = C->ComponentCaseControlIndex(ACompName);
  if (TheCaseCtrlParIndex) *TheCaseCtrlParIndex = Index;
  if (Index <= 0) return false;
  if (TheCaseCtrlForm) *TheCaseCtrlForm = C;
  return CaseControlChecked(C) && C->CaseCtrlParActive(Index);
}

bool TModelform::ComponentNumFldCaseControlled(const std::string& ACompName,
                                               const std::string& AFldName) const {
  ICaseControlForm* C = nullptr;
  int Index = 0;
  return ComponentCaseControlled(ACompName, &C, &Index) &&
         SameText(AFldName, C->CtrlNumFldName(Index));
}

bool TModelform::DeleteUnusedTransGridInput(TTimeSeriesGrid& ATransGrid,
                                            TCheckFld& ATransEnableFld,
                                            bool AlwaysEnforceXMLchanged,
                                            const std::string& AnIDstr,
                                            const std::string& EventDescription,
                                            const std::string& LastMsgLine, bool& DeleteAborted) {
  auto MarkChanged = [&] {
    ATransGrid.SetEnforceXMLchanged(true);
    SetChangeStatus(true, ctInput);
  };
  if (ATransGrid.RowCount() > 2) {
    // The texts are data: joined, not used as a format.
    const std::string Question =
        "There are unused series/transient input data (" +
        std::to_string(ATransGrid.RowCount() - 1) + " rows) present in " + AnIDstr +
        ".\r\nWith the \"Delete unused series/transient input data\"\r\nEnvironment option "
        "active, these must be deleted " +
        EventDescription + ".\r\n\r\n" + LastMsgLine;
    if (MessageDlg(Question, TMsgDlgType::mtConfirmation, mbOKCancel, 0) == mrCancel) {
      DeleteAborted = true;
      return false;
    }
    MarkChanged();
    ATransGrid.SetRowCount(2);
    ATransGrid.InitRow(1);
    // The switch goes off with the rows the user agreed to delete, and is stored with them.
    if (ATransEnableFld.Checked()) ATransEnableFld.SetEnforceXMLchanged(true);
    ATransEnableFld.SetChecked(false);
  }
  // A table of one row holds nothing to delete: its row stays as the node has it (a row of
  // defaults would be written into the case as if typed there). Its switch stays as the node has
  // it too: a case type that runs no series uses no table, whatever the switch says (its readers
  // ask the type), so switching it off here would only tell the open program what a reopened
  // file does not.
  if (ATransGrid.RowCount() < 2) ATransGrid.SetRowCount(2);
  if (AlwaysEnforceXMLchanged) MarkChanged();
  return true;
}

// ---- output data arrays ---------------------------------------------------------------------------

double TModelform::OutputDataValue(int Index) const {
  if (Index < 0 || Index >= OutputDataArrayCount())
    throw Vynexception("No output parameter nr. " + std::to_string(Index));
  return OutputDataValues[std::size_t(Index)];
}

// ---- maps, units, reset to design ---------------------------------------------------------------

bool TModelform::InitMaps() {
  for (const auto& P : FModelBox)
    if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform()))
      if (!F->InitMaps()) return false;
  return true;
}

void TModelform::ResetAllUnits() {
  if (FlightConditions) FlightConditions->SetUnits();
  for (const auto& P : FModelBox)
    if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform())) F->SetUnits();
}

bool TModelform::ResetODinputtoDP(bool DoConfirm) {
  // Every model component resets its off-design input at this design point, whatever the
  // general option and the case say (ModelAutoResetToDesign).
  TFlagSet Enforced(EnforceResetODtoDP);
  if (DoConfirm &&
      MessageDlg("Are you sure you want to reset all OD input to DP values?\r\n(Note that all "
                 "single point OD input will be lost)",
                 TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
    return false;
  InitModel(true);
  ResetModel();
  if (!CalcDesign("Design Point", false, false, false)) return false;
  // Asked for: what the reset wrote is the user's input now.
  if (LoadedValues->AcceptResets(false)) SetChangeStatus(true, ctInput);
  return true;
}

}  // namespace vyn
