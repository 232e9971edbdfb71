// How the autoplay plays micro-game 7: the finger waits where the little fish starts,
// and from "Go!" it taps there as fast as a person can, every tap a stroke against the
// current, until he escapes or is caught.
#include <optional>

#include "autoplay/strategy.h"
#include "games/game7.h"

namespace oz::games {

namespace {

class Game7Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    autoplay::Seen fish = t.see("perso");
    if (!spot_) {
      if (!fish.shown) return;
      // Tapping one place keeps the finger from travelling between strokes.
      spot_ = fish.centre();
    }
    if (t.go) going_ = true;
    if (going_ && fish.shown)
      t.hand.tap(*spot_);
    else if (!going_)
      t.hand.moveTo(*spot_);
    else
      t.hand.rest();
  }

 private:
  std::optional<Point> spot_;
  bool going_ = false;
};

autoplay::Register<game7, Game7Play> registered;

}  // namespace

}  // namespace oz::games
