// The model's output data arrays: gathering every output value of the model after an evaluation,
// the global system performance and the calculated expressions, and the variables typed
// expressions may use.
//
// A gathering runs inside every model evaluation, so once a model's outputs are known it must
// allocate nothing and do no string work beyond comparing names. Two things make that so:
//  - The arrays keep their elements when emptied (TOutputArray). An entry added at the position
//    where the previous gathering had an entry of the same name is the same output: it was
//    checked for duplicates and capacity then, and is refilled in place. Only a gathering whose
//    names differ from the previous one takes the checking path.
//  - A calculated expression is compiled once, with its variables bound to the array positions
//    of the outputs it names; later gatherings only copy the values into the bound cells and
//    evaluate. A change of the expression, or an output that moved, compiles it again.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "model/output/outputgathering.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int DuplicateOutputHelpContext = 81328;
constexpr std::size_t OutputTextCapacity = 4 * MaxOutputStringLength;  // UTF-8 bytes of 40 chars

// Assigns Text to a kept array element without freeing its storage.
void AssignKept(std::string& Element, std::string_view Text) {
  Element.reserve(OutputTextCapacity);
  Element.assign(Text.data(), Text.size());
}

// A name as typed in an expression ("$" for each ".") equals an output name.
bool SameExpressionName(std::string_view Typed, std::string_view Output) {
  if (Typed.size() != Output.size()) return false;
  for (std::size_t i = 0; i < Typed.size(); ++i) {
    const char T = Typed[i] == '$' ? '.' : Typed[i];
    if (AsciiUpper(T) != AsciiUpper(Output[i])) return false;
  }
  return true;
}

double GaussSample() {
  double P = Random();
  while (P <= 0) P = Random();  // invCumNorm is defined inside (0, 1)
  return invCumNorm(P);
}

}  // namespace

// ---- entries ------------------------------------------------------------------------------------

int TModelform::OutputDataArrayIndex(std::string_view VName) const {
  for (std::size_t i = 0; i < OutputDataNames.size(); ++i)
    if (SameText(OutputDataNames[i], VName)) return static_cast<int>(i);
  return -1;
}

bool TModelform::UpdateOutputDataArray(std::string_view ANameStr, double AValue) {
  const int i = OutputDataArrayIndex(ANameStr);
  if (i < 0) return false;
  OutputDataValues[static_cast<std::size_t>(i)] = AValue;
  return true;
}

bool TModelform::CanAddToOutputDataArray(std::string_view Name) {
  if (OutputDataArrayCount() < MaxOutputDataArrayEntries) return true;
  if (!Ignore255PlusOutputParamWarnings && Name != Last255PlusOutputParameter) {
    Last255PlusOutputParameter = std::string(Name);
    const int Answer = ModelMessageDlg(
        "Toon many output parameters are specified! \r\nPlease reduce the amount of output "
        "parameters.\r\n\r\nPress Ignore button to suppress further messages.",
        TMsgDlgType::mtError, mbOK | mbIgnore, 0);
    if (Answer == mrIgnore || Unattended()) Ignore255PlusOutputParamWarnings = true;
  }
  return false;
}

void TModelform::IncOutputDataArrays() {
  FGathering->Trusted = std::min(FGathering->Trusted, OutputDataNames.size());
  ++FGathering->Layout;
  for (TOutputStringArray* A : {&OutputDataNames, &OutputDataFormats, &OutputDataUnits})
    A->grow().clear();
  OutputDataValues.grow() = 0;
  OutputDataScales.grow() = 0;
}

void TModelform::ClearOutputDataArrays() {
  // What the arrays hold now passed the checks: the next fill may reuse it.
  FGathering->Trusted = OutputDataNames.size();
  OutputDataNames.clear();
  OutputDataValues.clear();
  OutputDataFormats.clear();
  OutputDataUnits.clear();
  OutputDataScales.clear();
  for (auto& P : FModelBox) P->ClearLinksgioOutputsDoneStatus();
}

