// The linear state-space model of a converged steady-state point,
//
//   dx/dt = A x + B u,   y = C x + D u,
//
// with the states x the shaft speeds relative to design (in the order of Shafts), the inputs u the
// ambient total pressure and temperature relative to design and the power setting (Input1 of a
// control component) relative to its design value, and the outputs y the output data arrays.
//
// Nothing is integrated in time. The model is solved in cmGenerateABCD, where every shaft's
// acceleration term takes its imposed Ndot_ABCD instead of the time derivative: an imposed
// acceleration of one shaft (the others held at zero) gives a new equilibrium whose states and
// outputs are the columns of A^-1 and C A^-1; a step of one input gives -A^-1 B and the
// steady-state response dy/du. A, B, C and D follow from these. Differences are one-sided (against
// the unperturbed point) or central (+ and - perturbation). Every perturbed solution starts from
// the unperturbed one.
//
// A run asks for it with Options.ABCD (Generate, the step sizes, the power-setting control by
// name); see TABCDOptions.
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/vynctrl.h"
#include "support/strutils.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr int MaxABCDoutputs = MatrixDim;
constexpr int NABCDinputs = 3;
const char* const InputNames[NABCDinputs] = {"ambient total pressure", "ambient total temperature",
                                             "power setting"};

// What the generation changes and gives back, whether it succeeds or not.
struct TKeptSolver {
  TStateVector State, Error, ConvState, ConvError, SavedState, SavedError;
  TStateMatrix Jac, Jacinv, JacinvT;
  Ivector Vind;
  bool Jacinvpresent = false, JacinvExplicit = false;
  TStatesType StatesType = stODstates;
  TCalcMode CalcMode = cmNone;
};

}  // namespace

