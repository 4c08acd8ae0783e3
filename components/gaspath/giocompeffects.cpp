// The effects a gas path component's options switch on: bleeds, heat soakage of the component's
// metal, volume dynamics of its gas, and heat transfer with heat sink components.
#include <algorithm>
#include <cmath>
#include <exception>

#include "components/gaspath/giocomp.h"
#include "components/gaspath/heatsinkunit.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/transfunc.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int IterationHelpContext = 81401;
constexpr int NegativeExitFlowHelpContext = 81408;
constexpr int VolDynFailureHelpContext = 81409;
constexpr int NoBleedControlHelpContext = 85401;
// Stands in for the infinite value that M Cm / (U AG) would take when U or the surface is zero. A
// large finite number keeps the division by zero out of the lag calculation.
constexpr double NoLagTimeConstant = 1e12;  // s: a metal that exchanges no heat

// The model's transfer function as a T; a Vynexception naming the component when the run did not
// create it (the option was off at CalcInit).
template <class T>
T& TransFunctionAs(TTransferfunction* F, const char* What, const std::string& Where) {
  // A dynamic_cast of a null pointer gives null, so a function that was not created and one of
  // another type both end in the same exception, and callers can use the returned reference
  // without a test.
  auto* Typed = dynamic_cast<T*>(F);
  if (!Typed) throw Vynexception(std::string(What) + " not initialised in " + Where);
  return *Typed;
}

}  // namespace

// ---- bleeds ---------------------------------------------------------------------------------------

bool TGasiocompform::AddBleeds() {
  // The rows are rebuilt from the grid on each call, but the model's bleed list is only appended
  // to here. A caller that prepares a run again has to start from an emptied list or the bleeds
  // are added twice.
  FBleedRows.clear();
  TModelform* M = Model();
  if (!M) return true;
  TNumGrid& G = *FBleedsGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    const TBleedtype Type = GetBleedType(Trim(G.Cells(1, r)));
    if (Type == btNone) continue;
    // The cell is read as a double, so the number is rounded: 2.6 becomes bleed 3. GivesBleed and
    // BleedControlOfNr round in the same way, and the three must agree for numbers to match.
    const int Nr = static_cast<int>(std::lround(G.DValues(0, r)));
    auto B = std::make_unique<TBleed>(this, Nr, Type, G.DValues(2, r), G.DValues(3, r),
                                      G.DValues(4, r));
    if (Type == btControl) {
      // A control bleed without a control component is not fatal. With OK the bleed is added with
      // a null CtrlForm; with Cancel the method returns false, and the bleeds of earlier rows are
      // already in the model's list by then.
      B->CtrlForm = dynamic_cast<IBleedControl*>(BleedControlOfNr(*M, Nr));
      if (!B->CtrlForm &&
          CompMessageDlg("No control found for nr. " + std::to_string(Nr) + " control Bleed in " +
                             "\r" + IDstr() + "\r" + "(Cancel to abort)",
                         TMsgDlgType::mtWarning, mbOK | mbCancel | mbHelp,
                         NoBleedControlHelpContext) == mrCancel)
        return false;
    }
    // Ownership passes to the model here. This component keeps only the row and the number, and
    // BleedOfRow finds the object again when it is needed, so no pointer is left dangling if the
    // model clears its list.
    M->Bleeds.push_back(std::move(B));
    FBleedRows.push_back({r, Nr});
  }
  return true;
}

// Finds the control component by its "BleedNr" field. Deleted panels, and forms that do not
// implement IBleedControl, are passed over; null comes back when no number matches, which
// AddBleeds turns into a warning.
TVyncompform* TGasiocompform::BleedControlOfNr(const TModelform& M, int Nr) {
  // The last one on the panel counts.
  TVyncompform* Found = nullptr;
  for (const auto& P : M.ModelBox()) {
    TVyncompform* F = P->Compform();
    if (!dynamic_cast<IBleedControl*>(F) || P->Deleted) continue;
    auto* NrFld = dynamic_cast<TNumFld*>(F->FindNumFld("BleedNr"));
    if (NrFld && std::lround(NrFld->Value()) == Nr) Found = F;
  }
  return Found;
}

