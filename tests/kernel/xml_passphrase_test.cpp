#include <gtest/gtest.h>

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "kernel/xml/mars98.h"
#include "kernel/xml/passphrase.h"
#include "support/codepage.h"
#include "support/registry.h"
#include "support/xmlnode.h"

namespace vyn {
namespace {

using Words = std::vector<std::uint32_t>;

std::vector<CryptoPP::byte> LittleEndianBytes(const Words& W) {
  std::vector<CryptoPP::byte> b;
  for (std::uint32_t w : W)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<CryptoPP::byte>(w >> (8 * i)));
  return b;
}

// Number of characters (code points) of UTF-8 text.
std::size_t CharCount(const std::string& S) {
  std::size_t n = 0;
  for (char c : S)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Known answers of the MARS variant our project files are written with (the key-setup fix-up
// rotates by the low bits of K[i+3]): the self-test vectors of the cipher package the files came
// from, one per key length 4, 6 and 8 words. The 6-word key needs the fix-up with a rotation that
// differs from the published cipher's.
TEST(Mars98, KnownAnswers) {
  struct Case {
    Words Key, Plain, Cipher;
  };
  const Case cases[] = {
      {{0x9867a1fb, 0x22ef7a3e, 0x8ce27c31, 0xa3e1aa02, 0x3ccce5e8, 0x2aa8beed, 0x9ac3db99,
        0x27725ed6},
       {0xa4ab4413, 0x0847c4d3, 0x1621a7a8, 0x8493f4d4},
       {0x67a1acdd, 0xbe3163e3, 0x5f9f1c2c, 0xb8a48fe3}},
      {{0xdeb35132, 0x83c296de, 0x39069e6b, 0x994c2438},
       {0xdeb35132, 0x83c296de, 0x39069e6b, 0x994c2438},
       {0xa91245f9, 0x4e032db4, 0x042279c4, 0x9ba608d7}},
      {{0xa5391779, 0x1a58048b, 0xa853a993, 0x1d41102c, 0x088658d1, 0x954d8738},
       {0x2dc46167, 0xd242613e, 0xadbf4fa8, 0x8f1583b3},
       {0x260334cb, 0x6d587f45, 0xe0d2bd54, 0xbd191c57}},
  };
  for (const Case& c : cases) {
    const auto key = LittleEndianBytes(c.Key);
    const auto plain = LittleEndianBytes(c.Plain);
    CryptoPP::byte out[16];
    TMars98Encryption mars;
    mars.SetKey(key.data(), key.size());
    mars.ProcessBlock(plain.data(), out);
    EXPECT_EQ(std::vector<CryptoPP::byte>(out, out + 16), LittleEndianBytes(c.Cipher))
        << "key of " << c.Key.size() << " words";
  }
}

TEST(HashString, StandardSha256Vectors) {
  EXPECT_EQ(HashString(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  EXPECT_EQ(HashString("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

TEST(HashString, HashesWindows1252Bytes) {
  // "\u00e9" is the single byte 0xE9 in the code page, so it hashes like that byte.
  std::string expected;
  CryptoPP::SHA256 sha;
  CryptoPP::StringSource(std::string(1, '\xE9'), true,
                         new CryptoPP::HashFilter(
                             sha, new CryptoPP::HexEncoder(new CryptoPP::StringSink(expected))));
  EXPECT_EQ(HashString("\xC3\xA9"), expected);
  // The characters of the code page's 0x80..0x9F range hash as their single bytes there (the
  // published Windows-1252 table), so passphrases typed with them open the same projects.
  const struct {
    const char* Utf8;
    char Byte;
  } upper[] = {{"\xE2\x82\xAC", '\x80'}, {"\xE2\x80\x9A", '\x82'}, {"\xE2\x80\x9E", '\x84'},
               {"\xE2\x80\xA6", '\x85'}, {"\xE2\x80\xB0", '\x89'}, {"\xC5\xA0", '\x8A'},
               {"\xE2\x80\x98", '\x91'}, {"\xE2\x80\x9D", '\x94'}, {"\xE2\x80\x94", '\x97'},
               {"\xE2\x84\xA2", '\x99'}, {"\xC5\xBE", '\x9E'}, {"\xC5\xB8", '\x9F'}};
  for (const auto& u : upper) {
    std::string want;
    CryptoPP::StringSource(std::string("a") + u.Byte + "b", true,
                           new CryptoPP::HashFilter(
                               sha, new CryptoPP::HexEncoder(new CryptoPP::StringSink(want))));
    EXPECT_EQ(HashString(std::string("a") + u.Utf8 + "b"), want) << u.Utf8;
  }
}

// Passphrases with characters the code page lacks are hashed whole: a NUL byte, then their UTF-8
// bytes. They used to become a '?' each, so that every Cyrillic, Greek, CJK or Arabic passphrase of
// one length gave one key.
TEST(HashString, PassphrasesBeyondTheCodePageKeepEveryCharacter) {
  const std::string Zhong = "\xE4\xB8\xAD";  // U+4E2D
  std::string expected;
  CryptoPP::SHA256 sha;
  CryptoPP::StringSource(std::string(1, '\0') + Zhong, true,
                         new CryptoPP::HashFilter(
                             sha, new CryptoPP::HexEncoder(new CryptoPP::StringSink(expected))));
  EXPECT_EQ(HashString(Zhong), expected);
  EXPECT_NE(HashString(Zhong), HashString("?"));
  // The bytes of "пароль" in UTF-8 read as Windows-1252 text: another passphrase, another key.
  const std::string Parol = "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C";
  EXPECT_NE(HashString(Parol), HashString(Windows1252ToUtf8(Parol)));
}

// A project protected by one non-Latin passphrase opens with it, through the dialog's hand-over,
// and with no other passphrase of the same length.
TEST(ProjectText, NonLatinPassphrasesOfOneLengthDoNotOpenEachOther) {
  const std::string Project = "<?xml version=\"1.0\"?>\n<Project><ReferenceModel/></Project>\n";
  const std::string Parol = "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C";   // пароль
  const std::string Sekret = "\xD1\x81\xD0\xB5\xD0\xBA\xD1\x80\xD0\xB5\xD1\x82";  // секрет
  const std::string Mima = "\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81";
  const std::string Greek = "\xCE\xBA\xCE\xBB\xCE\xB5\xCE\xB9\xCE\xB4\xCE\xAF";     // κλειδί
  const std::string Arabic = "\xD8\xB3\xD8\xB1\xD9\x91\xD9\x8A\xD8\xA9\xD8\xA7";   // six characters
  // As the dialog hands a typed passphrase on, and as the reader takes it back.
  const auto HandedOver = [](const std::string& P) { return DecipherPassphrase(EncipherPassphrase(P)); };
  const std::string Cipher = EncipherProjectText(Project, HandedOver(Parol));
  std::string Out;
  EXPECT_TRUE(TryDecipherProjectText(Cipher, HandedOver(Parol), Out));
  EXPECT_EQ(Out, Project);
  for (const std::string& Other : {Sekret, std::string("??????"), Mima, Greek, Arabic})
    EXPECT_FALSE(TryDecipherProjectText(Cipher, HandedOver(Other), Out)) << Other;
  EXPECT_EQ(HandedOver(Mima), Mima);

  // A project protected by an older version, under the key of "??????", still opens with the
  // passphrase it was protected with; another one of its length does not open a new one.
  const std::string Older = EncipherProjectTextWithKey(Project, HashString("??????"));
  EXPECT_TRUE(TryDecipherProjectText(Older, Parol, Out));
  EXPECT_EQ(Out, Project);
  EXPECT_FALSE(TryDecipherProjectText(Older, "passwd", Out));
  EXPECT_FALSE(TryDecipherProjectText(Cipher, "??????", Out));
}

// The cipher text is MARS-98 in 8-bit cipher feedback with the encrypted zero block as initial
// vector; check our feedback loop against the library's own CFB mode.
TEST(EncryptString, IsCfb8OfMars98UnderTheKeyTextDigest) {
  const std::string text = "<?xml version=\"1.0\"?><Project/>";
  const std::string keyText = "K";
  CryptoPP::byte digest[32];
  CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>("K"), 1);
  TMars98Encryption mars;
  mars.SetKey(digest, 32);
  CryptoPP::byte iv[16] = {};
  mars.ProcessBlock(iv);
  CryptoPP::CFB_Mode_ExternalCipher::Encryption cfb(mars, iv, 1);
  std::string expected;
  CryptoPP::StringSource(
      text, true,
      new CryptoPP::StreamTransformationFilter(
          cfb, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(expected), false)));
  EXPECT_EQ(EncryptString(text, keyText), expected);
}

TEST(EncryptString, RoundTripOfProjectTextWithWindows1252Characters) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Project ID=\"Turbofan \xE2\x80\x93 "
      "d\xC3\xA9monstration\">\r\n  <Notes>Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC 5 \xE2\x80\x9Equoted\xE2\x80\x9D \xE2\x84\xA2 \xC2\xB0"
      "C&#13;&#10;line</Notes>\r\n</Project>\r\n";
  const std::string key = HashString("my passphrase");
  const std::string cipher = EncryptString(text, key);
  EXPECT_TRUE(std::regex_match(cipher, std::regex("^[A-Za-z0-9+/]*={0,2}$")));
  EXPECT_EQ(cipher.size() % 4, 0u);
  EXPECT_EQ(cipher.find('\n'), std::string::npos);
  EXPECT_EQ(DecryptString(cipher, key), text);

  const std::string wrong = DecryptString(cipher, HashString("my passphrasE"));
  EXPECT_NE(wrong, text);
  EXPECT_EQ(CharCount(wrong), CharCount(text));
}

TEST(EncryptString, EdgeCases) {
  EXPECT_EQ(EncryptString("", "key"), "");
  EXPECT_EQ(DecryptString("", "key"), "");
  // Characters the code page lacks come back whole.
  EXPECT_EQ(DecryptString(EncryptString("a\xE4\xB8\xAD" "b", "k"), "k"), "a\xE4\xB8\xAD" "b");
  // All 256 byte values of the code page survive, the five undefined ones included.
  std::string all;
  for (int b = 1; b < 256; ++b) {
    const char32_t c = b;
    if (c < 0x80) {
      all.push_back(static_cast<char>(c));
    } else if (c >= 0xA0) {
      all.push_back(static_cast<char>(0xC0 | (c >> 6)));
      all.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  EXPECT_EQ(DecryptString(EncryptString(all, "k"), "k"), all);
}

TEST(ProjectText, WrongPassphraseIsRecognisedAndGivesNothing) {
  const std::string project = "<?xml version=\"1.0\"?>\n<Project><ReferenceModel/></Project>\n";
  const std::string cipher = EncipherProjectText(project, "open sesame");
  std::string out = "stale";
  ASSERT_TRUE(TryDecipherProjectText(cipher, "open sesame", out));
  EXPECT_EQ(out, project);
  EXPECT_FALSE(TryDecipherProjectText(cipher, "open sesame!", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(TryDecipherProjectText("not base64 at all ###", "open sesame", out));
  EXPECT_FALSE(IsProjectXmlText("just text"));
  EXPECT_TRUE(IsProjectXmlText(project));
}

TEST(ProjectText, RoundTripForManyRandomPassphrases) {
  // Every key digest expands differently; a third of them meet the multiplication-key fix-up.
  // Passphrases of 1 to 40 characters, ASCII and code-page letters mixed.
  const std::vector<std::string> Alphabet = {"a", "Z", "7", " ", "!", "~", "\xC3\xA9", "\xE2\x82\xAC",
                                             "\xC3\x9F", "\xC5\xA0", "<", "&", "\""};
  std::mt19937 Rng(20240517);
  const std::string Project =
      "<?xml version=\"1.0\"?>\n<Project><ReferenceModel Name=\"Turbojet\"/></Project>\n";
  for (int n = 0; n < 300; ++n) {
    std::string Pass;
    const int Len = 1 + int(Rng() % 40);
    for (int i = 0; i < Len; ++i) Pass += Alphabet[Rng() % Alphabet.size()];
    std::string Out;
    ASSERT_TRUE(TryDecipherProjectText(EncipherProjectText(Project, Pass), Pass, Out)) << Pass;
    ASSERT_EQ(Out, Project) << Pass;
  }
}

TEST(ProjectText, EncipheredAsUtf8AndOlderWindows1252FilesStillRead) {
  // Greek and CJK text in a note would become '?' in the code page: the project text goes in as
  // UTF-8 and comes out whole.
  const std::string omegaNote = "\xCE\xA9 \xE4\xB8\xAD \xE2\x82\xAC \xC3\xA9 ?";
  const std::string project = "<?xml version=\"1.0\"?>\n<Project><Notes Title=\"\xCE\xA9\">" +
                              omegaNote + "</Notes></Project>\n";
  const std::string cipher = EncipherProjectText(project, "pw");
  EXPECT_EQ(cipher, EncipherProjectTextWithKey(project, ProjectKeyOfPassphrase("pw")));
  std::string out;
  ASSERT_TRUE(TryDecipherProjectTextWithKey(cipher, HashString("pw"), out));
  EXPECT_EQ(out, project);

  // A file of an older version holds Windows-1252 bytes ("\xE9" is e acute, "\x80" the euro
  // sign): they are read as such.
  const std::string older = "<?xml version=\"1.0\"?>\n<Project><Notes>caf\xC3\xA9 \xE2\x82\xAC"
                            "</Notes></Project>\n";
  const std::string olderCipher = EncryptString(older, HashString("pw"));
  ASSERT_TRUE(TryDecipherProjectText(olderCipher, "pw", out));
  EXPECT_EQ(out, older);
}

TEST(ProjectText, TextThatWouldNotReadBackIsRefused) {
  // Each text would decipher to something that is no XML document: enciphering it is refused
  // with the reason, instead of writing a file that can never be opened.
  const std::string cases[] = {
      "",
      "no XML at all",
      "<?xml version=\"1.0\"?>\n<Project><Notes>cut short",
      "<Project><A></B></Project>",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    try {
      EncipherProjectText(text, "pw");
      ADD_FAILURE() << "enciphered";
    } catch (const EXmlError& E) {
      EXPECT_NE(std::string(E.what()).find("would not read back as an XML document"), std::string::npos)
          << E.what();
    }
  }
  // Names beyond the code page read back as they were written.
  const std::string fine = "<Project><\xCE\xA9 \xE4\xB8\xAD=\"\xCE\xA9\">\xE4\xB8\xAD</\xCE\xA9></Project>";
  std::string out;
  ASSERT_TRUE(TryDecipherProjectText(EncipherProjectText(fine, "pw"), "pw", out));
  EXPECT_EQ(out, fine);
}

TEST(ProjectText, PassphraseHandOverUnderTheKeyText) {
  EXPECT_EQ(DefaultProjectKeyText.size(), 1581u);
  const std::string enc = EncipherPassphrase("s3cr\xC3\xA9t");
  EXPECT_EQ(enc.find("s3cr"), std::string::npos);
  EXPECT_EQ(DecipherPassphrase(enc), "s3cr\xC3\xA9t");
  EXPECT_NE(DecipherPassphrase(enc, "another office's key text"), "s3cr\xC3\xA9t");
}

TEST(ProjectText, KeyTextComesFromTheSettings) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  const auto dir = std::filesystem::temp_directory_path() / "vyn_keytext_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  {
    TJzRegistry settings;
    settings.SetCompany("Ynd");
    settings.SetApplicName("Vyn");
    settings.SetVersion("11");
    EXPECT_EQ(ProjectKeyText(settings), DefaultProjectKeyText);
    settings.WriteString(ProjectKeyTextSetting, "Our office agreed on this text.");
    EXPECT_EQ(ProjectKeyText(settings), "Our office agreed on this text.");
  }
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vyn
