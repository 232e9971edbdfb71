#include "games/game49.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/stage.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game49> registered;

struct Level {
  int maxCarte;
  double tempoDisplay, TimeTotal, seconde;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {3, 1000, 12, 1000},  // 1
        {3, 1000, 8, 1000},   // 2
        {3, 1000, 6, 1000},   // 3
        {4, 1550, 6, 1000},   // 4
        {4, 1550, 5, 1000},   // 5
        {5, 1550, 7, 1000},   // 6
    },
    [](int, double p) {
      return Level{5, 1500, 8, 1000 / p};
    },
};

constexpr const char* kPlace = "place";

// The turn-back check of card i.
std::string turnKey(int i) {
  return "turn" + std::to_string(i);
}

// Draws uniformly among `left`, removing what it drew.
int draw(std::vector<int>& left, double u) {
  size_t i = std::min(left.size() - 1, static_cast<size_t>(u * static_cast<double>(left.size())));
  int v = left[i];
  left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
  return v;
}

}  // namespace

void game49::setup() {
  game_play = false;
  nb = 0;
  nbGood = 0;
  dragged = 0;
  tabEmplacement = {1, 2, 3, 4, 5};
  seconde = 1000;
  bar.barre->alpha = 0;
  Level row = kLevels.at(lev);
  maxCarte = row.maxCarte;
  tempoDisplay = row.tempoDisplay;
  TimeTotal = row.TimeTotal;
  seconde = row.seconde;
  Time = TimeTotal;
  bar.rescale();

  for (int i = 0; i < kCards; ++i)
    for (Part* p : {&c[i], &s[i], &n[i], &e[i]}) (**p).visible = false;
  // The shorter rows stay centred.
  double shift = maxCarte == 3 ? 177 : maxCarte == 4 ? 88 : 0;
  for (int i = 0; i < maxCarte; ++i)
    for (Part* p : {&c[i], &s[i], &n[i]}) {
      (**p).visible = true;
      (**p).x += shift;
    }

  std::vector<int> left;
  for (int k = 1; k <= maxCarte; ++k) left.push_back(k);
  for (int i = 1; i <= maxCarte; ++i) {
    int k = draw(left, random());
    flipcard::setPicture(card(i), k);
    simg[i - 1]->gotoAndStop(k);
    card(i).values["canSee"] = false;
    card(i).values["idx"] = i;
  }

  std::vector<int> cards;
  for (int i = 1; i <= maxCarte; ++i) cards.push_back(i);
  tabOrder.clear();
  while (!cards.empty()) tabOrder.push_back(draw(cards, random()));
}

void game49::onGo() {
  game_play = true;
  for (int i = 1; i <= maxCarte; ++i) card(i).gotoAndPlay(2);
}

void game49::checkPairs(View& cd) {
  cd.stop();
  int i = idx(cd);
  if (i < 1 || canSee(cd)) return;  // a dealt card stays face up
  cd.values["timer"] = _Stage->clockMs() + tempoDisplay;
  // Not a kit tick: the row turns back during a pause too.
  addTickHandler(turnKey(i), [this, i] { turnBack(i); });
}

void game49::turnBack(int i) {
  View& cd = card(i);
  if (_Stage->clockMs() <= cd.value<double>("timer")) return;
  // Once: left running, it would send the card on again every tick.
  removeTickHandler(turnKey(i));
  cd.play();
}

void game49::initCarte(View& cd) {
  if (idx(cd) < 1 || canSee(cd)) return;
  ++nb;
  cd.gotoAndStop(1);
  if (!watch->visible || nb != maxCarte) return;
  deal();
  watch->visible = false;
  TweenParams t;
  t.props = {{"alpha", 1}};
  t.time = 0.5;
  _Stage->AddTween(bar.barre.ptr(), std::move(t));
  timerStart = _Stage->clockMs();
  bar.start(TimeTotal, seconde, [this] { finish(false); });
}

void game49::deal() {
  std::weak_ptr<View> weak = weak_from_this();
  for (int i : tabOrder) {
    View& cd = card(i);
    int k = draw(tabEmplacement, random());
    cd.values["emplacement"] = k;
    // Dragging takes no account of the pause.
    onPress(c[i - 1], &game49::press, Guard::Always);
    onRelease(c[i - 1], &game49::release, Guard::Always);
    cd.useHandCursor = true;
    const View& spot = *e[k - 1];
    TweenParams t;
    t.props = {{"x", spot.x}, {"y", spot.y}, {"rotation", spot.rotation}};
    t.time = 0.5;
    t.onComplete = [weak, i] {
      if (auto self = weak.lock()) static_cast<game49&>(*self).arrive(i);
    };
    _Stage->AddTween(c[i - 1].ptr(), std::move(t));
  }
}

