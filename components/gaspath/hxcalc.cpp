// The heat exchanger base: design heat flux and effectiveness, the effectiveness models, the
// counter-flow heat transfer with the wall between the streams, and the "Q1" state.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "components/gaspath/heattransfer.h"
#include "components/gaspath/hx.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/transfunc.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// NTU and UA when the effectiveness reaches 1 (the largest single-precision number).
constexpr double LargestFloat = 3.4028234663852886e38;
constexpr int HeatFluxHelpContext = 85702;
// An effectiveness of 1 and of 0 with the rounding of the heat fluxes it is found from.
constexpr double MaxEffectiveness = 1.00000000000001;
constexpr double MinEffectiveness = -1e-14;

// The enthalpy rise of a stream's fluid from Tb to Ta: from the gas model, or with the stream's
// own constant Cp for a coolant of no composition (its enthalpy is counted from 0).
double StreamDH(const TGasconditions& GC, double Ta, double Tb) {
  if (Composition_is_Empty(GC.Composition)) return GC.Cp * (Ta - Tb);
  return FH(Ta, GC.Composition) - FH(Tb, GC.Composition);
}

double StreamCp(const TGasconditions& GC, double T) {
  return Composition_is_Empty(GC.Composition) ? GC.Cp : FCp(T, GC.Composition);
}

std::string KWText(double Q) {
  return FloatToStrF(std::abs(Q) / 1000, TFloatFormat::ffGeneral, 6, 0) + " kW";
}

}  // namespace

// ---- services ---------------------------------------------------------------------------------

bool THeatExchangerform::FeederCalculated(TLinktype Link) const {
  const TVyncomp* P = Owner();
  const TVyncomp* N = !P ? nullptr : Link == ltIn1 ? P->Cin1 : P->Cin2;
  return N && N->Compform() && N->Compform()->Calculated;
}

double THeatExchangerform::StateValue(int Nr) const {
  const TModelform* M = Model();
  return M && Nr >= 1 ? M->State(Nr) : 1.0;
}

void THeatExchangerform::SetError(int Nr, double Value) {
  if (TModelform* M = Model(); M && Nr >= 1) M->Error(Nr) = Value;
}

double THeatExchangerform::HeatFluxScale(double Q, double W1, double W2) {
  if (std::abs(Q) > 1e-14) return Q;
  if (std::abs(W1 * 5e5) > 1e-14) return W1 * 5e5;
  if (std::abs(W2 * 5e5) > 1e-14) return W2 * 5e5;
  return 1000;
}

bool THeatExchangerform::HXFailed(const std::string& Text, int HelpCtx) {
  CompMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
  return false;
}

TFirstOrder* THeatExchangerform::WallLag() const {
  return dynamic_cast<TFirstOrder*>(TransFunction(HXinternalHeatSinkTFnr));
}

bool THeatExchangerform::DesignHeatFluxIsZero() const {
  switch (DesignSpec()) {
    case 0: return std::abs(FQdes->Value()) < 1e-14;
    case 1: return std::abs(FdTflow1des->Value()) < 1e-14;
    case 3: return std::abs(FEffdesNumFld->Value()) < 1e-14;
    default: return false;
  }
}

bool THeatExchangerform::RunComputes(const TControlBase& Field) const {
  // The design option chosen names the quantity given; the design point finds the others.
  const int Given = DesignSpec();
  if ((&Field == FQdes && (Given == 1 || Given == 2)) || (&Field == FdTflow1des && Given != 1) ||
      (&Field == FTexit1des && Given != 2) || (&Field == FEffdesNumFld && Given != 3))
    return true;
  return TGasioductform::RunComputes(Field);
}

// ---- the run ------------------------------------------------------------------------------------

void THeatExchangerform::ResetComp() {
  TGasioductform::ResetComp();
  istate1 = ierror1 = iEffdeserror = iEffdesstate = 0;
  FEffHeld.reset();
  FQstreamHeld = 0;
  FQstreamHeldNr = 0;
}

