#pragma once
// The time bar of the timed micro-games: a placed `barre` whose child `jauge` is
// scaled to the share of time left. A repeating timer of the micro-game counts whole
// steps down and stands still while the game is paused; at zero the bar stops and
// calls back. Keep it as a member of its micro-game: `kit::TimeBar bar{this};`.
#include <functional>
#include <memory>

#include "engine/timer.h"
#include "engine/view.h"
#include "games/kit.h"

namespace oz::games::kit {

class TimeBar {
 public:
  explicit TimeBar(Base* game, const std::string& path = "barre")
      : barre(game, path), jauge(game, path + ".jauge"), game_(game) {}
  TimeBar(const TimeBar&) = delete;
  TimeBar& operator=(const TimeBar&) = delete;

  double Time = 0;        // steps (seconds) left
  double TimeTotal = 0;   // steps at the start
  double seconde = 1000;  // length of one step, ms

  // Start of play: Time = TimeTotal = timeTotal, the gauge is full, the bar's own
  // animation plays, and every `secondeMs` (skipped while paused) Time drops by 1 and
  // the gauge is rescaled. When Time reaches 0 the bar stops, then `onZero` runs.
  void start(double timeTotal, double secondeMs, std::function<void()> onZero);

  // The countdown stops; the bar's animation runs on.
  void stopCountdown();
  // The countdown and the bar's animation stop.
  void stop();
  bool running() const;

  // Gauge scaleX = Time / TimeTotal (never below 0).
  void rescale();

  Part barre;
  Part jauge;

 private:
  void step();

  Base* game_;
  std::shared_ptr<Timer> timer_;
  std::function<void()> onZero_;
};

}  // namespace oz::games::kit
