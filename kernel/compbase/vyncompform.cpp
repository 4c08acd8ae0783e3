#include "kernel/compbase/vyncompform.h"

#include <algorithm>
#include <stdexcept>

#include "kernel/compbase/vyncomp.h"
#include "support/numtext.h"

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

// One field as the form files store it: an "INumFld" element found again by its "ID".
TXmlNode FieldNode(TXmlNode Parent, const std::string& Name, const char* ClassName) {
  TXmlNode n = Parent.NodeByAttributeValue("INumFld", "ID", Name);
  if (n.IsNull()) {
    n = Parent.NodeNew("INumFld");
    n.SetAttribute("ID", Name);
  }
  n.SetAttribute("ClassName", ClassName);
  return n;
}

TXmlNode StoredField(TXmlNode Parent, const std::string& Name) {
  return Parent.NodeByAttributeValue("INumFld", "ID", Name);
}

}  // namespace

std::string ReportRule(char C) { return std::string(80, C); }

// ---- control state ------------------------------------------------------------------------------

void TCompFormText::SetText(std::string Value) {
  if (Value == FText) return;
  FText = std::move(Value);
  if (OnChange) OnChange();
}

void TCompFormNumber::SetValue(double V) {
  if (V == FValue) return;
  FValue = V;
  if (OnChange) OnChange();
}

void TCompFormRadioGroup::SetItems(TStrings V) {
  FItems = std::move(V);
  if (FItemIndex >= static_cast<int>(FItems.size())) FItemIndex = static_cast<int>(FItems.size()) - 1;
}

void TCompFormRadioGroup::SetItemIndex(int V) {
  if (V < -1 || V >= static_cast<int>(FItems.size())) V = -1;
  if (V == FItemIndex) return;
  FItemIndex = V;
  if (OnClick) OnClick();
}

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
    std::function<void(TVyncompform&, double)> Set, std::string TypeName) {
  FItems.push_back({std::move(Name), TPropKind::pkFloat, std::move(TypeName), std::move(Get),
                    std::move(Set)});
  return *this;
}

TPublishedProperties& TPublishedProperties::AddOrdinal(std::string Name, TPropKind Kind,
                                                       std::string TypeName) {
  FItems.push_back({std::move(Name), Kind, std::move(TypeName), {}, {}});
  return *this;
}

const TPublishedProperty* TPublishedProperties::Find(std::string_view Name) const {
  for (const TPublishedProperty& p : FItems)
    if (p.Name == Name) return &p;
  return nullptr;
}

// ---- the form -------------------------------------------------------------------------------------

TVyncompform::TVyncompform(TVyncomp* AOwner) : FOwner(AOwner) {
  FCompName.Name = "CompName";
  FCompName.FText = "Comp. Name";
  FIDlabel.Name = "IDlabel";
  FIDlabel.Caption = "ID string";
  FIDlabel.Hint = "Component ID string for ouput parameters (if blank, default=Calc.Nr.)";
  FID.Name = "ID";
  FID.Hint = FIDlabel.Hint;
  FID.OnChange = [this] { IDChange(); };
  FNr.Name = "Nr";
  FNr.Caption = "Calc.Nr.";
  FNr.Hint = "Calculation list sequence number";
  FNr.Enabled = false;  // read-only: the model numbers its components
  FNr.OnChange = [this] { NrChange(); };

  FGeneral.Name = "General";
  FGeneral.Caption = "General";
  FModelOpt.Name = "ModelOpt";
  FModelOpt.Caption = "Model Options";
  FModelOpt.OnClick = [this] { ModelOptClick(); };

  FDesign.Name = "Design";
  FDesign.Caption = "Design";
  FDesign.Tag = 11;  // design-point input
  FDownStrCalcPriorityRGrpFld.Name = "DownStrCalcPriorityRGrpFld";
  FDownStrCalcPriorityRGrpFld.Caption = "Downstream calculation";
  FDownStrCalcPriorityRGrpFld.FItems = {"Core first", "Duct first"};
  FDownStrCalcPriorityRGrpFld.FItemIndex = 0;
  FDownStrCalcPriorityRGrpFld.Visible = false;
  FDownStrCalcPriorityRGrpFld.Hint =
      "With Core first, calculation proceeds with core first\r\nelse, duct flow is calculated "
      "first, then core.";

  FDeteriorationTSheet.Name = "DeteriorationTSheet";
  FDeteriorationTSheet.Caption = "Deterioration";
  FDeteriorationTSheet.TabVisible = false;
  FDeteriorated.Name = "Deteriorated";
  FDeteriorated.Caption = "Apply deterioration effects";

  FOutpTSheet.Name = "OutpTSheet";
  FOutpTSheet.Caption = "Output";
  FOnamesgbox.Name = "Onamesgbox";
  FOnamesgbox.Caption = "Output names";
  FOcompnrs.Name = "Ocompnrs";
  FOcompnrs.Caption = "Add comp. nrs.";
  FOcompnrs.FChecked = true;

  FRemarksTSheet.Name = "RemarksTSheet";
  FRemarksTSheet.Caption = "Remarks";
  FRemarks.Name = "Remarks";
}

