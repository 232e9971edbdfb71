#include "games/game17.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/colour.h"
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

using Rgb = std::array<double, 3>;  // 0 to 255

// The shared balloon is drawn in coral; each new one takes the next colour of the party.
constexpr Rgb kDrawn = {0xff, 0x6f, 0x61};
constexpr Rgb kNavy = {0x1d, 0x2b, 0x53};
constexpr std::array<Rgb, 6> kPartyColours = {{
    {0xff, 0x6f, 0x61},  // coral, as drawn
    {0xff, 0xd2, 0x3f},  // yellow
    {0xc7, 0x7d, 0xff},  // violet
    {0x8a, 0xe2, 0x34},  // green
    {0xf1, 0x5b, 0xb5},  // pink
    {0xff, 0x9f, 0x1c},  // orange
}};

// The colour matrix that turns the drawn coral into `to` and keeps black, white and the
// navy outline as they are; its tints and shades follow, being mixes of those.
ColorMatrix recolour(const Rgb& to) {
  const Rgb from[4] = {{0, 0, 0}, {255, 255, 255}, kNavy, kDrawn};
  const Rgb goal[4] = {{0, 0, 0}, {255, 255, 255}, kNavy, to};
  ColorMatrix cm;
  for (int c = 0; c < 3; ++c) {
    // Solve r·a + g·b + b·c + d = out for the row of channel c.
    double m[4][5];
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 3; ++j) m[k][j] = from[k][j];
      m[k][3] = 1;
      m[k][4] = goal[k][c];
    }
    for (int col = 0; col < 4; ++col) {
      int pivot = col;
      for (int r = col + 1; r < 4; ++r)
        if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
      std::swap(m[col], m[pivot]);
      for (int r = 0; r < 4; ++r) {
        if (r == col) continue;
        double k = m[r][col] / m[col][col];
        for (int j = col; j < 5; ++j) m[r][j] -= k * m[col][j];
      }
    }
    for (int j = 0; j < 4; ++j) cm.m[c * 5 + (j == 3 ? 4 : j)] = m[j][4] / m[j][j];
  }
  return cm;
}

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
  if (int k = (made - 1) % static_cast<int>(kPartyColours.size()); k > 0)
    b->filters.push_back(recolour(kPartyColours[k]));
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
