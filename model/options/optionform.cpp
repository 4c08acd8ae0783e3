/*
 * Keeps a model's plain option record in step with the fields of an option dialog. Creation, field
 * events, reading, resetting, assigning and closing each end in CoreOptionsChanged, which hands
 * the record to the descendant's UpdateCoreOptions. Showing and writing call it beforehand, since
 * a descendant may also bring changes from the record into its fields. The rest are helpers with
 * which descendants build pages, groups, fields and the revert and copy buttons.
 */
#include "model/options/optionform.h"

#include "numfields/numgrid.h"

namespace vyn {

TModelOptionForm::TModelOptionForm(std::string AName, TModelform* AModel, TCfgReadComponent CfgPart)
    : TFieldForm(std::move(AName)), FModel(AModel), FCfgPart(CfgPart) {}

void TModelOptionForm::AddRevertButtons(unsigned Which, const std::string& RevertHint) {
  const auto Button = [this](const char* Name, const char* Caption, const std::string& Hint, void (TModelOptionForm::*Click)()) {
    TButton& B = Add<TButton>(this, Name);
    B.SetCaption(Caption);
    B.SetHint(Hint);
    // The call goes through a member pointer, so a descendant's override of a virtual handler is
    // the one that runs.
    B.OnClick = [this, Click](TControlBase*) { (this->*Click)(); };
    return &B;
  };
  // Which is a set of bits: rbDefault | rbParent (1 + 4 = 5) makes three buttons, as rbParent
  // stands for a pair. Buttons not asked for stay null.
  if (Which & rbDefault)
    RevertToDefaultButton =
        Button("RevertToDefaultButton", "Revert To Default", RevertHint, &TModelOptionForm::RevertToDefaultButtonClick);
  if (Which & rbAll)
    RevertAllButton = Button("RevertAllButton", "Revert All", "Revert all settings in this window to default",
                             &TModelOptionForm::RevertAllButtonClick);
  if (Which & rbParent) {
    RevertToParentBitBtn = Button("RevertToParentBitBtn", "", "Revert to parent case/configuration",
                                  &TModelOptionForm::RevertToParentBitBtnClick);
    CopyToParentBitBtn = Button("CopyToParentBitBtn", "", "Copy to parent case/configuration",
                                &TModelOptionForm::CopyToParentBitBtnClick);
    RevertToParentBitBtn->Glyph = TButton::GlyphRevertToParent;
    CopyToParentBitBtn->Glyph = TButton::GlyphCopyToParent;
  }
}

TTabSheet* TModelOptionForm::AddPage(TPageControl* Pages, const std::string& AName, const std::string& ACaption) {
  TTabSheet& S = Add<TTabSheet>(Pages, AName);
  S.SetCaption(ACaption);
  return &S;
}

TGroupBox* TModelOptionForm::AddGroup(TControlBase* AParent, const std::string& AName, const std::string& ACaption) {
  TGroupBox& G = Add<TGroupBox>(AParent, AName);
  G.SetCaption(ACaption);
  return &G;
}

void TModelOptionForm::CustomReadFromXML(TXmlNode Node) {
  TFieldForm::CustomReadFromXML(Node);
  AfterRead();
}

void TModelOptionForm::CustomReadFromStream(TReader& Reader) {
  TFieldForm::CustomReadFromStream(Reader);
  AfterRead();
}

TCheckFld& TModelOptionForm::AddCheck(TControlBase* AParent, const std::string& AName,
                                      const std::string& ACaption, bool AChecked) {
  TCheckFld& F = Add<TCheckFld>(AParent, AName);
  F.SetCaption(ACaption);
  F.SetChecked(AChecked);
  return F;
}

TNumFld& TModelOptionForm::AddNum(TControlBase* AParent, const std::string& AName,
                                  const std::string& ALabel, TParType AParType, double AMin,
                                  double AMax, double AValue) {
  TNumFld& F = Add<TNumFld>(AParent, AName);
  F.EditLabel().Caption = ALabel;
  F.SetNumericType(ntParType);
  F.SetParType(AParType);
  F.SetBounds(AMin, AMax);
  F.SetValue(AValue);
  return F;
}

// Meant to run once per form: a second run would wrap the wrappers and refresh twice per event. A
// handler assigned directly after this replaces the wrapper, and that field then no longer
// refreshes the record.
void TModelOptionForm::HookFieldEvents() {
  // Wrapped after the descendant installed its own handlers, which keep running first.
  const auto Wrap = [this](TNotifyEvent& Event) {
    Event = [this, Old = std::move(Event)](TControlBase* Sender) {
      if (Old) Old(Sender);
      CoreOptionsChanged();
    };
  };
  for (const auto& C : Components()) {
    // Buttons, groups and pages hold no value and are passed over.
    if (!C->AsNumFld()) continue;
    if (auto* Check = dynamic_cast<TCheckListBoxFld*>(C.get()))
      Wrap(Check->OnClickCheck);
    else if (dynamic_cast<TNumGrid*>(C.get()))
      continue;  // grids are taken over when the dialog closes or the form is read
    else if (dynamic_cast<TCheckFld*>(C.get()) || dynamic_cast<TRadioGrpFld*>(C.get()) ||
             dynamic_cast<TRadioBtnFld*>(C.get()))
      Wrap(C->OnClick);
    else
      Wrap(C->OnChange);
  }
}

void TModelOptionForm::CoreOptionsChanged() {
  // UpdateCoreOptions may set fields, whose events lead back here; the flag ends that recursion at
  // the first nested call.
  if (!FModel || FUpdating) return;
  FUpdating = true;
  try {
    UpdateCoreOptions(FModel->Options);
  } catch (...) {
    // Left set after an exception, the flag would make each later refresh return without doing
    // anything.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TModelOptionForm::FormCreate() {
  TFieldForm::FormCreate();
  HookFieldEvents();
  // The hooks report changes only, so the initial values need this one explicit copy.
  CoreOptionsChanged();
}

void TModelOptionForm::FormShow() {
  CoreOptionsChanged();
  TFieldForm::FormShow();
}

void TModelOptionForm::WriteToXML(TXmlNode ParentXmlNode) {
  CoreOptionsChanged();
  TFieldForm::WriteToXML(ParentXmlNode);
}

void TModelOptionForm::WritetoStream(TWriter& Writer) {
  CoreOptionsChanged();
  TFieldForm::WritetoStream(Writer);
}

bool TModelOptionForm::FormClose() {
  const bool Closed = TFieldForm::FormClose();
  // Runs also when the base form refuses to close. Grids are not hooked, so this is where their
  // edits reach the record.
  CoreOptionsChanged();
  return Closed;
}

bool TModelOptionForm::ReadFromXML(TXmlNode ParentXmlNode, bool Warn) {
  const bool Ok = TFieldForm::ReadFromXML(ParentXmlNode, Warn);
  // Done whatever the result, because a failed read may already have set some fields.
  CoreOptionsChanged();
  return Ok;
}

bool TModelOptionForm::ReadfromStream(TReader& Reader, bool Warn) {
  const bool Ok = TFieldForm::ReadfromStream(Reader, Warn);
  CoreOptionsChanged();
  return Ok;
}

void TModelOptionForm::ResetToCreateFormState(bool AlsoIfInvisible) {
  TFieldForm::ResetToCreateFormState(AlsoIfInvisible);
  CoreOptionsChanged();
}

void TModelOptionForm::Assign(const TControlBase& Source) {
  TFieldForm::Assign(Source);
  CoreOptionsChanged();
}

// With RevertAllFields false the reset skips fields that are not visible, which limits it to the
// page in front.
void TModelOptionForm::RevertToDefaultButtonClick() { ResetToCreateFormState(RevertAllFields); }

void TModelOptionForm::RevertToParentBitBtnClick() {
  // Only the part of the configuration that this form stands for is reverted.
  if (FModel && FModel->OnRevertOptionsSetToParent) FModel->OnRevertOptionsSetToParent(CfgReadSet(FCfgPart));
}

void TModelOptionForm::CopyToParentBitBtnClick() {
  if (FModel && FModel->OnCopyOptionsSetToParent) FModel->OnCopyOptionsSetToParent(*this, FCfgPart);
}

}  // namespace vyn
