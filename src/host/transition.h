#pragma once
// The screen transition: a wall of bubbles rises over the screen ("hide", frames 2 to 34),
// covers all of it on its 34th frame, where its target changes state, then rises on
// through the top ("display", frames 35 to 60) and rests there, hidden. While it hides
// the screen, nothing beneath it takes a press.
#include <functional>
#include <string>

#include "host/looks.h"

namespace oz::host {

class Transition : public ArtLook {
 public:
  static constexpr int kFrames = 60, kHide = 2, kCovered = 34, kDisplay = 35;
  // Offsets of the wall from its place while it rises.
  static constexpr double kBelow = 700, kCover = -120, kAbove = -1000;

  void init();

  WeakView clip;      // the object to change
  std::string frame;  // the state to give it
  // How the target changes (MainStage builds a screen again when asked for its own).
  std::function<void(View& target, const std::string& state)> change;

  // Sets clip and frame and plays the hide sequence from its start.
  void start(const ViewPtr& target, std::string state);
  // Frames 2 to 34: the screen underneath is on its way out.
  bool hiding() const { return currentFrame() >= kHide && currentFrame() <= kCovered; }
  void onFrame(int f) override;

 private:
  void covered();
};

// Registers the transition, the title sparkles, the waiting bubbles and every language
// caption (lib/caption_NAME.svg: one state per language, shown in the player's language
// from its first frame).
void registerScreenLooks(const std::string& libDir);

}  // namespace oz::host
