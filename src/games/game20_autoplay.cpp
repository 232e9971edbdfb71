// How the autoplay plays micro-game 20: the finger waits by the launcher's mouth and pops
// each new balloon soon after it comes out, pressing where its body will be once the
// finger gets there (it flies straight, at the pace seen); one it missed is tried again
// once the miss shows, while it is still in reach.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "autoplay/strategy.h"
#include "games/game20.h"

namespace oz::games {

namespace {

using autoplay::kReactionTicks;
using autoplay::Seen;

constexpr Point kMouth{480, 440};   // where the finger waits: just above the launcher
constexpr double kBodyAbove = 86;   // the body's middle from the knot, along the balloon
constexpr double kDrawnLength = 170;  // about the balloon's longest drawn side, unscaled
constexpr double kSameBalloon = 40;   // farther than this in a tick, it is another one
constexpr double kHighest = 30;       // a body above this is too near the top to chase
constexpr int64_t kRetry = kReactionTicks + 3;  // a pop shows this late

// The panel's round buttons sit in the top corners, over the play: a press meant for a
// balloon never goes there.
bool onPanelButton(Point p) {
  for (Point b : {Point{56, 56}, Point{904, 56}})
    if (std::hypot(p.x - b.x, p.y - b.y) < 75) return true;
  return false;
}

class Game20Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    track(t.seeChildren("obst"));
    if (aim_ && t.hand.presses() != pressesBefore_) {
      pressed_[*aim_] = t.tick;
      aim_.reset();
    }
    if (!t.begun) {  // presses before play are lost
      t.hand.moveTo(kMouth);
      return;
    }
    // The newest balloon not pressed yet, else the newest whose miss has shown.
    const Balloon* next = nullptr;
    for (int round = 0; round < 2 && !next; ++round) {
      for (auto b = balloons_.rbegin(); b != balloons_.rend(); ++b) {
        if (!b->flying || !b->moving) continue;
        auto p = pressed_.find(b->id);
        bool pressed = p != pressed_.end();
        if (round == 0 ? pressed : (!pressed || t.tick - p->second < kRetry)) continue;
        Point at = body(*b, t);
        if (at.y < kHighest || onPanelButton(at)) continue;
        next = &*b;
        break;
      }
    }
    if (!next) {
      t.hand.moveTo(kMouth);
      return;
    }
    aim_ = next->id;
    pressesBefore_ = t.hand.presses();
    t.hand.tap(body(*next, t));
  }

 private:
  struct Balloon {
    int id;
    Seen seen;
    bool flying;  // not popped
    bool moving;  // seen in two pictures running, so its way is known
    Point step;   // travel per tick
  };

  // Follows the balloons from one picture to the next. They keep their drawing order, the
  // new ones coming last, and none moves far in a tick.
  void track(const std::vector<Seen>& seen) {
    std::vector<Balloon> now;
    size_t from = 0;
    for (const Seen& s : seen) {
      Balloon b{0, s, s.label == "1", false, {}};
      size_t k = from;
      for (; k < balloons_.size(); ++k) {
        const Balloon& was = balloons_[k];
        if (std::hypot(s.at.x - was.seen.at.x, s.at.y - was.seen.at.y) <= kSameBalloon &&
            (was.flying || !b.flying))
          break;
      }
      if (k < balloons_.size()) {
        const Balloon& was = balloons_[k];
        b.id = was.id;
        b.step = {s.at.x - was.seen.at.x, s.at.y - was.seen.at.y};
        b.moving = b.flying && was.flying && std::hypot(b.step.x, b.step.y) > 0;
        from = k + 1;
      } else {
        b.id = ++made_;
      }
      now.push_back(b);
    }
    balloons_ = std::move(now);
  }

  // Where its body's middle will be when the finger gets there: seen a reaction time ago
  // and flown on since, and for as long as the reach takes.
  Point body(const Balloon& b, const autoplay::Turn& t) const {
    double speed = std::hypot(b.step.x, b.step.y);
    double scale = std::max(b.seen.box.width, b.seen.box.height) / kDrawnLength;
    Point p{b.seen.at.x + b.step.x / speed * kBodyAbove * scale,
            b.seen.at.y + b.step.y / speed * kBodyAbove * scale};
    double reach = t.hand.limits().unitsPerSecond / kTicksPerSecond;
    int ahead = kReactionTicks;
    for (int pass = 0; pass < 2; ++pass) {
      double d = std::hypot(p.x + b.step.x * ahead - t.hand.at().x,
                            p.y + b.step.y * ahead - t.hand.at().y);
      ahead = kReactionTicks + std::max(static_cast<int>(std::ceil(d / reach)) - 1, 0);
    }
    return {p.x + b.step.x * ahead, p.y + b.step.y * ahead};
  }

  std::vector<Balloon> balloons_;
  int made_ = 0;
  std::map<int, int64_t> pressed_;
  std::optional<int> aim_;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game20, Game20Play> registered;

}  // namespace

}  // namespace oz::games
