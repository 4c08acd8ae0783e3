/*
 * Blends two fuels into one and gives a combustor the total flow, the composition and the
 * temperature of the mix. SetDesignInput and SetOffDesignInput reduce the two entered values to
 * the total flow Wf and the fuel A fraction X; Calc then mixes the matching pair of fuel tabs with
 * MixFuels and stores the result in the combustor's own fields through WriteMixToCombustor. Wf and
 * X are shared members, so they must belong to the current point before Calc mixes. Design and
 * off-design have separate tab pairs that run through the same code, told apart by slot.
 */
#include "components/controls/fuelmixer.h"

#include <algorithm>
#include <bitset>
#include <iterator>

#include "components/controls/ctrlfields.h"
#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int FuelMixerHelpContext = 116000;
constexpr double MaxFlow = 1e6;  // kg/s
// Position of "Vol %" in the SpecTypeRGroup items.
constexpr int ItemVolume = 1;

struct TSlotNames {
  const char* Suffix;   // of the field names
  const char* Caption;  // of the tab
  const char* Temp;     // the fuel temperature field
};
// Indexed by TFuelSlot, design pair first. The suffix keeps control names unique across the four
// tabs: the heating value fields become "LHVDesFuelA", "LHVDesFuelB", "LHVFuelA" and "LHVFuelB".
constexpr TSlotNames SlotNames[4] = {{"DesFuelA", "Design Fuel A", "TFuelADes"},
                                     {"DesFuelB", "Design Fuel B", "TFuelBDes"},
                                     {"FuelA", "Fuel A", "TFuelA"},
                                     {"FuelB", "Fuel B", "TFuelB"}};

// The other fuel of the same pair.
TFuelMixerForm::TFuelSlot Partner(TFuelMixerForm::TFuelSlot S) {
  // Flipping the lowest bit maps 0 to 1 and 2 to 3 and back, so a design fuel is never paired with
  // an off-design one. This holds only while each pair starts at an even slot number.
  return static_cast<TFuelMixerForm::TFuelSlot>(S ^ 1);
}

}  // namespace

TFuelMixerForm::TFuelMixerForm(TVyncomp* AOwner) : TFuelCtrlForm(AOwner) {
  SetCaption("FuelMixerForm");
  SetHelpContext(FuelMixerHelpContext);
  SetCompNameText("Fuel Mixer");
  ID().SetText("fmc");
  // The total flow is computed from two inputs here, so the choices that would make input 1 a free
  // solver state are hidden.
  InputStateOpt().SetVisible(false);
  AlwaysCreateStateVar().SetVisible(false);
  Input1().SetVisible(false);  // carries the total fuel flow

  FCalcOptionsGrpFld = &NewCtrlRadio(*this, &General(), "CalcOptionsGrpFld", "Specify ",
                                     {"Wf and  fuel ratio", "Wa and Wb"});
  FCalcOptionsGrpFld->SetTag(TagODCaseInput);
  FCalcOptionsGrpFld->OnClick = [this](TControlBase*) { CalcOptionsGrpFldClick(); };
  FInput3NumFld = &NewCtrlNumFld(*this, &General(), "Input3NumFld", "Wf", ptMassflow, 0.38, 0,
                                 MaxFlow, TagODCaseInput);
  FInput3NumFld->SetDecimals(5);
  Input2().SetDataType(dtExtended);
  Input2().SetVisible(true);
  Input2().SetTag(TagODCaseInput);

  Design().SetTabVisible(true);
  TLabel& Note = Add<TLabel>(&Design(), "DesignNoteLabel");
  Note.SetCaption(
      "Wf = Wa + Wb\r\nThe design fuel flow Wf specified in the combustor\r\nwill be overridden");
  FDesignCalcOptionsGrpFld =
      &NewCtrlRadio(*this, &Design(), "DesignCalcOptionsGrpFld", "Design calculation options",
                    {"Wf and Wa fuel fraction", "Wa and Wb"});
  FDesignCalcOptionsGrpFld->SetTag(TagDPCaseInput);
  FDesignCalcOptionsGrpFld->OnClick = [this](TControlBase*) { DesignCalcOptionsGrpFldClick(); };
  Input1des().SetVisible(true);
  Input1des().SetValue(0.38);
  Input2des().SetVisible(true);
  Input2des().SetValue(1);

  for (int s = 0; s < 4; ++s) CreateFuelTab(static_cast<TFuelSlot>(s));

  Oinput1().SetVisible(false);
  Oinput1cmd().SetVisible(false);
  TGroupBox& Out = Add<TGroupBox>(&OutpTSheet(), "FuelOutputGroupBox");
  Out.SetCaption("Fuel output parameters");
  const char* OutCaptions[4] = {"Total fuel flow  (Wf)", "Fuel Mixture Ratio (Frac_Wa = Wa/Wf)",
                                "Fuel flow A (Wa)", "Fuel flow B (Wb)"};
  for (int i = 0; i < 4; ++i)
    FOutputVar[i] = &NewCtrlCheckFld(*this, &Out, "OutputVar" + std::to_string(i + 1),
                                     OutCaptions[i]);

  TTimeSeriesGrid& G = TransGrid();
  // One column more than the other fuel controls: time, then the first and second input.
  // SetOffDesignInput reads columns 1 and 2 in that order.
  G.SetColCount(3);
  G.Columns()[1].Title().SetCaption("Wf [kg/s]");
  G.Columns()[2].Title().SetCaption("Fuel A - Fuel B ratio [-]");
  G.Columns()[2].SetParType(ptRatio);
  G.SetHint("Specify transient time, fuel flow,\rand fuel A - fuel B ratio");
  // Called last because the handler writes to the third table column and, under the second option,
  // to the FOutputVar boxes, which must all exist by now.
  CalcOptionsGrpFldClick();
  DesignCalcOptionsGrpFldClick();
}

