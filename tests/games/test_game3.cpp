// Micro-game 3, balloon pump, and the time bar it counts down with.
#include <string>
#include <vector>

#include "games/game3.h"
#include "games/timebar.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

// Checks the pumping game by clicking its pump until the balloon bursts or the countdown runs out,
// and then the time bar alone in a bare game. The fixture waits for play to open, notes the clock
// in t0, and steps the stage tick by tick to times measured from there. Table rows pair a setting
// with what it should give, and the loops remove each game from the display before building the
// next. The later tests cover sound, score, pause, loss and the library art whose labels the rules
// rely on.
Setting run(int level, const char* os = "WEB") {
  return Setting{level, "challenge", 1, os};
}
// The level trained comes first and the run level second. Both matter: training(7, 1) takes its
// difficulty from level 7, while the score also looks at the run level.
Setting training(int levelTrain, int level, const char* os = "WEB") {
  return Setting{level, "training", levelTrain, os};
}

class Game3Test : public GameTest {
 protected:
  double t0 = 0;  // clock at the start of play

  std::shared_ptr<game3> start(const Setting& s) {
    auto g = make<game3>(3, s);
    if (!g) return g;
    waitForPlay(*g);
    // Copied because timerStart changes meaning at the burst, where it becomes the milliseconds
    // left; the helpers below need the starting clock even after that.
    t0 = g->timerStart;
    return g;
  }
  void stroke() { click(300, 400); }
  void strokes(int n) {
    for (int i = 0; i < n; ++i) stroke();
  }
  // Runs every tick whose clock is at most `ms` after the start of play.
  void runThrough(double ms) {
    while (stage->timeMs() <= t0 + ms + 1e-6) tick();
  }
  // The next tick comes exactly `ms` after the start of play.
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
  // Strokes it takes to burst the balloon.
  static int strokesToBurst(const game3& g) {
    // Adds sizeDelta step by step rather than dividing. Level 7 on IOS shows how close it gets: 31
    // strokes of about 4.486 reach 139.07, just short of 139.1, so it takes 32.
    int n = 0;
    for (double size = 0; size < g.sizeMax; size += g.sizeDelta) ++n;
    return n;
  }
};

TEST_F(Game3Test, LevelTable) {
  struct Row {
    Setting setting;
    double sizeMax, sizeDelta, TimeTotal, cheat;
  };
  // On IOS and AND the stroke is 1.2 times larger, as 7 becomes 8.4 at level 1. The last levels
  // scale by 1 + level / 100: level 7 gives 130 x 1.07 = 139.1 for the size and 8 x 1.07 = 8.56 s
  // for the time.
  const Row rows[] = {
      {run(1), 100, 7, 10, 1},
      {run(1, "IOS"), 100, 8.4, 10, 1.2},
      {run(2), 100, 5, 8, 1},
      {run(3, "AND"), 110, 4.2, 5, 1.2},
      {run(4), 120, 3, 6, 1},
      {run(5), 130, 2.8, 6, 1},
      {run(6), 140, 2.5, 6, 1},
      {run(7, "IOS"), 139.1, 4 / 1.07 * 1.2, 9, 1.2},  // 8.56 s rounds to 9
      {run(99), 130 * 1.99, 4 / 1.99, 16, 1},          // 15.92 s rounds to 16
      {training(7, 1, "IOS"), 139.1, 4 / 1.07 * 1.2, 9, 1.2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode + ", " +
                 row.setting.OS);
    auto g = make<game3>(3, row.setting);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->sizeMax, row.sizeMax, 1e-9);
    EXPECT_NEAR(g->sizeDelta, row.sizeDelta, 1e-9);
    EXPECT_EQ(g->TimeTotal, row.TimeTotal);
    EXPECT_EQ(g->Time, row.TimeTotal);
    EXPECT_EQ(g->cheat, row.cheat);
    EXPECT_EQ(g->size, 0);
    EXPECT_EQ(g->ball->scaleX, 0);
    EXPECT_EQ(g->ball->scaleY, 0);
    EXPECT_FALSE(g->game_play);
    g->removeFromParent();
  }
  auto g = make<game3>(3, run(7, "IOS"));
  EXPECT_NEAR(g->sizeDelta, 4.486, 5e-4);
  EXPECT_EQ(strokesToBurst(*g), 32);
}

