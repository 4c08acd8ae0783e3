// The open text map file: a forward-only reader (line by line and number by number) and a writer.
//
// Map files come from many hands and editors, so the reader takes CR LF, LF and a lone CR as line
// ends, blanks and tabs as number separators, and never invents a number: reading past the end of
// the file fails instead of giving 0 (which used to add a phantom (0, 0) row to one-input tables).
//
// Numbers were written in fixed fields with nothing between them, so a negative number may follow
// the previous one directly ("2.000-3.000"): a minus sign right after a digit starts a new number.
// A value that reads as a number but is not finite ("nan", "inf") is no map value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vyn {

class TMapTextReader {
 public:
  // Loads the whole file. False with the operating-system error code (0 when there is none) and
  // the reason when it cannot be read: a name that stands for no regular file (a device, a FIFO)
  // or for a file far larger than any map is refused before anything is read.
  bool Open(const std::string& Path, int& ErrorCode, std::string& Problem);
  void Close();
  bool IsOpen() const { return FOpen; }

  // True when nothing is left to read.
  bool Eof() const { return FPos >= FText.size(); }

  // Reads the rest of the current line (without its line end) and moves to the next line.
  // At the end of the file S becomes empty.
  void ReadLine(std::string& S);
  // Skips the rest of the current line and its line end.
  void SkipLine();
  // Skips blanks, tabs and line ends, then reads one token up to the next blank, tab or line end
  // (or a minus sign right after a digit). False when the file ends first, the token is no number
  // ('.' decimal separator) or the number is not finite; the token is consumed either way.
  bool ReadNumber(double& Value);
  // Why the last ReadNumber failed, naming the token and its line ("" after a success).
  std::string LastNumberProblem() const;
  // True when the line at the reading position holds nothing but blanks and tabs, or the file has
  // ended.
  bool AtBlankLine() const;
  // Number (from 1) of the line at the reading position.
  int LineNr() const { return LineNrAt(FPos); }

 private:
  int LineNrAt(std::size_t Pos) const;
  enum class TLastRead { None, Number, NoNumber, NotFinite, EndOfFile };
  std::string FText;
  std::size_t FPos = 0;
  bool FOpen = false;
  TLastRead FLastRead = TLastRead::None;
  std::size_t FLastStart = 0, FLastEnd = 0;
};

// How a line reads as a row of a one-input table (input and output value).
enum class TRowLine {
  Row,         // its first two tokens are finite numbers
  Text,        // it does not begin like a number: a heading, a comment, what follows the table
  Unreadable,  // it begins like a number but its first two tokens are not both numbers
  NotFinite,   // its first two tokens are numbers and one of them is not finite
};
TRowLine ReadRowLine(std::string_view Line, double& First, double& Second);
// First and second token of a line when both are finite numbers.
bool LineStartsWithTwoNumbers(std::string_view Line, double& First, double& Second);

// Reads text that may be UTF-8 or, as older map files are, Windows-1252; returns UTF-8.
std::string MapTextToUtf8(std::string_view Bytes);

class TMapTextWriter {
 public:
  // Starts a new text for Path. Nothing touches the disk until Close, so a failed write keeps the
  // file that was there. False when the folder does not exist.
  bool Create(const std::string& Path);
  // Writes the whole text in one go (temporary file, then rename); false when that failed, with
  // the reason in LastError().
  bool Close();
  bool IsOpen() const { return FOpen; }
  const std::string& LastError() const { return FError; }

  void Write(std::string_view S) { FBuf.append(S); }
  // Lines always end with CR LF, whatever the platform.
  void WriteLn(std::string_view S = {}) {
    FBuf.append(S);
    FBuf.append("\r\n");
  }

 private:
  std::string FPath;
  std::string FBuf;
  std::string FError;
  bool FOpen = false;
};

}  // namespace vyn
