#include "games/game1.h"

#include <cmath>
#include <cstdlib>

#include "engine/stage.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

host::GameClass<game1> reg(1);

struct LevelRow {
  double speedy, speedx, margex;
};

// Levels 1 to 6; above, the last formula row scaled by level_pourc.
constexpr LevelRow kLevels[] = {
    {6, 0, 5},    // 1
    {7, 0, 6},    // 2
    {9, 5, 90},   // 3
    {9, 6, 100},  // 4
    {9, 7, 120},  // 5
    {9, 8, 140},  // 6
};

LevelRow levelRow(int lev, double level_pourc) {
  if (lev >= 1 && lev <= 6) return kLevels[lev - 1];
  return {9 * level_pourc, 7 * level_pourc, 140 * level_pourc};
}

constexpr double kBottom = 640;  // below this the ball is lost

}  // namespace

game1::game1() : MicroGame(1) {}

void game1::setup() {
  game_play = false;
  mousex.reset();
  speed = 5;
  // lev and level_pourc are already read from the host.

  raquette = part("raquette");
  ball = part("ball");
  zone = part("zone");
  if (auto catchZone = part("raquette.zone")) catchZone->visible = false;
  // The pieces never take the pointer: every press belongs to the touch area.
  for (auto& piece : {raquette, ball}) {
    if (!piece) continue;
    piece->mouseEnabled = false;
    piece->mouseChildren = false;
  }

  LevelRow row = levelRow(lev, level_pourc);
  speedy = row.speedy;
  speedx = row.speedx;
  margex = row.margex;

  // The ball carries its own motion. Draws in this order: sens, s, then r.
  motion.speedy = speedy;
  motion.speedx = speedx;
  motion.margex = margex;
  motion.departx = 0;
  motion.sens = _Stage->random() > 0.5 ? 1 : -1;
  motion.s = _Stage->random() > 0.5 ? 1 : -1;

  // One side or the other of the middle; y stays where the scene places it.
  double r = _Stage->random();
  if (ball) ball->x = 585 + (70 + 30 * r) * motion.s;

  if (zone) {
    std::weak_ptr<View> weak = weak_from_this();
    zone->addListener(EventType::MouseDown, "game1", [weak](Event&) {
      if (auto self = std::static_pointer_cast<game1>(weak.lock())) self->press();
    });
    zone->addListener(EventType::MouseUp, "game1", [weak](Event&) {
      if (auto self = std::static_pointer_cast<game1>(weak.lock())) self->release();
    });
  }
}

void game1::onGo() {
  // Play handlers stand still while the game is paused.
  addPlayHandler("ball", [this] { ballTick(); });
}

void game1::ballTick() {
  if (!ball) return;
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
  ViewPtr catchZone = raquette ? raquette->getChildByName("zone") : nullptr;
  if (catchZone && raquette->y > ball->y && catchZone->hitTestObject(*ball)) {
    ball->visible = false;
    if (auto coquille = raquette->getChildByName("coquille")) coquille->gotoAndStop("close");
    stopHandlers();
    _Stage->playSfx("glups");
    _Stage->level_score = roundHalfUp(50 + std::abs(ball->x - raquette->x)) * lev;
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
  if (paused() || !game_play) return;
  mousex = fingerX();
  addPlayHandler("raquette", [this] { raquetteTick(); });
}

void game1::release() {
  if (paused() || !game_play) return;
  mousex.reset();
  removeTickHandler("raquette");
}

void game1::raquetteTick() {
  if (!game_play || !mousex || !raquette) return;
  mousex = fingerX();
  raquette->x += (*mousex - raquette->x) / speed;
}

double game1::fingerX() const {
  return globalToLocal(_Stage->stage().pointer()).x;
}

void game1::stopHandlers() {
  removeTickHandler("ball");
  removeTickHandler("raquette");
}

void game1::onLoseState() {
  if (auto rideaux = part("rideaux")) rideaux->gotoAndPlay("close");
}

void game1::onLeave() {
  stopHandlers();
}

}  // namespace oz::games
