/*
 * Encodes and decodes typed values of the binary object stream over a borrowed standard stream.
 * Output funnels through TWriter::Write, with PutLE laying out the integers; input is taken
 * through TReader::Read, with GetLE reassembling them, and only NextValue looks ahead without
 * consuming. A value is a type byte followed by its payload, so reads must follow the order of the
 * writes, and a list must be closed by the vaNull byte that EndOfList peeks for. Failures surface
 * as EReadError, which SkipStreamUntilCode alone turns into a message and a false result.
 */
#include "support/stream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "support/messages.h"

namespace vyn {

// ---- 80-bit extended ----------------------------------------------------------------------------

TExtended80 DoubleToExtended(double Value) {
  std::uint64_t Bits;
  std::memcpy(&Bits, &Value, 8);
  const std::uint16_t Sign = (Bits >> 63) ? 0x8000 : 0;
  const int E = int((Bits >> 52) & 0x7FF);
  const std::uint64_t M = Bits & ((std::uint64_t(1) << 52) - 1);
  std::uint16_t Exp = 0;
  std::uint64_t Mant = 0;
  if (E == 0x7FF) {
    Exp = 0x7FFF;
    // The extended format stores the integer bit explicitly at bit 63, so the 52 fraction bits
    // move up by 11 to sit right below it.
    Mant = (std::uint64_t(1) << 63) | (M << 11);
    if (M != 0) Mant |= std::uint64_t(1) << 62;  // keep NaNs quiet
  } else if (E != 0) {
    Exp = std::uint16_t(E - 1023 + 16383);
    Mant = (std::uint64_t(1) << 63) | (M << 11);
  } else if (M != 0) {
    // A subnormal double is a normal extended number.
    int Top = 63 - __builtin_clzll(M);
    // A subnormal is M * 2^-1074, so its leading bit Top weighs 2^(Top - 1074). For M = 1, Top is
    // 0, the exponent field is 15309 and the mantissa shifts up to bit 63.
    Exp = std::uint16_t(Top - 1074 + 16383);
    Mant = M << (63 - Top);
  }
  Exp |= Sign;
  TExtended80 R;
  for (int i = 0; i < 8; ++i) R[i] = std::uint8_t(Mant >> (8 * i));
  R[8] = std::uint8_t(Exp);
  R[9] = std::uint8_t(Exp >> 8);
  return R;
}

namespace {
// Mant / 2^Shift rounded to nearest, ties to even (1 <= Shift <= 64).
std::uint64_t RoundShift(std::uint64_t Mant, int Shift) {
  // 128 bits are needed because Shift may be 64, and shifting a 64-bit value that far is
  // undefined.
  unsigned __int128 Full = Mant;
  std::uint64_t Q = std::uint64_t(Full >> Shift);
  unsigned __int128 Rem = Full - (static_cast<unsigned __int128>(Q) << Shift);
  unsigned __int128 Half = static_cast<unsigned __int128>(1) << (Shift - 1);
  // On an exact tie the quotient goes to the even neighbour: 3 shifted by 1 gives 2 (from 1.5),
  // and 5 shifted by 1 also gives 2 (from 2.5).
  if (Rem > Half || (Rem == Half && (Q & 1))) ++Q;
  return Q;
}
}  // namespace

double ExtendedToDouble(const TExtended80& B) {
  std::uint64_t Mant = 0;
  for (int i = 0; i < 8; ++i) Mant |= std::uint64_t(B[i]) << (8 * i);
  const std::uint16_t SE = std::uint16_t(B[8] | (B[9] << 8));
  const bool Negative = SE & 0x8000;
  const int Exp = SE & 0x7FFF;
  const double SignF = Negative ? -1.0 : 1.0;
  if (Exp == 0x7FFF) {
    // The shift drops the explicit integer bit, so only the fraction decides between infinity and
    // NaN.
    if ((Mant << 1) == 0) return SignF * std::numeric_limits<double>::infinity();
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), SignF);
  }
  // Zero must leave here, since __builtin_clzll is undefined for 0 below.
  if (Mant == 0) return Negative ? -0.0 : 0.0;
  // Value = Mant * 2^E2; normalise so that the top bit of Mant is set.
  int E2 = (Exp == 0 ? 1 : Exp) - 16383 - 63;
  int Lead = __builtin_clzll(Mant);
  Mant <<= Lead;
  E2 -= Lead;
  const int U = E2 + 63;  // unbiased exponent of the leading bit
  std::uint64_t Bits;
  if (U > 1023) {
    Bits = std::uint64_t(0x7FF) << 52;
  } else if (U >= -1022) {
    // Dropping 11 of the 64 bits leaves the 53 significant bits of a double, hidden bit included.
    std::uint64_t M = RoundShift(Mant, 11);  // 2^52 .. 2^53
    // Adding the significand with its hidden bit carries a rounding overflow into the exponent.
    Bits = (std::uint64_t(U + 1022) << 52) + M;
    if ((Bits >> 52) >= 0x7FF) Bits = std::uint64_t(0x7FF) << 52;
  } else {
    // Subnormals count in units of 2^-1074, so Mant * 2^E2 is shifted down to that unit. At U =
    // -1023, E2 is -1086 and the shift is 12. Rounding up to 2^52 gives the bit pattern of the
    // smallest normal double without extra handling.
    const int Shift = -(E2 + 1074);
    // Beyond 64 the value is below half of the smallest subnormal and rounds to zero; a shift of
    // exactly 64 can still round up to 1.
    Bits = Shift > 64 ? 0 : RoundShift(Mant, Shift);
  }
  if (Negative) Bits |= std::uint64_t(1) << 63;
  double R;
  std::memcpy(&R, &Bits, 8);
  return R;
}

