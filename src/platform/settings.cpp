/*
 * Finds the configuration file and turns it into Settings, keeping the default for a value that
 * cannot be used. loadSettings reads the text and hands it to parseSettings, which checks each key
 * by itself, so a bad server address does not cost a good appId. Problems go into the warning
 * string, and Settings come back either way.
 */
#include "platform/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/options.h"

namespace oz::platform {

std::string defaultConfigPath(const char* xdg, const char* home) {
  // An empty variable counts as unset: "" and "/home/a" give the path under /home/a/.config.
  if (xdg && *xdg) return std::string(xdg) + "/ozzel-fiesta/config.json";
  if (home && *home) return std::string(home) + "/.config/ozzel-fiesta/config.json";
  return "config.json";
}

Settings parseSettings(std::string_view text, const std::string& name, std::string* warning) {
  Settings s;
  std::string warnings;
  auto warn = [&](const std::string& w) { warnings += (warnings.empty() ? "" : "; ") + w; };
  // With exceptions off, damaged text gives a discarded value, which the next test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    warn("not a JSON object; using the defaults");
  } else {
    if (auto it = j.find("server"); it != j.end()) {
      std::string why;
      if (!it->is_string())
        warn("\"server\" is not a text; playing offline");
      else if (!parseServerUrl(it->get<std::string>(), s.serverUrl, &why))
        warn("\"server\" " + why + "; playing offline");
    }
    if (auto it = j.find("appId"); it != j.end()) {
      if (it->is_string())
        s.appId = it->get<std::string>();
      else
        warn("\"appId\" is not a text");
    }
  }
  // Left untouched when there is nothing to tell, so the caller must start with an empty string.
  if (warning && !warnings.empty()) *warning = name + ": " + warnings;
  return s;
}

Settings loadSettings(const std::string& path, std::string* warning) {
  // Only a file that is not there at all is no news; anything else unreadable is told,
  // or the player's server setting would vanish unseen.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
  std::string text, why;
  if (!readSmallFile(path, kMaxSettingsBytes, text, why)) {
    if (warning) *warning = path + ": cannot be read (" + why + "); using the defaults";
    return {};
  }
  return parseSettings(text, path, warning);
}

}  // namespace oz::platform
