/*
 * Wraps enciphered project text in a small XML document and, when reading, tells such a document
 * from a plain project and hands its cipher text to TryDecipherProjectTextWithKey.
 */
#include "kernel/xml/projenvelope.h"

#include "kernel/xml/passphrase.h"

namespace vyn {

std::string ProjectEnvelopeText(const std::string& CipherText, TDateTime WriteDateTime,
                                const std::string& Vynversion) {
  TXmlDocument Doc("Project");
  TXmlNode Root = Doc.Root();
  Root.SetAttribute("ID", "encrypted");
  Root.WriteDateTime("WriteDateTime", WriteDateTime);
  Root.WriteString("Vynversion", Vynversion);
  Root.WriteString("EncryptedProject", CipherText);
  return Doc.SaveToString(false);
}

bool ProjectEnvelopeCipherText(const TXmlNode& Root, std::string& CipherText) {
  // The child element alone decides; the "ID" attribute is not looked at. A null Root gives false,
  // but an empty element still counts as an envelope.
  const TXmlNode Enc = Root ? Root.NodeByName("EncryptedProject") : TXmlNode();
  if (!Enc) return false;
  CipherText = Enc.Value();
  return true;
}

TEnvelopeOpen OpenProjectEnvelope(std::string_view FileText, const std::string& ProjectKey,
                                  std::string& ProjectText, std::string& Error) {
  Error.clear();
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(FileText);
  } catch (const EXmlError& E) {
    BurnString(ProjectText);
    Error = E.what();
    return TEnvelopeOpen::Refused;
  }
  std::string Cipher;
  if (!ProjectEnvelopeCipherText(Doc.Root(), Cipher)) return TEnvelopeOpen::NotEnvelope;
  // Tested before deciphering, so that an empty element gets its own message instead of being
  // reported as a wrong passphrase.
  if (Cipher.empty()) {
    BurnString(ProjectText);
    Error = "The enciphered project holds no project text.";
    return TEnvelopeOpen::Refused;
  }
  // A failed call leaves ProjectText empty itself, so this branch needs no BurnString.
  if (!TryDecipherProjectTextWithKey(Cipher, ProjectKey, ProjectText)) {
    Error = "The project could not be deciphered: the passphrase is wrong or the file is damaged.";
    return TEnvelopeOpen::Refused;
  }
  return TEnvelopeOpen::Opened;
}

}  // namespace vyn
