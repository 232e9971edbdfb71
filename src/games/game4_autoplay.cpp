// How the autoplay plays micro-game 4: once play is seen to begin, it touches the
// jellyfish one after another, always the nearest one not yet zapped.
#include <cmath>
#include <optional>
#include <vector>

#include "autoplay/strategy.h"
#include "games/game4.h"

namespace oz::games {

namespace {

// A touched jellyfish is seen zapped a reaction time later; until a little after that
// it is not touched again.
constexpr int64_t kRetry = autoplay::kReactionTicks + 4;

class Game4Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    auto shoal = t.seeChildren("meds");
    if (!t.begun) {  // touches before play are lost
      if (!shoal.empty()) t.hand.moveTo(shoal.front().centre());
      return;
    }
    if (t.hand.presses() != pressesBefore_ && aim_) {
      touched_.push_back({*aim_, t.tick});
      aim_.reset();
    }
    if (aim_) {  // on its way
      t.hand.tap(*aim_);
      return;
    }
    const autoplay::Seen* next = nullptr;
    double best = 0;
    for (const autoplay::Seen& c : shoal) {
      if (c.label == "explose" || touchedLately(c.centre(), t.tick)) continue;
      double d = std::hypot(c.centre().x - t.hand.at().x, c.centre().y - t.hand.at().y);
      if (!next || d < best) next = &c, best = d;
    }
    if (!next) {
      t.hand.rest();
      return;
    }
    aim_ = next->centre();
    pressesBefore_ = t.hand.presses();
    t.hand.tap(*aim_);
  }

 private:
  struct Touch {
    Point at;
    int64_t tick;
  };
  bool touchedLately(Point p, int64_t now) const {
    for (const Touch& k : touched_)
      if (now - k.tick < kRetry && std::hypot(p.x - k.at.x, p.y - k.at.y) < 30) return true;
    return false;
  }

  std::optional<Point> aim_;
  int64_t pressesBefore_ = 0;
  std::vector<Touch> touched_;
};

autoplay::Register<game4, Game4Play> registered;

}  // namespace

}  // namespace oz::games
