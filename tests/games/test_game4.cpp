// Micro-game 4, jellyfish tapping, and the jellyfish view it shares with micro-game 33.
#include <cmath>
#include <string>
#include <vector>

#include "games/game4.h"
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

class Game4Test : public GameTest {
 protected:
  double t0 = 0;  // clock at the start of play

  // Seeds the game's generator so that set-up draws layout `layout` (1 to 4).
  void drawLayout(int layout) {
    for (uint64_t seed = 1;; ++seed) {
      Random probe(seed);
      if (1 + static_cast<int>(probe.next() * 4) == layout) {
        stage->random().reseed(seed);
        return;
      }
    }
  }
  std::shared_ptr<game4> start(const Setting& s, int layout = 1) {
    drawLayout(layout);
    auto g = make<game4>(4, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = g->timerStart;
    return g;
  }
  static std::vector<ViewPtr> jellyfish(const game4& g) { return g.meds->children(); }
  // The middle of a jellyfish's touch area, on the stage.
  static Point middle(const View& cible) {
    Rect r = cible.getChildByName("zone")->getBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void tap(const View& cible) {
    Point p = middle(cible);
    input(InputEvent::Down, p.x, p.y);
    input(InputEvent::Up, p.x, p.y);
    tick();
  }
  void tapAll(const game4& g) {
    for (const ViewPtr& c : jellyfish(g)) tap(*c);
  }
  // Runs every tick whose clock is at most `ms` after the start of play.
  void runThrough(double ms) {
    while (stage->timeMs() <= t0 + ms + 1e-6) tick();
  }
  // Runs up to and including the first tick at least `ms` after the start of play, when
  // a timer due then fires.
  void runPast(double ms) {
    runUntilJustBefore(ms);
    tick();
  }
  // The next tick comes exactly `ms` after the start of play.
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
};

TEST_F(Game4Test, LevelTableAndPlacement) {
  struct Row {
    Setting setting;
    int layout;
    int jellyfish;
    double TimeTotal, seconde;
    double a, b;  // the layout's point of the last jellyfish placed
  };
  const Row rows[] = {
      {run(1), 1, 5, 10, 1000, 65, 187},
      {run(2), 2, 5, 8, 1000, 29, 185},  // five of the six points
      {run(3), 2, 6, 4, 1000, 94, 232},
      {run(4), 3, 6, 4, 1000, 29, 227},
      {run(5), 3, 7, 5, 1000, 178, 21},
      {run(6), 4, 8, 6, 1000, 214, 110},
      {run(7), 4, 8, 6, 1000 / 1.07, 214, 110},
      {run(99), 2, 8, 6, 1000 / 1.99, 208, 121},
      // Training plays levelTrain, whatever the run level.
      {training(5, 1), 1, 7, 5, 1000, 117, 232},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", layout " + std::to_string(row.layout));
    drawLayout(row.layout);
    auto g = make<game4>(4, row.setting);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->layout, row.layout);
    EXPECT_EQ(g->nbCible, row.jellyfish);
    EXPECT_EQ(g->nbObj, row.jellyfish);
    EXPECT_EQ(g->TimeTotal, row.TimeTotal);
    EXPECT_EQ(g->Time, row.TimeTotal);
    EXPECT_DOUBLE_EQ(g->seconde, row.seconde);
    EXPECT_EQ(g->find("barre.jauge")->scaleX, 1);
    EXPECT_FALSE(g->game_play);
    auto shoal = jellyfish(*g);
    ASSERT_EQ(shoal.size(), static_cast<size_t>(row.jellyfish));
    const View& last = *shoal.back();
    EXPECT_GT(last.width(), 64);  // a touch target a finger can hit
    EXPECT_DOUBLE_EQ(last.x, last.width() + row.a * 3.8);
    EXPECT_DOUBLE_EQ(last.y, row.b * 1.9);
    for (const ViewPtr& c : shoal) EXPECT_EQ(c->currentLabel(), "1");
    g->removeFromParent();
  }
}

