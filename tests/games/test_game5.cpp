// Micro-game 5, falling spikes: level table, when and where the spikes drop, the points
// of a dodge, being hit, following the finger, pauses and leaving the display.
#include <cmath>
#include <string>
#include <vector>

#include "engine/text.h"
#include "games/game5.h"
#include "harness.h"
#include "host/format.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}

constexpr double kFieldY = 400;  // a height inside the touch area
constexpr double kStripY = 40;   // the status strip above it, outside the touch area

class Game5Test : public GameTest {
 protected:
  int playTick = 0;  // ticks run when play started

  std::shared_ptr<game5> start(const Setting& s) {
    auto g = make<game5>(5, s);
    if (!g) return g;
    waitForPlay(*g);
    playTick = ticks;
    return g;
  }
  void step(int n = 1) {
    tick(n);
    ticks += n;
  }
  // Runs every tick whose clock is at most `ms` after the start of play (the first drop
  // comes at 700).
  void runToMs(double ms) {
    while ((ticks - playTick + 1) * 1000.0 / kTicksPerSecond <= ms + 1e-6) step();
  }
  // Every spike drops far from the crab, and once below him (out of his reach) moves to
  // `offsets[k]` from his x, k counting the drops from 0: it is past there.
  void steer(game5& g, const std::vector<double>& offsets) {
    for (const ViewPtr& pic : g.pics) {
      int k = std::stoi(pic->name.substr(3)) - 1;
      double d = k < static_cast<int>(offsets.size()) ? offsets[k] : 300;
      pic->x = g.raquette->x + (pic->y > 650 ? d : d < 0 ? -300 : 300);
    }
  }
  // Steers for up to `maxTicks`, until play is over.
  void steerUntilFinished(game5& g, const std::vector<double>& offsets, int maxTicks = 2000) {
    for (int i = 0; i < maxTicks && !g.finished(); ++i) {
      step();
      steer(g, offsets);
    }
    ASSERT_TRUE(g.finished());
  }
  std::vector<std::string> pointsLabels(const game5& g) const {
    std::vector<std::string> texts;
    for (const ViewPtr& c : g.children())
      if (auto pts = std::dynamic_pointer_cast<TextField>(c->find("pts")))
        texts.push_back(pts->text());
    return texts;
  }
  void hold(double x) { input(InputEvent::Down, x, kFieldY); }
  void moveTo(double x, double y = kFieldY) { input(InputEvent::Move, x, y); }
  void let(double x, double y = kFieldY) { input(InputEvent::Up, x, y); }

  int ticks = 0;
};

TEST_F(Game5Test, LevelTable) {
  struct Row {
    Setting setting;
    double speed;
    int spikes;
    double speedO, rand;
  };
  const Row rows[] = {
      {run(1), 7, 10, 25, 2},
      {run(2), 10, 11, 25, 2},
      {run(3), 13, 11, 25, 3},
      {run(4), 14, 13, 25, 5},
      {run(5), 15, 15, 23, 6},
      {run(6), 15, 20, 22, 8},
      {run(7), 15 * 1.07, 21, 25 / 1.07, 8 * 1.07},   // 21.4 spikes round to 21
      {run(25), 15 * 1.25, 25, 25 / 1.25, 10},        // 25 exactly
      {run(99), 15 * 1.99, 40, 25 / 1.99, 8 * 1.99},  // 39.8 round to 40
      // Training plays levelTrain, whatever the run level.
      {Setting{1, "training", 4, "WEB"}, 14, 13, 25, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto g = make<game5>(5, row.setting);
    ASSERT_TRUE(g);
    tick();
    EXPECT_DOUBLE_EQ(g->speed, row.speed);
    EXPECT_EQ(g->objTotal, row.spikes);
    EXPECT_EQ(g->nbObj, row.spikes);
    EXPECT_DOUBLE_EQ(g->speedO, row.speedO);
    EXPECT_DOUBLE_EQ(g->rand, row.rand);
    EXPECT_EQ(g->ob, 0);
    EXPECT_EQ(g->scoreTemp, 0);
    EXPECT_FALSE(g->mousex);
    EXPECT_FALSE(g->game_play);
    EXPECT_EQ(g->raquette->currentLabel(), "stand");
    EXPECT_EQ(g->bads->numChildren(), 0u);
    g->removeFromParent();
  }
}

// One spike every 700 ms from the start of play, each with its whoosh, until the count.
TEST_F(Game5Test, SpikesDropEvery700msUntilTheCountIsReached) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  g->speed = 0;  // they hang where they are made: none can reach him
  std::vector<int> dropTicks;
  for (int i = 0; i < 400; ++i) {
    int before = g->ob;
    step();
    if (g->ob > before) dropTicks.push_back(ticks - playTick);
  }
  std::vector<int> every21;  // 700 ms = 21 ticks
  for (int k = 1; k <= 10; ++k) every21.push_back(21 * k);
  EXPECT_EQ(dropTicks, every21) << "the first at 0.7 s, the tenth at 7 s, then no more";
  EXPECT_EQ(g->ob, 10);
  EXPECT_EQ(audio.count("woosh"), 10);
  ASSERT_EQ(g->bads->numChildren(), 10u);
  for (int k = 0; k < 10; ++k) {
    ViewPtr pic = g->bads->childAt(static_cast<size_t>(k));
    EXPECT_EQ(pic->name, "pic" + std::to_string(k + 1));
    EXPECT_EQ(pic->y, -50);
  }
  EXPECT_FALSE(g->finished());
}

