// The tick clock: order of work in a tick, timers, tweens and per-tick handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/easing.h"
#include "engine/stage.h"
#include "engine/timer.h"

using namespace oz;

namespace {
// Each test gets a fresh Stage at tick 0 and moves time on only by running whole ticks, so results
// never depend on the wall clock. Work is attached to views or to the stage, then the ticks are
// run, and callbacks leave a trace in counters or logs that the test compares. Ticks are numbered
// from 0: the first run is tick 0, and after n runs the clock stands at n thirtieths of a second.
// That is why several tests run one tick more than a duration seems to need.
struct ClockTest : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::make();
  void ticks(int n) {
    for (int i = 0; i < n; ++i) stage->runTick();
  }
};
}  // namespace

// At 30 ticks a second, 33 ticks make 1100 ms. A clock that added a rounded 33 ms each tick would
// read 1089.
TEST_F(ClockTest, MillisecondClockIsDerivedFromTicks) {
  EXPECT_EQ(stage->timeMs(), 0);
  ticks(30);
  EXPECT_DOUBLE_EQ(stage->timeMs(), 1000);
  ticks(3);
  EXPECT_DOUBLE_EQ(stage->timeMs(), 1100);
}

TEST_F(ClockTest, TimerFiresOneDelayAfterStartAndRepeatsUntilStopped) {
  auto owner = View::create();
  stage->addChild(owner);
  std::vector<int64_t> at;
  auto t = owner->createTimer(700, [&](Timer&) { at.push_back(stage->tick()); });
  t->start();  // started at tick 0: 700 ms is exactly 21 ticks later
  ticks(64);
  EXPECT_EQ(at, (std::vector<int64_t>{21, 42, 63}));
  t->stop();
  // The next firing would fall in tick 84. These runs cover ticks 64 to 93, so a timer that
  // ignored the stop would show.
  ticks(30);
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(ClockTest, OneShotTimerStopsItselfAndShortDelaysFireOncePerTick) {
  auto owner = View::create();
  int once = 0, fast = 0;
  // Due first in tick 3. Without the stop inside its own callback it would fire again in ticks 6
  // and 9, and the count would be 3.
  auto t1 = owner->createTimer(100, [&](Timer& t) {
    t.stop();
    ++once;
  });
  auto t2 = owner->createTimer(5, [&](Timer&) { ++fast; });
  t1->start();
  t2->start();
  ticks(10);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(fast, 9);  // due at 5 ms: from the second tick on; never catching up
}

TEST_F(ClockTest, DueTimersFireInDueOrder) {
  auto owner = View::create();
  std::vector<std::string> order;
  auto late = owner->createTimer(100, [&](Timer& t) { t.stop(), order.push_back("late"); });
  ticks(1);
  late->start();  // due at 133.3
  auto early = owner->createTimer(60, [&](Timer& t) { t.stop(), order.push_back("early"); });
  // After this the clock stands at 100 ms, the base for the two timers started below.
  ticks(2);
  early->start();  // started at 100, due at 160: fires after "late" in a later tick
  auto first = owner->createTimer(30, [&](Timer& t) { t.stop(), order.push_back("first"); });
  first->start();  // due at 130, same tick as late (133.3) but earlier
  // Tick 4, at 133.3 ms, finds both "first" and "late" due, and the earlier due time wins although
  // "first" was started last. "early" waits for tick 5, at 166.7 ms.
  ticks(10);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "late", "early"}));
}

TEST_F(ClockTest, TimersDieWithTheirOwner) {
  int fired = 0;
  // Kept outside the block so that the Timer object outlives its view. Silence afterwards then
  // comes from the owner being gone, not from the timer being freed.
  std::shared_ptr<Timer> held;
  {
    auto owner = View::create();
    held = owner->createTimer(33, [&](Timer&) { ++fired; });
    held->start();
  }
  ticks(10);
  EXPECT_EQ(fired, 0);
}

