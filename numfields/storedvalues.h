// The values a form would store, compared before and after a window: OK on a window whose values
// the user left as they were changes nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "support/xmlnode.h"

namespace vyn {

class TControlBase;
class TFieldForm;

// Every field of Form that a save writes, with the ID its element takes ("frame.field" for a
// field of a frame), in the order a save writes them.
void ForEachStoredField(const TFieldForm& Form,
                        const std::function<void(TControlBase& Field, const std::string& ID)>& Fn);

// What a save of one field writes, as one text; empty for a field that is never saved. Writing it
// fires no field event and leaves the field's save flags alone.
std::string StoredFieldText(TControlBase& Field);
// The same less the cells a run or a check fills (a grid's result columns) and the place of a
// choice in its list (its text is the choice): what the user gave.
std::string StoredInputText(TControlBase& Field);

// The values a save of Form would store, as one text: two texts differ exactly when a stored
// value differs. Writing them fires no field event and leaves every field's save flags alone.
std::string StoredValuesText(const TFieldForm& Form);
// The same of what the user gave, less what a run or a check fills.
std::string StoredInputValuesText(const TFieldForm& Form);

// Whether Element, as a save of Field wrote it (in this node or in another), holds a value the user
// reads otherwise than Field's present one. Unlike the field's own change test it leaves out what
// the user does not read: the mark an OK left, the cells a run or a check fills, and the place in
// its list of a choice whose text is the same.
bool StoredValueReadsOtherwise(TControlBase& Field, TXmlNode Element);
// The value stored in Element and Field's present one, as the user reads them: for a grid the rows
// that differ, by number and column title.
std::pair<std::string, std::string> ReadableStoredAndPresentValues(TControlBase& Field, TXmlNode Element);

}  // namespace vyn
