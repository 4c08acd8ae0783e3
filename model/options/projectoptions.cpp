#include "model/options/projectoptions.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "kernel/compbase/kernelutils.h"
#include "model/options/envoptions.h"
#include "model/options/passphrasedlg.h"
#include "model/output/outputpaths.h"
#include "support/jzutil.h"
#include "support/projectpaths.h"
#include "support/registry.h"
#include "support/strutils.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

// The distinct phrases of a security-marking table, in table order.
std::vector<std::string> DistinctPhrases(const std::vector<std::string>& Phrases) {
  std::vector<std::string> R;
  for (const std::string& P : Phrases)
    if (std::find(R.begin(), R.end(), P) == R.end()) R.push_back(P);
  return R;
}

// A name that names no file: empty, or a folder.
bool NamesNoFile(const std::string& Name) {
  return Name.empty() || Name.back() == '/' || Name.back() == '\\';
}

// The model's record of a table's name.
std::string& ModelTableName(TModelCoreOptions& Options, TVynOutputTableType Kind) {
  return Kind == ttTransient ? Options.Output.SaveTransOutpTableName : Options.Output.SaveStStOutpTableName;
}

// A table file as its name field shows it and the project keeps it: relative to the tables folder
// where it lies below it, else as it stands; nothing for a temporary table, which is no name the
// user chose (and would carry this session's private folder into the project).
std::string ShownTableName(const std::string& File) {
  if (Trim(File).empty()) return {};
  const std::string Full = FullPathname(MyVynDocTablesPath, File);
  if (IsTemporaryTableFile(Full)) return {};
  if (!MyVynDocTablesPath.empty()) {
    std::error_code Ec1, Ec2;
    fs::path Folder = fs::weakly_canonical(fs::path(MyVynDocTablesPath), Ec1);
    const fs::path P = fs::weakly_canonical(fs::path(Full), Ec2);
    if (Folder.filename().empty()) Folder = Folder.parent_path();
    if (!Ec1 && !Ec2 && PathIsBelow(Folder, P)) return P.lexically_relative(Folder).generic_string();
  }
  return RelativePathname(MyVynDocTablesPath, File);
}

// Another file of the name typed is replaced only on request; nobody to ask keeps it.
bool ReplaceTableFile(const std::string& File) {
  return !MessageService().Unattended() &&
         MessageDlg("File \"" + File + "\" exists!\r\nReplace it with this table?",
                    TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes;
}

}  // namespace

std::string TableFileInTablesFolder(const std::string& TablesFolder, const std::string& Name, std::string& Error) {
  Error.clear();
  if (Trim(TablesFolder).empty()) {
    Error = "No tables folder is set.";
    return {};
  }
  std::error_code Ec;
  const fs::path Folder = fs::weakly_canonical(fs::path(TablesFolder), Ec);
  if (Ec) {
    Error = "The tables folder " + TablesFolder + " cannot be reached.";
    return {};
  }
  const fs::path File = fs::weakly_canonical(fs::path(FullPathname(TablesFolder, Name)), Ec);
  if (Ec || !PathIsBelow(Folder, File)) {
    Error = "Output table file " + Name + " lies outside the tables folder " + TablesFolder + ".";
    return {};
  }
  return File.string();
}

