// Micro-game 2, peek-and-hit: level table and grid, when the crab shows and hides,
// hitting him, hitting a wrong tub, pauses, and the tubs' touch areas.
#include <cmath>
#include <string>
#include <vector>

#include "games/game2.h"
#include "harness.h"
#include "host/format.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}

class Game2Test : public GameTest {
 protected:
  double t0 = 0;  // clock when play started

  std::shared_ptr<game2> start(const Setting& s) {
    auto g = make<game2>(2, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = stage->timeMs() - 1000.0 / kTicksPerSecond;  // the tick that started play
    return g;
  }
  // Runs every tick whose clock is at most `ms` after `from`.
  void runThrough(double from, double ms) {
    while (stage->timeMs() <= from + ms + 1e-6) tick();
  }
  void untilShown(game2& g) {
    for (int i = 0; i < 200 && !g.begin; ++i) tick();
    ASSERT_TRUE(g.begin) << "he never showed";
  }
  // A press and release on the crab's place in a tub, applied in the next tick.
  void hit(const ViewPtr& tub) {
    Point p = tub->localToGlobal({0, -30});
    click(p.x, p.y);
  }
  ViewPtr wrongTub(const game2& g) const {
    for (const ViewPtr& t : g.tabObj)
      if (t != g.Rats) return t;
    return nullptr;
  }
};

TEST_F(Game2Test, LevelTableGridAndDraws) {
  struct Row {
    Setting setting;
    int rows;
    double dispBase, dispRange, hideBase, hideRange;
    double firstY;
  };
  const double lp7 = 1.07, lp99 = 1.99;
  const Row rows[] = {
      {run(1), 1, 1000, 1000, 900, 300, 420},
      {run(2), 2, 1000, 2000, 600, 250, 320},
      {run(3), 2, 900, 2000, 600, 250, 320},
      {run(4), 3, 900, 2000, 600, 250, 270},
      {run(5), 3, 900, 1500, 550, 200, 270},
      {run(6), 3, 900, 800, 550, 150, 270},
      {run(7), 3, 900, 800 / lp7, 550, 150 / lp7 / lp7, 270},
      {run(99), 3, 900, 800 / lp99, 550, 150 / lp99 / lp99, 270},
      // Training plays levelTrain, whatever the run level.
      {Setting{6, "training", 2, "WEB"}, 2, 1000, 2000, 600, 250, 320},
  };
  uint64_t seed = 11;
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = make<game2>(2, row.setting);
    ASSERT_TRUE(g);
    tick();
    EXPECT_EQ(g->slims->numChildren(), 0u) << "no tubs before play";
    EXPECT_TRUE(g->tabObj.empty());

    // The draws of the start of play, in their order: wait, show time, his tub.
    stage->random().reseed(seed++);
    Random draws = stage->random();
    double rDisp = draws.next(), rHide = draws.next(), rTub = draws.next();
    waitForPlay(*g);

    EXPECT_EQ(g->nbObjx, 3);
    EXPECT_EQ(g->nbObjy, row.rows);
    EXPECT_NEAR(g->TimeDisp, row.dispBase + rDisp * row.dispRange, 1e-9);
    EXPECT_NEAR(g->TimeHide, row.hideBase + rHide * row.hideRange, 1e-9);
    size_t n = 3 * static_cast<size_t>(row.rows);
    ASSERT_EQ(g->tabObj.size(), n);
    EXPECT_EQ(g->slims->numChildren(), n);
    for (size_t k = 0; k < n; ++k) {
      EXPECT_EQ(g->tabObj[k]->x, 330 + 150.0 * (k % 3)) << "tub " << k;
      EXPECT_EQ(g->tabObj[k]->y, row.firstY + 150.0 * (k / 3)) << "tub " << k;
      EXPECT_EQ(g->tabObj[k]->currentFrame(), 1);
      EXPECT_EQ(g->tabObj[k]->name, "tub" + std::to_string(k + 1));
    }
    auto tub = static_cast<size_t>(host::roundHalfUp(rTub * (n - 1)));
    EXPECT_EQ(g->Rats, g->tabObj[tub]);
    EXPECT_FALSE(g->begin);
    g->removeFromParent();
  }
}