TEST_F(Game3Test, StrokesToBurst) {
  struct Row {
    Setting setting;
    int strokes;
  };
  const Row rows[] = {
      {run(1, "IOS"), 12},
      {run(1, "WEB"), 15},
      {run(3, "AND"), 27},
      {run(7, "IOS"), 32},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.OS);
    audio.sounds.clear();
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    strokes(row.strokes - 2);
    // Puts the pump back on its first frame, so that the "pump" label seen below can only come
    // from the next stroke and not from an earlier one.
    g->pompe->gotoAndStop(1);
    stroke();  // the last one before the burst
    EXPECT_EQ(g->pompe->currentLabel(), "pump");
    EXPECT_TRUE(g->pompe->isPlaying());
    EXPECT_FALSE(g->finished());
    EXPECT_LT(g->size, g->sizeMax);
    EXPECT_DOUBLE_EQ(g->ball->scaleX, g->size / 100);
    EXPECT_DOUBLE_EQ(g->ball->scaleY, g->size / 100);
    EXPECT_EQ(audio.count("pop"), 0);

    stroke();
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_GE(g->size, g->sizeMax);
    EXPECT_EQ(g->find("ball.ball")->currentLabel(), "explose");
    EXPECT_EQ(audio.count("pop"), 1);
    EXPECT_FALSE(g->bar.running());
    EXPECT_FALSE(g->find("barre")->isPlaying());
    g->removeFromParent();
  }
}

TEST_F(Game3Test, SouffleWhenTheRoundedSizeLeavesOneByFive) {
  struct Row {
    Setting setting;
    int strokes;
    std::vector<int> souffles;  // strokes that blow
  };
  const Row rows[] = {
      {run(1, "WEB"), 15, {3, 8, 13}},  // 21, 56, 91
      {run(1, "IOS"), 12, {9, 12}},     // 75.6 -> 76, and the bursting 100.8 -> 101
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting.OS);
    audio.sounds.clear();
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    std::vector<int> souffles;
    for (int n = 1; n <= row.strokes; ++n) {
      // The sound log keeps growing, so a stroke is known to blow by comparing the count before
      // and after it.
      long before = audio.count("souffle");
      stroke();
      if (audio.count("souffle") > before) souffles.push_back(n);
    }
    EXPECT_EQ(souffles, row.souffles);
    ASSERT_TRUE(g->finished());
    // Holds for the IOS row only: on WEB the fifteenth stroke bursts at 105, which leaves 0 by 5
    // and does not blow.
    if (row.souffles.back() == row.strokes) {  // the burst comes first
      ASSERT_GE(audio.sounds.size(), 2u);
      EXPECT_EQ(audio.sounds[audio.sounds.size() - 2], "pop");
      EXPECT_EQ(audio.sounds.back(), "souffle");
    }
    g->removeFromParent();
  }
}

