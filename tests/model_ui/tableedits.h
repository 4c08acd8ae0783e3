// Cell edits typed into a table frame's grid as a user types them, and the frame's table file read
// back with sqlite3 itself: what the tests of the model window's frame and of a table opened by
// itself share.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "model/output/outpdmod.h"
#include "model/output/vyntable.h"
#include "model/ui/outptablewidget.h"
#include "support/messages.h"

namespace vyn::uitest {

// F2 on cell (Row, Column) opens its editor, Text replaces what it holds, then Key: Return writes,
// Escape leaves the cell.
inline void TypeIntoCell(TOutpTableFrameWidget& W, int Row, int Column, const QString& Text, Qt::Key Key) {
  QTableView* G = W.Grid();
  const QModelIndex At = W.Model()->index(Row, Column);
  G->setCurrentIndex(At);
  QTest::keyClick(G, Qt::Key_F2);
  auto* E = qobject_cast<QLineEdit*>(G->indexWidget(At));
  ASSERT_NE(E, nullptr) << "no editor at " << Row << "," << Column;
  E->selectAll();
  if (Text.isEmpty())
    QTest::keyClick(E, Qt::Key_Delete);
  else
    QTest::keyClicks(E, Text);
  QTest::keyClick(E, Key);
  // Return hands the text over once the editor had the key.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Field Field of every record of the table file, in record order, as sqlite3 gives it as text
// ("<null>" for an empty field).
inline std::vector<std::string> ReadColumnWithSqlite(const std::string& File, const std::string& Field) {
  std::vector<std::string> Values;
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "sqlite3 cannot open " << File;
    sqlite3_close(Db);
    return Values;
  }
  const std::string Sql = "SELECT " + QuoteIdentifier(Field) + " FROM \"Results\" ORDER BY \"#Order\"";
  sqlite3_stmt* S = nullptr;
  if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &S, nullptr) == SQLITE_OK) {
    while (sqlite3_step(S) == SQLITE_ROW) {
      const auto* Text = sqlite3_column_text(S, 0);
      Values.push_back(Text ? reinterpret_cast<const char*>(Text) : "<null>");
    }
  } else {
    ADD_FAILURE() << sqlite3_errmsg(Db);
  }
  sqlite3_finalize(S);
  sqlite3_close(Db);
  return Values;
}

// Edits of record Row of the frame's table, each checked in the file: a comment and a number are
// written; Escape leaves the cell; a text in a number column is refused with a message naming the
// text and the field; a cell opened and closed unchanged keeps the digits its display format
// hides; an emptied number cell empties the field. Other records are not touched.
inline void CheckCellEdits(TOutpTableFrameWidget& W, THeadlessMessageService& Msgs, int Row, int NumberField) {
  TVynTable& T = W.Frame().Table();
  const std::string File = T.FileName();
  const int Comment = T.FindField("Comment");
  ASSERT_GE(Comment, 0);
  const std::string Name = T.Field(NumberField).Name;
  const std::vector<std::string> Before = ReadColumnWithSqlite(File, Name);
  const std::vector<std::string> CommentsBefore = ReadColumnWithSqlite(File, "Comment");
  ASSERT_GT(Before.size(), std::size_t(Row));
  const std::size_t Said = Msgs.Messages().size();

  TypeIntoCell(W, Row, Comment, "typed note", Qt::Key_Return);
  EXPECT_EQ(ReadColumnWithSqlite(File, "Comment")[std::size_t(Row)], "typed note");
  EXPECT_EQ(W.Model()->CellText(Row, Comment), "typed note");
  TypeIntoCell(W, Row, NumberField, "12.5", Qt::Key_Return);
  EXPECT_EQ(ReadColumnWithSqlite(File, Name)[std::size_t(Row)], "12.5");
  EXPECT_EQ(Msgs.Messages().size(), Said) << Msgs.Messages().back().Text;

  const std::string Shown = W.Model()->CellText(Row, NumberField);
  TypeIntoCell(W, Row, NumberField, "99", Qt::Key_Escape);
  TypeIntoCell(W, Row, Comment, "not kept", Qt::Key_Escape);
  EXPECT_EQ(ReadColumnWithSqlite(File, Name)[std::size_t(Row)], "12.5");
  EXPECT_EQ(ReadColumnWithSqlite(File, "Comment")[std::size_t(Row)], "typed note");
  EXPECT_EQ(W.Model()->CellText(Row, NumberField), Shown);

  TypeIntoCell(W, Row, NumberField, "abc", Qt::Key_Return);
  ASSERT_EQ(Msgs.Messages().size(), Said + 1);
  EXPECT_EQ(Msgs.Messages().back().Text,
            "\"abc\" is not a number: field \"" + Name + "\" takes numbers only; the record was not changed");
  EXPECT_EQ(ReadColumnWithSqlite(File, Name)[std::size_t(Row)], "12.5");
  EXPECT_EQ(W.Model()->CellText(Row, NumberField), Shown);

  TypeIntoCell(W, Row, NumberField, "1234.567891", Qt::Key_Return);
  const QModelIndex At = W.Model()->index(Row, NumberField);
  W.Grid()->setCurrentIndex(At);
  QTest::keyClick(W.Grid(), Qt::Key_F2);
  ASSERT_NE(W.Grid()->indexWidget(At), nullptr);
  QTest::keyClick(W.Grid()->indexWidget(At), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadColumnWithSqlite(File, Name)[std::size_t(Row)], "1234.567891");

  TypeIntoCell(W, Row, NumberField, "", Qt::Key_Return);
  std::vector<std::string> After = ReadColumnWithSqlite(File, Name);
  EXPECT_EQ(After[std::size_t(Row)], "<null>");
  EXPECT_EQ(Msgs.Messages().size(), Said + 1);
  // Only the cells typed into changed.
  After[std::size_t(Row)] = Before[std::size_t(Row)];
  EXPECT_EQ(After, Before);
  std::vector<std::string> Comments = ReadColumnWithSqlite(File, "Comment");
  Comments[std::size_t(Row)] = CommentsBefore[std::size_t(Row)];
  EXPECT_EQ(Comments, CommentsBefore);
}

