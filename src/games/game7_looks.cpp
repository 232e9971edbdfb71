// The animated looks of micro-game 7: the little swimmer's strokes, the big fish waiting
// with its mouth open, the big fish eating him (BigFish2), and the current's streaks
// (game_7vent). Each frame's look comes from the frame number alone.
#include <cmath>

#include "host/format.h"
#include "host/looks.h"
#include "host/mainstage.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::ease;
using host::numbered;
using host::passThrough;
using host::span;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSwimFrames = 12;
constexpr int kWaitFrames = 60;
constexpr int kMealFrames = 42;
constexpr int kVentFrames = 30;

// ---- game7_swimmer: tail and fins beating hard, bubbles left behind, looping ----

class SwimmerLook : public ArtLook {
 public:
  void init() {
    loadArt("game7_swimmer");
    setTotalFrames(kSwimFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double t = 2 * kPi * (f - 1) / kSwimFrames;
    pose("tail", 0, 0, 1, 1 - 0.12 * std::abs(std::sin(t)), 26 * std::sin(t), 1);
    pose("fin", 0, 0, 1, 1, 34 * std::sin(t + 1.2), 1);
    pose("dorsal", 0, 0, 1, 1, 8 * std::sin(t + 0.6), 1);
    pose("corps", 0, 1.5 * std::sin(2 * t), 1, 1, 2 * std::sin(t), 1);
    pose("hat", 0, 1.5 * std::sin(2 * t), 1, 1, 10 * std::sin(t + 0.4), 1);
    pose("drop", 0, -2 * std::abs(std::sin(t)), 1, 1, 0, 1);
    for (int i = 1; i <= 3; ++i) {
      double k = std::fmod((f - 1) / double(kSwimFrames) + (i - 1) / 3.0, 1.0);
      pose(numbered("b", i), -30 * k, -6 * k, 0.6 + 0.6 * k, 0.6 + 0.6 * k, 0, 1 - k);
    }
  }
};

// ---- game7_bigfish: waiting, mouth working, licking its lips, looping ----

class WaitLook : public ArtLook {
 public:
  void init() {
    loadArt("game7_bigfish");
    setTotalFrames(kWaitFrames);
    passThrough(*this);
    onFrame(1);
    play();
  }
  void onFrame(int f) override {
    double a = 2 * kPi * (f - 1) / kWaitFrames;
    // The jaws work from the drawn gape, never wider: the throat is drawn to fit it.
    double close = 0.5 - 0.5 * std::cos(a);
    pose("lower", 0, 0, 1, 1, -6 * close, 1);
    pose("upper", 0, 0, 1, 1, 3 * close, 1);
    pose("upper.eye.pupil", 3 * std::sin(2 * a), 2 * std::cos(a), 1, 1, 0, 1);
    show("upper.happy", false);
    pose("sidefin", 0, 0, 1, 1, 12 * std::sin(2 * a), 1);
    pose("dorsal", 0, 0, 1, 1, 1.5 * std::sin(a), 1);
    // The drool hangs from the lower lip, swinging with it, longest when the gape is widest.
    double jaw = -6 * close * kPi / 180;
    Pose r = rest("drool");
    pose("drool", r.x * (std::cos(jaw) - 1) - r.y * std::sin(jaw),
         r.x * std::sin(jaw) + r.y * (std::cos(jaw) - 1), 1, 1.5 - 0.6 * close, 0, 1);
  }
};

// ---- BigFish2: the big fish gets him, chews, and burps out his party hat ----

class MealLook : public ArtLook {
 public:
  static constexpr int kSnap = 9, kBurp = 29;
  void init() {
    loadArt("BigFish2");
    setTotalFrames(kMealFrames);
    passThrough(*this);
    onFrame(1);
    stop();  // stands still on its first frame until it is played from the second
  }
  void onFrame(int f) override {
    // The jaws, in degrees from the drawn gape (never wider): shut is -24 below and +25
    // above.
    double lower = 0, upper = 0, lunge = 0, bob = 0;
    if (f == 1) {
    } else if (f < 8) {  // he struggles while the jaws tremble, about to bite
      double k = span(f, 2, 7);
      lower = -3 * k * (f % 2 ? 1 : 0.4);
      upper = 2 * k * (f % 2 ? 1 : 0.4);
    } else if (f <= kSnap) {  // chomp
      lower = f == 8 ? -8 : -24;
      upper = f == 8 ? 8 : 25;
      lunge = f == 8 ? 24 : 44;
    } else if (f < kBurp) {  // chewing
      double chew = std::abs(std::sin(kPi * (f - kSnap) / 4));
      lower = -24 + 6 * chew;
      upper = 25 - 2 * chew;
      bob = -6 * chew;
      lunge = 44 * (1 - ease("easeOutCubic", span(f, kSnap, 15)));
    } else {  // the burp, then a contented rest
      double k = ease("easeOutCubic", span(f, kBurp, 32));
      double settle = span(f, 34, kMealFrames);
      lower = -24 + (24 - 10 * settle) * k;
      upper = 25 - (25 - 10 * settle) * k;
    }
    for (const char* p : {"dorsal", "throat", "sidefin"}) pose(p, lunge, bob, 1, 1, 0, 1);
    pose("lower", lunge, 0, 1, 1, lower, 1);
    pose("upper", lunge, bob, 1, 1, upper, 1);
    bool delighted = f >= kSnap;
    show("upper.eye", !delighted);
    show("upper.happy", delighted);
    pose("upper.eye.pupil", f > 1 ? -6 : 0, f > 1 ? 6 : 0, 1, 1, 0, 1);

    // The swimmer, nose where the fish reached him, shaking until the jaws shut.
    if (f > 1 && f < kSnap) {
      double k = span(f, 2, 8);
      pose("meal", -14 * k, f % 2 ? -3 : 3, 1 - 0.1 * k, 1 - 0.1 * k, f % 2 ? 6 : -6, 1);
    } else {
      show("meal", false);
    }
    // The chomp's flash.
    if (f >= kSnap && f <= kSnap + 4) {
      double k = span(f, kSnap, kSnap + 4);
      pose("chomp", lunge, 0, 1 + 0.8 * k, 1 + 0.8 * k, 25 * k, 1 - 0.8 * k);
    } else {
      show("chomp", false);
    }
    // The burp: a big bubble rises from the lips and the hat tumbles out.
    if (f >= kBurp) {
      double k = span(f, kBurp, kMealFrames);
      double grow = ease("easeOutBack", span(f, kBurp, kBurp + 6));
      pose("burp", 10 * k, -90 * k, 0.3 + 0.9 * grow, 0.3 + 0.9 * grow, 0,
           f < 36 ? 1 : 1 - span(f, 36, 43));
      pose("hat", 80 * k, -40 * std::sin(kPi * k) + 50 * k, 1, 1, 320 * k, 1);
    } else {
      show("burp", false);
      show("hat", false);
    }
    if (f == kMealFrames) stop();
  }
};

// ---- game_7vent: a streak of the current running left; first shown at a random point
// of its loop, so the streaks never move as one ----

class VentLook : public ArtLook {
 public:
  void init() {
    loadArt("game_7vent");
    setTotalFrames(kVentFrames);
    passThrough(*this);
    onFrame(1);
    // The hook belongs to this view: `this` lives as long as it does.
    setFrameHook(1, [this] {
      if (started_) return;
      started_ = true;
      host::MainStage* stage = host::MainStage::instance();
      double r = stage ? stage->random() : 0;
      gotoAndPlay(static_cast<int>(host::roundHalfUp(5 + r * 15)));
    });
    play();
  }
  void onFrame(int f) override {
    double k = span(f, 1, kVentFrames);
    double a = std::sin(kPi * k);
    pose("streak", 60 - 120 * k, 0, 0.8 + 0.3 * k, 1, 0, a);
  }

 private:
  bool started_ = false;
};

struct Registered {
  Registered() {
    host::addLook<SwimmerLook>("game7_swimmer");
    host::addLook<WaitLook>("game7_bigfish");
    host::addLook<MealLook>("BigFish2");
    host::addLook<VentLook>("game_7vent");
  }
} registered;

}  // namespace

}  // namespace oz::games