TEST_F(Game3Test, ScoreFromTheTimeLeftAtTheBurst) {
  struct Row {
    Setting setting;
    double burstAfterMs;
    double points;
  };
  // Points are rounded: 50 + 5000 / 60 x 2 = 216.67 gives 217. In training the multiplier is the
  // level trained, but the 5 s reference applies whenever the run level is 1; training(1, 2)
  // therefore counts from the full 10 s.
  const Row rows[] = {
      // Run level 1 is reckoned against 5 s, not its 10 s countdown.
      {run(1), 6000, 50},          {run(1), 3000, 83},  // 50 + 2000 / 60
      {run(2), 3000, 217},                              // 50 + 5000 / 60 x 2
      {training(2, 1), 3000, 117},                      // the run level decides: 50 + 2000 / 60 x 2
      {training(1, 2), 3000, 167},                      // 50 + 7000 / 60
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", burst after " + std::to_string(row.burstAfterMs));
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    // All strokes but the last go in early, so that the burst falls exactly at the time the row
    // asks for.
    strokes(strokesToBurst(*g) - 1);
    runUntilJustBefore(row.burstAfterMs);
    stroke();
    ASSERT_TRUE(g->finished());
    // The score is not credited at the burst but with the result, which the 21 ticks below reach.
    EXPECT_EQ(host->score, 0);
    tick(21);  // 700 ms
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

TEST_F(Game3Test, CountdownStandsStillWhilePausedButTheClockRunsOn) {
  auto g = start(run(2));  // 8 s, 20 strokes
  ASSERT_TRUE(g);
  strokes(19);
  runThrough(1000);
  EXPECT_EQ(g->Time, 7);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 7.0 / 8);
  EXPECT_TRUE(g->find("barre")->isPlaying());

  host->Game.paused = true;
  // The steps due at 2, 3 and 4 s fall within the pause and are lost, not made up later: at 5 s
  // Time goes from 7 to 6 only.
  runThrough(4000);
  EXPECT_EQ(g->Time, 7);
  double size = g->size;
  stroke();
  EXPECT_EQ(g->size, size);
  EXPECT_FALSE(g->finished());

  host->Game.paused = false;
  runThrough(5000);
  EXPECT_EQ(g->Time, 6);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 6.0 / 8);

  // Burst at 6 s by the clock: 2000 ms left, however long the pause was.
  runUntilJustBefore(6000);
  stroke();
  ASSERT_TRUE(g->finished());
  // From here timerStart holds the time left, 8000 - 6000, and no longer a clock reading.
  EXPECT_DOUBLE_EQ(g->timerStart, 2000);
  // No countdown step follows a burst, and strokes change nothing.
  runThrough(9000);
  EXPECT_EQ(g->Time, 6);
  size = g->size;
  stroke();
  EXPECT_EQ(g->size, size);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, 117);  // 50 + 2000 / 60 x 2
}

TEST_F(Game3Test, CountdownAtZeroLoses) {
  auto g = start(run(3));  // 5 s
  ASSERT_TRUE(g);
  strokes(3);
  runThrough(4000);
  EXPECT_EQ(g->Time, 1);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 0.2);
  EXPECT_FALSE(g->finished());

  runThrough(5000);
  EXPECT_EQ(g->Time, 0);
  EXPECT_EQ(g->find("barre.jauge")->scaleX, 0);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_FALSE(g->bar.running());
  EXPECT_FALSE(g->find("barre")->isPlaying());

  double size = g->size;
  // More than enough to burst if they still counted: at level 3 on WEB a stroke adds 3.5, so 110
  // takes 32.
  strokes(40);
  EXPECT_EQ(g->size, size);
  EXPECT_EQ(audio.count("pop"), 0);
  EXPECT_NE(g->find("ball.ball")->currentLabel(), "explose");
  runThrough(5700);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(g->Time, 0);
  EXPECT_EQ(host->score, 0);
}

