// How the autoplay plays micro-game 39: the finger waits, unpressed, over the middle of
// the pots and hits the one the puffer is seen popping out of, once. Any press before
// he shows loses, so nothing else is ever pressed.
#include <optional>

#include "autoplay/strategy.h"
#include "games/game39.h"

namespace oz::games {

namespace {

// Above the pot's mouth, where both the pot and the puffer take the press whatever
// the pot's look.
constexpr double kAboveMouth = 30;

class Game39Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    if (hit_) {
      // Once: asked until the press is made, then the finger rests.
      if (t.hand.presses() == pressesBefore_)
        t.hand.tap(*hit_);
      else
        t.hand.rest();
      return;
    }
    auto pots = t.seeChildren("slims");
    if (pots.empty()) return;
    Point middle{0, 0};
    for (const autoplay::Seen& pot : pots) {
      middle.x += pot.at.x / static_cast<double>(pots.size());
      middle.y += (pot.at.y - kAboveMouth) / static_cast<double>(pots.size());
      // A wrong pot loses: only the one he is seen in.
      if (pot.label == "mouse") {
        hit_ = Point{pot.at.x, pot.at.y - kAboveMouth};
        pressesBefore_ = t.hand.presses();
        t.hand.tap(*hit_);
        return;
      }
    }
    t.hand.moveTo(middle);
  }

 private:
  std::optional<Point> hit_;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game39, Game39Play> registered;

}  // namespace

}  // namespace oz::games
