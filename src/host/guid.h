#pragma once
// The installation id: 36 characters, upper-case hexadecimal groups 8-4-4-4-12 joined by "-",
// made from a SHA-1 digest of the time, the device, an entropy draw and a counter.
#include <string>
#include <string_view>

namespace oz::host {

class GUID {
 public:
  // A new id. `capabilities` is the platform's text describing the device.
  static std::string create(const std::string& capabilities);
  // The id made from a text: the SHA-1 digest of its characters (each taken as one byte, the
  // low 8 bits of its UTF-16 code units), in upper case, the first 32 digits grouped.
  static std::string fromText(std::string_view text);
  // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" with hexadecimal digits of either case.
  static bool wellFormed(std::string_view id);
};

// The device text of this desktop (system, release and machine).
std::string deviceCapabilities();

}  // namespace oz::host
