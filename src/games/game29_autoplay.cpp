// How the autoplay plays micro-game 29: once play begins it takes the nearest balloon
// not yet burst by its body, drags it onto the puffer's middle and lets go there, then
// goes for the next.
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "autoplay/strategy.h"
#include "games/game29.h"

namespace oz::games {

namespace {

using autoplay::Seen;

// The balloon's body sits this far above its knot at the scale it is drawn.
constexpr double kBodyAbove = 47;
// A balloon dragged is seen burst a reaction time later; until a little after that it
// is not taken again.
constexpr int64_t kRetry = autoplay::kReactionTicks + 4;

class Game29Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    Seen pik = t.see("pik");
    if (!pik.shown) return;
    Point spike = pik.centre();
    if (!t.begun) {  // presses before play are lost
      t.hand.moveTo(spike);
      return;
    }
    if (carrying_) {
      carry(t, spike);
      return;
    }
    // The nearest balloon still whole, not one just dragged.
    std::optional<Seen> next;
    double best = 0;
    for (int i = 1; i <= game29::kBalloons; ++i) {
      std::string name = "b" + std::to_string(i);
      Seen b = t.see("bulles." + name);
      if (!b.shown || b.label == "explose") continue;
      if (auto it = dragged_.find(name); it != dragged_.end() && t.tick - it->second < kRetry)
        continue;
      Point body = bodyOf(b);
      double d = std::hypot(body.x - t.hand.at().x, body.y - t.hand.at().y);
      if (!next || d < best) next = b, best = d;
    }
    if (!next) {
      t.hand.rest();
      return;
    }
    name_ = next->name;
    grab_ = bodyOf(*next);
    carrying_ = true;
    pressesBefore_ = t.hand.presses();
    t.hand.hold(grab_);
  }

 private:
  static Point bodyOf(const Seen& b) { return {b.at.x, b.at.y - kBodyAbove}; }

  // Down on the body, then along to the middle of the puffer, where the balloon has
  // long touched him; there the finger lets go.
  void carry(autoplay::Turn& t, Point spike) {
    if (t.hand.presses() == pressesBefore_ || !t.hand.down()) {
      t.hand.hold(grab_);
      return;
    }
    dragged_[name_] = t.tick;
    // The hand keeps to a hundredth of a unit.
    if (std::hypot(t.hand.at().x - spike.x, t.hand.at().y - spike.y) > 0.01) {
      t.hand.hold(spike);
      return;
    }
    // One tick there for the touch to count, then up.
    if (!arrived_) {
      arrived_ = true;
      return;
    }
    arrived_ = false;
    carrying_ = false;
    t.hand.rest();
  }

  bool carrying_ = false;
  bool arrived_ = false;
  std::string name_;
  Point grab_;
  int64_t pressesBefore_ = 0;
  std::map<std::string, int64_t> dragged_;  // balloon name -> tick last dragged
};

autoplay::Register<game29, Game29Play> registered;

}  // namespace

}  // namespace oz::games
