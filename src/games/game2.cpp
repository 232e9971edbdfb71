#include "games/game2.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/tubgrid.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game2> registered;

// Each wait and show time is base + r x range, r drawn afresh.
struct Level {
  int rows;
  double dispBase, dispRange, hideBase, hideRange;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {1, 1000, 1000, 900, 300},  // 1
        {2, 1000, 2000, 600, 250},  // 2
        {2, 900, 2000, 600, 250},   // 3
        {3, 900, 2000, 600, 250},   // 4
        {3, 900, 1500, 550, 200},   // 5
        {3, 900, 800, 550, 150},    // 6
    },
    [](int, double lp) {
      return Level{3, 900, 800 / lp, 550, 150 / lp / lp};
    },
};

}  // namespace

double game2::firstRowY(int rows) {
  return rows <= 1 ? 420 : rows == 2 ? 320 : 270;
}

void game2::setup() {
  game_play = false;
  begin = false;
}

void game2::onGo() {
  Level row = kLevels.at(lev);
  nbObjx = 3;
  nbObjy = row.rows;
  TimeDisp = row.dispBase + random() * row.dispRange;
  TimeHide = row.hideBase + random() * row.hideRange;
  makeGrid();
  // The first and the last tub come up half as often as the others.
  auto n = static_cast<double>(tabObj.size());
  Rats = tabObj[static_cast<size_t>(roundHalfUp(random() * (n - 1)))];
  game_play = true;
  waitTimer_ = timer(TimeDisp, &game2::show);
}

void game2::makeGrid() {
  tabObj = tubgrid::lay(
      *slims, [this] { return make("game_2_tub"); }, nbObjx, nbObjy, firstRowY(nbObjy));
  // A press on any tub's touch area reaches the container; press() tells which.
  onPress(slims, &game2::press);
}

void game2::show(Timer& t) {
  t.stop();
  timerG = _Stage->clockMs();
  Rats->gotoAndStop("mouse");
  begin = true;
  hideTimer_ = timer(TimeHide, &game2::hide);
}

void game2::hide(Timer& t) {
  if (!game_play) return;
  game_play = false;
  _Stage->playSfx("rire");
  Rats->gotoAndStop("miss");
  t.stop();
  finish(false);
}

void game2::press(Event& e) {
  if (!begin) return;
  ViewPtr tub = tubgrid::tubOf(tabObj, e.target);
  if (!tub) return;
  game_play = false;
  if (tub == Rats) {
    // Measured on the clock, pauses included; a pause must not make a slow hit worth
    // more than the quickest one, so the time is kept within the time he shows.
    tpsBonus = std::min(_Stage->clockMs() - timerG, TimeHide);
    Rats->gotoAndStop("hit");
    _Stage->playSfx("hammer");
    hideTimer_->stop();
    finish(true);
  } else {
    _Stage->playSfx("rire");
    Rats->gotoAndStop("miss2");
    hideTimer_->stop();
    finish(false);
  }
}

void game2::onFinish(bool) {
  if (waitTimer_) waitTimer_->stop();
  if (hideTimer_) hideTimer_->stop();
  stopInput(slims);
}

void game2::onWinState() {
  double s = 50 + std::abs(TimeHide - tpsBonus) / 10;
  _Stage->level_score = roundHalfUp(s * lev);
}

}  // namespace oz::games