bool TModelform::AddEntry(std::string_view VName, double StoredValue, std::string_view AFormat,
                          std::string_view AUnit, double AScale, bool Typed) {
  TOutputGathering& G = *FGathering;
  const std::string_view Name = FirstCharacters(VName, MaxOutputStringLength);
  const std::size_t At = OutputDataNames.size();
  const bool Reuse = At < G.Trusted && At < OutputDataNames.kept() &&
                     SameText(OutputDataNames.kept_at(At), Name);
  if (!Reuse) {
    if (OutputDataArrayIndex(Name) >= 0) {
      if (Typed) {
        if (Options.WarnDuplParName && !IgnoreDuplicateOutputParamWarnings) {
          const int Answer = ModelMessageDlg(
              Format("The output name '%s' already exists,\r\n(same output parameter selected in "
                     "multiple components).",
                     {std::string(Name)}),
              TMsgDlgType::mtWarning, mbOK | mbIgnore | mbHelp, DuplicateOutputHelpContext);
          // Nobody can press Ignore in an unattended run: one message is enough there.
          if (Answer == mrIgnore || Unattended()) IgnoreDuplicateOutputParamWarnings = true;
        }
      } else if (Name != G.LastExplicitDuplicate) {
        G.LastExplicitDuplicate = std::string(Name);
        ModelMessageDlg(Format("The output name '%s' already exists, \r\nplease modify the name.",
                               {std::string(Name)}),
                        TMsgDlgType::mtWarning, mbOK | mbHelp, DuplicateOutputHelpContext);
      }
      return false;
    }
    if (!CanAddToOutputDataArray(Name)) return false;
    G.Trusted = std::min(G.Trusted, At);
    ++G.Layout;
  }
  AssignKept(OutputDataNames.grow(), Name);
  OutputDataValues.grow() = CalcMode > cmInit ? StoredValue : 0;
  AssignKept(OutputDataFormats.grow(), FirstCharacters(AFormat, MaxOutputStringLength));
  AssignKept(OutputDataUnits.grow(), FirstCharacters(AUnit, MaxOutputStringLength));
  OutputDataScales.grow() = AScale;
  return true;
}

bool TModelform::AddToOutputDataArrays(std::string_view VName, double AValue, TParType APartype,
                                       TUnitSystem AUnitSystem) {
  const double Scale = ParScale(APartype, AUnitSystem);
  return AddEntry(VName, Scale != 0 ? AValue / Scale : AValue, ParFormat(APartype, AUnitSystem),
                  ParUnitStr(APartype, AUnitSystem), Scale, true);
}

bool TModelform::AddToOutputDataArrays(std::string_view VName, double AValue,
                                       std::string_view AFormat, std::string_view AUnit) {
  return AddEntry(VName, AValue, AFormat, AUnit, 1.0, false);
}

void TModelform::AddToOutput(TOutputTarget OutputTarget, std::string_view ANameStr, double AValue,
                             TParType AParType, TUnitSystem AUnitSystem) {
  if (OutputTarget == otOPreport) {
    if (OnAddDataToOPreport) OnAddDataToOPreport(ANameStr, AValue, AParType, AUnitSystem);
    return;
  }
  AddToOutputDataArrays(ANameStr, AValue, AParType, AUnitSystem);
}

void TModelform::AddToOutput(TOutputTarget OutputTarget, std::string_view ANameStr, double AValue,
                             std::string_view AFormat, std::string_view AUnitStr) {
  if (OutputTarget == otOPreport) {
    if (OnAddFormattedDataToOPreport) OnAddFormattedDataToOPreport(ANameStr, AValue, AFormat, AUnitStr);
    return;
  }
  AddToOutputDataArrays(ANameStr, AValue, AFormat, AUnitStr);
}