// Reads the grid itself and not FBleedRows, so the answer follows the present cell contents and
// does not depend on AddBleeds having run.
bool TGasiocompform::GivesBleed(int Nr) const {
  TNumGrid& G = *FBleedsGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    if (GetBleedType(Trim(G.Cells(1, r))) != btNone && std::lround(G.DValues(0, r)) == Nr)
      return true;
  return false;
}

// Asks the gas path components on the panel, this one included, until one gives the bleed. Without
// a model there is nothing to search and the answer is true.
bool TGasiocompform::BleedGivenInModel(int Nr) const {
  const TModelform* M = Model();
  if (!M) return true;
  for (const auto& P : M->ModelBox())
    if (const auto* G = dynamic_cast<const TGasiocompform*>(P->Compform());
        G && !P->Deleted && G->GivesBleed(Nr))
      return true;
  return false;
}

// Adds the fractions that the components of the model take from one bleed, leaving out deleted
// ones. With 0.3 taken here and 0.5 elsewhere the result is 0.8; without a model it is this
// component's 0.3 alone.
double TGasiocompform::BleedFractionTakenInModel(int Nr) const {
  const TModelform* M = Model();
  if (!M) return BleedFractionTaken(Nr);
  double Sum = 0;
  for (const auto& P : M->ModelBox())
    if (const auto* G = dynamic_cast<const TGasiocompform*>(P->Compform()); G && !P->Deleted)
      Sum += G->BleedFractionTaken(Nr);
  return Sum;
}

// Null when the model has no such bleed or when it belongs to another component. The Comp test
// matters when two components use the same number: the lookup returns a single bleed, and just its
// owner may calculate and report it.
TBleed* TGasiocompform::BleedOfRow(const TBleedRow& R) const {
  const TModelform* M = Model();
  TBleed* B = M ? M->GetBleedbyNr(R.Nr) : nullptr;
  return B && B->Comp == this ? B : nullptr;
}

// The sums collect in a local object and reach the fields after the last row has succeeded. When a
// bleed fails, the fields still hold the totals of the previous complete calculation, not a
// partial sum.
bool TGasiocompform::CalcBleeds(TCalcMode Mode, const TGasconditions& FlowIn, double dH,
                                double dP, double EtaPolytropic) {
  TBleedSums Sums;
  for (const TBleedRow& R : FBleedRows) {
    TBleed* B = BleedOfRow(R);
    if (B && !B->CalcBleed(Mode, FlowIn, Acrcy(), Wbleedcommand, dH, dP, EtaPolytropic, Sums))
      return false;
  }
  Wtotbleed = Sums.Wtot;
  Weffbleed = Sums.Weff;
  WHbleed = Sums.WH;
  WRHbleed = Sums.WRH;
  dWHbleed = Sums.dWH;
  return true;
}

// ---- heat soakage -------------------------------------------------------------------------------

double TGasiocompform::HXFilmCoefficient(double FCdes, double CpRatio, double WRatio) {
  // The film coefficient follows the flow in either direction.
  return FCdes * CpRatio * std::pow(std::abs(WRatio), 0.8);
}

// Gives the metal's time constant M Cm / (U AG) and passes U and FC back. Design mode stores the
// reference flow and specific heat, so it must run before other modes. Example: FCdes 100, equal
// cp and half the design flow give FC = 100 * 0.5^0.8 = 57.4; with L 0.01 and K 20, U is 56.6;
// with AG 2, M 10 and Cm 500 the time constant is about 44 s.
double TGasiocompform::TmaterialTau(TCalcMode Mode, double W, double Tgas, double AG,
                                    double FCdes, double M, double Cm, double L, double K,
                                    const TGasComposition& Composition, double& Wgasdes,
                                    double& Cpgasdes, double& U, double& FC) {
  const double cp = FCp(Tgas, Composition);
  if (Mode == cmDesign) {
    Wgasdes = W;
    Cpgasdes = cp;
  }
  // The film coefficient scales from the design point of the flow the caller passed: flow 2 has
  // references of its own.
  if (std::abs(Wgasdes) < 1e-14 || std::abs(Cpgasdes) < 1e-14)
    throw Vynexception(
        "Heat soakage needs the design point flow and specific heat (both > 0) in " + ErrLoc());
  FC = HXFilmCoefficient(FCdes, cp / Cpgasdes, W / Wgasdes);
  // At zero flow the film coefficient vanishes and 1 / FC below would divide by zero. U = 0 makes
  // the heat flow in CalcHeatSoak exactly zero.
  if (FC < 1e-14) {
    U = 0;
    return NoLagTimeConstant;
  }
  // The film and half the material length L are resistances in series, so U is lower than either
  // conductance alone.
  U = 1 / (1 / FC + L / (2 * NonZero(K, "Material thermal conductivity Kmtl")));
  // Without contact surface the metal exchanges no heat: no lag either.
  if (U * AG < 1e-14) return NoLagTimeConstant;
  return M * Cm / (U * AG);
}

