// The start-up screens and the micro-game life cycle, driven headless on the tick clock.
#include <gtest/gtest.h>

#include <set>

#include "host_fixture.h"

using namespace oz;
using oz::test::Host;

namespace {

// The micro-games 49 and 50 of these tests are in test_games.cpp.

host::HostConfig phone(std::string server = "") {
  host::HostConfig c;
  c.platformText = "AND 12";  // phones move on from the loading screen by themselves
  c.serverUrl = std::move(server);
  return c;
}

// Runs until play is on in the micro-game on show.
void reachPlay(Host& h) {
  // until answers with the number of ticks it took, or a negative number when the condition never
  // came true. A failed ASSERT leaves only this helper, so the calling test goes on after it.
  ASSERT_GE(h.until([&] { return h.game() && h.game()->game_play; }), 0);
}

}  // namespace

// Each row starts a fresh host and gives the connection check one outcome. Of the four, only the
// 200 without a network error leads online; the error, the 503 and the silence lead offline, and
// silence alone writes a log line.
TEST(StartUp, ConnectionCheckDecidesOnlineModeAndIgnoresLateAnswers) {
  struct Case {
    const char* what;
    int answerAfterTicks;  // -1: never answered
    bool networkError;
    int status;
    bool online;
    const char* logs;
  } cases[] = {
      {"an answer", 5, false, 200, true, ""},
      {"a network error", 5, true, 0, false, ""},
      {"an HTTP error status", 5, false, 503, false, ""},
      {"silence", -1, false, 0, false, "time out init save"},
  };
  for (auto& c : cases) {
    Host h(phone("http://127.0.0.1:9"));
    h.ticks(2);
    ASSERT_EQ(h.http.sent.size(), 1u) << c.what;
    EXPECT_EQ(h.http.sent[0], "http://127.0.0.1:9/scoreSave.php?service=0");
    if (c.answerAfterTicks >= 0) {
      h.ticks(c.answerAfterTicks);
      HttpResult r;
      r.networkError = c.networkError;
      r.status = c.status;
      r.body = "ok";
      h.http.answer(r);
    } else {
      // Two ticks have run already, so these 87 end with tick 88, which is still too early for the
      // time-out. The two after the check run ticks 89 and 90.
      h.ticks(87);
      EXPECT_EQ(h.main->currentFrame(), host::screen::kConnection) << c.what;
      h.ticks(2);  // the request went out in tick 0: 3000 ms is tick 90
    }
    EXPECT_EQ(h.main->onlineMode, c.online) << c.what;
    EXPECT_EQ(h.main->logs()->text(), c.logs) << c.what;
    // The language screen follows at once.
    EXPECT_GE(h.until([&] { return h.main->currentLabel() == "langue"; }, 2), 0) << c.what;
    // Whatever arrives later changes nothing.
    HttpResult late;
    late.status = 200;
    // A 200 would turn the three offline rows online if it still counted. For the silent row it is
    // the first answer, for the others a second one.
    h.http.answer(late);
    h.ticks(100);
    EXPECT_EQ(h.main->onlineMode, c.online) << c.what;
  }
}

TEST(StartUp, NoServerMeansNoRequestAndOfflinePlayAtOnceWithStartValues) {
  Host h(phone());
  // With no address there is nothing to wait for, so two ticks are enough to reach the language
  // screen, where the silent server above costs 90.
  h.ticks(2);
  EXPECT_EQ(h.main->currentLabel(), "langue");
  EXPECT_EQ(h.main->Player.language, "fr");
  h.toGame();
  EXPECT_TRUE(h.http.sent.empty());
  EXPECT_FALSE(h.main->onlineMode);
  EXPECT_EQ(h.main->Mode, "challenge");
  EXPECT_EQ(h.main->life, 3);
  EXPECT_EQ(h.main->timeFinish, 700);
  EXPECT_EQ(h.main->maxVolSfx, 0.3);
  EXPECT_EQ(h.main->maxVolMusic, 0.15);
  EXPECT_EQ(h.main->nameSave, "ozzelFiesta36");
  // The help texts are stored by micro-game number less one, so entry 0 belongs to micro-game 1
  // and entry 49 to micro-game 50.
  EXPECT_EQ(h.main->tabLangueHelp.at("en")[0], "Move and catch!");
  EXPECT_EQ(h.main->GameTyp, 50);
  ASSERT_TRUE(h.game());
  EXPECT_EQ(h.main->OS, "AND");
  EXPECT_EQ(h.main->URLLoadObj, "");
}

