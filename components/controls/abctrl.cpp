/*
 * Turns the input of an afterburner fuel control, given directly or as a power code, into the
 * lagged command Input1val. CalcInit has to succeed before Calc, since it binds the combustor and
 * registers the lag that Calc looks up. Calc first runs the base class, then derives the command
 * from the input and writes the lagged result back into Input1val. InitializeControlStates sets
 * labels, types and enabled states from the option and the input type, and OutputDataTo later uses
 * those enabled states to decide which values to emit.
 */
#include "components/controls/abctrl.h"

#include "components/controls/ctrlfields.h"
#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/fuel.h"
#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr int ABctrlHelpContext = 129000;
constexpr double MaxValue = 1e12;

// The gas entering the combustor in this evaluation: the exit of the component upstream when it
// has been calculated already (it is, ahead of the control), else the combustor's last entry.
const TGasconditions& EntryGas(const TCombustor& C) {
  // A missing owner, an empty inlet link or an upstream form that is not a TGasiocompform all
  // leave the pointer null, so each of these cases ends at the combustor's own entry.
  const TVyncomp* P = C.Owner();
  const TVyncompform* Up = P && P->Cin1 ? P->Cin1->Compform() : nullptr;
  if (const auto* G = dynamic_cast<const TGasiocompform*>(Up); G && G->Calculated) {
    // The link type at the far end tells which outlet of the upstream component feeds this inlet.
    // Any other link type falls through to C.In1, even when that component has been calculated.
    if (P->In1othersidelinktype == ltOut1) return G->Out1;
    if (P->In1othersidelinktype == ltOut2) return G->Out2;
  }
  return C.In1;
}

}  // namespace

