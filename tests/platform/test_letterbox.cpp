// Fitting the stage into windows of any shape and density, and mapping the mouse back.
#include <gtest/gtest.h>

#include "platform/letterbox.h"

using namespace oz::platform;

TEST(Letterbox, UniformScaleCentredOnWholePixels) {
  struct Case {
    double w, h, scale, ox, oy;
  };
  const Case cases[] = {
      {960, 640, 1, 0, 0},               // exact fit
      {1920, 1280, 2, 0, 0},             // the same window at double density
      {1280, 640, 1, 160, 0},            // wide: bars left and right
      {960, 1000, 1, 0, 180},            // tall: bars above and below
      {480, 480, 0.5, 0, 80},            // smaller than the stage
      {1001, 640, 1, 20, 0},             // odd spare pixel: offset rounded down
      {1440, 900, 1.40625, 45, 0},       // a common laptop screen, fullscreen
      {1000, 700, 1000 / 960.0, 0, 16},  // 960 x scale rounds to just over 1000
  };
  for (const auto& c : cases) {
    Letterbox lb = fitStage(c.w, c.h);
    EXPECT_DOUBLE_EQ(lb.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(lb.offsetX, c.ox) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(lb.offsetY, c.oy) << c.w << "x" << c.h;
    oz::Point corner = lb.stageToDevice().apply({960, 640});
    EXPECT_LE(corner.x, c.w + 1e-9);
    EXPECT_LE(corner.y, c.h + 1e-9);
  }
  EXPECT_FALSE(fitStage(0, 640).valid());  // minimised window
}

TEST(Letterbox, WindowPointsMapToStageUnitsThroughTheBars) {
  struct Case {
    double wx, wy;          // mouse, window coordinates
    double ww, wh, pw, ph;  // window size in its coordinates and in device pixels
    double sx, sy;          // stage units
    bool on;
  };
  const Case cases[] = {
      {480, 320, 960, 640, 960, 640, 480, 320, true},
      {0, 0, 960, 640, 960, 640, 0, 0, true},
      {160, 0, 1280, 640, 1280, 640, 0, 0, true},         // left edge of a wide window
      {100, 300, 1280, 640, 1280, 640, -60, 300, false},  // in the left bar
      {1119, 639, 1280, 640, 1280, 640, 959, 639, true},
      {999, 10, 1000, 700, 1000, 700, 959.04, -5.76, false},  // 1000/960 wide: no -1 offset
      {1120, 10, 1280, 640, 1280, 640, 960, 10, false},       // right bar starts at 960
      {480, 320, 960, 640, 1920, 1280, 480, 320, true},       // high density: same stage point
      {300, 250, 600, 500, 1200, 1000, 480, 320, true},       // dense and letterboxed
      {240, 40, 480, 480, 480, 480, 480, -80, false},         // the top bar
  };
  for (const auto& c : cases) {
    oz::Point p = windowToStage({c.wx, c.wy}, c.ww, c.wh, c.pw, c.ph);
    EXPECT_NEAR(p.x, c.sx, 1e-9) << c.wx << "," << c.wy << " in " << c.ww << "x" << c.wh;
    EXPECT_NEAR(p.y, c.sy, 1e-9) << c.wx << "," << c.wy << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(onStage(p), c.on) << c.wx << "," << c.wy;
  }
}
