#include "support/registry.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/messages.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Points both roots at a fresh temporary folder for each test.
struct RegistryFixture : ::testing::Test {
  fs::path Dir;
  std::string SavedHome, SavedDirs;
  bool HadHome = false, HadDirs = false;
  TJzRegistry Reg;

  void SetUp() override {
    char tmpl[] = "/tmp/vyn-registry-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    if (const char* h = std::getenv("XDG_CONFIG_HOME")) HadHome = true, SavedHome = h;
    if (const char* d = std::getenv("XDG_CONFIG_DIRS")) HadDirs = true, SavedDirs = d;
    ::setenv("XDG_CONFIG_HOME", (Dir / "user").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", ((Dir / "machine").string() + ":/etc/xdg").c_str(), 1);
    Reg.SetCompany("Ynd");
    Reg.SetApplicName("Vyn");
    Reg.SetVersion("11");
  }
  void TearDown() override {
    HadHome ? (void)::setenv("XDG_CONFIG_HOME", SavedHome.c_str(), 1)
            : (void)::unsetenv("XDG_CONFIG_HOME");
    HadDirs ? (void)::setenv("XDG_CONFIG_DIRS", SavedDirs.c_str(), 1)
            : (void)::unsetenv("XDG_CONFIG_DIRS");
    fs::remove_all(Dir);
  }
  TJzRegistry Machine() const {
    TJzRegistry m;
    m.SetCompany("Ynd");
    m.SetApplicName("Vyn");
    m.SetVersion("11");
    m.SetAppRootKey(TRegistryHive::rhLocalMachine);
    return m;
  }
};

TEST_F(RegistryFixture, FilesFollowTheXdgFolders) {
  EXPECT_EQ(TJzRegistry::UserSettingsFile(), (Dir / "user/vyn/registry.ini").string());
  EXPECT_EQ(TJzRegistry::MachineSettingsFile(), (Dir / "machine/vyn/registry.ini").string());
  EXPECT_EQ(Reg.AppKeyPath(), "Software\\Ynd\\Vyn\\11");
  Reg.SetVersion("");
  EXPECT_EQ(Reg.AppKeyPath(), "Software\\Ynd\\Vyn");
}

TEST_F(RegistryFixture, EveryTypeRoundTrips) {
  const unsigned char blob[13] = {0, 1, 2, 0xFF, '=', '\n', 7, 8, 9, 10, 11, 12, 13};
  Reg.WriteString("Caption", "Line one\r\nline \\two\\ = \"three\"\t ");
  Reg.WriteString("Empty", "");
  Reg.WriteInteger("Width", -640);
  Reg.WriteBool("Flag", true);
  Reg.WriteFloat("Scale", 0.1 + 0.2);  // not a short decimal: must come back bit for bit
  Reg.WriteFloat("Tiny", 5e-324);
  Reg.WriteCurrency("Price", 12.3456);
  Reg.WriteDateTime("When", 46000.123456789);
  Reg.WriteDate("Day", 46000);
  Reg.WriteTime("Hour", 0.25);
  Reg.WriteBinaryData("Blob", blob, sizeof blob);
  Reg.WriteString("Odd=Name ", "x");

  TJzRegistry again;  // a second instance reads the file afresh
  again.SetCompany("ynd");  // key paths ignore letter case
  again.SetApplicName("VYN");
  again.SetVersion("11");
  EXPECT_EQ(again.ReadString("caption", ""), "Line one\r\nline \\two\\ = \"three\"\t ");
  EXPECT_EQ(again.ReadString("Empty", "def"), "");
  EXPECT_EQ(again.ReadInteger("Width", 0), -640);
  EXPECT_TRUE(again.ReadBool("Flag", false));
  EXPECT_EQ(again.ReadFloat("Scale", 0), 0.1 + 0.2);
  EXPECT_EQ(again.ReadFloat("Tiny", 0), 5e-324);
  EXPECT_DOUBLE_EQ(again.ReadCurrency("Price", 0), 12.3456);
  EXPECT_EQ(again.ReadDateTime("When", 0), 46000.123456789);
  EXPECT_EQ(again.ReadDate("Day", 0), 46000);
  EXPECT_EQ(again.ReadTime("Hour", 0), 0.25);
  EXPECT_EQ(again.ReadString("Odd=Name ", ""), "x");
  unsigned char buf[32] = {};
  ASSERT_EQ(again.ReadBinaryData("Blob", buf, sizeof buf), 13);
  EXPECT_EQ(std::memcmp(buf, blob, sizeof blob), 0);

  // The file is readable text with the documented kinds.
  const std::string text = ReadAll(TJzRegistry::UserSettingsFile());
  EXPECT_NE(text.find("[Software\\Ynd\\Vyn\\11]\n"), std::string::npos);
  EXPECT_NE(text.find("Width=int:-640\n"), std::string::npos);
  EXPECT_NE(text.find("Day=float:46000\n"), std::string::npos);
  EXPECT_NE(text.find("Blob=bin:000102ff3d0a0708090a0b0c0d\n"), std::string::npos);
  EXPECT_NE(text.find("Odd\\x3dName\\x20=str:x\n"), std::string::npos);
}

TEST_F(RegistryFixture, MissingValuesAndWrongKindsGiveTheDefault) {
  EXPECT_EQ(Reg.ReadInteger("Width", 7), 7);  // no file at all
  Reg.WriteString("Text", "12");
  Reg.WriteInteger("Number", 3);
  EXPECT_EQ(Reg.ReadInteger("Missing", 7), 7);
  EXPECT_EQ(Reg.ReadInteger("Text", 7), 7);
  EXPECT_EQ(Reg.ReadString("Number", "d"), "d");
  EXPECT_EQ(Reg.ReadFloat("Number", 1.5), 1.5);
  EXPECT_EQ(Reg.ReadBool("Text", true), true);
  unsigned char small[4];
  Reg.WriteFloat("Double", 2.0);
  EXPECT_EQ(Reg.ReadBinaryData("Double", small, sizeof small), 0);  // never cut to fit
  EXPECT_EQ(Reg.ReadBinaryData("Number", small, sizeof small), 0);
}

TEST_F(RegistryFixture, DamagedLinesAreIgnoredAndKept) {
  Reg.WriteInteger("Good", 1);
  {
    std::ofstream out(TJzRegistry::UserSettingsFile(), std::ios::app);
    out << "Broken=int:12abc\nno equals sign here\nBad=bin:0g\n";
  }
  EXPECT_EQ(Reg.ReadInteger("Broken", 5), 5);
  EXPECT_EQ(Reg.ReadInteger("Good", 0), 1);
  Reg.WriteInteger("Other", 2);
  const std::string text = ReadAll(TJzRegistry::UserSettingsFile());
  EXPECT_NE(text.find("Broken=int:12abc\n"), std::string::npos);
  EXPECT_NE(text.find("no equals sign here\n"), std::string::npos);
  EXPECT_EQ(Reg.ReadInteger("Other", 0), 2);
}

// An editor that saves the settings file (or an INI file to import) with a byte-order mark in
// front does not hide its first section.
TEST_F(RegistryFixture, AByteOrderMarkInFrontHidesNoSection) {
  fs::create_directories(Dir / "user/vyn");
  {
    std::ofstream out(TJzRegistry::UserSettingsFile(), std::ios::binary);
    out << "\xEF\xBB\xBF[Software\\Ynd\\Vyn\\11]\r\nWidth=int:640\r\n";
  }
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
  Reg.WriteInteger("Height", 480);
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
  EXPECT_EQ(ReadAll(TJzRegistry::UserSettingsFile()).rfind("[Software\\Ynd\\Vyn\\11]", 0), 0u);

  const fs::path iniPath = Dir / "import.ini";
  { std::ofstream(iniPath, std::ios::binary) << "\xEF\xBB\xBF[SettingsHKCU]\nDepth [rdInteger] =3\n"; }
  TIniFile ini(iniPath.string());
  EXPECT_TRUE(ini.SectionExists("SettingsHKCU"));
}

// Whatever an editor left in front of the settings or wherever it put the application's section
// again, the values read are the file's, a value written is the value read next, and writing it
// again changes no byte. Two marks in front hid the section, and the written value went into a new
// section that the next read (now seeing the first one) did not look at; a second section's values
// were never read.
TEST_F(RegistryFixture, AValueWrittenIsTheValueReadWhateverTheFileBeganWith) {
  const std::string Bom = "\xEF\xBB\xBF", Key = "[Software\\Ynd\\Vyn\\11]\n";
  const struct {
    const char* What;
    std::string File;
    std::string Name;  // the Name read before and after the write
  } Cases[] = {
      {"no mark", Key + "Width=int:1\nName=str:Ann\n", "Ann"},
      {"one mark", Bom + Key + "Width=int:1\nName=str:Ann\n", "Ann"},
      {"two marks", Bom + Bom + Key + "Width=int:1\nName=str:Ann\n", "Ann"},
      {"a mark inside is text", Key + "Width=int:1\nName=str:A" + Bom + "nn\n", "A" + Bom + "nn"},
      {"the section twice", Key + "Width=int:1\n[Other]\nName=str:Bob\n[software\\ynd\\vyn\\11]\nName=str:Ann\n",
       "Ann"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    fs::remove_all(Dir / "user");
    fs::create_directories(Dir / "user/vyn");
    std::ofstream(TJzRegistry::UserSettingsFile(), std::ios::binary) << C.File;
    EXPECT_EQ(Reg.ReadInteger("Width", -1), 1);
    EXPECT_EQ(Reg.ReadString("Name", ""), C.Name);
    Reg.WriteInteger("Width", 800);
    const std::string Once = ReadAll(TJzRegistry::UserSettingsFile());
    EXPECT_EQ(Reg.ReadInteger("Width", -1), 800);
    EXPECT_EQ(Reg.ReadString("Name", ""), C.Name);
    Reg.WriteInteger("Width", 800);
    EXPECT_EQ(ReadAll(TJzRegistry::UserSettingsFile()), Once);
    EXPECT_EQ(Once.rfind("[Software\\Ynd\\Vyn\\11]\n", 0), 0u) << "marks in front are dropped";
    EXPECT_EQ(Once.find("[Software", 1), std::string::npos) << "one section for the key";
  }
  // Another key's values stay where they were.
  EXPECT_NE(ReadAll(TJzRegistry::UserSettingsFile()).find("[Other]\nName=str:Bob\n"), std::string::npos);

  // An INI file to import reads its section whole too, whatever is in front of it.
  const fs::path IniPath = Dir / "import.ini";
  std::ofstream(IniPath, std::ios::binary) << Bom + Bom + "[SettingsHKCU]\nDepth [rdInteger] =3\n[SettingsHKCU]\nName [rdString] =Ann\n";
  TIniFile Ini(IniPath.string());
  std::vector<std::string> Lines;
  Ini.ReadSectionValues("SettingsHKCU", Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"Depth [rdInteger] =3", "Name [rdString] =Ann"}));
}

