// Training: the grid of cards, a picked card and its detail, the level chooser, closing,
// starting, and playing in training (replay and back, nothing saved).
#include <gtest/gtest.h>

#include "engine/text.h"
#include "host/save.h"
#include "host_fixture.h"

using namespace oz;
using oz::test::Host;

namespace {

// The micro-games 49 and 50 of these tests are in test_games.cpp; the others are not in
// this build.

std::string textOf(const ViewPtr& v) {
  auto* t = dynamic_cast<TextField*>(v.get());
  return t ? t->text() : "?";
}

struct Training {
  MemoryStore store;
  std::unique_ptr<Host> h;

  // The training menu of a player at `level`, last trained at `levelTrain`.
  explicit Training(int level = 1, int levelTrain = 1, double best50 = 0) {
    host::HostConfig cfg;
    cfg.platformText = "AND 12";
    cfg.store = &store;
    h = std::make_unique<Host>(cfg);
    h->toMenu();
    h->main->level = level;
    h->main->levelTrain = levelTrain;
    h->main->tabSaveGame[49].best = best50;
    h->press("mainMenu2");
    EXPECT_TRUE(h->reach("select"));
  }
  ViewPtr card(int n) const { return h->main->find("menu_cont.item" + std::to_string(n)); }
  // Picks card n and waits for its detail.
  ViewPtr open(int n) {
    h->press("menu_cont.item" + std::to_string(n));
    h->ticks(13);  // the 0.4 s zoom
    auto c = card(n);
    EXPECT_EQ(c->currentFrame(), 2);
    return c;
  }
  std::string level(const ViewPtr& c) const { return textOf(c->getChildByName("lvl")); }
};

}  // namespace

TEST(Training, TheGridHoldsEveryMicroGameInRowsOfNineGrowingIn) {
  Training t;
  for (int n = 1; n <= 50; ++n) {
    auto c = t.card(n);
    ASSERT_TRUE(c) << n;
    int col = (n - 1) % 9, row = (n - 1) / 9;
    EXPECT_EQ(c->x, 55 + 104 * col) << n;
    EXPECT_EQ(c->y, 55 + 74 * row) << n;
    EXPECT_EQ(c->value<int>("idx"), n);
    EXPECT_EQ(c->getChildByName("games")->currentFrame(), n);
    EXPECT_TRUE(c->useHandCursor);
  }
  EXPECT_EQ(t.card(51), nullptr);
  EXPECT_EQ(t.h->main->Mode, "training");
  EXPECT_FALSE(t.h->main->getChildByName("bt_close")->mouseEnabled);
  // They grew from 0.1 to 1 within 0.2 s and a random part under 1 s.
  t.h->ticks(36);
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(t.card(n)->scaleX, 1) << n;
}

TEST(Training, APickDimsTheOthersZoomsAndOpensTheDetailWithTheBestAndTheLevel) {
  Training t(5, 3, 77);
  size_t sounds = t.h->eventsWith("\"name\":\"bubble_bt\"").size();
  t.h->press("menu_cont.item50");
  auto c = t.card(50);
  EXPECT_EQ(t.h->eventsWith("\"name\":\"bubble_bt\"").size(), sounds + 1);
  EXPECT_EQ(t.h->main->selected_item, c);
  EXPECT_EQ(t.h->main->menuIndex2, 49);
  EXPECT_TRUE(t.h->main->getChildByName("bt_close")->mouseEnabled);
  for (int n : {1, 25, 49}) {
    EXPECT_EQ(t.card(n)->alpha, 0.2) << n;
    EXPECT_FALSE(t.card(n)->mouseEnabled) << n;
  }
  auto cont = t.h->main->getChildByName("menu_cont");
  EXPECT_EQ(cont->childIndex(c.get()), int(cont->numChildren()) - 1);
  t.h->ticks(11);
  EXPECT_EQ(c->currentFrame(), 1) << "still zooming toward (225, 125)";
  t.h->ticks(2);
  EXPECT_EQ(c->currentFrame(), 2);
  EXPECT_EQ(c->x, 480);
  EXPECT_EQ(c->y, 240);
  EXPECT_EQ(c->scaleX, 2.5);
  EXPECT_EQ(textOf(c->getChildByName("rec")), "77");
  EXPECT_EQ(t.level(c), "3/5");
}

TEST(Training, TheLevelChooserStaysBetweenOneAndThePlayerLevel) {
  struct Case {
    int level, levelTrain;
    std::vector<const char*> presses;
    const char* shown;
  } cases[] = {
      {1, 1, {"dl", "dr", "dr"}, "1/1"},
      {5, 3, {"dr", "dr", "dr"}, "5/5"},
      {5, 3, {"dl", "dl", "dl", "dl"}, "1/5"},
      {5, 3, {"dl", "dr", "dr"}, "4/5"},
      {2, 9, {}, "2/2"},  // trained beyond the level from the command line
  };
  for (auto& k : cases) {
    Training t(k.level, k.levelTrain);
    auto c = t.open(50);
    for (const char* b : k.presses) t.h->press("menu_cont.item50." + std::string(b));
    EXPECT_EQ(t.level(c), k.shown) << k.level << "/" << k.levelTrain;
  }
}

