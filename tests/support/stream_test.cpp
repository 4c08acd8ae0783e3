/*
 * Pins the binary stream format down to single bytes: ten-byte floats, tagged values, lists and
 * four-byte stream codes. Expected bytes stand as hex text, so a test first writes through a
 * TWriter and compares the output, then reads with a TReader over the same stream. Reads must
 * follow the order of the writes, since each one starts where the last stopped. Several tests
 * therefore put a known value or byte behind the part under test: reading it back proves that the
 * reader stopped exactly there.
 */
#include "support/stream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {
// Gives two digits per byte, high half first: C3 becomes "C3". The loop variable is unsigned
// because a negative char would index before the digit table.
std::string Bytes(const std::string& S) {
  static const char* Hex = "0123456789ABCDEF";
  std::string R;
  for (unsigned char c : S) {
    R += Hex[c >> 4];
    R += Hex[c & 15];
  }
  return R;
}
std::string Bytes(const TExtended80& E) { return Bytes(std::string(E.begin(), E.end())); }

// The text is taken while W still exists, so whatever Write wrote must have reached Out without
// help from the writer's destructor.
template <class F>
std::string Written(F&& Write) {
  std::ostringstream Out;
  TWriter W(Out);
  Write(W);
  return Out.str();
}
}  // namespace

TEST(Extended80, KnownEncodings) {
  // Mantissa bytes first (little-endian), then sign and exponent: 1.0 is 3FFF 8000000000000000.
  EXPECT_EQ(Bytes(DoubleToExtended(1.0)), "0000000000000080FF3F");
  // The exponent is biased by 16383: 2.0 gives 4000, the sign bit makes it C000, stored low byte
  // first as 00C0.
  EXPECT_EQ(Bytes(DoubleToExtended(-2.0)), "000000000000008000C0");
  EXPECT_EQ(Bytes(DoubleToExtended(0.0)), "00000000000000000000");
  EXPECT_EQ(Bytes(DoubleToExtended(-0.0)), "00000000000000000080");
  EXPECT_EQ(Bytes(DoubleToExtended(INFINITY)), "0000000000000080FF7F");
  // A date is a day count since 1899-12-30: 2000-01-01 is 36526 = 1.11475... * 2^15.
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1), 36526.0);
  // 36526 is 8EAE in hex. Shifted until its top bit is bit 63, it ends the mantissa as AE8E; the
  // exponent is 16383 + 15 = 400E.
  EXPECT_EQ(Bytes(DoubleToExtended(36526.0)), "000000000000AE8E0E40");
}

