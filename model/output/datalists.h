// Data lists of the external programming interface: a caller names a selection of the model's
// output parameters once (with the element type it wants) and reads the whole selection back as
// one array after every calculation.
//
// The model keeps its lists (TModelform::OutputParameterObjectList) and refreshes their values at
// the end of the additional output of every converged point, so a list always holds the values of
// the last converged design point, steady state or transient step. Identifier 999 belongs to the
// input list of the API interface component; defined lists are numbered from 1000.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// In a namespace of their own: the numeric field layer has a TDataType of its own.
namespace vyn::arp4868 {

enum TDataType {
  dtUNDEF, dtI, dtF, dtD, dtS,
  dtI1D, dtF1D, dtD1D, dtS1D,
  dtI2D, dtF2D, dtD2D, dtS2D,
  dtI3D, dtF3D, dtD3D, dtS3D
};
inline constexpr int DataTypeCount = 17;
// The type codes, in TDataType order ("UNDEF", "I", "F", "D", "S", "I1D", ...).
extern const std::array<const char*, DataTypeCount> DataTypeCodes;
// The type whose code equals Code in capitals; dtUNDEF when none does.
TDataType DataTypeOfCode(std::string_view Code);
// Whether Code (in capitals) is one of the 17 codes ("UNDEF" included).
bool IsDataTypeCode(std::string_view Code);

// The identifier of the API interface component's input list.
inline constexpr int InputDataListID = 999;
// The value a list holds for a name the model does not output.
inline constexpr double MissingListValue = -999;

class TOutputParamListObject {
 public:
  TOutputParamListObject(const char* const* paramList, int ArraySize, std::string_view ADataType);

  int ID() const { return FID; }
  void SetID(int Value) { FID = Value; }
  int Count() const { return FCount; }
  TDataType DataType() const { return FDataType; }
  const std::string& DataTypeString() const { return FDataTypeString; }
  std::string GetDataType() const { return FDataTypeString; }
  void SetDataType(std::string_view Value);

  // Copies the Count values of the value array of that element type when Size equals Count and
  // the list holds values of that type; false, DataValues untouched, otherwise.
  bool GetDataValues(double* DataValues, int Size) const;
  bool GetDataValues(float* DataValues, int Size) const;
  bool GetDataValues(int* DataValues, int Size) const;

  std::vector<std::string> DataNames;
  std::vector<double> DataValuesD;
  std::vector<float> DataValuesF;
  std::vector<int> DataValuesI;

 private:
  int FID = InputDataListID;
  int FCount = 0;
  TDataType FDataType = dtUNDEF;
  std::string FDataTypeString = "UNDEF";
};

// The model's lists; owns its entries.
class TOutputParamObjectList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TOutputParamListObject& Items(int Index) const { return *FItems[static_cast<std::size_t>(Index)]; }
  // Appends the entry (identifier 999) and numbers it; answers its identifier.
  int AddNumbered(std::unique_ptr<TOutputParamListObject> Entry);
  // The entry at TheIndex gets one above the largest identifier of all entries (its own counted).
  bool SetDataObjectListIDByIndex(int TheIndex);
  TOutputParamListObject* FindDataListByID(int AnID) const;
  int IndexOfDataListByID(int AnID) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TOutputParamListObject>> FItems;
};

// The rounding of the integer lists and getters: nearest integer, halves to the even neighbour,
// clamped to the 32-bit range (NaN gives the missing value).
int RoundToListInt(double Value);

}  // namespace vyn::arp4868
