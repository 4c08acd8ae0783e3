// The file of an enciphered project: a small XML envelope around the enciphered project text.
//
//   <Project ID="encrypted"><WriteDateTime>...</WriteDateTime><Vynversion>...</Vynversion>
//   <EncryptedProject>Base64 cipher text</EncryptedProject></Project>
//
// Everything of the project (its docking layout too) is inside the cipher text; the envelope
// holds nothing else. It is written compact, without indentation.
#pragma once

#include <string>
#include <string_view>

#include "support/numtext.h"
#include "support/xmlnode.h"

namespace vyn {

// The envelope as file text (with an XML declaration).
std::string ProjectEnvelopeText(const std::string& CipherText, TDateTime WriteDateTime,
                                const std::string& Vynversion);

// The cipher text of an envelope whose root element is Root; false when Root is no envelope (a
// plain project).
bool ProjectEnvelopeCipherText(const TXmlNode& Root, std::string& CipherText);

enum class TEnvelopeOpen { NotEnvelope, Opened, Refused };

// Reads file text that may be an envelope. NotEnvelope: a plain project (ProjectText untouched).
// Opened: ProjectText holds the deciphered project. Refused: Error says why (no XML, no cipher
// text, a wrong key or a damaged file); ProjectText is empty.
TEnvelopeOpen OpenProjectEnvelope(std::string_view FileText, const std::string& ProjectKey,
                                  std::string& ProjectText, std::string& Error);

}  // namespace vyn
