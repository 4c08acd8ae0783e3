#include "support/strutils.h"

#include <gtest/gtest.h>

#include "support/codepage.h"

namespace vyn {

TEST(StrUtils, CaseAndTrimRules) {
  EXPECT_TRUE(SameText("TNumFld", "tnumfld"));
  EXPECT_FALSE(SameText("TNumFld", "TNumFl"));
  EXPECT_FALSE(SameText("\xC3\xA4", "\xC3\x84"));  // only ASCII letters fold, as in the files
  EXPECT_EQ(UpperCase("Wf_des1"), "WF_DES1");
  EXPECT_EQ(LowerCase("TMap"), "tmap");
  EXPECT_TRUE(StartsText("inlet", "InletMap"));
  EXPECT_FALSE(StartsText("InletMaps", "InletMap"));
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \r"), "  a");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(TrimBlanks("\t a\r\n "), "a\r\n");
}

// Messages quote texts from files: whatever cannot be seen is shown escaped, everything else as
// it is.
TEST(StrUtils, VisibleTextShowsWhatCannotBeSeen) {
  const struct {
    std::string Text, Shown;
  } Cases[] = {
      {"Mod\xC3\xA8le \xE2\x82\xAC 99 \\x", "Mod\xC3\xA8le \xE2\x82\xAC 99 \\x"},  // letters, signs, a backslash
      {"\xEF\xBB\xBF" "99", "\\uFEFF99"},                                               // byte-order mark
      {"a\tb\r\n" + std::string(1, '\0') + "\x7F", "a\\x09b\\x0D\\x0A\\x00\\x7F"},         // controls
      {"\xFF\xC3(", "\\xFF\\xC3("},                                                     // no UTF-8
      {"a\xE2\x80\x8B" "b\xE2\x80\x8F\xC2\xAD\xC2\x85", "a\\u200Bb\\u200F\\u00AD\\u0085"},     // zero width, marks
      {"\xF3\xA0\x80\x81", "\\uE0001"},                                                 // a tag character
      {"\xC2\xA0x\xEF\xBF\xBD", "\xC2\xA0x\xEF\xBF\xBD"},                                  // no-break space, U+FFFD
  };
  for (const auto& C : Cases) EXPECT_EQ(VisibleText(C.Text), C.Shown) << C.Shown;
  EXPECT_EQ(QuotedShortText("\xEF\xBB\xBF" "1.5\t\x01", 40), "\"\\uFEFF1.5 \\x01\"");
  EXPECT_EQ(QuotedShortText("\xE2\x80\x8B" "abcdef", 3), "\"\\u200Bab...\"");
}

}  // namespace vyn
