// A number that a control drives by name: a published property of a component, or a value of the
// ambient (flight) conditions. One rule holds for every control that binds one (the property
// control, the scheduled equation control in component-property mode):
//
// - the name must reach a number the control can drive: not a value the component computes, not a
//   design value written off design, not one the component does not read, or reads without its
//   value moving anything, under its present settings (TVyncompform::PropNotDrivable); otherwise
//   the run fails naming the property, the component, why, and the control;
// - a value outside the range of the field it stands for is never held or dropped: the write fails
//   naming the property, the value and the range; so does a value any other check the component
//   makes of the user's own entry refuses (TVyncompform::DrivenValueFault);
// - a point whose evaluations never read the value written (TReadWatch) is no point of the model
//   as set: it fails naming the property, whatever the component's settings failed to tell;
// - a value another component drives as well (TModelform::ComponentDriver: a property control, a
//   schedule, a case control) is bound all the same, but the binding's fault names both drivers:
//   an active driver's run fails at its start rather than take whichever writes last.
//
// The binding resolves the names once per run; a write costs the property's setter and a range
// test, nothing more.
#pragma once

#include <string>

#include "kernel/compbase/vyncompform.h"
#include "numfields/readwatch.h"

namespace vyn {

class TVynmodelcompform;

class TDrivenProperty {
 public:
  explicit TDrivenProperty(TVynmodelcompform& Driver);

  // Binds the property PropText ("X : Double") of Comp; Design: the control writes it at the
  // design point (a design value is what it drives there). Empty when it can be driven; else the
  // fault, naming property, component (CompName where Comp is null), why, and the driver; a
  // value another component drives is bound, and the fault names both drivers.
  std::string Bind(TVyncompform* Comp, const std::string& CompName, const std::string& PropText,
                   bool Design);
  // Binds a numeric field of the ambient conditions, named so in messages (Where: "Ambient
  // Conditions"); Why: why it cannot be driven (then nothing is bound); the fault as Bind's.
  std::string BindAmbient(TNumFld* Field, const std::string& Where, const std::string& PropText,
                          const std::string& Why);
  void Clear();
  bool Bound() const { return FProp || FAmbField; }
  // The fault of the value bound being driven by another component as well (Bind's fault then);
  // empty when this driver is its only one.
  const std::string& SharedFault() const { return FShared; }
  const TPublishedProperty* Prop() const { return FProp; }

  // The present value.
  double Get() const;
  // Writes Value (the model's run record is told, as the driver's SetDrivenProperty tells it).
  // A value the property's field cannot hold raises a Vynexception naming it; so does NaN.
  void Set(double Value);

  // A new point begins: the reads of the last one are forgotten.
  void PointStarts();
  // Once the point converged: why it is not the model's point, when a value was written in it
  // that no evaluation read; empty otherwise.
  std::string UnreadWhy() const;

 private:
  // "Property X : Double of <component>".
  std::string Named() const;
  // The fault of a value Other drives as well; empty without Other.
  std::string SecondDriverFault(const TVyncompform* Other) const;
  TNumFld* Field() const;

  TVynmodelcompform& FDriver;
  TReadWatch FWatch;
  TVyncompform* FComp = nullptr;
  const TPublishedProperty* FProp = nullptr;
  TNumFld* FAmbField = nullptr;
  std::string FPropText, FWhere;
  std::string FShared;
  bool FWritten = false;
};

}  // namespace vyn
