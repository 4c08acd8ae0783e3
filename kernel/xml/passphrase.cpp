#include "kernel/xml/passphrase.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <pugixml.hpp>

#include "kernel/xml/mars98.h"
#include "support/codepage.h"
#include "support/registry.h"
#include "support/xmlnode.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vyn {

namespace {

using CryptoPP::byte;

// Whether Bytes are well-formed UTF-8 throughout. Project text enciphered by this program is
// UTF-8; text from older files is Windows-1252, whose letters beyond ASCII almost never form valid
// UTF-8 sequences, so this tells the two apart.
bool IsValidUtf8(std::string_view Bytes) {
  for (std::size_t i = 0; i < Bytes.size();) {
    const std::size_t Start = i;
    if (NextCodePoint(Bytes, i) == 0xFFFD && Bytes.substr(Start, i - Start) != "\xEF\xBF\xBD")
      return false;
  }
  return true;
}

// The bytes a passphrase or key text stands for. Text that Windows-1252 holds gives its bytes
// there, as it always did, so every project protected so far keeps its key. Text with a character
// the code page lacks (Cyrillic, Greek, CJK, Arabic, ...) used to lose each of them to '?', so that
// all such passphrases of one length gave one key: it now gives its UTF-8 bytes whole, after a NUL
// byte, which no typed text holds, so that no Windows-1252 text has the same bytes.
bool FitsWindows1252(std::string_view Text) {
  bool Fits = true;
  // Malformed UTF-8 decodes to U+FFFD, which the code page lacks: its bytes are kept as they are.
  for (std::size_t i = 0; i < Text.size() && Fits;) Fits = InWindows1252(NextCodePoint(Text, i));
  return Fits;
}

std::string PassphraseBytes(std::string_view Text) {
  if (FitsWindows1252(Text)) return Utf8ToWindows1252(Text);
  std::string Bytes(1, '\0');
  Bytes.append(Text);
  return Bytes;
}

// The text that PassphraseBytes gave the bytes of; the bytes are wiped.
std::string TextOfPassphraseBytes(std::string Bytes) {
  std::string Text = !Bytes.empty() && Bytes[0] == '\0' ? Bytes.substr(1) : Windows1252ToUtf8(Bytes);
  BurnString(Bytes);
  return Text;
}

// MARS in 8-bit cipher feedback, keyed with the SHA-256 digest of a key text; the initial vector
// is the encryption of a zero block, as for a key given without one.
class TCfb8Cipher {
 public:
  explicit TCfb8Cipher(const std::string& KeyPhrase) {
    std::string key = PassphraseBytes(KeyPhrase);
    CryptoPP::SecByteBlock digest(CryptoPP::SHA256::DIGESTSIZE);
    CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const byte*>(key.data()),
                                       key.size());
    BurnString(key);
    FCipher.SetKey(digest, digest.size());
    std::fill(FRegister.begin(), FRegister.end(), byte(0));
    FCipher.ProcessBlock(FRegister);
  }
  TCfb8Cipher(const TCfb8Cipher&) = delete;
  TCfb8Cipher& operator=(const TCfb8Cipher&) = delete;

  void Encrypt(std::string& Data) {
    for (char& ch : Data) {
      ch = static_cast<char>(static_cast<byte>(ch) ^ NextKeyByte());
      Shift(static_cast<byte>(ch));
    }
  }
  void Decrypt(std::string& Data) {
    for (char& ch : Data) {
      const byte c = static_cast<byte>(ch);
      ch = static_cast<char>(c ^ NextKeyByte());
      Shift(c);
    }
  }

 private:
  byte NextKeyByte() {
    FCipher.ProcessBlock(FRegister, FOut);
    return FOut[0];
  }
  void Shift(byte CipherByte) {
    std::copy(FRegister.begin() + 1, FRegister.end(), FRegister.begin());
    FRegister[FRegister.size() - 1] = CipherByte;
  }

  TMars98Encryption FCipher;  // its key words are wiped when it goes
  CryptoPP::FixedSizeSecBlock<byte, 16> FRegister;
  CryptoPP::FixedSizeSecBlock<byte, 16> FOut;
};

// The project text that deciphered bytes stand for: UTF-8 as it stands, or Windows-1252 (the
// text of older files) converted. The bytes are wiped.
std::string ProjectTextOfDeciphered(std::string Bytes) {
  if (IsValidUtf8(Bytes)) return Bytes;
  std::string Converted = Windows1252ToUtf8(Bytes);
  BurnString(Bytes);
  return Converted;
}

// Bytes enciphered under the digest of KeyPhrase, as Base64 without line breaks; and back.
std::string EncipherBytes(std::string Data, const std::string& KeyPhrase) {
  if (Data.empty()) return {};
  TCfb8Cipher(KeyPhrase).Encrypt(Data);
  std::string out;
  CryptoPP::StringSource(Data, true,
                         new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
  BurnString(Data);
  return out;
}

std::string DecipherBytes(const std::string& Text, const std::string& KeyPhrase) {
  std::string data;
  CryptoPP::StringSource(Text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(data)));
  if (!data.empty()) TCfb8Cipher(KeyPhrase).Decrypt(data);
  return data;
}

}  // namespace

void BurnString(std::string& S) {
  if (!S.empty()) CryptoPP::SecureWipeBuffer(reinterpret_cast<byte*>(S.data()), S.size());
  S.clear();
}

namespace {

// SHA-256 of Bytes as 64 upper-case hexadecimal digits; the bytes are wiped.
std::string HashOfBytes(std::string bytes) {
  byte digest[CryptoPP::SHA256::DIGESTSIZE];
  CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const byte*>(bytes.data()),
                                     bytes.size());
  BurnString(bytes);
  std::string hex;
  CryptoPP::ArraySource(digest, sizeof digest, true,
                        new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true));
  CryptoPP::SecureWipeBuffer(digest, sizeof digest);
  return hex;
}

}  // namespace

