// What a map's data hash takes: the header a run reads and every table of the map's class.
#include <algorithm>

#include "maps/maphnd.h"

namespace vyn {

namespace {

template <int N>
void AddArray(TDataHash& H, const TOneBasedArray<N>& A) {
  H.Numbers(A.data(), N);
}

// The rows in use, each whole: a cross table is larger than any map.
void AddCrossTable(TDataHash& H, const TCrossTable& C, int Rows) {
  const int Used = std::clamp(Rows, 0, MaxMapRows);
  for (int r = 1; r <= Used; ++r) AddArray(H, C[r]);
  H.Number(std::uint64_t(Used));
}

}  // namespace

std::uint64_t TMap::DataHash() const {
  TDataHash H;
  H.Number(std::uint64_t(MapLoaded));
  H.Number(std::uint64_t(Maptype));
  H.Text(ClassName());
  H.Text(MapCodeStr);
  H.Number(TableKey);
  H.Number(std::uint64_t(std::int64_t(Nrows)));
  AddArray(H, RNI);
  AddArray(H, f_RNI);
  AddTables(H);
  return H.Value();
}

void TMap::AddTables(TDataHash&) const {}

void TMap1in_1out::AddTables(TDataHash& H) const {
  AddArray(H, InC1);
  AddArray(H, OutC1);
}

void TMap2in_1out::AddTables(TDataHash& H) const {
  H.Number(std::uint64_t(std::int64_t(Ncols)));
  AddArray(H, Xin);
  AddArray(H, Yin);
  AddCrossTable(H, Ctable1, Nrows);
}

void TMap2in_2out::AddTables(TDataHash& H) const {
  TMap2in_1out::AddTables(H);
  AddCrossTable(H, Ctable2, Nrows);
}

void TMap2in_3out::AddTables(TDataHash& H) const {
  TMap2in_2out::AddTables(H);
  AddCrossTable(H, Ctable3, Nrows);
}

void TCompressorMap::AddTables(TDataHash& H) const {
  TTurbCompMap::AddTables(H);
  AddArray(H, Wc_stall);
  AddArray(H, PR_stall);
}

void TTurbineMap::AddTables(TDataHash& H) const {
  TTurbCompMap::AddTables(H);
  AddArray(H, PRmin_vals);
  AddArray(H, PRmax_vals);
}

void TPropellerMap::AddTables(TDataHash& H) const {
  TMap2in_3out::AddTables(H);
  AddArray(H, Cp_static);
  AddArray(H, CfCp_static);
}

}  // namespace vyn
