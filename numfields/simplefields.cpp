#include "numfields/simplefields.h"

#include <algorithm>
#include <cmath>

#include "numfields/loadrefusals.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Display texts are cut after 120 characters (counted in 16-bit units).
constexpr std::size_t DisplayLimit = 120;

std::size_t TextLength(std::string_view S) { return Utf8ToUtf16(S).size(); }

std::string FirstChars(std::string_view S, std::size_t N) {
  std::u16string W = Utf8ToUtf16(S);
  if (W.size() > N) W.resize(N);
  return Utf16ToUtf8(W);
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> Lines;
  std::string Line;
  std::size_t i = 0;
  while (i < Text.size()) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      Lines.push_back(Line);
      Line.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      ++i;
    } else {
      Line += c;
      ++i;
    }
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

// The lines joined by CR LF. A last line that is empty ends with one more: the break before it
// alone would end the line above (SplitLines starts no line after a break at the end), and the
// empty line would be lost on the way through any text.
std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string R;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i) R += "\r\n";
    R += Lines[i];
  }
  if (!Lines.empty() && Lines.back().empty()) R += "\r\n";
  return R;
}

// A stored memo text in whatever line-break form a file holds, as the memo's own text.
std::string StoredMemoText(const TXmlNode& Value) { return JoinLines(SplitLines(Value.ValueWithLineBreaks())); }

// Whether a stored value differs from the present one, by Differs; a stored text that does not read
// as the field's kind of value (a damaged file, or an element compared before it was ever read)
// differs from every present value. The comparison runs before every save and must not stop it.
template <class F>
bool StoredDiffers(F Differs) {
  try {
    return Differs();
  } catch (const EConvertError&) {
    return true;
  }
}

// "checked" or "unchecked" for a stored Boolean; its text as it stands when it does not read.
std::string StoredCheckText(const TXmlNode& Value) {
  try {
    return Value.ValueAsBool() ? "checked" : "unchecked";
  } catch (const EConvertError&) {
    return Value.Value();
  }
}

}  // namespace

std::string JoinDisplayTexts(const std::vector<std::string>& Texts) {
  std::string R;
  for (const std::string& T : Texts) {
    if (TextLength(R) > DisplayLimit) {
      R += "...";
      break;
    }
    if (!R.empty()) R += "; ";
    R += T;
  }
  return R;
}

// ---- TFieldBase ---------------------------------------------------------------------------------

bool TFieldBase::OkChanges() {
  if (HasChanged()) FChangedAfterOK = true;
  return true;
}

std::string TFieldBase::GetIDstring() const {
  if (!FCustomIDstring.empty()) return FCustomIDstring;
  if (CaptionNamesField() && !FCaption.empty()) return FCaption;
  return FName;
}

void TFieldBase::WriteToXML(TXmlNode ParentXmlNode) {
  // Before anything is written, so that the handler still finds the value stored before.
  if (OnXmlWriteValueChanged && (FEnforceXMLchanged || XmlValueChanged(ParentXmlNode)))
    OnXmlWriteValueChanged(this, ParentXmlNode);
  WriteValueToXML(ParentXmlNode);
  if (FStreamReadVisibleandEnabled) {
    ParentXmlNode.WriteBool("Visible", FVisible);
    ParentXmlNode.WriteBool("Enabled", FEnabled);
  }
  FEnforceXMLchanged = false;
  if (OnAfterXMLWrite) OnAfterXMLWrite(this, ParentXmlNode);
}

void TFieldBase::ReadFromXML(TXmlNode ParentXmlNode) {
  FChangedAfterOK = false;
  ReadValueFromXML(ParentXmlNode);
  if (FStreamReadVisibleandEnabled) {
    bool B;
    if (TXmlNode V = ParentXmlNode.NodeByName("Visible"); V && StoredBool(V, B)) SetVisible(B);
    if (TXmlNode E = ParentXmlNode.NodeByName("Enabled"); E && StoredBool(E, B)) SetEnabled(B);
  }
  DoAfterRead();
}

