// Micro-game 11, ice-breaking power.
#include <string>

#include "games/game11.h"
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

class Game11Test : public GameTest {
 protected:
  std::shared_ptr<game11> start(const Setting& s) {
    auto g = make<game11>(11, s);
    if (g) waitForPlay(*g);
    return g;
  }
  // A tap on the ice with the gauge at `scale`: the press comes before the gauge's tick.
  void tapAt(game11& g, double scale) {
    g.fill->scaleX = scale;
    click(480, 400);
  }
  static bool impactShown(const game11& g) {
    for (auto& c : g.moine->children())
      if (c->getChildByName("flash")) return true;
    return false;
  }
  // Ticks until the striker shows `frame`; the ticks run, or -1.
  int untilFrame(const game11& g, int frame, int limit = 120) {
    for (int n = 1; n <= limit; ++n) {
      tick();
      if (g.moine->currentFrame() == frame) return n;
    }
    return -1;
  }
};

TEST_F(Game11Test, LevelTable) {
  struct Row {
    Setting setting;
    double speed;
  };
  const Row rows[] = {
      {run(1), 0.9},  {run(2), 1},   {run(3), 2},        {run(4), 2.8},
      {run(5), 4},    {run(6), 5},   {run(7), 5 * 1.07}, {run(99), 5 * 1.99},
      {training(3, 8), 2},  // training plays levelTrain
      {training(20, 1), 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + " " + row.setting.Mode + " " +
                 std::to_string(row.setting.levelTrain));
    auto g = make<game11>(11, row.setting);
    ASSERT_TRUE(g);
    tick();
    EXPECT_NEAR(g->speed, row.speed, 1e-9);
    EXPECT_NEAR(g->speedVO, row.speed, 1e-9);
    EXPECT_EQ(g->force, 0);
    EXPECT_EQ(g->fill->scaleX, 0);
    EXPECT_EQ(g->moine->currentFrame(), 1);
    EXPECT_FALSE(g->moine->isPlaying());
    EXPECT_EQ(g->glace->currentFrame(), 1);
    g->removeFromParent();
  }
}

// Each tick the speed grows by 0.005 and the gauge by speed / 150; past full it starts
// again from empty at the level's speed, for as long as nobody taps.
TEST_F(Game11Test, TheGaugeCyclesUntilTapped) {
  auto g = start(run(4));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->fill->scaleX, 0) << "nothing fills before play";
  tick();
  EXPECT_NEAR(g->speed, 2.805, 1e-12);
  EXPECT_NEAR(g->fill->scaleX, 2.805 / 150, 1e-12);
  tick();
  EXPECT_NEAR(g->fill->scaleX, (2.805 + 2.81) / 150, 1e-12);

  g->fill->scaleX = 1 - 2.816 / 150;  // just below full after the next tick
  tick();
  EXPECT_NEAR(g->fill->scaleX, 1 - 0.001 / 150, 1e-12);
  EXPECT_NEAR(g->speed, 2.815, 1e-12);
  tick();  // past full: empty again, at the level's speed
  EXPECT_EQ(g->fill->scaleX, 0);
  EXPECT_EQ(g->speed, 2.8);

  int restarts = 0;
  for (int i = 0; i < 3000; ++i) {
    double before = g->fill->scaleX;
    tick();
    if (g->fill->scaleX < before) {
      ++restarts;
      EXPECT_EQ(g->fill->scaleX, 0);
      EXPECT_EQ(g->speed, g->speedVO);
    }
    ASSERT_LE(g->fill->scaleX, 1);
  }
  EXPECT_GT(restarts, 50);
  EXPECT_FALSE(g->finished());
  EXPECT_TRUE(g->game_play);
  EXPECT_EQ(g->moine->currentFrame(), 1);
}

// One tap: the gauge stops, the force is its share in fifths (halves up, at least 1), the
// striker charges, stops on frame 10 + force with "break" and the ice in state 1 + force,
// goes on from "fin", thuds at 31 and ends the game at 53; only force 5 wins.
TEST_F(Game11Test, TheStrikeByForce) {
  struct Row {
    double scale;
    int force;
  };
  const Row rows[] = {
      {0, 1},    {0.001, 1}, {0.29, 1}, {0.3, 2},  {0.49, 2}, {0.5, 3},
      {0.69, 3}, {0.7, 4},   {0.89, 4}, {0.9, 5},  {0.95, 5}, {1, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("gauge " + std::to_string(row.scale));
    audio.sounds.clear();
    auto g = start(run(2));
    ASSERT_TRUE(g);
    tick(3);
    tapAt(*g, row.scale);
    EXPECT_EQ(g->force, row.force);
    EXPECT_FALSE(g->game_play);
    EXPECT_EQ(g->moine->currentFrame(), game11::kGoFrame);
    EXPECT_TRUE(g->moine->isPlaying());
    tapAt(*g, 0.95);  // a second tap changes nothing
    EXPECT_EQ(g->force, row.force);
    g->fill->scaleX = row.scale;

    ASSERT_GT(untilFrame(*g, 10 + row.force), 0);
    EXPECT_FALSE(g->moine->isPlaying());
    EXPECT_EQ(audio.count("break"), 1);
    EXPECT_EQ(g->glace->currentFrame(), 1 + row.force);
    EXPECT_TRUE(impactShown(*g)) << "the impact stands in for the charge";
    EXPECT_EQ(g->fill->scaleX, row.scale) << "the gauge stopped where it was";

    int toFin = untilFrame(*g, game11::kFinFrame);
    EXPECT_GT(toFin, 5) << "the impact leads on to \"fin\"";
    EXPECT_TRUE(g->moine->isPlaying());
    EXPECT_EQ(untilFrame(*g, game11::kDumbFrame), 15);
    EXPECT_EQ(audio.count("dumb"), 1);
    EXPECT_FALSE(g->finished());
    EXPECT_EQ(untilFrame(*g, game11::kEndFrame), 22);
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->moine->isPlaying());
    tick(20);
    EXPECT_EQ(g->moine->currentFrame(), game11::kEndFrame);
    tick(1);
    EXPECT_EQ(g->currentLabel(), row.force == 5 ? "ok" : "lose");
    EXPECT_EQ(audio.count("break"), 1);
    EXPECT_EQ(audio.count("dumb"), 1);
    EXPECT_EQ(host->score, row.force == 5 ? host->level_score : 0);
    host->life = 3;
    g->removeFromParent();
  }
}

