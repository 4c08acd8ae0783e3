/*
 * Feeds the Y and Z axis settings of the settings row into the graph's horizontal and vertical
 * axes, after the base class has read its own.
 */
#include "graphs/extra/db3dgraph.h"

namespace vyn {

void TDB3DGraph::ReadSettingsfromTable() {
  TDBGraph::ReadSettingsfromTable();
  TDataSet* D = SetsDataSet();
  if (!SetsSource() || !SetsSource()->Enabled() || !D || !D->Active() || D->IsEmpty()) return;
  switch (FPlaneDef) {
    case pdHorXY: return;
    case pdVertYZ:
    case pdVertSZ: ReadAxisSettings(*D, "Y", atXaxis, false); [[fallthrough]];
    case pdVertXZ: ReadAxisSettings(*D, "Z", atYaxis, false); return;
  }
}

}  // namespace vyn
