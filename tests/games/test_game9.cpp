// Micro-game 9, shell drop: level table, the crab's walk and turns, the fall of the
// shell, where it lands and what that scores, pauses, and the bar that ends a game
// nobody taps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "games/game9.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}

class Game9Test : public GameTest {
 protected:
  std::shared_ptr<game9> start(const Setting& s) {
    auto g = make<game9>(9, s);
    if (g) waitForPlay(*g);
    return g;
  }
  void tap() { click(700, 300); }
  // Keeps play on however long a test watches him walk.
  static void noTimeLimit(game9& g) { g.bar.stopCountdown(); }
  // A seed whose first draw r gives int(r * changeR) == k.
  static uint64_t seedDrawing(double changeR, int k) {
    for (uint64_t seed = 1;; ++seed) {
      Random r(seed);
      if (static_cast<int>(r.next() * changeR) == k) return seed;
    }
  }
  // Ticks until play is over (the shell down, or the bar empty); how many it took.
  int untilLanded(game9& g) {
    int n = 0;
    while (!g.finished() && n < 400) {
      tick();
      ++n;
    }
    return n;
  }
};

TEST_F(Game9Test, LevelTable) {
  struct Row {
    Setting setting;
    double speed1, limitX1, limitX2, changex, changeR, speedCoq;
  };
  const double p7 = 1.07, p99 = 1.99;
  const Row rows[] = {
      {run(1), 6, 260, 680, 10000, 19000, 35},
      {run(2), 7, 220, 700, 10000, 19000, 35},
      {run(3), 10, 200, 780, 90, 80, 35},
      {run(4), 12, 180, 800, 80, 70, 35},
      {run(5), 14, 150, 840, 80, 60, 35},
      {run(6), 16, 50, 940, 80, 60, 35},
      {run(7), 15 * p7, 50, 940, 80 / p7, 60 / p7, 35 * p7},
      {run(99), 15 * p99, 50, 940, 80 / p99, 60 / p99, 35 * p99},
      // Training plays levelTrain, whatever the run level.
      {Setting{1, "training", 4, "WEB"}, 12, 180, 800, 80, 70, 35},
  };
  uint64_t seed = 3;
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    stage->random().reseed(seed);
    Random draws(seed++);
    int sens = draws.next() > 0.5 ? 1 : -1;
    auto g = make<game9>(9, row.setting);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->speed1, row.speed1, 1e-9);
    EXPECT_EQ(g->limitX1, row.limitX1);
    EXPECT_EQ(g->limitX2, row.limitX2);
    EXPECT_NEAR(g->changex, row.changex, 1e-9);
    EXPECT_NEAR(g->changeR, row.changeR, 1e-9);
    EXPECT_NEAR(g->speedCoq, row.speedCoq, 1e-9);
    EXPECT_EQ(g->gravity, 0.8);
    EXPECT_EQ(g->limitY, 550);
    EXPECT_EQ(g->bebete->y, 550);
    EXPECT_EQ(g->sens, sens);
    EXPECT_EQ(g->changeStart, 0);
    EXPECT_FALSE(g->bwin->visible);
    EXPECT_EQ(g->bar.jauge->scaleX, 1);
    g->removeFromParent();
  }
}

// Up to level 2 he walks from wall to wall and back, a step a tick, turning only when
// he has gone past a wall.
TEST_F(Game9Test, AtLevelsOneAndTwoHeTurnsOnlyAtTheWalls) {
  for (int level : {1, 2}) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto g = start(run(level));
    ASSERT_TRUE(g);
    noTimeLimit(*g);
    int turns = 0;
    for (int i = 0; i < 600; ++i) {
      double x = g->bebete->x;
      int sens = g->sens;
      tick();
      ASSERT_EQ(g->bebete->x, x + g->speed1 * sens) << "tick " << i;
      if (g->sens != sens) {
        ++turns;
        if (sens > 0)
          EXPECT_GT(g->bebete->x, g->limitX2) << "tick " << i;
        else
          EXPECT_LT(g->bebete->x, g->limitX1) << "tick " << i;
        EXPECT_EQ(g->changeStart, 0);
      } else {
        EXPECT_TRUE(g->bebete->x >= g->limitX1 - g->speed1 &&
                    g->bebete->x <= g->limitX2 + g->speed1);
      }
      EXPECT_EQ(g->ombre->x, g->bebete->x);
      EXPECT_EQ(g->facing->scaleX, g->sens);
    }
    EXPECT_GE(turns, 6);
    g->removeFromParent();
  }
}