// ---- TWriter ------------------------------------------------------------------------------------

namespace {
// Emits the low Bytes bytes, lowest first, independent of the host's byte order. Bytes must not
// exceed 8, the size of the buffer.
template <class T>
void PutLE(TWriter& W, T V, int Bytes) {
  std::uint8_t B[8];
  for (int i = 0; i < Bytes; ++i) B[i] = std::uint8_t(std::uint64_t(V) >> (8 * i));
  W.Write(B, std::size_t(Bytes));
}
}  // namespace

void TWriter::Write(const void* Buf, std::size_t Count) {
  FStream.write(static_cast<const char*>(Buf), std::streamsize(Count));
  // Write failures raise the same exception class as read failures, so one handler catches both.
  if (!FStream) throw EReadError("Stream write error");
}

void TWriter::WriteValue(TValueType Value) {
  std::uint8_t B = std::uint8_t(Value);
  Write(&B, 1);
}

void TWriter::WriteSignature() { Write("TPF0", 4); }
void TWriter::WriteListBegin() { WriteValue(TValueType::vaList); }
void TWriter::WriteListEnd() { WriteValue(TValueType::vaNull); }

// The ranges are signed because ReadInteger sign-extends the payload. 200 therefore does not fit
// vaInt8 and is written as type 3 with bytes C8 00, while -2 is type 2 with byte FE.
void TWriter::WriteInteger(std::int32_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(TValueType::vaInt8);
    PutLE(*this, std::uint32_t(Value), 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(TValueType::vaInt16);
    PutLE(*this, std::uint32_t(Value), 2);
  } else {
    WriteValue(TValueType::vaInt32);
    PutLE(*this, std::uint32_t(Value), 4);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteFloat(double Value) {
  WriteValue(TValueType::vaExtended);
  TExtended80 E = DoubleToExtended(Value);
  Write(E.data(), E.size());
}

void TWriter::WriteDate(double Value) {
  WriteValue(TValueType::vaDate);
  std::uint64_t Bits;
  std::memcpy(&Bits, &Value, 8);
  PutLE(*this, Bits, 8);
}

// The size test compares UTF-8 bytes with 16-bit units. "é" has 2 bytes and 1 unit, so 2 >= 2
// selects vaWString; "né" has 3 bytes and 2 units, so 3 < 4 leads to vaUTF8String.
void TWriter::WriteString(std::string_view Utf8Text) {
  std::u16string W = Utf8ToUtf16(Utf8Text);
  if (Utf8Text.size() >= 2 * W.size()) {
    WriteValue(TValueType::vaWString);
    // The count is in 16-bit units, not bytes; ReadString and SkipValue rely on that.
    PutLE(*this, std::uint32_t(W.size()), 4);
    for (char16_t c : W) PutLE(*this, std::uint32_t(c), 2);
    return;
  }
  // The 8-bit kinds are decoded as Windows-1252 by ReadString, which agrees with UTF-8 only for
  // ASCII. Any byte from 0x80 up must therefore go out as vaUTF8String.
  bool Ascii = true;
  for (char c : Utf8Text)
    if ((unsigned char)c >= 0x80) Ascii = false;
  if (!Ascii) {
    WriteValue(TValueType::vaUTF8String);
    PutLE(*this, std::uint32_t(Utf8Text.size()), 4);
  } else if (Utf8Text.size() < 256) {
    WriteValue(TValueType::vaString);
    PutLE(*this, std::uint32_t(Utf8Text.size()), 1);
  } else {
    WriteValue(TValueType::vaLString);
    PutLE(*this, std::uint32_t(Utf8Text.size()), 4);
  }
  Write(Utf8Text.data(), Utf8Text.size());
}

void TWriter::WriteStr(std::string_view Text) {
  // Checked before anything is written, because the length byte would otherwise keep only the low
  // 8 bits of the size.
  if (Text.size() > 255) throw EReadError("Name too long for the stream: " + std::string(Text.substr(0, 40)) + "...");
  PutLE(*this, std::uint32_t(Text.size()), 1);
  Write(Text.data(), Text.size());
}

// The match is case-sensitive: "True" becomes a bare type byte, while "true" is stored as an
// ordinary vaIdent name.
void TWriter::WriteIdent(std::string_view Ident) {
  if (Ident == "False") return WriteValue(TValueType::vaFalse);
  if (Ident == "True") return WriteValue(TValueType::vaTrue);
  if (Ident == "nil") return WriteValue(TValueType::vaNil);
  WriteValue(TValueType::vaIdent);
  WriteStr(Ident);
}

void TWriter::WriteBinary(const void* Buf, std::size_t Count) {
  if (Count > 0x7FFFFFFF) throw EReadError("Binary value too long for the stream");
  WriteValue(TValueType::vaBinary);
  PutLE(*this, std::uint32_t(Count), 4);
  Write(Buf, Count);
}

// ---- TReader ------------------------------------------------------------------------------------

namespace {
// The result is zero-extended, so a caller that expects a signed number must narrow it to the
// signed type of the same width first. Bytes must not exceed 8.
std::uint64_t GetLE(TReader& R, int Bytes) {
  std::uint8_t B[8];
  R.Read(B, std::size_t(Bytes));
  std::uint64_t V = 0;
  for (int i = 0; i < Bytes; ++i) V |= std::uint64_t(B[i]) << (8 * i);
  return V;
}
}  // namespace

namespace {
// Reads N bytes in blocks so that a corrupt count fails at the end of the stream instead of
// allocating gigabytes up front.
std::string ReadBlocks(TReader& R, std::size_t N) {
  std::string S;
  // This caps only the first allocation, not the length: the string grows past 65536 as blocks
  // really arrive.
  S.reserve(N < 65536 ? N : 65536);
  char Buf[4096];
  while (N > 0) {
    std::size_t Step = N < sizeof Buf ? N : sizeof Buf;
    R.Read(Buf, Step);
    S.append(Buf, Step);
    N -= Step;
  }
  return S;
}
}  // namespace

void TReader::Read(void* Buf, std::size_t Count) {
  if (Count == 0) return;
  FStream.read(static_cast<char*>(Buf), std::streamsize(Count));
  // A short read may already have filled part of Buf, so its contents must not be used after the
  // exception.
  if (std::size_t(FStream.gcount()) != Count) throw EReadError("Stream read error");
}

std::uint8_t TReader::ReadByte() {
  std::uint8_t B;
  Read(&B, 1);
  return B;
}

TValueType TReader::NextValue() {
  // peek returns an int, which keeps the end of the stream distinct from a real 0xFF byte;
  // narrowing has to wait until after the test.
  int c = FStream.peek();
  if (c == std::char_traits<char>::eof()) throw EReadError("Stream read error");
  return TValueType(std::uint8_t(c));
}

TValueType TReader::ReadValue() { return TValueType(ReadByte()); }

void TReader::PropValueError() { throw EReadError("Invalid property value"); }

void TReader::ReadSignature() {
  char S[4];
  Read(S, 4);
  if (std::memcmp(S, "TPF0", 4) != 0) throw EReadError("Invalid stream format");
}

void TReader::ReadListBegin() {
  if (ReadValue() != TValueType::vaList) PropValueError();
}

void TReader::ReadListEnd() {
  // vaNull serves as the list terminator. EndOfList only peeks at it, so a loop over a list still
  // has to call this to move past it.
  if (ReadValue() != TValueType::vaNull) PropValueError();
}

std::int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    // The cast to int8_t restores the sign before widening: byte FE becomes -2, not 254.
    case TValueType::vaInt8: return std::int8_t(GetLE(*this, 1));
    case TValueType::vaInt16: return std::int16_t(GetLE(*this, 2));
    case TValueType::vaInt32: return std::int32_t(GetLE(*this, 4));
    default: PropValueError();
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case TValueType::vaTrue: return true;
    case TValueType::vaFalse: return false;
    default: PropValueError();
  }
}

