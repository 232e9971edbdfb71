// The screens and the moves between them, driven as a player would: the navigation table,
// the main menu's steps, the transition, the back key and the popups.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/text.h"
#include "host/save.h"
#include "host_fixture.h"

using namespace oz;
using oz::test::Host;

namespace {

// The micro-games 49 and 50 of these tests are in test_games.cpp.

constexpr const char* kServer = "http://127.0.0.1:9";

// The platform text decides what several tests see: "AND" turns the back key on, while "WEB" puts
// a play button before the start and drops the tweet button.
host::HostConfig phone(std::string platform = "AND 12") {
  host::HostConfig c;
  c.platformText = std::move(platform);
  return c;
}

// Gives "?" for a null view as well as for one that is not a text field, because dynamic_cast of a
// null pointer is null; a missing label can then fail a text comparison without a crash.
std::string textOf(const ViewPtr& v) {
  auto* t = dynamic_cast<TextField*>(v.get());
  return t ? t->text() : "?";
}

using HostPtr = std::unique_ptr<Host>;

// Each returns a host on the screen its name says, ready for the player.
HostPtr onLangue(bool online = false, std::string pseudo = "") {
  auto cfg = phone();
  if (online) cfg.serverUrl = kServer;
  auto h = std::make_unique<Host>(cfg);
  if (online) {
    // The start-up request needs these ticks to go out before the made-up answer, a bare status
    // 200, can be handed to it.
    h->ticks(2);
    HttpResult ok;
    ok.status = 200;
    h->http.answer(ok);
  }
  EXPECT_TRUE(h->reach("langue"));
  if (!pseudo.empty()) h->main->lePseudo = pseudo;  // as the local save would have it
  return h;
}
HostPtr onIntro() {
  auto h = std::make_unique<Host>(phone());
  h->toMenu();
  return h;
}
HostPtr onPseudo() {
  auto h = onIntro();
  h->press("bt_logout");
  EXPECT_EQ(h->screen(), "pseudo");
  return h;
}
HostPtr onGame() {
  auto h = std::make_unique<Host>(phone());
  h->toGame();
  return h;
}
HostPtr onTrainingGame() {
  auto h = onIntro();
  h->press("mainMenu2");
  EXPECT_TRUE(h->reach("select"));
  h->press("menu_cont.item50");
  h->press("menu_cont.item50.valid");
  EXPECT_TRUE(h->reach("game"));
  return h;
}
HostPtr onSelect() {
  auto h = onIntro();
  h->press("mainMenu2");
  EXPECT_TRUE(h->reach("select"));
  return h;
}
HostPtr onGameover() {
  auto h = onGame();
  // Five micro-games keep the series from being over, so losing this round with one life left
  // leads to game over and not to the finish screen.
  h->main->tabGame = {49, 49, 49, 49, 49};
  h->main->indiceGame = 0;
  h->main->GameTyp = 49;
  h->main->life = 1;
  h->playOne(false);
  EXPECT_EQ(h->screen(), "gameover");
  return h;
}
HostPtr onFinish() {
  auto h = onGame();
  // The series that toGame starts is over after two micro-games, and losing the second still leads
  // to the finish screen.
  h->playOne(true);
  h->playOne(false);
  EXPECT_EQ(h->screen(), "finish");
  return h;
}
HostPtr onPub2() {
  auto h = onGame();
  h->main->tabGame = {49, 49, 49};
  // One win short of ten: the win below brings the bonus-life break, and the list of three keeps
  // the series from ending at the same moment.
  h->main->gameWin = 9;
  h->playOne(true);
  EXPECT_TRUE(h->reach("pub2"));
  return h;
}
HostPtr onHigh() {
  auto h = onIntro();
  h->press("mainMenu3");
  EXPECT_TRUE(h->reach("high"));
  return h;
}
HostPtr onCredits() {
  auto h = onIntro();
  h->press("bt_credits");
  EXPECT_TRUE(h->reach("credits"));
  return h;
}

}  // namespace

