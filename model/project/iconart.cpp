/*
 * Draws the palette icons pixel by pixel into the caller's picture. DrawIconArt chooses the shapes
 * and colours for a kind of icon, and TRaster turns them into pixels. Filled shapes and lines go
 * through Cover, which measures how much of each pixel a shape takes, and then through Blend,
 * which lays the colour over what is there; text calls Blend directly with whole pixels. What is
 * drawn later therefore lies on top, and the order of the calls is part of each picture. Shapes
 * scale with the picture, while line width and glyph scale are set in pixels.
 */
#include "model/project/iconart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vyn {

namespace {

// Holds fractions of the picture in the public drawing calls and pixels in the private ones;
// Polygon and Line convert between them.
struct TPt {
  double X, Y;
};

// A small anti-aliased raster: shapes are given in fractions of the picture (0..1 both ways) and
// filled by 4 x 4 sub-samples per pixel.
class TRaster {
 public:
  // Starts from a fully transparent bitmap, dropping any earlier one. The picture is held by
  // reference and must outlive the raster, and its size must be positive, which DrawIconArt checks
  // first.
  TRaster(TVynPicture& P) : FP(P), W(P.Width), H(P.Height) {
    P.BitmapWidth = W;
    P.BitmapHeight = H;
    P.Pixels.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0u);
  }

  // The outline is drawn after the fill and centred on the edge, so half of its width lies over
  // the fill. An Outline of 0 means none.
  void Polygon(const std::vector<TPt>& Fraction, std::uint32_t Fill, std::uint32_t Outline = 0) {
    std::vector<TPt> Pts;
    for (const TPt& F : Fraction) Pts.push_back({F.X * W, F.Y * H});
    Cover(Fill, [&](double x, double y) { return Inside(Pts, x, y); });
    if (Outline) Outline_(Pts, Outline, true);
  }
  void Rect(double L, double T, double R, double B, std::uint32_t Fill, std::uint32_t Outline = 0) {
    Polygon({{L, T}, {R, T}, {R, B}, {L, B}}, Fill, Outline);
  }
  // Approximated by 48 corners, 7.5 degrees apart. Rx is a fraction of the width and Ry of the
  // height, so equal radii give a circle only in a square picture.
  void Ellipse(double Cx, double Cy, double Rx, double Ry, std::uint32_t Fill,
               std::uint32_t Outline = 0) {
    std::vector<TPt> Pts;
    for (int i = 0; i < 48; ++i) {
      const double a = 2 * 3.14159265358979 * i / 48;
      Pts.push_back({Cx + Rx * std::cos(a), Cy + Ry * std::sin(a)});
    }
    Polygon(Pts, Fill, Outline);
  }
  // Taken by value because the points are converted to pixels in place.
  void Line(std::vector<TPt> Fraction, std::uint32_t Color) {
    for (TPt& F : Fraction) F = {F.X * W, F.Y * H};
    Outline_(Fraction, Color, false);
  }
  // Text in the 5 x 7 font, centred on (Cx, Cy), as large as fits into MaxWidth (fraction).
  void Text(std::string_view S, double Cx, double Cy, double MaxWidth, std::uint32_t Color);

