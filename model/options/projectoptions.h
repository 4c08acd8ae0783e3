// The project options, saved once per project (the root's "Options"): project tree, autosave,
// the files the result tables are kept in, change propagation, encryption and security markings.
#pragma once

#include "model/options/optionform.h"
#include "model/options/outputservices.h"

namespace vyn {

// The file a table name of the project options stands for: a relative name is taken in the tables
// folder. Empty, with the reason in Error, when the name leads out of the tables folder (an
// absolute path elsewhere, "..", a link that points elsewhere): result tables are only ever kept
// there.
std::string TableFileInTablesFolder(const std::string& TablesFolder, const std::string& Name, std::string& Error);

class TProjectOptions : public TModelOptionForm {
 public:
  explicit TProjectOptions(TModelform* AModel = nullptr);
  std::string ClassName() const override { return "TProjectOptions"; }
  std::string IDstr() const override { return Caption(); }

  TPageControl* PageControl1;
  TTabSheet *GeneralTSheet, *AdvancedTSheet, *SecurityTSheet;
  TGroupBox *TreeViewGroup, *AutosaveGroup, *SaveTablesGroup, *PropagationGroup, *MapDataGroup, *ProjectNameGroup;
  TCheckFld *ShowNodeIndexCheckFld, *AutoCfgSaveCheckFld, *AutoCaseSaveCheckFld, *SaveOutpTablesCheckFld;
  TLabel *StStTableNameLabel, *TransTableNameLabel;
  TStringFld *SaveStStOutpTableNameStringFld, *SaveTransOutpTableNameStringFld;
  TButton *StStTableBrowseButton, *TransTableBrowseButton;
  TCheckFld *PropChangesToChildsCheckFld, *ConfirmPropChangesCheckFld, *WarnInconstentMapDataCheckFld;
  TStringFld* ProjectNameStringFld;
  TCheckFld* AdvancedCheckFld;
  TGroupBox *EncryptionGroup, *MarkingsGroup;
  TCheckFld *EncryptOnSaveCheckFld, *UseDefPassCheckFld;
  TLabel* PasswordStatusLabel;
  TButton *SetPassWordButton, *UnSetPassWordButton;
  TComboBoxFld *SecClassifComboBoxFld, *SecCaveatComboBoxFld, *SecCodewordComboBoxFld;

  // Empty when the classification is blank or holds "<None>"; otherwise the classification, and
  // the caveat and the codeword that are not blank, separated by blanks.
  std::string SecurityMarkingString() const;

  void FormShow() override;
  void InitializeControlStates();
  void OKbtnClick() override;
  bool FormClose() override;
  void SetPassWordButtonClick();
  void UnSetPassWordButtonClick();
  void BrowseTableButtonClick(TVynOutputTableType Kind);
  // Before the project is written with "Save Output tables" checked: the names of the model's
  // present result tables go into the two name fields and the model's options, so that the
  // project opens them again. A temporary table (removed when the program ends) first moves into
  // the tables folder.
  void TakeTableNames();

 protected:
  void UpdateCoreOptions(TModelCoreOptions& Options) override;

 private:
  TStringFld* TableNameField(TVynOutputTableType Kind) const {
    return Kind == ttTransient ? SaveTransOutpTableNameStringFld : SaveStStOutpTableNameStringFld;
  }
  // Moves the table to the file its name field names (a new unique file when it names none);
  // false after a failure.
  bool MoveTableToNamedFile(IOutputTableServices& Tables, TVynOutputTableType Kind);
  // Per table, the model's name as last taken and the field's text then: a change on either side
  // is told from the other.
  struct TNameTaken {
    std::string Record, Field;
  };
  TNameTaken FStStNameTaken, FTransNameTaken;
  TNameTaken& NameTaken(TVynOutputTableType Kind) {
    return Kind == ttTransient ? FTransNameTaken : FStStNameTaken;
  }
};

}  // namespace vyn
