/*
 * Draws vector data as arrows, turning each row's length and two angles into a displacement in
 * axis units and then into pixels. ForEachCurve finds the five field names of each curve and is
 * shared by DrawCurves and GetMinMax, so the axis ranges cover the same curves that are drawn.
 * DrawCurves sets the pen and hands the names to DrawArrows, which puts the pen at each start
 * point and lets Arrow draw from there. The curve list's current row supplies scale, alignment,
 * head and fill, so it must stand on the curve being drawn.
 */
#include "graphs/extra/dbvecgraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "support/jzutil.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

int RoundInt(double V) { return int(std::nearbyint(V)); }
// The order is fixed: the callbacks and DrawArrows take the names by position.
constexpr const char* NameFields[5] = {"X", "Y", "Z", "Psi", "Gamma"};

// The arrow settings of the curve list's current row; without a curve list (or a field) an arrow
// of scale 1 starts at its point, has a head and is filled in the pen's colour.
struct TArrowSettings {
  double ScaleFactor = 1;
  double Align = 0;
  bool Head = true;
  TColor Color;
};

TArrowSettings ArrowSettings(TDataSet* L, TColor PenColor) {
  TArrowSettings S;
  S.Color = PenColor;
  if (!L || !L->Active() || L->Eof()) return S;
  if (const int F = L->FindField("ScaleFactor"); F >= 0) S.ScaleFactor = L->AsFloat(F);
  if (const int F = L->FindField("Align"); F >= 0) S.Align = double(L->AsInteger(F));
  if (const int F = L->FindField("Arrow"); F >= 0) S.Head = L->AsBoolean(F);
  if (const int F = L->FindField("Color"); F >= 0) S.Color = GetForegroundColor(int(L->AsInteger(F)));
  return S;
}

}  // namespace

// Calls Curve with the five names and a pen number. The number is 1 or 2 without a curve list; 0
// means that the list's current row gives the style. Strings with fewer than five names are passed
// over.
template <class F>
void TDBVECGraph::ForEachCurve(F&& Curve) {
  TDataSet* L = LinesDataSet();
  if (!L) {
    for (int i = 1; i <= 2; ++i) {
      const TLineFieldNames N = ParseLineNames(Linenames(i));
      if (N.Count >= 5) Curve(N.Names, i);
    }
    return;
  }
  if (!Browsing(L)) return;
  TDisableControls Quiet(L);
  TBookmarkScope Back(*L);
  int Fields[5];
  bool OwnNames = true;
  // FindField stands before the && so that it runs for all five names even after one was not
  // found.
  for (int k = 0; k < 5; ++k) OwnNames = (Fields[k] = L->FindField(NameFields[k])) >= 0 && OwnNames;
  // Rows naming their fields are curves each; other rows take Linenames1 and Linenames2 in turn.
  int i = 1;
  for (L->First(); !L->Eof() && (OwnNames || i <= 2); L->Next()) {
    std::array<std::string, 5> Names;
    if (OwnNames) {
      for (int k = 0; k < 5; ++k) Names[std::size_t(k)] = L->AsString(Fields[k]);
      Curve(Names, 0);
      continue;
    }
    // The string number advances even when the string is too short, so such a string still uses up
    // its row.
    const TLineFieldNames N = ParseLineNames(Linenames(i++));
    if (N.Count >= 5) Curve(N.Names, 0);
  }
}

void TDBVECGraph::DrawCurves() {
  TDataSet* D = PointsDataSet();
  if (!Browsing(D) || D->IsEmpty()) return;
  TDisableControls Quiet(D);
  TCanvas& C = *TheCanvas;
  ForEachCurve([&](const std::array<std::string, 5>& N, int PenNr) {
    if (PenNr > 0) {
      C.Pen = Pen(PenNr);
    } else {
      CurveStyleFromRow(*LinesDataSet());
      C.Font.Color = C.Pen.Color;
      C.Brush.Style = bsClear;
    }
    DrawArrows(N[0], N[1], N[2], N[3], N[4]);
  });
}

void TDBVECGraph::DrawCurve(int iypar) {
  const TLineFieldNames N = ParseLineNames(Linenames(iypar));
  if (N.Count < 5 || !Browsing(PointsDataSet())) return;
  TheCanvas->Pen = Pen(iypar);
  DrawArrows(N.Names[0], N.Names[1], N.Names[2], N.Names[3], N.Names[4]);
}