TEST_F(ClockTest, TweenReachesItsTargetOnTimeThenCompletes) {
  auto v = View::create();
  v->x = 100;
  stage->addChild(v);
  int completions = 0;
  double xAtCompletion = 0;
  stage->addTween(v, {.props = {{"x", 1200}},
                      .time = 0.6,
                      .transition = "easeOutBounce",
                      .onComplete = [&] { ++completions, xAtCompletion = v->x; }});
  ticks(10);
  // Nine ticks after its start the tween is at half its time, where this curve gives 0.765625, so
  // x is about 942.
  EXPECT_GT(v->x, 100);
  EXPECT_LT(v->x, 1200);
  EXPECT_EQ(completions, 0);
  ticks(9);  // 0.6 s = 18 ticks after the tick it started in
  EXPECT_EQ(completions, 1);
  // The callback already finds the exact target in x: the last value is written before completion
  // is reported.
  EXPECT_EQ(xAtCompletion, 1200);
}

TEST_F(ClockTest, DelayReadsTheStartValueWhenItEnds) {
  auto v = View::create();
  stage->addChild(v);
  TweenParams p;
  p.props = {{"alpha", 0}};
  p.time = 0.1;
  p.delay = 0.5;
  p.transition = "linear";
  stage->addTween(v, p);
  ticks(5);
  v->alpha = 0.5;  // changed during the delay: the tween starts from here
  ticks(11);       // delay ends at tick 15
  EXPECT_DOUBLE_EQ(v->alpha, 0.5);
  ticks(2);
  // Two ticks are 66.7 of the 100 ms, so alpha has gone two thirds of the way from 0.5 to 0, about
  // 0.167. Had the start value been read when the tween was added, at alpha 1, it would be about
  // 0.333.
  EXPECT_NEAR(v->alpha, 0.5 - 0.5 * (2 * 1000.0 / 30) / 100, 1e-9);
}

TEST_F(ClockTest, NewerTweenOfAPropertyReplacesTheOlderWhichNeverCompletes) {
  auto v = View::create();
  stage->addChild(v);
  int oldDone = 0, newDone = 0;
  TweenParams a;
  a.props = {{"x", 500}, {"y", 50}};
  a.time = 1;
  a.onComplete = [&] { ++oldDone; };
  stage->addTween(v, a);
  ticks(5);
  TweenParams b;
  b.props = {{"x", -100}};
  b.time = 0.2;
  b.onComplete = [&] { ++newDone; };
  // Takes only x away from the older tween. Replacement goes property by property, not tween by
  // tween.
  stage->addTween(v, b);
  ticks(60);
  EXPECT_EQ(v->x, -100);
  EXPECT_EQ(v->y, 50);  // y stays with the older tween, which still completes
  EXPECT_EQ(newDone, 1);
  EXPECT_EQ(oldDone, 1);

  TweenParams c;
  c.props = {{"x", 10}};
  c.time = 1;
  c.onComplete = [&] { ++oldDone; };
  stage->addTween(v, c);
  ticks(2);
  TweenParams d = c;
  // With no callback of its own, this copy cannot raise the count, so a rise could come only from
  // the tween it replaces.
  d.onComplete = nullptr;
  stage->addTween(v, d);
  ticks(60);
  EXPECT_EQ(oldDone, 1);  // c lost its only property: no completion
}

TEST_F(ClockTest, TweenOfAGoneTargetIsDroppedWithoutCompleting) {
  int done = 0;
  {
    // The block holds the only other reference. If the tween kept its target alive, it would
    // complete after 3 ticks, well within the 10 run below.
    auto v = View::create();
    TweenParams p;
    p.props = {{"x", 5}};
    p.time = 0.1;
    p.onComplete = [&] { ++done; };
    stage->addTween(v, p);
  }
  ticks(10);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(stage->tweens().size(), 0u);
}

TEST_F(ClockTest, EveryPennerCurveStartsAtBAndEndsAtBPlusC) {
  const char* families[] = {"Quad", "Cubic", "Quart",   "Quint", "Sine",
                            "Expo", "Circ",  "Elastic", "Back",  "Bounce"};
  for (const char* f : families) {
    for (const char* kind : {"easeIn", "easeOut", "easeInOut", "easeOutIn"}) {
      std::string name = std::string(kind) + f;
      Easing e = findEasing(name);
      ASSERT_NE(e, nullptr) << name;
      // The arguments are elapsed time, start, change and duration: 10 at time 0, and 10 + 90 =
      // 100 at time 2.
      EXPECT_NEAR(e(0, 10, 90, 2), 10, 1e-9) << name;
      EXPECT_NEAR(e(2, 10, 90, 2), 100, 1e-9) << name;
    }
  }
  EXPECT_NE(findEasing("linear"), nullptr);
  EXPECT_EQ(findEasing("easeSideways"), nullptr);
  EXPECT_EQ(easingOrDefault(""), findEasing("easeOutExpo"));
  EXPECT_NEAR(findEasing("linear")(1, 0, 10, 4), 2.5, 1e-12);
  EXPECT_NEAR(findEasing("easeOutBounce")(0.5, 0, 1, 1), 0.765625, 1e-12);
}

