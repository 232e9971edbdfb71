// SHA-1 (FIPS 180-4) for the browser build's installation id; see include/openssl/evp.h.
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Hashes a buffer in one call with SHA-1, behind the OpenSSL names. The struct holds nothing of
// use: the address of the one static instance identifies the algorithm, and EVP_Digest accepts no
// other. That function pads a copy of the input, folds it block by block into five words and
// writes those big-endian to md, which needs room for 20 bytes.
struct evp_md_st {
  int unused;
};

const EVP_MD* EVP_sha1() {
  static const evp_md_st sha1{0};
  return &sha1;
}

namespace {

// n must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
uint32_t rol(uint32_t v, int n) {
  return (v << n) | (v >> (32 - n));
}

}  // namespace

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
               const EVP_MD* type, ENGINE*) {
  if (type != EVP_sha1() || !md) return 0;
  std::vector<uint8_t> msg(static_cast<const uint8_t*>(data),
                           static_cast<const uint8_t*>(data) + count);
  uint64_t bits = uint64_t(count) * 8;
  // Padding leaves 8 bytes for the bit length: 3 input bytes take 0x80 and 52 zeros to fill one
  // block, while 56 bytes spill into a second.
  msg.push_back(0x80);
  while (msg.size() % 64 != 56) msg.push_back(0);
  for (int i = 7; i >= 0; --i) msg.push_back(uint8_t(bits >> (i * 8)));
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  for (size_t off = 0; off < msg.size(); off += 64) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(msg[off + 4 * i]) << 24 | uint32_t(msg[off + 4 * i + 1]) << 16 |
             uint32_t(msg[off + 4 * i + 2]) << 8 | uint32_t(msg[off + 4 * i + 3]);
    for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f, k;
      if (i < 20)
        f = (b & c) | (~b & d), k = 0x5A827999;
      else if (i < 40)
        f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (i < 60)
        f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else
        f = b ^ c ^ d, k = 0xCA62C1D6;
      uint32_t t = rol(a, 5) + f + e + k + w[i];
      e = d, d = c, c = rol(b, 30), b = a, a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) md[i * 4 + j] = uint8_t(h[i] >> (24 - 8 * j));
  if (size) *size = 20;
  return 1;
}
