// Micro-game 49, put the cards back in their places, on its real art.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "games/flipcard.h"
#include "games/game49.h"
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

class Game49Test : public GameTest {
 protected:
  std::shared_ptr<game49> g;
  double dealtAt = 0;  // clock of the deal

  void start(const Setting& s, uint64_t seed = 1) {
    stage->random().reseed(seed);
    g = make<game49>(49, s);
    ASSERT_TRUE(g);
    waitForPlay(*g);
  }
  // Plays through the show of the row to the deal, then until every card lies face up
  // on its spot.
  void startDealt(const Setting& s, uint64_t seed = 1) {
    start(s, seed);
    tickUntil([&] { return !g->watch->visible; }, 200);
    dealtAt = lastTickMs();
    tickUntil([&] { return allFaceUp(); });
  }
  View& card(int i) { return g->card(i); }
  View& slot(int i) { return g->slot(i); }
  View& spot(int i) { return *g->e[game49::emplacement(card(i)) - 1]; }
  double lastTickMs() const { return stage->timeMs() - kTick; }
  bool haltedFaceUp(int i) { return card(i).currentFrame() == 12 && !card(i).isPlaying(); }
  bool allFaceUp() {
    for (int i = 1; i <= g->maxCarte; ++i)
      if (!game49::canSee(card(i)) || !haltedFaceUp(i)) return false;
    return true;
  }
  void tickUntil(const std::function<bool()>& done, int limit = 120) {
    for (int n = 0; n < limit && !done(); ++n) tick();
    ASSERT_TRUE(done()) << "never happened";
  }
  // The next tick comes `ms` after the deal.
  void runBefore(double ms) {
    while (stage->timeMs() < dealtAt + ms - 1e-6) tick();
  }

  void grab(double x, double y) {
    input(InputEvent::Down, x, y);
    tick();
  }
  void grab(int i) { grab(card(i).x, card(i).y); }
  void moveTo(double x, double y) {
    input(InputEvent::Move, x, y);
    tick();
  }
  void drop() {
    Point p = stage->pointer();
    input(InputEvent::Up, p.x, p.y);
    tick();
  }
  // Grabs card i in its middle and drops it on slot j in one move.
  void bring(int i, int j) {
    grab(i);
    moveTo(slot(j).x, slot(j).y);
    drop();
  }
};

