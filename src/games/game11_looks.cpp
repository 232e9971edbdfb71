// The animated looks of micro-game 11: the hammerhead's charge, rebound and landing
// (game_11_moine), and his impact on the ice (game_11_requin1), which he shows on the
// frames where the charge stops. Each frame's look comes from the frame number alone.
#include <cmath>

#include "engine/library.h"
#include "host/looks.h"

namespace oz::games {

namespace {

using host::ArtLook;
using host::ease;
using host::numbered;
using host::passThrough;
using host::span;

constexpr double kPi = 3.14159265358979323846;
constexpr int kMoineFrames = 53;
constexpr int kGo = 2;
constexpr int kImpactFirst = 11, kImpactLast = 15;
constexpr int kFin = 16;
constexpr int kLand = 31;
constexpr int kImpactFrames = 10;
constexpr double kReach = 225;  // the charge's length: his hammer on the ice
constexpr double kBack = 40;    // how far he draws back first
constexpr double kRecoil = 30;  // how far the ice throws him back
constexpr double kFloor = 90;   // how far below his start he lands

class MoineLook : public ArtLook {
 public:
  void init() {
    loadArt("game_11_moine");
    setTotalFrames(kMoineFrames);
    addLabel("go", kGo);
    addLabel("fin", kFin);
    // Where the charge stops, the impact shows in his place and leads on to "fin".
    StateContent impact;
    impact.first = kImpactFirst;
    impact.last = kImpactLast;
    impact.insertAt = numChildren();
    impact.make = [] {
      ViewPtr v = Library::instance().create("game_11_requin1");
      return v ? std::vector<ViewPtr>{v} : std::vector<ViewPtr>{};
    };
    addStateContent(std::move(impact));
    passThrough(*this);
    onFrame(1);
    stop();
  }

  void onFrame(int f) override {
    double dx = 0, dy = 0, sx = 1, sy = 1, rot = 0;
    bool dizzy = false;
    double lines = 0;
    if (f >= kGo && f <= 6) {  // draws back, coiling
      double k = ease("easeOutQuad", span(f, kGo, 6));
      dx = -kBack * k;
      sx = 1 - 0.1 * k;
      sy = 1 + 0.06 * k;
    } else if (f > 6 && f < kImpactFirst) {  // the charge
      double k = (f - 6) / 3.5;  // the last frame before the blow is nearly there
      k *= k;
      dx = -kBack + (kReach + kBack) * k;
      sx = 1 + 0.12 * k;
      sy = 1 - 0.06 * k;
      lines = k;
    } else if (f >= kFin) {  // thrown back, tumbling, then down on the sand
      dizzy = true;
      if (f < kLand) {
        double k = span(f, kFin, kLand);
        dx = (kReach - kRecoil) * (1 - ease("easeOutQuad", k));
        dy = -40 * std::sin(kPi * k) + kFloor * k * k;
        rot = -10 - 350 * ease("easeOutQuad", k);
      } else {
        dy = kFloor;
        double squash = 1 - span(f, kLand, kLand + 5);
        sx = 1 + 0.14 * squash;
        sy = 1 - 0.16 * squash;
        dy += 45 * 0.16 * squash;  // squashed onto his belly
      }
    }
    bool charging = f < kImpactFirst || f >= kFin;
    show("shark", charging);
    if (charging) {
      pose("shark", dx, dy, sx, sy, rot, 1);
      double wag = f >= kGo && f < kImpactFirst ? 22 * std::sin(f * 1.4) : 0;
      pose("shark.tail", 0, 0, 1, 1, wag, 1);
      show("shark.head.eye", !dizzy);
      show("shark.head.dizzy", dizzy);
    }
    show("lines", lines > 0);
    if (lines > 0) pose("lines", dx, dy, 1, 1, 0, lines);
    if (f >= kLand && f <= kLand + 10) {
      double k = span(f, kLand, kLand + 10);
      pose("dust", dx, 0, 0.5 + 0.8 * k, 0.5 + 0.6 * k, 0, 1 - k);
    } else {
      show("dust", false);
    }
    for (int i = 1; i <= 3; ++i) {
      std::string s = numbered("s", i);
      if (f < kLand) {
        show(s, false);
        continue;
      }
      double a = 2 * kPi * ((f - kLand) / 14.0 + i / 3.0);
      pose(s, 52 * std::cos(a), kFloor - 62 + 14 * std::sin(a), 1, 1, (f - kLand) * 12.0, 1);
    }
  }
};

class ImpactLook : public ArtLook {
 public:
  void init() {
    loadArt("game_11_requin1");
    setTotalFrames(kImpactFrames);
    passThrough(*this);
    onFrame(1);
    // The hook belongs to this view: `this` lives as long as it does.
    setFrameHook(kImpactFrames, [this] {
      stop();
      if (View* moine = parent(); moine && moine->frameOfLabel("fin") > 0) moine->gotoAndPlay("fin");
    });
    play();
  }

  void onFrame(int f) override {
    // Squashed flat against the ice, then thrown back, nose up.
    double squash = f <= 3 ? ease("easeOutQuad", span(f, 1, 3)) : 1 - span(f, 3, 6);
    double back = ease("easeOutQuad", span(f, 4, kImpactFrames));
    double sx = 1 - 0.2 * squash, sy = 1 + 0.1 * squash;
    pose("shark", 118 * (1 - sx) - kRecoil * back, 0, sx, sy, -10 * back, 1);
    double fl = span(f, 1, 6);
    pose("flash", 0, 0, 0.5 + 0.8 * fl, 0.5 + 0.8 * fl, 20 * fl, f <= 6 ? 1 - 0.8 * fl : 0);
    for (int i = 1; i <= 4; ++i) {
      double k = ease("easeOutCubic", span(f, 1, kImpactFrames));
      double up = i % 2 ? -1 : 1;
      pose(numbered("c", i), -60 * k - 10 * i, up * (30 + 8 * i) * k + 40 * k * k, 1, 1, 200 * k * up,
           1 - 0.7 * k);
    }
  }
};

struct Registered {
  Registered() {
    host::addLook<MoineLook>("game_11_moine");
    host::addLook<ImpactLook>("game_11_requin1");
  }
} registered;

}  // namespace

}  // namespace oz::games
