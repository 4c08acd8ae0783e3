// The common ground of the model's option forms (iteration, transient, thermodynamic, general,
// output and project options) and of its flight conditions form.
//
// Each is a field form owned by its model (TModelform::CreateSubForms); every field is saved under
// its own name in the option set's element of a configuration or case. The solver and the
// evaluation never look at the fields: they read the model's plain option record
// (TModelform::Options), which each form keeps in step with its fields. The record is refreshed
// after creation, after every change a field reports, after reading, resetting, copying, and when
// the dialog closes, so a value typed and confirmed is in the record before the next run.
//
// A form made without a model (a test, a dialog preview) works the same, only without the record
// and without the model's services.
#pragma once

#include <string>

#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"

namespace vyn {

class TModelOptionForm : public TFieldForm, public TWindowClass {
 public:
  // CfgPart names the option set in the project's configuration nodes (reverting to and copying to
  // the parent configuration work on that part).
  TModelOptionForm(std::string AName, TModelform* AModel, TCfgReadComponent CfgPart);

  TModelform* Model() const { return FModel; }
  TCfgReadComponent CfgPart() const { return FCfgPart; }

  // Copies the fields into the model's option record; nothing without a model. Descendants fill
  // their part in UpdateCoreOptions.
  void CoreOptionsChanged();

  void FormCreate() override;
  // What the model changed in its record since (the output data module writes some of it) comes
  // into the fields before they are shown or written.
  void FormShow() override;
  void WriteToXML(TXmlNode ParentXmlNode) override;
  void WritetoStream(TWriter& Writer) override;
  bool FormClose() override;
  bool ReadFromXML(TXmlNode ParentXmlNode, bool Warn) override;
  bool ReadfromStream(TReader& Reader, bool Warn) override;
  void ResetToCreateFormState(bool AlsoIfInvisible) override;
  void Assign(const TControlBase& Source) override;

  // ---- the buttons every option form has
  // "Revert To Default": the fields of the visible page (RevertAllFields: every field).
  virtual void RevertToDefaultButtonClick();
  // "Revert All": every field to the value the form was created with.
  void RevertAllButtonClick() { ResetToCreateFormState(true); }
  // "Revert to parent case/configuration" / "Copy to parent case/configuration".
  void RevertToParentBitBtnClick();
  void CopyToParentBitBtnClick();

  TButton* RevertToDefaultButton = nullptr;
  TButton* RevertAllButton = nullptr;
  TButton* RevertToParentBitBtn = nullptr;
  TButton* CopyToParentBitBtn = nullptr;

  // Called after every read of the form (project XML or legacy stream).
  virtual void AfterRead() {}
  void CustomReadFromXML(TXmlNode Node) override;
  void CustomReadFromStream(TReader& Reader) override;

 protected:
  virtual void UpdateCoreOptions(TModelCoreOptions& /*Options*/) {}
  // Whether "Revert To Default" resets every field (forms without pages) or only the visible ones.
  bool RevertAllFields = true;
  // The buttons below the pages a form has: "Revert To Default" (with its hint), "Revert All",
  // and the two parent buttons. Called by the descendant's constructor.
  enum TRevertButtons : unsigned { rbDefault = 1, rbAll = 2, rbParent = 4 };
  void AddRevertButtons(unsigned Which, const std::string& RevertHint = {});
  TTabSheet* AddPage(TPageControl* Pages, const std::string& AName, const std::string& ACaption);
  TGroupBox* AddGroup(TControlBase* AParent, const std::string& AName, const std::string& ACaption);
  // Creates a check field on AParent.
  TCheckFld& AddCheck(TControlBase* AParent, const std::string& AName, const std::string& ACaption,
                      bool AChecked);
  // Creates a numeric field on AParent with its label, kind, bounds and value.
  TNumFld& AddNum(TControlBase* AParent, const std::string& AName, const std::string& ALabel,
                  TParType AParType, double AMin, double AMax, double AValue);

 private:
  // Lets every field's change event refresh the record too.
  void HookFieldEvents();
  TModelform* FModel;
  TCfgReadComponent FCfgPart;
  bool FUpdating = false;
};

}  // namespace vyn
