// A report file opened in the report editor (any file the user picks): it opens as lines without
// line breaks, can be searched and paginated, and a save writes a file that opens to the same
// lines (but for a carriage return that ended a line, which the line break takes). A file without
// carriage returns whose text ends its last line is saved as the very bytes it held, a byte-order
// mark in front included.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/output/reporteditor.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

std::string WithoutEndingCr(std::string S) {
  if (!S.empty() && S.back() == '\r') S.pop_back();
  return S;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  static const std::string Folder = fuzz::ScratchFolder("vyn-reportfile-fuzz");
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Bytes = In.Rest();
  const std::string Name = Folder + "/report.txt", Saved = Folder + "/saved.txt";
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;

  std::vector<std::string> Lines{"kept"};
  TReportEditor E(Lines);
  VYN_FUZZ_CHECK(E.PerformFileOpen(Name));
  std::size_t Total = 0;
  for (const std::string& L : E.Lines()) {
    VYN_FUZZ_CHECK(L.find('\n') == std::string::npos);
    Total += L.size() + 1;
  }
  VYN_FUZZ_CHECK(Total <= Bytes.size() + 1);

  const std::string Text = E.Text();
  const std::string What = Bytes.substr(0, Mode % 8);
  if (const auto At = TReportEditor::FindNext(Text, Mode % 5, Mode % 3, What))
    VYN_FUZZ_CHECK(Text.compare(*At, What.size(), What) == 0);
  const TReportPageLayout Pages = PaginateReportLines(int(E.Lines().size()), 96, 96, 1056, 1 + Mode % 40);
  VYN_FUZZ_CHECK(Pages.Lines.size() == E.Lines().size());

  VYN_FUZZ_CHECK(E.SaveToFile(Saved));
  std::vector<std::string> Back;
  TReportEditor Again(Back);
  VYN_FUZZ_CHECK(Again.PerformFileOpen(Saved));
  VYN_FUZZ_CHECK(Again.Lines().size() == E.Lines().size());
  for (std::size_t i = 0; i < Back.size(); ++i) VYN_FUZZ_CHECK(Back[i] == WithoutEndingCr(E.Lines()[i]));
  if (Bytes.find('\r') == std::string::npos && (Bytes.empty() || Bytes.back() == '\n' || Bytes == "\xEF\xBB\xBF")) {
    std::ifstream In(Saved, std::ios::binary);
    const std::string Written((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    VYN_FUZZ_CHECK(Written == Bytes);
  }
  std::filesystem::remove(Name);
  std::filesystem::remove(Saved);
  return 0;
}