TProjectOptions::TProjectOptions(TModelform* AModel) : TModelOptionForm("ProjectOptions", AModel, crcNotes) {
  SetCaption("Project Options");
  SetHelpContext(25041);
  RevertAllFields = false;

  PageControl1 = &Add<TPageControl>(this, "PageControl1");
  GeneralTSheet = AddPage(PageControl1, "GeneralTSheet", "General");
  AdvancedTSheet = AddPage(PageControl1, "AdvancedTSheet", "Advanced");
  SecurityTSheet = AddPage(PageControl1, "SecurityTSheet", "Security");
  PageControl1->SetActivePage(GeneralTSheet);

  const auto Refresh = [this](TControlBase*) { InitializeControlStates(); };
  TreeViewGroup = AddGroup(GeneralTSheet, "TreeViewGroup", "Project tree view");
  ShowNodeIndexCheckFld = &AddCheck(TreeViewGroup, "ShowNodeIndexCheckFld", "Show node index", true);
  AutosaveGroup = AddGroup(GeneralTSheet, "AutosaveGroup", "Autosave options");
  AutoCfgSaveCheckFld = &AddCheck(AutosaveGroup, "AutoCfgSaveCheckFld", "Autosave configurations upon exit", false);
  AutoCaseSaveCheckFld = &AddCheck(AutosaveGroup, "AutoCaseSaveCheckFld", "Autosave cases upon exit", false);
  SaveTablesGroup = AddGroup(GeneralTSheet, "SaveTablesGroup", "Save output tables");
  SaveOutpTablesCheckFld = &AddCheck(SaveTablesGroup, "SaveOutpTablesCheckFld", "Save Output tables", false);
  SaveOutpTablesCheckFld->OnClick = Refresh;
  StStTableNameLabel = &Add<TLabel>(SaveTablesGroup, "StStTableNameLabel");
  StStTableNameLabel->SetCaption("Steady state output file name");
  SaveStStOutpTableNameStringFld = &Add<TStringFld>(SaveTablesGroup, "SaveStStOutpTableNameStringFld");
  StStTableBrowseButton = &Add<TButton>(SaveTablesGroup, "StStTableBrowseButton");
  StStTableBrowseButton->SetCaption("...");
  StStTableBrowseButton->OnClick = [this](TControlBase*) { BrowseTableButtonClick(ttSteadyState); };
  TransTableNameLabel = &Add<TLabel>(SaveTablesGroup, "TransTableNameLabel");
  TransTableNameLabel->SetCaption("Transient output file name");
  SaveTransOutpTableNameStringFld = &Add<TStringFld>(SaveTablesGroup, "SaveTransOutpTableNameStringFld");
  TransTableBrowseButton = &Add<TButton>(SaveTablesGroup, "TransTableBrowseButton");
  TransTableBrowseButton->SetCaption("...");
  TransTableBrowseButton->OnClick = [this](TControlBase*) { BrowseTableButtonClick(ttTransient); };
  StStTableNameLabel->FocusControl = SaveStStOutpTableNameStringFld;
  TransTableNameLabel->FocusControl = SaveTransOutpTableNameStringFld;
  PropagationGroup = AddGroup(GeneralTSheet, "PropagationGroup", "Change propagation");
  PropChangesToChildsCheckFld =
      &AddCheck(PropagationGroup, "PropChangesToChildsCheckFld", "Propagate changes to child configs and cases", true);
  PropChangesToChildsCheckFld->OnClick = Refresh;
  ConfirmPropChangesCheckFld = &AddCheck(PropagationGroup, "ConfirmPropChangesCheckFld", "Confirm changes", true);
  MapDataGroup = AddGroup(GeneralTSheet, "MapDataGroup", "Map data handling");
  WarnInconstentMapDataCheckFld =
      &AddCheck(MapDataGroup, "WarnInconstentMapDataCheckFld", "Warn on inconsistent map data", true);
  ProjectNameGroup = AddGroup(GeneralTSheet, "ProjectNameGroup", "Project name");
  ProjectNameStringFld = &Add<TStringFld>(ProjectNameGroup, "ProjectNameStringFld");
  ProjectNameStringFld->SetHint("Project name for the tree and for output identification");

  AdvancedCheckFld = &AddCheck(AdvancedTSheet, "AdvancedCheckFld",
                               "Show advanced model equation controls options in components", false);

  EncryptionGroup = AddGroup(SecurityTSheet, "EncryptionGroup", "Encryption");
  EncryptOnSaveCheckFld = &AddCheck(EncryptionGroup, "EncryptOnSaveCheckFld", "Encrypt on saving project", false);
  EncryptOnSaveCheckFld->OnClick = Refresh;
  UseDefPassCheckFld = &AddCheck(EncryptionGroup, "UseDefPassCheckFld", "Use default password", false);
  UseDefPassCheckFld->OnClick = Refresh;
  PasswordStatusLabel = &Add<TLabel>(EncryptionGroup, "PasswordStatusLabel");
  SetPassWordButton = &Add<TButton>(EncryptionGroup, "SetPassWordButton");
  SetPassWordButton->SetCaption("&Set");
  SetPassWordButton->OnClick = [this](TControlBase*) { SetPassWordButtonClick(); };
  UnSetPassWordButton = &Add<TButton>(EncryptionGroup, "UnSetPassWordButton");
  UnSetPassWordButton->SetCaption("&UnSet");
  UnSetPassWordButton->OnClick = [this](TControlBase*) { UnSetPassWordButtonClick(); };
  MarkingsGroup = AddGroup(SecurityTSheet, "MarkingsGroup", "Security Markings");
  const auto AddMarking = [this](const char* Name, const char* Caption) {
    TComboBoxFld& F = Add<TComboBoxFld>(MarkingsGroup, Name);
    F.SetCaption(Caption);
    F.OnChange = [this](TControlBase*) { InitializeControlStates(); };
    return &F;
  };
  SecClassifComboBoxFld = AddMarking("SecClassifComboBoxFld", "Classification");
  SecCaveatComboBoxFld = AddMarking("SecCaveatComboBoxFld", "Caveat");
  SecCodewordComboBoxFld = AddMarking("SecCodewordComboBoxFld", "Codeword");

  AddRevertButtons(rbDefault | rbAll, "Revert settings visible on this tab sheet to default");
  InitializeControlStates();
}

