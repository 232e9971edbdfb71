// Micro-game 39, hit him when he pops up: level table and grid, the wait and the stay,
// hitting him, tapping too early or on the wrong pot, the score, and the pots' touch areas.
#include <string>
#include <vector>

#include "games/game39.h"
#include "harness.h"
#include "host/format.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}

constexpr double kTickMs = 1000.0 / kTicksPerSecond;

class Game39Test : public GameTest {
 protected:
  double t0 = 0;  // clock when play started

  std::shared_ptr<game39> start(const Setting& s) {
    auto g = make<game39>(39, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = stage->timeMs() - kTickMs;  // the tick that started play
    return g;
  }
  // Runs every tick whose clock is at most `ms` after `from`.
  void runThrough(double from, double ms) {
    while (stage->timeMs() <= from + ms + 1e-6) tick();
  }
  void untilShown(game39& g) {
    for (int i = 0; i < 300 && !g.begin; ++i) tick();
    ASSERT_TRUE(g.begin) << "he never showed";
  }
  // A press and release on a pot, where he shows, applied in the next tick.
  void hit(const ViewPtr& tub) {
    Point p = tub->localToGlobal({0, -30});
    click(p.x, p.y);
  }
  ViewPtr otherTub(const game39& g) const {
    for (const ViewPtr& t : g.tabObj)
      if (t != g.Rats) return t;
    return nullptr;
  }
};

TEST_F(Game39Test, LevelTableGridAndDraws) {
  struct Row {
    Setting setting;
    int rows;
    double dispBase, dispRange, hideBase, hideRange;
    double firstY;
  };
  const double p7 = 1.07, p99 = 1.99;
  const Row rows[] = {
      {run(1), 2, 3000, 2000, 900, 300, 320},
      {run(2), 2, 2900, 2500, 750, 250, 320},
      {run(3), 2, 2900, 3000, 600, 250, 320},
      {run(4), 3, 2900, 3000, 600, 250, 270},
      {run(5), 3, 2900, 2500, 550, 200, 270},
      {run(6), 3, 2900, 1800, 550, 150, 270},
      {run(7), 3, 2900, 1800 / p7, 550, 150 / p7 / p7, 270},
      {run(99), 3, 2900, 1800 / p99, 550, 150 / p99 / p99, 270},
      // Training plays levelTrain, whatever the run level.
      {Setting{6, "training", 2, "WEB"}, 2, 2900, 2500, 750, 250, 320},
  };
  uint64_t seed = 5;
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = make<game39>(39, row.setting);
    ASSERT_TRUE(g);
    tick();
    EXPECT_TRUE(g->tabObj.empty()) << "no tubs before play";
    // The animal draws too while it idles: still it, to know the draws of play.
    g->animal->stop();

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
    }
    auto tub = static_cast<size_t>(host::roundHalfUp(rTub * (n - 1)));
    EXPECT_EQ(g->Rats, g->tabObj[tub]);
    EXPECT_FALSE(g->begin);
    EXPECT_FALSE(g->awayTimer()) << "the getting-away timer waits for him";
    g->removeFromParent();
  }
}

// Doing nothing loses: at level 1 he shows 3 to 5 s after the start, stays 900 to
// 1200 ms, laughs and is gone.
TEST_F(Game39Test, UnhitHeGetsAwayAndTheGameIsLost) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  EXPECT_GE(g->TimeDisp, 3000);
  EXPECT_LT(g->TimeDisp, 5000);
  EXPECT_GE(g->TimeHide, 900);
  EXPECT_LT(g->TimeHide, 1200);
  runThrough(t0, g->TimeDisp - 1);
  EXPECT_FALSE(g->begin);
  EXPECT_EQ(g->Rats->currentFrame(), 1);
  runThrough(t0, g->TimeDisp + kTickMs);
  ASSERT_TRUE(g->begin);
  EXPECT_EQ(g->Rats->currentLabel(), "mouse");
  EXPECT_NEAR(g->timerG, t0 + g->TimeDisp, kTickMs);
  EXPECT_FALSE(g->appearTimer()->running());

  double shown = g->timerG;
  runThrough(shown, g->TimeHide - 1);
  EXPECT_FALSE(g->finished());
  runThrough(shown, g->TimeHide + kTickMs);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_EQ(g->Rats->currentLabel(), "miss");
  EXPECT_FALSE(g->awayTimer()->running());
  EXPECT_EQ(audio.count("rire"), 1);
  hit(g->Rats);  // too late: counts for nothing
  EXPECT_EQ(audio.count("hammer"), 0);
  tick(21);  // 700 ms
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(audio.count("rire"), 1);
  EXPECT_EQ(host->score, 0);
}

// A tap while he has not shown loses at once, even on his own pot; he then never shows,
// and nothing of his runs on.
TEST_F(Game39Test, ATapBeforeHeShowsLosesAndStopsHim) {
  for (bool onHisTub : {true, false}) {
    SCOPED_TRACE(onHisTub ? "on his pot" : "on another pot");
    audio.sounds.clear();
    auto g = start(run(2));
    ASSERT_TRUE(g);
    ViewPtr struck = onHisTub ? g->Rats : otherTub(*g);
    hit(struck);
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->begin);
    EXPECT_EQ(struck->currentLabel(), "miss2");
    EXPECT_EQ(audio.count("rire"), 1);
    EXPECT_FALSE(g->appearTimer()->running());
    EXPECT_FALSE(g->awayTimer());
    // Past the longest wait and stay: he never comes up, laughs no more.
    tick(static_cast<int>((g->TimeDisp + g->TimeHide) / kTickMs) + 30);
    EXPECT_FALSE(g->begin);
    EXPECT_EQ(struck->currentLabel(), "miss2");
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(audio.count("rire"), 1);
    EXPECT_EQ(audio.count("hammer"), 0);
    g->removeFromParent();
  }
}