double TReader::ReadFloat() {
  // The type byte is only peeked at, because the default branch hands over to ReadInteger, which
  // consumes it itself and raises the error for a kind that is not an integer.
  switch (NextValue()) {
    case TValueType::vaExtended: {
      ReadValue();
      TExtended80 E;
      Read(E.data(), E.size());
      return ExtendedToDouble(E);
    }
    case TValueType::vaDouble: {
      ReadValue();
      std::uint64_t Bits = GetLE(*this, 8);
      double D;
      std::memcpy(&D, &Bits, 8);
      return D;
    }
    case TValueType::vaSingle: {
      ReadValue();
      std::uint32_t Bits = std::uint32_t(GetLE(*this, 4));
      float F;
      std::memcpy(&F, &Bits, 4);
      return F;
    }
    default: return ReadInteger();
  }
}

double TReader::ReadDate() {
  if (ReadValue() != TValueType::vaDate) PropValueError();
  std::uint64_t Bits = GetLE(*this, 8);
  double D;
  std::memcpy(&D, &Bits, 8);
  return D;
}

bool TReader::NextIsString() {
  switch (NextValue()) {
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: return true;
    default: return false;
  }
}

std::string TReader::ReadString() {
  auto ReadBytes = [this](std::size_t N) { return ReadBlocks(*this, N); };
  switch (ReadValue()) {
    // The two 8-bit kinds differ only in the width of their count. Both are converted from
    // Windows-1252, whereas vaUTF8String below is returned as stored.
    case TValueType::vaString: return Windows1252ToUtf8(ReadBytes(ReadByte()));
    case TValueType::vaLString: return Windows1252ToUtf8(ReadBytes(std::size_t(GetLE(*this, 4))));
    case TValueType::vaUTF8String: return ReadBytes(std::size_t(GetLE(*this, 4)));
    case TValueType::vaWString: {
      std::size_t N = std::size_t(GetLE(*this, 4));
      std::u16string W;
      W.reserve(N < 65536 ? N : 65536);  // a corrupt count must not allocate gigabytes up front
      for (std::size_t i = 0; i < N; ++i) W += char16_t(GetLE(*this, 2));
      return Utf16ToUtf8(W);
    }
    default: PropValueError();
  }
}


