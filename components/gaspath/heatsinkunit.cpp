/*
 * Models a lumped mass at one temperature that exchanges heat with its surroundings and with other
 * heat sinks, and gives the solver one state (temperature as a factor on a reference) and one
 * error (the heat balance). CalcInit copies the two tables into row records. In a pass,
 * CalcListBegin sets the temperature and clears the sums, Calc exchanges heat with other heat
 * sinks, and CalcListEnd adds external heat and storage and sets the error. Heat sinks write into
 * one another's sums, so these steps must not interleave between them. Flows are positive into the
 * heat sink; converged results return to the tables.
 */
#include "components/gaspath/heatsinkunit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "kernel/numerics/afquir.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/transfunc.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double Huge = 1e300;

// The control is created inside Form and returned by reference, so the caller can keep its address
// in a member. The lower bound is 0 for all these fields, so Default has to lie between 0 and Max.
TNumFld& AddNumFld(TOwnerControl& Form, TControlBase* Parent, const char* Name,
                   const char* Caption, TParType Kind, double Default, double Max) {
  TNumFld& F = Form.Add<TNumFld>(Parent, Name);
  F.EditLabel().Caption = Caption;
  F.SetBounds(0, Max);
  F.SetParType(Kind);
  F.SetValue(Default);
  return F;
}

TCheckFld& AddCheckFld(TOwnerControl& Form, TControlBase* Parent, const char* Name,
                       const char* Caption, bool Checked) {
  TCheckFld& C = Form.Add<TCheckFld>(Parent, Name);
  C.SetCaption(Caption);
  C.SetChecked(Checked);
  return C;
}

// A table column: title, kind (ptNone: none) and unit text of its own ("" for the kind's).
struct TColumnDef {
  const char* Title;
  TParType Kind;
  const char* Unit;
};

// Count must match the length of Defs. The column count is set before the loop because the loop
// indexes Columns(). A ptNone column gets no parameter type and shows just the unit text given, if
// there is one.
void SetupColumns(TNumGrid& G, const TColumnDef* Defs, int Count) {
  G.SetFixedCols(0);
  G.SetColCount(Count);
  G.SetRowCount(2);
  for (int c = 0; c < Count; ++c) {
    TNumColumn& Col = G.Columns()[c];
    Col.Title().SetCaption(Defs[c].Title);
    if (Defs[c].Kind != ptNone) Col.SetParType(Defs[c].Kind);
    if (*Defs[c].Unit) Col.SetCustomUnitStr(Defs[c].Unit);
  }
}

}  // namespace

