#include "games/game33.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"
#include "engine/tween.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game33> registered;

constexpr const char* kDrag = "drag";

struct Level {
  int nbCible;
  double TimeTotal, seconde;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {1, 10, 1000},  // 1
        {1, 8, 1000},   // 2
        {2, 5, 1000},   // 3
        {3, 5, 1000},   // 4
        {4, 5, 1000},   // 5
        {5, 5, 1000},   // 6
    },
    [](int, double p) {
      return Level{6, 6, 1000 / p};
    },
};

}  // namespace

void game33::setup() {
  game_play = false;
  Level row = kLevels.at(lev);
  nbCible = row.nbCible;
  TimeTotal = row.TimeTotal;
  Time = TimeTotal;
  seconde = row.seconde;
  bar.rescale();
  tabMeduse.clear();

  // The jellyfish on the window's rim is a picture of a found one.
  if (ViewPtr picture = masque->getChildByName("meduse")) picture->gotoAndStop("explose");
  // Hidden jellyfish show only through the window, and never take its presses.
  meds->mask = vue.ptr();
  vue->mouseEnabled = false;
  vue->mouseChildren = false;
  meds->mouseEnabled = false;
  meds->mouseChildren = false;
  masque->useHandCursor = true;
}

void game33::onGo() {
  place();
  bar.start(TimeTotal, seconde, [this] {
    game_play = false;
    finish(false);
  });
  game_play = true;
  timerStart = _Stage->clockMs();
  // Dragging goes on during a pause: these rules ignore the pause flag.
  onPress(masque, &game33::grab, Guard::Always);
  onRelease(masque, &game33::letGo, Guard::Always);
}

void game33::place() {
  for (int i = 0; i < nbCible; ++i) {
    double r = random();
    double x, y;
    if (r < 0.25) {  // top band
      x = 100 + random() * 760;
      y = 100 + random() * 150;
    } else if (r < 0.5) {  // bottom band
      x = 100 + random() * 760;
      y = 340 + random() * 200;
    } else if (r < 0.75) {  // left band
      x = 100 + random() * 150;
      y = 100 + random() * 380;
    } else {  // right band
      x = 700 + random() * 150;
      y = 100 + random() * 380;
    }
    ViewPtr cible = make("game_4_cible");
    cible->x = std::round(x);
    cible->y = std::round(y);
    cible->scaleX = cible->scaleY = 0.5;
    meds->addChild(cible);
    tabMeduse.push_back(cible);
  }
}

void game33::grab() {
  Point p = pointer();
  mposx = masque->x - p.x;
  mposy = masque->y - p.y;
  // Runs during a pause too, so not the kit's paused-skipping tick.
  addTickHandler(kDrag, [this] { follow(); });
}

void game33::letGo() {
  removeTickHandler(kDrag);
}

void game33::follow() {
  if (!game_play) return;
  // A release off the window (a fast flick) still ends the drag.
  if (!_Stage->stage().pointerDown()) {
    letGo();
    return;
  }
  Point p = pointer();
  masque->x = p.x + mposx;
  masque->y = p.y + mposy;

  for (ViewPtr& cible : tabMeduse) {
    if (!cible || cible->currentLabel() != "1") continue;
    if (std::abs(cible->x - masque->x) > kReach || std::abs(cible->y - masque->y) > kReach)
      continue;
    cible->gotoAndStop("explose");
    cible.reset();
    --nbCible;
    _Stage->playSfx("elect");
    forme->scaleX *= 1.25;
    forme->scaleY = forme->scaleX;
    vue->scaleX = vue->scaleY = forme->scaleX;
    break;
  }
  if (nbCible == 0) finish(true);
}

void game33::stopDragging() {
  stopInput(masque);
  removeTickHandler(kDrag);
}

void game33::onFinish(bool) {
  TweenParams fade;
  fade.props = {{"alpha", 0}};
  fade.time = 0.5;
  _Stage->AddTween(forme.ptr(), std::move(fade));
  stopDragging();
  bar.stop();
  // Level 1 is reckoned against 5 s whatever its countdown.
  if (lev == 1) TimeTotal = 5;
  timerStart = std::max(0.0, TimeTotal * 1000 - (_Stage->clockMs() - timerStart));
  game_play = false;
  // The water clears: every jellyfish shows where it hid.
  meds->mask.reset();
  vue->visible = false;
}

void game33::onWinState() {
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

void game33::onLeave() {
  stopDragging();
}

}  // namespace oz::games
