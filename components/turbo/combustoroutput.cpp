// The combustor's outputs (fuel, efficiency, heating value, water injection, unburnt fuel, emission
// indices, map parameters, chemical equivalence ratio), its state and error report of the SOT
// option, and the report lines of its inputs.
#include <cstdio>

#include "components/gaspath/outname.h"
#include "components/turbo/combustor.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;
// The emission indices and SN go out with this format and an empty unit string, where the other
// values name a TParType and a unit system.
constexpr const char* EIFormat = "##0.00#";

double RelativeTo(double A, double B) { return B <= Tiny ? 0 : A / B; }

}  // namespace

// Adds the values left by the last calculation, group by group, as the output checkboxes ask;
// apart from a few ratios nothing is computed here. The base class adds its outputs first, and
// without a model there is no target, so only those are attempted.
void TCombustor::OutputDataTo(TOutputTarget OutPutTarget) {
  TGasiocompform::OutputDataTo(OutPutTarget);
  TModelform* M = Model();
  if (!M) return;
  const TUnitSystem Us = CompUnitSystem();
  const std::string Par = CompParID();
  TOutName Name;
  auto Add = [&](std::string_view N, std::string_view Suffix, double Value, TParType Kind) {
    M->AddToOutput(OutPutTarget, Name(N, Suffix), Value, Kind, Us);
  };
  auto AddEI = [&](std::string_view N, double Value) {
    M->AddToOutput(OutPutTarget, Name(N, Par), Value, EIFormat, "");
  };
  if (FOwf->Checked()) {
    Add("Wf", Par, Wf, ptMassflow);
    Add("Tfueltank", Par, FuelTemptank, ptTemp);
    Add("Tfuelin", Par, Fueltempin, ptTemp);
    Add("PWfuelcomp", Par, FuelCompressionPower, ptPower);
    Add("FARexit", Par, Out1.FARat, ptRatio);
    // Stoichiometric ratio in standard Air. The limit on the fuel that can burn uses the entry
    // gas's own oxygen (FuelOxidMassRatioStoich) and differs from this once that gas is vitiated.
    Add("FARstoich", Par, FARstoich, ptRatio);
    // For a pumped fuel this is the density entered; for a compressed one CalcFuelCompression
    // derives it from the pump inlet pressure and tank temperature.
    Add("Rhofuel", Par, Rhof, ptRho);
    // Equals Hfuelin unless the pump's temperature increase is checked; then it is lower by the
    // compression work per kg.
    Add("Hfueltank", Par, Hfueltank, ptH);
    Add("Hfuelin", Par, Hfuelin, ptH);
  }
  if (FOunburnt->Checked()) Add("Wf_unburnt", Par, Wf_unburnt, ptMassflow);
  if (FOwatersteaminj->Checked()) {
    Add("Wwsi", Par, Wwaterinj, ptMassflow);
    Add("Percwsi", Par, ProcWaterInj, ptPercent);
    Add("Twsi", Par, Twaterinj, ptTemp);
    // CombustionIn already holds the injected water, so this is the temperature after injection
    // and before the fuel burns.
    Add("Ttendwsi", Par, CombustionIn.Tt, ptTemp);
    M->AddCompositionToOutput(OutPutTarget, Name("endwsi", Par), CombustionIn, Us);
  }
  if (FOeta->Checked()) {
    // ETAsp is the efficiency of the fuel that burns; ETA also counts the fuel left over for lack
    // of oxygen. With ETA 0.98 and nine tenths of the fuel burnt, the outputs are 0.98 and 0.882.
    // At zero fuel flow Eta_unburnt is 0, so the second output is 0 while the first keeps its
    // value.
    Add("ETAsp", Par, ETA, ptFraction);
    Add("ETA", Par, ETA * Eta_unburnt, ptFraction);
  }
  if (FOhv->Checked()) Add("HV", Par, Hv29815, ptH);
  if (FOeinox->Checked()) {
    AddEI("EInox", EInox);
    AddEI("EInoxeq", EINOxeq);
  }
  if (FOeico->Checked()) AddEI("EIco", EIco);
  if (FOeiuhc->Checked()) AddEI("EIuhc", EIuhc);
  if (FOsn->Checked()) AddEI("SN", SN);
  if (Omappars().Checked()) {
    // Option 2 is the afterburner model: its parameters are given relative to the design point,
    // with the efficiency terms that belong to them. The other options give the entry Delta
    // instead.
    if (ModelOpt().ItemIndex() == 2) {
      Add("FARoutrel", Par, RelativeTo(Out1.FARat, FARoutdes), ptRatio);
      Add("ETAfarrel", Par, ETAfarrel, ptRatio);
      Add("Minrel", Par, RelativeTo(CombustionIn.Mach, CombustionInDes.Mach), ptRatio);
      Add("dETAmrel", Par, dETAmrel, ptRatio);
      Add("Ptinrel", Par, RelativeTo(CombustionIn.Pt, CombustionInDes.Pt), ptRatio);
      Add("dETAprel", Par, dETAprel, ptRatio);
    } else {
      Add("Delta", InStatstr1, In1.Delta, ptRatio);
    }
    Add("dPtrelaerodyn", Par, dPtrelaerodyn, ptRatio);
  }
  // The scale factor lives in the map object, so a combustor without one skips it even when the
  // box is checked.
  if (Omapscalefact().Checked() && Map) Add("SFdP", RatioStr1, Map->SF[iSFdP], ptRatio);
  if (FOchemeqratio->Checked()) {
    // InMixGasComp holds all the fuel supplied, InMixGasComp_for_Combustion only what the oxygen
    // can burn. An empty composition gives 0, since it has no equivalence ratio.
    const TGasComposition& C =
        Specoption == cpstTIT ? InMixGasComp_for_Combustion : InMixGasComp;
    Add("ERchem", Par, Composition_is_Empty(C) ? 0 : ChemicalEqRatio(C, CxHyOzHC, CxHyOzOC),
        ptRatio);
  }
}