// Every move of the screens' table: from, event, to, and whether the screen changes at
// once or behind the transition, at its 34th frame.
TEST(Navigation, EveryMoveOfTheTableLeadsWhereItShouldAndTheWayItShould) {
  // start builds a fresh host for its row, so no row depends on an earlier one. to lists the
  // screens entered from the event onwards; those passed through on the way to the starting screen
  // are not counted.
  struct Row {
    const char* what;
    std::function<HostPtr()> start;
    std::function<void(Host&)> event;
    std::vector<std::string> to;  // the screens entered, in order
    bool transition;
  };
  auto press = [](const char* path) { return [path](Host& h) { h.press(path); }; };
  auto pressAnswered = [](const char* path) {
    return [path](Host& h) {
      // The finish screen's buttons ask a question first. The host's automatic answer is switched
      // off, so the popup stays up long enough to have its text checked and its yes button
      // pressed.
      h.answerPopups = false;
      h.press(path);
      ASSERT_TRUE(h.main->popupAlert);
      EXPECT_NE(textOf(h.main->popupAlert->find("txt.txt")).find("Niveau suivant"),
                std::string::npos);
      h.click(h.main->popupAlert->find("bt_yes"));
    };
  };
  const Row rows[] = {
      {"start-up leads to the language screen",
       [] { return std::make_unique<Host>(phone()); },
       [](Host&) {},
       {"connexion", "fonctions", "langue"},
       false},
      {"a language, offline", [] { return onLangue(); }, press("en"), {"intro"}, false},
      {"a language, online without a name",
       [] { return onLangue(true); },
       press("en"),
       {"pseudo"},
       false},
      {"a language, online with a name",
       [] { return onLangue(true, "Nemo"); },
       press("en"),
       {"intro"},
       false},
      {"offline play", onPseudo, press("bt_offline"), {"intro"}, false},
      {"the play entry", onIntro, press("mainMenu1"), {"game"}, true},
      {"the training entry", onIntro, press("mainMenu2"), {"select"}, true},
      {"the high-score entry", onIntro, press("mainMenu3"), {"high"}, true},
      {"sign-out", onIntro, press("bt_logout"), {"pseudo"}, false},
      {"the credits", onIntro, press("bt_credits"), {"credits"}, true},
      {"a card started",
       onSelect,
       [](Host& h) {
         h.press("menu_cont.item49");
         h.press("menu_cont.item49.valid");
       },
       {"game"},
       true},
      {"the training menu's menu button", onSelect, press("bt_menu"), {"intro"}, true},
      {"the game's menu button", onGame, press("bt_menu"), {"intro"}, true},
      {"no life left",
       [] {
         auto h = onGame();
         h->main->tabGame = {49, 49, 49};
         h->main->life = 1;
         return h;
       },
       [](Host& h) { h.playOne(false); },
       {"gameover"},
       false},
      {"the last micro-game of the series",
       onGame,
       [](Host& h) {
         h.playOne(true);
         h.playOne(true);
       },
       {"finish"},
       false},
      {"the bonus-life heart",
       [] {
         auto h = onGame();
         h->main->tabGame = {49, 49, 49};
         h->main->gameWin = 9;
         return h;
       },
       [](Host& h) { h.playOne(true); },
       {"pub2"},
       false},
      {"the training overlay's back button",
       onTrainingGame,
       [](Host& h) {
         // The back button belongs to the overlay of a won training game, so the game is restarted
         // without the tutorial and finished as a win. g is fetched after the reset, so that it is
         // the game now running, and the button is pressed once the win clip stands at frame 50.
         h.main->dispTuto = false;
         h.main->clipGames->gotoAndStop("reset");
         auto* g = h.game();
         h.until([&] { return g->game_play; });
         g->finish(true);
         ASSERT_GE(h.until([&] {
           return g->find("win.bt_back") && g->find("win")->currentFrame() == 50;
         }),
                   0);
         h.click(g->find("win.bt_back"));
       },
       {"select"},
       false},
      {"the advert break's play button", onPub2, press("bt_play"), {"game"}, false},
      {"game over, play again", onGameover, press("bt_reload"), {"game"}, true},
      {"game over, menu", onGameover, press("bt_menu"), {"intro"}, true},
      {"game over, high scores", onGameover, press("bt_high"), {"high"}, true},
      {"finish, play again", onFinish, pressAnswered("bt_reload"), {"game"}, true},
      {"finish, menu", onFinish, pressAnswered("bt_menu"), {"intro"}, true},
      {"finish, high scores", onFinish, pressAnswered("bt_high"), {"high"}, true},
      {"a table's tab", onHigh, press("bt_level"), {"resetHS", "high"}, false},
      {"the high scores' menu button", onHigh, press("bt_menu"), {"intro"}, true},
      {"the credits' menu button", onCredits, press("bt_menu"), {"intro"}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HostPtr h = r.start();
    ASSERT_TRUE(h);
    // Events logged up to here belong to the set-up; screensSince(mark) leaves them out.
    size_t mark = h->eventCount();
    r.event(*h);
    // Tick until the last screen of the row is entered, noting the transition's frame
    // whenever a screen is entered.
    std::vector<int> frames;
    // Screens entered inside the event itself are already counted here, so they add no frame; the
    // loop records one when a later tick brings a new screen.
    size_t seen = h->screensSince(mark).size();
    // Up to 600 ticks are allowed, and the loop ends as soon as the list of screens equals the
    // row's. A wrong screen makes the lists differ for good, and the comparison after the loop
    // then prints both.
    for (int i = 0; i < 600 && h->screensSince(mark) != r.to; ++i) {
      h->step();
      if (size_t n = h->screensSince(mark).size(); n != seen) {
        seen = n;
        frames.push_back(h->main->transition()->currentFrame());
      }
    }
    if (r.to.size() == 1 && frames.empty() && h->screensSince(mark) == r.to)
      frames.push_back(-1);  // entered within the event itself: no transition ran
    EXPECT_EQ(h->screensSince(mark), r.to);
    // Behind the transition exactly one screen is entered, on frame kCovered. Other rows may give
    // the frame of a resting transition or the -1 set above, but not that frame.
    if (r.transition) {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0], host::Transition::kCovered);
    } else {
      for (int f : frames) EXPECT_NE(f, host::Transition::kCovered);
    }
  }
}

