#pragma once
// Micro-game 11, ice-breaking power: a power gauge fills faster and faster and starts
// again from empty when it overflows; one tap sends the hammerhead against the ice block
// with the power shown. Only full power (force 5) breaks it and frees the fish inside.
#include "games/kit.h"

namespace oz::games {

class game11 : public kit::Game<11> {
 public:
  double speed = 0;    // filling speed now
  double speedVO = 0;  // filling speed at the start of each fill
  int force = 0;       // 0 before the tap, then 1 to 5

  // The striker's timeline, as the rules hook it.
  static constexpr int kGoFrame = 2;     // "go": the charge starts
  static constexpr int kStrikeFrame = 10;  // jumps to 10 + force
  static constexpr int kFinFrame = 16;   // "fin": the rebound
  static constexpr int kDumbFrame = 31;  // he lands on the sand
  static constexpr int kEndFrame = 53;   // the micro-game ends
  static constexpr int kWinningForce = 5;

  Part jauge{this, "jauge"};
  Part fill{this, "jauge.jauge"};  // scaled from 0 (empty) to 1 (full)
  Part moine{this, "moine"};
  Part glace{this, "glace"};
  Part zone{this, "zone"};

  // The force a tap gives with the gauge at `scale` (0 to 1).
  static int forceAt(double scale);

 protected:
  void setup() override;
  void onGo() override;
  void onWinState() override;

 private:
  void filling();
  void tap();
  void stand();
  void strikeFrame();
  void hit();
  void landed();
  void over();
};

}  // namespace oz::games
