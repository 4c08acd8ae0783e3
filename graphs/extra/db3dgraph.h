// TDB3DGraph: the base of the graphs that show data of three variables X, Y and Z in one plane
// of space (the contour and the vector graph). The graph's own axes stay the horizontal X axis
// and the vertical Y axis; the plane decides which axis settings of the settings row feed them.
//
// The 3-D, contour and vector graphs are part of the desktop program only; the shared library
// leaves this folder out.
#pragma once

#include "graphs/dbgraph.h"

namespace vyn {

// The plane shown: horizontal X-Y; vertical X-Z (horizontal X, vertical Z); vertical Y-Z
// (horizontal Y, vertical Z); vertical S-Z (horizontal S, vertical Z).
enum TPlaneDef : int { pdHorXY, pdVertXZ, pdVertYZ, pdVertSZ };

class TDB3DGraph : public TDBGraph {
 public:
  // Takes effect at the next drawing (setting it does not repaint).
  TPlaneDef PlaneDef() const { return FPlaneDef; }
  void SetPlaneDef(TPlaneDef V) { FPlaneDef = V; }

  // The settings of TDBGraph, then by the plane: the Z settings ("Zautoscale", "Zmin", ...) to
  // the vertical axis, and in the Y-Z and S-Z planes first the Y settings to the horizontal axis.
  // Every named field must be in the settings row.
  void ReadSettingsfromTable() override;

 private:
  TPlaneDef FPlaneDef = pdHorXY;
};

}  // namespace vyn
