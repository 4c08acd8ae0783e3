// The compressor's form, map, states and errors, outputs, measurements and report lines. The
// calculation is in comprcalc.cpp.
#include "components/turbo/compr.h"

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int CompressorHelpContext = 41200;
// Serves as an upper bound that practical input doesn't reach, for fields where only the lower
// bound matters.
constexpr double Huge = 1e300;

}  // namespace

TComprform::TComprform(TVyncomp* AOwner) : TTurbcompform(AOwner) {
  SetCaption("Compressor");
  SetHelpContext(CompressorHelpContext);
  SetCompNameText("Compressor");
  ID().SetText("c");

  Ndes().SetValue(16540);
  Nuserspec().SetValue(16540);
  ETAdes().SetValue(0.825);

  FPRdesFld = &Add<TNumFld>(&Design(), "PRdes");
  FPRdesFld->EditLabel().Caption = "Design pressure ratio";
  FPRdesFld->SetBounds(0, Huge);
  FPRdesFld->SetParType(ptPR);
  FPRdesFld->SetDecimals(4);
  FPRdesFld->SetValue(6.92);
  FHXratioNumFld = &Add<TNumFld>(&Design(), "HXratioNumFld");
  FHXratioNumFld->EditLabel().Caption = "Heat transfer fraction";
  FHXratioNumFld->SetCustomUnitStr("[-]");
  // CorrectCompression_with_Q multiplies the heat flux by this fraction, so the range 0 to 1 keeps
  // the share between none and all of it: 0.5 lets half of the heat raise the compression work.
  FHXratioNumFld->SetBounds(0, 1);
  FHXratioNumFld->SetValue(0.5);
  FHXratioNumFld->SetHint(
      "Fraction of the heat soakage and heat sink heat flux entering before the compression, and "
      "so affecting the compressor work;\r\nthe rest enters after the compression (the "
      "compression itself is adiabatic)");
  NoWErrEq().SetVisible(true);

  FWerrorNoteLabel = &Add<TLabel>(&MapTSheet(), "WerrorNoteLabel");
  FWerrorNoteLabel->SetCaption("NOTE: Disable massflow error equation in turbine!");
  FWerrorNoteLabel->SetVisible(false);

  BleedsTSheet().SetTabVisible(true);
  Owbleed().Parent()->SetVisible(true);

  FdPRperc = &Add<TNumFld>(&MapModGbox(), "dPRperc");
  FdPRperc->EditLabel().Caption = "Delta pressure ratio";
  FdPRperc->SetCustomUnitStr("[%]");
  // SetDeterioration turns the percentage into the factor 1 + value / 100, so -100 gives a factor
  // of 0 and 1000 gives 11. The lower bound keeps the factor from going negative.
  FdPRperc->SetBounds(-100, 1000);
  FdPRperc->SetValue(0);
  FdPRperc->SetTag(TagODCaseInput);

  FOsm = &Add<TCheckFld>(&OutpTSheet(), "Osm");
  FOsm->SetCaption("SM");
  FOsm->SetHint("Surge Margin");

  // The titles stand in the order in which ReadMap gets its results: flow, efficiency, pressure
  // ratio. CompressorMap() casts Map without a check, so the object created here must stay a
  // TCompressorMap.
  Map = std::make_unique<TCompressorMap>(
      TMaptype::mtCompressor, this,
      std::vector<std::string>{"Mass Flow", "Efficiency", "Pressure Ratio"},
      Map1ControlFrame().MapFileNameFld().Text(), "Compressor Map");
}

TCompressorMap& TComprform::CompressorMap() const { return static_cast<TCompressorMap&>(*Map); }

void TComprform::FormShow() {
  TTurbcompform::FormShow();
  FormActivate();
}

void TComprform::FormActivate() {
  const TModelform* M = Model();
  // Without a model the setting falls back to no confirmation. FormShow calls this too, so the
  // grid picks up the current model option each time the form is shown.
  BleedsGrid().SetConfirmDelete(M && M->Options.ConfirmGridRowDel);
}