TABctrlForm::TABctrlForm(TVyncomp* AOwner) : TGenFuelCtrlForm(AOwner) {
  SetCaption("AB Fuel Control");
  SetHelpContext(ABctrlHelpContext);
  SetCompNameText("AB fuel control");
  ID().SetText("abc");
  // The order of the items is fixed: ItemIndex is compared directly with the cpst constants and
  // with OptStoichFrac, which is 3.
  ModelOpt().SetItems({"Fuel flow", "Texit", "Fuel-Air ratio", "Frac. of max stoich Wf"});
  ModelOpt().SetItemIndex(cpstWf);
  ModelOpt().SetVisible(true);
  FABctrlInputType = &NewCtrlRadio(*this, &General(), "ABctrlInputType", "Specify",
                                   {"Direct Specification", "AB power code"});
  FABctrlInputType->SetTag(TagODCaseInput);
  // The input type shares the handler of the option group, because InitializeControlStates derives
  // labels and enabled fields from both.
  FABctrlInputType->OnClick = [this](TControlBase*) { ModelOptClick(); };
  TGroupBox& Code = Add<TGroupBox>(&General(), "PowerCodeGroupBox");
  Code.SetCaption("Power code data");
  FABcodemin = &NewCtrlNumFld(*this, &Code, "ABcodemin", "Min AB power code", ptAngle, 60,
                              -1000, 1000, TagODCaseInput, " ");
  FABcodemax = &NewCtrlNumFld(*this, &Code, "ABcodemax", "Max AB power code", ptAngle, 100,
                              -1000, 1000, TagODCaseInput, " ");
  Input1().SetDataType(dtExtended);
  Input1().SetDecimals(6);
  Input1().SetValue(0);
  // One field with two meanings: the unused gas fraction under the stoichiometric option,
  // otherwise the command reached at the maximum power code.
  FMaxABValue = &NewCtrlNumFld(*this, &General(), "MaxABValue", "Unused gas fraction",
                               ptFraction, 1, 0, MaxValue, TagODCaseInput, "[-]");
  FMaxABValue->SetDecimals(4);
  FMaxABValue->SetHint("Fraction of inflowing gas/air not used for combustion");
  FMinABvalue = &NewCtrlNumFld(*this, &General(), "MinABvalue", "Minimum fuel flow", ptMassflow,
                               0, 0, MaxValue, TagODCaseInput, "[kg/s]");
  FMinABvalue->SetDecimals(4);
  TauWf().SetVisible(true);

  Oinput1().SetCaption("AB Power code");
  Oinput1cmd().SetCaption("AB power code input  (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  TGroupBox& Out = Add<TGroupBox>(&OutpTSheet(), "ABCodeOutputGroupBox");
  Out.SetCaption("AB power code output");
  FOMinABCode = &NewCtrlCheckFld(*this, &Out, "OMinABCode", "Min. AB Code");
  FOMaxABCode = &NewCtrlCheckFld(*this, &Out, "OMaxABCode", "Max. AB Code");
  FOMinVal = &NewCtrlCheckFld(*this, &Out, "OMinVal", "Min. Value");
  FOMaxVal = &NewCtrlCheckFld(*this, &Out, "OMaxVal", "Max. Value / Unused gas fraction ");
  FOUnusedGasFrac =
      &NewCtrlCheckFld(*this, &OutpTSheet(), "OUnusedGasFrac", "Unused gas fraction ");

  TTimeSeriesGrid& G = TransGrid();
  G.Columns()[0].Title().SetCaption("Time/Point");
  G.Columns()[1].Title().SetCaption("AB power code");
}

const TPublishedProperties* TABctrlForm::PublishedProperties() const {
  using F = TABctrlForm;
  // The table is built at the first call and shared by all instances. Its functions therefore
  // receive the form as an argument, and their casts hold only for a TABctrlForm.
  static const TPublishedProperties P =
      TPublishedProperties::Inherit(TGenFuelCtrlForm::PublishedProperties())
          .AddFloat(
              "_PC_ABmin", [](const TVyncompform& C) { return static_cast<const F&>(C).GetPC_ABmin(); },
              [](TVyncompform& C, double V) { static_cast<F&>(C).SetPC_ABmin(V); }, "Double",
              [](const TVyncompform& C) -> TNumFld& { return static_cast<const F&>(C).ABcodemin(); })
          .AddFloat(
              "_PC_ABmax", [](const TVyncompform& C) { return static_cast<const F&>(C).GetPC_ABmax(); },
              [](TVyncompform& C, double V) { static_cast<F&>(C).SetPC_ABmax(V); }, "Double",
              [](const TVyncompform& C) -> TNumFld& { return static_cast<const F&>(C).ABcodemax(); })
          .AddFloat(
              "_PC_ABminval",
              [](const TVyncompform& C) { return static_cast<const F&>(C).GetPC_ABminval(); },
              [](TVyncompform& C, double V) { static_cast<F&>(C).SetPC_ABminval(V); }, "Double",
              [](const TVyncompform& C) -> TNumFld& { return static_cast<const F&>(C).MinABvalue(); })
          .AddFloat(
              "_PC_ABmaxval",
              [](const TVyncompform& C) { return static_cast<const F&>(C).GetPC_ABmaxval(); },
              [](TVyncompform& C, double V) { static_cast<F&>(C).SetPC_ABmaxval(V); }, "Double",
              [](const TVyncompform& C) -> TNumFld& { return static_cast<const F&>(C).MaxABValue(); });
  return &P;
}

std::string TABctrlForm::PropUnusedWhy(const std::string& PropName) const {
  if ((PropName == "_PC_ABmin" || PropName == "_PC_ABmax" || PropName == "_PC_ABminval" ||
       PropName == "_PC_ABmaxval") &&
      !PowerCodeInput())
    return "the afterburner is not set by the power code";
  return TGenFuelCtrlForm::PropUnusedWhy(PropName);
}

void TABctrlForm::InitializeControlStates() {
  TGenFuelCtrlForm::InitializeControlStates();
  FMaxABValue->SetCustomUnitStr("");
  FMinABvalue->SetCustomUnitStr("");
  // Both value fields copy the type of the input here, before the power code turns the input into
  // an angle further down. They have to keep the type of the commanded quantity.
  FMaxABValue->SetParType(Input1().ParType());
  FMinABvalue->SetParType(Input1().ParType());
  // The stoichiometric case lowers this limit to 1, so the wide range has to be restored first for
  // the other options.
  FMaxABValue->SetMax(MaxValue);
  switch (ModelOpt().ItemIndex()) {
    case cpstTIT:
      FMaxABValue->EditLabel().Caption = "Max Texit";
      FMinABvalue->EditLabel().Caption = "Min Texit";
      break;
    case cpstFAR:
      FMaxABValue->EditLabel().Caption = "Max FAR exit";
      FMinABvalue->EditLabel().Caption = "Min FAR exit";
      break;
    case OptStoichFrac:
      Input1().EditLabel().Caption = "Frac. of max stoich Wf";
      Input1().SetParType(ptFraction);
      FMaxABValue->EditLabel().Caption = "Unused gas fraction";
      FMaxABValue->SetParType(ptFraction);
      FMaxABValue->SetMax(1);
      FMinABvalue->EditLabel().Caption = "Min fuel flow";
      // The minimum remains a mass flow although the maximum is a fraction, because the power code
      // is interpolated from this flow up to Wf_ABmax.
      FMinABvalue->SetParType(ptMassflow);
      break;
    default:
      FMaxABValue->EditLabel().Caption = "Max Fuel flow";
      FMinABvalue->EditLabel().Caption = "Min fuel flow";
      break;
  }
  const bool Code = PowerCodeInput();
  if (Code) {
    Input1().EditLabel().Caption = "AB power code";
    Input1().SetParType(ptAngle);
    Input1().SetCustomUnitStr(" ");
  }
  // The design input and the series column mirror the input, so they are copied after its last
  // change of label and type.
  Input1des().EditLabel().Caption = Input1().EditLabel().Caption;
  Input1des().SetParType(Input1().ParType());
  TNumColumn& Col = TransGrid().Columns()[1];
  Col.Title().SetCaption(Input1().EditLabel().Caption);
  Col.SetParType(Input1().ParType());

  for (TNumFld* F : {FABcodemin, FABcodemax}) F->SetEnabled(Code);
  FMaxABValue->SetEnabled(Code || StoichOption());
  FMinABvalue->SetEnabled(FMaxABValue->Enabled());
  for (TCheckFld* C : {FOMinABCode, FOMaxABCode, FOMinVal, FOMaxVal}) C->SetEnabled(Code);
  // With the power code the same value is already reported as PC_ABmaxval, which leaves this box
  // to the direct input.
  FOUnusedGasFrac->SetEnabled(!Code && StoichOption());
}

bool TABctrlForm::CalcInit() {
  BindCombustor();
  if (!TheCombustor) {
    CompMessageDlg("No combustor (afterburner) on the control link of " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The power code maps onto the value range through (PC - PC_min) / (PC_max - PC_min).
  if (PowerCodeInput() && !(std::abs(FABcodemax->Value() - FABcodemin->Value()) > 0)) {
    // The condition is written as a negated comparison so that a NaN difference is refused along
    // with a zero one.
    CompMessageDlg("Max AB power code (=" + FABcodemax->Text() + ") must differ from Min AB power "
                   "code (=" + FABcodemin->Text() + ") in " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (!TGenFuelCtrlForm::CalcInit()) return false;
  // Until this line WfFnr is -1 and refers to no lag.
  WfFnr = AddTransFunction<TFirstOrder>();
  return true;
}

bool TABctrlForm::AB_active() {
  // The small tolerance makes a code equal to the minimum count as lit. With a minimum of 60, a
  // code of 60 is lit and commands the minimum value, while 59.9 is unlit and commands 0.
  if (PowerCodeInput()) return Input1().Value() > FABcodemin->Value() - 1e-11;
  // Calc asks for this state only with the power code or the stoichiometric option. A direct fuel
  // flow, temperature or ratio is passed on without the test.
  switch (ModelOpt().ItemIndex()) {
    case cpstTIT:
      // Lit means hotter than the entering gas: a command of 900 against an entry temperature of
      // 1000 is unlit.
      return Input1val > EntryGas(*TheCombustor).Tt;
    case cpstFAR:
      return Input1val > EntryGas(*TheCombustor).FARat;
    default:
      return Input1val > 1e-14;
  }
}

double TABctrlForm::CalcABfuelFlow_FARstoichFrac() {
  if (!AB_active()) return 0;
  const double Unused = FMaxABValue->Value();
  // Written as a negated range test so that NaN is refused too.
  if (!(Unused >= 0 && Unused <= 1)) {
    const std::string Msg = "\"" + FMaxABValue->EditLabel().Caption + " (=" + FMaxABValue->Text() +
                            ") must be 0..1 in " + IDstr() + "\"";
    if (TModelform* M = OwningModelForm()) M->OPointComment += Msg;
    throw Vynexception(Msg);
  }
  const TCombustor& C = *TheCombustor;
  const TGasconditions& In = EntryGas(C);
  // Only the used part of the entering gas counts. With an unused fraction of 0.1 and 50 kg/s
  // entering, 45 kg/s remain, and a stoichiometric ratio of 0.06 would make Wf_ABmax 2.7 kg/s.
  const double Wused = (1 - Unused) * In.W;
  Wf_ABmax = StoichFuelOxidGasMassRatio(C.CxHyOzHC, C.CxHyOzOC, C.FuelComposition,
                                        In.Composition[gtO2]) *
             Wused;
  if (!PowerCodeInput()) return Input1().Value() * Wf_ABmax;
  // The upper end is the Wf_ABmax of this evaluation, as the maximum field holds a fraction here.
  // With codes from 60 to 100, a minimum of 0.3 and Wf_ABmax at 2.7, a code of 80 gives 0.3 + 2.4
  // * 20 / 40 = 1.5 kg/s.
  const double Min = FMinABvalue->Value();
  return Min + (Wf_ABmax - Min) * (Input1val - FABcodemin->Value()) /
                   (FABcodemax->Value() - FABcodemin->Value());
}

bool TABctrlForm::RunComputes(const TControlBase& Field) const {
  // With the stoichiometric fraction the design fuel flow is the combustor's.
  return (&Field == &Input1des() && StoichOption()) || TGenFuelCtrlForm::RunComputes(Field);
}

// This list mirrors what AB_active and the command formulas read, so a change to either has to be
// followed here.
bool TABctrlForm::DesignPointReads(const TControlBase& Field) const {
  if (&Field == FABctrlInputType) return true;
  // Whether the afterburner is lit by the power code, and the stoichiometric fraction, are read
  // from the input itself.
  if (&Field == &Input1()) return PowerCodeInput() || StoichOption();
  if (&Field == FABcodemin || &Field == FABcodemax) return PowerCodeInput();
  if (&Field == FMaxABValue || &Field == FMinABvalue) return PowerCodeInput() || StoichOption();
  return TGenFuelCtrlForm::DesignPointReads(Field);
}

bool TABctrlForm::Calc(TCalcMode Mode) {
  if (!TGenFuelCtrlForm::Calc(Mode)) return false;
  if (Mode == cmDesign && TheCombustor && !TheCombustor->ZeroWfinDesCalc().Checked() &&
      StoichOption()) {
    // Under this option Input1 holds a fraction or a power code, so the design fuel flow has to
    // come from the combustor's own field.
    Input1valdes = TheCombustor->Wfdes().Value();
    SetRunResult(Input1des(), Input1valdes);
  }
  // Stays 0 when the power code is below its minimum, as no branch then assigns it. For a lit exit
  // temperature from 1000 to 2000 and codes from 60 to 100, a code of 70 gives 1000 + 1000 * 10 /
  // 40 = 1250.
  double a = 0;
  if (StoichOption())
    a = CalcABfuelFlow_FARstoichFrac();
  else if (!PowerCodeInput())
    a = Input1val;
  else if (AB_active())
    a = FMinABvalue->Value() + (FMaxABValue->Value() - FMinABvalue->Value()) *
                                   (Input1val - FABcodemin->Value()) /
                                   (FABcodemax->Value() - FABcodemin->Value());
  // Checked ahead of the lag, so that a non-finite command does not enter the transfer function.
  CheckFinite(a, "The afterburner command");
  const TModelform* M = OwningModelForm();
  // Input1val is an operand of the formulas above and becomes the lagged command here, so they all
  // have to be evaluated before this assignment. Without a model the time step is 0.
  Input1val = TransFunction<TFirstOrder>(WfFnr, "Fuel flow lag")
                  .Ffirstorder(Mode, TTimeStep(M ? M->dt : 0), TTimeConstant(TauWf().Value()), a);
  return true;
}

void TABctrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  const TModelform* M = OwningModelForm();
  // After Calc, Input1val holds the lagged command and not the code, so the code is taken from the
  // fields: the design input at the design point, the input at other points.
  if (PowerCodeInput())
    AddCtrlOutput(OutPutTarget, Oinput1(), "PC_AB",
                  M && M->CalcMode == cmDesign ? Input1des().Value() : Input1().Value(),
                  Input1().ParType());
  else
    AddCtrlOutput(OutPutTarget, Oinput1(), Input1_Name, Input1val, Input1().ParType());
  auto Enabled = [&](TCheckFld& Box, const char* Name, double Value, TParType Kind) {
    if (Box.Enabled()) AddCtrlOutput(OutPutTarget, Box, Name, Value, Kind);
  };
  Enabled(*FOMinABCode, "PC_ABmin", FABcodemin->Value(), FABcodemin->ParType());
  Enabled(*FOMaxABCode, "PC_ABmax", FABcodemax->Value(), FABcodemax->ParType());
  Enabled(*FOMinVal, "PC_ABminval", FMinABvalue->Value(), FMinABvalue->ParType());
  Enabled(*FOMaxVal, "PC_ABmaxval", FMaxABValue->Value(), FMaxABValue->ParType());
  Enabled(*FOUnusedGasFrac, "UnusedGasFrac", FMaxABValue->Value(), ptFraction);
}

}  // namespace vyn
