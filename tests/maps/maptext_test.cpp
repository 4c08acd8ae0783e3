// The text map file format: what the reader accepts and refuses, and write -> read round trips of
// synthetic maps of our own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "map_fixture.h"

namespace vyn::test {
namespace {

// Joins lines with the given line end (the last line gets one too).
std::string Lines(std::initializer_list<const char*> L, const char* Eol = "\r\n") {
  // Each entry becomes one line, so an empty string gives a blank line, which ThreeTables uses to
  // separate tables. An empty list gives an empty text.
  std::string S;
  for (const char* l : L) S += std::string(l) + Eol;
  return S;
}

// A generic two-input map with a 3 x 4 table: x = 1..4, y = 10, 20, 30, z = 100 y + x.
const char* const kSmallMap[] = {
    "99 Small test map",
    "some remark before the Reynolds line",
    "Reynolds: RNI=0.20 f=0.97 RNI=2.00 f=1.00",
    "comment between header and table",
    "Effectiveness",
    "    4.005       1.0 2.0 3.0 4.0",
    "   10.0  1001.0 1002.0 1003.0 1004.0",
    "   20.0  2001.0 2002.0 2003.0 2004.0",
    "   30.0  3001.0 3002.0 3003.0 3004.0",
};

// Builds the whole file text from kSmallMap, with Eol after each line including the last.
// ReynoldsLine, if given, takes the place of the header's Reynolds line; nullptr keeps the one in
// the array.
std::string SmallMap(const char* Eol, const char* ReynoldsLine = nullptr) {
  std::string S;
  for (const char* l : kSmallMap) {
    const bool IsRe = std::string(l).rfind("Reynolds:", 0) == 0;
    S += std::string(IsRe && ReynoldsLine ? ReynoldsLine : l) + Eol;
  }
  return S;
}

// Fixture for files with one table. Read1 and Read2 make a new map per call, so nothing carries
// over from an earlier read except the messages: these gather in Msgs until a test clears it. The
// map is handed back after a failed read too, so that a test can look at the state the reader
// left.
class TTextFormat : public TMapFileTest {
 protected:
  // Reads File as a one-output two-input map with keyword "Effectiveness".
  std::unique_ptr<TMap2in_1out> Read2(const std::string& Text, bool& Ok) {
    // The keyword given here is what the reader looks for in the text. A text without
    // "Effectiveness" is refused with help context 81207, whatever tables it holds.
    auto M = std::make_unique<TMap2in_1out>(TMaptype::mtHX, &Owner,
                                            std::vector<std::string>{"Effectiveness"}, "", "HX map");
    // The map gets a bare file name and the folder it belongs to. The file itself has to be on
    // disk by the time ReadFromTextFile runs, which the next line sees to.
    M->SetPathName("test.map", Dir.string() + "/", false);
    WriteFile("test.map", Text);
    // The argument is no file name: it names the component that the messages quote, as
    // MissingFileAndName checks.
    Ok = M->ReadFromTextFile("Recuperator R1");
    return M;
  }
  std::unique_ptr<TMap1in_1out> Read1(const std::string& Text, bool& Ok) {
    // Same steps as Read2 for a map with one input and one output. This keyword contains blanks
    // and a minus sign, so a test text must hold it exactly in this form.
    auto M = std::make_unique<TMap1in_1out>(TMaptype::mtXY, &Owner,
                                            std::vector<std::string>{"Wc - dPrel"}, "", "Loss map");
    M->SetPathName("loss.map", Dir.string() + "/", false);
    WriteFile("loss.map", Text);
    Ok = M->ReadFromTextFile("Duct D1");
    return M;
  }
  // The maps are given the address of this owner. As a member of the fixture it outlives the maps
  // that the tests hold in local variables.
  TTestOwner Owner;
};

// The same 3 x 4 map must come out for each line end and each spelling of the Reynolds line. A
// lone CR counts as a line end as well.
TEST_F(TTextFormat, LineEndsCommentsAndReynoldsSpellings) {
  struct Case {
    const char* Name;
    const char* Eol;
    const char* Reynolds;  // nullptr: the one of kSmallMap
    // Expected first pair of the Reynolds line. The arrays of the map count from 1, so it is
    // compared with RNI[1] and f_RNI[1].
    double RNI1, f1;
  } Cases[] = {
      {"CR LF", "\r\n", nullptr, 0.2, 0.97},
      {"LF", "\n", nullptr, 0.2, 0.97},
      {"CR", "\r", nullptr, 0.2, 0.97},
      {"no blank after colon", "\r\n", "Reynolds:RNI=0.1 f=0.95 RNI=1 f=1", 0.1, 0.95},
      {"decimal commas", "\n", "Reynolds: RNI=0,1 f=0,95 RNI=1 f=1", 0.1, 0.95},
  };
  for (const auto& C : Cases) {
    // The check for silence below needs an empty list; without this a message of one case would
    // make the following ones fail too.
    Msgs->Clear();
    bool Ok = false;
    auto M = Read2(SmallMap(C.Eol, C.Reynolds), Ok);
    ASSERT_TRUE(Ok) << C.Name;
    EXPECT_TRUE(M->MapLoaded) << C.Name;
    EXPECT_TRUE(Msgs->Messages().empty()) << C.Name;
    // The code and the blank after it are cut off: "99 Small test map" leaves "Small test map".
    EXPECT_EQ(M->Description, "Small test map") << C.Name;
    // Here a decimal comma is read as a point: "RNI=0,1 f=0,95" gives 0.1 and 0.95. Table numbers
    // are stricter, see TabsExponentsAndKeywordAnywhereInTheLine.
    EXPECT_DOUBLE_EQ(M->RNI[1], C.RNI1) << C.Name;
    EXPECT_DOUBLE_EQ(M->f_RNI[1], C.f1) << C.Name;
    ASSERT_EQ(M->Nrows, 3) << C.Name;
    ASSERT_EQ(M->Ncols, 4) << C.Name;
    // The value tells its own place: row 2, column 3 must hold 2003 and row 3, column 2 must hold
    // 3002. Swapped indices or a read shifted by one number would therefore show.
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(M->Ctable1[r][c], 1000.0 * r + c) << C.Name;
    // The last entry of each input array is checked, as it is the first to go wrong when the key
    // number is split badly: 4.005 means 4 - 1 = 3 rows and 5 - 1 = 4 columns.
    EXPECT_EQ(M->Yin[3], 30.0);
    EXPECT_EQ(M->Xin[4], 4.0);
  }
}

// Editors may put a UTF-8 byte-order mark in front of the file: it is no part of the first line.
TEST_F(TTextFormat, ByteOrderMarkInFrontIsNoPartOfTheFirstLine) {
  bool Ok = false;
  // If the three mark bytes stayed in the text, the first line would not start with "99 " and the
  // map would be refused, as it is for the zero-width space in HeaderAndBlockErrors.
  auto M = Read2("\xEF\xBB\xBF" + SmallMap("\r\n"), Ok);
  // On failure the last message is shown as the reason. The test for an empty list comes first
  // because back() must not be called on an empty vector.
  ASSERT_TRUE(Ok) << (Msgs->Messages().empty() ? "" : Msgs->Messages().back().Text);
  EXPECT_EQ(M->Description, "Small test map");
  EXPECT_EQ(M->Ctable1[3][4], 3004.0);
  // The literal is split after the mark on purpose: a hex escape takes in as many hex digits as
  // follow, so "\xBF99" in one piece would be read as a single oversized character.
  auto M1 = Read1(Lines({"\xEF\xBB\xBF" "99 Loss", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Wc - dPrel", "0 0",
                         "1 0.5"}),
                  Ok);
  EXPECT_TRUE(Ok);
  EXPECT_EQ(M1->Description, "Loss");
}

TEST_F(TTextFormat, TabsExponentsAndKeywordAnywhereInTheLine) {
  bool Ok = false;
  // Key 3.003 announces two rows and two columns. Tabs, runs of blanks and leading blanks all
  // separate numbers, and exponents may have one to four digits and a small or capital E.
  auto M = Read2(Lines({"99 \tTabbed title ", "Reynolds: RNI=1E-2 f=9.5E-1 RNI=1 f=1",
                        "# Effectiveness vs. NTU and Cr (keyword inside a line)",
                        "3.003\t1.5E+0000\t2.5e0", "\t-1.0E-0003 \t 0.5\t6E-1", "2 7.00E+0001 8"}),
                 Ok);
  ASSERT_TRUE(Ok);
  // Just one blank after the code is taken off, so the tab that follows it and the blank at the
  // end remain part of the title.
  EXPECT_EQ(M->Description, "\tTabbed title ");  // the rest of line 1, untrimmed
  EXPECT_EQ(M->RNI[1], 0.01);
  EXPECT_EQ(M->f_RNI[1], 0.95);
  EXPECT_EQ(M->Xin[1], 1.5);
  EXPECT_EQ(M->Xin[2], 2.5);
  EXPECT_EQ(M->Yin[1], -0.001);
  EXPECT_EQ(M->Ctable1[1][2], 0.6);
  // Second row, first column: "7.00E+0001" is 70. The row input 2 in front of it goes to Yin, not
  // into the table.
  EXPECT_EQ(M->Ctable1[2][1], 70.0);

  // The keyword match is case-sensitive; a decimal comma is no table number.
  Msgs->Clear();
  // The text is sound but for the small first letter of the keyword, so 81207 (keyword not found)
  // is the one message expected.
  M = Read2(Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "effectiveness", "2.002 1", "1 1"}), Ok);
  EXPECT_FALSE(Ok);
  EXPECT_EQ(HelpContexts(*Msgs), std::vector<int>{81207});
  Msgs->Clear();
  // The comma stands in a table value here, which gives 81214; the Reynolds line would have
  // accepted it.
  M = Read2(Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "2.002 1", "1 0,5"}), Ok);
  EXPECT_FALSE(Ok);
  EXPECT_EQ(HelpContexts(*Msgs), std::vector<int>{81214});
}

