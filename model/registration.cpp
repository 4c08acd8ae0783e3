// Registration of the classes a project or a layout names.
//
// Static libraries drop objects that only register themselves, so every layer has an explicit
// registration call that the program, the library and the tests make at start-up.
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/runoptions.h"
#include "model/vynctrl.h"

namespace vyn {

// Two name lists state which classes have to be registered, one checked against the registry of
// component forms and the other against that of windows. The check walks both lists and collects
// the names its registry does not know, while the registration call at the end enters this layer's
// own classes. Registration therefore has to come before the check, and names outside this layer
// stay missing until their own layers have registered them.
const std::vector<std::string_view> RegisteredComponentFormClassNames = {
    "TGasiocompform", "THeatSinkform", "TDuctForm", "TRotatingDuctForm", "TInlet",
    "TCustomCompositionInlet", "TPVesselForm", "TSTOVLLiftFanInletForm", "THXForm", "THXrecupDynForm",
    "TIntCoolForm", "TExhNozzleForm", "TPresExhNozzleForm", "TSTOVLLFNozzleForm", "TMixer",
    "TSplitter", "TInstallEffectsForm", "TTurbcompform", "TComprform", "TFan", "TTurbin",
    "TTurbineStageForm", "TPropellerForm", "TSTOVLLiftFanform", "TCombustor",
    "TFuelMixDuctForm", "TMRCombustor", "TCtrlForm", "TBldCtrlForm", "TBldSchedForm",
    "TGenFuelCtrlForm", "TFuelCtrlForm", "TFuelMixerForm", "TABctrlForm", "TGovctrlForm",
    "TPTctrlForm", "TSTOVLFADECMainFuelCtrlForm", "TLoadCtrlForm", "TSTOVLClutchForm",
    "TNozzleCtrlForm", "TSTOVLCENCtrlForm", "TVENCtrlForm", "TBackPressExhCtrlForm",
    "TICCtrlForm", "TPropCtrlForm", "TPropertyCtrlForm", "TPressTempctrlForm", "TValveCtrlForm",
    "TVGControlForm", "TSchedEqCtrlForm", "TGenPwrCtrlSchedForm", "TEqSchedForm",
    "TMapSchedForm", "TTable1DSchedForm", "TRotorSpeedCtrlForm", "TThrustCtrlForm",
    "TLimitSchedEqCtrlForm", "TAddOutpValForm", "TDPEqCtrlForm", "TEPRCtrlForm",
    "TCaseCtrlForm", "TManualCaseCtrlForm", "TAPIInterfaceCompForm",
    "TMonteCarloSeriesCaseCtrlForm", "TLoopCaseCtrlForm", "TSwitchCtrlForm", "TConstExprForm",
    "TOperEnvSchedForm", "TOutputFileForm", "TTransferFunctionForm", "TStickyNoteForm"};

// Kept apart from the component forms because these names are looked up in the window registry; a
// name moved to the wrong list would be reported missing although its class is registered.
const std::vector<std::string_view> RegisteredWindowClassNames = {
    "TModelform",    "TFormFlyCon", "TIteroptions",  "TTransoptions",  "TModelNotesForm",
    "TGraphSetsForm", "TGraphFrame", "TXYGraphFrame", "TMapGraphFrame", "TInvisibleCompsFrame"};

// An empty result means every listed name is registered. The check runs one way only: a class that
// is registered but not listed goes unnoticed, so a new class needs its name in a list as well.
// The returned views point at string literals and stay valid for the whole run.
std::vector<std::string_view> MissingClassRegistrations() {
  std::vector<std::string_view> Missing;
  for (std::string_view N : RegisteredComponentFormClassNames)
    if (!VyncompformRegistry().IsRegistered(N)) Missing.push_back(N);
  for (std::string_view N : RegisteredWindowClassNames)
    if (!WindowClassRegistry().IsRegistered(N)) Missing.push_back(N);
  return Missing;
}

// Enters five of the listed names, four windows and one component form. The string is the key the
// check compares, independent of the C++ type beside it, so renaming a class means changing the
// string here and in its list together.
void RegisterModelClasses() {
  WindowClassRegistry().RegisterClass<TModelform>("TModelform");
  // The one component form here goes to the other registry, matching the list that holds its name.
  VyncompformRegistry().RegisterClass<TCtrlForm>("TCtrlForm");
  WindowClassRegistry().RegisterClass<TFormFlyCon>("TFormFlyCon");
  WindowClassRegistry().RegisterClass<TIteroptions>("TIteroptions");
  WindowClassRegistry().RegisterClass<TTransoptions>("TTransoptions");
}

}  // namespace vyn
