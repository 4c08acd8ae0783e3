// Text pasted into a numeric grid from the clipboard (copied from a spreadsheet, a text file or any
// other program): whatever the text, the paste fills the cells it can, stops at text that is no
// number with a message, and leaves every numeric cell a finite value, within the grid's row limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "numfields/numgrid.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Text = In.Rest();

  // A table of the usual kinds: a temperature shown in the other unit system (scale and offset),
  // a scaled pressure, a text column and a read-only column.
  TNumGrid G("Table");
  G.SetOwnerName("FuzzForm");
  G.SetColCount(5);
  G.SetRowCount(3);
  G.Columns()[1].SetParType(ptTemp);
  G.Columns()[1].SetNumericType(ntParType);
  G.Columns()[1].SetUnitSystem((Mode & 1) ? usImperial : usSI);
  G.Columns()[2].SetParType(ptPress);
  G.Columns()[2].SetCustomScale(1e3);
  G.Columns()[3].SetStringCol(true);
  G.Columns()[4].SetReadOnly(true);
  G.SetAlwaysPasteFromLeftCol(Mode & 2);
  G.FocusCell(1 + (Mode >> 2 & 3), 1 + (Mode >> 4 & 1));
  Msgs->QueueAnswer((Mode & 32) ? mrNo : mrYes);

  (void)G.PasteText(Text);

  VYN_FUZZ_CHECK(G.RowCount() <= 10002);
  for (int c = 0; c < G.ColCount(); ++c) {
    if (G.Columns()[c].IsTextCol()) continue;
    for (int r = G.FixedRows(); r < G.RowCount(); ++r) VYN_FUZZ_CHECK(std::isfinite(G.DValues(c, r)));
  }
  (void)G.GetValueText();
  (void)G.CheckGrid();
  return 0;
}
