// The animated looks of micro-game 2: the crab in his tub peeking out, bonked by the
// mallet, ducking away in time, and laughing at a wrong tub. All four pose the same
// artwork (lib/game2_crab.svg); each frame's look comes from the frame number alone.
#include <cmath>
#include <string>

#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::ease;
using host::passThrough;
using host::span;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDown = 62;  // how far below his rest he sits with only his eyes out

class CrabLook : public ArtLook {
 protected:
  void build(int frames) {
    loadArt("game2_crab");
    setTotalFrames(frames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  // One face at a time; the hit's extras stay hidden unless a look shows them.
  void face(const char* kind) const {
    for (const char* k : {"peek", "hit", "laugh", "smug"}) show(std::string("body.") + k, false);
    show(std::string("body.") + kind, true);
    for (const char* p : {"body.bump", "bang", "s1", "s2", "s3", "mallet"}) show(p, false);
  }
  // The body and both claws, moved together; the claws turn outwards by `spread`.
  void crab(double dy, double squash, double tilt, double spread, double clawsAlpha = 1) const {
    pose("body", 0, dy, 1, squash, tilt, 1);
    double clawDy = dy + 34 * (1 - squash);
    pose("clawL", 0, clawDy, 1, 1, -spread, clawsAlpha);
    pose("clawR", 0, clawDy, 1, 1, spread, clawsAlpha);
  }
};

// He pops up, then snaps his claws and bobs until the tub changes state.
class PeekLook : public CrabLook {
 public:
  static constexpr int kIdle = 5, kFrames = 24;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    face("peek");
    static const double kRise[] = {kDown, 28, 6, 0};
    if (f < kIdle) {
      crab(kRise[f - 1], 1, 0, 0, f == 1 ? 0 : 1);
      return;
    }
    double t = span(f, kIdle, kFrames) * 2 * kPi;
    crab(-3 * std::sin(2 * t), 1, 2 * std::sin(t), 12 * std::sin(2 * t));
    if (f == kFrames) gotoAndPlay(kIdle);
  }
};

// The mallet comes down, the flash, the squash, then stars round his sore head.
class BonkLook : public CrabLook {
 public:
  static constexpr int kStars = 7, kFrames = 30;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    face(f < 3 ? "peek" : "hit");
    static const double kMallet[] = {55, 25, 0, 6, 14, 20};
    static const double kSquash[] = {1, 1, 0.72, 0.8, 0.86, 0.9};
    if (f < kStars) {
      pose("mallet", 0, 0, 1, 1, kMallet[f - 1], f <= 4 ? 1 : f == 5 ? 0.7 : 0.4);
      crab(8 * span(f, 3, 6), kSquash[f - 1], 0, f >= 3 ? 18 : 0);
      if (f >= 3) {
        double b = span(f, 3, 6);
        pose("bang", 0, 0, 1 + 0.4 * b, 1 + 0.4 * b, 10 * b, f < 6 ? 1 - 0.6 * b : 0);
      }
      if (f >= 5) pose("body.bump", 0.6 + 0.4 * span(f, 5, 6));
      return;
    }
    double t = span(f, kStars, kFrames) * 2 * kPi;
    crab(8, 0.9, 4 * std::sin(t), 18);
    pose("body.bump", 1);
    for (int i = 0; i < 3; ++i) {
      double a = t + i * 2 * kPi / 3;
      pose(host::numbered("s", i + 1), 44 * std::cos(a), 8 + 12 * std::sin(a), 1, 1, 40 * t, 1);
    }
    if (f == kFrames) gotoAndPlay(kStars);
  }
};

// Too slow: he laughs, then ducks down and watches with only his eyes out.
class HideLook : public CrabLook {
 public:
  static constexpr int kSink = 9, kLow = 14, kFrames = 18;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    if (f < kSink) {
      face("laugh");
      crab(-5 * std::abs(std::sin((f - 1) * kPi / 4)), 1, 0, f % 2 ? 14 : -4);
      return;
    }
    face("smug");
    double d = ease("easeInCubic", span(f, kSink, kLow)) * kDown;
    crab(d, 1, 0, 0, d > 40 ? 0 : 1);
    if (f == kFrames) stop();
  }
};

// A wrong tub was hit: he stands up laughing and shaking his claws.
class LaughLook : public CrabLook {
 public:
  static constexpr int kFrames = 16;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    face("laugh");
    double t = span(f, 1, kFrames) * 2 * kPi;
    crab(-6 * std::abs(std::sin(2 * t)), 1, 5 * std::sin(t), f % 2 ? 16 : -2);
    if (f == kFrames) gotoAndPlay(1);
  }
};

struct Registered {
  Registered() {
    host::addLook<PeekLook>("game2_peek");
    host::addLook<BonkLook>("game2_bonk");
    host::addLook<HideLook>("game2_hide");
    host::addLook<LaughLook>("game2_laugh");
  }
} registered;

}  // namespace

}  // namespace oz::games
