// The model's option forms and flight conditions: creation with the model, the services they ask
// of it, and the settings that depend on the focused project node.
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/outputservices.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"

namespace vyn {

void TModelform::CreateSubForms() {
  OutpOptions = NewForm<TOutputOptions>(this);
  ThermoDynOptions = NewForm<TThermoDynOptionsForm>(this);
  GenOptions = NewForm<TGenOptions>(this);
  TransOptions = NewForm<TTransoptions>(this);
  IterOptions = NewForm<TIteroptions>(this);
  FlightConditionsForm = NewForm<TFormFlyCon>(this);
  ProjectOptions = NewForm<TProjectOptions>(this);
  FlightConditions = FlightConditionsForm.get();
  for (TFieldForm* F : std::initializer_list<TFieldForm*>{OutpOptions.get(), ThermoDynOptions.get(), GenOptions.get(),
                                                          TransOptions.get(), IterOptions.get(),
                                                          FlightConditionsForm.get()})
    SetFldFormNumFldChangedHandler(*F);
  if (!OnEditIterOptions) OnEditIterOptions = [this] { return IterOptions->ShowModal() == mrOk; };
}

void TModelform::FreeSubForms() {
  if (FlightConditions == FlightConditionsForm.get()) FlightConditions = nullptr;
  OutpOptions.reset();
  ThermoDynOptions.reset();
  GenOptions.reset();
  TransOptions.reset();
  IterOptions.reset();
  FlightConditionsForm.reset();
  ProjectOptions.reset();
}

void TModelform::SetFldFormNumFldChangedHandler(TFieldForm& AFldForm) {
  for (INumFld* F : AFldForm.OwnFields()) {
    if (F->GetTagXML() == 101 || F->GetReadOnly()) continue;
    F->AssignXmlWriteValueChanged([this](TControlBase* Sender, TXmlNode Node) {
      if (OnOptionFieldXmlWriteValueChanged) OnOptionFieldXmlWriteValueChanged(Sender, Node);
    });
  }
}

TSimulationType TModelform::SimulationType() const {
  const TCaseType C = GetCaseType();
  return C == ctpSteadyState || C == ctpStStSeries || C == ctpTransient ? stOD : stDP;
}

bool TModelform::IsCase() const { return FFocusedXmlNode && FFocusedXmlNode.Name() == "Case"; }

bool TModelform::ModelAutoResetToDesign() const {
  if (EnforceResetODtoDP) return true;
  if (SimulationType() == stOD) return false;
  return Options.ModelAutoResetToDesign;
}

int TModelform::ModelUnitsChangedAction(const std::string& GoBackString) {
  if (!OutputTableServices || !OutputTableServices->HasOutputTables()) return 0;
  return OnModelUnitsChanged ? OnModelUnitsChanged(GoBackString) : 0;
}

}  // namespace vyn