void TFieldBase::RefuseStoredValue(const std::string& Stored, const std::string& Reason, bool Say) const {
  if (TRefusedValueCollector* C = TRefusedValueCollector::Current()) {
    // A form read from a project puts its own name to it once all of it is read.
    const TControlBase* Form = ShownForm();
    C->Add({Form ? Form->ShownName() : std::string(), GetIDstring(), QuotedShortText(Stored), Reason});
    return;
  }
  std::string Text = "Stored value " + QuotedShortText(Stored) + " of " + GetIDstring();
  if (const TControlBase* Form = ShownForm(); Form && Say) Text += " in " + Form->ShownName();
  Text += " refused (" + Reason + ")";
  if (!Say) throw EConvertError(Text);
  MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
}

bool TFieldBase::StoredBool(const TXmlNode& V, bool& Value) const {
  try {
    Value = V.ValueAsBool();
    return true;
  } catch (const EConvertError&) {
    RefuseStoredValue(V.Value(), V.Name() + " is no Boolean (True or False)");
    return false;
  }
}

bool TFieldBase::StoredInteger(const TXmlNode& V, std::int64_t& Value) const {
  try {
    Value = V.ValueAsInteger();
    return true;
  } catch (const EConvertError&) {
    RefuseStoredValue(V.Value(), V.Name() + " is no whole number");
    return false;
  }
}

void TFieldBase::WritetoStream(TWriter& Writer) {
  WriteValueToStream(Writer);
  if (StreamHasVisibleEnabled()) {
    Writer.WriteBoolean(FVisible);
    Writer.WriteBoolean(FEnabled);
  }
}

void TFieldBase::ReadfromStream(TReader& Reader) {
  FChangedAfterOK = false;
  ReadValueFromStream(Reader);
  if (StreamHasVisibleEnabled()) {
    bool V = Reader.ReadBoolean();
    bool E = Reader.ReadBoolean();
    if (FStreamReadVisibleandEnabled) {
      SetVisible(V);
      SetEnabled(E);
    }
  }
  SetCopyValue();
  DoAfterRead();
}

void TFieldBase::SkipfromStream(TReader& Reader) {
  SkipValueFromStream(Reader);
  if (StreamHasVisibleEnabled()) {
    Reader.ReadBoolean();
    Reader.ReadBoolean();
  }
}

// ---- TStringFld ---------------------------------------------------------------------------------

void TStringFld::SetText(std::string Value) {
  if (FText == Value) return;
  WillChangeValue();
  FText = std::move(Value);
  ViewChanged();
  DoChange();
}

bool TStringFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? V.Value() != FText : FChangedAfterOK;
}

std::string TStringFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? V.Value() : NoXmlValueText;
}

void TStringFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TStringFld*>(&Source);
  if (!S) AssignError(Source);
  SetText(S->FText);
}

void TStringFld::WriteValueToXML(TXmlNode Node) { Node.WriteString("Value", FText); }
void TStringFld::ReadValueFromXML(TXmlNode Node) {
  if (TXmlNode V = Node.NodeByName("Value")) SetText(V.Value());
}
void TStringFld::WriteValueToStream(TWriter& Writer) { Writer.WriteString(FText); }
void TStringFld::ReadValueFromStream(TReader& Reader) { SetText(Reader.ReadString()); }
void TStringFld::SkipValueFromStream(TReader& Reader) { Reader.ReadString(); }

// ---- TMemoFld -----------------------------------------------------------------------------------

void TMemoFld::SetLines(std::vector<std::string> Value) {
  // A line holds no line break: lines handed in with one (a model stream stores each line as a
  // string of any characters) are split as their text would be read, so that the memo is what it
  // reads back as through any text. So is a line holding "&#13;&#10;", as a project stores a line
  // break: the next open of the project would read a break there. Nor a NUL, which a project cannot
  // hold: dropped only when the memo is saved, a last line of one NUL would leave a break at the end
  // that the next read drops.
  for (std::string& L : Value) L.erase(std::remove(L.begin(), L.end(), '\0'), L.end());
  if (std::any_of(Value.begin(), Value.end(), [](const std::string& L) {
        return L.find_first_of("\r\n") != std::string::npos || L.find("&#13;&#10;") != std::string::npos;
      }))
    Value = SplitLines(DecodeXmlLineBreaks(JoinLines(Value)));
  if (FLines == Value) return;
  WillChangeValue();
  FLines = std::move(Value);
  ViewChanged();
  DoChange();
}

std::string TMemoFld::Text() const { return JoinLines(FLines); }

void TMemoFld::SetText(std::string_view Value) { SetLines(SplitLines(Value)); }