TEST(Transition, TheScreenChangesOnlyOnTheThirtyFourthFrameWhenTheWallCoversItAll) {
  auto h = onIntro();
  auto* t = h->main->transition();
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->visible);
  h->press("bt_credits");
  ASSERT_TRUE(t->hiding());
  auto fond = t->getChildByName("fond");
  ASSERT_TRUE(fond);
  int first = t->currentFrame();
  EXPECT_EQ(first, host::Transition::kHide);
  // click lets time pass just as step does, so the frame moves on in either branch and the loop
  // comes to an end.
  while (t->currentFrame() < host::Transition::kCovered) {
    EXPECT_EQ(h->screen(), "intro") << t->currentFrame();
    // A press on the screen being hidden does nothing.
    if (t->currentFrame() == 20)
      h->click(h->main->getChildByName("mainMenu3"));
    else
      h->step();
  }
  EXPECT_EQ(h->screen(), "credits");
  // The stage measures 960 by 640. The wall has to touch or pass all four edges and be fully
  // opaque, or the player would see the screens being swapped.
  Rect cover = fond->getBounds();
  EXPECT_TRUE(fond->visible && fond->alpha == 1);
  EXPECT_LE(cover.x, 0);
  EXPECT_LE(cover.y, 0);
  EXPECT_GE(cover.x + cover.width, 960);
  EXPECT_GE(cover.y + cover.height, 640);
  EXPECT_EQ(h->main->selected_item, nullptr);  // the hidden menu took no pick
  // It uncovers the new screen and rests, hidden.
  EXPECT_GE(h->until([&] { return !t->isPlaying(); }, 40), 0);
  EXPECT_EQ(t->currentFrame(), host::Transition::kFrames);
  EXPECT_FALSE(t->visible);
  EXPECT_EQ(h->screensSince(0).back(), "credits");
}

TEST(MainMenu, TheAdvertComesOnTheFirstVisitThenAboutOneVisitInFive) {
  auto h = onIntro();
  EXPECT_TRUE(h->main->firstPub);
  EXPECT_EQ(h->eventsWith("\"placement\":\"main_menu\"").size(), 1u);
  // Each gotoScreen counts as a visit. With a chance of one in five, 200 visits give about 40
  // adverts; the standard deviation is about 5.7, so the margin of 20 is some 3.5 times that and a
  // failure by chance is rare.
  for (int i = 0; i < 200; ++i) h->main->gotoScreen("intro");
  auto adverts = h->eventsWith("\"placement\":\"main_menu\"").size() - 1;
  EXPECT_GT(adverts, 200 * 0.2 - 20) << adverts;
  EXPECT_LT(adverts, 200 * 0.2 + 20) << adverts;
}