TEST_F(TTextFormat, HeaderAndBlockErrors) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<int> Contexts;  // help contexts of the messages, in order
    const char* Fragment;       // in the last message
  } Cases[] = {
      {"code without blank", Lines({"99", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness"}),
       {81205}, "Invalid first line map code string: \"99\""},
      {"code 099", Lines({"099 title", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness"}),
       {81205}, "(should be 99 + space character + map title)"},
      {"blank after =", Lines({"99 t", "Reynolds: RNI= 0.1 f=1 RNI=1 f=1", "Effectiveness"}),
       {81206}, "Invalid Reynolds Index data line\rin Map Text File"},
      {"no Reynolds line", Lines({"99 t", "Effectiveness", "2.002 1", "1 1"}), {81204, 81206},
       "Invalid Reynolds Index data line"},
      {"keyword missing", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Other", "2.002 1", "1 1"}),
       {81207}, "Keyword \"Effectiveness\" not found in \r"},
      {"keyword on the last line", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness"}),
       {81207}, "(invalid map format or wrong type of map)"},
      {"bad key", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "x.y 1 2"}),
       {81213}, "Error opening/reading Map from file:"},
      {"no rows", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "1.003 1 2"}),
       {0}, "Nr of crosstable rows (=0) invalid/wrong map format\r\n\r\n in Map Text File"},
      {"no columns", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "3.001", "1", "2"}),
       {0}, "Nr of crosstable columns (=0) invalid"},
      {"too many rows", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "152.003 1 2"}),
       {0}, "Nr of crosstable rows (=151) exceeds the maximum of 150"},
      {"too many columns", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "2.042 1"}),
       {0}, "Nr of crosstable columns (=41) exceeds the maximum of 40"},
      {"bad value", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "3.003 1 2", "1 5 6", "2 7 x"}),
       {81214}, "Error reading Map Data Row from file:"},
      {"bad row input", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "3.003 1 2", "1 5 6", "y 7 8"}),
       {81215}, "Error reading Map Data Row Block from file:"},
      // What cannot be seen is shown escaped: a zero-width space in front of the code, a control
      // character in a value.
      {"invisible character before the code", Lines({"\xE2\x80\x8B" "99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness"}),
       {81205}, "Invalid first line map code string: \"\\u200B\""},
      {"control character in a value", Lines({"99 t", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Effectiveness", "3.003 1 2", "1 5 6", "2 7 8\x01"}),
       {81214}, "\"8\\x01\" in line 6 is no number"},
      // The end of the file is no number: a short last row is an error, not a row of zeros.
      {"file ends in a row", "99 t\r\nReynolds: RNI=0.1 f=1 RNI=1 f=1\r\nEffectiveness\r\n3.003 1 2\r\n1 5 6\r\n2 7",
       {81214}, "Error reading Map Data Row from file:"},
  };
  for (const auto& C : Cases) {
    Msgs->Clear();
    // Starts as the opposite of the expected result, so the check below depends on what the read
    // returns.
    bool Ok = true;
    auto M = Read2(C.Text, Ok);
    EXPECT_FALSE(Ok) << C.Name;
    EXPECT_FALSE(M->MapLoaded) << C.Name;
    // The whole list is compared, so an extra message fails the case as well as a lacking one.
    // Without a Reynolds line two are expected, 81204 and then 81206.
    EXPECT_EQ(HelpContexts(*Msgs), C.Contexts) << C.Name;
    // Has to stop the test here, because back() in the next check is undefined on an empty list.
    ASSERT_FALSE(Msgs->Messages().empty()) << C.Name;
    EXPECT_NE(Msgs->Messages().back().Text.find(C.Fragment), std::string::npos)
        << C.Name << ": " << Msgs->Messages().back().Text;
    // A refused file must be closed again as well; otherwise it would stay open for as long as the
    // map object lives.
    EXPECT_FALSE(M->F.IsOpen()) << C.Name;
  }
}

