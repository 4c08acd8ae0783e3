#include "numfields/storedvalues.h"

#include <utility>

#include "numfields/fieldform.h"
#include "numfields/simplefields.h"

namespace vyn {

namespace {

// One field's stored part into a fresh element, as a save writes it, with the field's events
// and its forced-change flag kept out of it.
void AddField(TXmlNode Root, TControlBase& C, const std::string& Prefix) {
  auto* F = dynamic_cast<TFieldBase*>(&C);
  if (!F || F->NoSaveWrite()) return;
  TXmlNode El = Root.NodeNew("Field");
  El.SetAttribute("ID", Prefix + C.Name());
  const bool Enforce = F->EnforceXMLchanged();
  TXmlNodeEvent Changed = std::exchange(F->OnXmlWriteValueChanged, nullptr);
  TXmlNodeEvent After = std::exchange(F->OnAfterXMLWrite, nullptr);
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

}  // namespace

std::string StoredValuesText(const TFieldForm& Form) {
  TXmlDocument Doc("Values");
  const TXmlNode Root = Doc.Root();
  for (const auto& C : Form.Components()) {
    if (C->AsNumFld()) {
      AddField(Root, *C, "");
    } else if (auto* Frame = dynamic_cast<TFrame*>(C.get())) {
      for (const auto& FC : Frame->Components())
        if (FC->AsNumFld()) AddField(Root, *FC, Frame->Name() + ".");
    }
  }
  return Doc.SaveToString(false);
}

}  // namespace vyn