std::string TProjectOptions::SecurityMarkingString() const {
  const std::string Classif = Trim(SecClassifComboBoxFld->Text());
  if (Classif.empty() || Classif.find("<None>") != std::string::npos) return {};
  std::string S = Classif;
  for (const TComboBoxFld* F : {SecCaveatComboBoxFld, SecCodewordComboBoxFld}) {
    const std::string T = Trim(F->Text());
    if (!T.empty()) S += " " + T;
  }
  return S;
}

void TProjectOptions::FormShow() {
  TModelOptionForm::FormShow();
  OKbtn->SetEnabled(true);
  if (Model() && Model()->DoEnforceSecureMarkings) PageControl1->SetActivePage(SecurityTSheet);
  const TEnvironmentOptions& Env = EnvironmentOptions();
  const std::pair<TComboBoxFld*, const std::vector<std::string>*> Lists[] = {
      {SecClassifComboBoxFld, &Env.SecClassifPhrases},
      {SecCaveatComboBoxFld, &Env.SecCaveatPhrases},
      {SecCodewordComboBoxFld, &Env.SecCodewordPhrases}};
  for (auto [Box, Phrases] : Lists) {
    const std::string Text = Box->Text();
    Box->SetItems(DistinctPhrases(*Phrases));
    Box->SetText(Text);  // a marking no longer listed stays as it was stored
    Box->SetCopyValue();
  }
  InitializeControlStates();
}

