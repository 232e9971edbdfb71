#pragma once
// Micro-game 20, pump balloons: the pump at the bottom shoots a quick stream of balloons
// that fly up in a fan; the player pops them by pressing them and must pop at least the
// goal before every balloon has burst or flown away.
#include <memory>
#include <vector>

#include "engine/timer.h"
#include "games/kit.h"

namespace oz::games {

class game20 : public kit::Game<20> {
 public:
  double timeBad = 0;  // ms between two launches
  int nbObj = 0;       // balloons neither burst nor flown away
  int nbObjCreat = 0;  // balloons still to launch
  int goal = 0;        // balloons to pop to win
  int objEclate = 0;   // balloons popped, counted when the burst ends
  double speed = 0;    // travel per tick of a balloon
  double scale = 0;    // base scale of a new balloon
  int scoreTemp = 0;   // sum of the points of the pops

  Part pompe{this, "pompe"};
  Part posStart{this, "posStart"};
  Part obst{this, "obst"};
  Part how{this, "how"};
  Part how2{this, "how2"};
  Part how3{this, "how3"};
  Part how4{this, "how4"};
  Part how5{this, "how5"};

  // Points of a pop at height y: the higher, the more.
  static int points(double y);
  // Whether a balloon of `obst` is still in flight (launched, not popped).
  static bool flying(const View& ballon);

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;

 private:
  void launch();
  void fly();
  void pop(Event& e);
  void watchBursts();
  void showCounter();
  void endTest();

  std::shared_ptr<Timer> launcher_;
  std::vector<ViewPtr> bursting_;  // popped balloons whose burst has not ended
};

}  // namespace oz::games
