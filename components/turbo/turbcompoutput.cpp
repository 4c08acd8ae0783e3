// The turbomachinery base's outputs: speed, power and efficiency parameters, map scale factors and
// deterioration, measurements, the operating-curve outputs of the map graph, the output options
// of the model (shaft speeds once per shaft), and the report lines.
#include <algorithm>

#include "components/gaspath/outname.h"
#include "components/turbo/turbcomp.h"
#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

// Builds the output name from Name and Suffix and hands it to the model with the value, its kind
// and the component's unit system. Without a model it returns quietly, which is why
// OutputUnscaledMapParsTo can call it with no test of its own.
void TTurbcompform::AddOutput(TOutputTarget Target, std::string_view Name,
                              std::string_view Suffix, double Value, TParType Kind) {
  TModelform* M = Model();
  if (!M) return;
  TOutName Nm;
  M->AddToOutput(Target, Nm(Name, Suffix), Value, Kind, CompUnitSystem());
}

// After the base outputs, each checked box adds its own values. The suffix tells what a value
// belongs to: the shaft's identifier for shaft speeds, the component's for its own parameters,
// RatioStr1 for map scale factors and deterioration.
void TTurbcompform::OutputDataTo(TOutputTarget OutPutTarget) {
  TGasiocompform::OutputDataTo(OutPutTarget);
  if (!Model()) return;
  const std::string Par = CompParID();
  const std::string ShaftStr = ShaftIDstr();
  const TOutputTarget T = OutPutTarget;
  // A missing Shaft still gives the column, with value 0, so the set of columns depends on the
  // boxes and not on whether a shaft was found.
  if (FOnrpm->Checked()) AddOutput(T, "N", ShaftStr, Shaft ? Shaft->Nt : 0, ptNrpm);
  if (FOnperc->Checked()) AddOutput(T, "N%", ShaftStr, Shaft ? Shaft->Nperc : 0, ptPercent);
  // The stem "N" is the same as for the shaft speed above; the suffix alone keeps the two columns
  // apart.
  if (FOncomprpm->Checked()) AddOutput(T, "N", Par, N, ptNrpm);
  if (FOncompperc->Checked()) AddOutput(T, "N%", Par, Nperc, ptPercent);
  if (FOgearratio->Checked()) AddOutput(T, "GR%", Par, GearRatio, ptRatio);
  if (FOncperc->Checked()) AddOutput(T, "Nc", Par, Ncperc, ptPercent);
  if (FOdhw->Checked()) AddOutput(T, "PWshaft", Par, dHWadiab, ptPower);
  if (FOeta->Checked()) AddOutput(T, "Eta", Par, ETA, ptFraction);
  // Visibility is tested too, because a box can be checked while it is hidden; such a box adds no
  // column. Werror below follows the same rule.
  if (FOetapoly->Checked() && FOetapoly->Visible()) AddOutput(T, "Etapol", Par, ETApoly, ptFraction);
  if (FOtq->Checked()) AddOutput(T, "TQ", Par, TQshaft, ptTorque);
  if (FOIGVangleCheckFld->Checked()) AddOutput(T, "VG_angle", Par, VaneAngle, ptAngle);
  if (FOWerr->Checked() && FOWerr->Visible()) AddOutput(T, "Werror", Par, Werror, ptRatio);
  if (Omapscalefact().Checked() && Map) {
    AddOutput(T, "SFpr", RatioStr1, Map->SF[iSFpr], ptRatio);
    AddOutput(T, "SFNc", RatioStr1, Map->SF[iSFnc], ptRatio);
  }
  if (Odeterioration().Checked()) {
    AddOutput(T, "dWc_det", RatioStr1, GetdWcperc(), ptPercent);
    AddOutput(T, "dETA_det", RatioStr1, GetdETAperc(), ptPercent);
  }
}

