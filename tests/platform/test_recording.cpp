// The input recording format: writing, reading back, and the errors of a bad file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/recording.h"
#include "support/temp_dir.h"

using namespace oz;
using namespace oz::platform;

// The format is loose about layout: tabs, runs of blanks, trailing blanks, carriage returns, blank
// lines and indented comments are all accepted. "# seed" and "# ticks" look like comments but
// carry values.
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
  // Has to stop the test on a mismatch, because the loop below indexes want by the number of
  // parsed events.
  ASSERT_EQ(r.events.size(), 8u);
  struct Want {
    int64_t tick;
    InputEvent::Kind kind;
    double x, y;
    const char* text;
  };
  // Text is the one kind where blanks count: a single space after the word "text" is the separator
  // and the rest is kept, so "8 text  héllo wörld " yields a leading and a trailing space. The
  // blanks after "up 12.25 7" are dropped.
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
    std::string text;
    int line;
    const char* mentions;
  };
  std::string crowded;  // one event too many in one tick
  // The <= writes one line more than the limit allows. With a limit of 1000 the line that goes
  // over is number 1001, which is what the last row expects.
  for (size_t i = 0; i <= kMaxEventsPerTick; ++i) crowded += "3 key a\n";
  // Ticks run at 30 a second, so a day holds 30 x 86400 = 2592000 of them. Event ticks count from
  // 0 and end at 2591999, while "# ticks" is a length and may be 2592000 itself; 2592001 is the
  // first bad one.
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
      // Hostile files: nothing may overflow, run for ever, or come back unreadable.
      {"9223372036854775807 down 1 2\n", 1, "tick 9223372036854775807 is past one day"},
      {"99999999999999999999 leave\n", 1, "tick '99999999999999999999' is past one day"},
      {"0 leave\n2592000 leave\n", 2,
       "tick 2592000 is past one day of play (ticks go up to 2591999)"},
      {"# ticks 9223372036854775807\n", 1, "# ticks '9223372036854775807' is past one day"},
      {"# ticks 2592001\n", 1, "at most 2592000 ticks"},
      {"# seed 18446744073709551616\n", 1, "is not a seed"},
      {"0 move 1e100 2\n", 1, "'1e100' is off the stage by far"},
      {"0 down 1 -100000.01\n", 1, "'-100000.01' is off the stage"},
      {"0 up 1e307 1\n", 1, "'1e307' is off the stage"},
      {"0 move inf 1\n", 1, "'inf' is not a number"},
      {"0 key \x01\n", 1, "key needs a key name"},
      {"0 \x1b[2J\n", 1, "unknown event '\\x1b[2J'"},  // no terminal codes in messages
      {"# long\n" + std::string(kMaxLineBytes + 1, 'x') + "\n", 2, "longer than 4096 bytes"},
      {crowded, 1001, "more than 1000 events at tick 3"},
  };
  for (const auto& c : cases) {
    RecordingParse p = parseRecording(c.text);
    ASSERT_FALSE(p.ok()) << c.text;
    EXPECT_EQ(p.errorLine, c.line) << c.text;
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.text << " -> " << p.error;
    // A refused text gives back no events at all, not the good ones that stood before the bad
    // line.
    EXPECT_TRUE(p.recording.events.empty());
  }
}

// The counterpart of the table above: each limit is hit exactly and must still pass, so an
// off-by-one in a check shows up here.
TEST(Recording, TheLimitsThemselvesAreGood) {
  std::string text = "# seed 18446744073709551615\n2591999 move 100000 -100000\n";
  // Starts at 1 because the move line already counts as an event of this tick, so the tick ends up
  // exactly full.
  for (size_t i = 1; i < kMaxEventsPerTick; ++i) text += "2591999 key a\n";
  // An indented comment that happens to begin with the word "ticks" must not be taken for the
  // length; the real header follows it.
  text += "  \t # ticks are fine in a comment\n# ticks 2592000\n";
  RecordingParse p = parseRecording(text);
  ASSERT_TRUE(p.ok()) << p.errorLine << ": " << p.error;
  EXPECT_EQ(p.recording.ticks, kMaxRecordedTicks);
  EXPECT_EQ(p.recording.events.size(), kMaxEventsPerTick);
  EXPECT_EQ(p.recording.events[0].event.x, kMaxCoord);
}

