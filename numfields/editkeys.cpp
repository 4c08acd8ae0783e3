#include "numfields/editkeys.h"

#include <algorithm>

namespace vyn {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

char CharAt(const std::string& S, int Pos) {
  return Pos >= 0 && Pos < int(S.size()) ? S[std::size_t(Pos)] : '\0';
}

int IndexOf(const std::string& S, char C) {
  const auto p = S.find(C);
  return p == std::string::npos ? -1 : int(p);
}

TNumKeyResult Typed(const TNumEditText& Before, char Key) {
  return {TNumKeyAction::Type, Key, Before};
}
TNumKeyResult Refused(const TNumEditText& Before, char Key) {
  return {TNumKeyAction::Refuse, Key, Before};
}

// Scientific styles: the text is a mantissa with an optional exponent "E", a sign only in front
// of either.
TNumKeyResult ScientificKey(const TNumKeySettings& S, const TNumEditText& Edit, char Key) {
  const std::string& t = Edit.Text;
  const int caret = Edit.SelStart;
  if (Key == 'e') Key = 'E';
  const int ePos = IndexOf(t, 'E');

  if (Key == NumKeyBackspace) {
    if (ePos >= 0 && caret == ePos + 1 && (CharAt(t, caret) == '+' || CharAt(t, caret) == '-'))
      return Refused(Edit, Key);
    return Typed(Edit, Key);
  }

  if (Key == S.DecimalSeparator && IndexOf(t, S.DecimalSeparator) >= 0) return Refused(Edit, Key);
  if (Key == 'E' && ePos >= 0) return Refused(Edit, Key);
  if (ePos < 0) {
    if (Key == '-' && caret != 0) return Refused(Edit, Key);
    if (Key == '+') return Refused(Edit, Key);
  } else {
    if (Key == '-' && caret != 0 && caret != ePos + 1) return Refused(Edit, Key);
    if (Key == '+' && caret != ePos + 1) return Refused(Edit, Key);
    if (CharAt(t, caret) == '+' || CharAt(t, caret) == '-') return Refused(Edit, Key);
  }
  if (Key == 'E' && !IsDigit(CharAt(t, caret - 1))) return Refused(Edit, Key);
  return Typed(Edit, Key);
}

// Fixed styles: at most MaxLength characters, of which Decimals places after the separator; the
// whole-number part is full when the separator could not follow it any more.
TNumKeyResult FixedKey(const TNumKeySettings& S, const TNumEditText& Edit, char Key) {
  const char sep = S.DecimalSeparator;
  const int d = S.Decimals;
  const int m = S.MaxLength;
  TNumEditText e = Edit;
  bool selectionDeleted = false;

  // 1. The selection goes first; one that takes the separator with it takes the places too.
  if (e.SelLength > 0) {
    const int start = std::clamp(e.SelStart, 0, int(e.Text.size()));
    const int len = std::min(e.SelLength, int(e.Text.size()) - start);
    const bool overSeparator = e.Text.substr(std::size_t(start), std::size_t(len)).find(sep) != std::string::npos;
    e.Text.erase(std::size_t(start), overSeparator ? std::string::npos : std::size_t(len));
    e.SelStart = start;
    e.SelLength = 0;
    selectionDeleted = true;
  }
  // 2. Only sign, digits and separator stay; the caret keeps its place among them.
  {
    std::string clean;
    int caret = 0;
    for (int i = 0; i < int(e.Text.size()); ++i) {
      const char c = e.Text[std::size_t(i)];
      if (c == '-' || IsDigit(c) || c == sep) {
        clean += c;
        if (i < e.SelStart) ++caret;
      }
    }
    e.Text = std::move(clean);
    e.SelStart = caret;
  }
  // Deleting the selection was the backspace's work; deleting one more character would take a
  // character the user did not select.
  if (Key == NumKeyBackspace && selectionDeleted) return {TNumKeyAction::Swallow, Key, e};

  const std::string& t = e.Text;
  const int len = int(t.size());
  const int caret = e.SelStart;
  const int sepPos = IndexOf(t, sep);  // 0-based; -1 when none

  // 3. Backspace over the separator would join the places to a whole-number part already full.
  if (Key == NumKeyBackspace && sepPos >= 0 && caret == sepPos + 1 && sepPos != len - 1 && len > m - d)
    return Refused(e, Key);
  // 4. One separator, with room for the places behind it.
  if (Key == sep && (d == 0 || sepPos >= 0 || (len - caret > d && len > d))) return Refused(e, Key);
  // 5. The sign only in front.
  if (Key == '-' && caret != 0) return Refused(e, Key);
  // 6. The whole-number part is full.
  if (Key != NumKeyBackspace && sepPos >= 0 && caret <= sepPos && sepPos + 1 >= m - d)
    return Refused(e, Key);
  // 7. Without a separator, the last whole-number place is followed by the separator itself.
  if (IsDigit(Key) && d > 0 && sepPos < 0 && caret <= m - d && len >= m - d - 1) {
    if (caret == m - d - 1) return Typed(e, sep);
    return Refused(e, Key);
  }
  // 8. The places are full (the exponent part of the format may add a few).
  if (Key != NumKeyBackspace && sepPos >= 0 && caret > sepPos) {
    const int after = len - sepPos - 1;
    if (after >= d && after - S.ExponentLength >= d) return Refused(e, Key);
  }
  return Typed(e, Key);
}

}  // namespace

TNumKeyResult NumEditKeyPress(const TNumKeySettings& S, const TNumEditText& Edit, char Key) {
  switch (Key) {
    case NumKeyEnter:
    case NumKeyEscape:
    case NumKeyCtrlC:
    case NumKeyCtrlX:
    case NumKeyCtrlV:
      return {TNumKeyAction::Special, Key, Edit};
    default:
      break;
  }
  if (S.ExpressionMode) return Typed(Edit, Key);
  Key = NumEntryChar(Key, S.DecimalSeparator);

  const bool isFloat = IsFloatDataType(S.DataType);
  const bool passes = Key == NumKeyBackspace || Key == '+' || Key == '-' || IsDigit(Key) ||
                      ((Key == 'E' || Key == 'e' || Key == S.DecimalSeparator) && isFloat);
  if (!passes) return {TNumKeyAction::Swallow, Key, Edit};

  switch (S.NumericType) {
    case ntFixed:
    case ntNumber:
    case ntCurrency:
      return FixedKey(S, Edit, Key);
    default:
      return ScientificKey(S, Edit, Key);
  }
}

TNumEditText ApplyNumKey(const TNumKeyResult& R, int MaxLength) {
  TNumEditText e = R.Before;
  if (R.Action != TNumKeyAction::Type) return e;
  const int size = int(e.Text.size());
  const int start = std::clamp(e.SelStart, 0, size);
  const int len = std::clamp(e.SelLength, 0, size - start);
  if (R.Key == NumKeyBackspace) {
    if (len > 0) {
      e.Text.erase(std::size_t(start), std::size_t(len));
      e.SelStart = start;
    } else if (start > 0) {
      e.Text.erase(std::size_t(start - 1), 1);
      e.SelStart = start - 1;
    }
  } else {
    if (MaxLength > 0 && size - len + 1 > MaxLength) return e;
    e.Text.replace(std::size_t(start), std::size_t(len), 1, R.Key);
    e.SelStart = start + 1;
  }
  e.SelLength = 0;
  return e;
}

int FormatExponentLength(std::string_view Format) {
  for (std::size_t i = 0; i < Format.size(); ++i)
    if (Format[i] == 'E' || Format[i] == 'e') return int(Format.size() - i);
  return 0;
}

}  // namespace vyn
