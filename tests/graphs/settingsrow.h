// A graph settings row with every field TDBGraph reads, for the tests of graphs that read one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "graphs/dataset.h"

namespace vyn::testing {

struct TGraphSettingsRow {
  // Every field the settings row must have, with its value.
  std::vector<std::pair<std::string, TFieldValue>> Row = {
      {"Frame", true}, {"Title1", std::string("T1")}, {"Title2", std::string("T2")},
      {"PrX1Marginmm", 20.004}, {"PrY1Marginmm", 30.0}, {"PrGraphWidthmm", 150.0}, {"PrGraphHeightmm", 100.0},
      {"Xautoscale", false}, {"Yautoscale", false},
      {"Xmin", 1.0}, {"Xmax", 9.0}, {"XMTic", 2.0}, {"XMinpMajtics", std::int64_t(4)}, {"XExp10", std::int64_t(0)},
      {"XLMAjtic%", 3.0}, {"XFieldw", std::int64_t(6)}, {"XDec", std::int64_t(1)}, {"Xlabel", std::string("Xl")},
      {"Xgridopt", std::int64_t(2)}, {"XRePos", false}, {"Xaxispos", 0.0}, {"Xdraw", true},
      {"Ymin", -1.0}, {"Ymax", 1.0}, {"YMTic", 0.5}, {"YMinpMajtics", std::int64_t(5)}, {"YExp10", std::int64_t(0)},
      {"YLMAjtic%", 2.0}, {"YFieldw", std::int64_t(8)}, {"YDec", std::int64_t(2)}, {"Ylabel", std::string("Yl")},
      {"Ygridopt", std::int64_t(0)}, {"YRePos", false}, {"Yaxispos", 0.0}, {"Ydraw", true},
      {"LegOptions", std::int64_t(0)}, {"Legx%", 50.0}, {"Legy%", 50.0}, {"Leganchor", std::int64_t(2)},
      {"LegColors", true}, {"LegFrame", false}, {"LegTransparant", false}};

  // Defines the fields (all but Without) on the closed dataset Sets and adds the row.
  void Build(TMemDataSet& Sets, const std::string& Without = {}) const {
    std::vector<TFieldValue> Values;
    for (const auto& [Name, Value] : Row) {
      if (Name == Without) continue;
      Sets.AddField(Name, TFieldType::ftFloat);
      Values.push_back(Value);
    }
    Sets.Name = "Settings";
    Sets.Open();
    Sets.AppendRecord(Values);
  }
  // Changes a field's value, or adds the field.
  void Set(const std::string& Name, TFieldValue V) {
    for (auto& [N, Value] : Row)
      if (N == Name) {
        Value = V;
        return;
      }
    Row.emplace_back(Name, V);
  }
};

}  // namespace vyn::testing