TVyncompform::~TVyncompform() = default;

std::vector<TCompFormPage*> TVyncompform::Pages() {
  std::vector<TCompFormPage*> r = {&FGeneral, &FDesign, &FDeteriorationTSheet, &FOutpTSheet,
                                   &FRemarksTSheet};
  std::stable_sort(r.begin(), r.end(),
                   [](const TCompFormPage* a, const TCompFormPage* b) { return a->PageIndex < b->PageIndex; });
  return r;
}

std::string TVyncompform::ShortIDstr() const {
  return FOwner ? FOwner->ShortIDstr() : FCompName.Text();
}

int TVyncompform::CalcNr() const { return static_cast<int>(Round(FNr.Value())); }

std::string TVyncompform::IDstr() const {
  return "Nr. " + std::to_string(CalcNr()) + " Component: " + FCompName.Text();
}

// ---- protocol ---------------------------------------------------------------------------------

void TVyncompform::SetDescrLabelCaption() {
  if (!FOwner) return;
  for (const auto& lab : FOwner->Labels())
    if (lab->Tag == 1) {
      lab->Caption = FCompName.Text();
      return;
    }
}

void TVyncompform::AfterLoad() {
  SetDescrLabelCaption();
  SetNumFldErrorIDstrings();
}

std::string TVyncompform::CompParID() {
  const std::string id = TrimText(FID.Text());
  if (!id.empty()) return "_" + id;
  if (FOcompnrs.Checked()) return "_" + std::to_string(CalcNr());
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
  if (!FDeteriorated.Checked()) return;
  Lines.push_back(" ");
  Lines.push_back("Deterioration Data:");
  Lines.push_back(ReportRule('-'));
}

