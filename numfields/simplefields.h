// The simple fields: text, memo, check box, radio button, radio group, check list, combo box and
// date-time picker, as data.
//
// Each holds its value beside the state every control has (TControlBase) and the state every field
// has (TFieldBase), and writes and reads its own XML children and legacy stream part. The common
// protocol of writing and reading lives in TFieldBase; a class supplies only its value.
//
// Events are raised where users of the fields expect them, also for changes made by code
// (reading a file included): TStringFld, TMemoFld OnChange on a new text; TCheckFld, TRadioGrpFld
// OnClick on a new state or index; TRadioBtnFld OnClick when it becomes checked. The combo box,
// the date-time picker and the check list raise theirs only for the user: a view calls Change()
// or ClickCheck() after applying what the user did.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "numfields/numfld_intf.h"

namespace vyn {

// The state every field keeps beside its value, and the common write/read protocol.
class TFieldBase : public TControlBase, public INumFld {
 public:
  using TControlBase::TControlBase;
  INumFld* AsNumFld() override { return this; }

  int TagXML() const { return FTagXML; }
  void SetTagXML(int Value) { FTagXML = Value; }
  const std::string& CustomIDstring() const { return FCustomIDstring; }
  void SetCustomIDstring(std::string Value) { FCustomIDstring = std::move(Value); }
  // Forces the next XML write to report a change; every XML write clears it.
  bool EnforceXMLchanged() const { return FEnforceXMLchanged; }
  void SetEnforceXMLchanged(bool Value) { FEnforceXMLchanged = Value; }
  // Visible and Enabled are saved to XML and restored from XML and stream.
  bool StreamReadVisibleandEnabled() const { return FStreamReadVisibleandEnabled; }
  void SetStreamReadVisibleandEnabled(bool Value) { FStreamReadVisibleandEnabled = Value; }
  bool NoSaveWrite() const { return FNoSaveWrite; }
  // The user changed the value and confirmed with OK since the last read.
  bool ChangedAfterOK() const { return FChangedAfterOK; }
  void SetChangedAfterOK(bool Value) { FChangedAfterOK = Value; }

  TNotifyEvent OnAfterRead;
  TXmlNodeEvent OnAfterXMLWrite;
  TXmlNodeEvent OnXmlWriteValueChanged;

  // ---- INumFld, common part
  bool OkChanges() override;
  TColor FontColor() const override { return FFontColor; }
  void ReadfromStream(TReader& Reader) override;
  void SkipfromStream(TReader& Reader) override;
  void WritetoStream(TWriter& Writer) override;
  void WriteToXML(TXmlNode ParentXmlNode) override;
  void ReadFromXML(TXmlNode ParentXmlNode) override;
  bool GetNoSaveWrite() const override { return FNoSaveWrite; }
  void SetNoSaveWrite(bool Value) override { FNoSaveWrite = Value; }
  std::string GetIDstring() const override;
  int GetTag() const override { return FTag; }
  int GetTagXML() const override { return FTagXML; }
  bool GetReadOnly() const override { return !FEnabled; }
  void AssignXmlWriteValueChanged(TXmlNodeEvent AnXmlNodeEvent) override {
    OnXmlWriteValueChanged = std::move(AnXmlNodeEvent);
  }

 protected:
  // The class's own part of the protocol.
  virtual void WriteValueToXML(TXmlNode Node) = 0;
  virtual void ReadValueFromXML(TXmlNode Node) = 0;
  virtual void WriteValueToStream(TWriter& Writer) = 0;
  virtual void ReadValueFromStream(TReader& Reader) = 0;
  virtual void SkipValueFromStream(TReader& Reader) = 0;
  // Whether the stream part ends with the Visible/Enabled pair (all but the memo).
  virtual bool StreamHasVisibleEnabled() const { return true; }
  // Check box, radio button and radio group are named by their caption before their name.
  virtual bool CaptionNamesField() const { return false; }
  void DoAfterRead() {
    if (OnAfterRead) OnAfterRead(this);
  }
  // A stored value this field cannot take (a damaged file): handed to the reader that collects
  // the values refused, which names form, field and text, or, read without one, raised as an
  // EConvertError naming field and text (with Say, shown in an error message instead). The field
  // keeps its value either way.
  void RefuseStoredValue(const std::string& Stored, const std::string& Reason, bool Say = false) const;
  // The stored Boolean or integer of V; false when its text is none (refused as above).
  bool StoredBool(const TXmlNode& V, bool& Value) const;
  bool StoredInteger(const TXmlNode& V, std::int64_t& Value) const;

  int FTagXML = 0;
  std::string FCustomIDstring;
  bool FEnforceXMLchanged = false;
  bool FStreamReadVisibleandEnabled = false;
  bool FNoSaveWrite = false;
  bool FChangedAfterOK = false;
};

// ---- one line of text -------------------------------------------------------------------------
class TStringFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TStringFld"; }

  const std::string& Text() const { return FText; }
  void SetText(std::string Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { SetDrawn(FReadOnly, Value); }
  // Not 0: the edit shows this character for every character of the text (passphrases).
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value) {
    FPasswordChar = Value;
    ViewChanged();
  }

