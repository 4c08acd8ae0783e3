// Environment options: defaults of a fresh user, the machine policy, OK, Cancel and the end of the
// run, reverting, and the security-marking phrase tables.
#include <gtest/gtest.h>

#include "app/envoptionsform.h"
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/output/outputpaths.h"
#include "model/output/programtables.h"
#include "support/registry.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

// Each test gets a fixture of its own, so what one test stores is never seen by the next. Home is
// declared first: it exists before the two registries are built and outlives them.
class EnvOptions : public ::testing::Test {
 protected:
  EnvOptions() {
    // Both registries are put on the application's key; the root of Machine is then set to the
    // local machine hive, so Reg stands for the user's settings and Machine for the policy.
    for (TJzRegistry* R : {&Reg, &Machine}) {
      apptest::OnApplicationKey(*R);
    }
    Machine.SetAppRootKey(TRegistryHive::rhLocalMachine);
  }
  TScopedHome Home;
  TJzRegistry Reg, Machine;
};

TEST_F(EnvOptions, FreshUserDefaults) {
  TEnvOptionsForm F(Reg, Machine);
  std::vector<std::string> Checked;
  // Gathers every checked box in component order, so the comparison fails for a fifth checked box
  // as well as for a missing one.
  for (const auto& C : F.Components())
    if (auto* Chk = dynamic_cast<TCheckFld*>(C.get()); Chk && Chk->Checked()) Checked.push_back(Chk->Name());
  EXPECT_EQ(Checked, (std::vector<std::string>{"MDLsaveCheckBox", "UseCaseMgmnTCheckFld",
                                               "AllowCopyToParenTCheckFld", "DeleteUnusedTransientInputsCheckBox"}));
  EXPECT_EQ(F.DefProjFileExtComboBoxFld->Text(), "mxl");
  // An index of -1 means that no button is selected, unlike 0, which is the first one.
  EXPECT_EQ(F.UpdateFreqRadioGroup->ItemIndex(), -1);
  EXPECT_EQ(F.CfgCaseLogOptionsRadioGrp->ItemIndex(), 0);
  EXPECT_EQ(F.UserNamemaskEdit->Text(), LogonUserName());
  EXPECT_EQ(F.StdModelPath->Text(), MyVynDocProjectsPath);
  EXPECT_EQ(F.XmlFileContentsDescr, "Vyn Project");
  EXPECT_TRUE(F.TablesAvailable());
  EXPECT_EQ(F.ClassificationsMemo->Lines(),
            (std::vector<std::string>{"<None>", "UNCLASSIFIED", "RESTRICTED", "CONFIDENTIAL", "SECRET", "TOP SECRET"}));
  EXPECT_TRUE(F.CaveatsMemo->Lines().empty());
  // The model layer reads the options in force.
  EXPECT_EQ(&EnvironmentOptions(), &F.Environment());
  EXPECT_TRUE(EnvironmentOptions().UseCaseMgmnT);
  EXPECT_EQ(EnvironmentOptions().SecClassifPhrases.size(), 6u);
  TFileDialogProperties D;
  F.SetProjectFileDlgProperties(D);
  // The open dialog shows every project file first, the shipped .xml projects with the .mxl ones.
  EXPECT_EQ(D.Filter,
            "Vyn Project files [*.mxl, *.xml]|*.mxl;*.xml|Vyn Project file [*.mxl]|*.mxl|Vyn Project file "
            "[*.xml]|*.xml|Vyn Model file [*.mdl]|*.mdl|All files [*.*]|*.*");
  EXPECT_EQ(D.DefaultExt, "mxl");
  // Filter indexes count from 1, so this is the combined *.mxl and *.xml entry.
  EXPECT_EQ(D.FilterIndex, 1);
}

TEST_F(EnvOptions, MachinePolicyConfirmsTheUser) {
  // Written before the form is built, because the constructor alone must apply it: no show or OK
  // follows.
  Home.WriteMachineSetting("AlwaysConfirmUserID=int:1");
  TEnvOptionsForm F(Reg, Machine);
  EXPECT_FALSE(F.ConfirmUserIDCheckBox->Visible());
  EXPECT_TRUE(F.ConfirmUserIDCheckBox->Checked());
  // The fallback is false, so true can only come from a value stored under the user's key.
  EXPECT_TRUE(Reg.ReadBool("ConfirmUserID", false));
}

