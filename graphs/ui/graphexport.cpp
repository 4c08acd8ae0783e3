/*
 * Draws a graph on a printer or into SVG, PDF or image data, and passes pictures on to a file or
 * the clipboard. Each drawing of the graph takes the same path: a painter opened on a Qt device, a
 * TQtCanvas over it, and the graph drawing itself on that canvas. Files are made whole in memory
 * before WriteWhole is called, so a failed drawing leaves an existing file as it was. Failures
 * detected here are raised as EGraphError.
 */
#include "graphs/ui/graphexport.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include "graphs/dbgraph.h"
#include "graphs/ui/qtcanvas.h"
#include "support/fileutil.h"

namespace vyn {

namespace {

// Vector pictures use the screen's resolution, so that millimetres of lines and texts come out
// as on the screen.
constexpr int PictureDpi = 96;

// The hourglass while a picture is drawn, also when drawing fails.
class TBusyCursor {
 public:
  // Without a QGuiApplication (no application object, or a console one) there is no cursor to set.
  // The answer is kept so that the destructor takes back just what was set.
  TBusyCursor() : FOn(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (FOn) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TBusyCursor() {
    if (FOn) QGuiApplication::restoreOverrideCursor();
  }
  // Override cursors form a stack, and a copy of the guard would pop it twice.
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool FOn;
};

QSize GraphSize(const TDBGraph& G) {
  if (G.Width() <= 0 || G.Height() <= 0)
    throw EGraphError("The graph has no size (" + std::to_string(G.Width()) + " x " + std::to_string(G.Height()) +
                      " pixels) to draw a picture of");
  return {G.Width(), G.Height()};
}

// Draws G on Device with the screen layout.
void DrawPicture(TDBGraph& G, QPaintDevice& Device) {
  QPainter P;
  if (!P.begin(&Device)) throw EGraphError("Cannot draw the graph's picture");
  // Locals are destroyed in reverse order: the canvas goes first, then the painter, which ends the
  // picture. The caller can therefore read the device's output as soon as this returns.
  TQtCanvas C(P);
  if (!G.DrawToTheMetaFile(C))
    throw EGraphError("The graph cannot be drawn while its curve list or settings are being edited");
}

void WriteWhole(const std::string& Fname, const QByteArray& Data) {
  std::string Error;
  if (!WriteFileAtomically(Fname, std::string_view(Data.constData(), std::size_t(Data.size())), Error))
    throw EGraphError("Cannot write the picture file \"" + Fname + "\": " + Error);
}

QClipboard& Clipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw EGraphError("There is no clipboard without the program's window system");
  return *QGuiApplication::clipboard();
}

}  // namespace

void PrintGraph(TDBGraph& G, QPrinter& Printer) {
  // Declared first and so destroyed last: the hourglass stays until the painter has closed the
  // document.
  TBusyCursor Busy;
  QPainter P;
  if (!P.begin(&Printer)) throw EGraphError("The printer cannot print (is one chosen?)");
  TQtCanvas C(P);
  G.PrintGraphOnCanvas(C);
  // The painter ends the document, also when drawing failed.
}

QByteArray GraphToSvg(TDBGraph& G) {
  TBusyCursor Busy;
  const QSize Size = GraphSize(G);
  QBuffer Out;
  Out.open(QIODevice::WriteOnly);
  QSvgGenerator Svg;
  Svg.setOutputDevice(&Out);
  Svg.setSize(Size);
  Svg.setViewBox(QRect(QPoint(0, 0), Size));
  Svg.setResolution(PictureDpi);
  Svg.setTitle(QString::fromStdString(G.Title(1)));
  DrawPicture(G, Svg);
  return Out.data();
}

QByteArray GraphToPdf(TDBGraph& G) {
  TBusyCursor Busy;
  const QSize Size = GraphSize(G);
  QBuffer Out;
  Out.open(QIODevice::WriteOnly);
  {
    // The inner block destroys the writer before Out is read, so the PDF is complete by then. A
    // graph of 800 x 600 pixels gets a page of 600 x 450 points.
    QPdfWriter Pdf(&Out);
    Pdf.setResolution(PictureDpi);
    // One page the size of the graph: pixels at 96 per inch are 0.75 points each.
    Pdf.setPageSize(QPageSize(QSizeF(Size.width() * 72.0 / PictureDpi, Size.height() * 72.0 / PictureDpi),
                              QPageSize::Point, QString(), QPageSize::ExactMatch));
    Pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    Pdf.setTitle(QString::fromStdString(G.Title(1)));
    DrawPicture(G, Pdf);
  }
  return Out.data();
}

void CopyMetaFileToFile(TDBGraph& G, const std::string& Fname, bool Enhanced) {
  // The flag alone chooses between SVG and PDF; the file name's extension is not looked at.
  WriteWhole(Fname, Enhanced ? GraphToSvg(G) : GraphToPdf(G));
}

void CopyMetaFileToClipBoard(TDBGraph& G) {
  // Asked for first, so that a missing clipboard is reported before anything is drawn.
  QClipboard& Board = Clipboard();
  const QSize Size = GraphSize(G);
  auto Data = std::make_unique<QMimeData>();
  Data->setData("image/svg+xml", GraphToSvg(G));
  // Programs that take no SVG get the same picture as an image.
  QImage Image(Size, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so whatever the graph leaves unpainted needs a background.
  Image.fill(Qt::white);
  DrawPicture(G, Image);
  Data->setImageData(Image);
  // The clipboard takes ownership here; until then the unique_ptr frees the data if a drawing
  // throws.
  Board.setMimeData(Data.release());
}

void SaveBitmapToFile(const QImage& Picture, const std::string& Fname) {
  // Case does not matter and only the last extension counts: "a.b.PNG" gives "png".
  const QString Suffix = QFileInfo(QString::fromStdString(Fname)).suffix().toLower();
  const char* Format = Suffix == "png" ? "PNG" : Suffix == "bmp" ? "BMP" : nullptr;
  if (!Format)
    throw EGraphError("The bitmap file \"" + Fname + "\" needs the extension .png or .bmp to say its format");
  if (Picture.isNull()) throw EGraphError("The graph has not been drawn yet: there is no bitmap to save");
  QBuffer Out;
  Out.open(QIODevice::WriteOnly);
  if (!Picture.save(&Out, Format)) throw EGraphError("Cannot make the bitmap for \"" + Fname + "\"");
  WriteWhole(Fname, Out.data());
}

void CopyBitmapToClipBoard(const QImage& Picture) {
  if (Picture.isNull()) throw EGraphError("The graph has not been drawn yet: there is no bitmap to copy");
  Clipboard().setImage(Picture);
}

}  // namespace vyn
