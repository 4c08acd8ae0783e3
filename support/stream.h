// The legacy binary object stream.
//
// Old model files carry every field and form in a binary encoding of form resources: one value-type byte, then the payload, little-endian. TWriter and TReader speak
// exactly that encoding (the kinds fields, forms and the model file use), so that the field form,
// the grids, the legacy model writer and the legacy model reader share one codec.
//
// Floating-point values travel as 80-bit extended precision. Doubles are encoded exactly; an
// extended value read back is rounded to the nearest double (beyond the double range it becomes
// an infinity). 8-bit strings are Windows-1252; text in the program is UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/codepage.h"

namespace vyn {

// Raised for a stream that ends early or holds a value of the wrong kind.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// 80-bit extended precision: sign and 15-bit biased exponent, 64-bit mantissa with an explicit
// integer bit; stored as 8 mantissa bytes then 2 exponent bytes, little-endian.
using TExtended80 = std::array<std::uint8_t, 10>;
TExtended80 DoubleToExtended(double Value);
double ExtendedToDouble(const TExtended80& Bytes);

class TWriter {
 public:
  explicit TWriter(std::ostream& Stream) : FStream(Stream) {}

  void Write(const void* Buf, std::size_t Count);  // raw bytes
  void WriteValue(TValueType Value);
  void WriteSignature();  // "TPF0"
  void WriteListBegin();
  void WriteListEnd();
  // In the smallest of the three integer kinds that holds the value.
  void WriteInteger(std::int32_t Value);
  void WriteBoolean(bool Value);
  void WriteFloat(double Value);  // extended
  void WriteDate(double Value);   // date kind: 8-byte double
  // UTF-16 when its UTF-8 form has at least twice as many bytes as it has 16-bit units (so the
  // empty text too), else UTF-8 when not plain ASCII, else a short or long 8-bit string.
  void WriteString(std::string_view Utf8Text);
  // The names of a component record: a short 8-bit string without type byte (at most 255 bytes;
  // longer text raises EReadError).
  void WriteStr(std::string_view Text);
  // An identifier value (enumeration member names); True, False and nil as their own kinds.
  void WriteIdent(std::string_view Ident);
  // A binary value: 4-byte count, then the bytes.
  void WriteBinary(const void* Buf, std::size_t Count);

 private:
  std::ostream& FStream;
};

class TReader {
 public:
  explicit TReader(std::istream& Stream) : FStream(Stream) {}

  void Read(void* Buf, std::size_t Count);  // raw bytes; EReadError at the end of the stream
  std::uint8_t ReadByte();
  TValueType NextValue();  // the next type byte, not consumed
  TValueType ReadValue();
  bool EndOfList() { return NextValue() == TValueType::vaNull; }
  void ReadSignature();  // EReadError unless "TPF0"
  void ReadListBegin();
  void ReadListEnd();
  std::int32_t ReadInteger();   // any of the three integer kinds
  bool ReadBoolean();
  double ReadFloat();           // extended, double, single or an integer kind
  double ReadDate();
  std::string ReadString();     // any of the four string kinds, as UTF-8
  // True when the next value is one of the four string kinds.
  bool NextIsString();
  // A short 8-bit string without type byte (the names of a component record).
  std::string ReadStr();
  // An identifier value (also True, False, nil and a short string).
  std::string ReadIdent();
  // A binary value; the bytes are read in blocks, so a corrupt count fails at the end of the stream.
  std::string ReadBinary();
  // Reads and drops one value of any kind (lists and collections included).
  void SkipValue();

 private:
  [[noreturn]] void PropValueError();
  static constexpr int MaxSkipDepth = 1000;
  std::istream& FStream;
  int FSkipDepth = 0;
};

// Four raw bytes that mark a place in a legacy stream.
using TStreamCode = std::array<std::uint8_t, 4>;
inline constexpr TStreamCode NullStreamCode{0, 0, 0, 0};

bool StreamCodesEqual(const TStreamCode& A, const TStreamCode& B);
void WriteStreamCode(TWriter& Writer, const TStreamCode& Code);
// Reads four raw bytes and tells whether they equal Code (EReadError at the end of the stream).
bool ReadStreamCode(TReader& Reader, const TStreamCode& Code);
// Reads on until just behind Code. Gives up (false, no message) after more than 100000 bytes or
// more than 1000 bytes of 0xF4; at the end of the stream shows the error "Error reading Stream code
// in" + line break + Context and answers false.
bool SkipStreamUntilCode(TReader& Reader, const TStreamCode& Code, std::string_view Context);

}  // namespace vyn