// Builds one tab in the layout of the combustor's own fuel tab. The event handlers capture Slot by
// value, since they run long after this function has returned.
void TFuelMixerForm::CreateFuelTab(TFuelSlot Slot) {
  TCombustor::TFuelTab& T = FTabs[Slot];
  const std::string S = SlotNames[Slot].Suffix;
  // The tag separates design inputs from off-design case inputs; it follows the slot, so both tabs
  // of a pair carry the same one.
  const int Tag = Slot <= fsDesB ? TagDPCaseInput : TagODCaseInput;
  auto Num = [&](TControlBase* Parent, const std::string& Name, const char* Caption,
                 TParType Kind, double Default, double Min, double Max) {
    return &NewCtrlNumFld(*this, Parent, Name + S, Caption, Kind, Default, Min, Max, Tag);
  };
  T.Sheet = &Add<TTabSheet>(&PageControl1(), S + "TSheet");
  T.Sheet->SetCaption(SlotNames[Slot].Caption);
  TLabel& FuelLabel = Add<TLabel>(T.Sheet, S + "CBoxLabel");
  FuelLabel.SetCaption("Select fuel");
  T.FuelCBox = &Add<TComboBoxFld>(T.Sheet, S + "CBox");
  FuelLabel.FocusControl = T.FuelCBox;
  T.FuelCBox->SetStyle(TComboBoxStyle::csDropDownList);
  T.FuelCBox->SetTag(Tag);
  std::vector<std::string> Names;
  for (const TFuelProps& P : FuelDataArray) Names.emplace_back(P.FuelName);
  T.FuelCBox->SetItems(std::move(Names));
  T.FuelCBox->SetItemIndex(ftUserSpec);
  T.FuelCBox->OnChange = [this, Slot](TControlBase*) { FuelCBoxChange(Slot); };
  // Created without the Num helper because its name comes whole from the table and takes no
  // suffix.
  T.Tfuel = &NewCtrlNumFld(*this, T.Sheet, SlotNames[Slot].Temp, "Fuel\r\ntemperature", ptTemp,
                           288.15, 0, 6000, Tag);

  T.StdGroup = &Add<TGroupBox>(T.Sheet, "StdFuelGroupBox" + S);
  T.StdGroup->SetCaption("Standard Fuel Specification");
  T.Trefhvcp = Num(T.StdGroup, "Trefhvcp", "Reference temperature Trefdes", ptTemp, 298.15, 0, 6000);
  T.LHV = Num(T.StdGroup, "LHV", "Lower heating value", ptH, 43031000, 0, 1e300);
  T.HCrat = Num(T.StdGroup, "HCrat", "H / C ratio", ptNone, 1.9167, 0, 1e30);
  T.Cpfuelref = Num(T.StdGroup, "Cpfuelref", "Cp of fuel at Trefdes", ptCpS, 2093, 0, 1e300);
  T.OCrat = Num(T.StdGroup, "OCrat", "O / C ratio", ptNone, 0, 0, 1e30);

  T.ComposedGroup = &Add<TGroupBox>(T.Sheet, "ComposedFuelGroupBox" + S);
  T.ComposedGroup->SetCaption("Composed fuel specification");
  T.CompGrid = &Add<TNumGrid>(T.ComposedGroup, S + "CompGrid");
  T.CompGrid->SetTag(Tag);
  TCombustor::SpecifyGasNamesInGrid(*T.CompGrid);
  T.CompGrid->OnCellChange = [this, Slot](TControlBase*, int, int ARow, int, int) {
    CompGridCellChange(Slot, ARow);
  };
  T.TotalLabel = &Add<TLabel>(T.ComposedGroup, S + "Clab");
  T.TotalLabel->SetCaption("100");
  T.TotalCheckBtn = &Add<TButton>(T.ComposedGroup, S + "TotalCheckBtn");
  T.TotalCheckBtn->SetCaption("Total Check");
  T.TotalCheckBtn->SetHint("Last component automatically adjusted");
  T.TotalCheckBtn->OnClick = [this, Slot](TControlBase*) {
    CompGridCellChange(Slot, FTabs[Slot].CompGrid->Row());
  };
  T.SpecTypeRGroup = &NewCtrlRadio(*this, T.ComposedGroup, S + "SpecTypeRGroup", "",
                                   {"Mass %", "Vol %"});
  T.SpecTypeRGroup->SetTag(Tag);
  T.SpecTypeRGroup->OnClick = [this, Slot](TControlBase*) { SpecTypeClick(Slot); };

  T.CxHyOzGroup = &Add<TGroupBox>(T.ComposedGroup, "CxHyOzGroupBox" + S);
  T.CxHyOzGroup->SetCaption("CxHyOz spec.");
  T.CxHyOzx = Num(T.CxHyOzGroup, "CxHyOzx", "x", ptCount, 1, 1, 10000);
  T.CxHyOzy = Num(T.CxHyOzGroup, "CxHyOzy", "y", ptCount, 1, 0, 10000);
  T.CxHyOzz = Num(T.CxHyOzGroup, "CxHyOzz", "z", ptCount, 0, 0, 10000);
  T.HformCxHyOz = Num(T.CxHyOzGroup, "HformCxHyOz", "H formation", ptNone, 0, -1e30, 1e30);
  // Captures the field pointer itself rather than T, so the handler does not depend on the tab
  // reference.
  T.HformCxHyOz->OnUnitSystemChange = [F = T.HformCxHyOz](TControlBase*) {
    F->SetCustomUnitStr(F->UnitSystem() == usImperial ? "[Btu/mole]" : "[kJ/mole]");
  };
  // Called once by hand so that the unit text is right before any change of unit system occurs.
  T.HformCxHyOz->OnUnitSystemChange(T.HformCxHyOz);
  T.CpavgCxHyOz = Num(T.CxHyOzGroup, "CpavgCxHyOz", "Avg. Cp", ptNone, 2000, 0, 1e300);
  T.CpavgCxHyOz->SetCustomUnitStr("[J/kg K]");
}