void TGasiocompform::CalcHeatSoak(TCalcMode Mode, int TFnr, double W, double Tgas, double AG,
                                  double FCdes, double M, double Cm, double L, double K,
                                  const TGasComposition& Composition, double& Wgasdes,
                                  double& Cpgasdes, double& Tmat, double& Qht, double& Tau,
                                  double& U, double& FC) {
  // Cleared first because both the time constant and the function lookup can throw; the caller
  // then sees no heat flow instead of that of an earlier evaluation.
  Qht = 0;
  Tau = TmaterialTau(Mode, W, Tgas, AG, FCdes, M, Cm, L, K, Composition, Wgasdes, Cpgasdes, U,
                     FC);
  auto& Lag = TransFunctionAs<TFirstOrder>(TransFunction(TFnr), "Heat soakage", ErrLoc());
  const TModelform* Mdl = Model();
  // The metal temperature follows the gas temperature through a first order lag, whose state lives
  // in the model's transfer function TFnr. Flows that soak separately therefore need function
  // numbers of their own.
  Tmat = Lag.Ffirstorder(Mode, TTimeStep(Mdl ? Mdl->dt : 0), TTimeConstant(Tau), Tgas);
  // Positive when the metal is hotter than the gas, so the heat is added to the gas. With U AG =
  // 113, metal at 900 and gas at 850, Qht is 5650.
  Qht = U * AG * (Tmat - Tgas);
}

bool TGasiocompform::CalcHeatSoakageEffect(TCalcMode Mode, int TFnr, double W, double Tgas,
                                           double AG, double FCdes, double M, double Cm, double L,
                                           double K, TGasconditions& InCond,
                                           TGasconditions& OutCond, TGasconditions& AvgCond,
                                           double& Wgasdes, double& Cpgasdes, double& Tmat,
                                           double& Qht, double& Tau, double& U, double& FC) {
  // The exit enthalpy before soakage is the base of each round. Adding Qht to OutCond.H itself
  // would count the heat again in every round.
  const double H0 = OutCond.H;
  const double Tol = Acrcy();
  for (int Round = 1; Round <= 1000; ++Round) {
    const double Told = OutCond.Tt;
    CalcHeatSoak(Mode, TFnr, W, Tgas, AG, FCdes, M, Cm, L, K, AvgCond.Composition, Wgasdes,
                 Cpgasdes, Tmat, Qht, Tau, U, FC);
    // Outside transients, and when the entry flow is negligible or runs against the design
    // direction, the exit state is left alone. The test below then sees a change of zero and the
    // first round ends the iteration.
    if (Mode == cmTransient && InCond.W / Wgasdes > Tol) {
      OutCond.H = H0 + Qht / NonZero(OutCond.W, "Exit flow");
      double T = OutCond.Tt;
      if (!GetT(OutCond.H, OutCond.Composition, Tol, T, ErrLoc())) return false;
      // Taking the mean of old and new temperature damps the iteration. From 1000 towards 980 the
      // rounds give 990, 985, 982.5 and so on.
      OutCond.Tt = (T + Told) / 2;
    }
    if (std::abs(OutCond.Tt - Told) < 1000 * Tol) return true;
  }
  CompMessageDlg("No convergence in Heat sink effect iteration in \r\n" + ErrLoc(),
                 TMsgDlgType::mtError, mbOK | mbHelp, IterationHelpContext);
  return false;
}

// ---- volume dynamics ----------------------------------------------------------------------------

