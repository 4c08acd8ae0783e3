// The inlet: entry from the free stream, ram recovery by the model option, the exit corrected
// flow as solver state, front statics, ram drag and capture area; its outputs, report lines and
// form behaviour.
#include "components/gaspath/inlet.h"

#include <cmath>
#include <exception>

#include "kernel/thermo/atmosphere.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Upper limit for number fields whose quantity has no natural maximum; the read-only ambient
// fields use it with both signs.
constexpr double Huge = 1e300;
constexpr int InletFailureHelpContext = 85201;
constexpr int InletExceptionHelpContext = 85202;
// A free stream at rest, or without density: its capture area is taken as this (m2).
constexpr double NoCaptureArea = 1e10;
// Ratios above this count as 1 (no loss left to scale).
constexpr double AlmostOne = 0.99999999999999;
// This text is also a marker: SetINOutputOptionsInLinkedComps compares the sheet's current hint
// with it, so that the inlet's own message is not saved as the hint to restore later.
constexpr const char* MachDisabledHint =
    "Mach disabled by \"Oper.curve pars\" output option of the inlet!";

// A value of Option's kind into the field of GC that the option names.
void PutStaticSpec(TGasconditions& GC, TStaticSpecOption Option, double Value) {
  (Option == ssoMach ? GC.Mach : Option == ssoVelocity ? GC.V : GC.A) = Value;
}

double LiquidWaterFraction(const TGasconditions& GC) { return GC.Composition[gtH2Ol]; }

// W, Wgas and their corrected values from a corrected flow, at the station's correction factors.
void SetFlowsFromWc(TGasconditions& GC) {
  // The correction factor turns W into Wc by multiplication, so it is divided out here, and
  // CalcCorrectionFactors must have run for this station first. With Wc = 20, a factor of 0.8 and
  // a liquid fraction of 0.02, W is 25, Wgas 24.5 and Wgasc 19.6.
  GC.W = GC.Wc / GC.FlowCorrectionFactor;
  GC.Wgas = (1 - LiquidWaterFraction(GC)) * GC.W;
  GC.Wgasc = GC.Wgas * GC.FlowCorrectionFactor;
}

}  // namespace

// ---- the form
// -------------------------------------------------------------------------------------

TInlet::TInlet(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  SetCaption("Inlet");
  SetCompNameText("Inlet");
  ID().SetText("i");
  SetHelpContext(41100);

  // The position in this list is the option's meaning: CalcRR, the report lines, the control
  // states and PropUnusedWhy all test the index 0 to 3. Reordering the items would silently change
  // the model chosen; indices past 3 go to MoreModelOptionsForMaps.
  ModelOpt().SetItems(
      {"MIL-E-5008B standard", "User specified PR", "User specified PR design only", "RR map"});
  ModelOpt().SetItemIndex(0);
  FRRuser = &AddNumFld(&General(), "RRuser", "PR or Ram recovery", ptRatio, 1, 0, 1);
  FRRuser->SetTag(22);
  FInletNr = &AddNumFld(&General(), "InletNr", "Inlet nr.", ptNone, 1, 1, 1000);
  FInletNr->SetDataType(dtInteger);
  FInletNr->SetDecimals(0);
  FInletNr->SetTag(4);
  FInletEntryStationNumber = &Add<TStringFld>(&General(), "InletEntryStationNumber");
  FInletEntryStationNumber->SetCustomIDstring("Inlet entry station number");
  FInletEntryStationNumber->SetText("1");

  FWdes = &AddNumFld(&Design(), "Wdes", "Design mass flow", ptMassflow, 19.9, 0, Huge);
  FRRdes = &AddNumFld(&Design(), "RRdes", "Pressure ratio", ptRatio, 1, 0, 1);
  FRRdes->SetHint(
      "Total-to-total inlet pressure ratio, for aero engines:\r\nDesign ram recovery factor");
  ExitStaticGroupBox().SetCaption("Static conditions");
  FAinletfront = &AddNumFld(&ExitStaticGroupBox(), "Ainletfront", "Ain", ptArea, 0, 0, Huge);
  FAinletfront->SetTag(0);
  TGroupBox& Amb = Add<TGroupBox>(&Design(), "AmbientGbox");
  Amb.SetCaption("Ambient conditions");
  // Each row pairs a member pointer with the field's name, caption and kind, so one loop can
  // create the field and store its address in the right member. FMILStdRR sits in the same table
  // because it is display-only too.
  const struct {
    TNumFld* TInlet::*Field;
    const char* Name;
    const char* Caption;
    TParType Kind;
  } Info[] = {{&TInlet::FPs0des, "Ps0des", "Ps0", ptPress},
              {&TInlet::FTs0des, "Ts0des", "Ts0", ptTemp},
              {&TInlet::FPt0des, "Pt0des", "Pt0", ptPress},
              {&TInlet::FMach0des, "Mach0des", "Mach", ptRatio},
              {&TInlet::FMILStdRR, "MILStdRR", "MIL-E-5008B standard RR", ptRatio}};
  for (const auto& I : Info) {
    TNumFld& F = AddNumFld(&Amb, I.Name, I.Caption, I.Kind, 0, -Huge, Huge);
    F.SetReadOnly(true);
    F.SetNoSaveWrite(true);  // shown for information only
    this->*I.Field = &F;
  }
  FSetPRdesToMILstdButton = &Add<TButton>(&Amb, "SetPRdesToMILstdButton");
  FSetPRdesToMILstdButton->SetCaption("Set to MIL Std RR");
  FSetPRdesToMILstdButton->OnClick = [this](TControlBase*) { SetPRdesToMILstdButtonClick(); };

  FWcmapdes = &AddNumFld(&MapTSheet(), "Wcmapdes", "map design corrected exit mass flow",
                         ptMassflow, 0, 0, Huge);
  FMinmapdes = &AddNumFld(&MapTSheet(), "Minmapdes", "map design free stream (flight) Mach number",
                          ptRatio, 0, 0, Huge);
  for (TNumFld* F : {FWcmapdes, FMinmapdes}) {
    F->SetTag(11);
    F->SetFontColor(clNavy);  // design-point input outside the Design page
  }

  // Output: the inlet's own boxes; no volume dynamics and no effects here.
  TGroupBox& Own = Add<TGroupBox>(&OutpTSheet(), "OInletgbox");
  Own.SetCaption("Inlet specific");
  auto Check = [this, &Own](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(&Own, Name);
    C.SetCaption(Caption);
    return &C;
  };
  FOrd = Check("Ord", "Ram drag");
  FOA0 = Check("OA0", "Free stream capture area");
  FOCaptureRatio = Check("OCaptureRatio", "Capture Ratio");
  VoldynTSheet().SetTabVisible(false);
  // The effects box is looked up by name and may be absent, hence the null test.
  if (TControlBase* Effects = FindComponent("OEffectsgbox")) Effects->SetVisible(false);
  Owcin().SetCaption("Corrected");
  Owcin().SetHint("Set Wc in and out");

  Map = std::make_unique<TInletMap>(
      TMaptype::mtInlet, this, std::vector<std::string>{"Ram Recovery Factor"},
      Map1ControlFrame().MapFileNameFld().Text(), "Vyn Inlet Ram Recovery Map");
  // The frame gets a plain pointer while ownership stays with the inlet's Map, so replacing Map
  // would require setting this pointer again.
  Map1ControlFrame().Map = Map.get();
  // Positions of the three scale factors in Map->SF: flight Mach number, corrected flow and ram
  // recovery. CalcRR, the outputs and the published properties go through these members and not
  // through literal numbers.
  iSFmach = 1;
  iSFwc = 2;
  iSFRR = 3;
  ModelOpt().OnClick = [this](TControlBase*) {
    ModelOptClick();
    if (Showing()) InitializeControlStates();
  };
}

