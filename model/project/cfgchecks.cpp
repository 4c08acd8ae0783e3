// Checks of the model against the rules of the project tree: what may be written into the focused
// node, case components in configurations, the case type.
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/project/compnames.h"
#include "model/project/loadedvalues.h"
#include "model/vynctrl.h"
#include "model/vynmodelcompf.h"
#include "support/messages.h"

namespace vyn {

bool TModelform::IsConfigComponent(const TVyncomp& Vyncomp) const {
  const TCfgType T = Vyncomp.ModelConfigType;
  return T == ctCfgProject || T == ctCfgRefModel || T == ctCfgConfig;
}

void TModelform::CaseTypeCheck() {
  // A load changes nothing of the node it reads: series input its case does not use stays as
  // stored (no run reads it) until the case is saved or its type changes, which ask about it.
  if (Loading) return;
  if (FlightConditionsForm) FlightConditionsForm->CaseTypeCheck();
  for (const auto& P : FModelBox)
    if (!P->Deleted)
      if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform())) F->CompCaseTypeCheck();
}

void TModelform::CaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange,
                                 int TypeBefore) {
  // A component that does not run in the new type refuses it before anything changes, as it
  // refuses to be placed in a case of that type.
  for (const auto& P : FModelBox)
    if (!P->Deleted && P->Compform())
      if (const std::string Why = P->Compform()->CaseTypeRefusal(); !Why.empty()) {
        MessageDlg(Why, TMsgDlgType::mtError, mbOK, 0);
        AbortCaseChange = true;
        return;
      }
  // Inputs of the case controls the new type cannot take are named before anything changes. They
  // stay as they are (turned back, the case runs as it did); Cancel keeps the type.
  if (const std::string NotTaken = CaseInputsNotTakenText(true);
      !NotTaken.empty() &&
      MessageDlg(
          "A " + std::string(CaseSelectStrings[GetCaseType()]) +
              " case cannot take these inputs of the case controls of case \"" +
              GetFocusedXmlNode().AttributeByName("ID") + "\":" + NotTaken +
              "\r\n\r\nThey stay as they are, and a run of the case refuses them until they are "
              "switched off or "
              "chosen again.\r\nChange the case type? (Cancel keeps the case type and the inputs.)",
          TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk) {
    AbortCaseChange = true;
    return;
  }
  // What the new type derives (its step options, the series table that drives a run, a first
  // point's number) is the type's, as a load of the case derives it: turned back, the case holds
  // what it held, and a save stores none of it. A table the user agreed to empty is a change.
  const TLoadedValues::TFieldTexts Before =
      TypeBefore >= 0 ? LoadedValues->FieldTexts() : TLoadedValues::TFieldTexts();
  struct TDerived {
    TModelform& M;
    const TLoadedValues::TFieldTexts& Before;
    const int TypeBefore;
    ~TDerived() {
      if (TypeBefore >= 0) M.LoadedValues->TakeDerivedSince(Before, TypeBefore, M.GetCaseType());
    }
  } Derived{*this, Before, TypeBefore};
  if (Options.ReinitModelCaseTypeChanged) ModelInitButtonClick();
  if (FlightConditionsForm) {
    FlightConditionsForm->CaseTypeChanged(AlwaysEnforceXMLchanged, AbortCaseChange);
    if (AbortCaseChange) return;
  }
  for (const auto& P : FModelBox)
    if (!P->Deleted)
      if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform())) {
        F->CompCaseTypeChanged(AlwaysEnforceXMLchanged, AbortCaseChange);
        if (AbortCaseChange) return;
      }
  ProjectModified = true;
}

std::string TModelform::CaseInputsNotTakenText(bool ChangedOnly) {
  std::string Text;
  for (const auto& P : FModelBox)
    if (!P->Deleted)
      if (auto* C = dynamic_cast<ICaseControlForm*>(P->Compform()))
        for (const std::string& Line : C->CaseInputsNotTaken(ChangedOnly)) Text += "\r\n  " + Line;
  return Text;
}

bool TModelform::CheckReadOnlyCfg(const TXmlNode& AnCfgXmlNode) const {
  if (!CfgXMLReadOnly(AnCfgXmlNode)) return false;
  MessageDlg("Cannot save, target configuration or case is set to Read-only (see Node menu or "
             "General options)",
             TMsgDlgType::mtWarning, mbOK, 0);
  return true;
}