// The pump and the balloon: frames and labels the rules use, and where they stop.
TEST_F(Game3Test, LooksOfThePumpAndTheBalloon) {
  // Puts the symbol on the host, so that the ticks below advance its frames.
  auto make = [&](const char* name) {
    ViewPtr v = Library::instance().create(name);
    if (v) host->addChild(v);
    return v;
  };
  ViewPtr pompe = make("game3_pompe");
  ASSERT_TRUE(pompe);
  EXPECT_EQ(pompe->totalFrames(), 8);
  EXPECT_EQ(pompe->frameOfLabel("pump"), 2);
  EXPECT_TRUE(pompe->find("piston"));
  tick();
  pompe->gotoAndPlay("pump");
  tick(20);
  EXPECT_EQ(pompe->currentFrame(), 8);
  EXPECT_FALSE(pompe->isPlaying());

  ViewPtr balloon = make("game_3_ballon");
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->frameOfLabel("2"), 2);
  EXPECT_EQ(balloon->frameOfLabel("explose"), 3);
  ViewPtr inner = balloon->getChildByName("ball");
  ASSERT_TRUE(inner);
  EXPECT_GT(inner->frameOfLabel("explose"), 0);
  // The knot is the origin: the balloon lies above it, so growing from scale 0 lifts it.
  Rect body = balloon->getBounds(balloon.get());
  EXPECT_LT(body.bottom(), 40);
  EXPECT_LT(body.y, -140);
  // States 2 and "explose" hold the burst; in state 2 it is the child `anim` that ends.
  balloon->gotoAndStop(2);
  // Looked up only after the jump to state 2, since the child belongs to that state.
  ViewPtr anim = balloon->getChildByName("anim");
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->totalFrames(), 10);
  EXPECT_TRUE(anim->find("flash"));
  tick(15);
  EXPECT_EQ(anim->currentFrame(), anim->totalFrames());
  EXPECT_FALSE(anim->isPlaying());
}

// ---- The time bar on its own ----

class BarGame : public kit::Game<3> {
 public:
  kit::TimeBar bar{this};

 protected:
  // Left empty so that no game rule starts or stops the bar; only the test drives it.
  void setup() override {}
};

TEST_F(Game3Test, TimeBarCountsDownCallsBackOnceAndStartsAgain) {
  auto g = std::make_shared<BarGame>();
  g->init();
  host->addChild(g);
  ASSERT_TRUE(g->bar.jauge.found());
  t0 = stage->timeMs();
  // Each start below adds a different amount, 1, 10 or 100, so the total tells which callbacks ran
  // and how often.
  int zeros = 0;
  g->bar.start(2.5, 500, [&] { ++zeros; });
  EXPECT_EQ(g->bar.Time, 2.5);
  EXPECT_EQ(g->bar.jauge->scaleX, 1);
  EXPECT_TRUE(g->bar.barre->isPlaying());

  runThrough(500);
  // A step takes 1 from Time whatever its length in ms: 2.5 becomes 1.5, and the gauge shows 1.5 /
  // 2.5 = 0.6.
  EXPECT_EQ(g->bar.Time, 1.5);
  EXPECT_DOUBLE_EQ(g->bar.jauge->scaleX, 0.6);
  host->Game.paused = true;
  runThrough(1500);
  EXPECT_EQ(g->bar.Time, 1.5);
  host->Game.paused = false;
  runThrough(2500);
  // Two steps remain after the pause, at 2000 and 2500 ms: 1.5, 0.5, -0.5. A total that is not
  // whole passes zero without landing on it, and the countdown still ends.
  EXPECT_EQ(g->bar.Time, -0.5);
  EXPECT_EQ(g->bar.jauge->scaleX, 0);  // never turned inside out
  EXPECT_EQ(zeros, 1);
  EXPECT_FALSE(g->bar.running());
  EXPECT_FALSE(g->bar.barre->isPlaying());
  runThrough(4000);
  EXPECT_EQ(zeros, 1);

  g->bar.start(2, 1000, [&] { zeros += 10; });
  EXPECT_EQ(g->bar.jauge->scaleX, 1);
  t0 = stage->timeMs();
  runThrough(2000);
  // 1 from the first countdown and 10 from the second: a new start replaces the old callback.
  EXPECT_EQ(zeros, 11);

  // Leaving the display stops the countdown.
  g->bar.start(3, 1000, [&] { zeros += 100; });
  g->removeFromParent();
  EXPECT_FALSE(g->bar.running());
}

}  // namespace
}  // namespace oz::games
