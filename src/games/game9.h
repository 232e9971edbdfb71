#pragma once
// Micro-game 9, shell drop: a bare hermit crab walks to and fro under a hanging shell;
// one tap drops the shell, and landing it on the crab dresses him.
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game9 : public kit::Game<9> {
 public:
  // Waiting is never the answer: a tap is due before the bar runs out.
  static constexpr double kTimeTotal = 6;  // seconds
  static constexpr double kHit = 40;       // the shell dresses him when less than this off

  kit::TimeBar bar{this};  // the placed `barre` and its countdown
  double gravity = 0.8;    // added to the fall speed each tick
  double speedCoq = 35;    // the shell's fall speed, units per tick
  double limitY = 550;     // the ground line
  double speed1 = 0;       // his step, units per tick
  int sens = 1;            // his direction, +1 right or -1 left
  double limitX1 = 0;      // the walls
  double limitX2 = 0;
  double changex = 0;      // walk since the last turn before a random turn may come
  double changeR = 0;      // one chance in changeR per tick of a random turn
  double changeStart = 0;  // walk since the last turn
  bool released = false;   // the shell has been let go

  Part gobelet{this, "gobelet"};
  Part bebete{this, "bebete"};
  Part facing{this, "bebete.corps"};
  Part ombre{this, "ombre"};
  Part bwin{this, "bwin"};
  Part bwinFacing{this, "bwin.corps"};
  Part zone{this, "zone"};

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onLeave() override;

 private:
  void walk();
  void release();
  void fall();
  void timeUp();
  void stopHandlers();
};

}  // namespace oz::games