void TProjectOptions::InitializeControlStates() {
  TModelform* M = Model();
  if (M && M->DoEnforceSecureMarkings)
    OKbtn->SetEnabled(!Trim(SecClassifComboBoxFld->Text()).empty() && !Trim(SecCaveatComboBoxFld->Text()).empty() &&
                      !Trim(SecCodewordComboBoxFld->Text()).empty());
  UseDefPassCheckFld->SetEnabled(EncryptOnSaveCheckFld->Checked());
  const bool DefPass = UseDefPassCheckFld->Checked() && UseDefPassCheckFld->Enabled();
  SetPassWordButton->SetEnabled(DefPass);
  UnSetPassWordButton->SetEnabled(DefPass);
  TJzRegistry* Settings = ApplicationSettings();
  PasswordStatusLabel->SetCaption(Settings && DefaultPassphraseIsSet(*Settings) ? "Password set!"
                                                                                 : "No password set!");
  const bool SaveTables = SaveOutpTablesCheckFld->Checked();
  IOutputTableServices* Tables = M ? M->OutputTableServices : nullptr;
  if (Tables && Tables->HasOutputTables() && SaveTables)
    for (TVynOutputTableType Kind : {ttSteadyState, ttTransient})
      if (Trim(TableNameField(Kind)->Text()).empty())
        TableNameField(Kind)->SetText(ShownTableName(Tables->TableFileName(Kind)));
  for (TControlBase* C : std::initializer_list<TControlBase*>{
           SaveStStOutpTableNameStringFld, SaveTransOutpTableNameStringFld, StStTableNameLabel, TransTableNameLabel,
           StStTableBrowseButton, TransTableBrowseButton})
    C->SetEnabled(SaveTables);
  ConfirmPropChangesCheckFld->SetEnabled(PropChangesToChildsCheckFld->Checked());
}

void TProjectOptions::SetPassWordButtonClick() {
  SetDefaultPassphraseDialog();
  InitializeControlStates();
}

void TProjectOptions::UnSetPassWordButtonClick() {
  if (TJzRegistry* Settings = ApplicationSettings()) ClearDefaultPassphrase(*Settings);
  UseDefPassCheckFld->SetChecked(false);
  InitializeControlStates();
}

void TProjectOptions::BrowseTableButtonClick(TVynOutputTableType Kind) {
  IOutputTableServices* Tables = Model() ? Model()->OutputTableServices : nullptr;
  if (!Tables) return;
  std::string FileName = FullPathname(MyVynDocTablesPath, Trim(TableNameField(Kind)->Text()));
  if (Tables->SelectTableFile(FileName)) TableNameField(Kind)->SetText(RelativePathname(MyVynDocTablesPath, FileName));
}

bool TProjectOptions::MoveTableToNamedFile(IOutputTableServices& Tables, TVynOutputTableType Kind) {
  TStringFld* Field = TableNameField(Kind);
  std::string Name = Trim(Field->Text());
  if (NamesNoFile(Name)) {
    std::string Folder = FullPathname(MyVynDocTablesPath, Name);
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    Name = GetUniqueFileName(Folder, Tables.TableName(Kind), ".DB", "Vyn Output table");
    if (Name.empty()) return false;
  }
  std::string Error;
  bool Ok = true;
  if (!SameFile(FullPathname(MyVynDocTablesPath, Name), Tables.TableFileName(Kind))) {
    // Moved only into the tables folder; a table already in its named file stays where the
    // program put it (a temporary table, say).
    const std::string File = TableFileInTablesFolder(MyVynDocTablesPath, Name, Error);
    Ok = !File.empty();
    std::error_code Ec;
    if (!Ok)
      MessageDlg(Error, TMsgDlgType::mtError, mbOK, 0);
    else if (!fs::exists(fs::symlink_status(File, Ec)) || ReplaceTableFile(File))
      Ok = Tables.RenameTable(Kind, File);
    // Otherwise the file named stays as it is, and so does the table.
  }
  Field->SetText(ShownTableName(Tables.TableFileName(Kind)));
  return Ok;
}

void TProjectOptions::TakeTableNames() {
  TModelform* M = Model();
  IOutputTableServices* Tables = M ? M->OutputTableServices : nullptr;
  if (!Tables || !Tables->HasOutputTables()) return;
  for (TVynOutputTableType Kind : {ttSteadyState, ttTransient}) {
    const std::string File = Tables->TableFileName(Kind);
    if (File.empty()) continue;
    if (IsTemporaryTableFile(File)) {
      // Moved into a new file of the tables folder; where that fails the name stays empty.
      TableNameField(Kind)->SetText("");
      if (!MyVynDocTablesPath.empty()) MoveTableToNamedFile(*Tables, Kind);
    } else {
      TableNameField(Kind)->SetText(ShownTableName(File));
    }
  }
  for (TVynOutputTableType Kind : {ttSteadyState, ttTransient}) {
    const std::string Name = TableNameField(Kind)->Text();
    ModelTableName(M->Options, Kind) = Name;
    NameTaken(Kind) = {Name, Name};
  }
}

