// The plug-in reads its configuration from the file it is given: whatever that file holds, the
// file is read (no problem is reported for a regular file), gives what the same text read from an
// open stream gives (a byte-order mark in front dropped), and the model file name stays on one line
// of at most 510 characters. A missing file is no configuration; a folder is refused with a reason.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sfunction/sfunconfig.h"
#include "support/codepage.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const std::string Folder = fuzz::ScratchFolder("vyn-sfunconfigfile-fuzz");
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Where = In.Choice() % 8;
  const std::string Bytes = In.Rest();
  const std::string Name = Folder + "/VynAPI.cfg";
  std::error_code Ec;
  std::filesystem::remove_all(Name, Ec);
  if (Where == 6) {  // no file of that name
    const sfun::TSfunConfig C = sfun::ReadConfig(Name.c_str());
    VYN_FUZZ_CHECK(C.Problem.empty() && C.ModelFileName.empty() && C.InputWidth == 0 && C.OutputWidth == 0);
    return 0;
  }
  if (Where == 7) {  // a folder under the name
    std::filesystem::create_directory(Name, Ec);
    const sfun::TSfunConfig C = sfun::ReadConfig(Name.c_str());
    VYN_FUZZ_CHECK(!C.Problem.empty() && C.ModelFileName.empty() && C.InputWidth == 0 && C.OutputWidth == 0);
    std::filesystem::remove_all(Name, Ec);
    return 0;
  }
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;
  const sfun::TSfunConfig C = sfun::ReadConfig(Name.c_str());
  VYN_FUZZ_CHECK(C.Problem.empty());
  const std::string& Model = C.ModelFileName;
  VYN_FUZZ_CHECK(Model.size() <= sfun::CfgModelNameMax);
  VYN_FUZZ_CHECK(Model.find('\0') == std::string::npos && Model.find('\n') == std::string::npos);

  std::string Text(WithoutUtf8Bom(Bytes));
  sfun::TSfunConfig FromStream;
  if (!Text.empty()) {
    std::FILE* F = fmemopen(Text.data(), Text.size(), "r");
    if (!F) return 0;
    FromStream = sfun::ReadConfigFile(F);
    std::fclose(F);
  }
  VYN_FUZZ_CHECK(C.InputWidth == FromStream.InputWidth && C.OutputWidth == FromStream.OutputWidth);
  VYN_FUZZ_CHECK(C.ModelFileName == FromStream.ModelFileName);
  return 0;
}
