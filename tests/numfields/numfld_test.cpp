#include "numfields/numfld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "numfields/numinpdlg.h"
#include "support/messages.h"

namespace vyn {

namespace {
std::unique_ptr<TNumFld> Field(double Min = -1e12, double Max = 1e12) {
  auto F = std::make_unique<TNumFld>("NumFld1");
  F->SetBounds(Min, Max);
  return F;
}
const TOnCheckVariableEvent XIsThree = [](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
  if (Name == "X") {
    P->SetVar("X", 3);
    Ok = true;
  }
};
}  // namespace

TEST(NumFld, HasChangedComparesNumbersWithinTolerance) {
  struct Case {
    const char* Copy;
    const char* Now;
    bool Changed;
  };
  const Case Cases[] = {
      {"1", "1.000", false},
      {"1", "1.00000000000002", true},  // 2e-14 exceeds 1e-14
      {"1", "1.000000000000005", false},
      {"2*X", "2*X", false},
      {"2*X", "2*Y", true},
      {"abc", "1", true},
      {"1,5", "1.5", false},
  };
  auto F = Field();
  for (const Case& C : Cases) {
    F->SetText(C.Copy);
    F->SetCopyValue();
    F->SetText(C.Now);
    EXPECT_EQ(F->HasChanged(), C.Changed) << C.Copy << " -> " << C.Now;
  }
}

TEST(NumFld, XmlStoresSiValueExpressionsAndEmptyText) {
  TScopedHeadlessMessages Msgs;
  TXmlDocument Doc("F");
  TXmlNode El = Doc.Root();

  // A field shown in Imperial units stores SI.
  auto Flow = Field();
  Flow->SetParType(ptMassflow);
  Flow->SetUnitSystem(usImperial);
  Flow->SetValue(1);
  Flow->WriteToXML(El);
  EXPECT_EQ(El.ReadString("Value"), "1");

  // A value of 17 significant digits survives save and reload unchanged, whatever the display.
  const double Precise = 0.12345678901234567;
  auto P = Field();
  P->SetParType(ptFraction);  // shown as "0.0000"
  P->SetValue(Precise);
  EXPECT_EQ(P->Text(), "0.1235");
  P->WriteToXML(El);
  TXmlDocument Again;
  Again.LoadFromString(Doc.SaveToString());
  auto Q = Field();
  Q->SetParType(ptFraction);
  Q->ReadFromXML(Again.Root());
  EXPECT_EQ(Q->Value(), Precise);
  EXPECT_FALSE(Q->XmlValueChanged(Again.Root()));
  EXPECT_EQ(Q->GetXMLValueText(Again.Root()), "0.1235");

  // Thousands separators and a currency sign do not make a number a text.
  for (TNumericType Style : {ntNumber, ntCurrency}) {
    auto M = Field();
    M->SetNumericType(Style);
    M->SetValue(-1234.5);
    ASSERT_NE(M->Text().find(','), std::string::npos);
    M->WriteToXML(El);
    EXPECT_EQ(El.ReadString("Value"), "-1234.5");
    auto M2 = Field();
    M2->SetNumericType(Style);
    M2->ReadFromXML(El);
    EXPECT_EQ(M2->Value(), -1234.5);
  }

  // An expression is stored and read back as text.
  auto E = Field();
  E->OnExprCheckVariable = XIsThree;
  E->SetText("2*X");
  E->WriteToXML(El);
  EXPECT_EQ(El.ReadString("Value"), "2*X");
  auto E2 = Field();
  E2->OnExprCheckVariable = XIsThree;
  E2->ReadFromXML(El);
  EXPECT_EQ(E2->Text(), "2*X");
  EXPECT_EQ(E2->Value(), 6);
  EXPECT_EQ(E2->GetXMLValueText(El), "");
  // A stored number replaces an expression, also one that gives that number.
  El.WriteString("Value", "6");
  E2->ReadFromXML(El);
  EXPECT_EQ(E2->Text(), "6");

  // Empty with AllowEmpty and ClearIsNaN: stored empty, read back NaN.
  auto N = Field();
  N->SetAllowEmpty(true);
  N->SetClearIsNaN(true);
  N->Clear();
  N->WriteToXML(El);
  EXPECT_EQ(El.ReadString("Value"), "");
  auto N2 = Field();
  N2->SetAllowEmpty(true);
  N2->SetClearIsNaN(true);
  N2->SetValue(3);
  N2->ReadFromXML(El);
  EXPECT_TRUE(std::isnan(N2->Value()));
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(NumFld, XmlValueChangedRules) {
  TXmlDocument Doc("F");
  auto F = Field();
  F->SetValue(2);
  F->SetCopyValue();
  F->SetValue(3);
  F->OkChanges();
  EXPECT_TRUE(F->ChangedAfterOK());
  EXPECT_FALSE(F->XmlValueChanged(Doc.Root()));  // no "Value": False even after a changing OK
  EXPECT_EQ(F->GetXMLValueText(Doc.Root()), "<no value>");
  Doc.Root().WriteString("Value", F->Text());
  EXPECT_TRUE(F->XmlValueChanged(Doc.Root()));  // same text: ChangedAfterOK
  Doc.Root().WriteString("Value", "3.000000000000005");
  EXPECT_FALSE(F->XmlValueChanged(Doc.Root()));
  Doc.Root().WriteString("Value", "3.1");
  EXPECT_TRUE(F->XmlValueChanged(Doc.Root()));
  Doc.Root().WriteString("Value", "2*X");
  EXPECT_TRUE(F->XmlValueChanged(Doc.Root()));
  // An expression compares by its value; one that cannot be evaluated is a change.
  F->OnExprCheckVariable = XIsThree;
  F->SetText("2*X");
  Doc.Root().WriteString("Value", "6");
  EXPECT_FALSE(F->XmlValueChanged(Doc.Root()));
  F->SetText("2*Y");
  EXPECT_TRUE(F->XmlValueChanged(Doc.Root()));
}

TEST(NumFld, BoundsReferenceAndIdentity) {
  TScopedHeadlessMessages Msgs;
  auto F = Field(0, 100);
  EXPECT_FALSE(F->SetValue_inside_MinMax(150));
  EXPECT_EQ(F->Value(), 100);
  EXPECT_FALSE(F->SetValue_inside_MinMax(-1));
  EXPECT_EQ(F->Value(), 0);
  EXPECT_TRUE(F->SetValue_inside_MinMax(42));
  EXPECT_EQ(F->Value(), 42);
  EXPECT_FALSE(F->SetValue_inside_MinMax(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(F->Value(), 100);

  EXPECT_FALSE(F->RefValue().has_value());
  F->SetValueToRefValue();  // a new field has no reference
  EXPECT_EQ(F->Value(), 100);
  F->SetRefValue(12);
  F->SetValue(50);
  F->SetValueToRefValue();
  EXPECT_EQ(F->Value(), 12);
  F->SetRefValue(std::numeric_limits<double>::quiet_NaN());
  F->SetValueToRefValue();
  EXPECT_TRUE(std::isnan(F->Value()));

  EXPECT_EQ(F->GetIDstring(), "NumFld1");  // the caption label starts as the name
  F->EditLabel().Caption = "";
  EXPECT_EQ(F->GetIDstring(), "NumFld1");
  F->EditLabel().Caption = "Design mass flow";
  EXPECT_EQ(F->GetIDstring(), "Design mass flow");
  F->SetCustomIDstring("W2Rdes");
  EXPECT_EQ(F->GetIDstring(), "W2Rdes");
  EXPECT_EQ(F->GetIDstr(), "W2Rdes");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(NumFld, CopyAndFormCreateValuesKeepExpressions) {
  auto F = Field();
  F->OnExprCheckVariable = XIsThree;
  F->SetText("2*X");
  F->SetFormCreateVal();
  F->SetText("5");
  F->DoExit();
  EXPECT_EQ(F->Value(), 5);
  F->ResetToFormCreateVal();
  EXPECT_EQ(F->Text(), "2*X");
  EXPECT_EQ(F->Value(), 6);

  auto G = Field();
  G->SetValue(7);
  G->SetCopyValue();
  G->SetText("8");
  G->DoExit();
  G->RestoreCopyValue();
  EXPECT_EQ(G->Value(), 7);
  auto H = Field();
  H->Assign(*G);
  EXPECT_EQ(H->Value(), 7);
  TStringFld S("S");
  EXPECT_THROW(H->Assign(S), EConvertError);
}

// The text shows only some places of the value; Cancel, a reset and a copy give back the value
// itself, not the text read again (0.12345678901234567 is shown as 0.1235).
TEST(NumFld, CancelResetAndCopyKeepTheExactValue) {
  const double Precise = 0.12345678901234567;
  auto F = Field();
  F->SetParType(ptFraction);
  F->SetValue(Precise);
  ASSERT_EQ(F->Text(), "0.1235");
  F->SetFormCreateVal();
  F->SetCopyValue();
  F->SetText("0.5");
  F->DoExit();
  F->RestoreCopyValue();
  EXPECT_EQ(F->Value(), Precise);
  EXPECT_FALSE(F->HasChanged());
  F->SetValue(0.25);
  F->ResetToFormCreateVal();
  EXPECT_EQ(F->Value(), Precise);

  auto G = Field();
  G->SetParType(ptFraction);
  G->Assign(*F);
  EXPECT_EQ(G->Value(), Precise);

  // A text typed but not yet taken is what the copy holds: its own number comes back.
  F->SetText("0.7");
  F->SetCopyValue();
  F->SetValue(0.25);
  F->RestoreCopyValue();
  EXPECT_EQ(F->Value(), 0.7);
}

TEST(NumFld, LegacyStreamPart) {
  auto F = Field();
  F->SetValue(0.1);
  F->SetEnabled(false);
  std::stringstream S;
  TWriter W(S);
  F->WritetoStream(W);
  EXPECT_EQ(S.str().size(), 1u + 10 + 1 + 1);  // extended, Visible, Enabled
  auto G = Field();
  G->SetStreamReadVisibleandEnabled(true);
  TReader R(S);
  G->ReadfromStream(R);
  EXPECT_EQ(G->Value(), 0.1);
  EXPECT_FALSE(G->Enabled());
  EXPECT_FALSE(G->HasChanged());
}

TEST(NumInputQuery, BoundsTheProposalAndAnswersByButton) {
  TScopedHeadlessMessages Msgs;
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  std::string Seen;
  Presenter.OnShow = [&](TFieldForm& Form) {
    auto& Dlg = static_cast<TNumInpDlgForm&>(Form);
    Seen = Dlg.NumFld1->Text() + "|" + Dlg.NumFld1->EditLabel().Caption + "|" + Form.Caption();
    EXPECT_EQ(Form.ActiveControl(), Dlg.NumFld1);
    EXPECT_FALSE(Form.HelpBtn->Visible());
  };
  double V = 150;
  EXPECT_TRUE(NumInputQuery("", "", 0, ntFixed, 2, 0, 100, V, FormatSettings()));
  EXPECT_EQ(V, 100);
  EXPECT_EQ(Seen, "100.00|Enter value|Enter Numerical Value");

  Presenter.QueueAnswer(mrCancel);
  V = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(NumInputQuery("Station", "Number", 0, ntFixed, 0, 5, 100, V, FormatSettings()));
  EXPECT_EQ(V, 5);  // a NaN proposal becomes the minimum, and Cancel keeps it
  EXPECT_EQ(Seen, "5|Number|Station");

  // The user types a value below a minimum above zero: refused, the dialog stays open.
  Presenter.OnShow = [](TFieldForm& Form) { static_cast<TNumInpDlgForm&>(Form).NumFld1->SetText("2"); };
  V = 50;
  EXPECT_FALSE(NumInputQuery("", "", 0, ntGeneral, 0, 5, 100, V, FormatSettings()));
  EXPECT_EQ(V, 50);
  ASSERT_FALSE(Msgs->Messages().empty());
  EXPECT_EQ(Msgs->Messages().back().Text.rfind("Value of Enter value (=2), form Enter Numerical Value", 0), 0u);
  SetFormPresenter(nullptr);
}

}  // namespace vyn
