#pragma once
// Micro-game 29, balloons onto the spike: balloons float around a puffed-up puffer, and
// the player drags every one onto his spines before the time bar runs out.
#include <vector>

#include "engine/geom.h"
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game29 : public kit::Game<29> {
 public:
  static constexpr int kBalloons = 13;

  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  int nbBulle = 0;                    // balloons in play, then balloons left to burst
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double& seconde = bar.seconde;      // length of one step, ms
  double timerStart = 0;              // clock at the start; at the end, ms left
  std::vector<ViewPtr> balloons;      // b1 to b13, in the holder `bulles`
  ViewPtr dragged;                    // the balloon following the pointer, if any

  Part pik{this, "pik"};
  Part bulles{this, "bulles"};

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;
  void onLeave() override;

 private:
  void press(Event& e);
  void release();
  void follow();
  void burstTest();
  void burst(ViewPtr b);
  void timeUp();
  void endDrag();
  Point pointerInBulles() const;

  Point offset_;  // the dragged balloon's position less the pointer's
};

}  // namespace oz::games
