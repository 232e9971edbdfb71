#include "games/game17.h"

#include <algorithm>
#include <string>

#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game17> registered;

struct Level {
  double timeBad;
  int balloons;
  double speed, scale, ocille;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {700, 15, 6, 1.3, 10},      // 1
        {680, 16, 7, 1, 11},        // 2
        {670, 17, 9.5, 0.95, 15},   // 3
        {650, 18, 10, 0.9, 18},     // 4
        {600, 20, 10.5, 0.85, 20},  // 5
        {550, 22, 10, 0.8, 25},     // 6
    },
    [](int, double p) {
      return Level{500, static_cast<int>(roundHalfUp(22 * p)), 10 * p, 0.8, 25 * p};
    },
};

constexpr const char* kBurstWatch = "burst";

// The balloon of `list` that holds the pressed shape.
ViewPtr holding(const std::vector<ViewPtr>& list, const View* target) {
  for (const ViewPtr& b : list)
    if (b->contains(target)) return b;
  return nullptr;
}

}  // namespace

void game17::setup() {
  game_play = false;
  // The reef in front hides the balloons' start; presses go through it to them.
  front->mouseEnabled = false;
  front->mouseChildren = false;
  scoreTemp = 0;
  Level row = kLevels.at(lev);
  timeBad = row.timeBad;
  nbObj = nbObjCreat = row.balloons;
  speed = row.speed;
  scale = row.scale;
  ocille = row.ocille;
  onPress(obst, &game17::press);
}

void game17::onGo() {
  game_play = true;
  createTimer_ = timer(timeBad, &game17::create);
  // Bursts play out whatever the state: during a pause and after the end of play too.
  addTickHandler(kBurstWatch, [this] { watchBursts(); });
}

void game17::create(Timer&) {
  if (nbObjCreat == 0 || !game_play) return;
  ViewPtr b = make("game_3_ballon");
  b->name = "ballon" + std::to_string(++made);
  b->x = 200 + 650 * random();
  b->y = kStartY;
  b->scaleX = b->scaleY = scale - random() / 10;
  obst->addChild(b);
  rising_.push_back(b);
  // Its own rise, from the next tick on, skipped while paused.
  addPlayHandler(riseKey(*b), [this, weak = std::weak_ptr<View>(b)] {
    if (ViewPtr balloon = weak.lock()) rise(balloon);
  });
  --nbObjCreat;
}

std::string game17::riseKey(const View& b) {
  return "rise." + b.name;
}

void game17::rise(const ViewPtr& b) {
  if (!game_play) return;
  b->y -= speed;
  b->x += roundHalfUp(-ocille + 2 * ocille * random());
  if (b->y < kGone) {
    finish(false);
    removeTickHandler(riseKey(*b));
    std::erase(rising_, b);
    obst->removeChild(b.get());
  }
}

void game17::press(Event& e) {
  ViewPtr b = holding(rising_, e.target);
  if (!b) return;
  removeTickHandler(riseKey(*b));
  std::erase(rising_, b);
  b->mouseEnabled = false;
  b->mouseChildren = false;
  // Higher is worth more; a pop below the screen's bottom edge costs.
  int points = static_cast<int>(roundHalfUp((640 - b->y) / 35));
  scoreTemp += points;
  _Stage->creatPoints(*this, b->x, b->y, points * lev);
  b->gotoAndStop("2");
  bursting_.push_back(b);
  _Stage->playSfx("pop");
  --nbObj;
}

void game17::watchBursts() {
  std::vector<ViewPtr> list = bursting_;
  for (const ViewPtr& b : list) {
    ViewPtr anim = b->getChildByName("anim");
    if (anim && anim->currentFrame() < anim->totalFrames()) continue;
    std::erase(bursting_, b);
    obst->removeChild(b.get());
    // The first burst to end after the last pop wins; later ones only clear away.
    if (nbObj == 0 && !finished()) {
      if (createTimer_) createTimer_->stop();
      game_play = false;
      finish(true);
    }
  }
}

void game17::onFinish(bool) {
  if (createTimer_) createTimer_->stop();
}

void game17::onWinState() {
  _Stage->level_score = (30 + scoreTemp) * lev;
}

void game17::onLeave() {
  if (createTimer_) createTimer_->stop();
  for (const ViewPtr& b : rising_) removeTickHandler(riseKey(*b));
  removeTickHandler(kBurstWatch);
}

}  // namespace oz::games
