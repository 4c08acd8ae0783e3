// The combustor's emission indices, estimated after each converged point:
//   model 1  certification data at four power settings (take-off, climb out, approach, idle),
//            interpolated log-linearly at the actual reactor entry temperature, the NOx index
//            corrected for the pressure;
//   model 2  semi-empirical correlations relative to the design point (NOx also by a direct
//            correlation).
// Whatever the model, the NO2-equivalent index of the NO the equilibrium reactor produced.
// Indices in g per kg of fuel; the smoke number is dimensionless.
#include <algorithm>
#include <cmath>

#include "components/turbo/combustor.h"
#include "kernel/thermo/gasprops.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;
constexpr int ICAOtableHelpContext = 85501;
constexpr int ICAOcalcHelpContext = 85502;
constexpr double MolemassNO2 = 46.00554;  // kg/kmol

// Columns of the certification table.
enum : int { icMode, icWf, icTt3, icPt3, icEIhc, icEIco, icEInox, icSN, icCount };

// An emission index between two table rows at fraction f of the way from A to B: log-linear
// between positive values (the indices change by orders of magnitude over the power range), but
// linear where either is (practically) zero, whose logarithm does not exist; an index extrapolated
// that way stops at 0.
double InterpolateIndex(double A, double B, double f) {
  if (A >= Tiny && B >= Tiny) return std::exp(std::log(A) + (std::log(B) - std::log(A)) * f);
  return std::max(A + (B - A) * f, 0.0);
}

}  // namespace

void TCombustor::CreateEmissionControls() {
  FEmissionModelTypeRGrp = &NewRadio(FEmissionsTSheet, "EmissionModelTypeRGrp", "Emission Model",
                                     {"None", "Interpolation in ICAO table (Ynd correction method)",
                                      "Semi-empirical ratio- or direct prediction method"},
                                     0);
  FEmissionModelTypeRGrp->OnClick = [this](TControlBase*) { EmissionModelTypeRGrpClick(); };
  FEmissionNoteLabel = &Add<TLabel>(FEmissionsTSheet, "EmissionNoteLabel");
  FEmissionNoteLabel->SetCaption("NOTE: design emission index values are necessary for semi-empircal ratio method");
  TPageControl& Pages = Add<TPageControl>(FEmissionsTSheet, "EmissionsPageControl");
  auto Page = [this, &Pages](const char* Name, const char* Caption) {
    TTabSheet& P = Add<TTabSheet>(&Pages, Name);
    P.SetCaption(Caption);
    return &P;
  };
  auto Label = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    Add<TLabel>(Parent, Name).SetCaption(Caption);
  };

  // ---- ICAO table
  FICAOTSheet = Page("ICAOTSheet", "ICAO table");
  Label(FICAOTSheet, "ICAOLabel1", "Ynd emission model using ICAO data for SLS conditions");
  Label(FICAOTSheet, "ICAOLabel2",
        "Note: Fuel flows for information only: Use Vyn steady-state calculation method to obtain "
        "Pt3 and Tt3 values for each mode before using this method.");
  TGroupBox& TableGroup = Add<TGroupBox>(FICAOTSheet, "ICAOGroupBox");
  TableGroup.SetCaption("EI [g/kg] and Smoke nr. vs. Fuel flow [kg/s] data at 4 power settings:");
  FICAOgrid = &Add<TNumGrid>(&TableGroup, "ICAOgrid");
  TNumGrid& G = *FICAOgrid;
  G.SetFixedCols(1);
  G.SetColCount(icCount);
  G.SetRowCount(5);
  struct TCol {
    const char* Title;
    TParType Kind;
    const char* Format;
  };
  const TCol Cols[icCount] = {{"Mode       ", ptNone, ""},
                              {"Wf [kg/s]", ptMassflow, "###0.000##"},
                              {"Tt3 [K]", ptTemp, "###0.##"},
                              {"Pt3 [Pa]", ptPress, "###0"},
                              {"EI HC", ptCount, "###0.00##"},
                              {"EI CO", ptCount, "###0.00##"},
                              {"EI NOx", ptCount, "###0.00##"},
                              {"Smoke nr.", ptCount, "###0.00##"}};
  for (int c = 0; c < icCount; ++c) {
    TNumColumn& Col = G.Columns()[c];
    Col.Title().SetCaption(Cols[c].Title);
    if (Cols[c].Kind == ptNone) {
      Col.SetStringCol(true);
    } else {
      Col.SetParType(Cols[c].Kind);
      Col.SetCustomFormat(Cols[c].Format);
    }
  }
  int Row = 1;
  for (const char* Mode : {"TAKE-OFF", "CLIMB OUT", "APPROACH", "IDLE"}) G.SetCells(icMode, Row++, Mode);
  G.SetRowCountFixed(true);
  G.SetExtrapolate(true);
  TGroupBox& Inhibit = Add<TGroupBox>(FICAOTSheet, "InhibitExtrapolGroupBox");
  Inhibit.SetCaption("Inhibit extrapolation");
  FNoLowerExtrapolCheckFld = &Add<TCheckFld>(&Inhibit, "NoLowerExtrapolCheckFld");
  FNoLowerExtrapolCheckFld->SetCaption("Below lower Pt3");
  FNoUpperExtrapolCheckFld = &Add<TCheckFld>(&Inhibit, "NoUpperExtrapolCheckFld");
  FNoUpperExtrapolCheckFld->SetCaption("Above upper Pt3");
  FYndICAOcomment = &Add<TStringFld>(FICAOTSheet, "YndICAOcomment");
  FYndICAOcomment->SetText("YndICAOcomment");

  // ---- Semi-empirical
  FSemiEmpTSheet = Page("SemiEmpTSheet", "Semi-empirical");
  FNOxmethod = &NewRadio(FSemiEmpTSheet, "NOxmethod", "NOx",
                         {"Direct pred.", "Ratio (off-design) method"}, 0);
  FNOxmethod->SetItemIndex(1);
  Label(FSemiEmpTSheet, "SemiEmpLabel1", "EI CO     : always ratio method");
  Label(FSemiEmpTSheet, "SemiEmpLabel2", "EI UHC  : no semi-empirical method available");
  Label(FSemiEmpTSheet, "SemiEmpLabel3", "Smoke number : always ratio method");

  // ---- Design
  FEmisDesignTSheet = Page("EmisDesignTSheet", "Design");
  TGroupBox& DesGroup = Add<TGroupBox>(FEmisDesignTSheet, "DesEmissionsGroupBox");
  DesGroup.SetCaption("Design Point Emissions");
  DesGroup.SetHint("EI in [g/kg fuel]");
  auto DesEI = [this, &DesGroup](const char* Name, const char* Caption) {
    TNumFld& F = NewNumFld(&DesGroup, Name, Caption, ptRatio, 0, 0, 1.7e308, TagDPCaseInput);
    F.SetCustomUnitStr("[-]");
    return &F;
  };
  FEInoxdes = DesEI("EInoxdes", "EI  NOx");
  FEIcodes = DesEI("EIcodes", "EI CO");
  FEIuhcdes = DesEI("EIuhcdes", "EI UHC");
  FSNdes = DesEI("SNdes", "Smoke Number");
  EmissionModelTypeRGrpClick();
}