// The callback cannot end the walk, so after a failed field Ok makes the remaining curves do
// nothing. Without curves the start limits stay crossed and the result is false.
bool TDBVECGraph::GetMinMax(TAxistype Ax, double& Min, double& Max) {
  Min = 1e30;
  Max = -1e30;
  if (Ax == atZaxis) return false;
  bool Ok = true;
  ForEachCurve([&](const std::array<std::string, 5>& N, int) {
    double Lo, Hi;
    if (!Ok) return;
    if (!GetMinMaxofField(Ax == atXaxis ? N[0] : N[1], Lo, Hi)) {
      Ok = false;
      return;
    }
    Min = std::min(Min, Lo);
    Max = std::max(Max, Hi);
  });
  return Ok && Min - 1e-14 < Max;
}

void TDBVECGraph::DrawArrows(const std::string& Xname, const std::string& Yname, const std::string& Zname,
                             const std::string& Psiname, const std::string& Gammaname) {
  TDataSet* D = PointsDataSet();
  if (!Browsing(D)) return;
  const std::string* Names[5] = {&Xname, &Yname, &Zname, &Psiname, &Gammaname};
  int F[5];
  for (int k = 0; k < 5; ++k) {
    F[k] = D->FindField(*Names[k]);
    if (F[k] < 0) {
      ShowMessage("Error: Field \"" + *Names[k] + "\" not found !");
      return;
    }
  }
  TDisableControls Quiet(D);
  TBookmarkScope Back(*D);
  TCanvas& C = *TheCanvas;
  const TArrowSettings S = ArrowSettings(LinesDataSet(), C.Pen.Color);
  // r turns a length in X units into the Y-unit length of the same length on the screen.
  const double Ypu = Ypixperyu();
  // With 2 pixels per X unit and 4 per Y unit r is 0.5: an arrow of length 10 pointing straight up
  // spans 5 Y units, 20 pixels, as many as 10 X units.
  const double r = Ypu != 0 ? std::fabs(Xpixperxu() / Ypu) : 0.0;
  constexpr double Deg = std::numbers::pi / 180;
  int Row = 0;
  for (D->First(); !D->Eof(); D->Next()) {
    ++Row;
    bool Missing = false;
    for (const int f : F) Missing = Missing || D->IsNull(f);
    if (Missing || !DataRowAccept(*D)) continue;
    // An arrow with a value that is no number is left out, and named.
    bool Plottable = true;
    for (int k = 0; k < 5 && Plottable; ++k) Plottable = PlottableValue(D->AsFloat(F[k]), *Names[k], Row);
    if (!Plottable) continue;
    double x = D->AsFloat(F[0]), y = D->AsFloat(F[1]);
    const double L = D->AsFloat(F[2]) * S.ScaleFactor;
    const double Psi = D->AsFloat(F[3]) * Deg;
    // Brings both ways of counting to an angle counter-clockwise from the horizontal: counted from
    // the vertical, 0 becomes 90 degrees and 90 becomes 0.
    const double psi = FOrient == orLeft_from_Hpos ? Psi : std::numbers::pi / 2 - Psi;
    const double gamma = D->AsFloat(F[4]) * Deg;
    double dx, dy;
    switch (PlaneDef()) {
      case pdHorXY:
        // Gamma tilts the arrow out of the X-Y plane, so only the share cos(gamma) shows: length
        // 10 with psi 0 and gamma 60 degrees gives dx = 5.
        dx = L * std::cos(psi) * std::cos(gamma);
        dy = r * L * std::sin(psi) * std::cos(gamma);
        break;
      case pdVertXZ:
      case pdVertYZ:
        dx = L * std::cos(psi) * std::cos(gamma);
        dy = r * L * std::sin(gamma);
        break;
      default:  // pdVertSZ
        dx = L * std::sin(psi) * std::cos(gamma);
        dy = r * L * std::sin(gamma);
        break;
    }
    double ex = x + dx, ey = y + dy;
    // With x = 10 and dx = 4, Align 1 draws from 8 to 12 and Align 2 from 6 to 10.
    if (S.Align > 0) {
      // Moved back by Align / 2 of its length: centred on the point (1) or ending there (2).
      x -= S.Align / 2 * dx;
      y -= S.Align / 2 * dy;
      ex -= S.Align / 2 * dx;
      ey -= S.Align / 2 * dy;
    }
    User_move_to(x, y);
    if (S.Head) {
      const TPoint P = C.PenPos();
      C.Brush = {S.Color, bsSolid};
      // Measured from the pen's own pixel, so the tip lands on the pixel of (ex, ey). The Y
      // difference is reversed because device rows count downwards while Arrow counts upwards.
      Arrow(FpixX(ex) - P.X, P.Y - FpixY(ey));
      C.Brush.Style = bsClear;
    } else {
      User_line_to(ex, ey);
    }
  }
}

