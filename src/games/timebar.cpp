#include "games/timebar.h"

#include <algorithm>
#include <utility>

namespace oz::games::kit {

void TimeBar::start(double timeTotal, double secondeMs, std::function<void()> onZero) {
  stopCountdown();
  TimeTotal = timeTotal;
  Time = TimeTotal;
  seconde = secondeMs;
  onZero_ = std::move(onZero);
  rescale();
  barre->play();
  // The bar is a member of its game and the timer belongs to the game, so the timer
  // never outlives this object.
  timer_ = game_->addGameTimer(seconde, [this](Timer&) { step(); });
  timer_->start();
}

void TimeBar::step() {
  Time -= 1;
  rescale();
  if (Time <= 0) {
    stop();
    // Last: the callback may start the bar again.
    if (auto cb = onZero_) cb();
  }
}

void TimeBar::stopCountdown() {
  if (timer_) timer_->stop();
}

void TimeBar::stop() {
  stopCountdown();
  barre->stop();
}

bool TimeBar::running() const {
  return timer_ && timer_->running();
}

void TimeBar::rescale() {
  jauge->scaleX = TimeTotal > 0 ? std::max(0.0, Time / TimeTotal) : 0;
}

}  // namespace oz::games::kit
