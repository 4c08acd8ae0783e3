// The expression parser: any text typed into a field or stored in a project compiles or is
// refused with a parser error, quickly, and a compiled expression evaluates to a finite number or
// raises an evaluation error.
#include <cmath>

#include "support/parser/jzparser.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 8192) return 0;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Text = In.Rest();

  TJzParser P;
  P.SetPascalNumberformat(Mode & 1);
  P.SetVar("A", 1.5);
  P.SetVar("B", -2.0);
  PParserFloat X = P.SetVariable("X", 0.0);
  if (Mode & 2) {
    // A field's handler: every name the parser asks about is a variable, some without value.
    P.OnCheckVariable = [](TCustomParser* Sender, const std::string& Name, bool& Ok, bool& IsNull) {
      try {
        Sender->SetVar(Name, double(Name.size()));
        Ok = true;
        IsNull = Name.size() % 5 == 0;
      } catch (const EBadName&) {
        Ok = false;
      }
    };
  }
  try {
    if (!P.ParseExpression(Text)) return 0;
  } catch (const EMathParserError&) {
    VYN_FUZZ_CHECK(P.LinkedOperationList() == nullptr);
    return 0;
  }
  for (double x : {0.0, 1.0, -3.5, 1e300}) {
    *X = x;
    try {
      const double V = P.Value();
      VYN_FUZZ_CHECK(std::isfinite(V));
    } catch (const EMathEvaluationError&) {
    }
  }
  return 0;
}
