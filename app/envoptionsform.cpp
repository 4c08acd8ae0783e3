/*
 * Builds the environment options dialog and keeps four places in step: the controls, the settings
 * store FReg, the security phrase tables, and FEnvironment, which SetEnvironmentOptions publishes
 * to the rest of the program. Showing the form loads the controls from the store and the tables;
 * closing with OK writes them back, and after OK or Cancel they are loaded again.
 * UpdateEnvironment copies the controls into FEnvironment, so it has to run once they hold their
 * final values. The constructor does a first load itself, so the options are in force before the
 * dialog is shown.
 */
#include "app/envoptionsform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/output/programtables.h"
#include "model/output/vyntable.h"
#include "support/registry.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Not owned. SetEnvOptionsForm sets it, and the form's destructor clears it if it still points to
// that form.
TEnvOptionsForm* GlobalForm = nullptr;

// Index i here is also the index of the table in FTables and of the memo in the two Memos arrays
// below, so a change of order must be repeated there.
constexpr TSecurityPhraseList PhraseLists[3] = {splClassification, splCaveat, splCodeword};
constexpr std::size_t PhraseLength = 30;

const std::vector<std::string>& DefaultClassifications() {
  static const std::vector<std::string> V = {"<None>",       "UNCLASSIFIED", "RESTRICTED",
                                             "CONFIDENTIAL", "SECRET",       "TOP SECRET"};
  return V;
}

// "/a/b" becomes "/a/b/". An empty text stays empty, since a lone slash would name the root
// folder.
std::string WithSlash(std::string S) {
  if (!S.empty() && S.back() != '/') S += '/';
  return S;
}

}  // namespace

TEnvOptionsForm* EnvOptionsForm() { return GlobalForm; }
void SetEnvOptionsForm(TEnvOptionsForm* Form) { GlobalForm = Form; }

// Tries the password database entry of the process's real user, then a non-empty USER variable,
// and else gives an empty string. The result is the fallback when the store holds no "UserName".
std::string LogonUserName() {
  if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_name) return Pw->pw_name;
  if (const char* U = std::getenv("USER"); U && *U) return U;
  return {};
}

// Adds a check box and, when Setting is given, enters it in FBoolSettings, the list by which
// ReadSettingsFromRegistry and WriteSettingsToRegistry load and save such boxes. A new stored
// option therefore needs no code of its own in those two. Default is both the box's first state
// and the value read when the store has none.
TCheckFld* TEnvOptionsForm::Check(TControlBase* Parent, const char* Name, const char* Caption, const char* Setting,
                                  bool Default) {
  TCheckFld& F = Add<TCheckFld>(Parent, Name);
  F.SetCaption(Caption);
  F.SetChecked(Default);
  if (Setting) FBoolSettings.push_back({&F, Setting, Default});
  return &F;
}

TGroupBox* TEnvOptionsForm::Group(TControlBase* Parent, const char* Name, const char* Caption) {
  TGroupBox& G = Add<TGroupBox>(Parent, Name);
  G.SetCaption(Caption);
  return &G;
}

