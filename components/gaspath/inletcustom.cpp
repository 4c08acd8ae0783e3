// The inlet of a given gas composition: two grids of species percentages (design point and off
// design), mass or volume percent, kept at a total of 100 % by adjusting the last species.
#include <cmath>

#include "components/gaspath/inlet.h"
#include "kernel/thermo/atmosphere.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr int SpeciesRows = GasCount;  // rows 1 .. 19 below the header
constexpr int TotalHelpContext = 85503;
constexpr int SpeciesHelpContext = 85504;
// A column of percentages written with three decimals adds up to 100 only within the rounding of
// its sum (one unit of the last place of 100 is 1.4e-14): totals closer than this count as 100.
constexpr double TotalTolerance = 1e-9;

// The sum of the percentages of rows 1 .. LastRow.
double ColumnSum(TNumGrid& G, int LastRow) {
  // Called with the row before the last it gives the sum that the last species has to complete to
  // 100; called with the last row it gives the full total.
  double S = 0;
  for (int r = 1; r <= LastRow; ++r) S += G.DValues(1, r);
  return S;
}

}  // namespace

TCustomCompositionInlet::TCustomCompositionInlet(TVyncomp* AOwner) : TInlet(AOwner) {
  SetCaption("Custom gas composition Inlet ");
  SetCompNameText("Custom gas comp. inlet");
  SetHelpContext(103000);
  // One table row describes one sheet. It holds the addresses of the member pointers, so the loop
  // below fills the members of both sheets with the same code. The prefix goes in front of the
  // control names, which keeps the names of the two sheets apart.
  struct TSheet {
    TTabSheet** Sheet;
    const char* SheetName;
    const char* Caption;
    const char* Prefix;
    TNumGrid** Grid;
    TRadioGrpFld** Kind;
    TLabel** Total;
    TLabel** AutoAdj;
    TButton** Check;
  };
  const TSheet Sheets[2] = {
      {&FDesCompTSheet, "DesCompTSheet", "Design Composition", "Des", &FDesCompGrid,
       &FDesSpecTypeRGroup, &FDesFClab, &FDesAutoAdjLab, &FDesTotalCheckBtn},
      {&FCompTSheet, "CompTSheet", "Composition", "", &FCompGrid, &FSpecTypeRGroup, &FFClab,
       &FAutoAdjLab, &FTotalCheckBtn}};
  for (const TSheet& S : Sheets) {
    const std::string P = S.Prefix;
    TTabSheet& Page = Add<TTabSheet>(&PageControl1(), S.SheetName);
    Page.SetCaption(S.Caption);
    // The design composition is design-point input, the other off-design input.
    Page.SetTag(P.empty() ? 22 : 11);
    *S.Sheet = &Page;
    TGroupBox& Box = Add<TGroupBox>(&Page, P + "CompGbox");
    Box.SetCaption("Gas/Air composition specification");
    TNumGrid& G = Add<TNumGrid>(&Box, P + "CompGrid");
    G.SetFixedCols(0);
    G.SetColCount(2);
    G.SetRowCount(SpeciesRows + 1);
    G.SetRowCountFixed(true);
    G.Columns()[0].Title().SetCaption("Component");
    G.Columns()[0].SetStringCol(true);
    G.Columns()[0].SetReadOnly(true);
    G.Columns()[1].Title().SetCaption("[ % ]");
    G.Columns()[1].SetCustomFormat("###0.000");
    // Grid row r holds species r - 1, because row 0 is the header. GridComposition and the checks
    // on OK rely on this shift. The starting values are read as mass percentages, since the kind
    // is set to its first item below.
    for (int r = 1; r <= SpeciesRows; ++r) {
      G.SetCells(0, r, std::string(GasNames[static_cast<std::size_t>(r - 1)]));
      G.SetDValues(1, r, Air[r - 1] * 100);
    }
    *S.Grid = &G;
    TRadioGrpFld& K = Add<TRadioGrpFld>(&Box, P + "SpecTypeRGroup");
    K.SetItems({"Mass %", "Vol %"});
    K.SetItemIndex(0);
    *S.Kind = &K;
    TLabel& Total = Add<TLabel>(&Box, P + "FClab");
    Total.SetCaption("100");
    *S.Total = &Total;
    TLabel& Adj = Add<TLabel>(&Box, P + "AutoAdjLab");
    Adj.SetCaption("(Last component automatically adjusted)");
    *S.AutoAdj = &Adj;
    TButton& Check = Add<TButton>(&Box, P + "TotalCheckBtn");
    Check.SetCaption("Total Check");
    Check.OnClick = [this, &G](TControlBase*) { TotalCheckClick(G); };
    *S.Check = &Check;
    // The handler is attached after the grid and both labels are stored in their members, because
    // CompGridCellChanged finds the labels through those members. G stands for the grid itself, so
    // the captured reference outlives this pass of the loop.
    G.OnCellTxtChange = [this, &G](TControlBase*, int, int ARow, const std::string&) {
      CompGridCellChanged(G, ARow);
    };
    // The last species takes the rest of standard air.
    CompGridCellChanged(G, 1);
  }
  // Needs the loop to be finished, since FCompTSheet is set there.
  FCopyDesCompositionBitBtn = &Add<TButton>(FCompTSheet, "CopyDesCompositionBitBtn");
  FCopyDesCompositionBitBtn->SetCaption("Copy Design");
  FCopyDesCompositionBitBtn->SetHint("Copy design composition");
  FCopyDesCompositionBitBtn->OnClick = [this](TControlBase*) { CopyDesCompositionClick(); };
}

