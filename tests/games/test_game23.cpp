// Micro-game 23, pairs memory, on its real art.
#include <map>
#include <string>
#include <vector>

#include "games/flipcard.h"
#include "games/game23.h"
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

class Game23Test : public GameTest {
 protected:
  std::shared_ptr<game23> g;
  double t0 = 0;  // clock at the start of play

  void start(const Setting& s) {
    g = make<game23>(23, s);
    ASSERT_TRUE(g);
    waitForPlay(*g);
    t0 = g->timerStart;
  }
  static constexpr double kTick = 1000.0 / 30;

  View& card(int i) { return *g->cards[i]; }
  // The clock of the last tick run (timeMs() is the next one's).
  double lastTickMs() const { return stage->timeMs() - kTick; }
  // Runs every tick up to `ms` after the start of play, that one included.
  void runThrough(double ms) {
    while (stage->timeMs() <= t0 + ms + 1e-6) tick();
  }
  // The next tick comes `ms` after the start of play.
  void runBefore(double ms) {
    while (stage->timeMs() < t0 + ms - 1e-6) tick();
  }
  void press(int i) {
    input(InputEvent::Down, card(i).x, card(i).y);
    input(InputEvent::Up, card(i).x, card(i).y);
    tick();
  }
  // The two cards of each picture, by picture.
  std::map<int, std::vector<int>> pairs() {
    std::map<int, std::vector<int>> out;
    for (int i = 0; i < 8; ++i) out[g->tab[i]].push_back(i);
    return out;
  }
  // Two cards of different pictures.
  std::pair<int, int> wrongPair() {
    auto p = pairs();
    return {p[1][0], p[2][0]};
  }
  bool faceDownIdle(int i) { return card(i).currentFrame() == 1 && !card(i).isPlaying(); }
  bool haltedFaceUp(int i) { return card(i).currentFrame() == 12 && !card(i).isPlaying(); }
  void tickUntil(const std::function<bool()>& done, int limit = 120) {
    for (int n = 0; n < limit && !done(); ++n) tick();
    ASSERT_TRUE(done()) << "never happened";
  }
  // Finds pictures 1 to `n` in turn, each pair pressed together.
  void findPairs(int n) {
    auto p = pairs();
    for (int k = 1; k <= n; ++k) {
      press(p[k][0]);
      press(p[k][1]);
      tickUntil([&] { return g->nbPair == k; });
    }
  }
};

TEST_F(Game23Test, LevelTable) {
  struct Row {
    Setting setting;
    double TimeTotal, seconde;
  };
  const Row rows[] = {
      {run(1), 30, 1000},         {run(2), 26, 1000},         {run(3), 22, 1000},
      {run(4), 18, 1000},         {run(5), 17, 1000},         {run(6), 16, 1000},
      {run(7), 16, 1000 / 1.07},  {run(10), 16, 1000 / 1.1},  // 909.09 ms
      {run(99), 16, 1000 / 1.99}, {training(4, 1), 18, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto game = make<game23>(23, row.setting);
    ASSERT_TRUE(game);
    tick();
    EXPECT_EQ(game->TimeTotal, row.TimeTotal);
    EXPECT_EQ(game->Time, row.TimeTotal);
    EXPECT_DOUBLE_EQ(game->seconde, row.seconde);
    EXPECT_EQ(game->find("barre.jauge")->scaleX, 1);
    EXPECT_EQ(game->max, 8);
    EXPECT_EQ(game->nbClic, 0);
    EXPECT_EQ(game->nbPair, 0);
    EXPECT_TRUE(game->tab.empty());
    game->removeFromParent();
  }
}

TEST_F(Game23Test, DealsFourPairsOnTheRealCards) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    stage->random().reseed(seed);
    start(run(1));
    ASSERT_EQ(g->tab.size(), 8u);
    for (auto& [k, cards] : pairs()) EXPECT_EQ(cards.size(), 2u) << "picture " << k;
    EXPECT_EQ(pairs().size(), 4u);
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(dynamic_cast<FlipCard*>(&card(i)));
      EXPECT_EQ(game23::id(card(i)), g->tab[i]);
      EXPECT_EQ(game23::idx(card(i)), i);
      EXPECT_EQ(flipcard::picture(card(i)), g->tab[i]);
      EXPECT_TRUE(card(i).useHandCursor);
      EXPECT_TRUE(faceDownIdle(i));
    }
    g->removeFromParent();
  }
}

