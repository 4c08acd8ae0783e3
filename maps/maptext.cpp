// The text map file format: header with title and Reynolds correction data, keyword search, the
// one-input table and the cross-table blocks of every two-input map.
//
// Files are read strictly forward. Numbers in tables use '.', the Reynolds values of the header
// may use ',' as well. Writing keeps the classic layout (fixed columns, five numbers a line) but
// always leaves a blank between numbers, so that every file we write reads back.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "maps/maphnd.h"
#include "support/codepage.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// A failure that ends reading with "Error opening/reading Map from file:".
class EMapFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};


// Cross-table numbers in the layout's twelve places: "%12.5f" when five decimals hold the value
// exactly, else the shortest text that reads back to it (exponent form where that is shorter),
// right-aligned in the twelve places; a blank always stands in front, so that a number filling
// all of them does not run into the previous one. Values that differ below 1e-5, and values below
// 5e-6, are kept apart and whole.
std::string CrossTableNumber(double V) {
  std::string S = Format("%12.5f", {V});
  double Back = 0.0;
  if (!TryStrToFloat(Trim(S), Back) || Back != V) {
    S = FloatToRoundTripStr(V);
    if (S.size() < 12) S.insert(S.begin(), 12 - S.size(), ' ');
  }
  if (S.empty() || S[0] != ' ') S.insert(S.begin(), ' ');
  return S;
}

// One-input table numbers: " 1.50000000000000E+0000" (a blank or '-', 15 significant digits,
// four exponent digits).
std::string ScientificNumber(double V) {
  std::string S = FloatToStrF(V, TFloatFormat::ffExponent, 15, 4);
  if (S.empty() || S[0] != '-') S.insert(S.begin(), ' ');
  return S;
}

// Reynolds data keep their two-decimal look ("0.10", "1.00") when that reads back to the same
// value, and are written in full otherwise (0.001 must not become 0.00).
std::string ReynoldsNumber(double V) {
  const std::string Short = Format("%.2f", {V});
  double Back = 0.0;
  if (TryStrToFloat(Short, Back) && Back == V) return Short;
  return FloatToRoundTripStr(V);
}

// Value text up to the next blank (all of it when there is none), with '.' or ','.
bool ReynoldsValue(std::string& Rest, const std::string& Name, double& Value) {
  const auto p = Rest.find(Name);
  if (p == std::string::npos) return false;
  Rest.erase(0, p + Name.size());
  const auto Blank = Rest.find(' ');
  const std::string Text = Rest.substr(0, Blank);
  Rest.erase(0, Blank == std::string::npos ? Rest.size() : Blank);
  if (Text.empty()) return false;
  double V = 0.0;
  if (!TryJz_StrToFloat(Text, V) || !std::isfinite(V)) return false;
  Value = V;
  return true;
}

}  // namespace

// ---- header -------------------------------------------------------------------------------------

bool TMap::OpenMap_ReadMapHeader_and_ReynoldsIndexData(const std::string& CompIDstr) {
  MapLoaded = false;
  ErrorStr.clear();
  F.Close();
  if (Trim(MapFilename).empty()) {
    MapError("No Map Text File name specified in\r\n" + CompIDstr, 81202);
    return false;
  }
  IDstring = "Map Text File \"" + MapFilename + "\" in " + CompIDstr;
  const std::string Path = MapFilePath();
  std::error_code Ec;
  if (!std::filesystem::exists(Path, Ec)) {
    MapError(IDstring + " does not exist" + "\r\n" +
                 "Use the \"Open\" button of the map in the component's form to find the map file.",
             81210);
    return false;
  }
  int Code = 0;
  std::string Problem;
  if (!F.Open(Path, Code, Problem)) {
    // A name that stands for a device, a FIFO or a huge file is refused at once, saying so.
    MapError("I/O error opening " + IDstring + "\r" +
                 (Code != 0 ? "Error code=" + std::to_string(Code) : Problem),
             81211);
    return false;
  }
  std::string Line1;
  F.ReadLine(Line1);
  MapCodeStr = Line1.substr(0, std::min<std::size_t>(3, Line1.size()));
  Description = MapTextToUtf8(Line1.substr(MapCodeStr.size()));
  if (MapCodeStr != "99 ") {
    // What the first line holds is shown as it is, invisible characters too.
    MapError("Invalid first line map code string: \"" + VisibleText(MapCodeStr) + "\"" + "\r\n" + "in " +
                 IDstring + "\r" + "(should be 99 + space character + map title)",
             81205);
    F.Close();
    return false;
  }
  if (!ReadReynoldsIndexData()) {
    MapError("Invalid Reynolds Index data line\rin " + IDstring, 81206);
    F.Close();
    return false;
  }
  return true;
}

