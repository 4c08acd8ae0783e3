// Helpers of the output options tests (core and dialog): a gas path component with a few output
// boxes, and an output data module that only records what the options ask of it.
#pragma once

#include <string>
#include <vector>

#include "model/options/outpopt.h"
#include "model/options/outputservices.h"
#include "tests/model/modelfixture.h"

namespace vyn::optionstest {

// A gas path component with a few output boxes: in a group, directly on the output page, and one
// the component does not show.
class TOutTestForm : public modeltest::TTestGasPath, public IComponentOutputOptions {
 public:
  explicit TOutTestForm(TVyncomp* AOwner) : TTestGasPath(AOwner) {
    TGroupBox& G = Add<TGroupBox>(&OutpTSheet(), "PressureGroup");
    Optin = &Add<TCheckFld>(&G, "Optin");
    Optout = &Add<TCheckFld>(&G, "Optout");
    Odp = &Add<TCheckFld>(&G, "Odp");
    Odp->SetVisible(false);
    Ottin = &Add<TCheckFld>(&OutpTSheet(), "Ottin");
  }
  std::string ClassName() const override { return "TOutTestForm"; }
  TCheckFld *Optin, *Optout, *Odp, *Ottin;
  bool Turbo = false;
  std::string Shaft;
  int FromLinked = 0, ToLinked = 0;
  bool LastDoSetMapParms = false;
  void GetOutputOptionsFromLinkedComponents() override { ++FromLinked; }
  void SetINOutputOptionsInLinkedComps() override { ++ToLinked; }
  void SetOutputOptionsFromList(const std::vector<std::string>& List, bool DoSetMapParms,
                                std::vector<std::string>& ShaftIDList) override {
    vyn::SetOutputOptionsFromList(*this, List);
    LastDoSetMapParms = DoSetMapParms;
    if (Turbo) ShaftIDList.push_back(Shaft);
  }
  bool IsTurbomachinery() const override { return Turbo; }
};

// The output data module as the calculated columns use it.
struct TCalcTables : IOutputTableServices {
  bool Tables = true;
  std::vector<std::string> Added;
  int Recalculated = 0;
  bool HasOutputTables() const override { return Tables; }
  std::string TableFileName(TVynOutputTableType) const override { return {}; }
  std::string TableName(TVynOutputTableType) const override { return {}; }
  bool RenameTable(TVynOutputTableType, const std::string&) override { return true; }
  bool RenewOutputTables() override { return true; }
  void RefreshCaptionsAndFormats() override {}
  bool SelectTableFile(std::string&) override { return false; }
  bool AddCalcField(const std::string& Name, const std::string& Unit, const std::string& Fmt) override {
    Added.push_back(Name + "|" + Unit + "|" + Fmt);
    return true;
  }
  void DeleteFields_not_in_CalcColGrid() override {}
  void CalculateAllCalcFieldsAllTables() override { ++Recalculated; }
  void ResetFieldCombos() override {}
  std::vector<std::string> OutputParameterNames() const override { return {"FN", "Tt4.5", "W2"}; }
};

}  // namespace vyn::optionstest
