// The environment options: the program-wide options, one form for the whole run.
//
// The form's fields are the live values the rest of the program reads (case management, the
// user's name and ID, the session and update options ...); the settings store keeps them between
// runs under the application key. The form is a field form: the generic form window shows it.
//
// Reading and writing. The form reads the store when it is created and every time it is shown;
// OK writes the fields to the store. Cancel puts back the stored values, so nothing the user
// cancelled stays in force or is written when the program ends (WriteSettingsToRegistry at the
// end stores the values in force then).
//
// The three security-marking phrase lists (classifications, caveats, codewords) are tables of the
// table store in the user's application folder, shown here as one phrase per line; they are
// written on OK and read back on Cancel.
//
// The administrator's policy "AlwaysConfirmUserID" (the machine's settings) hides the "Confirm
// Vyn User data at program start-up" box, checks it and stores it checked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/options/envoptions.h"
#include "numfields/fieldform.h"
#include "numfields/simplefields.h"

namespace vyn {

class TJzRegistry;
class TModelform;
class TVynTable;

// The settings of the update check and of the program's web pages: addresses are empty by
// default, so nothing reaches the network unless someone sets them.
inline constexpr const char* UpdateVersionAddressSetting = "UpdateVersionAddress";
inline constexpr const char* UpdateReleaseNotesAddressSetting = "UpdateReleaseNotesAddress";
inline constexpr const char* DownloadPageAddressSetting = "DownloadPageAddress";
inline constexpr const char* HomePageAddressSetting = "HomePageAddress";
inline constexpr const char* ForumAddressSetting = "ForumAddress";
inline constexpr const char* ProductPageAddressSetting = "ProductPageAddress";
inline constexpr const char* CompanyPageAddressSetting = "CompanyPageAddress";
inline constexpr const char* UpdateTimeStampSetting = "UpdateTimeStamp";

// What an open or save dialog for project files offers.
struct TFileDialogProperties {
  std::string Title;
  std::string Filter;       // "Description [*.ext]|*.ext|..." pairs
  std::string DefaultExt;
  int FilterIndex = 1;      // from 1
  std::string InitialDir;
};

class TEnvOptionsForm : public TFieldForm {
 public:
  // Reg: the user's settings; MachineReg: the machine's (read only). Both must outlive the form.
  TEnvOptionsForm(TJzRegistry& Reg, TJzRegistry& MachineReg);
  ~TEnvOptionsForm() override;
  std::string ClassName() const override { return "TEnvOptionsForm"; }

  TPageControl* PageControl1;
  TTabSheet *GeneralTSheet, *FilesTSheet, *CaseMngmntTSheet, *SecurityTSheet, *ProjectDefaultsTSheet;
  // General
  TCheckFld* IntroSoundCheckBox;
  TGroupBox* GraphicalOutputGroup;
  TCheckFld *EnhMeta, *BlackWhitePrint;
  TGroupBox* LoggingGroup;
  TStringFld *UserNamemaskEdit, *UserIDmaskEdit;
  TCheckFld* ConfirmUserIDCheckBox;
  TGroupBox* LatestVersionGroup;
  TCheckFld* CheckForUpdateCheckFld;
  TRadioGrpFld* UpdateFreqRadioGroup;
  TButton* CheckForUpdateButton;
  // Files and locations
  TGroupBox* SessionGroup;
  TCheckFld *UseWriteToSessionCheckBox, *UseUniqueSessionNameCheckBox, *UseAlternativeSessionDirCheckBox;
  TStringFld* AlternativeSessionDirEdit;
  TButton* AlternativeSessionDirButton;
  TLabel* SessionNoticeLabel;
  TGroupBox* ProjectsGroup;
  TStringFld* StdModelPath;
  TButton* StdModelPathButton;
  TCheckFld *UseLastMdlPath, *WarnUpgrade;
  TComboBoxFld* DefProjFileExtComboBoxFld;
  TCheckFld *MDLsaveCheckBox, *RemoveInvalidFilesCheckFld;
  // Case Management
  TCheckFld* UseCaseMgmnTCheckFld;
  TGroupBox* AccessOptionsGroup;
  TCheckFld *CaseInputinConfigsCheckBox, *CaseEditNoCaseTypeCheckBox, *ODInputinDPcasesCheckBox,
      *AllowCopyPasteOutsideParenTCheckFld, *AllowCopyToParenTCheckFld, *AllowCopyCaseToConfigParenTCheckFld;
  TGroupBox* SaveOptionsGroup;
  TCheckFld* DeleteUnusedTransientInputsCheckBox;
  TRadioGrpFld* CfgCaseLogOptionsRadioGrp;
  // Security markings
  TCheckFld* EnfSecMarkSettingCheckBox;
  TMemoFld *ClassificationsMemo, *CaveatsMemo, *CodewordsMemo;
  // Project defaults
  TLabel* ProjectDefaultsLabel;
  TCheckFld* PD_CalcMapSFsinDPcases;
  TButton *RevertToDefaultButton, *RevertAllButton;

