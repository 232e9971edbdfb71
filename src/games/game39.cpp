#include "games/game39.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/tubgrid.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game39> registered;

// Each wait and stay is base + random x range, each a separate draw.
struct Level {
  int rows;
  double dispBase, dispRange, hideBase, hideRange;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {2, 3000, 2000, 900, 300},  // 1
        {2, 2900, 2500, 750, 250},  // 2
        {2, 2900, 3000, 600, 250},  // 3
        {3, 2900, 3000, 600, 250},  // 4
        {3, 2900, 2500, 550, 200},  // 5
        {3, 2900, 1800, 550, 150},  // 6
    },
    [](int, double p) {
      return Level{3, 2900, 1800 / p, 550, 150 / p / p};
    },
};

}  // namespace

void game39::setup() {
  begin = false;
  nbObjx = 3;
  tabObj.clear();
  // The animal idles on its first two frames and only now and then plays the rest.
  onFrame(animal, 2, &game39::animalLoop);
  animal->gotoAndPlay(1);
}

void game39::animalLoop() {
  if (random() > 0.005) animal->gotoAndPlay(1);
}

void game39::onGo() {
  Level row = kLevels.at(lev);
  nbObjy = row.rows;
  TimeDisp = row.dispBase + random() * row.dispRange;
  TimeHide = row.hideBase + random() * row.hideRange;
  makeGrid();
  // The first and the last tub come up half as often as the others.
  auto n = static_cast<double>(tabObj.size());
  Rats = tabObj[static_cast<size_t>(roundHalfUp(random() * (n - 1)))];
  game_play = true;
  appearTimer_ = timer(TimeDisp, &game39::appear);
}

void game39::makeGrid() {
  tabObj = tubgrid::lay(
      *slims, [this] { return make("game_39_tub"); }, nbObjx, nbObjy, firstRowY(nbObjy));
  // A press on any tub's touch area reaches the container; tap() tells which. It takes
  // presses whatever the pause flag: this game never looks at it, only at game_play.
  onPress(slims, &game39::tap, Guard::Always);
}

void game39::appear(Timer& t) {
  t.stop();
  timerG = _Stage->clockMs();
  Rats->gotoAndStop("mouse");
  begin = true;
  awayTimer_ = timer(TimeHide, &game39::getAway);
}

void game39::getAway(Timer& t) {
  if (!game_play) return;
  game_play = false;
  _Stage->playSfx("rire");
  Rats->gotoAndStop("miss");
  finish(false);
  t.stop();
}

void game39::tap(Event& e) {
  if (!game_play) return;
  ViewPtr tub = tubgrid::tubOf(tabObj, e.target);
  if (!tub) return;
  game_play = false;
  if (tub == Rats && Rats->currentFrame() > 1) {
    // Kept within his stay: the timers stand still through a pause while the clock runs
    // on, and a slow hit must never be worth more than the quickest one.
    tpsBonus = std::min(_Stage->clockMs() - timerG, TimeHide);
    tub->gotoAndStop("hit");
    _Stage->playSfx("hammer");
    finish(true);
  } else {
    _Stage->playSfx("rire");
    tub->gotoAndStop("miss2");
    finish(false);
  }
}

// Both timers stop here, whichever way play ended; either may not exist yet.
void game39::onFinish(bool) {
  if (appearTimer_) appearTimer_->stop();
  if (awayTimer_) awayTimer_->stop();
  stopInput(slims);
}

void game39::onWinState() {
  double s = 50 + std::abs(TimeHide - tpsBonus) / 10;
  _Stage->level_score = roundHalfUp(s * lev);
}

}  // namespace oz::games
