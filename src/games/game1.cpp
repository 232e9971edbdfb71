#include "games/game1.h"

#include <cmath>

#include "host/format.h"

namespace oz::games {

namespace {

kit::Register<game1> registered;

struct Level {
  double speedy, speedx, margex;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {6, 0, 5},    // 1
        {7, 0, 6},    // 2
        {9, 5, 90},   // 3
        {9, 6, 100},  // 4
        {9, 7, 120},  // 5
        {9, 8, 140},  // 6
    },
    [](int, double p) { return Level{9 * p, 7 * p, 140 * p}; },
};

constexpr double kBottom = 640;  // below this the ball is lost

}  // namespace

void game1::setup() {
  game_play = false;
  mousex.reset();
  speed = 5;
  catchZone->visible = false;
  // The pieces never take the pointer: every press belongs to the touch area.
  for (Part* piece : {&raquette, &ball}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }

  Level row = kLevels.at(lev);
  speedy = row.speedy;
  speedx = row.speedx;
  margex = row.margex;

  // The ball carries its own motion. Draws in this order: sens, s, then r.
  motion = {speedy, speedx, margex, 0, 1, 1};
  motion.sens = random() > 0.5 ? 1 : -1;
  motion.s = random() > 0.5 ? 1 : -1;

  // One side or the other of the middle; y stays where the scene places it.
  ball->x = 585 + (70 + 30 * random()) * motion.s;

  onPress(zone, &game1::press);
  onRelease(zone, &game1::release);
}

void game1::onGo() {
  onTick("ball", &game1::ballTick);
}

void game1::ballTick() {
  BallMotion& m = motion;
  m.departx += m.speedx;
  // Closeness, not reached-or-passed: at some levels the ball never turns.
  if (std::abs(m.departx - m.margex) < 2) {
    m.departx = 0;
    m.sens = -m.sens;
  }
  ball->x += m.speedx * m.sens;
  ball->y += m.speedy;
  m.speedy += 0.1;
  // Caught only while still above the catcher.
  if (raquette->y > ball->y && catchZone->hitTestObject(*ball)) {
    ball->visible = false;
    coquille->gotoAndStop("close");
    stopHandlers();
    _Stage->playSfx("glups");
    _Stage->level_score = host::roundHalfUp(50 + std::abs(ball->x - raquette->x)) * lev;
    _Stage->creatPoints(*this, raquette->x, raquette->y, _Stage->level_score);
    finish(true);
    return;
  }
  if (ball->y > kBottom) {
    stopHandlers();
    finish(false);
  }
}

void game1::press() {
  mousex = pointer().x;
  onTick("raquette", &game1::raquetteTick);
}

void game1::release() {
  mousex.reset();
  stopTick("raquette");
}

void game1::raquetteTick() {
  if (!game_play || !mousex) return;
  mousex = pointer().x;
  raquette->x += (*mousex - raquette->x) / speed;
}

void game1::stopHandlers() {
  stopTick("ball");
  stopTick("raquette");
}

void game1::onLoseState() {
  rideaux->gotoAndPlay("close");
}

void game1::onLeave() {
  stopHandlers();
}

}  // namespace oz::games