// Three ways in which no file can be opened: no name (81202), a name without a file (81210) and a
// folder (81211). Msgs is not cleared between them, so the expected list grows by one context each
// time.
TEST_F(TTextFormat, MissingFileAndName) {
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtHX, &Owner,
                                          std::vector<std::string>{"Effectiveness"}, "", "HX map");
  EXPECT_FALSE(M->ReadFromTextFile("Recuperator R1"));
  // The folder given as second argument is cut from the front of the full path, and the short name
  // is returned. With true as third argument the map is marked as Embedded.
  EXPECT_EQ(M->SetPathName(Dir.string() + "/nothere.map", Dir.string() + "/", true), "nothere.map");
  EXPECT_TRUE(M->Embedded);
  // Set again with false, as for a map kept in a text file, before the read that must report the
  // absent file.
  M->SetPathName("nothere.map", Dir.string() + "/", false);
  EXPECT_FALSE(M->ReadFromTextFile("Recuperator R1"));
  // An ASSERT, since the messages are then taken by index. The two texts are compared in full,
  // line breaks included.
  ASSERT_EQ(HelpContexts(*Msgs), (std::vector<int>{81202, 81210}));
  EXPECT_EQ(Msgs->Messages()[0].Text, "No Map Text File name specified in\r\nRecuperator R1");
  EXPECT_EQ(Msgs->Messages()[1].Text,
            "Map Text File \"nothere.map\" in Recuperator R1 does not exist\r\nUse the \"Open\" button "
            "of the map in the component's form to find the map file.");
  // Something that exists but cannot be read as a file.
  std::filesystem::create_directory(Dir / "folder.map");
  M->SetPathName("folder.map", Dir.string() + "/", false);
  EXPECT_FALSE(M->ReadFromTextFile("Recuperator R1"));
  ASSERT_EQ(HelpContexts(*Msgs), (std::vector<int>{81202, 81210, 81211}));
  // Checks the start of the text just up to the opening quote of the path. That path depends on
  // the test folder, so its end is looked for separately below.
  EXPECT_EQ(Msgs->Messages()[2].Text.rfind(
                "I/O error opening Map Text File \"folder.map\" in Recuperator R1\r\"", 0),
            0u);
  EXPECT_NE(Msgs->Messages()[2].Text.find("folder.map\" is no regular file but a folder"), std::string::npos)
      << Msgs->Messages()[2].Text;
  EXPECT_FALSE(M->MapLoaded);
}