TEST_F(Game49Test, LevelTable) {
  struct Row {
    Setting setting;
    int maxCarte;
    double tempoDisplay, TimeTotal, seconde;
    double firstX;  // c1, s1 and n1 after the row is centred
  };
  const Row rows[] = {
      {run(1), 3, 1000, 12, 1000, 303},        {run(2), 3, 1000, 8, 1000, 303},
      {run(3), 3, 1000, 6, 1000, 303},         {run(4), 4, 1550, 6, 1000, 214},
      {run(5), 4, 1550, 5, 1000, 214},         {run(6), 5, 1550, 7, 1000, 126},
      {run(7), 5, 1500, 8, 1000 / 1.07, 126},  {run(50), 5, 1500, 8, 1000 / 1.5, 126},
      {run(99), 5, 1500, 8, 1000 / 1.99, 126}, {training(4, 1), 4, 1550, 6, 1000, 214},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto game = make<game49>(49, row.setting);
    ASSERT_TRUE(game);
    tick();
    EXPECT_EQ(game->maxCarte, row.maxCarte);
    EXPECT_EQ(game->tempoDisplay, row.tempoDisplay);
    EXPECT_EQ(game->TimeTotal, row.TimeTotal);
    EXPECT_EQ(game->Time, row.TimeTotal);
    EXPECT_DOUBLE_EQ(game->seconde, row.seconde);
    EXPECT_EQ(game->find("barre")->alpha, 0);
    EXPECT_EQ(game->nb, 0);
    EXPECT_EQ(game->nbGood, 0);
    EXPECT_EQ(game->tabEmplacement, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<int> pictures, order = game->tabOrder;
    for (int i = 1; i <= game49::kCards; ++i) {
      SCOPED_TRACE(i);
      bool inPlay = i <= row.maxCarte;
      EXPECT_EQ(game->card(i).visible, inPlay);
      EXPECT_EQ(game->slot(i).visible, inPlay);
      EXPECT_EQ(game->n[i - 1]->visible, inPlay);
      EXPECT_FALSE(game->e[i - 1]->visible);
      if (!inPlay) continue;
      // the row keeps the 177-unit step of the scene, centred
      EXPECT_NEAR(game->card(i).x, row.firstX + 177 * (i - 1), 0.5);
      EXPECT_EQ(game->slot(i).x, game->card(i).x);
      EXPECT_EQ(game->slot(i).y, game->card(i).y);
      EXPECT_EQ(game->slotPicture(i), flipcard::picture(game->card(i)));
      EXPECT_FALSE(game49::canSee(game->card(i)));
      EXPECT_EQ(game->card(i).currentFrame(), 1);
      pictures.push_back(game->slotPicture(i));
    }
    std::vector<int> all;
    for (int k = 1; k <= row.maxCarte; ++k) all.push_back(k);
    std::sort(pictures.begin(), pictures.end());
    std::sort(order.begin(), order.end());
    EXPECT_EQ(pictures, all);
    EXPECT_EQ(order, all);
    game->removeFromParent();
  }
}

// The row turns up together, stays face up for the level's display time, turns back, and
// is dealt: every card to its own spot among the five, where it turns up again. Each
// turn-back check goes once it has sent its card on.
TEST_F(Game49Test, TheRowShowsForItsTimeThenIsDealt) {
  struct Row {
    Setting setting;
    double tempoDisplay;
  };
  const Row rows[] = {{run(1), 1000}, {run(4), 1550}, {run(9), 1500}};
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level));
    start(row.setting, 3);
    int cards = g->maxCarte;
    tick(10);
    double upAt = lastTickMs();
    for (int i = 1; i <= cards; ++i) {
      EXPECT_TRUE(haltedFaceUp(i));
      EXPECT_TRUE(flipcard::img(card(i)).visible);
      EXPECT_TRUE(g->hasTickHandler("turn" + std::to_string(i)));
    }
    // Face up while the clock has not passed the display time.
    while (stage->timeMs() <= upAt + row.tempoDisplay + 1e-6) tick();
    EXPECT_TRUE(haltedFaceUp(1));
    tick();
    for (int i = 1; i <= cards; ++i) {
      EXPECT_TRUE(card(i).isPlaying());
      EXPECT_FALSE(g->hasTickHandler("turn" + std::to_string(i)));
    }
    EXPECT_TRUE(g->watch->visible);
    tickUntil([&] { return !g->watch->visible; });
    EXPECT_EQ(g->nb, cards);
    EXPECT_DOUBLE_EQ(g->timerStart, lastTickMs());
    EXPECT_TRUE(g->bar.running());
    std::set<int> spots;
    for (int i = 1; i <= cards; ++i) {
      EXPECT_EQ(card(i).currentFrame(), 1);
      EXPECT_FALSE(card(i).isPlaying());
      EXPECT_TRUE(card(i).useHandCursor);
      spots.insert(game49::emplacement(card(i)));
    }
    EXPECT_EQ(spots.size(), static_cast<size_t>(cards));
    EXPECT_EQ(g->tabEmplacement.size(), static_cast<size_t>(5 - cards));
    tick(15);  // 0.5 s
    EXPECT_EQ(g->find("barre")->alpha, 1);
    for (int i = 1; i <= cards; ++i) {
      EXPECT_EQ(card(i).x, spot(i).x);
      EXPECT_EQ(card(i).y, spot(i).y);
      EXPECT_EQ(card(i).rotation, spot(i).rotation);
      EXPECT_TRUE(game49::canSee(card(i)));
      EXPECT_TRUE(card(i).isPlaying());
    }
    tick(10);
    EXPECT_TRUE(allFaceUp());
    tick(60);  // a dealt card stays up
    EXPECT_TRUE(allFaceUp());
    EXPECT_EQ(g->nb, cards);
    g->removeFromParent();
  }
}

// With three cards, which two of the five spots stay empty changes from deal to deal.
TEST_F(Game49Test, ThreeCardsLeaveTwoSpotsEmptyChosenAtRandom) {
  std::set<std::vector<int>> left;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    startDealt(run(2), seed);
    left.insert(g->tabEmplacement);
    ASSERT_EQ(g->tabEmplacement.size(), 2u);
    for (int k : g->tabEmplacement) EXPECT_FALSE(g->e[k - 1]->visible);
    g->removeFromParent();
  }
  EXPECT_GT(left.size(), 2u);
}

TEST_F(Game49Test, CardsCannotBeGrabbedBeforeTheDeal) {
  start(run(1));
  double x = card(1).x, y = card(1).y;
  grab(1);
  moveTo(x + 200, y + 200);
  drop();
  EXPECT_EQ(audio.count("bleep"), 0);
  EXPECT_EQ(card(1).x, x);
  EXPECT_EQ(card(1).y, y);
  EXPECT_EQ(g->dragged, 0);
}

