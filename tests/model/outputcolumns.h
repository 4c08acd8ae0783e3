// The outputs of a model that its result table cannot show: a check shared by the tests that run a
// whole project and look at the table row it wrote.
#pragma once

#include <string>

#include "model/modelform.h"
#include "model/output/vyntable.h"

namespace vyn::modeltest {

// The model's present outputs (names blank-separated) that T has no column for, or whose column is
// empty in T's last row.
inline std::string OutputsMissingInLastRow(TModelform& M, TVynTable& T) {
  std::string Missing;
  if (!T.Active() && !T.Open()) return "(the table does not open)";
  T.Last();
  if (T.IsEmpty()) return "(the table has no row)";
  M.GetOutputDataArrays(false);
  for (std::size_t i = 0; i < M.OutputDataNames.size(); ++i) {
    const std::string Name(M.OutputDataNames[i]);
    const int F = T.FindField(Name);
    if (F < 0 || T.IsNull(F)) Missing += Name + " ";
  }
  return Missing;
}

}  // namespace vyn::modeltest