// Every layout of every level on the real scene: each jellyfish whole on the stage, clear
// of the time bar and the status strip, and no two touch areas overlapping, so a press
// never has to guess which jellyfish it meant.
TEST_F(Game4Test, EveryLayoutFitsTheSceneFairly) {
  constexpr double kStatusStrip = 75;  // the host's score strip and corner buttons
  for (int level : {1, 2, 4, 5, 6}) {
    for (int layout = 1; layout <= 4; ++layout) {
      SCOPED_TRACE("level " + std::to_string(level) + ", layout " + std::to_string(layout));
      drawLayout(layout);
      auto g = make<game4>(4, run(level));
      ASSERT_TRUE(g);
      tick();
      Rect bar = g->find("barre")->getBounds();
      auto shoal = jellyfish(*g);
      for (size_t i = 0; i < shoal.size(); ++i) {
        Rect r = shoal[i]->getChildByName("zone")->getBounds();
        EXPECT_GE(r.x, 20);
        EXPECT_LE(r.right(), 940);
        EXPECT_GE(r.y, kStatusStrip);
        EXPECT_LE(r.bottom(), 640);
        EXPECT_FALSE(r.intersects(bar)) << "jellyfish " << i << " under the time bar";
        for (size_t j = 0; j < i; ++j)
          EXPECT_FALSE(r.intersects(shoal[j]->getChildByName("zone")->getBounds()))
              << "jellyfish " << i << " and " << j;
      }
      g->removeFromParent();
    }
  }
}

TEST_F(Game4Test, TouchingEveryJellyfishWins) {
  auto g = start(run(2), 3);
  ASSERT_TRUE(g);
  auto shoal = jellyfish(*g);
  ASSERT_EQ(shoal.size(), 5u);
  for (size_t i = 0; i < shoal.size(); ++i) {
    tap(*shoal[i]);
    EXPECT_EQ(shoal[i]->currentLabel(), "explose");
    EXPECT_EQ(g->nbObj, static_cast<int>(shoal.size() - i - 1));
    EXPECT_EQ(audio.count("elect"), static_cast<long>(i + 1));
    if (i + 1 < shoal.size()) {
      EXPECT_FALSE(g->finished());
      EXPECT_EQ(shoal[i]->scaleX, 1);
    }
  }
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_FALSE(g->bar.running());
  EXPECT_FALSE(g->find("barre")->isPlaying());
  // Every jellyfish drops to 0.3 at once and bounces up to 1.3, the k-th over 0.5 + 0.3 k s.
  for (const ViewPtr& c : shoal) {
    EXPECT_NEAR(c->scaleX, 0.3, 0.05);
    EXPECT_NEAR(c->scaleY, 0.3, 0.05);
  }
  double won = stage->timeMs();
  while (stage->timeMs() < won + 800 + 1e-6) tick();  // 0.8 s: the first two are up
  EXPECT_DOUBLE_EQ(shoal[0]->scaleX, 1.3);
  EXPECT_DOUBLE_EQ(shoal[1]->scaleY, 1.3);
  EXPECT_NE(shoal[2]->scaleX, 1.3);
  while (stage->timeMs() < won + 1700 + 1e-6) tick();
  for (const ViewPtr& c : shoal) EXPECT_DOUBLE_EQ(c->scaleX, 1.3);
  EXPECT_EQ(g->currentLabel(), "ok");
}

TEST_F(Game4Test, ASpentJellyfishCountsOnce) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  auto shoal = jellyfish(*g);
  for (int i = 0; i < 5; ++i) tap(*shoal[2]);
  EXPECT_EQ(g->nbObj, 4);
  EXPECT_EQ(audio.count("elect"), 1);
  EXPECT_FALSE(g->finished());
  // Presses beside every jellyfish, on the open water, count for nothing either.
  click(480, 620);
  click(20, 320);
  EXPECT_EQ(g->nbObj, 4);
  for (size_t i = 0; i < shoal.size(); ++i)
    if (i != 2) tap(*shoal[i]);
  EXPECT_TRUE(g->finished());
}

TEST_F(Game4Test, PressesCountOnlyDuringPlayAndNotWhilePaused) {
  drawLayout(1);
  auto g = make<game4>(4, run(1));
  ASSERT_TRUE(g);
  tick();
  auto shoal = jellyfish(*g);
  tap(*shoal[0]);  // the ready animation is still on
  EXPECT_EQ(shoal[0]->currentLabel(), "1");
  waitForPlay(*g);
  host->Game.paused = true;
  tap(*shoal[0]);
  EXPECT_EQ(shoal[0]->currentLabel(), "1");
  EXPECT_EQ(g->nbObj, 5);
  EXPECT_EQ(audio.count("elect"), 0);
  host->Game.paused = false;
  tap(*shoal[0]);
  EXPECT_EQ(shoal[0]->currentLabel(), "explose");
  EXPECT_EQ(g->nbObj, 4);
}

