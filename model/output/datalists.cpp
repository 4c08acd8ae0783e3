/*
 * Holds named selections of model outputs as typed arrays and fills them from the model's output
 * data. A list is created with its names and one value array matching its element type, numbered
 * when it joins the object list, and refreshed by TModelform through a lookup of each name. The
 * getters hand out a copy only if type and size agree with the list.
 */
#include "model/output/datalists.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn::arp4868 {

const std::array<const char*, DataTypeCount> DataTypeCodes = {
    "UNDEF", "I",   "F",   "D",   "S",   "I1D", "F1D", "D1D", "S1D",
    "I2D",   "F2D", "D2D", "S2D", "I3D", "F3D", "D3D", "S3D"};

TDataType DataTypeOfCode(std::string_view Code) {
  const std::string Upper = UpperCase(std::string(Code));
  // The position in DataTypeCodes is the enum value, so both must keep the same order: "f" becomes
  // "F", found at index 2, which is dtF.
  for (int t = 0; t < DataTypeCount; ++t)
    if (Upper == DataTypeCodes[static_cast<std::size_t>(t)]) return static_cast<TDataType>(t);
  return dtUNDEF;
}

bool IsDataTypeCode(std::string_view Code) {
  // dtUNDEF stands both for an unknown code and for the valid code "UNDEF", so the second test
  // tells them apart.
  return DataTypeOfCode(Code) != dtUNDEF || UpperCase(std::string(Code)) == "UNDEF";
}

int RoundToListInt(double Value) {
  // NaN has to leave before the clamp, which would pass it on to an undefined conversion to int.
  if (std::isnan(Value)) return static_cast<int>(MissingListValue);
  const double R = std::nearbyint(Value);  // the default rounding: halves to even
  // The clamp works on the double, before the cast: 3e9 becomes 2147483647 instead of overflowing.
  // In range, 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::clamp(R, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max())));
}

TOutputParamListObject::TOutputParamListObject(const char* const* paramList, int ArraySize,
                                               std::string_view ADataType)
    : FCount(std::max(ArraySize, 0)) {
  SetDataType(ADataType);
  const auto n = static_cast<std::size_t>(FCount);
  // Only the three scalar numeric types get an array; a list of another type holds names alone and
  // its getters return false.
  switch (FDataType) {
    case dtI: DataValuesI.assign(n, 0); break;
    case dtF: DataValuesF.assign(n, 0.0f); break;
    case dtD: DataValuesD.assign(n, 0.0); break;
    default: break;
  }
  DataNames.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    DataNames.emplace_back(paramList && paramList[i] ? paramList[i] : "");
}

void TOutputParamListObject::SetDataType(std::string_view Value) {
  FDataType = DataTypeOfCode(Value);
  FDataTypeString = DataTypeCodes[static_cast<std::size_t>(FDataType)];
}

namespace {

template <class T>
bool CopyValues(const std::vector<T>& From, int Count, T* To, int Size) {
  // The array size is tested as well as Size, because SetDataType changes the type without
  // creating the array for it.
  if (Size != Count || static_cast<int>(From.size()) != Count || !To) return false;
  std::copy(From.begin(), From.end(), To);
  return true;
}

}  // namespace

bool TOutputParamListObject::GetDataValues(double* DataValues, int Size) const {
  return FDataType == dtD && CopyValues(DataValuesD, FCount, DataValues, Size);
}
bool TOutputParamListObject::GetDataValues(float* DataValues, int Size) const {
  return FDataType == dtF && CopyValues(DataValuesF, FCount, DataValues, Size);
}
bool TOutputParamListObject::GetDataValues(int* DataValues, int Size) const {
  return FDataType == dtI && CopyValues(DataValuesI, FCount, DataValues, Size);
}

int TOutputParamObjectList::AddNumbered(std::unique_ptr<TOutputParamListObject> Entry) {
  // The entry carries 999 while it is numbered, so the first list becomes 1000; with 1000 and 1001
  // present the next becomes 1002.
  Entry->SetID(InputDataListID);
  FItems.push_back(std::move(Entry));
  SetDataObjectListIDByIndex(Count() - 1);
  return FItems.back()->ID();
}

bool TOutputParamObjectList::SetDataObjectListIDByIndex(int TheIndex) {
  if (TheIndex < 0 || TheIndex >= Count()) return false;
  int Largest = 0;
  for (const auto& E : FItems) Largest = std::max(Largest, E->ID());
  Items(TheIndex).SetID(Largest + 1);
  return true;
}

TOutputParamListObject* TOutputParamObjectList::FindDataListByID(int AnID) const {
  const int i = IndexOfDataListByID(AnID);
  return i < 0 ? nullptr : FItems[static_cast<std::size_t>(i)].get();
}

int TOutputParamObjectList::IndexOfDataListByID(int AnID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i).ID() == AnID) return i;
  return -1;
}

}  // namespace vyn::arp4868

namespace vyn {

using arp4868::TOutputParamListObject;
using arp4868::RoundToListInt;
using arp4868::MissingListValue;
using arp4868::dtI;
using arp4868::dtF;
using arp4868::dtD;

void TModelform::RefreshOutputParamLists() {
  for (int k = 0; k < OutputParameterObjectList.Count(); ++k)
    RefreshOutputParamList(OutputParameterObjectList.Items(k));
}

void TModelform::RefreshOutputParamList(TOutputParamListObject& L) const {
  const arp4868::TDataType T = L.DataType();
  if (T != dtI && T != dtF && T != dtD) return;
  for (int i = 0; i < L.Count(); ++i) {
    // The index is looked up at every refresh, so a list follows output arrays that were rebuilt
    // or extended since the last one.
    const int Index = OutputDataArrayIndex(L.DataNames[static_cast<std::size_t>(i)]);
    const double V = Index < 0 ? MissingListValue : OutputDataValue(Index);
    const auto u = static_cast<std::size_t>(i);
    if (T == dtI) L.DataValuesI[u] = RoundToListInt(V);
    else if (T == dtF) L.DataValuesF[u] = static_cast<float>(V);
    else L.DataValuesD[u] = V;
  }
}

}  // namespace vyn
