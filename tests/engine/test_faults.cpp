// Mistakes in the game's own code: a debug build stops with a message naming the
// mistake; a release build goes on, the mistaken call doing nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/stage.h"

using namespace oz;

namespace {

// Makes a table of mistaken calls, each against a fresh scene. Without NDEBUG each call runs in a
// child process that must die with the expected message on stderr. With NDEBUG it runs directly,
// and the view must come through unchanged. A last test makes correct calls, which must go
// through.
struct Misuse {
  const char* what;
  std::function<void(Stage&, View&)> act;
  const char* message;  // a regular expression matched against stderr
};

const Misuse kMisuses[] = {
    {"tween of an unknown property",
     [](Stage& s, View& v) {
       s.addTween(v.self(), {.props = {{"colour", 1}}, .time = 0.1});
     },
     "programming error: a tween of \"colour\", a property view \"mascot\" does not have"},
    {"gotoAndPlay of an unknown label", [](Stage&, View& v) { v.gotoAndPlay("leap"); },
     "programming error: a goto to \"leap\", a label view \"mascot\" does not have"},
    {"gotoAndStop of an unknown label", [](Stage&, View& v) { v.gotoAndStop("Jump"); },
     "programming error: a goto to \"Jump\", a label view \"mascot\" does not have"},
};

struct Scene {
  std::shared_ptr<Stage> stage = Stage::make();
  ViewPtr mascot = View::create("mascot");
  Scene() {
    mascot->setTotalFrames(3);
    // The only label, in lower case: a goto to "Jump" is a mistake because labels are matched by
    // case.
    mascot->addLabel("jump", 2);
    stage->addChild(mascot);
    stage->runTick();
  }
};

}  // namespace

TEST(FaultDeathTest, EachMisuseStopsADebugBuildAndIsIgnoredInRelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Misuse& m : kMisuses) {
    SCOPED_TRACE(m.what);
    Scene sc;
#ifndef NDEBUG
    EXPECT_DEATH(m.act(*sc.stage, *sc.mascot), m.message);
#else
    m.act(*sc.stage, *sc.mascot);
    // Five ticks outlast the 0.1 s tween, which needs three, so a delayed effect would show too.
    for (int i = 0; i < 5; ++i) sc.stage->runTick();
    EXPECT_EQ(sc.mascot->currentFrame(), 1);
    EXPECT_EQ(sc.mascot->alpha, 1);
#endif
  }
}

TEST(FaultDeathTest, KnownNamesAreNoMistake) {
  Scene sc;
  sc.stage->addTween(sc.mascot, {.props = {{"x", 10}, {"width", 0}}, .time = 0.1});
  sc.mascot->gotoAndStop("jump");
  EXPECT_EQ(sc.mascot->currentFrame(), 2);
}