void TCombustor::EmissionModelTypeRGrpClick() {
  const int Model = FEmissionModelTypeRGrp->ItemIndex();
  FICAOTSheet->SetTabVisible(Model == emICAOtable);
  FSemiEmpTSheet->SetTabVisible(Model == emSemiEmpirical);
  FEmisDesignTSheet->SetTabVisible(Model == emSemiEmpirical);
}

bool TCombustor::CheckICAOtable() {
  ICAOtableValid = true;
  if (FEmissionModelTypeRGrp->ItemIndex() != emICAOtable) return true;
  try {
    TNumGrid& G = *FICAOgrid;
    for (int Col : {icTt3, icPt3})
      for (int r = 2; r <= 4; ++r) {
        const double Upper = G.DValues(Col, r - 1), Lower = G.DValues(Col, r);
        // (Written so that a NaN counts as a violation.)
        if (!(Upper >= Tiny && Lower >= Tiny && Lower < Upper)) {
          CompMessageDlg("ICAO emissions table Pt and Tt values zero or not descending in\r" +
                             IDstr() + "\r" + "emissions indices will not be calculated!",
                         TMsgDlgType::mtWarning, mbOK, ICAOtableHelpContext);
          ICAOtableValid = false;
          return true;
        }
      }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TCombustor::ICAOEmissionIndices() {
  if (!ICAOtableValid) {
    EIuhc = EIco = EInox = SN = -1;
    return true;
  }
  TNumGrid& G = *FICAOgrid;
  int r = 0;
  double f = 0;
  if (!G.GetInterpPars(icTt3, coDescending, CombustionIn.Tt, r, f)) return false;
  try {
    // Above take-off the fraction is negative, below idle above 1.
    if (FNoUpperExtrapolCheckFld->Checked() && f < 0) f = 0;
    if (FNoLowerExtrapolCheckFld->Checked() && f > 1) f = 1;
    auto Value = [&](int Col, int Row) { return G.DValues(Col, Row); };
    const double hc = InterpolateIndex(Value(icEIhc, r - 1), Value(icEIhc, r), f);
    const double co = InterpolateIndex(Value(icEIco, r - 1), Value(icEIco, r), f);
    // NOx at the design reactor entry pressure, then back to the actual one.
    const double Pref = CombustionInDes.Pt;
    auto NOxAtPref = [&](int Row) { return Value(icEInox, Row) * std::sqrt(Pref / Value(icPt3, Row)); };
    const double nox =
        InterpolateIndex(NOxAtPref(r - 1), NOxAtPref(r), f) / std::sqrt(Pref / CombustionIn.Pt);
    const double sn = Value(icSN, r - 1) + (Value(icSN, r) - Value(icSN, r - 1)) * f;
    for (double V : {hc, co, nox, sn})
      if (!std::isfinite(V)) throw std::runtime_error("not a number");
    EIuhc = hc;
    EIco = co;
    EInox = nox;
    SN = sn;
  } catch (const std::exception&) {
    CompMessageDlg("Error in ICAO/Ynd Emission calculation\r" + IDstr(), TMsgDlgType::mtError,
                   mbOK, ICAOcalcHelpContext);
    return false;
  }
  return true;
}

bool TCombustor::CalcEmissionIndices(TCalcMode Mode) {
  const int Model = FEmissionModelTypeRGrp->ItemIndex();
  if (Model != emICAOtable && Model != emSemiEmpirical) {
    EInox = EIco = EIuhc = SN = 0;
    return true;
  }
  if (Model == emICAOtable) {
    if (!ICAOEmissionIndices()) return false;
  } else if (Wf < Tiny) {
    // No fuel, no index per kg of it (the correlations have no value at a fuel-air ratio of 0).
    EInox = EIco = EIuhc = SN = 0;
  } else {
    const TGasconditions& In = CombustionIn;
    const TGasconditions& Des = CombustionInDes;
    const double P = In.Pt, T = In.Tt, W = In.W, FAR = Out1.FARat;
    if (FNOxmethod->ItemIndex() == 1) {
      const double p = P / 100000;
      TstoichNOX = 2281 * (std::pow(p, 0.009375) + std::pow(p, 0.055) * 0.000178 * (T - 298));
      EInox = FEInoxdes->Value() * std::exp(135000 / (1.987 * TstoichNOXdes)) /
              std::exp(135000 / (1.987 * TstoichNOX)) * (P / Des.Pt) * (Des.W / W) * (Des.Tt / T);
    } else {
      EInox = 26 * std::pow(P / 2983000, 0.4) * std::exp((1.8 * T - 1487.27) / 349.9) + 3.7;
    }
    // CO and smoke by the ratio to the design point.
    auto CO = [](double T, double P, double W, double FAR) {
      return std::pow(T, -3.22) * std::pow(P / 1000, -2.56) * std::pow(W, 1.43) *
             std::pow(FAR, 1.32);
    };
    auto Smoke = [](double T, double P, double W, double FAR) {
      return std::pow(T, -6.12) * std::pow(P / 1000, 5.9) * std::pow(W, -0.81) *
             std::pow(FAR, -0.07);
    };
    if (DesignMode(Mode)) {
      Kco = FEIcodes->Value() / CO(Des.Tt, Des.Pt, Des.W, FAR);
      Ksn = FSNdes->Value() / Smoke(Des.Tt, Des.Pt, Des.W, FAR);
    }
    EIco = Kco * CO(T, P, W, FAR);
    SN = Ksn * Smoke(T, P, W, FAR);
    // No semi-empirical model of unburnt hydrocarbons: none is reported, whatever the fuel.
    EIuhc = 0;
  }
  EINOxeq = Wf < Tiny ? 0
                      : Out1.Composition[gtNO] * Out1.W * MolemassNO2 /
                            SpeciesMolemass(gtNO) * 1000 / Wf;
  // (A zero entry flow puts the correlations out of their range.)
  for (double V : {EInox, EIco, EIuhc, SN, EINOxeq})
    if (!std::isfinite(V)) {
      CompMessageDlg("Emission index not a finite number in " + IDstr(), TMsgDlgType::mtError,
                     mbOK, 0);
      return false;
    }
  return true;
}

}  // namespace vyn
