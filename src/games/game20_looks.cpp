// The animated look of micro-game 20: its balloon launcher, which squeezes its bellows
// and puffs at the mouth at each launch. Each frame's look is computed from the frame
// number alone.
#include <algorithm>

#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::span;

constexpr int kPompeFrames = 8;
constexpr int kPompePump = 2;

class PompeLook : public ArtLook {
 public:
  void init() {
    loadArt("game20_pompe");
    setTotalFrames(kPompeFrames);
    addLabel("1", 1);
    addLabel("pump", kPompePump);
    onFrame(1);
  }
  void onFrame(int f) override {
    // Launches come every 300 ms or so (9 ticks): the whole squeeze fits in 7.
    static const double kSqueeze[kPompeFrames + 1] = {0, 0, 0.6, 1, 0.75, 0.45, 0.2, 0.05, 0};
    double s = kSqueeze[std::clamp(f, 1, kPompeFrames)];
    pose("corps", 0, 0, 1 + 0.06 * s, 1 - 0.08 * s, 0, 1);
    pose("soufflet", 0, 0, 1, 1 - 0.3 * s, 0, 1);
    double puff = f >= 2 && f <= 7 ? span(f, 2, 7) : 0;
    pose("souffle", 0, -10 * puff, 0.5 + 0.9 * puff, 0.5 + 0.9 * puff, 0,
         puff > 0 ? 1 - puff * 0.85 : 0);
    if (f == kPompeFrames) stop();
  }
};

struct Registered {
  Registered() { host::addLook<PompeLook>("game20_pompe"); }
} registered;

}  // namespace

}  // namespace oz::games
