// How the autoplay plays micro-game 5: the finger stays down once play begins and leads
// the crab where no falling spike it sees will meet him, as far from them as it can, near
// the middle; it judges a way by walking him along it in its head, at the pace it has seen
// him walk.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/strategy.h"
#include "games/game5.h"

namespace oz::games {

namespace {

using autoplay::kReactionTicks;
using autoplay::Seen;

constexpr double kFingerY = 620;  // on the sand by the crab: the touch area, nothing else
constexpr double kMargin = 6;     // room kept between the crab and a spike
constexpr int kHorizon = 120;     // ticks looked ahead
// How a finger place is weighed, per unit: room from the spikes, against the distance from
// the middle, against the distance from the crab.
constexpr double kRoom = 4, kNear = 0.2;

class Game5Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    fingers_[t.tick % kSlots] = {t.hand.at().x, t.hand.down()};
    Seen crab = t.see("raquette");
    if (!crab.shown) return;
    if (!t.begun) {  // a press before play does not count
      t.hand.moveTo({crab.at.x, kFingerY});
      return;
    }
    learnPace(crab.at.x, t.tick);
    if (!t.hand.down()) {
      t.hand.hold(t.hand.at());  // down where it is; the leading follows
      return;
    }
    auto spikes = t.seeChildren("bads");
    std::vector<Spike> falling;
    for (const Seen& s : spikes) falling.push_back(track(s));
    double x = crabNow(crab.at.x, t.tick);
    double half = crab.box.width / 2;
    double top = crab.box.y, bottom = crab.box.y + crab.box.height;

    // Of the finger places whose walk meets no spike, the one that keeps the most room
    // from them, then the nearer the middle (a crab in a corner has one way out) and the
    // nearer the crab; failing any, the one that keeps farthest from them.
    double best = x, bestValue = -1e18;
    for (double f = 0; f <= kStageWidth; f += 10) {
      double room = clearance(f, x, half, top, bottom, falling);
      double value =
          room >= 0 ? 1e6 + kRoom * room - kNear * std::abs(f - x) - std::abs(f - kStageWidth / 2)
                    : room;
      if (value > bestValue) bestValue = value, best = f;
    }
    t.hand.hold({best, kFingerY});
  }

 private:
  struct Finger {
    double x = 0;
    bool down = false;
  };
  struct Spike {
    double x, halfWidth, top, bottom, fall;  // now; fall per tick
  };

  // The least room between the crab walking to finger `f` and any spike while it is at
  // his height: below 0 they meet.
  double clearance(double f, double x, double half, double top, double bottom,
                   const std::vector<Spike>& spikes) const {
    // The ticks in which each spike is at his height.
    int last = 0;
    std::vector<std::pair<int, int>> when;
    for (const Spike& s : spikes) {
      if (s.fall <= 0) {  // not seen falling yet: not counted
        when.push_back({1, 0});
        continue;
      }
      int from = std::max(1, static_cast<int>(std::ceil((top - s.bottom) / s.fall)));
      int to = std::min(kHorizon, static_cast<int>(std::floor((bottom - s.top) / s.fall)));
      when.push_back({from, to});
      last = std::max(last, to);
    }
    double least = 1e9;
    for (int k = 1; k <= last; ++k) {
      x += (f - x) * pace_;
      for (size_t i = 0; i < when.size(); ++i) {
        if (k < when[i].first || k > when[i].second) continue;
        least = std::min(least, std::abs(x - spikes[i].x) - half - spikes[i].halfWidth - kMargin);
      }
    }
    return least;
  }

  // A spike as it is now: seen a reaction time ago, fallen since at the pace seen.
  Spike track(const Seen& s) {
    auto& last = lastY_[s.name];
    double fall = last.second > 0 && s.box.y > last.first ? s.box.y - last.first : fall_;
    if (fall > 0 && s.box.y != last.first) fall_ = fall;
    last = {s.box.y, 1};
    double ahead = fall * kReactionTicks;
    return {s.centre().x, s.box.width / 2, s.box.y + ahead, s.box.y + s.box.height + ahead, fall};
  }

  // How far the crab closes on the finger in a tick, as seen: what he did between the last
  // two pictures against where the finger was then.
  void learnPace(double seenX, int64_t tick) {
    if (hasLast_) {
      int64_t then = tick - kReactionTicks - 1;
      if (then >= 0) {
        const Finger& f = fingers_[then % kSlots];
        double gap = f.x - lastX_;
        if (f.down && std::abs(gap) > 40 && seenX != lastX_)
          pace_ = std::clamp(0.7 * pace_ + 0.3 * (seenX - lastX_) / gap, 0.01, 0.5);
      }
    }
    lastX_ = seenX;
    hasLast_ = true;
  }

  // Where the crab is now: the seen one, led by the finger of the ticks since.
  double crabNow(double seenX, int64_t tick) const {
    double x = seenX;
    for (int64_t k = tick - kReactionTicks + 1; k <= tick; ++k) {
      if (k < 0) continue;
      const Finger& f = fingers_[k % kSlots];
      if (f.down) x += (f.x - x) * pace_;
    }
    return x;
  }

  static constexpr int kSlots = kReactionTicks + 2;
  std::array<Finger, kSlots> fingers_{};
  double pace_ = 1.0 / 25;  // a first guess, until he is seen walking
  double fall_ = 10;        // likewise for the spikes
  double lastX_ = 0;
  bool hasLast_ = false;
  std::optional<double> end_;  // the end of the grotto he walks to
  std::map<std::string, std::pair<double, int>> lastY_;
};

autoplay::Register<game5, Game5Play> registered;

}  // namespace

}  // namespace oz::games
