#include "kernel/compbase/vyncompform.h"

#include <algorithm>
#include <stdexcept>

#include "kernel/compbase/kernelutils.h"
#include "kernel/compbase/vyncomp.h"
#include "numfields/numgrid.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Blanks and control characters off both ends, as the report and ID texts have always trimmed.
std::string TrimText(std::string_view S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return std::string(S.substr(b, e - b));
}

bool StartsWith(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && S.compare(0, Prefix.size(), Prefix) == 0;
}

bool ContainsNoCase(std::string_view S, std::string_view Part) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  return std::search(S.begin(), S.end(), Part.begin(), Part.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != S.end();
}

}  // namespace

std::string ReportRule(char C) { return std::string(80, C); }

// ---- parameter lists ----------------------------------------------------------------------------

void TParameterList::Add(std::string AName, std::unique_ptr<TParameter> AParameter) {
  FItems.push_back({std::move(AName), std::move(AParameter)});
}

int TParameterList::IndexOf(std::string_view AName) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name == AName) return static_cast<int>(i);
  return -1;
}

TParameter* TParameterList::Find(std::string_view AName) const {
  const int i = IndexOf(AName);
  return i < 0 ? nullptr : FItems[static_cast<std::size_t>(i)].Parameter.get();
}

// ---- published properties -------------------------------------------------------------------------

TPublishedProperties& TPublishedProperties::AddFloat(
    std::string Name, std::function<double(const TVyncompform&)> Get,
    std::function<void(TVyncompform&, double)> Set, std::string TypeName,
    std::function<TNumFld&(const TVyncompform&)> Field) {
  FItems.push_back({std::move(Name), TPropKind::pkFloat, std::move(TypeName), std::move(Get),
                    std::move(Set), std::move(Field)});
  // A field tells the watch of its reads itself.
  if (const auto& Fld = FItems.back().Field)
    FItems.back().ReadKey = [Fld](const TVyncompform& F) -> const void* {
      return static_cast<const TCustomNumInp*>(&Fld(F));
    };
  return *this;
}

TPublishedProperties& TPublishedProperties::AddField(
    std::string Name, std::function<TNumFld&(const TVyncompform&)> Field) {
  auto Get = [Field](const TVyncompform& F) { return Field(F).Value(); };
  auto Set = [Field](TVyncompform& F, double V) { Field(F).SetValue_inside_MinMax(V); };
  return AddFloat(std::move(Name), std::move(Get), std::move(Set), "Double", std::move(Field));
}

TPublishedProperties& TPublishedProperties::AddOrdinal(std::string Name, TPropKind Kind,
                                                       std::string TypeName) {
  FItems.push_back({std::move(Name), Kind, std::move(TypeName), {}, {}, {}});
  return *this;
}

TPublishedProperties& TPublishedProperties::MarkComputed(std::string_view Name) {
  for (TPublishedProperty& p : FItems)
    if (p.Name == Name) p.Computed = true;
  return *this;
}

TPublishedProperties& TPublishedProperties::ReadAt(
    std::string_view Name, std::function<const void*(const TVyncompform&)> Key) {
  for (TPublishedProperty& p : FItems)
    if (p.Name == Name) p.ReadKey = Key;
  return *this;
}

const TPublishedProperty* TPublishedProperties::Find(std::string_view Name) const {
  for (const TPublishedProperty& p : FItems)
    if (p.Name == Name) return &p;
  return nullptr;
}

// ---- the form -------------------------------------------------------------------------------------

