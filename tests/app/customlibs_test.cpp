// Custom component libraries: which folders and files count, loading by absolute path with the
// registration function, the palettes docked (the first as a new region, later ones as tabs), and
// the messages of a library without its palette class and of a file that is no library. The
// libraries are built by the tests (tests/common/customlib.cpp).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "app/customlibs.h"
#include "app/mainfrm.h"
#include "tests/app/appfixture.h"

// Built with the address sanitizer (GCC says so by a macro, clang by a feature test).
#if defined(__SANITIZE_ADDRESS__)
#define VYN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYN_TEST_ASAN 1
#endif
#endif

namespace vyn {
namespace {

namespace fs = std::filesystem;
using apptest::Said;
using apptest::TScopedHome;

const fs::path Built = VYN_TEST_CUSTOM_LIB_DIR;

TEST(CustomLibs, FoldersAndFileNames) {
  EXPECT_EQ(CustomLibFolders("/opt/vyn/", " /a/libs ; sub;/opt/vyn;;/a/libs/"),
            (std::vector<std::string>{"/opt/vyn", "/a/libs", "/opt/vyn/sub"}));
  EXPECT_EQ(CustomLibFolders("", "rel;/abs"), std::vector<std::string>{"/abs"});

  TScopedHome Home;
  for (const char* Name : {"abcLIBpk.so", "LIBPk.so", "XLIBPk.so.1", "XLIBPk.BPL", "XLIB.so", "ZZLIBPK.SO"})
    Home.Write(std::string("libs/") + Name, "");
  fs::create_directories(Home.Dir / "libs/DIRLIBPk.so");  // a folder is no library
  const std::vector<TCustomLibFile> Files = FindCustomLibFiles({(Home.Dir / "libs").string(), "/no/such/folder"});
  ASSERT_EQ(Files.size(), 3u);
  EXPECT_EQ(Files[0].FileName, "LIBPk.so");
  EXPECT_EQ(Files[0].FormClassName(), "TLIBForm");
  EXPECT_EQ(Files[1].FileName, "ZZLIBPK.SO");
  EXPECT_EQ(Files[2].NamePart, "abcLIB");
  EXPECT_TRUE(fs::path(Files[2].Path).is_absolute());
  EXPECT_EQ(Files[2].Path, (Home.Dir / "libs/abcLIBpk.so").string());
}

class CustomLibsLoad : public ::testing::Test {
 protected:
  void Copy(const char* Name, const fs::path& To) {
    fs::create_directories(To);
    fs::copy_file(Built / Name, To / Name, fs::copy_options::overwrite_existing);
  }
  TScopedHome Home;
};

TEST_F(CustomLibsLoad, DockedInOrderWithTheirVersions) {
  // Two in the program folder, one in a folder of the setting: the third has no palette class.
  Copy("DEFLIBPk.so", Home.Dir / "prog");
  Copy("ABCLIBPk.so", Home.Dir / "prog");
  Copy("XYZLIBPk.so", Home.Dir / "prog/more");
  Home.Write("prog/BADLIBPk.so", "not a library");
  TMainFrm M;
  M.Reg.WriteString(CustomLibFoldersSetting, "more");
  const std::size_t Standard = M.Palettes.size();
  std::vector<std::pair<std::string, bool>> Docked;
  M.OnMakeDockable = [&](TComplibform& P, bool NewRegion) { Docked.emplace_back(P.Caption, NewRegion); };

  EXPECT_EQ(M.FindAndLoadCustomLibs(), 2);
  EXPECT_EQ(Docked, (std::vector<std::pair<std::string, bool>>{{"ABC library", true}, {"DEF library", false}}));
  ASSERT_EQ(M.Palettes.size(), Standard + 2);
  const TComplibform& Abc = *M.Palettes[Standard];
  EXPECT_EQ(Abc.ClassName(), "TABCLIBForm");
  EXPECT_EQ(Abc.DockTag, CustomLibDockTag);
  EXPECT_TRUE(Abc.Visible);
  EXPECT_EQ(Abc.VersionText, " version 1.2.3.4");  // trimmed
  EXPECT_EQ(M.Palettes[Standard + 1]->VersionText, " version unknown");
  EXPECT_EQ(M.Palettes[0]->DockTag, 0);

  const auto& Msgs = Home.Messages->Messages();
  ASSERT_EQ(Msgs.size(), 2u);
  EXPECT_EQ(Msgs[0].Text,
            "Cannot load custom library package:\r\n\r\n    BADLIBPk.so (version unknown)\r\n\r\n"
            "Check Vyn and library package version nrs. with Ynd");
  EXPECT_EQ(Msgs[0].HelpCtx, 81301);
  EXPECT_EQ(Msgs[0].Kind, TMsgDlgType::mtError);
  EXPECT_EQ(Msgs[1].Text, "Class TXYZLIBForm does not exist in custom library package\r\nXYZLIBPk.so (version 3.0)");
  EXPECT_EQ(Msgs[1].HelpCtx, 81319);
  EXPECT_EQ(Msgs[1].Kind, TMsgDlgType::mtWarning);
  // The library without its class stays loaded.
  EXPECT_NE(::dlopen((Home.Dir / "prog/more/XYZLIBPk.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

  // Loaded again (a second start of the palettes), the keys are taken: refused, nothing docked.
  Docked.clear();
  Home.Messages->Clear();
  EXPECT_EQ(M.FindAndLoadCustomLibs(), 0);
  EXPECT_TRUE(Docked.empty());
  EXPECT_TRUE(Said(*Home.Messages, "GUID not unique for ABC library"));
}

TEST_F(CustomLibsLoad, PaletteWithoutKeyOrUnderTheStandardName) {
  TMainFrm M;
  const std::size_t Before = M.Palettes.size();
  int Docked = 0;
  M.OnMakeDockable = [&](TComplibform&, bool) { ++Docked; };
  auto NoKey = std::make_unique<TComplibform>("NoKeyForm");
  NoKey->Caption = "No key";
  M.MakeDockableinMainForm(std::move(NoKey));
  EXPECT_TRUE(Said(*Home.Messages, "GUID not unique for No key"));
  auto Std = std::make_unique<TComplibform>("YndCompLibForm");
  Std->DockingKeyGUID = "{11111111-2222-3333-4444-555555555555}";
  M.MakeDockableinMainForm(std::move(Std));
  EXPECT_EQ(Docked, 0);
  EXPECT_EQ(M.Palettes.size(), Before);
  EXPECT_EQ(Home.Messages->Messages().size(), 1u);
}

TEST_F(CustomLibsLoad, NoneFromTheLibrarySearchPath) {
  // GHILIBPk.so lies in a folder of this program's library search path, which no setting names.
  TMainFrm M;
  EXPECT_EQ(M.FindAndLoadCustomLibs(), 0);
  EXPECT_TRUE(Home.Messages->Messages().empty());
  EXPECT_EQ(::dlopen("GHILIBPk.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_FALSE(ComplibformRegistry().IsRegistered("TGHILIBForm"));
  // The search path would have found it. (Not under the address sanitizer: its dlopen wrapper
  // makes the lookup on behalf of the sanitizer's own library, whose search path is not ours.)
#if !defined(VYN_TEST_ASAN)
  void* ViaSearch = ::dlopen("GHILIBPk.so", RTLD_LAZY | RTLD_LOCAL);
  EXPECT_NE(ViaSearch, nullptr) << "the test set-up lost its search path";
  if (ViaSearch) ::dlclose(ViaSearch);
#endif
}

}  // namespace
}  // namespace vyn