TEST(StartUp, DesktopWaitsOnTheLoadingScreenForThePlayButton) {
  Host h;  // "WEB" by the platform text
  h.ticks(30);
  EXPECT_EQ(h.main->currentFrame(), host::screen::kLoading);
  EXPECT_TRUE(h.main->loadingDone());
  auto play = h.main->getChildByName("bt_play");
  ASSERT_TRUE(play);
  EXPECT_TRUE(play->visible);
  h.click(play);
  EXPECT_GE(h.until([&] { return h.main->currentLabel() == "langue"; }, 2), 0);
  // The sound switches are on the language screen.
  auto musicSwitch = h.main->find("bt_music.bt");
  ASSERT_TRUE(musicSwitch);
  h.click(musicSwitch);
  EXPECT_FALSE(h.main->musicOn);
  h.click(musicSwitch);
  EXPECT_TRUE(h.main->musicOn);
}

TEST(LifeCycle, WithoutTutorialReadyStartsAfterTheMascotSlideAndPlayAtFrame37) {
  Host h(phone());
  h.toGame();
  // dispTuto has to be off before the reset, because the micro-game that starts there would
  // otherwise open with the instruction panel and wait for its pass button.
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  auto* g = h.game();
  ASSERT_TRUE(g);
  auto ready = g->getChildByName("ready");
  ASSERT_TRUE(ready);
  EXPECT_FALSE(ready->visible);
  // The reset came before tick T; the ready animation starts in tick T + 18, 0.6 s later.
  int toReady = h.until([&] { return ready->currentFrame() == 2; });
  // Tick T is the first one that until runs and counts as 1, so tick T + 18 is the 19th. At 30
  // ticks a second, 18 ticks are the 0.6 s.
  EXPECT_EQ(toReady, 1 + 18);
  EXPECT_TRUE(ready->visible);
  EXPECT_FALSE(g->game_play);
  int toPlay = h.until([&] { return g->game_play; });
  EXPECT_EQ(toPlay, 35);  // frames 3 to 37
  EXPECT_EQ(ready->currentFrame(), 37);
  EXPECT_TRUE(h.main->infos()->visible);
}

// Finds no video, like the desktop's player, and remembers what it was asked for.
struct NoVideo : VideoPlayer {
  std::vector<std::string> asked;
  // Returning false tells the host that no video plays. The callback is neither kept nor called,
  // so nothing the test sees can come from it.
  bool play(const std::string& address, std::function<void()>) override {
    asked.push_back(address);
    return false;
  }
  void stop() override {}
};

TEST(LifeCycle, HelpPanelShowsTheInstructionInTheLanguageAndWaitsForPass) {
  NoVideo video;
  host::HostConfig cfg = phone();
  // The config takes only the address of the player, so video is declared before the host and is
  // destroyed after it.
  cfg.video = &video;
  Host h(cfg);
  h.toGame("en");
  h.main->clipGames->gotoAndStop("reset");
  auto* g = h.game();
  auto t2 = g->find("gametext.bulle_help.t2");
  ASSERT_TRUE(t2);
  EXPECT_EQ(t2->currentLabel(), "en");
  auto* txt = dynamic_cast<TextField*>(t2->getChildByName("txt").get());
  ASSERT_TRUE(txt);
  EXPECT_EQ(txt->text(), h.main->tabLangueHelp.at("en")[49]);
  ASSERT_FALSE(video.asked.empty());
  EXPECT_EQ(video.asked.back(), "videos/ozzel_tuto_50.webm");  // URLLoadObj is "" on phones
  EXPECT_FALSE(h.main->infos()->visible);
  // Without the panel, play starts 19 + 35 = 54 ticks after the reset, so 120 ticks are ample to
  // show that the panel holds it back.
  h.ticks(120);
  EXPECT_FALSE(g->game_play);  // the panel waits for its pass button
  h.click(g->find("gametext.bt_pass"));
  reachPlay(h);
}

TEST(LifeCycle, FinishActsOnceAndTheResultComesTimeFinishLaterEvenWhenPaused) {
  Host h(phone());
  h.toGame();
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  reachPlay(h);
  auto* g = h.game();
  g->finish(true);
  g->finish(false);  // a second call does nothing
  // The pause is set once play has been finished, and the wait for the result must run on all the
  // same.
  h.main->Game.paused = true;
  h.until([&] { return g->currentLabel() == "ok"; });
  EXPECT_EQ(h.main->score, 100);
  auto finishes = h.eventsWith("\"ev\":\"finish\"");
  auto results = h.eventsWith("\"ev\":\"result\"");
  ASSERT_EQ(finishes.size(), 1u);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NE(results[0].find("\"won\":true"), std::string::npos);
  auto tickOf = [](const std::string& line) { return std::stoi(line.substr(8)); };
  EXPECT_EQ(tickOf(results[0]) - tickOf(finishes[0]), 21);  // 700 ms
}