TVyncompform::TVyncompform(TVyncomp* AOwner) : TFieldForm("Vyncompform"), FOwner(AOwner) {
  SetCaption("Vyn component form");

  FTopPanel = &Add<TPanel>(this, "TopPanel");
  FCompName = &Add<TStringFld>(FTopPanel, "CompName");
  FCompName->SetText("Comp. Name");
  FCompName->SetCustomIDstring("Name");
  FCompName->SetTagXML(101);
  FIDlabel = &Add<TLabel>(FTopPanel, "IDlabel");
  FIDlabel->SetCaption("ID string");
  FIDlabel->SetHint("Component ID string for output parameters (if blank, default=Calc.Nr.)");
  FID = &Add<TStringFld>(FTopPanel, "ID");
  FID->SetHint(FIDlabel->Hint());
  FID->OnChange = [this](TControlBase*) { IDChange(); };
  FIDlabel->FocusControl = FID;
  FNr = &Add<TNumFld>(FTopPanel, "Nr");
  FNr->SetReadOnly(true);
  FNr->SetDataType(dtInteger);
  FNr->SetBounds(-32768, 32767);
  FNr->SetDecimals(0);
  FNr->EditLabel().Caption = "Calc.Nr.";
  FNr->SetUnitVisible(false);  // a sequence number has no unit
  FNr->SetHint("Calculation list sequence number");
  FNr->SetTagXML(101);
  FNr->OnChange = [this](TControlBase*) { NrChange(); };

  FPageControl1 = &Add<TPageControl>(this, "PageControl1");
  FGeneral = &Add<TTabSheet>(FPageControl1, "General");
  FGeneral->SetCaption("General");
  FModelOpt = &Add<TRadioGrpFld>(FGeneral, "ModelOpt");
  FModelOpt->SetCaption("Model Options");
  FModelOpt->OnClick = [this](TControlBase*) { ModelOptClick(); };

  FDesign = &Add<TTabSheet>(FPageControl1, "Design");
  FDesign->SetCaption("Design");
  FDesign->SetTag(11);  // design-point input
  FDownStrCalcPriorityRGrpFld = &Add<TRadioGrpFld>(FDesign, "DownStrCalcPriorityRGrpFld");
  FDownStrCalcPriorityRGrpFld->SetCaption("Downstream calculation");
  FDownStrCalcPriorityRGrpFld->SetItems({"Core first", "Duct first"});
  FDownStrCalcPriorityRGrpFld->SetItemIndex(0);
  FDownStrCalcPriorityRGrpFld->SetVisible(false);
  FDownStrCalcPriorityRGrpFld->SetHint(
      "With Core first, calculation proceeds with core first\r\nelse, duct flow is calculated "
      "first, then core.");

  FDeteriorationTSheet = &Add<TTabSheet>(FPageControl1, "DeteriorationTSheet");
  FDeteriorationTSheet->SetCaption("Deterioration");
  FDeteriorationTSheet->SetTabVisible(false);
  FDeteriorated = &Add<TCheckFld>(FDeteriorationTSheet, "Deteriorated");
  FDeteriorated->SetCaption("Apply deterioration effects");
  // Deterioration acts off design only (a design point with automatic reset to design switches it
  // off): input of configurations and off-design cases.
  FDeteriorated->SetTag(TagConfigAndODCase);

  FOutpTSheet = &Add<TTabSheet>(FPageControl1, "OutpTSheet");
  FOutpTSheet->SetCaption("Output");
  FOnamesgbox = &Add<TGroupBox>(FOutpTSheet, "Onamesgbox");
  FOnamesgbox->SetCaption("Output names");
  FOcompnrs = &Add<TCheckFld>(FOnamesgbox, "Ocompnrs");
  FOcompnrs->SetCaption("Add comp. nrs.");
  FOcompnrs->SetChecked(true);

  FRemarksTSheet = &Add<TTabSheet>(FPageControl1, "RemarksTSheet");
  FRemarksTSheet->SetCaption("Remarks");
  FRemarks = &Add<TMemoFld>(FRemarksTSheet, "Remarks");
  FPageControl1->SetActivePage(FGeneral);
  FPageControl1->OnChanging = [this](TPageControl*, bool& AllowChange) {
    PageControl1Changing(AllowChange);
  };
}

TVyncompform::~TVyncompform() = default;

std::string TVyncompform::ShortIDstr() const {
  return FOwner ? FOwner->ShortIDstr() : FCompName->Text();
}

int TVyncompform::CalcNr() const {
  // The model numbers its components (the field is read-only). A stored number that gives no value
  // in the field's range counts as none (0) until the model numbers the component again, so that
  // naming a form never fails.
  if (!FNr->CheckValue()) return 0;
  const double V = FNr->Value();
  return V > -32768.5 && V < 32767.5 ? static_cast<int>(Round(V)) : 0;
}

std::string TVyncompform::IDstr() const {
  return "Nr. " + std::to_string(CalcNr()) + " Component: " + FCompName->Text();
}