// From level 3 a fresh draw may turn him anywhere: only a draw whose r x changeR has the
// whole part 1 does, and only once he has walked changex since his last turn.
TEST_F(Game9Test, RandomTurnsNeedTheRightDrawAndEnoughWalk) {
  struct Row {
    int wholePart;
    double walked;  // changeStart before the tick
    bool turns;
  };
  const Row rows[] = {
      {1, 90, true},   // walked exactly changex after this tick's step
      {1, 80, true},   // 80 + the step of 10
      {1, 70, false},  // 80 after the step: not yet
      {0, 500, false}, {2, 500, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("whole part " + std::to_string(row.wholePart) + ", walked " +
                 std::to_string(row.walked));
    auto g = start(run(3));
    ASSERT_TRUE(g);
    g->bebete->x = 480;  // well away from both walls
    g->changeStart = row.walked;
    int sens = g->sens;
    stage->random().reseed(seedDrawing(g->changeR, row.wholePart));
    tick();
    EXPECT_EQ(g->bebete->x, 480 + 10 * sens);
    EXPECT_EQ(g->sens, row.turns ? -sens : sens);
    EXPECT_EQ(g->changeStart, row.turns ? 0 : row.walked + 10);
    g->removeFromParent();
  }
}

// Over a long walk at level 3 he does turn away from the walls, never within changex of
// his last turn, and never leaves the walls behind.
TEST_F(Game9Test, AtLevelThreeHeTurnsAtRandomTooButNotTooSoon) {
  auto g = start(run(3));
  ASSERT_TRUE(g);
  noTimeLimit(*g);
  int randomTurns = 0;
  for (int i = 0; i < 3000; ++i) {
    int sens = g->sens;
    double walked = g->changeStart + g->speed1;
    tick();
    if (g->sens == sens) continue;
    bool atWall = sens > 0 ? g->bebete->x > g->limitX2 : g->bebete->x < g->limitX1;
    if (atWall) continue;
    ++randomTurns;
    EXPECT_GE(walked, g->changex) << "tick " << i;
  }
  EXPECT_GT(randomTurns, 10);
  EXPECT_GE(g->bebete->x, g->limitX1 - g->speed1);
  EXPECT_LE(g->bebete->x, g->limitX2 + g->speed1);
}

// The shell falls from where it hangs, 35 units the first tick and 0.8 more each tick
// after, while he walks on.
TEST_F(Game9Test, TheShellFallsFasterEachTickWhileHeWalksOn) {
  struct Row {
    int level;
    double fromY;  // the shell's y when it is let go
    int ticks;     // to the landing
  };
  const Row rows[] = {
      {1, 350, 6},   // 200 above the ground: 183 after five ticks, 222 after six
      {1, 410, 4},   // where it hangs: 144.8 after four ticks
      {2, 515, 1},   // reaching the ground line exactly is landing
      {99, 410, 2},  // 69.65 + 70.45
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + " from " + std::to_string(row.fromY));
    audio.sounds.clear();
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    g->gobelet->y = row.fromY;
    double shellX = g->gobelet->x;
    g->bebete->x = shellX + 300 * g->sens;  // out of the way, walking away
    g->sens = g->bebete->x > shellX ? 1 : -1;
    g->limitX1 = -1e6, g->limitX2 = 1e6;
    g->changeR = 1e9;  // no random turn either
    double crabX = g->bebete->x;
    tap();  // the tap's tick: let go, not yet falling
    EXPECT_TRUE(g->released);
    EXPECT_EQ(g->gobelet->y, row.fromY);
    double y = row.fromY, v = g->speedCoq;
    for (int n = 1; n < row.ticks; ++n) {
      tick();
      y += v;
      v += 0.8;
      ASSERT_NEAR(g->gobelet->y, y, 1e-9) << "tick " << n;
      ASSERT_FALSE(g->finished());
    }
    EXPECT_EQ(audio.count("hit1"), 0);
    tick();
    EXPECT_TRUE(g->finished());
    EXPECT_EQ(g->gobelet->y, 550);
    EXPECT_EQ(g->gobelet->x, shellX);
    EXPECT_EQ(audio.count("hit1"), 1);
    // He walked every tick from the tap to the landing, then stopped.
    double walked = g->bebete->x - crabX;
    EXPECT_NEAR(std::abs(walked), g->speed1 * (row.ticks + 1), 1e-9);
    tick(3);
    EXPECT_NEAR(g->bebete->x - crabX, walked, 1e-9);
    g->removeFromParent();
  }
}