TEST_F(RegistryFixture, WritesLeaveNoTemporaryFilesAndKeepTheFilePrivate) {
  for (int i = 0; i < 5; ++i) Reg.WriteInteger("N" + std::to_string(i), i);
  int files = 0;
  for (const auto& e : fs::directory_iterator(Dir / "user/vyn")) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "registry.ini" || n == "registry.ini.lock") << n;
    ++files;
  }
  EXPECT_EQ(files, 2);
  struct stat st;
  ASSERT_EQ(::stat(TJzRegistry::UserSettingsFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryFixture, FallbackToTheMachineFile) {
  TJzRegistry m = Machine();
  m.WriteString("Policy", "machine");
  m.WriteInteger("Both", 1);
  Reg.WriteInteger("Both", 2);

  EXPECT_EQ(Reg.ReadString("Policy", "none"), "none");  // no fallback unless asked
  Reg.SetRevertHKCUtoHKLMifnotfound(true);
  EXPECT_EQ(Reg.ReadString("Policy", "none"), "machine");
  EXPECT_EQ(Reg.AppRootKey(), TRegistryHive::rhCurrentUser);
  EXPECT_EQ(Reg.ReadInteger("Both", 0), 2);  // the user's own value wins
  EXPECT_FALSE(Reg.ValueExists("Policy"));    // ValueExists never falls back
  EXPECT_TRUE(m.ValueExists("Policy"));
  EXPECT_EQ(m.ReadInteger("Both", 0), 1);
}

TEST_F(RegistryFixture, DeleteAndRename) {
  EXPECT_FALSE(Reg.DeleteValue("Nothing"));
  std::vector<std::string> list;
  EXPECT_TRUE(Reg.GetValueList(list));  // the delete created the key
  EXPECT_TRUE(list.empty());

  Reg.WriteInteger("Old", 5);
  Reg.WriteInteger("Taken", 6);
  Reg.RenameValue("Old", "Taken");  // the new name exists: nothing happens
  EXPECT_EQ(Reg.ReadInteger("Old", 0), 5);
  Reg.RenameValue("old", "New");
  EXPECT_FALSE(Reg.ValueExists("Old"));
  EXPECT_EQ(Reg.ReadInteger("New", 0), 5);
  EXPECT_TRUE(Reg.DeleteValue("NEW"));
  EXPECT_FALSE(Reg.ValueExists("New"));
}

TEST_F(RegistryFixture, ValueListLines) {
  std::vector<std::string> list{"stale"};
  EXPECT_FALSE(Reg.GetValueList(list));  // no key yet
  const unsigned char three[3] = {1, 2, 3};
  Reg.WriteInteger("Width", 640);
  Reg.WriteString("Name", "abc");
  Reg.WriteFloat("Scale", 1.5);
  Reg.WriteBinaryData("Three", three, 3);
  ASSERT_TRUE(Reg.GetValueList(list));
  EXPECT_EQ(list, (std::vector<std::string>{"Width [rdInteger] =640", "Name [rdString] =abc",
                                            "Scale [rdBinary] =1.5",
                                            "Three [rdBinary] =hex:010203"}));
}

TEST_F(RegistryFixture, IniImportOfHandWrittenLines) {
  const fs::path iniPath = Dir / "import.ini";
  {
    std::ofstream out(iniPath);
    out << "[Other]\nWidth [rdInteger] =1\n"
        << "[SettingsHKCU]\n"
        << "Width [rdInteger] =640\n"
        << "My Value [rdString] =abc \n"  // a blank in the name: imported as "My"
        << "Ratio [rdBinary] =2,5\n"
        << "Bad [rdInteger] =x\n"
        << "Blob [rdBinary] =hex:0a0b0c0d0e0f101112\n"
        << "Skipped [rdExpandString] =$HOME\n"
        << "Excluded [rdString] =no\n"
        << "Kept [rdString] =new\n";
  }
  Reg.WriteString("Kept", "old");
  TIniFile ini(iniPath.string());
  const std::vector<std::string> exclude{"excluded"};
  Reg.ReadRegValuesFromIniFile("SettingsHKCU", ini, &exclude, false);
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
  EXPECT_EQ(Reg.ReadString("My", ""), "abc");
  EXPECT_EQ(Reg.ReadFloat("Ratio", 0), 2.5);
  EXPECT_EQ(Reg.ReadInteger("Bad", -1), 0);
  unsigned char buf[16];
  EXPECT_EQ(Reg.ReadBinaryData("Blob", buf, sizeof buf), 9);
  EXPECT_FALSE(Reg.ValueExists("Skipped"));
  EXPECT_FALSE(Reg.ValueExists("Excluded"));
  EXPECT_EQ(Reg.ReadString("Kept", ""), "old");
  Reg.ReadRegValuesFromIniFile("SettingsHKCU", ini, nullptr, true);
  EXPECT_EQ(Reg.ReadString("Kept", ""), "new");
}

TEST_F(RegistryFixture, AnyLineEndingIsOneLineBreakAndNoLineBecomesAKey) {
  // A saved key as another system or editor may have passed it on, with a line naming another
  // version's key inside it. Whatever the line ending, the line reads as a sub-key of the key
  // loaded, and nothing of the file ever reaches version 10, not even after the settings file has
  // been written and read again.
  TScopedHeadlessMessages msgs;
  const std::string file = (Dir / "saved.reg").string();
  auto saved = [](const char* br, const char* br2) {
    return std::string("# saved") + br + "[]" + br + "Width=int:640" + br +
           "[Software\\Ynd\\Vyn\\10]" + br2 + "Evil=int:1" + br;
  };
  for (const std::string& text :
       {saved("\n", "\n"), saved("\r\n", "\r\n"), saved("\r", "\r"), saved("\r\r\n", "\r\r\n"),
        saved("\r\r", "\r\r"), saved("\n\r\r", "\n\r\r"), saved("\n", "\r\r\n"), saved("\r\n", "\r\r")}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ASSERT_TRUE(Reg.LoadAppKeyFromFile(file, "Could not load"));
    EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
    Reg.WriteInteger("Height", 480);  // the settings file read and written once more
    EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
    EXPECT_FALSE(Reg.VersionExists("10"));
    fs::remove(TJzRegistry::UserSettingsFile());
  }
  // The same holds for INI files.
  const fs::path iniPath = Dir / "import.ini";
  std::ofstream(iniPath, std::ios::binary) << "[SettingsHKCU]\r\rWidth [rdInteger] =800\r\r\n"
                                            << "Name [rdString] =abc\r";
  Reg.ReadRegValuesFromIniFile("SettingsHKCU", TIniFile(iniPath.string()), nullptr, true);
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 800);
  EXPECT_EQ(Reg.ReadString("Name", ""), "abc");
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST_F(RegistryFixture, IniImportWritesTheSettingsFileOnce) {
  const fs::path iniPath = Dir / "import.ini";
  {
    std::ofstream out(iniPath);
    out << "[SettingsHKCU]\n";
    for (int i = 0; i < 200; ++i) out << "Value" << i << " [rdInteger] =" << i << "\n";
    out << "Value7 [rdInteger] =-7\n";  // a name given twice: the first one counts
  }
  Reg.WriteInteger("Value3", 33);  // exists: not overwritten
  // Every write of the settings file creates a temporary file and renames it over the file. (The
  // creations are watched too: the kernel folds a run of identical events into one.)
  const int fd = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_GE(::inotify_add_watch(fd, (Dir / "user" / "vyn").c_str(), IN_CREATE | IN_MOVED_TO), 0);
  Reg.ReadRegValuesFromIniFile("SettingsHKCU", TIniFile(iniPath.string()), nullptr, false);
  int writes = 0;
  alignas(inotify_event) char buf[64 * 1024];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if ((e->mask & IN_MOVED_TO) && e->len && std::string(e->name) == "registry.ini") ++writes;
      p += sizeof(inotify_event) + e->len;
    }
  ::close(fd);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Reg.ReadInteger("Value199", -1), 199);
  EXPECT_EQ(Reg.ReadInteger("Value3", -1), 33);
  EXPECT_EQ(Reg.ReadInteger("Value7", -1), 7);
}

