#pragma once
// Micro-game 17, pop the rising balloons: balloons rise one after another from behind
// the reef, swaying as they go, and every one must be popped before it leaves through
// the top. The higher the pop, the more it earns.
#include <memory>
#include <string>
#include <vector>

#include "engine/timer.h"
#include "games/kit.h"

namespace oz::games {

class game17 : public kit::Game<17> {
 public:
  double timeBad = 0;  // ms between two new balloons
  int nbObj = 0;       // balloons not yet popped (made or still to come)
  int nbObjCreat = 0;  // balloons still to make
  double speed = 0;    // rise per tick
  double scale = 0;    // base scale of a new balloon
  double ocille = 0;   // sway amplitude per tick
  int scoreTemp = 0;   // points of the pops
  int made = 0;        // balloons made so far (names them)

  // Above this the balloon has left through the top.
  static constexpr double kGone = -120;
  static constexpr double kStartY = 700;

  Part obst{this, "obst"};
  Part front{this, "front"};

  // The balloons still rising, and those bursting, in the order they were made.
  const std::vector<ViewPtr>& rising() const { return rising_; }
  const std::vector<ViewPtr>& bursting() const { return bursting_; }

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;
  void onLeave() override;

 private:
  void create(Timer& t);
  static std::string riseKey(const View& b);
  void rise(const ViewPtr& b);
  void press(Event& e);
  void watchBursts();

  std::shared_ptr<Timer> createTimer_;
  std::vector<ViewPtr> rising_;
  std::vector<ViewPtr> bursting_;
};

}  // namespace oz::games
