#pragma once
// Micro-game 49, put the cards back in their places: a numbered row of cards shows its
// pictures for a moment on the home slots and turns back; the cards are dealt to
// scattered spots and turn up again, and each must be dragged back onto the slot it came
// from before the time bar runs out. A card dropped on a wrong slot loses.
#include <vector>

#include "engine/geom.h"
#include "games/flipcard.h"
#include "games/kit.h"
#include "games/timebar.h"

namespace oz::games {

class game49 : public kit::Game<49>, public FlipHolder {
 public:
  static constexpr int kCards = 5;      // the scene is drawn for five
  static constexpr double kReach = 30;  // a slot takes a card this close on both axes

  kit::TimeBar bar{this};             // the placed `barre` and its countdown
  double& Time = bar.Time;            // countdown steps left
  double& TimeTotal = bar.TimeTotal;  // steps at the start
  double seconde = 1000;              // ms between two countdown steps
  int maxCarte = 3;                   // cards in play: c1 to c<maxCarte>
  double tempoDisplay = 1000;         // ms the row stays face up
  std::vector<int> tabOrder;          // the cards in play (1..), in the order of the deal
  std::vector<int> tabEmplacement;    // deal spots not yet given (1..5)
  int nb = 0;                         // cards of the row that have turned back
  int nbGood = 0;                     // cards put back on their own slot
  double timerStart = 0;              // clock at the deal; after finish, ms of bonus
  int dragged = 0;                    // the card following the pointer (1..), 0 for none

  Part c[kCards] = {{this, "c1"}, {this, "c2"}, {this, "c3"}, {this, "c4"}, {this, "c5"}};
  Part s[kCards] = {{this, "s1"}, {this, "s2"}, {this, "s3"}, {this, "s4"}, {this, "s5"}};
  Part simg[kCards] = {
      {this, "s1.img"}, {this, "s2.img"}, {this, "s3.img"}, {this, "s4.img"}, {this, "s5.img"}};
  Part n[kCards] = {{this, "n1"}, {this, "n2"}, {this, "n3"}, {this, "n4"}, {this, "n5"}};
  Part e[kCards] = {{this, "e1"}, {this, "e2"}, {this, "e3"}, {this, "e4"}, {this, "e5"}};
  Part watch{this, "watch"};

  // Card i (1..maxCarte) and its home slot.
  View& card(int i) const { return *c[i - 1]; }
  View& slot(int i) const { return *s[i - 1]; }
  // The picture a home slot judges placements against.
  int slotPicture(int i) const { return simg[i - 1]->currentFrame(); }

  // The cards' hooks; they keep the cards' own bookkeeping going whatever the pause.
  void checkPairs(View& card) override;
  void initCarte(View& card) override;

  // The values each card carries.
  static int idx(const View& card) { return card.value<int>("idx"); }
  static bool canSee(const View& card) { return card.value<bool>("canSee"); }
  static int emplacement(const View& card) { return card.value<int>("emplacement"); }

 protected:
  void setup() override;
  void onGo() override;
  void onFinish(bool won) override;
  void onWinState() override;
  void onLeave() override;

 private:
  void deal();
  void arrive(int i);
  void press(Event& ev);
  void release(Event& ev);
  void place();
  void endDrag();
  void backToSpot(int i);
  void turnBack(int i);

  Point grip_;  // card position minus pointer, taken at the press
};

}  // namespace oz::games