// A name that stands for something that never ends (a device, a FIFO, a link to a huge file) is
// refused at once, naming it; reading it used to go on until memory ran out.
TEST_F(TTextFormat, DevicesFifosAndHugeFilesAreRefusedAtOnce) {
  // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
  // here. A reader that opened the file before looking at its kind would hang this test instead of
  // failing it.
  ASSERT_EQ(::mkfifo((Dir / "pipe.map").c_str(), 0600), 0);
  // 5 shifted left by 30 is 5368709120 bytes, too much for 32 bits, hence the ull.
  std::filesystem::resize_file(WriteFile("huge.bin", ""), 5ull << 30);  // sparse: takes no disk
  // The limit has to be applied to the size of the link's target, while the message must name the
  // link, since C.Name is what is looked for in the text.
  std::filesystem::create_symlink(Dir / "huge.bin", Dir / "huge.map");
  // Starts with a valid map and is stretched with zero bytes to 17 MB, just above the limit of 16
  // MB. Its beginning would read well, so it is the size that must get it refused.
  std::filesystem::resize_file(WriteFile("junk.map", SmallMap("\r\n")), 17u << 20);
  const struct {
    std::string Name, Fragment;
  } Cases[] = {{"/dev/zero", "is no regular file but a character device"},
               {(Dir / "pipe.map").string(), "is no regular file but a FIFO"},
               {(Dir / "huge.map").string(), "holds 5.0 GB, more than such a file can (16 MB at most)"},
               {(Dir / "junk.map").string(), "holds 17 MB, more than such a file can"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Msgs->Clear();
    auto M = std::make_unique<TMap2in_1out>(TMaptype::mtHX, &Owner,
                                            std::vector<std::string>{"Effectiveness"}, "", "HX map");
    // The names are full paths, and /dev/zero lies outside the folder given as second argument.
    M->SetPathName(C.Name, Dir.string() + "/", false);
    EXPECT_FALSE(M->ReadFromTextFile("Recuperator R1"));
    EXPECT_FALSE(M->MapLoaded);
    // 81211 is the context that a folder gets in MissingFileAndName: these names exist but cannot
    // be used as a map file.
    ASSERT_EQ(HelpContexts(*Msgs), std::vector<int>{81211});
    EXPECT_NE(Msgs->Messages()[0].Text.find(C.Fragment), std::string::npos) << Msgs->Messages()[0].Text;
    EXPECT_NE(Msgs->Messages()[0].Text.find(C.Name), std::string::npos) << Msgs->Messages()[0].Text;
  }
}

// Writes texts in the layout of five numbers per line and checks that the key number alone tells
// the reader how many numbers to collect, across line ends.
TEST_F(TTextFormat, KeyNumbersAndFivePerLineLayout) {
  // 11.006: 10 rows, 5 columns; 4.041: 3 rows, 40 columns; 7 columns run over two lines, and
  // anything after the fifth number of a line is ignored.
  auto Build = [](int Rows, int Cols, double Key) {
    std::string S = "99 layout\r\nReynolds: RNI=0.1 f=1 RNI=1 f=1\r\nEffectiveness\r\n";
    // Writes one block: Lead (the key number or a row input) followed by Cols values. The table is
    // one such block for the key and the column inputs, then one per row.
    auto Block = [&](double Lead, auto Value) {
      S += Format("%g", {Lead});
      // Starts at 1 because Lead takes the first of the five places. With 7 columns the first line
      // thus holds Lead and four values, the second the other three.
      int Count = 1;
      for (int c = 1; c <= Cols; ++c) {
        // The line is broken just before a further number is due, so a block that ends with a full
        // line gets no empty line after it. With 40 columns a block has 41 numbers: eight lines of
        // five and a ninth with one.
        if (Count == 5) {
          // The 999 is a readable number in sixth place. If the reader took it, the values after
          // it would shift by one and the comparisons below would fail.
          S += "  999 ignored\r\n";
          Count = 0;
        }
        // %g keeps six significant digits, enough for the longest values here, such as 10.05.
        S += " " + Format("%g", {Value(c)});
        ++Count;
      }
      S += "\r\n";
    };
    Block(Key, [](int c) { return 0.5 * c; });
    for (int r = 1; r <= Rows; ++r) Block(r * 100.0, [r](int c) { return r + 0.01 * c; });
    return S;
  };
  struct Case {
    int Rows, Cols;
    double Key;
  } Cases[] = {{10, 5, 11.006}, {3, 40, 4.041}, {2, 7, 3.008}};
  for (const auto& C : Cases) {
    Msgs->Clear();
    bool Ok = false;
    auto M = Read2(Build(C.Rows, C.Cols, C.Key), Ok);
    ASSERT_TRUE(Ok) << C.Key;
    // The key has to be kept exactly as written, not rebuilt from the counts.
    EXPECT_EQ(M->TableKey, C.Key);
    ASSERT_EQ(M->Nrows, C.Rows) << C.Key;
    ASSERT_EQ(M->Ncols, C.Cols) << C.Key;
    for (int c = 1; c <= C.Cols; ++c) EXPECT_EQ(M->Xin[c], 0.5 * c);
    for (int r = 1; r <= C.Rows; ++r) {
      EXPECT_EQ(M->Yin[r], r * 100.0);
      // Compared with a small tolerance: r + 0.01 * c is a calculated sum and may differ in its
      // last bits from the number read from the text. The inputs above are exact in binary and are
      // compared exactly.
      for (int c = 1; c <= C.Cols; ++c) EXPECT_DOUBLE_EQ(M->Ctable1[r][c], r + 0.01 * c);
    }
  }
}

// A table with one input has no key number, so the reader finds its start and end by the lines
// themselves. Word lines before the first row are skipped, even one with numbers in it such as "Nc
// 0.5 0.6"; after the rows have begun, a blank line or a word line ends the table. At least two
// rows are needed.
TEST_F(TTextFormat, OneInputTables) {
  const char* kHead = "99 Duct loss\r\nReynolds: RNI=0.1 f=1 RNI=1 f=1\r\nWc - dPrel\r\n";
  struct Case {
    const char* Name;
    std::string Body;
    // Also the switch for the checks below: with 0 the read must fail and the map stay unloaded.
    int Rows;  // 0: refused
    std::vector<int> Contexts;
  } Cases[] = {
      {"word lines before the first row", "Wc  dPrel\r\nNc 0.5 0.6\r\n0 0\r\n1 -0.02 note\r\n2 -0.08\r\n", 3, {}},
      {"ends at a blank line", "1 2\r\n3 4\r\n   \r\n5 6\r\n", 2, {}},
      {"ends at a word line", "1 2\r\n3 4\r\nend of table\r\n5 6\r\n", 2, {}},
      {"LF line ends", "1 2\n3 4\n5 6\n", 3, {}},
      {"last row without line end", "1 2\r\n3 4", 2, {}},
      // The end of the file gives no phantom (0, 0) second row.
      {"a single row", "1 2\r\n", 0, {81212}},
      {"a single row at the very end", "1 2", 0, {81212}},
      {"no rows", "just words\r\n", 0, {81212}},
  };
  for (const auto& C : Cases) {
    Msgs->Clear();
    bool Ok = false;
    auto M = Read1(kHead + C.Body, Ok);
    EXPECT_EQ(Ok, C.Rows > 0) << C.Name;
    EXPECT_EQ(M->MapLoaded, C.Rows > 0) << C.Name;
    EXPECT_EQ(HelpContexts(*Msgs), C.Contexts) << C.Name;
    // For a refused table the test makes no demand on Nrows.
    if (C.Rows > 0) {
      EXPECT_EQ(M->Nrows, C.Rows) << C.Name;
    }
  }
  Msgs->Clear();
  bool Ok = false;
  // The conversion to std::string is needed because two plain C strings cannot be joined with +.
  // The values are checked here once; the cases above just count rows.
  auto M = Read1(std::string(kHead) + "0 0\r\n1 -0.02 note\r\n2 -0.08\r\n", Ok);
  ASSERT_TRUE(Ok);
  EXPECT_EQ(M->InC1[2], 1.0);
  // Row 2 is "1 -0.02 note": what follows the second number of a row is ignored.
  EXPECT_EQ(M->OutC1[2], -0.02);
  EXPECT_EQ(M->OutC1[3], -0.08);

  Msgs->Clear();
  std::string Long;
  // 151 rows, one more than the limit of 150.
  for (int k = 1; k <= 151; ++k) Long += std::to_string(k) + " 1\r\n";
  M = Read1(kHead + Long, Ok);
  EXPECT_FALSE(Ok);
  ASSERT_EQ(HelpContexts(*Msgs), std::vector<int>{81212});
  EXPECT_NE(Msgs->Messages()[0].Text.find("more than 150 rows"), std::string::npos);
  Msgs->Clear();
  // Cuts off exactly the last row, "151 1" with its line end, so the same text now has 150 rows
  // and sits right on the limit, where it must be accepted.
  Long.resize(Long.size() - std::string("151 1\r\n").size());
  M = Read1(kHead + Long, Ok);
  EXPECT_TRUE(Ok);
  EXPECT_EQ(M->Nrows, 150);
}

TEST_F(TTextFormat, NumbersWrittenWithoutBlankAndValuesThatAreNotFinite) {
  // Written in fixed fields, a negative number follows the one before it directly; a minus sign
  // right after a digit starts a new number (an exponent's sign does not).
  const char* kHead = "99 Duct loss\r\nReynolds: RNI=0.1 f=1 RNI=1 f=1\r\nWc - dPrel\r\n";
  bool Ok = false;
  // In the third row both rules meet: the minus after "E+0000" follows a digit and starts the
  // second number, while the minus in "E-0001" follows the E and belongs to the exponent. The
  // result is 3 and -0.25.
  auto M = Read1(std::string(kHead) + "1.000-0.500\r\n2.000-3.000\r\n" +
                     " 3.00000000000000E+0000-2.50000000000000E-0001\r\n",
                 Ok);
  ASSERT_TRUE(Ok);
  ASSERT_EQ(M->Nrows, 3);
  EXPECT_EQ(M->InC1[1], 1.0);
  EXPECT_EQ(M->OutC1[1], -0.5);
  EXPECT_EQ(M->OutC1[2], -3.0);
  EXPECT_EQ(M->InC1[3], 3.0);
  EXPECT_EQ(M->OutC1[3], -0.25);
  EXPECT_TRUE(Msgs->Messages().empty());

  // A row that still does not read, or holds a value that is not finite, refuses the map and
  // names the row and its line (the body starts in line 4).
  struct Case {
    const char* Name;
    std::string Body;
    std::string Fragment;
  } Cases[] = {
      {"run-together positive numbers", "1 2\r\n2.0003.000\r\n5 6\r\n", "row 2 (line 5)"},
      {"a row with one number", "1 2\r\n3 4\r\n5\r\n", "row 3 (line 6)"},
      {"nan output", "1 2\r\n3 nan\r\n", "row 2 (line 5) holds a value that is not a finite"},
      {"INF input in the first row", "Wc dP\r\nINF 2\r\n3 4\r\n", "row 1 (line 5)"},
  };
  for (const auto& C : Cases) {
    Msgs->Clear();
    M = Read1(kHead + C.Body, Ok);
    // Ok is shared by the reads of this test and is set anew by each of them, so no reset is
    // needed between cases.
    EXPECT_FALSE(Ok) << C.Name;
    EXPECT_FALSE(M->MapLoaded) << C.Name;
    ASSERT_EQ(HelpContexts(*Msgs), std::vector<int>{81214}) << C.Name;
    EXPECT_NE(Msgs->Messages()[0].Text.find(C.Fragment), std::string::npos)
        << C.Name << ": " << Msgs->Messages()[0].Text;
  }

  // Cross tables: the same rule for the old layout; "nan" or "inf" anywhere refuses the map with
  // the line of the value (the key number stands in line 6).
  std::vector<std::string> L(std::begin(kSmallMap), std::end(kSmallMap));
  L[7] = "   20.0-2001.0-2002.0 2003.0-2004.0";
  std::string Text;
  for (const std::string& l : L) Text += l + "\r\n";
  Msgs->Clear();
  auto M2 = Read2(Text, Ok);
  ASSERT_TRUE(Ok);
  EXPECT_EQ(M2->Yin[2], 20.0);
  EXPECT_EQ(M2->Ctable1[2][1], -2001.0);
  EXPECT_EQ(M2->Ctable1[2][2], -2002.0);
  EXPECT_EQ(M2->Ctable1[2][3], 2003.0);
  EXPECT_EQ(M2->Ctable1[2][4], -2004.0);
  struct Cell {
    std::size_t Line;  // index into kSmallMap
    const char* Replacement;
    int HelpCtx;
    const char* Fragment;
  } Cells[] = {
      {7, "   20.0  2001.0 nan 2003.0 2004.0", 81214, "\"nan\" in line 8 is not a finite number"},
      {8, "   Inf  3001.0 3002.0 3003.0 3004.0", 81215, "\"Inf\" in line 9 is not a finite"},
      {5, "    -INF       1.0 2.0 3.0 4.0", 81213, "\"-INF\" in line 6"},
      {2, "Reynolds: RNI=0.20 f=nan RNI=2.00 f=1.00", 81206, "Invalid Reynolds Index data line"},
  };
  for (const Cell& c : Cells) {
    // A fresh copy for each case, so that the replaced line is the one thing wrong with the text.
    std::vector<std::string> Bad(std::begin(kSmallMap), std::end(kSmallMap));
    Bad[c.Line] = c.Replacement;
    std::string B;
    for (const std::string& l : Bad) B += l + "\r\n";
    Msgs->Clear();
    M2 = Read2(B, Ok);
    EXPECT_FALSE(Ok) << c.Replacement;
    EXPECT_FALSE(M2->MapLoaded) << c.Replacement;
    ASSERT_FALSE(Msgs->Messages().empty()) << c.Replacement;
    // Looks at the last message alone, so this check would allow others before it.
    EXPECT_EQ(Msgs->Messages().back().HelpCtx, c.HelpCtx) << c.Replacement;
    EXPECT_NE(Msgs->Messages().back().Text.find(c.Fragment), std::string::npos)
        << Msgs->Messages().back().Text;
  }
}

// ---- several tables in one file ----

std::string ThreeTables(const std::string& Second) {
  // Second is the complete middle table, keyword line included. The first table has inputs 1, 2
  // and 10, 20 with values 1 to 4, the third the same inputs with values 9 to 6, so a test can
  // tell which table landed where. The line "between tables" must be passed over in the search for
  // "PR".
  return Lines({"99 three", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Wc", "3.003 1 2", "10 1 2", "20 3 4", ""}) +
         Second +
         Lines({"", "between tables", "PR", "3.003 1 2", "10 9 8", "20 7 6"});
}

// Fixture for files with three tables, which one map reads with one set of inputs. The tests
// settle what happens when the tables do not agree on these inputs.
class TSeveralTables : public TMapFileTest {
 protected:
  std::unique_ptr<TMap2in_3out> Read(const std::string& Text, bool& Ok) {
    // The order of the keywords fixes where the tables go: "Wc" to Ctable1, "Eta" to Ctable2 and
    // "PR" to Ctable3.
    auto M = std::make_unique<TMap2in_3out>(TMaptype::mtGen2in2out, &Owner,
                                            std::vector<std::string>{"Wc", "Eta", "PR"}, "", "Map3");
    // Here the map gets the full path that WriteFile returns and an empty folder, unlike in
    // TTextFormat. The expected message in OtherCountsDoNotThrowReadingOutOfStep therefore takes
    // the name from MapFilename.
    M->SetPathName(WriteFile("three.map", Text), "", false);
    Ok = M->ReadFromTextFile("Turbine T1");
    return M;
  }
  TTestOwner Owner;
};

TEST_F(TSeveralTables, ConsistentTablesReadSilently) {
  bool Ok = false;
  auto M = Read(ThreeTables(Lines({"Eta", "3.003 1 2", "10 0.5 0.6", "20 0.7 0.8"})), Ok);
  ASSERT_TRUE(Ok);
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_EQ(M->Ctable2[2][2], 0.8);
  EXPECT_EQ(M->Ctable3[1][1], 9.0);
}

TEST_F(TSeveralTables, OtherInputsWarnOncePerValueAndKeepTheFirst) {
  bool Ok = false;
  auto M = Read(ThreeTables(Lines({"Eta", "3.003 1.5 2.5", "10 0.5 0.6", "25 0.7 0.8"})), Ok);
  ASSERT_TRUE(Ok);
  // 1.5 against 1, 2.5 against 2 and 25 against 20 differ; the row input 10 agrees and gives no
  // message. The third table repeats the inputs of the first and adds none either.
  ASSERT_EQ(Msgs->Messages().size(), 3u);  // two columns, one row
  for (const auto& Msg : Msgs->Messages()) EXPECT_EQ(Msg.Kind, TMsgDlgType::mtWarning);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Column input values different for different crosstables"),
            std::string::npos);
  EXPECT_NE(Msgs->Messages()[2].Text.find("Row input values different"), std::string::npos);
  // The inputs of the first table are kept, although the values of the second were given for 1.5
  // and 25.
  EXPECT_EQ(M->Xin[1], 1.0);
  EXPECT_EQ(M->Yin[2], 20.0);

  // With the project option off, later inputs replace the earlier ones without notice.
  Msgs->Clear();
  // Has to be set before the read, as the warnings arise during it. The next test gets a new
  // fixture and with it a new owner.
  Owner.Warn = false;
  M = Read(ThreeTables(Lines({"Eta", "3.003 1.5 2.5", "10 0.5 0.6", "25 0.7 0.8"})), Ok);
  ASSERT_TRUE(Ok);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TSeveralTables, OtherCountsDoNotThrowReadingOutOfStep) {
  // The second table has 3 rows and 3 columns; the third is read correctly after it.
  bool Ok = false;
  // Key 4.004 means 3 rows and 3 columns. The reader must use up these twelve numbers by the
  // table's own counts, not by the 2 x 2 of the first table, or it would look for "PR" from the
  // wrong place.
  auto M = Read(ThreeTables(Lines({"Eta", "4.004 1 2 3", "10 0.1 0.2 0.3", "20 0.4 0.5 0.6",
                                   "30 0.7 0.8 0.9"})),
                Ok);
  ASSERT_TRUE(Ok);
  ASSERT_EQ(Msgs->Messages().size(), 2u);
  // The number in brackets is the count that stays in force, the 2 rows of the first table.
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Nr of rows different for different crosstables in map Map Text File \"" + M->MapFilename +
                "\" in Turbine T1\r\n\r\nValue for 1st crosstable (2) retained");
  EXPECT_NE(Msgs->Messages()[1].Text.find("Nr of cols different"), std::string::npos);
  EXPECT_EQ(M->Nrows, 2);
  EXPECT_EQ(M->Ncols, 2);
  // The middle value of the row "20 0.4 0.5 0.6". A 2 x 2 filling straight from the number stream
  // would have put another value here.
  EXPECT_EQ(M->Ctable2[2][2], 0.5);
  EXPECT_EQ(M->Ctable3[1][1], 9.0);
  EXPECT_EQ(M->Ctable3[2][2], 6.0);

  // A smaller second table: the cells it lacks take its edge values.
  Msgs->Clear();
  // Key 2.002 is a table of one row and one column. Its 0.5 has to fill the other three cells of
  // the 2 x 2 map, so that no cell is left unset.
  M = Read(ThreeTables(Lines({"Eta", "2.002 1", "10 0.5"})), Ok);
  ASSERT_TRUE(Ok);
  EXPECT_EQ(M->Ctable2[2][2], 0.5);
  EXPECT_EQ(M->Ctable3[2][1], 7.0);
}

TEST_F(TSeveralTables, MissingLaterTableFails) {
  bool Ok = true;
  // The tables for "Wc" and "Eta" are complete, but the search for "PR" runs to the end of the
  // file. Two good tables out of three do not make a loaded map.
  auto M = Read(Lines({"99 two", "Reynolds: RNI=0.1 f=1 RNI=1 f=1", "Wc", "3.003 1 2", "10 1 2", "20 3 4",
                       "", "Eta", "3.003 1 2", "10 1 2", "20 3 4", ""}),
                Ok);
  EXPECT_FALSE(Ok);
  EXPECT_FALSE(M->MapLoaded);
  EXPECT_EQ(HelpContexts(*Msgs), std::vector<int>{81207});
}

// ---- writing ----

TEST_F(TSeveralTables, CompressorStyleRoundTripReproducesEveryValue) {
  // 10 speed lines x 7 beta values; values carry at most five decimals (the format's), span the
  // widths that used to run into each other (>= 100000, <= -10000) and include negatives.
  auto M = std::make_unique<TMap2in_3out>(TMaptype::mtCompressor, &Owner,
                                          std::vector<std::string>{"Wc", "Eta", "PR"}, "", "HPC map");
  // Code and title both carry extra blanks. In the file exactly one blank must stand between them
  // and none at the end, as the check of the first line shows.
  M->MapCodeStr = "99 ";
  M->Description = "  Synthetic HPC map  ";
  M->RNI[1] = 0.001;
  M->f_RNI[1] = 0.935;
  M->RNI[2] = 1.5;
  M->f_RNI[2] = 1.0;
  M->Ncols = 7;
  M->Nrows = 10;
  // Rounds to five decimals as the quotient of a whole number and 100000. Such a quotient is the
  // same double that reading the decimal text gives, which is why the comparisons after the round
  // trip can be exact.
  auto Five = [](double v) { return std::round(v * 1e5) / 1e5; };
  for (int c = 1; c <= 7; ++c) M->Xin[c] = Five(c / 6.0 - 1.0 / 6.0);
  for (int r = 1; r <= 10; ++r) M->Yin[r] = Five(0.5 + 0.05 * r);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 7; ++c) {
      const double n = M->Yin[r], b = M->Xin[c];
      // At full speed and b = 0 this is 120000.00000, twelve characters and so as wide as a whole
      // field of the layout. The -12345.67891 in row 3 of the third table is twelve characters
      // wide too.
      M->Ctable1[r][c] = Five(n * n * (120000.0 - 9000.0 * b));
      M->Ctable2[r][c] = Five(0.86 - 0.3 * (b - 0.5) * (b - 0.5) - 0.2 * (n - 0.9) * (n - 0.9));
      M->Ctable3[r][c] = Five(r == 3 ? -12345.67891 : 1.0 + 25.0 * n * n * (1.0 - 0.4 * b) / 7.0);
    }
  // Set by hand, as a successful read would do, since the arrays were filled directly.
  M->MapLoaded = true;
  const std::string File = (Dir / "hpc.map").string();
  ASSERT_TRUE(M->WriteToTextFile("Compressor HPC", File));
  EXPECT_TRUE(Msgs->Messages().empty());

  const std::string Text = ReadFile(File);
  // The Reynolds numbers are written with at least two decimals and more where needed: 1.50 and
  // 1.00, but 0.001 and 0.935.
  EXPECT_EQ(Text.rfind("99 Synthetic HPC map\r\nReynolds: RNI=0.001 f=0.935 RNI=1.50 f=1.00\r\nWc\r\n", 0), 0u)
      << Text.substr(0, 120);
  // Key 11.008 stands for 10 rows and 7 columns. It counts as one of the five numbers of the line,
  // so four column inputs follow and the other three go to the next line.
  EXPECT_NE(Text.find("    11.00800     0.00000     0.16667     0.33333     0.50000\r\n"), std::string::npos);

  // A second map reads the file, so a value that was not written cannot pass by still being in M.
  auto R = std::make_unique<TMap2in_3out>(TMaptype::mtCompressor, &Owner,
                                          std::vector<std::string>{"Wc", "Eta", "PR"}, "", "HPC map");
  R->SetPathName(File, "", false);
  ASSERT_TRUE(R->ReadFromTextFile("Compressor HPC"));
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_EQ(R->Description, "Synthetic HPC map");
  EXPECT_EQ(R->RNI[1], 0.001);
  EXPECT_EQ(R->f_RNI[1], 0.935);
  EXPECT_EQ(R->RNI[2], 1.5);
  EXPECT_EQ(R->f_RNI[2], 1.0);
  ASSERT_EQ(R->Nrows, 10);
  ASSERT_EQ(R->Ncols, 7);
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(R->Xin[c], M->Xin[c]);
  for (int r = 1; r <= 10; ++r) {
    EXPECT_EQ(R->Yin[r], M->Yin[r]);
    for (int c = 1; c <= 7; ++c) {
      EXPECT_EQ(R->Ctable1[r][c], M->Ctable1[r][c]) << r << "," << c;
      EXPECT_EQ(R->Ctable2[r][c], M->Ctable2[r][c]) << r << "," << c;
      EXPECT_EQ(R->Ctable3[r][c], M->Ctable3[r][c]) << r << "," << c;
    }
  }
}