bool TMap::ReadReynoldsIndexData() {
  bool Found = false;
  do {
    F.ReadLine(Sline);
    Found = Sline.find("Reynolds:") != std::string::npos;
  } while (!Found && !F.Eof());
  // As with every keyword, a Reynolds line that ends the file counts as missing: a map follows it.
  if (F.Eof()) {
    MapError("Keyword \"Reynolds:\" not found in map file " + MapFilename, 81204);
    F.Close();
    return false;
  }
  std::string Rest = Sline.size() > 9 ? Sline.substr(9) : std::string();
  double V[4];
  const char* Names[4] = {"RNI=", "f=", "RNI=", "f="};
  for (int k = 0; k < 4; ++k)
    if (!ReynoldsValue(Rest, Names[k], V[k])) return false;
  RNI[1] = V[0];
  f_RNI[1] = V[1];
  RNI[2] = V[2];
  f_RNI[2] = V[3];
  return true;
}

bool TMap::FindKeyword(const std::string& Keyword) {
  bool Found = false;
  do {
    F.ReadLine(Sline);
    Found = Sline.find(Keyword) != std::string::npos;
  } while (!Found && !F.Eof());
  // A keyword line is always followed by its table, so one that ends the file is not found.
  if (!F.Eof()) return true;
  MapError("Keyword \"" + Keyword + "\" not found in " + "\r" + IDstring + "\r" +
               "(invalid map format or wrong type of map)",
           81207);
  F.Close();
  return false;
}

