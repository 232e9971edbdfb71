// How the autoplay plays micro-game 17: it pops the highest rising balloon first, the one
// closest to escaping, as soon as its body is clear of the reef, pressing where the body
// will be once the finger gets there (it rises at the pace seen; its sway cannot be told).
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/strategy.h"
#include "games/game17.h"

namespace oz::games {

namespace {

using autoplay::kReactionTicks;
using autoplay::Seen;

constexpr double kReefTop = 500;      // a knot above this has its body clear of the reef
constexpr double kBodyAbove = 90;     // the body's middle above the knot, unscaled
constexpr double kDrawnWidth = 128;   // the balloon's drawn width, unscaled
constexpr int64_t kRetry = kReactionTicks + 3;  // a pop shows this late; till then, others first

// The panel's round buttons sit in the top corners, over the play: a press meant for a
// balloon never goes there.
bool onPanelButton(Point p) {
  for (Point b : {Point{56, 56}, Point{904, 56}})
    if (std::hypot(p.x - b.x, p.y - b.y) < 75) return true;
  return false;
}

class Game17Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    std::vector<Seen> seen = t.seeChildren("obst");
    if (aim_ && t.hand.presses() != pressesBefore_) {
      pressed_[*aim_] = t.tick;
      aim_.reset();
    }
    std::vector<const Seen*> rising;
    for (const Seen& b : seen) {
      if (b.label != "1") continue;
      learnRise(b);
      rising.push_back(&b);
    }
    std::erase_if(lastY_, [&](const auto& e) {
      return std::none_of(rising.begin(), rising.end(), [&](const Seen* b) { return b->name == e.first; });
    });
    if (!t.begun || rising.empty()) {
      t.hand.rest();
      return;
    }
    // Highest first; one pressed lately waits for its pop to show unless it is the only one.
    std::sort(rising.begin(), rising.end(), [](const Seen* a, const Seen* b) { return a->at.y < b->at.y; });
    const Seen* next = nullptr;
    for (const Seen* b : rising) {
      if (b->at.y >= kReefTop) break;
      if (onPanelButton(body(*b, t))) continue;
      auto p = pressed_.find(b->name);
      if (p != pressed_.end() && t.tick - p->second < kRetry) continue;
      next = b;
      break;
    }
    if (!next && rising.front()->at.y < kReefTop && !onPanelButton(body(*rising.front(), t)))
      next = rising.front();
    if (!next) {
      // Wait over the next one to come out, so it is a short reach.
      t.hand.moveTo(body(*rising.front(), t));
      return;
    }
    aim_ = next->name;
    pressesBefore_ = t.hand.presses();
    t.hand.tap(body(*next, t));
  }

 private:
  // Where the body's middle will be when the finger gets there: seen a reaction time ago
  // and risen since, and for as long as the reach takes.
  Point body(const Seen& b, const autoplay::Turn& t) const {
    double scale = b.box.width > 0 ? b.box.width / kDrawnWidth : 1;
    double x = b.at.x, y = b.at.y - kBodyAbove * scale;
    double rise = riseOf(b);
    double reach = t.hand.limits().unitsPerSecond / kTicksPerSecond;
    int ahead = kReactionTicks;
    for (int pass = 0; pass < 2; ++pass) {
      double d = std::hypot(x - t.hand.at().x, y - rise * ahead - t.hand.at().y);
      ahead = kReactionTicks + std::max(static_cast<int>(std::ceil(d / reach)) - 1, 0);
    }
    return {x, y - rise * ahead};
  }

  // Each balloon's own pace once seen twice; until then, the pace of the last one seen.
  void learnRise(const Seen& b) {
    auto it = lastY_.find(b.name);
    if (it == lastY_.end()) {
      lastY_[b.name] = {b.at.y, rise_};
      return;
    }
    it->second.rise = it->second.y - b.at.y;
    it->second.y = b.at.y;
    if (it->second.rise > 0) rise_ = it->second.rise;
  }
  double riseOf(const Seen& b) const {
    auto it = lastY_.find(b.name);
    return it != lastY_.end() ? it->second.rise : rise_;
  }

  struct Track {
    double y, rise;
  };
  double rise_ = 10;  // a first guess, until one is seen rising
  std::map<std::string, Track> lastY_;
  std::map<std::string, int64_t> pressed_;
  std::optional<std::string> aim_;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game17, Game17Play> registered;

}  // namespace

}  // namespace oz::games