  bool HasChanged() override { return FText != FCopyValue; }
  void SetCopyValue() override { FCopyValue = FText; }
  void RestoreCopyValue() override { SetText(FCopyValue); }
  bool GetReadOnly() const override { return FReadOnly; }
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return FText; }
  std::string GetValueText() override { return FText; }
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = FText; }
  void ResetToFormCreateVal() override { SetText(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;

 private:
  std::string FText, FCopyValue, FFormCreateValue;
  bool FReadOnly = false;
  char FPasswordChar = 0;
};

// ---- lines of text ----------------------------------------------------------------------------
class TMemoFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TMemoFld"; }

  const std::vector<std::string>& Lines() const { return FLines; }
  void SetLines(std::vector<std::string> Value);
  // The lines joined by CR LF (an empty last line closed by one more, so that it reads back).
  std::string Text() const;
  // Split at CR LF, CR or LF; a line break at the end starts no further line.
  void SetText(std::string_view Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { SetDrawn(FReadOnly, Value); }

  bool HasChanged() override;
  void SetCopyValue() override { FCopyValue = FLines; }
  void RestoreCopyValue() override { SetLines(FCopyValue); }
  bool OkChanges() override;
  bool GetReadOnly() const override { return FReadOnly; }
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return GetValueText(); }
  std::string GetValueText() override;
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = Text(); }
  void ResetToFormCreateVal() override { SetText(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;
  bool StreamHasVisibleEnabled() const override { return false; }

 private:
  std::vector<std::string> FLines, FCopyValue;
  std::string FFormCreateValue;
  bool FReadOnly = false;
};

// ---- check box --------------------------------------------------------------------------------
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
const char* CheckBoxStateName(TCheckBoxState State);
// False for a name that names no state.
bool CheckBoxStateFromName(std::string_view Name, TCheckBoxState& State);

class TCheckFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TCheckFld"; }

  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == TCheckBoxState::cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { SetDrawn(FAllowGrayed, Value); }

  bool HasChanged() override { return FState != FCopyValue; }
  void SetCopyValue() override { FCopyValue = FState; }
  void RestoreCopyValue() override { SetState(FCopyValue); }
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return Checked(); }
  std::string GetValueText() override { return Checked() ? "checked" : "unchecked"; }
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = FState; }
  void ResetToFormCreateVal() override { SetState(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;
  bool CaptionNamesField() const override { return true; }

 private:
  TCheckBoxState FState = TCheckBoxState::cbUnchecked;
  TCheckBoxState FCopyValue = TCheckBoxState::cbUnchecked;
  TCheckBoxState FFormCreateValue = TCheckBoxState::cbUnchecked;
  bool FAllowGrayed = false;
};

// ---- radio button -----------------------------------------------------------------------------
class TRadioBtnFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TRadioBtnFld"; }

  bool Checked() const { return FChecked; }
  // Checking tells the parent (which unchecks the other radio buttons in it) and raises OnClick.
  void SetChecked(bool Value);

  bool HasChanged() override { return FChecked != FCopyValue; }
  void SetCopyValue() override { FCopyValue = FChecked; }
  void RestoreCopyValue() override { SetChecked(FCopyValue); }
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return FChecked; }
  std::string GetValueText() override { return FChecked ? "checked" : "unchecked"; }
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = FChecked; }
  void ResetToFormCreateVal() override { SetChecked(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;
  bool CaptionNamesField() const override { return true; }

 private:
  bool FChecked = false, FCopyValue = false, FFormCreateValue = false;
};

// ---- item lists shared by radio group and combo box -------------------------------------------
class TRadioGrpFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TRadioGrpFld"; }

  const std::vector<std::string>& Items() const { return FItems; }
  // An index beyond the new list moves to its last entry.
  void SetItems(std::vector<std::string> Value);
  int ItemIndex() const { return FItemIndex; }
  // Kept within -1 .. count - 1 as the platform's radio group does; OnClick on a new index.
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value) { SetDrawn(FColumns, std::max(Value, 1)); }

  bool HasChanged() override { return FItemIndex != FCopyValue; }
  void SetCopyValue() override { FCopyValue = FItemIndex; }
  void RestoreCopyValue() override { SetItemIndex(FCopyValue); }
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return std::int64_t(FItemIndex); }
  std::string GetValueText() override;
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = FItemIndex; }
  void ResetToFormCreateVal() override { SetItemIndex(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;
  bool CaptionNamesField() const override { return true; }

 private:
  // Why the stored index I cannot be taken; empty when it can.
  std::string StoredIndexRefusal(std::int64_t I) const;

  std::vector<std::string> FItems;
  int FItemIndex = -1, FCopyValue = -1, FFormCreateValue = -1;
  int FColumns = 1;
};

// ---- check list -------------------------------------------------------------------------------
class TCheckListBoxFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TCheckListBoxFld"; }

  // Entries keep their states by position; new entries start unchecked.
  void SetItems(std::vector<std::string> Value);
  const std::vector<std::string>& Items() const { return FItems; }
  void AddItem(std::string Caption, TCheckBoxState State = TCheckBoxState::cbUnchecked);
  int Count() const { return int(FItems.size()); }
  TCheckBoxState State(int Index) const { return FStates.at(std::size_t(Index)); }
  void SetState(int Index, TCheckBoxState Value);
  bool Checked(int Index) const { return State(Index) == TCheckBoxState::cbChecked; }
  void SetChecked(int Index, bool Value) {
    SetState(Index, Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { SetDrawn(FAllowGrayed, Value); }

  // The user toggled an entry's check (called by the view after the change).
  void ClickCheck() {
    if (OnClickCheck && !TQuietHandlers::Active()) OnClickCheck(this);
  }
  TNotifyEvent OnClickCheck;

  // Remembered states cover the entries at the same positions; entries beyond a shorter list
  // (added later, or the list emptied by OkChanges) count as unchanged and are left alone.
  bool HasChanged() override;
  // The copy holds the entries with their states: a list refilled while the dialog showed gets
  // its entries back, not the old states laid over the new entries.
  void SetCopyValue() override {
    FCopyItems = FItems;
    FCopyValue = FStates;
    FHasCopyItems = true;
  }
  void RestoreCopyValue() override;
  bool OkChanges() override;
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return GetValueText(); }
  std::string GetValueText() override;
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = FStates; }
  void ResetToFormCreateVal() override { ApplyStates(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;

 private:
  void ApplyStates(const std::vector<TCheckBoxState>& States);
  std::vector<std::string> FItems, FCopyItems;
  std::vector<TCheckBoxState> FStates, FCopyValue, FFormCreateValue;
  bool FAllowGrayed = false;
  bool FHasCopyItems = false;
};

// ---- combo box --------------------------------------------------------------------------------
enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBoxFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TComboBoxFld"; }

  const std::vector<std::string>& Items() const { return FItems; }
  // The selection follows the text: the entry equal to it, or none.
  void SetItems(std::vector<std::string> Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  int ItemIndex() const { return FItemIndex; }
  // Selects the entry and shows its text; an index outside the list selects nothing and clears
  // the text, as the platform's combo box does.
  void SetItemIndex(int Value);
  const std::string& Text() const { return FText; }
  // Selects the entry equal to the text (none when there is none); a drop-down list shows only
  // entries, so a text that is none of them leaves it empty.
  void SetText(std::string Value);
  // The text of the last change or read; RevertToSavedText brings it back.
  const std::string& SavedText() const { return FSavedText; }
  void SetSavedText(std::string Value) { FSavedText = std::move(Value); }
  void RevertToSavedText() { SetText(FSavedText); }
  // The user changed the text or the selection (called by the view after the change).
  void Change();

  bool HasChanged() override { return FItemIndex != FCopyValue; }
  // The copy is the whole box as shown: its list, selection, text and saved text. Putting back
  // only the index would pick another entry once the list was refilled, or clear a text that is
  // none of the entries (a stored name a list does not offer yet).
  void SetCopyValue() override;
  void RestoreCopyValue() override;
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return std::int64_t(FItemIndex); }
  std::string GetValueText() override;
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override {
    FFormCreateIndex = FItemIndex;
    FFormCreateText = FText;
  }
  void ResetToFormCreateVal() override;
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;

 private:
  int IndexOfText(const std::string& Value) const;
  // Puts the text held before back after a read that gave only an index (older files store no
  // text where it did not change): the text names the choice, and the index follows it as for a
  // typed text. An index kept beside another entry's text would be written so, and the next read,
  // taking the text, would change the choice.
  void RestoreText(const std::string& Value);
  std::vector<std::string> FItems;
  TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
  int FItemIndex = -1, FCopyValue = -1, FFormCreateIndex = -1;
  std::string FText, FSavedText, FFormCreateText;
  std::vector<std::string> FCopyItems;
  std::string FCopyText, FCopySavedText;
};

// ---- date-time picker -------------------------------------------------------------------------
class TDateTimePickerFld : public TFieldBase {
 public:
  using TFieldBase::TFieldBase;
  std::string ClassName() const override { return "TDateTimePickerFld"; }

  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // The user picked a new date-time (called by the view after the change).
  void Change() { DoChange(); }

  bool HasChanged() override;
  void SetCopyValue() override { FCopyValue = FDateTime; }
  void RestoreCopyValue() override { SetDateTime(FCopyValue); }
  // Stored texts hold milliseconds, so the stored and present values are compared as stored.
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return FDateTime; }
  std::string GetValueText() override;
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override { FFormCreateValue = FDateTime; }
  void ResetToFormCreateVal() override { SetDateTime(FFormCreateValue); }
  void Assign(const TControlBase& Source) override;

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;

 private:
  TDateTime FDateTime = 0, FCopyValue = 0, FFormCreateValue = 0;
};

// Joins texts with "; " for display; once the text is longer than 120 characters, "..." ends it.
std::string JoinDisplayTexts(const std::vector<std::string>& Texts);

}  // namespace vyn
