// How the autoplay plays micro-game 3: the finger waits on the pump through the ready
// animation, starts tapping at "Go!" and taps as fast as a person can until the balloon
// bursts.
#include "autoplay/strategy.h"
#include "games/game3.h"

namespace oz::games {

namespace {

class Game3Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    autoplay::Seen pump = t.see("pompe");
    if (!pump.shown) return;
    if (t.see("ball.ball").label == "explose") {
      t.hand.rest();
      return;
    }
    // Taps before play begins are lost, but a person tapping from "Go!" has found the
    // rhythm by the time it counts.
    if (t.go) going_ = true;
    if (going_)
      t.hand.tap(pump.centre());
    else
      t.hand.moveTo(pump.centre());
  }

 private:
  bool going_ = false;
};

autoplay::Register<game3, Game3Play> registered;

}  // namespace

}  // namespace oz::games
