// The expression frame and the one-dimensional table frame over a model's output parameters.
#include <gtest/gtest.h>

#include "compbasefixture.h"
#include "model/graphframes/exprframe.h"
#include "modelfixture.h"

namespace vyn {
namespace {

struct TExprFixture : ::testing::Test {
  modeltest::TModelBuilder B;
  modeltest::TListOutputs Outputs;
  void SetUp() override {
    // Set() works through this pointer, which starts as null, so it has to be assigned first.
    Outputs.M = &B.M;
    // Each call of Set() clears the arrays before filling them, so a later call replaces this
    // whole list and does not add to it.
    Outputs.Set({{"N1.rel", 0.9}, {"T4.5", 1100}, {"FN", 25000}});
  }
};

TEST_F(TExprFixture, DotsOfOutputNamesAreWrittenAsDollars) {
  TExpressionFrame F;
  F.OwningModelForm = &B.M;
  F.ExpressionFld->SetText("N1$rel*2");
  // N1$rel reads the output N1.rel: 0.9 * 2 = 1.8.
  EXPECT_DOUBLE_EQ(F.GetExpressionResultValue(), 1.8);
  Outputs.Set({{"N1.rel", 0.5}, {"T4.5", 1100}, {"FN", 25000}});
  EXPECT_DOUBLE_EQ(F.GetExpressionResultValue(), 1.0);  // the current value at every evaluation

  // An unknown name: the parser reports it, unless the owner knows it.
  F.ExpressionFld->SetText("WF*2");
  // WF is not among the outputs and no handler is assigned yet, so the evaluation throws.
  EXPECT_THROW(F.GetExpressionResultValue(), EMathParserError);
  std::string Asked;
  F.OnSetParserVariableValueEvent = [&](TExpressionFrame* Sender, const std::string& Name, bool&, bool& CheckOK) {
    Asked = Name;
    // The handler must do both: give the parser a value and set CheckOK to tell that the name is
    // known. The result is then 0.25 * 2 = 0.5.
    Sender->EqParser.SetVar(Name, 0.25);
    CheckOK = true;
  };
  EXPECT_DOUBLE_EQ(F.GetExpressionResultValue(), 0.5);
  EXPECT_EQ(Asked, "WF");
}

TEST(ExpressionFrame, InsertionGoesToTheCaretAndMovesIt) {
  std::size_t Caret = 3;
  // The caret is an offset from 0: at 3 the name goes between "*" and "(", and its four characters
  // move the caret to 7.
  EXPECT_EQ(InsertIntoExpressionText("FN*(", Caret, "T4.5"), "FN*T4$5(");
  EXPECT_EQ(Caret, 7u);
  Caret = std::string::npos;  // past the end: at the end
  EXPECT_EQ(InsertIntoExpressionText("FN", Caret, "/"), "FN/");
  EXPECT_EQ(Caret, 3u);

  TExpressionFrame F;
  F.OutputParNameComboBox->SetItems({"T4.5"});
  F.ExpressionFld->SetText("2*");
  F.OutputParNameComboBox->SetItemIndex(0);
  // The handler is called by hand after the selection; the name appears only once in the final
  // text, so setting the index does not insert it as well.
  F.OutputParNameComboBoxChange();
  F.AddBtnClick(*F.PowerBtn);
  EXPECT_EQ(F.ExpressionFld->Text(), "2*T4$5^");
  EXPECT_EQ(F.ExpressionCaret, 7u);
}

struct TTableFixture : TExprFixture {
  // As a member of the derived fixture the frame is destroyed before the model in the base, to
  // which it keeps a pointer.
  TOneDDataTableFrame F;
  void Rows(std::initializer_list<std::pair<double, double>> R) {
    TNumGrid& G = *F.TableNumGrid;
    // Row 0 holds the titles, so the grid needs one row more than there are pairs and the data
    // start at row 1.
    G.SetRowCount(int(R.size()) + 1);
    int r = 1;
    for (const auto& [In, Out] : R) {
      G.SetCValues(0, r, In);
      G.SetCValues(1, r++, Out);
    }
    F.SetAscendingWarningLabel();
  }
  void SetUp() override {
    // Without this call Outputs.M would stay null, and the tests that set outputs would fail on
    // it.
    TExprFixture::SetUp();
    F.OwningModelForm = &B.M;
    F.Configure();
  }
};

TEST_F(TTableFixture, InputsMustAscendRepeatsAllowed) {
  Rows({{1, 10}, {2, 20}, {2, 30}, {3, 40}});
  EXPECT_FALSE(F.lblWarning->Visible());
  F.TableInputComboBox->SetText("TIME/POINT");
  // 2.5 lies between the second row for 2 and the row for 3: 30 + 0.5 * (40 - 30) = 35. Starting
  // from the first row for 2 would give 30.
  B.M.TransTime = 2.5;
  double V = 0;
  ASSERT_TRUE(F.TryLookupTableOut(V));
  EXPECT_DOUBLE_EQ(V, 35);  // on the step's upper side

  Rows({{1, 10}, {3, 30}, {2, 20}});
  EXPECT_TRUE(F.lblWarning->Visible());
  F.lblWarning->SetVisible(false);  // the label says nothing about the table: the look-up checks
  // Emptied so that the count of one below covers only the message of this look-up.
  B.Msgs->Clear();
  EXPECT_FALSE(F.TryLookupTableOut(V));
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "1D Table input parameter values are not ascending\r\nin OneDDataTableFrame");
}

TEST_F(TTableFixture, BeyondTheTableFixedAtTheEdgeOrExtrapolated) {
  Rows({{0, 0}, {1, 10}, {2, 20}});
  F.TableInputComboBox->SetText("N1.rel");
  F.TableInputComboBox->Change();  // as the user picks it
  // The input 3 lies beyond the last row (2, 20), which the look-up holds at 20 until
  // extrapolation is chosen.
  Outputs.Set({{"N1.rel", 3}});
  double V = 0;
  ASSERT_TRUE(F.TryLookupTableOut(V));
  EXPECT_DOUBLE_EQ(V, 20);
  F.TableExtrapolType->SetItemIndex(1);
  ASSERT_TRUE(F.TryLookupTableOut(V));
  // The last segment rises by 10 for each unit of input, so one unit past the end gives 20 + 10 =
  // 30.
  EXPECT_DOUBLE_EQ(V, 30);
  // The input column takes the output's name.
  EXPECT_EQ(F.TableNumGrid->Columns()[0].Title().Caption(), "N1.rel");
}

TEST_F(TTableFixture, AnInputThatIsNoOutputIsRefusedAndShownRed) {
  Rows({{0, 0}, {1, 10}});
  F.TableInputComboBox->SetText("WF");
  F.CheckValidParam();
  EXPECT_EQ(F.TableInputComboBox->FontColor(), clRed);
  double V = 0;
  EXPECT_FALSE(F.TryLookupTableOut(V));
  EXPECT_EQ(B.Msgs->Messages().back().Text, "1D Table input parameter invalid\r\nin OneDDataTableFrame");
  F.TableInputComboBox->SetText("FN");
  // The colour follows the check, which is run again after the new text to take the red away.
  F.CheckValidParam();
  EXPECT_EQ(F.TableInputComboBox->FontColor(), clWindowText);
  // The list offers the outputs and the model's time.
  const std::vector<std::string>& Items = F.TableInputComboBox->Items();
  EXPECT_NE(std::find(Items.begin(), Items.end(), "TIME/POINT"), Items.end());
  EXPECT_NE(std::find(Items.begin(), Items.end(), "T4.5"), Items.end());
}

}  // namespace
}  // namespace vyn