bool TModelform::GenerateABCD(TCalcMode OriginalCalcMode) {
  const TRunWriteRecord::TScope Run(*LoadedValues);
  const auto Fail = [this](const std::string& Msg) {
    SetSimerror(seABCD);
    ModelMessageDlg(Msg, TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  const auto Cause = [this] { return "\r\nMessage/Cause: " + std::string(SimErrorStr[SimError()]); };

  // ---- refusals that leave the model untouched
  if (FGeneratingABCD) return Fail("The linear model (ABCD) is being generated already");
  if (OriginalCalcMode != cmSteadyState && OriginalCalcMode != cmStStSeries)
    return Fail("The linear model (ABCD) is generated at a steady-state point only");
  const TABCDOptions& O = Options.ABCD;
  GenerateABCDperturbtype = O.CentralDifferences ? 1 : 0;
  fdxdot_ABCD = O.fdxdot;
  fdu_ABCD = O.fdu;
  // Steps of 0 would divide by zero below.
  if (!std::isfinite(fdxdot_ABCD) || fdxdot_ABCD == 0)
    return Fail("ABCD rotor acceleration step (=" + FloatToStr(fdxdot_ABCD) +
                ") must be a finite number other than 0");
  if (!std::isfinite(fdu_ABCD) || fdu_ABCD == 0)
    return Fail("ABCD input step (=" + FloatToStr(fdu_ABCD) +
                ") must be a finite number other than 0");
  TCtrlForm* const Power = O.PowerSettingComp.empty()
                               ? nullptr
                               : dynamic_cast<TCtrlForm*>(FindVyncompform(O.PowerSettingComp));
  if (!Power)
    return Fail(O.PowerSettingComp.empty()
                    ? std::string("No Power setting component specified (=nil)")
                    : "Power setting component \"" + O.PowerSettingComp +
                          "\" is no control component of the model");
  TAmbConditions* Amb = FlightConditions ? FlightConditions->ABCDAmbConditions() : nullptr;
  if (!Amb) return Fail("The model has no flight conditions the linear model (ABCD) can perturb");
  const TAmbConditions& Des = FlightConditions->DesignAmbConditions();
  TCtrlForm& Ctrl = *Power;
  const double Ref[NABCDinputs] = {Des.Pt, Des.Tt, Ctrl.Input1valdes};
  const double Nominal[NABCDinputs] = {Amb->Pt, Amb->Tt, Ctrl.Input1val};
  double u0[NABCDinputs];
  for (int q = 0; q < NABCDinputs; ++q) {
    u0[q] = Ref[q] != 0 ? Nominal[q] / Ref[q] : 0;
    // A nominal input of 0 gives an input step of 0.
    if (!std::isfinite(u0[q]) || u0[q] == 0)
      return Fail("Nominal ABCD input " + std::to_string(q + 1) + " (" + InputNames[q] + " " +
                  FloatToStr(Nominal[q]) + " / design " + FloatToStr(Ref[q]) +
                  ") must be a finite number other than 0");
  }
  const int ns = static_cast<int>(Shafts.size());
  if (ns > MatrixDim)
    return Fail(Format("Number of ABCD model states (=%d) exceeds maximum (=%d)", {ns, MatrixDim}));
  for (const auto& S : Shafts)
    if (!std::isfinite(S->Ntdes) || std::abs(S->Ntdes) < 1e-14)
      return Fail("Shaft \"" + S->ID + "\" has no design speed for the linear model (ABCD)");

  // ---- from here on the model is changed: everything below is given back
  auto Kept = std::make_unique<TKeptSolver>();
  // The solver's tables into Kept, or (Back) from Kept into the model.
  const auto Transfer = [&](bool Back) {
    const auto Copy = [Back](auto& InModel, auto& InKept) {
      if (Back)
        InModel = InKept;
      else
        InKept = InModel;
    };
    Copy(State, Kept->State);
    Copy(Error, Kept->Error);
    Copy(ConvState, Kept->ConvState);
    Copy(ConvError, Kept->ConvError);
    Copy(SavedState, Kept->SavedState);
    Copy(SavedError, Kept->SavedError);
    Copy(Jac, Kept->Jac);
    Copy(Jacinv, Kept->Jacinv);
    Copy(JacinvT, Kept->JacinvT);
    Copy(Vind, Kept->Vind);
    Copy(Jacinvpresent, Kept->Jacinvpresent);
    Copy(JacinvExplicit, Kept->JacinvExplicit);
  };
  Transfer(false);
  Kept->StatesType =
      DP_States_and_Errors_Defined && !OD_States_and_Errors_Defined ? stDPstates : stODstates;
  Kept->CalcMode = CalcMode;
  FGeneratingABCD = true;
  PowersettComp = Power;
  ModelProgressBox.Label3 = "ABCD calc.";
  ModelProgressBox.Label3Visible = true;
  const bool Show = Options.IterOptions.cfShowProgrBox;

  const auto SetInputs = [&](int q, double du) {  // q from 1; 0 puts all back to nominal
    Amb->Pt = Nominal[0];
    Amb->Tt = Nominal[1];
    Ctrl.dInput1_ABCD = 0;
    if (q == 1) Amb->Pt = Nominal[0] + du * Ref[0];
    if (q == 2) Amb->Tt = Nominal[1] + du * Ref[1];
    if (q == 3) Ctrl.dInput1_ABCD = du * Ref[2];
  };
  const auto SetAccelerations = [&](int q, double xdot) {  // q from 1; 0 none
    for (int i = 1; i <= ns; ++i) {
      TShaft& S = *Shafts[std::size_t(i - 1)];
      S.Ndot_ABCD = i == q ? xdot * S.Ntdes : 0;
    }
  };

  auto New = std::make_unique<TABCDModel>();
  bool Ok = false;
  try {
    Ok = [&]() -> bool {
      // The Jacobian's last evaluation leaves the components at a perturbed state: one more
      // evaluation at the solution, so that the unperturbed speeds and outputs are its own.
      if (!DefineStatesAndErrors(cmGenerateABCD, stODstates) || !SetStateFromComponentData() ||
          !CalcNewState(cmGenerateABCD, Show) || !NewJacobianInv(cmGenerateABCD) ||
          !Calc(cmGenerateABCD))
        return Fail("Cannot find the operating point for ABCD" + Cause());
      TStateVector S0 = State;

      // The speeds and outputs of the present solution; false after a message naming what is
      // not a finite number.
      int ny = 0;
      const auto Measure = [&](std::vector<double>& xs, std::vector<double>& ys) -> bool {
        GetOutputDataArrays(false);
        if (OutputDataArrayCount() != ny)
          return Fail(Format("Number of ABCD model outputs changed from %d to %d",
                             {ny, OutputDataArrayCount()}));
        xs.resize(std::size_t(ns));
        ys.resize(std::size_t(ny));
        for (int i = 0; i < ns; ++i) {
          const TShaft& S = *Shafts[std::size_t(i)];
          xs[std::size_t(i)] = S.Nt / S.Ntdes;
          if (!std::isfinite(xs[std::size_t(i)]))
            return Fail("ABCD state " + std::to_string(i + 1) + " (speed of shaft \"" + S.ID +
                        "\") is not a finite number");
        }
        for (int k = 0; k < ny; ++k) {
          ys[std::size_t(k)] = OutputDataValues[std::size_t(k)];
          if (!std::isfinite(ys[std::size_t(k)]))
            return Fail("ABCD output " + std::to_string(k + 1) + " (" +
                        OutputDataNames[std::size_t(k)] + ") is not a finite number");
        }
        return true;
      };
      const auto Solve = [&](const std::string& What) {
        SetState(S0);
        if (CalcNewState(cmGenerateABCD, Show)) return true;
        return Fail("Cannot find delta state for ABCD for " + What + Cause());
      };

      GetOutputDataArrays(false);
      ny = OutputDataArrayCount();
      if (ny > MaxABCDoutputs)
        return Fail(Format("Number of ABCD model outputs (=%d) exceeds maximum (=%d)",
                           {ny, MaxABCDoutputs}));
      std::vector<double> x0, y0, xp, yp, xm, ym;
      if (!Measure(x0, y0)) return false;
      New->N_ABCDstates = ns;
      New->N_ABCDoutputs = ny;
      for (const auto& S : Shafts) New->ShaftIDs.push_back(S->ID);
      New->OutputNames.assign(OutputDataNames.begin(), OutputDataNames.begin() + ny);
      New->OutputUnits.assign(OutputDataUnits.begin(), OutputDataUnits.begin() + ny);
      New->PowerSettingComp = Ctrl.CompNameText();
      New->CentralDifferences = GenerateABCDperturbtype != 0;
      New->fdxdot = fdxdot_ABCD;
      New->fdu = fdu_ABCD;
      New->PointComment = OriginalCalcMode == cmStStSeries
                              ? "St.St. Series point " + FloatToStr(TransTime)
                              : std::string("Steady State");
      const bool Central = GenerateABCDperturbtype != 0;

      // Column q of a response: the solution with the perturbation Apply(+1) against the one with
      // Apply(-1) (central differences) or the unperturbed one, Step being the size of
      // Apply(+1). Dx gets the states' response, Dy the outputs'.
      const auto Column = [&](int q, const auto& Apply, double Step, const std::string& What,
                              Dmatrix& Dx, Dmatrix& Dy) -> bool {
        Apply(1.0);
        if (!Solve(What) || !Measure(xp, yp)) return false;
        double d = Step;
        if (Central) {
          Apply(-1.0);
          d = 2 * Step;
          if (!Solve(What + " 2") || !Measure(xm, ym)) return false;
        } else {
          xm = x0;
          ym = y0;
        }
        for (int i = 1; i <= ns; ++i)
          Dx(q, i) = (xp[std::size_t(i - 1)] - xm[std::size_t(i - 1)]) / d;
        for (int k = 1; k <= ny; ++k)
          Dy(q, k) = (yp[std::size_t(k - 1)] - ym[std::size_t(k - 1)]) / d;
        return true;
      };

      // Inverse of A and C A^-1, one column per imposed acceleration.
      for (int q = 1; q <= ns; ++q)
        if (!Column(q, [&](double Sign) { SetAccelerations(q, Sign * fdxdot_ABCD); },
                    fdxdot_ABCD, "Ainv", New->Ainv_ABCD, New->CAinv_ABCD))
          return false;
      SetAccelerations(0, 0);
      New->A_ABCD = New->Ainv_ABCD;
      if (!MatrixInversion(New->A_ABCD, ns)) return Fail("Cannot Invert Ainv_ABCD matrix to A_ABCD");

      // -A^-1 B and dy/du, one column per input step.
      New->N_ABCDinputs = NABCDinputs;
      for (int q = 1; q <= NABCDinputs; ++q) {
        const double du = u0[q - 1] * fdu_ABCD;
        if (!Column(q, [&](double Sign) { SetInputs(q, Sign * du); }, du, "AinvB",
                    New->minAinvB_ABCD, New->dydu_ABCD))
          return false;
      }
      SetInputs(0, 0);

      // B = -A (-A^-1 B), C = (C A^-1) A, D = dy/du - C (-A^-1 B); the matrices are stored
      // transposed, which the product routine expects.
      const int nu = NABCDinputs;
      New->B_ABCD = MultiplyMatrices(New->A_ABCD, New->minAinvB_ABCD, -1, ns, ns, nu);
      New->C_ABCD = MultiplyMatrices(New->CAinv_ABCD, New->A_ABCD, 1, ns, ny, ns);
      New->Cdxdu_ABCD = MultiplyMatrices(New->C_ABCD, New->minAinvB_ABCD, 1, ns, ny, nu);
      for (int j = 1; j <= nu; ++j)
        for (int i = 1; i <= ny; ++i)
          New->D_ABCD(j, i) = New->dydu_ABCD(j, i) - New->Cdxdu_ABCD(j, i);
      // A nearly singular A^-1 can overflow.
      for (const auto& [Name, M, Cols, Rows] :
           {std::tuple{"A", &New->A_ABCD, ns, ns}, std::tuple{"B", &New->B_ABCD, nu, ns},
            std::tuple{"C", &New->C_ABCD, ns, ny}, std::tuple{"D", &New->D_ABCD, nu, ny}})
        for (int j = 1; j <= Cols; ++j)
          for (int i = 1; i <= Rows; ++i)
            if (!std::isfinite((*M)(j, i)))
              return Fail(std::string("ABCD matrix ") + Name + "(" + std::to_string(i) + ", " +
                          std::to_string(j) + ") is not a finite number");
      return true;
    }();
  } catch (const std::exception& E) {
    Ok = Fail(std::string(E.what()) + " exception in GenerateABCD");
  }

  // ---- back to the point the model was at: no imposed accelerations, nominal inputs, the
  // states and errors of the run with their values and factorised Jacobian, solved again so that
  // every component holds that point once more.
  SetAccelerations(0, 0);
  SetInputs(0, 0);
  bool Back = DefineStatesAndErrors(OriginalCalcMode, Kept->StatesType);
  Transfer(true);
  try {
    Back = Back && CalcNewState(OriginalCalcMode, Show);
  } catch (const std::exception&) {
    Back = false;
  }
  if (!Back) CalcMode = Kept->CalcMode;
  FGeneratingABCD = false;
  PowersettComp = nullptr;
  ModelProgressBox.Label3Visible = false;
  ModelProgressBox.Hide();

  if (Ok && !Back) Ok = Fail("Cannot Reset state for ABCD at end" + Cause());
  if (!Ok) {
    SetSimerror(seABCD);  // the solution at the end has cleared it
    return false;
  }
  ABCD = std::move(New);
  return true;
}

// ---- the report ----------------------------------------------------------------------------------

namespace {

// A matrix entry: six significant digits, exponent always written, in a column of 14.
std::string Entry(double V) { return Format("%14s", {FormatFloat("0.00000E+00", V)}); }

}  // namespace

std::vector<std::string> TModelform::LinearModelReportLines() const {
  const TABCDModel& R = *ABCD;
  const int ns = R.N_ABCDstates, nu = R.N_ABCDinputs, ny = R.N_ABCDoutputs;
  std::vector<std::string> L;
  L.push_back("Linear state-space model   dx/dt = A x + B u,   y = C x + D u");
  L.push_back("at: " + R.PointComment + (CaseIDforOutput().empty() ? "" : ", case " + CaseIDforOutput()));
  L.push_back(R.CentralDifferences ? "Central differences (+ and - perturbation)"
                                   : "One-sided differences (against the unperturbed point)");
  L.push_back("Steps: rotor acceleration " + FloatToStr(R.fdxdot) + " x design speed /s, inputs " +
              FloatToStr(R.fdu) + " x their nominal value");
  L.emplace_back();
  // Every row and column is named: x1 .., u1 .., y1 .. with what they stand for.
  std::vector<std::string> X, U, Y;
  for (int i = 1; i <= ns; ++i) X.push_back("x" + std::to_string(i));
  for (int j = 1; j <= nu; ++j) U.push_back("u" + std::to_string(j));
  for (int k = 1; k <= ny; ++k) Y.push_back("y" + std::to_string(k));
  L.push_back("States x (relative rotor speeds):");
  for (int i = 0; i < ns; ++i)
    L.push_back(Format("  %-5s N/Ndes of shaft %s", {X[std::size_t(i)], R.ShaftIDs[std::size_t(i)]}));
  L.push_back("Inputs u (relative to their design values):");
  const std::string InputTexts[3] = {"Pt/Pt,des   ambient total pressure",
                                     "Tt/Tt,des   ambient total temperature",
                                     "Input1/Input1,des   power setting of " + R.PowerSettingComp};
  for (int j = 0; j < nu && j < 3; ++j) L.push_back(Format("  %-5s %s", {U[std::size_t(j)], InputTexts[j]}));
  L.push_back("Outputs y:");
  for (int k = 0; k < ny; ++k)
    L.push_back(Format("  %-5s %s %s", {Y[std::size_t(k)], R.OutputNames[std::size_t(k)],
                                         R.OutputUnits[std::size_t(k)]}));
  // One matrix: a title, a line of column names, one line per row (name, what it is, entries).
  const auto Matrix = [&](const std::string& Title, const std::vector<std::string>& Rows,
                          const std::vector<std::string>& RowTexts, const std::vector<std::string>& Cols,
                          const auto& Value) {
    std::size_t Width = 0;
    for (const std::string& T : RowTexts) Width = std::max(Width, Utf8Length(T));
    L.emplace_back();
    L.push_back(Title);
    std::string Head = std::string(6 + Width, ' ');
    for (const std::string& C : Cols) Head += Format("%14s", {C});
    L.push_back(Head);
    for (std::size_t r = 0; r < Rows.size(); ++r) {
      std::string Line = Format("  %-4s", {Rows[r]}) + RowTexts[r] +
                         std::string(Width - Utf8Length(RowTexts[r]), ' ');
      for (std::size_t c = 0; c < Cols.size(); ++c) Line += Entry(Value(int(r) + 1, int(c) + 1));
      L.push_back(Line);
    }
  };
  std::vector<std::string> StateTexts = R.ShaftIDs, OutputTexts = R.OutputNames;
  for (std::string& T : StateTexts) T = "dN/dt " + T;
  Matrix("A = d(dx/dt)/dx", X, StateTexts, X, [&](int i, int j) { return R.A(i, j); });
  Matrix("B = d(dx/dt)/du", X, StateTexts, U, [&](int i, int j) { return R.B(i, j); });
  Matrix("C = dy/dx", Y, OutputTexts, X, [&](int k, int j) { return R.C(k, j); });
  Matrix("D = dy/du", Y, OutputTexts, U, [&](int k, int j) { return R.D(k, j); });
  return L;
}

void TModelform::AddLinearModelReport(bool ClearFirst) {
  StartPointReport("LINEAR STATE-SPACE MODEL (ABCD)", ClearFirst);
  for (std::string& Line : LinearModelReportLines()) ReportLines.push_back(std::move(Line));
  AddReportSecurityMarking(true);
  ReportEditorVisible = true;
}

std::string TModelform::DefaultPowerSettingComp() const {
  // The power setting of an engine is what its (fuel) control commands: the first active control
  // on the panel that commands a component.
  for (const auto& P : FModelBox) {
    const auto* C = dynamic_cast<const TCtrlForm*>(P->Compform());
    if (C && !P->Deleted && C->ActiveCheckFld().Checked() && P->GetLinkedVyncomp(ltCtrlout))
      return C->CompNameText();
  }
  return {};
}

bool TModelform::ShowLinearModelReport() {
  // The model must stand at a converged steady-state point (a single point or a series' point) of
  // the loaded case; a design point, a transient or a failed point gives no linear model.
  if ((CalcMode != cmSteadyState && CalcMode != cmStStSeries) || !OD_States_and_Errors_Defined ||
      SimError() != seNone) {
    MessageDlg("The linear model (ABCD) is computed at a converged steady-state point.\r\n"
               "Run a steady-state point (or series) of the loaded case first.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  const bool WasEnabled = Enabled();
  SetEnabled(false);
  const bool Ok = GenerateABCDWithPowerSetting(CalcMode);  // answers every failure, never raises
  SetEnabled(WasEnabled);
  if (Ok) AddLinearModelReport(Options.ReportAutoClear);
  return Ok;
}

bool TModelform::GenerateABCDWithPowerSetting(TCalcMode Mode) {
  const TRunWriteRecord::TScope Run(*LoadedValues);
  const std::string Named = Options.ABCD.PowerSettingComp;
  if (TrimView(Named).empty()) Options.ABCD.PowerSettingComp = DefaultPowerSettingComp();
  const bool Ok = GenerateABCD(Mode);
  Options.ABCD.PowerSettingComp = Named;
  return Ok;
}

}  // namespace vyn
