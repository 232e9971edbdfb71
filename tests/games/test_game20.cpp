// Micro-game 20, pump balloons.
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/text.h"
#include "games/game20.h"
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

std::string text(const View* v) {
  auto* t = dynamic_cast<const TextField*>(v);
  return t ? t->text() : "(no text field)";
}

class Game20Test : public GameTest {
 protected:
  double t0 = 0;  // clock at the start of play

  std::shared_ptr<game20> start(const Setting& s) {
    auto g = make<game20>(20, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = stage->timeMs();
    return g;
  }
  // Every counter field shows the same text.
  static std::string counter(const game20& g) {
    std::string shown = text(&*g.how);
    for (const char* n : {"how2", "how3", "how4", "how5"})
      if (text(g.find(n).get()) != shown) return "fields disagree";
    return shown;
  }
  static std::vector<ViewPtr> inFlight(const game20& g) {
    std::vector<ViewPtr> out;
    for (const ViewPtr& b : g.obst->children())
      if (game20::flying(*b)) out.push_back(b);
    return out;
  }
  // A press and release on the middle of a balloon's body.
  void press(const View& ballon) {
    Point p = ballon.localToGlobal({0, -86});
    click(p.x, p.y);
  }
  // Plays to the end, popping the first `pops` balloons as soon as they leave the
  // launcher; returns the heights at which they were popped.
  std::vector<double> playPopping(game20& g, int pops) {
    std::set<View*> seen;
    std::vector<double> heights;
    for (int i = 0; i < 6000 && !g.finished(); ++i) {
      std::vector<ViewPtr> flying = inFlight(g);
      if (!flying.empty() && !seen.count(flying.back().get())) {
        ViewPtr b = flying.back();
        seen.insert(b.get());
        if (static_cast<int>(heights.size()) < pops) {
          press(*b);
          heights.push_back(b->y);
          continue;
        }
      }
      tick();
    }
    return heights;
  }
};

TEST_F(Game20Test, LevelTable) {
  struct Row {
    Setting setting;
    double timeBad;
    int balloons, goal;
    double speed, scale;
  };
  const Row rows[] = {
      {run(1), 350, 40, 20, 7, 1},
      {run(2), 340, 41, 22, 9, 0.9},
      {run(3), 340, 45, 30, 12, 0.7},
      {run(4), 320, 50, 35, 12.5, 0.7},
      {run(5), 300, 55, 40, 13, 0.7},
      {run(6), 290, 60, 45, 14, 0.7},
      {run(7), 280, 64, 48, 14 * 1.07, 0.7},   // 64.2 and 48.15
      {run(10), 280, 66, 50, 14 * 1.1, 0.7},   // the goal's 49.5 rounds up
      {run(50), 280, 90, 68, 21, 0.7},         // so does 67.5
      {training(3, 9), 340, 45, 30, 12, 0.7},  // training plays its own level
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = make<game20>(20, row.setting);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->timeBad, row.timeBad);
    EXPECT_EQ(g->nbObj, row.balloons);
    EXPECT_EQ(g->nbObjCreat, row.balloons);
    EXPECT_EQ(g->goal, row.goal);
    EXPECT_NEAR(g->speed, row.speed, 1e-9);
    EXPECT_EQ(g->scale, row.scale);
    EXPECT_EQ(g->objEclate, 0);
    EXPECT_EQ(g->scoreTemp, 0);
    EXPECT_EQ(counter(*g), "0/" + std::to_string(row.goal));
    EXPECT_FALSE(g->game_play);
    g->removeFromParent();
  }
}

TEST_F(Game20Test, PointsRiseWithTheHeightOfThePop) {
  struct Row {
    double y;
    int points;
  };
  const Row rows[] = {
      {640, 0}, {597.5, 1},  // halves round up
      {555, 1}, {300, 4},   {0, 8}, {-120, 9},
  };
  for (const Row& row : rows) EXPECT_EQ(game20::points(row.y), row.points) << "y " << row.y;
}