void game49::arrive(int i) {
  View& cd = card(i);
  if (canSee(cd)) return;
  cd.values["canSee"] = true;
  cd.gotoAndPlay(2);
}

void game49::press(Event& ev) {
  if (!game_play || dragged != 0 || !ev.currentTarget) return;
  int i = idx(*ev.currentTarget);
  if (i < 1) return;
  View& cd = card(i);
  _Stage->playSfx("bleep");
  // The pointer has it now: no tween carries it anywhere else. One grabbed on its way
  // to its spot has arrived in the hand and turns up there.
  Tweener& tweens = _Stage->stage().tweens();
  tweens.remove(&cd, "x");
  tweens.remove(&cd, "y");
  arrive(i);
  Point p = pointer();
  grip_ = {cd.x - p.x, cd.y - p.y};
  dragged = i;
  // Above the other cards, so it passes over them and the release lands on it.
  int top = 0;
  for (Part& other : c) top = std::max(top, childIndex(other.ptr().get()));
  addChildAt(c[i - 1].ptr(), static_cast<size_t>(top));
  TweenParams t;
  t.props = {{"rotation", 0}};
  t.time = 0.5;
  _Stage->AddTween(c[i - 1].ptr(), std::move(t));
  addTickHandler(kPlace, [this] { place(); });
}

void game49::release(Event& ev) {
  if (!game_play || !ev.currentTarget) return;
  int i = idx(*ev.currentTarget);
  if (i < 1 || i != dragged) return;
  endDrag();
  backToSpot(i);
}

void game49::backToSpot(int i) {
  const View& spot = *e[emplacement(card(i)) - 1];
  TweenParams t;
  t.props = {{"x", spot.x}, {"y", spot.y}, {"rotation", spot.rotation}};
  t.time = 0.5;
  _Stage->AddTween(c[i - 1].ptr(), std::move(t));
}

void game49::endDrag() {
  removeTickHandler(kPlace);
  dragged = 0;
}

// Every tick of a drag, paused or not: the card follows the pointer and the first free
// home slot it comes near takes it.
void game49::place() {
  if (!game_play || dragged == 0) {
    endDrag();
    return;
  }
  int i = dragged;
  View& cd = card(i);
  Point p = pointer();
  cd.x = p.x + grip_.x;
  cd.y = p.y + grip_.y;
  if (!_Stage->stage().pointerDown()) {
    // Let go where the card was not under the pointer (a flick in one tick): the same
    // as a release on it.
    endDrag();
    backToSpot(i);
    return;
  }
  for (int j = 1; j <= maxCarte; ++j) {
    View& home = slot(j);
    if (!home.visible || std::abs(home.x - cd.x) > kReach || std::abs(home.y - cd.y) > kReach)
      continue;
    cd.x = home.x;
    cd.y = home.y;
    home.visible = false;
    endDrag();
    stopInput(c[i - 1]);
    cd.useHandCursor = false;
    if (flipcard::picture(cd) == slotPicture(j)) {
      ++nbGood;
      _Stage->playSfx("hit1");
      if (nbGood == maxCarte) finish(true);
    } else {
      _Stage->playSfx("glups");
      finish(false);
    }
    return;
  }
}

void game49::onFinish(bool won) {
  bar.stop();
  // No card stays on the pointer once play is over.
  endDrag();
  for (int i = 1; i <= kCards; ++i) {
    stopInput(c[i - 1]);
    card(i).useHandCursor = false;
  }
  // Level 1 is reckoned against 6 s, not its 12-step countdown.
  if (lev == 1) TimeTotal = 6;
  timerStart = std::max(0.0, TimeTotal * 1000 - (_Stage->clockMs() - timerStart));
  if (!won) return;
  for (int i = 1; i <= maxCarte; ++i) {
    View& cd = card(i);
    TweenParams t;
    t.props = {{"scaleX", cd.scaleX + 0.4}, {"scaleY", cd.scaleY + 0.4}};
    t.time = 0.5;
    t.transition = "easeOutBounce";
    _Stage->AddTween(c[i - 1].ptr(), std::move(t));
  }
}

void game49::onWinState() {
  _Stage->level_score = roundHalfUp(50 + timerStart / 60 * lev);
}

void game49::onLeave() {
  endDrag();
  for (int i = 1; i <= kCards; ++i) removeTickHandler(turnKey(i));
}

}  // namespace oz::games