// ---- states and errors -------------------------------------------------------------------------

namespace {

// Prints one block in the layout of the solver's state and error tables. An iState of 0 leaves out
// the state line.
void SOTBlock(TStrings& Lines, const std::string& ID, int iState, int iError) {
  char Buf[96];
  Lines.push_back("");
  Lines.push_back(ID);
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  if (iState > 0) {
    std::snprintf(Buf, sizeof Buf, "State 1  %5d    %-s", iState, "Wfdes");
    Lines.push_back(Buf);
  }
  std::snprintf(Buf, sizeof Buf, "Error 1  %5d    %-s", iError, "SOT - required SOT");
  Lines.push_back(Buf);
  Lines.push_back(ReportRule('-'));
}

}  // namespace

// Passes state index 0: the design fuel flow is listed as a state only in the design point report
// below.
void TCombustor::StateErrorInfoToLines(TStrings& Lines) {
  TGasiocompform::StateErrorInfoToLines(Lines);
  if (DesSpecType() == cpstSOT && iSOTerror > 0) SOTBlock(Lines, IDstr(), 0, iSOTerror);
}

void TCombustor::StateErrorDPInfoToLines(TStrings& Lines) {
  TGasiocompform::StateErrorDPInfoToLines(Lines);
  if (DesSpecType() == cpstSOT && iSOTerror > 0) SOTBlock(Lines, IDstr(), iSOTstate, iSOTerror);
}

// ---- report lines -------------------------------------------------------------------------------