int TInlet::InletNumber() const { return static_cast<int>(std::lround(FInletNr->Value())); }

// ---- the free stream
// ------------------------------------------------------------------------------

const TAmbConditions* TInlet::FreeStream() const {
  // Null when there is no model or the model has no flight conditions, so each caller has to test
  // the result.
  const TModelform* M = Model();
  return M && M->FlightConditions ? &M->FlightConditions->AmbConditions() : nullptr;
}

bool TInlet::RealGasOption() const {
  const TModelform* M = Model();
  return M ? M->Options.RealGas : true;
}

// The result is false on every path, which lets a caller report and leave in one statement,
// "return Failed(...)". The Help button appears only with a help context other than 0.
bool TInlet::Failed(const std::string& Text, int HelpCtx) {
  CompMessageDlg(Text, TMsgDlgType::mtError, HelpCtx ? mbOK | mbHelp : mbOK, HelpCtx);
  return false;
}

void TInlet::GetInputConditionsFromLinkedComponents(TCalcMode /*Mode*/) {
  // No upstream component: the entry is the free stream of this evaluation.
  const TAmbConditions* Amb = FreeStream();
  // In1 keeps its previous contents on this exit; Calc tests the pressure and temperature before
  // using them.
  if (!Amb) return;
  // Flight Mach number and speed are kept apart from In1, whose Mach and V describe the inlet
  // front. CalcRR reads Macha and CalcEnd reads Vta for the ram drag.
  Macha = Amb->Mach;
  Vta = Amb->Vt;
  In1.Pt = Amb->Pt;
  In1.Tt = Amb->Tt;
  // The flight's water at rest: liquid the free stream carries is vapour at a hot total state.
  In1.Composition = FreeStreamTotalComposition(In1.Tt, In1.Pt, Amb->Composition);
  // Heat capacity, enthalpy and entropy depend on the composition, so they follow its assignment;
  // the correction factors come last because they need the finished total state.
  In1.Cp = FCp(In1.Tt, In1.Composition);
  In1.H = FH(In1.Tt, In1.Composition);
  In1.S = FS(In1.Tt, In1.Pt, In1.Composition);
  In1.FARat = 0;
  CalcCorrectionFactors(In1, RealGasOption());
}

// ---- ram recovery -------------------------------------------------------------------------------

