#pragma once
// Deployment settings read from the configuration file, which the command line overrides.
#include <cstddef>
#include <string>
#include <string_view>

namespace oz::platform {

struct Settings {
  std::string serverUrl;  // "server": the score server's base address
  std::string appId;      // "appId": the Facebook application id
};

// A configuration file is a few lines; anything larger is not one.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;

// $XDG_CONFIG_HOME/ozzel-fiesta/config.json, else $HOME/.config/ozzel-fiesta/config.json.
std::string defaultConfigPath(const char* xdgConfigHome, const char* home);

// Reads the JSON object in `path`. A missing file gives the defaults silently. A file
// that cannot be read (a folder, no right to read it, larger than kMaxSettingsBytes), a
// damaged file or a mistyped value gives the defaults for what cannot be read, and
// `warning` says in one line, naming the file, what was wrong (the game goes on).
Settings loadSettings(const std::string& path, std::string* warning = nullptr);

// The same for text already read; `name` starts the warning.
Settings parseSettings(std::string_view text, const std::string& name,
                       std::string* warning = nullptr);

}  // namespace oz::platform
