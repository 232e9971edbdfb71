// The animated looks of micro-game 5: the hermit crab standing, walking sideways after
// the finger, and struck by a spike. All three pose the same artwork
// (lib/game5_crab.svg); each frame's look comes from the frame number alone.
#include <cmath>
#include <string>

#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::numbered;
using host::passThrough;
using host::span;

constexpr double kPi = 3.14159265358979323846;

class CrabLook : public ArtLook {
 protected:
  void build(int frames) {
    loadArt("game5_crab");
    setTotalFrames(frames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  // One face at a time; the hit's extras stay hidden unless a look shows them.
  void face(const char* kind) const {
    for (const char* k : {"open", "blink", "x"}) show(std::string("crab.head.") + k, false);
    show(std::string("crab.head.") + kind, true);
    for (const char* p : {"bang", "s1", "s2", "s3"}) show(p, false);
  }
  // The crab above his legs: squashed onto his feet, bobbed, tilted; claws raised by
  // `claws` degrees.
  void crab(double dy, double sx, double sy, double tilt, double claws) const {
    pose("crab", 0, dy, sx, sy, 0, 1);
    pose("crab.shell", 0, 0, 1, 1, tilt, 1);
    pose("crab.head", 0, 0, 1, 1, 0, 1);
    pose("crab.clawL", 0, 0, 1, 1, -claws, 1);
    pose("crab.clawR", 0, 0, 1, 1, claws, 1);
  }
  // The legs: the two sets of three swing against each other by `swing` degrees.
  void legs(double swing) const {
    for (int i = 1; i <= 3; ++i) {
      double s = i % 2 ? swing : -swing;
      pose("legs." + numbered("l", i), 0, 0, 1, 1, s, 1);
      pose("legs." + numbered("r", i), 0, 0, 1, 1, -s, 1);
    }
  }
};

// At rest: he breathes, snaps a claw now and then, and blinks.
class StandLook : public CrabLook {
 public:
  static constexpr int kFrames = 60;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    bool blink = f >= 44 && f <= 47;
    face(blink ? "blink" : "open");
    double t = span(f, 1, kFrames) * 2 * kPi;
    double snap = f >= 20 && f <= 28 ? std::sin(span(f, 20, 28) * 2 * kPi) * 10 : 0;
    crab(0, 1, 1 + 0.02 * std::sin(t), 0, 3 * std::sin(t) + snap);
    legs(0);
    if (f == kFrames) gotoAndPlay(1);
  }
};

// Scuttling sideways: the legs swing in turns, the body bobs and the shell rocks.
class WalkLook : public CrabLook {
 public:
  static constexpr int kFrames = 8;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    face("open");
    double t = (f - 1) * 2 * kPi / kFrames;
    crab(-3 * std::abs(std::sin(t)), 1, 1, 4 * std::sin(t), 8 + 6 * std::sin(2 * t));
    legs(20 * std::sin(t));
    if (f == kFrames) gotoAndPlay(1);
  }
};

// Struck: a flash on the shell, he is squashed onto his feet, and stars go round.
class DeadLook : public CrabLook {
 public:
  static constexpr int kStars = 7, kFrames = 36;
  void init() { build(kFrames); }
  void onFrame(int f) override {
    face("x");
    legs(f < kStars ? 28 * span(f, 1, 3) : 28);
    if (f < kStars) {
      static const double kSquash[] = {0.72, 0.76, 0.82, 0.86, 0.88, 0.9};
      double sy = kSquash[f - 1];
      crab(0, 1 + (1 - sy) * 0.6, sy, 0, -20);
      double b = span(f, 1, 5);
      pose("bang", 0, 0, 0.6 + 0.7 * b, 0.6 + 0.7 * b, 15 * b, f < 5 ? 1 - 0.7 * b : 0);
      return;
    }
    double t = span(f, kStars, kFrames) * 2 * kPi;
    crab(0, 1.06, 0.9, 5 * std::sin(t), -20);
    for (int i = 0; i < 3; ++i) {
      double a = t + i * 2 * kPi / 3;
      pose(numbered("s", i + 1), 36 * std::cos(a), 6 + 9 * std::sin(a), 1, 1, 40 * t, 1);
    }
    if (f == kFrames) gotoAndPlay(kStars);
  }
};

struct Registered {
  Registered() {
    host::addLook<StandLook>("game5_stand");
    host::addLook<WalkLook>("game5_walk");
    host::addLook<DeadLook>("game5_dead");
  }
} registered;

}  // namespace

}  // namespace oz::games
