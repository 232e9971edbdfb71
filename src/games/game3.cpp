#include "games/game3.h"

#include <algorithm>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game3> registered;

struct Level {
  double sizeMax, sizeDelta, TimeTotal;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {100, 7, 10},   // 1
        {100, 5, 8},    // 2
        {110, 3.5, 5},  // 3
        {120, 3, 6},    // 4
        {130, 2.8, 6},  // 5
        {140, 2.5, 6},  // 6
    },
    [](int, double p) { return Level{130 * p, 4 / p, roundHalfUp(8 * p)}; },
};

constexpr double kSeconde = 1000;

}  // namespace

void game3::setup() {
  game_play = false;
  // The pieces never take the pointer: every tap belongs to the tap area.
  for (Part* piece : {&pompe, &ball}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }
  size = 0;
  Level row = kLevels.at(lev);
  sizeMax = row.sizeMax;
  sizeDelta = row.sizeDelta;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  // Tapping a glass screen is slower than clicking a mouse.
  cheat = _Stage->OS != "WEB" ? 1.2 : 1;
  sizeDelta *= cheat;
  bar.rescale();
  ball->scaleX = ball->scaleY = 0;
}

void game3::onGo() {
  game_play = true;
  bar.start(TimeTotal, kSeconde, [this] { finish(false); });
  timerStart = _Stage->clockMs();
  onClick(zone, &game3::stroke);
}

void game3::stroke() {
  size += sizeDelta;
  ball->scaleX = ball->scaleY = size / 100;
  if (size >= sizeMax) {
    bar.stopCountdown();
    _Stage->playSfx("pop");
    inner->gotoAndStop("explose");
    // Level 1 is reckoned against 5 s whatever its countdown; the run level decides,
    // in training too.
    if (_Stage->level == 1) TimeTotal = 5;
    timerStart = std::max(0.0, TimeTotal * 1000 - (_Stage->clockMs() - timerStart));
    game_play = false;
    bar.stop();
    finish(true);
  }
  // The bursting stroke may blow too.
  if (static_cast<long long>(roundHalfUp(size)) % 5 == 1) _Stage->playSfx("souffle");
  pompe->gotoAndPlay("pump");
}

void game3::onWinState() {
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

}  // namespace oz::games