bool TMap::WriteToTextFile_MapHeader_and_ReynoldsIndexData(const std::string& CompIDstr) {
  (void)CompIDstr;
  if (Trim(MapFilename).empty()) return false;
  if (!Fw.Create(MapFilePath())) {
    MessageDlg(Format("Could not create temp map file:\r\n%s!", {MapFilename}),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  Fw.WriteLn(Format("%s %s", {Trim(MapCodeStr), Trim(Description)}));
  Fw.WriteLn("Reynolds: RNI=" + ReynoldsNumber(RNI[1]) + " f=" + ReynoldsNumber(f_RNI[1]) +
             " RNI=" + ReynoldsNumber(RNI[2]) + " f=" + ReynoldsNumber(f_RNI[2]));
  return true;
}

namespace {

bool CloseWritten(TMap& M, TMapTextWriter& W) {
  if (W.Close()) return true;
  MessageDlg("Error writing map file " + M.MapFilename + ":\r\n" + W.LastError(),
             TMsgDlgType::mtError, mbOK, 0);
  return false;
}

}  // namespace

// ---- one-input table ----------------------------------------------------------------------------

bool TMap1in_1out::ReadFromTextFile(const std::string& CompIDstr) {
  try {
    Nrows = 0;
    if (!OpenMap_ReadMapHeader_and_ReynoldsIndexData(CompIDstr) || !FindKeyword(Keyword1)) {
      F.Close();
      return false;
    }
    // A row that cannot be read refuses the map: taking the rows before it as the whole table
    // would give a map that silently lacks the rest.
    const auto BadRow = [&](int Row, int LineNr, TRowLine How) {
      MapError("Error reading Map Data Row from file:" + MapFilename + "\r\n" + "row " +
                   std::to_string(Row) + " (line " + std::to_string(LineNr) + ") " +
                   (How == TRowLine::NotFinite ? "holds a value that is not a finite number"
                                               : "does not read as two numbers"),
               81214);
      F.Close();
      return false;
    };
    // Lines of words (headings, comments) before the first row are skipped line by line; the
    // first line that begins with two numbers is the first row.
    int k = 0;
    std::string Line;
    double a = 0.0, b = 0.0;
    while (!F.Eof()) {
      const int LineNr = F.LineNr();
      F.ReadLine(Line);
      const TRowLine How = ReadRowLine(Line, a, b);
      if (How == TRowLine::NotFinite) return BadRow(1, LineNr, How);
      if (How == TRowLine::Row) {
        k = 1;
        InC1[1] = a;
        OutC1[1] = b;
        break;
      }
    }
    // Further rows up to the end of the file, an empty or blank line, or a line that is no row
    // (text after the table).
    while (k >= 1 && !F.AtBlankLine()) {
      const int LineNr = F.LineNr();
      F.ReadLine(Line);
      const TRowLine How = ReadRowLine(Line, a, b);
      if (How == TRowLine::Text) break;
      if (How != TRowLine::Row) return BadRow(k + 1, LineNr, How);
      if (k == MaxMapRows) {
        MapError("Error reading map file " + MapFilename + "\r" + "more than " +
                     std::to_string(MaxMapRows) + " rows (the most a table can hold)",
                 81212);
        F.Close();
        return false;
      }
      ++k;
      InC1[k] = a;
      OutC1[k] = b;
    }
    if (k >= 2) {
      Nrows = k;
      F.Close();
      MapLoaded = TableInputsAscend();
      return MapLoaded;
    }
    MapError("Error reading map file " + MapFilename + "\r" + "only " + std::to_string(k) +
                 " valid lines read",
             81212);
    F.Close();
    return false;
  } catch (const std::exception&) {
    MapError("Error opening/reading Map from file:" + MapFilename, 81213);
    F.Close();
    return false;
  }
}

bool TMap1in_1out::WriteToTextFile(const std::string& CompIDstr, const std::string& TmpFileName) {
  MapFilename = TmpFileName;
  if (!WriteToTextFile_MapHeader_and_ReynoldsIndexData(CompIDstr)) return false;
  Fw.WriteLn(Keyword1);
  for (int k = 1; k <= Nrows; ++k)
    Fw.WriteLn(ScientificNumber(InC1[k]) + " " + ScientificNumber(OutC1[k]));
  return CloseWritten(*this, Fw);
}

// ---- cross tables ---------------------------------------------------------------------------------

bool TMap2in_1out::ReadFromTextFile(const std::string& CompIDstr) {
  try {
    Nrows = 0;
    Ncols = 0;
    const bool Ok = OpenMap_ReadMapHeader_and_ReynoldsIndexData(CompIDstr) && ReadAllTables();
    F.Close();
    if (!Ok || !TableInputsAscend()) return false;
    MapLoaded = Nrows > 0;
    return true;
  } catch (const EMapFileError& E) {
    MapError("Error opening/reading Map from file:" + MapFilename + "\r\n" + E.what(), 81213);
    F.Close();
    return false;
  } catch (const std::exception&) {
    MapError("Error opening/reading Map from file:" + MapFilename, 81213);
    F.Close();
    return false;
  }
}

bool TMap2in_1out::WriteToTextFile(const std::string& CompIDstr, const std::string& TmpFileName) {
  MapFilename = TmpFileName;
  if (!WriteToTextFile_MapHeader_and_ReynoldsIndexData(CompIDstr)) return false;
  const bool Ok = WriteAllTables();
  return CloseWritten(*this, Fw) && Ok;
}

bool TMap2in_1out::ReadAllTables() {
  WarnOnReadingInconsistentData = false;
  return ReadCrossTable(Keyword1, 1, Ctable1);
}

bool TMap2in_1out::WriteAllTables() { return WriteCrossTable(Keyword1, Ctable1); }

bool TMap2in_1out::ReadCrossTable(const std::string& Keyword, int crosstablenr,
                                  TCrossTable& Vals) {
  if (!FindKeyword(Keyword)) return false;
  if (!ReadColumnArgumentsBlock(crosstablenr)) return false;
  // Every row block of this table is read by the table's own key, so a table laid out differently
  // from the first one does not throw the reading of what follows out of step.
  const int Rows = FBlockRows, Cols = FBlockCols;
  TColarray RowInputs;
  for (int r = 1; r <= Rows; ++r)
    if (!ReadRowBlock(Cols, RowInputs[r], Vals[r].data())) return false;
  if (WarnOnReadingInconsistentData) {
    for (int r = 1; r <= std::min(Rows, Nrows); ++r)
      if (std::fabs(RowInputs[r] - Yin[r]) > 1e-15)
        MapWarning(Format(
            "Row input values different for different crosstables in map %s\r\n\r\nValues for 1st "
            "crosstable retained",
            {IDstring}));
    // The first table's layout stays; cells this table does not have take its nearest edge value.
    if (Rows != Nrows || Cols != Ncols)
      for (int r = 1; r <= Nrows; ++r)
        for (int c = 1; c <= Ncols; ++c)
          if (r > Rows || c > Cols) Vals[r][c] = Vals[std::min(r, Rows)][std::min(c, Cols)];
  } else {
    for (int r = 1; r <= Rows; ++r) Yin[r] = RowInputs[r];
  }
  return true;
}

bool TMap2in_1out::ReadColumnArgumentsBlock(int crosstablenr) {
  (void)crosstablenr;
  double K = 0.0;
  if (!F.ReadNumber(K))
    throw EMapFileError("cross table key number missing or invalid: " + F.LastNumberProblem());
  TableKey = K;
  // K = (rows + 1) + (columns + 1) / 1000. A key far out of range only has to give counts that
  // the checks below refuse.
  const double Kc = std::isfinite(K) ? std::clamp(K, -1e6, 1e6) : -1.0;
  const double Whole = std::trunc(Kc);
  const int Rows = static_cast<int>(Whole) - 1;
  const int Cols = static_cast<int>(Round((Kc - Whole) * 1000.0)) - 1;
  if (Rows > MaxMapRows) {
    MapError(Format("Nr of crosstable rows (=%d) exceeds the maximum of %d\r\n\r\n in %s.",
                    {Rows, MaxMapRows, IDstring}),
             0);
    return false;
  }
  if (Cols > MaxMapCols) {
    MapError(Format("Nr of crosstable columns (=%d) exceeds the maximum of %d\r\n\r\n in %s.",
                    {Cols, MaxMapCols, IDstring}),
             0);
    return false;
  }
  TRowarray ColInputs;
  if (!ReadRow(std::max(Cols, 0), ColInputs.data())) return false;
  if (WarnOnReadingInconsistentData) {
    if (Rows != Nrows)
      MapWarning(Format(
          "Nr of rows different for different crosstables in map %s\r\n\r\nValue for 1st "
          "crosstable (%d) retained",
          {IDstring, Nrows}));
    if (Cols != Ncols)
      MapWarning(Format(
          "Nr of cols different for different crosstables in map %s\r\n\r\nValue for 1st "
          "crosstable (%d) retained",
          {IDstring, Ncols}));
    for (int c = 1; c <= std::min(Cols, Ncols); ++c)
      if (std::fabs(ColInputs[c] - Xin[c]) > 1e-15)
        MapWarning(Format(
            "Column input values different for different crosstables in map %s\r\n\r\nValues for "
            "1st crosstable retained",
            {IDstring}));
  } else {
    Nrows = Rows;
    Ncols = Cols;
    Xin = ColInputs;
  }
  FBlockRows = Rows;
  FBlockCols = Cols;
  const int BadRows = Nrows <= 0 ? Nrows : Rows <= 0 ? Rows : 1;
  if (BadRows <= 0) {
    MapError(Format("Nr of crosstable rows (=%d) invalid/wrong map format\r\n\r\n in %s.",
                    {BadRows, IDstring}),
             0);
    return false;
  }
  const int BadCols = Ncols <= 0 ? Ncols : Cols <= 0 ? Cols : 1;
  if (BadCols <= 0) {
    MapError(Format("Nr of crosstable columns (=%d) invalid/wrong map format\r\n\r\n in %s.",
                    {BadCols, IDstring}),
             0);
    return false;
  }
  return true;
}

bool TMap2in_1out::ReadRow(int Nvals, double* Vals) {
  // The leading number of the line (key or row input) has been read: five numbers a line.
  int Pos = 2;
  for (int j = 0; j < Nvals; ++j) {
    double V = 0.0;
    if (!F.ReadNumber(V)) {
      MapError("Error reading Map Data Row from file:" + MapFilename + "\r\n" +
                   F.LastNumberProblem(),
               81214);
      F.Close();
      return false;
    }
    Vals[j] = V;
    if (Pos == 5) {
      F.SkipLine();
      Pos = 1;
    } else {
      ++Pos;
    }
  }
  if (Pos != 1) F.SkipLine();
  return true;
}

bool TMap2in_1out::ReadRowBlock(int Nvals, double& ArgValue, double* Vals) {
  double V = 0.0;
  if (!F.ReadNumber(V)) {
    MapError("Error reading Map Data Row Block from file:" + MapFilename + "\r\n" +
                 F.LastNumberProblem(),
             81215);
    F.Close();
    return false;
  }
  ArgValue = V;
  return ReadRow(Nvals, Vals);
}

namespace {

// The leading number (a key or a row input), then the values, five numbers a line; a line end
// closes the element. Every key, (rows + 1) + (columns + 1) / 1000, reads back exactly from its
// five decimals.
void WriteNumberBlock(TMapTextWriter& W, double Lead, const double* Vals, int N) {
  W.Write(CrossTableNumber(Lead));
  int Count = 1;
  for (int j = 0; j < N; ++j) {
    if (Count == 5) {
      W.WriteLn();
      Count = 0;
    }
    W.Write(CrossTableNumber(Vals[j]));
    ++Count;
  }
  W.WriteLn();
}

}  // namespace

bool TMap2in_1out::WriteCrossTable(const std::string& Keyword, const TCrossTable& Vals) {
  Fw.WriteLn(Keyword);
  if (!WriteColumnArgumentsBlock()) return false;
  for (int r = 1; r <= Nrows; ++r)
    if (!WriteRowBlock(Ncols, Yin[r], Vals[r].data())) return false;
  Fw.WriteLn();
  return true;
}

bool TMap2in_1out::WriteColumnArgumentsBlock() {
  WriteNumberBlock(Fw, (Nrows + 1) + (Ncols + 1) / 1000.0, Xin.data(), Ncols);
  return true;
}

bool TMap2in_1out::WriteRowBlock(int Nvals, double ArgValue, const double* Vals) {
  WriteNumberBlock(Fw, ArgValue, Vals, Nvals);
  return true;
}

// ---- several outputs ------------------------------------------------------------------------------

bool TMap2in_2out::ReadAllTables() {
  if (!TMap2in_1out::ReadAllTables()) return false;
  WarnOnReadingInconsistentData = OwnerWarnsOnInconsistentData();
  return ReadCrossTable(Keyword2, 2, Ctable2);
}

bool TMap2in_2out::WriteAllTables() {
  return TMap2in_1out::WriteAllTables() && WriteCrossTable(Keyword2, Ctable2);
}

bool TMap2in_3out::ReadAllTables() {
  if (!TMap2in_2out::ReadAllTables()) return false;
  WarnOnReadingInconsistentData = OwnerWarnsOnInconsistentData();
  return ReadCrossTable(Keyword3, 3, Ctable3);
}

bool TMap2in_3out::WriteAllTables() {
  return TMap2in_2out::WriteAllTables() && WriteCrossTable(Keyword3, Ctable3);
}

}  // namespace vyn
