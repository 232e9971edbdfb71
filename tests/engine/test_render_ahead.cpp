// Drawing ahead: pictures hidden under opaque ones are left out of the frame and made on
// workers; what shows is never a hole; a growing view is not drawn again every frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/render.h"
#include "engine/text.h"
#include "engine/view.h"

namespace oz {
namespace {

ViewPtr rectView(double x, double y, double w, double h, Rgba c) {
  auto v = View::create();
  v->graphics.fillRect(0, 0, w, h, c);
  v->x = x, v->y = y;
  return v;
}

// A small scene: a backdrop and pieces, under a cover of two opaque halves (curtains).
struct Scene {
  ViewPtr root = View::create();
  ViewPtr scene = View::create();
  ViewPtr left, right;
  std::vector<ViewPtr> pieces;
  Scene() {
    root->addChild(scene);
    scene->addChild(rectView(0, 0, 200, 100, Rgba::hex(0x3aa655)));
    for (int i = 0; i < 4; ++i) {
      auto p = View::create();
      p->graphics.fillCircle(0, 0, 8 + i, Rgba::hex(0xff9f1c));
      p->x = 30 + 40 * i, p->y = 50;
      pieces.push_back(p);
      scene->addChild(p);
    }
    left = rectView(0, 0, 101, 100, Rgba::hex(0xc77dff));
    right = rectView(100, 0, 100, 100, Rgba::hex(0xc77dff));
    root->addChild(left);
    root->addChild(right);
  }
};

struct Frames {
  Renderer r;
  CairoCompositor out;
  Frames() { r.setRasteriseAhead(true); }
  const RenderStats& frame(View& root) {
    r.render(root, out, Matrix{}, 200, 100);
    return r.stats();
  }
  uint32_t px(int x, int y) {
    const Raster& img = *out.image();
    return *reinterpret_cast<const uint32_t*>(img.pixels() + y * img.stride() + x * 4) & 0xffffff;
  }
  // Frames until the workers' pictures have been taken (a bounded wait, not a timing).
  int untilTaken(View& root, int want) {
    int taken = 0;
    for (int i = 0; i < 2000 && taken < want; ++i) {
      taken += frame(root).ahead;
      if (taken < want) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return taken;
  }
};

}  // namespace

TEST(RenderAhead, HiddenPicturesAreMadeOnWorkersAndShowWithoutBeingDrawnAgain) {
  Scene s;
  Frames f;
  const RenderStats& first = f.frame(*s.root);
  EXPECT_EQ(first.rasterised + first.ahead, 2) << "only the cover is made for this frame";
  EXPECT_EQ(first.hidden, 5);
  EXPECT_EQ(first.draws, 2);
  EXPECT_EQ(f.px(150, 50), 0xc77dffu);

  EXPECT_EQ(f.untilTaken(*s.root, 5), 5);
  // The curtains open: the scene shows at once, and nothing is drawn for it.
  s.left->visible = s.right->visible = false;
  const RenderStats& open = f.frame(*s.root);
  EXPECT_EQ(open.rasterised, 0);
  EXPECT_EQ(open.draws, 5);
  EXPECT_EQ(f.px(5, 5), 0x3aa655u);
  EXPECT_EQ(f.px(70, 50), 0xff9f1cu) << "a piece is where it belongs";
}

TEST(RenderAhead, WhatShowsBeforeItsWorkerIsDoneIsDrawnAtOnce) {
  Scene s;
  Frames f;
  f.frame(*s.root);  // hidden: sent to the workers
  // Uncovered in the very next frame: whatever the workers did, no piece is missing.
  s.left->visible = s.right->visible = false;
  const RenderStats& st = f.frame(*s.root);
  EXPECT_EQ(st.draws, 5);
  EXPECT_EQ(st.rasterised + st.ahead, 5);
  EXPECT_EQ(f.px(5, 5), 0x3aa655u);
  EXPECT_EQ(f.px(150, 50), 0xff9f1cu);
}

TEST(RenderAhead, ACoverWithAHoleOrSeeThroughHidesNothingBelowIt) {
  struct Case {
    const char* what;
    double alpha;
    double rightX;  // the right half moved: a gap between the halves
    int hidden;
  } cases[] = {{"translucent cover", 0.9, 100, 0},
               {"gap between the halves: the backdrop and one piece show", 1, 110, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.left->alpha = s.right->alpha = c.alpha;
    s.right->x = c.rightX;
    Frames f;
    const RenderStats& st = f.frame(*s.root);
    EXPECT_EQ(st.hidden, c.hidden) << "only what the halves wholly hide";
    EXPECT_EQ(st.draws + st.hidden, 7);
  }
}

TEST(RenderAhead, HiddenTextIsLaidOutAFewFieldsAFrame) {
  auto root = View::create();
  for (int i = 0; i < 3; ++i) {
    auto t = TextField::create();
    t->setBox(180, 30);
    t->setText("Touche " + std::to_string(i));
    t->y = 30 * i;
    root->addChild(t);
  }
  auto cover = rectView(0, 0, 200, 100, Rgba::hex(0x1d2b53));
  root->addChild(cover);
  Frames f;
  const RenderStats& first = f.frame(*root);
  EXPECT_EQ(first.rasterised + first.ahead, 3) << "the cover and two texts";
  EXPECT_EQ(f.frame(*root).rasterised, 1);
  EXPECT_EQ(f.frame(*root).rasterised, 0);
  cover->visible = false;
  const RenderStats& st = f.frame(*root);
  EXPECT_EQ(st.rasterised, 0);
  EXPECT_EQ(st.draws, 3);
}

// Remembers the width of the last picture drawn.
struct WidthCompositor : Compositor {
  int width = 0;
  void begin(int, int, Rgba) override {}
  void drawRaster(const Raster& r, const Matrix&, double, double, double, double) override {
    width = r.width();
  }
  void end() override {}
};

TEST(RenderAhead, AGrowingViewIsDrawnAheadAndSharpAgainAtRest) {
  auto root = View::create();
  auto pop = View::create();
  pop->graphics.fillCircle(0, 0, 20, Rgba::hex(0xf15bb5));
  pop->x = 100, pop->y = 50;
  root->addChild(pop);
  Renderer r;
  r.setRasteriseAhead(true);
  WidthCompositor out;
  auto frame = [&] {
    r.render(*root, out, Matrix{}, 200, 100);
    return r.stats().rasterised;
  };
  pop->scaleX = pop->scaleY = 0.2;
  frame();
  EXPECT_EQ(r.stats().rasterised + r.stats().ahead, 1) << "the first picture, by any thread";
  int drawn = 0;
  for (int i = 1; i <= 20; ++i) {
    pop->scaleX = pop->scaleY = 0.2 + 0.8 * i / 20;
    drawn += frame();
  }
  // Frames at rest until the picture shown is the one for scale 1 (40 pixels and the
  // padding): a bounded wait for the workers, not a timing.
  auto sharp = [&] { return out.width >= 42 && out.width <= 46; };
  for (int i = 0; i < 2000 && !sharp(); ++i) {
    drawn += frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(sharp()) << "drawn sharp again at its resting scale, not " << out.width;
  // The growth is followed by workers while the picture there is stretched: none is
  // drawn on this thread (a picture each quarter of growth would be 7).
  EXPECT_EQ(drawn, 0);
}

}  // namespace oz