TEST_F(RegistryFixture, IniExportWritesSortedTypedKeys) {
  Reg.WriteInteger("Width", 640);
  Reg.WriteString("Alpha", "a=b");
  Reg.WriteInteger("base", 1);  // the order ignores case
  TIniFile ini((Dir / "export.ini").string());
  ASSERT_TRUE(Reg.WriteRegValuesToIniFile("S", ini));
  EXPECT_EQ(ReadAll(Dir / "export.ini"),
            "[S]\nAlpha [rdString] =a=b\nbase [rdInteger] =1\nWidth [rdInteger] =640\n");
  EXPECT_EQ(TIniFile((Dir / "export.ini").string()).ReadString("s", "width [rdInteger]", ""), "640");
}

TEST_F(RegistryFixture, MoveVersionCopiesWithoutOverwriting) {
  Reg.SetVersion("10.1");
  Reg.WriteInteger("Width", 640);
  Reg.WriteString("Both", "old");
  Reg.WriteFloat("Scale", 0.75);
  Reg.SetVersion("11");
  Reg.WriteString("Both", "new");
  EXPECT_TRUE(Reg.VersionExists("10.1"));
  EXPECT_FALSE(Reg.VersionExists("9.0"));
  EXPECT_TRUE(Reg.MoveVersion("10.1"));
  EXPECT_EQ(Reg.Version(), "11");
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
  EXPECT_EQ(Reg.ReadString("Both", ""), "new");
  EXPECT_EQ(Reg.ReadFloat("Scale", 0), 0.75);
  EXPECT_FALSE(Reg.MoveVersion("8.0"));  // nothing to move
  EXPECT_EQ(Reg.Version(), "11");
}

