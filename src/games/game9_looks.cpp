// The animated looks of micro-game 9: the bare hermit crab standing, walking, startled by
// the shell thudding down beside him and left shivering, and the crab dressed in the
// shell at last. Each frame's look comes from the frame number alone; `corps` in both is
// the game's (it turns him to face his way), so the looks pose what lies inside it.
#include <cmath>
#include <string>

#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::ease;
using host::numbered;
using host::passThrough;
using host::span;

constexpr double kPi = 3.14159265358979323846;
constexpr int kLegs = 3;  // a side

// ---- game9_bebete ----

class BebeteLook : public ArtLook {
 public:
  static constexpr int kWalk = 2, kWalkEnd = 9;  // one stride; its last frame loops back
  static constexpr int kMiss = 10, kSad = 17;    // the jump of fright, then shivering
  static constexpr int kFrames = 30;

  void init() {
    loadArt("game9_bebete");
    setTotalFrames(kFrames);
    addLabel("1", 1);
    addLabel("walk", kWalk);
    addLabel("miss", kMiss);
    addLabel("sad", kSad);
    passThrough(*this);
    onFrame(1);
  }

  void onFrame(int f) override {
    if (f < kWalk) return stand("ok");
    if (f == kWalkEnd) return gotoAndPlay(kWalk);
    if (f < kWalkEnd) return stride(f);
    if (f < kSad) return fright(f);
    sad(f);
    if (f == kFrames) stop();
  }

 private:
  void faceOf(const char* look) const {
    for (const char* k : {"ok", "fright", "sad"})
      show(std::string("corps.crab.body.face_") + k, std::string(k) == look);
  }
  void legs(double near, double far) const {
    for (int i = 1; i <= kLegs; ++i) {
      double side = i % 2 ? 1 : -1;
      pose("corps.crab." + numbered("n", i), 0, 0, 1, 1, near * side, 1);
      pose("corps.crab." + numbered("f", i), 0, 0, 1, 1, far * side, 1);
    }
  }
  void stand(const char* look) const {
    faceOf(look);
    pose("corps.crab", 0, 0, 1, 1, 0, 1);
    pose("corps.crab.body", 1);
    pose("corps.crab.tail", 1);
    pose("corps.crab.clawF", 1);
    pose("corps.crab.clawB", 1);
    legs(0, 0);
  }
  void stride(int f) const {
    stand("ok");
    double a = 2 * kPi * (f - kWalk) / (kWalkEnd - kWalk);
    double swing = 22 * std::sin(a);
    legs(swing, -swing);
    // The swinging legs reach deeper than standing ones: he rises as they do.
    pose("corps.crab", 0, -3.5 * std::abs(std::sin(a)), 1, 1, 0, 1);
    double bob = -1.5 * std::abs(std::sin(a));
    pose("corps.crab.body", 0, bob, 1, 1, 2 * std::sin(a), 1);
    pose("corps.crab.tail", 0, bob * 0.6, 1, 1, 5 * std::sin(a + 0.8), 1);
    pose("corps.crab.clawF", 0, bob - 1.5 * std::sin(a), 1, 1, -6 * std::sin(a), 1);
    pose("corps.crab.clawB", 0, bob, 1, 1, 5 * std::sin(a), 1);
  }
  void fright(int f) const {
    stand("fright");
    double t = span(f, kMiss, kSad - 1);
    double up = -30 * std::sin(kPi * t);
    double stretch = 1 + 0.1 * std::sin(kPi * t);
    pose("corps.crab", 0, up, 1 / stretch, stretch, 0, 1);
    legs(-30 * std::sin(kPi * t), 30 * std::sin(kPi * t));
    pose("corps.crab.clawF", 0, -6 * std::sin(kPi * t), 1, 1, -30 * std::sin(kPi * t), 1);
    pose("corps.crab.clawB", 0, -4 * std::sin(kPi * t), 1, 1, -20 * std::sin(kPi * t), 1);
  }
  void sad(int f) const {
    stand("sad");
    // A quick shiver that dies away: bare, he is cold.
    double fade = 1 - span(f, kSad, kFrames - 2);
    double shiver = (f % 2 ? 2.5 : -2.5) * fade;
    pose("corps.crab", shiver, 2, 1.03, 0.96, 0, 1);
    pose("corps.crab.tail", 0, 2, 0.95, 0.95, 8, 1);
    pose("corps.crab.clawF", 0, 4, 1, 1, 18, 1);
    pose("corps.crab.clawB", 0, 2, 1, 1, 14, 1);
    legs(6, -6);
  }
};

