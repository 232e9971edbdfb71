// The configuration reader on any bytes: the defaults and at most one warning line naming
// the file, never a crash; a server address it accepts is already in its stored form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/options.h"
#include "platform/settings.h"

using namespace oz::platform;

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string warning;
  Settings s = parseSettings(text, "config.json", &warning);
  if (!warning.empty()) {
    check(warning.rfind("config.json: ", 0) == 0, "a warning that does not name the file");
    check(warning.find('\n') == std::string::npos, "a warning of more than one line");
  }
  if (!s.serverUrl.empty()) {
    std::string again;
    check(parseServerUrl(s.serverUrl, again) && again == s.serverUrl,
          "an accepted address is not in its stored form");
    check(s.serverUrl.back() != '/', "an address ends in '/'");
  }
  return 0;
}