// (110 - the distance rounded, halves up) x the level, when the shell lands less than
// 40 from him; 40 or more loses.
TEST_F(Game9Test, WhereTheShellLandsDecidesAndScores) {
  struct Row {
    Setting setting;
    double off;  // his x minus the shell's at the landing
    bool won;
    double points;
  };
  const Row rows[] = {
      {run(2), 0, true, 220},
      {run(2), 39.6, true, 140},   // rounds to 40: (110 - 40) x 2
      {run(2), -39.6, true, 140},  // either side
      {run(2), 0.5, true, 218},    // halves up
      {run(2), 39.9, true, 140},
      {run(2), 40, false, 0},
      {run(2), -55, false, 0},
      {Setting{1, "training", 5, "WEB"}, 10, true, 500},  // the level played: 100 x 5
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode + ", " +
                 std::to_string(row.off) + " off");
    audio.sounds.clear();
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    g->speed1 = 0;  // he stands where he is put
    g->bebete->x = g->gobelet->x + row.off;
    size_t children = g->numChildren();
    tap();
    untilLanded(*g);
    ASSERT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_EQ(audio.count("hit1"), 1);
    EXPECT_EQ(audio.count("ohyeah"), row.won ? 1 : 0);
    if (row.won) {
      EXPECT_EQ(host->level_score, row.points);
      EXPECT_LT(std::find(audio.sounds.begin(), audio.sounds.end(), "hit1"),
                std::find(audio.sounds.begin(), audio.sounds.end(), "ohyeah"));
      EXPECT_GT(g->numChildren(), children) << "the points label";
      EXPECT_FALSE(g->gobelet->visible);
      EXPECT_FALSE(g->bebete->visible);
      EXPECT_FALSE(g->ombre->visible);
      EXPECT_TRUE(g->bwin->visible);
      EXPECT_EQ(g->bwin->x, g->bebete->x);
      EXPECT_TRUE(g->bwin->isPlaying());
    } else {
      EXPECT_TRUE(g->gobelet->visible);
      EXPECT_TRUE(g->bebete->visible);
      EXPECT_FALSE(g->bwin->visible);
      EXPECT_EQ(g->bebete->currentLabel(), "miss");
    }
    EXPECT_EQ(host->score, 0);
    tick(21);  // 700 ms
    EXPECT_EQ(g->currentLabel(), row.won ? "ok" : "lose");
    EXPECT_EQ(host->score, row.points);
    if (row.won) {  // he hops for joy, then stands proud in his shell
      tick(10);
      EXPECT_EQ(g->bwin->currentFrame(), g->bwin->totalFrames());
      EXPECT_FALSE(g->bwin->isPlaying());
    }
    g->removeFromParent();
  }
}

