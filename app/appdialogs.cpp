/*
 * Backs two small dialogs: a notes form that passes a confirmed edit on to its model window as a
 * change, and an about-box record gathered from program file information, fixed texts and
 * settings.
 */
#include "app/appdialogs.h"

#include "app/appfolders.h"
#include "app/envoptionsform.h"
#include "support/jzutil.h"
#include "support/registry.h"

namespace vyn {

TModelNotesForm::TModelNotesForm(TModelform* AOwner) : TFieldForm("ModelNotesForm"), FOwner(AOwner) {
  SetCaption("Project notes");
  SetHelpContext(25020);
  ModelNotesMemoFld = &Add<TMemoFld>(this, "ModelNotesMemoFld");
}

// The modal result is read after the base handler has run, so an OK that does not end in mrOk
// leaves the owner unmarked.
void TModelNotesForm::OKbtnClick() {
  TFieldForm::OKbtnClick();
  if (ModalResult() == mrOk && FOwner) FOwner->SetChangeStatus(true, ctOptions);
}

TAboutInfo AboutBoxInfo(const TJzRegistry* Reg, bool ForLibrary) {
  TAboutInfo A;
  A.CompanyName = GetFileInfo("/proc/self/exe", TFileInfo::fiCompanyName);
  if (ForLibrary) {
    A.Caption = "About Vyn API";
    A.FileVersion = "11.4.8.0";
    A.ProductVersion = "11.4";
  } else {
    A.FileVersion = GetFileInfo("/proc/self/exe", TFileInfo::fiFileVersion);
    A.ProductVersion = ProductVersionText;
  }
  A.LegalCopyright = GetFileInfo("/proc/self/exe", TFileInfo::fiLegalCopyright);
  if (A.LegalCopyright.empty()) A.LegalCopyright = "(c) " + A.CompanyName;
  // A null Reg leaves both page addresses empty.
  if (Reg) {
    A.ProductPage = Reg->ReadString(ProductPageAddressSetting, "");
    A.CompanyPage = Reg->ReadString(CompanyPageAddressSetting, "");
  }
  return A;
}

}  // namespace vyn
