/*
 * Builds an id by hashing text and checks the shape of an existing one. GUID::create joins the
 * clock, the caller's device text, a random draw and a running counter, then hands the result to
 * fromText, which narrows it through lowBytes, hashes it and groups the digits. The same text
 * gives the same id, so uniqueness rests on what create mixes in.
 */
#include "host/guid.h"

#include <openssl/evp.h>
#include <sys/utsname.h>

#include <cctype>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <random>

namespace oz::host {

namespace {

// The characters of a UTF-8 text as UTF-16 code units, each cut to its low 8 bits. A byte
// that does not start a valid sequence stands for itself.
std::string lowBytes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto cont = [&](size_t i) { return i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80; };
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    uint32_t cp = b;
    size_t len = 1;
    // Lead bytes start at C2 because C0 and C1 could only begin overlong forms. "é" (C3 A9)
    // decodes to E9 and yields one byte.
    if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
      cp = (b & 0x1Fu) << 6 | (uint8_t(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
      cp = (b & 0x0Fu) << 12 | (uint8_t(s[i + 1]) & 0x3Fu) << 6 | (uint8_t(s[i + 2]) & 0x3Fu);
      len = 3;
      // An overlong form is rejected: the lead byte stands alone and the loop resumes at the byte
      // after it.
      if (cp < 0x800) cp = b, len = 1;
    } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = (b & 0x07u) << 18 | (uint8_t(s[i + 1]) & 0x3Fu) << 12 |
           (uint8_t(s[i + 2]) & 0x3Fu) << 6 | (uint8_t(s[i + 3]) & 0x3Fu);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = b, len = 1;
    }
    if (cp >= 0x10000) {
      // A surrogate pair gives two bytes: U+1F600 becomes D83D DE00, hence 3D 00.
      uint32_t v = cp - 0x10000;
      out.push_back(char((0xD800 | (v >> 10)) & 0xFF));
      out.push_back(char((0xDC00 | (v & 0x3FF)) & 0xFF));
    } else {
      out.push_back(char(cp & 0xFF));
    }
    i += len;
  }
  return out;
}

int g_counter = 0;

}  // namespace

std::string GUID::fromText(std::string_view text) {
  std::string bytes = lowBytes(text);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr);
  static const char* hex = "0123456789ABCDEF";
  std::string digits;
  for (unsigned i = 0; i < size; ++i) {
    digits.push_back(hex[digest[i] >> 4]);
    digits.push_back(hex[digest[i] & 15]);
  }
  // SHA-1 gives 40 digits; the last 8 are dropped.
  return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
         digits.substr(16, 4) + "-" + digits.substr(20, 12);
}

std::string GUID::create(const std::string& capabilities) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // The one draw of the game that comes from the system's entropy, not the seeded generator.
  std::random_device entropy;
  uint64_t bits = uint64_t(entropy()) << 32 | entropy();
  // The top 53 bits fit a double exactly, giving a value in [0, 1), so the product with DBL_MAX
  // stays finite.
  double uniform = double(bits >> 11) * 0x1.0p-53;
  char draw[64];
  auto end = std::to_chars(draw, draw + sizeof draw, uniform * DBL_MAX).ptr;
  std::string text =
      std::to_string(ms) + capabilities + std::string(draw, end) + std::to_string(g_counter);
  // Within a run, a repeated time and draw still hash different text.
  ++g_counter;
  return fromText(text);
}

bool GUID::wellFormed(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    char c = id[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters: isxdigit is undefined for negative char values.
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string deviceCapabilities() {
  utsname u{};
  if (uname(&u) != 0) return "OS=Linux";
  return std::string("OS=") + u.sysname + " " + u.release + "&ARCH=" + u.machine;
}

}  // namespace oz::host