TEST_F(Game20Test, LaunchesFanOutFromTheLauncherEveryTimeBad) {
  auto g = start(run(3));  // 340 ms, 45 balloons, speed 12, scale 0.7
  ASSERT_TRUE(g);
  while (g->obst->numChildren() == 0) tick();
  EXPECT_NEAR(stage->timeMs() - t0, 340, 34);
  EXPECT_EQ(g->pompe->currentLabel(), "pump");
  EXPECT_EQ(g->nbObjCreat, 44);

  std::vector<double> launchedAt;
  bool left = false, right = false;
  while (!g->finished() && stage->timeMs() - t0 < 60000) {
    int toLaunch = g->nbObjCreat;
    tick();
    if (g->nbObjCreat == toLaunch) continue;
    launchedAt.push_back(stage->timeMs());
    const View& b = *g->obst->children().back();
    // Where the knot leaves the launcher, at most one step later.
    EXPECT_NEAR(b.x, g->posStart->x, g->speed + 1e-9);
    EXPECT_NEAR(b.y, g->posStart->y, g->speed + 1e-9);
    EXPECT_EQ(b.scaleX, b.scaleY);
    EXPECT_GE(b.scaleX, 0.7);
    EXPECT_LT(b.scaleX, 0.8);
    double vx = b.value<double>("vx"), vy = b.value<double>("vy");
    EXPECT_NEAR(std::hypot(vx, vy), 12, 1e-9);
    EXPECT_LT(vy, 0);
    // The upright balloon leans along its path: its top points where it goes.
    double r = b.rotation * std::numbers::pi / 180;
    EXPECT_NEAR(std::sin(r), vx / 12, 1e-9);
    EXPECT_NEAR(-std::cos(r), vy / 12, 1e-9);
    (vx < 0 ? left : right) = true;
  }
  EXPECT_TRUE(left && right);
  ASSERT_EQ(launchedAt.size(), 44u);
  EXPECT_NEAR((launchedAt.back() - launchedAt.front()) / 43, 340, 1);
  EXPECT_EQ(g->nbObjCreat, 0);
}

// Nothing pressed: every balloon flies away over the top and the game is lost.
TEST_F(Game20Test, BalloonsFlyAwayAboveTheTopAndDoingNothingLoses) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  while (g->obst->numChildren() == 0) tick();
  ViewPtr first = g->obst->children().front();
  double lowest = 0;
  while (first->parent()) {
    lowest = first->y;
    tick();
  }
  EXPECT_LT(lowest, -120 + 7 + 1e-9);  // it left one step after passing y -120
  EXPECT_GE(lowest, -120);
  EXPECT_EQ(g->nbObj, 39);
  EXPECT_FALSE(g->finished());

  for (int i = 0; i < 3000 && !g->finished(); ++i) tick();
  ASSERT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_EQ(g->nbObj, 0);
  EXPECT_EQ(g->obst->numChildren(), 0u);
  tick(22);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
  EXPECT_EQ(counter(*g), "0/20");
}

// Play ends only when the last balloon has settled; the goal decides the result.
TEST_F(Game20Test, TheGoalDecidesOnceEveryBalloonHasSettled) {
  struct Row {
    Setting setting;
    int pops;
    bool won;
  };
  const Row rows[] = {
      {run(1), 19, false},
      {run(1), 20, true},
      {training(2, 5), 41, true},  // every balloon of level 2
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.pops) + " pops");
    audio.sounds.clear();
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    std::vector<double> heights = playPopping(*g, row.pops);
    ASSERT_TRUE(g->finished());
    EXPECT_EQ(static_cast<int>(heights.size()), row.pops);
    EXPECT_EQ(audio.count("pop"), row.pops);
    EXPECT_EQ(g->objEclate, row.pops);
    EXPECT_EQ(g->nbObj, 0);
    EXPECT_EQ(g->nbObjCreat, 0);
    EXPECT_EQ(counter(*g), std::to_string(row.pops) + "/" + std::to_string(g->goal));
    tick(22);
    EXPECT_EQ(g->currentLabel(), row.won ? "ok" : "lose");
    g->removeFromParent();
  }
}

