// The duct: one flow with a total pressure loss, heat input and bleed in-flows from other
// components' bleeds.
#include "components/gaspath/duct.h"

#include <bitset>
#include <cmath>

#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

// The pages these controls hang on come from the base constructors, so the duct's own fields can
// be added straight away. Flow 1 alone is used, and the end of the constructor hides what belongs
// to a second flow.
TDuctForm::TDuctForm(TVyncomp* AOwner) : TGasioductform(AOwner) {
  SetCaption("Duct");
  SetCompNameText("Duct");
  ID().SetText("d");
  SetHelpContext(41600);
  // The off-design and design heat fields share this set-up, so their bounds, unit type and zero
  // start value stay equal.
  auto HeatFld = [this](TControlBase* Parent, const char* Name) -> TNumFld& {
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = "Heat flux (input)";
    F.SetBounds(-1e12, 1e12);
    F.SetParType(ptQ);  // shown in kW, held in W
    F.SetValue(0);
    return F;
  };
  FODexitareaFld = &Add<TNumFld>(&General(), "ODexitareaFld");
  FODexitareaFld->EditLabel().Caption = "Off-design exit area";
  FODexitareaFld->SetBounds(0, 1e12);
  FODexitareaFld->SetParType(ptArea);
  FODexitareaFld->SetValue(0);
  FODexitareaFld->SetTag(22);
  FQinFld = &HeatFld(&General(), "QinFld");
  FQinFld->SetTag(22);
  FQindesFld = &HeatFld(&Design(), "QindesFld");

  TTabSheet& Inflow = Add<TTabSheet>(&PageControl1(), "BleedinFlowTSheet");
  Inflow.SetCaption("Bleed in-flow");
  FBleedinFlowGrid = &Add<TNumGrid>(&Inflow, "BleedinFlowGrid");
  FBleedinFlowGrid->SetFixedCols(0);
  FBleedinFlowGrid->SetColCount(3);
  FBleedinFlowGrid->SetRowCount(2);
  // The column order is a fixed rule of this class: 0 row number, 1 bleed number, 2 fraction.
  // CalcInit and BleedFractionTaken read the cells by these indexes, so a column that moves must
  // move there too.
  const char* Titles[3] = {"Nr.", "Nr. of Bleed flow entering duct", "Fraction of bleed flow"};
  const char* Formats[3] = {"##0", "##0", "0.00##"};
  for (int c = 0; c < 3; ++c) {
    FBleedinFlowGrid->Columns()[c].Title().SetCaption(Titles[c]);
    FBleedinFlowGrid->Columns()[c].SetCustomFormat(Formats[c]);
  }
  // This limits one row to the whole bleed; it does not bound the sum over several rows that name
  // the same bleed.
  FBleedinFlowGrid->Columns()[2].SetMax(1);

  TGroupBox& OInflow = Add<TGroupBox>(&OutpTSheet(), "OBleedinflowgbox");
  OInflow.SetCaption("Bleed in-flow");
  FOwbleedintot = &Add<TCheckFld>(&OInflow, "Owbleedintot");
  FOwbleedintot->SetCaption("Total in-flow");
  TGroupBox& OHeat = Add<TGroupBox>(&OutpTSheet(), "OHeatfluxgbox");
  OHeat.SetCaption("Heat flux");
  FOqin = &Add<TCheckFld>(&OHeat, "Oqin");
  FOqin->SetCaption("Heat flux");

  // One flow: the second flow's inputs, heat soak data and scale factor output are not shown.
  FlowDp1TSheet().SetCaption("Pressure loss");
  FlowDp2TSheet().SetTabVisible(false);
  dprel2des().SetVisible(false);
  HeatSoak2Panel().SetVisible(false);
  ModelOpt().SetVisible(false);
  Omapscalefact().SetVisible(false);
}

// ---- bleed in-flows
// ---------------------------------------------------------------------------------

bool TDuctForm::CheckBleedinflows() {
  TModelform* M = Model();
  // Bleeds are found through the model, so without one there is nothing to check, and Calc then
  // mixes nothing in either.
  if (!M) return true;
  // Works on the rows CalcInit kept, so CalcInit must have run. F.Row is the grid row, which gives
  // the message the number shown in column 0. The first row refused ends the check.
  for (const TInflow& F : FInflows)
    if (!M->CheckBleedflow(
            F.BleedNr, F.Fraction,
            IDstr() + "\r" + "in calc. of bleed in-flow nr. " + FBleedinFlowGrid->Cells(0, F.Row)))
      return false;
  return true;
}

