#include "games/game5.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/stage.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game5> registered;

struct Level {
  double speed;
  int spikes;
  double speedO, rand;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {7, 10, 25, 2},   // 1
        {10, 11, 25, 2},  // 2
        {13, 11, 25, 3},  // 3
        {14, 13, 25, 5},  // 4
        {15, 15, 23, 6},  // 5
        {15, 20, 22, 8},  // 6
    },
    [](int, double p) {
      return Level{15 * p, static_cast<int>(roundHalfUp(20 * p)), 25 / p, 8 * p};
    },
};

constexpr double kDropMs = 700;
constexpr double kStartY = -50;
// A step smaller than this is no visible walk: the crab has come to rest under the
// finger and stands.
constexpr double kStill = 0.5;

// The finger's x, kept on the stage: beyond it (over a window's side bars) the crab would
// walk out of sight.
double fingerX(Point p) {
  return std::clamp(p.x, 0.0, kStageWidth);
}

}  // namespace

void game5::setup() {
  game_play = false;
  // The pieces never take the pointer: every press belongs to the touch area.
  for (Part* piece : {&raquette, &bads}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }
  raquette->gotoAndStop("stand");

  Level row = kLevels.at(lev);
  speed = row.speed;
  objTotal = nbObj = row.spikes;
  speedO = row.speedO;
  rand = row.rand;
  ob = 0;
  scoreTemp = 0;
  mousex.reset();

  onPress(zone, &game5::press);
  onRelease(zone, &game5::release);
}

void game5::onGo() {
  game_play = true;
  dropTimer_ = timer(kDropMs, &game5::drop);
  onTick("follow", &game5::follow);
  onTick("fall", &game5::fall);
}

void game5::drop(Timer& t) {
  if (ob == objTotal) {
    t.stop();
    return;
  }
  ++ob;
  ViewPtr pic = make("game_5_pic");
  // Named, so that whoever watches the screen can tell the spikes apart.
  pic->name = "pic" + std::to_string(ob);
  pic->y = kStartY;
  if (roundHalfUp(random() * rand) == 1) {
    pic->x = 20 + roundHalfUp(random() * 920);
  } else {
    double off = roundHalfUp(random() * pic->width());
    pic->x = raquette->x + (random() < 0.5 ? -off : off);
  }
  _Stage->playSfx("woosh");
  bads->addChild(pic);
  pics.push_back(pic);
}

void game5::fall() {
  if (!game_play) return;
  // A spike that is past leaves the list; walk a copy.
  std::vector<ViewPtr> falling = pics;
  for (const ViewPtr& pic : falling) {
    pic->y += speed;
    ViewPtr harm = pic->getChildByName("zone");
    if (raquette->hitTestObject(harm ? *harm : *pic)) {
      raquette->gotoAndStop("dead");
      _Stage->playSfx("ouch");
      finish(false);
      return;
    }
    if (pic->y <= kPast) continue;
    --nbObj;
    double p = roundHalfUp(std::abs(pic->x - raquette->x) / 50);
    _Stage->creatPoints(*this, pic->x, raquette->y, p * lev);
    scoreTemp += p;
    bads->removeChild(pic.get());
    std::erase(pics, pic);
    if (nbObj == 0) {
      mousex.reset();
      stopTick("follow");
      raquette->gotoAndStop("stand");
      finish(true);
      return;
    }
  }
}

void game5::press() {
  mousex = fingerX(pointer());
  onTick("follow", &game5::follow);
}

void game5::follow() {
  if (!game_play || !mousex) return;
  mousex = fingerX(pointer());
  double step = (*mousex - raquette->x) / speedO;
  raquette->x += step;
  raquette->gotoAndStop(std::abs(step) >= kStill ? "walk" : "stand");
}

void game5::release() {
  mousex.reset();
  stopTick("follow");
  raquette->gotoAndStop("stand");
}

void game5::stopHandlers() {
  stopTick("follow");
  stopTick("fall");
  if (dropTimer_) dropTimer_->stop();
}

void game5::onFinish(bool) {
  stopHandlers();
}

void game5::onWinState() {
  _Stage->level_score = scoreTemp * lev;
}

void game5::onLoseState() {
  raquette->gotoAndStop("dead");
}

void game5::onLeave() {
  stopHandlers();
}

}  // namespace oz::games
