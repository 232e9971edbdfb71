#pragma once
// The autoplay: the game plays itself as a person would. Once a tick, at the tick
// boundary, it looks at what was drawn a reaction time ago, presses the buttons that
// lead on (the help panel's pass button, the overlays' buttons, the screens' controls)
// and, in a micro-game it means to win, lets that micro-game's strategy play. What it
// does comes out as plain input for the queue live input goes through, so a recording
// of it replays like any other.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/hand.h"
#include "autoplay/sight.h"
#include "autoplay/strategy.h"
#include "engine/random.h"
#include "engine/stage.h"
#include "host/mainstage.h"

namespace oz::autoplay {

class Autoplay {
 public:
  // `skill` (0 to 1) is the chance, drawn at the start of each micro-game from the
  // autoplay's own generator (seeded from `seed`, never the game's), that it plays that
  // micro-game to win; otherwise it lets it run out.
  Autoplay(host::MainStage& main, double skill, uint64_t seed, Limits limits = {});

  // This tick's input: call once a tick, before the tick runs.
  void step(int64_t tick, std::vector<InputEvent>& out);

  // Shows the finger above everything, for the window, where no hand can be watched:
  // it never takes the pointer, and the game does not see it.
  void showFinger(Stage& stage);

  const Hand& hand() const { return hand_; }
  // Micro-games met so far, and how many of them it meant to win.
  int games() const { return games_; }
  int meantToWin() const { return meant_; }

  // A button the player presses to go on, as it was seen.
  struct Control {
    const void* id;  // which view, for telling buttons apart; never dereferenced
    std::string name;
    Seen seen;
  };

 private:
  void followGame(host::MainStage& main, int64_t tick);
  void captureControls(const View& root, int64_t tick);
  const Control* chooseControl(int64_t tick);

  std::weak_ptr<View> main_;
  double skill_;
  Random random_;
  Hand hand_;

  // The micro-game on show.
  std::weak_ptr<View> game_;
  int gameNumber_ = 0;
  int64_t gameSince_ = 0;
  bool toWin_ = false;
  bool sawGo_ = false;
  std::unique_ptr<Strategy> strategy_;
  Eyes eyes_;
  int games_ = 0, meant_ = 0;

  // Buttons seen, a reaction time back: one list per tick.
  static constexpr int kSlots = kReactionTicks + 1;
  std::vector<Control> controls_[kSlots];
  int64_t controlsAt_[kSlots];
  std::map<const void*, int64_t> pressedAt_;  // buttons pressed and still seen
  const void* aiming_ = nullptr;              // the button the hand is on its way to
  std::weak_ptr<View> finger_;
};

}  // namespace oz::autoplay
