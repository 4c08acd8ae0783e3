// The keyboard discipline of the numeric edit, as a pure function.
//
// A numeric edit lets through only the keys that keep its text a well-formed number of its style.
// The rules depend only on the text, the caret, the selection and a handful of the edit's
// settings, so they live here without any widget: the Qt edit asks NumEditKeyPress what to do with
// each typed character and applies the answer, and the tests check the rules without a display.
//
// Positions are character positions in the text (the number text is plain ASCII); a caret position
// is the number of characters before the caret.
#pragma once

#include <string>
#include <string_view>

#include "numfields/units.h"

namespace vyn {

// Control characters the rules distinguish (as the platform delivers them to a key-press handler).
inline constexpr char NumKeyBackspace = '\b';
inline constexpr char NumKeyEnter = '\r';
inline constexpr char NumKeyEscape = '\x1b';
inline constexpr char NumKeyCtrlC = '\x03';
inline constexpr char NumKeyCtrlV = '\x16';
inline constexpr char NumKeyCtrlX = '\x18';

// What the rules need to know of the edit.
struct TNumKeySettings {
  TNumericType NumericType = ntGeneral;
  TDataType DataType = dtExtended;
  // The Decimals reader (the places of the fixed styles).
  int Decimals = 2;
  // The maximum text length of the edit.
  int MaxLength = 12;
  // Length of the exponent part of the edit's format (see FormatExponentLength).
  int ExponentLength = 0;
  char DecimalSeparator = '.';
  // An expression handler is attached: anything may be typed.
  bool ExpressionMode = false;
};

// The edit's text, caret and selection (the selection starts at SelStart).
struct TNumEditText {
  std::string Text;
  int SelStart = 0;
  int SelLength = 0;
};

enum class TNumKeyAction {
  Type,      // type Key into Before as an edit does (replacing its selection; Backspace deletes)
  Refuse,    // swallow the key with a beep
  Swallow,   // swallow the key quietly
  Special,   // not a typing key: the edit handles it itself (Enter, Escape, copy, cut, paste)
};

struct TNumKeyResult {
  TNumKeyAction Action = TNumKeyAction::Swallow;
  // The key to type; the rules may change it ("e" becomes "E", a digit becomes the separator).
  char Key = 0;
  // The text to type into. The fixed styles clean the text before deciding (selection deleted,
  // thousands separators and currency signs removed), and that cleaning stands even when the key
  // is then refused; the other styles leave it as it was.
  TNumEditText Before;
};

// The character a key types into a number: "." and "," both type the decimal separator, so that
// the keypad's decimal key types it on any keyboard; every other key types itself.
constexpr char NumEntryChar(char Key, char DecimalSeparator) {
  return Key == '.' || Key == ',' ? DecimalSeparator : Key;
}

// Decides what happens to one typed character (after NumEntryChar).
TNumKeyResult NumEditKeyPress(const TNumKeySettings& Settings, const TNumEditText& Edit, char Key);

// The text after typing: Before with Key applied when the action is Type, else Before. Like the
// platform's edit, a character that would make the text longer than MaxLength (when above 0) is
// not typed.
TNumEditText ApplyNumKey(const TNumKeyResult& Result, int MaxLength = 0);

// The length from the format's "E" to its end, 0 without one ("0.0000E+00" gives 4).
int FormatExponentLength(std::string_view Format);

}  // namespace vyn