TEST_F(ClockTest, TickHandlersRunInRegistrationOrderFromTheNextTickWhileOnDisplay) {
  auto a = View::create("a");
  auto b = View::create("b");
  stage->addChild(a);
  stage->addChild(b);
  std::vector<std::string> log;
  // Registered before a's handler, so "b" leads the log although a was put on the stage first.
  b->addTickHandler("h", [&] { log.push_back("b"); });
  a->addTickHandler("h", [&] {
    log.push_back("a");
    // Added during a tick: first runs in the next one.
    b->addTickHandler("late", [&] { log.push_back("late"); });
  });
  a->addTickHandler("h", [&] { log.push_back("dup"); });  // same key: nothing added
  ticks(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  log.clear();
  // a's handler adds "late" again in every tick it runs, but the key is taken by then, so "late"
  // is logged once.
  ticks(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "late"}));
  log.clear();
  b->removeFromParent();
  ticks(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  log.clear();
  a->removeTickHandler("h");
  ticks(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(ClockTest, HandlerAddedByAFrameHookOrTimerFirstRunsInTheNextTick) {
  auto v = View::create();
  v->setTotalFrames(2);
  stage->addChild(v);
  std::vector<int64_t> ran;
  v->setFrameHook(2, [&] { v->addTickHandler("fromHook", [&] { ran.push_back(stage->tick()); }); });
  auto t = v->createTimer(0, [&](Timer& tm) {
    tm.stop();
    v->addTickHandler("fromTimer", [&] { ran.push_back(100 + stage->tick()); });
  });
  t->start();
  v->play();
  ticks(2);
  // Both handlers are added during tick 0, before that tick's handlers run, and still wait for
  // tick 1. The timer's comes first because timers are served before frames, so its handler was
  // registered first.
  EXPECT_EQ(ran, (std::vector<int64_t>{101, 1}));
}

TEST_F(ClockTest, HandlerRemovedByAnEarlierOneInTheSameTickNeverRuns) {
  auto a = View::create();
  stage->addChild(a);
  int second = 0;
  // Removal works at once, even on a handler still waiting for its turn in the tick under way.
  a->addTickHandler("first", [&] { a->removeTickHandler("second"); });
  a->addTickHandler("second", [&] { ++second; });
  ticks(3);
  EXPECT_EQ(second, 0);
}

TEST_F(ClockTest, WorkWithinATickFollowsTheFixedOrder) {
  auto v = View::create();
  v->setTotalFrames(5);
  stage->addChild(v);
  std::vector<std::string> log;
  auto t = v->createTimer(0, [&](Timer& tm) { tm.stop(), log.push_back("timer"); });
  TweenParams p;
  p.props = {{"x", 1}};
  p.time = 0;
  p.onComplete = [&] { log.push_back("tween-complete"); };
  v->setFrameHook(2, [&] { log.push_back("frame"); });
  v->addTickHandler("h", [&] { log.push_back("tick"); });
  v->addListener(EventType::MouseDown, "k", [&](Event&) { log.push_back("input"); });
  stage->addPoller("net", [&] { log.push_back("network"); });
  stage->runTick();  // let the tick handler's registration tick pass
  log.clear();
  // The calls below are not in the order expected in the log: the input is posted last and handled
  // first. The order comes from the tick itself. A timer with no delay and a tween of no length
  // both finish within this one tick.
  t->start();
  stage->addTween(v, p);
  v->play();
  // Gives the view something to hit at (5, 5). Without a drawn shape there the press would not
  // reach its listener.
  v->graphics.fillRect(0, 0, 10, 10, Rgba::hex(0xff0000));
  stage->postInput({InputEvent::Down, 5, 5});
  stage->runTick();
  EXPECT_EQ(log, (std::vector<std::string>{"input", "network", "timer", "tween-complete", "frame",
                                           "tick"}));
}
