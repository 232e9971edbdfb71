#include "autoplay/hand.h"

#include <algorithm>
#include <cmath>

namespace oz::autoplay {

namespace {

// Input is recorded to the hundredth of a unit: the hand keeps to that grid, so the
// position it believes in is the one posted, recorded and replayed.
double grid(double v) {
  double q = std::round(v * 100) / 100;
  return q == 0 ? 0 : q;
}

Point onStage(Point p) {
  return {grid(std::clamp(p.x, 0.0, kStageWidth)), grid(std::clamp(p.y, 0.0, kStageHeight))};
}

}  // namespace

Hand::Hand(Limits limits) : limits_(limits) {
  recent_.fill(-1);
}

void Hand::tap(Point p) {
  want_ = Want::Tap;
  target_ = onStage(p);
}

void Hand::hold(Point p) {
  want_ = Want::Hold;
  target_ = onStage(p);
}

void Hand::moveTo(Point p) {
  want_ = Want::Move;
  target_ = onStage(p);
}

void Hand::rest() {
  want_ = Want::Rest;
}

// The j-th press back must lie at least j / rate seconds behind (to the tick below), so
// no second ever holds more than `pressesPerSecond` presses and a steady rhythm gets them
// all.
bool Hand::mayPress(int64_t tick) const {
  if (tick <= upAt_) return false;  // a finger lifted this tick is not down again yet
  int n = std::clamp(limits_.pressesPerSecond, 1, static_cast<int>(recent_.size()));
  for (int j = 1; j <= n; ++j) {
    int64_t then = recent_[j - 1];
    if (then < 0) break;
    if (tick - then < (j * kTicksPerSecond) / limits_.pressesPerSecond) return false;
  }
  return true;
}

void Hand::press(int64_t tick, std::vector<InputEvent>& out, bool tap) {
  out.emplace_back(InputEvent::Down, at_.x, at_.y);
  down_ = true;
  tapping_ = tap;
  downAt_ = tick;
  std::rotate(recent_.rbegin(), recent_.rbegin() + 1, recent_.rend());
  recent_[0] = tick;
  ++presses_;
}

void Hand::release(int64_t tick, std::vector<InputEvent>& out) {
  out.emplace_back(InputEvent::Up, at_.x, at_.y);
  down_ = false;
  tapping_ = false;
  upAt_ = tick;
}

bool Hand::travel(Point target, std::vector<InputEvent>& out) {
  double dx = target.x - at_.x, dy = target.y - at_.y;
  double dist = std::hypot(dx, dy);
  if (dist == 0) return true;
  // A hair under the limit: rounding to the grid may add up to 0.007.
  double reach = limits_.unitsPerSecond / kTicksPerSecond - 0.01;
  if (dist <= reach) {
    at_ = target;
  } else {
    at_ = onStage({at_.x + dx * reach / dist, at_.y + dy * reach / dist});
  }
  out.emplace_back(InputEvent::Move, at_.x, at_.y);
  return at_.x == target.x && at_.y == target.y;
}

void Hand::step(int64_t tick, std::vector<InputEvent>& out) {
  // A tap lets go by itself once its press has lasted.
  if (down_ && tapping_ && tick - downAt_ >= limits_.holdTicks) release(tick, out);
  bool heldLongEnough = down_ && tick > downAt_;
  switch (want_) {
    case Want::Rest:
      if (heldLongEnough && !tapping_) release(tick, out);
      break;
    case Want::Move:
      if (!tapping_) travel(target_, out);
      break;
    case Want::Hold:
      if (tapping_) break;  // the tap finishes first
      if (down_) {
        travel(target_, out);
      } else if (travel(target_, out) && mayPress(tick)) {
        press(tick, out, false);
      }
      break;
    case Want::Tap:
      if (down_) {
        // A held finger lets go before it taps elsewhere; a tap finishes first.
        if (heldLongEnough && !tapping_) release(tick, out);
        break;
      }
      if (travel(target_, out) && mayPress(tick)) {
        press(tick, out, true);
        want_ = Want::Rest;
      }
      break;
  }
}

}  // namespace oz::autoplay
