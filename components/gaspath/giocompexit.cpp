// Static conditions at a gas path component's exits, static conditions from a given area, and the
// fundamental (Rayleigh) pressure loss of heat addition in a duct of constant cross area.
#include <cmath>
#include <exception>

#include "components/gaspath/giocomp.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"

namespace vyn {

namespace {

constexpr int ZeroAreaHelpContext = 80001;
constexpr int IterationHelpContext = 81401;

// An index outside the known options falls back to area, so the result can be used to index the
// caption table.
TStaticSpecOption OptionOf(const TComboBoxFld& Box) {
  const int i = Box.ItemIndex();
  return i >= ssoArea && i <= ssoVelocity ? static_cast<TStaticSpecOption>(i) : ssoArea;
}

}  // namespace

TStaticSpecOption TGasiocompform::ExitStaticOption() const {
  return OptionOf(*FExitStaticOptionCBoxFld);
}

void TGasiocompform::SetExitAreaCaptions() {
  struct TCaptions {
    TParType Kind;
    const char* Label1;
    const char* Label2;
  };
  // Indexed directly by the option value: the order must follow TStaticSpecOption, and a further
  // option needs a row here.
  static const TCaptions ByOption[3] = {
      {ptArea, "Area", "Area 2"}, {ptRatio, "Mach", "Mach 2"}, {ptVelocity, "V", "V 2"}};
  const TCaptions& C = ByOption[OptionOf(*FExitStaticOptionCBoxFld)];
  FAexit1->EditLabel().Caption = C.Label1;
  FAexit1->SetParType(C.Kind);
  FAexit2->EditLabel().Caption = C.Label2;
  if (FAexit2->Visible()) FAexit2->SetParType(C.Kind);
}

void TGasiocompform::GetExitStaticInput() {
  const TStaticSpecOption Option = OptionOf(*FExitStaticOptionCBoxFld);
  // The nested conditional yields a reference to one field of the station, and the value is
  // assigned to that field. The other two are left for GetStaticfromOption to work out.
  auto Put = [Option](TGasconditions& GC, double Value) {
    (Option == ssoMach ? GC.Mach : Option == ssoVelocity ? GC.V : GC.A) = Value;
  };
  Put(Out1, FAexit1->Value());
  Put(Out2, FAexit2->Value());
}

// In design mode the user's area, Mach number or velocity fixes the exit, and the resulting area
// is stored as the design area. In other modes the area is the given quantity whatever option is
// chosen, so Out1.A and Out2.A must already hold it.
bool TGasiocompform::CalcStaticExitProps(TCalcMode AMode) {
  const bool SecondExit = StationLinked(ltOut2);
  const double Tol = Acrcy();
  if (AMode == cmDesign) {
    const TStaticSpecOption Option = OptionOf(*FExitStaticOptionCBoxFld);
    GetExitStaticInput();
    if (!GetStaticfromOption(Out1, Option, Tol, ErrLoc(), true)) return false;
    Aexit1des = Out1.A;
    if (!SecondExit) return true;
    if (!GetStaticfromOption(Out2, Option, Tol, ErrLoc(), true)) return false;
    Aexit2des = Out2.A;
    return true;
  }
  if (!GetStaticfromOption(Out1, ssoArea, Tol, ErrLoc(), true)) return false;
  return !SecondExit || GetStaticfromOption(Out2, ssoArea, Tol, ErrLoc(), true);
}

// On failure the text and code are kept in the component's warning fields, and are also logged
// when there is a model. The solver reports by itself unless the model continues on errors.
bool TGasiocompform::ExitEquilibrium(TCalcMode Mode, TGasconditions& GC,
                                     TStaticSpecOption Option, double Value) {
  TModelform* M = Model();
  std::string ErrStr;
  int ErrCode = 0;
  if (SetEquilibriumConditions(ErrLoc(), Mode, Acrcy(), Option, Value, GC,
                               !(M && M->Options.ContinueOnError), ErrStr, ErrCode))
    return true;
  ErrorWarningText = ErrStr;
  ErrorWarningHelpContext = ErrCode;
  if (M) M->LogErrorMessage(ErrStr, ErrCode, M->Options.Report.ChemEqCalc);
  return false;
}

bool TGasiocompform::SetStaticConditions(TGasconditions& GC, double A,
                                         const std::string& ErrorText) {
  // The area is checked before the solver is called, with the caller's own text in the message. On
  // success the static pressure and temperature, Mach number and velocity are written into GC; A
  // is not stored in GC.A.
  if (A < 1e-12) {
    CompMessageDlg(ErrorText + "\r\n" + ErrLoc(), TMsgDlgType::mtError, mbOK | mbHelp,
                   ZeroAreaHelpContext);
    return false;
  }
  return GetStatic(GC.W, GC.Pt, GC.Tt, A, GC.Composition, Acrcy(), GC.Ps, GC.Ts, GC.Mach, GC.V,
                   ErrLoc());
}

// Finds the exit Mach number at which momentum and continuity both hold. Needs the static state of
// the entry, and in Out the flow, enthalpy, total temperature, composition and the total pressure
// after the ordinary loss. That pressure is replaced at the end by one that also includes the loss
// from heat addition.
bool TGasiocompform::CalcFundamentalDp(const TGasconditions& In, TGasconditions& Out, double A) {
  // Help context zero means there is no help page, so the message then has no help button.
  auto Fail = [this](const std::string& Text, int HelpCtx) {
    CompMessageDlg(Text, TMsgDlgType::mtError, HelpCtx ? mbOK | mbHelp : mbOK, HelpCtx);
    return false;
  };
  constexpr const char* HintLine = "\r\nHint: increase (burner) duct cross area.";
  try {
    // Neither the impulse nor the continuity equation holds without area or flow.
    if (A < 1e-12 || std::abs(Out.W) < 1e-14)
      return Fail("Zero duct cross area or mass flow in Fund. Press. Loss calculation\r" +
                      ErrLoc() + HintLine,
                  IterationHelpContext);
    const double Tol = Acrcy();
    const double R = FR(Out.Composition);
    // Impulse functions A Ps (1 + gamma M^2) of entry and exit: the ordinary loss acts as a wall
    // force A (In.Pt - Out.Pt).
    const double GammaIn = FGm(In.Ts, In.Composition);
    // With A 0.1, Ps 1e6, gamma 1.3 and Mach 0.2, Fin is 1e5 * 1.052 = 105200. An ordinary loss of
    // 30000 takes off 3000, leaving Fout = 102200.
    Fin = A * In.Ps * (1 + GammaIn * In.Mach * In.Mach);
    Fout = Fin - A * (In.Pt - Out.Pt);
    // The entry state is the starting point for both the Mach number and the static temperature.
    Out.Mach = In.Mach;
    Out.Ts = In.Ts;
    // A new iteration of the shared solver: points and step count of an earlier user would make
    // the first secant step run through another function.
    ResetAFQmem();
    const TModelform* M = Model();
    AFQmem.ReportError = !(M && M->Options.ContinueOnError);
    int Clamps = 0;
    for (;;) {
      // Exit static temperature at this Mach number: the static enthalpy H - (M a)^2 / 2.
      bool TsConverged = false;
      for (int j = 1; j <= 25 && !TsConverged; ++j) {
        Csout = FCs(Out.Ts, Out.Composition);
        // Speed of sound and static temperature depend on each other, hence the inner loop. At
        // Mach 0.3 and a speed of sound of 800 the velocity is 240 and the enthalpy drops by
        // 28800.
        Hsout = Out.H - (Out.Mach * Csout) * (Out.Mach * Csout) * 0.5;
        Tsout1 = Out.Ts;
        if (!GetT(Hsout, Out.Composition, Tol, Tsout1, ErrLoc())) return false;
        Out.Ts = (Out.Ts + Tsout1) / 2;
        TsConverged = std::abs((Out.Ts - Tsout1) / Out.Ts) < 0.005 * Tol;
      }
      if (!TsConverged)
        return Fail("No convergence in Fund. Press. Loss Tsout iteration in\r" + ErrLoc() +
                        "\r\nHint: increase burner duct cross area.",
                    IterationHelpContext);
      Gammasout = FGm(Out.Ts, Out.Composition);
      // The pressure that satisfies momentum at this Mach number. With the Fout of 102200 above,
      // gamma 1.25 and Mach 0.3, it is 1022000 / 1.1125, about 918700.
      Out.Ps = Fout / (A * (1 + Gammasout * Out.Mach * Out.Mach));
      Wout1 = A * Out.Ps / (R * Out.Ts) * Out.Mach * Csout;
      // Relative continuity error: the flow that this pressure and Mach number would pass, against
      // the flow that must leave.
      Err = (Out.W - Wout1) / Out.W;
      dir = 0.95;
      AFQcode = AFQUIR(Out.Mach, Err, 0, 0.05 * Tol, dir, 25, ErrLoc(), Machout1);
      Out.Mach = Machout1;
      if (Out.Mach < 1e-14) Out.Mach = 1e-14;
      if (Out.Mach > 1) {
        // A step beyond Mach 1 is set back just below it so that the search can recover. The count
        // runs over the whole iteration, and the fourth such step is taken as a choked duct.
        Out.Mach = 0.99999999999999;
        if (++Clamps >= 4)
          return Fail(
              "Mach 1 exceeded in combustor fundamental pressure loss\r\ncalculation. Suggest to "
              "increase combustor duct cross area.",
              0);
      }
      // Code 3 is failure and 2 is convergence; with other codes the loop goes round with the new
      // Mach number.
      if (AFQcode == 3) return false;
      if (AFQcode == 2) break;
    }
    // The iteration worked with static values, so the total pressure is derived from the converged
    // static state and the known total temperature.
    if (!GetPis(Out.Ps, Out.Ts, Out.Tt, Out.Composition, Tol, Out.Pt, ErrLoc())) return false;
    Out.V = Csout * Out.Mach;
    if (!std::isfinite(Out.Pt) || !std::isfinite(Out.Ps))
      throw Vynexception("exit pressure is not a number");
    return true;
  } catch (const std::exception&) {
    return Fail("Exception error in Fund. Press. Loss calculation\r" + ErrLoc() + HintLine,
                IterationHelpContext);
  }
}

}  // namespace vyn
