// A number that a control drives by name: binding by the one rule, the write inside the field's
// range, and the check that the point read what was written.
#include "model/drivenprop.h"

#include <cmath>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/vynmodelcompf.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

TDrivenProperty::TDrivenProperty(TVynmodelcompform& Driver) : FDriver(Driver), FWatch(&Driver) {}

void TDrivenProperty::Clear() {
  FComp = nullptr;
  FProp = nullptr;
  FAmbField = nullptr;
  FWritten = false;
  FShared.clear();
  // With no key watched, UnreadWhy stays silent until the next binding sets one.
  FWatch.Watch(nullptr);
}

std::string TDrivenProperty::Named() const {
  return "Property " + FPropText + " of " + FWhere;
}

std::string TDrivenProperty::Bind(TVyncompform* Comp, const std::string& CompName,
                                  const std::string& PropText, bool Design) {
  // Unbinding first means each early return below leaves Bound() false, so a later Set does
  // nothing. The two texts are filled before any check because Named() builds the fault from them.
  Clear();
  FPropText = PropText;
  FWhere = Comp ? Comp->IDstr() : CompName;
  const TPublishedProperty* P = Comp ? Comp->SettableFloatProperty(PropText) : nullptr;
  if (!P) return {};  // the caller names what is missing
  if (const std::string Why = Comp->PropNotDrivable(*P, Design); !Why.empty())
    return Named() + " " + Why + ": " + FDriver.IDstr() + " cannot drive it";
  FComp = Comp;
  FProp = P;
  // A property without a ReadKey gets no watch key, so UnreadWhy can report nothing about it.
  if (P->ReadKey) FWatch.Watch(P->ReadKey(*Comp));
  // Component and property are already bound here: a fault returned from this point leaves Bound()
  // true, unlike the refusal above.
  FShared = SecondDriverFault(FDriver.OtherDriverOf(*Comp, *P));
  return FShared;
}

std::string TDrivenProperty::SecondDriverFault(const TVyncompform* Other) const {
  return FDriver.SecondDriverFault(Named(), Other);
}

std::string TDrivenProperty::BindAmbient(TNumFld* Field, const std::string& Where,
                                         const std::string& PropText, const std::string& Why) {
  Clear();
  FPropText = PropText;
  FWhere = Where;
  if (!Field) return {};
  if (!Why.empty()) return Named() + " " + Why + ": " + FDriver.IDstr() + " cannot drive it";
  FAmbField = Field;
  FWatch.Watch(static_cast<const TCustomNumInp*>(Field));
  const TModelform* M = FDriver.OwningModelForm();
  if (M && M->FlightConditionsForm)
    FShared = SecondDriverFault(FDriver.OtherDriverOf(*M->FlightConditionsForm, *Field));
  return FShared;
}

TNumFld* TDrivenProperty::Field() const {
  // A property without a field accessor gives null, and Set then skips the range test.
  if (FAmbField) return FAmbField;
  return FProp && FProp->Field ? &FProp->Field(*FComp) : nullptr;
}

double TDrivenProperty::Get() const {
  if (FProp) return FProp->Get(*FComp);
  return FAmbField ? FAmbField->Value() : 0.0;
}

void TDrivenProperty::Set(double Value) {
  if (!Bound()) return;
  // NaN has to be caught first, since each ordering comparison with it is false and it would pass
  // the range test below.
  if (std::isnan(Value))
    throw Vynexception(Named() + ": " + FDriver.IDstr() + " gives it no number (NaN)");
  // A field's range is what the component's calculation is made for: a value past it is neither
  // held at the bound nor dropped while the run answers as if it had been taken.
  if (const TNumFld* F = Field(); F && (Value < F->Min() || Value > F->Max()))
    throw Vynexception(Named() + ": " + FloatToStr(Value) + " from " + FDriver.IDstr() +
                       " lies outside its range " + FloatToStr(F->Min()) + " to " +
                       FloatToStr(F->Max()));
  if (FProp) {
    // The component's own check comes after the range test and before the write, so a refused
    // value does not reach the property.
    if (const std::string Fault = FComp->DrivenValueFault(*FProp, Value); !Fault.empty())
      throw Vynexception(Named() + ": " + FloatToStr(Value) + " from " + FDriver.IDstr() +
                         " is refused: " + Fault);
    FDriver.SetDrivenProperty(*FComp, *FProp, Value);
  } else {
    TModelform* M = FDriver.OwningModelForm();
    if (!M || !M->FlightConditionsForm) return;
    M->FlightConditionsForm->SetPropertyField(*FAmbField, Value);
  }
  FWritten = true;
}

void TDrivenProperty::PointStarts() {
  // Both halves of the test in UnreadWhy start afresh, so a read during the previous point cannot
  // vouch for a value written in this one.
  FWritten = false;
  FWatch.Forget();
}

std::string TDrivenProperty::UnreadWhy() const {
  // Silent when nothing was written in this point, when there is no key to watch, or when the
  // value was read.
  if (!FWritten || !FWatch.Key() || FWatch.Read()) return {};
  return Named() + " is not used under its present settings (no evaluation of the point read " +
         "the value written): " + FDriver.IDstr() + " cannot drive it";
}

}  // namespace vyn