double TInlet::GetRRMILstd(double Mach) {
  // Three ranges: no loss up to Mach 1, a power law below Mach 5, a quotient from there on. Mach 2
  // gives 1 - 0.075 * 1 = 0.925. At Mach 5 the quotient is 800 / 1560 = 0.513, and the power law
  // approaches the same value from below, so the curve has no visible step for the solver.
  if (Mach <= 1) return 1;
  if (Mach < 5) return 1 - 0.075 * std::pow(Mach - 1, 1.35);
  return 800 / (std::pow(Mach, 4) + 935);
}

bool TInlet::CalcExitTotalPressure(TCalcMode /*Mode*/, double& Pt) {
  Pt = FRRdes->Value() * In1.Pt;
  return true;
}

bool TInlet::GetRRfromMap(TCalcMode /*Mode*/, double Mach, double Wc, double& ARR) {
  // The cast is unchecked: Map must be a map with two inputs and one output. FMapLoc is set in
  // CalcInit, which therefore has to run before a lookup.
  return static_cast<TMap2in_1out&>(*Map).Out1(Mach, Wc, FMapLoc, ARR);
}

// Sets RR for the chosen option. The design run stores a scale factor or a reference loss, and
// off-design runs read it back, so a design run must come first. Options 2 and 3 also need
// Out1.Wc, and option 3 needs In1.RNIrel; Calc sets both before the call.
bool TInlet::CalcRR(TCalcMode Mode) {
  const bool Design = Mode == cmDesign;
  TModelform* M = Model();
  TScalefactors& SF = Map->SF;
  switch (ModelOpt().ItemIndex()) {
    case 0: {  // the standard curve scaled through the design point
      const double RRmil = GetRRMILstd(Macha);
      // The factor makes the curve pass through the design recovery. With a design value of 0.9 at
      // Mach 2 it is 0.9 / 0.925 = 0.973; off design at Mach 1, where the curve gives 1, RR is
      // then 0.973.
      if (Design) SF[iSFRR] = FRRdes->Value() / RRmil;
      TReadWatch::Reads(&SF[iSFRR]);
      RR = SF[iSFRR] * RRmil;
      return true;
    }
    case 1:
      // At the design point the design field decides and the user field is reset to it; off design
      // only the user field counts.
      if (Design) {
        ResetInputToDesign(*FRRuser, FRRdes->Value());
        RR = FRRdes->Value();
      } else {
        RR = FRRuser->Value();
      }
      return true;
    case 2: {  // the loss grows with the square of the corrected flow
      // A design recovery of 0.96 stores a loss of 0.04. At half the design corrected flow the
      // loss is 0.25 * 0.04 = 0.01, so RR is 0.99. In the design run Out1 is a copy of Outdes, the
      // flow ratio is 1 and RR equals the design value.
      if (Design) dPreldes = 1 - FRRdes->Value();
      const double WcRel = Out1.Wc / Outdes.Wc;
      RR = 1 - WcRel * WcRel * dPreldes;
      return true;
    }
    case 3: {
      if (Design) {
        const double WcMapDes = FWcmapdes->Value();
        // The map design flow is the divisor of the flow factor below, so zero has to be refused
        // before that.
        if (WcMapDes < 1e-14)
          return Failed("Map design corrected exit mass flow must be larger than 0 in " + IDstr(),
                        InletFailureHelpContext);
        // The factors are actual value over map value, and the lookup divides by them. An exit
        // flow of 20 against a map design flow of 40 gives 0.5; an off-design flow of 15 is then
        // read at 30 on the map.
        SF[iSFwc] = Out1.Wc / WcMapDes;
        const double MachMapDes = FMinmapdes->Value();
        // A design point at rest would give a factor of 0, by which Minmap is divided below, and a
        // map Mach number of 0 cannot be a divisor either. In both cases the flight Mach number
        // enters the map unscaled.
        SF[iSFmach] = MachMapDes < 1e-14 || Macha < 1e-14 ? 1 : Macha / MachMapDes;
      }
      Wcmap = Out1.Wc / SF[iSFwc];
      Minmap = Macha / SF[iSFmach];
      const bool NeedMap = M && M->NeedODmaps();
      // The map's factors count only where the map is looked up (without it the recovery is 1).
      if (NeedMap) {
        TReadWatch::Reads(&SF[iSFwc]);
        TReadWatch::Reads(&SF[iSFmach]);
        TReadWatch::Reads(&SF[iSFRR]);
      }
      double RRmap = 1;
      if (NeedMap && !GetRRfromMap(Mode, Minmap, Wcmap, RRmap)) return false;
      if (Design) {
        const double RRdesign = FRRdes->Value();
        if (NeedMap) {
          // 1 - RRmap is the divisor of the factor, and a design recovery of 1 would make the
          // factor 0, which would remove the map's loss at every off-design point.
          if (RRdesign > AlmostOne || RRmap > AlmostOne)
            return Failed(
                "Both design RR and map design RR must be smaller\rthan 1 to enable map "
                "scaling! " +
                    IDstr(),
                InletFailureHelpContext);
          // Ratio of design loss to map loss. Design 0.95 and map 0.98 give 0.05 / 0.02 = 2.5; an
          // off-design map value of 0.99 then yields 1 - 0.01 * 2.5 = 0.975, before the Reynolds
          // factor.
          SF[iSFRR] = (1 - RRdesign) / (1 - RRmap);
          Map->MapScaled = true;
        } else {
          // Without a lookup the design value stands in for the map value and the factor is 1, so
          // the common formula below returns the design recovery. MapScaled records that no real
          // scaling took place.
          RRmap = RRdesign;
          SF[iSFRR] = 1;
          Map->MapScaled = false;
        }
      } else {
        Map->CheckandAbortIfNotLoadedandScaled();
      }
      // The map's loss scales, not the ratio: a recovery of 1 stays 1.
      RR = Map->ReynoldsFactor(In1.RNIrel) * (1 - (1 - RRmap) * SF[iSFRR]);
      return true;
    }
    default:
      // RR is handed over for the callee to fill; this branch also takes an index below 0, when no
      // option is selected.
      MoreModelOptionsForMaps(Mode, RR);
      return true;
  }
}