// Any grid other than the design grid counts as the off-design one, so a third grid would need a
// case of its own here and in AutoAdjLabelOf.
TLabel& TCustomCompositionInlet::TotalLabelOf(const TNumGrid& Grid) const {
  return &Grid == FDesCompGrid ? *FDesFClab : *FFClab;
}

TLabel& TCustomCompositionInlet::AutoAdjLabelOf(const TNumGrid& Grid) const {
  return &Grid == FDesCompGrid ? *FDesAutoAdjLab : *FAutoAdjLab;
}

// Turns percentages into fractions, so 23.2 becomes 0.232. Species without a grid row stay 0, and
// the double limit of the loop keeps the index within the species. Volume percentages are
// converted to mass fractions as the last step.
TGasComposition TCustomCompositionInlet::GridComposition(TNumGrid& Grid, const TRadioGrpFld& Kind) {
  TGasComposition C{};
  for (int r = 1; r < Grid.RowCount() && r <= SpeciesRows; ++r) C[r - 1] = Grid.DValues(1, r) / 100;
  // Volume fractions need no user fuel mole mass: that species must be absent (checked on OK).
  return Kind.ItemIndex() == 1 ? MassComposition(C, 1) : C;
}

// The base method fills the entry first; the gas is then replaced and everything that depends on
// it is formed anew. The composition has to be set before the total state, which is computed from
// it.
void TCustomCompositionInlet::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TInlet::GetInputConditionsFromLinkedComponents(Mode);
  const bool Design = Mode == cmDesign;
  // At the design point the off-design grid follows the design grid if it resets to design. The
  // cells are compared first, so equal grids are not assigned again.
  if (Design && ResetsToDesign(*FCompGrid) && FCompGrid->AllCells() != FDesCompGrid->AllCells())
    FCompGrid->Assign(*FDesCompGrid);
  In1.Composition = Design ? GridComposition(*FDesCompGrid, *FDesSpecTypeRGroup)
                           : GridComposition(*FCompGrid, *FSpecTypeRGroup);
  // The flight's total state in this gas, not in the air of the flight conditions: its energy
  // h(Tt) = h(Ts) + V^2/2 and its entropy.
  FreeStreamFault.clear();
  // FreeStreamTotals writes Tt and Pt into the entry. When it fails, the text is only stored here,
  // and Calc refuses the point later.
  if (const TAmbConditions* Amb = FreeStream();
      Amb && !FreeStreamTotals(Amb->Ts, Amb->Ps, Amb->Vt, In1.Composition, In1.Tt, In1.Pt))
    FreeStreamFault = "The flight's total state in the gas of " + IDstr() +
                      " lies beyond the gas properties (Tt = " +
                      FloatToStrF(In1.Tt, TFloatFormat::ffGeneral, 6, 0) + " K):\r\nthey cover " +
                      FloatToStr(GasPropertiesTmin) + " to " + FloatToStr(GasPropertiesTmax) + " K";
  // The composition is brought to the total state before H, S and Cp are formed, so that all of
  // them describe the same gas. Without flight conditions, Tt and Pt stay as the base method left
  // them.
  if (FreeStream())
    In1.Composition = FreeStreamTotalComposition(In1.Tt, In1.Pt, In1.Composition);
  In1.H = FH(In1.Tt, In1.Composition);
  In1.S = FS(In1.Tt, In1.Pt, In1.Composition);
  In1.FARat = 0;
  In1.Cp = FCp(In1.Tt, In1.Composition);
  CalcCorrectionFactors(In1, RealGasOption());
}

