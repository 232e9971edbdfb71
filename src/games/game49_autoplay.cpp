// How the autoplay plays micro-game 49: while the row is on show it remembers the
// picture on each home slot; once the cards are dealt and face up it takes them one by
// one, drags each to below the slot that showed its picture, then straight up into it,
// so that it never passes near another slot on the way.
#include <array>
#include <cmath>
#include <string>

#include "autoplay/strategy.h"
#include "games/game49.h"

namespace oz::games {

namespace {

using autoplay::Seen;

constexpr int kCards = game49::kCards;
// The card comes up from this far below its slot, out of every slot's reach.
constexpr double kBelow = 150;
// A card let go is seen where it went a reaction time later; until a little after that
// it is not taken again.
constexpr int64_t kRetry = autoplay::kReactionTicks + 4;

bool near(Point a, Point b, double d) {
  return std::abs(a.x - b.x) <= d && std::abs(a.y - b.y) <= d;
}

bool same(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= 0.01;  // the hand keeps to a hundredth
}

class Game49Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    std::array<Seen, kCards> card, face;
    for (int i = 0; i < kCards; ++i) {
      std::string c = "c" + std::to_string(i + 1);
      card[i] = t.see(c);
      face[i] = t.see(c + ".face.img");
      Seen s = t.see("s" + std::to_string(i + 1));
      slotFree_[i] = s.shown;
      if (s.shown) slot_[i] = s.at;
    }
    bool onShow = t.see("watch").shown;
    if (onShow) {
      // The row lies on its slots: each slot's picture is the one on it.
      for (int i = 0; i < kCards; ++i) {
        if (!card[i].shown || !face[i].shown) continue;
        for (int j = 0; j < kCards; ++j)
          if (slotFree_[j] && near(card[i].at, slot_[j], 5)) picture_[j] = face[i].frame;
      }
    }
    if (step_ != Step::Pick) {
      carry(t);
    } else if (!onShow) {
      pick(t, card, face);
    } else if (card[0].shown) {
      t.hand.moveTo(card[0].at);
    }
    for (int i = 0; i < kCards; ++i) lastAt_[i] = card[i].at;
  }

 private:
  enum class Step { Pick, Grab, Below, Up, Let };

  // The next card at rest, face up, off every slot, whose slot is known and free.
  void pick(autoplay::Turn& t, const std::array<Seen, kCards>& card,
            const std::array<Seen, kCards>& face) {
    for (int i = 0; i < kCards; ++i) {
      if (!card[i].shown || !face[i].shown || !same(card[i].at, lastAt_[i])) continue;
      if (t.tick - letGo_[i] < kRetry) continue;
      bool onSlot = false;
      for (int j = 0; j < kCards; ++j)
        if (picture_[j] && near(card[i].at, slot_[j], game49::kReach)) onSlot = true;
      if (onSlot) continue;
      for (int j = 0; j < kCards; ++j) {
        if (!slotFree_[j] || picture_[j] != face[i].frame) continue;
        card_ = i;
        home_ = slot_[j];
        grab_ = card[i].at;
        step_ = Step::Grab;
        pressesBefore_ = t.hand.presses();
        t.hand.hold(grab_);
        return;
      }
    }
    t.hand.rest();
  }

  void carry(autoplay::Turn& t) {
    Point below{home_.x, home_.y + kBelow};
    switch (step_) {
      case Step::Grab:
        if (t.hand.presses() == pressesBefore_ || !t.hand.down()) {
          t.hand.hold(grab_);
          return;
        }
        step_ = Step::Below;
        t.hand.hold(below);
        return;
      case Step::Below:
        if (!same(t.hand.at(), below)) {
          t.hand.hold(below);
          return;
        }
        step_ = Step::Up;
        t.hand.hold(home_);
        return;
      case Step::Up:
        // One tick on the slot for it to take the card, then up.
        if (same(t.hand.at(), home_)) step_ = Step::Let;
        t.hand.hold(home_);
        return;
      case Step::Let:
      case Step::Pick:
        letGo_[card_] = t.tick;
        step_ = Step::Pick;
        t.hand.rest();
        return;
    }
  }

  std::array<Point, kCards> slot_{};
  std::array<bool, kCards> slotFree_{};
  std::array<int, kCards> picture_{};  // each slot's picture; 0: not seen
  std::array<Point, kCards> lastAt_{};
  std::array<int64_t, kCards> letGo_ = [] {
    std::array<int64_t, kCards> a{};
    a.fill(-1000);
    return a;
  }();
  Step step_ = Step::Pick;
  int card_ = 0;
  Point home_, grab_;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game49, Game49Play> registered;

}  // namespace

}  // namespace oz::games
