// The pressure-loss duct base: the loss of a flow by its option, the flow path from entry to exit,
// the loss maps with their frames, and the form.
#include <cmath>
#include <exception>

#include "components/gaspath/duct.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Upper bound for the areas and map design flows, which are in effect limited only from below, at
// 0.
constexpr double Huge = 1e300;
constexpr int FundLossHelpContext = 85701;
constexpr int IterationHelpContext = 81401;
constexpr int LossMapHelpContext = 157000;
constexpr int MaxTemperaturePasses = 1000;

// The position of a text is the option number: CalcDp switches on it, and the form tests for 0, 1
// and 2. A new or moved text needs the same change in all those places.
constexpr const char* DpOptionTexts1[3] = {"Specified design rel. pressure loss only",
                                           "Specified off-design rel. press. loss",
                                           "Pressure loss map"};
constexpr const char* DpOptionTexts2[3] = {"Specified design rel. pressure loss only",
                                           "Specified off-design press. loss", "Pressure loss map"};

}  // namespace

// ---- the form
// -------------------------------------------------------------------------------------

TGasioductform::TGasioductform(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  // Builds both flows' pages from one table, then the fields of older projects, and last the maps,
  // which need the finished frames.
  SetCaption("Pressure loss duct");

  FDprelGbox = &Add<TGroupBox>(&Design(), "DprelGbox");
  FDprelGbox->SetCaption("Rel. total pressure loss");
  Fdprel1des = &AddNumFld(FDprelGbox, "dprel1des", "Flow 1", ptRatio, 0, 0, 1);
  Fdprel2des = &AddNumFld(FDprelGbox, "dprel2des", "Flow 2", ptRatio, 0, 0, 1);

  // Holds the addresses of the member pointers, so a single loop can create the controls and fill
  // the members of either flow. An entry with the wrong address would leave a member unset.
  struct TFlowControls {
    TTabSheet** Sheet;
    const char* SheetName;
    const char* Caption;
    TRadioGrpFld** Options;
    const char* OptionsName;
    const char* const* OptionTexts;
    TNumFld** Dprel;
    const char* DprelName;
    TCheckFld** Fund;
    const char* FundName;
    TNumFld** Area;
    const char* AreaName;
    TNumFld** WcMapDes;
    const char* WcMapDesName;
    TMapControlFrame** Frame;
    const char* FrameName;
    TLabel** Note;
    const char* NoteName;
  };
  const TFlowControls Flows[2] = {
      {&FFlowDp1TSheet, "FlowDp1TSheet", "Flow 1 press. loss", &FDpOptions1, "DpOptions1",
       DpOptionTexts1, &FDprel1, "Dprel1", &FCalcDp1Fund, "CalcDp1Fund", &FA1, "A1", &FWcDp1mapdes,
       "WcDp1mapdes", &FPressLossMapFlow1ControlFrame, "PressLossMapFlow1ControlFrame",
       &FDp1NoteLabel, "Dp1NoteLabel"},
      {&FFlowDp2TSheet, "FlowDp2TSheet", "Flow 2 press. loss", &FDpOptions2, "DpOptions2",
       DpOptionTexts2, &FDprel2, "Dprel2", &FCalcDp2Fund, "CalcDp2Fund", &FA2, "A2", &FWcDp2Mapdes,
       "WcDp2Mapdes", &FPressLossMapFlow2ControlFrame, "PressLossMapFlow2ControlFrame",
       &FDp2NoteLabel, "Dp2NoteLabel"}};
  for (const TFlowControls& F : Flows) {
    TTabSheet& Sheet = Add<TTabSheet>(&PageControl1(), F.SheetName);
    Sheet.SetCaption(F.Caption);
    *F.Sheet = &Sheet;
    TRadioGrpFld& Options = Add<TRadioGrpFld>(&Sheet, F.OptionsName);
    Options.SetCaption("Options");
    Options.SetItems({F.OptionTexts[0], F.OptionTexts[1], F.OptionTexts[2]});
    Options.SetItemIndex(0);
    Options.SetTag(4);
    // Choices set while the form is not showing, such as the start value above, leave the control
    // states alone.
    Options.OnClick = [this](TControlBase*) {
      if (Showing()) InitializeControlStates();
    };
    *F.Options = &Options;
    *F.Dprel = &AddNumFld(&Sheet, F.DprelName, "Off-design rel. pressure loss", ptRatio, 0, 0, 1);
    (*F.Dprel)->SetTag(22);
    TCheckFld& Fund = Add<TCheckFld>(&Sheet, F.FundName);
    Fund.SetCaption("Calculate Fundamental Pressure Loss");
    Fund.OnClick = [this](TControlBase*) {
      if (Showing()) InitializeControlStates();
    };
    *F.Fund = &Fund;
    *F.Area = &AddNumFld(&Sheet, F.AreaName, "Flow cross area", ptArea, 0, 0, Huge);
    (*F.Area)->SetTag(4);
    *F.WcMapDes = &AddNumFld(&Sheet, F.WcMapDesName, "map design corrected mass flow", ptMassflow,
                             0, 0, Huge);
    TMapControlFrame& Frame = Add<TMapControlFrame>(&Sheet, F.FrameName);
    Frame.HelpContext = LossMapHelpContext;
    Frame.NoMapScalingCheckFld().SetVisible(false);
    *F.Frame = &Frame;
    TLabel& Note = Add<TLabel>(&Sheet, F.NoteName);
    Note.SetCaption("Off-des rel. dp is corrected proportional to Wc\u00b2");
    *F.Note = &Note;
  }
  // Fields of older projects: the names of the loss maps.
  TTabSheet& Old = BackwCompatibleControlsTabSheet();
  struct TOldMap {
    TStringFld** Name;
    const char* FldName;
    TRadioBtnFld** Local;
    const char* LocalName;
    TRadioBtnFld** File;
    const char* FileName;
    TMapControlFrame* Frame;
  };
  const TOldMap OldMaps[2] = {
      {&FDp1MapFilenameFld, "Dp1MapFilenameFld", &FDp1MapLocalRadioBtn, "Dp1MapLocalRadioBtn",
       &FDp1MapFileRadioBtn, "Dp1MapFileRadioBtn", FPressLossMapFlow1ControlFrame},
      {&FDp2MapFilenameFld, "Dp2MapFilenameFld", &FDp2MapLocalRadioBtn, "Dp2MapLocalRadioBtn",
       &FDp2MapFileRadioBtn, "Dp2MapFileRadioBtn", FPressLossMapFlow2ControlFrame}};
  for (const TOldMap& O : OldMaps) {
    TGroupBox& Box = Add<TGroupBox>(&Old, std::string(O.FldName) + "Gbox");
    TStringFld& Name = Add<TStringFld>(&Box, O.FldName);
    Name.SetReadOnly(true);
    // The handler runs long after this constructor has ended, when the local table is gone. It
    // therefore captures the frame pointer itself and the control, not the table entry.
    TMapControlFrame* Frame = O.Frame;
    Name.OnAfterRead = [Frame, &Name](TControlBase*) { Frame->SetMapFileNameText(Name.Text()); };
    *O.Name = &Name;
    *O.Local = &Add<TRadioBtnFld>(&Box, O.LocalName);
    (*O.Local)->SetCaption("Local");
    *O.File = &Add<TRadioBtnFld>(&Box, O.FileName);
    (*O.File)->SetCaption("File");
    (*O.File)->SetChecked(true);
  }
  // The base's own map page is not used here.
  MapTSheet().SetTabVisible(false);

  // The indexes into a map's SF array, shared by both loss maps: SF[1] scales the corrected flow,
  // SF[2] the loss.
  iSFwc = 1;
  iSFdp = 2;
  auto MakeMap = [this](TMapControlFrame& Frame) {
    auto M =
        std::make_unique<TMap1in_1out>(TMaptype::mtXY, this, std::vector<std::string>{"Wc - dPrel"},
                                       Frame.MapFileNameFld().Text(), "Vyn Pressure Loss Map");
    // The frame gets a plain pointer while the form's unique_ptr owns the map, which is why the
    // destructor has to care about the order.
    Frame.Map = M.get();
    return M;
  };
  // The frames must exist by now, since each map takes its file name from its frame.
  MapDp1 = MakeMap(*FPressLossMapFlow1ControlFrame);
  MapDp2 = MakeMap(*FPressLossMapFlow2ControlFrame);
}