// The controls are built first, because the steps at the end fill and read them: store, phrase
// tables, machine-wide override, then FormCreate. The address of FEnvironment is published last,
// when its contents are complete.
TEnvOptionsForm::TEnvOptionsForm(TJzRegistry& Reg, TJzRegistry& MachineReg)
    : TFieldForm("EnvOptionsForm"), FReg(Reg), FMachineReg(MachineReg) {
  SetCaption("Environment options");
  SetHelpContext(20130);
  SetClientSize(660, 600);
  // Goes on the boxes whose tick enables or disables other controls, so that the dialog follows a
  // click at once. A new box that InitializeControlStates reads needs it too.
  const auto Refresh = [this](TControlBase*) { InitializeControlStates(); };
  const auto Page = [this](const char* Name, const char* Caption) {
    TTabSheet& S = Add<TTabSheet>(PageControl1, Name);
    S.SetCaption(Caption);
    return &S;
  };
  const auto Text = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TLabel& L = Add<TLabel>(Parent, std::string(Name) + "Label");
    L.SetCaption(Caption);
    TStringFld& F = Add<TStringFld>(Parent, Name);
    L.FocusControl = &F;
    return &F;
  };
  // The button keeps the Edit and Caption pointers for later clicks. The edit must therefore exist
  // before this call, and the caption must live as long as the button, as the string literals
  // passed below do.
  const auto Browse = [this](TControlBase* Parent, const char* Name, TStringFld* Edit, const char* Caption) {
    TButton& B = Add<TButton>(Parent, Name);
    B.SetCaption("...");
    B.OnClick = [this, Edit, Caption](TControlBase*) { BrowseFolder(*Edit, Caption); };
    return &B;
  };

  PageControl1 = &Add<TPageControl>(this, "PageControl1");
  GeneralTSheet = Page("GeneralTSheet", "General");
  FilesTSheet = Page("FilesTSheet", "Files and locations");
  CaseMngmntTSheet = Page("CaseMngmntTSheet", "Case Management");
  SecurityTSheet = Page("SecurityTSheet", "Security markings");
  ProjectDefaultsTSheet = Page("ProjectDefaultsTSheet", "Project defaults");
  PageControl1->SetActivePage(GeneralTSheet);

  // ---- General
  IntroSoundCheckBox = Check(GeneralTSheet, "IntroSoundCheckBox", "&Play intro sound on start-up (707 take-off)",
                             "IntroSound", false);
  GraphicalOutputGroup = Group(GeneralTSheet, "GraphicalOutputGroup", "Graphical output");
  // The vector formats the graphs' "Save picture" writes: scalable vector graphics (the place
  // of the enhanced metafile) or PDF.
  EnhMeta = Check(GraphicalOutputGroup, "EnhMeta", "Save graph pictures as &SVG (*.SVG) by default, else as PDF (*.PDF)",
                  "EnhMeta", false);
  EnhMeta->SetHint("The format the save dialog of a graph's vector picture proposes first");
  BlackWhitePrint = Check(GraphicalOutputGroup, "BlackWhitePrint", "&Black and white printing", "BlackWhitePrint", false);
  LoggingGroup = Group(GeneralTSheet, "LoggingGroup", "Logging and Auditing");
  UserNamemaskEdit = Text(LoggingGroup, "UserNamemaskEdit", "Vyn User name");
  UserIDmaskEdit = Text(LoggingGroup, "UserIDmaskEdit", "Vyn User ID");
  ConfirmUserIDCheckBox = Check(LoggingGroup, "ConfirmUserIDCheckBox", "Confirm Vyn User data at program start-up",
                                "ConfirmUserID", false);
  LatestVersionGroup = Group(GeneralTSheet, "LatestVersionGroup", "Latest Vyn version");
  CheckForUpdateCheckFld = Check(LatestVersionGroup, "CheckForUpdateCheckFld", "Check for update", "DoCheckForUpdate", false);
  CheckForUpdateCheckFld->OnClick = Refresh;
  UpdateFreqRadioGroup = &Add<TRadioGrpFld>(LatestVersionGroup, "UpdateFreqRadioGroup");
  UpdateFreqRadioGroup->SetCaption("Update frequency");
  UpdateFreqRadioGroup->SetItems({"at startup", "weekly", "monthly"});
  UpdateFreqRadioGroup->SetColumns(3);
  // -1 means that no frequency is chosen; it is also what ReadSettingsFromRegistry falls back on
  // when the store has no "CheckFrequency".
  UpdateFreqRadioGroup->SetItemIndex(-1);
  CheckForUpdateButton = &Add<TButton>(LatestVersionGroup, "CheckForUpdateButton");
  CheckForUpdateButton->SetCaption("Check now for update");
  CheckForUpdateButton->OnClick = [this](TControlBase*) {
    if (OnCheckForUpdate) OnCheckForUpdate();
  };

  // ---- Files and locations
  SessionGroup = Group(FilesTSheet, "SessionGroup", "Session auditing");
  UseWriteToSessionCheckBox = Check(SessionGroup, "UseWriteToSessionCheckBox", "Generate session audit text file",
                                    "WriteSessionData", false);
  UseUniqueSessionNameCheckBox =
      Check(SessionGroup, "UseUniqueSessionNameCheckBox",
            "Unique session file name (default filename = 'Vynsession.txt')", "UseUniqSesName", false);
  UseAlternativeSessionDirCheckBox = Check(SessionGroup, "UseAlternativeSessionDirCheckBox",
                                           "Save session in alternative directory", "UseAlternateSesDir", false);
  UseAlternativeSessionDirCheckBox->OnClick = Refresh;
  AlternativeSessionDirEdit = Text(SessionGroup, "AlternativeSessionDirEdit", "Alternative directory");
  AlternativeSessionDirButton = Browse(SessionGroup, "AlternativeSessionDirButton", AlternativeSessionDirEdit,
                                       "Session file folder");
  SessionNoticeLabel = &Add<TLabel>(SessionGroup, "SessionNoticeLabel");
  SessionNoticeLabel->SetCaption("Notice: Session options effective in next Vyn session!");
  ProjectsGroup = Group(FilesTSheet, "ProjectsGroup", "Projects");
  StdModelPath = Text(ProjectsGroup, "StdModelPath", "Start-up model directory");
  StdModelPathButton = Browse(ProjectsGroup, "StdModelPathButton", StdModelPath, "Start-up model directory");
  UseLastMdlPath = Check(ProjectsGroup, "UseLastMdlPath", "&Use last opened model file path", "UseLastMdlPath", false);
  UseLastMdlPath->OnClick = Refresh;
  WarnUpgrade = Check(ProjectsGroup, "WarnUpgrade", "&Warn when upgrading older version projects during loading",
                      "WarnUpgrade", false);
  TLabel& ExtLabel = Add<TLabel>(ProjectsGroup, "DefProjFileExtLabel");
  ExtLabel.SetCaption("Default project file extension");
  DefProjFileExtComboBoxFld = &Add<TComboBoxFld>(ProjectsGroup, "DefProjFileExtComboBoxFld");
  DefProjFileExtComboBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  DefProjFileExtComboBoxFld->SetItems({"mxl", "xml"});
  DefProjFileExtComboBoxFld->SetItemIndex(0);
  ExtLabel.FocusControl = DefProjFileExtComboBoxFld;
  MDLsaveCheckBox = Check(ProjectsGroup, "MDLsaveCheckBox", "Keep &MDL format save in menu", "MDLsave", true);
  // Hiding the box makes UpdateEnvironment set MdlSaveOffered to false whatever its tick, while
  // the "MDLsave" setting is still loaded and saved with the others.
  MDLsaveCheckBox->SetVisible(false);
  RemoveInvalidFilesCheckFld =
      Check(ProjectsGroup, "RemoveInvalidFilesCheckFld", "&Delete invalid entries of the reopened model and table files",
            "RemoveRecentInvalidFiles", false);

  // ---- Case Management
  UseCaseMgmnTCheckFld =
      Check(CaseMngmntTSheet, "UseCaseMgmnTCheckFld", "Use &case management features", "UseCaseMgmnt", true);
  UseCaseMgmnTCheckFld->OnClick = Refresh;
  AccessOptionsGroup = Group(CaseMngmntTSheet, "AccessOptionsGroup", "Access options");
  CaseInputinConfigsCheckBox = Check(AccessOptionsGroup, "CaseInputinConfigsCheckBox",
                                     "Allow Case input in configurations", "CaseInputInConfigs", false);
  CaseInputinConfigsCheckBox->OnClick = Refresh;
  CaseEditNoCaseTypeCheckBox = Check(AccessOptionsGroup, "CaseEditNoCaseTypeCheckBox",
                                     "Edit components without case type selected", "CaseEditNoCaseType", false);
  ODInputinDPcasesCheckBox =
      Check(AccessOptionsGroup, "ODInputinDPcasesCheckBox", "Allow OD input in DP cases", "ODInputinDPcases", false);
  // The key in the store equals the control's name here, unlike those of the neighbouring boxes.
  // Changing it would leave a value already stored under it unread.
  AllowCopyPasteOutsideParenTCheckFld =
      Check(AccessOptionsGroup, "AllowCopyPasteOutsideParenTCheckFld", "Allow copy-paste nodes outside parent subtree",
            "AllowCopyPasteOutsideParenTCheckFld", false);
  AllowCopyToParenTCheckFld = Check(AccessOptionsGroup, "AllowCopyToParenTCheckFld",
                                    "Allow copy case or config to parent", "AllowCopyToParent", true);
  AllowCopyToParenTCheckFld->OnClick = Refresh;
  AllowCopyCaseToConfigParenTCheckFld =
      Check(AccessOptionsGroup, "AllowCopyCaseToConfigParenTCheckFld", "Allow copy case to parent configuration",
            "AllowCopyCaseToConfigParent", false);
  SaveOptionsGroup = Group(CaseMngmntTSheet, "SaveOptionsGroup", "Save options");
  DeleteUnusedTransientInputsCheckBox =
      Check(SaveOptionsGroup, "DeleteUnusedTransientInputsCheckBox", "Delete unused series/transient input data",
            "DeleteUnusedTransientInputs", true);
  CfgCaseLogOptionsRadioGrp = &Add<TRadioGrpFld>(CaseMngmntTSheet, "CfgCaseLogOptionsRadioGrp");
  CfgCaseLogOptionsRadioGrp->SetCaption("Log data handling upon Revert Config/Case to parent");
  CfgCaseLogOptionsRadioGrp->SetItems(
      {"Always confirm clearing of log data", "Always empty log", "Always retain log"});
  CfgCaseLogOptionsRadioGrp->SetItemIndex(0);

  // ---- Security markings
  EnfSecMarkSettingCheckBox = Check(SecurityTSheet, "EnfSecMarkSettingCheckBox",
                                    "Enforce security markings setting in new model", "EnfSecMarkSetting", false);
  const auto Phrases = [this](const char* Name, const char* Caption) {
    TLabel& L = Add<TLabel>(SecurityTSheet, std::string(Name) + "Label");
    L.SetCaption(Caption);
    TMemoFld& M = Add<TMemoFld>(SecurityTSheet, Name);
    M.SetHint("One phrase of at most 30 characters per line");
    L.FocusControl = &M;
    return &M;
  };
  ClassificationsMemo = Phrases("ClassificationsMemo", "Classifications");
  CaveatsMemo = Phrases("CaveatsMemo", "Caveats");
  CodewordsMemo = Phrases("CodewordsMemo", "Codewords");

  // ---- Project defaults
  ProjectDefaultsLabel = &Add<TLabel>(ProjectDefaultsTSheet, "ProjectDefaultsLabel");
  ProjectDefaultsLabel->SetCaption("Default values for new project options and project reference configuration options");
  // The null setting keeps this box out of FBoolSettings, so it is not loaded or saved with the
  // others; its value reaches the program through FEnvironment.
  PD_CalcMapSFsinDPcases = Check(ProjectDefaultsTSheet, "PD_CalcMapSFsinDPcases",
                                 "Calculate map scaling factors in Design Point cases", nullptr, false);

  RevertToDefaultButton = &Add<TButton>(this, "RevertToDefaultButton");
  RevertToDefaultButton->SetCaption("Revert To Default");
  RevertToDefaultButton->SetHint("Revert settings visible on this tab sheet to default");
  RevertToDefaultButton->OnClick = [this](TControlBase*) { RevertToDefaultButtonClick(); };
  RevertAllButton = &Add<TButton>(this, "RevertAllButton");
  RevertAllButton->SetCaption("Revert All");
  RevertAllButton->SetHint("Revert all environment options/settings to default");
  RevertAllButton->OnClick = [this](TControlBase*) { RevertAllButtonClick(); };

  // What the form-create values are: the settings as they are at the start of the run.
  ReadSettingsFromRegistry();
  OpenSecurityTables();
  // The machine-wide setting overrides the user's own: the box is ticked and hidden. The value
  // also goes into the user's store, because FormShow and FormClose load the box from there and
  // would otherwise bring back a stored false.
  if (FMachineReg.ReadBool("AlwaysConfirmUserID", false)) {
    ConfirmUserIDCheckBox->SetVisible(false);
    ConfirmUserIDCheckBox->SetChecked(true);
    FReg.WriteBool("ConfirmUserID", true);
  }
  // The "do not ask again" box of the revert question stores its choice here.
  FEnvironment.SetCfgCaseLogOptions = [this](int ItemIndex) {
    CfgCaseLogOptionsRadioGrp->SetItemIndex(ItemIndex);
    FReg.WriteInteger("CfgCaseLogOptionIndex", ItemIndex);
    UpdateEnvironment();
  };
  // ReadSettingsFromRegistry has made this call already, but before the phrase tables were read
  // into the memos; this one brings the phrases into FEnvironment.
  UpdateEnvironment();
  TFieldForm::FormCreate();
  SetEnvironmentOptions(&FEnvironment);
}

