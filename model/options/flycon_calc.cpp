// The calculation side of the flight conditions form: the conditions handed to each evaluation
// (with the table interpolated in time and its break marks), the reset of the off-design set to
// the design set, the inputs kept and restored around runs driven by a case control, the ambient
// outputs, the report section, and the inputs offered by name.
#include <algorithm>
#include <bitset>
#include <cmath>

#include "kernel/thermo/atmosphere.h"
#include "model/options/flycon.h"
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "support/strutils.h"

namespace vyn {

namespace {

int TableModelType(const std::string& S) {
  if (S == "ISA") return 0;
  if (S == "ISA+C") return 1;
  return 2;
}

// The published values in declaration order: design values ("__") are clamped to their field's
// bounds when written, off-design ones ("_") are written as given.
constexpr const char* FlyConProperties[] = {"__Mach", "__Zp", "__dTs", "__Vt", "__Vc", "_Ps", "_Ts"};

}  // namespace

// ---- conditions for a calculation -----------------------------------------------------------------

std::string TFormFlyCon::ConditionsFault(const TAmbConditions& Amb, const char* SetName) const {
  const std::pair<const char*, double> Values[] = {{"Zp", Amb.Zp},   {"dTs", Amb.dTs}, {"Ps", Amb.Ps},
                                                   {"Ts", Amb.Ts},   {"Rho", Amb.Rho}, {"Pt", Amb.Pt},
                                                   {"Tt", Amb.Tt},   {"Mach", Amb.Mach}, {"Vt", Amb.Vt},
                                                   {"Vc", Amb.Vc}};
  for (const auto& [Name, V] : Values)
    if (!std::isfinite(V))
      return std::string("Invalid ") + SetName + " ambient condition: " + Name + " is not a number (" +
             FloatToStr(V) + ")\r\nin " + IDstr();
  for (double C : Amb.Composition)
    if (!std::isfinite(C))
      return std::string("Invalid ") + SetName +
             " ambient condition: the humid air composition is not a number"
             "\r\nin " + IDstr();
  return {};
}

// The table as the case type now uses it, whatever the window shows: a single-point case keeps
// the switch it inherits and runs no series.
bool TFormFlyCon::TableActive() const {
  return TransEnable->Checked() && SeriesTransientInputUsed();
}

bool TFormFlyCon::TableDrivesInCase() const {
  const TModelform* M = Model();
  const TCaseType T = M ? M->GetCaseType() : ctpDesign;
  return (T == ctpStStSeries || T == ctpTransient) && TransientInputSeries();
}

void TFormFlyCon::ForEachSetField(const std::function<void(TControlBase&, bool)>& Do) const {
  for (const TConditionControls* C : {&Design, &OffDesign}) {
    const TAmbFields& F = C->Fields;
    for (TNumFld* N : {F.Zp, F.dTs, F.Ps, F.Ts, F.Rho, F.Pt, F.Tt, F.Mach, F.Vt, F.Vc})
      if (N) Do(*N, C == &OffDesign);
    Do(*C->AtmosModelType, C == &OffDesign);
  }
}

bool TFormFlyCon::RunDrives(const TControlBase& Field) const {
  // Asked for the first write of every field of a run: plain loops, no callbacks.
  const TModelform* M = Model();
  if (!M) return false;
  for (const TConditionControls* C : {&Design, &OffDesign}) {
    const TAmbFields& F = C->Fields;
    const TNumFld* const Set[] = {F.Zp, F.dTs, F.Ps, F.Ts, F.Rho, F.Pt, F.Tt, F.Mach, F.Vt, F.Vc};
    if (&Field != C->AtmosModelType && std::find(std::begin(Set), std::end(Set), &Field) == std::end(Set))
      continue;
    if (C == &OffDesign && TableDrivesInCase()) return true;
    for (const TNumFld* N : Set)
      if (N && M->ComponentDrives(*this, *N)) return true;
    return M->ComponentDrives(*this, *C->AtmosModelType);
  }
  return false;
}

bool TFormFlyCon::RunComputes(const TControlBase& Field) const {
  for (const TConditionControls* C : {&Design, &OffDesign}) {
    const TAmbFields& F = C->Fields;
    const int Model = C->AtmosModelType->ItemIndex(), Speed = C->SpeedType->ItemIndex();
    if (&Field == F.Rho || &Field == F.Pt || &Field == F.Tt) return true;
    if (&Field == F.Ps || &Field == F.Ts) return Model != 2;
    if (&Field == F.dTs) return Model == 2;
    if (&Field == F.Zp) return Model == 2;
    if (&Field == F.Mach) return Speed != 0;
    if (&Field == F.Vt) return Speed != 1;
    if (&Field == F.Vc) return Speed != 2;
  }
  return false;
}

bool TFormFlyCon::SetAmbConditions(TCalcMode CalcMode, double AtTime) {
  // What a run writes into the fields (a table's point, what follows from a value a case control
  // wrote) is the run's, no input of the user's (RunDrives). Inside a run the fields tell the
  // run's record themselves; outside one they are recorded here.
  TModelform* RunModel = Model();
  const bool TableUsed = CalcMode > cmSteadyState && CalcMode != cmGenerateABCD && TableActive();
  TLoadedValues* Runs = RunModel && (TableUsed || RunModel->RunTimeCaseControlActive)
                            ? RunModel->LoadedValues.get()
                            : nullptr;
  if (Runs) ForEachSetField([this, Runs](TControlBase& F, bool) { Runs->RunWrites(F, this); });
  struct TTaken {
    TFormFlyCon& Form;
    TLoadedValues* Runs;
    ~TTaken() {
      if (Runs) Form.ForEachSetField([this](TControlBase& F, bool) { Runs->TakeRunResult(F); });
    }
  } Taken{*this, Runs};
  if (TableUsed) {
    try {
      if (!TransGrid->CalcTimeRowAtTime(AtTime)) return false;
      const std::vector<double>& R = TransGrid->TimeRow;
      int Type = TableModelType(TransGrid->TimeRowStrings[11]);
      int row2 = 0;
      double Fraction = 0;
      if (!TransGrid->GetInterpPars(0, true, AtTime, row2, Fraction)) return false;
      // Between a row of one type and a row of another the more general model applies.
      if (row2 > 0) Type = std::max(Type, TableModelType(TransGrid->Cells(11, row2)));
      OffDesign.AtmosModelType->SetItemIndex(Type);
      // The row's values go into the off-design fields. Only those the computation starts from
      // are written: the others are computed from them at once, and writing the table's values
      // first would change every field twice at every evaluation.
      const TAmbFields& F = OffDesign.Fields;
      const int Speed = OffDesign.SpeedType->ItemIndex();
      const std::pair<TNumFld*, double> Inputs[] = {
          {Type == 2 ? nullptr : F.Zp, R[1]}, {Type == 1 ? F.dTs : nullptr, R[2]},
          {Type == 2 ? F.Ps : nullptr, R[3]}, {Type == 2 ? F.Ts : nullptr, R[4]},
          {Speed == 0 ? F.Mach : nullptr, R[8]}, {Speed == 1 ? F.Vt : nullptr, R[9]},
          {Speed == 2 ? F.Vc : nullptr, R[10]}};
      for (const auto& [Field, V] : Inputs)
        if (Field && Field->Value() != V) Field->SetValue(V);
      // A value its field refuses (the field said why) would leave the conditions of another point
      // in place.
      for (const auto& [Field, V] : Inputs)
        if (Field && Field->Value() != V) return false;
      if (TModelform* M = Model())
        if (!M->AutoBreakPending && LastBreakRow != row2 - 1 && SameText(TransGrid->TimeRowStrings[12], "TRUE")) {
          M->AutoBreakPending = true;
          LastBreakRow = row2 - 1;
        }
    } catch (const std::exception&) {
      return false;
    }
  }
  RefreshOffDesignCond();
  RefreshDesignCond();
  const bool OffDesignMode = CalcMode >= cmSteadyState;
  const TConditionControls& C = OffDesignMode ? OffDesign : Design;
  const TAmbConditions& Set = OffDesignMode ? OffDesignAmbConditions : FDesignAmbConditions;
  // A set that could not be computed (above 80 km, no absolute temperature or pressure, a
  // humidity no air can hold) still holds the conditions of an earlier input, which must not
  // reach the components as if they were those asked for.
  // The refusal is the model's last error too: the library, the batch runs and the example runner
  // read it there, the message box being shown to nobody.
  const auto Refuse = [this](const std::string& Why) {
    if (TModelform* M = Model()) M->LogErrorMessage(Why, 0, false);
    MessageDlg(Why, TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  if (const std::string& Why = OffDesignMode ? FOffDesignWhy : FDesignWhy; !Why.empty()) return Refuse(Why);
  if (const std::string Fault = ConditionsFault(Set, OffDesignMode ? "off-design" : "design"); !Fault.empty())
    return Refuse(Fault);
  FAmbConditions = Set;
  Hummperc = C.HumMassPerc->Value();
  Humvperc = C.HumVolPerc->Value();
  Humrperc = C.HumRelPerc->Value();
  Hummpercliq = FAmbConditions.Composition[gtH2Ol] * 100;
  return true;
}

const TNumGrid* TFormFlyCon::TransientInputSeries() const {
  return TableActive() && TransGrid->RowCount() > 2 ? TransGrid : nullptr;
}

bool TFormFlyCon::TransientInputEndTime(double& EndTime) const {
  if (!TransientInputSeries()) return false;
  EndTime = TransGrid->EndTime();
  return true;
}

bool TFormFlyCon::TransientInputStartTime(double& StartTime) const {
  if (!TransientInputSeries()) return false;
  StartTime = TransGrid->DValues(0, 1);
  return true;
}

void TFormFlyCon::ResetToDesign() {
  RefreshDesignCond();
  OffDesignAmbConditions = FDesignAmbConditions;
  SetFields(OffDesignAmbConditions, OffDesign.Fields);
  OffDesign.AtmosModelType->SetItemIndex(Design.AtmosModelType->ItemIndex());
  OffDesign.SpeedType->SetItemIndex(Design.SpeedType->ItemIndex());
  OffDesign.HumiditySpec->SetItemIndex(Design.HumiditySpec->ItemIndex());
  InitializeControlStates();
  TNumFld* const Humidity[3][2] = {{Design.HumMassPerc, OffDesign.HumMassPerc},
                                    {Design.HumVolPerc, OffDesign.HumVolPerc},
                                    {Design.HumRelPerc, OffDesign.HumRelPerc}};
  const int Spec = Design.HumiditySpec->ItemIndex();
  if (Spec >= 0 && Spec < 3 && Humidity[Spec][1]->Value() != Humidity[Spec][0]->Value())
    Humidity[Spec][1]->SetValue(Humidity[Spec][0]->Value());
  RefreshOffDesignCond();
  LastBreakRow = -1;
}

// ---- inputs kept around runs driven by a case control ----------------------------------------------

namespace {
// Design fields are those drawn in the design-input colour.
template <class F>
void ForNumFields(TFieldForm& Form, bool DesignFields, F&& Do) {
  for (const auto& C : Form.Components())
    if (auto* N = dynamic_cast<TNumFld*>(C.get()); N && (N->FontColor() == CaseFontColor(stDP)) == DesignFields)
      Do(*N);
}
}  // namespace

bool TFormFlyCon::CalcInit() { return true; }

bool TFormFlyCon::CalcStart(TCalcMode /*CalcMode*/) {
  TModelform* M = Model();
  if (!M || !M->RunTimeCaseControlActive || !M->Options.PreserveOrgInputData) return true;
  // Kept when the run starts, before a case control writes the first point.
  ForNumFields(*this, M->SimulationType() == stDP, [](TNumFld& F) { F.SetRefValue(F.Value()); });
  return true;
}

bool TFormFlyCon::CalcFinish(TCalcMode /*CalcMode*/) {
  TModelform* M = Model();
  if (!M || !M->RunTimeCaseControlActive || !M->Options.PreserveOrgInputData) return true;
  // A field whose reference was never set keeps its value.
  ForNumFields(*this, M->SimulationType() == stDP, [](TNumFld& F) { F.SetValueToRefValue(); });
  return true;
}

// ---- output and report ----------------------------------------------------------------------------

void TFormFlyCon::OutputDataTo(TOutputTarget OutputTarget) {
  TModelform* M = Model();
  if (!M) return;
  const TUnitSystem Us = FlyConUnitSystem();
  const TAmbConditions& A = FAmbConditions;
  const auto Out = [&](TCheckFld* Box, const char* Name, double Value, TParType Kind) {
    if (Box->Checked()) M->AddToOutput(OutputTarget, Name, Value, Kind, Us);
  };
  Out(Ozp, "Zp", A.Zp, ptZp);
  Out(Odts, "dTsa", A.dTs, ptTemp);
  Out(Ops, "Psa", A.Ps, ptPress);
  Out(Ots, "Tsa", A.Ts, ptTemp);
  Out(Orho, "Rhoa", A.Rho, ptRho);
  Out(Omach, "Macha", A.Mach, ptRatio);
  Out(Ovt, "Vta", A.Vt, ptVelocity);
  Out(Ovc, "Vca", A.Vc, ptVelocity);
  if (Opdyn->Checked()) Out(Opdyn, "q", q_at_conditions(A.Mach, A.Ps, A.Ts), ptPress);
  Out(Opt, "Pta", A.Pt, ptPress);
  Out(Ott, "Tta", A.Tt, ptTemp);
  Out(Ohummass, "HumM", Hummperc, ptConcM);
  Out(OHumvol, "HumV", Humvperc, ptConcV);
  Out(OHumrel, "Hum.Rel", Humrperc, ptPercent);
  Out(Ompercliquid, "Mliquid", Hummpercliq, ptPercent);
  if (!OGC->Checked()) return;
  // The species of the free stream, each with the suffix "a".
  if (OutputTarget == otOPreport) {
    TGasconditions GC{};
    GC.Composition = A.Composition;
    M->AddCompositionToOutput(otOPreport, "a", GC, Us);
  } else {
    M->AddSpecieConcentrationsToArrays("a", A.Composition, Us);
  }
}

void TFormFlyCon::FormDataToLines(TStrings& Lines) {
  const std::string Dashes(80, '-');
  const auto Block = [&](const std::string& Title) {
    Lines.push_back(Dashes);
    Lines.push_back(" ");
    Lines.push_back(Title);
    Lines.push_back(Dashes);
  };
  const auto Value = [&](const char* Caption, const std::string& ParID, TControlBase* Fld) {
    TEditToLines(Lines, Caption, ParID, *Fld);
  };
  const auto ModelCaption = [](const TRadioGrpFld* G) {
    const int i = G->ItemIndex();
    return i >= 0 && i < int(G->Items().size()) ? G->Items()[std::size_t(i)] : std::string();
  };
  Lines.push_back(IDstr());
  Lines.push_back(std::string(80, '='));
  Lines.push_back("Atmosphere model: " + ModelCaption(OffDesign.AtmosModelType));
  Lines.push_back(" ");
  // The design set, then the off-design set: the same lines, the design IDs ending in "des".
  for (const TConditionControls* C : {&Design, &OffDesign}) {
    const bool IsDesign = C == &Design;
    const std::string Suffix = IsDesign ? "des" : "", Prefix = IsDesign ? "Design " : "";
    const auto ID = [&](const char* Name) { return Name + Suffix; };
    if (IsDesign) {
      Lines.push_back("Design Conditions:");
      Lines.push_back(Dashes);
    } else {
      Block("Off-design Conditions:");
    }
    const TAmbFields& F = C->Fields;
    Value("Pressure Altitude", ID("Zp"), F.Zp);
    Value("Deviation from ISA temperature", ID("dTs"), F.dTs);
    Value("Static Pressure", ID("Ps0"), F.Ps);
    Value("Static temperature", ID("Ts0"), F.Ts);
    Value("Density", ID("rho0"), F.Rho);
    const int Speed = C->SpeedType->ItemIndex();
    Block(Prefix + "Air speed data  (" + ID(Speed == 1 ? "Vt" : Speed == 2 ? "Vc" : "Mach") + " was specified):");
    Value("Mach number", ID("Mach"), F.Mach);
    Value("True air speed", ID("Vt"), F.Vt);
    Value("Calibrated air speed", ID("Vc"), F.Vc);
    Block(Prefix + "Total free stream conditions:");
    Value("Total pressure", ID("Pt0"), F.Pt);
    Value("Total temperature", ID("Tt0"), F.Tt);
    Block(Prefix + "Humidity:");
    Value("Mass percent water", "Hum [m%]", C->HumMassPerc);
    Value("Vapour volume percent", "Hum [v%]", C->HumVolPerc);
    Value("Relative humidity", "Hum.Res [%]", C->HumRelPerc);
  }
  const int Rows = TransGrid->DataRowCount();
  if (Rows > 1 || (Rows == 1 && TransGrid->DValues(2, TransGrid->FixedRows()) > 1e-14)) {
    Block("Flight conditions transient input data:");
    std::bitset<256> Columns;
    for (int c : {0, 1, 2, 3, 4, 8, 9, 10, 11}) Columns.set(std::size_t(c));
    TransGrid->AddToLines(Lines, Columns, "  ", 12, true);
  }
}

// ---- published values by name ---------------------------------------------------------------------

bool TFormFlyCon::PropActive(const std::string& PropName) {
  if (PropName == "_Ps" || PropName == "_Ts") return OffDesign.AtmosModelType->ItemIndex() == 2;
  return true;
}

std::string TFormFlyCon::PropUnusedWhy(const std::string& PropName) {
  if (PropActive(PropName)) return {};
  const int Model = OffDesign.AtmosModelType->ItemIndex();
  const auto& Names = OffDesign.AtmosModelType->Items();
  return "is not used by the off-design model " +
         (Model >= 0 && std::size_t(Model) < Names.size() ? Names[std::size_t(Model)] : std::string("chosen")) +
         " (only by Custom)";
}

void TFormFlyCon::GetPropertyList(TStrings& List, const std::string& PropKeyStr) {
  const std::string Twice = PropKeyStr + PropKeyStr;
  for (const char* P : FlyConProperties) {
    const std::string Name = P;
    if (Name.rfind(PropKeyStr, 0) != 0 || Name.rfind(Twice, 0) == 0 || !PropActive(Name)) continue;
    List.push_back(Name.substr(PropKeyStr.size()) + " : Double");
  }
}

void TFormFlyCon::GetProperties_into_ComboBox(TComboBoxFld& ComboBox, const std::string& PropKeyStr) {
  TStrings Items;
  GetPropertyList(Items, PropKeyStr);
  const std::string Saved = ComboBox.SavedText();
  ComboBox.SetItems(std::move(Items));
  ComboBox.SetText(Saved);
}

TNumFld* TFormFlyCon::GetProperty(const std::string& PropName) const {
  const std::string Name = Trim(PropName);
  if (Name == "__Mach") return Design.Fields.Mach;
  if (Name == "__Zp") return Design.Fields.Zp;
  if (Name == "__dTs") return Design.Fields.dTs;
  if (Name == "__Vt") return Design.Fields.Vt;
  if (Name == "__Vc") return Design.Fields.Vc;
  if (Name == "_Ps") return OffDesign.Fields.Ps;
  if (Name == "_Ts") return OffDesign.Fields.Ts;
  return nullptr;
}

double TFormFlyCon::GetPropertyValue(const std::string& PropNameText) {
  TNumFld* F = GetProperty(GetPropNameFromStr(PropNameText));
  return F ? F->Value() : 0.0;
}

void TFormFlyCon::SetPropertyValue(const std::string& PropNameText, double Value) {
  if (TNumFld* F = GetProperty(GetPropNameFromStr(PropNameText))) SetPropertyField(*F, Value);
}

void TFormFlyCon::SetPropertyField(TNumFld& F, double Value) {
  if (&F != OffDesign.Fields.Ps && &F != OffDesign.Fields.Ts) {
    F.SetValue_inside_MinMax(Value);  // a design value
    return;
  }
  // Off-design statics are taken without the range message a person typing them would get (a
  // schedule sets them at every point); the field keeps them within its physical bounds.
  const bool Validating = F.Validate();
  F.SetValidate(false);
  F.SetValue(Value);
  F.SetValidate(Validating);
}

}  // namespace vyn
