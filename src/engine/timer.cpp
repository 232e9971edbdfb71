#include "engine/timer.h"

#include <atomic>

#include "engine/stage.h"

namespace oz {

namespace {
std::atomic<uint64_t> timerSeq{0};
}

Timer::Timer(std::weak_ptr<View> owner, double delayMs, std::function<void(Timer&)> onTimer)
    : owner_(std::move(owner)), delay_(delayMs), onTimer_(std::move(onTimer)) {}

void Timer::start() {
  if (running_) return;
  running_ = true;
  due_ = nowMs() + delay_;
  seq_ = ++timerSeq;
  if (Stage* s = Stage::current()) s->registerTimer(shared_from_this());
}

void Timer::stop() {
  running_ = false;
}

void Timer::reset() {
  running_ = false;
  count_ = 0;
}

void Timer::setDelay(double ms) {
  delay_ = ms;
  if (running_) due_ = nowMs() + delay_;
}

void Timer::fire(double now) {
  ++count_;
  // At most one firing per tick: a short delay never makes the timer catch up.
  due_ += delay_;
  if (due_ <= now + 1e-6) due_ = now + delay_;
  // Keep the handler alive while it runs, even if it drops its own timer.
  auto keep = shared_from_this();
  auto fn = onTimer_;
  if (fn) fn(*this);
}

}  // namespace oz
