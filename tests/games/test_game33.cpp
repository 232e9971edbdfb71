// Micro-game 33, find the hidden jellyfish, on its real art.
#include <cmath>
#include <string>
#include <vector>

#include "games/game33.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}
Setting training(int levelTrain, int level) {
  return Setting{level, "training", levelTrain, "WEB"};
}

class Game33Test : public GameTest {
 protected:
  double t0 = 0;  // clock at the start of play

  std::shared_ptr<game33> start(const Setting& s, uint64_t seed = 7) {
    stage->random().reseed(seed);
    auto g = make<game33>(33, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = g->timerStart;
    return g;
  }
  // The window's middle, on the stage.
  static Point window(const game33& g) {
    return g.masque->parent()->localToGlobal({g.masque->x, g.masque->y});
  }
  static Point onStage(const game33& g, const View& v) { return g.meds->localToGlobal({v.x, v.y}); }
  // Grasps the window at (dx, dy) from its middle.
  void grasp(const game33& g, double dx = 0, double dy = 0) {
    Point w = window(g);
    input(InputEvent::Down, w.x + dx, w.y + dy);
    tick();
  }
  // With the window held at its middle, moves the pointer to (x, y) for one tick.
  void moveTo(double x, double y) {
    input(InputEvent::Move, x, y);
    tick();
  }
  void release() {
    Point p = stage->pointer();
    input(InputEvent::Up, p.x, p.y);
    tick();
  }
  // Drags the window by its middle onto every jellyfish still hidden, in order.
  void findAll(const game33& g) {
    grasp(g);
    for (const ViewPtr& c : g.tabMeduse)
      if (c) {
        Point p = onStage(g, *c);
        moveTo(p.x, p.y);
      }
  }
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
  void runThrough(double ms) {
    while (stage->timeMs() <= t0 + ms + 1e-6) tick();
  }
};

TEST_F(Game33Test, LevelTable) {
  struct Row {
    Setting setting;
    int nbCible;
    double TimeTotal, seconde;
  };
  const Row rows[] = {
      {run(1), 1, 10, 1000},        {run(2), 1, 8, 1000},
      {run(3), 2, 5, 1000},         {run(4), 3, 5, 1000},
      {run(5), 4, 5, 1000},         {run(6), 5, 5, 1000},
      {run(7), 6, 6, 1000 / 1.07},  {run(99), 6, 6, 1000 / 1.99},
      {training(4, 1), 3, 5, 1000},  // training plays levelTrain
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->nbCible, row.nbCible);
    EXPECT_EQ(g->TimeTotal, row.TimeTotal);
    EXPECT_EQ(g->Time, row.TimeTotal);
    EXPECT_DOUBLE_EQ(g->seconde, row.seconde);
    ASSERT_EQ(g->tabMeduse.size(), static_cast<size_t>(row.nbCible));
    EXPECT_EQ(g->meds->children().size(), g->tabMeduse.size());
    for (const ViewPtr& c : g->tabMeduse) {
      EXPECT_EQ(c->currentLabel(), "1");
      EXPECT_EQ(c->scaleX, 0.5);
    }
    EXPECT_TRUE(g->find("barre")->isPlaying());
    g->removeFromParent();
  }
}

// Over many draws: whole coordinates in the four edge bands, none in the middle, none
// within reach of the window where it starts (so waiting never wins), and each one fully
// on the stage and clear of the time bar, so every jellyfish can be seen and reached.
TEST_F(Game33Test, JellyfishHideInTheEdgeBandsOnly) {
  int bands[4] = {};
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    auto g = start(run(7), seed);
    ASSERT_TRUE(g);
    Point w = window(*g);
    Rect bar = g->find("barre")->getBounds();
    for (const ViewPtr& c : g->tabMeduse) {
      double x = c->x, y = c->y;
      EXPECT_EQ(x, std::round(x));
      EXPECT_EQ(y, std::round(y));
      bool top = y >= 100 && y <= 250, bottom = y >= 340 && y <= 540;
      bool left = x >= 100 && x <= 250;
      EXPECT_TRUE(x >= 100 && x <= 860 && y >= 100 && y <= 540);
      EXPECT_FALSE(x > 250 && x < 700 && y > 250 && y < 340) << x << "," << y;
      bands[top ? 0 : bottom ? 1 : left ? 2 : 3]++;
      Point p = onStage(*g, *c);
      EXPECT_FALSE(std::abs(p.x - w.x) <= game33::kReach && std::abs(p.y - w.y) <= game33::kReach);
      Rect r = c->getBounds();
      EXPECT_GE(r.x, 20);
      EXPECT_LE(r.right(), 940);
      EXPECT_FALSE(r.intersects(bar)) << "jellyfish at " << x << "," << y << " under the bar";
    }
    g->removeFromParent();
  }
  for (int n : bands) EXPECT_GT(n, 0);
}