void TDBVECGraph::Arrow(double dxpix, double dypix) {
  // Must come before the rounding below, since converting a value that is not finite to int is
  // undefined.
  if (!std::isfinite(dxpix) || !std::isfinite(dypix)) throw EGraphError("Cannot draw an arrow that is no finite number long");
  const double L = std::hypot(dxpix, dypix);
  if (L <= 1e-14) return;
  TCanvas& C = *TheCanvas;
  const TPoint P0 = C.PenPos();
  const double Theta = Azimuth(dxpix, dypix), b = L / 3;
  constexpr double Pi = std::numbers::pi;
  const TPoint P1{P0.X + RoundInt(dxpix), P0.Y - RoundInt(dypix)};
  // The angles 2 Pi / 5 and 3 Pi / 5 are 72 and 108 degrees, 18 either side of a right angle. With
  // Theta 0 and L = 30, b is 10 and the back corners lie 10 pixels behind the tip, 3 below and 3
  // above it; the shaft then ends 20 pixels from the start.
  const TPoint P2{P1.X - RoundInt(b * std::sin(2 * Pi / 5 - Theta)), P1.Y + RoundInt(b * std::cos(2 * Pi / 5 - Theta))};
  const TPoint P3{P1.X - RoundInt(b * std::sin(3 * Pi / 5 - Theta)), P1.Y + RoundInt(b * std::cos(3 * Pi / 5 - Theta))};
  // The shaft ends where the head's back edge is, the head is filled with the brush.
  const TPen Kept = C.Pen;
  C.Pen.Style = psSolid;
  C.LineTo(RoundInt((P2.X + P3.X) / 2.0), RoundInt((P2.Y + P3.Y) / 2.0));
  C.Pen.Width = 1;
  const TPoint Head[3] = {P1, P2, P3};
  C.Polygon(Head);
  C.Pen = Kept;
}

void TDBVECGraph::SetLegcountandItemwidth() {
  TDB3DGraph::SetLegcountandItemwidth();
  const int w = TheCanvas->TextWidth("X");
  // DrawLegitem uses this length, so it has to be set first. A character width of 8 gives an arrow
  // of 40 pixels and adds 60 + 40 = 100 to the item width.
  Larrowref = 5 * w;
  Legitemwidth += RoundInt(7.5 * w) + Larrowref;
}

void TDBVECGraph::DrawLegitem() {
  TCanvas& C = *TheCanvas;
  const int w = C.TextWidth("X"), h = C.TextHeight("X");
  C.Font.Color = C.Pen.Color;
  const TArrowSettings S = ArrowSettings(LinesDataSet(), C.Pen.Color);
  C.MoveTo(Legitemx, Legitemy + RoundInt(h / 2.0));
  C.Brush = {S.Color, bsSolid};
  Arrow(Larrowref, 0);  // the reference arrow
  C.Brush.Style = bsClear;
  C.Font.Color = LegColors() ? C.Pen.Color : clBlack;
  // The magnitude the reference arrow stands for; none where the X range or the scale is empty.
  const double PixPerUnit = std::fabs(Xpixperxu()) * S.ScaleFactor;
  std::string Text = LegS;
  if (std::isfinite(PixPerUnit) && std::fabs(PixPerUnit) > 1e-300)
    Text = Format("=%4.3G", {Larrowref / PixPerUnit}) + " " + LegS;
  C.TextOut(Legitemx + Larrowref + w, Legitemy, Text);
}

}  // namespace vyn
