// The command line: what each option sets, and one clear line for every mistake.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/options.h"

using namespace oz::platform;

namespace {

// Splits on whitespace alone, with no quoting, so no value in the tables below can hold a space.
// An empty line gives an empty vector, which is how the no-arguments case is made. The words go to
// the parser without a program name in front.
std::vector<std::string> split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

TEST(Options, GoodCommandLines) {
  // check gets the Options of a line that parsed and tells whether the fields that line sets came
  // out right.
  struct Case {
    const char* line;
    std::function<bool(const Options&)> check;
  };
  // Both spellings, "--frames 90" and "--frames=0", are covered, and several values sit on the
  // edge of their range: the seed here is the largest that fits in 64 bits, and the next number up
  // stands among the mistakes further down.
  const Case cases[] = {
      {"", [](const Options& o) { return !o.headless && !o.frames && !o.seed && !o.train; }},
      {"--headless --frames 90",
       [](const Options& o) { return o.headless && o.frames == int64_t{90}; }},
      {"--frames=0 --headless", [](const Options& o) { return o.frames == int64_t{0}; }},
      {"--seed 18446744073709551615",
       [](const Options& o) { return o.seed == uint64_t{18446744073709551615ull}; }},
      {"--replay in.txt --record out.txt --events ev.jsonl --frame-times ft.txt",
       [](const Options& o) {
         return o.replayFile == "in.txt" && o.recordFile == "out.txt" &&
                o.eventsFile == "ev.jsonl" && o.frameTimesFile == "ft.txt";
       }},
      {"--headless --replay in.txt", [](const Options& o) { return !o.frames; }},
      {"--screenshot a.PNG --screenshot-at 30 --frames 30",
       [](const Options& o) {
         // The extension is matched whatever its case. A shot at tick 30 of a 30-frame run is
         // still in range, while 91 of 90 is refused.
         return o.screenshotFile == "a.PNG" && o.screenshotAt == int64_t{30};
       }},
      {"--server https://scores.example.org/game//",
       [](const Options& o) { return o.serverUrl == "https://scores.example.org/game"; }},
      {"--server HTTP://127.0.0.1:8080",
       [](const Options& o) { return o.serverUrl == "HTTP://127.0.0.1:8080"; }},
      {"--server http://[::1]:65535/scores/",
       [](const Options& o) { return o.serverUrl == "http://[::1]:65535/scores"; }},
      {"--data-dir /tmp/save", [](const Options& o) { return o.dataDir == "/tmp/save"; }},
      // The password is everything after the first colon.
      {"--autoplay --autoplay-account Nemo:s3:cret",
       [](const Options& o) {
         return o.autoplayAccount == std::pair<std::string, std::string>{"Nemo", "s3:cret"};
       }},
      {"--platform and", [](const Options& o) { return o.platform == "AND"; }},
      {"--platform IOS", [](const Options& o) { return o.platform == "IOS"; }},
      {"--language cn", [](const Options& o) { return o.language == "cn"; }},
      {"--film 120:-",
       [](const Options& o) { return o.filmFrom == 120 && o.filmFile == "-"; }},
      {"--film 0:/tmp/a:b.raw",
       [](const Options& o) { return o.filmFrom == 0 && o.filmFile == "/tmp/a:b.raw"; }},
      {"--train 7",
       [](const Options& o) {
         // With no second number after a colon, the second field becomes 1.
         return o.train == TrainStart{7, 1};
       }},
      {"--train 50:99",
       [](const Options& o) {
         // 50 and 99 are the upper ends of the two ranges; 51 and 100 are refused in the table of
         // mistakes.
         return o.train == TrainStart{50, 99};
       }},
      {"--train=1:1",
       [](const Options& o) {
         return o.train == TrainStart{1, 1};
       }},
  };
  for (const auto& c : cases) {
    ParseResult r = parseOptions(split(c.line));
    // Stops at the first line that fails to parse, since its options would mean nothing to check;
    // the parser's own error is printed.
    ASSERT_EQ(r.kind, ParseResult::Run) << c.line << ": " << r.error;
    EXPECT_TRUE(c.check(r.options)) << c.line;
  }
}

// Parsing ends at --help, so the unknown option behind it is never reported. A valid option in
// front of --version does not get in its way.
TEST(Options, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(parseOptions(split("--help --bogus")).kind, ParseResult::Help);
  EXPECT_EQ(parseOptions(split("--frames 3 --version")).kind, ParseResult::Version);
  // The same name and version open every recording, and the Session test in test_replay.cpp pins
  // that header too, so a version change touches both.
  EXPECT_EQ(versionText(), "ozzel-fiesta 1.6");
  EXPECT_NE(usageText().find("--screenshot-at"), std::string::npos);
}

TEST(Options, MistakesGiveOneLineNamingTheOption) {
  // mentions is a fragment the error must contain, so the wording around it can change without
  // breaking the case.
  struct Case {
    const char* line;
    const char* mentions;
  };
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"-h", "-h"},
      {"stray", "stray"},
      {"--autoplay-account Nemo:pw", "--autoplay-account needs --autoplay"},
      {"--autoplay --autoplay-account Nemo", "--autoplay-account: give NAME:PASSWORD"},
      {"--autoplay --autoplay-account :pw", "--autoplay-account: give NAME:PASSWORD"},
      {"--frames", "--frames needs a value"},
      {"--frames --headless", "--frames needs a value"},
      {"--frames=", "--frames needs a value"},
      {"--frames abc", "--frames"},
      {"--frames -1", "--frames"},
      {"--frames 1.5", "--frames"},
      {"--frames 99999999999999999999", "--frames"},
      {"--seed -3", "--seed"},
      {"--seed 18446744073709551616", "--seed"},
      {"--screenshot-at x --screenshot a.png", "--screenshot-at"},
      {"--screenshot shot.jpg", "--screenshot"},
      {"--screenshot-at 5", "--screenshot-at needs --screenshot"},
      {"--screenshot a.png --screenshot-at 91 --frames 90", "--screenshot-at 91"},
      {"--headless", "--headless"},
      {"--headless=yes --frames 1", "--headless takes no value"},
      {"--seed 1 --seed 2", "--seed is given twice"},
      {"--platform PC", "--platform"},
      {"--language de", "--language: 'de' is not fr, en, es or cn"},
      {"--film out.raw", "--film: 'out.raw' is not T:FILE"},
      {"--film -3:out.raw", "--film"},
      {"--film 10:", "--film"},
      {"--server ftp://x.org", "--server"},
      {"--server https://", "--server"},
      {"--server https:///path", "--server"},
      {"--server http://[::1", "'http://[::1' has an unclosed '[' in its host"},
      {"--server http://[::1]x", "has 'x' after its IPv6 host"},
      {"--server http://[1.2.3]", "has a bad IPv6 host '1.2.3'"},
      {"--server http://:99999", "'http://:99999' has no host"},
      {"--server http://h:99999", "has a bad port '99999' (1 to 65535)"},
      {"--server http://h:0", "has a bad port '0'"},
      {"--server http://h:", "has a bad port ''"},
      {"--server http://h:8a", "has a bad port '8a'"},
      {"--server http://a:b@h", "holds a user name or password"},
      {"--server http://h/?x=1", "holds a query or a fragment"},
      {"--server http://h<x>", "has a bad host 'h<x>'"},
      {"--train 0", "--train"},
      {"--train 51", "--train"},
      {"--train 5:0", "--train"},
      {"--train 5:100", "--train"},
      {"--train 5:", "--train"},
      {"--train :5", "--train"},
      {"--train 5:3:1", "--train"},
  };
  for (const auto& c : cases) {
    ParseResult r = parseOptions(split(c.line));
    ASSERT_EQ(r.kind, ParseResult::Error) << c.line;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.line << " -> " << r.error;
    // The error carries no newline of its own, even at its end, so whoever prints it has to add
    // one.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.line;
  }
}

// The first argument is the data folder and wins when it has text in it. Null and empty are
// treated alike and fall back to .local/share under the home folder given second.
TEST(Options, DataDirFollowsTheUsersDataFolder) {
  EXPECT_EQ(defaultDataDir("/x/data", "/home/u"), "/x/data/ozzel-fiesta");
  EXPECT_EQ(defaultDataDir("", "/home/u"), "/home/u/.local/share/ozzel-fiesta");
  EXPECT_EQ(defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/ozzel-fiesta");
  Options o;
  o.dataDir = "/given";
  // A folder given explicitly is used as it stands, with no game name appended.
  EXPECT_EQ(dataDirOf(o), "/given");
}
