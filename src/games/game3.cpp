#include "games/game3.h"
#include "host/format.h"

#include <algorithm>
#include <cmath>

namespace oz::games {

using host::roundHalfUp;

namespace {

host::GameClass<game3> reg(3);

struct LevelRow {
  double sizeMax, sizeDelta, TimeTotal;
};

// Levels 1 to 6; above, the formula row.
constexpr LevelRow kLevels[] = {
    {100, 7, 10},   // 1
    {100, 5, 8},    // 2
    {110, 3.5, 5},  // 3
    {120, 3, 6},    // 4
    {130, 2.8, 6},  // 5
    {140, 2.5, 6},  // 6
};

LevelRow levelRow(int lev, double level_pourc) {
  if (lev >= 1 && lev <= 6) return kLevels[lev - 1];
  return {130 * level_pourc, 4 / level_pourc, roundHalfUp(8 * level_pourc)};
}

constexpr double kSeconde = 1000;

}  // namespace

game3::game3() : MicroGame(3) {}

void game3::setup() {
  game_play = false;
  zone = part("zone");
  pompe = part("pompe");
  ball = part("ball");
  // The pieces never take the pointer: every tap belongs to the tap area.
  for (auto& piece : {pompe, ball}) {
    if (!piece) continue;
    piece->mouseEnabled = false;
    piece->mouseChildren = false;
  }
  bar.attach(*this, part("barre"));

  size = 0;
  LevelRow row = levelRow(lev, level_pourc);
  sizeMax = row.sizeMax;
  sizeDelta = row.sizeDelta;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  // Tapping a glass screen is slower than clicking a mouse.
  cheat = _Stage->OS != "WEB" ? 1.2 : 1;
  sizeDelta *= cheat;
  bar.rescale();
  if (ball) ball->scaleX = ball->scaleY = 0;
}

void game3::onGo() {
  game_play = true;
  bar.start(TimeTotal, kSeconde, [this] { finish(false); });
  timerStart = _Stage->clockMs();
  if (zone) {
    std::weak_ptr<View> weak = weak_from_this();
    zone->addListener(EventType::Click, "game3", [weak](Event&) {
      if (auto self = std::static_pointer_cast<game3>(weak.lock())) self->stroke();
    });
  }
}

void game3::stroke() {
  if (!game_play || _Stage->Game.paused) return;
  size += sizeDelta;
  if (ball) ball->scaleX = ball->scaleY = size / 100;
  if (size >= sizeMax) {
    bar.stopCountdown();
    _Stage->playSfx("pop");
    if (auto inner = part("ball.ball")) inner->gotoAndStop("explose");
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
  if (pompe) pompe->gotoAndPlay("pump");
}

void game3::onWinState() {
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

}  // namespace oz::games
