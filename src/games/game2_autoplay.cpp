// How the autoplay plays micro-game 2: the finger waits over the middle of the tubs and
// hits the one the crab is seen peeking out of, once.
#include <optional>

#include "autoplay/strategy.h"
#include "games/game2.h"

namespace oz::games {

namespace {

class Game2Play : public autoplay::Strategy {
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
    auto tubs = t.seeChildren("slims");
    if (tubs.empty()) return;
    Point middle{0, 0};
    for (const autoplay::Seen& tub : tubs) {
      middle.x += tub.centre().x / static_cast<double>(tubs.size());
      middle.y += tub.centre().y / static_cast<double>(tubs.size());
      // A wrong tub loses: only the one he is seen in.
      if (tub.label == "mouse") {
        hit_ = tub.centre();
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

autoplay::Register<game2, Game2Play> registered;

}  // namespace

}  // namespace oz::games
