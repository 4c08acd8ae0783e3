// What every fuzz harness shares: the input as text, a way to spend some of its bytes on choices,
// and the check that turns a broken promise of a reader into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vyn::fuzz {

// A finding: libFuzzer keeps the input and reports the stack.
#define VYN_FUZZ_CHECK(Condition)                                                           \
  do {                                                                                      \
    if (!(Condition)) {                                                                     \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #Condition, __FILE__, __LINE__); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

// The fuzzer's bytes: a few taken from the front for choices, the rest as the reader's input.
class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* Data, std::size_t Size)
      : FText(reinterpret_cast<const char*>(Data), Size) {}
  // One byte from the front (0 when there is none).
  std::uint8_t Choice() {
    if (FPos >= FText.size()) return 0;
    return static_cast<std::uint8_t>(FText[FPos++]);
  }
  // What is left after the choices.
  std::string Rest() const { return FText.substr(FPos); }
  const std::string& All() const { return FText; }

 private:
  std::string FText;
  std::size_t FPos = 0;
};

}  // namespace vyn::fuzz