// ---- the calculation protocol ------------------------------------------------------------------

bool TInlet::CalcInit() {
  if (!TGasiocompform::CalcInit()) return false;
  FMapLoc = ErrLoc() + " Ram.Rec.Map";
  return true;
}

bool TInlet::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrors(Mode)) return false;
  // Index 0 means "no state": SetStateFromData and Calc touch the model's state only when the
  // index is above 0. It stays 0 when the inlet has no model.
  istate1 = 0;
  if (TModelform* M = Model()) M->AddState(istate1, ShortIDstr(), "Wc exit");
  return true;
}

bool TInlet::DefineStatesAndErrorsDP(TCalcMode Mode) {
  // The design point has no exit flow state (and keeps none from an earlier run).
  istate1 = 0;
  return TGasiocompform::DefineStatesAndErrorsDP(Mode);
}

bool TInlet::SetStateFromData() {
  if (!TGasiocompform::SetStateFromData()) return false;
  TModelform* M = Model();
  // The state is the exit corrected flow relative to its design value, so it is 1 at the design
  // point. With 18 against a design value of 20 it is 0.9, and Calc multiplies by the same
  // reference to get the flow back. A design flow near zero leaves the state alone.
  if (M && istate1 > 0 && std::abs(Outdes.Wc) > 1e-14) M->State(istate1) = Out1.Wc / Outdes.Wc;
  return true;
}

// The mass flow is found from the exit backwards. The exit corrected flow comes from the design
// input or from the solver state, CalcRR gives the exit pressure, the exit's correction factor
// turns Wc into W, and the entry takes over that W. Statics, ram drag and model totals are left to
// CalcEnd.
bool TInlet::Calc(TCalcMode Mode) {
  try {
    if (!TGasiocompform::Calc(Mode)) return false;
    // The free stream must be there (a model without flight conditions has none).
    if (!(In1.Pt > 0 && In1.Tt > 0))
      return Failed("No valid free stream conditions (Pt=" + FloatToStr(In1.Pt) +
                        " Pa, Tt=" + FloatToStr(In1.Tt) + " K) for " + IDstr(),
                    InletFailureHelpContext);
    if (!FreeStreamFault.empty()) return Failed(FreeStreamFault, InletFailureHelpContext);
    const bool RealGas = RealGasOption();
    if (Mode == cmDesign) {
      // A first copy, needed for the Reynolds ratio and as the basis of Outdes. The entry's flows
      // are not known yet, so the copy is repeated after they have been set.
      In1des = In1;
      In1des.RNIrel = 1;
      Outdes = In1des;
      PutStaticSpec(Outdes, ExitStaticOption(), Aexit1().Value());
      if (!CalcExitTotalPressure(Mode, Outdes.Pt))
        return Failed("Failed to calculate the inlet exit pressure of " + IDstr(),
                      InletFailureHelpContext);
      // The exit corrected flow is the state's reference: it must exist.
      const double W = FWdes->Value();
      if (!(W > 0))
        return Failed("Design mass flow must be larger than 0 in " + IDstr(),
                      InletFailureHelpContext);
      // The inlet exchanges no heat or work, so the total temperature is kept. The correction
      // factors are computed after both the exit pressure and temperature are set, since they
      // depend on them.
      Outdes.Tt = In1.Tt;
      CalcCorrectionFactors(Outdes, RealGas);
      Outdes.W = W;
      Outdes.Wc = W * Outdes.FlowCorrectionFactor;
      Outdes.Wgas = (1 - LiquidWaterFraction(Outdes)) * W;
      Outdes.Wgasc = Outdes.Wgas * Outdes.FlowCorrectionFactor;
      // CalcRR reads the corrected flow from Out1, so the design values have to be there before
      // the call.
      Out1 = Outdes;
    } else if (TModelform* M = Model(); M && istate1 > 0) {
      Out1.Wc = M->State(istate1) * Outdes.Wc;
      // A solver trial can go below zero; a tiny positive flow keeps the mass flows derived from
      // it from turning negative. The state itself is not changed.
      if (Out1.Wc < 0) Out1.Wc = 1e-14;
    }
    // Reynolds index relative to the design point, 1 in the design run and also 1 if no design
    // value exists. It must be set before CalcRR, which passes it to the map's Reynolds factor.
    In1.RNIrel = In1des.RNI > 1e-14 ? In1.RNI / In1des.RNI : 1;

    if (!CalcRR(Mode)) return false;
    PR = RR;
    Out1.Pt = RR * In1.Pt;
    dPt = Out1.Pt - In1.Pt;
    Out1.Tt = In1.Tt;
    Out1.FARat = In1.FARat;
    Out1.Composition = In1.Composition;
    Out1.H = FH(Out1.Tt, Out1.Composition);
    // The factor has to be renewed for the new exit pressure before W is derived from it. At the
    // same Wc, a lower recovery means a lower exit pressure and thus less mass flow.
    CalcCorrectionFactors(Out1, RealGas);
    SetFlowsFromWc(Out1);
    // No flow is added or lost inside the inlet, so the entry has the exit's W and Wgas. The
    // corrected values differ, because the entry uses its own correction factor.
    In1.W = Out1.W;
    In1.Wc = In1.W * In1.FlowCorrectionFactor;
    In1.Wgas = Out1.Wgas;
    In1.Wgasc = In1.Wgas * In1.FlowCorrectionFactor;
    if (Mode == cmDesign) {
      In1des = In1;
      In1des.RNIrel = 1;
    }
    Wcomp = In1.W;
    Wcompc = In1.Wc;

    const TAmbConditions* Amb = FreeStream();
    // Continuity in the undisturbed stream: 24.5 kg/s at 1.225 kg/m3 and 100 m/s needs 24.5 /
    // 122.5 = 0.2 m2. Speed and density are tested first because their product is the divisor.
    FreeStreamArea =
        Amb && Amb->Vt > 1e-14 && Amb->Rho > 1e-14 ? Out1.W / (Amb->Rho * Amb->Vt) : NoCaptureArea;
    return true;
  } catch (const std::exception& E) {
    // Exceptions derived from std::exception end here as a message and a false result, like the
    // other failures of Calc.
    return Failed("Error in calculation of " + IDstr() + "\r\n" + E.what(),
                  InletExceptionHelpContext);
  }
}