// Adds the map values regardless of the option boxes; the caller decides when they are wanted.
void TTurbcompform::OutputUnscaledMapParsTo(TOutputTarget OutPutTarget) {
  TGasiocompform::OutputUnscaledMapParsTo(OutPutTarget);
  const std::string Par = CompParID();
  AddOutput(OutPutTarget, "Ncmap", Par, Ncmap, ptRatio);
  AddOutput(OutPutTarget, "ETAmap", Par, ETAmap, ptFraction);
  AddOutput(OutPutTarget, "PRmap", Par, PRmap, ptRatio);
}

void TTurbcompform::AddMeasurementsAndConditions() {
  TGasiocompform::AddMeasurementsAndConditions();
  const TUnitSystem Us = CompUnitSystem();
  AddMeasurement("N%", Nperc, ptPercent, Us);
  AddMeasurement("TQ", TQshaft, ptTorque, Us);
}

// ---- the map graph's operating curve and the output options ---------------------------------------

void TTurbcompform::SetMapCurveOutput() {
  // The operating curve on the map graph needs the pressure ratio and corrected flow columns. A
  // linked inlet marks the corrected flow box (Tag 100) when it outputs that flow itself.
  const bool Curve = Omappars().Checked();
  // Switching the curve on forces both boxes on. Switching it off leaves them checked here;
  // clearing them is the work of ReSetMapCurveOutput.
  if (Curve) {
    Opr().SetChecked(true);
    Owcin().SetChecked(true);
  }
  // While the curve is on the boxes are locked, so the user cannot remove a column the curve
  // depends on.
  Opr().SetEnabled(!Curve);
  Owcin().SetEnabled(!Curve && Owcin().Tag() != 100);
}

// Clears both boxes whether or not the curve is on. Call SetMapCurveOutput afterwards, as
// SetOutputOptionsFromList does, or an active curve loses its columns.
void TTurbcompform::ReSetMapCurveOutput() {
  Opr().SetChecked(false);
  Owcin().SetChecked(false);
  Opr().SetEnabled(true);
  Owcin().SetEnabled(Owcin().Tag() != 100);
}

void TTurbcompform::GetOutputOptionsFromLinkedComponents() {
  TGasiocompform::GetOutputOptionsFromLinkedComponents();
}

void TTurbcompform::SetINOutputOptionsInLinkedComps() {
  TGasiocompform::SetINOutputOptionsInLinkedComps();
}

void TTurbcompform::SetOutputOptionsFromList(const std::vector<std::string>& List,
                                             bool DoSetMapParms,
                                             std::vector<std::string>& ShaftIDList) {
  // The namespace qualifier is needed: inside the class the member functions of this name hide the
  // free function.
  vyn::SetOutputOptionsFromList(*this, List);
  // The order matters. The list sets the boxes first, the reset then drops the pressure ratio and
  // corrected flow boxes, and SetMapCurveOutput checks them again if the curve is on.
  if (DoSetMapParms) ReSetMapCurveOutput();
  SetMapCurveOutput();
  // Each shaft's speed is output once: by the first of its components the list reaches.
  const std::string ID = Trim(ShaftIDstr());
  // With two components on shaft "1" that both have a speed box checked, the first adds "1" to the
  // list and the second finds it and loses both checks. A component with neither box checked does
  // not claim the shaft, so a later one still can.
  if (std::find(ShaftIDList.begin(), ShaftIDList.end(), ID) != ShaftIDList.end()) {
    FOnrpm->SetChecked(false);
    FOnperc->SetChecked(false);
  } else if (FOnrpm->Checked() || FOnperc->Checked()) {
    ShaftIDList.push_back(ID);
  }
}

// ShaftID is written only when the result is true; otherwise the caller's string stays as it was.
bool TTurbcompform::OutputsShaftSpeed(std::string& ShaftID) const {
  if (!FOnrpm->Checked() && !FOnperc->Checked()) return false;
  ShaftID = FShaftID->Text();
  return true;
}

void TTurbcompform::SetOutputOptionsFromList(bool DoSetMapParms) {
  TModelform* M = Model();
  if (!M) {
    TGasiocompform::SetOutputOptionsFromList(DoSetMapParms);
    return;
  }
  // Own stands in when the model has no OutpOptions. It starts empty on each call, so shaft speeds
  // are then not matched against other components. It is declared before the reference because it
  // must outlive it.
  std::vector<std::string> Own;
  std::vector<std::string>& Shafts = M->OutpOptions ? M->OutpOptions->ShaftIDList : Own;
  SetOutputOptionsFromList(M->CentralOutputOptions, DoSetMapParms, Shafts);
}