// Sums straight from the grid, not from FInflows, so the answer does not depend on CalcInit. Rows
// (3, 0.25), (5, 0.5) and (3, 0.25) give 0.5 for bleed 3; a bleed no row names gives 0.
double TDuctForm::BleedFractionTaken(int Nr) const {
  TNumGrid& G = *FBleedinFlowGrid;
  double Sum = 0;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    if (const double Fraction = G.DValues(2, r);
        Fraction > 1e-14 && std::lround(G.DValues(1, r)) == Nr)
      Sum += Fraction;
  return Sum;
}

bool TDuctForm::CalcInit() {
  if (!TGasioductform::CalcInit()) return false;
  // The in-flow table is read once per run; rows of a fraction of practically 0 take nothing.
  FInflows.clear();
  TNumGrid& G = *FBleedinFlowGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    const double Fraction = G.DValues(2, r);
    // The threshold is that of BleedFractionTaken, so the rows mixed in by Calc are the rows
    // counted there.
    if (Fraction > 1e-14)
      FInflows.push_back({r, static_cast<int>(std::lround(G.DValues(1, r))), Fraction});
  }
  return true;
}

// ---- the calculation ----------------------------------------------------------------------------

bool TDuctForm::Calc(TCalcMode Mode) {
  // The base goes first: it clears the held back-flow and, at the design point, passes the design
  // loss to the off-design field before CalcFlow reads either.
  if (!TGasioductform::Calc(Mode)) return false;
  if (Mode == cmDesign) {
    if (!CheckBleedinflows()) return false;
    Q1 = FQindesFld->Value();
    // Q1 comes from the design field here; off-design calls read QinFld, which is handed the same
    // heat.
    ResetInputToDesign(*FQinFld, Q1);
  } else {
    Q1 = FQinFld->Value();
  }

  // Both totals must restart at 0 in each call. OverallInFlowGasComposition still holds the
  // mixture of the previous call, but the first in-flow is mixed with it at a weight of
  // Wbleedintot = 0.
  Wbleedintot = 0;
  WHbleedintot = 0;
  if (const TModelform* M = Model())
    for (const TInflow& F : FInflows) {
      const TBleed* B = M->GetBleedbyNr(F.BleedNr);
      // A bleed that is not found or has no flow is passed over. The negated comparison also drops
      // a flow that is NaN.
      if (!B || !(B->BleedFlowConditions.W > 1e-14)) continue;
      const TGasconditions& Bleed = B->BleedFlowConditions;
      Wbleedin = F.Fraction * Bleed.W;
      OverallInFlowGasComposition =
          MixGasComposition(OverallInFlowGasComposition, Bleed.Composition, Wbleedintot, Wbleedin);
      // Added after the mixing, which needs the flow gathered before this row. Half of a 2 kg/s
      // bleed, then a quarter of a 4 kg/s bleed: the second mixing weighs 1 against 1 kg/s, and
      // the total becomes 2 kg/s.
      Wbleedintot += Wbleedin;
      // Kept as an enthalpy flow in W, so that CalcFlow can add it directly to the entry's H times
      // W.
      WHbleedintot += Wbleedin * Bleed.H;
    }

  // The scale factors go in by reference: a design call with the map option writes them into the
  // map, and off-design calls read them back from there.
  if (!CalcFlow(Mode, 1, HeatSoakTFnr, VoldynTFnr1, VoldynTFnr2, HeatX().Checked(),
                CalcDp1Fund().Checked(), Voldyn().Checked(), DpOptions1().ItemIndex(), MapDp1.get(),
                A1().Value(), Volume().Value(), Q1, AGmtl().Value(), FCds().Value(), Mmtl().Value(),
                CPmtl().Value(), Lmtl().Value(), Kmtl().Value(), Wbleedintot, WHbleedintot,
                Dprel1().Value(), dprel1des().Value(), WcDp1mapdes().Value(),
                OverallInFlowGasComposition, In1, Out1, In1des, Thsoak, Qhsoak, Tauhsoak, Uhsoak,
                FChsoak, MapDp1->SF[iSFdp], MapDp1->SF[iSFwc], dPtrelaerodyn1, Mdot))
    return false;
  // Exit minus entry, so a pressure loss is negative. CalcFlow rewrites Out1, so these follow it.
  dPt = Out1.Pt - In1.Pt;
  dTt = Out1.Tt - In1.Tt;
  dH = Out1.H - In1.H;
  return true;
}

