/*
 * Carries the canvas's drawing, clipping and measuring calls over to a QPainter. Lines and
 * outlined shapes first bring the painter's pen and brush in step with Pen and Brush, through a
 * record of what was last set; text drawing clears that record. A canvas made only for measuring
 * has no painter: its drawing and clipping calls do nothing, while text sizes and resolution still
 * come from the device. The device must therefore outlive the canvas in every mode.
 */
#include "graphs/ui/qtcanvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>

#include <vector>

namespace vyn {

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(RedOf(C), GreenOf(C), BlueOf(C));
}

Qt::PenStyle ToQtPenStyle(TPenStyle Style) {
  switch (Style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle Style) {
  switch (Style) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::BDiagPattern;  // lines rising to the right
    case bsBDiagonal: return Qt::FDiagPattern;  // lines falling to the right
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

QFont ToQFont(const TCanvasFont& Font) {
  QFont F(QString::fromStdString(Font.Name));
  // Qt takes only point sizes above zero, so a size of 0 or -12 becomes 1.
  F.setPointSize(std::max(1, Font.Size));
  F.setBold(Font.Bold);
  F.setItalic(Font.Italic);
  F.setUnderline(Font.Underline);
  return F;
}

namespace {
// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view S) { return QString::fromUtf8(S.data(), qsizetype(S.size())); }
}  // namespace

// FPainter is read from FOwnPainter here, so FOwnPainter must stay declared before it in the
// class.
TQtCanvas::TQtCanvas(QPaintDevice& Device)
    : FDevice(&Device), FOwnPainter(std::make_unique<QPainter>(&Device)), FPainter(FOwnPainter.get()) {}

// Saved painter states form a stack: whoever lends the painter must balance any save or restore
// made while the canvas lives, or the destructor restores the wrong state.
TQtCanvas::TQtCanvas(QPainter& Painter) : FDevice(Painter.device()), FPainter(&Painter) {
  FPainter->save();
  FSaved = true;
}

TQtCanvas::TQtCanvas(QPaintDevice& Device, TMeasureOnly) : FDevice(&Device) {}

TQtCanvas::~TQtCanvas() {
  if (FSaved) FPainter->restore();
}

// Callers check FPainter first. A pen set directly on the painter escapes this record and stays in
// use until Pen changes or text is drawn.
void TQtCanvas::UsePen() {
  if (FPenInUse == Pen) return;
  QPen P(ToQColor(Pen.Color));
  P.setWidth(std::max(0, Pen.Width));  // 0: the device's thinnest line
  P.setStyle(ToQtPenStyle(Pen.Style));
  // Round ends and joins, so that the segments of a wide curve meet without notches.
  P.setCapStyle(Qt::RoundCap);
  P.setJoinStyle(Qt::RoundJoin);
  FPainter->setPen(P);
  FPenInUse = Pen;
}

void TQtCanvas::UseBrush() {
  if (FBrushInUse == Brush) return;
  FPainter->setBrush(QBrush(ToQColor(Brush.Color), ToQtBrushStyle(Brush.Style)));
  FBrushInUse = Brush;
}

// The font is rebuilt only after Font has changed; the reference returned shows the new font after
// the next rebuild.
const QFont& TQtCanvas::CurrentFont() {
  if (FFontMade != Font) {
    FFont = ToQFont(Font);
    FFontMade = Font;
  }
  return FFont;
}

int TQtCanvas::TextWidth(std::string_view S) {
  return QFontMetrics(CurrentFont(), FDevice).horizontalAdvance(Text(S));
}

// The height is that of one line in the current font, whatever the text holds.
int TQtCanvas::TextHeight(std::string_view) { return QFontMetrics(CurrentFont(), FDevice).height(); }

void TQtCanvas::DoLine(int X1, int Y1, int X2, int Y2) {
  if (!FPainter) return;
  UsePen();
  FPainter->drawLine(X1, Y1, X2, Y2);
}

void TQtCanvas::DoTextOut(int X, int Y, std::string_view S) {
  if (!FPainter) return;
  const QString T = Text(S);
  const QFont& F = CurrentFont();
  const QFontMetrics M(F, FDevice);
  FPainter->save();
  FPainter->setFont(F);
  // Moving the origin to the text's corner before turning makes that corner the pivot. Escapement
  // is in tenths of a degree and Qt turns clockwise for positive angles, so 900 becomes
  // rotate(-90).
  FPainter->translate(X, Y);
  // The escapement turns the text counter-clockwise about its top-left corner.
  if (Font.Escapement != 0) FPainter->rotate(-Font.Escapement / 10.0);
  if (Brush.Style != bsClear) FPainter->fillRect(QRect(0, 0, M.horizontalAdvance(T), M.height()), ToQColor(Brush.Color));
  FPainter->setPen(ToQColor(Font.Color));
  // drawText places the baseline, so the ascent is added to put the top of the text at Y.
  FPainter->drawText(QPoint(0, M.ascent()), T);
  FPainter->restore();
  FPenInUse.reset();
  FBrushInUse.reset();
}

void TQtCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (!FPainter) return;
  UsePen();
  UseBrush();
  FPainter->drawEllipse(QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)).normalized());
}

void TQtCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (!FPainter) return;
  UsePen();
  UseBrush();
  // The right and bottom edge lie just outside, as for every rectangle of the canvas.
  FPainter->drawRect(QRect(QPoint(X1, Y1), QPoint(X2 - 2, Y2 - 2)).normalized());
}

void TQtCanvas::FillRect(const TRect& R) {
  if (!FPainter || Brush.Style == bsClear) return;
  // The brush is handed over directly, so the painter's own brush and FBrushInUse stay as they
  // were.
  FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()),
                     QBrush(ToQColor(Brush.Color), ToQtBrushStyle(Brush.Style)));
}

void TQtCanvas::Polygon(std::span<const TPoint> Points) {
  if (!FPainter || Points.empty()) return;
  UsePen();
  UseBrush();
  QPolygon P;
  P.reserve(qsizetype(Points.size()));
  for (const TPoint& Q : Points) P << QPoint(Q.X, Q.Y);
  FPainter->drawPolygon(P, Qt::WindingFill);
}

void TQtCanvas::IntersectClipRect(const TRect& R) {
  if (!FPainter) return;
  // Without an active clip the rectangle starts a new one; after RemoveClip the old area thus has
  // no further effect.
  FPainter->setClipRect(QRect(R.Left, R.Top, R.Width(), R.Height()),
                        FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TQtCanvas::IntersectClipPolygon(std::span<const TPoint> Points) {
  if (!FPainter) return;
  QPainterPath Path;
  Path.setFillRule(Qt::WindingFill);
  QPolygon P;
  for (const TPoint& Q : Points) P << QPoint(Q.X, Q.Y);
  Path.addPolygon(P);
  Path.closeSubpath();
  FPainter->setClipPath(Path, FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TQtCanvas::RemoveClip() {
  if (FPainter) FPainter->setClipping(false);
}

TRect TQtCanvas::ClipRect() {
  if (FPainter && FPainter->hasClipping()) {
    const QRect R = FPainter->clipBoundingRect().toAlignedRect();
    // TRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself. A clip from 10 with width 20 gives 30 here, not 29.
    return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
  }
  return {0, 0, FDevice->width(), FDevice->height()};
}

int TQtCanvas::DpiX() { return FDevice->logicalDpiX(); }
int TQtCanvas::DpiY() { return FDevice->logicalDpiY(); }
int TQtCanvas::PageWidth() { return FDevice->width(); }
int TQtCanvas::PageHeight() { return FDevice->height(); }

}  // namespace vyn
