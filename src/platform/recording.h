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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stage.h"

namespace oz::platform {

struct TimedInput {
  int64_t tick = 0;
  InputEvent event;
};

struct Recording {
  std::vector<TimedInput> events;  // in tick order
  std::optional<uint64_t> seed;
  std::optional<int64_t> ticks;
};

struct RecordingParse {
  Recording recording;
  int errorLine = 0;  // 1-based; 0 when the text is good
  std::string error;  // what is wrong with that line
  bool ok() const { return errorLine == 0; }
};

RecordingParse parseRecording(std::string_view text);
// Reads and parses a file; on failure `error` is "FILE:LINE: ..." or "FILE: ...".
bool loadRecording(const std::string& path, Recording& out, std::string& error);

// Input as it is posted, recorded and replayed: coordinates rounded to 1/100 stage unit
// (so the text form reads back to the very same numbers), control characters dropped from
// typed text. Returns false for events that carry nothing (empty text or key name).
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
  void write(int64_t tick, const InputEvent& e);
  // Ends the recording; `ticks` is how many ticks the session ran.
  void close(int64_t ticks);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace oz::platform