TGasioductform::~TGasioductform() {
  // The maps go before the frames that point at them.
  MapDp1.reset();
  MapDp2.reset();
}

// ---- the loss of one flow
// ---------------------------------------------------------------------------

bool TGasioductform::CalcDp(TCalcMode aMode, TGasconditions& Incond, TGasconditions& Outcond,
                            TGasconditions& Inconddes, double& SFdP, double& SFwcdpmap,
                            double& dPtrelaerodyn, int DpOptions, TMap1in_1out* MapDp, double dprel,
                            double dpreldes, double wcdpmapdes) {
  // Each option below sets dPtrelaerodyn, and the exit pressure follows from it at the end. A
  // failed map lookup returns false, whereas missing or unusable map data throws.
  const bool Design = aMode == cmDesign;
  switch (DpOptions) {
    case 0: {
      const double WcRel =
          std::abs(Inconddes.Wc) > 1e-14 ? Incond.Wc / Inconddes.Wc : 1;  // no design yet: 1
      // With a design loss of 0.05 and a corrected flow of 8 against 10 kg/s at design, the loss
      // is 0.8 * 0.8 * 0.05 = 0.032.
      dPtrelaerodyn = WcRel * WcRel * dpreldes;
      break;
    }
    case 1:
      dPtrelaerodyn = Design ? dpreldes : dprel;
      break;
    case 2: {
      if (!MapDp) throw Vynexception("No pressure loss map in " + ErrLoc());
      const TModelform* M = Model();
      const bool NeedMap = M && M->NeedODmaps();
      // Off design the scale factors are those of an earlier design call, so the map has to be
      // checked before they are used.
      if (!Design) MapDp->CheckandAbortIfNotLoadedandScaled();
      // The value used when no map is looked up. The design call then sets SFdP to 1, which leaves
      // the design loss, corrected for the Reynolds number.
      double dpmap = dpreldes;
      if (NeedMap) {
        if (Design) {
          // Written as a negation so that NaN is refused along with 0 and negative values; the
          // next step divides by this flow.
          if (!(wcdpmapdes > 1e-14))
            throw Vynexception("Map design corrected mass flow must be larger than 0 in " +
                               ErrLoc());
          // Shifts the map's design flow to the duct's. A design flow of 20 kg/s on a map designed
          // for 100 gives 0.2, so an off-design flow of 15 is looked up at 75.
          SFwcdpmap = Inconddes.Wc / wcdpmapdes;
        }
        if (!MapDp->Out1(Incond.Wc / SFwcdpmap, FDpMapLoc, dpmap)) return false;
      }
      if (Design) {
        if (NeedMap) {
          // The loss factor below divides by this reading.
          if (std::abs(dpmap) < 1e-14)
            throw Vynexception("Pressure loss map gives no loss at its design point in " +
                               ErrLoc());
          // Makes the scaled map give the specified loss at the design point. Where the map reads
          // 0.04 and 0.06 is wanted, the factor is 1.5; an off-design reading of 0.02 then gives
          // 0.03 before the Reynolds correction.
          SFdP = dpreldes / dpmap;
          MapDp->MapScaled = true;
        } else {
          SFdP = 1;
          MapDp->MapScaled = false;
        }
      }
      // A higher Reynolds number lowers the loss.
      TReadWatch::Reads(&SFdP);
      // Without a lookup the flow factor has no influence on the loss, so it is not reported as
      // read.
      if (NeedMap) TReadWatch::Reads(&SFwcdpmap);
      dPtrelaerodyn = SFdP * dpmap / MapDp->ReynoldsFactor(Incond.RNIrel);
      break;
    }
    default:
      // Reached when no option is selected (index -1): the flow passes without loss.
      dPtrelaerodyn = 0;
      break;
  }
  // Sets the total pressure and nothing else of the exit: a loss of 0.03 leaves 97% of the entry
  // pressure. Temperature, flow and composition are CalcFlow's task.
  Outcond.Pt = (1 - dPtrelaerodyn) * Incond.Pt;
  return true;
}

