// Settings import: a saved application key, an INI file of values or a damaged settings file is
// read without harm. Whatever it holds, nothing imported lands outside the application key, not
// even after the settings file has been written and read again, and writing a settings file read
// back changes nothing of it: a value written is the value read next, and the others read as they
// did before.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/messages.h"
#include "support/registry.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

std::string Folder;

std::string ReadAll(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// Every line of the settings file that any reader could take for a key (whatever it takes for a
// line break) names the application key or one below it.
void CheckOnlyTheKey(const std::string& Key) {
  const std::string Text = ReadAll(TJzRegistry::UserSettingsFile());
  std::size_t Start = 0;
  while (Start <= Text.size()) {
    std::size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(Start, End - Start);
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      const std::string Path = Line.substr(1, Line.size() - 2);
      VYN_FUZZ_CHECK(Path == Key || Path.rfind(Key + "\\", 0) == 0);
    }
    Start = End + 1;
  }
}

TJzRegistry AppRegistry() {
  TJzRegistry R;
  R.SetCompany("Ynd");
  R.SetApplicName("Vyn");
  R.SetVersion("11");
  return R;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = fuzz::ScratchFolder("vyn-settings-fuzz");
  ::setenv("XDG_CONFIG_HOME", (Folder + "/user").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (Folder + "/machine").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 16384) return 0;
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Bytes = In.Rest();
  std::error_code Ec;
  std::filesystem::remove(TJzRegistry::UserSettingsFile(), Ec);
  const std::string Import = Folder + "/import.txt";
  std::ofstream(Import, std::ios::binary | std::ios::trunc) << Bytes;

  TJzRegistry Reg = AppRegistry();
  const std::string Key = Reg.AppKeyPath();
  switch (Mode % 3) {
    case 0:  // a saved application key loaded back
      Reg.LoadAppKeyFromFile(Import, "");
      CheckOnlyTheKey(Key);
      Reg.WriteInteger("Width", 640);
      CheckOnlyTheKey(Key);
      VYN_FUZZ_CHECK(!Reg.VersionExists("10"));
      break;
    case 1: {  // values of an INI file imported
      const TIniFile Ini(Import);
      const std::vector<std::string> Exclude{"Excluded"};
      Reg.ReadRegValuesFromIniFile("SettingsHKCU", Ini, &Exclude, Mode & 4);
      CheckOnlyTheKey(Key);
      std::vector<std::string> List;
      Reg.GetValueList(List);
      break;
    }
    default: {  // a damaged settings file read, then written twice
      std::filesystem::create_directories(Folder + "/user/vyn", Ec);
      std::ofstream(TJzRegistry::UserSettingsFile(), std::ios::binary | std::ios::trunc) << Bytes;
      // What the other values read, as bytes (a float may be a NaN), and kept by every write.
      const auto Others = [&Reg] {
        std::string R = Reg.ReadString("Name", "\x01none");
        const double Scale = Reg.ReadFloat("Scale", 0);
        R.append(reinterpret_cast<const char*>(&Scale), sizeof Scale);
        unsigned char Buf[16];
        const int N = Reg.ReadBinaryData("Blob", Buf, sizeof Buf);
        return R.append(reinterpret_cast<const char*>(Buf), std::size_t(N));
      };
      const std::string Before = Others();
      (void)Reg.ReadInteger("Width", 0);
      std::vector<std::string> List;
      Reg.GetValueList(List);
      Reg.WriteInteger("Width", 640);
      const std::string Once = ReadAll(TJzRegistry::UserSettingsFile());
      VYN_FUZZ_CHECK(Reg.ReadInteger("Width", 0) == 640);
      VYN_FUZZ_CHECK(Others() == Before);
      Reg.WriteInteger("Width", 640);
      VYN_FUZZ_CHECK(ReadAll(TJzRegistry::UserSettingsFile()) == Once);
      VYN_FUZZ_CHECK(Reg.ReadInteger("Width", 0) == 640);
      break;
    }
  }
  return 0;
}
