// Pasting into a series table of the ambient conditions dialog with Ctrl+V: every pasted value is
// checked before any is written, so a paste with a bad value writes nothing and its message names
// the row, the column and the value, with anything invisible in it shown escaped; and Ctrl+V
// pastes after a cell was edited too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/ui/flyconwidgets.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/messages.h"
#include "support/xmlnode.h"
#include "tests/model/optionsfixture.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

struct GridPaste : ::testing::Test {
  GridPaste() {
    RegisterFlightConditionsWidgets();
    // A transient case shows the table of conditions over time.
    Doc.LoadFromString(R"(<Project><Case ID="1" Mode="Transient"/></Project>)");
    M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
    F.InitializeControlStates();
  }
  optionstest::TScopedSettings Settings;
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TFormFlyCon& F = *M.FlightConditionsForm;
  TTimeSeriesGrid& G = *F.TransGrid;
  TXmlDocument Doc;
  std::vector<std::string> Row1() const {
    std::vector<std::string> R;
    for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.Cells(c, 1));
    return R;
  }
};

TEST_F(GridPaste, ABadValueWritesNothingAndIsNamed) {
  // The table pastes whole rows from its time column on: time, Zp, dTs, Ps, Ts, Rho, Pt, Tt, Mach.
  // dTs takes any temperature difference, Mach no negative number.
  // The refusal names the cell as the grid shows it (rows counted from the first data row), in
  // the form of the messages of a file's refused cells.
  const struct {
    const char* Name;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"beyond any number", "0\t0\t-5\n10\t0\t1e999", G.CellPlaceOf(2, 2) + ": \"1e999\" cannot be pasted (no number)"},
      {"below the column's range", "0\t0\t0\t0\t0\t0\t0\t0\t0.5\n10\t0\t0\t0\t0\t0\t0\t0\t-3",
       G.CellPlaceOf(8, 2) + ": \"-3\" cannot be pasted (must be between 0 and "},
      {"control characters", std::string("0\t0\t4\n10\t0\tabc\x01\x02"),
       G.CellPlaceOf(2, 2) + ": \"abc\\x01\\x02\" cannot be pasted (no number)"},
  };
  EXPECT_EQ(G.CellPlaceOf(8, 2).rfind("Table \"", 0), 0u);
  EXPECT_NE(G.CellPlaceOf(8, 2).find("\", row 2, column \"Mach"), std::string::npos) << G.CellPlaceOf(8, 2);
  uitest::TWindowPresenter P([&](TFieldFormWindow& W) {
    F.PageControl1->SetActivePage(F.TransTabSheet);
    auto* V = W.WidgetAs<TTransGridView>(F.TransGrid);
    ASSERT_NE(V, nullptr);
    QApplication::setActiveWindow(&W);
    V->setFocus(Qt::TabFocusReason);
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Name);
      const std::vector<std::string> Before = Row1();
      G.FocusCell(1, 1);
      V->FollowCurrentCell();
      QApplication::clipboard()->setText(QString::fromStdString(C.Text));
      Msgs->Clear();
      Msgs->QueueAnswer(mrNo);  // from the selected cell
      QTest::keyClick(V, Qt::Key_V, Qt::ControlModifier);
      ASSERT_EQ(Msgs->Messages().size(), 2u);  // the question, then the refusal
      EXPECT_EQ(Msgs->Messages()[1].Text.rfind(C.Message, 0), 0u) << Msgs->Messages()[1].Text;
      // Nothing written: neither the good value before the bad one nor a row for it.
      EXPECT_EQ(G.DataRowCount(), 1);
      EXPECT_EQ(Row1(), Before);
    }
    // A paste of good values still goes in, a row added for the second.
    G.FocusCell(1, 1);
    V->FollowCurrentCell();
    QApplication::clipboard()->setText("0\t0\t-5\n10\t0\t7");
    Msgs->QueueAnswer(mrNo);
    QTest::keyClick(V, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(G.DataRowCount(), 2);
    EXPECT_DOUBLE_EQ(G.DValues(2, 1), -5);
    EXPECT_DOUBLE_EQ(G.DValues(2, 2), 7);

    // After a cell was typed into and taken with Enter, Ctrl+V pastes into the table again (not
    // into an editor that has closed).
    G.FocusCell(2, 2);
    V->FollowCurrentCell();
    QTest::keyClicks(V, "8");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), V);
    EXPECT_DOUBLE_EQ(G.DValues(2, 2), 8);
    G.FocusCell(1, 1);
    V->FollowCurrentCell();
    QApplication::clipboard()->setText("0\t0\t-6");
    Msgs->Clear();
    Msgs->QueueAnswer(mrNo);
    QTest::keyClick(V, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Msgs->Messages().size(), 1u);  // the question
    EXPECT_DOUBLE_EQ(G.DValues(2, 1), -6);
  });
  F.ShowModal();
}

}  // namespace
}  // namespace vyn
