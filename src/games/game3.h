#pragma once
// Micro-game 3, balloon pump: tap the pump fast enough to burst the balloon before the
// time bar runs out.
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game3 : public kit::Game<3> {
 public:
  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  double size = 0;                    // balloon size, percent
  double sizeMax = 0;                 // size at which it bursts
  double sizeDelta = 0;               // size one stroke adds
  double cheat = 1;                   // stroke multiplier of the touch builds
  double& Time = bar.Time;            // whole seconds left
  double& TimeTotal = bar.TimeTotal;  // seconds at the start
  double timerStart = 0;              // clock at the start; after a burst, ms left

  Part zone{this, "zone"};
  Part pompe{this, "pompe"};
  Part ball{this, "ball"};
  Part inner{this, "ball.ball"};

 protected:
  void setup() override;
  void onGo() override;
  void onWinState() override;

 private:
  void stroke();
};

}  // namespace oz::games