  // "Vyn Project" with case management, "Vyn Model" without; set whenever the settings are read.
  std::string XmlFileContentsDescr;

  // The user name, a blank and the user ID (not trimmed).
  std::string UserNameIDstring() const;
  void ReadSettingsFromRegistry();
  void WriteSettingsToRegistry();
  // The open dialog of projects: filter (an entry of every project file the program reads, then
  // one per extension), default extension, and that first entry chosen.
  void SetProjectFileDlgProperties(TFileDialogProperties& Dialog) const;
  // Copies the environment options a model keeps with its own options into Model.
  void ApplyToModel(TModelform& Model) const;
  // The options of the model layer (case management, upgrade warnings, phrase lists), installed
  // while the form lives.
  const TEnvironmentOptions& Environment() const { return FEnvironment; }
  // The phrase lists could not be opened at creation (the dialog works without them).
  bool TablesAvailable() const { return FTablesOpen; }

  void InitializeControlStates();
  void ResetToCreateFormState(bool AlsoIfInvisible) override;
  // The default phrases: six classifications, no caveats, no codewords (into the phrase fields;
  // the tables follow on OK).
  void ResetSecurityTablesToDefault();
  void RevertToDefaultButtonClick() { ResetToCreateFormState(false); }
  void RevertAllButtonClick() { ResetToCreateFormState(true); }

  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  // The end of the program: the options in force are stored.
  void FormDestroy() { WriteSettingsToRegistry(); }

  // "Check now for update" (the main window installs the check).
  std::function<void()> OnCheckForUpdate;
  // The folder dialog of the two browse buttons; false when cancelled.
  std::function<bool(const std::string& Caption, std::string& Folder)> OnSelectFolder;

 private:
  struct TBoolSetting {
    TCheckFld* Fld;
    const char* Name;
    bool Default;
  };
  TCheckFld* Check(TControlBase* Parent, const char* Name, const char* Caption, const char* Setting, bool Default);
  TGroupBox* Group(TControlBase* Parent, const char* Name, const char* Caption);
  void OpenSecurityTables();
  void ReadSecurityTables();
  bool WriteSecurityTables();
  void UpdateEnvironment();
  void BrowseFolder(TStringFld& Edit, const char* Caption);

  TJzRegistry& FReg;
  TJzRegistry& FMachineReg;
  std::vector<TBoolSetting> FBoolSettings;
  std::unique_ptr<TVynTable> FTables[3];
  bool FTablesOpen = false;
  std::string FTablesError;  // why the tables are not open
  TEnvironmentOptions FEnvironment;
};

// The options form of this run; null before the program created it (and in the library and
// tests that make none).
TEnvOptionsForm* EnvOptionsForm();
void SetEnvOptionsForm(TEnvOptionsForm* Form);

// The logged-on user's name (the default of "UserName").
std::string LogonUserName();

}  // namespace vyn
