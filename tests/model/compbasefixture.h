// What the tests of the model component and control component bases share: a project tree whose
// nodes a model can focus, and output data arrays kept in a plain list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/modelform.h"
#include "model/outputintf.h"
#include "numfields/simplefields.h"
#include "support/strutils.h"
#include "support/xmlnode.h"

namespace vyn::modeltest {

// A reference model with a configuration and one case of every type, named by the case's "Mode".
struct TProjectTree {
  TXmlDocument Doc;
  TProjectTree() {
    Doc.LoadFromString(R"(<Project><ReferenceModel><Config ID="Cfg">
        <Case ID="D" Mode="Design"/><Case ID="DS" Mode="Design Series"/>
        <Case ID="S" Mode="Steady-State"/><Case ID="SS" Mode="St.St. Series"/>
        <Case ID="T" Mode="Transient"/></Config></ReferenceModel></Project>)");
  }
  TVynXmlNode RefModel() const { return TVynXmlNode(Doc.Root().NodeByName("ReferenceModel")); }
  TVynXmlNode Config() const { return TVynXmlNode(RefModel().NodeByName("Config")); }
  // The case of that case type text ("Design", "Steady-State", "Transient", ...).
  TVynXmlNode Case(const std::string& Mode) const {
    for (TXmlNode C : Config().NodesByName("Case"))
      if (C.AttributeByName("Mode") == Mode) return TVynXmlNode(C);
    return {};
  }
};

// Output data arrays as a list of names and values (names compared without case).
class TListOutputs : public IOutputDataArrays {
 public:
  std::vector<std::pair<std::string, double>> Entries;
  std::vector<TParType> Kinds;

  void AddToOutput(TOutputTarget, const std::string& ANameStr, double AValue, TParType AParType,
                   TUnitSystem) override {
    Entries.emplace_back(ANameStr, AValue);
    Kinds.push_back(AParType);
  }
  void AddToOutput(TOutputTarget, const std::string& ANameStr, double AValue, const std::string&,
                   const std::string&) override {
    Entries.emplace_back(ANameStr, AValue);
    Kinds.push_back(ptNone);
  }
  bool UpdateOutputDataArray(const std::string& ANameStr, double AValue) override {
    const int I = OutputDataArrayIndex(ANameStr);
    if (I < 0) return false;
    Entries[std::size_t(I)].second = AValue;
    return true;
  }
  int OutputDataArrayIndex(const std::string& VName) const override {
    for (std::size_t i = 0; i < Entries.size(); ++i)
      if (SameText(Entries[i].first, VName)) return int(i);
    return -1;
  }
  double OutputDataValue(int Index) const override { return Entries.at(std::size_t(Index)).second; }
  void FillOutpParComboBoxFld(TComboBoxFld& AComboBox) override {
    std::vector<std::string> Names;
    for (const auto& E : Entries) Names.push_back(E.first);
    AComboBox.SetItems(std::move(Names));
  }
  double Value(const std::string& Name) const { return OutputDataValue(OutputDataArrayIndex(Name)); }
};

}  // namespace vyn::modeltest
