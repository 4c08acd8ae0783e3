#include "numfields/fieldregistry.h"

#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"
#include "numfields/timeseriesgrid.h"

namespace vyn {

TFieldClassRegistry& FieldClassRegistry() {
  // Filled here rather than by static initialisers of each class, which a static library may drop.
  static TFieldClassRegistry Registry = [] {
    TFieldClassRegistry R;
    R.RegisterClass<TStringFld>("TStringFld");
    R.RegisterClass<TMemoFld>("TMemoFld");
    R.RegisterClass<TCheckFld>("TCheckFld");
    R.RegisterClass<TRadioBtnFld>("TRadioBtnFld");
    R.RegisterClass<TRadioGrpFld>("TRadioGrpFld");
    R.RegisterClass<TCheckListBoxFld>("TCheckListBoxFld");
    R.RegisterClass<TComboBoxFld>("TComboBoxFld");
    R.RegisterClass<TNumFld>("TNumFld");
    R.RegisterClass<TDateTimePickerFld>("TDateTimePickerFld");
    RegisterGridClasses(R);
    // The form class itself is known by name too; it is no field, so a stored field that names
    // it is refused as an unknown class.
    R.RegisterClass<TFieldForm>("TFieldForm");
    return R;
  }();
  return Registry;
}

}  // namespace vyn
