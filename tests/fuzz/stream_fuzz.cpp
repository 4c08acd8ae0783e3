// The legacy stream codec: any bytes of an old model file read as values or end with EReadError,
// whatever kinds the reader asks for; skipping to an end code stops at the end of the data.
#include <cmath>
#include <sstream>

#include "support/messages.h"
#include "support/stream.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  // Eight choices of what the reader asks for next, as the field readers ask.
  std::string Plan;
  for (int i = 0; i < 8; ++i) Plan += char(In.Choice() % 10);
  const std::string Bytes = In.Rest();

  {
    std::istringstream S(Bytes);
    TReader R(S);
    try {
      for (int Step = 0; Step < 1000; ++Step) {
        switch (Plan[std::size_t(Step) % Plan.size()]) {
          case 0: R.ReadSignature(); break;
          case 1: R.ReadListBegin(); break;
          case 2: R.ReadListEnd(); break;
          case 3: (void)R.ReadInteger(); break;
          case 4: (void)R.ReadBoolean(); break;
          case 5: (void)R.ReadFloat(); break;
          case 6: (void)R.ReadDate(); break;
          case 7: {
            const std::string T = R.ReadString();
            VYN_FUZZ_CHECK(T.size() <= 4 * Bytes.size() + 16);
            break;
          }
          case 8: R.SkipValue(); break;
          default: (void)R.EndOfList(); break;
        }
      }
    } catch (const EReadError&) {
    }
  }
  {
    // Passing over a damaged part to the field form's end code.
    std::istringstream S(Bytes);
    TReader R(S);
    try {
      while (SkipStreamUntilCode(R, TStreamCode{',', ',', ',', ','}, "fuzz")) {
      }
    } catch (const EReadError&) {
    }
  }
  return 0;
}
