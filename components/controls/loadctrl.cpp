/*
 * Puts an external load on one shaft, as a torque whose power grows with speed plus a power that
 * does not depend on speed. The constructor turns the two generic inputs into torque and power,
 * each with its own table column. CalcInit drops the shaft pointer, the first Calc of the run
 * looks the shaft up by its identifier, and Calc then adds the load to the shaft's absorbed power.
 * CalcModelGlobalParameterSums forms the totals through the same pointer, and OutputDataTo reports
 * what it last stored.
 */
#include "components/controls/loadctrl.h"

#include "components/controls/ctrlfields.h"
#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"

namespace vyn {

namespace {

constexpr int LoadCtrlHelpContext = 42300;
constexpr int NoShaftHelpContext = 86102;
constexpr double Huge = 1e300;

}  // namespace

TLoadCtrlForm::TLoadCtrlForm(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
  SetCaption("Shaft load control form");
  SetHelpContext(LoadCtrlHelpContext);
  SetCompNameText("Shaft load control");
  ID().SetText("lc");
  FShaftID = &NewCtrlShaftIDFld(*this, &General(), "ShaftID", "Shaft nr./suffix");
  FShaftID->SetTag(TagNotInCase);

  auto Input = [](TNumFld& F, const char* Caption, TParType Kind, int Decimals) {
    F.EditLabel().Caption = Caption;
    F.SetCustomUnitStr("");
    F.SetParType(Kind);
    F.SetDecimals(Decimals);
    F.SetBounds(-Huge, Huge);
    F.SetValue(0);
    F.SetVisible(true);
  };
  Input(Input1(), "Torque", ptTorque, 3);
  Input(Input1des(), "Torque", ptTorque, 3);
  Input1des().SetCustomIDstring("Torque des");
  Input(Input2(), "Power", ptPower, 2);
  Input(Input2des(), "Power", ptPower, 2);
  Input2des().SetCustomIDstring("Power des");
  // A load absorbs power: the power is never negative (it is never a solver state either). The
  // torque may be one, and takes what the solver hands it; the series table, which the user
  // fills, takes no negative torque.
  Input2().SetBounds(0, Huge);
  Input2des().SetBounds(0, Huge);
  SeriesInput1Min = 0;
  InputStateOpt().SetHint(
      "Only the torque input can be used as a state\r\n(the power input is always user "
      "specified)");
  TimeConst2NumFld().SetVisible(true);

  TTimeSeriesGrid& G = TransGrid();
  G.SetColCount(3);
  G.SetMinStoredShape(3, 0);  // a stored table without the power column would drop its series
  const TScheduleColumn Cols[3] = {{"Time", ptTime}, {"Torque", ptTorque}, {"Power", ptPower}};
  for (int c = 0; c < 3; ++c) {
    G.Columns()[c].SetParType(Cols[c].Kind);
    G.Columns()[c].Title().SetCaption(Cols[c].Title);
  }
  // The input columns take the bounds of the fields they feed.
  TakeSeriesInput1Bounds();
  // Copied from the field, so this has to come after Input2's lower bound was raised to 0 above.
  // Before that the bound is -Huge, and the column would accept negative power.
  G.Columns()[2].SetBounds(Input2().Min(), Input2().Max());

  Oinput1().SetCaption("Torque load");
  Oinput1().SetHint("User specified torque load on shaft");
  Oinput1cmd().SetCaption("Torque load command (no 1st order lag)");
  Oinput2().SetCaption("Power load");
  Oinput2().SetHint("User specified power load on shaft");
  Oinput2().SetVisible(true);
  Oinput2cmd().SetCaption("Power load command (no 1st order lag)");
  Oinput2cmd().SetVisible(true);
  FOnettrqout = &NewCtrlCheckFld(*this, &OutpTSheet(), "Onettrqout", "Total torque");
  FOnettrqout->SetHint("Total torque from torque load + power load");
  FOnetpwout = &NewCtrlCheckFld(*this, &OutpTSheet(), "Onetpwout", "Total power");
  FOnetpwout->SetHint("Total power from torque load + power load");
  NoAutoDesResetCheckFld().SetVisible(true);
}

void TLoadCtrlForm::FormCreate() {
  // The base runs first, so that the two output stems below stand whatever it assigned.
  TInpCtrlForm::FormCreate();
  Input1_Name = "TRQ_spec";
  Input2_Name = "PW_spec";
}

const TPublishedProperties* TLoadCtrlForm::PublishedProperties() const {
  // Built once and shared by all instances, which is why the accessors take the form as an
  // argument and cast it. Writes go through the setters, so a value outside a design field's range
  // is brought inside it.
  static const TPublishedProperties P =
      TPublishedProperties::Inherit(TInpCtrlForm::PublishedProperties())
          .AddFloat(
              "__TQdes",
              [](const TVyncompform& F) { return static_cast<const TLoadCtrlForm&>(F).GetInput1des(); },
              [](TVyncompform& F, double V) { static_cast<TLoadCtrlForm&>(F).SetInput1des(V); })
          .AddFloat(
              "__PWdes",
              [](const TVyncompform& F) { return static_cast<const TLoadCtrlForm&>(F).GetInput2des(); },
              [](TVyncompform& F, double V) { static_cast<TLoadCtrlForm&>(F).SetInput2des(V); });
  return &P;
}

void TLoadCtrlForm::InitializeControlStates() {
  // The base has to run first: the power fields copy whatever enabled state the torque fields have
  // after it.
  TInpCtrlForm::InitializeControlStates();
  Input2().SetEnabled(Input1().Enabled());
  Input2des().SetEnabled(Input1des().Enabled());
}

bool TLoadCtrlForm::CalcInit() {
  // A null pointer is also the signal for Calc to look the shaft up again.
  Shaft = nullptr;  // shafts are made anew by every run's initialisation
  return TInpCtrlForm::CalcInit();
}

bool TLoadCtrlForm::Calc(TCalcMode Mode) {
  if (!TInpCtrlForm::Calc(Mode)) return false;
  if (!Shaft) {
    const TModelform* M = OwningModelForm();
    Shaft = M ? M->GetShaftbyID(FShaftID->Text()) : nullptr;
    if (!Shaft)
      SettingMissing(MissingShaftText(FShaftID->Text(), ""), NoShaftHelpContext, mbOK | mbHelp);
  }
  // Added, not assigned, because other components may load the same shaft. For example, 100 N m at
  // 300 rad/s plus 5000 W adds 35000 W.
  Shaft->Pabsorbed += Input2val + Input1val * Shaft->Omega();
  return true;
}

bool TLoadCtrlForm::CalcModelGlobalParameterSums(TCalcMode Mode) {
  if (!TInpCtrlForm::CalcModelGlobalParameterSums(Mode)) return false;
  // Before a Calc has bound the shaft there is nothing to sum. That is no failure, and the stored
  // totals stay as they were.
  if (!Shaft) return true;
  const double Omega = Shaft->Omega();
  LoadPower = Input1val * Omega + Input2val;
  // The torque equivalent of the whole load, the power input included: 35000 W at 300 rad/s gives
  // 116.7 N m, of which 100 is the torque input. A shaft at standstill reports 0, which avoids a
  // division by zero.
  LoadTorque = Shaft->Nt <= 1e-14 ? 0.0 : LoadPower / Omega;
  if (TModelform* M = OwningModelForm()) M->ShaftPowerOutTotal += LoadPower;
  return true;
}

void TLoadCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TInpCtrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  TOutName Name;
  if (FOnettrqout->Checked())
    M->AddToOutput(OutPutTarget, Name("TRQ_total", CompParID()), LoadTorque, ptTorque,
                   CompUnitSystem());
  if (FOnetpwout->Checked())
    M->AddToOutput(OutPutTarget, Name("PW_total", CompParID()), LoadPower, ptPower,
                   CompUnitSystem());
}

void TLoadCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TEditToLines(Lines, "Shaft nr./suffix", "ShaftID", *FShaftID);
  TInpCtrlForm::GeneralDataToLines(Lines);
}

}  // namespace vyn
