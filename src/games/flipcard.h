#pragma once
// The flip card shared by the card micro-games (23 pairs, 30 matching card, 31 remember
// where it was, 49 cards back in their places): library class "flipcard", drawn in
// scripts/art/flipcard.py. It turns face up and back by its own 25-frame animation and
// decides nothing itself: at two moments it calls its holder, the nearest ancestor that
// is a FlipHolder (the micro-game that placed it), taken each time it enters frame 1.
//
//   frame 1       face down, idle: the card halts, its picture `img` is hidden
//   frames 2, 4   `img` is shown (4 is already the face-up look: put a card there and
//                 halt it to lay it face up without a turn)
//   frame 12      face up: holder.checkPairs(card); the card halts only if the holder
//                 halts it, else it plays on and turns back
//   "hide" (13)   start of the turn back
//   frame 25      turned back: holder.initCarte(card); played on, it wraps to frame 1
//
// A micro-game holding cards:
//   class game23 : public kit::Game<23>, public FlipHolder { … };
//   Part c1{this, "c1"};                      // <g id="c1" data-class="flipcard"/>
//   flipcard::setPicture(*c1, 3);             // img into state 3
//   c1->gotoAndPlay(1);                       // turn up (or from frame 2 after a new picture)
//   c1->gotoAndPlay(flipcard::kHide);         // turn a halted card back
//   void checkPairs(View& card) override;     // both hooks come during pauses and after
//   void initCarte(View& card) override;      // play too: each holder filters them
// Per-card values of the holder go into the card's `values` (`card.values["id"] = 2`).
// The card takes presses as one piece, with an invisible face-sized zone, so a press
// lands on it at any moment of a turn; the holder listens on it and sets the hand cursor.
#include <memory>

#include "engine/view.h"
#include "host/looks.h"

namespace oz::games {

// What a micro-game holding flip cards answers.
class FlipHolder {
 public:
  // The card has just turned face up (entered frame 12).
  virtual void checkPairs(View& card) = 0;
  // The card has just turned back (entered frame 25).
  virtual void initCarte(View& card) = 0;

 protected:
  ~FlipHolder() = default;
};

namespace flipcard {

inline constexpr const char* kClass = "flipcard";
inline constexpr int kFrames = 25;
inline constexpr int kShown = 4;  // face shown
inline constexpr int kFaceUp = 12;
inline constexpr int kHideFrame = 13;
inline constexpr const char* kHide = "hide";
inline constexpr int kTurnedBack = 25;
inline constexpr int kPictures = 8;  // img's states
inline constexpr double kWidth = 120, kHeight = 156;

// The picture a card shows: its img's state (1..8); 0 for a view that is no card.
int picture(const View& card);
// Puts the card's img into state k.
void setPicture(View& card, int k);
// The card's picture view (the empty view of a view that is no card).
View& img(const View& card);

}  // namespace flipcard

class FlipCard : public host::ArtLook {
 public:
  void init();
  void onFrame(int f) override;
  // The holder taken at the last entry into frame 1 (null if none holds it).
  FlipHolder* theRoot() const;

 private:
  void look(int f);
  std::weak_ptr<View> root_;
  View* img_ = nullptr;  // a child of this card
};

}  // namespace oz::games