TEST_F(EnvOptions, OkStoresCancelRestoresAndTheEndStoresOnlyWhatIsInForce) {
  {
    // The inner scope destroys this form before G is built below, so G can only show what was
    // stored.
    TEnvOptionsForm F(Reg, Machine);
    // Stands for the user's typing while the dialog is open. The handler stays set, so the second
    // ShowModal makes the same edits again after Cancel has undone them.
    Home.Presenter.OnShow = [&F](TFieldForm&) {
      F.UseCaseMgmnTCheckFld->SetChecked(false);
      F.UserIDmaskEdit->SetText("J42");
      F.CaveatsMemo->SetText("NOFORN\r\nA phrase that is far too long for the table to keep\r\n");
    };
    // The answer is queued first because ShowModal returns only with an answer.
    Home.Presenter.QueueAnswer(mrCancel);
    EXPECT_EQ(F.ShowModal(), mrCancel);
    EXPECT_TRUE(F.UseCaseMgmnTCheckFld->Checked());
    EXPECT_EQ(F.UserIDmaskEdit->Text(), "");
    EXPECT_TRUE(F.CaveatsMemo->Lines().empty());
    EXPECT_TRUE(EnvironmentOptions().UseCaseMgmnT);
    EXPECT_FALSE(Reg.ValueExists("UseCaseMgmnt"));

    Home.Presenter.QueueAnswer(mrOk);
    EXPECT_EQ(F.ShowModal(), mrOk);
    // Read with the opposite fallback: true would mean that nothing was stored.
    EXPECT_FALSE(Reg.ReadBool("UseCaseMgmnt", true));
    EXPECT_EQ(Reg.ReadString("UserID", ""), "J42");
    // With case management off, the description changes from "Vyn Project" to "Vyn Model".
    EXPECT_EQ(F.XmlFileContentsDescr, "Vyn Model");
    EXPECT_FALSE(EnvironmentOptions().UseCaseMgmnT);
    // The cut counts characters, not words: the 30th is the space after "long", and it is kept.
    EXPECT_EQ(F.CaveatsMemo->Lines(),
              (std::vector<std::string>{"NOFORN", "A phrase that is far too long "}));  // cut to 30

    // A change cancelled just before the end is not stored by the end either.
    Home.Presenter.OnShow = [&F](TFieldForm&) { F.UseCaseMgmnTCheckFld->SetChecked(true); };
    Home.Presenter.QueueAnswer(mrCancel);
    F.ShowModal();
    // Called by hand as the end of the run; it stores the options in force, where case management
    // is still off from the OK.
    F.FormDestroy();
  }
  EXPECT_FALSE(Reg.ReadBool("UseCaseMgmnt", true));
  // The phrase tables keep what OK wrote.
  TEnvOptionsForm G(Reg, Machine);
  EXPECT_EQ(G.CaveatsMemo->Lines().size(), 2u);
}

TEST_F(EnvOptions, RevertToDefaultOnlyTouchesThePhraseListsOnTheirPage) {
  TEnvOptionsForm F(Reg, Machine);
  // Shows the form without the modal loop, so the edits below are neither accepted nor cancelled.
  F.FormShow();
  F.ClassificationsMemo->SetText("MINE");
  F.CaveatsMemo->SetText("X");
  F.UseLastMdlPath->SetChecked(true);  // on "Files and locations", not the visible page
  F.IntroSoundCheckBox->SetChecked(true);
  F.UserIDmaskEdit->SetText("J7");
  F.RevertToDefaultButtonClick();  // "General" is active
  EXPECT_FALSE(F.IntroSoundCheckBox->Checked());
  EXPECT_EQ(F.UserIDmaskEdit->Text(), "J7");  // the user's data is kept
  EXPECT_TRUE(F.UseLastMdlPath->Checked());
  EXPECT_EQ(F.ClassificationsMemo->Lines(), std::vector<std::string>{"MINE"});
  // The phrase lists revert only while their page is the active one.
  F.PageControl1->SetActivePage(F.SecurityTSheet);
  F.RevertToDefaultButtonClick();
  EXPECT_EQ(F.ClassificationsMemo->Lines().size(), 6u);
  EXPECT_TRUE(F.CaveatsMemo->Lines().empty());
  EXPECT_TRUE(F.UseLastMdlPath->Checked());
  // Reaches the boxes of every page, whichever is active.
  F.RevertAllButtonClick();
  EXPECT_FALSE(F.UseLastMdlPath->Checked());
}