// ---- report lines -------------------------------------------------------------------------------

void TTurbcompform::GeneralDataToLines(TStrings& Lines) {
  TGasiocompform::GeneralDataToLines(Lines);
  TEditToLines(Lines, "Shaft nr./suffix", "", *FShaftID);
  const std::string Nunit = ParUnitStr(ptNrpm, CompUnitSystem());
  switch (SpeedOption()) {
    case 0:
      Lines.push_back("Free State Rotor speed");
      break;
    case 1:
      TEditToLines(Lines, "User specified Rotor speed", "Nuser " + Nunit, *FNuserspec);
      break;
    case 2:
      Lines.push_back("Externally controlled Rotor speed");
      break;
    default:
      Lines.push_back("Rotor speed determined by shaft");
      break;
  }
  TEditToLines(Lines, "Gear ratio", "GR", *FGearRatioNumFld);
}

void TTurbcompform::DesignDataToLines(TStrings& Lines) {
  TGasiocompform::DesignDataToLines(Lines);
  const TUnitSystem Us = CompUnitSystem();
  TEditToLines(Lines, "Rotor speed", "Ndes " + ParUnitStr(ptNrpm, Us), *FNdes);
  TEditToLines(Lines, "Design % rotor speed", "Npercdes " + ParUnitStr(ptPercent, Us), *FNpercdes);
  TEditToLines(Lines, "Design gear ratio", "GRdes", *FDesGearRatioNumFld);
  TEditToLines(Lines, "Isentropic efficiency", "ETAis", *FETAdes);
}

void TTurbcompform::MapDataToLines(TStrings& Lines) {
  TGasiocompform::MapDataToLines(Lines);
  // A hidden map tab drops the two lines below, while the base class has already written its own.
  if (!MapTSheet().TabVisible()) return;
  TEditToLines(Lines, "Map design rotor speed", "Ncmapdes", *FNcmapdes);
  TEditToLines(Lines, "Map Design Beta value ", "Betamapdes", *FBetamapdes);
}

void TTurbcompform::DeteriorationDataToLines(TStrings& Lines) {
  TGasiocompform::DeteriorationDataToLines(Lines);
  if (!DeteriorationTSheet().TabVisible() || !Deteriorated().Checked()) return;
  TEditToLines(Lines, "Delta isentropic efficiency",
               "dETA " + ParUnitStr(ptPercent, CompUnitSystem()), *FdETAperc);
}

void TTurbcompform::VarGeometryDataToLines(TStrings& Lines) {
  // Unlike the other report methods, this one tests before calling the base, so without the
  // schedule the base's variable geometry lines are left out as well.
  if (!ApplyVarGeomSchedule().Checked()) return;
  TGasiocompform::VarGeometryDataToLines(Lines);
  TEditToLines(Lines, "Delta corrected flow per o vane/blade angle defl.", "dWcVG ", *FVGwceffect);
  // (The turbine hides its pressure ratio effect.)
  if (FVGpreffect->Visible())
    TEditToLines(Lines, "Delta PR-1 per o vane/blade angle defl.", "dPRVG ", *FVGpreffect);
  TEditToLines(Lines, "Delta ETAis per o vane/blade angle defl.", "dETAVG ", *FVGetaeffect);
  // Under external control the control number takes the place of the schedule, so the method ends
  // before the table.
  if (FVarGeomExternalControl->Checked()) {
    TEditToLines(Lines, "Variable Geometry control nr", "VG ctrl no", *FVGcontrolnr);
    return;
  }
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  Lines.push_back("Variable geometry schedule:");
  Lines.push_back(ReportRule('-'));
  // The bits choose grid columns by index: here the first two.
  std::bitset<256> Columns;
  Columns.set(0);
  Columns.set(1);
  VarGeomGrid().AddToLines(Lines, Columns, "  ", 12, true);
}

}  // namespace vyn
