// How the autoplay plays micro-game 23: it turns one card and looks at it; a card it
// has seen before with the same picture is turned next, else another it has not seen.
// It remembers every picture it saw, so a pair it knows is taken as soon as it can.
#include <array>
#include <optional>
#include <string>

#include "autoplay/strategy.h"
#include "games/flipcard.h"
#include "games/game23.h"

namespace oz::games {

namespace {

constexpr int kCards = game23::kCards;
// A card pressed and still seen face down a little after a reaction time: press again.
constexpr int64_t kRetry = autoplay::kReactionTicks + 4;

class Game23Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    for (int i = 0; i < kCards; ++i) {
      std::string c = "c" + std::to_string(i + 1);
      card_[i] = t.see(c);
      if (auto img = t.see(c + ".face.img"); img.shown) picture_[i] = img.frame;
    }
    if (!card_[0].shown) return;
    if (!t.begun) {  // presses before play are lost
      t.hand.moveTo(card_[0].centre());
      return;
    }
    noteMatches();
    if (aim_) {
      if (t.hand.presses() == pressesBefore_) {
        t.hand.tap(card_[*aim_].centre());
        return;
      }
      pressed_[*aim_] = t.tick;
      aim_.reset();
    }

    // The cards turned and not yet found, as seen or as just pressed.
    int open = 0, first = -1;
    for (int i = 0; i < kCards; ++i) {
      if (found_[i]) continue;
      if (card_[i].frame != 1 || t.tick - pressed_[i] < kRetry) {
        ++open;
        first = i;
      }
    }
    if (open >= 2) return;  // a pair is up: wait for it to match or turn back
    int next = -1;
    if (open == 0) {
      next = knownPair();
      if (next < 0) next = unseen(-1);
    } else {
      // Look at the first before choosing the second.
      if (!picture_[first]) return;
      next = partner(first);
      if (next < 0) next = unseen(first);
    }
    if (next < 0) next = anyDown(first);
    if (next < 0) return;
    aim_ = next;
    pressesBefore_ = t.hand.presses();
    t.hand.tap(card_[next].centre());
  }

 private:
  bool down(int i) const { return !found_[i] && card_[i].frame == 1; }

  // Two cards of one picture seen face up together have been found.
  void noteMatches() {
    for (int i = 0; i < kCards; ++i)
      for (int j = i + 1; j < kCards; ++j)
        if (picture_[i] && picture_[i] == picture_[j] && card_[i].frame == flipcard::kFaceUp &&
            card_[j].frame == flipcard::kFaceUp)
          found_[i] = found_[j] = true;
  }
  int knownPair() const {
    for (int i = 0; i < kCards; ++i)
      if (down(i) && picture_[i])
        for (int j = i + 1; j < kCards; ++j)
          if (down(j) && picture_[j] == picture_[i]) return i;
    return -1;
  }
  int partner(int first) const {
    for (int j = 0; j < kCards; ++j)
      if (j != first && down(j) && picture_[j] == picture_[first]) return j;
    return -1;
  }
  int unseen(int except) const {
    for (int j = 0; j < kCards; ++j)
      if (j != except && down(j) && !picture_[j]) return j;
    return -1;
  }
  int anyDown(int except) const {
    for (int j = 0; j < kCards; ++j)
      if (j != except && down(j)) return j;
    return -1;
  }

  std::array<autoplay::Seen, kCards> card_{};
  std::array<int, kCards> picture_{};  // 0: not seen yet
  std::array<bool, kCards> found_{};
  std::array<int64_t, kCards> pressed_ = [] {
    std::array<int64_t, kCards> a{};
    a.fill(-1000);
    return a;
  }();
  std::optional<int> aim_;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game23, Game23Play> registered;

}  // namespace

}  // namespace oz::games