// The keys on the rows a user highlights in the frame's grid as its window shows it: a click on
// the cell of row Row in Column, Shift+Down. Ctrl+C puts those two cells on the clipboard as
// shown; "Table to file" asks whether to save the selection only, and Yes writes those two
// records to CopyFile. Highlighted so once more, the Delete key asks the navigator's question
// (where the option asks for it) and deletes both records, not the current one alone. The files
// are read back with sqlite3.
inline void CheckKeysOnHighlightedRows(TOutpTableFrameWidget& W, THeadlessMessageService& Msgs, int Row, int Column,
                                       const std::string& CopyFile) {
  TVynTable& T = W.Frame().Table();
  QTableView* G = W.Grid();
  const std::string Field = T.FieldName(Column);
  const auto Highlight = [&] {
    G->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->window()->isActiveWindow(); }));
    const QModelIndex At = W.Model()->index(Row, Column);
    G->scrollTo(At);
    QTest::mouseClick(G->viewport(), Qt::LeftButton, {}, G->visualRect(At).center());
    ASSERT_TRUE(G->hasFocus());
    QTest::keyClick(G, Qt::Key_Down, Qt::ShiftModifier);
  };
  const std::vector<std::string> Before = ReadColumnWithSqlite(T.FileName(), Field);
  ASSERT_GE(Before.size(), std::size_t(Row) + 2);
  Highlight();
  if (::testing::Test::HasFatalFailure()) return;

  QGuiApplication::clipboard()->clear();
  QTest::keyClick(G, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            W.Model()->CellText(Row, Column) + "\r\n" + W.Model()->CellText(Row + 1, Column) + "\r\n");

  TOutpDmod& D = *W.Frame().TheOutputDataModule;
  const auto Asked = D.OnAskSaveFileName;
  D.OnAskSaveFileName = [&](TVynTable&, const std::string&) { return CopyFile; };
  Msgs.QueueAnswer(mrYes);
  W.ActionOf("otTableToFileAction")->trigger();
  D.OnAskSaveFileName = Asked;
  ASSERT_FALSE(Msgs.Messages().empty());
  EXPECT_EQ(Msgs.Messages().back().Text, "Do you want to save the selection only (Yes)\ror the entire table (No) ?");
  EXPECT_EQ(ReadColumnWithSqlite(CopyFile, Field),
            (std::vector<std::string>{Before[std::size_t(Row)], Before[std::size_t(Row) + 1]}));

  Highlight();
  if (::testing::Test::HasFatalFailure()) return;
  const std::size_t Said = Msgs.Messages().size();
  QTest::keyClick(G, Qt::Key_Delete);
  std::vector<std::string> Left = Before;
  Left.erase(Left.begin() + Row, Left.begin() + Row + 2);
  EXPECT_EQ(ReadColumnWithSqlite(T.FileName(), Field), Left);
  EXPECT_EQ(W.Model()->rowCount(), int(Left.size()));
  if (W.Frame().ConfirmDeletes()) {
    ASSERT_EQ(Msgs.Messages().size(), Said + 1);
    EXPECT_EQ(Msgs.Messages().back().Text, "Delete Selected Record(s) ?");
  } else {
    EXPECT_EQ(Msgs.Messages().size(), Said);
  }
}

}  // namespace vyn::uitest