namespace {

void FuelLines(TStrings& Lines, const TCombustor::TFuelTab& T, bool Design) {
  const int k = T.FuelCBox->ItemIndex();
  const std::string Pre = Design ? "Design " : "";
  Lines.push_back(Pre + "Fuel type: " + T.FuelCBox->Text());
  if (k == ftUserSpec) {
    // Item 1 means volume percentages, the same test by which ReadFuelTab decides to convert to
    // mass fractions.
    Lines.push_back(T.SpecTypeRGroup->ItemIndex() == 1 ? "Fuel composition  [Vol %] :"
                                                       : "Fuel composition [Mass %] :");
    // Row 0 is the heading; species i stands in row i + 1. Species with no share are left out.
    for (int r = 1; r < T.CompGrid->RowCount(); ++r)
      if (const double V = T.CompGrid->DValues(1, r); V > 1e-14)
        Lines.push_back(Format(" %-8s %12s", {T.CompGrid->Cells(0, r), FormatFloat("0.0000", V)}));
    Lines.push_back("Total check sum: " + T.TotalLabel->Caption());
  } else {
    // Hydrogen's ratios are fixed by ReadFuelTab whatever the fields hold, so they are not
    // reported.
    if (k != ftHydrogen) {
      TFieldForm::TEditToLines(Lines, "H/C ratio", "", *T.HCrat);
      TFieldForm::TEditToLines(Lines, "O/C ratio", "", *T.OCrat);
    }
    TFieldForm::TEditToLines(Lines, Pre + "Off design heating value (HV) at TrefHVCpdes", "",
                             *T.LHV);
  }
  TFieldForm::TEditToLines(Lines, Pre + "Fuel temperature", "", *T.Tfuel);
}

// A report never stops at a stored field: one whose text gives no value (an expression that
// cannot be evaluated) counts as given, and its line shows the text as it stands, followed by a
// line that names the field and why.
bool GivesNoValue(TNumFld& F) { return !F.CheckValue(); }

void FieldLines(TStrings& Lines, const std::string& Caption, TNumFld& F) {
  TFieldForm::TEditToLines(Lines, Caption, "", F);
  if (!GivesNoValue(F)) return;
  Lines.push_back("  " + OneLine(F.ValueError()));
}

void WaterLines(TStrings& Lines, const TCombustor::TWaterInjFields& W, const std::string& Pre) {
  // GivesNoValue must come first: it keeps Value() from being asked of a field whose text cannot
  // be evaluated.
  const auto Given = [](TNumFld& F) { return GivesNoValue(F) || F.Value() > 1e-14; };
  if (!Given(*W.Flow) && !Given(*W.Perc)) return;
  // The specification type picks the field shown, even when only the other one holds a value.
  if (W.Spectype->ItemIndex() == 0)
    FieldLines(Lines, Pre + "Water/steam injection [% of Wf]", *W.Perc);
  else
    FieldLines(Lines, Pre + "Water/steam injection flow", *W.Flow);
  FieldLines(Lines, Pre + "Water/steam temperature", *W.Temp);
}

}  // namespace

void TCombustor::GeneralDataToLines(TStrings& Lines) {
  TGasiocompform::GeneralDataToLines(Lines);
  switch (ModelOpt().ItemIndex()) {
    case 0:
      TEditToLines(Lines, "User specified combustion efficiency", "", *FETAuser);
      break;
    case 1:
      Lines.push_back("Standard combustion efficiency map used");
      break;
    default:
      Lines.push_back("After burner combustion efficiency maps used:");
      break;
  }
  TEditToLines(Lines, "Burner duct cross area", "", *FA);
  FuelLines(Lines, FFuel, false);
  WaterLines(Lines, FWaterInj, "");
}

void TCombustor::DesignDataToLines(TStrings& Lines) {
  TGasiocompform::DesignDataToLines(Lines);
  FuelLines(Lines, FDesFuel, true);
  TEditToLines(Lines, "Design fuel flow", "", *FWfdes);
  TEditToLines(Lines, "Design exit temperature", "", *FTexitdes);
  TEditToLines(Lines, "Design FAR", "", *FFARdes);
  TEditToLines(Lines, "Design combustion efficiency", "", *FETAdes);
  TEditToLines(Lines, "Relative total pressure loss", "", *Fdpreldes);
  if (FZeroWfinDesCalc->Checked())
    Lines.push_back("Fuel flow Wf auto-reset to zero in design point (for after burner)");
  WaterLines(Lines, FDesWaterInj, "Design ");
}

// The base class's map lines depend on the map tab being visible; the afterburner maps depend on
// the model option alone.
void TCombustor::MapDataToLines(TStrings& Lines) {
  if (MapTSheet().TabVisible()) TGasiocompform::MapDataToLines(Lines);
  if (ModelOpt().ItemIndex() != 2) return;
  Lines.push_back("Afterburner Efficiency Maps:");
  for (const TMapControlFrame* F :
       {FEtaABFARMapControlFrame, FEtaABMachMapControlFrame, FEtaABPressMapControlFrame})
    if (!F->MapLocal()) Lines.push_back("  " + F->MapFileNameFld().Text());
}

void TCombustor::FormDataToLines(TStrings& Lines) {
  TGasiocompform::FormDataToLines(Lines);
  Lines.push_back("Pressure Loss Data:");
  TEditToLines(Lines, FDpOptions->Caption(), "", *FDpOptions);
  if (FDpOptions->ItemIndex() == 1) TEditToLines(Lines, "Dprel", "", *FDprel);
  if (FDpOptions->ItemIndex() == 2) {
    TEditToLines(Lines, FDpMapOptions->Caption(), "", *FDpMapOptions);
    TEditToLines(Lines, FWcmapdes->EditLabel().Caption, "", *FWcmapdes);
  }
  if (FCalcDpFund->Checked()) Lines.push_back("Fundamental pressure loss calculated");
}

}  // namespace vyn