THeatSinkform::THeatSinkform(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Heat Sink");
  SetCompNameText("Heat Sink");
  ID().SetText("hs");
  FTfirstguessNumFld = &AddNumFld(*this, &Design(), "TfirstguessNumFld", "Temperature 1st guess",
                                  ptTemp, 500, 100000);
  FQtotalNormFactorNumFld =
      &AddNumFld(*this, &General(), "QtotalNormFactorNumFld", "Q total error normalization factor",
                 ptQ, 1000, 1e9);
  FHeatSinkCpNumFld =
      &AddNumFld(*this, &General(), "HeatSinkCpNumFld", "Specific heat", ptCpS, 8, 100000);
  FHeatSinkMassNumFld =
      &AddNumFld(*this, &General(), "HeatSinkMassNumFld", "Effective mass", ptMass, 1, 1e9);
  // The default 0 means no temperature is imposed: InitTransient ignores values up to 1 and leaves
  // the state as it was.
  FTransInitTempNumFld = &AddNumFld(*this, &General(), "TransInitTempNumFld",
                                    "Transient initial temperature", ptTemp, 0, Huge);
  FEnabledCheckFld = &AddCheckFld(*this, &General(), "EnabledCheckFld", "Enabled", true);
  FEnabledCheckFld->OnClick = [this](TControlBase*) { SetDescrLabelCaption(); };

  // ---- external heat transfer
  FExtHXTSheet = &Add<TTabSheet>(&PageControl1(), "ExtHXTSheet");
  FExtHXTSheet->SetCaption("External heat transfer");
  FExtHXEnabledCheckFld = &AddCheckFld(*this, FExtHXTSheet, "ExtHXEnabledCheckFld",
                                       "Heat transfer to external ambient conditions enabled",
                                       false);
  FExtHXNumGrid = &Add<TNumGrid>(FExtHXTSheet, "ExtHXNumGrid");
  // The position in this array is the column number used as a literal elsewhere: in the read-only
  // rules, the expression columns, PrepareTables and WriteResults. Inserting or moving a column
  // means renumbering all of those, for example 20 for Q_total and 21 for the user-specified Q
  // box.
  static const TColumnDef ExtCols[22] = {
      {"External conditions", ptNone, ""}, {"Shaft suffix", ptNone, ""},
      {"T_ambient", ptTemp, ""},           {"A_ht", ptArea, ""},
      {"D_re / L_nu", ptLength, ""},       {"Rho_re", ptRho, ""},
      {"Mu_re", ptMu, ""},                 {"Re", ptNone, "[-]"},
      {"k_gas", ptNone, "[W/mK]"},         {"Cp_gas", ptCpS, ""},
      {"Pr", ptNone, "[-]"},               {"Nu expression", ptNone, ""},
      {"Nu", ptNone, "[-]"},               {"d_mat", ptLength, ""},
      {"k_mat", ptNone, "[W/mK]"},         {"h_conv", ptNone, "[W/m2K]"},
      {"Q_conv", ptQ, ""},                 {"Eps_rad", ptFraction, ""},
      {"T_wall", ptTemp, ""},              {"Q_rad", ptQ, ""},
      {"Q_total", ptQ, ""},                {"User spec Q", ptNone, ""}};
  SetupColumns(*FExtHXNumGrid, ExtCols, 22);
  // Condition name, shaft suffix and Nu expression are read as text through Cells(), the numeric
  // columns through DValues().
  for (int c : {0, 1, 11}) FExtHXNumGrid->Columns()[c].SetStringCol(true);
  FExtHXNumGrid->Columns()[21].SetCheckBoxCol(true);
  // Emissivity is a fraction, so 1 (a black body) is its upper limit.
  FExtHXNumGrid->Columns()[17].SetMax(1);
  // Re, Pr, Nu, h_conv, Q_conv, T_wall and Q_rad; Q_total too where no user gives it.
  FExtHXNumGrid->SetResultColumns({7, 10, 12, 15, 16, 18, 19});
  FExtHXComboBox = &Add<TComboBoxFld>(FExtHXTSheet, "ExtHXComboBox");
  // The word "Ambient" in the first item matters: PrepareTables and ExtHXNumGridCellReadOnly
  // search the cell text for it to tell flight conditions from custom ones. Rewording the item
  // breaks both.
  FExtHXComboBox->SetItems({"Ambient/Flight conditions", "Custom outside conditions"});

  // ---- other heat sinks
  FOtherHSTSheet = &Add<TTabSheet>(&PageControl1(), "OtherHSTSheet");
  FOtherHSTSheet->SetCaption("Other heat sinks");
  FHXtoOtherHSenabledCheckFld =
      &AddCheckFld(*this, FOtherHSTSheet, "HXtoOtherHSenabledCheckFld",
                   "Heat transfer to/from other Heat sinks enabled", false);
  FOtherHSHXNumGrid = &Add<TNumGrid>(FOtherHSTSheet, "OtherHSHXNumGrid");
  // As with the external table, these positions are used as literals: 1 is H, 2 is Q and 3 is the
  // box that makes Q an input.
  static const TColumnDef OtherCols[4] = {{"Other Heat Sink", ptNone, ""},
                                          {"H", ptNone, "[W/K]"},
                                          {"Q", ptQ, ""},
                                          {"User spec Q", ptNone, ""}};
  SetupColumns(*FOtherHSHXNumGrid, OtherCols, 4);
  FOtherHSHXNumGrid->Columns()[0].SetStringCol(true);
  FOtherHSHXNumGrid->Columns()[3].SetCheckBoxCol(true);
  FOtherHSComboBox = &Add<TComboBoxFld>(FOtherHSTSheet, "OtherHSComboBox");
  for (TNumGrid* G : {FExtHXNumGrid, FOtherHSHXNumGrid})
    G->OnCellChange = [this, G](TControlBase*, int ACol, int ARow, int, int) {
      // Read-only is a property of a whole column, while the rule depends on the row too, so it is
      // worked out again whenever another cell is entered. Indexes outside the table are ignored
      // before they can reach Columns().
      if (ACol < 0 || ACol >= G->ColCount()) return;
      G->Columns()[ACol].SetReadOnly(G == FExtHXNumGrid ? ExtHXNumGridCellReadOnly(ACol, ARow)
                                                        : OtherHSHXNumGridCellReadOnly(ACol, ARow));
    };
  FExtHXComboBox->SetNoSaveWrite(true);  // pickers, not data
  FOtherHSComboBox->SetNoSaveWrite(true);
  BindTablePicker(*FExtHXComboBox, *FExtHXNumGrid, 0, {});
  BindTablePicker(*FOtherHSComboBox, *FOtherHSHXNumGrid, 0, {});

  // ---- output
  auto Out = [this](const char* Name, const char* Caption) {
    return &AddCheckFld(*this, &OutpTSheet(), Name, Caption, false);
  };
  // These boxes select what OutputDataTo writes; they have no influence on the calculation.
  FOtheatsink = Out("Otheatsink", "Heat sink");
  FOTwallext = Out("OTwallext", "External wall");
  FOqdyn = Out("Oqdyn", "Q dynamic");
  FOqext = Out("Oqext", "Q external");
  FOqextconvcond = Out("Oqextconvcond", "Qext conv/cond");
  FOqextrad = Out("Oqextrad", "Qext radiation");
  FOqexths = Out("Oqexths", "Q external heat sinks");
}

