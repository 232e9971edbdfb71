// The animated looks of the jellyfish (micro-game 4, hidden again in micro-game 33): its
// swimming pulse and the electric zap it rests from, singed. Each frame's look is
// computed from the frame number alone.
#include <algorithm>
#include <cmath>

#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::ease;
using host::numbered;
using host::passThrough;
using host::span;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSwimFrames = 40;
constexpr int kZapFrames = 14;

// ---- game4_swim: the bell pulses and the tentacles trail, looping ----

class SwimLook : public ArtLook {
 public:
  void init() {
    loadArt("game4_swim");
    setTotalFrames(kSwimFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double a = 2 * kPi * (f - 1) / kSwimFrames;
    // A quick squeeze, then a slow relax; the whole body rises a little on the squeeze.
    double squeeze = std::pow(std::max(0.0, std::sin(a)), 2);
    double bob = -4 * std::sin(a - 0.6);
    pose("corps", 0, bob, 1 - 0.07 * squeeze, 1 + 0.07 * squeeze, 0, 1);
    pose("glow", 0, bob, 1 + 0.08 * squeeze, 1 + 0.08 * squeeze, 0, 0.7 + 0.3 * squeeze);
    for (int i = 1; i <= 4; ++i) {
      double side = i % 2 ? 1 : -1;
      double sway = 7 * std::sin(a - 1.2 - 0.35 * i) * side;
      double inward = (i <= 2 ? 1 : -1) * 3 * squeeze;
      pose(numbered("t", i), inward, bob + 2 * squeeze, 1, 1 - 0.08 * squeeze, sway, 1);
    }
  }
};

// ---- game4_zap: the shock, then the singed jellyfish with its smoke, stopped ----

class ZapLook : public ArtLook {
 public:
  void init() {
    loadArt("game4_zap");
    setTotalFrames(kZapFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double fl = span(f, 1, 6);
    pose("flash", 0, 0, 0.6 + 0.9 * ease("easeOutCubic", fl), 0.6 + 0.9 * ease("easeOutCubic", fl),
         18 * fl, 1 - fl);
    // The shock flickers between lit and singed while the body shakes, then settles.
    bool lit = f <= 7 && f % 2 == 1;
    double shake = f <= 9 ? (f % 2 ? 8 : -8) * (1 - span(f, 1, 10)) : 0;
    double jolt = f <= 9 ? 1 + 0.12 * (1 - span(f, 1, 9)) : 1;
    pose("xray", 0, 0, jolt, jolt, shake, lit ? 1 : 0);
    pose("corps", 0, 0, jolt, jolt, shake, lit ? 0 : 1);
    for (int i = 1; i <= 4; ++i) {
      bool on = f <= 10 ? (f + i) % 2 == 0 : i == 1 || i == 4;  // two sparks stay
      double s = f <= 10 ? 0.8 + 0.4 * ((f + i) % 3) / 2.0 : 0.75;
      pose(numbered("e", i), 0, 0, s, s, 0, on ? 1 : 0);
    }
    double puff = span(f, 8, kZapFrames);
    pose("smoke", 0, 14 * (1 - puff), 0.5 + 0.5 * puff, 0.5 + 0.5 * puff, 0,
         f >= 8 ? 0.3 + 0.7 * puff : 0);
    if (f == kZapFrames) stop();
  }
};

struct Registered {
  Registered() {
    host::addLook<SwimLook>("game4_swim");
    host::addLook<ZapLook>("game4_zap");
  }
} registered;

}  // namespace

}  // namespace oz::games