TEST(MainMenu, TheTutorialToggleWaitsForTheFirstRunAndShowsTheChoiceAfter500Ms) {
  struct Case {
    bool firstPlay, dispTuto;
  } cases[] = {{true, true}, {false, true}, {false, false}};
  for (auto& c : cases) {
    auto h = onIntro();
    // The menu reads both fields when it is entered, so they are set first and the menu is then
    // entered anew.
    h->main->firstPlay = c.firstPlay;
    h->main->dispTuto = c.dispTuto;
    h->main->gotoScreen("intro");
    auto tuto = h->main->getChildByName("bt_tuto");
    ASSERT_TRUE(tuto);
    EXPECT_EQ(tuto->visible, !c.firstPlay);
    auto lib = tuto->getChildByName("lib");
    // A tick is a thirtieth of a second: after 14 of them, about 467 ms, the label still shows
    // frame 1, and after 16, about 533 ms, it has moved to frame 2 if the tutorial is off.
    h->ticks(14);
    EXPECT_EQ(lib->currentFrame(), 1);
    h->ticks(2);  // 500 ms is 15 ticks
    EXPECT_EQ(lib->currentFrame(), c.dispTuto ? 1 : 2);
    if (!c.firstPlay) {
      h->press("bt_tuto");
      EXPECT_EQ(h->main->dispTuto, !c.dispTuto);
      EXPECT_EQ(lib->currentFrame(), c.dispTuto ? 2 : 1);
    }
  }
}

TEST(MainMenu, EntriesComeInThenAPickPushesTheOthersActsWhenBackToSizeAndOnlyOnce) {
  struct Case {
    int picked;          // 1 to 3
    double push[3];      // how far each entry is pushed
    const char* screen;  // where the pick leads
  } cases[] = {{1, {0, -15, 15}, "game"}, {2, {10, 0, 15}, "select"}, {3, {-10, -15, 0}, "high"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.picked);
    auto h = onIntro();
    h->main->dispTuto = false;
    h->ticks(45);
    // The entrance has settled on the places of the artwork.
    EXPECT_EQ(h->main->getChildByName("titre")->x, 244);
    EXPECT_EQ(h->main->getChildByName("progress")->x, 668);
    EXPECT_EQ(h->main->getChildByName("halo")->x, 780);
    std::vector<ViewPtr> entries;
    std::vector<double> xs;
    for (int i = 1; i <= 3; ++i) {
      entries.push_back(h->main->getChildByName("mainMenu" + std::to_string(i)));
      ASSERT_TRUE(entries.back());
      EXPECT_EQ(entries.back()->scaleX, 1);
      xs.push_back(entries.back()->x);
    }
    auto picked = entries[c.picked - 1];
    h->click(picked);
    EXPECT_EQ(h->main->selected_item, picked);
    // The push is measured while it is already shrinking, so a fifth of it is allowed as slack: an
    // entry pushed by -15 may stand between 12 and 18 to the left of its place.
    for (int i = 0; i < 3; ++i) {
      if (i == c.picked - 1) continue;
      // One tick of the bounce back has run since the push.
      EXPECT_NEAR(entries[i]->x, xs[i] + c.push[i], std::fabs(c.push[i]) * 0.2 + 1e-9) << i;
    }
    EXPECT_GT(picked->scaleX, 1);
    // Picks after the first do nothing, the picked entry's included.
    for (auto& e : entries) h->click(e);
    EXPECT_EQ(h->main->selected_item, picked);
    EXPECT_FALSE(h->main->screenLeaving()) << "the action waits for the end of the bounce";
    EXPECT_TRUE(h->reach(c.screen));
    EXPECT_EQ(h->screensSince(0).back(), c.screen);
    // The number of times the screen was entered is what gives away a second pick that went
    // through, since it would enter it twice.
    size_t entered = 0;
    for (auto& s : h->screensSince(0)) entered += s == c.screen;
    EXPECT_EQ(entered, 1u);
  }
}

