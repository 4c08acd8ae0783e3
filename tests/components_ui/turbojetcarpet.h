// The carpet of the example turbojet's series in a result table graph frame: net thrust against
// fuel consumption, one line per flight Mach number ("Macha"), cross lines per fuel flow ("WF") in
// the next colour, all in one graph. A test adds its titles and shows the steady-state table.
#pragma once

#include <string>

#include "graphs/dataset.h"
#include "model/graphframes/graphsetsform.h"
#include "model/graphframes/xygraphframe.h"
#include "model/output/outpdmod.h"
#include "numfields/numfld.h"
#include "tests/components_ui/turbojetseries.h"

namespace vyn::modeltest {

struct TTurbojetCarpet {
  TTurbojetSeries S;
  TXYGraphFrame F{"StStGraphFrame"};
  TDataSource Source;
  std::string Why;

  // Runs the series and sets the frame up (false with Why when the series fails).
  bool Run() {
    if (!S.Run()) {
      Why = S.Why;
      return false;
    }
    F.InitializeGraphFrame(&S.B.M);
    FInitialized = true;
    F.Graph.SetDateTimeTitle(false);
    TGraphSetsForm& G = *F.GraphSetsForm;
    G.XAxis.name->SetText("TSFC");
    G.YAxis(1).name->SetText("FN");
    G.Zname->SetText("Macha");
    G.Z2name->SetText("WF");
    G.CarpetLinesCBox->SetChecked(true);
    G.AllCurvesInSingleGraphCheckFld->SetChecked(true);
    G.CarpetLinesNextColorCheckFld->SetChecked(true);
    Source.SetDataSet(&S.B.M.OutputDataModule->StStOutputTable);
    return true;
  }
  ~TTurbojetCarpet() {
    if (FInitialized) F.FinalizeGraphFrame();
  }

 private:
  bool FInitialized = false;
};

}  // namespace vyn::modeltest