TEST(LifeCycle, RegainingFocusClearsAPauseSetWithThePauseButton) {
  Host h(phone());
  h.toGame();
  auto pause = h.main->getChildByName("bt_pause");
  ASSERT_TRUE(pause);
  h.click(pause);
  EXPECT_TRUE(h.main->Game.paused);
  h.stage->postInput({InputEvent::FocusLost});
  h.ticks(1);
  EXPECT_TRUE(h.main->Game.paused);
  h.stage->postInput({InputEvent::FocusGained});
  h.ticks(1);
  EXPECT_FALSE(h.main->Game.paused);
  h.click(pause);
  EXPECT_TRUE(h.main->Game.paused);
}

namespace {
// Plays the micro-game on show to a result and lets its overlay reach its last frame.
host::MicroGame* playToResult(Host& h, bool won) {
  // Needs a micro-game on show. After finish the result takes 21 ticks (700 ms), and 55 more are
  // enough for the longer overlay, which has 50 frames and enters its first with the result; the
  // loss overlay has 40. The returned pointer is for the micro-game found after the reset, not one
  // fetched before it.
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  auto* g = h.game();
  h.until([&] { return g->game_play; });
  g->finish(won);
  h.ticks(21 + 55);
  return g;
}
}  // namespace

TEST(LifeCycle, TenthWinGivesALifeInBothModes) {
  for (bool training : {false, true}) {
    Host h(phone());
    h.toGame();
    if (training) h.main->startTraining(50, 3);
    // The count is set after toGame and startTraining, because entering the game screen sets it to
    // 0. The reset in playToResult leaves it at 9, so the next win is the tenth: life goes from 3
    // to 4 and the count back to 0.
    h.main->gameWin = 9;
    h.main->life = 3;
    playToResult(h, true);
    EXPECT_EQ(h.main->life, 4) << training;
    EXPECT_EQ(h.main->gameWin, 0) << training;
  }
}

TEST(LifeCycle, LosingTheLastLifeHidesTheHeartIcon) {
  Host h(phone());
  h.toGame();
  h.main->life = 1;
  auto heart = h.main->infos()->getChildByName("heart");
  ASSERT_TRUE(heart);
  auto* g = playToResult(h, false);
  EXPECT_EQ(g->currentLabel(), "lose");
  EXPECT_EQ(h.main->life, 0);
  EXPECT_FALSE(heart->visible);
  // The pass button leads to game over.
  h.click(g->find("lose.bt_pass"));
  EXPECT_EQ(h.main->currentLabel(), "gameover");
}

TEST(LifeCycle, CupShowsWhenTheResultEqualsOrBeatsTheStoredBest) {
  struct Case {
    double stored;  // < 0: none stored
    double points;
    bool cup;
    double best;
  } cases[] = {
      {-1, 100, true, 100}, {100, 100, true, 100}, {150, 100, false, 150}, {80, 100, true, 100}};
  for (auto& c : cases) {
    Host h(phone());
    h.toGame();
    // Entry 49 is the record of micro-game 50, the one the run starts with: number, level, best. A
    // win there brings 100 points, so a stored 100 is equalled and shows the cup, 150 stands and
    // hides it, and 80 gives way to 100.
    if (c.stored >= 0) h.main->tabSaveGame[49] = {50, 2, c.stored};
    auto* g = playToResult(h, true);
    auto over = g->getChildByName("win");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->getChildByName("coupe")->visible, c.cup) << c.stored;
    EXPECT_EQ(h.main->tabSaveGame[49].best, c.best);
    auto* rc = dynamic_cast<TextField*>(over->find("result.rc").get());
    ASSERT_TRUE(rc);
    // The cast drops the fraction; to_string on the double itself would give "100.000000" instead
    // of "100".
    EXPECT_EQ(rc->text(), std::to_string(static_cast<int>(c.best)));
  }
}

