// How the autoplay plays micro-game 31: it looks at the four pictures while they are up
// and remembers them; when the target card shows its picture, it presses a card it saw
// carrying that picture (or, having missed it, one whose picture it did not see).
#include <array>
#include <optional>
#include <string>

#include "autoplay/strategy.h"
#include "games/game31.h"

namespace oz::games {

namespace {

constexpr int kCards = game31::kCards;

class Game31Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    std::array<autoplay::Seen, kCards> card;
    for (int i = 0; i < kCards; ++i) {
      std::string c = "c" + std::to_string(i + 1);
      card[i] = t.see(c);
      if (auto img = t.see(c + ".face.img"); img.shown && !target_) picture_[i] = img.frame;
    }
    if (!card[0].shown) return;
    if (aim_) {
      // Once: asked until the press is made, then the finger rests.
      if (t.hand.presses() == pressesBefore_)
        t.hand.tap(card[*aim_].centre());
      else
        t.hand.rest();
      return;
    }
    autoplay::Seen target = t.see("c0.face.img");
    if (target.shown) target_ = target.frame;
    if (!target_) {
      t.hand.moveTo(card[0].centre());
      return;
    }
    int pick = -1;
    for (int i = 0; i < kCards && pick < 0; ++i)
      if (picture_[i] == *target_) pick = i;
    for (int i = 0; i < kCards && pick < 0; ++i)
      if (!picture_[i]) pick = i;
    if (pick < 0) pick = 0;
    aim_ = pick;
    pressesBefore_ = t.hand.presses();
    t.hand.tap(card[pick].centre());
  }

 private:
  std::array<int, kCards> picture_{};  // 0: not seen
  std::optional<int> target_;
  std::optional<int> aim_;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game31, Game31Play> registered;

}  // namespace

}  // namespace oz::games
