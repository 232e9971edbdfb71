#pragma once
// Micro-game 4, jellyfish tapping: a few jellyfish float in one of four layouts, and the
// player must touch every one before the time bar runs out.
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game4 : public kit::Game<4> {
 public:
  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  int nbCible = 0;                    // jellyfish made
  int nbObj = 0;                      // jellyfish still to touch
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double& seconde = bar.seconde;      // length of one step, ms
  double timerStart = 0;              // clock at the start; after a win, ms left
  int layout = 0;                     // the layout drawn, 1 to 4

  Part meds{this, "meds"};

 protected:
  void setup() override;
  void onGo() override;
  void onWinState() override;

 private:
  void touch(Event& e);
  void allTouched();
};

}  // namespace oz::games
