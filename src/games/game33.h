#pragma once
// Micro-game 33, find the hidden jellyfish: jellyfish hide near the edges, seen only
// through a window the player drags; each one brought under the window's middle is
// found and widens it. All must be found before the countdown runs out.
#include <vector>

#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game33 : public kit::Game<33> {
 public:
  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  int nbCible = 0;                    // jellyfish still to find
  std::vector<ViewPtr> tabMeduse;     // the jellyfish placed; emptied when found
  double mposx = 0, mposy = 0;        // pointer to window while dragging
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double& seconde = bar.seconde;      // length of one step, ms
  double timerStart = 0;              // clock at the start; at the end, ms left

  Part masque{this, "masque"};        // the window
  Part forme{this, "masque.masque"};  // its shape, widened by each find
  Part vue{this, "masque.vue"};       // what the window lets be seen of `meds`
  Part meds{this, "meds"};

  // How close (on each axis) a jellyfish must come to the window's middle.
  static constexpr double kReach = 30;

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;
  void onLeave() override;

 private:
  void place();
  void grab();
  void letGo();
  void follow();
  void stopDragging();
};

}  // namespace oz::games
