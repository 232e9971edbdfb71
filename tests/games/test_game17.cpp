// Micro-game 17, pop the rising balloons: level table, when and where balloons appear,
// their rise and sway, the points of a pop, the win at the end of the last burst, the
// loss of an escaped balloon, and pauses.
#include <cmath>
#include <string>
#include <vector>

#include "engine/text.h"
#include "games/game17.h"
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

class Game17Test : public GameTest {
 protected:
  double t0 = 0;  // clock at the start of play

  std::shared_ptr<game17> start(const Setting& s) {
    auto g = make<game17>(17, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = stage->timeMs();
    return g;
  }
  // Runs up to the last tick before `ms` after the start of play: the next tick is the
  // first at or past it, when a timer due then fires.
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() + 1000.0 / kTicksPerSecond < t0 + ms - 1e-6) tick();
  }
  // Ticks until a new balloon rises (at most a few seconds).
  ViewPtr nextBalloon(const game17& g) {
    size_t had = g.rising().size();
    for (int i = 0; i < 200 && g.rising().size() == had; ++i) tick();
    return g.rising().size() > had ? g.rising().back() : nullptr;
  }
  // A press and release on the balloon's body, wherever it is.
  void pop(const View& b) {
    Point p = b.localToGlobal({0, -90});
    click(p.x, p.y);
  }
  // Moves the balloon to height y and pops it there.
  void popAt(const ViewPtr& b, double y) {
    b->y = y;
    pop(*b);
  }
  std::vector<std::string> pointsLabels(const game17& g) const {
    std::vector<std::string> texts;
    for (const ViewPtr& c : g.children())
      if (auto pts = std::dynamic_pointer_cast<TextField>(c->find("pts")))
        texts.push_back(pts->text());
    return texts;
  }
};

TEST_F(Game17Test, LevelTable) {
  struct Row {
    Setting setting;
    double timeBad;
    int balloons;
    double speed, scale, ocille;
  };
  const Row rows[] = {
      {run(1), 700, 15, 6, 1.3, 10},
      {run(2), 680, 16, 7, 1, 11},
      {run(3), 670, 17, 9.5, 0.95, 15},
      {run(4), 650, 18, 10, 0.9, 18},
      {run(5), 600, 20, 10.5, 0.85, 20},
      {run(6), 550, 22, 10, 0.8, 25},
      {run(7), 500, 24, 10.7, 0.8, 26.75},       // 23.54 balloons, rounded
      {run(25), 500, 28, 12.5, 0.8, 31.25},      // 27.5, halves up
      {run(99), 500, 44, 19.9, 0.8, 49.75},      // 43.78
      {training(3, 1), 670, 17, 9.5, 0.95, 15},  // training plays levelTrain
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = make<game17>(17, row.setting);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->timeBad, row.timeBad);
    EXPECT_EQ(g->nbObj, row.balloons);
    EXPECT_EQ(g->nbObjCreat, row.balloons);
    EXPECT_DOUBLE_EQ(g->speed, row.speed);
    EXPECT_DOUBLE_EQ(g->scale, row.scale);
    EXPECT_DOUBLE_EQ(g->ocille, row.ocille);
    EXPECT_EQ(g->scoreTemp, 0);
    EXPECT_FALSE(g->game_play);
    EXPECT_EQ(g->obst->numChildren(), 0);
    g->removeFromParent();
  }
}