TEST_F(Game23Test, AWrongPairTurnsBackAndNoThirdCardTurnsMeanwhile) {
  start(run(1));
  auto [a, b] = wrongPair();
  int third = pairs()[3][0];
  press(a);
  press(b);
  EXPECT_EQ(g->nbClic, 2);
  EXPECT_EQ(audio.count("flip"), 2);
  press(third);  // while both turn up
  EXPECT_EQ(audio.count("flip"), 3);
  EXPECT_TRUE(faceDownIdle(third));
  // Face up, then straight back: the pair stays open while they turn.
  tickUntil([&] { return card(a).currentFrame() > 12; });
  press(third);
  EXPECT_EQ(audio.count("flip"), 4);
  EXPECT_TRUE(faceDownIdle(third));
  EXPECT_EQ(g->nbClic, 2);
  tickUntil([&] { return g->nbClic == 0; });
  EXPECT_TRUE(faceDownIdle(a));
  EXPECT_TRUE(faceDownIdle(b));
  EXPECT_FALSE(flipcard::img(card(a)).visible);
  EXPECT_EQ(g->nbPair, 0);
  EXPECT_EQ(audio.count("flipwin"), 0);
  // Pressable again.
  press(a);
  EXPECT_EQ(g->nbClic, 1);
  EXPECT_TRUE(card(a).isPlaying());
}

TEST_F(Game23Test, PressesOnTurningFaceUpAndFoundCards) {
  start(run(1));
  auto p = pairs();
  press(p[1][0]);
  press(p[1][0]);  // turning: a flip sound, nothing else
  EXPECT_EQ(g->nbClic, 1);
  tickUntil([&] { return haltedFaceUp(p[1][0]); });
  press(p[1][0]);  // face up
  EXPECT_EQ(g->nbClic, 1);
  EXPECT_EQ(audio.count("flip"), 3);
  EXPECT_EQ(g->tabPair, std::vector<View*>{&card(p[1][0])});
  press(p[1][1]);
  tickUntil([&] { return haltedFaceUp(p[1][1]); });
  EXPECT_EQ(g->nbPair, 1);
  EXPECT_EQ(audio.count("flipwin"), 1);
  EXPECT_EQ(g->nbClic, 0);
  long flips = audio.count("flip");
  press(p[1][0]);  // found: no sound at all
  press(p[1][1]);
  EXPECT_EQ(audio.count("flip"), flips);
  EXPECT_FALSE(card(p[1][0]).useHandCursor);
  tick(60);
  EXPECT_TRUE(haltedFaceUp(p[1][0]));
  EXPECT_TRUE(haltedFaceUp(p[1][1]));
}

TEST_F(Game23Test, AQuickPairIsFoundWhenTheFirstIsFaceUpAndTheSecondStaysUp) {
  start(run(1));
  auto p = pairs();
  press(p[4][0]);
  tick(4);
  press(p[4][1]);
  tickUntil([&] { return card(p[4][0]).currentFrame() == 12; });
  EXPECT_EQ(g->nbPair, 1);
  EXPECT_EQ(audio.count("flipwin"), 1);
  EXPECT_LT(card(p[4][1]).currentFrame(), 12);
  EXPECT_TRUE(card(p[4][1]).isPlaying());
  tick(30);
  EXPECT_TRUE(haltedFaceUp(p[4][1]));
  EXPECT_EQ(g->nbPair, 1);
  EXPECT_EQ(audio.count("flipwin"), 1);
}

// A wrong pair pressed one after the other: compared when the first is face up, sent
// back, and the second turns back straight from its own face-up frame.
TEST_F(Game23Test, AQuickWrongPairTurnsBothBack) {
  start(run(1));
  auto [a, b] = wrongPair();
  press(a);
  tick(5);
  press(b);
  tickUntil([&] { return card(b).currentFrame() == 13; });
  EXPECT_TRUE(card(a).isPlaying());
  tickUntil([&] { return g->nbClic == 0; });
  EXPECT_TRUE(faceDownIdle(a));
  EXPECT_TRUE(faceDownIdle(b));
}

