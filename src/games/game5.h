#pragma once
// Micro-game 5, falling spikes: stalactites drop from the grotto's roof, most of them
// aimed at the hermit crab, who walks towards the finger held on the screen. Every
// spike has to be dodged; the wider the dodge, the more it earns.
#include <memory>
#include <optional>
#include <vector>

#include "engine/timer.h"
#include "games/kit.h"

namespace oz::games {

class game5 : public kit::Game<5> {
 public:
  double speed = 0;              // fall per tick
  int objTotal = 0;              // spikes to drop
  int nbObj = 0;                 // spikes not yet past
  int ob = 0;                    // spikes made so far
  double speedO = 25;            // follow divisor
  double rand = 2;               // aim spread: one spike in `rand` falls anywhere
  double scoreTemp = 0;          // points gathered
  std::optional<double> mousex;  // the finger's x while following
  std::vector<ViewPtr> pics;     // the spikes falling, in the order they were dropped

  // Below this the spike is past the crab.
  static constexpr double kPast = 700;

  Part raquette{this, "raquette"};
  Part zone{this, "zone"};
  Part bads{this, "bads"};

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;
  void onLoseState() override;
  void onLeave() override;

 private:
  void drop(Timer& t);
  void fall();
  void follow();
  void press();
  void release();
  void stopHandlers();

  std::shared_ptr<Timer> dropTimer_;
};

}  // namespace oz::games
