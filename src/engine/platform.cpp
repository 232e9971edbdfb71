/*
 * Builds URL query strings. formEncode() passes names and values alike through percentEncode(), so
 * an & or = inside them cannot pass for a separator.
 */
#include "engine/platform.h"

namespace oz {

std::string percentEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 3);
  // Unsigned, so bytes from 0x80 up index hex correctly: 0xC3 becomes %C3.
  for (unsigned char c : s) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string formEncode(const QueryVars& vars) {
  std::string out;
  for (auto& [k, v] : vars) {
    if (!out.empty()) out += '&';
    out += percentEncode(k);
    out += '=';
    out += percentEncode(v);
  }
  return out;
}

}  // namespace oz