 private:
  // Asks In about 16 points of every pixel, at offsets 0.125, 0.375, 0.625 and 0.875 both ways. A
  // pixel with 8 hits is blended at half strength. Parts of a shape beyond the picture are simply
  // never sampled.
  template <class TIn>
  void Cover(std::uint32_t Color, TIn In) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) n += In(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
        if (n) Blend(x, y, Color, n / 16.0);
      }
  }
  // Even-odd rule: counts the edges crossed on the way right from the point, and an odd count
  // means inside. In a square from 0 to 2, the point (1, 1) crosses one edge and (-1, 1) crosses
  // two. This also works for the notched outlines of the mixer and splitter. Comparing both ends
  // with the same > counts a shared corner once and skips level edges, so the division never meets
  // a zero.
  static bool Inside(const std::vector<TPt>& P, double x, double y) {
    bool In = false;
    // j trails i by one, so the first edge tested joins the last point to the first.
    for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++)
      if ((P[i].Y > y) != (P[j].Y > y) &&
          x < (P[j].X - P[i].X) * (y - P[i].Y) / (P[j].Y - P[i].Y) + P[i].X)
        In = !In;
    return In;
  }
  static double SegmentDistance(TPt A, TPt B, double x, double y) {
    const double dx = B.X - A.X, dy = B.Y - A.Y, L2 = dx * dx + dy * dy;
    // t is the place along the segment nearest to the point; a segment of no length uses A.
    double t = L2 > 0 ? ((x - A.X) * dx + (y - A.Y) * dy) / L2 : 0;
    // Beyond the ends the distance is to the end point: from (13, 4) to the segment (0, 0)-(10,
    // 0), t is 1.3, cut to 1, and the distance is 5.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (A.X + t * dx), y - (A.Y + t * dy));
  }
  // Lines 1.2 pixels wide along the points (closed: back to the first).
  void Outline_(const std::vector<TPt>& P, std::uint32_t Color, bool Closed) {
    const std::size_t n = P.size();
    // Four points give four segments when closed and three when open. All segments share one test,
    // so a corner where two of them overlap is not blended twice.
    Cover(Color, [&](double x, double y) {
      for (std::size_t i = 0; i + 1 < n + (Closed ? 1 : 0); ++i)
        if (SegmentDistance(P[i], P[(i + 1) % n], x, y) <= 0.6) return true;
      return false;
    });
  }
  // Lays C over the pixel, with alpha kept apart from the colour. An opaque channel of 38 at half
  // coverage over opaque white gives (19 + 127.5) / 1, rounded to 147. Over an empty pixel the
  // colour stays 38 and only the alpha drops, to 128. The caller must keep x and y inside the
  // picture.
  void Blend(int x, int y, std::uint32_t C, double Coverage) {
    std::uint32_t& D = FP.Pixels[static_cast<std::size_t>(y) * W + x];
    const double a = ((C >> 24) / 255.0) * Coverage;
    const double da = (D >> 24) / 255.0;
    const double oa = a + da * (1 - a);
    // Nothing drawn on an empty pixel: leaving here avoids dividing by zero below.
    if (oa <= 0) return;
    std::uint32_t Out = static_cast<std::uint32_t>(std::lround(oa * 255)) << 24;
    for (int Shift : {16, 8, 0}) {
      const double c = ((C >> Shift) & 0xFF) * a, d = ((D >> Shift) & 0xFF) * da * (1 - a);
      Out |= static_cast<std::uint32_t>(std::lround((c + d) / oa)) << Shift;
    }
    D = Out;
  }

  TVynPicture& FP;
  int W, H;
};

// The 5 x 7 glyphs of the tags (bit 4 is the left column).
struct TGlyph {
  char C;
  // From top to bottom, one byte per row.
  std::array<std::uint8_t, 7> Rows;
};
constexpr TGlyph Glyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
};

// Returns null for a character without a glyph, such as a lower-case letter or a space.
const TGlyph* FindGlyph(char C) {
  for (const TGlyph& G : Glyphs)
    if (G.C == C) return &G;
  return nullptr;
}

void TRaster::Text(std::string_view S, double Cx, double Cy, double MaxWidth, std::uint32_t Color) {
  if (S.empty()) return;
  const int n = static_cast<int>(S.size());
  const int Unit = 6 * n - 1;  // 5 columns and a gap per glyph
  // Whole steps only: three characters need 17 columns, so with MaxWidth 0.7 a picture 32 wide
  // gives 22 / 17 = 1 and one 64 wide gives 44 / 17 = 2. The scale never falls below 1, so a long
  // tag may exceed MaxWidth.
  int Scale = std::max(1, static_cast<int>(MaxWidth * W) / Unit);
  Scale = std::min(Scale, 3);
  const int x0 = static_cast<int>(std::lround(Cx * W)) - Unit * Scale / 2;
  const int y0 = static_cast<int>(std::lround(Cy * H)) - 7 * Scale / 2;
  for (int i = 0; i < n; ++i) {
    const TGlyph* G = FindGlyph(S[i]);
    // An unknown character keeps its place as a blank, since positions come from i.
    if (!G) continue;
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c)
        if (G->Rows[r] & (0x10 >> c))
          for (int dy = 0; dy < Scale; ++dy)
            for (int dx = 0; dx < Scale; ++dx) {
              // Each glyph cell becomes a square of Scale x Scale pixels. The check below is
              // needed because Blend does not test its indices and a wide tag can reach past the
              // picture.
              const int x = x0 + (6 * i + c) * Scale + dx, y = y0 + r * Scale + dy;
              if (x >= 0 && x < W && y >= 0 && y < H) Blend(x, y, Color, 1);
            }
  }
}

