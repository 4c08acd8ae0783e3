/*
 * Shows a dialog filled from the environment options and repeats it until both entries are
 * non-blank, then writes them to the registry and the options and renews the shared VynUserIDstr;
 * a cancel leaves all three unchanged.
 */
#include "app/userid.h"

#include "app/envoptionsform.h"
#include "kernel/thermo/vyntypes.h"
#include "support/registry.h"
#include "support/strutils.h"

namespace vyn {

TUserIDdlgform::TUserIDdlgform() : TFieldForm("UserIDdlgform") {
  SetCaption("Vyn User ID ");
  HelpBtn->SetVisible(false);
  InfoLabel = &Add<TLabel>(this, "InfoLabel");
  InfoLabel->SetCaption("Please confirm or change your Vyn User data for logging and auditing.");
  TLabel& NameLabel = Add<TLabel>(this, "UserNameLabel");
  NameLabel.SetCaption("Vyn User name");
  UserNamemaskEdit = &Add<TStringFld>(this, "UserNamemaskEdit");
  NameLabel.FocusControl = UserNamemaskEdit;
  TLabel& IDLabel = Add<TLabel>(this, "UserIDLabel");
  IDLabel.SetCaption("Vyn User ID");
  UserIDmaskEdit = &Add<TStringFld>(this, "UserIDmaskEdit");
  IDLabel.FocusControl = UserIDmaskEdit;
  for (TStringFld* F : {UserNamemaskEdit, UserIDmaskEdit}) F->SetNoSaveWrite(true);
}

bool GetUserID(TEnvOptionsForm& Options, TJzRegistry& Reg) {
  TUserIDdlgform Dlg;
  Dlg.FormCreate();
  Dlg.UserIDmaskEdit->SetText(Options.UserIDmaskEdit->Text());
  Dlg.UserNamemaskEdit->SetText(Options.UserNamemaskEdit->Text());
  while (true) {
    if (Dlg.ShowModal() != mrOk) return false;
    // The trimmed copies serve only the test below; the untrimmed text is what gets stored, so a
    // name with blanks around it is accepted as it stands.
    const std::string Name = Trim(Dlg.UserNamemaskEdit->Text()), ID = Trim(Dlg.UserIDmaskEdit->Text());
    if (!ID.empty() && !Name.empty()) {
      Reg.WriteString("UserName", Dlg.UserNamemaskEdit->Text());
      Options.UserNamemaskEdit->SetText(Dlg.UserNamemaskEdit->Text());
      Reg.WriteString("UserID", Dlg.UserIDmaskEdit->Text());
      Options.UserIDmaskEdit->SetText(Dlg.UserIDmaskEdit->Text());
      // Must follow both SetText calls, because the string is taken from the options and would
      // otherwise carry the old name or ID.
      VynUserIDstr = Options.UserNameIDstring();
      return true;
    }
    // Comes before the unattended test, so the message is also issued when nobody can answer it.
    MessageDlg("Empty User Name or ID not allowed,\r\nplease enter a non-blank User name and ID.",
               TMsgDlgType::mtWarning, mbOK, 0);
    // Nobody will fill them in: asking again would never end.
    if (MessageService().Unattended()) return false;
  }
}

}  // namespace vyn
