#pragma once
// Deployment settings read from the configuration file, which the command line overrides.
#include <string>

namespace oz::platform {

struct Settings {
  std::string serverUrl;  // "server": the score server's base address
  std::string appId;      // "appId": the Facebook application id
};

// $XDG_CONFIG_HOME/ozzel-fiesta/config.json, else $HOME/.config/ozzel-fiesta/config.json.
std::string defaultConfigPath(const char* xdgConfigHome, const char* home);

// Reads the JSON object in `path`. A missing file gives the defaults silently; a damaged
// file or a mistyped value gives the defaults for what cannot be read, and `warning`
// says what was wrong (the game goes on).
Settings loadSettings(const std::string& path, std::string* warning = nullptr);

}  // namespace oz::platform