THeatSinkform::~THeatSinkform() = default;

void THeatSinkform::FormCreate() {
  TVynmodelcompform::FormCreate();
  // Inputs that may be expressions over the model's parameters.
  auto Expression = [this](TNumColumn& Col) {
    Col.OnExprCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                     bool& CheckOK, bool& VarIsNull) {
      NumFldExprCheckVariable(Sender, Sname, CheckOK, VarIsNull);
    };
  };
  for (int c : {2, 3, 4, 5, 6, 13, 14, 17, 20}) Expression(FExtHXNumGrid->Columns()[c]);
  for (int c : {1, 2}) Expression(FOtherHSHXNumGrid->Columns()[c]);
  // k_gas and k_mat have no parameter type in the column table, so their units do not come from
  // one. They start in SI, and the handler sets them again when the unit system changes.
  for (int c : {8, 14}) {
    TNumColumn& Col = FExtHXNumGrid->Columns()[c];
    SetConductivityUnits(Col, usSI);
    Col.OnUnitSystemChange = [](TNumColumn* Sender) {
      SetConductivityUnits(*Sender, Sender->UnitSystem());
    };
  }
}

void THeatSinkform::FormShow() {
  TVynmodelcompform::FormShow();
  // Filled at show time rather than in the constructor, so the list can follow the components then
  // in the model.
  SetComboBoxList_with_CnameList_and_class<THeatSinkform>(*FOtherHSComboBox, false, false, false,
                                                          true);
}

void THeatSinkform::SetDescrLabelCaption() {
  TVynmodelcompform::SetDescrLabelCaption();
  if (!Owner()) return;
  // The label with tag 2 serves as the disabled mark: an X when the box is visible and unchecked,
  // otherwise blank. The Enabled box calls this on each click to keep the mark current.
  for (const auto& L : Owner()->Labels())
    if (L->Tag == 2)
      L->Caption = FEnabledCheckFld->Visible() && !FEnabledCheckFld->Checked() ? "X" : "";
}

bool THeatSinkform::ExtHXNumGridCellReadOnly(int ACol, int ARow) const {
  // The condition name and the user Q box stay editable in any row, because they decide what the
  // other cells of the row allow.
  if (ACol == 0 || ACol == 21) return false;
  const TNumGrid& G = *FExtHXNumGrid;
  if (ARow < G.FixedRows()) return true;
  const bool Empty = TrimView(G.Cells(0, ARow)).empty();
  const bool User = G.CheckedStatus(21, ARow);
  switch (ACol) {
    case 2: case 5: case 6: case 9:
      // For ambient rows these four cells (T_ambient, Rho_re, Mu_re, Cp_gas) are filled from the
      // flight conditions by WriteResults, so typed values would be overwritten.
      return User || Empty || G.Cells(0, ARow).find("Ambient") != std::string::npos;
    case 7: case 10: case 12: case 15: case 16: case 18: case 19:
      return true;
    case 20:
      // Q_total is the reverse of the other inputs: open when the user gives Q, a result when not.
      return !User || Empty;
    default:
      return User || Empty;
  }
}

bool THeatSinkform::OtherHSHXNumGridCellReadOnly(int ACol, int ARow) const {
  const TNumGrid& G = *FOtherHSHXNumGrid;
  if (ACol == 0 || ACol == 3) return false;
  if (ARow < G.FixedRows()) return true;
  const bool Empty = TrimView(G.Cells(0, ARow)).empty();
  const bool User = G.CheckedStatus(3, ARow);
  // H and Q exclude each other: with the box checked Q is the input and H is locked, without it H
  // is the input and Q is a result.
  return ACol == 1 ? User || Empty : !User || Empty;
}

// ---- states, errors and the run -------------------------------------------------------------------

bool THeatSinkform::DefineStatesAndErrors(TCalcMode /*Mode*/) {
  TModelform* M = OwningModelForm();
  if (!M) return false;
  // One state is paired with one error, so the heat sink adds as many equations as unknowns. The
  // state is a factor on Tdes_heatsink, not a temperature.
  M->AddState(istateT, ShortIDstr(), "T heatsink");
  M->AddError(ierrorQ, ShortIDstr(), "Q sum");
  return true;
}

bool THeatSinkform::DefineStatesAndErrorsDP(TCalcMode Mode) { return DefineStatesAndErrors(Mode); }

bool THeatSinkform::CalcInit() {
  if (!TVynmodelcompform::CalcInit()) return false;
  // Index 0 stands for "not registered": later code tests for > 0 before touching the model's
  // states or errors. The transfer function index uses -1 for the same purpose, since 0 is a valid
  // position there.
  istateT = ierrorQ = 0;
  HeatSinkTFnr = -1;
  FErrLoc = IDstr();
  FIterLoc = FErrLoc + " Heat sink iteration";
  if (TModelform* M = OwningModelForm()) {
    M->TransFunctions.push_back(std::make_unique<TTimederiv>());
    HeatSinkTFnr = static_cast<int>(M->TransFunctions.size()) - 1;
  }
  PrepareTables();
  return true;
}