bool THeatExchangerform::CalcInit() {
  if (!TGasioductform::CalcInit()) return false;
  HXinternalHeatSinkTFnr = -1;
  if (TModelform* M = Model(); M && FHeatX_internal->Checked()) {
    M->TransFunctions.push_back(std::make_unique<TFirstOrder>());
    HXinternalHeatSinkTFnr = static_cast<int>(M->TransFunctions.size()) - 1;
  }
  Qdesinit = 0;
  FEffMapLoc = IDstr();
  return true;
}

bool THeatExchangerform::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGasioductform::DefineStatesAndErrors(Mode)) return false;
  if (TModelform* M = Model()) {
    M->AddState(istate1, ShortIDstr(), "Q1");
    M->AddError(ierror1, ShortIDstr(), "Q1-Qstate1");
  }
  return true;
}

bool THeatExchangerform::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TGasioductform::DefineStatesAndErrorsDP(Mode)) return false;
  TModelform* M = Model();
  if (M && DesignSpec() == 3 && iEffdeserror < 1) {
    M->AddState(iEffdesstate, ShortIDstr(), "Q design");
    M->AddError(iEffdeserror, ShortIDstr(), "Effdes spec-calc");
  }
  return true;
}

bool THeatExchangerform::SetStateFromData() {
  if (!TGasioductform::SetStateFromData()) return false;
  if (TModelform* M = Model(); M && istate1 >= 1)
    M->State(istate1) = -(Qstate1 + Qdescalc) / HeatFluxScale(Qdesinit, 0, 0) + 1;
  return true;
}

bool THeatExchangerform::CalcNewStateStart(TCalcMode Mode) {
  if (!TGasioductform::CalcNewStateStart(Mode)) return false;
  // The design point defines its effectiveness state anew.
  if (Mode == cmDesign) iEffdeserror = 0;
  return true;
}

bool THeatExchangerform::DesignHeatFluxDue() const {
  const TVyncomp* P = Owner();
  return !FeederCalculated(ltIn1) || !P || !P->Cin2 || !FeederCalculated(ltIn2);
}

bool THeatExchangerform::Calc(TCalcMode Mode) {
  if (!TGasioductform::Calc(Mode)) return false;
  if (Mode == cmDesign && DesignHeatFluxDue() && !CalcQdes()) return false;
  Qstate1 = Mode == cmDesign || istate1 < 1
                ? -Qdescalc
                : -Qdescalc - (StateValue(istate1) - 1) * HeatFluxScale(Qdesinit, 0, 0);
  return true;
}

// ---- the design heat flux -----------------------------------------------------------------------

void THeatExchangerform::CalcQdes_for_specified_Eff() {
  const TModelform* M = Model();
  if (M && M->CalcMode > cmDesign && std::abs(FEffdesNumFld->Value()) < 1e-14) {
    Qdescalc = 0;
    return;
  }
  if (M && iEffdesstate >= 1 &&
      (M->DPiterState == dpFirstIterCalc || M->DPiterState == dpIterating))
    Qdescalc = M->State(iEffdesstate) * HeatFluxScale(Qdesinit, 0, 0);
}

double THeatExchangerform::HeatFlowDirection(bool Flow1First) const {
  const TGasconditions &First = Flow1First ? In1 : In2, &Other = Flow1First ? In2 : In1;
  // The other entry is not known before its feeding component is first calculated in a run. The
  // stream met first is then taken for the colder one: the hot stream of a recuperated engine is
  // its exhaust, which comes back through the burner and turbines after the cold one.
  const bool FirstHotter = Other.W > 1e-14 && Other.Tt > 0 && First.Tt > Other.Tt;
  return FirstHotter == Flow1First ? 1 : -1;
}

bool THeatExchangerform::FirstPassExit(const TGasconditions& E, double s, double Q,
                                       double& Texit) {
  const double Hexit = s * Q / E.W + E.H;
  if (Composition_is_Empty(E.Composition)) {
    Texit = E.Tt + (Hexit - E.H) / NonZero(E.Cp, "Coolant Cp");
    return true;
  }
  return GetT(Hexit, E.Composition, Acrcy(), Texit, ErrLoc());
}

