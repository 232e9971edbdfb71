// How the autoplay plays micro-game 9: it learns the crab's step and way from two
// sightings, walks him on in its head to where he will be when the shell lands, and taps
// on the tick that has the shell meet him a little past its middle: a late turn of his
// only brings him back under it.
#include <cmath>
#include <optional>

#include "autoplay/strategy.h"
#include "games/game9.h"

namespace oz::games {

namespace {

using autoplay::kReactionTicks;
using autoplay::Seen;

// Any tap in the tap area lets the shell go; this spot is clear of the pieces.
constexpr Point kTapAt{700, 300};
// A press counts when the finger lifts, the shell falls from the tick after, and it
// needs four ticks to reach the sand: from what is seen now to the landing the crab
// walks this many ticks.
constexpr int kSightToLanding = kReactionTicks + 7;
// How far past the shell's middle he may be when it lands, in his way: as far as is safe,
// so that a turn of his in the last ticks still leaves him under it.
constexpr double kFarthestAhead = 38;
constexpr double kBehind = -30;

class Game9Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    Seen crab = t.see("bebete");
    Seen body = t.see("bebete.corps");
    Seen shell = t.see("gobelet");
    if (done_) return;  // the tap asked for stands until it is made
    t.hand.moveTo(kTapAt);
    if (!crab.shown || !shell.shown) return;
    double x = crab.at.x;
    std::optional<double> before = lastX_;
    lastX_ = x;
    if (!before || x == *before) return;  // not walking yet
    double step = std::abs(x - *before);
    // The way he faces now: his body reaches ahead of him. A turn on the last tick seen
    // shows there before his steps show it.
    int way = x > *before ? 1 : -1;
    if (body.shown) {
      double lean = body.centre().x - crab.at.x;
      if (std::abs(lean) > 1) way = lean > 0 ? 1 : -1;
    }
    double landing = x + way * step * kSightToLanding;
    double ahead = (landing - shell.at.x) * way;
    // The last tick with him no farther past than is safe; the next one would be too far.
    if (ahead <= kFarthestAhead && ahead >= kBehind && ahead + step > kFarthestAhead) {
      t.hand.tap(kTapAt);
      done_ = true;
    }
  }

 private:
  std::optional<double> lastX_;
  bool done_ = false;
};

autoplay::Register<game9, Game9Play> registered;

}  // namespace

}  // namespace oz::games
