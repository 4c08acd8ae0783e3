// A small numeric grid filled with numbers, and the headless message service around it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "numfields/numgrid.h"
#include "support/messages.h"

namespace vyn::testing {

// A grid with one title row, one title column (column 0 holds data as well) and one row of cells
// per entry of Rows.
inline std::unique_ptr<TNumGrid> MakeGrid(const std::vector<std::vector<double>>& Rows, int Cols = 2) {
  auto G = std::make_unique<TNumGrid>("Grid1");
  G->SetOwnerName("Form1");
  G->SetColCount(Cols);
  G->SetRowCount(int(Rows.size()) + 1);
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c) G->SetDValues(int(c), int(r) + 1, Rows[r][c]);
  return G;
}

class GridTest : public ::testing::Test {
 protected:
  TScopedHeadlessMessages Msgs;
  // The texts of the messages shown so far.
  std::vector<std::string> Shown() const {
    std::vector<std::string> R;
    for (const auto& M : const_cast<TScopedHeadlessMessages&>(Msgs)->Messages()) R.push_back(M.Text);
    return R;
  }
  std::string LastMessage() const {
    auto S = Shown();
    return S.empty() ? std::string() : S.back();
  }
};

}  // namespace vyn::testing