// Each global pointer is cleared only if it is this form's own, so destroying one form does not
// disturb another that has taken its place.
TEnvOptionsForm::~TEnvOptionsForm() {
  if (&EnvironmentOptions() == &FEnvironment) SetEnvironmentOptions(nullptr);
  if (GlobalForm == this) GlobalForm = nullptr;
}

// Name "A" and ID "7" give "A 7". The space is added even when one part is empty, so an empty ID
// gives "A ".
std::string TEnvOptionsForm::UserNameIDstring() const { return UserNamemaskEdit->Text() + " " + UserIDmaskEdit->Text(); }

// Loads all stored controls, each with the fallback for a missing value. The phrases come
// separately from ReadSecurityTables, so a caller that loads both must call UpdateEnvironment
// again after the second.
void TEnvOptionsForm::ReadSettingsFromRegistry() {
  for (const TBoolSetting& S : FBoolSettings) S.Fld->SetChecked(FReg.ReadBool(S.Name, S.Default));
  UserNamemaskEdit->SetText(FReg.ReadString("UserName", LogonUserName()));
  UserIDmaskEdit->SetText(FReg.ReadString("UserID", ""));
  UpdateFreqRadioGroup->SetItemIndex(FReg.ReadInteger("CheckFrequency", -1));
  AlternativeSessionDirEdit->SetText(FReg.ReadString("AlternateSesDir", UserAppPath));
  StdModelPath->SetText(FReg.ReadString("StdModelPath", MyVynDocProjectsPath));
  DefProjFileExtComboBoxFld->SetText(FReg.ReadString("DefProjFileExt", "mxl"));
  CfgCaseLogOptionsRadioGrp->SetItemIndex(FReg.ReadInteger("CfgCaseLogOptionIndex", 0));
  // Derived here, just after the boxes are loaded, so the wording of the file dialogs follows the
  // stored setting and not a tick that still awaits OK.
  XmlFileContentsDescr = UseCaseMgmnTCheckFld->Checked() ? "Vyn Project" : "Vyn Model";
  UpdateEnvironment();
}

