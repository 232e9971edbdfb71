#include "games/game20.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/text.h"
#include "host/format.h"

namespace oz::games {

using host::roundHalfUp;

namespace {

kit::Register<game20> registered;

struct Level {
  double timeBad;
  int balloons, goal;
  double speed, scale;
};

const kit::Levels<Level, 6> kLevels = {
    {
        {350, 40, 20, 7, 1},       // 1
        {340, 41, 22, 9, 0.9},     // 2
        {340, 45, 30, 12, 0.7},    // 3
        {320, 50, 35, 12.5, 0.7},  // 4
        {300, 55, 40, 13, 0.7},    // 5
        {290, 60, 45, 14, 0.7},    // 6
    },
    [](int, double p) {
      return Level{280, static_cast<int>(roundHalfUp(60 * p)),
                   static_cast<int>(roundHalfUp(45 * p)), 14 * p, 0.7};
    },
};

// Launches aim at a point this far above the top edge, somewhere along its width.
constexpr double kAimAbove = 140;
constexpr double kAimWidth = 960;
// A balloon above this line has flown away.
constexpr double kGoneAbove = -120;

}  // namespace

int game20::points(double y) {
  return static_cast<int>(roundHalfUp((640 - y) / 85));
}

bool game20::flying(const View& ballon) {
  return ballon.value<bool>("vol");
}

void game20::setup() {
  game_play = false;
  objEclate = 0;
  scoreTemp = 0;
  Level row = kLevels.at(lev);
  timeBad = row.timeBad;
  nbObj = nbObjCreat = row.balloons;
  goal = row.goal;
  speed = row.speed;
  scale = row.scale;
  showCounter();
  // The scenery never takes a press: every press is meant for a balloon.
  for (Part* piece : {&pompe, &posStart, &how, &how2, &how3, &how4, &how5}) {
    (*piece)->mouseEnabled = false;
    (*piece)->mouseChildren = false;
  }
  posStart->visible = false;
  // Bursts end and count even while the game is paused.
  addTickHandler("eclate", [this] { watchBursts(); });
}

void game20::onGo() {
  game_play = true;
  launcher_ = timer(timeBad, &game20::launch);
  onTick("vol", &game20::fly);
  onPress(obst, &game20::pop);
}

void game20::launch() {
  if (nbObjCreat <= 0 || !game_play) return;
  pompe->gotoAndPlay("pump");
  ViewPtr ballon = make("game_3_ballon");
  ballon->x = posStart->x;
  ballon->y = posStart->y;
  double a = 1 + kAimWidth * random();
  double dy = posStart->y + kAimAbove;
  double dx = posStart->x - a;
  double theta = std::atan2(dy, dx);
  // The balloon is drawn upright; leaning it by 90° less than its heading points its top
  // along the path (rotation turns clockwise on screen).
  ballon->rotation = 90 - theta * 180 / std::numbers::pi;
  ballon->values["vx"] = speed * std::cos(theta);
  ballon->values["vy"] = -speed * std::sin(theta);
  ballon->values["vol"] = true;
  ballon->scaleX = ballon->scaleY = scale + random() / 10;
  obst->addChild(ballon);
  --nbObjCreat;
}

void game20::fly() {
  if (!game_play) return;
  // A copy: balloons that fly away leave `obst` on the way.
  std::vector<ViewPtr> shoal = obst->children();
  for (const ViewPtr& ballon : shoal) {
    if (!flying(*ballon)) continue;
    ballon->x += ballon->value<double>("vx");
    ballon->y += ballon->value<double>("vy");
    if (ballon->y < kGoneAbove) {
      ballon->values["vol"] = false;
      --nbObj;
      endTest();
      ballon->removeFromParent();
    }
  }
}

void game20::pop(Event& e) {
  // The topmost balloon in flight under the press.
  const std::vector<ViewPtr>& shoal = obst->children();
  auto hit = std::find_if(shoal.rbegin(), shoal.rend(),
                          [&](const ViewPtr& b) { return flying(*b) && b->contains(e.target); });
  if (hit == shoal.rend()) return;
  ViewPtr ballon = *hit;
  ballon->rotation = 0;
  ballon->values["vol"] = false;
  // Spent: later presses go through it to the balloons behind.
  ballon->mouseEnabled = false;
  ballon->mouseChildren = false;
  ballon->gotoAndStop("2");
  bursting_.push_back(ballon);
  _Stage->playSfx("pop");
}

void game20::watchBursts() {
  // A copy: the end test may finish the game while we count.
  std::vector<ViewPtr> watched = bursting_;
  for (const ViewPtr& ballon : watched) {
    ViewPtr anim = ballon->getChildByName("anim");
    if (anim && anim->currentFrame() < anim->totalFrames()) continue;
    std::erase(bursting_, ballon);
    int p = points(ballon->y);
    scoreTemp += p;
    // Among the balloons, so that the curtains and the result cover it.
    _Stage->creatPoints(*obst, ballon->x, ballon->y, p * lev);
    ballon->removeFromParent();
    ++objEclate;
    showCounter();
    --nbObj;
    endTest();
  }
}

void game20::showCounter() {
  std::string text = std::to_string(objEclate) + "/" + std::to_string(goal);
  for (Part* field : {&how, &how2, &how3, &how4, &how5})
    if (auto* t = dynamic_cast<TextField*>(&**field)) t->setText(text);
}

void game20::endTest() {
  if (nbObj <= 0) finish(objEclate >= goal);
}

void game20::onFinish(bool) {
  if (launcher_) launcher_->stop();
  game_play = false;
}

void game20::onWinState() {
  _Stage->level_score = roundHalfUp((10 + scoreTemp) * lev);
}

}  // namespace oz::games
