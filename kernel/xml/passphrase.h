// Passphrase protection of project text.
//
// A protected project is stored as Base64 text of the MARS block cipher in 8-bit cipher feedback,
// keyed with the SHA-256 digest of a key text. The byte layout is that of the project files the
// program has always written, so the key schedule is that of the MARS variant those files use
// (kernel/xml/mars98.h), not the revised one most libraries ship. Passphrases and key texts go
// through Windows-1252 first, as they always did, unless they hold a character the code page lacks
// (then they are taken whole, see HashString). Project text is enciphered as UTF-8, so that no
// character of a project is lost; the reader takes deciphered text that is no valid UTF-8 as
// Windows-1252, which is how older files hold it.
//
// Two keys are involved:
//  - the passphrase hand-over key: HashString of a fixed key text. The passphrase dialog hands the
//    typed passphrase on only enciphered under it (EncipherPassphrase). The key text is a program
//    setting ("ProjectKeyText") whose default is DefaultProjectKeyText; every reader and writer of
//    protected projects must use the same text.
//  - the project key: HashString of the passphrase itself, under which the project text is
//    enciphered (EncipherProjectText / TryDecipherProjectText).
//
// Deciphering never detects a wrong key: it yields text of the same length made of noise. Callers
// must go through TryDecipherProjectText (or check with IsProjectXmlText) and, when it fails, treat
// it as a wrong passphrase and never save the result over the file.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

class TJzRegistry;

// SHA-256 of the bytes of S, as 64 upper-case hexadecimal digits. Text that Windows-1252 holds
// is hashed as its bytes there (the keys of every project protected so far); text with other
// characters as a NUL byte followed by its UTF-8 bytes, so that no character is lost and no
// code-page text has the same bytes.
std::string HashString(const std::string& S);

// Text (UTF-8; in its Windows-1252 bytes when the code page holds it, else whole, as HashString
// takes it) enciphered under the SHA-256 digest of KeyPhrase, as Base64 without line breaks. An
// empty text gives an empty text.
std::string EncryptString(const std::string& Text, const std::string& KeyPhrase);

// The inverse of EncryptString. Characters that are no Base64 are skipped. A wrong KeyPhrase gives
// a text of the same number of characters that is meaningless.
std::string DecryptString(const std::string& Text, const std::string& KeyPhrase);

// The default of the setting ProjectKeyTextSetting: ordinary prose, 1581 characters.
extern const std::string_view DefaultProjectKeyText;
// Name of the settings value that holds the key text of the passphrase hand-over.
inline constexpr const char* ProjectKeyTextSetting = "ProjectKeyText";
// The key text in force: the settings value, or the default when it is not set (or empty).
std::string ProjectKeyText(const TJzRegistry& Settings);

// The passphrase as the passphrase dialog hands it on: enciphered under HashString(KeyText).
std::string EncipherPassphrase(const std::string& Passphrase,
                               std::string_view KeyText = DefaultProjectKeyText);
// The inverse of EncipherPassphrase.
std::string DecipherPassphrase(const std::string& EncPassWord,
                               std::string_view KeyText = DefaultProjectKeyText);

// The project key of a passphrase, HashString(Passphrase): what the project text is enciphered
// under. Where a passphrase has to be kept for later saves (a default passphrase), keep this key
// rather than the passphrase: it opens the projects it protects, but the passphrase itself, which
// people reuse elsewhere, cannot be read back from it.
std::string ProjectKeyOfPassphrase(const std::string& Passphrase);

// The project text (UTF-8, enciphered as it stands) under the project key HashString(Passphrase).
// A text that would not decipher to an XML document is refused with EXmlError naming the reason:
// a save must never write a file nobody can open.
std::string EncipherProjectText(const std::string& ProjectText, const std::string& Passphrase);
std::string EncipherProjectTextWithKey(const std::string& ProjectText,
                                       const std::string& ProjectKey);

// Deciphers CipherText under HashString(Passphrase) (for a passphrase beyond Windows-1252, also
// under the key older versions gave it, a '?' for each character the code page lacks, so that
// the projects they protected keep opening). True with the text in ProjectText (UTF-8;
// text of older files, held as Windows-1252, converted) when the result is an XML document;
// False (ProjectText left empty) when it is not, which means the
// passphrase is wrong or the file is damaged: the caller must not save anything over the file.
bool TryDecipherProjectText(const std::string& CipherText, const std::string& Passphrase,
                            std::string& ProjectText);
bool TryDecipherProjectTextWithKey(const std::string& CipherText, const std::string& ProjectKey,
                                   std::string& ProjectText);

// True when Text parses as an XML document with a root element.
bool IsProjectXmlText(const std::string& Text);

// Overwrites the characters of S before it is released (for passphrases and keys).
void BurnString(std::string& S);

}  // namespace vyn