std::string TReader::ReadStr() { return ReadBlocks(*this, ReadByte()); }

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case TValueType::vaIdent:
    case TValueType::vaString: return ReadStr();
    case TValueType::vaFalse: return "False";
    case TValueType::vaTrue: return "True";
    case TValueType::vaNil: return "nil";
    // This consumes the byte that also ends a list, so a caller looping over identifiers has to
    // test EndOfList first. WriteIdent has no matching case and would store "Null" as a vaIdent.
    case TValueType::vaNull: return "Null";
    default: PropValueError();
  }
}

std::string TReader::ReadBinary() {
  if (ReadValue() != TValueType::vaBinary) PropValueError();
  return ReadBlocks(*this, std::size_t(GetLE(*this, 4)));
}

// Each kind is consumed exactly to its last byte, so the stream then stands at the next value.
// Lists, and the properties inside collections, call this method again.
void TReader::SkipValue() {
  // Lists nest by recursion; a corrupt stream of list bytes must not overflow the stack.
  struct TDepthGuard {
    int& D;
    explicit TDepthGuard(int& Depth) : D(Depth) { ++D; }
    // Runs on returns and exceptions alike, so FSkipDepth is back at its former value after a
    // failed skip as well.
    ~TDepthGuard() { --D; }
  } Guard(FSkipDepth);
  // The guard has already counted this call, so 1000 nested calls pass and the 1001st raises the
  // error.
  if (FSkipDepth > MaxSkipDepth) throw EReadError("Stream read error: lists nested too deep");
  // Reads the bytes rather than seeking past them, so a payload that is cut short raises
  // EReadError here.
  auto SkipBytes = [this](std::uint64_t N) {
    char Buf[256];
    while (N > 0) {
      std::size_t Step = N < sizeof Buf ? std::size_t(N) : sizeof Buf;
      Read(Buf, Step);
      N -= Step;
    }
  };
  auto SkipProperty = [&]() {
    SkipBytes(ReadByte());  // property name: a short string without type byte
    SkipValue();
  };
  switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil: return;
    case TValueType::vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case TValueType::vaInt8: SkipBytes(1); return;
    case TValueType::vaInt16: SkipBytes(2); return;
    case TValueType::vaInt32:
    case TValueType::vaSingle: SkipBytes(4); return;
    case TValueType::vaExtended: SkipBytes(10); return;
    case TValueType::vaString:
    case TValueType::vaIdent: SkipBytes(ReadByte()); return;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String: SkipBytes(GetLE(*this, 4)); return;
    // The count is of 16-bit units. GetLE returns 64 bits, so doubling even 0xFFFFFFFF does not
    // wrap.
    case TValueType::vaWString: SkipBytes(GetLE(*this, 4) * 2); return;
    case TValueType::vaSet:
      // A set is a run of short names ended by an empty one, so a zero length byte is its
      // terminator.
      for (;;) {
        std::uint8_t L = ReadByte();
        if (L == 0) return;
        SkipBytes(L);
      }
    case TValueType::vaCollection:
      while (!EndOfList()) {
        // An item may start with an integer before its property list. Peeking leaves the vaList
        // byte in place for ReadListBegin when there is none.
        TValueType T = NextValue();
        if (T == TValueType::vaInt8 || T == TValueType::vaInt16 || T == TValueType::vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) SkipProperty();
        ReadListEnd();
      }
      // The inner ReadListEnd closes one item; this one consumes the separate vaNull that closes
      // the collection.
      ReadListEnd();
      return;
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaInt64:
    case TValueType::vaDouble: SkipBytes(8); return;
  }
  // Reached only for a type byte outside the cases above, such as 22, whose payload length is
  // unknown.
  PropValueError();
}