void TModelform::AddCompositionToOutput(TOutputTarget OutputTarget,
                                        std::string_view CompositionIDstr,
                                        const TGasconditions& GConds, TUnitSystem AUnitSystem) {
  if (OutputTarget == otOPreport) {
    if (OnAddCompositionToOutputLines)
      OnAddCompositionToOutputLines(CompositionIDstr, GConds, AUnitSystem);
    return;
  }
  AddCompositionDataToArrays(CompositionIDstr, GConds, AUnitSystem);
}

// ---- composition --------------------------------------------------------------------------------

namespace {

// Prefix + Middle + Suffix in Buffer, cut to what fits (names are cut to 40 characters anyway).
std::string_view Compose(std::array<char, 160>& Buffer, std::string_view A, std::string_view B,
                         std::string_view C = {}, std::string_view D = {}) {
  std::size_t N = 0;
  for (std::string_view Part : {A, B, C, D})
    for (char Ch : Part)
      if (N < Buffer.size()) Buffer[N++] = Ch;
  return std::string_view(Buffer.data(), N);
}

}  // namespace

void TModelform::AddCompositionDataToArrays(std::string_view StatStr, const TGasconditions& GC,
                                            TUnitSystem AUnitSystem) {
  AddCompositionEntries(otOutpArrays, StatStr, &GC.FARat, GC.Composition, AUnitSystem);
}

void TModelform::AddSpecieConcentrationsToArrays(std::string_view StatStr, const TGasComposition& GC,
                                                 TUnitSystem AUnitSystem) {
  AddCompositionEntries(otOutpArrays, StatStr, nullptr, GC, AUnitSystem);
}

void TModelform::AddCompositionEntries(TOutputTarget Target, std::string_view StatStr,
                                       const double* FAR, const TGasComposition& Comp,
                                       TUnitSystem AUnitSystem) {
  const auto Add = [&](std::string_view Name, double Value, TParType Kind) {
    if (Target == otOPreport)
      AddDataToOPreport(Name, Value, Kind, AUnitSystem);
    else
      AddToOutputDataArrays(Name, Value, Kind, AUnitSystem);
  };
  if (FAR && Options.Output.GC_FAR)
    Add(Compose(FGathering->NameBuffer, "FAR", StatStr), *FAR, ptRatio);
  const bool ByVolume = Options.Output.M_or_V == 1;
  const bool Known = CalcMode >= cmDesign;
  TGasComposition Fractions = Comp;
  if (Known && ByVolume) Fractions = VolumeComposition(Comp);
  for (int s = 0; s < GasCount; ++s) {
    if (!Options.Output.SpecieSelected[static_cast<std::size_t>(s)]) continue;
    const std::string_view Name =
        Compose(FGathering->NameBuffer, "[", GasNames[static_cast<std::size_t>(s)], "]", StatStr);
    const double V = Known ? Fractions[static_cast<std::size_t>(s)] * 100 : 0;
    Add(Name, V, ByVolume ? ptConcV : ptConcM);
  }
}

// ---- gatherings ---------------------------------------------------------------------------------

void TModelform::GetOutputDataArrays(bool DefineFirstIndices) {
  ClearOutputDataArrays();
  if (FlightConditions) FlightConditions->OutputDataTo(otOutpArrays);
  if (DefineFirstIndices) ComponentOutputDataArrayFirst = OutputDataArrayCount();
  for (std::size_t i = 0; i < CalcList.size(); ++i) {
    TVyncompform* F = CalcList[i]->Compform();
    if (!F) continue;
    // A component met before in the list (it stands twice, or two share a name) outputs once.
    bool Seen = false;
    for (std::size_t j = 0; j < i && !Seen; ++j)
      if (TVyncompform* E = CalcList[j]->Compform(); E && E->CompNameText() == F->CompNameText())
        Seen = true;
    if (Seen) continue;
    F->OutputDataArrayFirst = OutputDataArrayCount();
    F->OutputDataTo(otOutpArrays);
    F->OutputDataArrayLast = OutputDataArrayCount() - 1;
  }
  if (DefineFirstIndices) GlobalOutputDataArrayFirst = OutputDataArrayCount();
  AddGlobalDataToArrays();
  if (DefineFirstIndices) CalcOutputDataArrayFirst = OutputDataArrayCount();
  AddCalcFieldsToArray();
  for (TVyncomp* C : CalcList)
    if (TVyncompform* F = C->Compform()) F->OutputDataToArraysEnd();
}