TEST_F(RegistryFixture, MovedSettingsKeepEveryBlankAndDigit) {
  Reg.SetVersion("10.1");
  const double Third = 1.0 / 3.0;
  Reg.WriteString("Padded", "  two blanks before, one after ");
  Reg.WriteFloat("Third", Third);
  Reg.WriteFloat("Tiny", 1.2345678901234567e-300);
  Reg.SetVersion("11");
  ASSERT_TRUE(Reg.MoveVersion("10.1"));
  EXPECT_EQ(Reg.ReadString("Padded", ""), "  two blanks before, one after ");
  EXPECT_EQ(Reg.ReadFloat("Third", 0), Third);
  EXPECT_EQ(Reg.ReadFloat("Tiny", 0), 1.2345678901234567e-300);

  TJzRegistry Old;
  Old.SetCompany("Ynd");
  Old.SetApplicName("OldApp");
  Old.SetVersion("10.0");
  Old.WriteFloat("Third", Third);
  Old.WriteString("Padded", " x ");
  ASSERT_TRUE(Reg.MoveAppName("Vyn2", "OldApp", false));
  EXPECT_EQ(Reg.ReadFloat("Third", 0), Third);
  EXPECT_EQ(Reg.ReadString("Padded", ""), " x ");
}

TEST_F(RegistryFixture, MoveAppNameTakesTheNewestOldVersion) {
  TJzRegistry old;
  old.SetCompany("Ynd");
  old.SetApplicName("OldApp");
  old.SetVersion("10.0");
  old.WriteInteger("Width", 800);
  EXPECT_TRUE(Reg.MoveAppName("Vyn", "OldApp", true));
  EXPECT_EQ(Reg.ApplicName(), "Vyn");
  EXPECT_EQ(Reg.Version(), "11");
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 800);
  Reg.SetVersion("10.0");  // imported under the old version too
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 800);
}

