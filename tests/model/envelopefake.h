// Numeric grids and an operating envelope scheduler made for the tests and pictures of the grid
// and envelope graphs.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kernel/thermo/atmosphere.h"
#include "model/graphframes/operenvgraph.h"
#include "numfields/numgrid.h"

namespace vyn::modeltest {

// A grid: titles in row 0, then the rows given; the columns named in Text are text columns.
// Units (when given) are the columns' unit texts.
inline std::unique_ptr<TNumGrid> Grid(const std::vector<std::string>& Titles, const std::vector<std::vector<double>>& Rows,
                                      std::vector<int> Text = {}, const std::vector<std::string>& Units = {}) {
  auto G = std::make_unique<TNumGrid>("Grid");
  G->SetLoading(true);
  G->SetFixedCols(0);
  G->SetColCount(int(Titles.size()));
  G->SetRowCount(int(Rows.size()) + 1);
  for (int c = 0; c < int(Titles.size()); ++c) {
    TNumColumn& Col = G->Columns()[c];
    Col.SetStringCol(std::find(Text.begin(), Text.end(), c) != Text.end());
    if (!Col.StringCol()) Col.SetNumericType(ntGeneral);
    if (std::size_t(c) < Units.size()) Col.SetCustomUnitStr(Units[std::size_t(c)]);
  }
  G->SetLoading(false);
  G->Loaded();
  for (int c = 0; c < int(Titles.size()); ++c) G->SetCells(c, 0, Titles[std::size_t(c)]);
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c)
      if (!G->Columns()[int(c)].StringCol()) G->SetCValues(int(c), int(r) + 1, Rows[r][c]);
  return G;
}

// A scheduler of Mach 0.2 .. 0.8 over 0 .. 10000 m with calibrated airspeed limits 50 .. 200 m/s
// (the minimum zero up to 2000 m), and its points in a flight conditions table.
class TFakeSchedule : public IOperEnvSchedule {
 public:
  TFakeSchedule() {
    Table = Grid({"Point", "Zp", "dTs", "Ps", "Ts", "Rho", "Pt", "Tt", "Mach", "Vt", "Vc", "Type", "Brk"}, {});
  }
  std::string PGroupCaption() const override { return "Zp [m]"; }
  std::string VGroupCaption() const override { return "Mach"; }
  std::vector<double> PList() const override { return {0, 2000, 4000, 6000, 8000, 10000}; }
  std::vector<double> VList() const override { return {0.2, 0.4, 0.6, 0.8}; }
  double PIncrement() const override { return 2000; }
  bool PActive() const override { return true; }
  bool TActive() const override { return false; }
  bool VActive() const override { return true; }
  bool CtrlActive() const override { return true; }
  int CtrlCount() const override { return 3; }
  TLimitType LimitType() const override { return Limits; }
  double Zpqmin0() const override { return 2000; }
  double Zp_Vmaxlimit_intersect() const override {
    // Where 200 m/s calibrated is Mach 0.8, by bisection.
    double Lo = 0, Hi = 20000;
    for (int i = 0; i < 60; ++i) {
      const double Mid = (Lo + Hi) / 2;
      (MachAtVc(200, Mid) < 0.8 ? Lo : Hi) = Mid;
    }
    return Lo;
  }
  TEnvelopeSpeedLimits DetermineVlimits(const TAmbConditions&, double Altitude) const override {
    Asked.push_back(Altitude);
    const double Vmin = Altitude <= Zpqmin0() ? 0.2 : std::max(MachAtVc(50, Altitude), 0.2);
    return {Vmin, std::min(MachAtVc(200, Altitude), 0.8)};
  }
  TNumGrid& FlightConditionsTable() const override { return *Table; }
  int AtmosModelType() const override { return 0; }
  int SpeedType() const override { return 0; }
  TAmbConditions DesignAmbConditions() const override { return {}; }
  std::string ModelCaption() const override { return "Turbojet.vyn"; }

  static double MachAtVc(double Vc, double Zp) {
    double T = 0, P = 0;
    StandardAtmosphere(Zp, T, P);
    return Mach_at_Vc(Vc, P);
  }
  // Rows of points: number, Zp, Mach.
  void Points(const std::vector<std::array<double, 3>>& Rows) {
    Table->SetRowCount(int(Rows.size()) + 1);
    for (std::size_t r = 0; r < Rows.size(); ++r) {
      Table->SetCValues(0, int(r) + 1, Rows[r][0]);
      Table->SetCValues(1, int(r) + 1, Rows[r][1]);
      Table->SetCValues(8, int(r) + 1, Rows[r][2]);
    }
  }
  TLimitType Limits = ltVcLimits;
  mutable std::vector<double> Asked;
  std::unique_ptr<TNumGrid> Table;
};

}  // namespace vyn::modeltest