bool TInlet::CalcInletEntryStaticProps(TCalcMode Mode, bool CheckMach) {
  if (Mode == cmDesign) {
    const TStaticSpecOption Option = ExitStaticOption();
    // The single front input field holds a Mach number, a velocity or an area, depending on the
    // exit's static option. GetStaticfromOption works out the front statics from the one given,
    // including the area that off-design points then hold fixed.
    PutStaticSpec(In1, Option, FAinletfront->Value());
    return GetStaticfromOption(In1, Option, Acrcy(), ErrLoc(), CheckMach);
  }
  // Off design the front area of the design point holds (In1.A is not touched by the entry).
  return GetStaticfromOption(In1, ssoArea, Acrcy(), ErrLoc(), CheckMach);
}

bool TInlet::CalcEnd(TCalcMode Mode) {
  // The front statics are information: a front that cannot pass the flow does not stop the point.
  CalcInletEntryStaticProps(Mode, true);
  // Uses the front area, so it has to follow the statics. Capturing 0.9 m2 with a front of 1.2 m2
  // gives 0.75; a front without an area reports 0.
  CaptureRatio = In1.A > 1e-14 ? FreeStreamArea / In1.A : 0;
  if (!TGasiocompform::CalcEnd(Mode)) return false;
  // Momentum of the captured stream: 20 kg/s at 250 m/s is a ram drag of 5000 N.
  RD = In1.W * Vta;
  if (TModelform* M = Model()) {
    // These are running sums to which each inlet of the model adds its share, so a second pass
    // through here for the same point would count this inlet twice.
    M->RDtotal += RD;
    M->A0total += FreeStreamArea;
    M->A1total += In1.A;
    M->Wtotal += In1.W;
  }
  dTt = Out1.Tt - In1.Tt;
  dPt = Out1.Pt - In1.Pt;
  dH = Out1.H - In1.H;
  return true;
}

// ---- links and names
// ------------------------------------------------------------------------------

bool TInlet::HasLink(TLinktype LinkType) {
  // The free stream is the inlet's entry, drawn or not.
  return LinkType == ltIn1 || TGasiocompform::HasLink(LinkType);
}

bool TInlet::CheckLinkForOutput(TLinktype LinkType, TGasioLinkPar Par) {
  return TGasiocompform::CheckLinkForOutput(LinkType, Par) || LinkType == ltIn1;
}

void TInlet::Set_Station_and_Par_NumberStrings(TOutputTarget Target) {
  TGasiocompform::Set_Station_and_Par_NumberStrings(Target);
  // Set after the base class call so that the entry number comes from the inlet's own field.
  InStatstr1.assign(FInletEntryStationNumber->Text());
}

std::string TInlet::GasPathStationNrList() {
  return InStatstr1 + "\r\n" + TGasiocompform::GasPathStationNrList();
}

