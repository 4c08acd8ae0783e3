#include "components/controls/casectrl.h"

namespace vyn {

void RegisterCaseControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TCaseCtrlForm>("TCaseCtrlForm");
}

}  // namespace vyn