// Values five decimals do not hold (inputs below 1e-5, values that differ below it, values below
// 5e-6) are written whole and come back as they were; the layout keeps its twelve places.
TEST_F(TTextFormat, CrossTableValuesBeyondFiveDecimalsComeBackWhole) {
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, &Owner, std::vector<std::string>{"Eff"}, "",
                                          "Fine map");
  M->MapCodeStr = "99 ";
  M->Description = "fine";
  M->Ncols = 6;
  M->Nrows = 2;
  // With five decimals 2e-6 would become 0.00000, the same as the input before it, and 1.000001
  // and 1.000004 would both become 1.00000. The last value has more digits than twelve places can
  // hold.
  const double X[] = {0.0, 2e-6, 7.5e-6, 1.000001, 1.000004, 123456.789012345};
  for (int c = 1; c <= 6; ++c) M->Xin[c] = X[c - 1];
  M->Yin[1] = 0.1;
  // Differs from the first row input in the ninth decimal; at five decimals both rows would have
  // the input 0.10000.
  M->Yin[2] = 0.1 + 1e-9;
  const double V[] = {4.9e-6, 1.0 / 3.0, -2.0 / 7.0, 0.86000001, 0.86000004, -12345.678901234567};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 6; ++c) M->Ctable1[r][c] = V[c - 1] * r;
  M->MapLoaded = true;
  const std::string File = (Dir / "fine.map").string();
  ASSERT_TRUE(M->WriteToTextFile("Fine", File));
  const std::string Text = ReadFile(File);
  // The key keeps its five decimals; each number keeps its place, a blank before it.
  EXPECT_NE(Text.find("\r\n     3.00700     0.00000        2E-6      7.5E-6    1.000001\r\n"), std::string::npos)
      << Text;

  auto R = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, &Owner, std::vector<std::string>{"Eff"}, "",
                                          "Fine map");
  R->SetPathName(File, "", false);
  ASSERT_TRUE(R->ReadFromTextFile("Fine"));
  EXPECT_TRUE(Msgs->Messages().empty());
  ASSERT_EQ(R->Ncols, 6);
  ASSERT_EQ(R->Nrows, 2);
  // No tolerance: the written text has to lead back to the very same double.
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(R->Xin[c], M->Xin[c]) << c;
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(R->Yin[r], M->Yin[r]) << r;
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(R->Ctable1[r][c], M->Ctable1[r][c]) << r << "," << c;
  }
}