// If the other rows add up to 98.5, the last species becomes 1.5 and the total 100. If they add up
// to 101.2, the rest would be -1.2, so the last cell is kept and the label shows the excess.
void TCustomCompositionInlet::CompGridCellChanged(TNumGrid& Grid, int ARow) {
  const int Last = Grid.RowCount() - 1;
  const double S = ColumnSum(Grid, Last - 1);
  double Total = S + Grid.DValues(1, Last);
  // An edit of the last row itself is left as typed. The same test ends the chain if setting the
  // last cell reports a change of its own.
  if (ARow != Last && 100 - S >= 0 && 100 - S <= 100) {
    Grid.SetDValues(1, Last, 100 - S);
    Total = 100;
  }
  TLabel& L = TotalLabelOf(Grid);
  L.SetCaption(FloatToStr(Total));
  // A total short of 100, such as 98, keeps the normal colour; it is refused when the user presses
  // OK.
  L.SetFontColor(Total > 100.000000000000001 || Total < -1e-15 ? clRed : clWindowText);
  AutoAdjLabelOf(Grid).SetVisible(Grid.Row() != Last);
}

// Uses the selected row as the edited one, so the check also adjusts the last species unless that
// row is selected.
void TCustomCompositionInlet::TotalCheckClick(TNumGrid& Grid) {
  CompGridCellChanged(Grid, Grid.Row());
  Grid.FocusCell(Grid.Col(), Grid.Row());
}

void TCustomCompositionInlet::CopyDesCompositionClick() {
  for (int r = 1; r < FCompGrid->RowCount() && r < FDesCompGrid->RowCount(); ++r)
    FCompGrid->SetCells(1, r, FDesCompGrid->Cells(1, r));
}

// The base checks come first, and the composition is looked at only if they accepted the input.
void TCustomCompositionInlet::OKbtnClick() {
  TInlet::OKbtnClick();
  if (ModalResult() != mrOk) return;
  struct TGridCheck {
    TNumGrid* Grid;
    TRadioGrpFld* Kind;
    TTabSheet* Sheet;
  };
  const TGridCheck Grids[2] = {{FDesCompGrid, FDesSpecTypeRGroup, FDesCompTSheet},
                               {FCompGrid, FSpecTypeRGroup, FCompTSheet}};
  for (const TGridCheck& C : Grids) {
    if (!C.Sheet->TabVisible() || !C.Grid->Visible()) continue;
    // Refusing does not leave the loop: the remaining checks still run, and the last one to fail
    // decides which sheet is shown. Clearing the modal result keeps the form open.
    auto Refuse = [&](const std::string& Text, int HelpCtx) {
      MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
      PageControl1().SetActivePage(C.Sheet);
      C.Grid->FocusCell(1, C.Grid->Row());
      SetModalResult(mrNone);
    };
    const int Last = C.Grid->RowCount() - 1;
    // Three species at 33.333 add up to 99.999 and are refused, since the tolerance covers
    // rounding of the sum and not rounding by the user.
    if (std::abs(ColumnSum(*C.Grid, Last) - 100) > TotalTolerance)
      Refuse("Total not 100%", TotalHelpContext);
    if (C.Kind->ItemIndex() == 1 && C.Grid->DValues(1, 1 + gtH2Ol) > 1e-15)
      Refuse("Liquid water content must be zero for volume % specification", SpeciesHelpContext);
    // The row before the last is the user fuel. This check holds for mass percentages too, while
    // the liquid water check above applies to volume percentages alone.
    if (C.Grid->DValues(1, Last - 1) > 1e-15)
      Refuse("CxHyOz must be zero for " + IDstr() + " gas composition specification",
             SpeciesHelpContext);
  }
}

}  // namespace vyn