TEST_F(EnvOptions, ControlStates) {
  TEnvOptionsForm F(Reg, Machine);
  F.InitializeControlStates();
  EXPECT_FALSE(F.AlternativeSessionDirEdit->Enabled());
  EXPECT_FALSE(F.UpdateFreqRadioGroup->Enabled());
  // This box needs both case management, on by default, and case input in configurations, still
  // off here.
  EXPECT_FALSE(F.AllowCopyCaseToConfigParenTCheckFld->Enabled());
  F.CaseInputinConfigsCheckBox->SetChecked(true);  // the click refreshes
  EXPECT_TRUE(F.AllowCopyCaseToConfigParenTCheckFld->Enabled());
  F.AllowCopyCaseToConfigParenTCheckFld->SetChecked(true);
  F.UseCaseMgmnTCheckFld->SetChecked(false);
  EXPECT_FALSE(F.AccessOptionsGroup->Enabled());
  EXPECT_FALSE(F.AllowCopyCaseToConfigParenTCheckFld->Enabled());
  EXPECT_FALSE(F.AllowCopyCaseToConfigParenTCheckFld->Checked());  // unchecked when disabled
  F.CheckForUpdateCheckFld->SetChecked(true);
  EXPECT_TRUE(F.UpdateFreqRadioGroup->Enabled());
  F.UseLastMdlPath->SetChecked(true);
  EXPECT_FALSE(F.StdModelPath->Enabled());
}

TEST_F(EnvOptions, ModelsTakeTheProgramWideOptions) {
  TEnvOptionsForm F(Reg, Machine);
  // Both boxes are turned away from their defaults, and ApplyToModel takes them as they stand,
  // without an OK.
  F.ODInputinDPcasesCheckBox->SetChecked(true);
  F.DeleteUnusedTransientInputsCheckBox->SetChecked(false);
  TModelform M;
  F.ApplyToModel(M);
  EXPECT_TRUE(M.Options.ODInputInDPCases);
  EXPECT_FALSE(M.Options.DeleteUnusedTransientInputs);
  EXPECT_TRUE(M.Options.UseCaseMgmnT);
}

// A phrase table whose phrase field has another name is refused at the start, the message naming
// the file and the field, and what the dialog's OK then stores never reaches it.
TEST_F(EnvOptions, APhraseTableOfOtherFieldsIsNamedAndNeverWritten) {
  const std::string File = SecurityPhraseFileName(splCaveat);
  std::string Error;
  // No form has run yet, so the folder may not exist when the table is created.
  ASSERT_TRUE(EnsureFolder(UserAppFolder(), Error)) << Error;
  {
    // The scope ends the table's life before the file's bytes are read and the form tries to open
    // it.
    TVynTable Made("Phrases");
    Made.SetFileName(File);
    ASSERT_TRUE(Made.CreateTable({{"Text", TVynFieldKind::fkString, 30}}, Error)) << Error;
    ASSERT_TRUE(Made.Open(Error)) << Error;
    // Two rows are stored so that an emptied or rebuilt table would differ from the file as made.
    for (const char* Text : {"MINE", "OURS"}) {
      Made.Append();
      Made.SetString(0, Text);
      ASSERT_TRUE(Made.Post(Error)) << Error;
    }
  }
  const std::string Before = apptest::ReadFile(File);
  TEnvOptionsForm F(Reg, Machine);
  EXPECT_FALSE(F.TablesAvailable());
  const std::string Refused = "Cannot open security marking setting tables from " + UserAppPath +
                              "\r\nTable file " + File + " has no text field \"Phrase\"";
  EXPECT_TRUE(apptest::Said(*Home.Messages, Refused));
  Home.Presenter.OnShow = [&F](TFieldForm&) { F.CaveatsMemo->SetText("NOFORN"); };
  Home.Presenter.QueueAnswer(mrOk);
  // The dialog still closes with OK although the phrases cannot be stored; the message checked
  // last tells the user.
  EXPECT_EQ(F.ShowModal(), mrOk);
  EXPECT_TRUE(apptest::ReadFile(File) == Before);
  // The phrase typed is not taken without a word.
  EXPECT_TRUE(apptest::Said(*Home.Messages, "The security markings typed are not stored:\r\n" + Refused));
}

}  // namespace
}  // namespace vyn