TEST_F(Game39Test, AnotherPotWhileHeShowsLoses) {
  auto g = start(run(4));
  ASSERT_TRUE(g);
  untilShown(*g);
  ViewPtr wrong = otherTub(*g);
  hit(wrong);
  EXPECT_TRUE(g->finished());
  EXPECT_EQ(wrong->currentLabel(), "miss2");
  EXPECT_EQ(g->Rats->currentLabel(), "mouse");
  EXPECT_FALSE(g->awayTimer()->running());
  EXPECT_EQ(audio.count("rire"), 1);
  tick(40);  // past his stay: no second laugh, no change to his pot
  EXPECT_EQ(audio.count("rire"), 1);
  EXPECT_EQ(g->Rats->currentLabel(), "mouse");
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
}

// The quicker the hit, the more it pays; only the first tap counts.
TEST_F(Game39Test, HittingHimWinsAndQuickerHitsScoreMore) {
  struct Row {
    int level;
    double TimeHide;
    int reactionTicks;  // 3 ticks = 100 ms
    double points;
  };
  const Row rows[] = {
      {1, 1000, 6, 130},  // 50 + 800 / 10
      {3, 1000, 6, 390},  // the same hit at level 3
      {1, 955, 3, 136},   // 50 + 85.5 rounds up
      {7, 600, 6, 630},   // (50 + 40) x 7
      {2, 900, 27, 100},  // at the last moment: 50 x 2
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + ", hit after " +
                 std::to_string(row.reactionTicks) + " ticks");
    audio.sounds.clear();
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    g->TimeHide = row.TimeHide;  // before he shows, so his timer takes it
    untilShown(*g);
    tick(row.reactionTicks - 1);
    ASSERT_FALSE(g->finished());
    hit(g->Rats);
    ASSERT_TRUE(g->finished());
    EXPECT_NEAR(g->tpsBonus, row.reactionTicks * kTickMs, 1e-6);
    EXPECT_EQ(g->Rats->currentLabel(), "hit");
    EXPECT_EQ(audio.count("hammer"), 1);
    EXPECT_FALSE(g->awayTimer()->running());
    // Later taps, on any pot, change nothing.
    hit(otherTub(*g));
    hit(g->Rats);
    EXPECT_EQ(otherTub(*g)->currentFrame(), 1);
    EXPECT_EQ(audio.count("hammer"), 1);
    EXPECT_EQ(host->score, 0);
    tick(21);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    tick(30);
    EXPECT_EQ(audio.count("rire"), 0) << "he does not laugh after being hit";
    g->removeFromParent();
  }
}

// The game itself never looks at the pause flag, so a tap counts during a pause; but
// its timers stand still then, and a hit after a long pause must not pay more than the
// slowest hit without one.
TEST_F(Game39Test, APauseNeverRaisesTheScore) {
  auto g = start(run(3));
  ASSERT_TRUE(g);
  g->TimeHide = 1000;
  untilShown(*g);
  double shown = g->timerG;
  host->Game.paused = true;
  runThrough(shown, 2500);
  EXPECT_FALSE(g->finished());
  hit(g->Rats);
  ASSERT_TRUE(g->finished());
  EXPECT_EQ(g->tpsBonus, 1000);
  host->Game.paused = false;
  tick(21);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, 150);  // 50 x 3, not (50 + 160) x 3
}

// Every pot's touch area holds him in every look, the areas of the grid never overlap,
// and the bottom row stays clear of the stage's edge.
TEST_F(Game39Test, EachTouchAreaHoldsHimAndNoOtherPot) {
  auto g = start(run(4));
  ASSERT_TRUE(g);
  ASSERT_EQ(g->tabObj.size(), 9u);
  std::vector<Rect> zones;
  for (const ViewPtr& tub : g->tabObj) {
    ViewPtr zone = tub->getChildByName("zone");
    ASSERT_TRUE(zone);
    zones.push_back(zone->getBounds(nullptr));
    EXPECT_LE(tub->getChildByName("front")->getBounds(nullptr).bottom(), 620);
  }
  for (size_t a = 0; a < zones.size(); ++a)
    for (size_t b = a + 1; b < zones.size(); ++b)
      EXPECT_FALSE(zones[a].intersects(zones[b])) << "pots " << a << " and " << b;

  ViewPtr tub = g->tabObj[4];
  Rect zone = zones[4];
  for (const char* state : {"mouse", "hit", "miss"}) {
    tub->gotoAndStop(state);
    ViewPtr him = tub->getChildByName("him");
    ASSERT_TRUE(him) << state;
    Rect r = him->getBounds(nullptr);
    EXPECT_GE(r.x, zone.x) << state;
    EXPECT_LE(r.right(), zone.right()) << state;
    EXPECT_GE(r.y, zone.y) << state;
  }
}

}  // namespace
}  // namespace oz::games
