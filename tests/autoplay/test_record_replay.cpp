// An autoplayed run goes through the input queue like a person's: its recording replays
// to the very same event log, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int game(const std::string& args) {
  std::string cmd = std::string(OZ_GAME_BIN) + " --headless " + args + " 2>/dev/null";
  return std::system(cmd.c_str());
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AutoplayRecording, ReplaysToTheSameEventLog) {
  struct Case {
    const char* what;
    const char* play;  // the autoplay's run
    const char* both;  // what the replay is given too: a recording holds only the input
    bool mixed;        // wins and losses
  };
  const Case cases[] = {
      {"a run from the loading screen, winning some and losing some",
       "--autoplay=0.5 --seed 5 --frames 4000", "", true},
      {"training", "--autoplay --seed 2 --frames 1200", " --train 1:3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    oz::testsupport::TempDir dir("autoplay-replay");
    std::string rec = dir.file("input.txt"), played = dir.file("played.jsonl"),
                replayed = dir.file("replayed.jsonl");
    // Headless, each run keeps its save in memory: the replay starts from the same one.
    ASSERT_EQ(game(std::string(c.play) + c.both + " --record " + rec + " --events " + played), 0);
    ASSERT_EQ(game("--replay " + rec + c.both + " --events " + replayed), 0);
    std::string log = slurp(played);
    EXPECT_GE(count(slurp(rec), " down "), 4u);
    EXPECT_GE(count(log, "\"ev\":\"result\""), 2u);
    if (c.mixed) {
      EXPECT_GE(count(log, "\"won\":true"), 1u);
      EXPECT_GE(count(log, "\"won\":false"), 1u);
    }
    EXPECT_TRUE(log == slurp(replayed)) << "the replay's event log differs";
  }
}

}  // namespace
