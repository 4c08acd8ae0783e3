// A named descriptor of a double owned by a component, for measurement and output parameter lists.
#pragma once

#include <string>

#include "numfields/units.h"

namespace vyn {

class TParameter {
 public:
  // Stores the name, the address of AValue (never owned), the kind, the unit system and the texts.
  TParameter(std::string AName, double& AValue, TParType APartype, TUnitSystem AUnitSystem,
             std::string ACustomUnit = {}, std::string ACustomFormat = {});

  std::string Name;
  double* Pvalue;
  TParType Partype;
  TUnitSystem UnitSystem;
  std::string CustomUnit;    // given by the creator; not used by UnitString
  std::string CustomFormat;  // given by the creator; not used by ValueString

  // The value in the display unit of Partype and UnitSystem, in the kind's standard format.
  std::string ValueString() const;
  // The standard unit text of Partype in UnitSystem.
  std::string UnitString() const;
  // The identifiers of the kind and the unit system ("ptTemp", "usSI").
  std::string PartypeString() const;
  std::string UnitSystemString() const;
};

}  // namespace vyn