constexpr std::uint32_t Ink = 0xFF262626;
constexpr std::uint32_t White = 0xFFFFFFFF;

// A coloured box with its tag: the look of the components without gas path.
void TaggedBox(TRaster& R, std::uint32_t Fill, std::uint32_t TextColor, std::string_view Tag) {
  R.Rect(0.06, 0.14, 0.94, 0.86, Fill, Ink);
  R.Text(Tag, 0.5, 0.5, 0.8, TextColor);
}

}  // namespace

// Fan, Mixer, Splitter, Propeller, HeatSink and Vessel leave Text undrawn.
void DrawIconArt(TVynPicture& Picture, TIconArt Art, std::string_view Text) {
  // Has to come before the raster is made: a negative size cast to std::size_t would ask for a
  // huge bitmap.
  if (Picture.Width <= 0 || Picture.Height <= 0) {
    Picture.BitmapWidth = Picture.BitmapHeight = 0;
    Picture.Pixels.clear();
    return;
  }
  TRaster R(Picture);
  // Gas path pictures carry their tag below the shape.
  const auto Tag = [&](double Cy) { R.Text(Text, 0.5, Cy, 0.7, Ink); };
  switch (Art) {
    // The bitmap keeps its full size but stays transparent.
    case TIconArt::None:
      break;
    case TIconArt::Inlet:
      R.Polygon({{0.04, 0.10}, {0.30, 0.22}, {0.96, 0.32}, {0.96, 0.68}, {0.30, 0.78}, {0.04, 0.90}},
                0xFF9DC3E6, Ink);
      Tag(0.5);
      break;
    case TIconArt::Compressor:
      R.Polygon({{0.04, 0.04}, {0.96, 0.26}, {0.96, 0.74}, {0.04, 0.96}}, 0xFF4F81BD, Ink);
      // The lines lean with the casing and stay inside it: at x = 0.30 they run from 0.18 to 0.82,
      // while the casing's upper edge is at about 0.10.
      for (double x : {0.30, 0.52, 0.74}) R.Line({{x, 0.12 + 0.2 * x}, {x, 0.88 - 0.2 * x}}, 0xFFDCE6F2);
      Tag(0.5);
      break;
    case TIconArt::Turbine:
      R.Polygon({{0.04, 0.26}, {0.96, 0.04}, {0.96, 0.96}, {0.04, 0.74}}, 0xFFC0504D, Ink);
      for (double x : {0.26, 0.48, 0.70}) R.Line({{x, 0.32 - 0.2 * x}, {x, 0.68 + 0.2 * x}}, 0xFFF2DCDB);
      Tag(0.5);
      break;
    case TIconArt::Combustor:
      R.Rect(0.04, 0.20, 0.96, 0.80, 0xFFBFBFBF, Ink);
      R.Polygon({{0.18, 0.50}, {0.42, 0.30}, {0.52, 0.40}, {0.66, 0.26}, {0.86, 0.50}, {0.66, 0.74},
                 {0.42, 0.70}},
                0xFFF79646);
      // The inner flame lies on the outer one, so it is drawn second.
      R.Polygon({{0.30, 0.50}, {0.50, 0.40}, {0.72, 0.50}, {0.50, 0.60}}, 0xFFFFD966);
      // Centred above the box, whose top is at 0.20, to keep the flame clear.
      Tag(0.12);
      break;
    case TIconArt::Nozzle:
      R.Polygon({{0.04, 0.14}, {0.70, 0.34}, {0.96, 0.30}, {0.96, 0.70}, {0.70, 0.66}, {0.04, 0.86}},
                0xFF8C8C8C, Ink);
      Tag(0.5);
      break;
    case TIconArt::Duct:
      R.Rect(0.04, 0.30, 0.96, 0.70, 0xFFD9D9D9, Ink);
      Tag(0.5);
      break;
    case TIconArt::Fan:
      // The fan disc, then the bypass duct (top) and the core (bottom) towards the outlets.
      R.Rect(0.52, 0.12, 0.96, 0.30, 0xFFD9D9D9, Ink);
      R.Rect(0.52, 0.70, 0.96, 0.88, 0xFF4F81BD, Ink);
      // Drawn last so that its right edge at 0.56 covers the left ends of both ducts, which start
      // at 0.52.
      R.Polygon({{0.04, 0.02}, {0.56, 0.08}, {0.56, 0.92}, {0.04, 0.98}}, 0xFF365F91, Ink);
      break;
    case TIconArt::Mixer:
      // The notch on the left leaves two inlets, 0.12 to 0.30 and 0.70 to 0.88, which join into
      // one outlet from 0.38 to 0.62.
      R.Polygon({{0.04, 0.12}, {0.40, 0.12}, {0.96, 0.38}, {0.96, 0.62}, {0.40, 0.88}, {0.04, 0.88},
                 {0.04, 0.70}, {0.36, 0.62}, {0.36, 0.38}, {0.04, 0.30}},
                0xFFD9D9D9, Ink);
      break;
    case TIconArt::Splitter:
      // The mixer's outline mirrored left to right, each x replaced by 1 - x.
      R.Polygon({{0.96, 0.12}, {0.60, 0.12}, {0.04, 0.38}, {0.04, 0.62}, {0.60, 0.88}, {0.96, 0.88},
                 {0.96, 0.70}, {0.64, 0.62}, {0.64, 0.38}, {0.96, 0.30}},
                0xFFD9D9D9, Ink);
      break;
    case TIconArt::HeatExchanger:
      R.Rect(0.04, 0.08, 0.96, 0.92, 0xFFF2DCDB, Ink);
      R.Line({{0.10, 0.50}, {0.22, 0.30}, {0.36, 0.70}, {0.50, 0.30}, {0.64, 0.70}, {0.78, 0.30},
              {0.90, 0.50}},
             0xFFC0504D);
      R.Text(Text, 0.5, 0.82, 0.6, Ink);
      break;
    case TIconArt::Control:
      TaggedBox(R, 0xFF9BBB59, Ink, Text);
      break;
    case TIconArt::CaseControl:
      TaggedBox(R, 0xFF8064A2, White, Text);
      break;
    case TIconArt::Schedule:
      R.Rect(0.06, 0.14, 0.94, 0.86, 0xFF4BACC6, Ink);
      // Drawn between the box and the tag so that the tag stays readable over the curve, which is
      // why TaggedBox is not used here.
      R.Line({{0.14, 0.78}, {0.40, 0.70}, {0.62, 0.50}, {0.86, 0.22}}, 0xFFDAEEF3);
      R.Text(Text, 0.5, 0.42, 0.7, Ink);
      break;
    case TIconArt::Propeller:
      R.Ellipse(0.5, 0.27, 0.12, 0.25, 0xFF7F7F7F, Ink);
      R.Ellipse(0.5, 0.73, 0.12, 0.25, 0xFF7F7F7F, Ink);
      // The hub goes on last and hides where the two blades overlap, between 0.48 and 0.52.
      R.Ellipse(0.5, 0.5, 0.10, 0.10, 0xFF404040, Ink);
      break;
    case TIconArt::HeatSink:
      R.Rect(0.10, 0.60, 0.90, 0.86, 0xFFC0504D, Ink);
      // Five fins standing on the base, whose top is at 0.60; the last one ends at 0.86, within
      // the base's 0.90.
      for (double x : {0.16, 0.32, 0.48, 0.64, 0.80}) R.Rect(x, 0.14, x + 0.06, 0.60, 0xFF8C8C8C, Ink);
      break;
    case TIconArt::Vessel:
      R.Rect(0.70, 0.42, 0.96, 0.58, 0xFFD9D9D9, Ink);
      // Drawn over the pipe, whose start at 0.70 disappears under the vessel's edge at 0.74.
      R.Ellipse(0.40, 0.5, 0.34, 0.40, 0xFFB7DEE8, Ink);
      break;
    case TIconArt::Expression:
      TaggedBox(R, 0xFFEEECE1, Ink, Text);
      break;
    case TIconArt::Output:
      R.Polygon({{0.08, 0.10}, {0.72, 0.10}, {0.92, 0.30}, {0.92, 0.90}, {0.08, 0.90}}, White, Ink);
      R.Text(Text, 0.5, 0.55, 0.76, Ink);
      break;
  }
}

}  // namespace vyn