// ---- handlers -------------------------------------------------------------------------------------

void TFuelMixerForm::FormCreate() {
  // Brings the four tabs to a known start by running the change handlers directly. Both groups are
  // hidden first; FuelCBoxChange then shows the composed group again because the custom fuel is
  // selected, and CompGridCellChange decides on the CxHyOz group from the grid.
  TFuelCtrlForm::FormCreate();
  for (int s = 0; s < 4; ++s) {
    const TFuelSlot Slot = static_cast<TFuelSlot>(s);
    FTabs[s].ComposedGroup->SetVisible(false);
    FTabs[s].CxHyOzGroup->SetVisible(false);
    TCombustor::SpecifyGasNamesInGrid(*FTabs[s].CompGrid);
    FTabs[s].FuelCBox->SetItemIndex(ftUserSpec);
    FuelCBoxChange(Slot);
    CompGridCellChange(Slot, 1);
  }
}

void TFuelMixerForm::FormShow() {
  // Runs after the inherited FormShow so that ModelOpt ends up hidden and fixed on fuel flow, the
  // one option the mixer works with.
  TFuelCtrlForm::FormShow();
  ModelOpt().SetVisible(false);
  ModelOpt().SetItemIndex(cpstWf);
  for (const TCombustor::TFuelTab& T : FTabs) T.Tfuel->SetVisible(true);
}