TEST_F(TTextFormat, OneInputRoundTripKeepsNegativeOutputsApart) {
  auto M = std::make_unique<TMap1in_1out>(TMaptype::mtXY, &Owner,
                                          std::vector<std::string>{"Wc - dPrel"}, "", "Loss map");
  M->MapCodeStr = "99 ";
  M->Description = "loss";
  // The format has 15 significant digits. 0.123456789012345 uses all of them, so it is the
  // sharpest test among these inputs.
  const double In[] = {-2.5, 0.0, 3.75e-7, 0.123456789012345, 1e5};
  const double Out[] = {-0.5, -1.25e-12, -98765.4321, 0.0625, -7.0};
  for (int k = 1; k <= 5; ++k) {
    M->InC1[k] = In[k - 1];
    M->OutC1[k] = Out[k - 1];
  }
  M->Nrows = 5;
  M->MapLoaded = true;
  const std::string File = (Dir / "loss.map").string();
  ASSERT_TRUE(M->WriteToTextFile("Duct D1", File));
  // Checks the first row as text: fourteen decimals, four exponent digits and a blank between the
  // numbers even though the second one is negative.
  EXPECT_NE(ReadFile(File).find("\r\n-2.50000000000000E+0000 -5.00000000000000E-0001\r\n"),
            std::string::npos);

  auto R = std::make_unique<TMap1in_1out>(TMaptype::mtXY, &Owner,
                                          std::vector<std::string>{"Wc - dPrel"}, "", "Loss map");
  R->SetPathName(File, "", false);
  ASSERT_TRUE(R->ReadFromTextFile("Duct D1"));
  ASSERT_EQ(R->Nrows, 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(R->InC1[k], In[k - 1]);
    EXPECT_EQ(R->OutC1[k], Out[k - 1]);
  }
}