TEST(Training, ADimmedCardSoundsAndArmsTheCloseButtonButOpensNothing) {
  Training t;
  auto open = t.open(50);
  auto dimmed = t.card(1);
  size_t sounds = t.h->eventsWith("\"name\":\"bubble_bt\"").size();
  // Its picture still takes the press (the card itself ignores the mouse), on the strip
  // the open card leaves uncovered at the left.
  ASSERT_TRUE(dimmed->getChildByName("games")->contains(t.h->stage->hitTarget({30, 55}).get()));
  t.h->stage->postInput({InputEvent::Down, 30, 55});
  t.h->stage->postInput({InputEvent::Up, 30, 55});
  t.h->ticks(1);
  EXPECT_EQ(t.h->eventsWith("\"name\":\"bubble_bt\"").size(), sounds + 1);
  EXPECT_EQ(dimmed->currentFrame(), 1);
  EXPECT_EQ(t.h->main->selected_item, open);
  EXPECT_EQ(t.h->main->menuIndex2, 49);
  EXPECT_TRUE(t.h->main->getChildByName("bt_close")->mouseEnabled);
  // The sea around the open card closes it.
  t.h->stage->postInput({InputEvent::Down, 930, 620});
  t.h->stage->postInput({InputEvent::Up, 930, 620});
  t.h->ticks(1);
  EXPECT_EQ(open->currentFrame(), 1);
  EXPECT_FALSE(t.h->main->getChildByName("bt_close")->mouseEnabled);
  EXPECT_EQ(dimmed->alpha, 0.2) << "the others wait for the card to be back";
  t.h->ticks(13);
  EXPECT_EQ(open->x, 55 + 104 * 4);
  EXPECT_EQ(open->y, 55 + 74 * 5);
  EXPECT_EQ(open->scaleX, 1);
  EXPECT_EQ(dimmed->alpha, 1);
  EXPECT_TRUE(dimmed->mouseEnabled);
  // Picked again, the same card opens again.
  t.open(50);
}

TEST(Training, AMicroGameNotInTheBuildShowsComingSoonAndCannotStart) {
  Training t;
  auto c = t.open(7);
  EXPECT_FALSE(c->getChildByName("valid")->visible);
  EXPECT_TRUE(c->getChildByName("soon")->visible);
  t.h->press("menu_cont.item7.bt_close");
  t.h->ticks(14);
  c = t.open(49);
  EXPECT_TRUE(c->getChildByName("valid")->visible);
  EXPECT_FALSE(c->getChildByName("soon")->visible);
}

TEST(Training, PlaysTheChosenMicroGameAtTheChosenLevelSavesNoBestAndReplaysTheSame) {
  Training t(5, 3, 77);
  t.h->main->life = 2;
  t.h->main->score = 40;
  t.open(50);
  t.h->press("menu_cont.item50.dr");
  t.h->press("menu_cont.item50.valid");
  ASSERT_TRUE(t.h->reach("game"));
  auto& m = *t.h->main;
  EXPECT_EQ(m.Mode, "training");
  EXPECT_EQ(m.GameTyp, 50);
  EXPECT_EQ(m.levelTrain, 4);
  EXPECT_EQ(m.life, 2);
  EXPECT_FALSE(m.firstPlay);
  EXPECT_EQ(t.store.get("firstPlay"), StoreValue{false});
  ASSERT_TRUE(t.h->game());
  EXPECT_EQ(t.h->game()->lev, 4);
  auto saved = t.store.get("tabSaveGame");
  for (int round = 0; round < 2; ++round) {
    auto* g = t.h->game();
    m.dispTuto = false;
    t.h->until([&] { return g->game_play; });
    g->finish(true);
    ASSERT_GE(t.h->until([&] { return g->find("win") && g->find("win")->currentFrame() == 50; }),
              0);
    EXPECT_EQ(m.score, 100 * (round + 1));
    EXPECT_EQ(m.tabSaveGame[49].best, 77);
    EXPECT_EQ(t.store.get("tabSaveGame"), saved);
    if (round == 0) {
      t.h->click(g->find("win.bt_reload"));
      ASSERT_TRUE(t.h->game());
      EXPECT_NE(t.h->game(), g);
      EXPECT_EQ(m.GameTyp, 50);
      EXPECT_EQ(t.h->game()->lev, 4);
    } else {
      t.h->click(g->find("win.bt_back"));
      EXPECT_EQ(t.h->screen(), "select");
    }
  }
  // The card opens at the level last chosen.
  auto c = t.open(50);
  EXPECT_EQ(t.level(c), "4/5");
}