std::string TInlet::StationSource(const std::string& Station) {
  std::string S = TGasiocompform::StationSource(Station);
  // The inlet's entry number is considered only when the base class has no source for the station.
  // Both sides are trimmed, so blanks typed around the number do not prevent a match.
  if (S.empty() && Trim(Station) == Trim(InStatstr1))
    S = StationFieldSource(*FInletEntryStationNumber, FInletEntryStationNumber->CustomIDstring());
  return S;
}

void TInlet::SetDescrLabelCaption() {
  if (!Owner()) return;
  for (const auto& Lab : Owner()->Labels())
    if (Lab->Tag == 1) {
      Lab->Caption = FInletEntryStationNumber->Text();
      return;
    }
}

// ---- outputs ------------------------------------------------------------------------------------

void TInlet::OutputDataTo(TOutputTarget Target) {
  TGasiocompform::OutputDataTo(Target);
  const std::string Par = CompParID();
  TOutName Name;
  auto Add = [&](std::string_view N, double Value, TParType Kind) {
    AddOutput(Target, N, Value, Kind);
  };
  if (Omach().Checked()) Add(Name("Mach", StationParID_In1), In1.Mach, ptRatio);
  if (Ov().Checked()) Add(Name("V", StationParID_In1), In1.V, ptVelocity);
  if (Oa().Checked()) Add(Name("A", StationParID_In1), In1.A, ptArea);
  if (FOrd->Checked()) Add(Name("RD", Par), RD, ptForce);
  // FormShow gives the map frame the same name, "WCout" plus the component's number string, for
  // the operating curve. The two have to stay equal for the curve to find its flow values.
  if (Omappars().Checked()) Add(Name("WCout", Par), Out1.Wc, ptMassflow);
  if (Omapscalefact().Checked()) {
    Add(Name("SFmach", RatioStr1), Map->SF[iSFmach], ptRatio);
    Add(Name("SFRR", RatioStr1), Map->SF[iSFRR], ptRatio);
  }
  if (FOA0->Checked()) Add(Name("A0", Par), FreeStreamArea, ptArea);
  if (FOCaptureRatio->Checked()) Add(Name("CR", Par), CaptureRatio, ptRatio);
}

// ---- output choices shared with the flight conditions and the exit's component
// --------------------

void TInlet::GetOutputOptionsFromLinkedComponents() {
  TGasiocompform::GetOutputOptionsFromLinkedComponents();
  // A choice already made on the inlet is kept; only an unchecked box takes over the setting of
  // the component at the exit.
  if (Owcin().Checked()) return;
  auto* Next = dynamic_cast<TGasiocompform*>(OtherModelCompform(ltOut1));
  if (!Next) return;
  Owcin().SetChecked(Next->Owcin().Checked());
  Owcin().SetEnabled(Next->Owcin().Enabled());
  // Tag 100 marks a box that is disabled because of the linked component. SetMapCurveOutput tests
  // it, so that switching the inlet's own map output off does not enable the box again.
  Owcin().SetTag(Owcin().Enabled() ? 0 : 100);
}

void TInlet::SetINOutputOptionsInLinkedComps() {
  TGasiocompform::SetINOutputOptionsInLinkedComps();
  const bool CurvePars = Omappars().Checked();
  TModelform* M = Model();
  if (M && M->FlightConditionsForm) {
    TFormFlyCon& F = *M->FlightConditionsForm;
    // The map's operating curve names the flight Mach number: the flight conditions output it.
    if (CurvePars) F.Omach->SetChecked(true);
    F.Omach->SetEnabled(!CurvePars);
    // The hint is saved only when it is not the inlet's own message. Otherwise a second call with
    // curve output on would overwrite the saved original, and it could not be restored.
    if (F.OutpOptTSheet->Hint() != MachDisabledHint) {
      TempAmbientHint = F.OutpOptTSheet->Hint();
      TempAmbientShowHint = !TempAmbientHint.empty();
      FSavedAmbientHint = true;
    }
    F.OutpOptTSheet->SetHint(CurvePars ? MachDisabledHint : TempAmbientHint);
  }
  if (auto* Next = dynamic_cast<TGasiocompform*>(OtherModelCompform(ltOut1))) {
    // The inlet's corrected flow output is passed on before the neighbour's box is locked, because
    // a disabled box is left as it is.
    if (Owcin().Checked() && Next->Owcin().Enabled()) Next->Owcin().SetChecked(true);
    Next->Owcin().SetTag(CurvePars ? 100 : 0);
    Next->Owcin().SetEnabled(!CurvePars);
  }
}

void TInlet::SetMapCurveOutput() {
  TGasiocompform::SetMapCurveOutput();
  if (Omappars().Checked()) Owcin().SetChecked(true);
  Owcin().SetEnabled(!Omappars().Checked() && Owcin().Tag() != 100);
}

void TInlet::ReSetMapCurveOutput() {
  TGasiocompform::ReSetMapCurveOutput();
  TModelform* M = Model();
  if (M && M->FlightConditionsForm) {
    TFormFlyCon& F = *M->FlightConditionsForm;
    F.Omach->SetChecked(false);
    F.Omach->SetEnabled(true);
    // Restored only if a hint was saved before; otherwise the sheet's hint would be replaced by
    // one that was not taken from it.
    if (FSavedAmbientHint) F.OutpOptTSheet->SetHint(TempAmbientHint);
  }
  Owcin().SetChecked(false);
  Owcin().SetEnabled(true);
}

