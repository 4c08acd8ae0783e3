// The model's option forms and flight conditions: creation with the model, and the output data
// module as the option forms see it.
#include <filesystem>
#include <system_error>

#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/graphframes/graphsetsform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/outputservices.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/output/outpdmod.h"

namespace vyn {

namespace {

// The model's own output data module behind the option forms' services.
class TOutputModuleServices : public IOutputTableServices {
 public:
  // Keeps only a reference, so the model must outlive this object; TModelform owns it and releases
  // it in FreeSubForms.
  explicit TOutputModuleServices(TModelform& AModel) : FModel(AModel) {}

  // The table methods below dereference OutputDataModule without testing it, so this is the
  // question to ask before them. It answers false both without a module and with a module whose
  // tables are not defined.
  bool HasOutputTables() const override { return FModel.OutputDataModule && FModel.OutputDataModule->TablesDefined(); }
  std::string TableFileName(TVynOutputTableType Kind) const override { return Table(Kind).FileName(); }
  std::string TableName(TVynOutputTableType Kind) const override { return Table(Kind).TableName(); }

  // Moves the table's file to the new name and answers true only with the table open at the end.
  // An unchanged name skips the move and just makes sure the table is open.
  bool RenameTable(TVynOutputTableType Kind, const std::string& NewFileName) override {
    namespace fs = std::filesystem;
    TVynTable& T = Table(Kind);
    const std::string Old = T.FileName();
    std::error_code Ec;
    if (Old != NewFileName) {
      // The file is released before it is moved, since some platforms refuse to rename a file that
      // is open.
      T.Close();
      // A table without a file name, or whose file does not exist yet, has nothing to move and
      // simply takes the new name.
      if (!Old.empty() && fs::exists(Old, Ec)) {
        // The error code left here is overwritten by the rename: a folder that could not be made
        // shows up as a failed rename, and a bare file name with its empty parent path does no
        // harm.
        fs::create_directories(fs::path(NewFileName).parent_path(), Ec);
        fs::rename(Old, NewFileName, Ec);
        if (Ec) {
          // Another file system: copied, and the old file removed only once the copy is whole.
          Ec.clear();
          if (fs::copy_file(Old, NewFileName, fs::copy_options::overwrite_existing, Ec)) fs::remove(Old, Ec);
        }
      }
      if (Ec) {
        T.Open();  // the table stays where it was
        return false;
      }
      // The name changes only after the move succeeded, so the reopening on failure above still
      // finds the old file.
      T.SetFileName(NewFileName);
    }
    std::string Error;
    // The text in Error is dropped; the caller learns only whether the table is open.
    return T.Active() || T.Open(Error);
  }

  bool RenewOutputTables() override { return FModel.RenewOutputTables(false); }
  void RefreshCaptionsAndFormats() override { FModel.OutputDataModule->UpdateTablesCaptions_and_Formats(false); }
  // Without a handler the answer is false and FileName stays as it came.
  bool SelectTableFile(std::string& FileName) override {
    return FModel.OnSelectTableFile && FModel.OnSelectTableFile(FileName);
  }
  bool AddCalcField(const std::string& Name, const std::string& CommentUnit, const std::string& Format) override {
    return FModel.OutputDataModule->AddCalcField(Name, CommentUnit, Format);
  }
  void DeleteFields_not_in_CalcColGrid() override { FModel.OutputDataModule->DeleteFields_not_in_CalcColGrid(); }
  void CalculateAllCalcFieldsAllTables() override { FModel.OutputDataModule->CalculateAllCalcFieldsAllTables(); }
  void ResetFieldCombos() override {
    if (FModel.OnResetFieldCombos) FModel.OnResetFieldCombos();
  }
  std::vector<std::string> OutputParameterNames() const override {
    return {FModel.OutputDataNames.begin(), FModel.OutputDataNames.end()};
  }

