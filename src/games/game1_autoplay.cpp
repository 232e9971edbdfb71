// How the autoplay plays micro-game 1: the finger waits below the shell; once the ball
// is seen falling it goes down and steers the shell under where the ball will be, from
// the ball's seen path (and the sway it has seen, once it has seen a turn).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "autoplay/strategy.h"
#include "games/game1.h"

namespace oz::games {

namespace {

using autoplay::kReactionTicks;
using autoplay::Seen;

constexpr double kFingerY = 600;  // on the sand below the shell: the touch area, nothing else
// By feel: the shell closes about a fifth of its distance to the finger each tick.
constexpr double kFollow = 0.2;
constexpr double kGain = 3;  // how far past the shell's goal the finger leads it
// The ball is caught on its way past the shell's rim: aim for it there.
constexpr double kCatchAbove = 45;
constexpr int kLead = 3;  // ticks ahead of the seen ball to steer for, until it has turned

class Game1Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    Seen shell = t.see("raquette");
    Seen ball = t.see("ball");
    remember(t);
    if (!shell.shown) return;
    if (!ball.shown || ball.at.y > shell.at.y) {  // caught, or gone past
      if (falling_)
        t.hand.rest();
      else
        t.hand.moveTo({shell.at.x, kFingerY});
      return;
    }
    watch(ball.at);
    if (!falling_) {
      t.hand.moveTo({shell.at.x, kFingerY});
      return;
    }
    if (!t.hand.down()) {
      t.hand.hold(t.hand.at());  // down where it is; the steering follows
      return;
    }
    double x = shellNow(shell.at.x);
    double goal = aim(shell.at.y - kCatchAbove);
    double finger = std::clamp(x + kGain * (goal - x), 0.0, 960.0);
    t.hand.hold({finger, kFingerY});
  }

 private:
  struct Finger {
    double x = 0;
    bool down = false;
  };

  // The finger as it was in the ticks since what is seen now was drawn.
  void remember(autoplay::Turn& t) {
    fingers_[t.tick % kSlots] = {t.hand.at().x, t.hand.down()};
    tick_ = t.tick;
  }

  // Where the shell is now: the seen one, moved by the finger of the ticks since.
  double shellNow(double seenX) const {
    double x = seenX;
    for (int64_t k = tick_ - kReactionTicks + 1; k <= tick_; ++k) {
      if (k < 0) continue;
      const Finger& f = fingers_[k % kSlots];
      if (f.down) x += (f.x - x) * kFollow;
    }
    return x;
  }

  void watch(Point at) {
    if (seen_ == 0) startX_ = at.x;
    if (seen_ > 0 && (at.x != path_[0].x || at.y != path_[0].y)) falling_ = true;
    if (seen_ > 0 && at.x == path_[0].x && at.y == path_[0].y) return;  // the same picture
    std::rotate(path_.rbegin(), path_.rbegin() + 1, path_.rend());
    path_[0] = at;
    seen_ = std::min<int>(seen_ + 1, kPath);
    // The first turn shows the sway: from then on the ball runs to and fro between the
    // column it started from and the one it turned at.
    if (seen_ >= 3 && !sway_) {
      double v0 = path_[0].x - path_[1].x, v1 = path_[1].x - path_[2].x;
      if (v0 * v1 < 0)
        sway_ = std::pair{std::min(startX_, path_[1].x), std::max(startX_, path_[1].x)};
    }
  }

  // The ball's x when it comes down to `y`, from its seen path.
  double aim(double y) const {
    if (seen_ < 3) return path_[0].x;
    double vx = path_[0].x - path_[1].x;
    double vy = path_[0].y - path_[1].y;
    double ay = vy - (path_[1].y - path_[2].y);
    Point b = path_[0];
    int ahead = 0;
    auto advance = [&] {
      vy += ay;
      b.y += vy;
      b.x += vx;
      if (sway_ &&
          ((vx < 0 && b.x <= sway_->first + 1e-6) || (vx > 0 && b.x >= sway_->second - 1e-6)))
        vx = -vx;
      ++ahead;
    };
    // How many ticks until it comes down to y.
    Point b0 = b;
    double vx0 = vx, vy0 = vy;
    while (b.y < y && ahead < 200) advance();
    int land = ahead;
    if (sway_) return b.x;
    // Not knowing yet whether it turns: half way from where it was seen to where it would
    // be now, a hedge between running on and turning back; or where it comes down, once
    // that is no further off than where it is now.
    b = b0, vx = vx0, vy = vy0;
    int n = land <= kReactionTicks ? land : kLead;
    for (int i = 0; i < n; ++i) advance();
    return b.x;
  }

  static constexpr int kSlots = kReactionTicks + 1;
  static constexpr int kPath = 3;
  std::array<Finger, kSlots> fingers_{};
  int64_t tick_ = 0;
  std::array<Point, kPath> path_{};
  int seen_ = 0;
  bool falling_ = false;
  double startX_ = 0;
  std::optional<std::pair<double, double>> sway_;  // the columns it turns at
};

autoplay::Register<game1, Game1Play> registered;

}  // namespace

}  // namespace oz::games
