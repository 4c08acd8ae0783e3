// The programming interface's data lists: numbering from 1000, type codes, the refresh with the
// last converged point's outputs (integers rounded half to even, -999 for names the model does not
// output) and reading a list only with its own element type and count.
#include <gtest/gtest.h>

#include "model/modelform.h"
#include "model/output/datalists.h"

namespace vyn {
namespace {

using namespace arp4868;

std::unique_ptr<TOutputParamListObject> List(std::vector<const char*> Names, const char* Type) {
  return std::make_unique<TOutputParamListObject>(Names.data(), static_cast<int>(Names.size()),
                                                  Type);
}

TEST(DataLists, NumberingAndTypes) {
  TOutputParamObjectList L;
  EXPECT_EQ(L.AddNumbered(List({"a"}, "D")), 1000);
  EXPECT_EQ(L.AddNumbered(List({"a"}, "I")), 1001);
  EXPECT_EQ(L.IndexOfDataListByID(1001), 1);
  EXPECT_EQ(L.FindDataListByID(999), nullptr);
  EXPECT_EQ(L.IndexOfDataListByID(5), -1);

  TOutputParamListObject E(nullptr, 0, "d1d");
  EXPECT_EQ(E.DataType(), dtD1D);
  EXPECT_EQ(E.DataTypeString(), "D1D");
  E.SetDataType("X");
  EXPECT_EQ(E.DataType(), dtUNDEF);
  EXPECT_EQ(E.GetDataType(), "UNDEF");
  EXPECT_EQ(DataTypeCodes.size(), 17u);
  EXPECT_TRUE(IsDataTypeCode("s3d"));
  EXPECT_FALSE(IsDataTypeCode("X"));
}

TEST(DataLists, RefreshAndRead) {
  TModelform M;
  for (const char* N : {"N1", "N2", "W"}) M.AddToOutputDataArrays(N, 0, "0.0", "-");
  M.UpdateOutputDataArray("N1", 2.5);
  M.UpdateOutputDataArray("N2", 3.5);
  M.UpdateOutputDataArray("W", 0.1);
  const int I = M.OutputParameterObjectList.AddNumbered(List({"N1", "n2", "gone"}, "I"));
  const int F = M.OutputParameterObjectList.AddNumbered(List({"W"}, "F"));
  const int D = M.OutputParameterObjectList.AddNumbered(List({"gone", "W"}, "d"));
  M.RefreshOutputParamLists();
  TOutputParamObjectList& L = M.OutputParameterObjectList;

  int Iv[3] = {7, 7, 7};
  EXPECT_FALSE(L.FindDataListByID(I)->GetDataValues(Iv, 2));  // size differs: untouched
  EXPECT_EQ(Iv[0], 7);
  double Dv[3] = {7, 7, 7};
  EXPECT_FALSE(L.FindDataListByID(I)->GetDataValues(Dv, 3));  // another type: untouched
  EXPECT_EQ(Dv[0], 7);
  ASSERT_TRUE(L.FindDataListByID(I)->GetDataValues(Iv, 3));
  EXPECT_EQ(Iv[0], 2);
  EXPECT_EQ(Iv[1], 4);
  EXPECT_EQ(Iv[2], -999);
  float Fv = 0;
  ASSERT_TRUE(L.FindDataListByID(F)->GetDataValues(&Fv, 1));
  EXPECT_EQ(Fv, 0.1f);
  ASSERT_TRUE(L.FindDataListByID(D)->GetDataValues(Dv, 2));
  EXPECT_EQ(Dv[0], -999.0);
  EXPECT_EQ(Dv[1], 0.1);
  EXPECT_EQ(RoundToListInt(-2.5), -2);
  EXPECT_EQ(RoundToListInt(1e300), 2147483647);
}

}  // namespace
}  // namespace vyn
