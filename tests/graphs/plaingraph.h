// A graph whose curves are plain polylines through the rows of the points dataset, one per
// line-name string, with null values breaking a curve. It gives the base graph what it leaves to
// its descendants, so tests, pictures and benchmarks exercise the base's pipeline, axes and
// autoscaling.
#pragma once

#include <algorithm>
#include <vector>

#include "graphs/dbgraph.h"

namespace vyn::testing {

class TPlainGraph : public TDBGraph {
 public:
  // What the base keeps protected, for the tests to look at.
  using TDBGraph::FXmin_nozoom;
  using TDBGraph::Unzoomed;
  using TDBGraph::Xfldname;
  using TDBGraph::Xlab;
  using TDBGraph::Yfldname;
  using TDBGraph::Ylab;

  std::vector<int> CurvesDrawn;  // line-name string of every DrawCurve call

 protected:
  bool GetMinMax(TAxistype Ax, double& Min, double& Max) override {
    Min = 1e30;
    Max = -1e30;
    bool Any = false;
    for (int i = 1; i <= 8; ++i) {
      if (MultiGraph() && i != i_ypar) continue;
      if (DeriveFldNames(Linenames(i)) < 2) continue;
      double Lo, Hi;
      if (!GetMinMaxofField(Ax == atXaxis ? Xfldname : Yfldname, Lo, Hi)) return false;
      Min = std::min(Min, Lo);
      Max = std::max(Max, Hi);
      Any = true;
    }
    return Any && Min - 1e-14 <= Max;
  }

  void DrawCurve(int iypar) override {
    CurvesDrawn.push_back(iypar);
    if (DeriveFldNames(Linenames(iypar)) < 2) return;
    TDataSet* D = PointsDataSet();
    if (!Browsing(D)) return;
    const int X = D->FieldByName(Xfldname), Y = D->FieldByName(Yfldname);
    SetCanvasPen(MultiGraph() ? 1 : iypar);
    TDisableControls Quiet(D);
    const TBookmark Back = D->GetBookmark();
    bool Joined = false;
    for (D->First(); !D->Eof(); D->Next()) {
      if (D->IsNull(X) || D->IsNull(Y) || !DataRowAccept(*D)) {
        Joined = false;
        continue;
      }
      if (Joined)
        User_line_to(D->AsFloat(X), D->AsFloat(Y));
      else
        User_move_to(D->AsFloat(X), D->AsFloat(Y));
      Joined = true;
    }
    D->GotoBookmark(Back);
  }

  void DrawCurves() override {
    for (int i = 1; i <= 8; ++i) DrawCurve(i);
  }

  void DrawLegitem() override {}
};

}  // namespace vyn::testing
