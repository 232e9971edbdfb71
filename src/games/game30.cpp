#include "games/game30.h"

#include <algorithm>

namespace oz::games {

namespace {

kit::Register<game30> registered;

struct Level {
  double tpsPause;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {900},   // 1
        {1000},  // 2
        {700},   // 3
        {600},   // 4
        {500},   // 5
        {400},   // 6
    },
    [](int, double p) { return Level{400 / p}; },
};

constexpr const char* kWatch = "watch";

// Draws uniformly among `left`, removing what it drew.
int draw(std::vector<int>& left, double u) {
  size_t i = std::min(left.size() - 1, static_cast<size_t>(u * static_cast<double>(left.size())));
  int v = left[i];
  left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
  return v;
}

}  // namespace

void game30::setup() {
  game_play = false;
  tabCard.clear();
  idxCard = 0;
  tpsPause = kLevels.at(lev).tpsPause;
  c2->values["model"] = false;
  c1->values["model"] = true;
}

void game30::onGo() {
  game_play = true;
  std::vector<int> left;
  for (int k = 1; k <= flipcard::kPictures; ++k) left.push_back(k);
  tabCard.clear();
  while (!left.empty()) tabCard.push_back(draw(left, random()));

  int k = 1 + std::min(flipcard::kPictures - 1, static_cast<int>(random() * flipcard::kPictures));
  flipcard::setPicture(*c1, k);
  c1->gotoAndStop(flipcard::kShown);

  c2->useHandCursor = true;
  // The game takes presses while paused, as its stream turns on regardless.
  onPress(c2, &game30::press, Guard::Always);
  c2->play();
  initCarte(*c2);
}

void game30::initCarte(View& card) {
  if (!game_play || model(card)) return;
  if (flipcard::picture(card) == flipcard::picture(*c1) && card.currentFrame() > 1) {
    // The model's picture has gone by.
    stopInput(c2);
    card.useHandCursor = false;
    card.stop();
    finish(false);
    return;
  }
  _Stage->playSfx("flip");
  flipcard::setPicture(card, tabCard[static_cast<size_t>(idxCard)]);
  if (++idxCard >= static_cast<int>(tabCard.size())) idxCard = 0;
  card.gotoAndPlay(2);
}

void game30::checkPairs(View& card) {
  if (model(card)) return;
  card.stop();
  if (!game_play) return;
  card.values["timer"] = _Stage->clockMs() + tpsPause;
  // Not a kit tick: the stream goes on during a pause.
  addTickHandler(kWatch, [this] { watch(); });
}

void game30::watch() {
  if (_Stage->clockMs() <= c2->value<double>("timer")) return;
  stopTick(kWatch);
  c2->gotoAndPlay(flipcard::kHide);
}

void game30::press() {
  if (!game_play) return;
  _Stage->playSfx("flip");
  stopInput(c2);
  c2->useHandCursor = false;
  c2->stop();
  // Judged on the picture of the current turn, face up or still turning.
  if (flipcard::picture(*c2) == flipcard::picture(*c1)) {
    TweenParams t;
    t.props = {{"x", c2->x}, {"y", c2->y}, {"scaleX", c2->scaleX}, {"scaleY", c2->scaleY}};
    t.time = 0.5;
    t.transition = "easeOutBounce";
    _Stage->AddTween(c1.ptr(), std::move(t));
    _Stage->playSfx("flipwin");
    finish(true);
  } else {
    finish(false);
  }
}

void game30::onFinish(bool) {
  // The face-up watch would otherwise turn the card back after a press.
  stopTick(kWatch);
  stopInput(c2);
  c2->useHandCursor = false;
}

void game30::onWinState() {
  _Stage->level_score = 150.0 * lev;
}

void game30::onLeave() {
  stopTick(kWatch);
}

}  // namespace oz::games
