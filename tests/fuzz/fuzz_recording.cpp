// The recording reader on any bytes: events or one error naming the line, never a crash;
// the streaming file reader agrees with the text parser whatever its buffer size; and
// whatever is accepted, written back by the recorder, reads back the very same.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/recording.h"

using namespace oz::platform;

namespace {

// Two files of this process's own, in memory (the recorder flushes every line, and
// going through a disk would make each input cost milliseconds).
const std::string& scratch(int which) {
  static const std::array<std::string, 2> paths = [] {
    std::array<std::string, 2> made;
    for (auto& path : made) {
      int fd = memfd_create("oz-fuzz-recording", 0);
      if (fd < 0) std::abort();
      path = "/proc/self/fd/" + std::to_string(fd);
    }
    return made;
  }();
  return paths[which];
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_recording: %s\n", what);
    std::abort();
  }
}

bool same(const TimedInput& a, const TimedInput& b) {
  return a.tick == b.tick && a.event.kind == b.event.kind && a.event.x == b.event.x &&
         a.event.y == b.event.y && a.event.text == b.event.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RecordingParse p = parseRecording(text);
  if (!p.ok()) {
    check(p.errorLine >= 1 && !p.error.empty(), "an error without its line or reason");
    check(p.error.find('\n') == std::string::npos, "an error of more than one line");
  }

  // The file reader, with a buffer size taken from the input, sees the same.
  {
    const std::string& path = scratch(0);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
    RecordingReader reader(size % 61 + 1);
    bool opened = reader.open(path);
    check(opened == p.ok(), "the file reader and the text parser disagree");
    if (!opened) {
      check(reader.error() == path + ":" + std::to_string(p.errorLine) + ": " + p.error,
            "the file reader tells another error");
      return 0;
    }
    check(reader.seed() == p.recording.seed && reader.ticks() == p.recording.ticks,
          "the file reader reads another seed or length");
    size_t i = 0;
    for (TimedInput in; reader.next(in); ++i)
      check(i < p.recording.events.size() && same(in, p.recording.events[i]),
            "the file reader reads another event");
    check(i == p.recording.events.size() && reader.error().empty(), "the file reader stops early");
  }

  // Record what was read, and read it back.
  const Recording& rec = p.recording;
  const std::string& path = scratch(1);
  int64_t ticks = rec.ticks ? *rec.ticks : rec.events.empty() ? 0 : rec.events.back().tick + 1;
  {
    InputRecorder recorder;
    check(recorder.open(path, rec.seed.value_or(0)), "the recorder cannot write");
    for (const auto& in : rec.events) recorder.write(in.tick, in.event);
    check(recorder.close(ticks) && !recorder.stopped(), "the recorder failed");
  }
  Recording back;
  std::string error;
  check(loadRecording(path, back, error), "the recorder wrote what its reader refuses");
  check(back.seed == rec.seed.value_or(0) && back.ticks == ticks, "seed or length changed");
  check(back.events.size() == rec.events.size(), "events were lost or added");
  for (size_t i = 0; i < rec.events.size(); ++i)
    check(same(back.events[i], rec.events[i]), "an event changed on its way round");
  return 0;
}
