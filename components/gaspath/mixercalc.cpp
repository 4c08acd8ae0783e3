// The mixer pass, top to bottom: entry conditions, the entry areas (iterated at the design point
// by the option), entry statics and the pressure ratio error, mass and energy, then either the
// momentum balance of a constant-area mixer or the joining of the two flows, and the exit at
// equilibrium.
#include <cmath>

#include "components/gaspath/mixer.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"

namespace vyn {

namespace {

constexpr int IterationHelpContext = 81401;

}  // namespace

void TMixer::GetEntryStaticInput() {
  const TStaticSpecOption Kind = EntryKind();
  auto Put = [Kind](TGasconditions& GC, double Value) {
    (Kind == ssoMach ? GC.Mach : Kind == ssoVelocity ? GC.V : GC.A) = Value;
  };
  Put(In1, FAin1->Value());
  Put(In2, FAin2->Value());
}

bool TMixer::CalcStaticEntryProps() {
  GetEntryStaticInput();
  const TStaticSpecOption Kind = EntryKind();
  return GetStaticfromOption(In1, Kind, Acrcy(), ErrLoc(), false) &&
         GetStaticfromOption(In2, Kind, Acrcy(), ErrLoc(), false);
}

int TMixer::AreaRatioStep(double Tol) {
  const double Target = FPsratio->Value() * In2.Ps;
  Err = Divide(2 * (In1.Ps - Target), Target + In1.Ps, "Entry static pressure");
  dir = std::sqrt(Divide(Target, In1.Ps, "Duct entry static pressure"));
  return AFQUIR(rta, Err, 0, 0.02 * Tol, dir, 100, ErrLoc(), rtah);
}

bool TMixer::SetAreas_and_Conditions(TCalcMode Mode) {
  const double Tol = Acrcy();
  const TModelform* M = Model();
  AFQmem.ReportError = !(M && M->Options.ContinueOnError);
  auto Static = [&](TGasconditions& GC) {
    return GetStatic(GC.Wgas, GC.Pt, GC.Tt, GC.A, GC.Composition, Tol, GC.Ps, GC.Ts, GC.Mach, GC.V,
                     ErrLoc());
  };
  if (Mode == cmDesign) {
    const int k = Option();
    switch (k) {
      case 0:
        if (!CalcStaticEntryProps()) return false;
        Psratiodes = Divide(In1.Ps, In2.Ps, "Core entry static pressure");
        break;
      case 1:
        // The split of the total area at which the static pressures stand in the given ratio.
        rta = 0.5;
        ResetAFQmem();
        do {
          In1.A = FAintot->Value() * rta;
          In2.A = FAintot->Value() - In1.A;
          if (!Static(In1) || !Static(In2)) return false;
          AFQcode = AreaRatioStep(Tol);
          rta += (rtah - rta) / 3;
          if (rta < 0) rta = 0.001;
          if (rta > 1) rta = 0.999;
        } while (AFQcode < 2);
        if (AFQcode == 3) return false;
        Psratiodes = FPsratio->Value();
        break;
      case 2:
      case 3:
        // The other entry's area, in ratio rta to the given one.
        if (!CalcStaticEntryProps()) return false;
        rta = 1.0;
        ResetAFQmem();
        do {
          if (k == 2) {
            In1.A = rta * In2.A;
            if (!GetStaticfromOption(In1, ssoArea, Tol, ErrLoc(), false)) return false;
          } else {
            In2.A = Divide(In1.A, rta, "Area ratio");
            if (!GetStaticfromOption(In2, ssoArea, Tol, ErrLoc(), false)) return false;
          }
          AFQcode = AreaRatioStep(Tol);
          // A duct area that shrinks too fast would choke the duct entry.
          if (k == 2 && rtah / rta < In1.Mach / 2) rtah = rta * In1.Mach / 2;
          rta += (rtah - rta) / 3;
          if (rta < 0) rta = 0.001;
        } while (AFQcode < 2);
        if (AFQcode == 3) return false;
        Psratiodes = FPsratio->Value();
        break;
      default:
        break;
    }
    Atotdes = In1.A + In2.A;
    Atot = Atotdes;
    In1des = In1;
    In2des = In2;
  }
  In1.A = In1des.A;
  In2.A = In2des.A;
  return true;
}

bool TMixer::Calc(TCalcMode Mode) {
  if (!TGasiocompform::Calc(Mode)) return false;
  const double Tol = Acrcy();
  const int k = Option();
  TModelform* M = Model();

  // Entry areas and statics; the error on the static pressure ratio.
  if (k <= 3) {
    if (!SetAreas_and_Conditions(Mode)) return false;
    if (In1.A < 1e-12 || In2.A < 1e-12) {
      CompMessageDlg(
          "Mixer entry area (or the area its entry parameter gives) is zero in\r\n" + ErrLoc(),
          TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    for (TGasconditions* GC : {&In1, &In2})
      if (!GetStatic(GC->Wgas, GC->Pt, GC->Tt, GC->A, GC->Composition, Tol, GC->Ps, GC->Ts,
                     GC->Mach, GC->V, ErrLoc()))
        return false;
    Perror = Divide(Divide(In1.Ps, In2.Ps, "Core entry static pressure") - Psratiodes, Psratiodes,
                    "Design static pressure ratio");
    if (M && ierror1 > 0) M->Error(ierror1) = Perror;
  }

  // Mass and energy.
  Out1.W = In1.W + In2.W;
  Wfueltot = In1.W * In1.FARat / (In1.FARat + 1) + In2.W * In2.FARat / (In2.FARat + 1);
  Out1.FARat = Divide(Wfueltot, Out1.W - Wfueltot, "Exit air flow");
  Out1.H = Divide(In1.W * In1.H + In2.W * In2.H, Out1.W, "Exit flow");
  Out1.Composition = MixGasComposition(In1.Composition, In2.Composition, In1.W, In2.W);
  Out1.Wgas = In1.Wgas + In2.Wgas;
  Out1.Wliquid = In1.Wliquid + In2.Wliquid;
  if (!GetT(Out1.H, Out1.Composition, Tol, Out1.Tt, StationLoc(ltOut1))) return false;

  if (k == 4) {
    Out1.Pt = (In1.W * In1.Pt + In2.W * In2.Pt) / Out1.W;
  } else if (!MomentumBalance(Mode)) {
    return false;
  }
  Out1.A = Atot;
  CheckFiniteResult(Out1.Pt, "Exit total pressure");

  // The exit at equilibrium, its statics in the mixing area.
  return ExitEquilibrium(Mode, Out1, ssoArea, Atot);
}

bool TMixer::MomentumBalance(TCalcMode Mode) {
  const double Tol = Acrcy();
  const TModelform* M = Model();
  // Stream forces of the entries: the exit carries their sum through the same area.
  Fin1 = In1.Ps * In1.A * (1 + FGm(In1.Ts, In1.Composition) * In1.Mach * In1.Mach);
  Fin2 = In2.Ps * In2.A * (1 + FGm(In2.Ts, In2.Composition) * In2.Mach * In2.Mach);
  Fout = Fin1 + Fin2;
  Out1.A = Atot;
  Out1.Mach = (In1.Mach + In2.Mach) / 2;
  ResetAFQmem();
  AFQmem.ReportError = !(M && M->Options.ContinueOnError);
  const double R = FR(Out1.Composition);
  auto ExitAtMach = [&] {
    Gmouts = FGm(Out1.Ts, Out1.Composition);
    Out1.Ps = Fout / ((1 + Gmouts * Out1.Mach * Out1.Mach) * Atot);
    Wout1 = Divide(Out1.Ps, R * Out1.Ts, "Exit static temperature") * Atot * Out1.Mach * Cout;
  };
  do {
    // The static temperature at this Mach number: the static enthalpy is H - (M a)^2 / 2. The
    // iteration starts from the ideal-gas value at the mixed total temperature: it halves its
    // error per pass, and from the mean of the entry statics (a hot core beside a cold bypass)
    // it would need more passes than it has.
    const double g = FGm(Out1.Tt, Out1.Composition);
    Out1.Ts = Out1.Tt / (1 + (g - 1) / 2 * Out1.Mach * Out1.Mach);
    bool Converged = false;
    for (int Pass = 1; Pass <= 25 && !Converged; ++Pass) {
      Cout = FCs(Out1.Ts, Out1.Composition);
      Hsout = Out1.H - (Out1.Mach * Cout) * (Out1.Mach * Cout) / 2;
      Tsouth = Out1.Ts;
      if (!GetT(Hsout, Out1.Composition, Tol, Tsouth, StationLoc(ltOut1))) return false;
      Out1.Ts = (Out1.Ts + Tsouth) / 2;
      Converged = std::abs(Out1.Ts - Tsouth) / Out1.Ts < 0.01 * Tol;
    }
    if (!Converged) {
      CompMessageDlg("No convergence in Ts iteration in mixer\r" + ErrLoc(), TMsgDlgType::mtError,
                     mbOK | mbHelp, IterationHelpContext);
      return false;
    }
    ExitAtMach();
    Err = (Out1.W - Wout1) / Out1.W;
    dir = 0.95;
    AFQcode = AFQUIR(Out1.Mach, Err, 0, 0.01 * Tol, dir, 25, ErrLoc(), Mout1);
    // The subsonic root: the exit Mach number stays below 1.
    Out1.Mach = Mout1 < 0 ? 0.001 : Mout1 > 1 ? 0.999 : Mout1;
  } while (AFQcode < 2);
  if (AFQcode == 3) return false;

  ExitAtMach();
  if (!GetPis(Out1.Ps, Out1.Ts, Out1.Tt, Out1.Composition, Tol, Out1.Pt, ErrLoc())) return false;
  Out1.V = Cout * Out1.Mach;
  if (Mode == cmDesign && Option() != 1) {
    const TStaticSpecOption Kind = EntryKind();
    Aintotvaluedes = Kind == ssoMach ? Out1.Mach : Kind == ssoVelocity ? Out1.V : Out1.A;
  }
  return true;
}

bool TMixer::CalcEnd(TCalcMode Mode) {
  // The exit statics come from Calc (the mixing area); only the exit must hold numbers.
  if (!TVynmodelcompform::CalcEnd(Mode)) return false;
  return CheckFinite(Out1, "Out1");
}

}  // namespace vyn
