/*
 * Runs one round as a chain of handlers. A tick handler fills the gauge until a tap freezes it and
 * turns the fill into a force, and from there the striker's timeline drives the rest through frame
 * hooks. The force selects the frame where his charge stops, and the hook on that frame moves the
 * ice to match. The result is decided only when the timeline reaches its end frame. The frozen
 * fill is read again for the score, so it must stay untouched after the tap.
 */
#include "games/game11.h"

#include <algorithm>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game11> registered;

struct Level {
  double speed;  // the gauge's filling speed at the start of a fill
};

const kit::Levels<Level, 6> kLevels = {
    {
        {0.9},  // 1
        {1},    // 2
        {2},    // 3
        {2.8},  // 4
        {4},    // 5
        {5},    // 6
    },
    [](int, double p) { return Level{5 * p}; },
};

constexpr double kSpeedGrowth = 0.005;  // per tick, within one fill
constexpr double kSpeedDivisor = 150;   // the scale grows by speed / 150 a tick

}  // namespace

int game11::forceAt(double scale) {
  // A fill of 0.5 gives 2.5, rounded to 3; force 5 starts at about 0.9. The floor of 1 matters
  // because force 0 would leave the striker on the strike frame, where no impact follows.
  return std::max(1, static_cast<int>(roundHalfUp(scale * 100 / 20)));
}

void game11::setup() {
  game_play = false;
  // The pieces never take the pointer: every tap belongs to the tap area.
  for (Part* piece : {&jauge, &moine, &glace}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }
  force = 0;
  fill->scaleX = 0;
  speed = speedVO = kLevels.at(lev).speed;
  zone->useHandCursor = true;

  onFrame(moine, 1, &game11::stand);
  onFrame(moine, kStrikeFrame, &game11::strikeFrame);
  // One stopping frame per force, 11 to 15; they share a handler because it reads the force
  // itself.
  for (int f = kStrikeFrame + 1; f <= kStrikeFrame + kWinningForce; ++f)
    onFrame(moine, f, &game11::hit);
  onFrame(moine, kDumbFrame, &game11::landed);
  onFrame(moine, kEndFrame, &game11::over);
}

void game11::onGo() {
  game_play = true;
  onPress(zone, &game11::tap);
  onTick("fill", &game11::filling);
}

void game11::filling() {
  speed += kSpeedGrowth;
  fill->scaleX += speed / kSpeedDivisor;
  // The excess is dropped, so the scale never stays above 1 and the force cannot pass 5.
  if (fill->scaleX > 1) {
    fill->scaleX = 0;
    speed = speedVO;
  }
}

void game11::tap() {
  stopTick("fill");
  force = forceAt(fill->scaleX);
  moine->gotoAndPlay("go");
  game_play = false;
}

void game11::stand() {
  moine->stop();
}

void game11::strikeFrame() {
  moine->gotoAndStop(kStrikeFrame + force);
}

void game11::hit() {
  _Stage->playSfx("break");
  glace->gotoAndStop(1 + force);
}

void game11::landed() {
  _Stage->playSfx("dumb");
}

void game11::over() {
  moine->stop();
  finish(force >= kWinningForce);
}

void game11::onWinState() {
  // A win needs a fill of about 0.9 or more, so this gives roughly 135 to 150 per level.
  _Stage->level_score = roundHalfUp(fill->scaleX * 150 * lev);
}

}  // namespace oz::games
