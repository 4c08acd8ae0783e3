// Small test components and a builder of model panels for the model's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "model/modelform.h"
#include "model/vynmodelcompf.h"
#include "support/parser/jzparser.h"
#include "support/messages.h"

namespace vyn::modeltest {

// A component that counts the protocol calls it gets and registers what it is told to.
class TTestForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  std::string ClassName() const override { return "TTestForm"; }

  // The model holding the panel: the panel is made for it (TModelBuilder::Add).
  TModelform* Model() const { return ModelOf(*this); }
  int StatesToAdd = 0, ErrorsToAdd = 0;
  int DefineCalls = 0, DefineDPCalls = 0, CalcInitCalls = 0, ResetCompCalls = 0,
      CalculationResetCalls = 0, MeasurementCalls = 0;
  bool RefuseCheck = false, RefuseDefine = false, RefuseInit = false;
  std::string InitError;  // raised by CalcInit when set (an input that does not read)
  std::vector<int> BleedNrs;  // bleeds created in CalcInit
  std::string ShaftID;        // shaft created in CalcInit

  bool CheckComponent(TCalcMode Mode) override {
    return TVyncompform::CheckComponent(Mode) && !RefuseCheck;
  }
  bool DefineStatesAndErrors(TCalcMode) override {
    ++DefineCalls;
    return Register();
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    ++DefineDPCalls;
    return Register();
  }
  bool CalcInit() override {
    TVyncompform::CalcInit();
    ++CalcInitCalls;
    for (int nr : BleedNrs)
      Model()->Bleeds.push_back(std::make_unique<TBleed>(this, nr, btWconst, 1, 0, 0));
    if (!ShaftID.empty()) Model()->Shafts.push_back(std::make_unique<TShaft>(0, ShaftID, 1000, 1));
    if (!InitError.empty()) throw EMathParserError(InitError);
    return !RefuseInit;
  }
  void ResetComp() override { ++ResetCompCalls; }
  void CalculationReset() override {
    TVyncompform::CalculationReset();
    ++CalculationResetCalls;
  }
  void AddMeasurementsAndConditions() override { ++MeasurementCalls; }

 private:
  bool Register() {
    if (RefuseDefine) return false;
    int n = 0;
    for (int i = 0; i < StatesToAdd; ++i) Model()->AddState(n, CompNameText(), "state " + std::to_string(i));
    for (int i = 0; i < ErrorsToAdd; ++i) Model()->AddError(n, CompNameText(), "error " + std::to_string(i));
    return true;
  }
};

class TTestInlet : public TTestForm, public IInletForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TTestInlet"; }
  int Number = 1;
  int InletNumber() const override { return Number; }
};

class TTestHX : public TTestForm, public ITwoStreamHXForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TTestHX"; }
};

class TTestGasPath : public TTestForm, public IGasPathForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TTestGasPath"; }
  std::string Stations;  // one a line
  int NameCalls = 0;
  std::string GasPathStationNrList() override { return Stations; }
  void Set_Station_and_Par_NumberStrings(TOutputTarget) override { ++NameCalls; }
  void SetStationAndCompositionParIDs(TOutputTarget) override { ++NameCalls; }
};

class TTestConstants : public TTestForm, public IConstantsForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TTestConstants"; }
  std::string Known;
  double Value = 0;
  bool GetConstValue(const std::string& Name, double& V) override {
    if (Name != Known) return false;
    V = Value;
    return true;
  }
};

// Flight conditions that keep the values a test gives them.
class TTestFlightConditions : public IFlightConditions {
 public:
  TAmbConditions Amb, DesignAmb;
  bool CalcInit() override { return true; }
  bool SetAmbConditions(TCalcMode, double) override { return true; }
  void ResetToDesign() override {}
  const TAmbConditions& AmbConditions() const override { return Amb; }
  const TAmbConditions& DesignAmbConditions() const override { return DesignAmb; }
  TAmbConditions* ABCDAmbConditions() override { return &Amb; }
};

void RegisterTestForms();

// Builds a model panel by panel; panels are placed side by side so none overlap.
class TModelBuilder {
 public:
  TModelBuilder();
  TModelform M;
  TScopedHeadlessMessages Msgs;

  TVyncomp& Add(const std::string& Name, const std::string& FormClass,
                std::initializer_list<TLinktype> Links, TCompType Type = ctModelComp);
  // Joins the two points directly (both take the station number).
  void Link(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station = -1);
  template <class T = TTestForm>
  T& Form(TVyncomp& C) {
    return dynamic_cast<T&>(*C.Compform());
  }
  // The calculation list as names, separated by blanks.
  std::string Order() const;
  std::string Inlets() const;

 private:
  int FCount = 0;
};

}  // namespace vyn::modeltest