void TEnvOptionsForm::WriteSettingsToRegistry() {
  // Only what differs from the store is written: every write rewrites the settings file.
  const auto Bool = [this](const char* Name, bool V) {
    // The fallback is chosen to differ from V, so a read that has to fall back counts as a
    // difference and leads to a write. For V = true the fallback is false; the integer and text
    // versions use V + 1 and V + "x". A missing value is written even when it equals its default.
    if (!FReg.ValueExists(Name) || FReg.ReadBool(Name, !V) != V) FReg.WriteBool(Name, V);
  };
  const auto Int = [this](const char* Name, int V) {
    if (!FReg.ValueExists(Name) || FReg.ReadInteger(Name, V + 1) != V) FReg.WriteInteger(Name, V);
  };
  const auto Str = [this](const char* Name, const std::string& V) {
    if (!FReg.ValueExists(Name) || FReg.ReadString(Name, V + "x") != V) FReg.WriteString(Name, V);
  };
  for (const TBoolSetting& S : FBoolSettings) Bool(S.Name, S.Fld->Checked());
  Str("UserName", UserNamemaskEdit->Text());
  Str("UserID", UserIDmaskEdit->Text());
  Int("CheckFrequency", UpdateFreqRadioGroup->ItemIndex());
  Str("AlternateSesDir", AlternativeSessionDirEdit->Text());
  Str("StdModelPath", StdModelPath->Text());
  Str("DefProjFileExt", DefProjFileExtComboBoxFld->Text());
  Int("CfgCaseLogOptionIndex", CfgCaseLogOptionsRadioGrp->ItemIndex());
}

