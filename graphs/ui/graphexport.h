// Printing a graph and exporting it as a picture.
//
// A printed graph is laid out on the page (print size and margins of the graph, centred when they
// are not given), one document of one page. Vector pictures are drawn anew at the graph's size
// with its screen layout: SVG (the enhanced picture) or PDF (the plain one). Bitmaps are the
// widget's last screen drawing (TDBGraphView::Picture), saved as PNG or BMP by the file's
// extension. Files are written whole or not at all: a failed export keeps the file that was
// there. Every failure raises EGraphError saying what went wrong.
#pragma once

#include <QByteArray>

#include <string>

class QImage;
class QPrinter;

namespace vyn {

class TDBGraph;

// Prints G on Printer (the printer chosen in the print dialog, or a PDF-mode printer).
void PrintGraph(TDBGraph& G, QPrinter& Printer);

// G as an SVG document and as a one-page PDF document.
QByteArray GraphToSvg(TDBGraph& G);
QByteArray GraphToPdf(TDBGraph& G);

// Writes the picture of G to Fname: SVG when Enhanced, else PDF.
void CopyMetaFileToFile(TDBGraph& G, const std::string& Fname, bool Enhanced);
// Puts the picture of G on the clipboard: as SVG and as an image.
void CopyMetaFileToClipBoard(TDBGraph& G);

// Saves Picture to Fname, as PNG for ".png" and BMP for ".bmp" (letter case ignored).
void SaveBitmapToFile(const QImage& Picture, const std::string& Fname);
void CopyBitmapToClipBoard(const QImage& Picture);

}  // namespace vyn
