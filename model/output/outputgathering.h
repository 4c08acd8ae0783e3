// The gathering state behind the model's output data arrays (see outputarrays.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/modelform.h"

namespace vyn {

enum class TVarKind { vkMapOut, vkOutput, vkTime, vkRandom, vkGauss };

// The compiled calculated expressions and the reuse bookkeeping of the arrays.
struct TModelform::TOutputGathering {
  // Entries of the arrays that belong to the previous complete fill: an add at such a position
  // with the same name refills it without checks.
  std::size_t Trusted = 0;
  // Changes whenever an entry is added by the checking path (the sequence of names changed).
  std::uint64_t Layout = 0;
  // The last explicit-entry duplicate warned about (warned once per name and preparation).
  std::string LastExplicitDuplicate;

  struct TBinding {
    TVarKind Kind = TVarKind::vkOutput;
    int Index = -1;        // output entry
    std::string Name;      // as typed, upper case
    PParserFloat Cell = nullptr;
  };
  struct TColumn {
    std::string Expression;
    std::uint64_t Layout = ~std::uint64_t(0);
    bool Compiled = false, CompileFailed = false, Nulls = false;
    std::unique_ptr<TJzParser> Parser;
    std::vector<TBinding> Bindings;
    // Why the expression gives no value (set with CompileFailed), the names it uses that are no
    // variable of the model, why its last evaluation failed (a fault of the arithmetic), and the
    // text last said of it (a column says a reason once, not per point).
    std::string Failure;
    std::vector<std::string> Unknown;
    std::string EvalFailure;
    std::string Reported;
  };
  std::vector<TColumn> Columns;  // per calculated column (grid row - 1)
  std::vector<double> Values;    // the last value of each calculated column
  std::array<char, 160> NameBuffer{};  // composed station names
};

}  // namespace vyn