std::string TVyncompform::ShownName() const {
  const std::string Kind = TFieldForm::ShownName();
  const std::string Name = Trim(FCompName->Text());
  if (Name.empty() || SameText(Name, Kind)) return Kind;
  return Kind + " \"" + Name + "\"";
}

bool TVyncompform::OutPutSelected() const {
  for (const auto& c : Components()) {
    const auto* chk = dynamic_cast<const TCheckFld*>(c.get());
    if (!chk || !chk->Checked()) continue;
    const TControlBase* p = chk->Parent();
    if (p == FOutpTSheet) return true;
    if (p && p != FOnamesgbox && dynamic_cast<const TGroupBox*>(p) && p->Parent() == FOutpTSheet)
      return true;
  }
  return false;
}

// ---- protocol ---------------------------------------------------------------------------------

void TVyncompform::SetDescrLabelCaption() {
  if (!FOwner) return;
  for (const auto& lab : FOwner->Labels())
    if (lab->Tag == 1) {
      lab->Caption = FCompName->Text();
      return;
    }
}

void TVyncompform::AfterLoad() {
  SetDescrLabelCaption();
  SetNumFldErrorIDstrings();
}

std::string TVyncompform::CompParID() {
  const std::string id = TrimText(FID->Text());
  if (!id.empty()) return "_" + id;
  if (FOcompnrs->Checked()) return "_" + std::to_string(CalcNr());
  return {};
}

bool TVyncompform::CalcInit() {
  ComponentCalcMode = cmInit;
  return true;
}

bool TVyncompform::Calc(TCalcMode Mode) {
  Calculated = true;
  ComponentCalcMode = Mode;
  return true;
}

void TVyncompform::GeneralDataToLines(TStrings& Lines) {
  Lines.push_back("General Data:");
  Lines.push_back(ReportRule('-'));
}

void TVyncompform::DesignDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Design Point Data:");
  Lines.push_back(ReportRule('-'));
}

void TVyncompform::DeteriorationDataToLines(TStrings& Lines) {
  if (!FDeteriorated->Checked()) return;
  Lines.push_back(" ");
  Lines.push_back("Deterioration Data:");
  Lines.push_back(ReportRule('-'));
}

void TVyncompform::FormDataToLines(TStrings& Lines) {
  std::string head = IDstr();
  if (FOwner) head += "  " + FOwner->AllStationNrsStr();
  Lines.push_back(head);
  Lines.push_back(ReportRule('='));
  if (!FRemarks->Lines().empty()) {
    Lines.push_back(" ");
    Lines.push_back("Remarks:");
    Lines.push_back(ReportRule('-'));
    Lines.insert(Lines.end(), FRemarks->Lines().begin(), FRemarks->Lines().end());
    Lines.push_back(ReportRule('-'));
  }
  // Every section that wrote anything is closed by a rule.
  const auto section = [&](void (TVyncompform::*Part)(TStrings&)) {
    const std::size_t before = Lines.size();
    (this->*Part)(Lines);
    if (Lines.size() > before) Lines.push_back(ReportRule('-'));
  };
  section(&TVyncompform::GeneralDataToLines);
  section(&TVyncompform::DesignDataToLines);
  section(&TVyncompform::DeteriorationDataToLines);
  section(&TVyncompform::TransientDataToLines);
}

bool TVyncompform::CheckComponent(TCalcMode /*Mode*/) {
  if (FDownStrCalcPriorityRGrpFld->Visible() && FOwner) {
    const bool coreFirst = FDownStrCalcPriorityRGrpFld->ItemIndex() == 0;
    if (TVynLink* l = FOwner->GetLink(ltOut1)) l->SetCalcOrderPriority(coreFirst ? copFirst : copLast);
    if (TVynLink* l = FOwner->GetLink(ltOut2)) l->SetCalcOrderPriority(coreFirst ? copLast : copFirst);
  }
  return true;
}

void TVyncompform::GetProperties_into_ComboBox(TComboBoxFld& AComboBox,
                                               const std::string& PropKeyStr) {
  TStrings items;
  GetPropertyList(items, PropKeyStr);
  const std::string saved = AComboBox.SavedText();
  AComboBox.SetItems(std::move(items));
  AComboBox.SetText(saved);
}

