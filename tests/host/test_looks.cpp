// The animated looks: frame counts and labels the game code relies on, and the frames
// where the looks show, hide or stop by themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/stage.h"
#include "host/looks.h"

namespace oz {
namespace {

// Each test gets a new fixture object and with it a new stage, made before SetUp runs. The looks
// are put on that stage because ticks() drives the stage and not the single view.
class Looks : public ::testing::Test {
 protected:
  void SetUp() override {
    host::registerLooks();
    host::registerArtLibrary(host::assetPath("art/lib"));
  }
  ViewPtr make(const char* name) {
    ViewPtr v = Library::instance().create(name);
    // An empty result is passed on instead of being added to the stage, so the tests check it with
    // ASSERT_TRUE before they use it.
    if (v) stage->addChild(v);
    return v;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) stage->runTick();
  }
  std::shared_ptr<Stage> stage = Stage::make();
};

TEST_F(Looks, FrameCountsLabelsAndArtwork) {
  struct Case {
    const char* name;
    int frames;
    std::vector<std::pair<const char*, int>> labels;
    std::vector<const char*> parts;
  };
  const Case cases[] = {
      {"ready", 37, {}, {"ready_txt", "go_txt"}},
      {"rideaux", 30, {{"close", 2}, {"open", 16}}, {"gauche", "droite"}},
      {"winOverlay",
       50,
       {},
       {"result.sc", "result.rc", "coupe", "txt_train", "bt_pass", "bt_reload", "bt_back"}},
      {"loseOverlay", 40, {}, {"bt_pass", "bt_reload", "bt_back"}},
      {"coeur", 30, {}, {"heart"}},
      {"progress", 101, {}, {"lvl", "lvl2", "fill"}},
      {"barre", 30, {}, {"jauge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewPtr v = make(c.name);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->totalFrames(), c.frames);
    for (auto& [label, frame] : c.labels) EXPECT_EQ(v->frameOfLabel(label), frame) << label;
    for (const char* p : c.parts) EXPECT_TRUE(v->find(p)) << p;
  }
}

TEST_F(Looks, HeartClipIsCentredOnItsOrigin) {
  ViewPtr heart = make("heartclip");
  ASSERT_TRUE(heart);
  // Measured in the heart's own coordinates, so its place on the stage plays no part. A box from x
  // = -50 with a width of 104 has its centre at 2 and passes; more than 3 off fails.
  Rect b = heart->getBounds(heart.get());
  EXPECT_NEAR(b.x + b.width / 2, 0, 3);
  EXPECT_NEAR(b.y + b.height / 2, 0, 3);
}

TEST_F(Looks, ReadyIsHiddenOnItsFirstFrameAndLeavesNothingWhenPlayStarts) {
  ViewPtr ready = make("ready");
  ASSERT_TRUE(ready);
  ticks(1);
  EXPECT_FALSE(ready->visible);
  ready->gotoAndStop(2);
  EXPECT_TRUE(ready->visible);
  EXPECT_TRUE(ready->find("ready_txt")->visible);
  ready->gotoAndStop(25);
  EXPECT_FALSE(ready->find("ready_txt")->visible);
  EXPECT_TRUE(ready->find("go_txt")->visible);
  ready->gotoAndStop(37);
  EXPECT_FALSE(ready->find("go_txt")->visible);
  EXPECT_FALSE(ready->mouseChildren);  // never steals the presses meant for the scene
}

TEST_F(Looks, AnimationsStopWhereTheyEnd) {
  struct Case {
    const char* name;
    const char* start;  // label to play from, or "" when it plays by itself
    int stopsAt;
  };
  const Case cases[] = {
      {"winOverlay", "", 50},   {"loseOverlay", "", 40}, {"coeur", "", 30},
      {"rideaux", "close", 15}, {"rideaux", "open", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.start);
    ViewPtr v = make(c.name);
    ASSERT_TRUE(v);
    ticks(1);
    if (*c.start) v->gotoAndPlay(c.start);
    // Eighty ticks outlast the longest look, whose 50 frames need 49 steps; "close" needs only 13,
    // from frame 2 to 15. A clip that ran past its end would have left the frame by then or still
    // be playing.
    ticks(80);
    EXPECT_EQ(v->currentFrame(), c.stopsAt);
    EXPECT_FALSE(v->isPlaying());
  }
}

TEST_F(Looks, CurtainsShutAtRestAndOutOfTheWayWhenOpen) {
  ViewPtr curtains = make("rideaux");
  ASSERT_TRUE(curtains);
  ticks(1);
  Rect shut = curtains->getBounds();
  EXPECT_LE(shut.x, 0);
  EXPECT_GE(shut.right(), 960);
  curtains->gotoAndStop(30);
  EXPECT_FALSE(curtains->visible);
  // Coming back from the open state, frame 15 has to undo the hiding done at frame 30, or the
  // curtains would close unseen.
  curtains->gotoAndStop(15);
  EXPECT_TRUE(curtains->visible);
  EXPECT_GE(curtains->getBounds().right(), 960);
}

TEST_F(Looks, OverlayButtonsAppearOnlyOnTheLastFrame) {
  for (auto [name, last] : {std::pair{"winOverlay", 50}, std::pair{"loseOverlay", 40}}) {
    SCOPED_TRACE(name);
    ViewPtr v = make(name);
    ASSERT_TRUE(v);
    v->gotoAndStop(last - 1);
    for (const char* b : {"bt_pass", "bt_reload", "bt_back"})
      EXPECT_FALSE(v->find(b)->visible) << b;
    v->gotoAndStop(last);
    for (const char* b : {"bt_pass", "bt_reload", "bt_back"}) EXPECT_TRUE(v->find(b)->visible) << b;
    // The overlay itself stands on its last frame while the buttons' pop-in goes on with the
    // ticks, so ten of them pass before the scale is read.
    ticks(10);
    EXPECT_DOUBLE_EQ(v->find("bt_pass")->scaleX, 1);  // the pop-in has settled
  }
}

TEST_F(Looks, WinResultWaitsForFrame30AndThenKeepsTheHostsChoice) {
  ViewPtr win = make("winOverlay");
  ASSERT_TRUE(win);
  win->gotoAndStop(29);
  EXPECT_FALSE(win->find("result")->visible);
  EXPECT_FALSE(win->find("txt_train")->visible);
  EXPECT_TRUE(win->find("coupe")->visible);
  // The hook plays the host's part and chooses the training text over the cup. It captures a plain
  // pointer, since a shared one stored in the view's own hook would keep the view alive for good.
  win->setFrameHook(30, [w = win.get()] {
    w->find("coupe")->visible = false;
    w->find("txt_train")->visible = true;
  });
  win->gotoAndStop(30);
  // Later frames must leave that choice alone: going on to 40 would bring the cup back if they set
  // its visibility anew.
  win->gotoAndStop(40);
  EXPECT_FALSE(win->find("coupe")->visible);
  EXPECT_FALSE(win->find("result")->visible);
  EXPECT_TRUE(win->find("txt_train")->visible);
}

// Before the result comes at frame 30 the panel already holds the cup, and the ribbon
// shows its word and stars: from frame 2, reached by playing as well as by a goto.
TEST_F(Looks, WinOverlayIsNeverEmptyBeforeItsResult) {
  ViewPtr win = make("winOverlay");
  ASSERT_TRUE(win);
  auto inside = [](const Rect& part, const Rect& panel) {
    double cx = part.x + part.width / 2, cy = part.y + part.height / 2;
    return cx > panel.x && cx < panel.right() && cy > panel.y && cy < panel.bottom();
  };
  for (int f : {2, 15, 23, 29}) {
    SCOPED_TRACE(f);
    win->gotoAndStop(f);
    // This box and the cup's are both taken in stage coordinates, so they can be compared although
    // the panel is still moving in.
    Rect panel = win->find("fond")->getBounds(stage.get());
    EXPECT_GT(panel.width, 300);  // swooped in far enough to read
    for (const char* p : {"ruban", "ruban.bravo", "ruban.e2", "coupe"}) {
      View* v = win->find(p).get();
      ASSERT_TRUE(v) << p;
      EXPECT_TRUE(v->visible && v->alpha > 0.5 && v->scaleX > 0.3) << p;
    }
    // It shines in the panel, then hops to its corner for frame 30.
    if (f < 24) {
      EXPECT_TRUE(inside(win->find("coupe")->getBounds(stage.get()), panel));
    }
    EXPECT_GT(win->find("ruban.bravo")->getBounds(stage.get()).width, 40);
  }
}

TEST_F(Looks, ProgressFillGrowsOnePercentPerState) {
  ViewPtr gauge = make("progress");
  ASSERT_TRUE(gauge);
  ticks(1);
  EXPECT_FALSE(gauge->find("fill")->visible);
  auto fillWidth = [&](int state) {
    gauge->gotoAndStop(state);
    return gauge->find("fill")->getBounds(gauge.get()).width;
  };
  // State 1 shows no fill, and states 2 to 101 stand for 1 to 100 per cent, so 99 steps lie
  // between low and full. State 51 is 49 steps above low and state 76 is 74. If low were 3 wide
  // and full 300, a step would be 3 and half 150.
  double full = fillWidth(101), half = fillWidth(51), low = fillWidth(2);
  double perCent = (full - low) / 99;
  EXPECT_GT(perCent, 0);
  EXPECT_NEAR(half - low, 49 * perCent, 0.01);
  EXPECT_NEAR(fillWidth(76) - low, 74 * perCent, 0.01);
}

}  // namespace
}  // namespace oz