TEST_F(RegistryFixture, SaveAndLoadTheApplicationKey) {
  TScopedHeadlessMessages msgs;
  Reg.WriteInteger("Width", 640);
  Reg.WriteString("Name", "abc");
  const std::string file = (Dir / "saved.reg").string();
  ASSERT_TRUE(Reg.SaveAppKeyToFile(file, "Could not save"));
  Reg.WriteInteger("Width", 1);
  Reg.WriteInteger("Extra", 1);
  ASSERT_TRUE(Reg.LoadAppKeyFromFile(file, "Could not load"));
  EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
  EXPECT_EQ(Reg.ReadString("Name", ""), "abc");
  EXPECT_FALSE(Reg.ValueExists("Extra"));  // the key is replaced, not merged
  EXPECT_TRUE(msgs->Messages().empty());

  // A section named without the leading backslash stays below the key instead of making the
  // sibling key "11Other" (another version's settings).
  std::ofstream(file, std::ios::app) << "[Other]\n";
  ASSERT_TRUE(Reg.LoadAppKeyFromFile(file, "Could not load"));
  EXPECT_FALSE(Reg.VersionExists("11Other"));
  EXPECT_NE(ReadAll(TJzRegistry::UserSettingsFile()).find("Software\\Ynd\\Vyn\\11\\Other]"),
            std::string::npos);

  // A file that is missing, or holds no key (empty, or text of another kind), keeps the key.
  const std::string Empty = (Dir / "empty.reg").string(), Other = (Dir / "other.txt").string();
  std::ofstream(Empty, std::ios::binary);
  std::ofstream(Other, std::ios::binary) << "Width=int:1\n# no section\n";
  for (const std::string& Bad : {(Dir / "missing.reg").string(), Empty, Other}) {
    SCOPED_TRACE(Bad);
    const std::size_t Said = msgs->Messages().size();
    EXPECT_FALSE(Reg.LoadAppKeyFromFile(Bad, "Could not load"));
    ASSERT_EQ(msgs->Messages().size(), Said + 1);
    EXPECT_EQ(msgs->Messages().back().Text, "Could not load");
    EXPECT_EQ(msgs->Messages().back().Kind, TMsgDlgType::mtWarning);
    EXPECT_EQ(Reg.ReadInteger("Width", 0), 640);
    EXPECT_EQ(Reg.ReadString("Name", ""), "abc");
  }
  Reg.SetVersion("99");
  const std::size_t Said = msgs->Messages().size();
  EXPECT_FALSE(Reg.SaveAppKeyToFile(file, ""));  // no such key, no message asked for
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(msgs->Messages().size(), Said);
}

TEST_F(RegistryFixture, VistaHintNamesProgramAndOperation) {
  const std::string h = Reg.VistaHint("de instellingen te bewaren");
  EXPECT_EQ(h.rfind("Voor Windows Vista moet u Vyn\r\n", 0), 0u);
  EXPECT_NE(h.find("om de instellingen te bewaren.\r\n"), std::string::npos);
  EXPECT_NE(h.find("op Vyn icoon en"), std::string::npos);
}

}  // namespace
}  // namespace vyn