// A single row counts only when its type column names a bleed, so an untouched grid gives false.
// From two rows on the types are not looked at.
bool TGasioductform::BleedsToCompute() const {
  const TNumGrid& G = BleedsGrid();
  const int Rows = G.DataRowCount();
  return Rows > 1 || (Rows == 1 && GetBleedType(Trim(G.Cells(1, G.FixedRows()))) != btNone);
}

// ---- one flow path
// ----------------------------------------------------------------------------------

bool TGasioductform::CalcFlow(TCalcMode aMode, int Flownr, int HsTFnr, int VoldTFnr1, int VoldTFnr2,
                              bool CalcHeatSoakage, bool CalcDpfund, bool CalcVdyn, int DpOptions,
                              TMap1in_1out* MapDp, double Afundploss, double Vol, double Qhx,
                              double AGmtl, double FCds, double Mmtl, double Cpmtl, double Lmtl,
                              double Kmtl, double Wbleedintot, double WHbleedintot, double dprel,
                              double dpreldes, double wcdpmapdes,
                              const TGasComposition& AOverallInFlowGasComposition,
                              TGasconditions& Incond, TGasconditions& Outcond,
                              TGasconditions& Inconddes, double& Thsink, double& Qhsink,
                              double& Tauhs, double& Uhs, double& FChs, double& SFdP,
                              double& SFwcdpmap, double& dPtrelaerodyn, double& AnMdot) {
  const double Tol = Acrcy();
  const bool Flow2 = Flownr == 2;

  // 1-2. The entry with its total pressure loss (the exit keeps its own area).
  const double Aout = Outcond.A;
  // The exit starts as a copy of the entry, so whatever the steps below do not set keeps its entry
  // value. The area is saved around the copy because that would overwrite it too.
  Outcond = Incond;
  Outcond.A = Aout;
  if (!CalcDp(aMode, Incond, Outcond, Inconddes, SFdP, SFwcdpmap, dPtrelaerodyn, DpOptions, MapDp,
              dprel, dpreldes, wcdpmapdes))
    return false;

  // 3. Bleed in-flows mix with the entry flow.
  Outcond.W = Incond.W + Wbleedintot;
  if (Wbleedintot > 1e-14)
    Outcond.Composition =
        MixGasComposition(AOverallInFlowGasComposition, Incond.Composition, Wbleedintot, Incond.W);

  // 4. The energy balance; a flow that is practically zero keeps the entry state.
  if (Outcond.W > 1e-14 && Outcond.W > Tol * std::abs(Inconddes.W)) {
    // All terms are in W and simply add up: 10 kg/s at 500 kJ/kg and 1 MW of heat make 6 MW, or
    // 600 kJ/kg at the exit. The condition above keeps the later division by the flow sound and
    // skips flows below Tol times the design flow; with Tol = 1e-4 and 50 kg/s that is 0.005 kg/s.
    double WHout = Incond.H * Incond.W + WHbleedintot + Qhx;
    if (BleedsToCompute()) {
      // The heat per kg of the mixed flow, before any bleed has left; CalcBleeds gets it as the
      // duct's full enthalpy change.
      const double dHbleed = Qhx / Outcond.W;
      // Negative for a loss. It is taken before the exit pressure is set back to the entry's,
      // since it serves afterwards to restore it.
      const double dPtbleed = Outcond.Pt - Incond.Pt;
      // The bleeds leave at the entry pressure, with the share of the duct's changes their
      // position takes.
      Outcond.Pt = Incond.Pt;
      if (!CalcBleeds(aMode, Outcond, dHbleed, dPtbleed, -1)) return false;
      // Puts the loss back for the flow that stays in the duct.
      Outcond.Pt = Incond.Pt + dPtbleed;
      // CalcBleeds has summed the flows and enthalpy flows of the bleeds. All three totals must be
      // reduced together, or the exit enthalpy below would be that of a different amount of gas.
      Outcond.W -= Wtotbleed;
      Outcond.Wgas -= Wtotbleed;
      WHout -= WHbleed;
    }
    // Stops before the division by the exit flow, also when the bleeds together ask for more than
    // there is and the flow has become negative.
    if (!(Outcond.W > 1e-14)) {
      CompMessageDlg(
          Format("Bleeds take all the flow (exit flow %g kg/s) in\r\n", {Outcond.W}) + ErrLoc(),
          TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    Outcond.H = WHout / Outcond.W;
    // The balance gives an enthalpy; the temperature belonging to it and to the mixed composition
    // has to be solved for, to within Tol.
    if (!GetT(Outcond.H, Outcond.Composition, Tol, Outcond.Tt, StationLoc(Flow2 ? ltOut2 : ltOut1)))
      return false;
  }

  // 5. The fundamental loss of the heat added in a duct of constant area.
  if (CalcDpfund && Incond.W > 1e-14) {
    // The message for a missing area, made by CalcInit for each flow.
    const std::string& AreaText = FFundAreaText[Flow2 ? 1 : 0];
    // Needs the entry's static state, which exists only for an area large enough to pass the flow;
    // hence the hint in the message.
    if (!SetStaticConditions(Incond, Afundploss, AreaText)) {
      CompMessageDlg("Error calculating static conditions for Fundamental\r\npressure loss in " +
                         ErrLoc() + "\r\n" + "\r\n" +
                         "Check flow cross area: too small results in illegal " +
                         "supercritical flow !",
                     TMsgDlgType::mtError, mbOK | mbHelp, FundLossHelpContext);
      return false;
    }
    // Works with the heated exit state of step 4 and the static entry state set just above, so it
    // cannot move ahead of either. The pressure ratio is formed after it and so includes this
    // loss.
    if (!CalcFundamentalDp(Incond, Outcond, Afundploss)) return false;
  }

  // 6. Pressure ratio.
  (Flow2 ? PR2 : PR) = Outcond.Pt / Incond.Pt;

  // 7. Chemical equilibrium (condensation, dissociation).
  if (!ExitEquilibrium(aMode, Outcond, ExitStaticOption(), Aexit1().Value())) return false;

  // 8. The exit temperature with the heat of the metal, the heat sinks and the gas volume: passes
  // until it settles, then one more with the heat sinks charged.
  const double H0 = Outcond.H;
  TNumGrid& SinkGrid = Flow2 ? Flow2HeatSinkNumGrid() : Flow1HeatSinkNumGrid();
  const bool Sinks =
      (Flow2 ? HeatSinkFlow2EnabledCheckFld() : HeatSinkFlow1EnabledCheckFld()).Checked();
  // References to the chosen flow's members, so that the loop serves both flows and its results
  // remain in the component afterwards.
  double& Qsink = Flow2 ? Qheatsinkflow2 : Qheatsinkflow1;
  double& Wdes = Flow2 ? Wgashtdes_2 : Wgashtdes;
  double& Cpdes = Flow2 ? Cpgasavgdes_2 : Cpgasavgdes;
  // Two flags, because the pass that meets the tolerance is not the last one: WasConverged lags
  // one pass behind Converged.
  bool Converged = false, WasConverged = false;
  int Pass = 0;
  do {
    ++Pass;
    const double Tprev = Outcond.Tt;
    // Every pass starts again from H0. Otherwise the soakage and sink heat of the earlier passes
    // would pile up: a sink of -2 kJ/kg would count as -6 after three passes.
    Outcond.H = H0;
    // The mean of entry and exit temperature is what remains as the result when heat soakage is
    // switched off; its heat is then 0.
    Thsink = (Incond.Tt + Outcond.Tt) / 2;
    Qhsink = 0;
    // Depends on the exit temperature of the previous pass, which is why it belongs inside the
    // loop.
    AvgGCFlowtemp = AvgGasCondition(Incond, Outcond);
    if (CalcHeatSoakage &&
        !CalcHeatSoakageEffect(aMode, HsTFnr, Incond.W, AvgGCFlowtemp.Tt, AGmtl, FCds, Mmtl, Cpmtl,
                               Lmtl, Kmtl, Incond, Outcond, AvgGCFlowtemp, Wdes, Cpdes, Thsink,
                               Qhsink, Tauhs, Uhs, FChs))
      return false;
    if (Sinks) {
      // Converged still has the value of the previous pass here, so it is true in the closing pass
      // alone.
      CalcQheatsink(SinkGrid, AvgGCFlowtemp, Incond, Outcond, Qsink, Converged);
      // A positive Qsink heats the gas. Dividing by the exit flow turns W into J/kg.
      Outcond.H += Qsink / Outcond.W;
    }
    // Soakage and sinks have changed the enthalpy, so the temperature is solved again before the
    // volume dynamics and the convergence test use it.
    if (!GetT(Outcond.H, Outcond.Composition, Tol, Outcond.Tt, StationLoc(Flow2 ? ltOut2 : ltOut1)))
      return false;
    // Comes last in the pass because it takes the exit state with soakage and sinks included, and
    // the metal's heat along with Qhx.
    if (CalcVdyn) {
      if (!CalcVdynamics(aMode, VoldTFnr1, VoldTFnr2, Vol, Qhx + Qhsink, Incond.Tt,
                         RH(Incond.Composition, Incond.Tt), Incond.Pt, Incond.W, Incond.FARat,
                         Outcond.Pt, Outcond.FARat, Incond.Composition, Outcond.Composition,
                         Outcond.Tt, Outcond.H, Outcond.W, AnMdot, true))
        return false;
      if (Outcond.W < 0) {
        // A point that converges with it is refused (LimitDecidedPoint).
        FBackflowHeld = Outcond.W;
        // The number lets LimitDecidedPoint name the flow. If both flows of a component are held,
        // the one calculated last is reported.
        FBackflowNr = Flow2 ? 2 : 1;
        Outcond.W = 0;
      }
    }
    // If pass 3 meets the tolerance, Converged becomes true at its end. Pass 4 then charges the
    // sinks, sets WasConverged here and ends the loop, without testing its own temperature change.
    WasConverged = Converged;
    // The change is relative to the previous temperature: 800 to 800.4 K is 0.0005. With a NaN the
    // comparison is false, so the loop runs to its limit and ends in the message below.
    if (!Converged) Converged = Tol > std::abs((Outcond.Tt - Tprev) / Tprev);
  } while (!WasConverged && Pass <= MaxTemperaturePasses);
  if (!WasConverged) {
    // An exit temperature that did not settle is no result to go on with.
    CompMessageDlg("No convergence in CalcFlow Ttout iteration in \r\n" + ErrLoc(),
                   TMsgDlgType::mtError, mbOK | mbHelp, IterationHelpContext);
    return false;
  }

  // 9. Temperature ratio.
  (Flow2 ? TR2 : TR) = Outcond.Tt / Incond.Tt;
  return true;
}

// ---- the calculation protocol ------------------------------------------------------------------

bool TGasioductform::CalcInit() {
  if (!TGasiocompform::CalcInit()) return false;
  // These texts are read by CalcDp and CalcFlow, so CalcInit must come before Calc; without it
  // their messages would lack the place or the reason.
  FDpMapLoc = IDstr() + " Pressure loss map";
  FFundAreaText[0] = "Flow 1 cross Area must be non-zero for Fund. Press. Loss.";
  FFundAreaText[1] = "Flow 2 cross Area must be non-zero for Fund. Press. Loss.";
  return true;
}

std::string TGasioductform::LimitDecidedPoint() {
  // NaN, the mark for no held flow, compares false and gives the empty text, as would any value
  // that is not negative.
  if (!(FBackflowHeld < 0)) return {};
  return "Exit flow " + std::to_string(FBackflowNr) + " held at 0 in " + IDstr() +
         ": its volume dynamics give " + FloatToStrF(FBackflowHeld, TFloatFormat::ffGeneral, 4, 0) +
         " kg/s (a flow back into the duct), which the calculation cannot take; the point holds "
         "only at that limit.";
}

bool TGasioductform::Calc(TCalcMode Mode) {
  // Cleared before the base call, which may fail: otherwise a back-flow held at an earlier point
  // would be reported for this one.
  FBackflowHeld = NAN;
  if (!TGasiocompform::Calc(Mode)) return false;
  if (Mode == cmDesign) {
    // The off-design loss fields are handed the design losses, so option 1 can go on from the
    // design point. This is done for both flows, whether or not the component has a second one.
    ResetInputToDesign(*FDprel1, Fdprel1des->Value());
    ResetInputToDesign(*FDprel2, Fdprel2des->Value());
  }
  return true;
}

// ---- maps
// -------------------------------------------------------------------------------------------

bool TGasioductform::InitMaps() {
  if (!TGasiocompform::InitMaps()) return false;
  // A loss map is initialised only under the map option; under the other options a missing map is
  // no error.
  if (FDpOptions1->ItemIndex() == 2 && !FPressLossMapFlow1ControlFrame->InitMap(this, MapDp1.get()))
    return false;
  if (FDpOptions2->ItemIndex() == 2 && !FPressLossMapFlow2ControlFrame->InitMap(this, MapDp2.get()))
    return false;
  return true;
}

void TGasioductform::InitializeMapControls() {
  TGasiocompform::InitializeMapControls();
  const std::pair<TRadioGrpFld*, std::pair<TNumFld*, TMapControlFrame*>> Flows[2] = {
      {FDpOptions1, {FWcDp1mapdes, FPressLossMapFlow1ControlFrame}},
      {FDpOptions2, {FWcDp2Mapdes, FPressLossMapFlow2ControlFrame}}};
  // The design flow and the map frame have a meaning only under option 2, so they are switched
  // together.
  for (const auto& [Options, Controls] : Flows) {
    const bool MapOption = Options->ItemIndex() == 2;
    Controls.first->SetEnabled(MapOption);
    Controls.second->EnableDisableMapControl(MapOption);
    Controls.second->SetNoScalingOptionEnabled(MapOption);
    Controls.second->SetInterpolationOptionEnabled(MapOption);
  }
}

void TGasioductform::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();  // (InitializeMapControls too)
  const struct {
    TRadioGrpFld* Options;
    TNumFld* Dprel;
    TCheckFld* Fund;
    TNumFld* Area;
    TLabel* Note;
    TMapControlFrame* Frame;
  } Flows[2] = {
      {FDpOptions1, FDprel1, FCalcDp1Fund, FA1, FDp1NoteLabel, FPressLossMapFlow1ControlFrame},
      {FDpOptions2, FDprel2, FCalcDp2Fund, FA2, FDp2NoteLabel, FPressLossMapFlow2ControlFrame}};
  for (const auto& F : Flows) {
    const int k = F.Options->ItemIndex();
    // Two conditions: the option must use the value, and the present configuration and case must
    // allow the input.
    F.Dprel->SetEnabled(k == 1 && ControlActiveForCfgAndCase(*F.Dprel, true));
    // The area is read by the fundamental loss alone, independent of the loss option.
    F.Area->SetEnabled(F.Fund->Checked() && ControlActiveForCfgAndCase(*F.Area, true));
    // The note describes the scaling with the square of the corrected flow, which option 0 alone
    // applies.
    F.Note->SetVisible(k == 0);
  }
}

void TGasioductform::SetMapCurveOutput() {
  TGasiocompform::SetMapCurveOutput();
  // The loss maps have the corrected entry flow as their input, so drawing a point in one needs
  // this output. It is switched on and locked as long as the map parameters are wanted.
  if (Omappars().Checked()) Owcin().SetChecked(true);
  // A tag of 100 keeps the control disabled even when the map parameters are off.
  Owcin().SetEnabled(!Omappars().Checked() && Owcin().Tag() != 100);
}

void TGasioductform::ReSetMapCurveOutput() {
  TGasiocompform::ReSetMapCurveOutput();
  // Switches the output off whatever it was before SetMapCurveOutput; an earlier choice is not
  // brought back.
  Owcin().SetChecked(false);
  Owcin().SetEnabled(true);
}

void TGasioductform::FormShow() {
  TGasiocompform::FormShow();
  // Must come first: the parameter names given to the frames below are put together from the
  // station and ratio strings it sets.
  Set_Station_and_Par_NumberStrings(otOutpArrays);
  const std::string Par = CompParID();
  const struct {
    TMapControlFrame* Frame;
    TMap1in_1out* Map;
    const char* Title;
    const std::string& InStation;
    const std::string& Ratio;
    TNumFld* WcMapDes;
    TRadioGrpFld* Options;
  } Flows[2] = {{FPressLossMapFlow1ControlFrame, MapDp1.get(), "Ploss1 map", InStatstr1, RatioStr1,
                 FWcDp1mapdes, FDpOptions1},
                {FPressLossMapFlow2ControlFrame, MapDp2.get(), "Ploss2 map", InStatstr2, RatioStr2,
                 FWcDp2Mapdes, FDpOptions2}};
  for (const auto& F : Flows)
    F.Frame->InitializeMapControlFrame(
        this, F.Map, TParnames{"WC" + F.InStation, "dPtrelaero" + F.Ratio + Par, "", "", ""},
        TParnames{"WC", "dPtrel", "", "", ""}, F.Title,
        TParTypes{ptMassflow, ptRatio, ptNone, ptNone, ptNone}, F.WcMapDes, nullptr, false,
        F.Options->ItemIndex() == 2);
}

void TGasioductform::OKbtnClick() {
  TGasiocompform::OKbtnClick();
  // The base may have refused the OK; the map data is then not saved.
  if (ModalResult() != mrOk) return;
  // The second map is saved only if the first succeeded. A failure of either takes back the OK.
  if (!FPressLossMapFlow1ControlFrame->SaveMapDataToModel() ||
      !FPressLossMapFlow2ControlFrame->SaveMapDataToModel())
    SetModalResult(mrNone);
}

bool TGasioductform::FormClose() {
  // On Cancel the frames fetch the map data back from the model before the base closes the form.
  // If one of them cannot, the form is not closed.
  if (ModalResult() == mrCancel && (!FPressLossMapFlow1ControlFrame->RevertMapDataFromModel() ||
                                    !FPressLossMapFlow2ControlFrame->RevertMapDataFromModel()))
    return false;
  return TGasiocompform::FormClose();
}

void TGasioductform::CustomWriteToXML(TXmlNode ParentXmlNode) {
  TGasiocompform::CustomWriteToXML(ParentXmlNode);
  // Both maps are written whatever the loss options are, each under its own node name;
  // CustomReadFromXML must use the same names.
  MapDp1->WriteMapToXml(ParentXmlNode, "MapDpLoss1", FPressLossMapFlow1ControlFrame->MapLocal());
  MapDp2->WriteMapToXml(ParentXmlNode, "MapDpLoss2", FPressLossMapFlow2ControlFrame->MapLocal());
}

void TGasioductform::CustomReadFromXML(TXmlNode ParentXmlNode) {
  TGasiocompform::CustomReadFromXML(ParentXmlNode);
  // Asked after the base has read, and for each flow by itself: a map that is not local is not
  // taken from the project.
  if (FPressLossMapFlow1ControlFrame->MapLocal())
    MapDp1->ReadMapFromXml(ParentXmlNode, "MapDpLoss1");
  if (FPressLossMapFlow2ControlFrame->MapLocal())
    MapDp2->ReadMapFromXml(ParentXmlNode, "MapDpLoss2");
}

// ---- outputs and report lines -------------------------------------------------------------------

void TGasioductform::OutputDataTo(TOutputTarget Target) {
  // Before the base's outputs, because it may switch on the corrected entry flow that the base
  // writes.
  SetMapCurveOutput();
  TGasiocompform::OutputDataTo(Target);
  if (!Omappars().Checked()) return;
  TOutName Name;
  AddOutput(Target, Name("dPtrelaero", RatioStr1), dPtrelaerodyn1, ptRatio);
  // The second flow's loss is written only where the component has second output parameters; the
  // plain duct calculates flow 1 alone.
  if (UseSecondInOutPars())
    AddOutput(Target, Name("dPtrelaero", RatioStr2), dPtrelaerodyn2, ptRatio);
}

void TGasioductform::DesignDataToLines(TStrings& Lines) {
  TGasiocompform::DesignDataToLines(Lines);
  // A visible page is the sign that the component uses the flow. The plain duct hides page 2 and
  // so gets no line for flow 2.
  if (FFlowDp1TSheet->TabVisible())
    TEditToLines(Lines, "Flow 1 rel. tot. pressure loss at design point", "dprel1des", *Fdprel1des);
  if (FFlowDp2TSheet->TabVisible())
    TEditToLines(Lines, "Flow 2 rel. tot. pressure loss at design point", "dprel2des", *Fdprel2des);
}

void TGasioductform::MapDataToLines(TStrings& Lines) {
  if (FDpOptions1->ItemIndex() == 2) {
    Lines.push_back(ReportRule('-'));
    TGasiocompform::MapDataToLines(Lines);
    // The file name is listed only when the map comes from a file; the design flow below belongs
    // to the map either way.
    if (FPressLossMapFlow1ControlFrame->MapFileRadioBtnFld().Checked())
      TEditToLines(Lines, "dP1 Map File Name", "",
                   FPressLossMapFlow1ControlFrame->MapFileNameFld());
    TEditToLines(Lines, "dP1 Map design corrected mass flow", "Wcmapdes1", *FWcDp1mapdes);
  }
  if (FFlowDp2TSheet->TabVisible() && FDpOptions2->ItemIndex() == 2) {
    if (FPressLossMapFlow2ControlFrame->MapFileRadioBtnFld().Checked())
      TEditToLines(Lines, "dP2 Map File Name", "",
                   FPressLossMapFlow2ControlFrame->MapFileNameFld());
    TEditToLines(Lines, "dP2 Map design corrected mass flow", "Wcmapdes2", *FWcDp2Mapdes);
  }
}

void TGasioductform::FormDataToLines(TStrings& Lines) {
  TGasiocompform::FormDataToLines(Lines);
  Lines.push_back(" ");
  Lines.push_back("Pressure Loss Data:");
  Lines.push_back(ReportRule('-'));
  // One row per flow, so that both are printed by the same code. The identification texts are held
  // by reference and must outlive the table, which they do as members.
  const struct {
    bool Shown;
    const std::string& FlowID;
    TRadioGrpFld* Options;
    TNumFld* Dprel;
    TLabel* Note;
    TMapControlFrame* Frame;
    TNumFld* WcMapDes;
    TCheckFld* Fund;
    TNumFld* Area;
  } Flows[2] = {{true, Flow1IDstr, FDpOptions1, FDprel1, FDp1NoteLabel,
                 FPressLossMapFlow1ControlFrame, FWcDp1mapdes, FCalcDp1Fund, FA1},
                {FFlowDp2TSheet->TabVisible(), Flow2IDstr, FDpOptions2, FDprel2, FDp2NoteLabel,
                 FPressLossMapFlow2ControlFrame, FWcDp2Mapdes, FCalcDp2Fund, FA2}};
  for (int f = 0; f < 2; ++f) {
    const auto& F = Flows[f];
    if (!F.Shown) continue;
    // The first flow gets a heading only if it has an identification text, so a component with one
    // flow prints none. A second flow that is shown gets one in any case.
    if (f == 1 || !F.FlowID.empty()) Lines.push_back(F.FlowID + ":");
    const int k = F.Options->ItemIndex();
    // The index can be -1 when nothing is selected; the text is then empty instead of read out of
    // range.
    const std::string OptionText =
        k >= 0 && k < static_cast<int>(F.Options->Items().size()) ? F.Options->Items()[k] : "";
    if (k == 0) {
      Lines.push_back(OptionText);
      Lines.push_back(F.Note->Caption());
    } else if (k == 1) {
      Lines.push_back(Format("%s = %s", {OptionText, F.Dprel->Text()}));
    } else if (k == 2) {
      TEditToLines(Lines, "Pressure loss map used", "", F.Frame->MapFileNameFld());
      TEditToLines(Lines, "Map design corrected mass flow", "Wcmapdes", *F.WcMapDes);
    }
    // Separate from the options above, since the fundamental loss is added to the loss of any of
    // them.
    if (F.Fund->Checked())
      Lines.push_back(Format("Fundamental Pressure loss calculated based on Flow cross area %s ",
                             {F.Area->Text()}) +
                      ParUnitStr(ptArea, CompUnitSystem()));
  }
}

// ---- published values
// ------------------------------------------------------------------------------

std::string TGasioductform::PropUnusedWhy(const std::string& PropName) const {
  // A duct's only maps are its pressure loss maps: each flow reads its map's factors under the
  // map option, its off-design loss under the loss option.
  if (PropName == "_SFeta" || PropName == "_SFwc")
    return "a duct has no efficiency or flow map (its loss maps scale by SFdp, SFdp2, SFwc2)";
  // Gives the reason in terms of what the user selected, with the option's own text, or "none"
  // without a selection.
  const auto Option = [](const TRadioGrpFld& R) {
    const int i = R.ItemIndex();
    return "its pressure loss option is " +
           (i >= 0 && std::size_t(i) < R.Items().size() ? "\"" + R.Items()[std::size_t(i)] + "\""
                                                         : std::string("none"));
  };
  // Sorts the names by flow, to find out whose option decides. Names in neither group go on to the
  // base.
  const bool First = PropName == "_SFdp" || PropName == "_dPrel";
  const bool Second = PropName == "_SFdp2" || PropName == "_SFwc2" || PropName == "_dPrel2";
  if (First || Second) {
    const TRadioGrpFld& R = First ? DpOptions1() : DpOptions2();
    // Names starting with _SF need the map option (2), the others the off-design loss option (1).
    // With option 0 on flow 2 both _SFdp2 and _dPrel2 get the reason; with option 1 _dPrel2 passes
    // and _SFdp2 does not.
    if (R.ItemIndex() != (PropName.rfind("_SF", 0) == 0 ? 2 : 1)) return Option(R);
    // The loss map's input factor counts only where the map is looked up.
    if (PropName == "_SFwc2")
      if (std::string Why = ODMapsUnreadWhy(); !Why.empty()) return Why;
  }
  // Reached when nothing here makes the value unused; the base may still know a reason.
  return TGasiocompform::PropUnusedWhy(PropName);
}

const TPublishedProperties* TGasioductform::PublishedProperties() const {
  // Made once and shared by all objects of the class. This works because the entries take the
  // object as an argument or go through member pointers.
  static const TPublishedProperties Props = [this] {
    TPublishedProperties P = TPublishedProperties::Inherit(TGasiocompform::PublishedProperties());
    AddNumFldProperty(P, "_dPrel", &TGasioductform::FDprel1, true);
    AddNumFldProperty(P, "__dPreldes", &TGasioductform::Fdprel1des, true);
    auto Map1 = [](const TGasioductform& F) -> TMap& { return *F.MapDp1; };
    auto Map2 = [](const TGasioductform& F) -> TMap& { return *F.MapDp2; };
    // iSFdp and iSFwc serve both flows; the map accessor decides whose factor is meant.
    AddScaleFactorProperty<TGasioductform>(P, "_SFdp", Map1, &TGasioductform::iSFdp);
    AddScaleFactorProperty<TGasioductform>(P, "_SFdp2", Map2, &TGasioductform::iSFdp);
    AddScaleFactorProperty<TGasioductform>(P, "_SFwc2", Map2, &TGasioductform::iSFwc);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
