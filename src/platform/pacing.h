#pragma once
// The window's frame loop, apart from SDL so it can be driven by a fake clock: ticks are
// owed by wall time, every owed tick runs, and a frame is composed once after them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace oz::platform {

// What the loop drives: the window in the game, fakes in the tests.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual double now() = 0;  // seconds on a steady clock
  // Window events since the last call; false once the window closes.
  virtual bool pump() = 0;
  // Runs one game tick; false when the run is over.
  virtual bool tick() = 0;
  // Composes and presents a frame if the picture changed; true if one was presented.
  virtual bool frame() = 0;
  virtual void sleep(double seconds) = 0;
  // Said once, when the machine cannot even run the ticks.
  virtual void slow(const std::string& message) = 0;
};

struct PaceConfig {
  double tickSeconds = 1.0 / 30;
  // Shortest frame when presenting does not wait for the display.
  double minFrame = 1.0 / 60;
  // Ticks one frame may run: below 1 / (this x tickSeconds) frames a second (3), the game
  // slows rather than spend ever longer catching up.
  int maxTicksPerFrame = 10;
  // Frames in a row that had to drop owed time before the slow-down is told: one long
  // stall (the process stopped, a window dragged) is not a slow machine.
  int slowFramesToTell = 10;
};

struct PaceStats {
  int64_t ticks = 0;
  int64_t frames = 0;  // presented
  int64_t loops = 0;   // passes of the loop
  double dropped = 0;  // seconds of wall time the game did not follow
  bool told = false;   // the slow-down line was said
};

PaceStats runFrames(FrameHost& host, const PaceConfig& config = {});

// --frame-times FILE: one line a presented frame,
//   TICK UPDATE_US DRAW_US RASTERISED UPLOADS WALL_MS DRAW_WALL_US
// (CPU time of the ticks run for it and of drawing it, pictures rasterised, textures
// uploaded, when it was presented from the start of the loop, and the wall time of
// drawing it, which counts waiting for the workers)
// and a "# TICK where LABEL" line whenever the screen or micro-game changes.
class FrameTimeLog {
 public:
  ~FrameTimeLog();
  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  void where(int64_t tick, std::string_view label);
  // A "# TEXT" line (what draws the frames, for instance).
  void note(std::string_view text);
  void frame(int64_t tick, double updateSeconds, double drawSeconds, int rasterised, int uploads,
             double wallSeconds, double drawWallSeconds);
  bool failed() const { return failed_; }
  bool close();

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// CPU time of this thread, in seconds.
double threadCpuSeconds();

}  // namespace oz::platform