// Doing nothing loses: he shows after the wait, laughs when his time is up, and hides.
TEST_F(Game2Test, UnhitHeHidesInTimeAndTheGameIsLost) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  runThrough(t0, g->TimeDisp - 1);
  EXPECT_FALSE(g->begin);
  EXPECT_EQ(g->Rats->currentFrame(), 1);
  runThrough(t0, g->TimeDisp + 34);
  ASSERT_TRUE(g->begin);
  EXPECT_EQ(g->Rats->currentLabel(), "mouse");
  EXPECT_NEAR(g->timerG, t0 + g->TimeDisp, 34);
  EXPECT_TRUE(g->game_play);

  double shown = g->timerG;
  runThrough(shown, g->TimeHide - 1);
  EXPECT_FALSE(g->finished());
  runThrough(shown, g->TimeHide + 34);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_EQ(g->Rats->currentLabel(), "miss");
  EXPECT_EQ(audio.count("rire"), 1);
  // Too late now: a hit on him counts for nothing.
  hit(g->Rats);
  EXPECT_EQ(audio.count("hammer"), 0);
  tick(21);  // 700 ms
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(audio.count("rire"), 1);
  EXPECT_EQ(host->score, 0);
}

TEST_F(Game2Test, PressesBeforeHeShowsDoNothingAndTheFirstAfterDecides) {
  auto g = start(run(2));
  ASSERT_TRUE(g);
  hit(g->Rats);
  hit(wrongTub(*g));
  EXPECT_TRUE(g->game_play);
  EXPECT_FALSE(g->finished());
  EXPECT_TRUE(audio.sounds.empty());

  untilShown(*g);
  hit(g->Rats);
  EXPECT_TRUE(g->finished());
  EXPECT_EQ(g->Rats->currentLabel(), "hit");
  EXPECT_EQ(audio.count("hammer"), 1);
  // Later presses, on any tub, change nothing.
  hit(wrongTub(*g));
  hit(g->Rats);
  EXPECT_EQ(g->Rats->currentLabel(), "hit");
  EXPECT_EQ(audio.count("hammer"), 1);
  EXPECT_EQ(audio.count("rire"), 0);
  tick(30);  // past his time: he does not laugh after being hit
  EXPECT_EQ(audio.count("rire"), 0);
  EXPECT_EQ(g->currentLabel(), "ok");
}

TEST_F(Game2Test, AWrongTubLosesAtOnce) {
  auto g = start(run(4));
  ASSERT_TRUE(g);
  untilShown(*g);
  ViewPtr wrong = wrongTub(*g);
  hit(wrong);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_EQ(g->Rats->currentLabel(), "miss2");
  EXPECT_EQ(wrong->currentFrame(), 1);
  EXPECT_EQ(audio.count("rire"), 1);
  EXPECT_EQ(audio.count("hammer"), 0);
  // His time running out later neither laughs again nor changes his look.
  tick(21);
  EXPECT_EQ(g->currentLabel(), "lose");
  tick(30);
  EXPECT_EQ(audio.count("rire"), 1);
  EXPECT_EQ(host->score, 0);
}

