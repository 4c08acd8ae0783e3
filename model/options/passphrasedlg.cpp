#include "model/options/passphrasedlg.h"

#include <cctype>

#include "kernel/xml/passphrase.h"
#include "model/options/envoptions.h"
#include "support/registry.h"

namespace vyn {

namespace {

// A project key: HashString's 64 upper-case hexadecimal digits.
bool IsProjectKey(const std::string& S) {
  if (S.size() != 64) return false;
  for (char C : S)
    if (!std::isdigit(static_cast<unsigned char>(C)) && !(C >= 'A' && C <= 'F')) return false;
  return true;
}

}  // namespace

std::string KeyTextInForce() {
  TJzRegistry* Settings = ApplicationSettings();
  return Settings ? ProjectKeyText(*Settings) : std::string(DefaultProjectKeyText);
}

TProjectPassphraseDialogForm::TProjectPassphraseDialogForm() : TFieldForm("ProjectPassphraseDialogForm") {
  SetCaption("Project passphrase dialog");
  lblPassphrase = &Add<TLabel>(this, "lblPassphrase");
  lblPassphrase->SetCaption("Passphrase");
  boxPassphrase = &Add<TStringFld>(this, "boxPassphrase");
  lblConfirmPassphrase = &Add<TLabel>(this, "lblConfirmPassphrase");
  lblConfirmPassphrase->SetCaption("Confirm passphrase");
  boxConfirmPassphrase = &Add<TStringFld>(this, "boxConfirmPassphrase");
  lblPassphrase->FocusControl = boxPassphrase;
  lblConfirmPassphrase->FocusControl = boxConfirmPassphrase;
  for (TStringFld* Box : {boxPassphrase, boxConfirmPassphrase}) {
    Box->SetPasswordChar('*');
    Box->SetNoSaveWrite(true);  // a passphrase is never written anywhere
    Box->OnChange = [this](TControlBase*) { CheckPassphrasesMatch(); };
  }
  OKbtn->SetEnabled(false);
}

void TProjectPassphraseDialogForm::CheckPassphrasesMatch() {
  if (!ConfirmationShown()) return;
  OKbtn->SetEnabled(!boxPassphrase->Text().empty() && boxPassphrase->Text() == boxConfirmPassphrase->Text());
}

void TProjectPassphraseDialogForm::FormShow() {
  EncPassWord.clear();
  const bool Confirm = boxConfirmPassphrase->Enabled();
  boxConfirmPassphrase->SetVisible(Confirm);
  lblConfirmPassphrase->SetVisible(Confirm);
  boxPassphrase->SetText("");
  boxConfirmPassphrase->SetText("");
  TFieldForm::FormShow();
  if (Confirm)
    CheckPassphrasesMatch();
  else
    OKbtn->SetEnabled(true);
}

bool TProjectPassphraseDialogForm::FormClose() {
  if (!TFieldForm::FormClose()) return false;
  // Cancel hands on no passphrase at all, so the caller cannot go on with a half-typed one.
  if (ModalResult() == mrOk)
    EncPassWord = EncipherPassphrase(ConfirmationShown() ? boxConfirmPassphrase->Text() : boxPassphrase->Text(),
                                     KeyTextInForce());
  else
    EncPassWord.clear();
  boxPassphrase->SetText("");
  boxConfirmPassphrase->SetText("");
  boxPassphrase->SetCopyValue();
  boxConfirmPassphrase->SetCopyValue();
  return true;
}

// ---- the default passphrase -----------------------------------------------------------------------

void StoreDefaultPassphrase(TJzRegistry& Settings, const std::string& EncPassWord) {
  if (EncPassWord.empty()) {
    ClearDefaultPassphrase(Settings);
    return;
  }
  std::string Passphrase = DecipherPassphrase(EncPassWord, ProjectKeyText(Settings));
  std::string Key = ProjectKeyOfPassphrase(Passphrase);
  BurnString(Passphrase);
  Settings.WriteString(DefaultPasswordSetting, Key);
  BurnString(Key);
}

std::string DefaultProjectKey(TJzRegistry& Settings) {
  std::string Stored = Settings.ReadString(DefaultPasswordSetting, "");
  if (Stored.empty() || IsProjectKey(Stored)) return Stored;
  // Written by an older version: the passphrase enciphered under the key text. Only its key is
  // kept from now on.
  StoreDefaultPassphrase(Settings, Stored);
  BurnString(Stored);
  return Settings.ReadString(DefaultPasswordSetting, "");
}

bool DefaultPassphraseIsSet(const TJzRegistry& Settings) {
  return !Settings.ReadString(DefaultPasswordSetting, "").empty();
}

void ClearDefaultPassphrase(TJzRegistry& Settings) { Settings.WriteString(DefaultPasswordSetting, ""); }

bool SetDefaultPassphraseDialog() {
  TJzRegistry* Settings = ApplicationSettings();
  if (!Settings) return false;
  TProjectPassphraseDialogForm Dlg;
  Dlg.FormCreate();
  Dlg.SetCaption("Enter default passphrase to encrypt model file");
  if (Dlg.ShowModal() != mrOk || Dlg.EncPassWord.empty()) return false;
  StoreDefaultPassphrase(*Settings, Dlg.EncPassWord);
  BurnString(Dlg.EncPassWord);
  return true;
}

}  // namespace vyn