void TModelform::GetOutputDataArrayNamesForOutputList() {
  ClearOutputDataArrays();
  if (FlightConditions) FlightConditions->OutputDataTo(otOutpArrays);
  for (auto& P : FModelBox)
    if (P->Compform() && !P->Deleted) P->Compform()->OutputDataTo(otOutpArrays);
  AddGlobalDataToArrays();
  AddCalcFieldsToArray();
}

namespace {

// The global system-performance outputs: whether the output options select each, its name, kind
// and the model's total (SI).
struct TGlobalOutput {
  bool On;
  const char* Name;
  TParType Kind;
  double Value;
};
using TGlobalOutputs = std::array<TGlobalOutput, 16>;

TGlobalOutputs GlobalOutputs(const TModelform& M) {
  const TOutputCoreOptions& O = M.Options.Output;
  return {{
      {O.Ofg, "FG", ptForce, M.FGtotal},
      {O.Ord, "RD", ptForce, M.RDtotal},
      {O.Ofn, "FN", ptForce, M.FNtotal},
      {O.Owf, "WF", ptMassflow, M.Wftotal},
      {O.Ow, "W", ptMassflow, M.Wtotal},
      {O.Oopr, "OPR", ptRatio, M.OPRtotal},
      {O.Oa0, "A0tot", ptArea, M.A0total},
      {O.Oa1, "A1tot", ptArea, M.A1total},
      {O.Oatot, "A9tot", ptArea, M.Aexittotal},
      {O.Otsfc, "TSFC", ptTSFC, M.TSFCtotal},
      {O.Oinstalled && O.Ofn, "FNinst", ptForce, M.FNtotalInstalled},
      {O.Oinstalled && O.Otsfc, "TSFCinst", ptTSFC, M.TSFCtotalInstalled},
      {O.Oinstalled && O.ODspill, "DSpill", ptForce, M.TotalDSpill},
      {O.Oinstalled && O.ODaftbody, "DAfterBody", ptForce, M.TotalDAftbody},
      {O.Opwshaft, "PWshaft", ptPower, M.ShaftPowerOutTotal},
      {O.Opwshaftsfc, "SFCshaft", ptSFCshaft, M.SFCshafttotal},
  }};
}

}  // namespace

void TModelform::AddGlobalDataToArrays() {
  const TUnitSystem Us = ModelUnitSystem();
  for (const TGlobalOutput& Gl : GlobalOutputs(*this))
    if (Gl.On) AddToOutputDataArrays(Gl.Name, Gl.Value, Gl.Kind, Us);
}

// Slot: an index of the arrays (from 0), -1 unknown, or -2 - k for global output k. The usual
// call finds its entry where it was and compares one name.
bool TModelform::NamedOutputValue(std::string_view Name, int& Slot, double& Value) const {
  const auto InArrays = [&](int i) {
    return i >= 0 && i < OutputDataArrayCount() &&
           SameText(OutputDataNames[static_cast<std::size_t>(i)], Name);
  };
  if (InArrays(Slot)) {
    Value = OutputDataValues[static_cast<std::size_t>(Slot)];
    return true;
  }
  const TGlobalOutputs Globals = GlobalOutputs(*this);
  const auto Global = [&](int k) {
    const TGlobalOutput& G = Globals[static_cast<std::size_t>(k)];
    // As the arrays would hold it: in the model's unit system, 0 before a calculation.
    const double Scale = ParScale(G.Kind, ModelUnitSystem());
    Value = CalcMode > cmInit ? (Scale != 0 ? G.Value / Scale : G.Value) : 0;
    return true;
  };
  if (const int k = -2 - Slot; k >= 0 && k < static_cast<int>(Globals.size()) &&
                               SameText(Globals[static_cast<std::size_t>(k)].Name, Name))
    return Global(k);
  Slot = OutputDataArrayIndex(Name);
  if (Slot >= 0) {
    Value = OutputDataValues[static_cast<std::size_t>(Slot)];
    return true;
  }
  for (int k = 0; k < static_cast<int>(Globals.size()); ++k)
    if (SameText(Globals[static_cast<std::size_t>(k)].Name, Name)) {
      Slot = -2 - k;
      return Global(k);
    }
  Slot = -1;
  return false;
}

