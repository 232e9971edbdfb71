#pragma once
// How the autoplay plays one micro-game. Each micro-game keeps its strategy beside it
// (src/games/gameN_autoplay.cpp) and registers it like the micro-game itself:
//
//   class Game3Play : public autoplay::Strategy {
//     void play(autoplay::Turn& t) override {
//       if (t.see("ready.go_txt").shown) t.hand.tap(t.see("pompe").centre());
//     }
//   };
//   autoplay::Register<game3, Game3Play> registered;
//
// A strategy sees the micro-game only through `Turn::see` (what was drawn of it a
// reaction time ago) and acts only through the hand, which keeps to a person's limits
// whatever it is asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "autoplay/hand.h"
#include "autoplay/sight.h"

namespace oz::autoplay {

struct Turn {
  Eyes& eyes;
  Hand& hand;
  int64_t tick;  // the player's own clock: ticks since its micro-game appeared
  bool go;       // the ready animation's "Go!" is seen
  bool begun;    // "Go!" has been seen and is gone again: play has begun

  // What was drawn of the micro-game's view at `path` ("ball", "ready.go_txt") a
  // reaction time ago.
  Seen see(std::string_view path) { return eyes.see(path); }
  // The drawn children of the view at `path`, as they were a reaction time ago.
  std::vector<Seen> seeChildren(std::string_view path) { return eyes.seeChildren(path); }
};

class Strategy {
 public:
  virtual ~Strategy() = default;
  // Once a tick while its micro-game is on show, the player means to win it, and no
  // button of the panel or the overlays waits to be pressed.
  virtual void play(Turn& turn) = 0;
  // Once a tick while the player means to lose it. Most micro-games are lost by doing
  // nothing (the default); one that would wait for ever is lost by playing badly.
  virtual void giveUp(Turn& turn) { turn.hand.rest(); }
};

// The strategy of micro-game `game`, or null when it has none.
std::unique_ptr<Strategy> makeStrategy(int game);
// The micro-games with a strategy, in number order.
std::vector<int> strategyGames();

namespace detail {
void addStrategy(int game, std::function<std::unique_ptr<Strategy>()> make);
}

// `autoplay::Register<game1, Game1Play> registered;` next to micro-game 1.
template <class Game, class S>
struct Register {
  Register() {
    detail::addStrategy(Game::number, [] { return std::make_unique<S>(); });
  }
};

}  // namespace oz::autoplay