bool THeatExchangerform::CalcQdes() {
  try {
    // The flow met first gives (flow 1, s = -1) or takes (flow 2, s = +1) the design heat.
    const bool Flow1First = FeederCalculated(ltIn1);
    const TGasconditions& E = Flow1First ? In1 : In2;
    const double s = Flow1First ? -1 : 1;
    const TModelform* M = Model();
    const int Spec = DesignSpec();
    // While the design iteration runs, its heat flux state keeps the scale it started with. With
    // the effectiveness given that iteration starts from this heat flux: it leaves the hotter
    // entry whatever the sign of the field it is sized by.
    const bool Iterating = M && M->DPiterState == dpIterating && std::abs(Qdesinit) > 1e-14;
    if (!Iterating) {
      Qdesinit = HeatFluxScale(FQdes->Value(), In1des.W, In2des.W);
      if (Spec == 3) Qdesinit = std::abs(Qdesinit) * HeatFlowDirection(Flow1First);
    }
    switch (Spec) {
      case 1: {
        const double Texit = E.Tt + FdTflow1des->Value();
        Qdescalc = StreamDH(E, Texit, E.Tt) * s * E.W;
        SetRunResult(*FTexit1des, Texit);
        break;
      }
      case 2:
        Qdescalc = StreamDH(E, FTexit1des->Value(), E.Tt) * s * E.W;
        SetRunResult(*FdTflow1des, FTexit1des->Value() - E.Tt);
        break;
      default:
        if (Spec == 3)
          CalcQdes_for_specified_Eff();
        else
          Qdescalc = FQdes->Value();
        if (std::abs(E.W) > 1e-14) {
          double Texit = 0;
          if (!FirstPassExit(E, s, Qdescalc, Texit)) return false;
          SetRunResult(*FdTflow1des, Texit - E.Tt);
          SetRunResult(*FTexit1des, Texit);
        } else {
          // No flow: no change, so the exit is at the entry temperature.
          SetRunResult(*FdTflow1des, 0);
          SetRunResult(*FTexit1des, E.Tt);
        }
        break;
    }
    if (!std::isfinite(Qdescalc)) throw Vynexception("Design heat flux is no number");
    // Given the effectiveness, the heat flux field is where the iteration starts: the design
    // point writes its result there only when the user asks for it.
    if (Spec != 3 || FDPresetQdesCheckFld->Checked()) SetRunResult(*FQdes, Qdescalc);
    return true;
  } catch (const std::exception&) {
    return HXFailed("Error calculating heat exchanger heat flow rate in\r" + IDstr(),
                    HeatFluxHelpContext);
  }
}

// ---- effectiveness ---------------------------------------------------------------------------------

void THeatExchangerform::SetStreamDifferences() {
  dTt = Out1.Tt - In1.Tt;
  dPt = Out1.Pt - In1.Pt;
  dH = Out1.H - In1.H;
  dTt2 = Out2.Tt - In2.Tt;
  dPt2 = Out2.Pt - In2.Pt;
  dH2 = Out2.H - In2.H;
  PR = Out1.Pt / In1.Pt;
  PR2 = Out2.Pt / In2.Pt;
}

bool THeatExchangerform::EffdesFromDesignHeatFlux() {
  if (WCpmin < 1e-14)
    return HXFailed("Heat exchanger design point W and W*Cp cannot be 0 in\r\n" + IDstr(), 0);
  if (std::abs(Qhxmaxstst) < 1e-14)
    return HXFailed(
        "Heat exchanger design point max Q (~WCpmin*(In1.Tt-In2.Tt) cannot be 0 in\r\n" + IDstr(),
        0);
  EffDes = Qdescalc / Qhxmaxstst;
  return true;
}

const TNumFld& THeatExchangerform::DesignSpecField() const {
  switch (DesignSpec()) {
    case 1: return *FdTflow1des;
    case 2: return *FTexit1des;
    case 3: return *FEffdesNumFld;
    default: return *FQdes;
  }
}