bool TVyncompform::HasLink(TLinktype ALinkType) {
  return FOwner && FOwner->GetLink(ALinkType) != nullptr;
}

bool TVyncompform::CheckLinkForOutput(TLinktype ALinkType, TGasioLinkPar aglp) {
  if (!FOwner) return false;
  for (const auto& l : FOwner->Links()) {
    if (l->Ltype() != ALinkType || l->GasioLinkOutputsDoneStatus[aglp]) continue;
    // The other side of the station: the model-level counterpart when the neighbours were
    // resolved, else the point joined directly.
    const TVynLink* other = l->OtherCompLink ? l->OtherCompLink : l->Otherlink;
    if (other && other->GasioLinkOutputsDoneStatus[aglp]) continue;
    l->GasioLinkOutputsDoneStatus[aglp] = true;
    return true;
  }
  return false;
}

// ---- services ---------------------------------------------------------------------------------

void TVyncompform::AddMeasurement(const std::string& AName, double& AValue, TParType APartype,
                                  TUnitSystem AUnitSystem) {
  CompPerfParameters.Add(AName, std::make_unique<TParameter>(AName, AValue, APartype, AUnitSystem));
}

void TVyncompform::ClearParametersAndConditions() {
  CompPerfParameters.Clear();
  Conditions.Clear();
}

void TVyncompform::SetNumFldErrorIDstrings() {
  const std::string id = IDstr();
  for (const auto& c : Components())
    if (auto* n = dynamic_cast<TNumFld*>(c.get())) n->ErrorIDstring = n->GetIDstring() + " in " + id;
}

TNumFld* TVyncompform::FindNumFldByCaption(const std::string& ACaption) const {
  for (const auto& c : Components())
    if (auto* n = dynamic_cast<TNumFld*>(c.get()); n && n->EditLabel().Caption == ACaption) return n;
  return nullptr;
}

TVyncompform* TVyncompform::OtherModelCompform(TLinktype OtherMLink) const {
  if (!FOwner) return nullptr;
  TVyncomp* c = FOwner->GetLinkedVyncomp(OtherMLink);
  return c ? c->Compform() : nullptr;
}

// ---- published values by name -------------------------------------------------------------------

const TPublishedProperties* TVyncompform::PublishedProperties() const {
  static const TPublishedProperties none;
  return &none;
}

void TVyncompform::GetPropertyList(TStrings& AList, const std::string& PropKeyStr,
                                   bool DrivableOnly) {
  const TPublishedProperties* props = PublishedProperties();
  if (!props) throw std::runtime_error("Invalid type information");
  const std::string twice = PropKeyStr + PropKeyStr;
  for (const TPublishedProperty& p : props->Items()) {
    if (!StartsWith(p.Name, PropKeyStr) || StartsWith(p.Name, twice)) continue;
    if (!PropActive(p.Name)) continue;
    if (DrivableOnly && !PropNotDrivable(p, PropKeyStr == "__").empty()) continue;
    AList.push_back(p.Name.substr(PropKeyStr.size()) + " : " + p.TypeName);
  }
}

const TPublishedProperty* TVyncompform::GetProperty(const std::string& PropName) const {
  if (TrimText(PropName).empty()) return nullptr;
  const TPublishedProperties* props = PublishedProperties();
  if (!props) return nullptr;
  if (const TPublishedProperty* p = props->Find(PropName)) return p;
  // A few design-point inputs carry no "des" in their names (the mixer's entry parameters):
  // GetPropNameFromStr spells them as off-design names, which must still find them.
  if (PropName.size() > 1 && PropName[0] == '_' && PropName[1] != '_')
    return props->Find("_" + PropName);
  return nullptr;
}

std::string TVyncompform::GetPropNameFromStr(const std::string& APropNameStr) {
  std::string r = APropNameStr.substr(0, APropNameStr.find(' '));
  if (!r.empty() && r[0] != '-') r = "_" + r;
  // Design-point names are spelled "...des" and "...Des..." alike; no off-design name holds
  // these letters in any case.
  if (ContainsNoCase(r, "des")) r = "_" + r;
  return r;
}

