// What the tests of the model component and control component bases share: a project tree whose
// nodes a model can focus, and output data arrays kept in a plain list.
#pragma once

#include <string>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/modelform.h"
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

// The model's output data arrays, filled and read by name.
struct TListOutputs {
  TModelform* M = nullptr;
  void Set(std::initializer_list<std::pair<const char*, double>> Entries) {
    M->ClearOutputDataArrays();
    for (const auto& [Name, Value] : Entries) {
      M->AddToOutputDataArrays(Name, Value, "", "");
      M->UpdateOutputDataArray(Name, Value);  // before a run the arrays list names only
    }
  }
  std::size_t Count() const { return std::size_t(M->OutputDataArrayCount()); }
  const std::string& Name(std::size_t i) const { return M->OutputDataNames[i]; }
  const std::string& Unit(std::size_t i) const { return M->OutputDataUnits[i]; }
  double Value(const std::string& Name) const {
    return M->OutputDataValue(M->OutputDataArrayIndex(Name));
  }
};

}  // namespace vyn::modeltest