// Where a spike drops, from the draws of its drop: anywhere on the field when r x rand
// rounds to 1, otherwise beside the crab by up to its own width, either side.
TEST_F(Game5Test, WhereASpikeDrops) {
  struct Row {
    int level;
    double crabX;
  };
  const Row rows[] = {{1, 480}, {1, 130}, {2, 800}, {3, 480}, {6, 300}, {40, 620}};
  int anywhere = 0, aimed = 0;
  uint64_t seed = 5;
  for (const Row& row : rows) {
    for (int k = 0; k < 6; ++k, ++seed) {
      SCOPED_TRACE("level " + std::to_string(row.level) + ", seed " + std::to_string(seed));
      auto g = start(run(row.level));
      ASSERT_TRUE(g);
      g->raquette->x = row.crabX;
      runToMs(700 - 1);
      ASSERT_EQ(g->ob, 0);
      stage->random().reseed(seed);
      Random draws = stage->random();
      step();
      ASSERT_EQ(g->pics.size(), 1u);
      const ViewPtr& pic = g->pics[0];
      double x;
      if (host::roundHalfUp(draws.next() * g->rand) == 1) {
        x = 20 + host::roundHalfUp(draws.next() * 920);
        ++anywhere;
      } else {
        double off = host::roundHalfUp(draws.next() * pic->width());
        x = row.crabX + (draws.next() < 0.5 ? -off : off);
        ++aimed;
      }
      EXPECT_EQ(pic->x, x);
      EXPECT_EQ(pic->y, -50 + g->speed);  // and it falls from the tick it is made
      g->removeFromParent();
    }
  }
  EXPECT_GT(anywhere, 0);
  EXPECT_GT(aimed, anywhere);
}

// A dodge earns |spike x - crab x| / 50 rounded, counted when the spike is past; the
// label shows it times the level and the win state scores the sum times the level.
TEST_F(Game5Test, PointsOfEachDodgeAndTheWin) {
  auto g = start(run(2));  // 11 spikes
  ASSERT_TRUE(g);
  const std::vector<double> offsets = {0, 24, -24.9, 25, -25, 74, 75, 100, -100, 300, -460};
  const std::vector<std::string> labels = {"+0", "+0", "+0", "+2",  "+2", "+2",
                                           "+4", "+4", "+4", "+12", "+18"};
  std::vector<std::string> seen;
  for (int i = 0; i < 2000 && !g->finished(); ++i) {
    size_t before = pointsLabels(*g).size();
    step();
    steer(*g, offsets);
    auto now = pointsLabels(*g);
    for (size_t k = before; k < now.size(); ++k) seen.push_back(now[k]);
  }
  ASSERT_TRUE(g->finished());
  // The last label rises from where the last spike went past, at the crab's height.
  ViewPtr last = g->childAt(g->numChildren() - 1);
  ASSERT_TRUE(last->find("pts"));
  EXPECT_EQ(last->x, g->raquette->x - 460);
  EXPECT_EQ(last->y, g->raquette->y);
  EXPECT_EQ(seen, labels);
  EXPECT_EQ(g->nbObj, 0);
  EXPECT_EQ(g->scoreTemp, 24);  // 0+0+0+1+1+1+2+2+2+6+9
  EXPECT_EQ(g->bads->numChildren(), 0u);
  EXPECT_EQ(g->raquette->currentLabel(), "stand");
  EXPECT_EQ(audio.count("ouch"), 0);
  EXPECT_EQ(host->score, 0);
  step(21);  // 700 ms
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, 48);
  EXPECT_EQ(host->score, 48);
}