TEST(Recording, CoordinatesKeepTwoDecimalsAndReadBackExactly) {
  const double kInf = std::numeric_limits<double>::infinity();
  // 0.125 is exact in binary, hence a true tie, and it goes away from zero to 0.13. A small
  // negative such as -0.001 must come out as "0", not "-0", and trailing zeros are dropped.
  const std::pair<double, const char*> cases[] = {
      {480, "480"},
      {12.5, "12.5"},
      {0.125, "0.13"},
      {-0.001, "0"},
      {959.999, "960"},
      {123.456, "123.46"},
      {-3.14159, "-3.14"},
      {0.1 + 0.2, "0.3"},
      // Beyond what a reader takes, or not numbers at all: held within the range.
      {1e100, "100000"},
      {-1e307, "-100000"},
      {kInf, "100000"},
      {std::nan(""), "0"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(formatCoord(v), text) << v;

  // Whatever the mouse gave, what is posted live equals what the file gives back.
  for (int i = 0; i < 20000; ++i) {
    // Runs from -37.3 to about 936.65 in steps that are no multiple of 0.01, so most values need
    // rounding, and the y of 640 - v goes below zero as well.
    double v = i * 0.0487 - 37.3;
    InputEvent live{InputEvent::Move, v, 640 - v, {}};
    // normalise changes the event in place, rounding it as the file format would, so the game is
    // given the rounded position during live play.
    ASSERT_TRUE(normalise(live));
    RecordingParse p = parseRecording(formatInput(7, live));
    ASSERT_TRUE(p.ok()) << p.error;
    // Exact equality, not a tolerance: a replay that differed in the last bit could fall on the
    // other side of a view's edge and take another course.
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
  // formatInput returns a line without its newline; the caller adds it.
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

// normalise returns false when nothing is left worth posting, and callers drop the event. Control
// characters are removed, not turned into spaces.
TEST(Recording, TypedTextLosesControlCharactersAndEmptyInputIsDropped) {
  InputEvent t{InputEvent::Text, 0, 0, "a\nb\tc"};
  EXPECT_TRUE(normalise(t));
  EXPECT_EQ(t.text, "abc");
  InputEvent empty{InputEvent::Text, 0, 0, "\r\n"};
  EXPECT_FALSE(normalise(empty));
  InputEvent key{InputEvent::Key, 0, 0, ""};
  EXPECT_FALSE(normalise(key));
  // A pasted novel is cut, never in the middle of a character.
  std::string e2000;
  for (int i = 0; i < 2000; ++i) e2000 += "\xC3\xA9";
  // Each é takes two bytes, and the single "a" in front shifts them all by one, so an even byte
  // limit falls inside a character.
  InputEvent longText{InputEvent::Text, 0, 0, "a" + e2000};
  EXPECT_TRUE(normalise(longText));
  // The result is one byte short of the limit. Were the limit 100, "a" and 49 é would make 99
  // bytes, and byte 100 would be the first half of the next é.
  EXPECT_EQ(longText.text, "a" + e2000.substr(0, kMaxTextBytes - 2));
}

TEST(Recording, RecorderWritesSeedEventsAndLength) {
  testsupport::TempDir dir("oz-recording");
  std::string path = dir.file("input.txt");
  {
    InputRecorder rec;
    ASSERT_TRUE(rec.open(path, 1234));
    rec.write(0, {InputEvent::Move, 10, 20, {}});
    rec.write(4, {InputEvent::Key, 0, 0, "back"});
    // The length is passed at closing and may lie well past the last event: here 25 idle ticks
    // follow the key at tick 4 and must be replayed too.
    rec.close(30);
  }
  Recording r;
  std::string err;
  ASSERT_TRUE(loadRecording(path, r, err)) << err;
  EXPECT_EQ(r.seed, uint64_t{1234});
  EXPECT_EQ(r.ticks, int64_t{30});
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[1].tick, 4);

  // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before it is loaded.
  std::ofstream(path) << "0 leave\n1 fly\n";
  EXPECT_FALSE(loadRecording(path, r, err));
  // Errors in the content read path:line: message, whereas a file that cannot be read at all has
  // no line number.
  EXPECT_EQ(err, path + ":2: unknown event 'fly'");
  std::remove(path.c_str());
  EXPECT_FALSE(loadRecording(path, r, err));
  EXPECT_NE(err.find("cannot be read"), std::string::npos);
}

namespace {

// Binary mode keeps carriage returns and newlines as given. An existing file is truncated, and it
// is closed again on return.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(RecordingReader, ReadsAsTheTextParserDoesWhateverItsBufferSize) {
  testsupport::TempDir dir("oz-reader");
  const std::string path = dir.file("in.txt");
  // Line length is the main edge here. A line of exactly the maximum length passes, even if it is
  // all blanks; one three times as long is refused although it is a comment. The row ending in "
  // leave\r\n" stays just within the limit and is refused for its tick instead.
  const std::string texts[] = {
      "",
      "\n\n",
      "# seed 7\r\n0 move 1 2\r\n4 text  a b \r\n9 key back",  // no newline at the end
      "0 leave\n" + std::string(kMaxLineBytes, ' ') + "\n1 leave\n# ticks 3\n",
      "0 leave\n# " + std::string(3 * kMaxLineBytes, 'x') + "\n",  // too long, over reads
      "0 leave\n" + std::string(kMaxLineBytes - 8, 'x') + " leave\r\n",
      "3 leave\n2 leave\n",
  };
  for (const auto& text : texts) {
    // The parser that works on a whole string is the reference; the reader, which takes the file
    // in pieces, must agree with it on values and on errors.
    RecordingParse want = parseRecording(text);
    writeFile(path, text);
    // Tiny buffers make words, "\r\n" pairs and multi-digit numbers straddle two reads; the
    // largest holds any of these texts in one.
    for (size_t buffer : {1, 2, 3, 7, 4096, 65536}) {
      SCOPED_TRACE(testing::Message() << "buffer " << buffer << ", text " << text.substr(0, 40));
      RecordingReader reader(buffer);
      bool opened = reader.open(path);
      // open must already find a mistake on any line, as in "3 leave\n2 leave\n", so a replay
      // never starts on a bad file. It also makes the seed and the length known before the first
      // event, even with "# ticks" on the last line.
      ASSERT_EQ(opened, want.ok()) << reader.error();
      if (!opened) {
        EXPECT_EQ(reader.error(), path + ":" + std::to_string(want.errorLine) + ": " + want.error);
        continue;
      }
      EXPECT_EQ(reader.seed(), want.recording.seed);
      EXPECT_EQ(reader.ticks(), want.recording.ticks);
      std::vector<TimedInput> got;
      for (TimedInput in; reader.next(in);) got.push_back(in);
      // next returns false both at the end and on an error, so only an empty error tells that the
      // file was read to its end.
      EXPECT_EQ(reader.error(), "");
      ASSERT_EQ(got.size(), want.recording.events.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tick, want.recording.events[i].tick);
        EXPECT_EQ(got[i].event.kind, want.recording.events[i].event.kind);
        EXPECT_EQ(got[i].event.text, want.recording.events[i].event.text);
      }
    }
  }
}

TEST(RecordingReader, RefusesWhatIsNoRecordingWithoutWaitingOnIt) {
  testsupport::TempDir dir("oz-reader");
  // A plain open of a pipe for reading blocks until someone writes to it. Nobody does here, so a
  // reader that did so would hang the test.
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  // /dev/zero opens at once but never ends, so it too has to be turned down by its kind and not by
  // reading it.
  const std::pair<std::string, const char*> cases[] = {
      {dir.path(), "cannot be read: it is a folder"},
      {dir.file("pipe"), "cannot be read: it is not a regular file"},
      {"/dev/zero", "cannot be read: it is not a regular file"},
      {dir.file("missing.txt"), "cannot be read: No such file or directory"},
  };
  for (const auto& [path, why] : cases) {
    RecordingReader reader;
    EXPECT_FALSE(reader.open(path));
    EXPECT_EQ(reader.error(), path + ": " + why);
  }
}

TEST(RecordingReader, AFileThatChangesDuringTheReplayStopsIt) {
  testsupport::TempDir dir("oz-reader");
  const std::string path = dir.file("in.txt");
  writeFile(path, "0 leave\n1 leave\n2 leave\n");
  // Four bytes are less than one line, so the later lines are still on disk when the file is cut.
  // A buffer that held the whole file would not notice the change.
  RecordingReader reader(4);
  ASSERT_TRUE(reader.open(path));
  TimedInput in;
  ASSERT_TRUE(reader.next(in));
  writeFile(path, "0 leave\n");  // truncated under the replay
  // Events already buffered may still come out; the loop only has to end, and the reason is then
  // in error().
  while (reader.next(in)) {
  }
  EXPECT_NE(reader.error().find("changed during the replay"), std::string::npos) << reader.error();
}

// Feeds the recorder events the reader would reject, and checks that it corrects or drops each one
// so that the file still loads.
TEST(Recording, RecorderNeverWritesWhatItsReaderRefuses) {
  testsupport::TempDir dir("oz-recording");
  const std::string path = dir.file("input.txt");
  {
    InputRecorder rec;
    ASSERT_TRUE(rec.open(path, 18446744073709551615ull));
    rec.write(0, {InputEvent::Move, 1e100, -1e307, {}});
    rec.write(0, {InputEvent::Key, 0, 0, "\x01"});  // nothing left of it
    for (size_t i = 0; i < kMaxEventsPerTick + 5; ++i) rec.write(1, {InputEvent::Key, 0, 0, "a"});
    // Tick 0 after tick 1 would make the file go backwards, so the event is dropped and recording
    // goes on.
    rec.write(0, {InputEvent::Leave});  // out of order
    rec.write(kMaxRecordedTicks - 1, {InputEvent::Leave});
    EXPECT_FALSE(rec.stopped());
    // The first tick past the limit ends the recording for good, unlike the drops before it, which
    // leave stopped() false.
    rec.write(kMaxRecordedTicks, {InputEvent::Leave});
    EXPECT_TRUE(rec.stopped());
    // The length asked for is 100 ticks too long and is held to the maximum, as the loaded value
    // below shows. Stopping at the limit does not count as a failure.
    EXPECT_TRUE(rec.close(kMaxRecordedTicks + 100));
  }
  Recording r;
  std::string err;
  ASSERT_TRUE(loadRecording(path, r, err)) << err;
  EXPECT_EQ(r.ticks, kMaxRecordedTicks);
  // The move, a full tick of keys and the leave on the last allowed tick: 1 + 1000 + 1. The
  // emptied key, the five surplus keys and the late leave are gone.
  ASSERT_EQ(r.events.size(), 1 + kMaxEventsPerTick + 1);
  EXPECT_EQ(r.events[0].event.x, kMaxCoord);
  EXPECT_EQ(r.events[0].event.y, -kMaxCoord);
  EXPECT_EQ(r.events.back().tick, kMaxRecordedTicks - 1);
}

TEST(Recording, RecorderTellsAFullDisk) {
  InputRecorder rec;
  // On Linux /dev/full opens normally but fails each write with "No space left on device", so the
  // failure can only show once something is flushed.
  ASSERT_TRUE(rec.open("/dev/full", 1));
  EXPECT_TRUE(rec.failed());  // the header is flushed at once
  rec.write(0, {InputEvent::Leave});
  EXPECT_FALSE(rec.close(1));
  EXPECT_NE(rec.error().find("No space"), std::string::npos) << rec.error();
}

TEST(Recording, AcceptedSeedsOfTheFuzzerRoundTripThroughTheRecorder) {
  testsupport::TempDir dir("oz-recording");
  const std::string path = dir.file("again.txt");
  int accepted = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(OZ_FUZZ_CORPUS) + "/recording")) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RecordingParse p = parseRecording(text);
    // Entries the parser refuses are skipped: this test is about the accepted ones surviving a
    // second trip.
    if (!p.ok()) continue;
    ++accepted;
    const Recording& rec = p.recording;
    {
      InputRecorder recorder;
      // A recording may lack a seed or a length, and both are then written as 0. That is why only
      // the events are compared below.
      ASSERT_TRUE(recorder.open(path, rec.seed.value_or(0)));
      for (const auto& e : rec.events) recorder.write(e.tick, e.event);
      ASSERT_TRUE(recorder.close(rec.ticks.value_or(0)));
    }
    Recording back;
    std::string err;
    ASSERT_TRUE(loadRecording(path, back, err)) << err;
    ASSERT_EQ(back.events.size(), rec.events.size());
    for (size_t i = 0; i < rec.events.size(); ++i) {
      EXPECT_EQ(back.events[i].tick, rec.events[i].tick);
      EXPECT_EQ(back.events[i].event.kind, rec.events[i].event.kind);
      EXPECT_EQ(back.events[i].event.x, rec.events[i].event.x);
      EXPECT_EQ(back.events[i].event.y, rec.events[i].event.y);
      EXPECT_EQ(back.events[i].event.text, rec.events[i].event.text);
    }
  }
  // Without this the test would pass on a corpus in which every entry was refused and nothing was
  // compared.
  EXPECT_GE(accepted, 4);  // the corpus holds good recordings, not only bad ones
}