bool TMemoFld::HasChanged() { return JoinLines(FLines) != JoinLines(FCopyValue); }

bool TMemoFld::OkChanges() {
  TFieldBase::OkChanges();
  FCopyValue.clear();
  return true;
}

bool TMemoFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? StoredMemoText(V) != Text() : FChangedAfterOK;
}

std::string TMemoFld::GetValueText() {
  std::string T = Text();
  return TextLength(T) > DisplayLimit ? FirstChars(T, DisplayLimit) + "..." : T;
}

std::string TMemoFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  if (!V) return NoXmlValueText;
  std::string T = StoredMemoText(V);
  return TextLength(T) > DisplayLimit ? FirstChars(T, DisplayLimit) + "..." : T;
}

void TMemoFld::Assign(const TControlBase& Source) {
  if (auto* S = dynamic_cast<const TMemoFld*>(&Source)) SetLines(S->FLines);
}

// Line breaks are stored as "&#13;&#10;" like every multi-line text of a project; raw line breaks
// of other writers read as well.
void TMemoFld::WriteValueToXML(TXmlNode Node) { Node.NodeFindOrCreate("Value").SetValueWithLineBreaks(Text()); }
void TMemoFld::ReadValueFromXML(TXmlNode Node) {
  if (TXmlNode V = Node.NodeByName("Value")) SetText(V.ValueWithLineBreaks());
}

void TMemoFld::WriteValueToStream(TWriter& Writer) {
  Writer.WriteInteger(std::int32_t(FLines.size()));
  for (const std::string& L : FLines) Writer.WriteString(L);
}

void TMemoFld::ReadValueFromStream(TReader& Reader) {
  int N = Reader.ReadInteger();
  std::vector<std::string> L;
  for (int i = 0; i < N; ++i) L.push_back(Reader.ReadString());
  SetLines(std::move(L));
}

void TMemoFld::SkipValueFromStream(TReader& Reader) {
  int N = Reader.ReadInteger();
  for (int i = 0; i < N; ++i) Reader.ReadString();
}

// ---- check states -------------------------------------------------------------------------------

const char* CheckBoxStateName(TCheckBoxState State) {
  switch (State) {
    case TCheckBoxState::cbUnchecked: return "cbUnchecked";
    case TCheckBoxState::cbChecked: return "cbChecked";
    case TCheckBoxState::cbGrayed: return "cbGrayed";
  }
  return "cbUnchecked";
}

bool CheckBoxStateFromName(std::string_view Name, TCheckBoxState& State) {
  for (TCheckBoxState S : {TCheckBoxState::cbUnchecked, TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed})
    if (XmlSameName(Name, CheckBoxStateName(S))) {
      State = S;
      return true;
    }
  return false;
}

// ---- TCheckFld ----------------------------------------------------------------------------------

void TCheckFld::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  WillChangeValue();
  FState = Value;
  ViewChanged();
  Click();
}

bool TCheckFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? StoredDiffers([&] { return V.ValueAsBool() != Checked(); }) : FChangedAfterOK;
}

std::string TCheckFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? StoredCheckText(V) : NoXmlValueText;
}

void TCheckFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TCheckFld*>(&Source);
  if (!S) AssignError(Source);
  SetChecked(S->Checked());
}

void TCheckFld::WriteValueToXML(TXmlNode Node) { Node.WriteBool("Value", Checked()); }
void TCheckFld::ReadValueFromXML(TXmlNode Node) {
  bool B;
  if (TXmlNode V = Node.NodeByName("Value"); V && StoredBool(V, B)) SetChecked(B);
}
void TCheckFld::WriteValueToStream(TWriter& Writer) { Writer.WriteBoolean(Checked()); }
void TCheckFld::ReadValueFromStream(TReader& Reader) { SetChecked(Reader.ReadBoolean()); }
void TCheckFld::SkipValueFromStream(TReader& Reader) { Reader.ReadBoolean(); }

// ---- TRadioBtnFld -------------------------------------------------------------------------------

void TRadioBtnFld::SetChecked(bool Value) {
  if (FChecked == Value) return;
  WillChangeValue();
  FChecked = Value;
  ViewChanged();
  if (Value) {
    if (FParent) FParent->ChildChecked(this);
    Click();
  }
}

bool TRadioBtnFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? StoredDiffers([&] { return V.ValueAsBool() != FChecked; }) : FChangedAfterOK;
}

