/*
 * Turns what a form or one of its fields would store into text, and judges whether an element
 * stored earlier still says what the field shows. The texts start from WriteField, which lets a
 * field write itself into an XML element while its events are detached. StoredInputText parses
 * that text again and takes out what the user did not give, and the form-wide functions apply the
 * single-field steps in the order of ForEachStoredField. The comparison with a stored element
 * builds no text: it asks the grid, the choice or the field itself.
 */
#include "numfields/storedvalues.h"

#include <algorithm>
#include <utility>

#include "numfields/fieldform.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"

namespace vyn {

namespace {

// One field's stored part into a fresh element, as a save writes it, with the field's events
// and its forced-change flag kept out of it.
void WriteField(TFieldBase* F, TXmlNode El) {
  const bool Enforce = F->EnforceXMLchanged();
  TXmlNodeEvent Changed = std::exchange(F->OnXmlWriteValueChanged, nullptr);
  TXmlNodeEvent After = std::exchange(F->OnAfterXMLWrite, nullptr);
  // A guard rather than plain statements, so that the handlers and the flag come back even if
  // WriteToXML throws. It refers to the locals above, so they must be declared before it and
  // outlive it.
  struct TRestore {
    TFieldBase& F;
    bool Enforce;
    TXmlNodeEvent& Changed;
    TXmlNodeEvent& After;
    ~TRestore() {
      F.SetEnforceXMLchanged(Enforce);
      F.OnXmlWriteValueChanged = std::move(Changed);
      F.OnAfterXMLWrite = std::move(After);
    }
  } Restore{*F, Enforce, Changed, After};
  F->WriteToXML(El);
}

TFieldBase* SavedField(TControlBase& C) {
  auto* F = dynamic_cast<TFieldBase*>(&C);
  return F && !F->NoSaveWrite() ? F : nullptr;
}

}  // namespace

void ForEachStoredField(const TFieldForm& Form,
                        const std::function<void(TControlBase& Field, const std::string& ID)>& Fn) {
  ForEachStoredControl(Form, [&Fn](TControlBase& C, const TFrame* Frame) {
    Fn(C, Frame ? Frame->Name() + "." + C.Name() : C.Name());
  });
}

std::string StoredFieldText(TControlBase& Field) {
  TFieldBase* F = SavedField(Field);
  if (!F) return {};
  TXmlDocument Doc("Field");
  WriteField(F, Doc.Root());
  return Doc.SaveToString(false);
}

std::string StoredInputText(TControlBase& Field) {
  std::string Text = StoredFieldText(Field);
  // A choice is the entry chosen, wherever it stands: in a list of the model's components it
  // moves when one is added or deleted before it (the stored text selects it again).
  if (const auto* C = dynamic_cast<const TComboBoxFld*>(&Field); C && C->ItemIndex() >= 0 && !Text.empty()) {
    // Without a chosen entry (index below 0) this branch is skipped and the text keeps its
    // ItemIndex.
    TXmlDocument Doc;
    Doc.LoadFromString(Text);
    Doc.Root().NodeDeleteByName("ItemIndex");
    return Doc.SaveToString(false);
  }
  const auto* G = dynamic_cast<const TNumGrid*>(&Field);
  if (!G || G->ResultColumns().empty() || Text.empty()) return Text;
  TXmlDocument Doc;
  Doc.LoadFromString(Text);
  if (const TXmlNode Rows = Doc.Root().NodeByName("Rows"))
    for (TXmlNode Row : Rows.Elements()) {
      const std::string Line = Row.Value();
      std::string Kept;
      int Col = 0;
      // Col counts the semicolons passed so far. Separators stay even where the cell is dropped,
      // so the later columns keep their positions: with column 1 a result, "3;7;5" becomes "3;;5".
      const auto Result = [&] {
        return std::find(G->ResultColumns().begin(), G->ResultColumns().end(), Col) !=
               G->ResultColumns().end();
      };
      for (char Ch : Line) {
        if (Ch == ';') {
          ++Col;
          Kept += Ch;
        } else if (!Result()) {
          Kept += Ch;
        }
      }
      Row.SetValue(Kept);
    }
  return Doc.SaveToString(false);
}

std::string StoredValuesText(const TFieldForm& Form) {
  TXmlDocument Doc("Values");
  TXmlNode Root = Doc.Root();
  ForEachStoredField(Form, [&Root](TControlBase& C, const std::string& ID) {
    TFieldBase* F = SavedField(C);
    if (!F) return;
    TXmlNode El = Root.NodeNew("Field");
    El.SetAttribute("ID", ID);
    WriteField(F, El);
  });
  return Doc.SaveToString(false);
}

std::string StoredInputValuesText(const TFieldForm& Form) {
  std::string Text;
  ForEachStoredField(Form, [&Text](TControlBase& C, const std::string& ID) {
    // A field that is never saved still leaves an empty element here, whereas StoredValuesText
    // leaves it out.
    Text += "<Field ID=\"" + ID + "\">" + StoredInputText(C) + "</Field>";
  });
  return Text;
}

// The grid and the choice have comparisons of their own; a choice stored without a Text element
// falls through to the field's general test. A control that is no field counts as different.
bool StoredValueReadsOtherwise(TControlBase& Field, TXmlNode Element) {
  auto* F = dynamic_cast<TFieldBase*>(&Field);
  if (!F) return true;
  if (auto* G = dynamic_cast<TNumGrid*>(F)) return G->StoredInputsDiffer(Element);
  if (auto* C = dynamic_cast<TComboBoxFld*>(F))
    if (const TXmlNode Text = Element.NodeByName("Text")) return Text.Value() != C->Text();
  // The mark is cleared only while XmlValueChanged runs, so that it cannot make an equal value
  // look changed. The guard puts it back once the result is known.
  const bool Marked = F->ChangedAfterOK();
  F->SetChangedAfterOK(false);
  struct TRestore {
    TFieldBase& F;
    bool Marked;
    ~TRestore() { F.SetChangedAfterOK(Marked); }
  } Restore{*F, Marked};
  return F->XmlValueChanged(Element);
}

std::pair<std::string, std::string> ReadableStoredAndPresentValues(TControlBase& Field, TXmlNode Element) {
  if (auto* G = dynamic_cast<TNumGrid*>(&Field)) return G->ReadableDifferingRows(Element);
  INumFld* F = Field.AsNumFld();
  if (!F) return {NoXmlValueText, NoXmlValueText};
  return {F->GetXMLValueText(Element), F->GetValueText()};
}

}  // namespace vyn
