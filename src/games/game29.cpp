#include "games/game29.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/stage.h"
#include "engine/tween.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game29> registered;

struct Level {
  int nbBulle;
  double TimeTotal, seconde;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {8, 16, 1000},   // 1
        {8, 11, 1000},   // 2
        {9, 8, 1000},    // 3
        {10, 9, 1000},   // 4
        {11, 10, 1000},  // 5
        {12, 10, 1000},  // 6
    },
    [](int, double p) {
      return Level{13, 10, 1000 / p};
    },
};

// Where each balloon's knot sits, around the puffer; the first eight are spread on both
// sides, since every level plays them.
struct Spot {
  double x, y, rotation, hue;
};
constexpr Spot kSpots[game29::kBalloons] = {
    {120, 290, -8, 0},   {840, 290, 7, 200},  {265, 445, 5, 95},  {695, 445, -6, 285},
    {110, 595, 4, 160},  {850, 595, -5, 20},  {480, 605, 0, 240}, {280, 265, 6, 320},
    {680, 265, -4, 125}, {110, 445, -3, 180}, {850, 445, 5, 340}, {330, 600, -7, 260},
    {630, 600, 6, 215},
};
constexpr double kBalloonScale = 0.55;

// A hue turn that keeps lightness, so one balloon drawing comes in many colours and the
// navy outline stays dark.
ColorMatrix hueTurn(double degrees) {
  double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const double lum[3] = {0.213, 0.715, 0.072};
  const double turn[3][3] = {
      {-0.213, -0.715, 0.928}, {0.143, 0.140, -0.283}, {-0.787, 0.715, 0.072}};
  ColorMatrix m;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) m.m[5 * r + k] = lum[k] + c * ((r == k) - lum[k]) + s * turn[r][k];
  return m;
}

}  // namespace

void game29::setup() {
  game_play = false;
  dragged.reset();
  seconde = 1000;
  Level row = kLevels.at(lev);
  nbBulle = row.nbBulle;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  seconde = row.seconde;
  bar.rescale();
  pik->mouseEnabled = false;
  pik->mouseChildren = false;

  balloons.clear();
  for (int i = 0; i < kBalloons; ++i) {
    ViewPtr b = make("game_3_ballon");
    b->name = "b" + std::to_string(i + 1);
    const Spot& s = kSpots[i];
    b->x = s.x;
    b->y = s.y;
    b->rotation = s.rotation;
    b->scaleX = b->scaleY = kBalloonScale;
    if (s.hue != 0) b->filters.push_back(hueTurn(s.hue));
    b->visible = i < nbBulle;
    bulles->addChild(b);
    balloons.push_back(b);
  }
  onPress(bulles, &game29::press);
  onRelease(bulles, &game29::release);
}

void game29::onGo() {
  game_play = true;
  for (int i = 0; i < nbBulle; ++i) balloons[i]->useHandCursor = true;
  timerStart = _Stage->clockMs();
  bar.start(TimeTotal, seconde, [this] { timeUp(); });
}

Point game29::pointerInBulles() const {
  return bulles->globalToLocal(_Stage->stage().pointer());
}

void game29::press(Event& e) {
  ViewPtr b;
  for (const ViewPtr& c : balloons)
    if (c->visible && c->mouseEnabled && c->contains(e.target)) b = c;
  if (!b) return;
  // One balloon at a time follows the pointer.
  endDrag();
  dragged = b;
  Point p = pointerInBulles();
  offset_ = {b->x - p.x, b->y - p.y};
  // Over the others while it travels.
  bulles->bringToFront(b.get());
  // The drag itself is the pointer's, so it runs on through a pause; only the burst
  // test is a rule of play.
  std::weak_ptr<View> weak = weak_from_this();
  addTickHandler("drag", [weak] {
    if (auto self = weak.lock()) static_cast<game29&>(*self).follow();
  });
  onTick("burst", &game29::burstTest);
}

// A release anywhere over the play area drops the balloon, also when the pointer outran
// it between two frames.
void game29::release() {
  endDrag();
}

void game29::follow() {
  if (!dragged) return;
  Point p = pointerInBulles();
  dragged->x = p.x + offset_.x;
  dragged->y = p.y + offset_.y;
}

void game29::burstTest() {
  if (!game_play || !dragged) return;
  if (dragged->hitTestObject(*pik)) burst(dragged);
}

void game29::burst(ViewPtr b) {
  b->mouseEnabled = false;
  b->mouseChildren = false;
  b->useHandCursor = false;
  endDrag();
  b->gotoAndStop("explose");
  _Stage->playSfx("pop");
  if (--nbBulle > 0) return;
  TweenParams grow;
  grow.props = {{"scaleX", pik->scaleX * 1.3}, {"scaleY", pik->scaleY * 1.3}};
  grow.time = 0.5;
  grow.transition = "easeOutBounce";
  _Stage->AddTween(pik.ptr(), std::move(grow));
  finish(true);
}

void game29::timeUp() {
  for (const ViewPtr& b : balloons) {
    TweenParams fly;
    fly.props = {{"y", -100}};
    fly.time = 0.5;
    fly.transition = "linear";
    _Stage->AddTween(b, std::move(fly));
  }
  finish(false);
}

void game29::endDrag() {
  dragged.reset();
  removeTickHandler("drag");
  stopTick("burst");
}

void game29::onFinish(bool) {
  bar.stop();
  // No balloon stays glued to the pointer once play is over.
  endDrag();
  for (const ViewPtr& b : balloons) b->useHandCursor = false;
  // Level 1 is reckoned against 8 s whatever its countdown.
  double reference = lev == 1 ? 8 : TimeTotal;
  timerStart = std::max(0.0, reference * 1000 - (_Stage->clockMs() - timerStart));
}

void game29::onWinState() {
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

void game29::onLeave() {
  endDrag();
}

}  // namespace oz::games