// The random generator is not seeded again here: the thread's generator is seeded once, so
// RANDOM and GAUSS draw a fresh number at every use instead of repeating the values of a clock
// tick, and a seeded run repeats exactly.
void TModelform::AddCalcFieldsToArray() {
  TOutputGathering& G = *FGathering;
  const std::size_t Rows = Options.CalcColumns.size();
  if (G.Columns.size() != Rows) G.Columns.resize(Rows);
  if (G.Values.size() != Rows) G.Values.assign(Rows, 0);
  for (std::size_t r = 1; r <= Rows; ++r) {
    const TCalcColumnDef& Row = Options.CalcColumns[r - 1];
    if (!TrimView(Row.Name).empty()) {
      AddCalcFieldToArray(static_cast<int>(r));
    } else if (CalcMode >= cmDesign && !TrimView(Row.Expression).empty()) {
      // A row the user gave an expression but no name is no output and no table column.
      SayOfCalcColumn(static_cast<int>(r),
                      "Calculated column (row " + std::to_string(r) +
                          " of the calculated columns) has no name: its expression " +
                          Row.Expression + " is no output");
    }
  }
}

// Compiles the expression of a calculated column when it changed or an output it names moved;
// then evaluates it. Invalid: the expression cannot be compiled or evaluated.
double TModelform::CalcColumnValue(int Row, bool& Invalid) {
  TOutputGathering& G = *FGathering;
  TOutputGathering::TColumn& C = G.Columns[static_cast<std::size_t>(Row - 1)];
  const std::string& Expression = Options.CalcColumns[static_cast<std::size_t>(Row - 1)].Expression;
  bool Stale = !C.Compiled || C.Expression != Expression || (C.CompileFailed && C.Layout != G.Layout);
  for (const auto& B : C.Bindings)
    if (B.Kind == TVarKind::vkOutput &&
        (B.Index >= OutputDataArrayCount() ||
         !SameExpressionName(B.Name, OutputDataNames[static_cast<std::size_t>(B.Index)])))
      Stale = true;
  if (Stale) {
    C.Expression = Expression;
    C.Layout = G.Layout;
    C.Compiled = true;
    C.CompileFailed = false;
    C.Bindings.clear();
    C.Failure.clear();
    C.Unknown.clear();
    C.Parser = std::make_unique<TJzParser>();
    C.Parser->OnCheckVariable = [this, &C](TCustomParser* Sender, const std::string& Sname,
                                           bool& CheckOK, bool& VarIsNull) {
      TOutputGathering::TBinding B;
      B.Name = UpperCase(Sname);
      if (B.Name == "MAPOUT") {
        B.Kind = TVarKind::vkMapOut;
      } else if (int i = -1; [&] {
                   for (int k = 0; k < OutputDataArrayCount(); ++k)
                     if (SameExpressionName(Sname, OutputDataNames[static_cast<std::size_t>(k)]))
                       return (i = k), true;
                   return false;
                 }()) {
        B.Kind = TVarKind::vkOutput;
        B.Index = i;
      } else if (B.Name == "TIME" || B.Name == "POINT") {
        B.Kind = TVarKind::vkTime;
      } else if (B.Name == "RANDOM") {
        B.Kind = TVarKind::vkRandom;
      } else if (B.Name == "GAUSS") {
        B.Kind = TVarKind::vkGauss;
      } else {
        C.Unknown.push_back(Sname);
        return;
      }
      B.Cell = Sender->SetVariable(B.Name, 0);
      CheckOK = true;
      VarIsNull = false;
      C.Bindings.push_back(std::move(B));
    };
    try {
      // An empty expression compiles to nothing, and nothing is no value (never 0).
      if (!C.Parser->ParseExpression(Expression)) C.Failure = "it has no expression";
      C.Nulls = C.Parser->NullsInExpression;
    } catch (const std::exception& E) {
      C.Failure = E.what();
    }
    if (!C.Unknown.empty()) {
      C.Failure = "it names " + C.Unknown.front() + ", which is no output of the model";
      for (std::size_t i = 1; i < C.Unknown.size(); ++i) C.Failure += ", nor " + C.Unknown[i];
    }
    C.CompileFailed = !C.Failure.empty();
  }
  C.EvalFailure.clear();
  if (C.CompileFailed) {
    Invalid = true;
    // Said once for what the column holds, at a point's values (not while forms settle): the
    // model, its outputs and the steady-state table carry on with NaN in its place.
    if (CalcMode >= cmDesign) SayOfCalcColumnFailure(Row, C.Failure);
    return std::numeric_limits<double>::quiet_NaN();
  }
  for (const auto& B : C.Bindings) {
    double V = 0;
    switch (B.Kind) {
      case TVarKind::vkMapOut:
        V = OutputDataModule ? OutputDataModule->CalcColMapOutvalue : 0;
        break;
      case TVarKind::vkOutput: V = OutputDataValues[static_cast<std::size_t>(B.Index)]; break;
      case TVarKind::vkTime: V = TransTime; break;
      case TVarKind::vkRandom: V = Random(); break;
      case TVarKind::vkGauss: V = GaussSample(); break;
    }
    *B.Cell = V;
  }
  if (C.Nulls || CalcMode < cmDesign) return std::numeric_limits<double>::quiet_NaN();
  try {
    return C.Parser->CalcValue();
  } catch (const std::exception& E) {
    // Said at a converged point only (ReportCalcColumnFailures): an iteration may pass through
    // values the expression cannot take.
    C.EvalFailure = E.what();
    Invalid = true;
    return std::numeric_limits<double>::quiet_NaN();
  }
}

