// Saving the example turbojet as a user does: a copy of the project in a folder of one's own, saved
// in place and then into another folder. The copy keeps naming the same maps and input files
// (relative names made absolute where no relative one reaches them from the new folder) and runs,
// while the file a run writes, named beside the project, stays beside the copy; a save that fails
// leaves the document and the names as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "components/controls/apiinterfacecomp.h"
#include "engineexample.h"
#include "tests/model/outputfixture.h"

namespace vyn::modeltest {
namespace {

namespace fs = std::filesystem;

// The value of the stored field "Frame.Field" of the first component element that has one.
std::string StoredText(const fs::path& Project, const std::string& FieldID) {
  TXmlDocument Doc;
  Doc.LoadFromFile(Project);
  std::string Found;
  std::function<void(TXmlNode)> Walk = [&](TXmlNode N) {
    for (TXmlNode C : N.Elements()) {
      if (!Found.empty()) return;
      if (C.Name() == "INumFld" && C.AttributeByName("ID") == FieldID)
        Found = C.ReadString("Value");
      else
        Walk(C);
    }
  };
  Walk(Doc.Root());
  return Found;
}

struct TUserFolders {
  fs::path Root = fs::temp_directory_path() / ("vyn_saveas_" + std::to_string(::getpid()));
  fs::path Mine = Root / "mine", Other = Root / "other";
  TUserFolders() {
    fs::remove_all(Root);
    fs::create_directories(Mine / "maps");
    fs::create_directories(Other);
    fs::copy_file(std::string(VYN_SOURCE_DIR) + "/examples/turbojet.xml", Mine / "turbojet.xml");
    for (const auto& E : fs::directory_iterator(std::string(VYN_SOURCE_DIR) + "/examples/maps"))
      fs::copy_file(E.path(), Mine / "maps" / E.path().filename());
  }
  ~TUserFolders() { fs::remove_all(Root); }
};

TEST(ProjectSaveAs, IntoAnotherFolderTheCopyNamesTheSameFilesAndRuns) {
  TTableFolders Tables;
  TUserFolders F;
  TScopedHeadlessMessages Msgs;
  engineexample::RegisterEngineClasses();
  const std::string MapField = "Map1ControlFrame.MapFileNameFld";
  {
    TModelform M;
    M.ProjectClock = [] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 250); };
    ASSERT_TRUE(M.OpenProjectFile((F.Mine / "turbojet.xml").string())) << M.LastLoadError;
    // A plain save writes the file that was opened, names unchanged.
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    EXPECT_FALSE(fs::exists(F.Mine / "turbojet.mxl"));
    EXPECT_EQ(StoredText(F.Mine / "turbojet.xml", MapField), "maps/compressor.map");

    // Save As into a folder that does not exist fails and changes nothing.
    const std::string Before = M.ProjectXmlDoc.SaveToString();
    M.OnSelectSaveFile = [&](std::string& Name) {
      Name = (F.Root / "missing" / "copy.xml").string();
      return true;
    };
    EXPECT_FALSE(M.SaveProject(true));
    EXPECT_TRUE(M.ProjectXmlDoc.SaveToString() == Before);
    EXPECT_EQ(M.ProjectFileName, (F.Mine / "turbojet.xml").string());

    M.OnSelectSaveFile = [&](std::string& Name) {
      Name = (F.Mine / ".." / "other" / "copy.xml").string();
      return true;
    };
    ASSERT_TRUE(M.SaveProject(true)) << M.LastSaveError;
    EXPECT_EQ(M.ProjectFileName, (F.Other / "copy.xml").string());
    // The loaded components name the files the same way as the document.
    auto* Api = dynamic_cast<TAPIInterfaceCompForm*>(M.FindVyncompform("API"));
    ASSERT_NE(Api, nullptr);
    EXPECT_EQ(Api->InputFileStringFld().Text(), (F.Mine / "Vyninput.txt").string());
    EXPECT_EQ(Api->OutputFileStringFld().Text(), "Vynoutput.txt");
  }
  const fs::path Copy = F.Other / "copy.xml";
  {
    TXmlDocument Doc;
    Doc.LoadFromFile(Copy);
    EXPECT_EQ(Doc.Root().AttributeByName("ID"), "copy");  // the project is named by its file
  }
  EXPECT_EQ(StoredText(Copy, MapField), (F.Mine / "maps" / "compressor.map").string());
  EXPECT_EQ(StoredText(Copy, "InputFileStringFld"), (F.Mine / "Vyninput.txt").string());
  EXPECT_EQ(StoredText(Copy, "OutputFileStringFld"), "Vynoutput.txt");
  // The file the copy came from is as it was saved.
  EXPECT_EQ(StoredText(F.Mine / "turbojet.xml", MapField), "maps/compressor.map");

  // The copy runs its design point from its own folder.
  TModelform C;
  ASSERT_TRUE(C.OpenProjectFile(Copy.string())) << C.LastLoadError;
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(C.RefModelNode(), "Case", "ID", "DP");
  ASSERT_TRUE(Case && C.SelectXmlNode(Case));
  ASSERT_TRUE(C.CalcDesign("Design Point", false, false, true))
      << C.LastErrorMessage << (Msgs->Messages().empty() ? "" : Msgs->Messages().back().Text);
  // Its API component writes its output file beside the copy, not into the original's folder.
  const TVynXmlNode SS = TModelform::FindXmlTreeNode(C.RefModelNode(), "Case", "ID", "SS");
  ASSERT_TRUE(SS && C.SelectXmlNode(SS));
  auto* Api = dynamic_cast<TAPIInterfaceCompForm*>(C.FindVyncompform("API"));
  ASSERT_NE(Api, nullptr);
  Api->WriteToFileCheckFld().SetChecked(true);
  ASSERT_TRUE(C.CalcSteadyState(false, false))
      << C.LastErrorMessage << (Msgs->Messages().empty() ? "" : Msgs->Messages().back().Text);
  EXPECT_TRUE(fs::exists(F.Other / "Vynoutput.txt"));
  EXPECT_FALSE(fs::exists(F.Mine / "Vynoutput.txt"));
}

}  // namespace
}  // namespace vyn::modeltest
