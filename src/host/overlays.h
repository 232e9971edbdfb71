#pragma once
// The rules of the instruction panel and of the two result overlays of a micro-game,
// run from the frame hooks of their views. Each rules object is owned by its view, so
// its hooks can never outlive it; the micro-game is held weakly.
#include <functional>
#include <memory>
#include <vector>

#include "engine/view.h"

namespace oz::host {

// The tutorial video's picture in the help panel, in stage units (the stage, 3:2, drawn
// small; scripts/art/host/overlays.py draws the screen around it at this size).
inline constexpr int kVideoWidth = 330, kVideoHeight = 220;

class MainStage;
class MicroGame;

class GameRules {
 public:
  virtual ~GameRules() = default;

 protected:
  GameRules(MicroGame& game, View& view);
  // Installs a rules object of type T on `view` (replacing an older one).
  template <class T>
  static std::shared_ptr<T> install(MicroGame& game, const ViewPtr& view) {
    auto rules = std::make_shared<T>(game, *view);
    view->values["rules"] = std::shared_ptr<GameRules>(rules);
    return rules;
  }
  // The micro-game, or null once it is gone.
  MicroGame* game() const;
  bool training() const;

  View& view_;
  MainStage* st_;

 private:
  std::weak_ptr<View> game_;
};

// The instruction panel `gametext`: its pass button, the advert slot `pub` and the help
// bubble `bulle_help` with the instruction line and the tutorial video.
class InstructionPanel : public GameRules {
 public:
  InstructionPanel(MicroGame& game, View& panel) : GameRules(game, panel) {}
  static void attach(MicroGame& game, const ViewPtr& panel);

 private:
  void enterPanel();
  void enterPub(View& pub);
  void enterHelp(View& help);
  void playVideo(View& help);
};

// The overlays' buttons at their last frame: replay and back in training, pass in a run.
class ResultOverlay : public GameRules {
 protected:
  using GameRules::GameRules;
  void wireButtons(std::function<void()> pass);
};

class WinOverlay : public ResultOverlay {
 public:
  // Frames of the overlay's own timeline on which its steps run.
  static constexpr int kSoundFrame = 2, kResultFrame = 30, kLastFrame = 50;

  WinOverlay(MicroGame& game, View& overlay) : ResultOverlay(game, overlay) {}
  // Runs the overlay over the micro-game that has just entered "ok".
  static void start(MicroGame& game, const ViewPtr& overlay);
  // Where the points settle: the right half of the panel (the cup shines in the left).
  static constexpr double kPanelX = 575, kPanelY = 300;

 private:
  void gatherPoints(MicroGame& game);
  void releasePoints();
  void showResult();
  void countWin();
  std::vector<std::weak_ptr<View>> points_;
};

class LoseOverlay : public ResultOverlay {
 public:
  static constexpr int kSoundFrame = 2, kLastFrame = 40;

  LoseOverlay(MicroGame& game, View& overlay) : ResultOverlay(game, overlay) {}
  // Runs the overlay over the micro-game that has just entered "lose".
  static void start(MicroGame& game, const ViewPtr& overlay);
};

}  // namespace oz::host