bool TGasiocompform::CalcVdynamics(TCalcMode Mode, int TderivFnrP, int TderivFnrU, double Vol,
                                   double Q, double Tin, double RHin, double Pin, double Win,
                                   double /*FARin*/, double Pout, double /*FARout*/,
                                   const TGasComposition& CompositionIn,
                                   const TGasComposition& CompositionOut, double& Tout,
                                   double& Hout, double& Wout, double& AMdot,
                                   bool AllowNegExitFlow) {
  // Missing transfer functions, impossible temperatures and failed property calls arrive as
  // exceptions. They end in a message and a false result, so nothing is thrown on to the caller
  // from this block.
  try {
    const TModelform* M = Model();
    const TTimeStep dt(M ? M->dt : 0);
    auto& dPdtF = TransFunctionAs<TTimederiv>(TransFunction(TderivFnrP), "Volume dynamics", ErrLoc());
    auto& dudtF = TransFunctionAs<TTimederiv>(TransFunction(TderivFnrU), "Volume dynamics", ErrLoc());
    // Pressure and composition of the gas in the volume: the means of entry and exit.
    const double P = (Pin + Pout) / 2;
    // Evaluated once, ahead of the loop, because the pressures do not change during the iteration.
    // The derivative of the internal energy depends on the exit temperature and has to be taken
    // again in each round.
    const double dPdt = dPdtF.FTimederiv(Mode, dt, P);
    const TGasComposition Mix = MixGasComposition(CompositionIn, CompositionOut, 1, 1);
    const double R = FR(Mix);
    const double a = dPdt * Vol / R;  // d(m T)/dt: mass stored as the pressure changes
    const double b = P * Vol / R;     // m T of the gas in the volume
    const double E = Win * RHin + Q;  // energy flowing in
    double Tx = Tout, Wx = Win;
    // The solver's memory is shared, so points left by an earlier iteration must be gone before
    // the first call here.
    ResetAFQmem();
    AFQmem.ReportError = !(M && M->Options.ContinueOnError);
    for (int Round = 1;; ++Round) {
      const double Tavg = (Tin + Tx) / 2;
      if (Tavg < 1e-14) throw Vynexception("gas temperature in the volume at or below 0 K");
      // The gas in the volume is compressed isentropically: dm/dt = V/(gamma R T) dP/dt.
      AMdot = a / (FGm(Tavg, Mix) * Tavg);
      // Mass stored in the volume is missing at the exit: with 10 flowing in and 0.2 being stored,
      // 9.8 leaves. Falling pressure makes AMdot negative and the exit flow larger than the entry
      // flow.
      Wx = Win - AMdot;
      const double RHx = RH(CompositionOut, Tx);
      const double u = RH(Mix, Tavg) - R * Tavg;  // internal energy of the gas in the volume
      const double dudt = dudtF.FTimederiv(Mode, dt, u);
      if (Wx < 1e-14) {
        AFQcode = 2;  // nothing leaves the volume: no exit temperature to find
        break;
      }
      // Energy balance of the volume: inflow, less the energy of the stored mass, less the change
      // of internal energy of the gas present, spread over the exit flow. b / Tavg is the mass in
      // the volume: P 1e6, Vol 0.1, R 287 and Tavg 800 give b = 348.4 and a mass of 0.436.
      const double Htarget = (E - AMdot * u - dudt * b / Tavg) / Wx;
      // Dividing by cp turns the enthalpy error into a temperature error, and dividing by Tavg
      // makes it relative. An error of 9200 with cp 1150 at 800 K counts as 0.01.
      Err = (Htarget - RHx) / Tavg / FCp(Tavg, Mix);
      dir = Round == 1 ? 0.99 : Err;
      AFQcode = AFQUIR(Tx, Err, 0, 0.01 * Acrcy(), dir, 40, FVolDynLoc, Tx);
      if (AFQcode >= 2) break;
    }
    if (AFQcode == 3) return false;
    // In the other modes the exit state passed in stays as it was. The iteration has still run, so
    // both derivative functions have been called with the current pressure and internal energy.
    if (Mode == cmTransient) {
      Wout = Wx;
      Tout = Tx;
      Hout = FH(Tx, CompositionOut);
    }
    // Must come before the sign test: a comparison with NaN is false, so a NaN flow would be
    // reported as a negative exit flow.
    if (!std::isfinite(Tout) || !std::isfinite(Wout) || !std::isfinite(AMdot))
      throw Vynexception("result is not a number");
    if (Wout >= 0 || AllowNegExitFlow) return true;
    CompMessageDlg(Format("Negative Exit flow (=%g) in vol. dyn. calculation in\r", {Wout}) +
                       ErrLoc(),
                   TMsgDlgType::mtError, mbOK | mbHelp, NegativeExitFlowHelpContext);
    return false;
  } catch (const std::exception& E) {
    CompMessageDlg("Error in vol. dyn. calculation in\r" + ErrLoc() + "\r\n(" + E.what() + ")",
                   TMsgDlgType::mtError, mbOK | mbHelp, VolDynFailureHelpContext);
    return false;
  }
}

