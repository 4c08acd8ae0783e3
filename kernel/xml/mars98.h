// MARS block cipher with the key expansion our enciphered project files were written with.
//
// The rounds and the S-box of MARS are the same in both published versions; only the key expansion
// changed in 1999, and the library we use implements the revised one. Our files use the first
// (1998) expansion with one difference in its fix-up of the multiplication keys: the fixing
// pattern is rotated by the low five bits of K[i+3], where the published text takes K[i-1]. So we
// take the library's rounds and S-box and put that key expansion in front of them. Only
// encryption is needed: cipher feedback runs the block cipher forwards in both directions.
#pragma once

#include <cryptopp/mars.h>

namespace vyn {

class TMars98Encryption : public CryptoPP::MARS::Encryption {
 public:
  // Key: 16 to 56 bytes in steps of 4 (SetKey checks the length).
  void UncheckedSetKey(const CryptoPP::byte* UserKey, unsigned int Length,
                       const CryptoPP::NameValuePairs& Params) override;
};

}  // namespace vyn