// A crab who stays where he is is struck by any spike aimed at him, however far to
// the side of him it drops: doing nothing loses.
TEST_F(Game5Test, ASpikeAimedAtAStillCrabStrikesHimAndThePlayEnds) {
  auto g = make<game5>(5, run(1));
  ASSERT_TRUE(g);
  waitForPlay(*g);
  ASSERT_TRUE(g->raquette.found());
  ViewPtr probe = Library::instance().create("game_5_pic");
  ASSERT_TRUE(probe);
  const double widest = host::roundHalfUp(probe->width());
  g->removeFromParent();

  for (double offset : {0.0, widest / 2, widest, -widest}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    audio.sounds.clear();
    g = start(run(1));
    ASSERT_TRUE(g);
    runToMs(700);
    ASSERT_EQ(g->pics.size(), 1u);
    ViewPtr pic = g->pics[0];
    pic->x = g->raquette->x + offset;
    for (int i = 0; i < 200 && !g->finished(); ++i) step();
    ASSERT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_EQ(g->raquette->currentLabel(), "dead");
    EXPECT_EQ(audio.count("ouch"), 1);
    EXPECT_LT(pic->y, g->raquette->y) << "struck from above";
    EXPECT_EQ(g->nbObj, 10);
    EXPECT_TRUE(pointsLabels(*g).empty());

    // The spikes left freeze where they are and no more drop.
    std::vector<double> ys;
    for (const ViewPtr& p : g->pics) ys.push_back(p->y);
    int ob = g->ob;
    step(20);
    for (size_t k = 0; k < ys.size(); ++k) EXPECT_EQ(g->pics[k]->y, ys[k]);
    EXPECT_EQ(g->ob, ob);
    EXPECT_EQ(audio.count("woosh"), ob);
    step(1);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(g->raquette->currentLabel(), "dead");
    EXPECT_EQ(host->score, 0);
    EXPECT_EQ(audio.count("ouch"), 1);
    g->removeFromParent();
  }
}

// The spikes come and go out of sight, and a struck crab is struck where he is drawn.
TEST_F(Game5Test, SpikesAppearAndLeaveOutOfSight) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  ViewPtr pic = Library::instance().create("game_5_pic");
  ASSERT_TRUE(pic);
  ASSERT_TRUE(pic->getChildByName("zone"));
  g->bads->addChild(pic);
  pic->y = -50;
  EXPECT_LE(pic->getBounds(nullptr).bottom(), 0);
  pic->y = 700.01;
  EXPECT_GE(pic->getBounds(nullptr).y, 640);
  // The harmful part is the point, at the bottom of the spike.
  Rect zone = pic->getChildByName("zone")->getBounds(nullptr);
  Rect whole = pic->getBounds(nullptr);
  EXPECT_NEAR(zone.bottom(), whole.bottom(), 4);
  EXPECT_LT(zone.width, whole.width / 2);
  // The crab stands inside the stage, clear of the status strip.
  Rect crab = g->raquette->getBounds(nullptr);
  EXPECT_GE(crab.y, 120);
  EXPECT_LE(crab.bottom(), 620);
}

