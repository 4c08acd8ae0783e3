// A numeric field whose stored expression gives no value (it does not compile or does not
// evaluate): marked when read, named when its form is shown, never read as the value it held
// before, and kept for the person to mend. Outside expression mode a stored text that is no number
// is refused when read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "sampleform.h"
#include "support/messages.h"

namespace vyn {

namespace {

const TOnCheckVariableEvent XIsThree = [](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
  if (Name == "X") {
    P->SetVar("X", 3);
    Ok = true;
  }
};

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

int CountKind(const THeadlessMessageService& M, TMsgDlgType Kind) {
  int N = 0;
  for (const auto& R : M.Messages()) N += R.Kind == Kind;
  return N;
}

}  // namespace

TEST(StoredFieldText, ReadMarksExpressionWithoutValueAndValueNeverGivesTheOldOne) {
  TScopedHeadlessMessages Msgs;
  struct Case {
    const char* Stored;
    bool MarkedOnRead;
    bool ValueRaises;  // else Value() is Expected
    double Expected;
  };
  const Case Cases[] = {
      {"B---------", true, true, 0},  // no grammar
      {"2*(X", true, true, 0},        // a bracket missing
      {"2* X", true, true, 0},        // blanks
      {"X^X^X", true, true, 0},       // ^ does not chain
      {"2*UNKNOWN", false, true, 0},  // grammar fine; the name is unknown when evaluated
      {"1/(X-3)", false, true, 0},    // division by zero when evaluated
      {"2*X", false, false, 6},
      {"7.5", false, false, 7.5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Stored);
    TNumFld F("RRdes");
    F.SetBounds(-1e12, 1e12);
    F.ErrorIDstring = "RRdes in Inlet";
    F.OnExprCheckVariable = XIsThree;
    F.SetValue(0.98);  // what a failed read must never give back
    TXmlDocument Doc("INumFld");
    Doc.Root().WriteString("Value", C.Stored);
    F.ReadFromXML(Doc.Root());
    EXPECT_EQ(F.Text(), C.Stored);  // kept for the person to mend, and saved as it stands
    EXPECT_EQ(!F.ValueError().empty(), C.MarkedOnRead) << F.ValueError();
    if (!C.ValueRaises) {
      EXPECT_EQ(F.Value(), C.Expected);
      continue;
    }
    std::string Raised;
    try {
      const double V = F.Value();
      ADD_FAILURE() << "read gave " << V;
    } catch (const EMathParserError& E) {
      Raised = E.what();
    }
    EXPECT_TRUE(Has(Raised, "RRdes in Inlet")) << Raised;
    EXPECT_TRUE(Has(Raised, "\"" + std::string(C.Stored) + "\"")) << Raised;
    EXPECT_EQ(F.ValueError(), Raised);
    // Still raised at the next read: the failure leaves no value behind.
    EXPECT_THROW(F.Value(), EMathParserError);
    TXmlDocument Out("INumFld");
    F.WriteToXML(Out.Root());
    EXPECT_EQ(Out.Root().ReadString("Value"), C.Stored);
    // Mending the text ends the mark.
    F.SetText("4");
    F.DoExit();
    EXPECT_TRUE(F.ValueError().empty());
    EXPECT_EQ(F.Value(), 4);
  }
}

TEST(StoredFieldText, FieldWithoutExpressionsRefusesStoredTextThatIsNoNumber) {
  TScopedHeadlessMessages Msgs;
  for (const char* Stored : {"abc", "2*X", "1.z25"}) {
    SCOPED_TRACE(Stored);
    TNumFld F("Rho");
    F.SetBounds(-1e12, 1e12);
    F.SetValue(1.225);
    TXmlDocument Doc("INumFld");
    Doc.Root().WriteString("Value", Stored);
    F.ReadFromXML(Doc.Root());
    // What the field shows is what a calculation uses, and the notice says so.
    EXPECT_EQ(F.Value(), 1.225);
    EXPECT_EQ(F.Text(), F.GetValueString(1.225));
    EXPECT_TRUE(Has(F.ValueError(), "Rho: the stored text \"" + std::string(Stored) + "\" is no number"))
        << F.ValueError();
  }
}

TEST(StoredFieldText, FormNamesFieldsWithoutValueWhenShownAndRefusesOkUntilMended) {
  TScopedHeadlessMessages Msgs;
  auto F = NewForm<TSampleForm>();
  for (TNumFld* N : {F->PRdes, F->Wdes}) N->OnExprCheckVariable = XIsThree;
  TXmlDocument Doc("CompForm");
  F->WriteToXML(Doc.Root());
  Doc.Root().NodeByAttributeValue("INumFld", "ID", "PRdes").WriteString("Value", "B---");
  Doc.Root().NodeByAttributeValue("INumFld", "ID", "Wdes").WriteString("Value", "X/0");  // compiles

  ASSERT_TRUE(F->ReadFromXML(Doc.Root(), true));
  ASSERT_EQ(CountKind(*Msgs, TMsgDlgType::mtWarning), 1);  // the grammar fault, when read
  EXPECT_TRUE(Has(Msgs->Messages().back().Text, "Pressure ratio")) << Msgs->Messages().back().Text;
  EXPECT_TRUE(Has(Msgs->Messages().back().Text, "\"B---\""));

  // Shown: both are named in one message, and the form's own code reads nothing to show (NaN)
  // instead of an error escaping the dialog.
  Msgs->Clear();
  F->FormShow();
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  const std::string Shown = Msgs->Messages()[0].Text;
  EXPECT_EQ(Msgs->Messages()[0].Kind, TMsgDlgType::mtError);
  EXPECT_TRUE(Has(Shown, "\"B---\"") && Has(Shown, "\"X/0\"")) << Shown;
  EXPECT_TRUE(std::isnan(F->PRdes->Value()));
  EXPECT_TRUE(std::isnan(F->Wdes->Value()));

  // OK is refused with the field's error; Cancel closes and keeps the stored texts.
  Msgs->Clear();
  EXPECT_FALSE(F->CloseWith(mrOk));
  ASSERT_FALSE(Msgs->Messages().empty());
  EXPECT_TRUE(Has(Msgs->Messages()[0].Text, "Mass flow: the expression \"X/0\"")) << Msgs->Messages()[0].Text;
  for (const auto& R : Msgs->Messages()) EXPECT_NE(R.Text.rfind("Error closing", 0), 0u) << R.Text;
  EXPECT_TRUE(F->CloseWith(mrCancel));
  EXPECT_EQ(F->PRdes->Text(), "B---");
  // Closed: a calculation reading the field stops with its error.
  EXPECT_THROW(F->PRdes->Value(), EMathParserError);
  EXPECT_THROW(F->Wdes->Value(), EMathParserError);

  // Mended while shown, the form closes with OK and takes the values.
  F->FormShow();
  F->PRdes->SetText("X+2");
  F->Wdes->SetText("X*4");
  EXPECT_TRUE(F->CloseWith(mrOk));
  EXPECT_EQ(F->PRdes->Value(), 5);
  EXPECT_EQ(F->Wdes->Value(), 12);
}

}  // namespace vyn
