#include "numfields/ui/gridview.h"

namespace vyn {

QWidget* CreateGridControl(TControlBase& /*Control*/, QWidget* /*Parent*/) { return nullptr; }

}  // namespace vyn