bool THeatExchangerform::DesignEffectivenessInRange(double& E) {
  if (E < MinEffectiveness) {
    const TNumFld& Given = DesignSpecField();
    return HXFailed(
        "Conflicting data for design heat flux Q and/or effectiveness:\r\n" +
            Given.GetIDstring() + " (= " + Trim(Given.Text()) + ") gives a design effectiveness of " +
            FloatToStrF(E, TFloatFormat::ffGeneral, 6, 0) +
            ", heat from the colder stream to the hotter one\r\n"
            "(Eff cannot be <0; heat flux is positive if from flow 1 to flow 2) in\r\n" +
            IDstr(),
        0);
  }
  if (E > MaxEffectiveness)
    return HXFailed(
        "Conflicting data for design heat flux Q, effectiveness and/or coolant W and Cp,\r\n"
        "hot entry temperature (i.e. turbine entry temperature (TIT)/fuel flow)\r\n"
        "(Eff cannot be >1; reduce Q or increase design coolant Cp and W, or fuel flow/TIT) "
        "in\r\n" +
            IDstr(),
        0);
  // Within the rounding an effectiveness of 0 or 1 is 0 or 1 (the design field takes no more).
  E = std::clamp(E, 0.0, 1.0);
  return true;
}

bool THeatExchangerform::CalcEffdes() {
  if (!EffdesFromDesignHeatFlux()) return false;
  if (DesignSpec() != 3) {
    if (!DesignEffectivenessInRange(EffDes)) return false;
    SetRunResult(*FEffdesNumFld, EffDes);
    return true;
  }
  // A given effectiveness stays as typed and is judged as typed: the one the iteration reaches
  // differs from it by the iteration's tolerance (taking it would move the input at every design
  // point, and would refuse a given 0 or 1 for a rounding). Outside 0 to 1 there is no design
  // point to iterate to.
  double Given = FEffdesNumFld->Value();
  if (!DesignEffectivenessInRange(Given)) return false;
  const TModelform* M = Model();
  const bool Iterating =
      M && (M->DPiterState == dpFirstIterCalc || M->DPiterState == dpIterating);
  if (Iterating && iEffdeserror >= 1)
    SetError(iEffdeserror, Given < 1e-14 ? EffDes - Given : (EffDes - Given) / Given);
  return true;
}

bool THeatExchangerform::Calc_Effectiveness(TCalcMode Mode) {
  const bool Design = Mode == cmDesign;
  if (Design && !CalcEffdes()) return false;
  const int Opt = ModelOpt().ItemIndex();
  if (Opt != 0 && Opt != 1) return true;
  const TModelform* M = Model();
  const bool NeedMaps = Opt == 1 && M && M->NeedODmaps();
  TMap2in_1out& EM = *FEffectivenessMap;
  if (Opt == 1) {
    if (Design) {
      if (NeedMaps) {
        EM.SF[iSFwcp1] = WCp1 / NonZero(FWCpMapDes1->Value(), "Map design W.Cp flow 1");
        EM.SF[iSFwcp2] = WCp2 / NonZero(FWCpMapDes2->Value(), "Map design W.Cp flow 2");
      } else {
        EM.SF[iSFwcp1] = EM.SF[iSFwcp2] = 1;
      }
      WCp1map = FWCpMapDes1->Value();
      WCp2map = FWCpMapDes2->Value();
    } else {
      WCp1map = WCp1 / NonZero(EM.SF[iSFwcp1], "Map scale factor W.Cp flow 1");
      WCp2map = WCp2 / NonZero(EM.SF[iSFwcp2], "Map scale factor W.Cp flow 2");
    }
    if (NeedMaps && !EM.Out1(WCp1map, WCp2map, FEffMapLoc, EffMap)) return false;
  }
  if (Design) {
    Eff = DesignSpec() == 3 ? FEffdesNumFld->Value() : EffDes;
    // Within the design check's rounding an effectiveness of 0 or 1 is 0 or 1 (the field takes
    // no more).
    ResetInputToDesign(*FEffNumFld, std::clamp(Eff, 0.0, 1.0));
    if (Opt == 1) {
      if (NeedMaps) {
        EM.SF[iSFeffness] = Eff / NonZero(EffMap, "Effectiveness map value at the design point");
        EM.MapScaled = true;
      } else {
        EM.SF[iSFeffness] = 1;
        EM.MapScaled = false;
      }
    }
    return true;
  }
  if (Opt == 0) {
    Eff = FEffNumFld->Value();
  } else {
    EM.CheckandAbortIfNotLoadedandScaled();
    Eff = EM.SF[iSFeffness] * EM.ReynoldsFactor((In1.RNIrel + In2.RNIrel) / 2) * EffMap;
  }
  return true;
}

