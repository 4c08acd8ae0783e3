// The shared library opening a model file of an older version: converted to a project as the
// desktop program does, or, when refused or read only in part, not loaded at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apifixture.h"
#include "app/legacymodel.h"
#include "model/project/complib.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

// The library with its own project reader (the test model files set aside).
class ApiLegacy : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
  }
};

// A model file of an older version opens as the desktop program opens it: converted to a project
// whose reference model is the model; a file refused or read only in part loads nothing.
TEST_F(ApiLegacy, LoadModelOpensAndConvertsAnOlderModelFile) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  std::string Bytes;
  {
    TModelform M;
    PlacePaletteComponent(M, "TInlet", "Inlet1", 10, 100);
    PlacePaletteComponent(M, "TComprForm", "HPC", 100, 100);
    std::ostringstream Out;
    WriteLegacyModel(Out, M, "Vyn 11.5.0.0", {0, 0, 800, 600});
    Bytes = Out.str();
  }
  const auto Write = [this](const std::string& Name, const std::string& Text) {
    const std::string File = (Folder / Name).string();
    std::ofstream(File, std::ios::binary) << Text;
    return File;
  };
  EXPECT_EQ(::LoadModelAnsi(Write("engine.mdl", Bytes).c_str(), 0, 0), 1);
  ASSERT_EQ(::ModelLoaded(0, 0), 1) << (Log.empty() ? "" : Log.back());
  TModelform& M = *api::TApiLibrary::Started()->Model();
  EXPECT_EQ(M.Nr_of_TVyncomps(), 2);
  ASSERT_TRUE(M.RefModelNode());
  EXPECT_EQ(M.GetFocusedXmlNode(), M.RefModelNode());
  ASSERT_FALSE(M.LogMemo.empty());
  EXPECT_EQ(M.LogMemo.back().rfind("Converted ", 0), 0u);

  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Said;
  };
  std::string Old = Bytes;
  Old.replace(Old.find("11.5.0.0"), 8, "6.9.9.99");
  const std::vector<TCase> Cases = {
      {"version refused", Old, "not valid or invalid file"},
      {"cut off in the option sections", Bytes.substr(0, Bytes.find("####") - 20), "Cannot complete reading Vyn model"},
  };
  for (const TCase& C : Cases) {
    Log.clear();
    const std::string File = Write("damaged.mdl", C.Bytes);
    EXPECT_EQ(::LoadModelAnsi(File.c_str(), 0, 0), 1) << C.Name;
    EXPECT_EQ(::ModelLoaded(0, 0), 0) << C.Name;
    EXPECT_TRUE(Logged(C.Said)) << C.Name;
    EXPECT_TRUE(Logged(File)) << C.Name;
  }
}

}  // namespace
}  // namespace vyn::apitest
