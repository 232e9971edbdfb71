// How the autoplay plays micro-game 30: the finger waits on the turning card and presses
// it once, as soon as it is seen showing the model's picture early enough in its turn
// for the press to land before the next picture comes.
#include "autoplay/strategy.h"
#include "games/flipcard.h"
#include "games/game30.h"

namespace oz::games {

namespace {

// A turn shows its picture until frame 25; seen by frame 13, the press lands in time.
constexpr int kLatestSeenFrame = flipcard::kHideFrame;

class Game30Play : public autoplay::Strategy {
 public:
  void play(autoplay::Turn& t) override {
    autoplay::Seen stream = t.see("c2");
    if (!stream.shown) return;
    if (pressed_) {
      // Once: asked until the press is made, then the finger rests.
      if (t.hand.presses() == pressesBefore_)
        t.hand.tap(stream.centre());
      else
        t.hand.rest();
      return;
    }
    autoplay::Seen model = t.see("c1.face.img");
    autoplay::Seen picture = t.see("c2.face.img");
    if (model.shown && picture.shown && picture.frame == model.frame && stream.frame >= 2 &&
        stream.frame <= kLatestSeenFrame) {
      pressed_ = true;
      pressesBefore_ = t.hand.presses();
      t.hand.tap(stream.centre());
      return;
    }
    t.hand.moveTo(stream.centre());
  }

 private:
  bool pressed_ = false;
  int64_t pressesBefore_ = 0;
};

autoplay::Register<game30, Game30Play> registered;

}  // namespace

}  // namespace oz::games