std::string THeatExchangerform::LimitDecidedPoint() {
  std::string Text = TGasioductform::LimitDecidedPoint();
  if (FQstreamHeldNr != 0) {
    if (!Text.empty()) Text += "\r\n";
    Text += "Heat flux held in " + IDstr() + " at " + KWText(FQstreamLimit) +
            ": the off-design model gives " + KWText(FQstreamHeld) + ", which would take flow " +
            std::to_string(FQstreamHeldNr) + " beyond the entry temperature of flow " +
            std::to_string(3 - FQstreamHeldNr) + "; the point holds only at that limit.";
  }
  if (!FEffHeld) return Text;
  const int k = ModelOpt().ItemIndex();
  const std::vector<std::string>& Models = ModelOpt().Items();
  const std::string Model =
      k >= 0 && k < static_cast<int>(Models.size()) ? " \"" + Models[std::size_t(k)] + "\"" : "";
  const bool Below = *FEffHeld < 0;
  if (!Text.empty()) Text += "\r\n";
  return Text + "Effectiveness held at " + (Below ? "0" : "1") + " in " + IDstr() +
         ": the off-design model" + Model + " gives " +
         FloatToStrF(*FEffHeld, TFloatFormat::ffGeneral, 6, 0) +
         (Below ? ", heat from the colder stream to the hotter one"
                : ", more heat than the two streams hold (the cold stream would leave hotter than "
                  "the hot one enters)") +
         "; the point holds only at that limit.";
}

bool THeatExchangerform::HoldHeatFluxWithinBothStreams(bool Design) {
  // The largest heat flux follows the stream of the smaller W.Cp at the entries. With Cp changing
  // over the span the other stream can hold less: a hot flow a few per cent below the cold one
  // has the larger W.Cp at its hot entry, yet less heat above the cold entry than the cold flow
  // takes up to the hot entry. Each stream's own limit is its enthalpy between the two entry
  // temperatures, and the heat flux is within both.
  FQstreamHeld = 0;
  FQstreamHeldNr = 0;
  if (!(Eff > 0)) return true;
  const double Limit1 = StreamDH(In1, In1.Tt, In2.Tt) * In1.W;
  const double Limit2 = StreamDH(In2, In1.Tt, In2.Tt) * In2.W;
  const int Nr = std::abs(Limit1) <= std::abs(Limit2) ? 1 : 2;
  const double Limit = Nr == 1 ? Limit1 : Limit2;
  if (!(std::abs(Qstst) > std::abs(Limit) * MaxEffectiveness)) return true;
  FQstreamHeld = Qstst;
  FQstreamLimit = Limit;
  FQstreamHeldNr = Nr;
  if (Design)
    return HXFailed("Heat exchanger design heat flux of " + KWText(Qstst) + " would take flow " +
                        std::to_string(Nr) + " beyond the entry temperature of flow " +
                        std::to_string(3 - Nr) + " (it holds " + KWText(Limit) +
                        " between the two entries; reduce Q or the effectiveness) in\r\n" +
                        IDstr(),
                    0);
  Qstst = Limit;
  return true;
}

// ---- the heat transfer --------------------------------------------------------------------------