// Lets a tab hold only a fuel given by composition, because MixFuels reads nothing but the
// composition grid and the temperature. A listed fuel, or no selection at all (index -1), is
// answered with a message and set back. FuelTypeIndex is one member for all four tabs, so it
// describes the tab handled last.
void TFuelMixerForm::FuelCBoxChange(TFuelSlot Slot) {
  TCombustor::TFuelTab& T = FTabs[Slot];
  FuelTypeIndex = T.FuelCBox->ItemIndex();
  if (FuelTypeIndex < ftUserSpec) {
    MessageDlg(
        "For mixing purpose only\r\n\"Custom Specified Fuels\"\r\ncan be used (the mixing "
        "of\r\ncustom fuels and other fuels\r\nwill be implemented)",
        TMsgDlgType::mtInformation, mbOK, 0);
    T.FuelCBox->SetItemIndex(ftUserSpec);
    FuelTypeIndex = ftUserSpec;
  }
  const bool User = FuelTypeIndex == ftUserSpec;
  T.StdGroup->SetVisible(!User);
  T.ComposedGroup->SetVisible(User);
  T.HCrat->SetVisible(FuelTypeIndex != ftHydrogen);
  T.OCrat->SetVisible(FuelTypeIndex != ftHydrogen);
  // Range check before the index is used on FuelDataArray.
  if (FuelTypeIndex >= 0 && FuelTypeIndex < FuelTypeCount) {
    const TFuelProps& P = FuelDataArray[std::size_t(FuelTypeIndex)];
    T.HCrat->SetValue(P.HC_ratio);
    T.OCrat->SetValue(P.OC_ratio);
    T.LHV->SetValue(P.LHV);
    T.Cpfuelref->SetValue(P.Cp);
  }
}

// Refreshes the sum under the grid. A total of 100.5 turns red and 99.5 stays navy; the odd limits
// let rounding noise around 100 and 0 pass.
void TFuelMixerForm::CompGridCellChange(TFuelSlot Slot, int ARow) {
  TCombustor::TFuelTab& T = FTabs[Slot];
  const double Total = TCombustor::PercentGridTotal(*T.CompGrid, ARow);
  T.TotalLabel->SetCaption(FloatToStr(Total));
  T.TotalLabel->SetFontColor(Total > 100.00000000000001 || Total < -1e-14 ? clRed : clNavy);
  // Grid row 0 is the heading, so gas number i sits in row i + 1. The x, y, z fields matter only
  // when some CxHyOz is present.
  T.CxHyOzGroup->SetVisible(T.CompGrid->DValues(1, gtCxHyOz + 1) > 1e-14);
}

// Keeps both fuels of a pair on the same percentage basis. MixFuels depends on this: it looks at
// the setting of the first fuel and applies it to both.
void TFuelMixerForm::SpecTypeClick(TFuelSlot Slot) {
  const int k = FTabs[Slot].SpecTypeRGroup->ItemIndex();
  FTabs[Partner(Slot)].SpecTypeRGroup->SetItemIndex(k);
  for (TFuelSlot S : {Slot, Partner(Slot)})
    FTabs[S].CompGrid->Columns()[1].SetParType(k == ItemVolume ? ptConcV : ptConcM);
}