void TVyncompform::FormDataToLines(TStrings& Lines) {
  std::string head = IDstr();
  if (FOwner) head += "  " + FOwner->AllStationNrsStr();
  Lines.push_back(head);
  Lines.push_back(ReportRule('='));
  if (!FRemarks.Lines().empty()) {
    Lines.push_back(" ");
    Lines.push_back("Remarks:");
    Lines.push_back(ReportRule('-'));
    Lines.insert(Lines.end(), FRemarks.Lines().begin(), FRemarks.Lines().end());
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
  if (FDownStrCalcPriorityRGrpFld.Visible && FOwner) {
    const bool coreFirst = FDownStrCalcPriorityRGrpFld.ItemIndex() == 0;
    if (TVynLink* l = FOwner->GetLink(ltOut1)) l->SetCalcOrderPriority(coreFirst ? copFirst : copLast);
    if (TVynLink* l = FOwner->GetLink(ltOut2)) l->SetCalcOrderPriority(coreFirst ? copLast : copFirst);
  }
  return true;
}

void TVyncompform::GetProperties_into_ComboBox(TStrings& Items, int& ItemIndex,
                                               const std::string& SavedText,
                                               const std::string& PropKeyStr) {
  Items.clear();
  GetPropertyList(Items, PropKeyStr);
  const auto it = std::find(Items.begin(), Items.end(), SavedText);
  ItemIndex = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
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

TVyncompform* TVyncompform::OtherModelCompform(TLinktype OtherMLink) const {
  if (!FOwner) return nullptr;
  TVyncomp* c = FOwner->GetLinkedVyncomp(OtherMLink);
  return c ? c->Compform() : nullptr;
}

void TVyncompform::SetNumFldErrorIDstrings() {
  FNr.ErrorIDstring = FNr.Caption + " in " + IDstr();
}

// ---- published values by name -------------------------------------------------------------------

const TPublishedProperties* TVyncompform::PublishedProperties() const {
  static const TPublishedProperties none;
  return &none;
}

void TVyncompform::GetPropertyList(TStrings& AList, const std::string& PropKeyStr) {
  const TPublishedProperties* props = PublishedProperties();
  if (!props) throw std::runtime_error("Invalid type information");
  const std::string twice = PropKeyStr + PropKeyStr;
  for (const TPublishedProperty& p : props->Items()) {
    if (!StartsWith(p.Name, PropKeyStr) || StartsWith(p.Name, twice)) continue;
    if (!PropActive(p.Name)) continue;
    AList.push_back(p.Name.substr(PropKeyStr.size()) + " : " + p.TypeName);
  }
}

const TPublishedProperty* TVyncompform::GetProperty(const std::string& PropName) const {
  if (TrimText(PropName).empty()) return nullptr;
  const TPublishedProperties* props = PublishedProperties();
  return props ? props->Find(PropName) : nullptr;
}

std::string TVyncompform::GetPropNameFromStr(const std::string& APropNameStr) {
  std::string r = APropNameStr.substr(0, APropNameStr.find(' '));
  if (!r.empty() && r[0] != '-') r = "_" + r;
  // Design-point names are spelled "...des" and "...Des..." alike.
  if (ContainsNoCase(r, "des")) r = "_" + r;
  return r;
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
  FModelOpt.Visible = !FModelOpt.Items().empty();
  if (FModelOpt.Visible) FModelOpt.FItemIndex = 0;
  // Remarks last, Output second-last, whatever pages the descendants added.
  std::vector<TCompFormPage*> pages = Pages();
  const auto moveTo = [&](TCompFormPage* Page, std::size_t FromEnd) {
    pages.erase(std::find(pages.begin(), pages.end(), Page));
    pages.insert(pages.end() - static_cast<std::ptrdiff_t>(std::min(FromEnd, pages.size())), Page);
  };
  if (FRemarksTSheet.TabVisible) moveTo(&FRemarksTSheet, 0);
  if (FOutpTSheet.TabVisible) moveTo(&FOutpTSheet, FRemarksTSheet.TabVisible ? 1 : 0);
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->PageIndex = static_cast<int>(i);
}

void TVyncompform::FormShow() {
  FVisible = true;
  ModelOptClick();
}

void TVyncompform::ModelOptClick() {
  if (FVisible) InitializeControlStates();
}

void TVyncompform::IDChange() {
  if (FVisible) SetNumFldErrorIDstrings();
}

void TVyncompform::NrChange() { SetNumFldErrorIDstrings(); }

void TVyncompform::OKbtnClick() { SetDescrLabelCaption(); }

bool TVyncompform::FormCloseQuery(bool ModalResultOK) {
  return !ModalResultOK || ValidateInputData();
}

// ---- XML ------------------------------------------------------------------------------------------

void TVyncompform::WriteToXML(TXmlNode CompFormNode) {
  FieldNode(CompFormNode, FCompName.Name, "TStringFld").WriteString("Value", FCompName.Text());
  FieldNode(CompFormNode, FID.Name, "TStringFld").WriteString("Value", FID.Text());
  FieldNode(CompFormNode, FNr.Name, "TNumFld").WriteString("Value", FloatToRoundTripStr(FNr.Value()));
  FieldNode(CompFormNode, FModelOpt.Name, "TRadioGrpFld").WriteInteger("ItemIndex", FModelOpt.ItemIndex());
  FieldNode(CompFormNode, FDownStrCalcPriorityRGrpFld.Name, "TRadioGrpFld")
      .WriteInteger("ItemIndex", FDownStrCalcPriorityRGrpFld.ItemIndex());
  FieldNode(CompFormNode, FDeteriorated.Name, "TCheckFld").WriteBool("Value", FDeteriorated.Checked());
  FieldNode(CompFormNode, FOcompnrs.Name, "TCheckFld").WriteBool("Value", FOcompnrs.Checked());
  std::string remarks;
  for (std::size_t i = 0; i < FRemarks.Lines().size(); ++i)
    remarks += (i ? "\r\n" : "") + FRemarks.Lines()[i];
  FieldNode(CompFormNode, FRemarks.Name, "TMemoFld")
      .WriteString("Value", EncodeXmlLineBreaks(remarks));
}

void TVyncompform::ReadFromXML(TXmlNode CompFormNode) {
  if (TXmlNode n = StoredField(CompFormNode, FCompName.Name)) FCompName.SetText(n.ReadString("Value", FCompName.Text()));
  if (TXmlNode n = StoredField(CompFormNode, FID.Name)) FID.SetText(n.ReadString("Value", FID.Text()));
  if (TXmlNode n = StoredField(CompFormNode, FNr.Name)) {
    double v;
    if (TryXmlTextToFloat(n.ReadString("Value"), v)) FNr.SetValue(v);
  }
  if (TXmlNode n = StoredField(CompFormNode, FModelOpt.Name))
    FModelOpt.SetItemIndex(static_cast<int>(n.ReadInteger("ItemIndex", FModelOpt.ItemIndex())));
  if (TXmlNode n = StoredField(CompFormNode, FDownStrCalcPriorityRGrpFld.Name))
    FDownStrCalcPriorityRGrpFld.SetItemIndex(
        static_cast<int>(n.ReadInteger("ItemIndex", FDownStrCalcPriorityRGrpFld.ItemIndex())));
  if (TXmlNode n = StoredField(CompFormNode, FDeteriorated.Name)) FDeteriorated.SetChecked(n.ReadBool("Value", FDeteriorated.Checked()));
  if (TXmlNode n = StoredField(CompFormNode, FOcompnrs.Name)) FOcompnrs.SetChecked(n.ReadBool("Value", FOcompnrs.Checked()));
  if (TXmlNode n = StoredField(CompFormNode, FRemarks.Name); n && n.NodeByName("Value")) {
    const std::string text = DecodeXmlLineBreaks(n.ReadString("Value"));
    TStrings lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    FRemarks.SetLines(std::move(lines));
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
