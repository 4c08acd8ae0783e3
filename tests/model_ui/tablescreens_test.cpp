// Pictures of the table window and the report editor for a reviewer, written into
// $VYN_SCREENS_DIR by scripts/screens.sh (skipped without it).
#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "model/output/outpdmod.h"
#include "model/ui/outptablewidget.h"
#include "model/ui/reportframewidget.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "tests/common/screens.h"
#include "tests/model_ui/uifixture.h"

namespace vyn {
namespace {

using screens::Save;
using screens::ScreensDir;

TEST(Screens, TableWindow) {
  // The skip comes first, so a run without the folder writes no table file and opens no window.
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  // A steady-state series of a single-spool turbojet at sea level: spool speed from 70 to 100 %.
  uitest::TTable Tab({"N%", "W2", "T4", "FN", "WF", "SFC"});
  // 31 points, N% from 70 to 100. At 100 % the formulas give W2 20, T4 1400, FN 12 and WF about
  // 0.392, so SFC is 0.392 * 3600 / 12, about 118 kg/kN/h.
  for (int i = 0; i <= 30; ++i) {
    const double N = 70 + i, n = N / 100;
    const double W = 20 * std::pow(n, 2.2), T4 = 900 + 500 * std::pow(n, 3), FN = 12 * std::pow(n, 3.4);
    const double WF = W * 1004 * (T4 - 560) / 43e6;
    Tab.Row(i + 1, i == 0 ? "Design" : "", {N, W, T4, FN, WF, WF * 3600 / FN});
    // The break row follows the point at 85 %, so the table holds 32 records in two stretches.
    if (i == 15) Tab.Break();
  }
  const std::string File = Tab.T.FileName();
  // The module's own table opens the same file next. Tab has to stay in scope until the end,
  // because its temporary folder is deleted with it.
  Tab.T.Close();
  TOutpDmod Module(nullptr, TableTypeSet(ttGeneric));
  Module.StStOutputTable.SetFileName(File);
  ASSERT_TRUE(Module.StStOutputTable.Open());
  const struct {
    const char *Label, *Format;
  } Titles[] = {{"N%\r\n%", "0.0"},     {"W2\r\nkg/s", "0.000"}, {"T4\r\nK", "0.0"},
                {"FN\r\nkN", "0.000"},  {"WF\r\nkg/s", "0.0000"}, {"SFC\r\nkg/kN/h", "0.00"}};
  // Fields 0 and 1 are the point number and the comment, so Titles must keep the order of the
  // names given to Tab.
  for (int c = 0; c < 6; ++c) {
    Module.StStOutputTable.Field(c + 2).DisplayLabel = Titles[c].Label;
    Module.StStOutputTable.Field(c + 2).DisplayFormat = Titles[c].Format;
  }
  TOutpTableFrame Frame(Module, ttGeneric);
  TOutpTableForm Form(Frame, nullptr);
  Form.resize(1000, 620);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Form.TableFrame()->Grid()->selectRow(3);
  // Lets the event loop run, so that the selected row is painted before the picture is taken.
  QTest::qWait(30);
  Save(Form, "table_window");
}

TEST(Screens, ReportEditor) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  std::vector<std::string> Lines = {"VYN OUTPUT TABLE  turbojet.DB", std::string(80, '='), ""};
  Lines.push_back("       Point Comment              N%          FN         SFC");
  Lines.push_back("                                   %          kN     kg/N/h");
  Lines.push_back(std::string(60, '-'));
  for (int i = 0; i < 30; ++i) {
    const double N = 70 + i, n = N / 100;
    // A line is 12 characters for the point, a space, 12 for the comment and three numbers of 12
    // each. The first one reads 1, Design, 70.0, 3.569, 0.0960.
    std::string L = Format("%12d %-12s", {i + 1, i == 0 ? "Design" : ""});
    L += Format("%12s%12s%12s",
                {FormatFloat("0.0", N), FormatFloat("0.000", 12 * std::pow(n, 3.4)), FormatFloat("0.0000", 0.09 + 0.02 * (1 - n))});
    Lines.push_back(L);
  }
  Lines.push_back(std::string(60, '-'));
  TReportFrameWidget W(Lines);
  W.resize(760, 560);
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  // The keys go in at the editor's caret, so the picture shows a report that has been typed into.
  QTest::keyClicks(W.Editor(), "Edited: ");
  QTest::qWait(30);
  Save(W, "report_editor");
}

}  // namespace
}  // namespace vyn