// Worked example: level 2 in training, every balloon popped as it leaves the launcher,
// just above y 502, so each is worth (640 - 500) / 85, 2 points: 41 x 2 = 82, and
// (10 + 82) x 2 = 184.
TEST_F(Game20Test, ScoreSumsThePopsAndScalesByTheLevel) {
  auto g = start(training(2, 5));
  ASSERT_TRUE(g);
  std::vector<double> heights = playPopping(*g, 41);
  for (double y : heights) ASSERT_EQ(game20::points(y), 2) << y;
  EXPECT_EQ(g->scoreTemp, 82);
  EXPECT_EQ(host->score, 0);
  // The labels show the points times the level.
  std::vector<std::string> labels;
  for (const ViewPtr& c : g->obst->children())
    if (c->find("pts5")) labels.push_back(text(c->find("pts5").get()));
  ASSERT_FALSE(labels.empty());
  for (const std::string& l : labels) EXPECT_EQ(l, "+4");
  tick(22);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, 184);
  EXPECT_EQ(host->score, 184);
}

TEST_F(Game20Test, APopCountsWhenItsBurstEndsAndOnlyOnce) {
  auto g = start(run(2));
  ASSERT_TRUE(g);
  while (inFlight(*g).empty()) tick();
  ViewPtr b = inFlight(*g).back();
  for (int i = 0; i < 20; ++i) tick();  // well clear of the launcher
  double y = b->y;
  ASSERT_NE(b->rotation, 0);
  press(*b);
  EXPECT_EQ(audio.count("pop"), 1);
  EXPECT_EQ(b->currentLabel(), "2");
  EXPECT_EQ(b->rotation, 0);
  EXPECT_FALSE(game20::flying(*b));
  EXPECT_EQ(g->objEclate, 0);
  EXPECT_EQ(counter(*g), "0/22");
  press(*b);  // a second press on the burst
  EXPECT_EQ(audio.count("pop"), 1);
  EXPECT_EQ(b->y, y);  // no longer flies

  ViewPtr anim = b->getChildByName("anim");
  ASSERT_TRUE(anim);
  while (b->parent()) {
    EXPECT_EQ(g->objEclate, 0);
    tick();
  }
  EXPECT_EQ(anim->currentFrame(), anim->totalFrames());
  EXPECT_EQ(g->objEclate, 1);
  EXPECT_EQ(g->scoreTemp, game20::points(y));
  EXPECT_EQ(counter(*g), "1/22");
  EXPECT_EQ(g->nbObj, 40);
}

TEST_F(Game20Test, WhilePausedNothingLaunchesOrMovesButBurstsStillCount) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  while (inFlight(*g).size() < 3) tick();  // the first well clear of the last
  ViewPtr popped = inFlight(*g).front();
  ViewPtr other = inFlight(*g).back();
  press(*popped);
  ASSERT_EQ(audio.count("pop"), 1);

  host->Game.paused = true;
  int toLaunch = g->nbObjCreat;
  Point at{other->x, other->y};
  tick(60);  // two seconds
  EXPECT_EQ(g->nbObjCreat, toLaunch);
  EXPECT_EQ(other->x, at.x);
  EXPECT_EQ(other->y, at.y);
  EXPECT_FALSE(popped->parent());
  EXPECT_EQ(g->objEclate, 1);
  EXPECT_EQ(counter(*g), "1/20");
  press(*other);  // presses are ignored too
  EXPECT_TRUE(game20::flying(*other));
  EXPECT_EQ(audio.count("pop"), 1);

  host->Game.paused = false;
  tick(12);
  EXPECT_LT(other->y, at.y);
  EXPECT_LT(g->nbObjCreat, toLaunch);
}

// The launcher and its squeeze; the balloon's states are micro-game 3's.
TEST_F(Game20Test, TheLauncherPumpsAndComesToRest) {
  ViewPtr pompe = Library::instance().create("game20_pompe");
  ASSERT_TRUE(pompe);
  host->addChild(pompe);
  EXPECT_GT(pompe->frameOfLabel("pump"), 1);
  tick();
  pompe->gotoAndPlay("pump");
  tick(20);
  EXPECT_EQ(pompe->currentFrame(), pompe->totalFrames());
  EXPECT_FALSE(pompe->isPlaying());
}

}  // namespace
}  // namespace oz::games
