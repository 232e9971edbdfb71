#pragma once
// Micro-game 2, peek-and-hit: a crab peeks out of one tub of the grid for a moment, and
// the player has to hit that tub before he hides again.
#include <memory>
#include <vector>

#include "engine/timer.h"
#include "games/kit.h"

namespace oz::games {

class game2 : public kit::Game<2> {
 public:
  int nbObjx = 3;               // columns
  int nbObjy = 1;               // rows
  double TimeDisp = 0;          // wait before he shows, ms
  double TimeHide = 0;          // how long he shows, ms
  std::vector<ViewPtr> tabObj;  // the tubs, row by row, left to right
  ViewPtr Rats;                 // his tub
  double timerG = 0;            // clock when he showed
  double tpsBonus = 0;          // the player's reaction time, ms
  bool begin = false;           // he has shown

  // The first row's y for one, two and three rows (the grid is tubgrid's).
  static double firstRowY(int rows);

  Part slims{this, "slims"};

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;

 private:
  void makeGrid();
  void show(Timer& t);
  void hide(Timer& t);
  void press(Event& e);

  std::shared_ptr<Timer> waitTimer_;
  std::shared_ptr<Timer> hideTimer_;
};

}  // namespace oz::games