std::string TRadioBtnFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? StoredCheckText(V) : NoXmlValueText;
}

void TRadioBtnFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TRadioBtnFld*>(&Source);
  if (!S) AssignError(Source);
  SetChecked(S->FChecked);
}

void TRadioBtnFld::WriteValueToXML(TXmlNode Node) { Node.WriteBool("Value", FChecked); }
void TRadioBtnFld::ReadValueFromXML(TXmlNode Node) {
  bool B;
  if (TXmlNode V = Node.NodeByName("Value"); V && StoredBool(V, B)) SetChecked(B);
}
void TRadioBtnFld::WriteValueToStream(TWriter& Writer) { Writer.WriteBoolean(FChecked); }
void TRadioBtnFld::ReadValueFromStream(TReader& Reader) { SetChecked(Reader.ReadBoolean()); }
void TRadioBtnFld::SkipValueFromStream(TReader& Reader) { Reader.ReadBoolean(); }

// ---- TRadioGrpFld -------------------------------------------------------------------------------

void TRadioGrpFld::SetItems(std::vector<std::string> Value) {
  WillChangeValue();
  FItems = std::move(Value);
  if (FItemIndex >= int(FItems.size())) FItemIndex = int(FItems.size()) - 1;
  ViewChanged();
}

void TRadioGrpFld::SetItemIndex(int Value) {
  if (Value < -1) Value = -1;
  if (Value >= int(FItems.size())) Value = int(FItems.size()) - 1;
  if (FItemIndex == Value) return;
  WillChangeValue();
  FItemIndex = Value;
  ViewChanged();
  Click();
}

bool TRadioGrpFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("ItemIndex");
  return V ? StoredDiffers([&] { return V.ValueAsInteger() != FItemIndex; }) : FChangedAfterOK;
}

std::string TRadioGrpFld::GetValueText() {
  return FItemIndex >= 0 && FItemIndex < int(FItems.size()) ? FItems[std::size_t(FItemIndex)] : std::string();
}

std::string TRadioGrpFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("ItemIndex");
  if (!V) return NoXmlValueText;
  std::int64_t i = -1;  // a stored index that does not read selects no entry
  try {
    i = V.ValueAsInteger();
  } catch (const EConvertError&) {
  }
  return i >= 0 && i < std::int64_t(FItems.size()) ? FItems[std::size_t(i)] : NoXmlValueText;
}

namespace {
// The index an assignment selects: the source's when this list has it, else the first entry.
int AssignedIndex(int SourceIndex, std::size_t Count) {
  if (SourceIndex < int(Count)) return SourceIndex;
  return Count > 0 ? 0 : -1;
}
}  // namespace

void TRadioGrpFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TRadioGrpFld*>(&Source);
  if (!S) AssignError(Source);
  SetItemIndex(AssignedIndex(S->FItemIndex, FItems.size()));
}

std::string TRadioGrpFld::StoredIndexRefusal(std::int64_t I) const {
  const auto Count = std::int64_t(FItems.size());
  // An index outside the items would run as another choice than the file's. None (-1) is a
  // group's own state only where the group starts without a choice: one that starts with a
  // choice keeps one, whatever a person does, and calculates with the one it holds.
  const bool NoneAllowed = FFormCreateValue < 0 || Count == 0;
  if (I >= (NoneAllowed ? -1 : 0) && I < Count) return {};
  if (FItems.empty()) return "the field offers no choice";
  return "no choice: the field's choices are 0 to " + std::to_string(Count - 1);
}

void TRadioGrpFld::WriteValueToXML(TXmlNode Node) { Node.WriteInteger("ItemIndex", FItemIndex); }
void TRadioGrpFld::ReadValueFromXML(TXmlNode Node) {
  TXmlNode V = Node.NodeByName("ItemIndex");
  std::int64_t I;
  if (!V || !StoredInteger(V, I)) return;
  if (const std::string Why = StoredIndexRefusal(I); !Why.empty()) {
    RefuseStoredValue(V.Value(), Why);
    return;
  }
  SetItemIndex(int(I));
}
void TRadioGrpFld::WriteValueToStream(TWriter& Writer) { Writer.WriteInteger(FItemIndex); }
void TRadioGrpFld::ReadValueFromStream(TReader& Reader) {
  const std::int64_t I = Reader.ReadInteger();
  if (const std::string Why = StoredIndexRefusal(I); !Why.empty()) {
    // The rest of the field's part and of its form is read on: the refusal is named, not raised.
    RefuseStoredValue(std::to_string(I), Why, true);
    return;
  }
  SetItemIndex(int(I));
}
void TRadioGrpFld::SkipValueFromStream(TReader& Reader) { Reader.ReadInteger(); }

