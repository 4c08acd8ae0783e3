/*
 * Sets the flow of a numbered bleed, either from the control's own input or from a schedule
 * against corrected rotor speed. The chosen kind of flow, mass flow or fraction, decides units and
 * captions; a click on it runs InitializeControlStates again, which sets fields and table columns
 * alike. The scheduled variant runs the base calculation, looks up shaft and compressor, derives
 * the corrected speed, reads the table, corrects the flow and stores it as the input the bleed
 * reads. The leakage factor SFleak is kept apart from that input and set by SetDeterioration.
 */
#include "components/controls/bldctrl.h"

#include <cmath>

#include "components/controls/ctrlfields.h"
#include "components/turbo/compr.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"

namespace vyn {

namespace {

constexpr int BldCtrlHelpContext = 42400;
constexpr int BldSchedHelpContext = 121000;
constexpr int NoShaftHelpContext = 86102;
constexpr int BlankShaftHelpContext = 86105;
constexpr int NoCompressorHelpContext = 85401;
constexpr double Huge = 1e300;
// Reference state of the corrections in TBldSchedForm::Calc: at exactly this pressure and
// temperature the factors are 1 and the scheduled value is used as it stands.
constexpr double Pstd = 101325;  // Pa
constexpr double Tstd = 288.15;  // K

}  // namespace

// ---- bleed control ----------------------------------------------------------------------------

TBldCtrlForm::TBldCtrlForm(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
  SetCaption("Bleed Control");
  SetHelpContext(BldCtrlHelpContext);
  SetCompNameText("Bleed Control");
  ID().SetText("bldc");
  // The order of the items matters: BleedCtrlAbsoluteFlow takes index 0 as a mass flow and
  // InitializeControlStates takes index 1 as a fraction.
  ModelOpt().SetItems({"Specify mass flow", "Specify fraction of flow"});
  ModelOpt().SetItemIndex(0);
  ModelOpt().SetVisible(true);
  ModelOpt().OnClick = [this](TControlBase*) { ModelOptClick(); };

  FBleedNr = &NewCtrlNumFld(*this, &General(), "BleedNr", "Bleed nr", ptNone, 0, -32768, 32767,
                            TagNotInCase, "");
  FBleedNr->SetDecimals(0);

  for (TNumFld* F : {&Input1(), &Input1des()}) {
    F->SetCustomUnitStr("");
    F->SetParType(ptMassflow);
    F->SetDecimals(4);
    F->SetBounds(-Huge, Huge);
    F->SetValue(0);
    F->SetVisible(true);
  }
  Input1().EditLabel().Caption = "W bleed";
  Input1des().EditLabel().Caption = "W bleed design";

  DeteriorationTSheet().SetTabVisible(true);
  // The range of -100 to 1000 % corresponds to an SFleak of 0 to 11.
  FLeakperc = &NewCtrlNumFld(*this, &DeteriorationTSheet(), "Leakperc", "Leakage ", ptPercent, 0,
                             -100, 1000, 0);
  FLeakperc->SetDecimals(2);

  Oinput1().SetCaption("W bleed flow or fraction");
  Oinput1cmd().SetCaption("Wbleed or fraction input (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  TTimeSeriesGrid& G = TransGrid();
  G.SetColCount(2);
  G.Columns()[0].Title().SetCaption("Time");
  G.Columns()[0].SetParType(ptTime);
  G.Columns()[1].Title().SetCaption("Bleed Air [kg/s]");
  G.Columns()[1].SetParType(ptMassflow);
}

void TBldCtrlForm::FormCreate() {
  TInpCtrlForm::FormCreate();
  Input1_Name = "Bldctrl";
  SFleak = 1;
}

const TPublishedProperties* TBldCtrlForm::PublishedProperties() const {
  // Built once, on the first call, and shared by all instances; that is why the accessors receive
  // the form as an argument instead of capturing this.
  static const TPublishedProperties P =
      TPublishedProperties::Inherit(TInpCtrlForm::PublishedProperties())
          .AddFloat(
              "__Wbleeddes",
              [](const TVyncompform& F) { return static_cast<const TBldCtrlForm&>(F).GetInput1des(); },
              [](TVyncompform& F, double V) { static_cast<TBldCtrlForm&>(F).SetInput1des(V); });
  return &P;
}

// Works from the general cause to the specific one: no bleed has the number, the bleed found is of
// another type, or another control with the same number is the one read. If none of these holds,
// the base class answers.
std::string TBldCtrlForm::BindsNothingWhy() const {
  const TModelform* M = OwningModelForm();
  if (!M) return TInpCtrlForm::BindsNothingWhy();
  const int Nr = static_cast<int>(std::lround(FBleedNr->Value()));
  const std::string Looks = IDstr() + " controls no bleed: ";
  const std::string Control = "\"" + std::string(Bleedtypename[btControl]) + "\"";
  // The bleed of that number a gas path component takes, and its type.
  const TGasiocompform* Taker = nullptr;
  TBleedtype Type = btNone;
  for (const auto& P : M->ModelBox()) {
    const auto* G = dynamic_cast<const TGasiocompform*>(P->Compform());
    if (!G || P->Deleted) continue;
    TNumGrid& Grid = G->BleedsGrid();
    for (int r = Grid.FixedRows(); r < Grid.RowCount(); ++r) {
      const TBleedtype T = GetBleedType(Trim(Grid.Cells(1, r)));
      if (T == btNone || std::lround(Grid.DValues(0, r)) != Nr) continue;
      // The first match is kept until a bleed of type btControl turns up, which then replaces it.
      // If number 3 is another type in one component and btControl in a later one, the later one
      // is reported, so a type mismatch is told only when no btControl bleed has the number.
      if (!Taker || T == btControl) {
        Taker = G;
        Type = T;
      }
    }
  }
  if (!Taker)
    return Looks + "no component has a bleed of its \"Bleed nr\" " + std::to_string(Nr) + " (" +
           Control + ")";
  if (Type != btControl)
    return Looks + "bleed nr. " + std::to_string(Nr) + " of " + Taker->IDstr() + " is \"" +
           std::string(Bleedtypename[Type]) + "\", not " + Control;
  // Reached only when a btControl bleed of this number exists, so the remaining question is which
  // control feeds it.
  if (const TVyncompform* Reads = TGasiocompform::BleedControlOfNr(*M, Nr); Reads != this)
    return Looks + "bleed nr. " + std::to_string(Nr) + " of " + Taker->IDstr() + " reads " +
           (Reads ? Reads->IDstr() : std::string("none")) +
           ", the last bleed control of that number on the panel";
  return TInpCtrlForm::BindsNothingWhy();
}

void TBldCtrlForm::InitializeControlStates() {
  TInpCtrlForm::InitializeControlStates();
  const bool Fraction = ModelOpt().ItemIndex() == 1;
  const char* Caption = Fraction ? "W fraction" : "W bleed";
  const TParType Kind = Fraction ? ptFraction : ptMassflow;
  // Both input fields and the value column of the time table must carry the same parameter type,
  // or one number would be read in different units.
  for (TNumFld* F : {&Input1(), &Input1des()}) {
    F->EditLabel().Caption = Caption;
    F->SetParType(Kind);
  }
  Input1des().SetCustomIDstring(std::string(Caption) + " des");
  TNumColumn& C = TransGrid().Columns()[1];
  C.Title().SetCaption(Caption);
  C.SetParType(Kind);
}

void TBldCtrlForm::ModelOptClick() {
  InitializeControlStates();
  const TModelform* M = OwningModelForm();
  // The warning is for a user changing the option in the open dialog while the control's output is
  // selected; at other times the states change silently.
  if (M && Showing() && Oinput1().Checked())
    CompMessageDlg(
        "Changing bleed type changes unit of Bldctrl output variable.\r\nThis will only be "
        "reflected in output table headers after\r\nrebuilding New output tables.",
        TMsgDlgType::mtWarning, mbOK, 0);
}

void TBldCtrlForm::SetDeterioration(TCalcMode CalcMode) {
  TInpCtrlForm::SetDeterioration(CalcMode);
  const TModelform* M = OwningModelForm();
  if (M && M->AdaptiveModelMode) return;  // adaptive modelling sets SFleak itself
  // A leakage of 5 % gives 1.05. At the design point, or with the box unchecked, the factor is 1,
  // which adds no leakage.
  SFleak = Deteriorated().Checked() && CalcMode > cmDesign ? FLeakperc->Value() / 100 + 1 : 1.0;
}

void TBldCtrlForm::SaveDeterioration() {
  TInpCtrlForm::SaveDeterioration();
  // The inverse of the formula in SetDeterioration: a factor of 1.05 goes back into the field as 5
  // %.
  FLeakperc->SetValue((SFleak - 1) * 100);
}

void TBldCtrlForm::AddMeasurementsAndConditions() {
  TInpCtrlForm::AddMeasurementsAndConditions();
  Conditions.Add("Leak", std::make_unique<TParameter>("Leak", SFleak, ptRatio, CompUnitSystem()));
}

void TBldCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TEditToLines(Lines, "Bleed flow number", "BleedNr", *FBleedNr);
  TInpCtrlForm::GeneralDataToLines(Lines);
}

// ---- bleed schedule ---------------------------------------------------------------------------

TBldSchedForm::TBldSchedForm(TVyncomp* AOwner) : TBldCtrlForm(AOwner) {
  SetCaption("Bleed Control Schedule");
  SetHelpContext(BldSchedHelpContext);
  SetCompNameText("Bleed Schedule");
  TTabSheet& Tab = Add<TTabSheet>(&PageControl1(), "ScheduleTab");
  Tab.SetCaption("Schedule");
  FShaftID = &NewCtrlShaftIDFld(*this, &Tab, "ShaftID", "shaft nr./suffix");
  // Column 0 holds the corrected speed that is looked up and column 1 the flow that GetBleed
  // reads.
  FBldSchedgrid = &NewScheduleGrid(*this, &Tab, "BldSchedgrid", "Bleed schedule (descending)",
                                   {{"Nc", ptPercent}, {"W bleed", ptMassflow}});
  FRGFNBleedOptions = &NewCtrlRadio(*this, &Tab, "RGFNBleedOptions", "Corrected rotor speed Nc",
                                    {"Shaft Nc  (1st component entry conditions)",
                                     "Corrected for ambient total conditions"});
  FRGFWBleedOptions = &NewCtrlRadio(
      *this, &Tab, "RGFWBleedOptions", "Scheduled mass flow options",
      {"Not corrected", "Corrected for component entry conditions",
       "Corrected to total ambient conditions"});
  FRGFWBleedOptions->SetHint(
      "Not corrected: the scheduled flow is the bleed flow\r\n"
      "Component entry: corrected for the compressor entry Pt and Tt\r\n"
      "Total ambient: corrected to the total (aircraft ram) conditions\r\n"
      "of the undisturbed flow upstream of the engine");
  // These options go through the same handler as the flow type because the caption of the flow
  // column depends on the correction chosen.
  for (TRadioGrpFld* R : {FRGFNBleedOptions, FRGFWBleedOptions})
    R->OnClick = [this](TControlBase*) { ModelOptClick(); };
  TransTabSheet().SetTabVisible(false);
}

void TBldSchedForm::InitializeControlStates() {
  TBldCtrlForm::InitializeControlStates();
  // Repeated after the base set-up so that the tab ends up hidden whatever that did: the input
  // comes from the schedule, not from a time table.
  TransTabSheet().SetTabVisible(false);
  TNumColumn& C = FBldSchedgrid->Columns()[1];
  if (ModelOpt().ItemIndex() == 1) {
    C.SetParType(ptFraction);
    C.Title().SetCaption("Wfraction");
  } else {
    C.SetParType(ptMassflow);
    C.Title().SetCaption(FRGFWBleedOptions->ItemIndex() != 0 ? "Wbld.corr" : "Wbleed");
  }
}

// Finds the place of Nc in the table first and then reads column 1 there; if the first step fails,
// the second is not tried.
bool TBldSchedForm::GetBleed(double& W, double Nc) {
  TSchedulePos Pos;
  return SchedulePos(*FBldSchedgrid, Nc, Pos, false) && ScheduleValue(*FBldSchedgrid, Pos, 1, W);
}

TComprform* TBldSchedForm::FindCompressor() const {
  const TModelform* M = OwningModelForm();
  if (!M) return nullptr;
  const long Nr = std::lround(BleedNr().Value());
  TComprform* Found = nullptr;
  // The loop does not stop at a match, so a later compressor in the calculation list replaces an
  // earlier one. Numbers are compared after rounding to whole ones, and without a match the result
  // is null.
  for (TVyncomp* C : M->CalcList) {
    auto* Compr = dynamic_cast<TComprform*>(C->Compform());
    if (!Compr) continue;
    TNumGrid& G = Compr->BleedsGrid();
    for (int r = G.FixedRows(); r < G.RowCount(); ++r)
      if (std::lround(G.DValues(0, r)) == Nr) Found = Compr;
  }
  return Found;
}

bool TBldSchedForm::Calc(TCalcMode Mode) {
  if (!TBldCtrlForm::Calc(Mode)) return false;
  TModelform* M = OwningModelForm();
  if (!M) return false;
  // Looked up at each evaluation, before the speeds are read from it further down; a null shaft
  // ends the calculation.
  Shaft = FindShaftOrTell(FShaftID->Text(), "", NoShaftHelpContext, BlankShaftHelpContext);
  if (!Shaft) return false;

  Compressor = FindCompressor();
  if (!Compressor) {
    const std::string Msg = "No compressor found for nr. " +
                            std::to_string(std::lround(BleedNr().Value())) + " Control Bleed in " +
                            "\r" + IDstr() + "\r" + "(Cancel to abort)";
    // Without the compressor there are no entry conditions to correct the flow with.
    if (FRGFWBleedOptions->ItemIndex() == 1) {
      CompMessageDlg(Msg, TMsgDlgType::mtError, mbOK | mbHelp, NoCompressorHelpContext);
      return false;
    }
    if (CompMessageDlg(Msg, TMsgDlgType::mtWarning, mbOK | mbCancel | mbHelp,
                       NoCompressorHelpContext) == mrCancel)
      return false;
  }

  const TAmbConditions* Amb = M->FlightConditions ? &M->FlightConditions->AmbConditions() : nullptr;
  double Nc = Shaft->Ncperc;
  // Speed in percent over the square root of the temperature ratio: 100 % at a total temperature
  // of 300 K gives about 98 %. Without flight conditions the ratio is 1 and the speed stays
  // uncorrected.
  if (FRGFNBleedOptions->ItemIndex() == 1)
    Nc = Shaft->Nperc / std::sqrt((Amb ? Amb->Tt : Tstd) / Tstd);

  double W = 0;
  // With fewer than two data rows the table is not read and W stays 0.
  if (FBldSchedgrid->DataRowCount() >= 2 && !GetBleed(W, Nc)) return false;

  switch (FRGFWBleedOptions->ItemIndex()) {
    case 1:
      // Turns a corrected flow into the actual one. At an entry pressure of 4 Pstd and an entry
      // temperature of 4 Tstd the factor is 4 / 2, so a scheduled 0.5 becomes 1.
      W *= (Compressor->In1.Pt / Pstd) / std::sqrt(Compressor->In1.Tt / Tstd);
      break;
    case 2:
      // The same conversion with the ambient totals; without flight conditions the scheduled flow
      // is left unchanged.
      if (Amb) W *= (Amb->Pt / Pstd) / std::sqrt(Amb->Tt / Tstd);
      break;
    default:
      break;
  }
  CheckFinite(W, "Scheduled bleed flow");

  if (Mode == cmDesign) {
    SetRunResult(Input1des(), W);
    // Takes its value from the design field, so it has to follow the line that stores W there.
    if (AutoResetToDesign()) Input1().SetValue(Input1des().Value());
    // The bleed reads this evaluation's flow, not the one the field held before it.
    Input1valdes = Input1valstst = Input1val = W;
  } else {
    ComputedInput1(Mode, W);
  }
  return true;
}

// Adds the two input fields that Calc fills to whatever the base class already counts as computed
// by the run.
bool TBldSchedForm::RunComputes(const TControlBase& Field) const {
  // The bleed flow follows from the schedule.
  return &Field == &Input1() || &Field == &Input1des() || TBldCtrlForm::RunComputes(Field);
}

}  // namespace vyn