// Each card home in turn: a grabbed card keeps the point it was held by, straightens up,
// and the slot takes it; the last one wins at once and the cards grow.
TEST_F(Game49Test, EveryCardOnItsOwnSlotWins) {
  startDealt(run(4), 2);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    grab(card(i).x + 20, card(i).y - 10);
    EXPECT_EQ(g->dragged, i);
    EXPECT_EQ(audio.count("bleep"), i);
    moveTo(card(i).x + 80, card(i).y - 90);
    EXPECT_NEAR(card(i).x, stage->pointer().x - 20, 1e-9);
    EXPECT_NEAR(card(i).y, stage->pointer().y + 10, 1e-9);
    tick(15);
    EXPECT_EQ(card(i).rotation, 0);
    // 25 units off on both axes is near enough
    moveTo(slot(i).x + 45, slot(i).y + 15);
    EXPECT_EQ(card(i).x, slot(i).x);
    EXPECT_EQ(card(i).y, slot(i).y);
    EXPECT_FALSE(slot(i).visible);
    EXPECT_EQ(g->nbGood, i);
    EXPECT_EQ(audio.count("hit1"), i);
    EXPECT_EQ(g->dragged, 0);
    EXPECT_FALSE(card(i).useHandCursor);
    EXPECT_EQ(g->finished(), i == 4);
    drop();
    EXPECT_EQ(card(i).x, slot(i).x) << "home for good";
  }
  EXPECT_EQ(audio.count("glups"), 0);
  tick(15);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(card(i).scaleX, 1.4, 1e-9);
  EXPECT_FALSE(card(5).visible);
  tick(6);
  EXPECT_EQ(g->currentLabel(), "ok");
}

// A placed card stops listening: grabbing it again does nothing.
TEST_F(Game49Test, APlacedCardStaysPut) {
  startDealt(run(1), 4);
  bring(2, 2);
  ASSERT_EQ(g->nbGood, 1);
  grab(2);
  moveTo(slot(2).x + 200, slot(2).y + 250);
  EXPECT_EQ(card(2).x, slot(2).x);
  EXPECT_EQ(audio.count("bleep"), 1);
  drop();
}

// The test runs while the card is carried: coming within 30 units of a free slot of
// another picture loses at once, even on the way elsewhere.
TEST_F(Game49Test, PassingNearAWrongFreeSlotLosesAtOnce) {
  struct Row {
    double dx, dy;
    bool taken;
  };
  const Row rows[] = {{30, 30, true}, {-30, 0, true}, {31, 0, false}, {0, -31, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.dx) + ", " + std::to_string(row.dy));
    startDealt(run(1), 5);
    grab(1);
    moveTo(slot(2).x + row.dx, slot(2).y + row.dy);
    EXPECT_EQ(g->finished(), row.taken);
    EXPECT_EQ(slot(2).visible, !row.taken);
    EXPECT_EQ(audio.count("glups"), row.taken ? 1 : 0);
    if (row.taken) {
      EXPECT_EQ(card(1).x, slot(2).x);
      EXPECT_EQ(g->nbGood, 0);
      EXPECT_FALSE(g->game_play);
      tick(21);
      EXPECT_EQ(g->currentLabel(), "lose");
      EXPECT_EQ(host->score, 0);
    }
    g->removeFromParent();
    audio.sounds.clear();
  }
}

// A filled slot is hidden and takes no more cards: another card passes over it.
TEST_F(Game49Test, AFilledSlotLetsOtherCardsPassOver) {
  startDealt(run(3), 6);
  bring(1, 1);
  grab(3);
  moveTo(slot(1).x, slot(1).y);
  EXPECT_EQ(g->dragged, 3);
  EXPECT_FALSE(g->finished());
  moveTo(slot(3).x, slot(3).y);
  EXPECT_EQ(g->nbGood, 2);
  EXPECT_FALSE(g->finished());
}

