#include "games/flipcard.h"

#include <algorithm>
#include <cmath>

namespace oz::games {

namespace flipcard {

View& img(const View& card) {
  if (auto* c = dynamic_cast<const FlipCard*>(&card))
    if (auto v = c->getChildByName("face"))
      if (auto i = v->getChildByName("img")) return *i;
  static ViewPtr none = View::create("img");
  return *none;
}

int picture(const View& card) {
  return dynamic_cast<const FlipCard*>(&card) ? img(card).currentFrame() : 0;
}

void setPicture(View& card, int k) {
  if (dynamic_cast<FlipCard*>(&card)) img(card).gotoAndStop(std::clamp(k, 1, kPictures));
}

}  // namespace flipcard

namespace {

using namespace flipcard;
using host::numbered;
using host::span;

// How the card looks on each frame: which side shows, how far it is squashed across
// (the turn), and how far it is lifted off the table (bigger, its shadow further off).
struct Turn {
  bool face;
  double across, lift;
};
const Turn kTurn[kFrames + 1] = {
    {false, 1, 0},  // (no frame 0)
    // turning up: the back folds, the face snaps open lifted and settles
    {false, 1, 0},       // 1  face down
    {false, 0.55, 0.5},  // 2
    {false, 0.1, 0.85},  // 3
    {true, 1, 1},        // 4  face shown
    {true, 1, 0.8},
    {true, 1, 0.55},
    {true, 1, 0.3},
    {true, 1, 0.1},
    {true, 1, -0.06},
    {true, 1, -0.03},
    {true, 1, 0},  // 11
    {true, 1, 0},  // 12 face up
    // turning back: lifted, the face folds, the back unfolds and lands
    {true, 1, 0.35},  // 13 "hide"
    {true, 0.78, 0.65},
    {true, 0.48, 0.85},
    {true, 0.15, 1},
    {false, 0.15, 1},
    {false, 0.48, 0.85},
    {false, 0.78, 0.65},
    {false, 1, 0.45},
    {false, 1, 0.25},
    {false, 1, 0.08},
    {false, 1, -0.04},
    {false, 1, 0},  // 24
    {false, 1, 0},  // 25 turned back
};

constexpr double kPi = 3.14159265358979323846;

struct Registered {
  Registered() { host::addLook<FlipCard>(kClass); }
} registered;

}  // namespace

void FlipCard::init() {
  loadArt(kClass);
  setTotalFrames(kFrames);
  addLabel(kHide, kHideFrame);
  // One piece for the pointer: the zone in the artwork covers the face, so a press
  // counts anywhere on the card even while it is folded thin.
  mouseChildren = false;
  img_ = &flipcard::img(*this);
  look(1);
  img_->visible = false;
}

FlipHolder* FlipCard::theRoot() const {
  return dynamic_cast<FlipHolder*>(root_.lock().get());
}

void FlipCard::onFrame(int f) {
  look(f);
  switch (f) {
    case 1: {
      stop();
      img_->visible = false;
      root_.reset();
      for (View* v = parent(); v; v = v->parent())
        if (dynamic_cast<FlipHolder*>(v)) {
          root_ = v->weak_from_this();
          break;
        }
      break;
    }
    case 2:
    case kShown:
      img_->visible = true;
      break;
    case kFaceUp:
      if (FlipHolder* h = theRoot()) h->checkPairs(*this);
      break;
    case kTurnedBack:
      if (FlipHolder* h = theRoot()) h->initCarte(*this);
      break;
    default:
      break;
  }
}

void FlipCard::look(int f) {
  const Turn& t = kTurn[std::clamp(f, 1, kFrames)];
  double s = 1 + 0.08 * t.lift;
  double up = -8 * std::max(0.0, t.lift);
  pose("dos", 0, up, t.across * s, s, 0, t.face ? 0 : 1);
  pose("face", 0, up, t.across * s, s, 0, t.face ? 1 : 0);
  double off = std::max(0.0, t.lift);
  pose("ombre", 4 * off, 6 * off, t.across * (1 + 0.04 * off), 1, 0, 1 - 0.4 * off);
  // A twinkle round the card as the face opens, one corner after another.
  double open = f >= kShown && f <= 10 ? span(f, kShown, 10) : -1;
  for (int i = 1; i <= 4; ++i) {
    double local = (open - 0.12 * (i - 1)) / 0.6;
    double k = local > 0 && local < 1 ? std::sin(kPi * local) : 0;
    pose(numbered("etincelles.s", i), 0, up, 0.4 + 0.8 * k, 0.4 + 0.8 * k, f * 12.0, k);
  }
}

}  // namespace oz::games
