#include "games/game7.h"

#include <algorithm>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game7> registered;

struct Level {
  double force, power, forcewind, TimeTotal;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {2, 8, 4.4, 7},    // 1
        {2, 7, 4.4, 7},    // 2
        {3, 4.5, 5.6, 7},  // 3
        {3, 4, 5.7, 7},    // 4
        {4, 4, 6.8, 8},    // 5
        {4, 3.8, 6.9, 8},  // 6
    },
    [](int, double p) {
      return Level{5, 3.7, 7 * p, 8};
    },
};

constexpr double kSeconde = 1000;
constexpr int kBurpFrame = 29;
constexpr int kSwallowedFrame = 42;

}  // namespace

void game7::setup() {
  game_play = false;
  // The pieces never take the pointer: every tap belongs to the tap area.
  for (Part* piece : {&perso, &bigfish, &lose_mc}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }
  Level row = kLevels.at(lev);
  force = row.force;
  power = row.power;
  forcewind = row.forcewind;  // the touch builds' bonus is for strokes, not the current
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  bar.rescale();
  // Tapping a glass screen is slower than clicking a mouse.
  cheat = _Stage->OS != "WEB" ? 1.2 : 1;
  force *= cheat;
  lose_mc->visible = false;
  onFrame(lose_mc, kBurpFrame, &game7::burp);
  onFrame(lose_mc, kSwallowedFrame, &game7::swallowed);
}

void game7::onGo() {
  bar.start(TimeTotal, kSeconde, [this] { escaped(); });
  onClick(zone, &game7::stroke);
  onTick("current", &game7::current);
}

void game7::stroke() {
  perso->x = std::min(kRightmost, perso->x + force * power);
}

void game7::current() {
  if (!game_play) return;
  perso->x -= forcewind;
  if (perso->x < kReach) caught();
}

// No result delay: the big fish's meal is the delay, and its last frame shows "lose".
void game7::caught() {
  stopInput(zone);
  stopTick("current");
  bar.stop();
  game_play = false;
  _Stage->logEvent("finish", {{"game", number}, {"won", false}});
  bigfish->visible = false;
  perso->visible = false;
  lose_mc->visible = true;
  lose_mc->gotoAndPlay(2);
}

void game7::burp() {
  _Stage->playSfx("burp");
}

void game7::swallowed() {
  lose_mc->stop();
  lose();
}

void game7::escaped() {
  stopInput(zone);
  stopTick("current");
  // The countdown is over, but only the big fish stops the bar's own animation.
  bar.barre->play();
  _Stage->creatPoints(*this, perso->x, perso->y, points());
  finish(true);
}

double game7::points() const {
  return roundHalfUp(perso->x / 5) * lev;
}

void game7::onWinState() {
  _Stage->level_score = points();
}

}  // namespace oz::games