// Changes FEnvironment in place: its address was handed to SetEnvironmentOptions, so holders of
// that pointer see the new values without being told.
void TEnvOptionsForm::UpdateEnvironment() {
  FEnvironment.UseCaseMgmnT = UseCaseMgmnTCheckFld->Checked();
  FEnvironment.MdlSaveOffered = MDLsaveCheckBox->Checked() && MDLsaveCheckBox->Visible();
  FEnvironment.PD_CalcMapSFsinDPcases = PD_CalcMapSFsinDPcases->Checked();
  FEnvironment.WarnUpgrade = WarnUpgrade->Checked();
  FEnvironment.AllowCopyToParent = AllowCopyToParenTCheckFld->Checked();
  FEnvironment.AllowCopyCaseToConfigParent = AllowCopyCaseToConfigParenTCheckFld->Checked();
  FEnvironment.AllowCopyPasteOutsideParenT = AllowCopyPasteOutsideParenTCheckFld->Checked();
  FEnvironment.CfgCaseLogOptions = CfgCaseLogOptionsRadioGrp->ItemIndex();
  FEnvironment.DefProjFileExt = DefProjFileExtComboBoxFld->Text();
  FEnvironment.SecClassifPhrases = ClassificationsMemo->Lines();
  FEnvironment.SecCaveatPhrases = CaveatsMemo->Lines();
  FEnvironment.SecCodewordPhrases = CodewordsMemo->Lines();
  VynUserIDstr = UserNameIDstring();
}

