// Micro-game 12, numbered jellyfish order.
#include <cmath>
#include <string>
#include <vector>

#include "engine/text.h"
#include "games/game12.h"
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

class Game12Test : public GameTest {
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
  std::shared_ptr<game12> start(const Setting& s, int layout = 1) {
    drawLayout(layout);
    auto g = make<game12>(12, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = g->timerStart;
    return g;
  }
  // The jellyfish carrying number n.
  static ViewPtr numbered(const game12& g, int n) {
    for (const ViewPtr& c : g.meds->children())
      if (game12::nb(*c) == n) return c;
    return nullptr;
  }
  // A press and release at an offset from a jellyfish's centre, in the jellyfish's units.
  void tap(const View& cible, double dx = 0, double dy = 0) {
    Point p = cible.parent()->localToGlobal({cible.x + dx, cible.y + dy});
    input(InputEvent::Down, p.x, p.y);
    input(InputEvent::Up, p.x, p.y);
    tick();
  }
  void tapInOrder(const game12& g, int from, int to) {
    for (int n = from; n <= to; ++n) tap(*numbered(g, n));
  }
  // The next tick comes exactly `ms` after the start of play.
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
  void runPast(double ms) {
    runUntilJustBefore(ms);
    tick();
  }
};

TEST_F(Game12Test, LevelTableAndPlacement) {
  struct Row {
    Setting setting;
    int layout;
    int jellyfish;
    double TimeTotal, seconde;
    double a, b;  // the layout's point of the highest number
  };
  const Row rows[] = {
      {run(1), 1, 4, 10, 1000, 36, 251},
      {run(2), 4, 4, 8, 1000, 40, 173},
      {run(3), 2, 5, 5, 1000, 127, 185},
      {run(4), 3, 6, 5, 1000, 40, 171},
      {run(5), 4, 7, 5, 1000, 71, 208},
      {run(6), 1, 8, 6, 1000, 181, 112},
      {run(7), 3, 8, 6, 1000 / 1.07, 200, 209},
      {run(99), 4, 8, 6, 1000 / 1.99, 132, 179},
      // Training plays levelTrain, whatever the run level.
      {training(3, 1), 1, 5, 5, 1000, 90, 90},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", layout " + std::to_string(row.layout));
    drawLayout(row.layout);
    auto g = make<game12>(12, row.setting);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->layout, row.layout);
    EXPECT_EQ(g->nbCible, row.jellyfish);
    EXPECT_EQ(g->nbObj, 1);
    EXPECT_EQ(g->TimeTotal, row.TimeTotal);
    EXPECT_EQ(g->Time, row.TimeTotal);
    EXPECT_DOUBLE_EQ(g->seconde, row.seconde);
    EXPECT_EQ(g->find("barre.jauge")->scaleX, 1);
    EXPECT_FALSE(g->game_play);
    EXPECT_DOUBLE_EQ(g->cibleW, g->cvo->width() / 2);
    EXPECT_GT(g->cibleW, 40);  // a square a finger can hit
    EXPECT_FALSE(g->cvo->visible);
    auto shoal = g->meds->children();
    ASSERT_EQ(shoal.size(), static_cast<size_t>(row.jellyfish));
    // Made from the highest number down: number 1 lies on top.
    for (size_t i = 0; i < shoal.size(); ++i) {
      int n = row.jellyfish - static_cast<int>(i);
      EXPECT_EQ(game12::nb(*shoal[i]), n);
      auto* num = dynamic_cast<TextField*>(shoal[i]->find("num").get());
      ASSERT_TRUE(num);
      EXPECT_EQ(num->text(), std::to_string(n));
      EXPECT_EQ(shoal[i]->currentLabel(), "1");
    }
    const View& last = *shoal.front();
    EXPECT_DOUBLE_EQ(last.x, last.width() + row.a * 3);
    EXPECT_DOUBLE_EQ(last.y, row.b * 1.9);
    g->removeFromParent();
  }
}

