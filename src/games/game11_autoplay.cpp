// How the autoplay plays micro-game 11: it reads the gauge's fill from the last two
// sightings, runs it on in its head at the pace it has seen (the pace itself grows a
// little every tick) and taps on the tick that has the press meet the fill nearest the
// middle of the gold zone, never where it would have overflowed and started again.
#include <cmath>
#include <optional>

#include "autoplay/strategy.h"
#include "games/game11.h"

namespace oz::games {

namespace {

using autoplay::kReactionTicks;
using autoplay::Seen;

constexpr Point kTapAt{480, 400};  // anywhere in the water takes the tap
constexpr double kTrack = 560;     // the gauge's track, as drawn
// Within one fill the pace (fill per tick) grows by this much every tick.
constexpr double kPaceGrowth = 0.005 / 150;
// A press counts on the tick it is made, before the gauge moves on that tick: it meets
// the fill as it was just before, this many ticks after the one seen now.
constexpr int kLead = kReactionTicks;
// The gold zone, with a hair of room at both ends.
constexpr double kGoldFrom = 0.901, kGoldTo = 0.999, kGoldMiddle = 0.95;
// Losing on purpose: a press well short of the gold.
constexpr double kShort = 0.5;

// The fill `ticks` ticks after one at `fill` that grew by `pace` on its tick, or none if
// it would have overflowed and started again by then.
std::optional<double> ahead(double fill, double pace, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    pace += kPaceGrowth;
    fill += pace;
    if (fill > 1) return std::nullopt;
  }
  return fill;
}

class Game11Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override { act(t, true); }
  // The gauge would cycle for ever: one early press loses.
  void giveUp(autoplay::Turn& t) override { act(t, false); }

 private:
  void act(autoplay::Turn& t, bool toWin) {
    if (done_) return;  // the tap asked for stands until it is made
    t.hand.moveTo(kTapAt);
    Seen gauge = t.see("jauge.jauge");
    std::optional<double> before = last_;
    last_ = gauge.shown ? std::optional<double>(gauge.box.width / kTrack) : std::nullopt;
    // Two sightings of one fill on its way up give the pace.
    if (!last_ || !before || *last_ <= *before) return;
    double pace = *last_ - *before;
    std::optional<double> now = ahead(*last_, pace, kLead);
    if (!now) return;
    bool go;
    if (toWin) {
      std::optional<double> next = ahead(*last_, pace, kLead + 1);
      auto gold = [](std::optional<double> f) { return f && *f >= kGoldFrom && *f <= kGoldTo; };
      go = gold(now) &&
           !(gold(next) && std::abs(*next - kGoldMiddle) < std::abs(*now - kGoldMiddle));
    } else {
      go = *now < kShort;
    }
    if (go) {
      t.hand.tap(kTapAt);
      done_ = true;
    }
  }

  std::optional<double> last_;
  bool done_ = false;
};

autoplay::Register<game11, Game11Play> registered;

}  // namespace

}  // namespace oz::games