bool TModelform::BeforeWriteCaseorCfgToXmlNodeCheck() {
  if (FocusedCfgReadOnly()) return false;
  // A node stores each component under its name: a name that two components share, or that the
  // reader reads otherwise, would store one over the other or not be read back.
  if (const std::string Problem = ModelComponentNamesProblem(*this); !Problem.empty()) {
    MessageDlg(Problem + "\r\nNothing is saved into the node: rename the component first.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (FlightConditionsForm && !FlightConditionsForm->BeforeWriteToXmlCheck()) return false;
  for (const auto& P : FModelBox)
    if (!P->Deleted)
      if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform()))
        if (!F->BeforeWriteToXmlCheck()) return false;
  return true;
}

void TModelform::CheckCaseConfig() {
  const TCfgType Kind = GetFocusedXmlNodeType();
  const bool InConfig = Kind == ctCfgRefModel || Kind == ctCfgConfig;
  // Removing a component is asked, never assumed: an unattended write keeps it.
  if (InConfig && !Options.CaseInputInConfigs && !Unattended()) {
    for (std::size_t i = 0; i < FModelBox.size();) {
      TVyncomp* P = FModelBox[i].get();
      if (P->ModelConfigType == ctCfgCase &&
          MessageDlg("Case component " + P->CompIDstr() +
                         " found in selected Configuration\r\nwith \"Allow Case input in "
                         "configurations\" Environment option not set\r\n\r\nThis component "
                         "should be removed for consistency.\r\nRemove case component " +
                         P->CompIDstr() + " now?",
                     TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes &&
          DeleteComp(P, false, true)) {
        SetChangeStatus(true, ctModel);
        continue;  // the same index holds the next component now
      }
      ++i;
    }
  }
  if (GetCaseType() != ctpNone) CaseTypeCheck();
}

bool TModelform::DeleteComp(TVyncomp* Comp, bool AllowHideInheritedCtrl, bool DeleteInChilds) {
  if (!Comp) return false;
  if (IsCase() && (IsConfigComponent(*Comp) || Comp->CompType == ctModelComp ||
                   Comp->CompType == ctLineLink || Comp->CompType == ctNoGpLink)) {
    MessageDlg("Cannot delete Configuration or Linked components from Case.\r\n\r\n(" +
                   Comp->MessageIDstr() + ")",
               TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }
  if (CompHasParentVyncomponent(*Comp)) {
    if (AllowHideInheritedCtrl && dynamic_cast<TCtrlForm*>(Comp->Compform())) {
      // It stays in the inherited data; this node only hides it.
      Comp->Deleted = true;
      Comp->Visible = false;
      Comp->Left = Comp->Top = -100;
      return true;
    }
    MessageDlg("Cannot delete gas path components inherited from parent Case or Config.\r\n\r\n(" +
                   Comp->MessageIDstr() + ")",
               TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }
  const std::string ID = Comp->ShortIDstr();
  std::vector<TXmlNode> ChildVersions;
  if (FFocusedXmlNode)
    for (const TXmlNode& C : FFocusedXmlNode.Elements())
      if (GetXmlNodeType(C) == ctCfgConfig || GetXmlNodeType(C) == ctCfgCase) {
        std::vector<TXmlNode> Found;
        TVynXmlNode(C).FindNodes_by_Name_and_AttributeValue("TVyncomp", "ID", ID, Found);
        ChildVersions.insert(ChildVersions.end(), Found.begin(), Found.end());
      }
  if (!ChildVersions.empty() && DeleteInChilds) {
    // What cannot be undone is never done on a default answer.
    if (Unattended()) return false;
    if (MessageDlg(Comp->MessageIDstr() +
                       " has adapted child versions in sub-cases/configs.\r\nAre you sure you "
                       "want to delete this component and all descendent derivatives?\r\nThis "
                       "deletion cannot be undone.",
                   TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
      return false;
    for (TXmlNode& El : ChildVersions) El.Delete();
    ProjectModified = true;
  }
  RemoveComponent(Comp);
  return true;
}

}  // namespace vyn
