// Printing and picture export of a graph: SVG and PDF documents, a PDF-mode printer, bitmaps,
// the clipboard, and failures that keep the file that was there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "graphs/dbxygraph.h"
#include "graphs/recordcanvas.h"
#include "graphs/ui/graphexport.h"
#include "graphs/ui/graphview.h"
#include "support/messages.h"

namespace vyn {
namespace {

// Exports one small graph through each output path and checks what arrives in the file, the
// picture or the clipboard. The fixture draws a red curve through eleven points, with a title and
// whole-number labels that can be searched for in the output. Files go to a temporary folder that
// is removed with the fixture. Reading a file that cannot be opened gives empty bytes, so a
// missing export shows up as a failed comparison. Writing is a void function because the fatal
// assertion inside it needs one.
struct ExportTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource Source{&Points};
  TDBXYGraph G;
  QTemporaryDir Dir;

  void SetUp() override {
    Points.AddField("X", TFieldType::ftFloat);
    Points.AddField("Y", TFieldType::ftFloat);
    Points.Open();
    for (int i = 0; i <= 10; ++i) Points.AppendRecord({double(i), i * i / 10.0});
    G.SetDataSource(&Source);
    G.SetDateTimeTitle(false);
    G.SetTitle(1, "Export check");
    G.SetXmax(10);
    G.SetYmax(10);
    G.SetXMtic(2);
    G.SetXDec(0);
    G.SetYDec(0);
    G.SetPen(1, {RGBColor(255, 0, 0), 1, psSolid});
    G.SetWidth(500);
    G.SetHeight(350);
    ASSERT_TRUE(Dir.isValid());
  }
  std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }
  static QByteArray Read(const std::string& F) {
    QFile File(QString::fromStdString(F));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }
  static void Write(const std::string& F, const QByteArray& Data) {
    QFile File(QString::fromStdString(F));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Data);
  }
};

// Compares the SVG with the same graph painted on a recording canvas of the graph's own size, so
// the expected number of lines is measured first.
TEST_F(ExportTest, SvgHoldsTheTextsAndEveryLineOfTheCurve) {
  TRecordingCanvas Recording(500, 350);
  G.Paint(Recording);
  int CurveLines = 0;
  for (const TCanvasOp& L : Recording.OpsOf(TCanvasOpKind::Line)) CurveLines += L.Pen.Color == RGBColor(255, 0, 0);
  // Eleven points make ten lines. Without this check, a curve missing from both outputs would pass
  // as 0 equal to 0.
  ASSERT_EQ(CurveLines, 10);

  QXmlStreamReader Xml(GraphToSvg(G));
  // Works as a stack with one entry per open element; the "none" at the bottom gives the root
  // something to inherit.
  std::vector<QString> Stroke{"none"};  // the stroke each element inherits
  QStringList Texts;
  int Red = 0;
  while (!Xml.atEnd()) {
    Xml.readNext();
    if (Xml.isEndElement()) Stroke.pop_back();
    if (!Xml.isStartElement()) continue;
    const auto A = Xml.attributes();
    // A line inside a group with a red stroke has no stroke of its own, so the parent's entry is
    // copied.
    Stroke.push_back(A.hasAttribute("stroke") ? A.value("stroke").toString() : Stroke.back());
    const auto Name = Xml.name();
    // Reading the text also consumes the element's end tag, so the loop never sees it and the
    // entry is popped here.
    if (Name == QLatin1String("text")) Texts << Xml.readElementText().trimmed(), Stroke.pop_back();
    else if ((Name == QLatin1String("polyline") || Name == QLatin1String("path") || Name == QLatin1String("line")) &&
             Stroke.back() == "#ff0000")
      ++Red;
  }
  // A parse error ends the loop as well, so the counts mean something only after this check.
  ASSERT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
  for (const char* S : {"Export check", "0", "4", "10"}) EXPECT_TRUE(Texts.contains(S)) << S;
  EXPECT_EQ(Red, CurveLines);
}

