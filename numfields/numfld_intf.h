// The field interface: what a form asks of each of its fields.
//
// A form saves, loads, compares, copies and resets its fields through these operations only, so
// any control that implements them (simple fields, the numeric field, the numeric grids) is a
// field. The interface carries no ownership: the form owns its fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "numfields/controlbase.h"
#include "support/stream.h"
#include "support/xmlnode.h"

namespace vyn {

// A field's value for callers that take any kind (empty, Boolean, integer, floating, text).
using TVariant = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// Called with the field and its element.
using TXmlNodeEvent = std::function<void(TControlBase* Sender, TXmlNode Node)>;

class INumFld {
 public:
  virtual ~INumFld() = default;

  // True when the present value differs from the copy value.
  virtual bool HasChanged() = 0;
  virtual void SetCopyValue() = 0;
  virtual void RestoreCopyValue() = 0;
  // The user confirmed the dialog: marks ChangedAfterOK when changed; false refuses the OK.
  virtual bool OkChanges() = 0;
  // Asked of every field before OK commits any: false refuses the OK (a grid with an invalid cell,
  // with its message), so that an OK that does not go through neither marks a field changed nor
  // makes one forget the value Cancel puts back.
  virtual bool OkAllowed() { return true; }
  virtual TColor FontColor() const = 0;
  // The field's part of a legacy stream.
  virtual void ReadfromStream(TReader& Reader) = 0;
  virtual void SkipfromStream(TReader& Reader) = 0;
  virtual void WritetoStream(TWriter& Writer) = 0;
  // The field's children inside the element its form made for it.
  virtual void WriteToXML(TXmlNode ParentXmlNode) = 0;
  virtual void ReadFromXML(TXmlNode ParentXmlNode) = 0;
  virtual bool GetNoSaveWrite() const = 0;
  virtual void SetNoSaveWrite(bool Value) = 0;
  // The text that names the field to the user.
  virtual std::string GetIDstring() const = 0;
  virtual int GetTag() const = 0;
  virtual int GetTagXML() const = 0;
  virtual bool GetReadOnly() const = 0;
  virtual void AssignXmlWriteValueChanged(TXmlNodeEvent AnXmlNodeEvent) = 0;
  // True when the value stored in the element differs from the present value.
  virtual bool XmlValueChanged(TXmlNode ParentXmlNode) = 0;
  virtual TVariant GetVariantValue() = 0;
  virtual std::string GetValueText() = 0;
  // The value stored in the element as display text; "<no value>" when there is none.
  virtual std::string GetXMLValueText(TXmlNode ParentXmlNode) = 0;
  virtual void SetFormCreateVal() = 0;
  virtual void ResetToFormCreateVal() = 0;
};

inline constexpr const char* NoXmlValueText = "<no value>";

}  // namespace vyn
