// Micro-game 7, swim against the current.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/text.h"
#include "games/game7.h"
#include "harness.h"
#include "host/format.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level, const char* os = "WEB") {
  return Setting{level, "challenge", 1, os};
}
Setting training(int levelTrain, int level, const char* os = "WEB") {
  return Setting{level, "training", levelTrain, os};
}

std::string describe(const Setting& s) {
  return "level " + std::to_string(s.level) + ", " + s.Mode + " " + std::to_string(s.levelTrain) +
         ", " + s.OS;
}

class Game7Test : public GameTest {
 protected:
  double t0 = 0;  // clock of the tick that started play

  std::shared_ptr<game7> start(const Setting& s) {
    auto g = make<game7>(7, s);
    if (!g) return g;
    waitForPlay(*g);
    t0 = stage->timeMs() - 1000.0 / 30;  // the stage's clock reads the next tick's
    return g;
  }
  void stroke() { click(480, 400); }
  // The next tick comes exactly `ms` after the start of play.
  void runUntilJustBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
  // Ticks until `done` holds, at most `limit` ticks; the number of ticks run, or -1.
  template <class F>
  int until(F done, int limit) {
    for (int n = 1; n <= limit; ++n) {
      tick();
      if (done()) return n;
    }
    return -1;
  }
  // The floating points label, or null.
  static ViewPtr pointsLabel(const game7& g) {
    for (auto& c : g.children())
      if (c->find("pts")) return c;
    return nullptr;
  }
  static std::string textOf(const ViewPtr& v) {
    auto* t = dynamic_cast<TextField*>(v.get());
    return t ? t->text() : "?";
  }
};

TEST_F(Game7Test, LevelTable) {
  struct Row {
    Setting setting;
    double force, power, forcewind, TimeTotal, cheat;
    double stroke;  // units a stroke moves him
  };
  const Row rows[] = {
      {run(1), 2, 8, 4.4, 7, 1, 16},
      {run(1, "IOS"), 2.4, 8, 4.4, 7, 1.2, 19.2},  // the touch builds' stroke, not their current
      {run(2), 2, 7, 4.4, 7, 1, 14},
      {run(3, "AND"), 3.6, 4.5, 5.6, 7, 1.2, 16.2},
      {run(4), 3, 4, 5.7, 7, 1, 12},
      {run(5), 4, 4, 6.8, 8, 1, 16},
      {run(6, "IOS"), 4.8, 3.8, 6.9, 8, 1.2, 18.24},
      {run(7, "IOS"), 6, 3.7, 7.49, 8, 1.2, 22.2},  // 7 x 1.07
      {run(7), 5, 3.7, 7.49, 8, 1, 18.5},
      {run(99), 5, 3.7, 13.93, 8, 1, 18.5},
      // Training plays levelTrain, whatever the run level.
      {training(7, 1, "AND"), 6, 3.7, 7.49, 8, 1.2, 22.2},
      {training(1, 7), 2, 8, 4.4, 7, 1, 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(describe(row.setting));
    auto g = make<game7>(7, row.setting);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->force, row.force, 1e-9);
    EXPECT_EQ(g->power, row.power);
    EXPECT_NEAR(g->forcewind, row.forcewind, 1e-9);
    EXPECT_NEAR(g->force * g->power, row.stroke, 1e-9);
    EXPECT_EQ(g->TimeTotal, row.TimeTotal);
    EXPECT_EQ(g->Time, row.TimeTotal);
    EXPECT_EQ(g->cheat, row.cheat);
    EXPECT_EQ(g->find("barre.jauge")->scaleX, 1);
    EXPECT_FALSE(g->lose_mc->visible);
    EXPECT_TRUE(g->bigfish->visible);
    EXPECT_FALSE(g->game_play);
    g->removeFromParent();
  }
}

// Each tick the current pulls him forcewind units left; a stroke in the same tick pushes
// him force x power units right, never past x = 940.
TEST_F(Game7Test, StrokesAgainstTheCurrent) {
  struct Row {
    Setting setting;
    double stroke, pull;
  };
  const Row rows[] = {
      {run(1, "IOS"), 19.2, 4.4},
      {run(1), 16, 4.4},
      {run(7, "AND"), 22.2, 7.49},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(describe(row.setting));
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    double x = g->perso->x;
    EXPECT_LT(x, 940);
    tick();
    EXPECT_NEAR(g->perso->x, x - row.pull, 1e-9);
    x = g->perso->x;
    stroke();
    EXPECT_NEAR(g->perso->x, x + row.stroke - row.pull, 1e-9);
    // Strokes on every tick pile up at the right edge and no farther.
    for (int i = 0; i < 20; ++i) stroke();
    EXPECT_NEAR(g->perso->x, 940 - row.pull, 1e-9);
    g->removeFromParent();
  }
}

