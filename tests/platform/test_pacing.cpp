// The window's frame loop on a fake clock: the game keeps wall time however slowly the
// window draws, and slows (saying so once) only when the ticks themselves cannot run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pacing.h"

using namespace oz::platform;

namespace {

// Time moves only when the loop spends it: drawing, ticking or sleeping.
struct FakeWindow : FrameHost {
  double clock = 0;
  double drawCost = 0.001;  // seconds a presented frame takes
  double tickCost = 0.0005;
  double stallAt = -1, stallFor = 0;  // one long frame
  double endAt = 10;
  bool changes = true;  // false: a still screen, nothing to present
  int64_t ticks = 0, frames = 0;
  std::vector<std::string> told;

  double now() override { return clock; }
  bool pump() override { return clock < endAt; }
  bool tick() override {
    clock += tickCost;
    ++ticks;
    return true;
  }
  bool frame() override {
    if (stallAt >= 0 && clock >= stallAt) {
      clock += stallFor;
      stallAt = -1;
    }
    if (!changes) return false;
    clock += drawCost;
    ++frames;
    return true;
  }
  void sleep(double s) override { clock += s; }
  void slow(const std::string& m) override { told.push_back(m); }
};

}  // namespace

TEST(FramePacing, TicksFollowWallTime) {
  struct Case {
    const char* what;
    double drawCost, tickCost;
    bool changes;
    double ticksPerSecond;  // expected over 10 s of fake time
    bool tellsSlow;
  } cases[] = {
      {"fast window", 0.001, 0.0005, true, 30, false},
      {"7 frames a second (a big window in software)", 1.0 / 7, 0.0005, true, 30, false},
      {"4 frames a second", 0.25, 0.0005, true, 30, false},
      {"still screen", 0.001, 0.0005, false, 30, false},
      // 2 frames a second would owe 15 ticks a frame: the game slows to 10 a frame.
      {"2 frames a second", 0.5, 0.0005, true, 20, true},
      // Each tick costs more than its share of wall time: no frame rate can save it.
      {"ticks slower than the clock", 0.001, 0.05, true, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindow w;
    w.drawCost = c.drawCost, w.tickCost = c.tickCost, w.changes = c.changes;
    PaceStats st = runFrames(w);
    double rate = double(w.ticks) / w.clock;
    // Within what the last frame still owed when the window closed.
    double slack = std::max(1.0, c.drawCost * 30 + 1) / w.clock;
    EXPECT_NEAR(rate, c.ticksPerSecond, c.ticksPerSecond * 0.02 + slack)
        << w.ticks << " in " << w.clock;
    EXPECT_EQ(w.told.size(), c.tellsSlow ? 1u : 0u);
    if (!c.changes) {
      EXPECT_EQ(w.frames, 0);
    }
    EXPECT_EQ(st.ticks, w.ticks);
  }
}

TEST(FramePacing, OneLongStallIsNotASlowMachine) {
  FakeWindow w;
  w.drawCost = 1.0 / 7;
  w.stallAt = 3, w.stallFor = 4;  // four seconds in one frame
  w.endAt = 12;
  PaceStats st = runFrames(w);
  EXPECT_TRUE(w.told.empty());
  // What the stalled frame owes beyond one frame's catch-up is dropped, the rest kept.
  EXPECT_NEAR(st.dropped, 4 + 1.0 / 7 - 10.0 / 30, 0.05);
  EXPECT_NEAR(double(w.ticks), (w.clock - st.dropped) * 30, 1.0 / 7 * 30 + 1);
}

TEST(FramePacing, AStillScreenSleepsUntilTheNextTick) {
  FakeWindow w;
  w.changes = false;
  w.endAt = 2;
  PaceStats st = runFrames(w);
  // One pass a tick: no busy loop while nothing changes.
  EXPECT_LE(st.loops, w.ticks + 2);
}

TEST(FrameTimeLog, WritesFramesAndPlaces) {
  std::string path = ::testing::TempDir() + "frametimes_test.txt";
  {
    FrameTimeLog log;
    ASSERT_TRUE(log.open(path));
    log.where(0, "intro");
    log.frame(0, 0.000120, 0.0031, 3, 2, 0.0334, 0.0042);
    log.where(40, "game 7\nlevel 2");  // a label cannot break the line format
    log.frame(41, 0.0000004, 0.0205, 0, 0, 1.5, 0.0205);
    EXPECT_TRUE(log.close());
  }
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "# tick update_us draw_us rasterised uploads wall_ms draw_wall_us\n"
            "# 0 where intro\n"
            "0 120 3100 3 2 33.4 4200\n"
            "# 40 where game 7 level 2\n"
            "41 0 20500 0 0 1500.0 20500\n");
  std::remove(path.c_str());
}
