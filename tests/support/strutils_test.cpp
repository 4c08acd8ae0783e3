#include "support/strutils.h"

#include <gtest/gtest.h>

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

}  // namespace vyn