void TComprform::InitializeMapControls() {
  TTurbcompform::InitializeMapControls();
  FWerrorNoteLabel->SetVisible(MapOption() != 0);
}

// ---- states and errors ----------------------------------------------------------------------------

bool TComprform::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TTurbcompform::DefineStatesAndErrors(Mode)) return false;
  TModelform* M = Model();
  // Index 0 means "not defined". Both are cleared before the model check, so that indices from an
  // earlier definition can't survive; Calc applies the beta state only when its index is at least
  // 1.
  istateBeta = ierror1 = 0;
  if (!M) return true;
  DefineSpeedState();
  // Beta is an unknown only with map option 0; otherwise Calc stays at the design beta. The flow
  // error below gives the solver the matching equation.
  if (MapOption() == 0) M->AddState(istateBeta, ShortIDstr(), "map beta value");
  // With the box checked ierror1 stays 0, and Calc tests the same box before it calls SetError.
  // The two conditions must stay alike, or an error would be written to an undefined index.
  if (!NoWErrEq().Checked()) M->AddError(ierror1, ShortIDstr(), "W-Wmap");
  return true;
}

bool TComprform::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TTurbcompform::DefineStatesAndErrorsDP(Mode)) return false;
  // The design point adds nothing; indices of an earlier off-design definition must not reach
  // the design-point states and errors of other components.
  istateBeta = ierror1 = 0;
  return true;
}

bool TComprform::SetStateFromData() {
  if (!TTurbcompform::SetStateFromData()) return false;
  TModelform* M = Model();
  if (!M) return true;
  SpeedStateFromData();
  // The state is beta relative to its design value, the inverse of what Calc does. With Betamap
  // 0.6 and a design beta of 0.5 the state is 1.2, and Calc gets 0.5 x 1.2 = 0.6 back.
  if (MapOption() == 0 && istateBeta > 0)
    M->State(istateBeta) = Divide(Betamap, Betamapdes().Value(), "Map design Beta value");
  return true;
}

// ---- deterioration ------------------------------------------------------------------------------

void TComprform::SetDeterioration(TCalcMode CalcMode) {
  TTurbcompform::SetDeterioration(CalcMode);
  const TModelform* M = Model();
  // In adaptive mode the pressure ratio factor is left as the base call leaves it, so the
  // percentage typed in the form doesn't overwrite it.
  if (M && M->AdaptiveModelMode) return;
  // The base has set every factor to 1 unless deterioration acts.
  if (Deteriorated().Checked() && CalcMode > cmDesign)
    Map->SFdeter[iSFpr] = 1 + FdPRperc->Value() / 100;
}

void TComprform::SaveDeterioration() {
  TTurbcompform::SaveDeterioration();
  // Inverse of the formula in SetDeterioration: a factor of 0.97 is stored as -3 %.
  FdPRperc->SetValue((Map->SFdeter[iSFpr] - 1) * 100);
}

// ---- outputs and measurements -------------------------------------------------------------------

void TComprform::OutputDataTo(TOutputTarget OutPutTarget) {
  TTurbcompform::OutputDataTo(OutPutTarget);
  const std::string Par = CompParID();
  if (Obetamap().Checked()) AddOutput(OutPutTarget, "Betamap", Par, Betamap, ptFraction);
  // CalcSurgeMargin sets NaN when no map was read, so this output can be NaN and is then not a
  // margin of zero.
  if (FOsm->Checked()) AddOutput(OutPutTarget, "SM", Par, SurgeMargin, ptPercent);
  if (Odeterioration().Checked())
    AddOutput(OutPutTarget, "dPR_det", RatioStr1, GetdPRperc(), ptPercent);
}