// ---- report lines -----------------------------------------------------------------------------

void TInlet::GeneralDataToLines(TStrings& Lines) {
  TGasiocompform::GeneralDataToLines(Lines);
  switch (ModelOpt().ItemIndex()) {
    case 0:
      Lines.push_back("MIL standard Ram Recovery");
      break;
    case 1:
      TEditToLines(Lines, "User specified Ram Recovery", "RRuser", *FRRuser);
      break;
    case 2:
      Lines.push_back("User specified design point Ram Recovery; off-design scaled with Wc\u00b2");
      break;
    case 3:
      Lines.push_back(ModelOpt().Items()[3]);
      break;
    default:
      break;
  }
  // The closing rule is written only when the list holds just this class's four options; with a
  // longer list the section is left open.
  if (ModelOpt().Items().size() == 4) Lines.push_back(ReportRule('-'));
}

void TInlet::DesignDataToLines(TStrings& Lines) {
  TGasiocompform::DesignDataToLines(Lines);
  if (FAinletfront->Enabled()) {
    const std::string Unit = ParUnitStr(ptArea, CompUnitSystem());
    switch (ExitStaticOption()) {
      case ssoMach:
        TEditToLines(Lines, "inlet front Mach number", "Minlet front ", *FAinletfront);
        TEditToLines(Lines, "inlet exit Mach number", "Minlet exit ", Aexit1());
        break;
      case ssoVelocity:
        TEditToLines(Lines, "inlet front flow velocity", "Vinlet front ", *FAinletfront);
        TEditToLines(Lines, "inlet exit flow velocity", "Vinlet exit ", Aexit1());
        break;
      default:
        TEditToLines(Lines, "inlet front flow cross area", "Ainlet front " + Unit, *FAinletfront);
        TEditToLines(Lines, "inlet exit flow cross area", "Ainlet exit " + Unit, Aexit1());
        break;
    }
  }
  TEditToLines(Lines, "Mass flow", "Wdes", *FWdes);
  TEditToLines(Lines, "Ram recovery factor", "RRdes", *FRRdes);
}

void TInlet::MapDataToLines(TStrings& Lines) {
  // Tested before the base class call, so without the map option the general map lines are left
  // out as well.
  if (ModelOpt().ItemIndex() != 3) return;
  TGasiocompform::MapDataToLines(Lines);
  TEditToLines(Lines, FWcmapdes->EditLabel().Caption, "Wcmapdes", *FWcmapdes);
  TEditToLines(Lines, FMinmapdes->EditLabel().Caption, "Minmapdes", *FMinmapdes);
}

void TInlet::StateErrorInfoToLines(TStrings& Lines) {
  TGasiocompform::StateErrorInfoToLines(Lines);
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  Lines.push_back(Format("State 1  %5d    %-s", {istate1, "Exit corrected mass flow"}));
  Lines.push_back(ReportRule('-'));
}

// ---- the form's states and handlers -------------------------------------------------------------

void TInlet::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();
  FRRuser->SetEnabled(ModelOpt().ItemIndex() == 1 && ControlActiveForCfgAndCase(*FRRuser, true));
  struct TLabels {
    TParType Kind;
    const char* In;
    const char* Out;
  };
  // Indexed directly by the static option, so the rows must follow the enum's values: area, Mach
  // number, velocity. A further option would need a fourth row.
  static const TLabels ByOption[3] = {
      {ptArea, "A in", "A out"}, {ptRatio, "Mach in", "Mach out"}, {ptVelocity, "V in", "V out"}};
  const TLabels& L = ByOption[ExitStaticOption()];
  FAinletfront->SetParType(L.Kind);
  FAinletfront->EditLabel().Caption = L.In;
  Aexit1().EditLabel().Caption = L.Out;
  // The design flight conditions, for information.
  TModelform* M = Model();
  // Refreshed first, so that the design conditions copied below match what the flight conditions
  // form holds.
  if (M && M->FlightConditionsForm) M->FlightConditionsForm->RefreshDesignCond();
  if (M && M->FlightConditions) {
    const TAmbConditions& D = M->FlightConditions->DesignAmbConditions();
    FPs0des->SetValue(D.Ps);
    FTs0des->SetValue(D.Ts);
    FPt0des->SetValue(D.Pt);
    FMach0des->SetValue(D.Mach);
  }
  // Computed from the field and not from the flight conditions, so it is set even when the model
  // has none.
  FMILStdRR->SetValue(GetRRMILstd(FMach0des->Value()));
}

void TInlet::InitializeMapControls() {
  TGasiocompform::InitializeMapControls();
  const bool MapOption = ModelOpt().ItemIndex() == 3;
  TMapControlFrame& Frame = Map1ControlFrame();
  Frame.EnableDisableMapControl(MapOption);
  Frame.SetNoScalingOptionEnabled(MapOption);
  Frame.SetInterpolationOptionEnabled(MapOption);
  const bool Fields = MapOption && Frame.MapControlCfgTypeEnabled();
  FWcmapdes->SetEnabled(Fields);
  FMinmapdes->SetEnabled(Fields);
}