TEST_F(Game2Test, QuickerHitsScoreMore) {
  struct Row {
    int level;
    double TimeHide;
    int reactionTicks;  // 3 ticks = 100 ms
    double points;
  };
  const Row rows[] = {
      {2, 1000, 9, 240},                     // (50 + 700 / 10) x 2
      {1, 900, 3, 130},                      // 50 + 800 / 10
      {1, 955, 3, 136},                      // 50 + 85.5 rounds up
      {3, 1000, 15, 300}, {7, 600, 6, 630},  // (50 + 40) x 7
      {1, 900, 27, 50},                      // at the last tick he shows: 900 ms
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + ", hit after " +
                 std::to_string(row.reactionTicks) + " ticks");
    audio.sounds.clear();
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    g->TimeHide = row.TimeHide;  // before he shows, so his hide timer takes it
    untilShown(*g);
    tick(row.reactionTicks - 1);
    ASSERT_FALSE(g->finished());
    hit(g->Rats);  // applied on the next tick
    ASSERT_TRUE(g->finished());
    EXPECT_NEAR(g->tpsBonus, row.reactionTicks * 100 / 3.0, 1e-6);
    EXPECT_EQ(host->score, 0);
    tick(21);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

// A pause stands the timers still in whole steps; the reaction time runs on the clock,
// but a hit after a pause is never worth more than the slowest unpaused hit.
TEST_F(Game2Test, PausesDelayHimInWholeStepsAndNeverRaiseTheScore) {
  auto g = start(run(3));
  ASSERT_TRUE(g);
  host->Game.paused = true;
  runThrough(t0, g->TimeDisp * 1.5);
  EXPECT_FALSE(g->begin);
  host->Game.paused = false;
  runThrough(t0, g->TimeDisp * 2 - 1);
  EXPECT_FALSE(g->begin);
  runThrough(t0, g->TimeDisp * 2 + 34);
  ASSERT_TRUE(g->begin);

  g->removeFromParent();
  audio.sounds.clear();
  g = start(run(3));
  ASSERT_TRUE(g);
  g->TimeHide = 1000;
  untilShown(*g);
  double shown = g->timerG;
  host->Game.paused = true;
  runThrough(shown, 2500);
  hit(g->Rats);  // ignored while paused
  EXPECT_FALSE(g->finished());
  host->Game.paused = false;
  runThrough(shown, 2600);
  EXPECT_EQ(g->Rats->currentLabel(), "mouse") << "he stays until a whole step after the pause";
  hit(g->Rats);
  ASSERT_TRUE(g->finished());
  EXPECT_EQ(g->tpsBonus, 1000);
  tick(21);
  EXPECT_EQ(host->level_score, 150);  // 50 x 3, not 50 + 1600 / 10 times 3
  EXPECT_EQ(audio.count("rire"), 0);
}

TEST_F(Game2Test, PausedHideTimerFiresAgainAWholeStepLater) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  g->TimeHide = 1000;
  untilShown(*g);
  double shown = g->timerG;
  host->Game.paused = true;
  runThrough(shown, 1100);
  host->Game.paused = false;
  runThrough(shown, 2000 - 1);
  EXPECT_FALSE(g->finished());
  runThrough(shown, 2000 + 34);
  EXPECT_TRUE(g->finished());
  EXPECT_EQ(g->Rats->currentLabel(), "miss");
}

// Every tub's touch area holds its crab however he looks, and the areas of the grid
// never overlap, so a press always goes to the tub the player sees.
TEST_F(Game2Test, EachTouchAreaHoldsItsCrabAndNoOtherTub) {
  auto g = start(run(4));
  ASSERT_TRUE(g);
  ASSERT_EQ(g->tabObj.size(), 9u);
  std::vector<Rect> zones;
  for (const ViewPtr& tub : g->tabObj) {
    ViewPtr zone = tub->getChildByName("zone");
    ASSERT_TRUE(zone);
    zones.push_back(zone->getBounds(nullptr));
    // Kept 20 units from the stage's edges.
    Rect front = tub->getChildByName("front")->getBounds(nullptr);
    EXPECT_LE(front.bottom(), 620);
  }
  for (size_t a = 0; a < zones.size(); ++a)
    for (size_t b = a + 1; b < zones.size(); ++b)
      EXPECT_FALSE(zones[a].intersects(zones[b])) << "tubs " << a << " and " << b;

  ViewPtr tub = g->tabObj[4];
  Rect zone = zones[4];
  tub->gotoAndStop("mouse");
  ViewPtr anim = tub->getChildByName("anim");
  ASSERT_TRUE(anim);
  for (int f = 1; f <= anim->totalFrames(); ++f) {
    anim->gotoAndStop(f);
    Rect crab = anim->getBounds(nullptr);
    EXPECT_GE(crab.x, zone.x) << "frame " << f;
    EXPECT_LE(crab.right(), zone.right()) << "frame " << f;
    EXPECT_GE(crab.y, zone.y) << "frame " << f;
  }
}

}  // namespace
}  // namespace oz::games
