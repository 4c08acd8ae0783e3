// TDBVECGraph: a vector field, one arrow per row of the points dataset. The arrow starts at the
// row's X, Y, is Z long (times the curve's "ScaleFactor", in X-axis units) and points along the
// angles Psi and Gamma (degrees), projected onto the plane of PlaneDef.
//
// A curve names five fields of the points dataset: X, Y, Z, Psi, Gamma, either in the curve
// list's fields "X", "Y", "Z", "Psi", "Gamma" or in Linenames1 and Linenames2. Per curve the curve
// list gives "Width", "Style", "Color", "ScaleFactor", "Align" (0 the arrow starts at the point,
// 1 it is centred on it, 2 it ends there) and "Arrow" (draw a head). Without a curve list the
// arrows are drawn in the pens Pen1 and Pen2, scale 1, starting at their points, with heads.
#pragma once

#include <string>

#include "graphs/extra/db3dgraph.h"

namespace vyn {

// How Psi is counted: from the horizontal axis counter-clockwise, or from the vertical axis
// clockwise.
enum TOrient : int { orLeft_from_Hpos, orRight_from_Vpos };

class TDBVECGraph : public TDB3DGraph {
 public:
  TOrient Orient() const { return FOrient; }
  void SetOrient(TOrient V) { Change(FOrient, V); }

  // The arrows of one curve. A field missing in the points dataset is named in a message and
  // nothing is drawn.
  void DrawArrows(const std::string& Xname, const std::string& Yname, const std::string& Zname,
                  const std::string& Psiname, const std::string& Gammaname);
  // An arrow from the pen position by (dxpix, dypix) device pixels, dypix counted upwards: a
  // solid shaft and a head one third of the arrow long, its sides 18 degrees off the shaft,
  // filled with the brush. Nothing for an arrow without length.
  void Arrow(double dxpix, double dypix);

 protected:
  bool GetMinMax(TAxistype Ax, double& Min, double& Max) override;
  // Stacked graphs: the arrows of line-name string iypar in its pen.
  void DrawCurve(int iypar) override;
  void DrawCurves() override;
  void SetLegcountandItemwidth() override;
  void DrawLegitem() override;

  int Larrowref = 0;  // length of the legend's reference arrow, pixels

 private:
  // The five field names of each curve DrawCurves draws, in order (at most two from the
  // line-name strings).
  template <class F>
  void ForEachCurve(F&& Curve);
  TOrient FOrient = orLeft_from_Hpos;
};

}  // namespace vyn