TEST_F(Game23Test, ScoreFromTheTimeLeftWhenTheFourthPairIsFound) {
  struct Row {
    Setting setting;
    double foundAtMs;
    double points;
  };
  const Row rows[] = {
      {run(1), 4000, 150},          // 50 + 6000 / 60: level 1 is reckoned against 10 s
      {run(1), 10000, 50},          // nothing left
      {run(1), 14000, 50},          // never below 50
      {run(2), 6000, 717},          // 50 + 20000 / 60 x 2 = 716.67
      {training(3, 1), 5000, 900},  // 50 + 17000 / 60 x 3
      {run(6), 15000, 150},         // one step left: 50 + 1000 / 60 x 6
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", found at " + std::to_string(row.foundAtMs));
    start(row.setting);
    findPairs(3);
    auto last = pairs()[4];
    // A card pressed in a tick is face up ten ticks later.
    runBefore(row.foundAtMs - 10 * kTick);
    press(last[0]);
    press(last[1]);
    tickUntil([&] { return g->finished(); });
    EXPECT_NEAR(lastTickMs(), t0 + row.foundAtMs, 1e-6);
    EXPECT_EQ(g->nbPair, 4);
    EXPECT_FALSE(g->game_play);
    EXPECT_FALSE(g->bar.running());
    tick(21);  // 700 ms
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

TEST_F(Game23Test, TheFourthPairWinsAtOnceAndTheCardsCelebrate) {
  start(run(3));
  findPairs(4);
  EXPECT_TRUE(g->finished());
  EXPECT_GT(g->Time, 15);
  tick(9);  // 0.3 s: grown by half
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(card(i).scaleX, 1.5, 1e-9);
  tick(15);  // and back
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(card(i).scaleX, 1, 1e-9);
    EXPECT_NEAR(card(i).scaleY, 1, 1e-9);
    EXPECT_TRUE(haltedFaceUp(i));
  }
}

// Play ends while the second card of the last pair is still turning up: found, it stays
// face up instead of turning back during the celebration.
TEST_F(Game23Test, TheLastFoundCardStaysFaceUpAfterTheWin) {
  start(run(1));
  findPairs(3);
  auto last = pairs()[4];
  press(last[0]);
  tick(3);
  press(last[1]);
  tickUntil([&] { return g->finished(); });
  EXPECT_TRUE(card(last[1]).isPlaying());
  tick(40);
  EXPECT_TRUE(haltedFaceUp(last[1]));
  EXPECT_TRUE(flipcard::img(card(last[1])).visible);
}

TEST_F(Game23Test, TheCountdownRunningOutIsTheOnlyWayToLose) {
  start(run(5));  // 17 steps
  auto [a, b] = wrongPair();
  for (int n = 0; n < 3; ++n) {
    press(a);
    press(b);
    tickUntil([&] { return g->nbClic == 0; });
  }
  EXPECT_FALSE(g->finished());
  runThrough(16000);
  EXPECT_EQ(g->Time, 1);
  EXPECT_DOUBLE_EQ(g->find("barre.jauge")->scaleX, 1.0 / 17);
  runBefore(17000);
  EXPECT_FALSE(g->finished());
  tick();
  EXPECT_EQ(g->Time, 0);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->game_play);
  press(a);
  EXPECT_TRUE(faceDownIdle(a));
  tick(21);  // 0.7 s: every card shrunk away
  for (int i = 0; i < 8; ++i) EXPECT_EQ(card(i).scaleX, 0);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
}

// Pause holds the player's presses and the countdown, never the cards' own rules: a
// pair shown when the pause comes is still judged, and a wrong one turns back.
TEST_F(Game23Test, PauseHoldsInputAndCountdownButTheCardsFinishTheirTurns) {
  start(run(2));
  auto p = pairs();
  auto [a, b] = wrongPair();
  press(a);
  press(b);
  host->Game.paused = true;
  double time = g->Time;
  tick(90);
  EXPECT_EQ(g->Time, time);
  EXPECT_TRUE(faceDownIdle(a));
  EXPECT_TRUE(faceDownIdle(b));
  EXPECT_EQ(g->nbClic, 0);
  long flips = audio.count("flip");
  press(a);
  EXPECT_EQ(audio.count("flip"), flips);
  EXPECT_TRUE(faceDownIdle(a));

  host->Game.paused = false;
  press(p[3][0]);
  press(p[3][1]);
  host->Game.paused = true;
  tick(30);
  EXPECT_EQ(g->nbPair, 1);
  EXPECT_TRUE(haltedFaceUp(p[3][0]));
  EXPECT_TRUE(haltedFaceUp(p[3][1]));
  EXPECT_EQ(g->Time, time);

  host->Game.paused = false;
  press(a);
  EXPECT_EQ(g->nbClic, 1);
  tick(30);
  EXPECT_LT(g->Time, time);
}

}  // namespace
}  // namespace oz::games
