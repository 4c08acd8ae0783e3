// The model's output data arrays as the components reach them.
//
// Components publish every output value through their model (TModelform::AddToOutput), controls
// refresh their own entries at every evaluation (UpdateOutputDataArray) and expressions read
// entries by name. The model forwards these calls to the output data arrays installed in
// TModelform::OutputData; a model without them (a model under construction, most tests) drops what
// is added and knows no names.
#pragma once

#include <string>

#include "kernel/thermo/vyntypes.h"
#include "numfields/units.h"

namespace vyn {

class TComboBoxFld;

class IOutputDataArrays {
 public:
  virtual ~IOutputDataArrays() = default;
  // One output value in SI, converted to the display unit of the kind in the unit system
  // (otOPreport: a line of the operating point report instead).
  virtual void AddToOutput(TOutputTarget OutputTarget, const std::string& ANameStr, double AValue,
                           TParType AParType, TUnitSystem AUnitSystem) = 0;
  // One output value stored as given, with an explicit display format and unit text.
  virtual void AddToOutput(TOutputTarget OutputTarget, const std::string& ANameStr, double AValue,
                           const std::string& AFormat, const std::string& AUnitStr) = 0;
  // Stores AValue unchanged into the entry of that name (without case); false when there is none.
  virtual bool UpdateOutputDataArray(const std::string& ANameStr, double AValue) = 0;
  // The index of the first entry of that name (without case); -1 when none.
  virtual int OutputDataArrayIndex(const std::string& VName) const = 0;
  // The value of entry Index as stored (display unit).
  virtual double OutputDataValue(int Index) const = 0;
  // Replaces the items of the combo box by every output name, in array order.
  virtual void FillOutpParComboBoxFld(TComboBoxFld& AComboBox) = 0;
};

}  // namespace vyn