TEST_F(Game33Test, TheWindowFollowsOnlyWhenGraspedAndKeepsItsOffset) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  Point w0 = window(*g);
  // A press on the open water, off the window, moves nothing.
  input(InputEvent::Down, 60, 600);
  tick();
  moveTo(300, 500);
  release();
  EXPECT_EQ(window(*g).x, w0.x);
  EXPECT_EQ(window(*g).y, w0.y);

  grasp(*g, 25, -20);
  moveTo(w0.x + 25 + 40, w0.y - 20 + 15);
  EXPECT_DOUBLE_EQ(window(*g).x, w0.x + 40);
  EXPECT_DOUBLE_EQ(window(*g).y, w0.y + 15);
  release();
  moveTo(100, 100);
  EXPECT_DOUBLE_EQ(window(*g).x, w0.x + 40) << "released: the window stays";
}

// Flung fast, the pointer can be released beyond the window's edge: the drag ends all
// the same instead of leaving the window glued to a pointer that no longer presses.
TEST_F(Game33Test, AReleaseOffTheWindowEndsTheDrag) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  Point w0 = window(*g);
  grasp(*g);
  input(InputEvent::Up, w0.x + 300, w0.y);
  tick();
  moveTo(w0.x - 100, w0.y + 100);
  EXPECT_NE(window(*g).x, w0.x - 100);
  EXPECT_NE(window(*g).y, w0.y + 100);
}

TEST_F(Game33Test, FindsOnePerTickWidenTheWindowAndTheLastWins) {
  auto g = start(run(5));
  ASSERT_TRUE(g);
  auto placed = g->tabMeduse;
  // Two jellyfish on one spot: found on two ticks in a row, the first placed first.
  placed[2]->x = placed[1]->x;
  placed[2]->y = placed[1]->y;
  View& shape = *g->forme;
  double first = shape.scaleX;
  grasp(*g);
  Point p0 = onStage(*g, *placed[0]);
  // Just out of reach on one axis, then just within it.
  moveTo(p0.x + game33::kReach + 1, p0.y);
  EXPECT_EQ(placed[0]->currentLabel(), "1");
  moveTo(p0.x + game33::kReach, p0.y - game33::kReach);
  EXPECT_EQ(placed[0]->currentLabel(), "explose");
  EXPECT_FALSE(g->tabMeduse[0]);
  EXPECT_EQ(g->nbCible, 3);
  EXPECT_EQ(audio.count("elect"), 1);

  Point p1 = onStage(*g, *placed[1]);
  moveTo(p1.x, p1.y);
  EXPECT_EQ(placed[1]->currentLabel(), "explose");
  EXPECT_EQ(placed[2]->currentLabel(), "1");
  moveTo(p1.x, p1.y);
  EXPECT_EQ(placed[2]->currentLabel(), "explose");
  EXPECT_EQ(g->nbCible, 1);
  EXPECT_DOUBLE_EQ(shape.scaleX, first * 1.953125);  // 1.25 cubed
  EXPECT_DOUBLE_EQ(shape.scaleY, first * 1.953125);
  EXPECT_FALSE(g->finished());

  Point p3 = onStage(*g, *placed[3]);
  moveTo(p3.x, p3.y);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_FALSE(g->bar.running());
  EXPECT_FALSE(g->find("barre")->isPlaying());
  EXPECT_EQ(audio.count("elect"), 4);
  // The window lets go and its shape fades out over half a second.
  Point at = window(*g);
  moveTo(100, 100);
  EXPECT_EQ(window(*g).x, at.x);
  tick(15);
  EXPECT_EQ(shape.alpha, 0);
  tick(6);
  EXPECT_EQ(g->currentLabel(), "ok");
}