// Takes a snapshot of both tables, so a pass works on plain numbers and not on grid cells. Edits
// made afterwards have no effect until this runs again. Row keeps the grid row, since blank rows
// are skipped and the position in the vector can differ.
void THeatSinkform::PrepareTables() {
  FOtherRows.clear();
  FExtRows.clear();
  FTablesPrepared = true;
  const TModelform* M = OwningModelForm();
  TNumGrid& O = *FOtherHSHXNumGrid;
  for (int r = O.FixedRows(); r < O.RowCount(); ++r) {
    TOtherRow R;
    R.Row = r;
    R.Name = Trim(O.Cells(0, r));
    if (R.Name.empty()) continue;
    // An unknown name, or one that belongs to another kind of component, gives null here. It is
    // reported by CalcQtoOtherHeatSinks, and just when that heat transfer is enabled.
    R.Other = M ? dynamic_cast<THeatSinkform*>(M->FindVyncompform(R.Name, this)) : nullptr;
    R.User = O.CheckedStatus(3, r);
    R.H = O.DValues(1, r);
    R.Quser = O.DValues(2, r);
    FOtherRows.push_back(std::move(R));
  }
  TNumGrid& E = *FExtHXNumGrid;
  for (int r = E.FixedRows(); r < E.RowCount(); ++r) {
    if (TrimView(E.Cells(0, r)).empty()) continue;
    TExtRow R;
    R.Row = r;
    R.Ambient = E.Cells(0, r).find("Ambient") != std::string::npos;
    R.User = E.CheckedStatus(21, r);
    R.ShaftID = Trim(E.Cells(1, r));
    R.Tamb = E.DValues(2, r);
    R.Aht = E.DValues(3, r);
    R.D = E.DValues(4, r);
    R.Rho = E.DValues(5, r);
    R.Mu = E.DValues(6, r);
    R.kgas = E.DValues(8, r);
    R.Cpgas = E.DValues(9, r);
    R.dmat = E.DValues(13, r);
    R.kmat = E.DValues(14, r);
    R.Eps = E.DValues(17, r);
    R.Quser = E.DValues(20, r);
    // The text is kept beside the compiled expression so that an error message can quote it.
    R.NuText = E.Cells(11, r);
    R.Nusselt.Compile(R.NuText);
    FExtRows.push_back(std::move(R));
  }
}

bool THeatSinkform::CalcListBegin(TCalcMode Mode) {
  if (!TVynmodelcompform::CalcListBegin(Mode)) return false;
  const TModelform* M = OwningModelForm();
  // Without a registered state the factor is 1, which puts the heat sink at its reference
  // temperature.
  const double State = M && istateT > 0 ? M->State(istateT) : 1.0;
  if (!HeatSinkEnabled()) {
    T_heatsink = 0;
  } else if (Mode == cmDesign && M && M->NstatesDP > 0) {
    // In design the reference itself moves with the state: a first guess of 500 and a state of 1.1
    // give 550 for both temperatures. Other modes keep the reference and scale it, so a state of
    // 0.9 then gives 495.
    Tdes_heatsink = FTfirstguessNumFld->Value() * State;
    T_heatsink = Tdes_heatsink;
  } else {
    T_heatsink = Tdes_heatsink * State;
  }
  // Q_from_otherhs_total has to be cleared here and not in Calc, because another heat sink's Calc
  // may already have added to it by the time this one's runs. The Qext sums are likewise only
  // added to later.
  Qtotal = Qext_total = Qext_conv = Qext_rad = Q_to_otherhs_total = Q_from_otherhs_total = Qdyn = 0;
  Heatfluxcount = 0;
  Twall_ext = T_heatsink;
  return true;
}

bool THeatSinkform::Calc(TCalcMode Mode) {
  if (!TVynmodelcompform::Calc(Mode)) return false;
  return CalcQtoOtherHeatSinks();
}

// Heat received minus heat stored, scaled by the normalization factor: with Qtotal 5200, Qdyn 5000
// and factor 1000 the error is 0.2. A factor of practically zero leaves the difference unscaled
// instead of dividing by it.
double THeatSinkform::NormalizedError() const {
  const double Factor = FQtotalNormFactorNumFld->Value();
  return Factor > 1e-14 ? (Qtotal - Qdyn) / Factor : Qtotal - Qdyn;
}

