/*
 * Builds palette panels from two constant tables, one of palettes and one of icons. Each icon row
 * holds its flags and connection points as short text, which is read only when a panel is built,
 * so a mistake in a row shows up as std::invalid_argument at that moment and not at compile time.
 * A build runs in a fixed order: names, flags, size, links, picture, label. Links and picture are
 * positioned from the panel's width and height, so the size has to be final before them. Lookups
 * by caption or form class scan the tables from the top, and each build returns a new panel that
 * the caller owns.
 */
#include "model/project/compcatalogue.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "model/project/iconart.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

// The position in this array is the palette number used in the first column of Catalogue and
// returned by StdPaletteIndex. Inserting or moving a row therefore means renumbering the catalogue
// rows, and adding one also means raising StdPaletteCount, which bounds the loop and the range
// check below.
const std::array<TStdPalette, StdPaletteCount> StdPalettes = {{
    {"StdGasPathDockingControl", "Gas Path", "{EDCFC8C5-26DA-451F-84F6-F89A49D91770}", true, ""},
    {"StdControlDockingControl", "Controls", "{2B2A7584-4809-4203-B188-D1E1C99DCEE7}", false, ""},
    {"MultiInOutDockingControl", "Multi In/Out", "{639D9C84-0AE7-4F98-BDC2-973807EB5958}", false, ""},
    {"CaseDockingControl", "Case Control", "{3F9AEB08-8B98-4AC4-9638-3797E3EEFD97}", false, ""},
    {"GasPathDetailDockingControl", "Gas Path Special", "{B529A438-C409-4E45-92CA-BC62411464D6}", false, ""},
    {"AuxDockingControl", "Auxiliary", "{31123326-CFD6-4909-9191-84BDE0E47D5E}", false, ""},
    {"PowerSchedDockingControl", "Power Controls", "{04B0C180-698D-425C-93CA-00CB5C8DB233}", false, ""},
    {"ScheduleDockingControl", "Scheduling", "{E3E82047-CA9E-4ABA-8689-F8226848EB92}", false, ""},
    {"STOVLDockingControl", "STOVL", "{B5392A87-39D9-473D-BBB8-4DC25E060022}", false,
     "This library is not yet available in this release of Vyn 11"},
    {"APIDockingControl", "API", "{FB8363D1-A0D4-43FA-A615-3BC5E7FE2CA1}", false, ""},
    {"CustomOutputFileaqDockingControl", "Input/Output", "{F7CDD6CE-FD11-4A15-9FE1-3AD78A3C5E32}", false, ""},
}};

