// Micro-game 1, falling-ball catch: level table, sway, catching, missing, steering.
#include <cmath>
#include <string>
#include <vector>

#include "games/game1.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}

class Game1Test : public GameTest {
 protected:
  std::shared_ptr<game1> start(const Setting& s) {
    auto g = make<game1>(1, s);
    if (g) waitForPlay(*g);
    return g;
  }
  // One ball tick: the ball falls on every one.
  void ballTick(game1& g) {
    double y = g.ball->y;
    for (int i = 0; i < 5 && g.ball->y == y; ++i) tick();
    ASSERT_NE(g.ball->y, y) << "the ball did not move";
  }
  // Runs until the game has called finish.
  void untilFinished(game1& g) {
    for (int i = 0; i < 300 && !g.finished(); ++i) tick();
    ASSERT_TRUE(g.finished());
  }
  void runMs(double ms) { tick(static_cast<int>(std::ceil(ms * kTicksPerSecond / 1000))); }
};

TEST_F(Game1Test, LevelTableAndStartingDraws) {
  struct Row {
    Setting setting;
    double speedy, speedx, margex;
  };
  const Row rows[] = {
      {run(1), 6, 0, 5},
      {run(2), 7, 0, 6},
      {run(3), 9, 5, 90},
      {run(4), 9, 6, 100},
      {run(5), 9, 7, 120},
      {run(6), 9, 8, 140},
      {run(7), 9 * 1.07, 7 * 1.07, 140 * 1.07},
      {run(99), 9 * 1.99, 7 * 1.99, 140 * 1.99},
      // Training plays levelTrain, whatever the run level.
      {Setting{1, "training", 5, "WEB"}, 9, 7, 120},
  };
  uint64_t seed = 3;
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    // The three draws of set-up, in their order: sens, s, r.
    stage->random().reseed(seed++);
    Random draws = stage->random();
    int sens = draws.next() > 0.5 ? 1 : -1;
    int s = draws.next() > 0.5 ? 1 : -1;
    double r = draws.next();

    auto g = make<game1>(1, row.setting);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->speedy, row.speedy);
    EXPECT_DOUBLE_EQ(g->speedx, row.speedx);
    EXPECT_DOUBLE_EQ(g->margex, row.margex);
    EXPECT_EQ(g->speed, 5);
    EXPECT_FALSE(g->mousex);
    EXPECT_FALSE(g->game_play);
    EXPECT_DOUBLE_EQ(g->motion.speedy, row.speedy);
    EXPECT_DOUBLE_EQ(g->motion.speedx, row.speedx);
    EXPECT_DOUBLE_EQ(g->motion.margex, row.margex);
    EXPECT_EQ(g->motion.departx, 0);
    EXPECT_EQ(g->motion.sens, sens);
    EXPECT_EQ(g->motion.s, s);
    EXPECT_DOUBLE_EQ(g->ball->x, 585 + (70 + 30 * r) * s);
    EXPECT_EQ(g->ball->y, 104);  // where the scene places it
    g->removeFromParent();
  }
}

