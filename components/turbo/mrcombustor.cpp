// The multi-reactor combustor's form, reactor table, checks, outputs and report lines. The chain is
// in mrcombustorcalc.cpp.
#include <bitset>
#include <cmath>
#include <vector>

#include "components/gaspath/outname.h"
#include "components/turbo/mrcombustor.h"
#include "model/modelform.h"

namespace vyn {

namespace {

// Builds the form of a combustor divided into reactor zones, checks the zone table when the form
// closes, and writes the zones to the outputs and the report. The table is the shared state: zone
// inputs are read from its cells through Cell, and the chain puts its results back into the same
// rows through SetCell. Each override runs the base class's version first and adds its own part
// when the multi-reactor model is selected, so with another emission model the form behaves as the
// plain combustor does.
constexpr int MRCombustorHelpContext = 104000;
constexpr int FractionSumHelpContext = 85508;
constexpr int FirstZoneFuelHelpContext = 85509;

// The titles stand in the order of the column enum, from colNr to colResTime. The array bound
// refuses one title too many, but one too few would compile and leave a null pointer at the end.
constexpr const char* ColumnTitles[TMRCombustor::ReactorColumns] = {
    "intersect.", "A", "Mach", "V", "L", "Fuel frac", "Oxid frac", "Water inj frac",
    "TfactorNOx", "TfactorCO", "TfactorUHC", "TfactorSmoke", "Rsoot_init", "Ts", "Ps", "NO",
    "dNO/dt", "NOeq", "CO", "dCO/dt", "COeq", "UHC", "dUHC/dt", "Nr of soot\r\nspheres", "Rsoot",
    "dRsoot/dt", "O2", "EQratChem", "Resid.Time"};

}  // namespace

TMRCombustor::TMRCombustor(TVyncomp* AOwner) : TCombustor(AOwner) {
  SetCaption("Multi-Reactor Combustor");
  SetHelpContext(MRCombustorHelpContext);
  SetCompNameText("MRCombustor");

  // The combustor's emission models and the multi-reactor model.
  EmissionModelTypeRGrp().SetItems(
      {"None", "Interpolation in ICAO table (Ynd correction method)",
       "Semi-empirical ratio- or direct prediction method", "Multi-reactor combustion model"});
  // The order of the items is part of the logic: the multi-reactor entry has index 3, the value of
  // MultiReactorModel that the code compares with.
  EmissionModelTypeRGrp().SetItemIndex(0);
  EmissionNoteLabel().SetCaption(
      "NOTE: design emission index values are necessary for semi-empircal ratio method "
      "and multi-reactor model");

  FEmissMRTsheet = &Add<TTabSheet>(&PageControl1(), "EmissMRTsheet");
  FEmissMRTsheet->SetCaption("Multi-Reactor");
  // Hidden at first to agree with item 0, "None"; EmissionModelTypeRGrpClick shows the tab when
  // the model is chosen.
  FEmissMRTsheet->SetTabVisible(false);
  Add<TLabel>(FEmissMRTsheet, "MRNoteLabel")
      .SetCaption("Multi-reactor emission model calculates EI values relative to design values "
                  "(off-design):");
  FFBNperc = &Add<TNumFld>(FEmissMRTsheet, "FBNperc");
  FFBNperc->EditLabel().Caption = "Fuel bound nitrogen mass % \r\nfor fuel NOx emission";
  FFBNperc->SetParType(ptFraction);
  FFBNperc->SetCustomUnitStr("[%]");
  FFBNperc->SetBounds(0, 100);
  FFBNperc->SetValue(0);
  FFuelNconvfrac = &Add<TNumFld>(FEmissMRTsheet, "FuelNconvfrac");
  FFuelNconvfrac->EditLabel().Caption = "Fraction of fuel bound \r\nN converted to NOx";
  FFuelNconvfrac->SetParType(ptFraction);
  FFuelNconvfrac->SetBounds(0, 1);
  FFuelNconvfrac->SetValue(0.5);
  FVspecifier = &Add<TRadioGrpFld>(FEmissMRTsheet, "Vspecifier");
  FVspecifier->SetCaption("Get design point station velocity from:");
  // MultiReactorLoop casts the item index straight to TStaticSpecOption, so these items must keep
  // the order of that enum.
  FVspecifier->SetItems({"Area", "Mach", "Velocity"});
  FVspecifier->SetColumns(3);
  FVspecifier->SetItemIndex(0);
  FReactorGrid = &Add<TNumGrid>(FEmissMRTsheet, "ReactorGrid");
  FReactorGrid->SetColCount(ReactorColumns);
  FReactorGrid->SetRowCount(2);  // the title row and one zone
  for (int c = 0; c < ReactorColumns; ++c) FReactorGrid->Columns()[c].Title().SetCaption(ColumnTitles[c]);
  {
    // The zones' exit states and emissions: what the last evaluation found, no input.
    std::vector<int> Results;
    // Being a result is decided by position: a new input column has to stand before colTs in the
    // enum, or it would be marked as a result here.
    for (int c = colTs; c < ReactorColumns; ++c) Results.push_back(c);
    FReactorGrid->SetResultColumns(std::move(Results));
  }
  // Inserting or deleting a row shifts the zones below it, so both events number the whole column
  // anew.
  FReactorGrid->OnNewRow = [this](TControlBase*, int) { RenumberReactorGrid(); };
  FReactorGrid->AfterDeleteRow = [this](TControlBase*, int) { RenumberReactorGrid(); };
  FOreactordata = &Add<TCheckFld>(&OutpTSheet(), "Oreactordata");
  FOreactordata->SetCaption("Multi-reactor data");
}

void TMRCombustor::FormCreate() {
  TCombustor::FormCreate();
  // With all three fractions at 1 the single starting zone takes the whole flow, which passes the
  // sum check in FormClose; temperature factors of 1 leave the zone temperature as it is.
  for (int c = colFuel; c <= colTfSmoke; ++c) FReactorGrid->SetDValues(c, 1, 1);
  // In metres (40 nm), unlike the result column colRsoot, which holds nanometres.
  FReactorGrid->SetDValues(colRsootInit, 1, 4e-8);
  RenumberReactorGrid();
}

void TMRCombustor::FormActivate() { RenumberReactorGrid(); }

void TMRCombustor::RenumberReactorGrid() {
  // Zones count from 0 while row 0 holds the titles: three zones in rows 1 to 3 are numbered 0, 1
  // and 2, as in the output names.
  for (int r = 1; r < FReactorGrid->RowCount(); ++r) FReactorGrid->SetDValues(colNr, r, r - 1);
}

void TMRCombustor::EmissionModelTypeRGrpClick() {
  TCombustor::EmissionModelTypeRGrpClick();
  FEmissMRTsheet->SetTabVisible(EmissionModel() == MultiReactorModel);
}

bool TMRCombustor::FormClose() {
  // The base form's own checks come first; if they refuse, the table is not looked at.
  if (!TCombustor::FormClose()) return false;
  if (EmissionModel() != MultiReactorModel) return true;
  // Index k reaches the fuel, oxidant and water columns through colFuel + k, so these three must
  // stay adjacent in the enum.
  double Sum[3] = {0, 0, 0};
  for (int i = 0; i < Zones(); ++i)
    for (int k = 0; k < 3; ++k) Sum[k] += Cell(colFuel + k, i);
  const char* Error = nullptr;
  int HelpCtx = 0;
  // The tolerance leaves room for little more than rounding: 0.33 in three zones gives 0.99 and is
  // refused. The water column is checked too, whether or not water is injected.
  for (double s : Sum)
    if (std::abs(s - 1) > 1e-15) {
      Error = "Sums of Fuel, Oxidator and Water inj. fractions must be 1";
      HelpCtx = FractionSumHelpContext;
    }
  // Looked at after the sums are right, so one message appears at a time.
  if (!Error && Cell(colFuel, 0) < 1e-15) {
    Error = "Fuel fraction must be larger than zero in 1st intersection";
    HelpCtx = FirstZoneFuelHelpContext;
  }
  if (!Error) return true;
  CompMessageDlg(Error, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
  // Brings the table into view, since the user may have closed the form from another tab.
  PageControl1().SetActivePage(FEmissMRTsheet);
  return false;
}

// ---- table access ---------------------------------------------------------------------------------

int TMRCombustor::Zones() const { return FReactorGrid->RowCount() - 1; }

bool TMRCombustor::RunComputes(const TControlBase& Field) const {
  return (&Field == FReactorGrid && EmissionModel() == MultiReactorModel) ||
         TCombustor::RunComputes(Field);
}
// Zone 0 is grid row 1, below the titles; SetCell applies the same shift.
double TMRCombustor::Cell(int Col, int Zone) const { return FReactorGrid->DValues(Col, Zone + 1); }
void TMRCombustor::SetCell(int Col, int Zone, double Value) {
  FReactorGrid->SetDValues(Col, Zone + 1, Value);
}

// ---- outputs and report lines ---------------------------------------------------------------------

void TMRCombustor::OutputDataTo(TOutputTarget OutPutTarget) {
  TCombustor::OutputDataTo(OutPutTarget);
  TModelform* M = Model();
  if (!M || !FOreactordata->Checked() || EmissionModel() != MultiReactorModel) return;
  struct TOut {
    const char* Name;
    int Col;
    TParType Kind;
    const char* Unit;  // explicit unit of the ppm values
    double Scale;
  };
  // An explicit unit overrides the parameter type. The scale of 1e-9 returns the soot radius and
  // its rate from the table's nanometres to SI: a cell of 40 becomes 4e-8 m.
  static constexpr TOut Outs[] = {
      {"A", colA, ptArea, nullptr, 1},          {"Mach", colMach, ptRatio, nullptr, 1},
      {"V", colV, ptVelocity, nullptr, 1},      {"Ts", colTs, ptTemp, nullptr, 1},
      {"Ps", colPs, ptPress, nullptr, 1},       {"NO", colNO, ptNone, "[ppm]", 1},
      {"dNOdt", coldNO, ptNone, "[ppm/s]", 1},  {"NOeq", colNOeq, ptNone, "[ppm]", 1},
      {"CO", colCO, ptNone, "[ppm]", 1},        {"dCOdt", coldCO, ptNone, "[ppm/s]", 1},
      {"COeq", colCOeq, ptNone, "[ppm]", 1},    {"UHC", colUHC, ptNone, "[ppm]", 1},
      {"dUHCdt", coldUHC, ptNone, "[ppm/s]", 1}, {"NrSootSpheres", colNsoot, ptCount, nullptr, 1},
      {"Rsoot", colRsoot, ptLength, nullptr, 1e-9}, {"dRsootdt", colDRsoot, ptVelocity, nullptr, 1e-9},
      {"O2", colO2, ptNone, "[ppm]", 1},        {"EQratChem", colEQrat, ptRatio, nullptr, 1},
      {"ResidTime", colResTime, ptTime, nullptr, 1}};
  const std::string Suffix = CompParID();
  const TUnitSystem Us = CompUnitSystem();
  for (int i = 0; i < Zones(); ++i) {
    // The zone number ends the name, so zone 0 gives NO, then the component suffix, then _i0.
    const std::string Zone = "_i" + std::to_string(i);
    for (const TOut& o : Outs) {
      const double v = Cell(o.Col, i) * o.Scale;
      const std::string Name = std::string(o.Name) + Suffix + Zone;
      if (o.Unit)
        M->AddToOutput(OutPutTarget, Name, v, "##0.00#", o.Unit);
      else
        M->AddToOutput(OutPutTarget, Name, v, o.Kind, Us);
    }
  }
}

void TMRCombustor::FormDataToLines(TStrings& Lines) {
  TCombustor::FormDataToLines(Lines);
  if (EmissionModel() != MultiReactorModel) return;
  TEditToLines(Lines, FFBNperc->EditLabel().Caption, "FBNperc", *FFBNperc);
  TEditToLines(Lines, FFuelNconvfrac->EditLabel().Caption, "FuelNconvfrac", *FFuelNconvfrac);
  const int k = FVspecifier->ItemIndex();
  Lines.push_back("Design point combustor station velocity determined by specified: " +
                  (k >= 0 ? FVspecifier->Items()[std::size_t(k)] : std::string()));
  Lines.push_back("Reactor intersection data:");
  // Column 0 is set in every block, so that each printed part of the table still shows which zone
  // a row belongs to.
  auto Block = [&](int From, int To) {
    std::bitset<256> Columns;
    Columns.set(0);
    for (int c = From; c <= To; ++c) Columns.set(std::size_t(c));
    FReactorGrid->AddToLines(Lines, Columns, " ", 22, true);
  };
  Block(colA, colL);
  Block(colFuel, colWater);
  // The blocks end at colRsootInit; the result columns from colTs on are not part of this report.
  Block(colTfNOx, colRsootInit);
}

}  // namespace vyn