namespace {

using A = TIconArt;

// One line per icon: palette, icon, form class, hint, help context, kind and flags, links, picture,
// picture tag. The form class spellings are those projects store.
const TCatalogueEntry Catalogue[] = {
    // ---- 0 "Gas Path"
    {0, "LinkbarIcon", "", "Linkbar", 21900, "ctLineLink", "ltLine, ltLine", A::None, ""},
    {0, "Vyninleticon", "TInlet", "Inlet", 41100, "", "ltOut1 2", A::Inlet, ""},
    {0, "Vyncompressoricon", "TComprForm", "Compressor", 41200, "", "ltIn1 25, ltOut1 3, ltCtrlin", A::Compressor, ""},
    {0, "Vyncombusicon", "TCombustor", "Combustor or Afterburner", 41300, "", "ltIn1 3, ltOut1 4, ltCtrlin", A::Combustor, ""},
    {0, "Vynturbinicon", "TTurbin", "Turbine / Power Turbine", 41400, "", "ltIn1 4, ltOut1 45, ltCtrlin", A::Turbine, ""},
    {0, "Vyncexhicon", "TExhNozzleForm", "Convergent or Con-Di exhaust", 41500, "", "ltIn1 7, ltCtrlin 7", A::Nozzle, ""},
    {0, "Vynducticon", "TDuctform", "Duct with volume and pressure loss", 41600, "", "ltIn1 13, ltOut1 16", A::Duct, ""},
    // ---- 1 "Controls"
    {1, "Vynfuelctrlicon", "TFuelCtrlForm", "Manual fuel flow control", 42100, "", "ltCtrlout", A::Control, "WF"},
    {1, "Nozzctrlicon", "TNozzleCtrlForm", "Manual Variable Exhaust Nozzle Control", 42200, "", "ltCtrlout", A::Control, "A8"},
    {1, "LoadCtrlicon", "TLoadCtrlForm", "Shaft Load control", 42300, "ctNoLink", "none", A::Control, "PW"},
    {1, "Bleedctrlicon", "TBldCtrlForm", "Compressor Bleed Control", 42400, "ctNoLink", "none", A::Control, "BLD"},
    {1, "BldSchedIcon", "TBldSchedForm", "Bleed Schedule Component", 42100, "ctNoLink, N", "none", A::Schedule, "BLD"},
    {1, "Vyngovicon", "TGovCtrlForm", "Gas generator fuel control", 42600, "N", "ltCtrlout", A::Control, "GOV"},
    {1, "PTgovicon", "TPTCtrlForm", "Turboshaft fuel control", 42500, "N", "ltCtrlout", A::Control, "PTG"},
    {1, "ValvectrlIcon", "TValveCtrlForm", "Valve / Splitter Split ratio Control", 42200, "N", "ltCtrlout", A::Control, "VLV"},
    {1, "IntercoolerFlowCtrlIcon", "TICCtrlForm", "Intercooler Controller", 42200, "N", "ltCtrlout", A::Control, "IC"},
    {1, "BackPressExhCtrlIcon", "TBackPressExhCtrlForm", "Pressure control", 42100, "N", "ltCtrlout", A::Control, "P"},
    {1, "PressTempCtrlIcon", "TPressTempCtrlForm", "Pressure/Temperature control", 42100, "N", "ltCtrlout", A::Control, "PT"},
    {1, "FuelMixerIcon", "TFuelMixerForm", "Fuel mixer mixes 2 types\r\nof fuel for combustor", 42100, "N", "ltCtrlout", A::Control, "FM"},
    {1, "PLAVENCtrlIcon", "TVENCtrlForm", "VEN controller using PLA input", 42100, "N", "ltCtrlout", A::Control, "VEN"},
    {1, "PropellerCtrlIcon", "TPropCtrlForm", "Propeller Beta (pitch angle) Control", 42200, "N", "ltCtrlout", A::Control, "B"},
    {1, "VGControlIcon", "TVGControlForm", "Variable Geometry Control", 42100, "N", "ltCtrlout", A::Control, "VG"},
    {1, "PropertyCtrlIcon", "TPropertyCtrlForm", "Property control", 42100, "ctNoLink, N", "none", A::Control, "PRP"},
    // ---- 2 "Multi In/Out"
    {2, "Vynfanicon", "TFan", "Fan with bypass", 41700, "70x140", "ltIn1 2, ltOut2 13, ltOut1 21 (copFirst)", A::Fan, ""},
    {2, "Vynmixericon", "TMixer", "Mixer of 2 flows", 41800, "N, 70x140", "ltIn1 161, ltIn2 61, ltOut1 64", A::Mixer, ""},
    {2, "FlowSplitIcon", "TSplitter", "Flow Splitter for Bypass or Blow-off valve", 41700, "N, 70x140", "ltIn1 2, ltOut2 13, ltOut1 25 (copFirst), ltCtrlin", A::Splitter, ""},
    {2, "HXrecypDynIcon", "THXrecupDynForm", "Dynamic Heat Exchanger/Recuperator", 41600, "N, H", "ltIn1 6, ltOut1 7, ltIn2 3, ltOut2 35", A::HeatExchanger, "DYN"},
    {2, "RecupIcon", "THXform", "Heat Exchanger/Recuperator", 41650, "N", "ltIn2 3, ltOut2 35, ltIn1 6, ltOut1 7", A::HeatExchanger, ""},
    // ---- 3 "Case Control"
    {3, "OperEnvSchedIcon", "TOperEnvSchedForm", "Operating envelope scheduler", 42100, "ctNoLink, O, Case, N, group CaseComponents", "none", A::CaseControl, "ENV"},
    {3, "ManualCaseCtrlVyncomp", "TManualCaseCtrlForm", "Manual case control for single point and series runs", 42100, "ctNoLink, O, Case, F, N, group CaseComponents", "none", A::CaseControl, "MAN"},
    {3, "MonteCarloSeriesCaseCtrlVyncomp", "TMonteCarloSeriesCaseCtrlForm", "Monte Carlo series input generator.", 42100, "ctNoLink, O, Case, F, N, group CaseComponents", "none", A::CaseControl, "MC"},
    {3, "LoopCaseCtrlVyncomp", "TLoopCaseCtrlForm", "Loop case control for 3-level loop input sweeps", 42100, "ctNoLink, O, Case, F, N, group CaseComponents", "none", A::CaseControl, "LOOP"},
    {3, "FlightEnvSchedIcon", "TOperEnvCaseCtrlForm", "Flight/Operating envelope scheduler", 42100, "ctNoLink, O, Case, N, H, group CaseComponents", "none", A::CaseControl, "FLT"},
    // ---- 4 "Gas Path Special"
    {4, "MultiReactorIcon", "TMRCombustor", "Multi-reactor combustor", 41200, "N", "ltIn1 3, ltOut1 4, ltCtrlin", A::Combustor, "MR"},
    {4, "TurbineStageIcon", "TTurbineStageForm", "Single turbine stage with additional \r\ncalculation of gas conditions \r\nbetween stator and rotor.", 41400, "N", "ltIn1 4, ltOut1 45", A::Turbine, "ST"},
    {4, "BackPressExhIcon", "TPresExhNozzleForm", "Convergent or Con-Di exhaust\rwith optionally specifying the\rexhaust (ambient) pressure", 41500, "N", "ltIn1 7, ltCtrlin", A::Nozzle, "P"},
    {4, "IntercoolerIcon", "TIntCoolForm", "Intercooler", 41600, "N", "ltIn1 13, ltOut1 16, ltCtrlin 7", A::HeatExchanger, "IC"},
    {4, "CustomGCInletIcon", "TCustomCompositionInlet", "Custom Composition Inlet", 41650, "N", "ltOut1 2", A::Inlet, "GC"},
    {4, "PvesselIcon", "TPVesselForm", "Pressure vessel", 41650, "N", "ltOut1, ltCtrlin 7", A::Vessel, ""},
    {4, "RotatingDuctIcon", "TRotatingDuctform", "Rotating Duct adding effects of rotation on Tt and Pt  with changing radius", 41600, "N", "ltIn1 13, ltOut1 16", A::Duct, "ROT"},
    {4, "FuelMixerDuctVyncomp", "TFuelMixDuctForm", "Fuel mixer (inherited from combustor, \r\ninhibiting actual combustion)", 41200, "N", "ltIn1 15, ltOut1 2, ltCtrlin", A::Duct, "FM"},
    {4, "SSInletVyncomp", "TSSInlet", "Super Sonic Inlet", 41100, "H", "ltOut1 2", A::Inlet, "SS"},
    {4, "ValveVyncomp", "TValveForm", "Valve", 41600, "H", "ltIn1 13, ltOut1 16", A::Duct, "V"},
    // ---- 5 "Auxiliary"
    {5, "PropellerIcon", "TPropellerForm", "Propeller", 41700, "ctNoGpLink, N", "ltCtrlin", A::Propeller, ""},
    {5, "InstallEffectsIcon", "TInstallEffectsForm", "Installation effects", 42100, "ctNoLink, Case, N", "none", A::Expression, "INST"},
    {5, "ConstExprCompIcon", "TConstExprForm", "Constant expressions to be used in other equations and controllers", 42300, "ctNoLink, (none), F", "none", A::Expression, "C="},
    {5, "OutputParamIcon", "TAddOutpValForm", "Additional output expressions", 42100, "ctNoLink, (none), L, N", "none", A::Output, "OUT"},
    {5, "SwitchModelComp", "TSwitchCtrlForm", "Control variable by switch", 42300, "ctNoLink, Case, N, H", "none", A::Control, "SW"},
    {5, "HeatSinkIcon", "THeatSinkForm", "Heat sink component", 41650, "ctNoLink, L, N", "none", A::HeatSink, ""},
    {5, "TransferFcomp", "TTransferFunctionForm", "Transfer functions to be used to represent dynamics of \r\noutput parameter signals during transients.\r\nEspecially useful to simulate sensor dynamics with\r\nparameters that are used in schedulers, limiters and\r\nequations.", 42300, "ctNoLink, Case, F", "none", A::Expression, "TF"},
    {5, "CalcFARStoichVyncomp", "TCalcFARStoichForm", "Calculates the stoichiometric fuel to air ratio for a given station.", 42300, "ctNoLink, Case, F, H", "none", A::Expression, "FAR"},
    {5, "StickyNoteVyncomp", "TStickyNoteForm", "", 0, "ctNoLink, (none), no label", "none", A::None, ""},
    // ---- 6 "Power Controls"
    {6, "ThrustCtrlIcon", "TThrustCtrlForm", "Thrust Control", 42100, "ctNoLink, D", "none", A::Schedule, "FN"},
    {6, "RotorSpeedIcon", "TRotorSpeedCtrlForm", "Rotor Speed Control", 42100, "ctNoLink, D", "none", A::Schedule, "N"},
    {6, "GenPwrCtrlIcon", "TGenPwrCtrlSchedForm", "Generic power control", 42100, "ctNoLink, N", "none", A::Schedule, "PWR"},
    {6, "ABCtrlIcon", "TABCtrlForm", "Simple AB fuel control", 42100, "N", "ltCtrlout", A::Control, "AB"},
    {6, "EPRctrlIcon", "TEPRCtrlForm", "Engine Pressure \r\n Ratio Control", 42100, "ctNoLink, D", "none", A::Schedule, "EPR"},
    // ---- 7 "Scheduling"
    {7, "VynTable2DSchedCtrlIcon", "TTable1DSchedForm", "1-D Table Look-up Schedule Control", 42100, "ctNoLink, N", "none", A::Schedule, "1D"},
    {7, "VynMap3DSchedCtrlIcon", "TMapSchedForm", "Map Schedule Control", 42100, "ctNoLink, N", "none", A::Schedule, "2D"},
    {7, "VynEqSchedCtrlIcon", "TEqSchedForm", "Equation Schedule Control", 42100, "ctNoLink, N", "none", A::Schedule, "EQ"},
    {7, "VynGenSchedEqCtrlIcon", "TSchedEqCtrlForm", "Generic schedule control with combined\r\nequation, 1-D table and 2-D map", 42100, "ctNoLink, N", "none", A::Schedule, "GEN"},
    {7, "LimitSchedEqCompIcon", "TLimitSchedEqCtrlForm", "Limiter control", 42100, "ctNoLink, N", "none", A::Schedule, "LIM"},
    {7, "DPeqctrlcomp", "TDPEqCtrlForm", "Design point equation control", 42100, "ctNoLink, Case, N", "none", A::Schedule, "DP"},
    // ---- 8 "STOVL"
    {8, "Vynliftfanicon", "TSTOVLLiftFanform", "Lift fan", 41200, "N", "ltIn1 25, ltOut1 3, ltCtrlin", A::Compressor, "LF"},
    {8, "VynStovlCENCIcon", "TSTOVLCENCtrlForm", "STOVL CENC", 41650, "N", "ltCtrlout", A::Control, "CEN"},
    {8, "Vynclutchicon", "TSTOVLClutchform", "Clutch", 41200, "N", "ltCtrlout 3", A::Control, "CL"},
    {8, "VynStovlFADECIcon", "TSTOVLFADECMainFuelCtrlForm", "STOVL FADEC MFC", 41650, "N", "ltCtrlout", A::Control, "MFC"},
    {8, "VynLFExhaustIcon", "TSTOVLLFNozzleForm", "Lift fan Exhaust Nozzle", 140000, "N", "ltIn1 25, ltCtrlin 2.5", A::Nozzle, "LF"},
    {8, "VynLFInletIcon", "TSTOVLLiftFanInletForm", "Lift Fan Inlet", 41650, "N", "ltOut1 2", A::Inlet, "LF"},
    // ---- 9 "API"
    {9, "APIInterfaceCompIcon", "TAPIInterfaceCompForm", "API interface component", 42100, "ctNoLink, O, Case, F", "none", A::Expression, "API"},
    // ---- 10 "Input/Output"
    {10, "VynCustomOutputFileComp", "TOutputFileForm", "Custom output (to file) module\r\nCaution: One component per model only!!!", 0, "ctNoLink, O, (none), N", "none", A::Output, "FILE"},
};

// The abstract bases the component layers register (ignoring case).
constexpr std::string_view BaseFormClasses[] = {
    "TVyncompform", "TVynmodelcompform", "TGasiocompform", "TGasioductform", "TTurbcompform",
    "TCtrlForm", "TGenFuelCtrlForm", "TCaseCtrlForm",
};

// Ends every failed read of a row. It names the row by IconName, because FormClass is empty for
// the link bar and could not identify it. Being noreturn, it lets callers carry on after the call
// as if the check had passed.
[[noreturn]] void BadEntry(const TCatalogueEntry& E, const std::string& What) {
  throw std::invalid_argument("Component catalogue entry " + std::string(E.IconName) + ": " + What);
}

// Cuts a comma list into trimmed items and drops empty ones, so "" gives no items and a doubled or
// trailing comma does no harm. "ctNoLink, O, Case" gives "ctNoLink", "O" and "Case". The items are
// views into the text passed in, not copies, so that text must outlive them; the catalogue's
// string literals do.
std::vector<std::string_view> SplitList(std::string_view S) {
  std::vector<std::string_view> Items;
  while (!S.empty()) {
    const std::size_t Comma = S.find(',');
    const std::string_view Item = TrimView(S.substr(0, Comma));
    if (!Item.empty()) Items.push_back(Item);
    // The last item has no comma after it. Without this exit, Comma + 1 would wrap round to 0,
    // nothing would be removed and the loop would never end.
    if (Comma == std::string_view::npos) break;
    S.remove_prefix(Comma + 1);
  }
  return Items;
}

// Reads the flags left to right into the panel. Where two items set the same field, such as "Case"
// and "(none)" or "F" and "L", the later one wins. Fields that no item mentions, CompType among
// them, keep the value the new panel came with. The size flag "70x140" sets only Height; Width is
// left alone.
void ApplyKindAndFlags(const TCatalogueEntry& E, TVyncomp& P) {
  // Set before the loop so that "Case" or "(none)" can replace it; set afterwards, it would wipe
  // out either flag.
  P.ModelConfigType = ctCfgConfig;
  for (std::string_view F : SplitList(E.KindAndFlags)) {
    TCompType Type;
    // Enumerator names of TCompType are tried before the flag letters, so an item that is both
    // would count as a kind. Type has no initial value and is read only when the lookup succeeds.
    if (EnumFromName(F, Type))
      P.CompType = Type;
    else if (F == "N")
      P.NoSaveLE = true;
    else if (F == "O")
      P.AllowOnlyOneComp = true;
    else if (F == "D")
      P.DeprecatedComp = true;
    else if (F == "H")
      P.Visible = false;
    else if (F == "Case")
      P.ModelConfigType = ctCfgCase;
    else if (F == "(none)")
      P.ModelConfigType = ctCfgNone;
    else if (F == "F")
      P.CalcOrderPriority = copFirst;
    else if (F == "L")
      P.CalcOrderPriority = copLast;
    else if (F == "no label")
      P.NoComponentLabelCreate = true;
    else if (F.starts_with("group "))
      P.ModelCompGroup = std::string(TrimView(F.substr(6)));
    else if (F == "70x140")
      P.Height = 140;
    else
      BadEntry(E, "unknown flag \"" + std::string(F) + "\"");
  }
}

// One item of a Links list after reading. PlaceLinks needs the full list of these before it
// creates the first link, because the spacing on an edge depends on how many points share it.
struct TLinkSpec {
  TLinktype Type;
  // Stays 0 when the row gives no number. It is a double because rows may use fractions, as in
  // "ltCtrlin 2.5".
  double Station;
  TCalcOrderPriority Priority;
};

// Turns a row's Links text into specs, keeping the listed order, which later decides the order
// from top to bottom on each edge. "ltOut1 21 (copFirst)" first loses its suffix, then splits at
// the blank into type ltOut1 and station 21, with priority copFirst. The result is empty only for
// "none"; anything unreadable raises through BadEntry.
std::vector<TLinkSpec> ReadLinks(const TCatalogueEntry& E) {
  std::vector<TLinkSpec> Specs;
  // "none" has to be handled before the list is split, since an icon without links is valid while
  // an empty list is an error further down.
  if (TrimView(E.Links) == "none") return Specs;
  for (std::string_view Item : SplitList(E.Links)) {
    TLinkSpec S{ltNone, 0, copLast};
    if (Item.ends_with("(copFirst)")) {
      S.Priority = copFirst;
      // 10 is the length of "(copFirst)". The trim removes the blank that stood before it, so that
      // a bare "ltOut1 (copFirst)" is not taken to have a station.
      Item = TrimView(Item.substr(0, Item.size() - 10));
    }
    const std::size_t Blank = Item.find(' ');
    // With no blank in the item, substr runs to the end and the whole item is the type name.
    // ltNone is refused although it is a real enumerator, because it would place a point without a
    // kind.
    if (!EnumFromName(Item.substr(0, Blank), S.Type) || S.Type == ltNone)
      BadEntry(E, "unknown link \"" + std::string(Item) + "\"");
    // The number is read only when something follows the type, so a plain "ltCtrlin" passes with
    // station 0.
    if (Blank != std::string_view::npos && !TryStrToFloat(TrimView(Item.substr(Blank)), S.Station))
      BadEntry(E, "unreadable station in \"" + std::string(Item) + "\"");
    Specs.push_back(S);
  }
  // Reached with an empty list when Links is "" or holds only commas. Requiring the word "none"
  // keeps a forgotten column from passing as an icon that has no connections.
  if (Specs.empty()) BadEntry(E, "no links (write \"none\")");
  return Specs;
}

// Position along an edge of length Length of point i of n (10-pixel points spread evenly).
int Spread(int Length, int i, int n) { return Length * (2 * i + 1) / (2 * n) - 5; }

// Creates the panel's links at positions worked out from CompType, Width and Height, so all three
// must be set before the call. Points are 10 pixels square in this arithmetic, which is where the
// 10s and 5s come from: subtracting 10 sets a point flush with the far edge, subtracting 5 centres
// it.
void PlaceLinks(TVyncomp& P, const std::vector<TLinkSpec>& Specs) {
  if (P.CompType == ctLineLink) {
    // The link bar: one point at each end, along its longer side.
    const bool Vertical = P.Height >= P.Width;
    for (std::size_t i = 0; i < Specs.size(); ++i) {
      // For the link bar of 10 by 70 the bar is vertical and the points go to (0, 0) and (0, 60).
      // Every index after the first gets the far end, so this layout is meant for exactly two
      // points.
      const int End = i == 0 ? 0 : (Vertical ? P.Height : P.Width) - 10;
      TVynLink& L = P.AddLink(Specs[i].Type, Vertical ? 0 : End, Vertical ? End : 0);
      L.SetStation(Specs[i].Station);
      L.SetCalcOrderPriority(Specs[i].Priority);
    }
    return;
  }
  // Counts inlets when In is true and outlets when it is false. The second condition keeps control
  // and line links out of both counts; without it they would be counted as outlets and leave gaps
  // on the right edge.
  const auto Count = [&](bool In) {
    int n = 0;
    for (const TLinkSpec& S : Specs) n += (S.Type == ltIn1 || S.Type == ltIn2) == In &&
                                          (S.Type == ltIn1 || S.Type == ltIn2 || S.Type == ltOut1 || S.Type == ltOut2);
    return n;
  };
  const int Ins = Count(true), Outs = Count(false);
  // Running positions on the left and right edges. They advance separately, so inlets and outlets
  // may be mixed in any order in a row without disturbing each other's spacing.
  int In = 0, Out = 0;
  for (const TLinkSpec& S : Specs) {
    int Left = 0, Top = 0;
    switch (S.Type) {
      case ltIn1:
      case ltIn2:
        // On a panel 140 high, two inlets get tops 140 * 1 / 4 - 5 = 30 and 140 * 3 / 4 - 5 = 100,
        // and a single one gets 65. Ins cannot be 0 here, since the link being placed was itself
        // counted, so the division in Spread is sound.
        Top = Spread(P.Height, In++, Ins);
        break;
      case ltOut1:
      case ltOut2:
        Left = P.Width - 10;
        // The flow splitter, 140 high, lists ltOut2 before ltOut1, so ltOut2 lands at 30 and
        // ltOut1 at 100: the listed order decides, not the number in the type name.
        Top = Spread(P.Height, Out++, Outs);
        break;
      case ltCtrlin:
        Left = P.Width / 2 - 5;
        break;
      default:  // the control output (and a line point on a component)
        Left = P.Width / 2 - 5;
        Top = P.Height - 10;
        break;
    }
    TVynLink& L = P.AddLink(S.Type, Left, Top);
    L.SetStation(S.Station);
    L.SetCalcOrderPriority(S.Priority);
  }
}

}  // namespace

