// Micro-game 31, remember where it was, on its real art.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "games/flipcard.h"
#include "games/game31.h"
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

constexpr double kTick = 1000.0 / 30;

class Game31Test : public GameTest {
 protected:
  std::shared_ptr<game31> g;
  double t0 = 0;  // clock at the start of play

  void start(const Setting& s, uint64_t seed = 1) {
    stage->random().reseed(seed);
    g = make<game31>(31, s);
    ASSERT_TRUE(g);
    waitForPlay(*g);
    t0 = g->timerStart;
  }
  void stop() {
    g->removeFromParent();
    g.reset();
    audio.sounds.clear();
  }
  View& card(int i) { return *g->cards[i]; }
  View& target() { return *g->c0; }
  int targetPicture() { return flipcard::picture(target()); }
  // The cards carrying the target's picture, and the others.
  std::vector<int> matching(bool same = true) {
    std::vector<int> out;
    for (int i = 0; i < game31::kCards; ++i)
      if ((flipcard::picture(card(i)) == targetPicture()) == same) out.push_back(i);
    return out;
  }
  void press(View& v) {
    input(InputEvent::Down, v.x, v.y);
    input(InputEvent::Up, v.x, v.y);
    tick();
  }
  void press(int i) { press(card(i)); }
  void tickUntil(const std::function<bool()>& done, int limit = 900) {
    for (int n = 0; n < limit && !done(); ++n) tick();
    ASSERT_TRUE(done()) << "never happened";
  }
  void toChoice() {
    tickUntil([&] { return g->choiceOpen(); });
  }
  // Starts play with a deal for which `want` holds.
  void startWith(const Setting& s, const std::function<bool()>& want) {
    for (uint64_t seed = 1; seed < 200; ++seed) {
      start(s, seed);
      if (want()) return;
      stop();
    }
    FAIL() << "no seed gives that deal";
  }
};

TEST_F(Game31Test, LevelTable) {
  struct Row {
    Setting setting;
    double TimeTotal, pasTime;
    int tab;
    double seconde;
  };
  const Row rows[] = {
      {run(1), 16, 1000, 4, 1000},        {run(2), 11, 900, 5, 1000}, {run(3), 7, 800, 5, 1000},
      {run(4), 6, 600, 6, 1000},          {run(5), 6, 400, 7, 1000},  {run(6), 6, 400, 8, 1000},
      {run(7), 6, 374, 8, 935},           {run(50), 6, 267, 8, 667},  {run(99), 6, 201, 8, 503},
      {training(2, 6), 11, 900, 5, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto game = make<game31>(31, row.setting);
    ASSERT_TRUE(game);
    tick();
    EXPECT_EQ(game->TimeTotal, row.TimeTotal);
    EXPECT_EQ(game->Time, row.TimeTotal);
    EXPECT_EQ(game->pasTime, row.pasTime);
    EXPECT_EQ(game->tab, row.tab);
    EXPECT_EQ(game->seconde, row.seconde);
    EXPECT_EQ(game->bar.jauge->scaleX, 1);
    game->removeFromParent();
  }
}

// Each of the four draws its own picture among 1 to tab, so two may match; the target
// always carries one of theirs, and lies face down until the four are back.
TEST_F(Game31Test, TheDealDrawsAmongTheLevelsPicturesAndTheTargetIsOneOfThem) {
  for (int level : {1, 2, 6}) {
    SCOPED_TRACE(level);
    std::set<int> seen;
    bool twice = false;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      start(run(level), seed);
      std::set<int> deal;
      for (int i = 0; i < game31::kCards; ++i) {
        int k = flipcard::picture(card(i));
        EXPECT_GE(k, 1);
        EXPECT_LE(k, g->tab);
        twice |= !deal.insert(k).second;
        EXPECT_TRUE(card(i).isPlaying());
      }
      seen.insert(deal.begin(), deal.end());
      EXPECT_FALSE(matching().empty());
      EXPECT_EQ(target().currentFrame(), 1);
      EXPECT_FALSE(target().isPlaying());
      EXPECT_FALSE(flipcard::img(target()).visible);
      stop();
    }
    EXPECT_EQ(static_cast<int>(seen.size()), level == 1 ? 4 : level == 2 ? 5 : 8);
    EXPECT_TRUE(twice);
  }
}