// ---- game9_bwin: the shell lands on him, he steps out under it and hops for joy ----

class BwinLook : public ArtLook {
 public:
  static constexpr int kOut = 3, kOutEnd = 8;  // legs and head come out
  static constexpr int kHop = 10, kHop2 = 17, kHopEnd = 22;
  static constexpr int kFrames = 30;

  void init() {
    loadArt("game9_bwin");
    setTotalFrames(kFrames);
    passThrough(*this);
    onFrame(1);
  }

  void onFrame(int f) override {
    // The thud: the shell lands upright over him as it fell, squashes and bounces back,
    // then tips onto his back as he steps out under it.
    static const double kSquash[] = {0.8, 0.9, 1.06, 1.03, 1};
    double sq = f <= 5 ? kSquash[f - 1] : 1;
    double upright = 1 - ease("easeOutCubic", span(f, kOut - 1, kOutEnd));
    Pose onBack = rest("corps.crab.shell");
    double grow = 1 + (1 / onBack.scaleX - 1) * upright;
    pose("corps.crab.shell", -onBack.x * upright, -onBack.y * upright, grow * (1 + (1 - sq) * 0.6),
         grow * sq, -onBack.rotation * upright, 1);

    double out = ease("easeOutBack", span(f, kOut, kOutEnd));
    for (int i = 1; i <= kLegs; ++i) {
      pose("corps.crab." + numbered("n", i), 0, 0, 1, out, 0, f >= kOut ? 1 : 0);
      pose("corps.crab." + numbered("f", i), 0, 0, 1, out, 0, f >= kOut ? 1 : 0);
    }
    pose("corps.crab.body", -16 * (1 - out), 4 * (1 - out), 1, 1, 0, f >= kOut ? 1 : 0);
    pose("corps.crab.clawF", 0, 0, out, out, 0, f >= kOut + 1 ? 1 : 0);
    pose("corps.crab.clawB", 0, 0, out, out, 0, f >= kOut + 1 ? 1 : 0);

    double hop = 0;
    if (f >= kHop && f <= kHop2) hop = -36 * std::sin(kPi * span(f, kHop, kHop2));
    if (f > kHop2 && f <= kHopEnd) hop = -14 * std::sin(kPi * span(f, kHop2, kHopEnd));
    bool landed = f == kHop2 || f == kHopEnd;
    pose("corps.crab", 0, hop, landed ? 1.06 : 1, landed ? 0.94 : 1, 0, 1);

    for (const char* side : {"puffL", "puffR"}) {
      double p = span(f, 1, 9);
      double dir = side[4] == 'L' ? -1 : 1;
      pose(side, 16 * dir * p, -6 * p, 0.5 + 0.8 * p, 0.5 + 0.8 * p, 0, f <= 9 ? 1 - p : 0);
    }
    for (int i = 1; i <= 4; ++i) {
      int from = kHop + 2 * (i - 1);
      double s = ease("easeOutBack", span(f, from, from + 5));
      double drift = span(f, from, kFrames);
      pose(numbered("s", i), 0, -10 * drift, s, s, (i % 2 ? 25 : -10) * drift, f >= from ? 1 : 0);
    }
    if (f == kFrames) stop();
  }
};

struct Registered {
  Registered() {
    host::addLook<BebeteLook>("game9_bebete");
    host::addLook<BwinLook>("game9_bwin");
  }
} registered;

}  // namespace

}  // namespace oz::games
