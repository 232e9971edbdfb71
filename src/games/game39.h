#pragma once
// Micro-game 39, hit him when he pops up: after a wait a puffer pops up out of one pot of
// the grid for a blink, and the player must hit that pot while he shows. Too early, the
// wrong pot or too late loses.
#include <memory>
#include <vector>

#include "engine/timer.h"
#include "games/kit.h"

namespace oz::games {

class game39 : public kit::Game<39> {
 public:
  int nbObjx = 3;               // columns
  int nbObjy = 2;               // rows
  std::vector<ViewPtr> tabObj;  // the tubs, row by row, left to right
  ViewPtr Rats;                 // his tub
  double TimeDisp = 0;          // from the start of play to his appearance, ms
  double TimeHide = 0;          // how long he stays, ms
  double timerG = 0;            // clock when he appeared
  double tpsBonus = 0;          // the player's reaction time, ms
  bool begin = false;           // he has appeared

  // The first row's y for two and three rows (the grid is tubgrid's).
  static double firstRowY(int rows) { return rows <= 2 ? 320 : 270; }

  Part slims{this, "slims"};
  Part animal{this, "animal"};

  // The appearance and getting-away timers, null until each is needed.
  const std::shared_ptr<Timer>& appearTimer() const { return appearTimer_; }
  const std::shared_ptr<Timer>& awayTimer() const { return awayTimer_; }

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;

 private:
  void makeGrid();
  void appear(Timer& t);
  void getAway(Timer& t);
  void tap(Event& e);
  void animalLoop();

  std::shared_ptr<Timer> appearTimer_;
  std::shared_ptr<Timer> awayTimer_;
};

}  // namespace oz::games
