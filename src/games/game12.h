#pragma once
// Micro-game 12, numbered jellyfish order: numbered jellyfish float in one of four
// layouts, and the player must touch them from 1 upwards before the time bar runs out.
// A wrong number loses at once.
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game12 : public kit::Game<12> {
 public:
  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  int nbCible = 0;                    // jellyfish made
  int nbObj = 1;                      // the number expected next
  double cibleW = 0;                  // touch half-width around a jellyfish's centre
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double& seconde = bar.seconde;      // length of one step, ms
  double timerStart = 0;              // clock at the start; after a win, ms left
  int layout = 0;                     // the layout drawn, 1 to 4

  Part meds{this, "meds"};
  Part cvo{this, "cvo"};

  // The number a jellyfish of `meds` carries (its `nb`).
  static int nb(const View& cible);

 protected:
  void setup() override;
  void onGo() override;
  void onWinState() override;

 private:
  void touch(Event& e);
  void allInOrder();
};

}  // namespace oz::games
