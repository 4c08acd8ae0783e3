// Turning a picture by an angle (a component's picture on the model panel turns by quarter
// turns). Text is turned with SetFontAngle (graphs/canvas.h).
#pragma once

#include <QImage>
#include <QPoint>

namespace vyn {

// RotatedBitmap := Bitmap turned by Angle radians (counter-clockwise on screen) about its
// centre, in a bitmap just large enough for it; pixels outside the source take the colour of
// the source's bottom-left pixel. An angle so small that no corner moves a pixel gives an
// unchanged copy. RotatedOrigin is where the point Origin of the source lands. False (and
// nothing changed) for a pixel format that is no whole number of bytes per pixel, or for an
// angle that is no finite number.
bool RotateBitmap(const QImage& Bitmap, QImage& RotatedBitmap, double Angle, QPoint Origin, QPoint& RotatedOrigin);

}  // namespace vyn
