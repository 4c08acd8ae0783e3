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
#include "numfields/numfld.h"
#include "numfields/simplefields.h"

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

// The turbine's map option (map or no map) has a choice from its start: a model file holding
// none (-1) or an index beyond its choices opens no model through the library, which
// names the component, the field and the index. Read where nobody collects refusals (the desktop
// program), the field keeps its choice, an error says why, and the fields after it are read on.
// (The index was once taken as it came, none running as "No Map", 99 as the last choice.)
TEST_F(ApiLegacy, AChoiceTheGroupDoesNotOfferIsRefused) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  std::string Bytes;
  {
    TModelform M;
    TVyncompform* PT = PlacePaletteComponent(M, "TTurbin", "PT", 100, 100).Compform();
    ASSERT_TRUE(PT);
    // A field written after the choice, away from its start value.
    auto* Dw = dynamic_cast<TNumFld*>(PT->FindNumFld("dWcperc"));
    ASSERT_TRUE(Dw);
    Dw->SetValue(-5);
    std::ostringstream Out;
    WriteLegacyModel(Out, M, "Vyn 11.5.0.0", {0, 0, 800, 600});
    Bytes = Out.str();
  }
  // The field's name, then its index: one byte after the type of a one-byte integer.
  const std::string Name = "MapOptionsRadioGrpFld";
  const std::size_t Index = Bytes.find(Name) + Name.size() + 1;
  ASSERT_EQ(Bytes.substr(Index - 1, 2), std::string("\x02\x00", 2));
  const std::string File = (Folder / "engine.mdl").string();
  for (const int Stored : {0, -1, -2, 3, 99}) {
    SCOPED_TRACE(Stored);
    Bytes[Index] = static_cast<char>(Stored);
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
    const std::string Named =
        "Map Options = \"" + std::to_string(Stored) + "\" refused (no choice: the field's choices are 0 to ";
    Log.clear();
    EXPECT_EQ(::LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(::ModelLoaded(0, 0), Stored == 0 ? 1 : 0);
    if (Stored != 0) {
      char Why[2048] = "";
      EXPECT_EQ(::GetLastErrorMessage(Why, sizeof Why), 1);
      EXPECT_NE(std::string(Why).find("PT"), std::string::npos) << Why;
      EXPECT_NE(std::string(Why).find(Named), std::string::npos) << Why;
    }

    Log.clear();
    TModelform M;
    ASSERT_TRUE(OpenLegacyModelFile(File, M, "tester"));
    TVyncompform* PT = M.FindVyncompform("PT");
    ASSERT_TRUE(PT);
    auto* Choice = dynamic_cast<TRadioGrpFld*>(PT->FindNumFld(Name));
    ASSERT_TRUE(Choice);
    EXPECT_EQ(Choice->ItemIndex(), 0);
    EXPECT_EQ(dynamic_cast<TNumFld*>(PT->FindNumFld("dWcperc"))->Value(), -5);
    EXPECT_EQ(Logged("Stored value \"" + std::to_string(Stored) + "\" of Map Options in "), Stored != 0);
    EXPECT_EQ(Logged("refused (no choice: the field's choices are 0 to "), Stored != 0);
  }
}

}  // namespace
}  // namespace vyn::apitest