TEST_F(Game33Test, ScoreFromTheTimeLeftAtTheLastFind) {
  struct Row {
    Setting setting;
    double lastFindMs;
    double points;
  };
  const Row rows[] = {
      {run(1), 2000, 100},          // 50 + 3000 / 60: level 1 is reckoned against 5 s
      {run(1), 6000, 50},           // past 5 s: nothing left, though the bar shows 4 s
      {run(2), 3000, 217},          // 50 + 5000 / 60 x 2 = 216.67
      {training(2, 1), 3000, 217},  // the level played decides
      {run(99), 1000, 8300},        // 50 + 5000 / 60 x 99, on 6 s whatever the short steps
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", last find after " + std::to_string(row.lastFindMs));
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    grasp(*g);
    const auto placed = g->tabMeduse;
    for (size_t i = 0; i + 1 < placed.size(); ++i) {
      Point p = onStage(*g, *placed[i]);
      moveTo(p.x, p.y);
    }
    Point last = onStage(*g, *placed.back());
    runUntilJustBefore(row.lastFindMs);
    moveTo(last.x, last.y);
    ASSERT_TRUE(g->finished());
    tick(21);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    release();
    g->removeFromParent();
  }
}

TEST_F(Game33Test, PauseStopsTheCountdownButNotTheWindowOrTheClock) {
  auto g = start(run(3));  // two jellyfish, 5 s
  ASSERT_TRUE(g);
  runThrough(1000);
  EXPECT_EQ(g->Time, 4);
  host->Game.paused = true;
  grasp(*g);  // grasped and dragged during the pause
  Point p0 = onStage(*g, *g->tabMeduse[0]);
  moveTo(p0.x, p0.y);
  EXPECT_EQ(g->nbCible, 1);
  runThrough(3000);
  EXPECT_EQ(g->Time, 4);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 4.0 / 5);
  host->Game.paused = false;
  runThrough(4000);
  EXPECT_EQ(g->Time, 3);
  // The last find at 4.5 s by the clock: 500 ms left, whatever the pause.
  Point p1 = onStage(*g, *g->tabMeduse[1]);
  runUntilJustBefore(4500);
  moveTo(p1.x, p1.y);
  ASSERT_TRUE(g->finished());
  EXPECT_DOUBLE_EQ(g->timerStart, 500);
  tick(21);
  EXPECT_EQ(host->level_score, 75);  // 50 + 500 / 60 x 3
}

TEST_F(Game33Test, CountdownAtZeroLosesAndTheWindowLetsGo) {
  struct Row {
    int level;
    double stepMs;
  };
  const Row rows[] = {{2, 1000}, {99, 1000 / 1.99}};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    grasp(*g);
    double steps = g->TimeTotal;
    runUntilJustBefore(row.stepMs * steps);
    EXPECT_EQ(g->Time, 1);
    EXPECT_FALSE(g->finished());
    tick();
    EXPECT_EQ(g->Time, 0);
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->find("barre")->isPlaying());
    // Too late: the window stays, and a jellyfish under it is not found.
    Point at = window(*g);
    Point p = onStage(*g, *g->tabMeduse[0]);
    moveTo(p.x, p.y);
    EXPECT_EQ(window(*g).x, at.x);
    EXPECT_EQ(g->tabMeduse[0]->currentLabel(), "1");
    tick(21);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(host->score, 0);
    EXPECT_EQ(audio.count("elect"), 0);
    release();
    g->removeFromParent();
  }
}

// The window's art: its shape and the found-jellyfish picture, which rests zapped.
TEST_F(Game33Test, TheWindowsParts) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  ViewPtr picture = g->masque->getChildByName("meduse");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->currentLabel(), "explose");
  EXPECT_TRUE(g->forme.found());
  EXPECT_GE(g->forme->width(), 128) << "a window big enough to grab";
}

}  // namespace
}  // namespace oz::games