TEST(MainMenu, APressOnTheSeaBeforeTheEntriesGrowPicksNothing) {
  auto h = onIntro();
  for (int i = 0; i < 8; ++i) {
    h->stage->postInput({InputEvent::Down, 380, 300});
    h->stage->postInput({InputEvent::Up, 380, 300});
    h->ticks(1);
  }
  EXPECT_EQ(h->main->selected_item, nullptr);
  // Long enough for a pick that had slipped through to finish its bounce and change the screen.
  h->ticks(60);
  EXPECT_EQ(h->screensSince(0).back(), "intro");
}

TEST(MainMenu, TheExitAnimationTakesEveryPieceToItsTargetBeforeTheGame) {
  auto h = onIntro();
  h->main->dispTuto = false;
  h->main->firstPlay = false;
  // Entered again so that the menu is built with firstPlay false and shows the tutorial button,
  // one of the pieces checked below.
  h->main->gotoScreen("intro");
  h->ticks(40);
  double rockX = h->main->getChildByName("rocher")->x;
  h->press("mainMenu1");
  // The rock's 1 s slide ends the animation; firstPlay is then false and saved.
  h->main->firstPlay = true;
  // firstPlay was put back to true by hand after the press, so its fall to false marks the end of
  // the exit. The slide takes about 30 ticks; 80 is the limit before the test gives up.
  ASSERT_GE(h->until([&] { return !h->main->firstPlay; }, 80), 0);
  // Looks the piece up by name at each call, so after the return to the menu it finds the new
  // screen's piece and not an old one.
  auto at = [&](const char* n) { return h->main->getChildByName(n); };
  EXPECT_EQ(at("rocher")->x, -180);
  EXPECT_EQ(at("rocher")->value<double>("px"), rockX);
  EXPECT_EQ(at("titre")->y, -230);
  EXPECT_EQ(at("bt_tuto")->y, 705);
  for (const char* n : {"barre", "bt_logout", "bt_credits"}) EXPECT_EQ(at(n)->y, 683) << n;
  EXPECT_EQ(at("progress")->x, 945);
  EXPECT_EQ(at("halo")->x, 1045);
  for (const char* n : {"mainMenu1", "mainMenu2", "mainMenu3", "bubble1"})
    EXPECT_EQ(at(n)->alpha, 0) << n;
  EXPECT_TRUE(h->main->transition()->hiding());
  // Back on the menu later, the rock slides in again from where it went.
  ASSERT_TRUE(h->reach("game"));
  h->press("bt_menu");
  ASSERT_TRUE(h->reach("intro"));
  auto rock = at("rocher");
  // Seen right after the change of screen, while the slide is still running; 20 ticks later the
  // rock has to be exactly on its old place, not just near it.
  EXPECT_LT(rock->x, rockX);
  h->ticks(20);
  EXPECT_EQ(rock->x, rockX);
}

TEST(MainMenu, ShowsThePlayerRecordLevelAndConnection) {
  struct Case {
    std::string pseudo;
    double record;
    const char* line;
  } cases[] = {{"", 0, "Guest  :  0"}, {"Nemo", 123456, "Nemo  :  123 456"}};
  for (auto& c : cases) {
    auto h = onIntro();
    h->main->lePseudo = c.pseudo;
    h->main->scoreTotal = c.record;
    h->main->level = 7;
    h->main->gotoScreen("intro");
    // An empty nickname shows as "Guest", and points are grouped in threes with a space: 123456
    // becomes "123 456".
    EXPECT_EQ(textOf(h->main->getChildByName("topscore")), c.line);
    EXPECT_EQ(textOf(h->main->find("progress.lvl")), "7");
    EXPECT_EQ(h->main->getChildByName("progress")->currentFrame(), 100);
    EXPECT_EQ(h->main->getChildByName("connectIndic")->currentFrame(), 2);  // offline
    EXPECT_EQ(h->main->getChildByName("bt_logout")->currentFrame(), 2);
    EXPECT_FALSE(h->main->getChildByName("bt_stores")->visible);  // no store links on phones
  }
}

