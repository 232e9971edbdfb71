// How the autoplay plays micro-game 12: it reads the number on each jellyfish and, once
// play begins, touches them from 1 upwards. It touches the next one only once the last
// is seen zapped, and waits on it meanwhile, so a missed touch is tried again rather
// than skipped.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/strategy.h"
#include "games/game12.h"

namespace oz::games {

namespace {

// A touched jellyfish is seen zapped a reaction time later; one still unzapped a little
// after that was missed.
constexpr int64_t kRetry = autoplay::kReactionTicks + 3;

// The number written on a jellyfish, or 0 when none can be read.
int numberOn(const autoplay::Seen& jelly) {
  int n = 0;
  const std::string& s = jelly.text;
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), n);
  return err == std::errc() && end == s.data() + s.size() ? n : 0;
}

class Game12Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    auto shoal = t.seeChildren("meds");
    if (t.hand.presses() != pressesBefore_ && aiming_) {
      touched_ = aiming_;
      touchedAt_ = t.tick;
      aiming_ = 0;
    }

    // The lowest number still swimming is the one to touch, the one after it the next.
    const autoplay::Seen* first = nullptr;
    const autoplay::Seen* second = nullptr;
    int lowest = 0, after = 0;
    for (const autoplay::Seen& c : shoal) {
      int n = numberOn(c);
      if (n <= 0 || c.label == "explose") continue;
      if (!first || n < lowest) {
        second = first, after = lowest;
        first = &c, lowest = n;
      } else if (!second || n < after) {
        second = &c, after = n;
      }
    }
    if (!first) {
      t.hand.rest();
      return;
    }
    if (aiming_ == lowest) {  // on its way
      t.hand.tap(first->centre());
      return;
    }
    // The one just touched is not seen zapped yet: a touch on the next now could come
    // before it, a wrong number. The finger goes ahead meanwhile.
    if (touched_ == lowest && t.tick - touchedAt_ < kRetry) {
      if (second) t.hand.moveTo(second->centre());
      return;
    }
    // Touches before play are lost.
    if (!t.begun || t.hand.down()) {
      t.hand.moveTo(first->centre());
      return;
    }
    aiming_ = lowest;
    pressesBefore_ = t.hand.presses();
    t.hand.tap(first->centre());
  }

 private:
  int aiming_ = 0;   // the number a tap is asked for, until it is pressed
  int touched_ = 0;  // the number touched last, and when
  int64_t touchedAt_ = -1;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game12, Game12Play> registered;

}  // namespace

}  // namespace oz::games