// Copies the boxes as they stand at the call. Nothing here links the model to the dialog, so a
// later change needs another call.
void TEnvOptionsForm::ApplyToModel(TModelform& Model) const {
  Model.Options.UseCaseMgmnT = UseCaseMgmnTCheckFld->Checked();
  Model.Options.CaseInputInConfigs = CaseInputinConfigsCheckBox->Checked();
  Model.Options.ODInputInDPCases = ODInputinDPcasesCheckBox->Checked();
  Model.Options.DeleteUnusedTransientInputs = DeleteUnusedTransientInputsCheckBox->Checked();
}

void TEnvOptionsForm::SetProjectFileDlgProperties(TFileDialogProperties& Dialog) const {
  // With "Vyn Project" the filter begins "Vyn Project files [*.mxl, *.xml]|*.mxl;*.xml|": label
  // and patterns alternate between bars, and semicolons separate the patterns of one entry. A new
  // entry must add both parts, or the pairs after it shift.
  const std::string& D = XmlFileContentsDescr;
  // First every project file the program reads, whichever extension it was saved with (the
  // shipped projects are .xml, new ones .mxl by default), then one entry per extension.
  Dialog.Filter = D + " files [*.mxl, *.xml]|*.mxl;*.xml|" + D + " file [*.mxl]|*.mxl|" + D +
                  " file [*.xml]|*.xml|Vyn Model file [*.mdl]|*.mdl|All files [*.*]|*.*";
  Dialog.DefaultExt = DefProjFileExtComboBoxFld->Text();
  Dialog.FilterIndex = 1;
}

// ---- the phrase tables ----------------------------------------------------------------------------

