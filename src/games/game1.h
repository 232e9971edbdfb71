#pragma once
// Micro-game 1, falling-ball catch: a ball falls, swaying at higher levels, and the
// player steers the shell underneath by holding a finger on the screen.
#include <optional>

#include "games/kit.h"

namespace oz::games {

class game1 : public kit::Game<1> {
 public:
  // The motion fields the ball carries.
  struct BallMotion {
    double speedy = 0;   // fall speed now, units per tick
    double speedx = 0;   // sideways speed, units per tick
    double margex = 0;   // sideways run after which the sway turns
    double departx = 0;  // sideways run since the last turn
    int sens = 1;        // sway direction, +1 or -1
    int s = 1;           // side of the starting position, +1 or -1
  };

  double speed = 5;   // the catcher's smoothing divisor
  double speedy = 0;  // the ball's starting fall speed
  double speedx = 0;
  double margex = 0;
  std::optional<double> mousex;  // the finger's x while it is down on the touch area
  BallMotion motion;             // the ball's own fields

  Part raquette{this, "raquette"};
  Part catchZone{this, "raquette.zone"};
  Part coquille{this, "raquette.coquille"};
  Part ball{this, "ball"};
  Part zone{this, "zone"};
  Part rideaux{this, "rideaux"};

 protected:
  void setup() override;
  void onGo() override;
  void onLoseState() override;
  void onLeave() override;

 private:
  void ballTick();
  void raquetteTick();
  void press();
  void release();
  void stopHandlers();
};

}  // namespace oz::games
