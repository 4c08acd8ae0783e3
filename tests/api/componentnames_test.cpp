// Through the library: a project an earlier version saved with a blank or repeated component name
// opens, each component named, the log saying which was renamed, and runs; saved, it opens again
// without a word. A save that would write a file the reader refuses writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "apifixture.h"
#include "model/modelform.h"
#include "model/project/compnames.h"

namespace vyn::apitest {
namespace {

std::string Read(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
  return Text;
}

const TVyncompform* Turbine(const TModelform& M) {
  for (const auto& P : M.ModelBox())
    if (P->Formclassname == "TTurbin") return P->Compform();
  return nullptr;
}

TEST_F(ApiProject, AProjectSavedWithABlankOrRepeatedComponentNameOpensAndRuns) {
  const std::string Example = ExampleWithMaps("turbojet.xml");
  const std::filesystem::path File = Folder / "earlier.xml";
  struct TEarlier {
    const char* Stored;
    const char* Named;
  };
  for (const TEarlier& T : {TEarlier{"", "Turbine"}, TEarlier{"Compressor ", "Compressor1"}}) {
    SCOPED_TRACE("stored \"" + std::string(T.Stored) + "\"");
    // The turbine's element, in the reference model and the case that stores values of it, and
    // the name its form stores, as an earlier version's save wrote them.
    const std::string Form = *T.Stored ? "<Value>" + std::string(T.Stored) + "</Value>" : "<Value />";
    std::ofstream(File, std::ios::binary)
        << Replaced(Replaced(Example, "<TVyncomp ID=\"Turbine\"", "<TVyncomp ID=\"" + std::string(T.Stored) + "\""),
                    "<Value>Turbine</Value>", Form);
    FreeAll();
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    EXPECT_TRUE(Logged("Warning: ")) << "no warning";
    EXPECT_TRUE(Logged("Reference Model: \"" + std::string(T.Stored) + "\" (TTurbin) is now \"" + T.Named + "\""));
    const TModelform& M = *api::TApiLibrary::Started()->Model();
    ASSERT_TRUE(Turbine(M));
    EXPECT_EQ(Turbine(M)->CompNameText(), T.Named);
    EXPECT_EQ(ModelComponentNamesProblem(M), "");
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(RunResultNaNs(), "");
    ASSERT_EQ(SaveModel(0), 1);

    FreeAll();
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    EXPECT_FALSE(Logged("named anew"));
    EXPECT_EQ(Turbine(*api::TApiLibrary::Started()->Model())->CompNameText(), T.Named);
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  }
}

// A component given another's name past the window (the model holds what no window takes): the
// library's save refuses, naming it, and the file stays as it was.
TEST_F(ApiProject, NoLibrarySaveWritesAFileItsReaderRefuses) {
  const std::filesystem::path File = Folder / "turbojet.xml";
  std::ofstream(File, std::ios::binary) << ExampleWithMaps("turbojet.xml");
  const std::string Before = Read(File);
  ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
  TModelform& M = *api::TApiLibrary::Started()->Model();
  M.FindVyncompform("Turbine")->SetCompNameText("Compressor");
  M.SetChangeStatus(true, ctInput);
  EXPECT_EQ(SaveModel(0), 0);
  EXPECT_TRUE(Logged("\"Compressor\"")) << "the component is not named";
  EXPECT_EQ(Read(File), Before);
}

}  // namespace
}  // namespace vyn::apitest