TEST(LifeCycle, TrainingOverlaysOfferReplayAndBackAndTakeNoLife) {
  for (bool won : {true, false}) {
    Host h(phone());
    h.toGame();
    h.main->startTraining(50, 4);
    auto* g = playToResult(h, won);
    EXPECT_EQ(h.main->life, 3);
    auto over = g->getChildByName(won ? "win" : "lose");
    ASSERT_TRUE(over);
    EXPECT_FALSE(over->getChildByName("bt_pass")->visible);
    EXPECT_TRUE(over->getChildByName("bt_reload")->visible);
    EXPECT_EQ(g->lev, 4);
    h.click(over->getChildByName("bt_reload"));
    // g serves only for the comparison here and is not followed any more; playToResult below hands
    // back the micro-game then on show.
    EXPECT_NE(h.game(), g);  // the same micro-game again, anew
    EXPECT_EQ(h.main->GameTyp, 50);
    g = playToResult(h, won);
    h.click(g->getChildByName(won ? "win" : "lose")->getChildByName("bt_back"));
    EXPECT_EQ(h.main->currentLabel(), "select");
  }
}

TEST(LifeCycle, ButtonsOfAnOverlayDoNothingBeforeItsLastFrame) {
  Host h(phone());
  h.toGame();
  h.main->dispTuto = false;
  h.main->clipGames->gotoAndStop("reset");
  auto* g = h.game();
  h.until([&] { return g->game_play; });
  g->finish(true);
  h.ticks(21 + 10);
  // Ten ticks into the overlay is far from its frame 50. The length of the series is the witness,
  // since a working pass button takes the played micro-game out of it.
  int before = static_cast<int>(h.main->tabGame.size());
  h.click(g->find("win.bt_pass"));
  EXPECT_EQ(static_cast<int>(h.main->tabGame.size()), before);
}

TEST(Run, TenthWinInARunLeadsToTheBonusHeartTheBreakAndBackToPlay) {
  Host h(phone());
  h.toGame();
  ASSERT_EQ(h.main->tabGame.size(), 2u);
  h.main->gameWin = 9;
  auto* g = playToResult(h, true);
  EXPECT_EQ(h.main->life, 4);
  h.click(g->find("win.bt_pass"));
  EXPECT_EQ(h.main->tabGame.size(), 1u);
  EXPECT_EQ(h.main->clipGames->currentLabel(), "lifeup");
  EXPECT_EQ(h.game(), nullptr);
  ASSERT_GE(h.until([&] { return h.main->currentLabel() == "pub2"; }, 200), 0);
  EXPECT_TRUE(h.main->interlife);
  EXPECT_EQ(h.eventsWith("\"name\":\"yeeha\"").size(), 1u);
  h.click(h.main->find("bt_play"));
  EXPECT_EQ(h.main->currentLabel(), "game");
  EXPECT_FALSE(h.main->interlife);
  ASSERT_TRUE(h.game());
  EXPECT_EQ(h.main->gameWin, 0);  // entering the game screen restarts the count
}

TEST(Run, EverySeriesPlaysEachMicroGameOnceThenFinishesWithTheLifeBonus) {
  Host h(phone());
  h.toGame();
  std::set<int> played;
  // GameTyp is read before each of the two plays. Were the same micro-game drawn twice, the set
  // would hold one number and the comparison would fail.
  played.insert(h.main->GameTyp);
  auto* g = playToResult(h, false);
  h.click(g->find("lose.bt_pass"));
  ASSERT_TRUE(h.game());
  played.insert(h.main->GameTyp);
  g = playToResult(h, true);
  h.click(g->find("win.bt_pass"));
  EXPECT_EQ(played, (std::set<int>{49, 50}));
  EXPECT_EQ(h.main->currentLabel(), "finish");
  EXPECT_EQ(h.main->level, 2);
  EXPECT_EQ(h.main->score, h.main->level_score + 2 * 500);  // two lives left
}

TEST(StartUp, TrainingOnAMicroGameThisBuildLacksOffersTheTrainingMenu) {
  host::HostConfig cfg = phone();
  cfg.trainGame = 7;
  Host h(cfg);
  h.ticks(2);
  EXPECT_EQ(h.main->currentLabel(), "select");
  EXPECT_EQ(h.game(), nullptr);
  auto music = h.eventsWith("\"ev\":\"music\"");
  // back() on an empty list is undefined, so the test has to stop here when no music event was
  // written.
  ASSERT_FALSE(music.empty());
  EXPECT_NE(music.back().find("Sophomore_Makeout.mp3"), std::string::npos);
  // Its cards start the micro-games that exist.
  h.press("menu_cont.item50");
  h.press("menu_cont.item50.valid");
  ASSERT_TRUE(h.reach("game"));
  ASSERT_TRUE(h.game());
  EXPECT_EQ(h.main->GameTyp, 50);
}