TEST(BackKey, OnAndroidItLeadsBackOnTheMenuAndGameOverRebuildsTrainingAndElsewhereDoesNothing) {
  struct Case {
    const char* screen;
    std::function<HostPtr()> start;
    std::vector<std::string> to;  // screens entered after the key
  } cases[] = {
      {"intro", onIntro, {"intro"}},
      {"gameover", onGameover, {"intro"}},
      {"select", onSelect, {"select"}},
      {"game", onGame, {}},
      {"langue", [] { return onLangue(); }, {}},
      {"pseudo", onPseudo, {}},
      {"high", onHigh, {}},
      {"credits", onCredits, {}},
      {"finish", onFinish, {}},
      {"pub2", onPub2, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.screen);
    auto h = c.start();
    size_t mark = h->eventCount();
    h->backKey();
    // Well beyond the 34 frames that a change behind the transition needs, so an empty list means
    // that nothing was started and not that it is still on its way.
    h->ticks(80);
    EXPECT_EQ(h->screensSince(mark), c.to);
  }
  // Elsewhere than on Android the key does nothing, even on the menu.
  for (const char* platform : {"WEB", "IOS 17"}) {
    auto h = std::make_unique<Host>(phone(platform));
    // The web build waits on its own play button at the start, so it needs a press there before
    // the menu can be reached.
    if (std::string(platform) == "WEB") {
      h->ticks(2);
      h->click(h->main->getChildByName("bt_play"));
    }
    h->toMenu();
    size_t mark = h->eventCount();
    h->backKey();
    h->ticks(80);
    EXPECT_TRUE(h->screensSince(mark).empty()) << platform;
  }
}

TEST(BackKey, OnTheTrainingMenuItClosesTheOpenCard) {
  auto h = onSelect();
  h->press("menu_cont.item50");
  h->ticks(15);
  ASSERT_EQ(h->main->find("menu_cont.item50")->currentFrame(), 2);
  size_t mark = h->eventCount();
  h->backKey();
  ASSERT_GE(h->until([&] { return h->screensSince(mark).size() == 1 && !h->hidden(); }, 80), 0);
  h->ticks(40);
  // The key rebuilds the training menu instead of folding the card in place, so the card has to be
  // looked up again; one held from before would belong to the old screen.
  auto card = h->main->find("menu_cont.item50");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->currentFrame(), 1);
  EXPECT_EQ(card->scaleX, 1);
  EXPECT_EQ(h->main->find("menu_cont.item1")->alpha, 1);
}

TEST(Popups, OneAtATimeOnTopAtTheCentreAndEachActsOnce) {
  auto h = onIntro();
  h->answerPopups = false;
  // Each callback adds its own amount, 1, 10 or 100, so a final count of 1 proves that the second
  // popup's action ran once and that neither action of the replaced popup ran.
  int calls = 0;
  h->main->displayPopupAlert([&] { calls += 10; }, [&] { calls += 100; });
  auto alert = h->main->popupAlert;
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->name, "popup");
  EXPECT_EQ(alert->x, 480);
  EXPECT_EQ(alert->y, 320);
  EXPECT_EQ(h->main->childIndex(alert.get()), int(h->main->numChildren()) - 1);
  // A second popup takes the place of the first, which leaves the screen.
  h->main->displayPopupFirst([&] { ++calls; });
  EXPECT_FALSE(alert->onStage());
  auto first = h->main->popupAlert;
  ASSERT_TRUE(first);
  // Two presses in one tick: the first closes it, the second finds nothing.
  Rect b = first->find("bt_yes")->getBounds();
  // Both presses are queued before a tick runs. The bounds were taken beforehand because the first
  // press removes the popup, and the second has to land where the button was.
  for (int i = 0; i < 2; ++i) {
    h->stage->postInput({InputEvent::Down, b.x + b.width / 2, b.y + b.height / 2});
    h->stage->postInput({InputEvent::Up, b.x + b.width / 2, b.y + b.height / 2});
  }
  h->ticks(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(h->main->popupAlert);
  // While a popup is up, the screen beneath takes no press.
  h->main->displayPopupFirst(nullptr);
  h->click(h->main->getChildByName("mainMenu3"));
  EXPECT_EQ(h->main->selected_item, nullptr);
}

