/*
 * Builds a small model in code and keeps it in a two-line text file, so that tests can calculate
 * without a real model. The constructor registers the form classes and adds the panels through
 * AddPanel. At a point the interface copies its active input rows into the fields, the lag
 * computes y and the solver's residual from u, and the interface then fetches the outputs by name.
 * InstallTestModelFiles has to run before such a file is opened through the library.
 */
#include "apitestmodel.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/apilibrary.h"
#include "kernel/compbase/vyncomp.h"
#include "kernel/thermo/vyntypes.h"
#include "model/options/genoptions.h"
#include "model/vynmodelcompf.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn::apitest {

// ---- the lag ------------------------------------------------------------------------------------

TApiLagForm::TApiLagForm(TVyncomp* AOwner)
    : TVyncompform(AOwner), U(Add<TNumFld>(&General(), "u")) {
  // The bounds lie far outside MaxU, so 2e6 gets through the field and the failure arises in Calc.
  U.SetBounds(-1e300, 1e300);
  U.SetValue(0);
}

bool TApiLagForm::CalcInit() {
  TVyncompform::CalcInit();
  TModelform* M = ModelOf(*this);
  M->TransFunctions.push_back(std::make_unique<TFirstOrder>());
  // The model owns the transfer function; FLag only borrows it and is good as long as the entry
  // stays in TransFunctions.
  FLag = static_cast<TFirstOrder*>(M->TransFunctions.back().get());
  return true;
}

bool TApiLagForm::DefineStatesAndErrors(TCalcMode) {
  ModelOf(*this)->AddState(FState, CompNameText(), "x");
  ModelOf(*this)->AddError(FError, CompNameText(), "x - (1 + y)");
  return true;
}

bool TApiLagForm::DefineStatesAndErrorsDP(TCalcMode) {
  // There is no state at design: zero makes the test on FState in Calc skip the residual, which
  // numbers left from an earlier off-design run would otherwise still switch on.
  FState = FError = 0;
  return true;
}

bool TApiLagForm::Calc(TCalcMode Mode) {
  TVyncompform::Calc(Mode);
  // The check comes before the lag is evaluated, so a refused u does not reach FLag. Exactly 1e6
  // still passes.
  if (std::abs(U.Value()) > MaxU)
    throw Vynexception("u = " + FloatToStr(U.Value()) + " lies beyond the range of the lag");
  TModelform* M = ModelOf(*this);
  Y = FLag->Ffirstorder(Mode, TTimeStep(M->dt), TTimeConstant(Tau), U.Value());
  // The residual vanishes when x equals 1 + y: for y = 0.5 the solver has to find x = 1.5.
  if (FState > 0) M->Error(FError) = M->State(FState) - (1 + Y);
  return true;
}

void TApiLagForm::OutputDataTo(TOutputTarget Target) {
  ModelOf(*this)->AddToOutput(Target, "u_lag", U.Value(), "0.000", "-");
  ModelOf(*this)->AddToOutput(Target, "y_lag", Y, "0.000", "-");
  ModelOf(*this)->AddToOutput(Target, "root_u", std::sqrt(U.Value()), "0.000", "-");
}

// ---- the interface component --------------------------------------------------------------------

namespace {

// Values keep every digit through the cells' text.
void ValueColumn(TNumGrid& G, int Col) {
  // Seventeen significant digits are enough to turn a double into text and back without change.
  G.Columns()[Col].SetDigits(17);
}

}  // namespace

TApiTestInterface::TApiTestInterface(TVyncomp* AOwner)
    : TVyncompform(AOwner),
      FInputs(Add<TNumGrid>(&General(), "InputControlGrid")),
      FOutputs(Add<TNumGrid>(&General(), "OutputControlGrid")) {
  FInputs.SetColCount(8);
  // Row 0 is set aside: rows are appended from index 1, and the loops over the rows start there.
  FInputs.SetRowCount(1);
  FOutputs.SetColCount(6);
  FOutputs.SetRowCount(1);
  for (int c : {InCompCol, InParCol, InFieldCol, InUnitCol, InActiveCol})
    FInputs.Columns()[c].SetStringCol(true);
  for (int c : {OutEnabledCol, OutNameCol, OutUnitCol}) FOutputs.Columns()[c].SetStringCol(true);
  ValueColumn(FInputs, InValueCol);
  ValueColumn(FOutputs, OutValueCol);
  ValueColumn(FOutputs, OutScaleCol);
}

void TApiTestInterface::AddInput(const std::string& Comp, const std::string& Title,
                                 const std::string& Field, double Value, const std::string& Unit,
                                 bool Active) {
  const int r = FInputs.RowCount();
  FInputs.SetRowCount(r + 1);
  FInputs.SetCells(InCompCol, r, Comp);
  FInputs.SetCells(InParCol, r, Title);
  FInputs.SetCells(InFieldCol, r, Field);
  FInputs.SetDValues(InValueCol, r, Value);
  FInputs.SetCells(InUnitCol, r, Unit);
  FInputs.SetCells(InActiveCol, r, Active ? "TRUE" : "FALSE");
}

void TApiTestInterface::AddOutput(const std::string& Name, bool Enabled, const std::string& Unit,
                                  double Scale) {
  const int r = FOutputs.RowCount();
  FOutputs.SetRowCount(r + 1);
  FOutputs.SetCells(OutEnabledCol, r, Enabled ? "TRUE" : "FALSE");
  FOutputs.SetCells(OutNameCol, r, Name);
  FOutputs.SetCells(OutUnitCol, r, Unit);
  FOutputs.SetDValues(OutScaleCol, r, Scale);
}