// ---- stream codes -------------------------------------------------------------------------------

bool StreamCodesEqual(const TStreamCode& A, const TStreamCode& B) { return A == B; }

void WriteStreamCode(TWriter& Writer, const TStreamCode& Code) { Writer.Write(Code.data(), Code.size()); }

// The four bytes are consumed even when they differ from Code, so a caller that wants to try
// something else must reposition the stream itself.
bool ReadStreamCode(TReader& Reader, const TStreamCode& Code) {
  TStreamCode Read;
  Reader.Read(Read.data(), Read.size());
  return StreamCodesEqual(Read, Code);
}

bool SkipStreamUntilCode(TReader& Reader, const TStreamCode& Code, std::string_view Context) {
  // The last four bytes read, compared as a sliding window, so that a code is found however the
  // bytes before it begin to resemble it.
  TStreamCode Window = NullStreamCode;
  int Filled = 0;
  long Count = 0, CountF4 = 0;
  try {
    for (;;) {
      std::uint8_t B = Reader.ReadByte();
      ++Count;
      if (B == 0xF4) ++CountF4;
      Window = {Window[1], Window[2], Window[3], B};
      if (Filled < 4) ++Filled;
      // The zeros that Window starts with are not stream data. Without the Filled test, a code 00
      // 00 00 01 would match after a single byte 01.
      if (Filled == 4 && StreamCodesEqual(Window, Code)) return true;
      // Tested after the match, so a code completed by the very byte that exceeds a limit is still
      // found. On giving up, the bytes read stay consumed.
      if (CountF4 > 1000 || Count > 100000) return false;
    }
  } catch (const EReadError&) {
    MessageDlg("Error reading Stream code in\r\n" + std::string(Context), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
}

}  // namespace vyn