TEST_F(Game11Test, WinScoresTheGaugeTimes150TimesTheLevel) {
  struct Row {
    Setting setting;
    double scale, points;
  };
  const Row rows[] = {
      {run(4), 0.95, 570},       // 142.5 x 4
      {run(1), 0.9, 135},        // the least winning tap
      {run(3), 0.901, 405},      // 405.45 rounds down
      {training(4, 1), 1, 600},  // the level played, full gauge
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("gauge " + std::to_string(row.scale) + ", lev " +
                 std::to_string(row.setting.Mode == "training" ? row.setting.levelTrain
                                                               : row.setting.level));
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    tapAt(*g, row.scale);
    for (int i = 0; i < 200 && g->currentLabel() != "ok"; ++i) tick();
    ASSERT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

// No tap counts before play or while paused, and the gauge stands still while paused;
// the striker, once sent, runs on through a pause.
TEST_F(Game11Test, PauseHoldsTheGaugeButNotTheStrike) {
  auto g = make<game11>(11, run(1));
  ASSERT_TRUE(g);
  tick();
  tapAt(*g, 0.95);  // the ready animation is still on
  EXPECT_EQ(g->force, 0);
  g->fill->scaleX = 0;
  waitForPlay(*g);
  tick(10);
  host->Game.paused = true;
  double scale = g->fill->scaleX, speed = g->speed;
  click(480, 400);
  tick(30);
  EXPECT_EQ(g->force, 0);
  EXPECT_EQ(g->fill->scaleX, scale);
  EXPECT_EQ(g->speed, speed);
  host->Game.paused = false;

  tapAt(*g, 0.92);
  ASSERT_EQ(g->force, 5);
  host->Game.paused = true;
  for (int i = 0; i < 200 && g->currentLabel() != "ok"; ++i) tick();
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(g->glace->currentFrame(), 6);
}

// Taken off the display during the strike, the game never reaches a result.
TEST_F(Game11Test, LeavingDuringTheStrikeEndsNothing) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  tapAt(*g, 0.95);
  ASSERT_GT(untilFrame(*g, game11::kEndFrame), 0);
  ASSERT_TRUE(g->finished());
  g->removeFromParent();
  tick(60);
  EXPECT_NE(g->currentLabel(), "ok");
}

// Where the pieces sit: gauge and block whole on the stage, the charge ends on the block,
// the landing on the sand, and the tap area covers the play field below the status strip.
TEST_F(Game11Test, ThePiecesFitTheStage) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  for (const kit::Part* p : {&g->jauge, &g->glace, &g->moine}) {
    Rect r = (*p)->getBounds();
    EXPECT_GE(r.x, 20) << p->path();
    EXPECT_LE(r.right(), 940) << p->path();
    EXPECT_GE(r.y, 80) << p->path();
    EXPECT_LE(r.bottom(), 640) << p->path();
  }
  Rect zone = g->zone->getBounds();
  EXPECT_LE(zone.x, 0);
  EXPECT_GE(zone.right(), 960);
  EXPECT_LE(zone.y, 80);
  EXPECT_GE(zone.bottom(), 640);
  double blockLeft = g->glace->x - 125;
  tapAt(*g, 0.5);
  ASSERT_GT(untilFrame(*g, game11::kStrikeFrame - 1), 0);
  EXPECT_LT(g->moine->find("shark")->getBounds().right(), blockLeft);
  ASSERT_GT(untilFrame(*g, game11::kStrikeFrame + 3), 0);
  ViewPtr impact;
  for (auto& c : g->moine->children())
    if (c->getChildByName("flash")) impact = c;
  ASSERT_TRUE(impact);
  EXPECT_NEAR(impact->find("shark")->getBounds().right(), blockLeft, 25) << "hammer on the ice";
  ASSERT_GT(untilFrame(*g, game11::kEndFrame), 0);
  Rect landed = g->moine->find("shark")->getBounds();
  EXPECT_GT(landed.bottom(), 530);
  EXPECT_LT(landed.bottom(), 600);
  EXPECT_LT(landed.right(), blockLeft);
}

}  // namespace
}  // namespace oz::games