bool TDuctForm::CalcStaticExitProps(TCalcMode AMode) {
  // Off design the exit has an area of its own; with the reset to design it is the design one.
  if (AMode != cmDesign) Out1.A = FODexitareaFld->Value();
  if (!TGasioductform::CalcStaticExitProps(AMode)) return false;
  // Done after the base call, because the design area is taken from Out1.A as that call leaves it.
  if (AMode == cmDesign) ResetInputToDesign(*FODexitareaFld, Out1.A);
  return true;
}

// ---- outputs and report lines -------------------------------------------------------------------

void TDuctForm::OutputDataTo(TOutputTarget Target) {
  TGasioductform::OutputDataTo(Target);
  const std::string Par = CompParID();
  TOutName Name;
  if (FOwbleedintot->Checked())
    AddOutput(Target, Name("Wbleedintot", Par), Wbleedintot, ptMassflow);
  // The loss over the whole duct, from the final pressure ratio: PR = 0.95 gives 0.05. The base's
  // dPtrelaero is the loss of the chosen option alone, without the fundamental loss.
  if (Omappars().Checked()) AddOutput(Target, Name("dPtrel", Par), 1 - PR, ptRatio);
  if (FOqin->Checked()) AddOutput(Target, Name("Qin", Par), Q1, ptQ);
}

void TDuctForm::GeneralDataToLines(TStrings& Lines) {
  // Only the model component's lines: the duct has no model options.
  TVynmodelcompform::GeneralDataToLines(Lines);
}

void TDuctForm::FormDataToLines(TStrings& Lines) {
  TGasioductform::FormDataToLines(Lines);
  TNumGrid& G = *FBleedinFlowGrid;
  const TModelform* M = Model();
  // Row 0 holds the titles, so two rows mean one in-flow. That single row is printed if its bleed
  // exists in the model; with more rows the table is printed whatever they hold.
  const bool Rows = G.RowCount() > 2 ||
                    (G.RowCount() == 2 && M &&
                     M->GetBleedbyNr(static_cast<int>(std::lround(G.DValues(1, 1)))) != nullptr);
  if (!Rows) return;
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  Lines.push_back("In-flow Bleeds:");
  Lines.push_back(ReportRule('-'));
  std::vector<std::string> Table;
  G.AddToLines(Table, std::bitset<256>(0b111), "", 25, true);
  for (const std::string& L : Table) Lines.push_back("   " + L);
}

// ---- published values
// ------------------------------------------------------------------------------

const TPublishedProperties* TDuctForm::PublishedProperties() const {
  // Built at the first call and shared by all ducts, so the entries must refer to fields through
  // member pointers and not to the object that happened to come first.
  static const TPublishedProperties Props = [this] {
    // "_Aout" of the duct is its off-design exit area, not the exit station's area.
    TPublishedProperties P;
    // Copied item by item instead of inherited whole, because one of the base's names has to be
    // left out before the duct adds its own under that name.
    for (const TPublishedProperty& Item : TGasioductform::PublishedProperties()->Items()) {
      if (Item.Name == "_Aout") continue;
      if (Item.Kind == TPropKind::pkFloat) {
        P.AddFloat(Item.Name, Item.Get, Item.Set, Item.TypeName, Item.Field);
        // The computed mark and the read key are not arguments of AddFloat, so they are carried
        // over separately; without this the copies would lose them.
        if (Item.Computed) P.MarkComputed(Item.Name);
        if (Item.ReadKey) P.ReadAt(Item.Name, Item.ReadKey);
      } else
        P.AddOrdinal(Item.Name, Item.Kind, Item.TypeName);
    }
    AddNumFldProperty(P, "_Qin", &TDuctForm::FQinFld, false);
    AddNumFldProperty(P, "_Aout", &TDuctForm::FODexitareaFld, false);
    AddNumFldProperty(P, "__HeatFluxdes", &TDuctForm::FQindesFld, true);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
