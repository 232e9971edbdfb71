#pragma once
// Micro-game 30, catch the matching card: a model card lies face up; beside it a second
// card turns over and over through a shuffled stream of the eight pictures. Press the
// stream card while it carries the model's picture; a wrong picture, or letting the
// model's go by, loses.
#include <vector>

#include "games/flipcard.h"
#include "games/kit.h"

namespace oz::games {

class game30 : public kit::Game<30>, public FlipHolder {
 public:
  std::vector<int> tabCard;  // the stream: pictures 1 to 8, shuffled
  int idxCard = 0;           // position in the stream of the next picture
  double tpsPause = 900;     // ms the stream card stays face up

  Part c1{this, "c1"};  // the model card
  Part c2{this, "c2"};  // the stream card

  // The cards' hooks. The stream card's turns and its face-up watch ignore the pause;
  // once play is over no turn starts and no watch is set.
  void checkPairs(View& card) override;
  void initCarte(View& card) override;

  // The value each card carries: the model card or not.
  static bool model(const View& card) { return card.value<bool>("model"); }

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;
  void onLeave() override;

 private:
  void press();
  void watch();
};

}  // namespace oz::games
