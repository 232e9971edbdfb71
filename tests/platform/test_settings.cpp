// The configuration file: deployment settings that the command line overrides.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/settings.h"
#include "support/temp_dir.h"

using namespace oz::platform;

TEST(Settings, ReadsTheFileAndSurvivesDamagedOrMistypedValues) {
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
  };
  oz::testsupport::TempDir dir("oz-settings");
  std::string path = dir.file("config.json");
  for (auto& c : cases) {
    std::remove(path.c_str());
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
