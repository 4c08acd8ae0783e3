// A custom component library as the tests build it, in several variants chosen at compile time:
//   VYN_TESTLIB_CLASS    the palette form class it registers (none: it registers no palette)
//   VYN_TESTLIB_KEY      the docking key of its palette
//   VYN_TESTLIB_CAPTION  its palette's caption
//   VYN_TESTLIB_VERSION  the version it reports
//   VYN_TESTLIB_TABIMAGE defined: its palette has a tab picture
// It links against the symbols the program exports.
#include <memory>
#include <string>

#include "app/complibform.h"
#include "app/customlibs.h"

namespace {

#ifdef VYN_TESTLIB_CLASS
class TTestLibForm : public vyn::TComplibform {
 public:
  TTestLibForm() : TComplibform(VYN_TESTLIB_CLASS) {
    Caption = VYN_TESTLIB_CAPTION;
    DockingKeyGUID = VYN_TESTLIB_KEY;
#ifdef VYN_TESTLIB_TABIMAGE
    DockTabImage.BitmapWidth = DockTabImage.BitmapHeight = 16;
    DockTabImage.Pixels.assign(16 * 16, 0xFF2060C0u);
#endif
  }
  std::string ClassName() const override { return VYN_TESTLIB_CLASS; }
};
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int VynRegisterCustomLib(int InterfaceVersion,
                                                                           const char** VersionText) {
  *VersionText = VYN_TESTLIB_VERSION;
  if (InterfaceVersion != vyn::CustomLibInterfaceVersion) return 1;
#ifdef VYN_TESTLIB_CLASS
  vyn::ComplibformRegistry().RegisterClass<TTestLibForm>(VYN_TESTLIB_CLASS);
#endif
  return 0;
}
