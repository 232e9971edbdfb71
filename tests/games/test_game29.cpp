// Micro-game 29, balloons onto the puffer: dragging, bursting, the countdown and the score.
#include <string>

#include "engine/stage.h"
#include "games/game29.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}
Setting training(int levelTrain) {
  return Setting{1, "training", levelTrain, "WEB"};
}

constexpr double kPikX = 480, kPikY = 372;  // the puffer's centre in the scene
constexpr double kGrip = 47;                // from a balloon's knot up to its body

class Game29Test : public GameTest {
 protected:
  double t0 = 0;  // clock at the start of play

  std::shared_ptr<game29> start(const Setting& s) {
    auto g = make<game29>(29, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = g->timerStart;
    return g;
  }
  // Where a finger takes balloon i (from 0).
  static Point grip(const game29& g, int i) { return {g.balloons[i]->x, g.balloons[i]->y - kGrip}; }
  void press(Point p) {
    input(InputEvent::Down, p.x, p.y);
    tick();
  }
  void moveTo(double x, double y) {
    input(InputEvent::Move, x, y);
    tick();
  }
  void release(double x, double y) {
    input(InputEvent::Up, x, y);
    tick();
  }
  // Takes balloon i and brings it onto the puffer: it follows from the tick after the
  // press, and bursts on that tick.
  void dragOnto(const game29& g, int i) {
    Point p = grip(g, i);
    input(InputEvent::Down, p.x, p.y);
    input(InputEvent::Move, kPikX, kPikY);
    tick(2);
    input(InputEvent::Up, kPikX, kPikY);
  }
  void runThrough(double ms) {
    while (stage->timeMs() <= t0 + ms + 1e-6) tick();
  }
  // The next tick comes exactly `ms` after the start of play.
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
  static int shown(const game29& g) {
    int n = 0;
    for (const ViewPtr& b : g.balloons) n += b->visible;
    return n;
  }
};

TEST_F(Game29Test, LevelTable) {
  struct Row {
    Setting setting;
    int nbBulle;
    double TimeTotal, seconde;
  };
  const Row rows[] = {
      {run(1), 8, 16, 1000},          {run(2), 8, 11, 1000},       {run(3), 9, 8, 1000},
      {run(4), 10, 9, 1000},  // one more balloon than level 3, and more time
      {run(5), 11, 10, 1000},         {run(6), 12, 10, 1000},      {run(7), 13, 10, 1000 / 1.07},
      {run(99), 13, 10, 1000 / 1.99}, {training(5), 11, 10, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = make<game29>(29, row.setting);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->nbBulle, row.nbBulle);
    EXPECT_EQ(g->TimeTotal, row.TimeTotal);
    EXPECT_EQ(g->Time, row.TimeTotal);
    EXPECT_DOUBLE_EQ(g->seconde, row.seconde);
    ASSERT_EQ(g->balloons.size(), 13u);
    EXPECT_EQ(shown(*g), row.nbBulle);
    EXPECT_EQ(g->find("bulles.b1"), g->balloons[0]);
    EXPECT_FALSE(g->game_play);
    g->removeFromParent();
  }
}

// Every balloon starts clear of the puffer, of the others and of the stage's edges, so
// that nothing bursts by itself and each can be taken alone.
TEST_F(Game29Test, BalloonsStartApartAndClearOfThePuffer) {
  auto g = make<game29>(29, run(7));
  ASSERT_TRUE(g);
  tick();
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE("b" + std::to_string(i + 1));
    const View& b = *g->balloons[i];
    EXPECT_FALSE(b.hitTestObject(*g->pik));
    Rect r = b.getBounds();
    EXPECT_GE(r.x, 20);
    EXPECT_LE(r.x + r.width, 940);
    EXPECT_LE(r.y + r.height, 640);
    EXPECT_GE(r.y, 140);  // below the time bar
    for (int k = i + 1; k < 13; ++k) EXPECT_FALSE(b.hitTestObject(*g->balloons[k])) << "b" << k + 1;
  }
}

TEST_F(Game29Test, DroppedBesideThePufferStaysAndCanBeTakenAgain) {
  auto g = start(run(2));
  ASSERT_TRUE(g);
  ViewPtr b = g->balloons[0];
  Point p = grip(*g, 0);
  double dx = b->x - p.x, dy = b->y - p.y;
  press(p);
  EXPECT_EQ(g->dragged, b);
  moveTo(300, 380);
  EXPECT_DOUBLE_EQ(b->x, 300 + dx);  // the grip is kept
  EXPECT_DOUBLE_EQ(b->y, 380 + dy);
  release(300, 380);
  EXPECT_FALSE(g->dragged);
  moveTo(600, 200);
  EXPECT_DOUBLE_EQ(b->x, 300 + dx);
  EXPECT_DOUBLE_EQ(b->y, 380 + dy);
  EXPECT_EQ(g->nbBulle, 8);
  EXPECT_EQ(audio.count("pop"), 0);

  // Pressing where nothing floats takes nothing.
  press({480, 200});
  EXPECT_FALSE(g->dragged);
  release(480, 200);

  dragOnto(*g, 0);
  EXPECT_EQ(b->currentLabel(), "explose");
  EXPECT_EQ(audio.count("pop"), 1);
  EXPECT_EQ(g->nbBulle, 7);
  EXPECT_FALSE(g->dragged);
  // Burst: it no longer follows nor takes presses.
  tick();
  double x = b->x;
  press({b->x, b->y - 20});
  moveTo(100, 100);
  EXPECT_EQ(b->x, x);
  EXPECT_FALSE(g->dragged);
  EXPECT_FALSE(b->useHandCursor);
  EXPECT_TRUE(g->balloons[1]->useHandCursor);
}

