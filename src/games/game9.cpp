#include "games/game9.h"

#include <cmath>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game9> registered;

struct Level {
  double speed1, limitX1, limitX2, changex, changeR, speedCoq;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {6, 260, 680, 10000, 19000, 35},  // 1: turns only at the walls
        {7, 220, 700, 10000, 19000, 35},  // 2
        {10, 200, 780, 90, 80, 35},       // 3
        {12, 180, 800, 80, 70, 35},       // 4
        {14, 150, 840, 80, 60, 35},       // 5
        {16, 50, 940, 80, 60, 35},        // 6
    },
    [](int, double p) { return Level{15 * p, 50, 940, 80 / p, 60 / p, 35 * p}; },
};

// The points label starts over his head rather than at his feet.
constexpr double kPointsAbove = 150;

}  // namespace

void game9::setup() {
  game_play = false;
  released = false;
  // The pieces never take the pointer: every tap belongs to the tap area.
  for (Part* piece : {&gobelet, &bebete, &bwin}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }
  gravity = 0.8;
  limitY = 550;
  bebete->y = limitY;
  Level row = kLevels.at(lev);
  speed1 = row.speed1;
  limitX1 = row.limitX1;
  limitX2 = row.limitX2;
  changex = row.changex;
  changeR = row.changeR;
  speedCoq = row.speedCoq;
  sens = random() > 0.5 ? 1 : -1;
  changeStart = 0;
  facing->scaleX = sens;
  ombre->x = bebete->x;
  bwin->visible = false;
  bar.TimeTotal = bar.Time = kTimeTotal;
  bar.rescale();
}

void game9::onGo() {
  onClick(zone, &game9::release);
  bar.start(kTimeTotal, 1000, [this] { timeUp(); });
  bebete->gotoAndPlay("walk");
  onTick("walk", &game9::walk);
}

void game9::walk() {
  bebete->x += speed1 * sens;
  changeStart += speed1;
  // The wall first; away from it a fresh draw decides, once he has walked far enough.
  auto randomTurn = [this] {
    return static_cast<int>(random() * changeR) == 1 && changeStart >= changex;
  };
  if (sens > 0) {
    if (bebete->x > limitX2 || randomTurn()) {
      sens = -1;
      changeStart = 0;
    }
  } else if (bebete->x < limitX1 || randomTurn()) {
    sens = 1;
    changeStart = 0;
  }
  facing->scaleX = sens;
  ombre->x = bebete->x;
}

void game9::release() {
  released = true;
  stopInput(zone);
  // The shell is on its way: it lands whatever the bar says.
  bar.stopCountdown();
  onTick("fall", &game9::fall);
}

void game9::fall() {
  gobelet->y += speedCoq;
  speedCoq += gravity;
  if (gobelet->y < limitY) return;
  _Stage->playSfx("hit1");
  gobelet->y = limitY;
  double d = std::abs(gobelet->x - bebete->x);
  if (d < kHit) {
    _Stage->playSfx("ohyeah");
    _Stage->level_score = (110 - roundHalfUp(d)) * lev;
    _Stage->creatPoints(*this, bebete->x, bebete->y - kPointsAbove, _Stage->level_score);
    finish(true);
  } else {
    bebete->gotoAndPlay("miss");
    finish(false);
  }
}

void game9::timeUp() {
  bebete->gotoAndPlay("sad");
  finish(false);
}

void game9::onFinish(bool won) {
  stopHandlers();
  stopInput(zone);
  bar.stop();
  if (!won) return;
  gobelet->visible = false;
  bebete->visible = false;
  ombre->visible = false;
  bwin->x = bebete->x;
  bwinFacing->scaleX = sens;
  bwin->visible = true;
  bwin->gotoAndPlay(1);
}

void game9::onLeave() {
  stopHandlers();
}

void game9::stopHandlers() {
  stopTick("walk");
  stopTick("fall");
}

}  // namespace oz::games
