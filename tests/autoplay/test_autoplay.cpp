// The autoplay plays the whole game as a person would: through the screens' buttons, the
// help panels and the overlays, winning when it means to and losing when it does not,
// within a person's limits and without touching the game's random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app.h"
#include "autoplay/sight.h"

namespace oz::autoplay {
namespace {

using testing::App;

TEST(Autoplay, WinsWhenItMeansToAndLosesWhenItDoesNot) {
  struct Case {
    int game, level;
    double skill;
    bool won;
  };
  const Case cases[] = {
      // Doing nothing loses the first levels: the ball falls beside the resting shell,
      // and the balloon needs pumping.
      {1, 1, 0, false},
      {1, 2, 0, false},
      {3, 1, 0, false},
      {3, 2, 0, false},
      {1, 1, 1, true},
      {1, 5, 1, true},
      {1, 50, 1, true},
      {3, 1, 1, true},
      {3, 5, 1, true},
      {3, 50, 1, true},
      // The other micro-games, each with its strategy.
      {2, 1, 0, false},
      {2, 50, 1, true},
      {4, 1, 0, false},
      {4, 50, 1, true},
      {23, 1, 0, false},
      {23, 50, 1, true},
      {30, 1, 0, false},
      {30, 50, 1, true},
      {5, 1, 0, false},
      {5, 50, 1, true},
      {31, 1, 0, false},
      {31, 50, 1, true},
      // Above level 20 the current outswims 8 strokes a second.
      {7, 1, 0, false},
      {7, 20, 1, true},
  };
  for (const Case& c : cases) {
    for (uint64_t seed : {1, 2, 3, 4}) {
      SCOPED_TRACE("micro-game " + std::to_string(c.game) + " level " + std::to_string(c.level) +
                   " skill " + std::to_string(c.skill) + " seed " + std::to_string(seed));
      App app(c.skill, seed, c.game, c.level);
      auto won = app.firstResult();
      ASSERT_TRUE(won) << "no result";
      EXPECT_EQ(*won, c.won);
      EXPECT_EQ(app.bot->games(), 1);
      EXPECT_EQ(app.bot->meantToWin(), c.skill > 0 ? 1 : 0);
    }
  }
}

// The bottom strip of the game screen, where the diagnostic line is written, belongs to
// the micro-game's touch area like the rest.
TEST(Autoplay, TheBottomOfTheGameScreenTakesPressesForTheMicroGame) {
  App app(1, 1, 5, 1);
  for (int i = 0; i < 600 && !(app.host->gameOnShow() && app.host->gameOnShow()->game_play); ++i)
    app.tick();
  ASSERT_TRUE(app.host->gameOnShow() && app.host->gameOnShow()->game_play);
  for (double x : {30.0, 480.0, 700.0}) {
    ViewPtr target = app.stage->hitTarget({x, 630});
    ASSERT_TRUE(target) << x;
    EXPECT_EQ(target->name, "zone") << x;
  }
}

// From every screen that waits for the player, the autoplay finds the button that leads
// on, from what is drawn.
TEST(Autoplay, PressesTheButtonOfEveryScreenThatWaits) {
  struct Case {
    const char* screen;  // where the player is put
    const char* mode;
    const char* next;  // where the button leads
  };
  const Case cases[] = {
      {"select", "training", "game"},
      {"gameover", "challenge", "game"},
      {"finish", "challenge", "game"},
      {"pub2", "challenge", "game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    App app(1, 1);
    // Past the loading screen first: its play button leads on too.
    for (int i = 0; i < 600 && app.host->screenLabel() != "game"; ++i) app.tick();
    ASSERT_EQ(app.host->screenLabel(), "game");
    app.host->Mode = c.mode;
    app.host->gotoScreen(c.screen);
    app.tick();
    ASSERT_EQ(app.host->screenLabel(), c.screen);
    for (int i = 0; i < 300 && app.host->screenLabel() == c.screen; ++i) app.tick();
    EXPECT_EQ(app.host->screenLabel(), c.next);
  }
}

// Over a whole run through both micro-games, with wins and losses: no more than 8 presses
// in any second, the pointer no faster than 2,500 units a second, no button pressed
// sooner than a reaction time after it came into view, and the game's random draws left
// alone.
TEST(Autoplay, KeepsToAPersonsLimitsOverAWholeRun) {
  App app(0.5, 11);
  struct Button {
    const View* view;
    Rect box;
  };
  std::function<void(const View&, std::vector<Button>&)> scan = [&](const View& v,
                                                                    std::vector<Button>& out) {
    if (!v.visible) return;
    if ((v.name.starts_with("bt_") || v.name.starts_with("item")) && onScreen(v))
      out.push_back({&v, drawnBox(v)});
    for (auto& c : v.children()) scan(*c, out);
  };
  std::map<const View*, int64_t> since;  // the tick each button on screen came into view
  int results = 0, wins = 0, presses = 0;
  std::string state;
  for (int64_t t = 0; t < 6000; ++t) {
    // The picture of this tick boundary, before this tick's input.
    std::vector<Button> onScreenNow;
    scan(*app.host, onScreenNow);
    std::erase_if(since, [&](auto& s) {
      return std::none_of(onScreenNow.begin(), onScreenNow.end(),
                          [&](const Button& b) { return b.view == s.first; });
    });
    for (const Button& b : onScreenNow) since.try_emplace(b.view, t);

    size_t fed = app.input.size();
    app.tick();
    for (size_t i = fed; i < app.input.size(); ++i) {
      const InputEvent& e = app.input[i].event;
      if (e.kind != InputEvent::Down) continue;
      for (const Button& b : onScreenNow)
        if (b.box.contains({e.x, e.y})) {
          ++presses;
          EXPECT_GE(t - since[b.view], kReactionTicks) << b.view->name << " at tick " << t;
        }
    }
    if (auto* g = app.host->gameOnShow()) {
      std::string now = g->currentLabel();
      if (now != state && (now == "ok" || now == "lose")) {
        ++results;
        wins += now == "ok";
      }
      state = now;
    }
  }
  ASSERT_GE(results, 6);
  ASSERT_GT(wins, 0);
  ASSERT_LT(wins, results);
  EXPECT_GE(presses, results);  // the panels' and the overlays' buttons were pressed
  EXPECT_EQ(app.gameDrawsTaken, 0);

  std::vector<int64_t> downs;
  Point at{kStageWidth / 2, kStageHeight / 2};
  for (auto& [tick, e] : app.input) {
    if (e.kind == InputEvent::Move) {
      EXPECT_LE(std::hypot(e.x - at.x, e.y - at.y), 2500.0 / kTicksPerSecond) << tick;
    }
    at = {e.x, e.y};
    if (e.kind == InputEvent::Down) downs.push_back(tick);
  }
  for (size_t i = 0; i + 8 < downs.size(); ++i)
    EXPECT_GE(downs[i + 8] - downs[i], kTicksPerSecond) << "9 presses within a second";
}

}  // namespace
}  // namespace oz::autoplay
