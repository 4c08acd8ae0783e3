// The example turbojet (examples/turbojet.xml) with its design point and a steady-state series
// run: four flight Mach numbers at sea level, each over five fuel flows, a break between the Mach
// numbers. The table tests and the pictures of the turbojet's results start from it.
#pragma once

#include <iterator>
#include <string>

#include "model/options/flycon.h"
#include "model/output/outpdmod.h"
#include "tests/components/turbojetexample.h"
#include "tests/model/outputfixture.h"

namespace vyn::modeltest {

inline constexpr double Machs[] = {0.0, 0.25, 0.5, 0.75};
inline constexpr double FuelFlows[] = {0.30, 0.33, 0.36, 0.39, 0.42};  // kg/s

struct TTurbojetSeries {
  static constexpr int Points = int(std::size(Machs) * std::size(FuelFlows));
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;

  bool Run() {
    if (!LoadTurbojetExample(B.M, Example, Why)) return false;
    TModelform& M = B.M;
    // The series' tables drive the run, not the example's API interface component.
    if (TVyncompform* Api = M.FindVyncompform("API")) Api->Owner()->Deleted = true;
    // The system's thrust, fuel flow and consumption, and the flight Mach number, in the tables.
    M.Options.Output.Owf = M.Options.Output.Ofn = M.Options.Output.Otsfc = M.Options.Output.Oopr = true;
    M.FlightConditionsForm->Omach->SetChecked(true);
    if (!M.RenewOutputTables(false)) {
      Why = "result tables not renewed";
      return false;
    }
    if (!M.CalcDesign("Design Point", false, false, true)) {
      Why = "design point: " + M.LastErrorMessage;
      return false;
    }
    TTimeSeriesGrid& Fly = *M.FlightConditionsForm->TransGrid;
    TTimeSeriesGrid& Fuel = Example.Engine.FuelCtrl->TransGrid();
    const int N = Points;
    Fly.BeginUpdate();
    Fly.SetRowCount(N + 1);
    Fuel.SetRowCount(N + 1);
    int r = 0;
    for (double Mach : Machs)
      for (double Wf : FuelFlows) {
        ++r;
        Fly.SetDValues(0, r, r);
        Fly.SetDValues(1, r, 0);
        Fly.SetDValues(2, r, 0);
        Fly.SetDValues(8, r, Mach);
        Fly.SetCells(11, r, "ISA");
        Fly.SetCells(12, r, r > 1 && Wf == FuelFlows[0] ? "TRUE" : "FALSE");
        Fuel.SetDValues(0, r, r);
        Fuel.SetDValues(1, r, Wf);
      }
    Fly.EndUpdate();
    M.FlightConditionsForm->TransEnable->SetChecked(true);
    Example.Engine.FuelCtrl->TransEnable().SetChecked(true);
    // One point per table row.
    M.TransTime = 1;
    M.Options.dtdef = 1;
    M.Options.Output.dtoutput = 0;
    M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, false);
    TVynTable& T = M.OutputDataModule->StStOutputTable;
    if (!T.Active() && !T.Open()) {
      Why = "no steady-state table";
      return false;
    }
    int Rows = 0;
    const int Point = T.FindField("Point");
    for (T.First(); !T.Eof(); T.Next())
      if (!T.IsNull(Point)) ++Rows;
    if (Rows < N) {
      Why = "only " + std::to_string(Rows) + " series points: " + M.LastErrorMessage;
      if (!B.Msgs->Messages().empty()) Why += B.Msgs->Messages().back().Text;
      return false;
    }
    return true;
  }
};

}  // namespace vyn::modeltest