bool THeatExchangerform::CalcHeatFluxes(TCalcMode aMode, bool HeatSinkEffect, double Aeff,
                                        double FCratiodes, double Mwall, double Cpwall,
                                        double Dwall, double Kwall, double Ftau) {
  // 1. Heat capacity rates and the largest heat flux: the side of the smaller rate brought to the
  // other side's entry temperature.
  WCp1 = In1.W * In1.Cp;
  WCp2 = In2.W * In2.Cp;
  WCpmin = std::min(WCp1, WCp2);
  WCpmax = std::max(WCp1, WCp2);
  Qhxmaxstst = WCp1 >= WCp2 ? StreamDH(In2, In1.Tt, In2.Tt) * In2.W
                            : StreamDH(In1, In1.Tt, In2.Tt) * In1.W;
  Rc = std::abs(WCpmax) > 1e-14 ? WCpmin / WCpmax : 0;

  // 2. Effectiveness and the steady-state heat flux. Off design a model (a relation scaled to a
  // design effectiveness near 1, a map, a table, a value that did not pass the field) can give
  // more than 1, where the cold stream would leave hotter than the hot one enters, or less than 0,
  // where heat would flow from the colder stream to the hotter one. It is held at that end, and a
  // point that converges so is refused (LimitDecidedPoint); failing at once would also fail points
  // that pass such a value only on the way to their solution. The design point refuses both ends
  // at once (CalcEffdes).
  FEffHeld.reset();
  if (!Calc_Effectiveness(aMode)) return false;
  if (aMode != cmDesign && (Eff > MaxEffectiveness || Eff < MinEffectiveness)) {
    FEffHeld = Eff;
    Eff = std::clamp(Eff, 0.0, 1.0);
  }
  Qstst = Eff * Qhxmaxstst;
  if (!HoldHeatFluxWithinBothStreams(aMode == cmDesign)) return false;

  const TModelform* M = Model();
  const bool Design = aMode == cmDesign;
  for (int Pass = 0;; ++Pass) {
    const double T1prev = Out1.Tt, T2prev = Out2.Tt;
    // NTU of the counter-flow exchanger and the log-mean temperature difference Q / UA.
    double dTlm = 0;
    if (Eff < 1e-14) {
      NTUhxsink = UA = 0;
    } else if (Eff <= 0.99999999999999) {
      NTUhxsink = std::abs(Rc - 1) < 1e-14
                      ? Eff / (1 - Eff)
                      : -std::log((Eff - 1) / (Eff * Rc - 1)) / (1 - Rc);
      UA = NTUhxsink * WCpmin;
      dTlm = UA < 1e-14 ? 0 : Qstst / UA;
    } else {
      NTUhxsink = UA = LargestFloat;
    }

    // Mean gas temperatures whose difference is dT_lm, each within its flow's temperatures.
    const double t1 = (In1.Tt + Out1.Tt) / 2, t2 = (In2.Tt + Out2.Tt) / 2;
    const double d1 = In1.Tt - Out1.Tt, d2 = Out2.Tt - In2.Tt;
    // The signed sum: with flow 1 the colder one both changes are negative, and the correction
    // must still bring the difference of the two means to dT_lm.
    const double o = d1 + d2;
    if (std::abs(o) <= 1e-14) {
      Tgaslnavg1 = t1;
      Tgaslnavg2 = t2;
    } else {
      const double v = dTlm - (t1 - t2);
      Tgaslnavg1 = t1 + d1 * v / o;
      Tgaslnavg2 = t2 - d2 * v / o;
    }
    Tgaslnavg1 = std::clamp(Tgaslnavg1, std::min(In1.Tt, Out1.Tt), std::max(In1.Tt, Out1.Tt));
    Tgaslnavg2 = std::clamp(Tgaslnavg2, std::min(In2.Tt, Out2.Tt), std::max(In2.Tt, Out2.Tt));

    // Film coefficients of both sides of the wall: at the design point split from the overall
    // transfer coefficient by their ratio (1/FC1 + 1/FC2 = 1/U - Dwall/Kwall), off design with
    // the flows and gas properties.
    if (Design) {
      FChxdes1 = FChxdes2 = 0;
      if (!DesignHeatFluxIsZero() && HeatSinkEffect && UA >= 1e-14) {
        Uhxsink = UA / NonZero(Aeff, "Effective contact surface");
        const double B = 1 / Uhxsink - Dwall / NonZero(Kwall, "Wall thermal conductivity");
        if (B < 1e-14)
          return HXFailed(
              "Conflicting data for heat exchanger effectiveness, material thickness, effective "
              "area\r\nand/or conductivity K for heat sink (soakage) effect calculation in\r\n" +
                  IDstr() + "\r\n" +
                  "Reduce material thickness or increase effective area or conductivity K",
              0);
        FChxdes2 = (1 / NonZero(FCratiodes, "Design film coefficient ratio") + 1) / B;
        FChxdes1 = FCratiodes * FChxdes2;
      }
      Cpgasdes1 = StreamCp(In1, Tgaslnavg1);
      Cpgasdes2 = StreamCp(In2, Tgaslnavg2);
      FChx1 = FChxdes1;
      FChx2 = FChxdes2;
    } else {
      auto Film = [](double FCdes, double Cp, double Cpdes, double W, double Wdes) {
        if (FCdes < 1e-14) return 0.0;
        return HXFilmCoefficient(FCdes, Cp / NonZero(Cpdes, "Design gas Cp"),
                                 W / NonZero(Wdes, "Design flow"));
      };
      FChx1 = Film(FChxdes1, StreamCp(In1, Tgaslnavg1), Cpgasdes1, In1.W, In1des.W);
      FChx2 = Film(FChxdes2, StreamCp(In2, Tgaslnavg2), Cpgasdes2, In2.W, In2des.W);
    }

    // Steady-state wall temperatures.
    Tw1stst = FChx1 < 1e-14 ? Tgaslnavg2
                            : Tgaslnavg1 - Qstst / FChx1 / NonZero(Aeff, "Effective contact surface");
    Tw2stst = FChx2 < 1e-14 ? Tgaslnavg1
                            : Qstst / FChx2 / NonZero(Aeff, "Effective contact surface") + Tgaslnavg2;
    Tmathxavg_stst = (Tw1stst + Tw2stst) / 2;

    DQwall = 0;
    if (HeatSinkEffect && Eff < 0.99999999999999) {
      // The wall's mean temperature lags behind its steady value; the heat it takes up (D) comes
      // half from each stream.
      const double Conductance =
          Dwall > 0 ? 4 * Aeff * Kwall / (Dwall / 2) : LargestFloat;
      Tauhxsink = Ftau * Cpwall * Mwall / NonZero(Conductance, "Wall area x conductivity");
      TFirstOrder* Lag = WallLag();
      if (!Lag) throw Vynexception("No wall temperature lag in " + IDstr());
      Tmathxavg = Lag->Ffirstorder(aMode, TTimeStep(M ? M->dt : 0), TTimeConstant(Tauhxsink),
                                   Tmathxavg_stst);
      if (Tauhxsink >= 1e-14 && std::abs(WCp1) > 1e-14 && std::abs(WCp2) > 1e-14) {
        const double F = Mwall * Cpwall * Ftau / Tauhxsink;
        const double Den = F / 4 / WCp1 + 1 + F / 4 / WCp2;
        if (std::abs(Den) > 1e-14) DQwall = (Tmathxavg_stst - Tmathxavg) * F / Den;
      }
    } else {
      Tauhxsink = 0;
      Tmathxavg = Tmathxavg_stst;
    }
    // The streams receive these (through their heat flux states or the coolant iteration).
    Q1 = -Qstst - DQwall / 2;
    Q2 = Qstst - DQwall / 2;

    if (!std::isfinite(Q1) || !std::isfinite(Q2) || !std::isfinite(Tmathxavg))
      return HXFailed("Heat exchanger heat flux is no number in\r\n" + IDstr(), 0);
    // Only a change of the exit temperatures as large as themselves repeats the pass.
    const bool Repeat = (std::abs(T1prev - Out1.Tt) / In1.Tt >= 1 ||
                         std::abs(T2prev - Out2.Tt) / In2.Tt >= 1) &&
                        Pass < 100;
    if (!Repeat) break;
  }
  return true;
}

}  // namespace vyn