// ---- TCheckListBoxFld ---------------------------------------------------------------------------

void TCheckListBoxFld::SetItems(std::vector<std::string> Value) {
  if (Value != FItems) WillChangeValue();
  FItems = std::move(Value);
  FStates.resize(FItems.size(), TCheckBoxState::cbUnchecked);
  ViewChanged();
}

void TCheckListBoxFld::AddItem(std::string Caption, TCheckBoxState State) {
  WillChangeValue();
  FItems.push_back(std::move(Caption));
  FStates.push_back(State);
  ViewChanged();
}

void TCheckListBoxFld::SetState(int Index, TCheckBoxState Value) {
  TCheckBoxState& S = FStates.at(std::size_t(Index));
  if (S == Value) return;
  WillChangeValue();
  S = Value;
  ViewChanged();
}

void TCheckListBoxFld::ApplyStates(const std::vector<TCheckBoxState>& States) {
  for (std::size_t i = 0; i < States.size() && i < FStates.size(); ++i) SetState(int(i), States[i]);
}

void TCheckListBoxFld::RestoreCopyValue() {
  // A copy emptied by an OK (or never taken) has no entries to give back.
  if (!FHasCopyItems) return ApplyStates(FCopyValue);
  WillChangeValue();
  FItems = FCopyItems;
  FStates = FCopyValue;
  ViewChanged();
}

bool TCheckListBoxFld::HasChanged() {
  for (std::size_t i = 0; i < FCopyValue.size() && i < FStates.size(); ++i)
    if (FStates[i] != FCopyValue[i]) return true;
  return false;
}

bool TCheckListBoxFld::OkChanges() {
  TFieldBase::OkChanges();
  FCopyValue.clear();
  FCopyItems.clear();
  FHasCopyItems = false;
  return true;
}

namespace {
TXmlNode ItemWithCaption(const TXmlNode& Items, const std::string& Caption) {
  for (const TXmlNode& I : Items.NodesByName("Item"))
    if (I.AttributeByName("Caption") == Caption) return I;
  return {};
}
}  // namespace

bool TCheckListBoxFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode Items = ParentXmlNode.NodeByName("Items");
  if (!Items) return FChangedAfterOK;
  if (Items.NodesByName("Item").size() != FItems.size()) return true;
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    TXmlNode Item = ItemWithCaption(Items, FItems[i]);
    if (!Item) {
      if (FChangedAfterOK) return true;
      continue;
    }
    TCheckBoxState Stored;
    if (!CheckBoxStateFromName(Item.Value(), Stored) || Stored != FStates[i]) return true;
  }
  return false;
}

std::string TCheckListBoxFld::GetValueText() {
  std::vector<std::string> Checked;
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FStates[i] == TCheckBoxState::cbChecked) Checked.push_back(FItems[i]);
  return JoinDisplayTexts(Checked);
}

std::string TCheckListBoxFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode Items = ParentXmlNode.NodeByName("Items");
  if (!Items) return {};
  std::vector<std::string> Checked;
  for (const TXmlNode& I : Items.NodesByName("Item"))
    if (I.Value() == "cbChecked") Checked.push_back(I.AttributeByName("Caption"));
  return JoinDisplayTexts(Checked);
}

void TCheckListBoxFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TCheckListBoxFld*>(&Source);
  if (!S) AssignError(Source);
  WillChangeValue();
  FItems = S->FItems;
  FStates = S->FStates;
  ViewChanged();
}

void TCheckListBoxFld::WriteValueToXML(TXmlNode Node) {
  // Tells the differences-only storage of configurations never to prune the entries one by one.
  Node.SetAttribute("NoMSND", "");
  TXmlNode Items = Node.NodeFindOrCreate("Items");
  Items.DeleteChildren();
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    TXmlNode Item = Items.NodeNew("Item");
    Item.SetAttribute("Caption", FItems[i]);
    Item.SetValue(CheckBoxStateName(FStates[i]));
  }
}