TEST_F(TTextFormat, NeverReadMapIsWrittenAsTemplate) {
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtHX, &Owner,
                                          std::vector<std::string>{"Effectiveness"}, "", "HX map");
  const std::string File = (Dir / "new.map").string();
  ASSERT_TRUE(M->WriteToTextFile("HX", File));
  // With no code and no title the first line is a single blank. Key 1.00100 stands for 0 rows and
  // 0 columns, so no rows follow.
  EXPECT_EQ(ReadFile(File),
            " \r\nReynolds: RNI=0.10 f=1.00 RNI=1.00 f=1.00\r\nEffectiveness\r\n     1.00100\r\n\r\n");
  // SetPathName was not called, yet the complaint is about the first line (81205) and not about an
  // absent name (81202): writing has given the map its file name.
  EXPECT_FALSE(M->ReadFromTextFile("HX"));
  EXPECT_EQ(HelpContexts(*Msgs), std::vector<int>{81205});

  Msgs->Clear();
  // Takes away that name again, so that the next call has neither an argument nor a stored name to
  // go by.
  M->MapFilename.clear();
  EXPECT_FALSE(M->WriteToTextFile("HX", ""));  // no name: nothing written, no message
  EXPECT_FALSE(M->WriteToTextFile("HX", (Dir / "no" / "such" / "dir.map").string()));
  // One message for two failed calls: the one without a name stays silent, the one into a folder
  // that does not exist reports that its temporary file could not be created.
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Could not create temp map file:\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vyn::test
