// The passphrase dialog of enciphered projects, and the default passphrase kept in the settings.
//
// The dialog asks for the passphrase (and, when a new one is set, for it a second time) and hands
// it on only enciphered under the program's key text (EncPassWord); the typed text is cleared when
// the dialog closes. Cancel hands on nothing: EncPassWord is empty and the caller abandons the
// enciphered save or the opening.
//
// The default passphrase ("Use default password") lets projects be saved enciphered without the
// dialog. The settings never hold the passphrase itself, not even enciphered under the program's
// key text (anyone with the program could read that back): they hold the project key derived from
// it (ProjectKeyOfPassphrase), which is all a save needs. A value written by an older version (the
// passphrase enciphered under the key text) is turned into its key the first time it is read.
#pragma once

#include <string>

#include "numfields/fieldform.h"
#include "numfields/simplefields.h"

namespace vyn {

class TJzRegistry;

class TProjectPassphraseDialogForm : public TFieldForm {
 public:
  TProjectPassphraseDialogForm();
  std::string ClassName() const override { return "TProjectPassphraseDialogForm"; }

  TLabel* lblPassphrase;
  TStringFld* boxPassphrase;
  TLabel* lblConfirmPassphrase;
  // Left enabled by the caller when a new passphrase is asked for; disabled (opening a project)
  // the box and its label are hidden and OK is enabled at once.
  TStringFld* boxConfirmPassphrase;

  // The result: the passphrase enciphered under HashString of the key text; empty after Cancel.
  std::string EncPassWord;

  void FormShow() override;
  bool FormClose() override;
  // OK only while the passphrase is not empty and both entries are equal; run on every change of
  // either entry, so the order of typing does not matter.
  void CheckPassphrasesMatch();

 private:
  bool ConfirmationShown() const { return boxConfirmPassphrase->Visible(); }
};

// The key text the dialog hands the passphrase on under: the application's setting, else the
// default.
std::string KeyTextInForce();

// Name of the settings value of the default passphrase.
inline constexpr const char* DefaultPasswordSetting = "DefaultPassword";

// Stores the default passphrase handed on by the dialog (EncPassWord) as its project key; an empty
// EncPassWord clears it.
void StoreDefaultPassphrase(TJzRegistry& Settings, const std::string& EncPassWord);
// The project key of the default passphrase, empty when none is set.
std::string DefaultProjectKey(TJzRegistry& Settings);
bool DefaultPassphraseIsSet(const TJzRegistry& Settings);
void ClearDefaultPassphrase(TJzRegistry& Settings);

// The dialog asking for a new default passphrase ("&Set" of the general and the project options);
// true when one was stored. Nothing happens without the application's settings store.
bool SetDefaultPassphraseDialog();

}  // namespace vyn