// The four show their pictures until the hiding step, pasTime after the start of play
// (the turn up included); a hiding step that comes before they are face up sends them
// straight into the turn back. Once c1 is back, the target turns up and the choice opens.
TEST_F(Game31Test, TheFourHideAfterPasTimeAndTheChoiceOpensWhenTheyAreBack) {
  struct Row {
    int level;
    int hideTick;  // first tick whose clock is at or past pasTime
    bool faceUpFirst;
  };
  const Row rows[] = {{1, 30, true}, {5, 12, true}, {7, 12, true}, {99, 7, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    start(run(row.level));
    bool reachedFaceUp = false;
    int ticks = 0;
    while (audio.count("flip") == 0 && ticks < 100) {
      tick();
      ++ticks;
      reachedFaceUp |= card(0).currentFrame() == flipcard::kFaceUp;
      if (audio.count("flip") == 0 && card(0).currentFrame() == flipcard::kFaceUp) {
        EXPECT_FALSE(card(0).isPlaying()) << "halts face up";
      }
    }
    EXPECT_EQ(ticks, row.hideTick);
    EXPECT_EQ(reachedFaceUp, row.faceUpFirst);
    for (int i = 0; i < game31::kCards; ++i) {
      EXPECT_GE(card(i).currentFrame(), flipcard::kHideFrame);
      EXPECT_TRUE(card(i).isPlaying());
    }
    EXPECT_FALSE(g->choiceOpen());
    EXPECT_FALSE(g->bar.running());

    toChoice();
    EXPECT_EQ(audio.count("flip"), 2);
    EXPECT_DOUBLE_EQ(g->timerStart, stage->timeMs() - kTick);
    tick();
    for (int i = 0; i < game31::kCards; ++i) {
      EXPECT_EQ(card(i).currentFrame(), 1);
      EXPECT_FALSE(card(i).isPlaying());
      EXPECT_FALSE(flipcard::img(card(i)).visible);
      EXPECT_TRUE(card(i).useHandCursor);
    }
    EXPECT_TRUE(g->bar.running());
    tickUntil([&] { return target().currentFrame() == flipcard::kFaceUp; });
    tick(5);
    EXPECT_EQ(target().currentFrame(), flipcard::kFaceUp);
    EXPECT_FALSE(target().isPlaying());
    EXPECT_TRUE(flipcard::img(target()).visible);
    stop();
  }
}

TEST_F(Game31Test, PressesBeforeTheChoiceOpensDoNothing) {
  start(run(1));
  auto pressAll = [&] {
    for (int i = 0; i < game31::kCards; ++i) press(i);
  };
  pressAll();  // turning up
  tickUntil([&] { return card(0).currentFrame() == flipcard::kFaceUp; });
  pressAll();  // face up
  tickUntil([&] { return audio.count("flip") == 1; });
  pressAll();  // turning back
  EXPECT_FALSE(g->choiceOpen());
  EXPECT_FALSE(g->finished());
  EXPECT_EQ(audio.count("flip"), 1);
  press(target());  // nor does the target ever take a press
  toChoice();
  tick();
  press(target());
  EXPECT_FALSE(g->finished());
}

// Either card carrying the target's picture wins: it turns up, and the target flies onto
// it in 0.5 s and lands on top.
TEST_F(Game31Test, PressingACardWithTheTargetsPictureWins) {
  for (int which : {0, 1}) {
    SCOPED_TRACE(which);
    startWith(run(2), [&] { return matching().size() == 2; });
    toChoice();
    tick(5);
    int i = matching()[static_cast<size_t>(which)];
    press(i);
    EXPECT_TRUE(g->finished());
    EXPECT_EQ(audio.count("flip"), 3);
    EXPECT_EQ(audio.count("flipwin"), 1);
    EXPECT_TRUE(card(i).isPlaying());
    EXPECT_FALSE(g->bar.running());
    for (int k = 0; k < game31::kCards; ++k) EXPECT_FALSE(card(k).useHandCursor);
    tick(15);
    EXPECT_EQ(card(i).currentFrame(), flipcard::kFaceUp);
    EXPECT_FALSE(card(i).isPlaying());
    EXPECT_NEAR(target().x, card(i).x, 1e-9);
    EXPECT_NEAR(target().y, card(i).y, 1e-9);
    EXPECT_NEAR(target().scaleX, card(i).scaleX, 1e-9);
    EXPECT_NEAR(target().scaleY, card(i).scaleY, 1e-9);
    EXPECT_GT(g->childIndex(&target()), g->childIndex(&card(i))) << "the target lands on top";
    tick(6);
    EXPECT_EQ(g->currentLabel(), "ok");
    stop();
  }
}

TEST_F(Game31Test, PressingAnotherPictureLosesAtOnceWithNoSecondTry) {
  startWith(run(3), [&] { return matching().size() == 1; });
  double home = target().x;
  toChoice();
  int wrong = matching(false)[0];
  press(wrong);
  EXPECT_TRUE(g->finished());
  EXPECT_EQ(audio.count("flipwin"), 0);
  EXPECT_TRUE(card(wrong).isPlaying());  // it turns up to show what it was
  press(matching()[0]);                  // no second try
  EXPECT_EQ(audio.count("flip"), 3);
  EXPECT_EQ(audio.count("flipwin"), 0);
  tick(21);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
  EXPECT_EQ(target().x, home);
  EXPECT_EQ(card(matching()[0]).currentFrame(), 1);
}

// Doing nothing loses when the countdown, started with the choice, reaches zero.
TEST_F(Game31Test, TheCountdownRunsOutToALoss) {
  struct Row {
    int level;
    int steps;
    double seconde;
  };
  const Row rows[] = {{1, 16, 1000}, {3, 7, 1000}, {99, 6, 503}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    start(run(row.level));
    toChoice();
    double opened = g->timerStart;
    tickUntil([&] { return g->Time == row.steps - 1; });
    EXPECT_DOUBLE_EQ(g->bar.jauge->scaleX, (row.steps - 1.0) / row.steps);
    tickUntil([&] { return g->finished(); });
    double at = stage->timeMs() - kTick;
    EXPECT_GE(at - opened, row.steps * row.seconde - 1e-6);
    EXPECT_LT(at - opened, row.steps * (row.seconde + kTick));
    EXPECT_EQ(g->Time, 0);
    EXPECT_EQ(g->bar.jauge->scaleX, 0);
    EXPECT_FALSE(card(0).useHandCursor);
    press(matching()[0]);  // too late
    EXPECT_EQ(audio.count("flipwin"), 0);
    tick(21);
    EXPECT_EQ(g->currentLabel(), "lose");
    stop();
  }
}

// 50 points, and a tenth of the ms left of the reference time per level: the reference
// is TimeTotal seconds, but 8 s at level 1. The level played decides, in training too.
TEST_F(Game31Test, AWinScores50PlusTheTimeLeftTimesTheLevel) {
  struct Row {
    Setting setting;
    int waitTicks;  // from the choice opening to the press
    double points;
  };
  const Row rows[] = {
      {run(1), 24, 50 + 72},           // 8000 - 800 ms left
      {run(1), 238, 50 + 1},           // 8000 - 7933.33 ms: 0.67 rounds up
      {run(1), 270, 50},               // past 8 s, still in the countdown
      {run(3), 30, 50 + 180},          // (7000 - 1000) / 100 × 3
      {training(4, 1), 45, 50 + 180},  // (6000 - 1500) / 100 × 4
      {run(10), 15, 50 + 550},         // (6000 - 500) / 100 × 10
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode + ", " +
                 std::to_string(row.waitTicks));
    start(row.setting);
    toChoice();
    // the press lands in the tick after `waitTicks` more
    tick(row.waitTicks - 1);
    press(matching()[0]);
    ASSERT_TRUE(g->finished());
    tick(21);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    stop();
  }
}

// The pause holds the countdown only: a press is taken while paused.
TEST_F(Game31Test, PauseStopsTheCountdownButNotThePress) {
  start(run(3));
  toChoice();
  host->Game.paused = true;
  tick(149);  // the press lands 5 s into a 7 s countdown
  EXPECT_EQ(g->Time, 7);
  EXPECT_FALSE(g->finished());
  press(matching()[0]);
  EXPECT_TRUE(g->finished());
  EXPECT_EQ(audio.count("flipwin"), 1);
  tick(21);
  EXPECT_EQ(g->currentLabel(), "ok");
  // the bonus counts the clock, paused or not: (7000 - 5000) / 100 × 3
  EXPECT_EQ(host->level_score, 50 + 60);
}

}  // namespace
}  // namespace oz::games