TEST(Popups, TheFinishPopupSavesFirstPlayBeforeAsking) {
  // Declared before the host, which gets a bare pointer to it, so that it outlives the host when
  // the test ends.
  MemoryStore store;
  auto cfg = phone();
  cfg.store = &store;
  Host h(cfg);
  h.toMenu();
  h.main->firstPlay = false;
  h.main->displayPopupFinish(nullptr);
  // The value is in the store while the question is still open, so it is kept even if the game is
  // closed without an answer.
  EXPECT_EQ(store.get("firstPlay"), StoreValue{false});
  ASSERT_TRUE(h.main->popupAlert);
  EXPECT_TRUE(h.main->popupAlert->find("bt_yes"));
}

TEST(SignIn, WithoutAServerTheOnlineButtonsSaySoAndOfflinePlayRemains) {
  auto h = onPseudo();
  EXPECT_FALSE(h->main->getChildByName("scr_wait")->visible);
  for (const char* b : {"bt_log", "bt_creat", "bt_logFB"}) {
    // Entering the screen anew clears the message of the button before, so the text found is the
    // work of the button just pressed.
    h->main->gotoScreen("pseudo");
    EXPECT_EQ(textOf(h->main->getChildByName("msg")), "");
    h->press(b);
    EXPECT_EQ(h->screen(), "pseudo") << b;
    EXPECT_NE(textOf(h->main->getChildByName("msg")).find("offline"), std::string::npos) << b;
  }
  h->press("bt_offline");
  EXPECT_EQ(h->screen(), "intro");
  EXPECT_FALSE(h->main->onlineMode);
}

TEST(HighScores, OfflineTheTableSaysSoAndTheTabsRebuildTheScreen) {
  auto h = onHigh();
  auto msg = h->main->getChildByName("hs_msg");
  ASSERT_TRUE(msg);
  EXPECT_TRUE(msg->visible);
  EXPECT_NE(textOf(msg).find("offline"), std::string::npos);
  EXPECT_FALSE(h->main->getChildByName("rank")->visible);
  EXPECT_FALSE(h->main->getChildByName("bt_scoreFB")->visible);  // no Facebook sign-in
  // The tab on show is drawn at half strength and the one that can be pressed at full; the two
  // swap after the press on bt_level.
  EXPECT_EQ(h->main->getChildByName("bt_global")->alpha, 0.5);
  EXPECT_EQ(h->main->getChildByName("bt_level")->alpha, 1);
  EXPECT_EQ(h->main->find("bt_level.progress")->currentFrame(), 100);
  // The tab on show does nothing; the other rebuilds the screen for its table.
  size_t mark = h->eventCount();
  h->press("bt_global");
  EXPECT_TRUE(h->screensSince(mark).empty());
  h->press("bt_level");
  EXPECT_EQ(h->main->HS_mode, "level");
  EXPECT_EQ(h->main->getChildByName("bt_level")->alpha, 0.5);
  EXPECT_EQ(h->main->getChildByName("bt_global")->alpha, 1);
}

TEST(EndScreens, TheBrowserBuildDropsTheTweetButtonAndCentresTheOther) {
  struct Case {
    const char* platform;
    bool finish;
    bool tweet;
    // Without its neighbour the share button moves right, by 48 on the game-over screen (500 to
    // 548) and by 45 on the finish screen (590 to 635).
    double shareX;
  } cases[] = {{"AND 12", false, true, 500},
               {"WEB", false, false, 548},
               {"AND 12", true, true, 590},
               {"WEB", true, false, 635}};
  for (auto& c : cases) {
    Host h(phone(c.platform));
    h.ticks(2);
    if (std::string(c.platform) == "WEB") h.click(h.main->getChildByName("bt_play"));
    h.toGame();
    if (c.finish) {
      h.playOne(true);
      h.playOne(true);
    } else {
      h.main->tabGame = {49, 49, 49};
      h.main->life = 1;
      h.playOne(false);
    }
    ASSERT_EQ(h.screen(), c.finish ? "finish" : "gameover");
    EXPECT_EQ(h.main->getChildByName("bt_shareT")->visible, c.tweet) << c.platform;
    EXPECT_EQ(h.main->getChildByName("bt_share")->x, c.shareX) << c.platform;
    // Nothing to share through here: the screen says so.
    h.press("bt_share");
    EXPECT_NE(textOf(h.main->getChildByName("msg")), "");
  }
}
