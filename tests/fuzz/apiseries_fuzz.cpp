// The input series file of the API interface component (a text file of values a line, made by
// another program): whatever it holds, the series table takes the lines it can read, refuses the
// file with a message where a line does not fit, and every cell ends a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "components/controls/apiinterfacecomp.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  // The file is named by its whole path: the working folder stays where libFuzzer was started,
  // so that corpus folders named relative to it are found.
  static const std::string File = fuzz::ScratchFolder("vyn-apiseries-fuzz") + "/in.txt";
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Bytes = In.Rest();
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;

  TAPIInterfaceCompForm C(nullptr);
  C.InputFileStringFld().SetText(File);
  TTimeSeriesGrid& S = C.TransGrid();
  S.SetColCount(2 + Mode % 4);  // the point and time columns, then the parameters
  (void)C.LoadSeriesFromFile();

  for (int r = S.FixedRows(); r < S.RowCount(); ++r)
    for (int c = 0; c < S.ColCount(); ++c) VYN_FUZZ_CHECK(std::isfinite(S.DValues(c, r)));
  VYN_FUZZ_CHECK(S.RowCount() <= 2 + static_cast<int>(Bytes.size()));
  return 0;
}
