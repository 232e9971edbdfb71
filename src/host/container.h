#pragma once
// The micro-game container of the game screen: it creates the micro-game on show,
// removes it when the run moves on, and plays the bonus-life heart.
#include <memory>
#include <string>

#include "engine/view.h"

namespace oz::host {

class MainStage;
class MicroGame;

class GameContainer : public View {
 public:
  // States of the container's timeline, in order from its second frame.
  static constexpr const char* kStates[] = {"game1", "levelup", "reset", "lifeup", "pub2"};

  explicit GameContainer(MainStage& main);
  static std::shared_ptr<GameContainer> create(MainStage& main);

  std::string nom;                      // class name of the micro-game on show
  std::shared_ptr<MicroGame> gameClip;  // the micro-game on show
  ViewPtr coeur;                        // the bonus-life heart, in "lifeup"

 private:
  void removeGame();
  void enterGame1();
  void enterLevelup();
  void enterReset();
  void enterLifeup();
  void watchHeart();

  MainStage& main_;
};

}  // namespace oz::host
