/*
 * Turns a descriptor's kind, unit system and referenced double into display text. Since only the
 * address of the double is kept, each ValueString call reads its current value, and the double
 * must outlive the descriptor and its copies.
 */
#include "kernel/thermo/parameter.h"

namespace vyn {

TParameter::TParameter(std::string AName, double& AValue, TParType APartype,
                       TUnitSystem AUnitSystem, std::string ACustomUnit, std::string ACustomFormat)
    : Name(std::move(AName)),
      Pvalue(&AValue),
      Partype(APartype),
      UnitSystem(AUnitSystem),
      CustomUnit(std::move(ACustomUnit)),
      CustomFormat(std::move(ACustomFormat)) {}

std::string TParameter::ValueString() const {
  return ParToStr(Partype, UnitSystem, "", true, *Pvalue);
}

std::string TParameter::UnitString() const {
  return std::string(ParunitstrStd[std::size_t(ParIndex(Partype, UnitSystem))]);
}

std::string TParameter::PartypeString() const {
  // Indexed without a bounds check, so Partype must be a real member.
  return std::string(ParTypeNames[std::size_t(Partype)]);
}

std::string TParameter::UnitSystemString() const {
  return std::string(UnitSystemNames[std::size_t(UnitSystem)]);
}

}  // namespace vyn