TEST_F(Game29Test, DraggedAcrossThePufferBurstsOnTheWay) {
  auto g = start(run(2));
  ASSERT_TRUE(g);
  ViewPtr b = g->balloons[2];  // b3, left of the puffer
  press(grip(*g, 2));
  moveTo(kPikX - 20, kPikY);  // over him...
  EXPECT_EQ(b->currentLabel(), "explose");
  double x = b->x;
  moveTo(kPikX + 300, kPikY);  // ...and on, the finger still down
  EXPECT_EQ(b->x, x);
  EXPECT_EQ(audio.count("pop"), 1);
}

TEST_F(Game29Test, APauseHoldsTheBurstAndIgnoresTheRelease) {
  auto g = start(run(2));
  ASSERT_TRUE(g);
  ViewPtr b = g->balloons[0];
  press(grip(*g, 0));
  host->Game.paused = true;
  release(300, 250);
  EXPECT_EQ(g->dragged, b);
  // The balloon keeps following the pointer, over the puffer too, without bursting.
  moveTo(kPikX, kPikY);
  EXPECT_DOUBLE_EQ(b->x, kPikX);
  tick(3);
  EXPECT_NE(b->currentLabel(), "explose");
  EXPECT_EQ(g->nbBulle, 8);
  moveTo(250, 300);
  host->Game.paused = false;
  tick();
  EXPECT_EQ(g->dragged, b);
  EXPECT_DOUBLE_EQ(b->x, 250);

  // A press and a release after the pause drop it where it is.
  press({250, 300});
  release(250, 300);
  EXPECT_FALSE(g->dragged);
  moveTo(kPikX, kPikY);
  EXPECT_DOUBLE_EQ(b->x, 250);
  EXPECT_EQ(g->nbBulle, 8);
}

TEST_F(Game29Test, AllBurstWinsAndScoresTheTimeLeft) {
  struct Row {
    Setting setting;
    double lastBurstMs;
    double points;
  };
  const Row rows[] = {
      {run(1), 3000, 133},       // against 8 s, not its 16: 50 + 5000 / 60
      {run(1), 9000, 50},        // past 8 s: nothing left
      {run(2), 3000, 317},       // 50 + 8000 / 60 x 2 = 316.67
      {training(3), 2000, 350},  // 50 + 6000 / 60 x 3
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", last burst after " +
                 std::to_string(row.lastBurstMs));
    audio.sounds.clear();
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    int n = g->nbBulle;
    for (int i = 0; i + 1 < n; ++i) {
      dragOnto(*g, i);
      tick();
    }
    EXPECT_EQ(g->nbBulle, 1);
    EXPECT_FALSE(g->finished());
    runUntilJustBefore(row.lastBurstMs - 1000 / 30.0);
    dragOnto(*g, n - 1);
    ASSERT_TRUE(g->finished());
    EXPECT_EQ(g->nbBulle, 0);
    EXPECT_EQ(audio.count("pop"), n);
    EXPECT_FALSE(g->bar.running());
    tick(20);
    EXPECT_NEAR(g->pik->scaleX, 1.3, 1e-9);  // grown once the bounce ends
    EXPECT_NEAR(g->pik->scaleY, 1.3, 1e-9);
    EXPECT_EQ(host->score, 0);
    tick(2);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

// Time up while a balloon is held: play ends, the balloon lets go of the pointer and flies
// off with the others.
TEST_F(Game29Test, TimeUpLosesAndLetsGoOfTheHeldBalloon) {
  auto g = start(run(3));  // 9 balloons, 8 s
  ASSERT_TRUE(g);
  dragOnto(*g, 0);
  tick();
  ViewPtr held = g->balloons[1];
  press(grip(*g, 1));
  moveTo(700, 300);
  runThrough(7000);
  EXPECT_EQ(g->Time, 1);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 1.0 / 8);
  EXPECT_FALSE(g->finished());
  runThrough(8000);
  EXPECT_EQ(g->Time, 0);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_FALSE(g->dragged);
  EXPECT_FALSE(held->useHandCursor);

  moveTo(kPikX, kPikY);
  tick(20);
  for (const ViewPtr& b : g->balloons) EXPECT_DOUBLE_EQ(b->y, -100) << b->name;
  EXPECT_NE(held->currentLabel(), "explose");
  EXPECT_EQ(g->nbBulle, 8);
  EXPECT_EQ(audio.count("pop"), 1);
  runThrough(8700);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
}

}  // namespace
}  // namespace oz::games