void TModelform::SayOfCalcColumn(int Row, const std::string& Text) {
  TOutputGathering::TColumn& C = FGathering->Columns[static_cast<std::size_t>(Row - 1)];
  if (C.Reported == Text) return;
  C.Reported = Text;
  MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0);
}

void TModelform::SayOfCalcColumnFailure(int Row, const std::string& Why) {
  const std::string_view Name =
      TrimView(Options.CalcColumns[static_cast<std::size_t>(Row - 1)].Name);
  SayOfCalcColumn(Row, "Calculated column " + std::string(Name) + " (row " + std::to_string(Row) +
                           " of the calculated columns) has no value: " + Why);
}

void TModelform::ReportCalcColumnFailures() {
  const TOutputGathering& G = *FGathering;
  for (std::size_t r = 0; r < G.Columns.size() && r < Options.CalcColumns.size(); ++r)
    if (!G.Columns[r].EvalFailure.empty())
      SayOfCalcColumnFailure(static_cast<int>(r + 1), G.Columns[r].EvalFailure);
}

void TModelform::AddCalcFieldToArray(int CalcColnr) {
  if (CalcColnr < 1 || static_cast<std::size_t>(CalcColnr) > Options.CalcColumns.size()) return;
  TOutputGathering& G = *FGathering;
  if (G.Columns.size() != Options.CalcColumns.size()) G.Columns.resize(Options.CalcColumns.size());
  if (G.Values.size() != Options.CalcColumns.size()) G.Values.assign(Options.CalcColumns.size(), 0);
  TCalcColumnDef& Row = Options.CalcColumns[static_cast<std::size_t>(CalcColnr - 1)];
  const std::string_view Name = TrimView(Row.Name);
  if (Name.empty()) {
    Row.Status = Options.CalcColumns.size() == 1 && CalcColnr == 1 ? "" : "invalid";
    return;
  }
  bool Invalid = false;
  const double Value = CalcColumnValue(CalcColnr, Invalid);
  G.Values[static_cast<std::size_t>(CalcColnr - 1)] = Value;
  const std::string_view Fmt = TrimView(Row.Format);
  if (!Fmt.empty())
    AddToOutputDataArrays(Name, Value, Fmt, TrimView(Row.Unit));
  else
    AddToOutputDataArrays(Name, Value, ptNone, ModelUnitSystem());
  Row.Status = Invalid ? "invalid" : "OK";
}

