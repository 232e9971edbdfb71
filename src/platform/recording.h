#pragma once
// Recorded input, one event a line:
//   TICK down X Y | TICK up X Y | TICK move X Y | TICK leave |
//   TICK key NAME | TICK text UTF8 | TICK focus-lost | TICK focus-gained
// TICK is the number of ticks run before the event (0 at start-up); X and Y are stage
// units with at most two decimals. Blank lines and lines starting with "#" are comments;
// the recorder adds "# seed N" (the run's seed) and "# ticks N" (how long it ran), which
// replays read back.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stage.h"

namespace oz::platform {

// What a recording may hold, so that a hostile file can neither make arithmetic on
// ticks overflow, nor run for ever, nor fill the memory in one tick:
// one day of play,
constexpr int64_t kMaxRecordedTicks = int64_t{kTicksPerSecond} * 60 * 60 * 24;
// coordinates within this many stage units of the stage's origin,
constexpr double kMaxCoord = 100000;
// this many events a tick, and lines and texts of these lengths.
constexpr size_t kMaxEventsPerTick = 1000;
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxTextBytes = 1024;  // typed text and key names

struct TimedInput {
  int64_t tick = 0;
  InputEvent event;
};

struct Recording {
  std::vector<TimedInput> events;  // in tick order
  std::optional<uint64_t> seed;
  std::optional<int64_t> ticks;
};

// Reads a recording line by line, so that files of any size are checked and replayed
// without being held in memory.
class RecordingParser {
 public:
  enum Result { Event, Nothing, Error };
  // One line, without its newline. An event goes into `out`; comments may set seed or
  // ticks. After an Error, error() says what is wrong with line().
  Result feed(std::string_view line, TimedInput& out);
  int64_t line() const { return line_; }
  const std::string& error() const { return error_; }
  std::optional<uint64_t> seed() const { return seed_; }
  std::optional<int64_t> ticks() const { return ticks_; }
  // The tick of the last event so far.
  std::optional<int64_t> lastTick() const { return lastTick_; }
  uint64_t events() const { return events_; }

 private:
  Result fail(std::string msg);
  Result readMeta(std::string_view line);

  int64_t line_ = 0;
  std::string error_;
  std::optional<uint64_t> seed_;
  std::optional<int64_t> ticks_;
  std::optional<int64_t> lastTick_;
  size_t eventsThisTick_ = 0;
  uint64_t events_ = 0;
};

struct RecordingParse {
  Recording recording;
  int64_t errorLine = 0;  // 1-based; 0 when the text is good
  std::string error;      // what is wrong with that line
  bool ok() const { return errorLine == 0; }
};

RecordingParse parseRecording(std::string_view text);

// Where replayed input comes from, one event after the other.
class ReplaySource {
 public:
  virtual ~ReplaySource() = default;
  // False at the end, or when the source failed (error() then says why).
  virtual bool next(TimedInput& out) = 0;
  virtual std::string error() const { return {}; }
};

// A recording file, checked whole when opened, then read as the replay goes.
class RecordingReader : public ReplaySource {
 public:
  // `bufferBytes` is how much of the file is read at once.
  explicit RecordingReader(size_t bufferBytes = size_t{1} << 16);
  ~RecordingReader() override;
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  // Opens `path` and reads it through once; false with error() "PATH: ..." or
  // "PATH:LINE: ...". On success the events follow from the start with next().
  bool open(const std::string& path);
  bool next(TimedInput& out) override;
  std::string error() const override { return error_; }

  // What the check found: the recorded seed and length, the last event's tick.
  std::optional<uint64_t> seed() const { return seed_; }
  std::optional<int64_t> ticks() const { return ticks_; }
  std::optional<int64_t> lastTick() const { return lastTick_; }

 private:
  bool rewind();
  // The next line of the file into `line`; false at its end or on a read error.
  bool readLine(std::string_view& line);
  bool failRead(const std::string& why);
  bool failLine(const std::string& why);

  std::string path_;
  int fd_ = -1;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  std::string longLine_;  // a line that straddles two reads
  RecordingParser parser_;
  uint64_t expectedEvents_ = 0;
  std::optional<uint64_t> seed_;
  std::optional<int64_t> ticks_, lastTick_;
  std::string error_;
};

// Reads and parses a whole file into memory (small files: tests and tools); on failure
// `error` is "FILE:LINE: ..." or "FILE: ...".
bool loadRecording(const std::string& path, Recording& out, std::string& error);

// Input as it is posted, recorded and replayed: coordinates held within kMaxCoord and
// rounded to 1/100 stage unit (so the text form reads back to the very same numbers),
// control characters dropped from typed text and texts cut to kMaxTextBytes. Returns
// false for events that carry nothing (empty text or key name).
bool normalise(InputEvent& e);
double quantise(double v);
std::string formatCoord(double v);
// One line, without its newline.
std::string formatInput(int64_t tick, const InputEvent& e);

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  bool open(const std::string& path, uint64_t seed);
  bool isOpen() const { return file_ != nullptr; }
  // Events past the length a recording may hold are not written (see stopped()).
  void write(int64_t tick, const InputEvent& e);
  // Ends the recording; `ticks` is how many ticks the session ran. False if anything
  // since open() failed to be written.
  bool close(int64_t ticks);
  // A write failed: nothing more is written; error() says why.
  bool failed() const { return errno_ != 0; }
  std::string error() const;
  // The session ran past kMaxRecordedTicks: the recording ends there.
  bool stopped() const { return stopped_; }

 private:
  void put(const std::string& s);

  std::FILE* file_ = nullptr;
  int errno_ = 0;
  bool stopped_ = false;
  int64_t lastTick_ = 0;
  size_t eventsThisTick_ = 0;
};

}  // namespace oz::platform