void TComprform::AddMeasurementsAndConditions() {
  TTurbcompform::AddMeasurementsAndConditions();
  const TUnitSystem Us = CompUnitSystem();
  // The health parameters that adaptive modelling adapts.
  const std::pair<const char*, int> Health[] = {{"Eta_is", iSFeta}, {"Wc", iSFwc}, {"PR", iSFpr}};
  for (const auto& [Name, Index] : Health)
    Conditions.Add(Name, std::make_unique<TParameter>(Name, Map->SFdeter[Index], ptFraction, Us));
}

// ---- report lines -------------------------------------------------------------------------------

void TComprform::DesignDataToLines(TStrings& Lines) {
  TTurbcompform::DesignDataToLines(Lines);
  TEditToLines(Lines, "Design pressure ratio", "PRdes", *FPRdesFld);
}

void TComprform::DeteriorationDataToLines(TStrings& Lines) {
  TTurbcompform::DeteriorationDataToLines(Lines);
  if (!Deteriorated().Checked()) return;
  TEditToLines(Lines, "Delta Pressure Ratio", "dPR [%]", *FdPRperc);
}

void TComprform::FormDataToLines(TStrings& Lines) {
  TTurbcompform::FormDataToLines(Lines);
  TNumGrid& G = BleedsGrid();
  // A lone row counts only if its cell in column 1 names a bleed type, so a grid with one untyped
  // row prints no bleed section. From two rows on the section is printed whatever the types are.
  const bool OneTyped =
      G.DataRowCount() == 1 && GetBleedType(Trim(G.Cells(1, G.FixedRows()))) != btNone;
  if (G.DataRowCount() <= 1 && !OneTyped) return;
  Lines.push_back(" ");
  Lines.push_back("Compressor Bleed flows:");
  Lines.push_back(ReportRule('-'));
  std::bitset<256> Columns;
  for (int c = 0; c <= 4; ++c) Columns.set(static_cast<std::size_t>(c));
  G.AddToLines(Lines, Columns, "  ", 14, true);
}

void TComprform::StateErrorInfoToLines(TStrings& Lines) {
  TTurbcompform::StateErrorInfoToLines(Lines);
  Lines.push_back(" ");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  // An index of 0 means this compressor has no speed state of its own, as when another component
  // on the shaft defined it, and the line is left out.
  if (istateN > 0) Lines.push_back(Format("State 1  %5d    %-s", {istateN, "rotor speed"}));
  if (MapOption() == 0)
    Lines.push_back(Format("State 2  %5d    %-s", {istateBeta, "map beta value"}));
  if (!NoWErrEq().Checked())
    Lines.push_back(Format("Error 1  %5d    %-s", {ierror1, "mass flow - map mass flow"}));
  Lines.push_back(ReportRule('-'));
}

// ---- published properties -----------------------------------------------------------------------

const TPublishedProperties* TComprform::PublishedProperties() const {
  // Built once, on the first call, and shared by all compressors for the rest of the run. The
  // captured form serves only to reach the base list, so the accessors must work on the form
  // passed to them and not on this one.
  static const TPublishedProperties Props = [this] {
    using T = TComprform;
    TPublishedProperties P = TPublishedProperties::Inherit(this->TTurbcompform::PublishedProperties());
    AddFieldProperty<T>(P, "_VGprEffect", &T::VGpreffect);
    // Reading goes through GetdPRperc, which also looks at the map, while writing goes to the form
    // field and is held within its bounds.
    P.AddFloat(
        "_dPRperc",
        [](const TVyncompform& F) { return static_cast<const T&>(F).GetdPRperc(); },
        [](TVyncompform& F, double V) { static_cast<T&>(F).dPRperc().SetValue_inside_MinMax(V); },
        "Double", [](const TVyncompform& F) -> TNumFld& { return static_cast<const T&>(F).dPRperc(); });
    AddFieldProperty<T>(P, "__ETAdes", &T::ETAdes);
    AddFieldProperty<T>(P, "__PRdes", &T::PRdes);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
