// The event log's JSON Lines: field order, escaping and number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/eventlog.h"
#include "support/temp_dir.h"

using oz::EventLog;
using oz::LogValue;

// Pins the exact text EventLog produces, first through line, appendNumber and appendString, which
// are called without any log object, then through a log that writes to a file. The file tests take
// one object through open, write and close: a failed write stays with it until the close, and the
// next successful open clears it.
TEST(EventLog, TickAndEvComeFirstThenTheFieldsInOrder) {
  EXPECT_EQ(EventLog::line(12, "result",
                           {{"game", 3}, {"won", true}, {"level_score", 250.0}, {"life", -1}}),
            R"({"tick":12,"ev":"result","game":3,"won":true,"level_score":250,"life":-1})");
  EXPECT_EQ(EventLog::line(0, "run-end"), R"({"tick":0,"ev":"run-end"})");
  EXPECT_EQ(EventLog::line(1, "save",
                           {{"keys", std::vector<std::string>{"score", "tabSaveGame"}},
                            {"none", nullptr},
                            {"vars", LogValue::object({{"a", "1"}, {"n", 2u}})}}),
            R"({"tick":1,"ev":"save","keys":["score","tabSaveGame"],"none":null,)"
            R"("vars":{"a":"1","n":2}})");
  // The tick and the event name cannot be overwritten by a field, nor a field twice.
  EXPECT_EQ(EventLog::line(2, "sfx", {{"tick", 99}, {"ev", "x"}, {"name", "a"}, {"name", "b"}}),
            R"({"tick":2,"ev":"sfx","name":"a"})");
}

TEST(EventLog, NumbersPrintShortAndWholeNumbersWithoutAFraction) {
  // A third prints with 16 digits, enough to read back the same double. Negative zero loses its
  // sign, and infinity and NaN become null because JSON has no number for them.
  const std::pair<double, const char*> cases[] = {
      {500.0, "500"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {-2.5, "-2.5"},
      {1e21, "1e+21"},
      {9007199254740991.0, "9007199254740991"},
      {1.5e-7, "1.5e-07"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (auto [value, text] : cases) {
    std::string out;
    EventLog::appendNumber(out, value);
    EXPECT_EQ(out, text) << value;
  }
  // Both ends of the 64-bit range must keep every digit; a detour through double would turn
  // 18446744073709551615 into 18446744073709551616. The minimum is spelled as a subtraction
  // because 9223372036854775808 alone does not fit a signed 64-bit integer.
  EXPECT_EQ(EventLog::line(1, "n",
                           {{"big", int64_t{-9223372036854775807 - 1}},
                            {"u", uint64_t{18446744073709551615ull}}}),
            R"({"tick":1,"ev":"n","big":-9223372036854775808,"u":18446744073709551615})");
}

TEST(EventLog, StringsEscapeQuotesBackslashesAndControlsButKeepUtf8) {
  // The explicit length 5 keeps the zero byte inside the string, where a plain literal would end
  // at it. Bad bytes are replaced one by one, so the three bytes of the encoded surrogate give
  // three U+FFFD.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a\nb\tc\r", R"("a\nb\tc\r")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x01\x1f\x7f\b\f", R"("\u0001\u001f\u007f\b\f")"},
      {"été 中文 🎈", "\"été 中文 🎈\""},
      {"bad\xff\xc3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},            // stray bytes: U+FFFD
      {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate is no text
  };
  for (const auto& [in, out] : cases) {
    std::string s;
    EventLog::appendString(s, in);
    EXPECT_EQ(s, out);
  }
}

TEST(EventLog, WritesLinesOnlyWhileOpen) {
  oz::testsupport::TempDir dir("oz-eventlog");
  std::string path = dir.file("events.jsonl");
  EventLog log;
  log.write(0, "lost");  // nothing open: nothing happens
  ASSERT_TRUE(log.open(path));
  log.write(3, "sfx", {{"name", "glups"}});
  log.write(4, "screen", {{"label", "menu"}});
  log.close();
  log.write(5, "lost");
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "{\"tick\":3,\"ev\":\"sfx\",\"name\":\"glups\"}\n"
            "{\"tick\":4,\"ev\":\"screen\",\"label\":\"menu\"}\n");
  EXPECT_FALSE(log.open(dir.file("no-such-folder/x.jsonl")));
  EXPECT_NE(log.error().find("No such file"), std::string::npos) << log.error();
}

TEST(EventLog, AFailedWriteIsKeptAndToldAtTheClose) {
  EventLog log;
  // /dev/full opens like any file and refuses the data with "No space left on device", so the
  // fault first shows at the write. As failed() is asked right after it, a line has to reach the
  // device before write returns.
  ASSERT_TRUE(log.open("/dev/full"));
  log.write(1, "sfx", {{"name", "glups"}});
  EXPECT_TRUE(log.failed());
  EXPECT_NE(log.error().find("No space"), std::string::npos) << log.error();
  log.write(2, "sfx");  // nothing more is tried
  EXPECT_FALSE(log.close());
  oz::testsupport::TempDir dir("oz-eventlog");
  ASSERT_TRUE(log.open(dir.file("fresh.jsonl")));  // a new file starts clean
  EXPECT_FALSE(log.failed());
  EXPECT_TRUE(log.close());
}
