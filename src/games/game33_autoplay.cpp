// How the autoplay plays micro-game 33: once the jellyfish glimmer, it presses on the
// glass at the window's middle and drags the window over them in turn, always the
// nearest one not yet found, resting a tick on each; it lets go after the last.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "autoplay/strategy.h"
#include "games/game33.h"

namespace oz::games {

namespace {

// A jellyfish is seen found a reaction time after the window came over it; one still
// hidden a little after that was missed, and is gone back to.
constexpr int64_t kRetry = autoplay::kReactionTicks + 4;

double apart(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

class Game33Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    autoplay::Seen glass = t.see("masque");
    auto shoal = t.seeChildren("meds");
    if (!glass.shown) return;
    if (!pressed_) {
      if (held_ && t.hand.down() && t.hand.presses() > pressesBefore_) {
        pressed_ = true;
      } else {
        // They are hidden only once play has begun; a press before goes nowhere.
        if (shoal.empty()) {
          t.hand.moveTo(glass.at);
        } else {
          // Pressed at its middle, the window's middle stays under the finger.
          if (!held_) pressesBefore_ = t.hand.presses();
          held_ = true;
          t.hand.hold(glass.at);
        }
        return;
      }
    }
    if (!t.hand.down()) {  // let go: the end
      t.hand.rest();
      return;
    }

    if (aim_) {
      if (apart(t.hand.at(), *aim_) > 0.5) {
        t.hand.hold(*aim_);
        return;
      }
      // Over it for a tick, then on to the next.
      if (++overFor_ < 2) return;
      visited_.push_back({*aim_, t.tick});
      aim_.reset();
    }

    const autoplay::Seen* next = nullptr;
    double best = 0;
    for (const autoplay::Seen& c : shoal) {
      if (c.label == "explose" || visitedLately(c.at, t.tick)) continue;
      double d = apart(c.at, t.hand.at());
      if (!next || d < best) next = &c, best = d;
    }
    if (!next) {
      // All found lets go; one still hidden but just passed over is waited on.
      bool waiting = false;
      for (const autoplay::Seen& c : shoal) waiting = waiting || c.label != "explose";
      if (!waiting) t.hand.rest();
      return;
    }
    aim_ = next->at;
    overFor_ = 0;
    t.hand.hold(*aim_);
  }

 private:
  struct Visit {
    Point at;
    int64_t tick;
  };
  bool visitedLately(Point p, int64_t now) const {
    for (const Visit& v : visited_)
      if (now - v.tick < kRetry && apart(p, v.at) < 1) return true;
    return false;
  }

  bool held_ = false;     // the glass is asked to be held
  bool pressed_ = false;  // and was pressed: once only, not again after the end
  int64_t pressesBefore_ = 0;
  std::optional<Point> aim_;
  int overFor_ = 0;
  std::vector<Visit> visited_;
};

autoplay::Register<game33, Game33Play> registered;

}  // namespace

}  // namespace oz::games