void TCheckListBoxFld::ReadValueFromXML(TXmlNode Node) {
  TXmlNode Items = Node.NodeByName("Items");
  if (!Items) return;
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    TXmlNode Item = ItemWithCaption(Items, FItems[i]);
    TCheckBoxState S;
    // A state name we do not know leaves the entry as it is.
    if (Item && CheckBoxStateFromName(Item.Value(), S)) SetState(int(i), S);
  }
}

void TCheckListBoxFld::WriteValueToStream(TWriter& Writer) {
  Writer.WriteInteger(std::int32_t(FStates.size()));
  for (TCheckBoxState S : FStates) Writer.WriteInteger(int(S));
}

void TCheckListBoxFld::ReadValueFromStream(TReader& Reader) {
  int N = Reader.ReadInteger();
  for (int i = 0; i < N; ++i) {
    int S = Reader.ReadInteger();
    if (i < Count() && S >= 0 && S <= 2) SetState(i, TCheckBoxState(S));
  }
}

void TCheckListBoxFld::SkipValueFromStream(TReader& Reader) {
  int N = Reader.ReadInteger();
  for (int i = 0; i < N; ++i) Reader.ReadInteger();
}

// ---- TComboBoxFld -------------------------------------------------------------------------------

int TComboBoxFld::IndexOfText(const std::string& Value) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Value) return int(i);
  return -1;
}

void TComboBoxFld::SetItems(std::vector<std::string> Value) {
  if (Value == FItems) return;  // a list filled again as it was changes nothing
  WillChangeValue();
  FItems = std::move(Value);
  FItemIndex = IndexOfText(FText);
  if (FStyle == TComboBoxStyle::csDropDownList && FItemIndex < 0) FText.clear();
  ViewChanged();
}

void TComboBoxFld::SetStyle(TComboBoxStyle Value) {
  WillChangeValue();
  FStyle = Value;
  if (FStyle == TComboBoxStyle::csDropDownList && FItemIndex < 0) FText.clear();
  ViewChanged();
}

void TComboBoxFld::SetItemIndex(int Value) {
  WillChangeValue();
  if (Value >= 0 && Value < int(FItems.size())) {
    FItemIndex = Value;
    FText = FItems[std::size_t(Value)];
  } else {
    FItemIndex = -1;
    FText.clear();
  }
  ViewChanged();
}

void TComboBoxFld::SetText(std::string Value) {
  WillChangeValue();
  FItemIndex = IndexOfText(Value);
  if (FStyle == TComboBoxStyle::csDropDownList && FItemIndex < 0) Value.clear();
  FText = std::move(Value);
  ViewChanged();
}

void TComboBoxFld::SetCopyValue() {
  FCopyValue = FItemIndex;
  FCopyItems = FItems;
  FCopyText = FText;
  FCopySavedText = FSavedText;
}

void TComboBoxFld::RestoreCopyValue() {
  WillChangeValue();
  FItems = FCopyItems;
  FItemIndex = FCopyValue;
  FText = FCopyText;
  FSavedText = FCopySavedText;
  ViewChanged();
}

void TComboBoxFld::Change() {
  FSavedText = FText;
  DoChange();
}

bool TComboBoxFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode Index = ParentXmlNode.NodeByName("ItemIndex");
  bool R = Index ? StoredDiffers([&] { return Index.ValueAsInteger() != FItemIndex; }) : FChangedAfterOK;
  if (R || FStyle == TComboBoxStyle::csDropDownList) return R;
  TXmlNode Text = ParentXmlNode.NodeByName("Text");
  return Text ? Text.Value() != FText : FChangedAfterOK;
}

std::string TComboBoxFld::GetValueText() {
  return FItemIndex >= 0 && FItemIndex < int(FItems.size()) ? FItems[std::size_t(FItemIndex)] : std::string();
}

std::string TComboBoxFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode Text = ParentXmlNode.NodeByName("Text");
  return Text ? Text.Value() : NoXmlValueText;
}

void TComboBoxFld::ResetToFormCreateVal() {
  SetText(FFormCreateText);
  if (FStyle == TComboBoxStyle::csDropDownList && FFormCreateIndex >= 0) SetItemIndex(FFormCreateIndex);
}

void TComboBoxFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TComboBoxFld*>(&Source);
  if (!S) AssignError(Source);
  SetItemIndex(AssignedIndex(S->FItemIndex, FItems.size()));
}