void TFuelMixerForm::CalcOptionsGrpFldClick() {
  // The labels below describe fuel flows, so they are left alone under another option;
  // InitializeControlStates restores the option and calls again.
  if (ModelOpt().ItemIndex() != cpstWf) return;
  TNumFld& In3 = *FInput3NumFld;
  TNumFld& In2 = Input2();
  In3.SetCustomUnitStr("");
  In2.SetCustomUnitStr("");
  if (FCalcOptionsGrpFld->ItemIndex() == 0) {
    In3.EditLabel().Caption = "Wf";
    In2.EditLabel().Caption = "Frac_Wa=Wa/Wf";
    In2.SetParType(ptRatio);
    // A fraction within 0 to 1 keeps both partial flows, X and 1 - X times the total, from going
    // negative.
    In2.SetBounds(0, 1);
  } else {
    In3.EditLabel().Caption = "Wa";
    In2.EditLabel().Caption = "Wb";
    In2.SetParType(ptMassflow);
    In2.SetBounds(0, MaxFlow);
    const char* Captions[4] = {"Total fuel flow  (Wf)", "Fuel Mixture Ratio (Frac_Wa = Wa/Wfa)",
                               "Fuel flow A (Wa)", "Fuel flow B (Wb)"};
    for (int i = 0; i < 4; ++i) FOutputVar[i]->SetCaption(Captions[i]);
  }
  In3.SetParType(ptMassflow);
  // The table columns take over label and kind from the fields they feed: column 1 from the first
  // input, column 2 from the second. Without this, a table could hold flows under a fraction
  // heading after a switch.
  TTimeSeriesGrid& G = TransGrid();
  for (int c = 1; c <= 2; ++c) {
    const TNumFld& F = c == 1 ? In3 : In2;
    G.Columns()[c].Title().SetCaption(F.EditLabel().Caption);
    G.Columns()[c].SetParType(F.ParType());
  }
}

// The design counterpart of CalcOptionsGrpFldClick. The same two fields change meaning with the
// option, so kind and bounds are set again each time: the second goes from a fraction of at most 1
// to a flow of at most MaxFlow.
void TFuelMixerForm::DesignCalcOptionsGrpFldClick() {
  TNumFld& In1 = Input1des();
  TNumFld& In2 = Input2des();
  In1.SetCustomUnitStr("");
  In2.SetCustomUnitStr("");
  In1.SetParType(ptMassflow);
  In1.SetBounds(0, MaxFlow);
  if (FDesignCalcOptionsGrpFld->ItemIndex() == 0) {
    In1.EditLabel().Caption = "Wf\r\n(overrides combustor)";
    In2.EditLabel().Caption = "Frac_Wa = Wa / Wf";
    In2.SetParType(ptRatio);
    In2.SetBounds(0, 1);
  } else {
    In1.EditLabel().Caption = "Wa (Design Fuel A)";
    In2.EditLabel().Caption = "Wb (Design Fuel B)";
    In2.SetParType(ptMassflow);
    In2.SetBounds(0, MaxFlow);
  }
}

// The inherited version works on Input1 and may show it, so the field is hidden again after each
// call. This also runs at the start of a calculation, because the inherited CalcInit calls it when
// a combustor is linked.
void TFuelMixerForm::InitializeControlStates() {
  TFuelCtrlForm::InitializeControlStates();
  Input1().SetVisible(false);
  if (ModelOpt().ItemIndex() != cpstWf) {
    MessageDlg("Only \"fuel flow\" options are allowed\r\nfor the fuel mixer and for the combustor",
               TMsgDlgType::mtInformation, mbOK, 0);
    ModelOpt().SetItemIndex(cpstWf);
    TFuelCtrlForm::InitializeControlStates();
    Input1().SetVisible(false);
  }
  Input1().EditLabel().Caption = "Wf\r\n(overrides combustor)";
  CalcOptionsGrpFldClick();
  DesignCalcOptionsGrpFldClick();
  // Applies the basis of fuel A to fuel B in both pairs, so if the two settings differ, fuel A's
  // wins.
  SpecTypeClick(fsDesA);
  SpecTypeClick(fsA);
}

// ---- calculation ----------------------------------------------------------------------------------

void TFuelMixerForm::SplitInputs(int Opt, double In1, double In2, double& Wf, double& X) {
  if (Opt == 0) {
    Wf = In1;
    X = In2;
    return;
  }
  Wf = In1 + In2;
  if (Wf > 0) X = In1 / Wf;  // no fuel at all: the mix stays as it was
}