TEST_F(Game4Test, ScoreFromTheTimeLeftAtTheLastTouch) {
  struct Row {
    Setting setting;
    double lastTouchMs;
    double points;
  };
  const Row rows[] = {
      {run(1), 2000, 100},          // 50 + 3000 / 60: level 1 is reckoned against 5 s
      {run(1), 6000, 50},           // past 5 s: nothing left, though the bar shows 4 s
      {run(2), 3000, 217},          // 50 + 5000 / 60 x 2 = 216.67
      {training(2, 1), 3000, 217},  // the level played decides
      {training(1, 2), 2000, 100},
      {run(99), 1000, 8300},  // 50 + 5000 / 60 x 99, on its 6 s whatever the 503 ms steps
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", last touch after " + std::to_string(row.lastTouchMs));
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    auto shoal = jellyfish(*g);
    for (size_t i = 0; i + 1 < shoal.size(); ++i) tap(*shoal[i]);
    runUntilJustBefore(row.lastTouchMs);
    tap(*shoal.back());
    ASSERT_TRUE(g->finished());
    EXPECT_EQ(host->score, 0);
    tick(21);  // 700 ms
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

TEST_F(Game4Test, CountdownStandsStillWhilePausedButTheClockRunsOn) {
  auto g = start(run(2));  // 8 s
  ASSERT_TRUE(g);
  auto shoal = jellyfish(*g);
  for (size_t i = 0; i + 1 < shoal.size(); ++i) tap(*shoal[i]);
  runThrough(1000);
  EXPECT_EQ(g->Time, 7);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 7.0 / 8);
  host->Game.paused = true;
  runThrough(4000);
  EXPECT_EQ(g->Time, 7);
  host->Game.paused = false;
  runThrough(5000);
  EXPECT_EQ(g->Time, 6);
  // The last touch at 6 s by the clock: 2000 ms left, however long the pause was.
  runUntilJustBefore(6000);
  tap(*shoal.back());
  ASSERT_TRUE(g->finished());
  EXPECT_DOUBLE_EQ(g->timerStart, 2000);
  runThrough(9000);
  EXPECT_EQ(g->Time, 6);  // no countdown step after the win
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->level_score, 117);  // 50 + 2000 / 60 x 2
}

TEST_F(Game4Test, CountdownAtZeroLoses) {
  struct Row {
    int level;
    double stepMs;  // 6 steps above level 6, each shorter
  };
  const Row rows[] = {{3, 1000}, {7, 1000 / 1.07}, {99, 1000 / 1.99}};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    auto shoal = jellyfish(*g);
    tap(*shoal[0]);
    double steps = g->TimeTotal;
    runPast(row.stepMs * (steps - 1));
    EXPECT_EQ(g->Time, 1);
    EXPECT_FALSE(g->finished());
    runPast(row.stepMs * steps);
    EXPECT_EQ(g->Time, 0);
    EXPECT_EQ(g->find("barre.jauge")->scaleX, 0);
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->bar.running());
    EXPECT_FALSE(g->find("barre")->isPlaying());
    // Too late: touches count for nothing now.
    tapAll(*g);
    EXPECT_EQ(g->nbObj, g->nbCible - 1);
    EXPECT_EQ(audio.count("elect"), 1);
    EXPECT_EQ(shoal[1]->currentLabel(), "1");
    runPast(row.stepMs * steps + 700);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(host->score, 0);
    audio.sounds.clear();
    g->removeFromParent();
  }
}

// The jellyfish as micro-game 33 uses it too: a swimming state 1 and a zap that rests,
// and the touch area in both states.
TEST_F(Game4Test, TheJellyfishViewAndItsStates) {
  ViewPtr cible = Library::instance().create("game_4_cible");
  ASSERT_TRUE(cible);
  host->addChild(cible);
  tick();
  EXPECT_EQ(cible->frameOfLabel("1"), 1);
  ASSERT_GT(cible->frameOfLabel("explose"), 1);
  ASSERT_TRUE(cible->getChildByName("zone"));
  ViewPtr swim = cible->getChildByName("anim");
  ASSERT_TRUE(swim);
  tick(swim->totalFrames() + 3);
  EXPECT_TRUE(swim->isPlaying()) << "state 1 swims on";

  // Held in "explose" from the start, as a found jellyfish or a picture of one.
  ViewPtr found = Library::instance().create("game_4_cible");
  found->gotoAndStop("explose");
  host->addChild(found);
  ASSERT_TRUE(found->getChildByName("zone"));
  ViewPtr zap = found->getChildByName("anim");
  ASSERT_TRUE(zap);
  EXPECT_NE(zap->totalFrames(), swim->totalFrames());
  tick(zap->totalFrames() + 5);
  EXPECT_EQ(zap->currentFrame(), zap->totalFrames());
  EXPECT_FALSE(zap->isPlaying());
  EXPECT_EQ(found->currentLabel(), "explose");
}

}  // namespace
}  // namespace oz::games