// ---- the model parser's variables ------------------------------------------------------------------

void TModelform::ModelParserCheckVariable(TCustomParser* Sender, const std::string& Sname,
                                          bool& CheckOK, bool& VarIsNull) {
  double V = 0;
  bool Hit = true;
  if (SameText(Sname, "MAPOUT")) {
    V = OutputDataModule ? OutputDataModule->CalcColMapOutvalue : 0;
  } else {
    int Index = -1;
    for (int k = 0; k < OutputDataArrayCount() && Index < 0; ++k)
      if (SameExpressionName(Sname, OutputDataNames[static_cast<std::size_t>(k)])) Index = k;
    if (Index >= 0)
      V = OutputDataValues[static_cast<std::size_t>(Index)];
    else if (SameText(Sname, "TIME") || SameText(Sname, "POINT"))
      V = TransTime;
    else if (SameText(Sname, "RANDOM"))
      V = Random();
    else if (SameText(Sname, "GAUSS"))
      V = GaussSample();
    else
      Hit = false;
  }
  if (!Hit) return;
  Sender->SetVar(UpperCase(Sname), V);
  CheckOK = true;
  VarIsNull = false;
}

void TModelform::FillOutpParComboBoxFld(TComboBoxFld& AComboBox) const {
  std::vector<std::string> Items(OutputDataNames.begin(), OutputDataNames.end());
  AComboBox.SetItems(std::move(Items));
}

// ---- set-up -----------------------------------------------------------------------------------------

void TModelform::InitOutputData() {
  FGathering = std::make_unique<TOutputGathering>();
  for (TOutputStringArray* A : {&OutputDataNames, &OutputDataFormats, &OutputDataUnits})
    A->reserve(MaxOutputDataArrayEntries);
  OutputDataValues.reserve(MaxOutputDataArrayEntries);
  OutputDataScales.reserve(MaxOutputDataArrayEntries);
  ModelParser.OnCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                       bool& CheckOK, bool& VarIsNull) {
    ModelParserCheckVariable(Sender, Sname, CheckOK, VarIsNull);
  };
  OnGetOutputDataArrays = [this](bool) { GetOutputDataArrays(false); };
  OnCalcColValues = [this](TCalcColValues& Values) {
    const std::size_t N = std::min(FGathering->Values.size(), Values.v.size());
    for (std::size_t r = 0; r < N; ++r) Values.v[r] = FGathering->Values[r];
  };
  OnEnsureOutputTablesDefined = [this](bool AlwaysRedefine) {
    if (AlwaysRedefine || !OutputDataModule->TablesDefined()) {
      const TOutputCoreOptions& O = Options.Output;
      DefineModelOutputTables(O.SaveOutpTables ? O.SaveStStOutpTableName : std::string(),
                              O.SaveOutpTables ? O.SaveTransOutpTableName : std::string());
    } else {
      UpdateOutputFieldsSettings();
    }
    CompleteEmptyOutputTables();
    OutputDataModule->UpdateTablesCaptions_and_Formats(false);
  };
  OutputDataModule = std::make_unique<TOutpDmod>(
      this, TableTypeSet(ttSteadyState) | TableTypeSet(ttTransient));
}

void TModelform::ResetOutputWarnings() { FGathering->LastExplicitDuplicate.clear(); }

}  // namespace vyn
