#include "numfields/numinp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "support/messages.h"

namespace vyn {

namespace {
// A numeric field in a named owner, bounds wide open unless a test narrows them.
struct TNumFixture {
  TFrame Owner{"OwnerForm"};
  TNumFld& F;
  TNumFixture() : F(Owner.Add<TNumFld>(nullptr, "NumFld1")) { F.SetBounds(-1e9, 1e9); }
};
}  // namespace

TEST(NumInp, PressureInBarAndPsi) {
  TScopedHeadlessMessages Msgs;
  TNumFixture X;
  X.F.SetParType(ptPress);
  EXPECT_EQ(X.F.NumericType(), ntParType);
  EXPECT_EQ(X.F.EditUnitLabel().Caption, "[bar]");
  X.F.SetText("1.5");
  X.F.DoExit();
  EXPECT_EQ(X.F.Value(), 150000);
  EXPECT_EQ(X.F.Text(), "1.500");
  EXPECT_EQ(X.F.Decimals(), 5);  // the places of "0.000##"
  X.F.SetUnitSystem(usImperial);
  EXPECT_EQ(X.F.Text(), FormatFloat("0.0###", 150000 / 6894.76));
  EXPECT_EQ(X.F.EditUnitLabel().Caption, "[psi]");
  EXPECT_NEAR(X.F.GetScaledValue(), 150000 / 6894.76, 1e-9);
  X.F.SetCustomUnitStr("[lbf/in2]");
  EXPECT_EQ(X.F.EditUnitLabel().Caption, "[lbf/in2]");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(NumInp, RangeCheckMessageKeepsOldValue) {
  TScopedHeadlessMessages Msgs;
  TNumFixture X;
  X.F.SetBounds(0, 10);
  X.F.SetValue(5);
  int FocusRequests = 0;
  X.F.OnFocusRequest = [&](TControlBase*) { ++FocusRequests; };
  X.F.SetText("12");
  EXPECT_FALSE(X.F.UpdateValue(true));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Value of NumFld1 (=12), form OwnerForm must be between 0 and 10");
  EXPECT_EQ(Msgs->Messages()[0].Kind, TMsgDlgType::mtError);
  EXPECT_FALSE(X.F.IsValid);
  EXPECT_EQ(X.F.GetFValue(), 5);
  EXPECT_EQ(FocusRequests, 1);

  // The handler's message replaces the standard one; it cannot waive the range.
  X.F.OnRangeValidate = [](TCustomNumInp*, double V, double, double, std::string& Msg) {
    if (V == 7) Msg = "seven is unlucky";
  };
  X.F.SetText("7");
  EXPECT_FALSE(X.F.UpdateValue(true));
  EXPECT_EQ(Msgs->Messages().back().Text, "seven is unlucky");
  X.F.SetText("3");
  EXPECT_TRUE(X.F.UpdateValue(true));
  EXPECT_EQ(X.F.Value(), 3);
  X.F.SetValidate(false);
  X.F.SetValue(50);
  EXPECT_EQ(X.F.Value(), 50);
  X.F.SetValidate(true);  // switching on brings the value into the bounds
  EXPECT_EQ(X.F.Value(), 10);
}

TEST(NumInp, RangeMessageShowsValuesTheFormatWouldRoundAway) {
  TScopedHeadlessMessages Msgs;
  // In the display unit: 0.12 Pa is 1.2e-6 bar, which the pressure format shows as "0.000".
  TNumFixture P;
  P.F.SetParType(ptPress);
  P.F.SetBounds(1000, 1e7);
  P.F.SetValue(1e5);
  P.F.SetText("0.0000012");
  EXPECT_FALSE(P.F.UpdateValue(true));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  const std::string& Text = Msgs->Messages()[0].Text;
  EXPECT_EQ(Text.rfind("Value of NumFld1 (=1.2E-6), form OwnerForm must be between ", 0), 0u) << Text;
  // Values the format shows as they are stay in their format.
  EXPECT_NE(Text.find(" and " + P.F.GetValueString(1e7)), std::string::npos) << Text;
}

TEST(NumInp, TextThatIsNoNumberIsRefused) {
  TScopedHeadlessMessages Msgs;
  TNumFixture X;
  X.F.SetValue(4);
  X.F.SetText("1-2");
  EXPECT_FALSE(X.F.UpdateValue(true));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  // The refusal names the field and the form it stands on.
  EXPECT_EQ(Msgs->Messages()[0].Text, "'1-2' is no valid numeric input.\r\nField \"NumFld1\" in OwnerForm");
  EXPECT_EQ(X.F.GetFValue(), 4);
}

TEST(NumInp, ExpressionsAreEvaluatedAtEveryRead) {
  TScopedHeadlessMessages Msgs;
  TNumFixture X;
  X.F.SetParType(ptPress);
  double XValue = 3;
  std::string AskedID;
  X.F.SetCustomIDstring("PR fld");
  X.F.OnExprCheckVariable = [&](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
    AskedID = P->GetIDstring();
    if (Name == "X") {
      P->SetVar("X", XValue);
      Ok = true;
    }
  };
  X.F.SetText("2*X");
  EXPECT_EQ(X.F.Value(), 600000);  // 6 bar
  EXPECT_EQ(AskedID, "PR fld");
  XValue = 4;
  EXPECT_EQ(X.F.Value(), 800000);
  EXPECT_EQ(X.F.Text(), "2*X");
  X.F.SetUnitSystem(usImperial);  // a typed expression stays
  EXPECT_EQ(X.F.Text(), "2*X");
  X.F.SetText("2*Y");
  EXPECT_THROW(X.F.Value(), EMathParserError);
  // Inhibited, the text is read as a number again.
  X.F.SetInhibitExprCheckVar(true);
  EXPECT_FALSE(X.F.ExpressionMode());
}

TEST(NumInp, EmptyTextNaNAndCurrency) {
  TScopedHeadlessMessages Msgs;
  TNumFixture X;
  X.F.SetAllowEmpty(true);
  X.F.SetClearIsNaN(true);
  X.F.SetText("");
  EXPECT_TRUE(X.F.UpdateValue(true));
  EXPECT_TRUE(std::isnan(X.F.Value()));
  EXPECT_EQ(X.F.Text(), "");
  X.F.SetValue(2);
  X.F.Clear();
  EXPECT_TRUE(std::isnan(X.F.GetFValue()));

  TNumFixture Y;
  Y.F.SetValue(2);
  Y.F.SetText("");
  EXPECT_TRUE(Y.F.UpdateValue(true));
  EXPECT_EQ(Y.F.Value(), 0);
  EXPECT_EQ(Y.F.Text(), "0");

  TNumFixture C;
  C.F.SetNumericType(ntCurrency);
  C.F.SetText("(12.50)");
  EXPECT_TRUE(C.F.UpdateValue(true));
  EXPECT_EQ(C.F.Value(), -12.5);
  EXPECT_TRUE(Msgs->Messages().empty());
}

// Leaving the edit reads its text strictly: either decimal separator, the thousands separators
// and currency signs the style itself shows, and nothing else; other text is refused with the
// message naming it, and the value stays.
TEST(NumInp, LeavingReadsTheTextStrictly) {
  struct TCase {
    TNumericType Style;
    const char* Text;
    std::optional<double> Value;  // none: refused
  };
  const TCase Cases[] = {
      {ntGeneral, "1,5", 1.5},           {ntGeneral, " 2.25 ", 2.25},      {ntGeneral, "1,000.5", std::nullopt},
      {ntGeneral, "12.5 kg", std::nullopt}, {ntGeneral, "INF", std::nullopt}, {ntGeneral, "1-2", std::nullopt},
      {ntNumber, "1,234.50", 1234.5},    {ntNumber, "1,5", 1.5},           {ntNumber, "12,34.5", std::nullopt},
      {ntCurrency, "($1,234.50)", -1234.5}, {ntCurrency, "$12.50", 12.5},  {ntCurrency, "12 apples", std::nullopt},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TScopedHeadlessMessages Msgs;
    TNumFixture X;
    X.F.SetNumericType(C.Style);
    X.F.SetValue(5);
    X.F.SetText(C.Text);
    X.F.DoExit();
    if (C.Value) {
      EXPECT_TRUE(X.F.IsValid);
      EXPECT_DOUBLE_EQ(X.F.GetFValue(), *C.Value);
      EXPECT_TRUE(Msgs->Messages().empty());
    } else {
      EXPECT_FALSE(X.F.IsValid);
      EXPECT_EQ(X.F.GetFValue(), 5);
      EXPECT_EQ(X.F.Text(), C.Text);  // for the user to mend
      ASSERT_EQ(Msgs->Messages().size(), 1u);
      EXPECT_EQ(Msgs->Messages()[0].Text,
                "'" + std::string(C.Text) + "' is no valid numeric input.\r\nField \"NumFld1\" in OwnerForm");
    }
  }
}

TEST(NumInp, BoundsOrderAndTypeCoupling) {
  TScopedHeadlessMessages Msgs;
  TNumFld F("F");
  F.SetMin(5);  // Max is still 0
  EXPECT_EQ(F.Min(), 0);
  F.SetMax(-10);
  EXPECT_EQ(F.Max(), 0);
  F.SetBounds(5, 100);
  EXPECT_EQ(F.Min(), 5);
  EXPECT_EQ(F.Max(), 100);
  EXPECT_EQ(F.Value(), 5);  // brought into the bounds

  F.SetParType(ptTemp);
  F.SetDataType(dtInteger);
  EXPECT_EQ(F.ParType(), ptNone);
  EXPECT_EQ(F.NumericType(), ntGeneral);
  EXPECT_EQ(F.Decimals(), 0);
  F.SetValue(42.5);
  EXPECT_EQ(F.Text(), "42");  // halves to even
  F.SetNumericType(ntFixed);  // refused for integer types
  EXPECT_EQ(F.NumericType(), ntGeneral);
  F.SetCustomScale(0);  // ignored
  EXPECT_EQ(F.CustomScale(), 1);

  TNumFld B("B");
  B.SetBounds(-1000, 1000);
  B.SetText("300");
  EXPECT_EQ(B.AsByte(), 0);  // outside the byte range
  EXPECT_EQ(B.AsWord(), 300);
  B.SetText("-2.5");
  EXPECT_EQ(B.AsInteger(), -2);
  EXPECT_EQ(B.AsShortInt(), -2);

  // OnGetNumValue may replace the value whenever it is read, and the replacement is kept.
  B.OnGetNumValue = [](TCustomNumInp*, double& V) { V = V * 2; };
  B.SetValue(3);
  EXPECT_EQ(B.Value(), 6);
  EXPECT_EQ(B.GetFValue(), 12);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(NumInp, DesignColourSurvivesNegativeValues) {
  TNumFld F("F");
  F.SetBounds(-10, 10);
  F.SetFontColor(clNavy);
  F.SetNegativeColor(clRed);
  F.SetValue(-1);
  EXPECT_EQ(F.DisplayFontColor(), clRed);
  EXPECT_EQ(F.FontColor(), clNavy);  // still known as a design input
  EXPECT_EQ(static_cast<INumFld&>(F).FontColor(), clNavy);
  F.SetValue(1);
  EXPECT_EQ(F.DisplayFontColor(), clNavy);
}

TEST(NumInp, ChangeNotificationSeesChangingSet) {
  TNumFld F("F");
  F.SetBounds(0, 100);
  int Changes = 0;
  F.OnChange = [&](TControlBase*) {
    ++Changes;
    EXPECT_TRUE(F.Changing());
  };
  F.SetValue(12.25);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(F.Changing());
}

// Whoever writes a field's labels or its read-only state (a form's handler naming the field after
// the option picked), the view that draws the field hears of it; a copy of a label is text only.
TEST(NumInp, EveryChangeOfWhatIsDrawnReachesTheView) {
  TNumFixture X;
  int Reports = 0;
  X.F.OnViewChange = [&](TControlBase*) { ++Reports; };
  X.F.EditLabel().Caption = "Wf init";
  EXPECT_EQ(Reports, 1);
  X.F.EditLabel().Caption = std::string("Wf init");
  EXPECT_EQ(Reports, 1);
  X.F.EditLabel().Caption += " [1]";
  X.F.EditUnitLabel().Caption = "[kg/s]";
  X.F.EditUnitLabel().Caption.clear();
  EXPECT_EQ(Reports, 4);
  TNumFldBoundLabel Copy = X.F.EditLabel();
  Copy.Caption = "Wf";
  EXPECT_EQ(Reports, 4);
  EXPECT_EQ(X.F.EditLabel().Caption, "Wf init [1]");
  X.F.EditLabel() = Copy;
  EXPECT_EQ(Reports, 5);
  EXPECT_EQ(X.F.EditLabel().Caption, "Wf");
  X.F.SetReadOnly(true);
  X.F.SetReadOnly(true);
  EXPECT_EQ(Reports, 6);
}

TEST(MoneyStr, ChequeWords) {
  TScopedHeadlessMessages Msgs;
  struct Case {
    const char* In;
    const char* Words;
  };
  const Case Cases[] = {
      {"1234.5", "One Thousand Two Hundred Thirty Four And 50/100 Dollars"},
      {"0.5", "********And 50/100 Dollars"},
      {"19", "Nineteen And 00/100 Dollars"},
      {"1000000", "One Million  And 00/100 Dollars"},
      {"$ 21,000.00", "Twenty One Thousand  And 00/100 Dollars"},
      // A negative amount keeps its sign in words.
      {"-5", "Minus Five And 00/100 Dollars"},
      {"-1234.5", "Minus One Thousand Two Hundred Thirty Four And 50/100 Dollars"},
      {"-0.5", "Minus ********And 50/100 Dollars"},
      {"-0.001", "********And 00/100 Dollars"},
  };
  for (const Case& C : Cases) {
    std::string S = C.In;
    EXPECT_EQ(MoneyStr(S), C.Words) << C.In;
  }
  std::string S = "105000";
  std::string W = MoneyStr(S);
  EXPECT_EQ(W.rfind("One Hundred Five Thousand", 0), 0u) << W;
  EXPECT_EQ(W.substr(W.size() - 18), "And 00/100 Dollars");
  EXPECT_EQ(S, "105000.00");
  for (const char* TooLarge : {"100000000", "-100000000"}) {
    S = TooLarge;
    Msgs->Clear();
    EXPECT_EQ(MoneyStr(S), "ERROR") << TooLarge;
    ASSERT_FALSE(Msgs->Messages().empty()) << TooLarge;
    EXPECT_EQ(Msgs->Messages().back().Text, "Exceeded max value of 99,999,999.99");
  }
  TNumFld F("F");
  F.SetText("abc");
  EXPECT_EQ(F.AsMoneyStr(), "ERROR");
}

}  // namespace vyn