TEST_F(Game1Test, SwayTurnsOnlyWhereTheRunComesWithinTwoOfTheMargin) {
  struct Row {
    int level;
    std::vector<int> turns;  // ball ticks after which sens has changed
  };
  const Row rows[] = {
      {1, {}},           {2, {}}, {3, {18, 36, 54}}, {4, {}},
      {5, {17, 34, 51}}, {6, {}}, {7, {20, 40, 60}}, {40, {20, 40, 60}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    g->ball->y = -4000;      // a long fall
    g->raquette->x = -2000;  // nowhere near
    // The fall speed gains 0.1 on every ball tick: it counts them.
    auto ballTicks = [&] {
      return static_cast<int>(std::lround((g->motion.speedy - g->speedy) * 10));
    };
    int sens = g->motion.sens;
    int ticks0 = ballTicks();
    double x0 = g->ball->x;
    std::vector<int> turns;
    while (ballTicks() < 60) {
      ballTick(*g);
      if (g->motion.sens != sens) turns.push_back(ballTicks());
      sens = g->motion.sens;
    }
    EXPECT_EQ(turns, row.turns);
    if (row.turns.empty()) {  // straight down, or one way for the whole fall
      EXPECT_NEAR(g->ball->x - x0, (60 - ticks0) * g->speedx * sens, 1e-9);
    }
    g->removeFromParent();
  }
}

TEST_F(Game1Test, CatchScoresByDistanceFromTheCentreTimesLevel) {
  struct Row {
    int level;
    double offset;  // ball x - catcher x (no sideways motion at levels 1 and 2)
    double points;
  };
  const Row rows[] = {
      {1, 0, 50},     {2, 0, 100},     {1, 12, 62},  {1, -12, 62},
      {2, 12.5, 126}, {2, -12.4, 124}, {1, 60, 110},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + " offset " + std::to_string(row.offset));
    audio.sounds.clear();
    auto g = make<game1>(1, run(row.level));
    ASSERT_TRUE(g);
    g->ball->x = g->raquette->x + row.offset;
    waitForPlay(*g);
    untilFinished(*g);
    ASSERT_FALSE(g->ball->visible) << "not caught";
    EXPECT_LT(g->ball->y, g->raquette->y);
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(audio.count("glups"), 1);
    EXPECT_EQ(g->raquette->find("coquille")->currentLabel(), "close");
    EXPECT_FALSE(g->hasTickHandler("ball"));
    ViewPtr label;  // the points label: the child that shows "+" and the points
    for (auto& c : g->children())
      if (c->find("pts")) label = c;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->x, g->raquette->x);
    EXPECT_EQ(label->y, g->raquette->y);
    EXPECT_EQ(host->score, 0);
    runMs(700);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

TEST_F(Game1Test, BallBelow640IsLost) {
  auto g = make<game1>(1, run(1));
  ASSERT_TRUE(g);
  g->ball->x = g->raquette->x + 200;  // passes beside
  waitForPlay(*g);
  double before = g->ball->y;
  while (!g->finished() && g->ball->y <= 640) {
    before = g->ball->y;
    ballTick(*g);
  }
  EXPECT_TRUE(g->finished());
  EXPECT_GT(g->ball->y, 640);
  EXPECT_LE(before, 640);
  EXPECT_TRUE(g->ball->visible);
  EXPECT_FALSE(g->hasTickHandler("ball"));
  EXPECT_EQ(audio.count("glups"), 0);
  runMs(700);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(g->find("rideaux")->currentLabel(), "close");
  EXPECT_EQ(host->score, 0);
}

// Doing nothing never wins: from either starting column, swaying or drifting either way,
// the ball never comes within reach of the resting catcher.
TEST_F(Game1Test, RestingCatcherMissesEveryFall) {
  for (int level : {1, 2, 3, 4, 5, 6, 7, 20, 50, 99}) {
    for (double offset : {-100.0, -70.0, 70.0, 100.0}) {
      for (int sens : {-1, 1}) {
        SCOPED_TRACE("level " + std::to_string(level) + " offset " + std::to_string(offset) +
                     " sens " + std::to_string(sens));
        audio.sounds.clear();
        auto g = make<game1>(1, run(level));
        ASSERT_TRUE(g);
        g->ball->x = 585 + offset;
        g->motion.sens = sens;
        waitForPlay(*g);
        untilFinished(*g);
        EXPECT_TRUE(g->ball->visible) << "caught";
        EXPECT_EQ(audio.count("glups"), 0);
        g->removeFromParent();
      }
    }
  }
}

TEST_F(Game1Test, BallBesideTheCatcherBelowItsHeightIsNeverCaught) {
  auto g = make<game1>(1, run(1));
  ASSERT_TRUE(g);
  g->raquette->x = 200;
  waitForPlay(*g);
  while (g->ball->y <= g->raquette->y) ballTick(*g);
  // Now slide the catcher under the ball: the boxes overlap, but it is too late.
  g->raquette->x = g->ball->x;
  ASSERT_TRUE(g->find("raquette.zone")->hitTestObject(*g->ball));
  untilFinished(*g);
  EXPECT_TRUE(g->ball->visible);
  EXPECT_GT(g->ball->y, 640);
  EXPECT_EQ(audio.count("glups"), 0);
  EXPECT_EQ(host->level_score, 0);
}

TEST_F(Game1Test, PressBeforePlayDoesNotSteer) {
  auto g = make<game1>(1, run(1));
  ASSERT_TRUE(g);
  g->ball->y = -4000;
  input(InputEvent::Down, 200, 300);  // held through the ready animation
  waitForPlay(*g);
  tick(5);
  EXPECT_FALSE(g->mousex);
  EXPECT_EQ(g->raquette->x, 80);  // where the scene places it

  // Lifted and pressed again once play is on: the catcher closes a fifth of the
  // remaining distance every tick.
  input(InputEvent::Up, 200, 300);
  input(InputEvent::Down, 200, 300);
  double x = g->raquette->x;
  for (int i = 0; i < 5 && g->raquette->x == x; ++i) tick();
  ASSERT_TRUE(g->mousex);
  EXPECT_EQ(*g->mousex, 200);
  for (int i = 0; i < 4; ++i) {
    x = g->raquette->x;
    tick();
    EXPECT_DOUBLE_EQ(g->raquette->x, x + (200 - x) / 5);
  }
}

TEST_F(Game1Test, CatcherFollowsTheFingerUntilAReleaseOnTheTouchArea) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  g->ball->y = -4000;
  input(InputEvent::Down, 300, 300);
  tick(2);
  ASSERT_TRUE(g->mousex);

  // Released off the touch area (below the stage): not seen, the catcher follows the
  // pointer there.
  input(InputEvent::Up, 100, 700);
  tick(30);
  ASSERT_TRUE(g->mousex);
  EXPECT_EQ(*g->mousex, 100);
  EXPECT_NEAR(g->raquette->x, 100, 1);

  // Paused: neither the catcher nor the ball moves.
  host->Game.paused = true;
  input(InputEvent::Move, 700, 300);
  double x = g->raquette->x, y = g->ball->y;
  tick(5);
  EXPECT_EQ(g->raquette->x, x);
  EXPECT_EQ(g->ball->y, y);
  host->Game.paused = false;
  tick();
  EXPECT_GT(g->raquette->x, x);
  EXPECT_GT(g->ball->y, y);

  // A release on the touch area stops the catcher where it is.
  input(InputEvent::Up, 700, 300);
  tick();
  EXPECT_FALSE(g->mousex);
  x = g->raquette->x;
  input(InputEvent::Move, 900, 300);
  tick(5);
  EXPECT_EQ(g->raquette->x, x);
}