TEST_F(Game9Test, OnlyTheFirstTapInPlayDropsTheShell) {
  auto g = make<game9>(9, run(1));
  ASSERT_TRUE(g);
  tap();  // during the ready animation
  waitForPlay(*g);
  EXPECT_FALSE(g->released);
  EXPECT_EQ(g->gobelet->y, 410);

  g->speed1 = 0;
  g->bebete->x = g->gobelet->x + 100;
  tap();
  ASSERT_TRUE(g->released);
  tick();
  double v = g->speedCoq;
  tap();  // while it falls: no second fall, no fresh start
  EXPECT_NEAR(g->speedCoq, v + 0.8, 1e-9);
  EXPECT_EQ(untilLanded(*g) + 2, 4);
  tap();
  tick(21);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(audio.count("hit1"), 1);
}

// Paused, he stands, the shell hangs in the air, taps count for nothing and the bar
// stands still; all of it goes on when play resumes.
TEST_F(Game9Test, APauseHoldsEverything) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  host->Game.paused = true;
  double x = g->bebete->x;
  tap();
  tick(300);
  EXPECT_EQ(g->bebete->x, x);
  EXPECT_FALSE(g->released);
  EXPECT_EQ(g->bar.Time, game9::kTimeTotal);
  EXPECT_FALSE(g->finished());

  host->Game.paused = false;
  tick();
  EXPECT_EQ(g->bebete->x, x + 6 * g->sens);
  tap();
  ASSERT_TRUE(g->released);
  tick();
  double y = g->gobelet->y;
  host->Game.paused = true;
  tick(30);
  EXPECT_EQ(g->gobelet->y, y);
  host->Game.paused = false;
  tick();
  EXPECT_GT(g->gobelet->y, y);
}

// Doing nothing loses: the bar empties in six seconds of play, he stops and sulks.
TEST_F(Game9Test, NoTapBeforeTheBarRunsOutLoses) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  int ticks = untilLanded(*g);
  EXPECT_NEAR(ticks, 6 * 30, 1);
  ASSERT_TRUE(g->finished());
  EXPECT_EQ(g->bar.Time, 0);
  EXPECT_EQ(g->bebete->currentLabel(), "sad");
  double x = g->bebete->x;
  tap();
  tick(2);
  EXPECT_FALSE(g->released);
  EXPECT_EQ(g->bebete->x, x);
  EXPECT_EQ(g->gobelet->y, 410);
  tick(20);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(audio.count("hit1"), 0);
  EXPECT_EQ(host->score, 0);
}

// A shell let go in the last moment still lands and counts: the bar stops for it.
TEST_F(Game9Test, AShellLetGoJustInTimeStillCounts) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  g->speed1 = 0;
  g->bebete->x = g->gobelet->x;
  tick(5 * 30 + 28);
  tap();
  ASSERT_TRUE(g->released);
  tick(10);
  ASSERT_TRUE(g->finished());
  EXPECT_EQ(g->bar.Time, 1);
  tick(21);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, 110);
}

// What the player aims by is what the rules measure: the crab and the shell are drawn
// about their x, the shell sits on its origin, and the touch area holds them both.
TEST_F(Game9Test, TheArtIsDrawnWhereTheRulesMeasure) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  Rect zone = g->zone->getBounds(nullptr);
  for (int i = 0; i < 12; ++i) {
    Rect crab = g->bebete->getBounds(nullptr);
    EXPECT_NEAR(crab.x + crab.width / 2, g->bebete->x, 12) << "frame " << g->bebete->currentFrame();
    EXPECT_NEAR(crab.bottom(), g->bebete->y, 8);  // the feet's outline
    EXPECT_TRUE(zone.contains({crab.x + crab.width / 2, crab.y}));
    tick();
  }
  Rect shell = g->gobelet->getBounds(nullptr);
  EXPECT_NEAR(shell.x + shell.width / 2, g->gobelet->x, 5);
  EXPECT_NEAR(shell.bottom(), g->gobelet->y, 4);
  EXPECT_TRUE(zone.contains({shell.x + shell.width / 2, shell.y + shell.height / 2}));
  // Wide enough to dress him: the shell covers his whole width.
  Rect crab = g->bebete->getBounds(nullptr);
  EXPECT_GE(shell.width, crab.width * 0.9);
}

}  // namespace
}  // namespace oz::games