// Every layout of every level on the real scene: each jellyfish whole on the stage, clear
// of the time bar and the status strip, its number inside its touch square, and no
// jellyfish's body inside another's touch square.
TEST_F(Game12Test, EveryLayoutFitsTheSceneFairly) {
  constexpr double kStatusStrip = 75;  // the host's score strip and corner buttons
  for (int level : {1, 3, 4, 5, 6}) {
    for (int layout = 1; layout <= 4; ++layout) {
      SCOPED_TRACE("level " + std::to_string(level) + ", layout " + std::to_string(layout));
      drawLayout(layout);
      auto g = make<game12>(12, run(level));
      ASSERT_TRUE(g);
      tick();
      Rect bar = g->find("barre")->getBounds();
      auto shoal = g->meds->children();
      for (size_t i = 0; i < shoal.size(); ++i) {
        const View& c = *shoal[i];
        Rect r = c.getChildByName("zone")->getBounds();
        EXPECT_GE(r.x, 20);
        EXPECT_LE(r.right(), 940);
        EXPECT_GE(r.y, kStatusStrip);
        EXPECT_LE(r.bottom(), 640);
        EXPECT_FALSE(r.intersects(bar)) << "jellyfish " << i << " under the time bar";
        Rect num = c.find("num")->getBounds(g->meds.ptr().get());
        EXPECT_LE(std::abs(num.x + num.width / 2 - c.x), g->cibleW);
        EXPECT_LE(std::abs(num.y + num.height / 2 - c.y), g->cibleW);
        for (size_t j = 0; j < i; ++j) {
          const View& o = *shoal[j];
          bool apart = std::abs(o.x - c.x) > g->cibleW || std::abs(o.y - c.y) > g->cibleW;
          EXPECT_TRUE(apart) << "jellyfish " << game12::nb(c) << " and " << game12::nb(o);
        }
      }
      g->removeFromParent();
    }
  }
}

TEST_F(Game12Test, InOrderWins) {
  auto g = start(run(3), 2);
  ASSERT_TRUE(g);
  auto shoal = g->meds->children();
  for (int n = 1; n <= 5; ++n) {
    ViewPtr c = numbered(*g, n);
    tap(*c);
    EXPECT_EQ(c->currentLabel(), "explose");
    EXPECT_EQ(audio.count("elect"), n);
    if (n < 5) {
      EXPECT_EQ(g->nbObj, n + 1);
      EXPECT_FALSE(g->finished());
      EXPECT_EQ(c->scaleX, 1);
    }
  }
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  EXPECT_FALSE(g->bar.running());
  // Every jellyfish drops to 0.3 at once and bounces up to 1.3, the k-th over 0.5 + 0.3 k s.
  for (const ViewPtr& c : shoal) EXPECT_NEAR(c->scaleY, 0.3, 0.05);
  double won = stage->timeMs();
  while (stage->timeMs() < won + 800 + 1e-6) tick();
  EXPECT_DOUBLE_EQ(shoal[0]->scaleX, 1.3);
  EXPECT_DOUBLE_EQ(shoal[1]->scaleY, 1.3);
  EXPECT_NE(shoal[2]->scaleX, 1.3);
  while (stage->timeMs() < won + 1700 + 1e-6) tick();
  for (const ViewPtr& c : shoal) EXPECT_DOUBLE_EQ(c->scaleX, 1.3);
  EXPECT_EQ(g->currentLabel(), "ok");
}

TEST_F(Game12Test, AWrongNumberExplodesAndLosesAtOnce) {
  struct Row {
    int level;
    int rightFirst;  // numbers touched in order before the wrong one
    int wrong;
  };
  const Row rows[] = {{1, 0, 2}, {1, 2, 4}, {6, 5, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + ", wrong " + std::to_string(row.wrong));
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    tapInOrder(*g, 1, row.rightFirst);
    ViewPtr c = numbered(*g, row.wrong);
    tap(*c);
    EXPECT_EQ(c->currentLabel(), "explose");
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->bar.running());
    double time = g->Time;
    // The right one counts for nothing now.
    ViewPtr next = numbered(*g, row.rightFirst + 1);
    tap(*next);
    EXPECT_EQ(next->currentLabel(), "1");
    EXPECT_EQ(audio.count("elect"), row.rightFirst + 1);
    tick(30);
    EXPECT_EQ(g->Time, time);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(host->score, 0);
    g->removeFromParent();
    audio.sounds.clear();
  }
}