TEST_F(Game1Test, LeavingDuringTheResultDelayCancelsTheResult) {
  auto g = make<game1>(1, run(2));
  ASSERT_TRUE(g);
  g->ball->x = g->raquette->x;
  waitForPlay(*g);
  untilFinished(*g);
  ASSERT_EQ(host->level_score, 100);
  g->removeFromParent();
  ASSERT_TRUE(g->tempFinish);
  EXPECT_FALSE(g->tempFinish->running());
  runMs(1500);
  EXPECT_NE(g->currentLabel(), "ok");
  EXPECT_EQ(host->score, 0);
}

// The real artwork: the ball starts above the catcher, and the shell shows its states.
TEST(Game1Scene, RealArtPlacesTheBallAboveTheCatcher) {
  auto scene = testing::realScene(1);
  ASSERT_TRUE(scene) << "art/games/game1.svg";
  auto raquette = scene->find("raquette");
  auto ball = scene->find("ball");
  ASSERT_TRUE(raquette && ball);
  EXPECT_LT(ball->y, raquette->y);
  EXPECT_EQ(raquette->x, 80);  // beyond every path of the ball
  auto coquille = raquette->getChildByName("coquille");
  ASSERT_TRUE(coquille);
  EXPECT_EQ(coquille->frameOfLabel("open"), 1);
  EXPECT_EQ(coquille->frameOfLabel("close"), 2);
  EXPECT_FALSE(raquette->getChildByName("zone")->getBounds().empty());
}

}  // namespace
}  // namespace oz::games