bool TApiTestInterface::CalcNewStateStart(TCalcMode) {
  TModelform* M = ModelOf(*this);
  for (int r = 1; r < FInputs.RowCount(); ++r) {
    if (!FInputs.CheckedStatus(InActiveCol, r)) continue;
    TVyncompform* F = M->FindVyncompform(FInputs.Cells(InCompCol, r));
    // A component that is not found, or a field that is no TNumFld, leaves Fld null, and the row
    // is passed over without an error.
    auto* Fld = F ? dynamic_cast<TNumFld*>(F->FindComponent(FInputs.Cells(InFieldCol, r))) : nullptr;
    if (Fld) Fld->SetValue(FInputs.DValues(InValueCol, r));
  }
  return true;
}

bool TApiTestInterface::CalcNewStateEnd(TCalcMode) {
  TModelform* M = ModelOf(*this);
  for (int r = 1; r < FOutputs.RowCount(); ++r) {
    if (!FOutputs.CheckedStatus(OutEnabledCol, r)) {
      FOutputs.SetCells(OutValueCol, r, "");
      continue;
    }
    // A name the model does not output has no value, as in the real component.
    const int i = M->OutputDataArrayIndex(FOutputs.Cells(OutNameCol, r));
    // The cell takes the model's value as it stands. The scale column is not applied here, so
    // y_lag with its scale of 2 still shows y itself.
    FOutputs.SetCells(OutValueCol, r,
                      i >= 0 ? FloatToStrF(M->OutputDataValue(i), TFloatFormat::ffGeneral, 17, 0)
                             : std::string());
  }
  return true;
}

// ---- the model ------------------------------------------------------------------------------------

void RegisterApiTestClasses() {
  VyncompformRegistry().RegisterClass<TApiInletForm>("TApiInletForm");
  VyncompformRegistry().RegisterClass<TApiLagForm>("TApiLagForm");
  VyncompformRegistry().RegisterClass<TApiTestInterface>("TApiTestInterface");
}

namespace {

TVyncompform& AddPanel(TModelform& M, const std::string& Name, const std::string& FormClass,
                       int Left, TCompType Type = ctNoLink) {
  auto P = std::make_unique<TVyncomp>(&M);
  P->SetName(Name);
  P->CompType = Type;
  P->Left = Left;
  if (Type == ctModelComp) P->AddLink(ltOut1, 0, 0);
  P->Formclassname = FormClass;
  // On failure P still owns the component and frees it during the throw. Later AddComponent takes
  // it over, so the returned reference lives no longer than the model.
  if (!P->CompformCreate()) throw std::logic_error("no form class " + FormClass);
  P->Compform()->SetCompNameText(Name);
  return *M.AddComponent(std::move(P)).Compform();
}

}  // namespace

TApiTestModel::TApiTestModel(double U0, bool WithInterface) {
  RegisterApiTestClasses();
  GenOptions->WarnIfNotLinkedCheckFld->SetChecked(false);  // the inlet's exit leads nowhere
  AddPanel(*this, "Inlet", "TApiInletForm", 200, ctModelComp);
  if (WithInterface) {
    Api = &dynamic_cast<TApiTestInterface&>(AddPanel(*this, "API case control", "TApiTestInterface", 0));
    // The rows name "Lag-1" before that panel is added, which works because CalcNewStateStart
    // looks the names up only when a point is calculated.
    Api->AddInput("Lag-1", "u", "u", U0, "-", true);
    Api->AddInput("Lag-1", "Time constant", "Tau", TApiLagForm::Tau, "s", false);
    Api->AddOutput("y_lag", true, "-", 2);
    Api->AddOutput("u_lag", true, "-", 1);
    Api->AddOutput("u_lag", false, "-", 1);
    Api->AddOutput("gone", true, "-", 1);
  }
  Lag = &dynamic_cast<TApiLagForm&>(AddPanel(*this, "Lag-1", "TApiLagForm", 100));
  // U0 goes into the field as well as the input row, so the two agree from the start and a model
  // without the interface has its input too.
  Lag->U.SetValue(U0);
}

// ---- test model files -----------------------------------------------------------------------------

namespace {

std::shared_ptr<TModelform> OpenTestModel(const std::string& FileName, bool) {
  std::ifstream In(FileName);
  std::string Header, Line;
  if (!In || !std::getline(In, Header) || Header.rfind(TestModelHeader, 0) != 0) {
    MessageDlg("Cannot open the model \"" + FileName + "\": not a test model file",
               TMsgDlgType::mtError, mbOK, 0);
    return nullptr;
  }
  double U0 = 0;
  // Only a line that begins with "u=" counts; without one u stays 0.
  while (std::getline(In, Line))
    if (Line.rfind("u=", 0) == 0) TryStrToFloat(Line.substr(2), U0);
  auto M = std::make_shared<TApiTestModel>(U0, Header.find("without interface") == std::string::npos);
  M->FileName = FileName;
  return M;
}

bool SaveTestModel(TModelform& Model) {
  auto* M = dynamic_cast<TApiTestModel*>(&Model);
  if (!M) return false;
  const std::string Temp = M->FileName + ".new";
  {
    std::ofstream Out(Temp);
    Out << TestModelHeader << "\nu=" << FloatToStrF(M->Lag->U.Value(), TFloatFormat::ffGeneral, 17, 0)
        << "\n";
    // Flushing brings out write errors while the old file is still untouched. The inner block then
    // closes the stream before the rename.
    if (!Out.flush()) {
      MessageDlg("Cannot write " + Temp, TMsgDlgType::mtError, mbOK, 0);
      std::remove(Temp.c_str());
      return false;
    }
  }
  std::error_code Ec;
  std::filesystem::rename(Temp, M->FileName, Ec);
  return !Ec;
}

}  // namespace

void InstallTestModelFiles() {
  api::ModelFileServices() = {OpenTestModel, SaveTestModel};
}

}  // namespace vyn::apitest
