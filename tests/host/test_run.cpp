// Runs from start to end: the series, lives, the bonus life, the level, the end of a run
// with its report, and the saved run that a second start resumes.
#include <gtest/gtest.h>

#include "host/save.h"
#include "host_fixture.h"

using namespace oz;
using oz::test::Host;

namespace {

host::HostConfig phone(KeyValueStore* store, std::string server = "") {
  host::HostConfig c;
  c.platformText = "AND 12";
  c.store = store;
  c.serverUrl = std::move(server);
  return c;
}

// Plays the micro-game on show to its result and presses the overlay's pass button.
void play(Host& h, bool won) {
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  auto* g = h.game();
  ASSERT_TRUE(g);
  h.until([&] { return g->game_play; });
  g->finish(won);
  auto over = [&] { return g->getChildByName(won ? "win" : "lose"); };
  int last = won ? 50 : 40;
  ASSERT_GE(h.until([&] { return over() && over()->currentFrame() == last; }), 0);
  h.click(over()->getChildByName("bt_pass"));
}

std::string lastRunEnd(Host& h) {
  auto ends = h.eventsWith("\"ev\":\"run-end\"");
  return ends.empty() ? "" : ends.back();
}

}  // namespace

TEST(Run, AFinishedSeriesRaisesTheLevelUpTo99AndSavesItWithoutARecord) {
  struct Case {
    int level, after;
  } cases[] = {{1, 2}, {98, 99}, {99, 99}};
  for (auto& c : cases) {
    MemoryStore store;
    Host h(phone(&store));
    h.toGame();
    h.main->level = c.level;
    h.main->scoreTotal = 1e9;  // no new record
    play(h, false);
    play(h, true);  // every micro-game leaves the series, lost or won
    ASSERT_EQ(h.main->currentLabel(), "finish") << c.level;
    EXPECT_EQ(h.main->level, c.after);
    EXPECT_EQ(store.get("level"), StoreValue{double(c.after)});
    EXPECT_EQ(h.main->levelTrain, c.after);
    // 10 or 100 points won, and 500 for each of the two lives left.
    double score = h.main->score;
    EXPECT_TRUE(score == 1010 || score == 1100) << score;
    EXPECT_EQ(h.main->bonus, 1000);
    EXPECT_NE(lastRunEnd(h).find("\"kind\":\"finish\""), std::string::npos);
    EXPECT_NE(lastRunEnd(h).find("\"level\":" + std::to_string(c.after)), std::string::npos);
    EXPECT_EQ(store.get("tabGame"), StoreValue{});  // the saved run is gone
  }
}

TEST(Run, ABonusLifeWonOnTheLastMicroGameSkipsTheHeartAndCountsInTheBonus) {
  MemoryStore store;
  Host h(phone(&store));
  h.toGame();
  play(h, true);
  h.main->gameWin = 9;
  play(h, true);
  EXPECT_EQ(h.main->currentLabel(), "finish");
  EXPECT_TRUE(h.eventsWith("\"name\":\"yeeha\"").empty());
  EXPECT_EQ(h.main->life, 4);
  EXPECT_EQ(h.main->bonus, 2000);
}

TEST(Run, TheThirdLossEndsTheRunAndAReportGoesOutOnlyForANewRecord) {
  struct Case {
    double scoreTotal;
    bool sent;
  } cases[] = {{0, true}, {10, false}, {5, true}};
  for (auto& c : cases) {
    MemoryStore store;
    store.put({{"exist", true}, {"pseudo", std::string("Nemo")}});  // online with a name: no sign-in
    Host h(phone(&store, "http://127.0.0.1:9"));
    h.ticks(2);
    HttpResult ok;
    ok.status = 200;
    h.http.answer(ok);  // online
    h.toGame();
    h.main->scoreTotal = c.scoreTotal;
    h.main->tabGame = {49, 49, 49, 49, 49};  // a long series of the micro-game worth 10
    h.main->indiceGame = 0;
    h.main->GameTyp = 49;
    play(h, true);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(h.main->currentLabel(), "game");
      play(h, false);
    }
    ASSERT_EQ(h.main->currentLabel(), "gameover") << c.scoreTotal;
    EXPECT_NE(lastRunEnd(h).find("\"kind\":\"gameover\",\"score\":10"), std::string::npos);
    std::string report;
    for (auto& s : h.http.sent)
      if (s.find("service=1&") != std::string::npos) report = s;
    EXPECT_EQ(!report.empty(), c.sent) << c.scoreTotal;
    if (c.sent) {
      EXPECT_NE(report.find("score=10&life=0&level=1&levelPass=0&temps="), std::string::npos)
          << report;
      EXPECT_NE(report.find("&uid=" + h.main->myGUID + "&sauvegarde=1%2C1%2C0%7C2%2C1%2C0%7C"),
                std::string::npos)
          << report;
      EXPECT_NE(report.find("%7C49%2C1%2C10%7C50%2C1%2C0&plateform=1&version=1.6"),
                std::string::npos)
          << report;
      EXPECT_EQ(h.main->scoreTotal, 10);
      EXPECT_EQ(store.get("scoreTotal"), StoreValue{10.0});
    } else {
      EXPECT_EQ(h.main->scoreTotal, c.scoreTotal);
    }
  }
}

TEST(Run, ASecondStartResumesTheSavedRunAtTheCurrentLevel) {
  MemoryStore store;
  std::vector<int> left;
  {
    Host h(phone(&store));
    h.toGame();
    h.main->tabGame = {49, 49, 49};
    h.main->indiceGame = 0;
    h.main->GameTyp = 49;
    play(h, true);
    play(h, false);
    left = h.main->tabGame;
    ASSERT_EQ(left.size(), 1u);
  }
  store.put({{"level", 4.0}});
  Host h(phone(&store));
  h.answerPopups = false;
  h.toMenu();
  h.press("mainMenu1");
  ASSERT_GE(h.until([&] { return h.main->popupAlert != nullptr; }, 30), 0);
  h.click(h.main->popupAlert->find("bt_yes"));  // the tutorial popup
  ASSERT_TRUE(h.main->popupAlert);
  ASSERT_TRUE(h.main->popupAlert->find("bt_no"));  // the resume question
  h.click(h.main->popupAlert->find("bt_yes"));
  ASSERT_TRUE(h.reach("game"));
  EXPECT_EQ(h.main->score, 10);
  EXPECT_EQ(h.main->life, 2);
  EXPECT_EQ(h.main->tabGame, left);
  EXPECT_EQ(h.main->gameWin, 0);  // the count toward a bonus life starts again
  ASSERT_TRUE(h.game());
  EXPECT_EQ(h.game()->lev, 4);
}

TEST(Run, ARunLeftDuringItsFirstMicroGameLeavesNothingToResume) {
  MemoryStore store;
  {
    Host h(phone(&store));
    h.toGame();
    ASSERT_EQ(h.main->currentLabel(), "game");
  }
  Host h(phone(&store));
  h.answerPopups = false;
  h.toMenu();
  h.press("mainMenu1");
  ASSERT_GE(h.until([&] { return h.main->popupAlert != nullptr; }, 30), 0);
  h.click(h.main->popupAlert->find("bt_yes"));  // the tutorial popup, and no question
  EXPECT_FALSE(h.main->popupAlert);
  ASSERT_TRUE(h.reach("game"));
  EXPECT_EQ(h.main->tabGame.size(), 2u);
}
