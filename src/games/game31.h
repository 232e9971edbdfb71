#pragma once
// Micro-game 31, remember where it was: four cards turn face up for a moment and back;
// then the target card shows one of their pictures, and the player presses the face-down
// card that carries it before the time bar runs out.
#include "games/flipcard.h"
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game31 : public kit::Game<31>, public FlipHolder {
 public:
  static constexpr int kCards = 4;

  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double seconde = 1000;              // ms between two countdown steps
  int tab = 4;                        // pictures in use: 1 to tab
  double pasTime = 1000;              // ms from the start of play to the hiding step
  double timerStart = 0;              // clock when the choice opened; after finish, ms of bonus

  Part c0{this, "c0"};  // the target
  Part cards[kCards] = {{this, "c1"}, {this, "c2"}, {this, "c3"}, {this, "c4"}};

  // True once the four have turned back and the target is turning up.
  bool choiceOpen() const { return choiceOpen_; }

  // The cards' hooks: every card halts face up; a card that has turned back lies face
  // down, and c1 doing so opens the choice.
  void checkPairs(View& card) override;
  void initCarte(View& card) override;

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;

 private:
  void hide(Timer& t);
  void openChoice();
  void press(Event& e);

  bool choiceOpen_ = false;
};

}  // namespace oz::games
