/*
 * Runs the game at a fixed tick rate on a display of any speed, and writes a log of frame times.
 * runFrames() adds the time passed to a debt, pays it off in whole ticks, presents at most one
 * frame, then sleeps until more is due. FrameTimeLog remembers its first failed write, skips later
 * ones and reports the failure from close().
 */
#include "platform/pacing.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace oz::platform {

PaceStats runFrames(FrameHost& host, const PaceConfig& c) {
  PaceStats st;
  double last = host.now();
  double owed = c.tickSeconds;  // the first tick runs at once
  int lateFrames = 0;
  while (true) {
    ++st.loops;
    double frameStart = host.now();
    if (!host.pump()) break;
    double t = host.now();
    owed += t - last;
    last = t;
    // Whole ticks owed; a hair of rounding must not lose one.
    auto due = static_cast<int64_t>(std::floor(owed / c.tickSeconds + 1e-9));
    if (due > c.maxTicksPerFrame) {
      // Drops whole ticks and keeps the fraction. After a stall of one second 30 ticks are due: 20
      // are dropped, about 0.67 s, and 10 run.
      double drop = double(due - c.maxTicksPerFrame) * c.tickSeconds;
      owed -= drop;
      st.dropped += drop;
      due = c.maxTicksPerFrame;
      if (++lateFrames >= c.slowFramesToTell && !st.told) {
        st.told = true;
        host.slow(
            "this machine cannot run 30 ticks a second here: the game runs slower "
            "than it should");
      }
    } else {
      // One pass that keeps up starts the count again, so the message needs an unbroken row of
      // slow passes.
      lateFrames = 0;
    }
    bool over = false;
    for (int64_t i = 0; i < due; ++i) {
      owed -= c.tickSeconds;
      ++st.ticks;
      if (!host.tick()) {
        over = true;
        break;
      }
    }
    // The last tick of a run is not presented.
    if (over) break;
    bool presented = host.frame();
    if (presented) ++st.frames;
    // Nothing new to show: sleep until the next tick is owed. Otherwise keep the pace of
    // the display (or of minFrame when presenting does not wait for it).
    double n = host.now();
    // The debt was last updated at `last`, so the time since then is added. With 0.010 s owed and
    // 0.005 s spent, the next tick is 0.018 s away.
    double untilTick = c.tickSeconds - (owed + (n - last));
    double wait = presented ? std::min(c.minFrame - (n - frameStart), untilTick) : untilTick;
    // Skips negative waits and those of half a millisecond or less.
    if (wait > 0.0005) host.sleep(wait);
  }
  return st;
}

// ---- FrameTimeLog ----

FrameTimeLog::~FrameTimeLog() {
  if (file_) std::fclose(file_);
}

bool FrameTimeLog::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  std::fputs("# tick update_us draw_us rasterised uploads wall_ms draw_wall_us\n", file_);
  return true;
}

void FrameTimeLog::where(int64_t tick, std::string_view label) {
  if (!file_ || failed_) return;
  std::string clean(label);
  // A line break in the label would split the entry in two and leave a line without "#".
  std::replace_if(
      clean.begin(), clean.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
  if (std::fprintf(file_, "# %lld where %s\n", static_cast<long long>(tick), clean.c_str()) < 0)
    failed_ = true;
}

void FrameTimeLog::note(std::string_view text) {
  if (!file_ || failed_) return;
  std::string clean(text);
  std::replace_if(
      clean.begin(), clean.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
  if (std::fprintf(file_, "# %s\n", clean.c_str()) < 0) failed_ = true;
}

void FrameTimeLog::frame(int64_t tick, double update, double draw, int rasterised, int uploads,
                         double wall, double drawWall) {
  if (!file_ || failed_) return;
  if (std::fprintf(file_, "%lld %lld %lld %d %d %.1f %lld\n", static_cast<long long>(tick),
                   std::llround(update * 1e6), std::llround(draw * 1e6), rasterised, uploads,
                   wall * 1e3, std::llround(drawWall * 1e6)) < 0)
    failed_ = true;
}

bool FrameTimeLog::close() {
  if (!file_) return !failed_;
  // fclose() comes first so the file is closed even after a failed write. It also flushes the
  // buffer, so a full disk may show up only here.
  bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  return ok;
}

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace oz::platform
