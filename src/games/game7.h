#pragma once
// Micro-game 7, swim against the current: the current sweeps the little fish towards
// the big one waiting on the left, and every tap is a stroke to the right. Still out of
// reach when the time bar runs out, he has escaped; the farther right, the more points.
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game7 : public kit::Game<7> {
 public:
  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  double force = 0;                   // a stroke moves force x power units right
  double power = 0;                   // (the touch builds' bonus goes on force)
  double forcewind = 0;               // the current's pull, units per tick
  double cheat = 1;                   // stroke multiplier of the touch builds
  double& Time = bar.Time;            // whole seconds left
  double& TimeTotal = bar.TimeTotal;  // seconds at the start

  static constexpr double kRightmost = 940;  // strokes take him no farther
  static constexpr double kReach = 50;       // below this x the big fish has him

  Part perso{this, "perso"};
  Part zone{this, "zone"};
  Part bigfish{this, "bigfish"};
  Part lose_mc{this, "lose_mc"};

  // What an escape is worth where he is now: his x in fifths, times the level.
  double points() const;

 protected:
  void setup() override;
  void onGo() override;
  void onWinState() override;

 private:
  void stroke();
  void current();
  void caught();
  void escaped();
  void burp();
  void swallowed();
};

}  // namespace oz::games