void TEnvOptionsForm::OpenSecurityTables() {
  bool Created = false;
  std::string Errors;
  // Stands for all three tables together: one failure clears it, and the loop still goes on so
  // that a single message can list each table that failed.
  FTablesOpen = true;
  for (int i = 0; i < 3; ++i) {
    FTables[i] = std::make_unique<TVynTable>();
    // Tested before the open call, so the answer describes the folder as it was found.
    if (!std::filesystem::exists(SecurityPhraseFileName(PhraseLists[i]))) Created = true;
    std::string Error;
    if (OpenSecurityPhraseTable(*FTables[i], PhraseLists[i], Error)) continue;
    FTablesOpen = false;
    Errors += "\r\n" + Error;
  }
  if (!FTablesOpen) {
    FTablesError = Format("Cannot open security marking setting tables from %s", {UserAppPath}) + Errors;
    MessageDlg(FTablesError, TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  if (Created) {
    // The reset fills just the memos, so the write has to follow it. ReadSecurityTables then loads
    // the memos from the tables, which shows what was really stored.
    ResetSecurityTablesToDefault();
    WriteSecurityTables();
  }
  ReadSecurityTables();
}

// While the tables are not open the memos keep their text, which lets WriteSecurityTables still
// find and report typed phrases.
void TEnvOptionsForm::ReadSecurityTables() {
  if (!FTablesOpen) return;
  TMemoFld* Memos[3] = {ClassificationsMemo, CaveatsMemo, CodewordsMemo};
  for (int i = 0; i < 3; ++i) Memos[i]->SetLines(SecurityPhrases(*FTables[i]));
}

// Returns true when each table already matches its memo or was rewritten. With the tables not open
// the result is false even for blank memos, but then no message appears; one non-blank line is
// enough for the message, which is shown once.
bool TEnvOptionsForm::WriteSecurityTables() {
  TMemoFld* Memos[3] = {ClassificationsMemo, CaveatsMemo, CodewordsMemo};
  if (!FTablesOpen) {
    // Phrases typed where no table could be read go nowhere: the person is told, not left to
    // find them gone.
    for (TMemoFld* M : Memos)
      for (const std::string& L : M->Lines())
        if (!Trim(L).empty()) {
          MessageDlg("The security markings typed are not stored:\r\n" + FTablesError, TMsgDlgType::mtError,
                     mbOK, 0);
          return false;
        }
    return false;
  }
  bool Ok = true;
  for (int i = 0; i < 3; ++i) {
    TVynTable& T = *FTables[i];
    std::vector<std::string> Phrases;
    // Lines are trimmed, blank ones dropped and long ones cut to PhraseLength. The lines " SECRET
    // ", "" and "RESTRICTED" become the two phrases "SECRET" and "RESTRICTED".
    for (const std::string& L : Memos[i]->Lines())
      if (!Trim(L).empty()) Phrases.push_back(std::string(Utf8Prefix(Trim(L), PhraseLength)));
    // Compared after the cleaning, so added blank lines or outer spaces alone do not cause a
    // rewrite.
    if (Phrases == SecurityPhrases(T)) continue;
    std::string Error;
    bool Written = T.EmptyTable(Error);
    const int Field = T.FindField(PhraseField);
    // The table is refilled from empty, one posted record per phrase in memo order. Written ends
    // the loop at the first failure, which leaves that failure's text in Error for the message.
    for (std::size_t p = 0; Written && p < Phrases.size(); ++p) {
      T.Append();
      T.SetString(Field, Phrases[p]);
      Written = T.Post(Error);
    }
    if (Written) continue;
    // Gives up the record being edited when a post failed. The loop then goes on, so trouble with
    // one table does not stop the saving of the next.
    T.Cancel();
    Ok = false;
    MessageDlg("Cannot write security marking table " + T.FileName() + ": " + Error, TMsgDlgType::mtError, mbOK, 0);
  }
  return Ok;
}

// Changes the memos and not the tables; during a dialog session the defaults reach the tables when
// the form closes with OK.
void TEnvOptionsForm::ResetSecurityTablesToDefault() {
  ClassificationsMemo->SetLines(DefaultClassifications());
  CaveatsMemo->SetLines({});
  CodewordsMemo->SetLines({});
}

// ---- the dialog -----------------------------------------------------------------------------------

void TEnvOptionsForm::InitializeControlStates() {
  const bool AltDir = UseAlternativeSessionDirCheckBox->Checked();
  AlternativeSessionDirEdit->SetEnabled(AltDir);
  AlternativeSessionDirButton->SetEnabled(AltDir);
  const bool StdPath = !UseLastMdlPath->Checked();
  StdModelPath->SetEnabled(StdPath);
  StdModelPathButton->SetEnabled(StdPath);
  const bool CaseMgmnt = UseCaseMgmnTCheckFld->Checked();
  // AllowCopyCaseToConfigParenTCheckFld is missing from the list below because it has a stricter
  // condition of its own.
  AccessOptionsGroup->SetEnabled(CaseMgmnt);
  for (TCheckFld* C : {CaseInputinConfigsCheckBox, CaseEditNoCaseTypeCheckBox, ODInputinDPcasesCheckBox,
                       AllowCopyPasteOutsideParenTCheckFld, AllowCopyToParenTCheckFld})
    C->SetEnabled(CaseMgmnt);
  // Has to follow the loop above, since it reads the enabled state set there. With case management
  // off, the copy-to-parent box is disabled, so CopyCase is false even if both boxes are ticked.
  const bool CopyCase = AllowCopyToParenTCheckFld->Checked() && AllowCopyToParenTCheckFld->Enabled() &&
                        CaseInputinConfigsCheckBox->Checked();
  AllowCopyCaseToConfigParenTCheckFld->SetEnabled(CopyCase);
  // The tick is removed as well as disabled, because UpdateEnvironment and the store look at the
  // tick alone. Enabling the box again does not bring the tick back.
  if (!CopyCase) AllowCopyCaseToConfigParenTCheckFld->SetChecked(false);
  UpdateFreqRadioGroup->SetEnabled(CheckForUpdateCheckFld->Checked());
}

void TEnvOptionsForm::ResetToCreateFormState(bool AlsoIfInvisible) {
  // The user's name and ID and the two option groups are kept: they are the user's data, not
  // settings with a default.
  const std::string Name = UserNamemaskEdit->Text(), ID = UserIDmaskEdit->Text();
  // Saved here and put back after the base class's reset, which works on the whole form and knows
  // nothing of these exceptions.
  const int Freq = UpdateFreqRadioGroup->ItemIndex(), Log = CfgCaseLogOptionsRadioGrp->ItemIndex();
  TFieldForm::ResetToCreateFormState(AlsoIfInvisible);
  UserNamemaskEdit->SetText(Name);
  UserIDmaskEdit->SetText(ID);
  UpdateFreqRadioGroup->SetItemIndex(Freq);
  CfgCaseLogOptionsRadioGrp->SetItemIndex(Log);
  // The phrases are reset along with everything else, or on their own page when that is the active
  // one; a revert on another page leaves them alone.
  if (AlsoIfInvisible || PageControl1->ActivePage() == SecurityTSheet) ResetSecurityTablesToDefault();
  // The reset may have changed boxes that other controls depend on, so the enabled states are
  // worked out again.
  InitializeControlStates();
}

// Loads afresh at each showing, so changes made to the store since the last one appear. The
// enabled states come after the loading because they are derived from the ticks.
void TEnvOptionsForm::FormShow() {
  ReadSettingsFromRegistry();
  ReadSecurityTables();
  InitializeControlStates();
  TFieldForm::FormShow();
}

void TEnvOptionsForm::OKbtnClick() { TFieldForm::OKbtnClick(); }

bool TEnvOptionsForm::FormClose() {
  // When the base class refuses to close, nothing is written or reloaded and the user's entries
  // stay in the fields.
  if (!TFieldForm::FormClose()) return false;
  if (ModalResult() == mrOk) {
    WriteSettingsToRegistry();
    // The result is not needed: a failed write has shown its message, and the form closes in
    // either case.
    WriteSecurityTables();
  }
  // After OK the store holds what the user chose; after Cancel it still holds what was there
  // before: either way the fields show the store.
  ReadSettingsFromRegistry();
  ReadSecurityTables();
  // Needed although ReadSettingsFromRegistry ends with the same call: the memos have been reloaded
  // since, and FEnvironment must take their phrases.
  UpdateEnvironment();
  return true;
}

// Folder starts as the edit's text and goes to the callback, which can replace it. Without a
// callback, or when it returns false, the edit keeps its text.
void TEnvOptionsForm::BrowseFolder(TStringFld& Edit, const char* Caption) {
  std::string Folder = Edit.Text();
  if (OnSelectFolder && OnSelectFolder(Caption, Folder)) Edit.SetText(WithSlash(Folder));
}

}  // namespace vyn