// Blanks around the caption are ignored as well as case, so " gas path " gives 0. The result can
// be compared directly with TCatalogueEntry::Palette, but -1 must be ruled out before it is used
// as an index.
int StdPaletteIndex(std::string_view Caption) {
  for (int i = 0; i < StdPaletteCount; ++i)
    if (SameText(StdPalettes[i].Caption, TrimView(Caption))) return i;
  return -1;
}

// A view of the static table, not a copy, so it and pointers to its entries stay valid for as long
// as the program runs.
std::span<const TCatalogueEntry> ComponentCatalogue() { return Catalogue; }

bool IsBaseFormClass(std::string_view FormClass) {
  for (std::string_view B : BaseFormClasses)
    if (SameText(B, FormClass)) return true;
  return false;
}

// Returns a pointer into the static table, which the caller must not delete. If two rows shared a
// form class, the first would be found and the second could not be reached this way.
const TCatalogueEntry* FindCatalogueEntry(std::string_view FormClass) {
  // The link bar's row has an empty FormClass, so without this test an empty name would match it.
  // The trimmed text serves only this test; the comparison below takes the name as it was given.
  if (TrimView(FormClass).empty()) return nullptr;
  for (const TCatalogueEntry& E : Catalogue)
    if (SameText(E.FormClass, FormClass)) return &E;
  return nullptr;
}

