/*
 * Presses one key at a time on short edit texts and checks what the numeric key rules make of it,
 * with no widget involved. Parse turns a marked string into text, caret and selection,
 * NumEditKeyPress judges the key, and for a key that is typed ApplyNumKey builds the new text,
 * which Show writes with its caret. Outcome joins these steps, so a table row needs only settings,
 * a text, a key and the expected string. The tests after the table call for more than that: the
 * text a refused key leaves, the length limit and the exponent part of a format.
 */
#include "numfields/editkeys.h"

#include <gtest/gtest.h>

namespace vyn {

namespace {

// Edit texts are written with the caret as "|" or a selection as "[...]" (caret at its start).
TNumEditText Parse(std::string_view S) {
  // A mark stores the length of the text so far and is not itself added. "1[2.3]4" becomes "12.34"
  // with SelStart 1 and SelLength 3.
  TNumEditText e;
  for (char c : S) {
    if (c == '|' || c == '[') {
      e.SelStart = int(e.Text.size());
    } else if (c == ']') {
      e.SelLength = int(e.Text.size()) - e.SelStart;
    } else {
      e.Text += c;
    }
  }
  return e;
}

// Only the caret is written: a selection still present in e would not show up in the result.
std::string Show(const TNumEditText& e) {
  std::string s = e.Text;
  s.insert(std::size_t(e.SelStart), "|");
  return s;
}

// The outcome of one key: the text with caret after typing, "refused" (beep) or "swallowed".
std::string Outcome(const TNumKeySettings& S, std::string_view Edit, char Key) {
  // Just the Type action goes on to ApplyNumKey. The other three return a word, so whatever
  // cleaning was done to the text before the decision stays unseen here.
  const TNumKeyResult r = NumEditKeyPress(S, Parse(Edit), Key);
  switch (r.Action) {
    case TNumKeyAction::Refuse: return "refused";
    case TNumKeyAction::Swallow: return "swallowed";
    case TNumKeyAction::Special: return "special";
    case TNumKeyAction::Type: break;
  }
  return Show(ApplyNumKey(r, S.MaxLength));
}

// Expected is either a text with its caret or one of the words Outcome returns. Key can also be a
// control key such as NumKeyBackspace.
struct TKeyCase {
  const char* Why;
  TNumKeySettings Settings;
  const char* Edit;
  char Key;
  const char* Expected;
};

TNumKeySettings General(TDataType DataType = dtExtended) {
  TNumKeySettings s;
  s.NumericType = ntGeneral;
  s.DataType = DataType;
  s.MaxLength = 12 + 2 + 3;
  return s;
}

// With the defaults the whole part has 12 - 2 - 1 = 9 places, one being kept for the separator.
// Behind the separator 2 + 4 = 6 digits can be typed, since the exponent length is added to the
// decimals.
TNumKeySettings Fixed(int Decimals = 2, int MaxLength = 12, int ExponentLength = 4) {
  TNumKeySettings s;
  s.NumericType = ntFixed;
  s.Decimals = Decimals;
  s.MaxLength = MaxLength;
  s.ExponentLength = ExponentLength;  // a ptNone format "0.0000E+00"
  return s;
}

// S is a copy, so the same lengths and decimals can be tried under another numeric type.
TNumKeySettings With(TNumKeySettings S, TNumericType T) {
  S.NumericType = T;
  return S;
}

// In the fixed styles the text is cleaned before the key is judged. "$1,23|4" first becomes
// "123|4", then 5 makes it "1235|4"; in "1[2.3]4" the places go along with the selected separator,
// leaving "1", so 7 gives "17|". A separator may have at most the 2 decimals behind it: it fits in
// "12|34" but not in "1|234". Backspace on "1[23]4" is swallowed because deleting the selection
// was its whole effect, and that row checks the action only.
const TKeyCase Cases[] = {
    // Filter
    {"digit typed", General(), "12|", '3', "123|"},
    {"letter dropped quietly", General(), "12|", 'a', "swallowed"},
    {"E refused in integer style", General(dtInteger), "12|", 'E', "swallowed"},
    {"separator refused in integer style", General(dtInteger), "12|", '.', "swallowed"},
    {"e becomes E", General(), "12|", 'e', "12E|"},
    {"comma types the separator", General(), "1|", ',', "1.|"},
    {"comma is no separator of an integer", General(dtInteger), "1|", ',', "swallowed"},
    {"clipboard keys are the edit's own", General(), "1|", NumKeyCtrlV, "special"},
    // Scientific styles
    {"second separator refused", General(), "1.5|", '.', "refused"},
    {"second separator refused anywhere", General(), "|1.5", '.', "refused"},
    {"separator typed once", General(), "15|", '.', "15.|"},
    {"second E refused", General(), "1E5|", 'E', "refused"},
    {"E only after a digit", General(), "1.|", 'E', "refused"},
    {"E at the start refused", General(), "|15", 'E', "refused"},
    {"minus at the start", General(), "|15", '-', "-|15"},
    {"minus inside refused", General(), "1|5", '-', "refused"},
    {"plus without E refused", General(), "|15", '+', "refused"},
    {"plus right after E", General(), "1E|5", '+', "1E+|5"},
    {"minus right after E", General(), "1E|5", '-', "1E-|5"},
    {"plus elsewhere with E refused", General(), "|1E5", '+', "refused"},
    {"minus at the start with E", General(), "|1E5", '-', "-|1E5"},
    {"nothing in front of the exponent sign", General(), "1E|-5", '3', "refused"},
    {"nothing in front of the mantissa sign with E", General(), "|-1E5", '3', "refused"},
    {"backspace would join E and sign", General(), "1E|-5", NumKeyBackspace, "refused"},
    {"backspace elsewhere", General(), "1E-5|", NumKeyBackspace, "1E-|"},
    {"exponent style same rules", With(General(), ntExponent), "1|5", '+', "refused"},
    {"kind style same rules", With(General(), ntParType), "1.5|", '.', "refused"},
    // Fixed styles: 2 places, 12 characters
    {"digit in the whole part", Fixed(), "12|", '3', "123|"},
    {"last whole place gives the separator", Fixed(), "123456789|", '5', "123456789.|"},
    {"whole part full before the end", Fixed(), "12345|6789", '5', "refused"},
    {"whole part full with a separator", Fixed(), "123456789|.12", '1', "refused"},
    {"places up to decimals plus exponent part", Fixed(), "1.12345|", '6', "1.123456|"},
    {"seventh place refused", Fixed(), "1.123456|", '7', "refused"},
    {"without exponent part only the decimals", Fixed(2, 12, 0), "1.12|", '3', "refused"},
    {"separator with no places", Fixed(0), "12|", '.', "refused"},
    {"second separator refused (fixed)", Fixed(), "1.5|", '.', "refused"},
    {"separator with too much behind it", Fixed(), "1|234", '.', "refused"},
    {"separator with room", Fixed(), "12|34", '.', "12.|34"},
    {"minus only in front (fixed)", Fixed(), "1|2", '-', "refused"},
    {"thousands separators dropped first", With(Fixed(), ntNumber), "1,234|", '5', "12345|"},
    {"currency signs dropped first", With(Fixed(), ntCurrency), "$1,23|4", '5', "1235|4"},
    {"selection over the separator takes the places", Fixed(), "1[2.3]4", '7', "17|"},
    {"backspace deletes only the selection", Fixed(), "1[23]4", NumKeyBackspace, "swallowed"},
    {"backspace joining a full whole part", Fixed(), "123456789.|12", NumKeyBackspace, "refused"},
    {"backspace over the separator with room", Fixed(), "12.|12", NumKeyBackspace, "12|12"},
    // Expression mode lets everything through
    {"expression text", [] { auto s = General(); s.ExpressionMode = true; return s; }(), "2*|", 'X', "2*X|"},
};

TEST(NumEditKeys, Table) {
  // EXPECT lets the remaining rows run after a failure, and Why tells which row failed.
  for (const TKeyCase& c : Cases) EXPECT_EQ(Outcome(c.Settings, c.Edit, c.Key), c.Expected) << c.Why;
}

TEST(NumEditKeys, FixedCleaningStandsWhenRefused) {
  // The selection is deleted before the key is judged, as the edit did: a refused key still
  // leaves the cleaned text.
  const TNumKeyResult r = NumEditKeyPress(Fixed(), Parse("1[2]3"), '-');
  // Outcome would return just "refused", so the result is read directly. Without the selected 2
  // the text is "1|3", and a minus there is not in front.
  EXPECT_EQ(r.Action, TNumKeyAction::Refuse);
  EXPECT_EQ(Show(r.Before), "1|3");
}

TEST(NumEditKeys, MaxLengthStopsTyping) {
  TNumKeySettings s = General();
  s.MaxLength = 3;
  // A full text is not a refusal: the key counts as typed but adds nothing. In the second case the
  // selection goes first, which leaves two characters and room for the 4.
  EXPECT_EQ(Outcome(s, "123|", '4'), "123|");
  EXPECT_EQ(Outcome(s, "1[2]3", '4'), "14|3");
}

TEST(NumEditKeys, ExponentLengthOfFormats) {
  // The four characters of "E+00" count, which is the default ExponentLength in Fixed. A format
  // without an exponent part gives 0, and then only the decimals can be typed behind the
  // separator.
  EXPECT_EQ(FormatExponentLength("0.0000E+00"), 4);
  EXPECT_EQ(FormatExponentLength("0.0##"), 0);
  EXPECT_EQ(FormatExponentLength(""), 0);
}

}  // namespace

}  // namespace vyn