std::string HashString(const std::string& S) { return HashOfBytes(PassphraseBytes(S)); }

std::string EncryptString(const std::string& Text, const std::string& KeyPhrase) {
  return EncipherBytes(PassphraseBytes(Text), KeyPhrase);
}

std::string DecryptString(const std::string& Text, const std::string& KeyPhrase) {
  return TextOfPassphraseBytes(DecipherBytes(Text, KeyPhrase));
}

// Any fixed text serves, as long as every place that enciphers or deciphers a handed-over
// passphrase uses the same one; it lives in the settings so that an office can choose its own.
const std::string_view DefaultProjectKeyText =
    "Air enters the intake, slows a little and gains pressure before it meets the first row "
    "of compressor blades. Each stage adds a small rise in pressure, and the air leaves the "
    "last stage hot, dense and ready to burn. In the combustor the fuel is sprayed into a "
    "part of that flow, lit, and the hot gas is mixed with the cooler air that went round the "
    "flame, so that the turbine blades downstream can survive it. The turbine takes back the "
    "work the compressor needs and turns it into shaft power; what energy is left either "
    "drives a free power turbine or leaves through the nozzle as thrust. Engineers who study "
    "such machines rarely look at one running point alone. They ask how the engine behaves on "
    "a cold morning at sea level and on a hot afternoon at a high airfield, how it answers a "
    "quick movement of the throttle, and how much margin the compressor keeps before it "
    "stalls. Component maps describe each part away from its design point, and a model built "
    "from them is balanced by iteration until mass flows, shaft speeds and pressures agree. "
    "This text has no meaning beyond itself: it is a long and ordinary passage of prose that "
    "the program turns into a key, so that a passphrase handed from one window to another "
    "never travels in plain form. Anyone may change it in the settings; projects protected "
    "under one text can only be opened again under the same text, so an office that shares "
    "projects should agree on it once and keep it. Good models are checked against test data, "
    "documented, and saved often, and their owners remember the passphrase they chose. Keep "
    "that phrase safe.";

std::string ProjectKeyText(const TJzRegistry& Settings) {
  std::string text = Settings.ReadString(ProjectKeyTextSetting, std::string(DefaultProjectKeyText));
  return text.empty() ? std::string(DefaultProjectKeyText) : text;
}

std::string EncipherPassphrase(const std::string& Passphrase, std::string_view KeyText) {
  return EncryptString(Passphrase, HashString(std::string(KeyText)));
}

std::string DecipherPassphrase(const std::string& EncPassWord, std::string_view KeyText) {
  return DecryptString(EncPassWord, HashString(std::string(KeyText)));
}

std::string ProjectKeyOfPassphrase(const std::string& Passphrase) { return HashString(Passphrase); }

std::string EncipherProjectText(const std::string& ProjectText, const std::string& Passphrase) {
  std::string key = ProjectKeyOfPassphrase(Passphrase);
  std::string r = EncipherProjectTextWithKey(ProjectText, key);
  BurnString(key);
  return r;
}

std::string EncipherProjectTextWithKey(const std::string& ProjectText,
                                       const std::string& ProjectKey) {
  // A text that would not decipher to an XML document (damaged, cut short, or no project at all)
  // would make a file nobody can open again: refuse to write it, with the reason.
  std::string readBack = ProjectTextOfDeciphered(ProjectText);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(readBack.data(), readBack.size(), pugi::parse_default, pugi::encoding_utf8);
  const bool readable = parsed && doc.document_element();
  const std::string problem = parsed ? "it has no root element" : parsed.description();
  const std::size_t errorAt = parsed ? 0 : std::size_t(std::max<std::ptrdiff_t>(parsed.offset, 0));
  const std::size_t line =
      1 + std::count(readBack.begin(), readBack.begin() + std::min(errorAt, readBack.size()), '\n');
  BurnString(readBack);
  if (!readable)
    throw EXmlError("The project cannot be saved with a passphrase: enciphered, its text would "
                    "not read back as an XML document (" + problem + " near line " +
                    std::to_string(line) + ").");
  // UTF-8 as it stands: every character of the project survives.
  return EncipherBytes(ProjectText, ProjectKey);
}

bool TryDecipherProjectText(const std::string& CipherText, const std::string& Passphrase,
                            std::string& ProjectText) {
  std::string key = ProjectKeyOfPassphrase(Passphrase);
  bool ok = TryDecipherProjectTextWithKey(CipherText, key, ProjectText);
  BurnString(key);
  // Projects protected before with a passphrase beyond the code page are enciphered under the key
  // of its Windows-1252 form, a '?' for each character the code page lacks: they open with the
  // passphrase they were protected with all the same (and are saved under its whole key).
  if (!ok && !FitsWindows1252(Passphrase)) {
    key = HashOfBytes(Utf8ToWindows1252(Passphrase));
    ok = TryDecipherProjectTextWithKey(CipherText, key, ProjectText);
    BurnString(key);
  }
  return ok;
}

bool TryDecipherProjectTextWithKey(const std::string& CipherText, const std::string& ProjectKey,
                                   std::string& ProjectText) {
  BurnString(ProjectText);
  std::string text = ProjectTextOfDeciphered(DecipherBytes(CipherText, ProjectKey));
  if (!IsProjectXmlText(text)) {
    BurnString(text);
    return false;
  }
  ProjectText = std::move(text);
  return true;
}

bool IsProjectXmlText(const std::string& Text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r =
      doc.load_buffer(Text.data(), Text.size(), pugi::parse_default, pugi::encoding_utf8);
  return r && doc.document_element();
}

}  // namespace vyn