TEST_F(Game7Test, NothingMovesBeforePlayOrWhilePaused) {
  auto g = make<game7>(7, run(1));
  ASSERT_TRUE(g);
  tick();
  double x = g->perso->x;
  stroke();  // the ready animation is still on
  EXPECT_EQ(g->perso->x, x);
  waitForPlay(*g);
  x = g->perso->x;

  host->Game.paused = true;
  stroke();
  tick(90);
  EXPECT_EQ(g->perso->x, x);
  EXPECT_EQ(g->Time, 7);  // the countdown stands still too
  host->Game.paused = false;
  tick();
  EXPECT_NEAR(g->perso->x, x - 4.4, 1e-9);
  EXPECT_EQ(g->Time, 7);
}

// Doing nothing always loses: from where he starts, the current brings him to the fish
// before the countdown ends, at every level and on every build.
TEST_F(Game7Test, DoingNothingIsEatenBeforeTheEnd) {
  for (const char* os : {"WEB", "IOS"}) {
    for (int level : {1, 2, 3, 5, 7, 20, 99}) {
      SCOPED_TRACE(describe(run(level, os)));
      auto g = start(run(level, os));
      ASSERT_TRUE(g);
      int ticks = until([&] { return g->lose_mc->visible; }, 400);
      EXPECT_GT(ticks, 0) << "never caught";
      EXPECT_LT(ticks * 1000.0 / 30, g->TimeTotal * 1000) << "the countdown ended first";
      EXPECT_GT(g->Time, 0);
      g->removeFromParent();
    }
  }
}

// A steady eight strokes a second, a quick finger's pace, escapes at every level up to 20
// on the mouse rules, the hardest ones.
TEST_F(Game7Test, AQuickFingerEscapesUpToLevel20) {
  for (int level : {1, 3, 4, 6, 7, 10, 20}) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto g = start(run(level));
    ASSERT_TRUE(g);
    static const int kGaps[] = {3, 4, 4, 4, 3, 4, 4, 4};  // 8 in 30 ticks
    for (int i = 0; !g->finished() && !g->lose_mc->visible && i < 400; ++i) {
      stroke();
      tick(kGaps[i % 8] - 1);
    }
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->lose_mc->visible);
    EXPECT_GE(g->perso->x, 50);
    g->removeFromParent();
  }
}

TEST_F(Game7Test, EscapingScoresHisPlaceInFifthsTimesTheLevel) {
  struct Row {
    Setting setting;
    double x;  // where he is when the countdown ends
    double points;
  };
  const Row rows[] = {
      {run(3), 512.5, 309},         // 102.5 rounds up to 103, x 3
      {run(3), 512.4, 306},         // 102.48 rounds down to 102
      {run(1), 940, 188},           // the rightmost place
      {run(20, "IOS"), 940, 3760},  // 188 x 20
      {training(2, 9), 52, 20},     // 10.4 rounds to 10, x the level played
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(describe(row.setting) + ", x " + std::to_string(row.x));
    audio.sounds.clear();
    auto g = start(row.setting);
    ASSERT_TRUE(g);
    // Kept out of reach until the last countdown step, which comes before the current
    // in its tick.
    while (stage->timeMs() < t0 + g->TimeTotal * 1000 - 1e-6) {
      g->perso->x = 900;
      tick();
    }
    EXPECT_EQ(g->Time, 1);
    EXPECT_FALSE(g->finished());
    g->perso->x = row.x;
    tick();
    EXPECT_EQ(g->Time, 0);
    EXPECT_EQ(g->find("barre.jauge")->scaleX, 0);
    ASSERT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->bar.running());
    EXPECT_TRUE(g->find("barre")->isPlaying()) << "only the fish stops the bar's animation";
    ViewPtr label = pointsLabel(*g);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->x, row.x);
    EXPECT_EQ(label->y, g->perso->y);
    EXPECT_EQ(textOf(label->find("pts")), "+" + std::to_string(static_cast<int>(row.points)));
    // Neither the current nor strokes move him any more.
    stroke();
    tick(5);
    EXPECT_EQ(g->perso->x, row.x);
    EXPECT_EQ(host->score, 0);
    runUntilJustBefore(g->TimeTotal * 1000 + 700);
    EXPECT_NE(g->currentLabel(), "ok");
    tick();
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    EXPECT_EQ(audio.count("burp"), 0);
    EXPECT_FALSE(g->lose_mc->visible);
    g->removeFromParent();
  }
}

