// The configuration file: deployment settings that the command line overrides.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/settings.h"
#include "support/temp_dir.h"

using namespace oz::platform;

// A case puts the path of config.json into a known state, calls loadSettings and checks both the
// returned Settings and the warning. The first test varies what the file says, the second what
// kind of thing lies at the path. In both, trouble leaves the affected settings empty and fills
// the warning, while a missing file is normal and warns of nothing.
TEST(Settings, ReadsTheFileAndSurvivesDamagedOrMistypedValues) {
  // A bad value costs only itself: a numeric server warns, yet the appId "1" beside it is kept.
  // Unknown keys pass without a warning, and the slash ending a server address is dropped.
  struct Case {
    const char* text;  // null: no file at all
    const char* server;
    const char* appId;
    bool warns;
  } cases[] = {
      {nullptr, "", "", false},
      {R"({"server": "https://scores.example/", "appId": "123456789012345"})",
       "https://scores.example", "123456789012345", false},
      {R"({"server": "file:///etc/passwd"})", "", "", true},
      {R"({"server": 42, "appId": "1"})", "", "1", true},
      {R"({"appId": ["x"]})", "", "", true},
      {R"([1, 2])", "", "", true},
      {"{ not json", "", "", true},
      {R"({"other": true})", "", "", false},
      {R"({"server": "http://[::1", "appId": 7})", "", "", true},
  };
  oz::testsupport::TempDir dir("oz-settings");
  std::string path = dir.file("config.json");
  for (auto& c : cases) {
    std::remove(path.c_str());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // loadSettings reads it.
    if (c.text) std::ofstream(path) << c.text;
    std::string warning;
    Settings s = loadSettings(path, &warning);
    EXPECT_EQ(s.serverUrl, c.server) << (c.text ? c.text : "(none)");
    EXPECT_EQ(s.appId, c.appId) << (c.text ? c.text : "(none)");
    EXPECT_EQ(!warning.empty(), c.warns) << (c.text ? c.text : "(none)");
  }
  EXPECT_EQ(defaultConfigPath("/x", "/home/p"), "/x/ozzel-fiesta/config.json");
  EXPECT_EQ(defaultConfigPath("", "/home/p"), "/home/p/.config/ozzel-fiesta/config.json");
}

TEST(Settings, AnUnreadableFileIsToldInOneLineAndTheGameGoesOn) {
  oz::testsupport::TempDir dir("oz-settings");
  const std::string path = dir.file("config.json");
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;  // null: no warning
  };
  const Case cases[] = {
      {"missing", [] {}, nullptr},
      {"a folder", [&] { std::filesystem::create_directory(path); }, "(it is a folder)"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "(it is not a regular file)"},
      {"too large",
       [&] {
         // The padding alone reaches the limit, so the text around it takes the file over. The
         // server is well formed, so an empty serverUrl shows the file was refused whole.
         std::ofstream(path) << R"({"server": "https://ok.example", "pad": ")"
                             << std::string(kMaxSettingsBytes, 'x') << "\"}";
       },
       "(it is larger than 1048576 bytes)"},
      {"not ours to read",
       [&] {
         std::ofstream(path) << R"({"server": "https://ok.example"})";
         std::filesystem::permissions(path, std::filesystem::perms::none);
       },
       "(Permission denied)"},
  };
  for (const auto& c : cases) {
    // The previous case may have left a folder or a pipe here, which remove_all clears too.
    std::filesystem::remove_all(path);
    c.make();
    if (std::string(c.name) == "not ours to read" && ::geteuid() == 0) continue;  // root reads all
    std::string warning;
    Settings s = loadSettings(path, &warning);
    EXPECT_EQ(s.serverUrl, "") << c.name;
    if (!c.says) {
      EXPECT_EQ(warning, "") << c.name;
      continue;
    }
    EXPECT_EQ(warning, path + ": cannot be read " + c.says + "; using the defaults") << c.name;
  }
}