// Let go away from every free slot, a card goes back to its spot, straight or tilted as
// it lay, and can be taken again; let go in a flick, where the card was not yet under the
// pointer, it does the same.
TEST_F(Game49Test, ACardLetGoAwayFromTheSlotsGoesBackToItsSpot) {
  for (bool flick : {false, true}) {
    SCOPED_TRACE(flick ? "flick" : "release on the card");
    startDealt(run(2), 7);
    grab(2);
    moveTo(480, 420);
    tick(15);
    if (flick) {
      input(InputEvent::Move, 100, 600);
      input(InputEvent::Up, 100, 600);
      tick();
    } else {
      drop();
    }
    EXPECT_EQ(g->dragged, 0);
    EXPECT_FALSE(g->hasTickHandler("place"));
    tick(15);
    EXPECT_EQ(card(2).x, spot(2).x);
    EXPECT_EQ(card(2).y, spot(2).y);
    EXPECT_EQ(card(2).rotation, spot(2).rotation);
    moveTo(700, 300);  // the pointer alone
    EXPECT_EQ(card(2).x, spot(2).x);
    bring(2, 2);
    EXPECT_EQ(g->nbGood, 1);
    g->removeFromParent();
  }
}

// A card grabbed while it is still travelling to its spot turns up in the hand and can be
// placed at once; the deal's move no longer pulls it.
TEST_F(Game49Test, ACardGrabbedOnItsWayIsInTheHand) {
  start(run(1), 8);
  tickUntil([&] { return !g->watch->visible; }, 200);
  tick(5);
  grab(1);
  EXPECT_EQ(g->dragged, 1);
  EXPECT_TRUE(game49::canSee(card(1)));
  moveTo(600, 560);
  tick(20);
  EXPECT_NEAR(card(1).x, 600, 1e-9);
  EXPECT_NEAR(card(1).y, 560, 1e-9);
  EXPECT_TRUE(haltedFaceUp(1));
  moveTo(slot(1).x, slot(1).y);
  EXPECT_EQ(g->nbGood, 1);
  tick(20);
  EXPECT_EQ(card(1).x, slot(1).x);
  EXPECT_EQ(card(1).y, slot(1).y);
}

// Points from the time left after the deal: 50 + ms left / 60 x level; level 1 is reckoned
// against 6 s, not its 12-step countdown.
TEST_F(Game49Test, ScoreFromTheTimeLeftAfterTheDeal) {
  struct Row {
    Setting setting;
    double wonAtMs;  // after the deal
    double points;
  };
  const Row rows[] = {
      {run(1), 3000, 100},          // 50 + 3000 / 60
      {run(1), 6000, 50},           // nothing left
      {run(1), 9000, 50},           // still on the countdown, never below 50
      {run(2), 4000, 183},          // 50 + 4000 / 60 x 2 = 183.33
      {run(3), 1500, 275},          // 50 + 4500 / 60 x 3
      {training(5, 1), 2000, 300},  // 50 + 3000 / 60 x 5
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode +
                 ", won at " + std::to_string(row.wonAtMs));
    startDealt(row.setting, 9);
    for (int i = 1; i < g->maxCarte; ++i) bring(i, i);
    int last = g->maxCarte;
    grab(last);
    runBefore(row.wonAtMs);
    moveTo(slot(last).x, slot(last).y);
    ASSERT_TRUE(g->finished());
    EXPECT_NEAR(lastTickMs(), dealtAt + row.wonAtMs, 1e-6);
    EXPECT_FALSE(g->bar.running());
    tick(21);
    EXPECT_EQ(g->currentLabel(), "ok");
    EXPECT_EQ(host->level_score, row.points);
    EXPECT_EQ(host->score, row.points);
    g->removeFromParent();
  }
}

// The countdown runs from the deal and stands still while paused; at zero play is lost,
// and a card being carried then drops where it is instead of staying on the pointer.
TEST_F(Game49Test, TheCountdownLosesAndEndsTheDrag) {
  startDealt(run(3), 10);  // 6 steps of 1 s
  host->Game.paused = true;
  runBefore(2500);
  EXPECT_EQ(g->Time, 6);  // the steps at 1 s and 2 s are skipped
  // Dragging takes no account of the pause.
  grab(1);
  moveTo(300, 440);
  EXPECT_EQ(card(1).x, 300);
  host->Game.paused = false;
  runBefore(8000);
  EXPECT_EQ(g->Time, 1);
  EXPECT_FALSE(g->finished());
  tick();
  EXPECT_EQ(g->Time, 0);
  EXPECT_TRUE(g->finished());
  EXPECT_FALSE(g->hasTickHandler("place"));
  EXPECT_EQ(g->dragged, 0);
  double x = card(1).x, y = card(1).y;
  moveTo(700, 300);
  moveTo(slot(1).x, slot(1).y);
  EXPECT_EQ(card(1).x, x);
  EXPECT_EQ(card(1).y, y);
  EXPECT_TRUE(slot(1).visible);
  EXPECT_EQ(audio.count("hit1"), 0);
  drop();
  tick(21);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(host->score, 0);
}

}  // namespace
}  // namespace oz::games
