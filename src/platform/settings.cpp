#include "platform/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/options.h"

namespace oz::platform {

std::string defaultConfigPath(const char* xdg, const char* home) {
  if (xdg && *xdg) return std::string(xdg) + "/ozzel-fiesta/config.json";
  if (home && *home) return std::string(home) + "/.config/ozzel-fiesta/config.json";
  return "config.json";
}

Settings loadSettings(const std::string& path, std::string* warning) {
  Settings s;
  std::ifstream in(path);
  if (!in) return s;
  auto warn = [&](const std::string& w) {
    if (warning) *warning = path + ": " + w;
  };
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    warn("not a JSON object; using the defaults");
    return s;
  }
  if (auto it = j.find("server"); it != j.end()) {
    if (!it->is_string() || !parseServerUrl(it->get<std::string>(), s.serverUrl))
      warn("\"server\" is not an http:// or https:// address; playing offline");
  }
  if (auto it = j.find("appId"); it != j.end()) {
    if (it->is_string())
      s.appId = it->get<std::string>();
    else
      warn("\"appId\" is not a text");
  }
  return s;
}

}  // namespace oz::platform