 private:
  // Any kind other than ttTransient gets StStOutputTable.
  TVynTable& Table(TVynOutputTableType Kind) const {
    return Kind == ttTransient ? FModel.OutputDataModule->TransOutputTable : FModel.OutputDataModule->StStOutputTable;
  }
  TModelform& FModel;
};

}  // namespace

// The services come first, so OutputTableServices is already set while the option forms are
// constructed.
void TModelform::CreateSubForms() {
  FOutputModuleServices = std::make_unique<TOutputModuleServices>(*this);
  OutputTableServices = FOutputModuleServices.get();
  OutpOptions = NewForm<TOutputOptions>(this);
  ThermoDynOptions = NewForm<TThermoDynOptionsForm>(this);
  GenOptions = NewForm<TGenOptions>(this);
  TransOptions = NewForm<TTransoptions>(this);
  IterOptions = NewForm<TIteroptions>(this);
  FlightConditionsForm = NewForm<TFormFlyCon>(this);
  ProjectOptions = NewForm<TProjectOptions>(this);
  // A plain pointer to the form that FlightConditionsForm owns; FreeSubForms clears it with the
  // form.
  FlightConditions = FlightConditionsForm.get();
  StStGraphSets = NewForm<TGraphSetsForm>("StStGraphSets", this, crcStStGraphSets, true);
  TransGraphSets = NewForm<TGraphSetsForm>("TransGraphSets", this, crcTransGraphSets, true);
  // ProjectOptions is not in this list, so its number fields get no change handler here.
  for (TFieldForm* F : std::initializer_list<TFieldForm*>{OutpOptions.get(), ThermoDynOptions.get(), GenOptions.get(),
                                                          TransOptions.get(), IterOptions.get(),
                                                          FlightConditionsForm.get(), StStGraphSets.get(),
                                                          TransGraphSets.get()})
    SetFldFormNumFldChangedHandler(*F);
  // Here and below a handler that is already set is kept, so a program can install its own before
  // this call; the defaults only fill the empty ones.
  if (!OnRevertOptionsSetToParent)
    OnRevertOptionsSetToParent = [this](TCfgReadComponentSet Parts) { RevertOptionsSetToParent(Parts); };
  if (!OnCopyOptionsSetToParent)
    OnCopyOptionsSetToParent = [this](TFieldForm& Form, TCfgReadComponent Part) {
      CopyOptionsSetToParent(Form, Part);
    };
  if (!OnEditIterOptions) OnEditIterOptions = [this] { return IterOptions->ShowModal() == mrOk; };
  if (!OnCheckOrSetTransInputState)
    OnCheckOrSetTransInputState = [this](bool DoSet, bool ToValue) { return CheckOrSetTransInputState(DoSet, ToValue); };
  if (!OnCheckOrSetDeteriorationState)
    OnCheckOrSetDeteriorationState = [this](bool DoSet, bool ToValue) {
      return CheckOrSetDeteriorationState(DoSet, ToValue);
    };
}

void TModelform::FreeSubForms() {
  // Compared before the reset, while get() still returns the form; afterwards FlightConditions
  // would dangle. A pointer to some other object is left alone.
  if (FlightConditions == FlightConditionsForm.get()) FlightConditions = nullptr;
  OutpOptions.reset();
  ThermoDynOptions.reset();
  GenOptions.reset();
  TransOptions.reset();
  IterOptions.reset();
  FlightConditionsForm.reset();
  ProjectOptions.reset();
  StStGraphSets.reset();
  TransGraphSets.reset();
  // The services go after the forms that may use them, and a services object installed by someone
  // else stays in place.
  if (OutputTableServices == FOutputModuleServices.get()) OutputTableServices = nullptr;
  FOutputModuleServices.reset();
}

void TModelform::SetFldFormNumFldChangedHandler(TFieldForm& AFldForm) {
  for (INumFld* F : AFldForm.OwnFields()) {
    // Tested once, when the forms are created: a field made read-only later keeps its handler.
    if (F->GetTagXML() == 101 || F->GetReadOnly()) continue;
    F->AssignXmlWriteValueChanged([this](TControlBase* Sender, TXmlNode Node) {
      if (LoadedValues->WritesUnchangedField(Node)) return;
      // An installed handler replaces the model's own handling and does not run in addition to it.
      if (OnOptionFieldXmlWriteValueChanged)
        OnOptionFieldXmlWriteValueChanged(Sender, Node);
      else
        OptionFormNumFldXmlWriteValueChanged(Sender, Node);
    });
  }
}

}  // namespace vyn
