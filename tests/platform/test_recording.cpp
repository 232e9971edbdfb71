// The input recording format: writing, reading back, and the errors of a bad file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/recording.h"
#include "support/temp_dir.h"

using namespace oz;
using namespace oz::platform;

TEST(Recording, ReadsEveryKindOfLine) {
  RecordingParse p = parseRecording(
      "# made by hand\n"
      "# seed 42\n"
      "\n"
      "0 focus-gained\n"
      "0 move 480 320.5\n"
      "3 down 12.25 -3\n"
      "3\tup   12.25 7  \n"
      "5 leave\r\n"
      "7 key back\n"
      "8 text  héllo wörld \n"
      "9 focus-lost\n"
      "   # indented comment\n"
      "# ticks 12\n");
  ASSERT_TRUE(p.ok()) << p.error;
  const Recording& r = p.recording;
  EXPECT_EQ(r.seed, uint64_t{42});
  EXPECT_EQ(r.ticks, int64_t{12});
  ASSERT_EQ(r.events.size(), 8u);
  struct Want {
    int64_t tick;
    InputEvent::Kind kind;
    double x, y;
    const char* text;
  };
  const Want want[] = {
      {0, InputEvent::FocusGained, 0, 0, ""},
      {0, InputEvent::Move, 480, 320.5, ""},
      {3, InputEvent::Down, 12.25, -3, ""},
      {3, InputEvent::Up, 12.25, 7, ""},
      {5, InputEvent::Leave, 0, 0, ""},
      {7, InputEvent::Key, 0, 0, "back"},
      {8, InputEvent::Text, 0, 0, " héllo wörld "},
      {9, InputEvent::FocusLost, 0, 0, ""},
  };
  for (size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(r.events[i].tick, want[i].tick) << i;
    EXPECT_EQ(r.events[i].event.kind, want[i].kind) << i;
    EXPECT_EQ(r.events[i].event.x, want[i].x) << i;
    EXPECT_EQ(r.events[i].event.y, want[i].y) << i;
    EXPECT_EQ(r.events[i].event.text, want[i].text) << i;
  }
}

TEST(Recording, BadLinesAreNamedByTheirNumber) {
  struct Case {
    const char* text;
    int line;
    const char* mentions;
  };
  const Case cases[] = {
      {"x down 1 2\n", 1, "'x'"},
      {"-1 leave\n", 1, "'-1'"},
      {"1.5 leave\n", 1, "'1.5'"},
      {"# c\n\n4\n", 3, "event name is missing"},
      {"0 leave\n2 jump 1 2\n", 2, "unknown event 'jump'"},
      {"0 down 5\n", 1, "down needs X and Y"},
      {"0 up\n", 1, "up needs X and Y"},
      {"0 move 1 y\n", 1, "'y'"},
      {"0 move nan 2\n", 1, "'nan'"},
      {"0 move 1,5 2\n", 1, "'1,5'"},
      {"0 move 1 2 3\n", 1, "unexpected '3'"},
      {"0 leave now\n", 1, "unexpected 'now'"},
      {"0 key\n", 1, "key needs a key name"},
      {"0 key back again\n", 1, "unexpected 'again'"},
      {"0 text\n", 1, "text needs"},
      {"0 text \n", 1, "text needs"},
      {"0 focus-lost\n5 leave\n\n# fine\n3 leave\n", 5, "tick 3 is before tick 5"},
      {"0 Down 1 2\n", 1, "unknown event 'Down'"},
  };
  for (const auto& c : cases) {
    RecordingParse p = parseRecording(c.text);
    ASSERT_FALSE(p.ok()) << c.text;
    EXPECT_EQ(p.errorLine, c.line) << c.text;
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.text << " -> " << p.error;
    EXPECT_TRUE(p.recording.events.empty());
  }
}

TEST(Recording, CoordinatesKeepTwoDecimalsAndReadBackExactly) {
  const std::pair<double, const char*> cases[] = {
      {480, "480"},     {12.5, "12.5"},      {0.125, "0.13"},     {-0.001, "0"},
      {959.999, "960"}, {123.456, "123.46"}, {-3.14159, "-3.14"}, {0.1 + 0.2, "0.3"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(formatCoord(v), text) << v;

  // Whatever the mouse gave, what is posted live equals what the file gives back.
  for (int i = 0; i < 20000; ++i) {
    double v = i * 0.0487 - 37.3;
    InputEvent live{InputEvent::Move, v, 640 - v, {}};
    ASSERT_TRUE(normalise(live));
    RecordingParse p = parseRecording(formatInput(7, live));
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.recording.events[0].event.x, live.x) << v;
    ASSERT_EQ(p.recording.events[0].event.y, live.y) << v;
  }
}

TEST(Recording, EveryEventFormatsToALineThatParsesBack) {
  const InputEvent events[] = {
      {InputEvent::Down, 1.5, 2, {}},    {InputEvent::Up, 3, 4.75, {}},
      {InputEvent::Move, 0, 639.99, {}}, {InputEvent::Leave, 0, 0, {}},
      {InputEvent::Key, 0, 0, "back"},   {InputEvent::Text, 0, 0, "a b 中"},
      {InputEvent::FocusLost, 0, 0, {}}, {InputEvent::FocusGained, 0, 0, {}},
  };
  std::string file;
  for (const auto& e : events) file += formatInput(9, e) + "\n";
  EXPECT_EQ(file,
            "9 down 1.5 2\n9 up 3 4.75\n9 move 0 639.99\n9 leave\n9 key back\n"
            "9 text a b 中\n9 focus-lost\n9 focus-gained\n");
  RecordingParse p = parseRecording(file);
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.recording.events.size(), std::size(events));
  for (size_t i = 0; i < std::size(events); ++i) {
    EXPECT_EQ(p.recording.events[i].event.kind, events[i].kind);
    EXPECT_EQ(p.recording.events[i].event.text, events[i].text);
  }
}

TEST(Recording, TypedTextLosesControlCharactersAndEmptyInputIsDropped) {
  InputEvent t{InputEvent::Text, 0, 0, "a\nb\tc"};
  EXPECT_TRUE(normalise(t));
  EXPECT_EQ(t.text, "abc");
  InputEvent empty{InputEvent::Text, 0, 0, "\r\n"};
  EXPECT_FALSE(normalise(empty));
  InputEvent key{InputEvent::Key, 0, 0, ""};
  EXPECT_FALSE(normalise(key));
}

TEST(Recording, RecorderWritesSeedEventsAndLength) {
  testsupport::TempDir dir("oz-recording");
  std::string path = dir.file("input.txt");
  {
    InputRecorder rec;
    ASSERT_TRUE(rec.open(path, 1234));
    rec.write(0, {InputEvent::Move, 10, 20, {}});
    rec.write(4, {InputEvent::Key, 0, 0, "back"});
    rec.close(30);
  }
  Recording r;
  std::string err;
  ASSERT_TRUE(loadRecording(path, r, err)) << err;
  EXPECT_EQ(r.seed, uint64_t{1234});
  EXPECT_EQ(r.ticks, int64_t{30});
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[1].tick, 4);

  std::ofstream(path) << "0 leave\n1 fly\n";
  EXPECT_FALSE(loadRecording(path, r, err));
  EXPECT_EQ(err, path + ":2: unknown event 'fly'");
  std::remove(path.c_str());
  EXPECT_FALSE(loadRecording(path, r, err));
  EXPECT_NE(err.find("cannot be read"), std::string::npos);
}
