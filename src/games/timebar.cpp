#include "games/timebar.h"

#include <algorithm>
#include <utility>

namespace oz::games {

void TimeBar::attach(host::MicroGame& game, ViewPtr bar) {
  game_ = &game;
  barre = std::move(bar);
  jauge = barre ? barre->getChildByName("jauge") : nullptr;
}

void TimeBar::start(double timeTotal, double secondeMs, std::function<void()> onZero) {
  stopCountdown();
  TimeTotal = timeTotal;
  Time = TimeTotal;
  seconde = secondeMs;
  onZero_ = std::move(onZero);
  rescale();
  if (barre) barre->play();
  if (!game_) return;
  // The bar is a member of its game and the timer belongs to the game, so the timer
  // never outlives this object.
  timer_ = game_->addGameTimer(seconde, [this](Timer&) { step(); });
  timer_->start();
}

void TimeBar::step() {
  if (game_->_Stage && game_->_Stage->Game.paused) return;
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
  if (barre) barre->stop();
}

bool TimeBar::running() const {
  return timer_ && timer_->running();
}

void TimeBar::rescale() {
  if (!jauge) return;
  jauge->scaleX = TimeTotal > 0 ? std::max(0.0, Time / TimeTotal) : 0;
}

}  // namespace oz::games