// Caught: no result delay, the fish eats him at once and its 42nd frame shows "lose",
// with the burp at its 29th; pausing does not hold the meal up.
TEST_F(Game7Test, CaughtByTheFish) {
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused during the meal" : "unpaused");
    audio.sounds.clear();
    auto g = start(run(2));
    ASSERT_TRUE(g);
    // Just out of reach after the next pull, then within it.
    g->perso->x = 50.001 + g->forcewind;
    tick();
    EXPECT_FALSE(g->lose_mc->visible);
    EXPECT_GE(g->perso->x, 50);
    tick();
    EXPECT_LT(g->perso->x, 50);
    ASSERT_TRUE(g->lose_mc->visible);
    EXPECT_EQ(g->lose_mc->currentFrame(), 2);
    EXPECT_TRUE(g->lose_mc->isPlaying());
    EXPECT_FALSE(g->bigfish->visible);
    EXPECT_FALSE(g->perso->visible);
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->bar.running());
    EXPECT_FALSE(g->find("barre")->isPlaying());
    double x = g->perso->x, time = g->Time;
    if (pause) host->Game.paused = true;
    stroke();
    tick(26);  // frame 29
    EXPECT_EQ(g->lose_mc->currentFrame(), 29);
    EXPECT_EQ(audio.count("burp"), 1);
    tick(12);  // frame 41
    EXPECT_NE(g->currentLabel(), "lose");
    tick();
    EXPECT_EQ(g->lose_mc->currentFrame(), 42);
    EXPECT_EQ(g->currentLabel(), "lose");
    tick(60);
    EXPECT_EQ(g->lose_mc->currentFrame(), 42);
    EXPECT_FALSE(g->lose_mc->isPlaying());
    EXPECT_EQ(audio.count("burp"), 1);
    EXPECT_EQ(g->perso->x, x);  // no stroke or current after the catch
    EXPECT_EQ(g->Time, time);   // nor countdown
    EXPECT_FALSE(g->finished()) << "the loss needs no result delay";
    EXPECT_EQ(host->score, 0);
    EXPECT_EQ(host->life, 2);  // a run's loss overlay takes a life
    host->Game.paused = false;
    host->life = 3;
    g->removeFromParent();
  }
}

// The current's streaks start out of step, each on a frame from 5 to 20 drawn from the
// game's generator when it is first shown, and play on.
TEST_F(Game7Test, StreaksStartOutOfStep) {
  stage->random().reseed(77);
  Random probe(77);
  auto g = make<game7>(7, run(1));
  ASSERT_TRUE(g);
  std::vector<ViewPtr> vents;
  for (auto& c : g->children())
    if (c->name.rfind("vent", 0) == 0) vents.push_back(c);
  ASSERT_GE(vents.size(), 6u);
  std::vector<int> frames;
  for (const ViewPtr& v : vents) {
    int expected = static_cast<int>(host::roundHalfUp(5 + probe.next() * 15));
    EXPECT_EQ(v->currentFrame(), expected) << v->name;
    EXPECT_TRUE(v->isPlaying());
    frames.push_back(v->currentFrame());
  }
  EXPECT_NE(std::count(frames.begin(), frames.end(), frames[0]), static_cast<long>(frames.size()));
  // Past its last frame a streak loops from its first, with no new jump.
  ViewPtr v = vents[0];
  ASSERT_GT(until([&] { return v->currentFrame() == v->totalFrames(); }, 40), 0);
  tick();
  EXPECT_EQ(v->currentFrame(), 1);
  tick();
  EXPECT_EQ(v->currentFrame(), 2);
}

// Where the pieces sit: the swimmer whole on the stage at his start and at the rightmost
// place, in the fish's mouth when caught, and the tap area below the status strip.
TEST_F(Game7Test, ThePiecesFitTheStage) {
  auto g = make<game7>(7, run(1));
  ASSERT_TRUE(g);
  tick();
  for (double x : {g->perso->x, 940.0}) {
    g->perso->x = x;
    Rect r = g->perso->getBounds();
    EXPECT_GE(r.x, 20);
    EXPECT_LE(r.right(), 940.5) << "at x " << x;
    EXPECT_GT(r.y, 140);
  }
  Rect zone = g->zone->getBounds();
  EXPECT_LE(zone.x, 0);
  EXPECT_GE(zone.right(), 960);
  EXPECT_GE(zone.y, 75);
  EXPECT_GE(zone.bottom(), 640);
  // The fish's mouth spans the swimmer's row where it catches him.
  Rect fish = g->bigfish->getBounds();
  EXPECT_GT(fish.right(), 50);
  EXPECT_LT(fish.y, g->perso->y);
  EXPECT_GT(fish.bottom(), g->perso->y);
}

}  // namespace
}  // namespace oz::games