TEST(Extended80, DoublesSurviveAndLongDoubleAgrees) {
  // Subnormal doubles are normal numbers in the wider exponent range, so the way back has to
  // restore their leading zeros.
  const double Cases[] = {1.0, 0.1, -123.456, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9406564584124654e-324,
                          2.2250738585072009e-308 /* largest subnormal */, 1e-310, 6894.757};
  for (double D : Cases) EXPECT_EQ(ExtendedToDouble(DoubleToExtended(D)), D) << D;
  // NaN equals nothing and -0.0 equals 0.0, so a plain comparison could not check either of these.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(NAN))));
  EXPECT_TRUE(std::signbit(ExtendedToDouble(DoubleToExtended(-0.0))));

  // With any other mantissa width the first ten bytes of a long double are not this format.
  if constexpr (LDBL_MANT_DIG == 64) {
    // x87 extended: the hardware conversion is an independent reference for encoding and rounding.
    std::mt19937_64 Rng(4);
    for (int i = 0; i < 20000; ++i) {
      std::uint64_t Bits = Rng();
      long double L;
      std::memset(&L, 0, sizeof L);
      std::memcpy(&L, &Bits, 8);
      // Only the sign bit of this value is kept. The exponent drawn below runs from -1100 to 1149
      // unbiased, while doubles reach from -1074 (subnormal) to 1023.
      std::uint16_t SE = std::uint16_t(Rng());
      // Exponents around the double range, its edges and beyond.
      SE = std::uint16_t((SE & 0x8000) | (16383 - 1100 + (Rng() % 2250)));
      std::memcpy(reinterpret_cast<char*>(&L) + 8, &SE, 2);
      // This format stores the leading 1 of the mantissa, so it must be set whenever the exponent
      // is not zero.
      reinterpret_cast<unsigned char*>(&L)[7] |= 0x80;  // normal numbers only
      TExtended80 E;
      std::memcpy(E.data(), &L, 10);
      double Ref = double(L);
      double Got = ExtendedToDouble(E);
      // Comparing bytes also tells -0.0 from 0.0. NaN cannot occur, as the exponent never reaches
      // 7FFF.
      ASSERT_EQ(std::memcmp(&Ref, &Got, 8), 0) << Bytes(E) << " " << Ref << " " << Got;
      long double Back = Ref;
      if (std::isfinite(Ref)) {
        ASSERT_EQ(std::memcmp(&Back, DoubleToExtended(Ref).data(), 10), 0);
      }
    }
  }
  // Beyond the double range: infinity; far below: zero.
  EXPECT_EQ(ExtendedToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}), INFINITY);
  EXPECT_EQ(ExtendedToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x80}), -0.0);
  // Ties round to even: 1 + 2^-53 is halfway between 1 and the next double.
  EXPECT_EQ(ExtendedToDouble({0, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0);
  // 0C sets 2^-53 and 2^-52, so the value is halfway between 1 + 2^-52 and 1 + 2^-51; the even
  // neighbour is the upper one.
  EXPECT_EQ(ExtendedToDouble({0, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0 + 2 * DBL_EPSILON);
}

TEST(LegacyStream, ValueEncodings) {
  struct Case {
    std::string Bytes;
    std::string Expected;
  };
  // Integers take the shortest of one, two or four signed bytes (tags 02, 03, 04), so 128 already
  // needs two. Text beyond ASCII is stored as UTF-8 (tag 14) only if that is shorter than UTF-16
  // (tag 12): "äx" takes 3 bytes against 4.
  const Case Cases[] = {
      {Written([](TWriter& W) { W.WriteInteger(-128); }), "0280"},
      {Written([](TWriter& W) { W.WriteInteger(127); }), "027F"},
      {Written([](TWriter& W) { W.WriteInteger(128); }), "038000"},
      {Written([](TWriter& W) { W.WriteInteger(-32768); }), "030080"},
      {Written([](TWriter& W) { W.WriteInteger(32768); }), "0400800000"},
      {Written([](TWriter& W) { W.WriteBoolean(false); }), "08"},
      {Written([](TWriter& W) { W.WriteBoolean(true); }), "09"},
      {Written([](TWriter& W) { W.WriteFloat(1.0); }), "050000000000000080FF3F"},
      {Written([](TWriter& W) { W.WriteString("Ab"); }), "06024162"},
      {Written([](TWriter& W) { W.WriteString(""); }), "1200000000"},             // UTF-16, count 0
      {Written([](TWriter& W) { W.WriteString("\xC3\xA4x"); }), "1403000000C3A478"},  // "äx" as UTF-8
      {Written([](TWriter& W) { W.WriteString("\xE2\x82\xAC"); }), "1201000000AC20"},  // "€": 3 bytes >= 2
      {Written([](TWriter& W) { W.WriteSignature(); W.WriteListBegin(); W.WriteListEnd(); }), "5450463001" "00"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Bytes(C.Bytes), C.Expected);

  // A one-byte count ends at 255, so 300 (hex 012C) needs the tag with a four-byte count.
  std::string Long(300, 'x');
  std::string L = Written([&](TWriter& W) { W.WriteString(Long); });
  EXPECT_EQ(Bytes(L.substr(0, 5)), "0C2C010000");
}

TEST(LegacyStream, ReadBackAndKindsReaders) {
  std::stringstream S;
  TWriter W(S);
  W.WriteSignature();
  W.WriteListBegin();
  W.WriteInteger(-5);
  W.WriteInteger(1000);
  W.WriteInteger(-100000);
  W.WriteString("plain");
  W.WriteString("");
  W.WriteString("Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");  // UTF-8 with a surrogate pair
  W.WriteString(std::string(300, 'y'));
  W.WriteFloat(0.1);
  W.WriteDate(36526.5);
  W.WriteBoolean(true);
  W.WriteListEnd();
  TReader R(S);
  R.ReadSignature();
  R.ReadListBegin();
  EXPECT_EQ(R.ReadInteger(), -5);
  EXPECT_EQ(R.ReadInteger(), 1000);
  EXPECT_EQ(R.ReadInteger(), -100000);
  EXPECT_TRUE(R.NextIsString());
  EXPECT_EQ(R.ReadString(), "plain");
  EXPECT_EQ(R.ReadString(), "");
  EXPECT_EQ(R.ReadString(), "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
  EXPECT_EQ(R.ReadString(), std::string(300, 'y'));
  EXPECT_FALSE(R.NextIsString());
  EXPECT_EQ(R.ReadFloat(), 0.1);
  EXPECT_EQ(R.ReadDate(), 36526.5);
  // The refused Boolean is consumed all the same: it is a lone tag byte, and the list end is next.
  EXPECT_THROW(R.ReadInteger(), EReadError);  // a Boolean where an integer belongs
  // EndOfList only looks; ReadListEnd then takes the terminator.
  EXPECT_TRUE(R.EndOfList());
  R.ReadListEnd();
  EXPECT_THROW(R.ReadByte(), EReadError);

  // 8-bit strings of old files are Windows-1252.
  std::stringstream Old(std::string("\x06\x03\x80\xE4\x9F", 5));
  TReader RO(Old);
  EXPECT_EQ(RO.ReadString(), "\xE2\x82\xAC\xC3\xA4\xC5\xB8");  // "€äŸ"
  // The infinity sign has no place in Windows-1252 and becomes a question mark.
  EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC\xC3\xA4\xE2\x88\x9E"), "\x80\xE4?");
}

TEST(LegacyStream, SkipValuePassesOverEveryKind) {
  std::stringstream S;
  TWriter W(S);
  W.WriteListBegin();
  W.WriteInteger(70000);
  W.WriteString("\xE2\x82\xAC");
  W.WriteFloat(2);
  W.WriteDate(1);
  W.WriteListEnd();
  W.WriteString("after");
  TReader R(S);
  R.SkipValue();
  EXPECT_EQ(R.ReadString(), "after");
}

// Corrupt streams fail with EReadError: a string count far beyond the data (found by fuzzing, it
// allocated the whole count before reading) and lists nested deeper than any form writes.
TEST(LegacyStream, CorruptStreamsRaiseReadError) {
  // The first count reads as hex 78787878 with three bytes behind it. Explicit lengths keep the
  // NULs in the data.
  for (const std::string& Data : {std::string("\x14xxxx\x01\x00\x00", 8),
                                  std::string("\x0C\xFF\xFF\xFF\xFF" "abc", 8),
                                  std::string("\x12\xFF\xFF\xFF\x7F" "ab", 7)}) {
    std::stringstream S(Data);
    TReader R(S);
    EXPECT_THROW(R.ReadString(), EReadError) << Bytes(Data);
  }
  // Each 01 opens another list, and none is ever closed.
  std::stringstream Deep(std::string(1000000, '\x01'));
  TReader R(Deep);
  EXPECT_THROW(R.SkipValue(), EReadError);
  // Nesting a form could hold is still skipped.
  std::stringstream Nested(std::string(100, '\x01') + std::string(100, '\x00') + "\x09");
  TReader RN(Nested);
  RN.SkipValue();
  EXPECT_TRUE(RN.ReadBoolean());
}

TEST(StreamCodes, SkipUntilCode) {
  const TStreamCode Commas{',', ',', ',', ','};
  // One message list serves all blocks below, so the single message expected in the last block
  // also relies on the earlier ones staying silent.
  TScopedHeadlessMessages Msgs;
  {
    // x , , , y , , , , z: the three commas are not enough, the four that follow are.
    std::stringstream S("x,,,y,,,,z");
    TReader R(S);
    EXPECT_TRUE(SkipStreamUntilCode(R, Commas, "FieldForm X"));
    EXPECT_EQ(R.ReadByte(), 'z');
  }
  {
    // The code is there, but too far away: the search gives up without a message.
    std::stringstream S(std::string(100001, 'a') + ",,,,");
    TReader R(S);
    EXPECT_FALSE(SkipStreamUntilCode(R, Commas, "FieldForm X"));
    EXPECT_TRUE(Msgs->Messages().empty());
  }
  {
    // A run of F4 bytes ends the search much sooner, also silently.
    std::stringstream S(std::string(1001, '\xF4') + ",,,,");
    TReader R(S);
    EXPECT_FALSE(SkipStreamUntilCode(R, Commas, "FieldForm X"));
    EXPECT_TRUE(Msgs->Messages().empty());
  }
  {
    // A code whose start repeats inside the data is still found.
    std::stringstream S("AABAB.ABAC!");
    TReader R(S);
    EXPECT_TRUE(SkipStreamUntilCode(R, TStreamCode{'A', 'B', 'A', 'C'}, "x"));
    EXPECT_EQ(R.ReadByte(), '!');
  }
  {
    // Running out of data, unlike giving up, reports an error that quotes the caller's text.
    std::stringstream S("abc,,");
    TReader R(S);
    EXPECT_FALSE(SkipStreamUntilCode(R, Commas, "FieldForm TComprform"));
    ASSERT_EQ(Msgs->Messages().size(), 1u);
    EXPECT_EQ(Msgs->Messages()[0].Text, "Error reading Stream code in\r\nFieldForm TComprform");
    EXPECT_EQ(Msgs->Messages()[0].Kind, TMsgDlgType::mtError);
  }
  std::stringstream S;
  TWriter W(S);
  // A stream code is four bare bytes, without a tag or count.
  WriteStreamCode(W, Commas);
  EXPECT_EQ(S.str(), ",,,,");
  TReader R(S);
  EXPECT_TRUE(ReadStreamCode(R, Commas));
  EXPECT_TRUE(StreamCodesEqual(NullStreamCode, TStreamCode{0, 0, 0, 0}));
}

}  // namespace vyn