// ---- heat sinks -----------------------------------------------------------------------------------

TGasiocompform::THeatSinkTable& TGasiocompform::HeatSinkTableOf(TNumGrid& Grid) {
  // One table per grid, recognised by the grid's address and made on first use. The tables are
  // held by pointer, so a reference returned earlier stays valid when the list grows.
  for (auto& T : FHeatSinkTables)
    if (T->Grid == &Grid) return *T;
  FHeatSinkTables.push_back(std::make_unique<THeatSinkTable>());
  FHeatSinkTables.back()->Grid = &Grid;
  return *FHeatSinkTables.back();
}

// Reads the input cells once and compiles the Nusselt expressions, so that evaluations need not
// parse the grid. Cell edits made afterwards have no effect while Prepared stays true.
void TGasiocompform::PrepareHeatSinkTable(THeatSinkTable& T) {
  T.Rows.clear();
  T.Prepared = true;
  TNumGrid& G = *T.Grid;
  const TModelform* M = Model();
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    THeatSinkRow Row;
    Row.Row = r;
    Row.Name = Trim(G.Cells(0, r));
    Row.User = G.CheckedStatus(17, r);
    // A row without a name is kept if its heat flow is given by the user, since such a row needs
    // no heat sink component.
    if (Row.Name.empty() && !Row.User) continue;
    if (M && !Row.Name.empty()) {
      TVyncompform* F = M->FindVyncompform(Row.Name, this);
      Row.Sink = dynamic_cast<THeatSinkform*>(F);
      // Keeps a component of the wrong type apart from one that does not exist. Neither raises an
      // error here; CalcQheatsink throws a message of its own for each.
      Row.NotAHeatSink = F && !Row.Sink;
    }
    Row.Aht = G.DValues(1, r);
    Row.Aflow = G.DValues(2, r);
    Row.Dre = G.DValues(3, r);
    Row.kgas = G.DValues(5, r);
    Row.dmat = G.DValues(9, r);
    Row.kmat = G.DValues(10, r);
    Row.Eps = G.DValues(13, r);
    Row.Quser = G.DValues(16, r);
    Row.Nusselt.Compile(G.Cells(7, r));
    T.Rows.push_back(std::move(Row));
  }
}

void TGasiocompform::WriteHeatSinkResults(THeatSinkTable& T) {
  TNumGrid& G = *T.Grid;
  for (const THeatSinkRow& R : T.Rows) {
    // The grid may have lost rows since the table was prepared; their results have no cell to go
    // to.
    if (R.Row >= G.RowCount()) continue;
    const std::pair<int, double> Cells[] = {{4, R.Re},      {6, R.Pr},         {8, R.Nu},
                                            {11, R.htotal}, {12, R.Qconvcond}, {14, R.Twall},
                                            {15, R.Qrad}};
    for (const auto& [Col, Value] : Cells) G.SetDValues(Col, R.Row, Value);
    // Column 16 is where PrepareHeatSinkTable reads the user's heat flow, so a user row's cell
    // must not be overwritten with a result.
    if (!R.User) G.SetDValues(16, R.Row, R.Q);
  }
}