// One balloon every timeBad ms from the start of play, below the screen, at a random x and
// a scale a little under the level's; it starts rising on the tick after it appears and
// sways by a whole number of units, at most ocille, each tick.
TEST_F(Game17Test, BalloonsAppearOnTheTimerAndRiseSwaying) {
  auto g = start(run(4));  // 650 ms, 10 a tick, sway 18
  ASSERT_TRUE(g);
  runUntilJustBefore(650);
  EXPECT_EQ(g->obst->numChildren(), 0);
  tick();
  ASSERT_EQ(g->rising().size(), 1u);
  ViewPtr b = g->rising()[0];
  EXPECT_EQ(g->obst->children().at(0), b);
  EXPECT_EQ(g->nbObjCreat, 17);
  EXPECT_EQ(g->nbObj, 18);
  EXPECT_EQ(b->y, 700);
  EXPECT_GE(b->x, 200);
  EXPECT_LT(b->x, 850);
  EXPECT_GT(b->scaleX, 0.8);
  EXPECT_LE(b->scaleX, 0.9);
  EXPECT_EQ(b->scaleY, b->scaleX);
  EXPECT_EQ(b->currentLabel(), "1");
  double x = b->x;
  bool swayed = false;
  for (int i = 1; i <= 15; ++i) {
    tick();
    EXPECT_EQ(b->y, 700 - 10 * i);
    double dx = b->x - x;
    EXPECT_EQ(dx, std::round(dx));
    EXPECT_LE(std::abs(dx), 18);
    swayed = swayed || dx != 0;
    x = b->x;
  }
  EXPECT_TRUE(swayed);
  runUntilJustBefore(1300);
  EXPECT_EQ(g->rising().size(), 1u);
  tick();
  EXPECT_EQ(g->rising().size(), 2u);
  EXPECT_EQ(g->nbObjCreat, 16);
}

// Higher is worth more: (640 - y) / 35, halves up, with no floor; the label shows the
// points times the level, and the win adds 30 before the level multiplies.
TEST_F(Game17Test, PointsOfEachPopAndTheScore) {
  struct Pop {
    double y;
    int points;
  };
  const Pop pops[] = {{0, 18}, {630, 0}, {700, -2}, {320, 9}, {-100, 21}, {622.5, 1}};
  auto g = start(run(2));  // 16 balloons
  ASSERT_TRUE(g);
  int expected = 0;
  for (int k = 0; k < 16; ++k) {
    const Pop& p = pops[k % 6];
    SCOPED_TRACE("balloon " + std::to_string(k + 1) + " at y " + std::to_string(p.y));
    ViewPtr b = nextBalloon(*g);
    ASSERT_TRUE(b);
    popAt(b, p.y);
    expected += p.points;
    EXPECT_EQ(g->scoreTemp, expected);
    EXPECT_EQ(g->nbObj, 15 - k);
    EXPECT_EQ(b->currentLabel(), "2");
    EXPECT_EQ(audio.count("pop"), k + 1);
    EXPECT_EQ(pointsLabels(*g).back(), "+" + std::to_string(p.points * 2));
  }
  EXPECT_EQ(expected, 18 + 0 - 2 + 9 + 21 + 1 + 18 + 0 - 2 + 9 + 21 + 1 + 18 + 0 - 2 + 9);
  for (int i = 0; i < 60 && !g->finished(); ++i) tick();
  ASSERT_TRUE(g->finished());
  tick(22);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, (30 + 119) * 2);
  EXPECT_EQ(host->score, 298);
}

// Play is won when the last burst ends, not at the last pop; with several bursts still
// playing, the first to end wins and the others only clear their balloons away.
TEST_F(Game17Test, TheWinComesWithTheFirstBurstToEndAfterTheLastPop) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  for (int k = 0; k < 13; ++k) {
    ViewPtr b = nextBalloon(*g);
    ASSERT_TRUE(b);
    pop(*b);
  }
  ViewPtr b14 = nextBalloon(*g);
  ViewPtr b15 = nextBalloon(*g);
  ASSERT_TRUE(b14 && b15);
  EXPECT_EQ(g->nbObjCreat, 0);
  pop(*b14);
  tick(3);
  pop(*b15);  // the last pop: three ticks behind the one before
  EXPECT_EQ(g->nbObj, 0);
  EXPECT_FALSE(g->finished());
  EXPECT_TRUE(g->game_play);
  ViewPtr anim = b14->getChildByName("anim");
  ASSERT_TRUE(anim);
  while (b14->parent()) {
    ASSERT_FALSE(g->finished()) << "won before any burst ended";
    tick();
  }
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_TRUE(b15->parent()) << "the later burst plays on";
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_FALSE(b15->parent());
  EXPECT_EQ(g->obst->numChildren(), 0);
  tick(12);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->score, host->level_score);  // scored once
}

