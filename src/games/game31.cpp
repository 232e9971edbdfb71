#include "games/game31.h"

#include <algorithm>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game31> registered;

struct Level {
  double TimeTotal, pasTime;
  int tab;
  double seconde;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {16, 1000, 4, 1000},  // 1
        {11, 900, 5, 1000},   // 2
        {7, 800, 5, 1000},    // 3
        {6, 600, 6, 1000},    // 4
        {6, 400, 7, 1000},    // 5
        {6, 400, 8, 1000},    // 6
    },
    [](int, double p) {
      return Level{6, roundHalfUp(400 / p), 8, roundHalfUp(1000 / p)};
    },
};

// Uniform among 0 .. n-1.
int pick(double u, int n) {
  return std::min(n - 1, static_cast<int>(u * n));
}

}  // namespace

void game31::setup() {
  game_play = false;
  choiceOpen_ = false;
  Level row = kLevels.at(lev);
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  pasTime = row.pasTime;
  tab = row.tab;
  seconde = row.seconde;
  bar.rescale();
}

void game31::onGo() {
  game_play = true;
  timerStart = _Stage->clockMs();
  for (Part& c : cards) {
    flipcard::setPicture(*c, 1 + pick(random(), tab));
    c->play();
  }
  flipcard::setPicture(*c0, flipcard::picture(*cards[pick(random(), kCards)]));
  // Counted from the start of play, the turn up included.
  timer(pasTime, &game31::hide);
}

void game31::hide(Timer& t) {
  t.stop();
  _Stage->playSfx("flip");
  // A card still turning up goes straight into the turn back.
  for (Part& c : cards) c->gotoAndPlay(flipcard::kHide);
}

void game31::checkPairs(View& card) {
  card.stop();
}

void game31::initCarte(View& card) {
  card.gotoAndStop(1);
  // The four turn together, so c1 back means all four are face down.
  if (&card == cards[0].ptr().get() && game_play && !choiceOpen_) openChoice();
}

void game31::openChoice() {
  choiceOpen_ = true;
  c0->play();
  _Stage->playSfx("flip");
  for (Part& c : cards) {
    c->useHandCursor = true;
    // Presses count during a pause too; only the countdown stands still.
    onPress(c, &game31::press, Guard::Always);
  }
  bar.start(TimeTotal, seconde, [this] { finish(false); });
  timerStart = _Stage->clockMs();
}

void game31::press(Event& e) {
  View* card = e.currentTarget;
  if (!game_play || !card) return;
  _Stage->playSfx("flip");
  card->gotoAndPlay(2);
  if (flipcard::picture(*card) == flipcard::picture(*c0)) {
    _Stage->playSfx("flipwin");
    TweenParams t;
    t.props = {{"x", card->x}, {"y", card->y}, {"scaleX", card->scaleX}, {"scaleY", card->scaleY}};
    t.time = 0.5;
    t.transition = "easeOutBounce";
    _Stage->AddTween(c0.ptr(), std::move(t));
    finish(true);
  } else {
    finish(false);
  }
}

void game31::onFinish(bool) {
  bar.stop();
  for (Part& c : cards) {
    stopInput(c);
    c->useHandCursor = false;
  }
  // Level 1 is reckoned against 8 s, not its 16-step countdown.
  double reference = lev == 1 ? 8 : TimeTotal;
  timerStart = std::max(0.0, reference * 1000 - (_Stage->clockMs() - timerStart));
}

void game31::onWinState() {
  _Stage->level_score = 50 + roundHalfUp(timerStart / 100 * lev);
}

}  // namespace oz::games