void TInlet::SetRRMILstdModelOptText() {
  std::vector<std::string> Items = ModelOpt().Items();
  if (Items.empty()) return;
  // The text is rebuilt from the plain name each time, so repeated calls do not pile up suffixes.
  // A design value of 0.95 shows ", scaled to PRdes=0.95"; a value of 1 shows no suffix.
  Items[0] = "MIL-E-5008B standard";
  if (std::abs(1 - FRRdes->Value()) > 1e-14)
    Items[0] += Format(", scaled to PRdes=%s", {FRRdes->Text()});
  // The selection is read before the list is replaced and set again afterwards, so that changing
  // the text does not change the chosen option.
  const int Index = ModelOpt().ItemIndex();
  ModelOpt().SetItems(std::move(Items));
  ModelOpt().SetItemIndex(Index);
}

void TInlet::FormShow() {
  TGasiocompform::FormShow();
  const std::string Par = CompParID();
  Map1ControlFrame().InitializeMapControlFrame(
      this, Map.get(), TParnames{"Macha", "WCout" + Par, "PR" + Par, "", ""},
      TParnames{"Mach", "WC", "RRec", "", ""}, "Inlet map",
      TParTypes{ptRatio, ptMassflow, ptRatio, ptNone, ptNone}, FMinmapdes, FWcmapdes, false,
      UseStdMap());
  SetRRMILstdModelOptText();
}

void TInlet::OKbtnClick() {
  // The warning appears only for a changed design recovery other than 1 with the standard curve
  // selected. The dialog is the last operand, so it opens only when the other conditions hold.
  if (FRRdes->HasChanged() && std::abs(1 - FRRdes->Value()) > 1e-14 &&
      ModelOpt().ItemIndex() == 0 &&
      MessageDlg(Format("Note that with a design inlet RR / PR other than the MIL-E-5008B "
                        "standard\r\nvalue of %s at design flight Mach number %s, the "
                        "MIL-E-5008B\r\nstandard RR relation (option in General tab sheet) "
                        "will be\r\nscaled to this value.\r\n\r\nClick Ok to accept or Cancel "
                        "to go back.",
                        {FMILStdRR->Text(), FMach0des->Text()}),
                 TMsgDlgType::mtWarning, mbOK | mbCancel, 0) == mrCancel) {
    // Cancel clears the modal result and returns before the base class handles OK, so the user
    // goes back to the form.
    SetModalResult(mrNone);
    return;
  }
  TGasiocompform::OKbtnClick();
  InStatstr1 = FInletEntryStationNumber->Text();
}

void TInlet::SetPRdesToMILstdButtonClick() { FRRdes->SetValue(FMILStdRR->Value()); }

// ---- published values
// ------------------------------------------------------------------------------

std::string TInlet::PropUnusedWhy(const std::string& PropName) const {
  // What each ram recovery option reads (options past the map belong to descendants).
  const int Opt = ModelOpt().ItemIndex();
  // Indexes the option list with Opt, so it may be called only inside the range test below.
  const auto Option = [this, Opt] {
    return "its ram recovery option is \"" + ModelOpt().Items()[std::size_t(Opt)] + "\"";
  };
  if (PropName == "_SFeta") return "the inlet's map has no efficiency";
  if (Opt >= 0 && Opt <= 3) {
    if (PropName == "_RR" && Opt != 1) return Option();
    if (PropName == "_SFRR" && Opt != 0 && Opt != 3) return Option();
    if ((PropName == "_SFmach" || PropName == "_SFwc") && Opt != 3) return Option();
    // With the map option the three factors are relevant in principle, but they have no effect
    // while the model does not use its off-design maps; that reason is then given.
    if (Opt == 3 && (PropName == "_SFmach" || PropName == "_SFwc" || PropName == "_SFRR"))
      if (std::string Why = ODMapsUnreadWhy(); !Why.empty()) return Why;
  }
  return TGasiocompform::PropUnusedWhy(PropName);
}

const TPublishedProperties* TInlet::PublishedProperties() const {
  // Built once, on the first call, and shared by all inlets. The entries therefore use member
  // pointers and a function that takes the inlet as argument; an address inside the first inlet
  // would be wrong for the others.
  static const TPublishedProperties Props = [this] {
    TPublishedProperties P = TPublishedProperties::Inherit(TGasiocompform::PublishedProperties());
    AddNumFldProperty(P, "_RR", &TInlet::FRRuser, false);
    auto MapOf = [](const TInlet& F) -> TMap& { return *F.Map; };
    AddScaleFactorProperty<TInlet>(P, "_SFRR", MapOf, &TInlet::iSFRR);
    AddScaleFactorProperty<TInlet>(P, "_SFmach", MapOf, &TInlet::iSFmach);
    AddNumFldProperty(P, "__Wdes", &TInlet::FWdes, true);
    AddNumFldProperty(P, "__PRdes", &TInlet::FRRdes, true);
    AddNumFldProperty(P, "__Aindes", &TInlet::FAinletfront, true);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
