// Output names composed without allocating: the gathering of a component's outputs runs in every
// model evaluation, so "<quantity><station>" and "<quantity><suffix>" names are put together in a
// buffer on the stack rather than in new strings.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vyn {

// Output names are cut to 40 characters by the arrays; the buffer holds any name the parts make.
// The view returned stays valid until the next call.
class TOutName {
 public:
  std::string_view operator()(std::string_view A, std::string_view B = {},
                              std::string_view C = {}) {
    std::size_t N = 0;
    for (std::string_view Part : {A, B, C})
      for (char Ch : Part)
        if (N < FBuf.size()) FBuf[N++] = Ch;
    return std::string_view(FBuf.data(), N);
  }

 private:
  std::array<char, 160> FBuf{};
};

}  // namespace vyn