bool THeatSinkform::CalcListEnd(TCalcMode Mode) {
  if (!TVynmodelcompform::CalcListEnd(Mode)) return false;
  TModelform* M = OwningModelForm();
  // With no model or no registered error there is nothing to solve, which counts as success.
  if (!M || ierrorQ <= 0) return true;
  const double State = istateT > 0 ? M->State(istateT) : 1.0;
  if (!HeatSinkEnabled()) {
    // Gives the otherwise unused state an equation with the solution 1: a state of 1.05 yields an
    // error of -0.05.
    M->Error(ierrorQ) = 1 - State;  // held at its reference temperature
    return true;
  }
  if (FExtHXEnabledCheckFld->Checked()) {
    if (!CalcExternalQ()) return false;
    Qtotal += Qext_total;
    ++Heatfluxcount;
  }
  if (FHXtoOtherHSenabledCheckFld->Checked()) {
    // Added with a plus sign despite the name: Q_to_otherhs_total is counted positive into this
    // heat sink.
    Qtotal += Q_to_otherhs_total;
    ++Heatfluxcount;
  }
  // Links defined in other heat sinks set no flag here, so a non-zero sum is what shows that such
  // a link exists.
  if (std::abs(Q_from_otherhs_total) > 1e-14) {
    Qtotal += Q_from_otherhs_total;
    ++Heatfluxcount;
  }
  auto* Deriv = HeatSinkTFnr >= 0 && HeatSinkTFnr < static_cast<int>(M->TransFunctions.size())
                    ? dynamic_cast<TTimederiv*>(M->TransFunctions[std::size_t(HeatSinkTFnr)].get())
                    : nullptr;
  // The stored index is checked for range and for type before use, so a list that no longer holds
  // the derivative at that position ends in an error and not in a wrong object being used.
  if (!Deriv) throw Vynexception("Heat sink not initialised in " + FErrLoc);
  T_heatsinkdot = Deriv->FTimederiv(Mode, TTimeStep(M->dt), T_heatsink);
  // Stored heat is cp * m * dT/dt: with cp 0.5, mass 2 and 10 degrees per second it is 10 in
  // matching units. Heating up makes it positive, so it balances a positive Qtotal.
  Qdyn = FHeatSinkCpNumFld->Value() * T_heatsinkdot * FHeatSinkMassNumFld->Value();
  // Nothing exchanges heat with it: it stays at its reference temperature.
  const double E = Heatfluxcount < 1 ? 1 - State : NormalizedError();
  // Stops a NaN or infinity before it enters the model's error vector.
  if (!std::isfinite(E)) throw Vynexception("Heat sink Q sum is not a number in " + FErrLoc);
  M->Error(ierrorQ) = E;
  return true;
}