// Refuses a combustor whose design option is a temperature or a fuel-air ratio: the combustor
// would then determine its own fuel flow, while the mixer wants to set it. Without a combustor
// there is nothing to check, and Calc skips the mixing as well.
bool TFuelMixerForm::CalcInit() {
  if (!TFuelCtrlForm::CalcInit()) return false;
  if (!TheCombustor) return true;
  const TCombustorPerfoSpecType Spec = TheCombustor->DesSpecType();
  if (Spec == cpstTIT || Spec == cpstFAR) {
    CompMessageDlg(Spec == cpstTIT
                       ? "Specifing TIT is not allowed for the combustor in " + TheCombustor->IDstr()
                       : "Specifing the F/A is not allowed for the combustor " +
                             TheCombustor->IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

// The inherited version takes Input1des as the total flow, which is wrong when the two fields hold
// separate flows. For 0.3 and 0.1 it sets 0.3, so the run values are overwritten here with the
// sum, 0.4.
void TFuelMixerForm::SetDesignInput() {
  TFuelCtrlForm::SetDesignInput();
  SplitInputs(FDesignCalcOptionsGrpFld->ItemIndex(), Input1des().Value(), Input2des().Value(), Wf,
              X);
  Input1valdes = Input1valstst = Input1val = Wf;
  if (AutoResetToDesign()) Input1().SetValue(Wf);
}

// Does the work for both inputs when asked for input 1, because the total flow needs the two
// together. Input 1 must therefore be handled before input 2 at each point.
void TFuelMixerForm::SetOffDesignInput(TCalcMode Mode, int Index, double& Value,
                                       double& DesValue, TNumFld& NumFld) {
  if (Index != 1) {
    Value = NumFld.Value();  // input 2 was read with input 1
    return;
  }
  bool Failed = false;
  // The mode tests come first, so the table is not searched at a design or steady-state point. A
  // found row replaces both entered values before they are split.
  if (Mode > cmSteadyState && Mode != cmGenerateABCD && SeriesRowAtModelTime(Failed)) {
    const std::vector<double>& Row = TransGrid().TimeRow;
    SetRunInput(*FInput3NumFld, Row[1]);
    SetRunInput(Input2(), Row[2]);
  }
  if (Failed)
    throw Vynexception("The fuel table row at the model time cannot be found in " + IDstr());
  SplitInputs(FCalcOptionsGrpFld->ItemIndex(), FInput3NumFld->Value(), Input2().Value(), Wf, X);
  // Checked before the value reaches Input1 and the caller, so a bad total stops the run here
  // instead of spreading into the combustor.
  CheckFinite(Wf, "The total fuel flow");
  SetRunResult(Input1(), Wf);
  (void)DesValue;
  Value = Wf;
}

bool TFuelMixerForm::RunComputes(const TControlBase& Field) const {
  // The total fuel flow follows from the two inputs at every point.
  return &Field == &Input1() || TFuelCtrlForm::RunComputes(Field);
}

bool TFuelMixerForm::RunDrives(const TControlBase& Field) const {
  // The first fuel's flow shows the series table's first column as the second fuel's its second.
  return (&Field == FInput3NumFld && SeriesTableGives(1)) || TFuelCtrlForm::RunDrives(Field);
}

// The series table and its enable box play no part at the design point, and computed fields are
// results, so a change to any of these does not count as a design input.
bool TFuelMixerForm::DesignPointReads(const TControlBase& Field) const {
  return &Field != &TransGrid() && &Field != &TransEnable() && !RunComputes(Field);
}

// Names the combustor fields that the mixer overwrites. The list has to match what Calc and
// WriteMixToCombustor set; a field written there but absent here would look like an ordinary input
// of the combustor. The form is compared by identity, so another combustor's fields do not match.
bool TFuelMixerForm::DrivesField(const TFieldForm& Form, const TControlBase& Field) const {
  const TCombustor* C = TheCombustor;
  if (!C || static_cast<const TFieldForm*>(C) != &Form) return false;
  const TControlBase* Driven[] = {&C->Wfdes(),           &C->DesFuelCBox(),      &C->FuelCBox(),
                                  &C->Tfueldes(),        &C->Tfuel(),            &C->DesFuelCompGrid(),
                                  &C->FuelCompGrid(),    &C->DesSpecTypeRGroup(), &C->SpecTypeRGroup()};
  return std::find(std::begin(Driven), std::end(Driven), &Field) != std::end(Driven);
}

// Mixes by mass: each grid is read as percent, divided by 100 and, if given by volume, converted
// to mass fractions first, since Frac is a ratio of mass flows. CompA and CompB stay on the mass
// basis; Mix returns on the basis of the tabs.
bool TFuelMixerForm::MixFuels(TFuelSlot A, TFuelSlot B, double Frac, TGasComposition& CompA,
                              TGasComposition& CompB, TGasComposition& Mix, double& T) {
  const bool Volume = FTabs[A].SpecTypeRGroup->ItemIndex() == ItemVolume;
  for (auto [Slot, Comp] : {std::pair{A, &CompA}, {B, &CompB}}) {
    for (int i = 0; i < GasCount; ++i)
      (*Comp)[std::size_t(i)] = FTabs[Slot].CompGrid->DValues(1, i + 1) / 100;
    if (Volume) *Comp = MassComposition(*Comp, CxHyOzMolemass());
  }
  Mix = MixGasComposition(CompA, CompB, Frac, 1 - Frac);
  const double TA = FTabs[A].Tfuel->Value(), TB = FTabs[B].Tfuel->Value();
  const double h = Frac * FH(TA, CompA) + (1 - Frac) * FH(TB, CompB);
  // The mix temperature is the one at which the mixture has the weighted h of the two fuels, so it
  // is solved for. The weighted mean only starts the search: with Frac 0.25, 300 K and 400 K it is
  // 375 K.
  T = Frac * TA + (1 - Frac) * TB;  // the start of the iteration
  const TModelform* M = OwningModelForm();
  // A failed search returns false, which Calc passes on. Without an owning model the tolerance is
  // 1e-6.
  if (!GetT(h, Mix, M ? M->Options.IterOptions.Acrcy : 1e-6, T, "Mixture Temp Calculation")) return false;
  CheckFinite(T, "The mixed fuel temperature");
  // Converted back only now, because the temperature search above needs mass fractions while the
  // combustor's grid receives the tabs' basis.
  if (Volume) Mix = VolumeComposition(Mix);
  return true;
}

// Needs a linked combustor; Calc checks that before calling.
void TFuelMixerForm::WriteMixToCombustor(bool Design, const TGasComposition& Mix, double T) {
  TCombustor& C = *TheCombustor;
  // The mix is burnt as a composed fuel.
  TComboBoxFld& Box = Design ? C.DesFuelCBox() : C.FuelCBox();
  // The combustor's change handler runs only on a real change, and before the grid is filled, so
  // the composition is written last.
  if (Box.ItemIndex() != ftUserSpec) {
    Box.SetItemIndex(ftUserSpec);
    Design ? C.DesFuelCBoxChange() : C.FuelCBoxChange();
  }
  (Design ? C.Tfueldes() : C.Tfuel()).SetValue(T);
  TNumGrid& G = Design ? C.DesFuelCompGrid() : C.FuelCompGrid();
  // Cells are written only where they differ: a converged mix writes nothing.
  for (int i = 0; i < GasCount; ++i)
    if (G.DValues(1, i + 1) != Mix[std::size_t(i)] * 100)
      G.SetDValues(1, i + 1, Mix[std::size_t(i)] * 100);
  // Mix is on the basis of this pair, so the combustor's percentage setting must follow it;
  // otherwise volume percentages would be read as mass percentages.
  const TFuelSlot A = Design ? fsDesA : fsA;
  (Design ? C.DesSpecTypeRGroup() : C.SpecTypeRGroup())
      .SetItemIndex(FTabs[A].SpecTypeRGroup->ItemIndex());
  if (Design) TCombustor::PercentGridTotal(G, 1);
}

// Runs after the inherited Calc and returns early without a combustor. The chosen pair of tabs and
// result members depends on the mode, so a design mix does not overwrite an off-design one.
bool TFuelMixerForm::Calc(TCalcMode Mode) {
  if (!TFuelCtrlForm::Calc(Mode)) return false;
  if (!TheCombustor) return true;
  if (Mode == cmDesign) {
    // At the design point the total flow goes straight into the combustor's design field; off
    // design it leaves as Wf_ctrl through the inherited CalcEnd.
    TheCombustor->Wfdes().SetValue(Wf);
    // Puts a listed fuel back to the custom one before the grid is read.
    if (DesFuelACBox().ItemIndex() != ftUserSpec) FuelCBoxChange(fsDesA);
    if (!MixFuels(fsDesA, fsDesB, X, DesGCFuelA, DesGCFuelB, DesGCMixAB, Tmixdes)) return false;
    WriteMixToCombustor(true, DesGCMixAB, Tmixdes);
    return true;
  }
  if (FuelACBox().ItemIndex() != ftUserSpec) FuelCBoxChange(fsA);
  if (!MixFuels(fsA, fsB, X, GCFuelA, GCFuelB, GCMixAB, Tmix)) return false;
  WriteMixToCombustor(false, GCMixAB, Tmix);
  return true;
}

// ---- outputs and report lines ---------------------------------------------------------------------

void TFuelMixerForm::OutputDataTo(TOutputTarget OutPutTarget) {
  // Skips the fuel control output in between, since the mixer has its own check boxes. The partial
  // flows are rebuilt from Wf and X, so they add up to the total under either option: 0.4 and 0.75
  // give 0.3 and 0.1.
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  AddCtrlOutput(OutPutTarget, *FOutputVar[0], "Wf", Wf, ptMassflow);
  AddCtrlOutput(OutPutTarget, *FOutputVar[1], "Frac_Wa", X, ptRatio);
  AddCtrlOutput(OutPutTarget, *FOutputVar[2], "Wf_a", Wf * X, ptMassflow);
  AddCtrlOutput(OutPutTarget, *FOutputVar[3], "Wf_b", (1 - X) * Wf, ptMassflow);
}

void TFuelMixerForm::CompositionToLines(TStrings& Lines, TFuelSlot Slot, const char* Title) {
  const TCombustor::TFuelTab& T = FTabs[Slot];
  const bool Volume = T.SpecTypeRGroup->ItemIndex() == ItemVolume;
  Lines.push_back(std::string(Title) + (Volume ? " composition  [Vol %] :" : " composition [Mass %] :"));
  std::bitset<256> Columns;
  // Prints the first two grid columns, the gas names and their percentages.
  Columns[0] = Columns[1] = true;
  T.CompGrid->AddToLines(Lines, Columns, " ", 22, true);
  // Repeats the text of the tab's label, so it is as recent as the last CompGridCellChange and is
  // not summed again here.
  Lines.push_back("Total check sum: " + T.TotalLabel->Caption());
  TEditToLines(Lines, "Fuel temperature", "Tfuel", *T.Tfuel);
  Lines.push_back(" ");
}

// Writes the whole section without the inherited version, which would describe input 1 alone. The
// captions of the two entered values follow the option, because the same fields hold either total
// and fraction or two flows.
void TFuelMixerForm::GeneralDataToLines(TStrings& Lines) {
  const std::string U = ParUnitStr(ptMassflow, CompUnitSystem());
  Lines.push_back("General Data:");
  Lines.push_back(ReportRule('-'));
  TEditToLines(Lines, "Total fuel flow", "Wf " + U, Input1());
  Lines.push_back(" ");
  if (FCalcOptionsGrpFld->ItemIndex() == 0) {
    TEditToLines(Lines, "Total fuel flow", "Wf " + U, *FInput3NumFld);
    TEditToLines(Lines, "Fuel (fuel A) fraction",
                 "Frac_Wa " + ParUnitStr(ptRatio, CompUnitSystem()), Input2());
  } else {
    TEditToLines(Lines, "Fuel flow A", "Wa " + U, *FInput3NumFld);
    TEditToLines(Lines, "Fuel flow B", "Wb " + U, Input2());
  }
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  CompositionToLines(Lines, fsA, "Fuel A");
  CompositionToLines(Lines, fsB, "Fuel B");
  Lines.push_back(ReportRule('-'));
}

// Uses the design option, which is chosen independently of the off-design one, so the two report
// sections may list different quantities.
void TFuelMixerForm::DesignDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Design Point Data:");
  Lines.push_back(ReportRule('-'));
  if (FDesignCalcOptionsGrpFld->ItemIndex() == 0) {
    TEditToLines(Lines, "Design total fuel flow", "Wf ", Input1des());
    TEditToLines(Lines, "Design fuel (fuel A) fraction", "Frac_Wa ", Input2des());
  } else {
    TEditToLines(Lines, "Design fuel flow A", "Wa ", Input1des());
    TEditToLines(Lines, "Design fuel flow B", "Wb ", Input2des());
  }
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  CompositionToLines(Lines, fsDesA, "Design fuel A");
  CompositionToLines(Lines, fsDesB, "Design fuel B");
  Lines.push_back(ReportRule('-'));
}

// Calls TVynmodelcompform directly, passing over any version of the fuel control classes in
// between.
void TFuelMixerForm::FormDataToLines(TStrings& Lines) { TVynmodelcompform::FormDataToLines(Lines); }

}  // namespace vyn
