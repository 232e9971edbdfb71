#pragma once
// Micro-game 23, pairs memory: eight face-down flip cards hide four pairs of pictures;
// turn two at a time and find all four pairs before the time bar runs out.
#include <vector>

#include "games/flipcard.h"
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game23 : public kit::Game<23>, public FlipHolder {
 public:
  static constexpr int kCards = 8;

  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double seconde = 1000;              // ms between two countdown steps
  int max = kCards;                   // number of cards
  std::vector<int> tab;               // pair identifier of each card, by card index
  int nbClic = 0;                     // cards in the open pair
  std::vector<View*> tabPair;         // the open pair, in the order pressed
  int nbPair = 0;                     // pairs found
  double timerStart = 0;              // clock at the start; after finish, ms of bonus

  Part cards[kCards] = {{this, "c1"}, {this, "c2"}, {this, "c3"}, {this, "c4"},
                        {this, "c5"}, {this, "c6"}, {this, "c7"}, {this, "c8"}};

  // The cards' hooks. Pause holds the player's input only: a card's own bookkeeping
  // (halting face up, matching, turning back) always runs, so no pair stays up.
  void checkPairs(View& card) override;
  void initCarte(View& card) override;

  // The values a card carries: its pair identifier and its index.
  static int id(const View& card) { return card.value<int>("id"); }
  static int idx(const View& card) { return card.value<int>("idx"); }

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;

 private:
  void deal();
  void press(Event& e);
};

}  // namespace oz::games