// Handles the links listed in this heat sink's own table and posts the opposite flow on each
// partner. It needs the partner's T_heatsink and cleared sums, so both must have been through
// CalcListBegin. A second call in the same pass would post the partner's share twice.
bool THeatSinkform::CalcQtoOtherHeatSinks() {
  Q_to_otherhs_total = 0;
  if (!FHXtoOtherHSenabledCheckFld->Checked()) return true;
  if (!FTablesPrepared) PrepareTables();
  for (TOtherRow& R : FOtherRows) {
    if (!R.Other) {
      CompMessageDlg(Format("Invalid heat sink component ('%s') specified in other heat "
                            "sink\r\nheat transfer table, row %d in %s",
                            {R.Name, R.Row, FErrLoc}),
                     TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    // The heat this heat sink takes is what the other one gives: with "User spec Q" both take the
    // given Q, so the pair conserves energy.
    const double q = R.User ? R.Quser : R.H * (R.Other->T_heatsink - T_heatsink);
    if (!std::isfinite(q)) {
      CompMessageDlg(Format("Cannot calculate Q to other heat sinks\r\nin %s", {FErrLoc}),
                     TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    R.Q = q;
    // With H = 2, the other at 600 and this one at 500, q is 200: this heat sink gains 200 and the
    // other gets -200.
    R.Other->Q_from_otherhs_total -= q;
    Q_to_otherhs_total += q;
  }
  return true;
}

bool THeatSinkform::CalcExternalQ() {
  if (!FTablesPrepared) PrepareTables();
  for (TExtRow& R : FExtRows)
    if (!CalcExternalRow(R)) return false;
  return true;
}

// Works out one row: gas properties, then Re, Pr and Nu, the convection and conduction
// coefficients, the wall temperature and finally the heat. Re_ext, Pr_ext and Twall_ext are
// overwritten by each row, so after the table they hold the last row's values; R keeps those of
// its own row.
bool THeatSinkform::CalcExternalRow(TExtRow& R) {
  TModelform* M = OwningModelForm();
  auto Fail = [this](const std::string& Text, TMsgDlgButtons Buttons, int HelpCtx) {
    CompMessageDlg(Text, TMsgDlgType::mtError, Buttons, HelpCtx);
    return false;
  };
  const TShaft* Shaft = M && !R.ShaftID.empty() ? M->GetShaftbyID(R.ShaftID) : nullptr;
  // An empty suffix is valid and means no rotation, so just a non-empty one that finds no shaft is
  // an error.
  if (!Shaft && !R.ShaftID.empty())
    return Fail(Format("No or invalid shaft nr. or suffix (%s) specified in\r\nexternal heat "
                       "transfer row %d in %s\r\n(for no shaft, no rotation, make Shaft nr. cell "
                       "empty\r\n and use (natural convection) Nusselt expression without Re)",
                       {R.ShaftID, R.Row, FErrLoc}),
                mbOK | mbHelp, 0);
  // Exceptions from the property functions or the Nu expression, and the finite check at the end,
  // become one message that names the expression, and the row fails.
  try {
    if (R.Ambient) {
      if (!M || !M->FlightConditions)
        return Fail("No ambient/flight conditions for external heat transfer row " +
                        std::to_string(R.Row) + " in " + FErrLoc,
                    mbOK, 0);
      const TAmbConditions& A = M->FlightConditions->AmbConditions();
      // Ambient rows replace the table's values with those of the flight conditions; k_gas still
      // comes from the table. Density follows from the ideal gas law: 101325 Pa, 287 J/kgK and
      // 288.15 K give about 1.225 kg/m3.
      R.Tamb = A.Ts;
      R.Rho = A.Ps / NonZero(FR(A.Composition) * A.Ts, "Ambient temperature");
      R.Mu = DynViscosity_Mu(A.Ts, A.Composition);
      R.Cpgas = FCp(A.Ts, A.Composition);
    }
    const double N = Shaft ? Shaft->Nt : 0;  // rpm
    // A row with a given Q may leave the length at zero; Re is then 0 and convection is skipped
    // below.
    if (R.User && std::abs(R.D) < 1e-14) {
      Re_ext = 0;
    } else {
      // Speed is omega * D / 2: D = 0.2 m at 3000 rpm gives 31.4 m/s. With density 1.2 and
      // viscosity 1.8e-5 that makes Re about 4.2e5. Without a shaft N is 0, so Re is 0 as well.
      const double V = R.D * (N * 2 * std::numbers::pi / 60) / 2;  // surface speed of a turning part
      Re_ext = std::abs(R.Mu) < 1e-14 ? 0 : R.D * V / R.Mu * R.Rho;
    }
    R.Re = Re_ext;
    // Pr = mu * cp / k, for example 1.8e-5 * 1005 / 0.025 = 0.72. A zero k_gas is accepted just
    // for a row with a given Q.
    Pr_ext = R.User && std::abs(R.kgas) < 1e-14 ? 0 : R.Mu * R.Cpgas / NonZero(R.kgas, "k_gas");
    R.Pr = Pr_ext;
    R.Nu = R.Nusselt.Value(Pr_ext, Re_ext);
    double hconv = 0, hcond = 0;
    if (!(R.User && std::abs(R.D) < 1e-14)) {
      if (std::abs(R.D) < 1e-14)
        return Fail("Characteristic length for Re or Nu (D_re/L_nu column)\r\nfor External heat "
                    "transfer must be >0\r\nin " +
                        FErrLoc,
                    mbOK, 0);
      // Nu = h * D / k solved for h: k 0.025, Nu 200 and D 0.2 give 25 W/m2K.
      hconv = R.kgas * R.Nu / R.D;
    }
    // A given Q needs no wall data, and without convection the conduction term is left out too.
    // For a calculated Q both thickness and conductivity are required.
    if (!(R.User && (std::abs(R.dmat) < 1e-14 || std::abs(hconv) < 1e-14))) {
      if (std::abs(R.dmat) < 1e-14 || std::abs(R.kmat) < 1e-14)
        return Fail("Wall thickness and material conductivity (d_mat and k_mat columns)\r\nfor "
                    "External heat transfer must both be >0\r\nin " +
                        FErrLoc,
                    mbOK, 0);
      // Conductance per unit of area: 20 W/mK through 0.01 m gives 2000 W/m2K.
      hcond = R.kmat / R.dmat;
    }
    R.hconv = hconv;
    // The outer wall: conduction from the heat sink = convection + radiation to the outside,
    //   hcond (Ths - Tw) = hconv (Tw - Tamb) + eps sigma (Tw^4 - Tamb^4).
    const double Ths = T_heatsink, Ta = R.Tamb;
    const double h = hcond + hconv;
    if (h < 1e-14) {
      Twall_ext = Ta;  // only a given Q gets here: the wall takes the outside temperature
    } else {
      // The balance rewritten as Tw = T0 - f * Tw^4. With hcond 2000, hconv 25, Ths 600, Ta 300
      // and no radiation, T0 is 1207500 / 2025 = 596.3.
      const double T0 = (R.Eps * StefanBoltzmann * std::pow(Ta, 4) + hcond * Ths + hconv * Ta) / h;
      const double f = R.Eps * StefanBoltzmann / h;
      if (f < 1e-14) {
        // With practically no radiation the equation is linear and T0 is the answer, so no
        // iteration is needed.
        Twall_ext = T0;
      } else {
        // The wall must lie between the outside and the heat sink temperature. Clamping to that
        // range keeps the fourth power from throwing a trial value far off when radiation is
        // strong.
        const double Lo = std::min(Ta, Ths), Hi = std::max(Ta, Ths);
        double X = (Ths + Ta) / 2;
        ResetAFQmem();
        // When the model may continue after errors the iteration's own report is switched off; a
        // failed iteration still fails the row.
        AFQmem.ReportError = !(M && M->Options.ContinueOnError);
        double m = 0;
        for (int Round = 1;; ++Round) {
          Twall_ext = std::clamp(T0 - f * std::pow(X, 4), Lo, Hi);
          // The residual is relative to the heat sink temperature, and its target is 0, where the
          // computed wall temperature equals the trial X.
          m = (Twall_ext - X) / NonZero(Ths, "Heat sink temperature");
          // A hundred times tighter than the accuracy of the model's own iteration; without a
          // model it is 0.01 * 0.001 = 1e-5.
          const double Tol = 0.01 * (M ? M->Options.IterOptions.Acrcy : 0.001);
          const int Code = AFQUIR(Twall_ext, m, 0, Tol, Round == 1 ? 0.95 : m, 40, FIterLoc, X);
          // Code 3 gives up and code 2 accepts Twall_ext; any other code goes round again with the
          // X that AFQUIR set. The loop has no limit of its own and relies on AFQUIR to return one
          // of the two.
          if (Code == 3) return false;
          if (Code == 2) break;
        }
      }
    }
    // Outside minus wall, so a hot heat sink loses heat as a negative number: area 0.5, Ta 300,
    // wall 593.7 and hconv 25 give about -3671.
    R.Qconv = R.Aht * (Ta - Twall_ext) * hconv;
    R.Twall = Twall_ext;
    R.Qrad = R.Aht * (std::pow(Ta, 4) - std::pow(Twall_ext, 4)) * StefanBoltzmann * R.Eps;
    // A given Q replaces the sum, while convection and radiation are still reported as calculated,
    // so the two need not add up to Q for such a row.
    R.Q = R.User ? R.Quser : R.Qconv + R.Qrad;
    // One NaN or infinity makes the whole sum non-finite, so a single test covers all five values.
    if (!std::isfinite(R.Q + R.Qconv + R.Qrad + R.Re + R.Pr))
      throw Vynexception("heat flow is not a number");
  } catch (const std::exception& E) {
    return Fail(Format("Cannot calculate Q heat sink from expression %s\r\nin %s",
                       {R.NuText, FErrLoc}) +
                    "\r\n(" + E.what() + ")",
                mbOK, 0);
  }
  // Reached only when the row succeeded, so a failed row adds nothing. The sums start from the
  // zeros set in CalcListBegin.
  Qext_total += R.Q;
  Qext_conv += R.Qconv;
  Qext_rad += R.Qrad;
  return true;
}

bool THeatSinkform::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TVynmodelcompform::CalcAdditionalOutput(Mode, Converged)) return false;
  // Values of an unconverged pass stay out of the tables.
  if (Converged && FTablesPrepared) WriteResults();
  return true;
}

// Both grids count as computed by the run because WriteResults fills cells in them.
bool THeatSinkform::RunComputes(const TControlBase& Field) const {
  return &Field == FExtHXNumGrid || &Field == FOtherHSHXNumGrid ||
         TVynmodelcompform::RunComputes(Field);
}

void THeatSinkform::WriteResults() {
  TNumGrid& O = *FOtherHSHXNumGrid;
  for (const TOtherRow& R : FOtherRows)
    if (!R.User && R.Row < O.RowCount()) O.SetDValues(2, R.Row, R.Q);
  TNumGrid& E = *FExtHXNumGrid;
  for (const TExtRow& R : FExtRows) {
    if (R.Row >= E.RowCount()) continue;
    if (R.Ambient) {
      const std::pair<int, double> Conditions[] = {{2, R.Tamb}, {5, R.Rho}, {6, R.Mu}, {9, R.Cpgas}};
      for (const auto& [Col, Value] : Conditions) E.SetDValues(Col, R.Row, Value);
    }
    const std::pair<int, double> Results[] = {{7, R.Re},     {10, R.Pr},    {12, R.Nu},
                                              {15, R.hconv}, {16, R.Qconv}, {18, R.Twall},
                                              {19, R.Qrad}};
    for (const auto& [Col, Value] : Results) E.SetDValues(Col, R.Row, Value);
    if (!R.User) E.SetDValues(20, R.Row, R.Q);
  }
}

bool THeatSinkform::InitTransient() {
  if (!TVynmodelcompform::InitTransient()) return false;
  const double T0 = FTransInitTempNumFld->Value();
  TModelform* M = OwningModelForm();
  // Temperatures up to 1 mean "not set", so the transient starts from the state already present.
  if (T0 <= 1 || !M) return true;
  T_heatsink = T0;
  if (istateT > 0 && Tdes_heatsink > 1e-14) {
    // The state is a factor, so T0 is divided by the reference: 300 on a reference of 600 gives
    // 0.5. The current, saved and converged copies are set together so that none of them still
    // holds the old temperature.
    const double S = T0 / Tdes_heatsink;
    M->State(istateT) = M->SavedState(istateT) = M->ConvState(istateT) = S;
  }
  if (HeatSinkTFnr >= 0 && HeatSinkTFnr < static_cast<int>(M->TransFunctions.size())) {
    TTransferfunction& D = *M->TransFunctions[std::size_t(HeatSinkTFnr)];
    // The derivative must start settled at T0; otherwise the jump from the earlier temperature to
    // T0 would count as a rate of change and give a false Qdyn.
    D.Varin = T0;
    D.SetSteadyState();
  }
  return true;
}

// ---- checks, outputs, report ----------------------------------------------------------------------

bool THeatSinkform::IsCrossLinkedtootherHeatSinks() {
  if (!HeatSinkEnabled() || !FHXtoOtherHSenabledCheckFld->Checked()) return false;
  const TModelform* M = OwningModelForm();
  if (!M) return false;
  TNumGrid& G = *FOtherHSHXNumGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    auto* Other = dynamic_cast<THeatSinkform*>(M->FindVyncompform(Trim(G.Cells(0, r)), this));
    if (!Other || !Other->HeatSinkEnabled() || !Other->FHXtoOtherHSenabledCheckFld->Checked())
      continue;
    TNumGrid& OG = *Other->FOtherHSHXNumGrid;
    for (int q = OG.FixedRows(); q < OG.RowCount(); ++q) {
      if (!SameText(Trim(OG.Cells(0, q)), Trim(CompNameText()))) continue;
      MessageDlg(Format("Heat sinks %s\r\n       and %s\r\n\r\nare cross-linked with External "
                        "heat transfer to other heat sink\" connections.\r\nThis is inconsistent "
                        "(causes doubling of heat flux)).\r\nDisable one of the links and model "
                        "the inter-heat sink\r\nheat transfer with a single connection specified "
                        "in one of the two\r\nconnecting heat sinks.",
                        {IDstr(), Other->IDstr()}),
                 TMsgDlgType::mtError, mbOK, 0);
      return true;
    }
  }
  return false;
}

bool THeatSinkform::CheckComponent(TCalcMode Mode) {
  if (!TVynmodelcompform::CheckComponent(Mode)) return false;
  // Finding a cross-link has already shown its message, so here it just fails the check.
  return !IsCrossLinkedtootherHeatSinks();
}

void THeatSinkform::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const TUnitSystem Us = CompUnitSystem();
  const std::string Par = CompParID();
  std::array<char, 64> Buf{};
  auto Add = [&](const TCheckFld& Box, std::string_view Name, double Value, TParType Kind) {
    if (!Box.Checked()) return;
    // Joins the name and the component's suffix in a fixed buffer, without building a string;
    // characters past 64 are dropped. The view handed on points into Buf, which the next Add
    // overwrites.
    std::size_t N = 0;
    for (std::string_view Part : {Name, std::string_view(Par)})
      for (char Ch : Part)
        if (N < Buf.size()) Buf[N++] = Ch;
    M->AddToOutput(OutPutTarget, std::string_view(Buf.data(), N), Value, Kind, Us);
  };
  Add(*FOtheatsink, "Theatsink", T_heatsink, ptTemp);
  Add(*FOTwallext, "Twall_ext", Twall_ext, ptTemp);
  Add(*FOqext, "Qext_total", Qext_total, ptQ);
  // Both parts are positive into this heat sink, so their sum is the net heat from links in its
  // own table and in those of others.
  Add(*FOqexths, "Qexths_total", Q_to_otherhs_total + Q_from_otherhs_total, ptQ);
  Add(*FOqextconvcond, "Qext_conv", Qext_conv, ptQ);
  Add(*FOqextrad, "Qext_rad", Qext_rad, ptQ);
  Add(*FOqdyn, "Qdynamic", Qdyn, ptQ);
}

void THeatSinkform::StatesAndErrors(const char* StateTag, const char* ErrorTag,
                                    TStrings& Lines) const {
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  // The tags passed in are padded to nine characters, the width of the "Name" column in the
  // heading; a tag of another length would shift the index out of line.
  Lines.push_back(Format(std::string(StateTag) + "%5d    %-s", {istateT, "Heat sink Temperature"}));
  Lines.push_back(Format(std::string(ErrorTag) + "%5d    %-s", {ierrorQ, "Heat sink Q sum"}));
  Lines.push_back(ReportRule('-'));
}

void THeatSinkform::StateErrorInfoToLines(TStrings& Lines) {
  TVynmodelcompform::StateErrorInfoToLines(Lines);
  StatesAndErrors("State    ", "Error    ", Lines);
}

void THeatSinkform::StateErrorDPInfoToLines(TStrings& Lines) {
  TVynmodelcompform::StateErrorDPInfoToLines(Lines);
  StatesAndErrors("StateDP  ", "ErrorDP  ", Lines);
}

}  // namespace vyn