// Presses that crackle ("elect") and change nothing: on an exploded jellyfish, and on
// the rim of a touch area outside the square around the centre.
TEST_F(Game12Test, PressesThatOnlyCrackle) {
  auto g = start(run(1));
  ASSERT_TRUE(g);
  ViewPtr one = numbered(*g, 1);
  tap(*one);
  ASSERT_EQ(g->nbObj, 2);
  tap(*one);
  EXPECT_EQ(g->nbObj, 2);
  EXPECT_FALSE(g->finished());
  EXPECT_EQ(audio.count("elect"), 2);

  ViewPtr two = numbered(*g, 2);
  Rect zone = two->getChildByName("zone")->getBounds(g->meds.ptr().get());
  double below = zone.bottom() - 2 - two->y;  // inside the touch area, near its bottom
  ASSERT_GT(below, g->cibleW) << "the art leaves no rim outside the square";
  tap(*two, 0, below);
  EXPECT_EQ(audio.count("elect"), 3);
  EXPECT_EQ(two->currentLabel(), "1");
  EXPECT_EQ(g->nbObj, 2);
  // Just inside the square counts.
  tap(*two, 0, g->cibleW - 2);
  EXPECT_EQ(two->currentLabel(), "explose");
  EXPECT_EQ(g->nbObj, 3);
  // Open water is no jellyfish: silence.
  click(480, 630);
  EXPECT_EQ(audio.count("elect"), 4);
}

TEST_F(Game12Test, PressesCountOnlyDuringPlayAndNotWhilePaused) {
  drawLayout(1);
  auto g = make<game12>(12, run(1));
  ASSERT_TRUE(g);
  tick();
  ViewPtr one = numbered(*g, 1);
  tap(*one);  // the ready animation is still on
  EXPECT_EQ(one->currentLabel(), "1");
  waitForPlay(*g);
  host->Game.paused = true;
  tap(*one);
  EXPECT_EQ(one->currentLabel(), "1");
  EXPECT_EQ(audio.count("elect"), 0);
  host->Game.paused = false;
  tap(*one);
  EXPECT_EQ(one->currentLabel(), "explose");
  EXPECT_EQ(g->nbObj, 2);
}

TEST_F(Game12Test, ScoreFromTheTimeLeftAtTheLastNumber) {
  struct Row {
    Setting setting;
    double lastTouchMs;
    double points;
  };
  const Row rows[] = {
      {run(1), 2000, 80},           // 30 + 3000 / 60: level 1 is reckoned against 5 s
      {run(1), 6000, 30},           // past 5 s: nothing left, though the bar shows 4 s
      {run(2), 3000, 197},          // 30 + 5000 / 60 x 2 = 196.67
      {training(2, 1), 3000, 197},  // the level played decides
      {run(3), 1000, 230},          // 30 + 4000 / 60 x 3
      {run(99), 1000, 8280},        // 30 + 5000 / 60 x 99, on its 6 s whatever the steps
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", last touch after " + std::to_string(row.lastTouchMs));
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    tapInOrder(*g, 1, g->nbCible - 1);
    runUntilJustBefore(row.lastTouchMs);
    tap(*numbered(*g, g->nbCible));
    ASSERT_TRUE(g->finished());
    EXPECT_EQ(host->score, 0);
    tick(21);  // 700 ms
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

TEST_F(Game12Test, CountdownAtZeroLoses) {
  struct Row {
    int level;
    double stepMs;
  };
  const Row rows[] = {{3, 1000}, {7, 1000 / 1.07}, {99, 1000 / 1.99}};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    auto g = start(run(row.level));
    ASSERT_TRUE(g);
    tap(*numbered(*g, 1));
    double steps = g->TimeTotal;
    runPast(row.stepMs * (steps - 1));
    EXPECT_EQ(g->Time, 1);
    EXPECT_FALSE(g->finished());
    runPast(row.stepMs * steps);
    EXPECT_EQ(g->Time, 0);
    EXPECT_EQ(g->find("barre.jauge")->scaleX, 0);
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->find("barre")->isPlaying());
    tap(*numbered(*g, 2));  // too late
    EXPECT_EQ(g->nbObj, 2);
    EXPECT_EQ(audio.count("elect"), 1);
    runPast(row.stepMs * steps + 700);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(host->score, 0);
    audio.sounds.clear();
    g->removeFromParent();
  }
}

}  // namespace
}  // namespace oz::games
