// How the autoplay plays micro-game 1: the finger waits below the shell; once the ball
// is seen falling it goes down and steers the shell under where the ball will be, from
// the ball's seen path (and the sway it has seen, once it has seen a turn).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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
constexpr int kLookAhead = 8;  // before a turn is seen, ticks ahead to aim at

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
    if (seen_ > 0 && (at.x != path_[0].x || at.y != path_[0].y)) falling_ = true;
    if (seen_ > 0 && at.x == path_[0].x && at.y == path_[0].y) return;  // the same picture
    std::rotate(path_.rbegin(), path_.rbegin() + 1, path_.rend());
    path_[0] = at;
    seen_ = std::min<int>(seen_ + 1, kPath);
    if (seen_ >= 3) {
      double v0 = path_[0].x - path_[1].x, v1 = path_[1].x - path_[2].x;
      if (v0 * v1 < 0) {  // a turn: the sway runs between two columns
        if (turnX_) run_ = std::abs(path_[1].x - *turnX_);
        turnX_ = path_[1].x;
      }
    }
  }

  // The ball's x when it comes down to `y`, from its seen path.
  double aim(double y) const {
    if (seen_ < 3) return path_[0].x;
    double vx = path_[0].x - path_[1].x;
    double vy = path_[0].y - path_[1].y;
    double ay = vy - (path_[1].y - path_[2].y);
    // Where the ball is now (the seen picture is a reaction time old), then the ticks
    // until it reaches y.
    Point b = path_[0];
    int ahead = 0;
    auto advance = [&] {
      vy += ay;
      b.y += vy;
      b.x += vx;
      if (run_ && turnX_) {
        // Seen sway: it turns back on reaching the column it turned at the run before.
        double from = *turnX_;
        if (std::abs(b.x - from) >= *run_ - 1e-6) vx = -vx;
      }
      ++ahead;
    };
    for (int i = 0; i < kReactionTicks; ++i) advance();
    int limit = run_ ? 200 : kLookAhead + kReactionTicks;
    while (b.y < y && ahead < limit) advance();
    return b.x;
  }

  static constexpr int kSlots = kReactionTicks + 1;
  static constexpr int kPath = 3;
  std::array<Finger, kSlots> fingers_{};
  int64_t tick_ = 0;
  std::array<Point, kPath> path_{};
  int seen_ = 0;
  bool falling_ = false;
  std::optional<double> turnX_, run_;
};

autoplay::Register<game1, Game1Play> registered;

}  // namespace

}  // namespace oz::games