// Builds the panel step by step in a unique_ptr, so when a bad flag or link raises halfway, the
// partly built panel is freed and the caller receives nothing.
std::unique_ptr<TVyncomp> NewCataloguePanel(const TCatalogueEntry& E) {
  // Palette is typed by hand in each row, so it is checked against the palette table before
  // anything is created.
  if (E.Palette < 0 || E.Palette >= StdPaletteCount) BadEntry(E, "no such palette");
  auto P = std::make_unique<TVyncomp>();
  P->SetName(std::string(E.IconName));
  P->Formclassname = std::string(E.FormClass);
  P->Hint = std::string(E.Hint);
  P->HelpContext = E.HelpContext;
  ApplyKindAndFlags(E, *P);
  // CompType is known only after the flags have been read. A line link gets its own narrow size
  // here, replacing any height from the flags, and it is the one kind allowed to have no form
  // class.
  if (P->CompType == ctLineLink) {
    P->Width = 10;
    P->Height = 70;
  } else if (P->Formclassname.empty()) {
    BadEntry(E, "a component needs a form class");
  }
  // Must follow the last change to Width and Height, because the link positions are computed from
  // them and are not adjusted afterwards.
  PlaceLinks(*P, ReadLinks(E));
  if (E.Art != TIconArt::None) {
    TVynPicture& Pic = P->AddPicture();
    Pic.Name = "Image1";
    // A margin of 10 pixels on all four sides leaves the edges free for the connection points. A
    // panel 140 high gets a picture 120 high.
    Pic.Left = Pic.Top = 10;
    Pic.Width = P->Width - 20;
    Pic.Height = P->Height - 20;
    DrawIconArt(Pic, E.Art, E.ArtText);
  }
  // A control that can be switched off shows a red "X" here while it is off (its form writes the
  // caption of the label with tag 2).
  if (E.Art == TIconArt::Control || E.Art == TIconArt::CaseControl || E.Art == TIconArt::Schedule) {
    // Only icons with control, case control or schedule art get this label, so the choice of Art
    // in a row affects more than the drawing. Its caption is not set here.
    TVynLabel& Off = P->AddLabel();
    Off.Name = "ActiveLabel";
    Off.Tag = 2;
    // 14 pixels wide and starting 16 from the right edge, the label ends 2 pixels short of it,
    // matching the 2 pixels above.
    Off.Left = P->Width - 16;
    Off.Top = 2;
    Off.Width = Off.Height = 14;
    Off.Font.Color = clRed;
    Off.Transparent = true;
    Off.Alignment = taCenter;
  }
  // Wold and Hold record the finished size, so they are set last, after the flags and the link bar
  // branch have had their say.
  P->Wold = P->Width;
  P->Hold = P->Height;
  return P;
}

// Null means only that no row has this form class. A row that is found but cannot be read still
// raises, so callers have both outcomes to consider.
std::unique_ptr<TVyncomp> NewCataloguePanel(std::string_view FormClass) {
  const TCatalogueEntry* E = FindCatalogueEntry(FormClass);
  return E ? NewCataloguePanel(*E) : nullptr;
}

// Relies on the link bar being the first row of Catalogue; a row put in front of it would be built
// instead. It cannot be fetched by form class, because its own is empty and FindCatalogueEntry
// turns empty names away.
std::unique_ptr<TVyncomp> NewLinkbarPanel() { return NewCataloguePanel(Catalogue[0]); }

}  // namespace vyn