std::string TVyncompform::PropNotDrivable(const TPublishedProperty& P, bool Design) const {
  if (P.Kind != TPropKind::pkFloat || !P.Get || !P.Set) return "is no number that can be set";
  if (!Design && StartsWith(P.Name, "__"))
    return "is a design value, which an off-design run leaves as it is";
  if (P.Computed) return "is computed by the component at every evaluation";
  if (const std::string Why = PropUnusedWhy(P.Name); !Why.empty())
    return "is not used under its present settings: " + Why;
  return {};
}

TValueAt TVyncompform::ValueOf(const TPublishedProperty& P) const {
  TValueAt V{this, nullptr, P.Field ? &P.Field(*this) : nullptr};
  V.At = V.Holder;
  // A scale factor without a map is still one value: the property names it.
  if (!V.At && P.ReadKey) V.At = P.ReadKey(*this);
  if (!V.At) V.At = &P;
  return V;
}

const TPublishedProperty* TVyncompform::SettableFloatProperty(const std::string& PropText) const {
  const TPublishedProperty* p = GetProperty(GetPropNameFromStr(PropText));
  return p && p->Kind == TPropKind::pkFloat && p->Get && p->Set ? p : nullptr;
}

double TVyncompform::GetPropertyValue(const std::string& PropName) const {
  const TPublishedProperty* p = GetProperty(GetPropNameFromStr(PropName));
  return (p && p->Kind == TPropKind::pkFloat && p->Get) ? p->Get(*this) : 0.0;
}

void TVyncompform::SetPropertyValue(const std::string& PropName, double Value) {
  const TPublishedProperty* p = GetProperty(GetPropNameFromStr(PropName));
  if (p && p->Kind == TPropKind::pkFloat && p->Set) p->Set(*this, Value);
}

// ---- handlers ---------------------------------------------------------------------------------

void TVyncompform::FormCreate() {
  TFieldForm::FormCreate();
  FModelOpt->SetVisible(!FModelOpt->Items().empty());
  if (FModelOpt->Visible()) FModelOpt->SetItemIndex(0);
  if (FGeneral->TabVisible()) FPageControl1->SetActivePage(FGeneral);
  // Remarks last and Output second-last, whatever pages the descendants added.
  std::vector<TTabSheet*> pages = FPageControl1->Pages();
  const auto moveTo = [&](TTabSheet* Page, std::size_t FromEnd) {
    pages.erase(std::find(pages.begin(), pages.end(), Page));
    pages.insert(pages.end() - static_cast<std::ptrdiff_t>(std::min(FromEnd, pages.size())), Page);
  };
  if (FRemarksTSheet->TabVisible()) moveTo(FRemarksTSheet, 0);
  if (FOutpTSheet->TabVisible()) moveTo(FOutpTSheet, 1);
  for (TTabSheet* p : pages) {
    p->SetParent(nullptr);
    p->SetParent(FPageControl1);
  }
}

void TVyncompform::FormShow() {
  TFieldForm::FormShow();
  ModelOptClick();
}

void TVyncompform::ModelOptClick() {
  if (Showing()) InitializeControlStates();
}

void TVyncompform::IDChange() {
  if (Showing()) SetNumFldErrorIDstrings();
}

void TVyncompform::NrChange() { SetNumFldErrorIDstrings(); }

void TVyncompform::OKbtnClick() {
  TFieldForm::OKbtnClick();
  SetDescrLabelCaption();
}

bool TVyncompform::FormCloseQuery() { return ModalResult() != mrOk || ValidateInputData(); }

bool TVyncompform::FormClose() {
  if (!FormCloseQuery()) return false;
  return TFieldForm::FormClose();
}

void TVyncompform::PageControl1Changing(bool& AllowChange) {
  AllowChange = true;
  if (auto* n = dynamic_cast<TNumFld*>(ActiveControl())) {
    n->DoExit();
    AllowChange = n->IsValid;
  } else if (auto* g = dynamic_cast<TNumGrid*>(ActiveControl())) {
    AllowChange = g->CheckGrid();
  }
}

// ---- registry -------------------------------------------------------------------------------------

TVyncompformRegistry& VyncompformRegistry() {
  static TVyncompformRegistry registry = [] {
    TVyncompformRegistry r;
    r.RegisterClass<TVyncompform>("TVyncompform");
    return r;
  }();
  return registry;
}

}  // namespace vyn