// Doing nothing loses: the first balloon leaves through the top once above y -120. Then
// the others freeze, no new one comes, presses do nothing, and a burst under way still
// finishes and clears its balloon.
TEST_F(Game17Test, AnEscapedBalloonLoses) {
  auto g = start(run(1));  // 6 a tick: from 700, above -120 on its 137th tick
  ASSERT_TRUE(g);
  ViewPtr first = nextBalloon(*g);
  ASSERT_TRUE(first);
  int ticks = 0;
  ViewPtr bursting;
  while (!g->finished() && ticks < 400) {
    tick();
    ++ticks;
    // Pop the newest balloon just before the first escapes.
    if (ticks == 134) {
      bursting = g->rising().back();
      pop(*bursting);
      ++ticks;
    }
  }
  ASSERT_TRUE(g->finished());
  EXPECT_EQ(ticks, 137);
  EXPECT_FALSE(first->parent());
  EXPECT_FALSE(g->game_play);
  ASSERT_TRUE(bursting && bursting->parent());
  std::vector<ViewPtr> frozen;
  std::vector<double> ys;
  for (const ViewPtr& b : g->rising()) {
    frozen.push_back(b);
    ys.push_back(b->y);
  }
  ASSERT_FALSE(frozen.empty());
  int left = g->nbObjCreat;
  int nbObj = g->nbObj;
  pop(*frozen[0]);
  tick(15);
  for (size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(frozen[i]->y, ys[i]);
  EXPECT_EQ(frozen[0]->currentLabel(), "1");
  EXPECT_EQ(g->nbObj, nbObj);
  EXPECT_EQ(g->nbObjCreat, left);
  EXPECT_EQ(audio.count("pop"), 1);
  EXPECT_FALSE(bursting->parent()) << "the burst under way finished";
  tick(10);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
}

// While paused no balloon is made, none rises, presses do nothing; a burst plays on.
TEST_F(Game17Test, PauseHoldsEverythingButTheBursts) {
  auto g = start(run(3));
  ASSERT_TRUE(g);
  ViewPtr a = nextBalloon(*g);
  ViewPtr b = nextBalloon(*g);
  ASSERT_TRUE(a && b);
  pop(*a);
  host->Game.paused = true;
  double y = b->y, x = b->x;
  int left = g->nbObjCreat;
  pop(*b);
  tick(60);
  EXPECT_EQ(b->y, y);
  EXPECT_EQ(b->x, x);
  EXPECT_EQ(b->currentLabel(), "1");
  EXPECT_EQ(g->nbObjCreat, left);
  EXPECT_EQ(g->nbObj, 16);
  EXPECT_FALSE(a->parent()) << "the burst ended during the pause";
  host->Game.paused = false;
  tick();
  EXPECT_EQ(b->y, y - 9.5);
  pop(*b);
  EXPECT_EQ(g->nbObj, 15);
}

// The sway is not held on the stage: a balloon that drifts past a side edge rises on and
// can be popped where it shows.
TEST_F(Game17Test, ABalloonPastASideEdgeCanStillBePopped) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  ViewPtr b = nextBalloon(*g);
  ASSERT_TRUE(b);
  b->x = -40;
  b->y = 300;
  tick(5);
  EXPECT_LT(b->x, 20);
  EXPECT_GE(b->x, -90);
  Point edge = b->localToGlobal({50, -90});  // the body's right side, on the stage
  ASSERT_GT(edge.x, 0);
  click(edge.x, edge.y);
  EXPECT_EQ(b->currentLabel(), "2");
  EXPECT_EQ(g->scoreTemp, 11);  // (640 - 270) / 35 = 10.57
}

}  // namespace
}  // namespace oz::games