void TGasiocompform::CalcQheatsink(TNumGrid& Grid, TGasconditions& AvgCond,
                                   const TGasconditions& /*InCond*/,
                                   const TGasconditions& /*OutCond*/, double& Q,
                                   bool AddToHeatSinks) {
  // Sums the heat flowing from the sinks into the gas, row by row, and leaves the details in the
  // rows for WriteHeatSinkResults. AvgCond is not only input: its Cp is set on the way.
  THeatSinkTable& T = HeatSinkTableOf(Grid);
  if (!T.Prepared) PrepareHeatSinkTable(T);
  Q = 0;
  for (THeatSinkRow& R : T.Rows) {
    if (R.NotAHeatSink)
      throw Vynexception(
          Format("Component %s is not of type HeatSink\r\nin %s", {R.Name, ErrLoc()}));
    if (!R.Sink && !R.User)
      throw Vynexception(
          Format("Heat sink component %s not found for calculating Q heat sink\r\nin %s",
                 {R.Name, ErrLoc()}));
    const bool Charged = R.Sink && R.Sink->HeatSinkEnabled();
    try {
      const TGasComposition& C = AvgCond.Composition;
      const double Tt = AvgCond.Tt;
      const double Mu = DynViscosity_Mu(Tt, C);
      const double Rho = AvgCond.Pt / NonZero(FR(C) * Tt, "Gas temperature");
      // A user row may leave its geometry and material cells at zero. Here and in the terms below
      // such a cell makes the term zero before NonZero is asked to divide by it; other rows must
      // have the values filled in.
      const double V = R.User && std::abs(R.Aflow) < 1e-14
                           ? 0
                           : AvgCond.W / NonZero(R.Aflow, "A_flow") / Rho;
      R.Re = Re_hs = Rho * R.Dre * V / NonZero(Mu, "Gas viscosity");
      AvgCond.Cp = FCp(Tt, C);
      R.Pr = Pr_hs = R.User && std::abs(R.kgas) < 1e-14
                         ? 0
                         : Mu * AvgCond.Cp / NonZero(R.kgas, "k_gas");
      R.Nu = R.Nusselt.Value(Pr_hs, Re_hs);
      const double hconv =
          R.User && std::abs(R.Dre) < 1e-14 ? 0 : R.Nu * R.kgas / NonZero(R.Dre, "D_re");
      const double u =
          R.User && std::abs(R.dmat) < 1e-14 ? 0 : R.kmat / NonZero(R.dmat, "d_mat");
      // Convection and conduction in series; either missing, no heat passes.
      R.htotal = std::abs(u) < 1e-14 || std::abs(hconv) < 1e-14 ? 0 : 1 / (1 / hconv + 1 / u);
      if (Charged) {
        // Example with htotal 50, u 200, Aht 2, sink at 900 and gas at 850: Qconvcond = 5000, and
        // the wall face is at 900 - 5000 / 2 / 200 = 887.5. Radiation starts from that wall
        // temperature, so it has to come last.
        const double Ths = R.Sink->T_heatsink;
        R.Qconvcond = R.htotal * R.Aht * (Ths - Tt);
        R.Twall = std::abs(u) < 1e-14 || std::abs(R.Aht) < 1e-14
                      ? Ths
                      : Ths - R.Qconvcond / R.Aht / u;
        R.Qrad = R.Eps * (std::pow(R.Twall, 4) - std::pow(Tt, 4)) * StefanBoltzmann * R.Aht;
      } else {
        R.Qconvcond = R.Twall = R.Qrad = 0;
      }
      if (!std::isfinite(R.Qconvcond + R.Qrad + R.Re + R.Pr))
        throw Vynexception("heat flow is not a number");
    } catch (const std::exception& E) {
      throw Vynexception(Format("Cannot calculate Q heat sink from expression %s\r\nin %s",
                                {R.Nusselt.Text(), ErrLoc()}) +
                         "\r\n(row " + std::to_string(R.Row) + ": " + E.what() + ")");
    }
    // A user's heat flow replaces the computed sum, although the other results of the row are
    // still calculated for display.
    R.Q = R.User ? R.Quser : R.Qconvcond + R.Qrad;
    // Heat given to the gas is taken from the sink, hence the minus sign. Each call with
    // AddToHeatSinks set charges the sink again, so trial calculations should leave it off.
    if (AddToHeatSinks && Charged) {
      ++R.Sink->Heatfluxcount;
      R.Sink->Qtotal -= R.Q;
    }
    Q += R.Q;
  }
}

}  // namespace vyn
