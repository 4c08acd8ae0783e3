// The grid in project XML and in the legacy stream.
#include <cmath>
#include <sstream>
#include <tuple>

#include "grid_fixture.h"
#include "numfields/timeseriesgrid.h"

namespace vyn::testing {
namespace {

using PersistTest = GridTest;

std::unique_ptr<TNumGrid> SampleGrid() {
  auto G = MakeGrid({{0, 1.5}, {10, 2.5}, {20, 3.5}}, 3);
  G->Columns()[0].Title().SetCaption("Time");
  G->Columns()[0].SetCustomUnitStr("[s]");
  G->Columns()[1].Title().SetCaption("N");
  G->Columns()[2].SetStringCol(true);
  G->Columns()[1].SetUnitSystem(usImperial);
  G->SetCells(2, 1, "a;b");
  G->SetCells(2, 2, "note");
  return G;
}

TEST_F(PersistTest, RowElementNamesArePaddedToTheRowCount) {
  EXPECT_EQ(TNumGrid::RowElementName(0, 5), "Row0");
  EXPECT_EQ(TNumGrid::RowElementName(4, 5), "Row4");
  EXPECT_EQ(TNumGrid::RowElementName(3, 12), "Row03");
  EXPECT_EQ(TNumGrid::RowElementName(11, 12), "Row11");
  EXPECT_EQ(TNumGrid::RowElementName(5, 100), "Row005");
  EXPECT_EQ(TNumGrid::RowElementName(99, 100), "Row099");
  EXPECT_EQ(TNumGrid::RowElementName(9, 10), "Row09");
}

TEST_F(PersistTest, XmlLayout) {
  auto G = SampleGrid();
  TXmlDocument Doc("INumFld");
  G->WriteToXML(Doc.Root());
  TXmlNode E = Doc.Root();
  EXPECT_EQ(E.AttributeByName("Delimiter"), ";");
  EXPECT_EQ(E.ReadInteger("Colcount"), 3);
  EXPECT_EQ(E.ReadInteger("Rowcount"), 4);
  EXPECT_EQ(E.NodeByName("Cols").ReadString("Units"), "usSI;usImperial;usSI");
  EXPECT_EQ(E.NodeByName("Cols").ReadString("StringCols"), "False;False;True");
  TXmlNode Rows = E.NodeByName("Rows");
  ASSERT_EQ(Rows.ElementCount(), 4);
  EXPECT_EQ(Rows.Elements()[0].Name(), "Row0");
  EXPECT_EQ(Rows.Elements()[3].Name(), "Row3");
  EXPECT_EQ(Rows.ReadString("Row0"), "Time&#13;&#10;[s];N;");
  EXPECT_EQ(Rows.ReadString("Row1"), "0;1.5;ab");
  EXPECT_NE(Doc.SaveToString(false).find("Time&amp;#13;&amp;#10;[s]"), std::string::npos);
  // A rewrite refills the rows and keeps what else "Cols" holds.
  E.NodeByName("Cols").WriteString("Other", "kept");
  G->SetRowCount(2);
  G->WriteToXML(E);
  EXPECT_EQ(E.NodeByName("Rows").ElementCount(), 2);
  EXPECT_EQ(E.NodeByName("Cols").ReadString("Other"), "kept");
}

TEST_F(PersistTest, XmlRoundTripAndChangeTest) {
  auto G = SampleGrid();
  TXmlDocument Doc("INumFld");
  G->WriteToXML(Doc.Root());
  EXPECT_FALSE(G->XmlValueChanged(Doc.Root()));

  auto H = MakeGrid({{9, 9, 9}}, 3);
  EXPECT_TRUE(H->XmlValueChanged(Doc.Root()));
  int AfterRead = 0;
  H->OnAfterRead = [&](TControlBase*) { ++AfterRead; };
  H->ReadFromXML(Doc.Root());
  EXPECT_EQ(AfterRead, 1);
  EXPECT_EQ(H->RowCount(), 4);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(H->Cells(c, r), c == 2 && r == 1 ? "ab" : G->Cells(c, r));
  EXPECT_EQ(H->Columns()[1].UnitSystem(), usImperial);
  EXPECT_TRUE(H->Columns()[2].StringCol());
  EXPECT_EQ(H->Columns()[0].Title().Caption(), "");  // titles are read only on request
  H->SetCells(2, 1, "a;b");
  EXPECT_FALSE(H->XmlValueChanged(Doc.Root()));  // compared as it would be written
  H->SetCells(1, 3, "4");
  EXPECT_TRUE(H->XmlValueChanged(Doc.Root()));

  // Written changes are reported to the handler before the element changes.
  std::string Seen;
  H->AssignXmlWriteValueChanged([&](TControlBase*, TXmlNode N) { Seen = N.NodeByName("Rows").ReadString("Row3"); });
  H->WriteToXML(Doc.Root());
  EXPECT_EQ(Seen, "20;3.5;");
  EXPECT_EQ(Doc.Root().NodeByName("Rows").ReadString("Row3"), "20;4;");

  TXmlDocument Doc2("INumFld");
  G->WriteToXML(Doc2.Root());
  auto T = MakeGrid({}, 3);
  T->SetReadColTitlesFromStream(true);
  T->ReadFromXML(Doc2.Root());
  EXPECT_EQ(T->Columns()[0].Title().Caption(), "Time\r\n[s]");
}

TEST_F(PersistTest, XmlLineBreakInACellStaysInItsCell) {
  auto G = SampleGrid();
  G->SetCells(2, 2, "line1\r\nline2");
  TXmlDocument Doc("INumFld");
  G->WriteToXML(Doc.Root());
  EXPECT_EQ(Doc.Root().NodeByName("Rows").ReadString("Row2"), "10;2.5;line1&#13;&#10;line2");
  EXPECT_FALSE(G->XmlValueChanged(Doc.Root()));
  auto H = MakeGrid({}, 3);
  H->ReadFromXML(Doc.Root());
  EXPECT_EQ(H->Cells(2, 2), "line1&#13;&#10;line2");  // data cells take the stored text as it stands
  EXPECT_EQ(H->Cells(1, 2), "2.5");
  // Written again, such a cell is the same row: its line break is no pair of delimiters.
  TXmlDocument Again("INumFld");
  H->WriteToXML(Again.Root());
  EXPECT_EQ(Again.Root().NodeByName("Rows").ReadString("Row2"), "10;2.5;line1&#13;&#10;line2");
  EXPECT_FALSE(H->XmlValueChanged(Doc.Root()));
}

TEST_F(PersistTest, XmlReadKeepsThePresentSizeWhenAsked) {
  auto Big = MakeGrid({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}});
  TXmlDocument Doc("INumFld");
  Big->WriteToXML(Doc.Root());
  EXPECT_EQ(Doc.Root().NodeByName("Rows").Elements()[3].Name(), "Row03");
  auto G = MakeGrid({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
  G->SetIgnoreRowCountRead(true);
  G->ReadFromXML(Doc.Root());
  EXPECT_EQ(G->RowCount(), 5);
  EXPECT_EQ(G->Cells(1, 4), "4");
}

TEST_F(PersistTest, XmlReadRejectsDamagedValues) {
  auto G = MakeGrid({{0, 0}});
  TXmlDocument Doc("INumFld");
  Doc.Root().NodeFindOrCreate("Cols").WriteString("Units", "usMetric");
  EXPECT_THROW(G->ReadFromXML(Doc.Root()), EConvertError);
  TXmlDocument Doc2("INumFld");
  Doc2.Root().WriteInteger("Rowcount", -3);
  EXPECT_THROW(G->ReadFromXML(Doc2.Root()), EConvertError);
  EXPECT_EQ(G->RowCount(), 2);
  // The change test before a save does not stop at what the read refused: it is a change.
  for (const char* Count : {"Colcount", "Rowcount"}) {
    TXmlDocument Doc3("INumFld");
    G->WriteToXML(Doc3.Root());
    Doc3.Root().WriteString(Count, "two");
    EXPECT_TRUE(G->XmlValueChanged(Doc3.Root())) << Count;
  }
}

TEST_F(PersistTest, HostileSizesAreRefusedBeforeAnythingIsTaken) {
  // Stored counts each within their bounds whose product is not, and a time series without its
  // time column: each is refused with its reason, and the grid keeps its size.
  const struct {
    bool TimeSeries;
    std::string Xml, Reason;
  } Cases[] = {
      {false, "<Colcount>10000</Colcount><Rowcount>1000000</Rowcount>", "cells a table may hold"},
      {false, "<Rowcount>1000000</Rowcount><Colcount>10000</Colcount>", "cells a table may hold"},
      {false, "<Colcount>3000</Colcount><Rowcount>1000</Rowcount>", "cells a table may hold"},
      {true, "<Colcount>0</Colcount><Rowcount>3</Rowcount>", "needs at least 1"},
      {true, "<Colcount>0</Colcount>", "needs at least 1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Xml);
    std::unique_ptr<TNumGrid> G = C.TimeSeries ? std::make_unique<TTimeSeriesGrid>("Series") : MakeGrid({{1, 2}});
    const int Rows = G->RowCount(), Cols = G->ColCount();
    TXmlDocument Doc;
    Doc.LoadFromString("<INumFld>" + C.Xml + "</INumFld>");
    try {
      G->ReadFromXML(Doc.Root());
      ADD_FAILURE() << "read";
    } catch (const EConvertError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Reason), std::string::npos) << E.what();
    }
    EXPECT_EQ(G->RowCount(), Rows);
    EXPECT_EQ(G->ColCount(), Cols);
  }
  // The same in the legacy stream: ten bytes that would ask for ten thousand million cells.
  for (const auto& [TimeSeries, RowCount, ColCount] :
       {std::tuple{false, 1000000, 10000}, std::tuple{true, 3, 0}}) {
    std::ostringstream Out;
    TWriter W(Out);
    W.WriteInteger(RowCount);
    W.WriteInteger(ColCount);
    std::unique_ptr<TNumGrid> G = TimeSeries ? std::make_unique<TTimeSeriesGrid>("Series") : MakeGrid({{1, 2}});
    const int Cols = G->ColCount();
    std::istringstream In(Out.str());
    TReader R(In);
    EXPECT_THROW(G->ReadfromStream(R), EReadError) << RowCount << " x " << ColCount;
    EXPECT_EQ(G->ColCount(), Cols);
  }
  // A large table within the bounds is read.
  std::string Rows;
  for (int r = 0; r < 100000; ++r) {
    const std::string Name = TNumGrid::RowElementName(r, 100000);
    Rows += "<" + Name + ">1;2</" + Name + ">";
  }
  TXmlDocument Doc;
  Doc.LoadFromString("<INumFld><Colcount>2</Colcount><Rowcount>100000</Rowcount><Rows>" + Rows + "</Rows></INumFld>");
  auto G = MakeGrid({{1, 2}});
  G->ReadFromXML(Doc.Root());
  EXPECT_EQ(G->RowCount(), 100000);
}

TEST_F(PersistTest, XmlCellsThatAreNotFiniteReadAsEmpty) {
  // Stored numeric input is finite: "nan" and "inf" in any case read as an empty cell would (the
  // column's rule for empty text), in values, sums and interpolation alike; the text stays.
  auto G = MakeGrid({{0, 0}}, 2);
  TXmlDocument Doc("INumFld");
  G->WriteToXML(Doc.Root());
  TXmlNode Rows = Doc.Root().NodeByName("Rows");
  Rows.DeleteChildren();
  Rows.NodeNew("Row0").SetValue(";");
  const char* Stored[] = {"0;1.5", "1;nan", "2;INF", "3;-Inf", " NaN ;4", "5;2.5"};
  for (int r = 0; r < 6; ++r) Rows.NodeNew(TNumGrid::RowElementName(r + 1, 7)).SetValue(Stored[r]);
  Doc.Root().WriteInteger("Rowcount", 7);
  G->ReadFromXML(Doc.Root());
  ASSERT_EQ(G->RowCount(), 7);
  EXPECT_EQ(G->Cells(1, 2), "nan");

  const double Expected[] = {1.5, 0, 0, 0, 4, 2.5};
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(G->DValues(1, r), Expected[r - 1]) << "row " << r;
    EXPECT_TRUE(std::isfinite(G->CValues(1, r))) << "row " << r;
  }
  EXPECT_EQ(G->DValues(0, 5), 0);
  EXPECT_EQ(G->ColSum(1, 1, 6), 8);
  double v = -1;
  EXPECT_TRUE(G->GetValueFromCell(1, 2, true, v));
  EXPECT_EQ(v, 0);
  // A column with an offset reads empty text as -offset x scale; a non-finite cell does the same.
  // (The cell check that runs on the column change names the cell as no valid numeric input.)
  G->Columns()[1].SetScaleOffset(10);
  EXPECT_EQ(G->DValues(1, 3), -10);
  EXPECT_NE(LastMessage().find("\"nan\" is no valid numeric input."), std::string::npos) << LastMessage();
  // A unit change keeps such a cell as it stands, like an empty one.
  G->Columns()[1].SetUnitSystem(usSI);
  G->Columns()[1].SetUnitSystem(usImperial);
  EXPECT_EQ(G->Cells(1, 2), "nan");
}

TEST_F(PersistTest, XmlValueTextOfStoredRows) {
  auto G = SampleGrid();
  TXmlDocument Doc("INumFld");
  EXPECT_EQ(G->GetXMLValueText(Doc.Root()), "");
  G->WriteToXML(Doc.Root());
  EXPECT_EQ(G->GetXMLValueText(Doc.Root()), "Row0:Time [s];N;; Row1:0;1.5;ab; Row2:10;2.5;note; Row3:20;3.5;");
}

std::string StreamOf(TNumGrid& G) {
  std::ostringstream Out;
  TWriter W(Out);
  G.WritetoStream(W);
  W.WriteString("after");
  return Out.str();
}

TEST_F(PersistTest, StreamRoundTripKeepsTheStreamInStep) {
  auto G = SampleGrid();
  const std::string Data = StreamOf(*G);
  {
    auto H = MakeGrid({}, 1);
    std::istringstream In(Data);
    TReader R(In);
    H->ReadfromStream(R);
    EXPECT_EQ(R.ReadString(), "after");
    EXPECT_EQ(H->RowCount(), 4);
    EXPECT_EQ(H->ColCount(), 3);
    EXPECT_EQ(H->Cells(2, 1), "ab");  // as a save stores it
    EXPECT_EQ(H->Cells(1, 3), "3.5");
    EXPECT_EQ(H->Columns()[1].UnitSystem(), usImperial);
    EXPECT_TRUE(H->Columns()[2].StringCol());
    EXPECT_FALSE(H->HasChanged());  // the stream read takes the copy value
  }
  {
    std::istringstream In(Data);
    TReader R(In);
    TNumGrid Skip;
    Skip.SkipfromStream(R);
    EXPECT_EQ(R.ReadString(), "after");
  }
  {
    // Fewer rows and columns kept: the stored rest is read and dropped.
    auto H = MakeGrid({{0, 0}}, 2);
    H->SetIgnoreRowCountRead(true);
    H->SetIgnoreColCountRead(true);
    std::istringstream In(Data);
    TReader R(In);
    H->ReadfromStream(R);
    EXPECT_EQ(R.ReadString(), "after");
    EXPECT_EQ(H->RowCount(), 2);
    EXPECT_EQ(H->ColCount(), 2);
    EXPECT_EQ(H->Cells(1, 1), "1.5");
  }
}

TEST_F(PersistTest, StreamPartWithoutColumnSettings) {
  // An older writer stored no unit systems and no text flags; "STRING" formats mark text columns.
  std::ostringstream Out;
  TWriter W(Out);
  W.WriteInteger(2);
  W.WriteInteger(2);
  for (const char* S : {"T", "Name", "1", "abc"}) W.WriteString(S);
  W.WriteBoolean(true);
  W.WriteBoolean(false);
  W.WriteString("after");
  auto G = MakeGrid({{0, 0}});
  G->ColFormats() = {"###0.000", "string"};
  G->Columns()[0].SetUnitSystem(usImperial);
  G->SetStreamReadVisibleandEnabled(true);
  std::istringstream In(Out.str());
  TReader R(In);
  G->ReadfromStream(R);
  EXPECT_EQ(R.ReadString(), "after");
  EXPECT_TRUE(G->Columns()[1].StringCol());
  EXPECT_EQ(G->Columns()[0].UnitSystem(), usImperial);
  EXPECT_EQ(G->Cells(1, 1), "abc");
  EXPECT_FALSE(G->Enabled());
}

// A one-column table as a stream stores it: its cells (the first the title) in SI units, shown
// and enabled.
std::string OneColumnStream(const std::vector<std::string>& Cells) {
  std::ostringstream Out;
  TWriter W(Out);
  W.WriteInteger(static_cast<int>(Cells.size()));
  W.WriteInteger(1);
  W.WriteInteger(0);
  W.WriteBoolean(false);
  for (const std::string& S : Cells) W.WriteString(S);
  W.WriteBoolean(true);
  W.WriteBoolean(true);
  return Out.str();
}

TEST_F(PersistTest, StreamReadReportsBadCells) {
  auto G = MakeGrid({{0}}, 1);
  std::istringstream In(OneColumnStream({"X", "1.2.3"}));
  TReader R(In);
  G->ReadfromStream(R);
  EXPECT_EQ(G->Cells(0, 1), "1.2.3");  // kept for the user to mend
  EXPECT_EQ(LastMessage(), "Table \"Grid1\", row 1, column \"nr. 0\": \"1.2.3\" is no valid numeric input.\r\nin Form1");
  EXPECT_FALSE(G->OkChanges());
}

// A stored table is taken as it stands, as a project's read takes it: the check after a stream
// read rewrites no cell in the column's format (the digits beyond it, a decimal comma), so what a
// save writes reads back and writes again the same.
TEST_F(PersistTest, StreamReadKeepsTheStoredCellTexts) {
  auto G = MakeGrid({{0}}, 1);
  std::istringstream In(OneColumnStream({"X", "1.23456789012", "7,0"}));
  TReader R(In);
  G->ReadfromStream(R);
  EXPECT_EQ(G->Cells(0, 1), "1.23456789012");
  EXPECT_EQ(G->Cells(0, 2), "7,0");
  const std::string Once = StreamOf(*G);
  auto H = MakeGrid({{0}}, 1);
  std::istringstream Back(Once);
  TReader R2(Back);
  H->ReadfromStream(R2);
  EXPECT_EQ(StreamOf(*H), Once);
}

// A project's row stores a cell without ';' (its cell delimiter): a cell of an old stream is taken
// as a save stores it, so that what a converted model holds is what its saved project opens to (a
// scale factor ";.35582" is the number .35582 at once, not only after the next open).
TEST_F(PersistTest, StreamReadTakesACellAsASaveStoresIt) {
  auto G = MakeGrid({{0}}, 1);
  G->SetReadColTitlesFromStream(true);
  std::istringstream In(OneColumnStream({"Scale;factor\r\n[-]", ";.35582", "1;;2", "3\r;\n"}));
  TReader R(In);
  G->ReadfromStream(R);
  EXPECT_EQ(G->Columns()[0].Title().Caption(), "Scalefactor\r\n[-]");
  EXPECT_EQ(G->Cells(0, 1), ".35582");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 0.35582);
  EXPECT_EQ(G->Cells(0, 2), "12");
  EXPECT_EQ(G->Cells(0, 3), "3&#13;&#10;");
  // The project saved opens to the cells and the title read.
  TXmlDocument Doc("INumFld");
  G->WriteToXML(Doc.Root());
  auto H = MakeGrid({{0}}, 1);
  H->SetReadColTitlesFromStream(true);
  H->ReadFromXML(Doc.Root());
  for (int r = 0; r < 4; ++r) EXPECT_EQ(H->Cells(0, r), G->Cells(0, r)) << r;
  EXPECT_EQ(H->Columns()[0].Title().Caption(), G->Columns()[0].Title().Caption());
}

}  // namespace
}  // namespace vyn::testing