void TProjectOptions::OKbtnClick() {
  TModelOptionForm::OKbtnClick();
  if (ModalResult() != mrOk || !Model()) return;
  TModelform& M = *Model();
  if (M.OnSecurityMarkingChanged) M.OnSecurityMarkingChanged(SecurityMarkingString());
  M.DoEnforceSecureMarkings = false;
  IOutputTableServices* Tables = M.OutputTableServices;
  if (!Tables || !Tables->HasOutputTables()) return;
  bool Ok = true;
  for (TVynOutputTableType Kind : {ttSteadyState, ttTransient}) {
    // No name given for a temporary table: it stays where it is, and nothing is stored.
    const bool NoName = Trim(TableNameField(Kind)->Text()).empty();
    if (NoName && IsTemporaryTableFile(Tables->TableFileName(Kind))) continue;
    if (!MoveTableToNamedFile(*Tables, Kind)) Ok = false;
  }
  if (!Ok && MessageDlg("Errors opening output table. Re-create output tables?", TMsgDlgType::mtConfirmation,
                        mbYesNo, 0) == mrYes) {
    SaveStStOutpTableNameStringFld->SetText("");
    SaveTransOutpTableNameStringFld->SetText("");
    if (M.OnChangeStatus) M.OnChangeStatus(true, ctOptions);
    Tables->RenewOutputTables();
  }
  Tables->RefreshCaptionsAndFormats();
}

bool TProjectOptions::FormClose() {
  const bool Closed = TModelOptionForm::FormClose();
  if (Closed) InitializeControlStates();
  return Closed;
}

void TProjectOptions::UpdateCoreOptions(TModelCoreOptions& Options) {
  Options.SecurityMarking = SecurityMarkingString();
  Options.ShowNodeIndex = ShowNodeIndexCheckFld->Checked();
  Options.AutoCfgSave = AutoCfgSaveCheckFld->Checked();
  Options.AutoCaseSave = AutoCaseSaveCheckFld->Checked();
  Options.Output.SaveOutpTables = SaveOutpTablesCheckFld->Checked();
  // Defining new result tables writes their files into the model; they show here (a field that
  // names the same file already keeps its text). Otherwise the names typed here go to the model.
  for (TVynOutputTableType Kind : {ttSteadyState, ttTransient}) {
    TStringFld* Field = TableNameField(Kind);
    std::string& Record = ModelTableName(Options, Kind);
    TNameTaken& Taken = NameTaken(Kind);
    if (Record != Taken.Record) {
      Taken.Record = Record;
      const std::string Shown = ShownTableName(Record);
      const bool SameTable = !Shown.empty() && SameFile(FullPathname(MyVynDocTablesPath, Field->Text()),
                                                        FullPathname(MyVynDocTablesPath, Record));
      if (!SameTable && Field->Text() != Shown) Field->SetText(Shown);
      Taken.Field = Field->Text();
    } else if (Field->Text() != Taken.Field) {
      Record = Taken.Record = Taken.Field = Field->Text();
    }
  }
  Options.PropChangesToChilds = PropChangesToChildsCheckFld->Checked();
  Options.ConfirmPropChanges = ConfirmPropChangesCheckFld->Checked();
  Options.WarnInconsistentMapData = WarnInconstentMapDataCheckFld->Checked();
  Options.ProjectName = ProjectNameStringFld->Text();
  Options.AdvancedCompOptions = AdvancedCheckFld->Checked();
  Options.EncryptOnSave = EncryptOnSaveCheckFld->Checked();
  Options.UseDefPass = UseDefPassCheckFld->Checked();
}

}  // namespace vyn
