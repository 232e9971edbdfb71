#pragma once
// The micro-game life cycle shared by all fifty micro-games: set-up state, instruction
// panel, ready animation, play, finish, and the "ok" and "lose" states with their
// overlays. A micro-game states only its own rules, through the kit in src/games.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "host/mainstage.h"

namespace oz::host {

// Counts and speeds above the tabled levels are multiplied by it, intervals divided.
inline double levelPourc(int lev) {
  return 1 + lev / 100.0;
}

class MicroGame : public View {
 public:
  // `number` is N of class "gameN"; the scene is read from assets/art/games/gameN.svg.
  explicit MicroGame(int number);
  ~MicroGame() override;

  // Creation: reads the level, builds the scene and the life-cycle pieces. The set-up
  // state's own steps run when the micro-game is first put on the display.
  void init();

  // ---- What every micro-game has ----
  MainStage* _Stage = nullptr;
  bool game_play = false;
  int lev = 1;
  double level_pourc = 1;
  std::shared_ptr<Timer> tempFinish;
  int number() const { return number_; }

  // Play begins (the ready animation's last frame).
  void fGo();
  // Play is over; after timeFinish ms the micro-game moves to "ok" or "lose".
  void finish(bool won);
  void win();
  void lose();
  bool finished() const { return finishCalled_; }
  bool readyCalled() const { return readyCalled_; }
  void markReady() { readyCalled_ = true; }

  // True while the game is paused: handlers, timers and input then do nothing.
  bool paused() const;
  // Input rules act only while this holds: play is on and the game is not paused.
  bool playing() const { return game_play && !paused(); }

  // Makes `key` a per-tick handler that does nothing while the game is paused.
  void addPlayHandler(const std::string& key, std::function<void()> fn);
  // A timer of the micro-game: its handler is skipped while the game is paused, and it
  // stops when the micro-game leaves the display.
  std::shared_ptr<Timer> addGameTimer(double delayMs, std::function<void(Timer&)> fn);

 protected:
  // Before set-up: the kit binds the scene parts here.
  virtual void bindScene() {}
  // The set-up state: lay out the scene from `lev`, register input listeners.
  virtual void setup() = 0;
  // fGo's own part: start handlers, timers and listeners.
  virtual void onGo() {}
  // finish's own part: stop what must stop at the end of play.
  virtual void onFinish(bool /*won*/) {}
  // Entering "ok": set level_score when the micro-game scores here. The base then adds
  // level_score to the host's score.
  virtual void onWinState() {}
  virtual void onLoseState() {}
  // Leaving the display: stop whatever else the micro-game runs.
  virtual void onLeave() {}

 private:
  // A micro-game's timers are its own (addGameTimer): the bare call is not for it.
  using View::createTimer;

  void enterSetup();
  void enterWinState();
  void enterLoseState();
  void leaveDisplay();
  void wireReadyAnimation();
  ViewPtr overlay(const char* name, const char* className);
  void logResult(bool won);

  int number_;
  bool setupDone_ = false;
  bool finishCalled_ = false;
  bool goCalled_ = false;
  bool readyCalled_ = false;
  bool won_ = false;
  std::vector<std::shared_ptr<Timer>> gameTimers_;
};

// Registers micro-game class "gameN" in the library: `static GameClass<game1> reg(1);`
template <class T>
struct GameClass {
  explicit GameClass(int n) {
    Library::instance().add("game" + std::to_string(n), [] {
      auto g = std::make_shared<T>();
      g->init();
      return std::static_pointer_cast<View>(g);
    });
  }
};

}  // namespace oz::host
