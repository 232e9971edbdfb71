// The animated looks of micro-game 3: its hand pump and the burst of its balloon. Each
// frame's look is computed from the frame number alone.
#include <algorithm>

#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::ease;
using host::numbered;
using host::passThrough;
using host::span;

constexpr int kPompeFrames = 8;
constexpr int kPompePump = 2;
constexpr int kBurstFrames = 10;

// ---- game3_pompe: the hand pump of micro-game 3 ----

class PompeLook : public ArtLook {
 public:
  void init() {
    loadArt("game3_pompe");
    setTotalFrames(kPompeFrames);
    addLabel("1", 1);
    addLabel("pump", kPompePump);
    onFrame(1);
  }
  void onFrame(int f) override {
    static const double kDepth[kPompeFrames + 1] = {0, 0, 0.45, 0.85, 1, 0.7, 0.4, 0.15, 0};
    double d = kDepth[std::clamp(f, 1, kPompeFrames)];
    pose("piston", 0, 70 * d, 1, 1, 0, 1);
    pose("corps", 0, 0, 1 + 0.03 * d, 1 - 0.04 * d, 0, 1);
    double puff = f >= 3 && f <= 7 ? span(f, 3, 7) : 0;
    pose("souffle", 8 * puff, -4 * puff, 0.6 + 0.8 * puff, 0.6 + 0.8 * puff, 0,
         puff > 0 ? 1 - puff * 0.8 : 0);
    if (f == kPompeFrames) stop();
  }
};

// ---- game_3_ballon_burst: the balloon's pop, ending on its scraps ----

class BurstLook : public ArtLook {
 public:
  void init() {
    loadArt("game_3_ballon_burst");
    setTotalFrames(kBurstFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double fl = span(f, 1, 5);
    pose("flash", 0, 0, 0.5 + 0.9 * fl, 0.5 + 0.9 * fl, 15 * fl, 1 - fl);
    double d = ease("easeOutCubic", span(f, 1, 8));
    for (int i = 1; i <= 8; ++i) {
      std::string p = numbered("f", i);
      Pose r = rest(p);
      double k = 0.3 + 0.7 * d;
      double cy = -80;  // the balloon's centre, above the knot
      pose(p, r.x * (k - 1), (r.y - cy) * (k - 1), 1, 1, (1 - d) * 90 * (i % 2 ? 1 : -1), 1);
    }
    if (f == kBurstFrames) stop();
  }
};

struct Registered {
  Registered() {
    host::addLook<PompeLook>("game3_pompe");
    host::addLook<BurstLook>("game_3_ballon_burst");
  }
} registered;

}  // namespace

}  // namespace oz::games
