// The frames on which the instruction panel, the result overlays and the bonus heart run
// their steps, tick by tick, and the rules those steps apply.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "host_fixture.h"

using namespace oz;
using oz::test::Host;

namespace {

// The micro-games 49 and 50 of these tests are in test_games.cpp.

host::HostConfig phone() {
  host::HostConfig c;
  c.platformText = "AND 12";
  return c;
}

int tickOf(const std::string& line) {
  return std::stoi(line.substr(8));
}

// Ends play on the micro-game on show and runs until its result state is entered; the
// overlay is then on its first frame.
struct Played {
  host::MicroGame* game;
  ViewPtr overlay;
};
Played playTo(Host& h, bool won) {
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  auto* g = h.game();
  h.until([&] { return g->game_play; });
  g->finish(won);
  const char* state = won ? "ok" : "lose";
  h.until([&] { return g->currentLabel() == state; });
  return {g, g->getChildByName(won ? "win" : "lose")};
}

// Ticks until the overlay shows `frame`; false if it never does.
bool untilFrame(Host& h, const ViewPtr& overlay, int frame) {
  return h.until([&] { return overlay->currentFrame() == frame; }, 120) >= 0;
}

std::string textOf(const ViewPtr& v) {
  auto* t = dynamic_cast<TextField*>(v.get());
  return t ? t->text() : "?";
}

}  // namespace

TEST(Overlays, WinOverlaySoundsAtFrame2ShowsTheResultAt30AndActsAt50) {
  Host h(phone());
  h.toGame();
  auto [g, over] = playTo(h, true);
  ASSERT_TRUE(over);
  int okTick = tickOf(h.eventsWith("\"ev\":\"result\"").back());
  EXPECT_EQ(over->currentFrame(), 1);

  ASSERT_TRUE(untilFrame(h, over, 2));
  auto sounds = h.eventsWith("\"name\":\"sfx_win\"");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(tickOf(sounds[0]), okTick + 1);

  ASSERT_TRUE(untilFrame(h, over, 29));
  EXPECT_NE(textOf(over->find("result.sc")), "100");
  EXPECT_EQ(h.main->tabSaveGame[49].best, 0);
  h.ticks(1);  // frame 30
  EXPECT_EQ(textOf(over->find("result.sc")), "100");
  EXPECT_EQ(h.main->tabSaveGame[49].best, 100);

  ASSERT_TRUE(untilFrame(h, over, 49));
  EXPECT_EQ(h.main->gameWin, 0);
  size_t left = h.main->tabGame.size();
  h.click(over->getChildByName("bt_pass"));  // frame 50 is entered in this tick, after input
  EXPECT_EQ(over->currentFrame(), 50);
  EXPECT_EQ(h.main->gameWin, 1);
  EXPECT_EQ(h.main->tabGame.size(), left);  // not a button yet when it was pressed
  h.click(over->getChildByName("bt_pass"));
  EXPECT_EQ(h.main->tabGame.size(), left - 1);
}

TEST(Overlays, LossOverlayTakesALifeAtOnceSoundsAtFrame2AndActsAt40) {
  Host h(phone());
  h.toGame();
  auto [g, over] = playTo(h, false);
  ASSERT_TRUE(over);
  EXPECT_EQ(h.main->life, 2);
  int loseTick = tickOf(h.eventsWith("\"ev\":\"result\"").back());
  ASSERT_TRUE(untilFrame(h, over, 2));
  auto sounds = h.eventsWith("\"name\":\"sfx_lose\"");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(tickOf(sounds[0]), loseTick + 1);

  ASSERT_TRUE(untilFrame(h, over, 39));
  size_t left = h.main->tabGame.size();
  h.click(over->getChildByName("bt_pass"));
  EXPECT_EQ(over->currentFrame(), 40);
  EXPECT_EQ(h.main->tabGame.size(), left);
  h.click(over->getChildByName("bt_pass"));
  EXPECT_EQ(h.main->tabGame.size(), left - 1);
}

TEST(Overlays, BonusHeartCheersOnItsFifteenthFrame) {
  Host h(phone());
  h.toGame();
  h.main->gameWin = 9;
  auto [g, over] = playTo(h, true);
  ASSERT_TRUE(untilFrame(h, over, 50));
  h.click(over->getChildByName("bt_pass"));
  ASSERT_EQ(h.main->clipGames->currentLabel(), "lifeup");
  auto heart = h.main->clipGames->coeur;
  ASSERT_TRUE(heart);
  ASSERT_GE(h.until([&] { return heart->currentFrame() == 14; }, 60), 0);
  EXPECT_TRUE(h.eventsWith("\"name\":\"yeeha\"").empty());
  h.ticks(1);
  ASSERT_EQ(heart->currentFrame(), 15);
  EXPECT_EQ(h.eventsWith("\"name\":\"yeeha\"").size(), 1u);
}

TEST(Overlays, GaugeShowsTheShareOfTheSeriesPlayed) {
  Host h(phone());
  h.toGame();
  auto gauge = h.main->infos()->find("progress");
  ASSERT_TRUE(gauge);
  ASSERT_EQ(h.main->seriesSize(), 2);
  EXPECT_EQ(gauge->currentFrame(), 1);  // the whole series still to play
  auto [g, over] = playTo(h, true);
  ASSERT_TRUE(untilFrame(h, over, 50));
  h.click(over->getChildByName("bt_pass"));
  EXPECT_EQ(gauge->currentFrame(), 51);  // 1 + half of 100
}

TEST(Overlays, AnEqualledBestKeepsTheLevelItWasMadeAt) {
  struct Case {
    double stored;
    int storedLevel;
    int levelNow;
    int levelAfter;
  } cases[] = {
      {100, 3, 5, 3},  // equalled: the record stays the older one
      {80, 3, 5, 5},   // beaten
  };
  for (auto& c : cases) {
    Host h(phone());
    h.toGame();
    h.main->level = c.levelNow;
    h.main->tabSaveGame[49] = {50, c.storedLevel, c.stored};
    h.main->GameTyp = 50;
    auto [g, over] = playTo(h, true);
    ASSERT_EQ(h.main->GameTyp, 50);
    ASSERT_TRUE(untilFrame(h, over, 30));
    EXPECT_EQ(h.main->tabSaveGame[49].best, 100) << c.stored;
    EXPECT_EQ(h.main->tabSaveGame[49].level, c.levelAfter) << c.stored;
  }
}