TEST_F(Game5Test, TheCrabEasesTowardsTheFingerAndNeverOvershoots) {
  struct Row {
    int level;
    double divisor;
  };
  for (const Row& row : {Row{1, 25}, Row{6, 22}, Row{7, 25 / 1.07}}) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    g->speed = 0;
    double x = g->raquette->x;
    hold(800);
    step();
    ASSERT_TRUE(g->mousex);
    EXPECT_EQ(*g->mousex, 800);
    EXPECT_NEAR(g->raquette->x, x + (800 - x) / row.divisor, 1e-9);
    EXPECT_EQ(g->raquette->currentLabel(), "walk");
    for (int i = 0; i < 150; ++i) {
      double before = g->raquette->x;
      step();
      EXPECT_GT(g->raquette->x, before);
      ASSERT_LT(g->raquette->x, 800);
    }
    // Come to rest under the finger, he stands; the finger moves and he walks again.
    EXPECT_GT(g->raquette->x, 795);
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(g->raquette->currentLabel(), "stand");
    moveTo(200);
    step();
    EXPECT_EQ(*g->mousex, 200);
    EXPECT_LT(g->raquette->x, 800);
    EXPECT_EQ(g->raquette->currentLabel(), "walk");
    g->removeFromParent();
  }
}

// A finger beyond the stage, over a wide window's side bars, counts at the stage's edge:
// the crab never walks out of sight.
TEST_F(Game5Test, TheFingerCountsNoFurtherThanTheStagesEdges) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  g->speed = 0;
  hold(100);
  moveTo(-300);
  step();
  ASSERT_TRUE(g->mousex);
  EXPECT_EQ(*g->mousex, 0);
  moveTo(1500);
  for (int i = 0; i < 400; ++i) step();
  EXPECT_EQ(*g->mousex, 960);
  EXPECT_LT(g->raquette->x, 960);
  EXPECT_GT(g->raquette->x, 950);
}

TEST_F(Game5Test, ReleasingOnTheFieldStopsTheFollowButNotReleasingElsewhere) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  g->speed = 0;
  hold(800);
  step(5);
  let(800);
  step();
  EXPECT_FALSE(g->mousex);
  EXPECT_EQ(g->raquette->currentLabel(), "stand");
  double x = g->raquette->x;
  moveTo(100);
  step(10);
  EXPECT_EQ(g->raquette->x, x);

  // Let go over the status strip: he keeps tracking the pointer, pressed or not.
  hold(100);
  step(5);
  moveTo(100, kStripY);
  let(100, kStripY);
  step();
  ASSERT_TRUE(g->mousex);
  x = g->raquette->x;
  moveTo(900, kStripY);
  step();
  EXPECT_EQ(*g->mousex, 900);
  EXPECT_GT(g->raquette->x, x);
  EXPECT_EQ(g->raquette->currentLabel(), "walk");
}

TEST_F(Game5Test, NothingMovesBeforePlayOrWhilePaused) {
  auto g = make<game5>(5, run(1));
  ASSERT_TRUE(g);
  tick(2);
  double x = g->raquette->x;
  hold(800);
  tick(10);
  EXPECT_FALSE(g->mousex) << "a press before play counts for nothing";
  let(800);
  waitForPlay(*g);
  playTick = ticks;
  step(5);
  EXPECT_EQ(g->raquette->x, x);

  hold(800);
  runToMs(700);
  ASSERT_EQ(g->ob, 1);
  double y = g->pics[0]->y;
  x = g->raquette->x;
  host->Game.paused = true;
  runToMs(2800);
  EXPECT_EQ(g->ob, 1);
  EXPECT_EQ(g->pics[0]->y, y);
  EXPECT_EQ(g->raquette->x, x);
  host->Game.paused = false;
  step();
  EXPECT_GT(g->pics[0]->y, y);
  EXPECT_GT(g->raquette->x, x);
}

// Once off the display, nothing of the play runs again, even put back.
TEST_F(Game5Test, LeavingTheDisplayStopsDropsFallsAndFollow) {
  auto g = start(run(3));
  ASSERT_TRUE(g);
  hold(800);
  runToMs(1400);
  ASSERT_EQ(g->ob, 2);
  g->removeFromParent();
  host->addChild(g);
  std::vector<double> ys;
  for (const ViewPtr& p : g->pics) ys.push_back(p->y);
  double x = g->raquette->x;
  step(60);
  EXPECT_EQ(g->ob, 2);
  for (size_t k = 0; k < ys.size(); ++k) EXPECT_EQ(g->pics[k]->y, ys[k]);
  EXPECT_EQ(g->raquette->x, x);
}

}  // namespace
}  // namespace oz::games