void TComboBoxFld::WriteValueToXML(TXmlNode Node) {
  Node.WriteInteger("ItemIndex", FItemIndex);
  Node.WriteString("Text", FText);
}

void TComboBoxFld::RestoreText(const std::string& Value) {
  // A list shows only its entries: a text that is none of them leaves the stored index's entry,
  // and so does an empty text (the index is then all the read knows).
  if (Value.empty() || (FStyle == TComboBoxStyle::csDropDownList && IndexOfText(Value) < 0)) return;
  SetText(Value);
}

void TComboBoxFld::ReadValueFromXML(TXmlNode Node) {
  const std::string Before = FText;
  TXmlNode Index = Node.NodeByName("ItemIndex");
  std::int64_t I = -1;
  if (Index && !StoredInteger(Index, I)) return;  // refused: the field keeps its choice and text
  if (Index) SetItemIndex(I < -1 || I > 1000000 ? -1 : int(I));
  if (TXmlNode Text = Node.NodeByName("Text")) {
    const std::string Stored = Text.Value();
    // An entry selected by the stored index keeps its place even when another entry reads alike.
    if (!(Index && FItemIndex >= 0 && FText == Stored)) SetText(Stored);
    FSavedText = Stored;
  } else if (Index) {
    RestoreText(Before);
    if (!Before.empty()) FSavedText = Before;
  }
}

void TComboBoxFld::WriteValueToStream(TWriter& Writer) {
  Writer.WriteInteger(FItemIndex);
  Writer.WriteString(FText);
}

void TComboBoxFld::ReadValueFromStream(TReader& Reader) {
  const std::string Before = FText;
  SetItemIndex(Reader.ReadInteger());
  if (Reader.NextIsString()) {
    std::string T = Reader.ReadString();
    if (!(FItemIndex >= 0 && FText == T)) SetText(T);
    FSavedText = T;
  } else {
    // Older streams hold the index only.
    RestoreText(Before);
    FSavedText = Before;
  }
}

void TComboBoxFld::SkipValueFromStream(TReader& Reader) {
  Reader.ReadInteger();
  if (Reader.NextIsString()) Reader.ReadString();
}

// ---- TDateTimePickerFld -------------------------------------------------------------------------

void TDateTimePickerFld::SetDateTime(TDateTime Value) {
  if (FDateTime == Value) return;
  WillChangeValue();
  FDateTime = Value;
  ViewChanged();
}

bool TDateTimePickerFld::HasChanged() { return std::fabs(FDateTime - FCopyValue) > 1e-14; }

bool TDateTimePickerFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  if (!V) return FChangedAfterOK;
  return StoredDiffers([&] { return XmlDateTimeText(V.ValueAsDateTime()) != XmlDateTimeText(FDateTime); });
}

// Shown as the user reads dates: the program-wide short date and long time formats.
std::string TDateTimePickerFld::GetValueText() { return FormatDateTime("ddddd tt", FDateTime); }

std::string TDateTimePickerFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  return V ? V.Value() : NoXmlValueText;
}

void TDateTimePickerFld::Assign(const TControlBase& Source) {
  if (auto* S = dynamic_cast<const TDateTimePickerFld*>(&Source)) SetDateTime(S->FDateTime);
}

void TDateTimePickerFld::WriteValueToXML(TXmlNode Node) { Node.WriteDateTime("Value", FDateTime); }
void TDateTimePickerFld::ReadValueFromXML(TXmlNode Node) {
  if (TXmlNode V = Node.NodeByName("Value")) SetDateTime(V.ValueAsDateTime());
}
void TDateTimePickerFld::WriteValueToStream(TWriter& Writer) { Writer.WriteFloat(FDateTime); }
void TDateTimePickerFld::ReadValueFromStream(TReader& Reader) {
  const TDateTime V = Reader.ReadFloat();
  // Only a date-time that can be written again and read back is taken: infinity or 1e300 would
  // read as success here and then stop every later save of the project.
  try {
    XmlTextToDateTime(XmlDateTimeText(V));
  } catch (const EConvertError&) {
    throw EReadError("Stored date and time " + FloatToStr(V) + " of field " + Name() + " is no valid date");
  }
  SetDateTime(V);
}
void TDateTimePickerFld::SkipValueFromStream(TReader& Reader) { Reader.ReadFloat(); }

}  // namespace vyn
