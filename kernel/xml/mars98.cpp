#include "kernel/xml/mars98.h"

#include <cryptopp/misc.h>
#include <cryptopp/secblock.h>

namespace vyn {

using CryptoPP::byte;
using CryptoPP::word32;

namespace {

// The bits of x inside runs of ten or more equal bits, less the run ends and the two low bits.
word32 FixMask(word32 x) {
  word32 m = (~x ^ (x >> 1)) & 0x7fffffff;
  m &= (m >> 1) & (m >> 2);
  m &= (m >> 3) & (m >> 6);
  if (!m) return 0;
  m <<= 1;
  m |= (m << 1);
  m |= (m << 2);
  m |= (m << 4);
  m |= (m << 1) & ~x & 0x80000000;
  return m & 0xfffffffc;
}

}  // namespace

void TMars98Encryption::UncheckedSetKey(const byte* UserKey, unsigned int Length,
                                        const CryptoPP::NameValuePairs&) {
  const unsigned n = Length / 4;  // 4..14 words, checked by SetKey
  CryptoPP::FixedSizeSecBlock<word32, 14> k;
  for (unsigned i = 0; i < n; ++i)
    k[i] = word32(UserKey[4 * i]) | word32(UserKey[4 * i + 1]) << 8 |
           word32(UserKey[4 * i + 2]) << 16 | word32(UserKey[4 * i + 3]) << 24;

  // T[0..6] are the first seven S-box words; T[7..46] is the working array of the expansion.
  CryptoPP::FixedSizeSecBlock<word32, 47> T;
  for (int i = 0; i < 7; ++i) T[i] = Sbox[i];
  for (unsigned i = 0, j = 0; i < 39; ++i) {
    T[i + 7] = CryptoPP::rotlConstant<3>(T[i] ^ T[i + 5]) ^ k[j] ^ i;
    j = (j + 1 == n) ? 0 : j + 1;
  }
  T[46] = n;
  for (int r = 0; r < 7; ++r) {  // seven stirring passes of a type-1 Feistel network
    for (int i = 1; i < 40; ++i)
      T[i + 7] = CryptoPP::rotlConstant<9>(word32(T[i + 7] + Sbox[T[i + 6] & 511]));
    T[7] = CryptoPP::rotlConstant<9>(word32(T[7] + Sbox[T[46] & 511]));
  }
  for (unsigned i = 0, j = 0; i < 40; ++i) {  // K[7i mod 40] = T[i]
    m_k[j] = T[i + 7];
    j = (j < 33) ? j + 7 : j - 33;
  }
  // The multiplication keys must not hold ten equal bits in a row. The fixing pattern is rotated
  // by the low five bits of the key word three places on (K[i+3]), not of the one before it as
  // in the published cipher: our stored projects were enciphered with that key setup.
  for (int i = 5; i < 37; i += 2) {
    word32 w = m_k[i] | 3;
    const word32 m = FixMask(w);
    if (m) w ^= CryptoPP::rotlMod(Sbox[265 + (m_k[i] & 3)], m_k[i + 3] & 31) & m;
    m_k[i] = w;
  }
}

}  // namespace vyn