TEST_F(ExportTest, PdfFilesAndAPdfPrinter) {
  const QByteArray Pdf = GraphToPdf(G);
  EXPECT_TRUE(Pdf.startsWith("%PDF"));
  EXPECT_GT(Pdf.size(), 1000);
  // The flag picks the format: false writes PDF, true SVG.
  CopyMetaFileToFile(G, Path("plain.pdf"), false);
  CopyMetaFileToFile(G, Path("enhanced.svg"), true);
  EXPECT_TRUE(Read(Path("plain.pdf")).startsWith("%PDF"));
  EXPECT_TRUE(Read(Path("enhanced.svg")).contains("<svg"));

  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(Path("printed.pdf")));
  PrintGraph(G, Printer);
  EXPECT_FALSE(G.Printing());
  // Read while the printer object still exists, so the document must be finished when PrintGraph
  // returns.
  const QByteArray Printed = Read(Path("printed.pdf"));
  EXPECT_TRUE(Printed.startsWith("%PDF"));
  EXPECT_GT(Printed.size(), 1000);
}

TEST_F(ExportTest, BitmapsOfTheLastDrawingAndTheClipboard) {
  TDBGraphView View(G);
  View.resize(320, 240);
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  // The picture comes from a paint event, so the event loop has to run until there is one to save.
  QTRY_VERIFY(!View.Picture().isNull());
  // The capital extension checks that the format is recognised in either case.
  for (const char* Name : {"a.png", "b.BMP"}) {
    View.SaveBitmapToFile(Path(Name));
    QImage Back(QString::fromStdString(Path(Name)));
    EXPECT_EQ(Back.size(), QSize(320, 240)) << Name;
  }
  EXPECT_TRUE(Read(Path("b.BMP")).startsWith("BM"));

  QClipboard* Board = QGuiApplication::clipboard();
  View.CopyBitmapToClipBoard();
  EXPECT_EQ(Board->image().size(), QSize(320, 240));
  CopyMetaFileToClipBoard(G);
  const QMimeData* Data = Board->mimeData();
  ASSERT_NE(Data, nullptr);
  // The clipboard offers the drawing twice, as SVG with its title as readable text and as an
  // image.
  EXPECT_TRUE(Data->data("image/svg+xml").contains("Export check"));
  EXPECT_TRUE(Data->hasImage());
}

// Each failure has a different cause: a graph that cannot be drawn, an unsupported extension, a
// missing folder and an empty image. Where a file existed before, its old bytes must still be
// there.
TEST_F(ExportTest, AFailedExportKeepsTheFileThatWasThere) {
  const QByteArray Old = "the picture before";
  Write(Path("keep.svg"), Old);
  Write(Path("keep.jpg"), Old);
  // A curve list being edited cannot be drawn.
  TMemDataSet Lines;
  Lines.AddField("LegString", TFieldType::ftString);
  Lines.Open();
  Lines.AppendRecord({std::string("a")});
  TDataSource LinesSource(&Lines);
  G.SetLinesSource(&LinesSource);
  Lines.Edit();
  EXPECT_THROW(CopyMetaFileToFile(G, Path("keep.svg"), true), EGraphError);
  EXPECT_EQ(Read(Path("keep.svg")), Old);
  Lines.Cancel();
  // The list and its source are locals that go before the fixture's graph, so they are detached.
  // The later export can then fail only for its folder.
  G.SetLinesSource(nullptr);
  // A bitmap file must say its format; a folder that is not there cannot take a file.
  QImage Picture(10, 10, QImage::Format_RGB32);
  try {
    SaveBitmapToFile(Picture, Path("keep.jpg"));
    FAIL();
  } catch (const EGraphError& E) {
    EXPECT_NE(std::string(E.what()).find(".png or .bmp"), std::string::npos);
  }
  EXPECT_EQ(Read(Path("keep.jpg")), Old);
  EXPECT_THROW(CopyMetaFileToFile(G, Path("missing/x.svg"), true), EGraphError);
  EXPECT_THROW(SaveBitmapToFile(QImage(), Path("empty.png")), EGraphError);
}

}  // namespace
}  // namespace vyn
