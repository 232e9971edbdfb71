#pragma once
// The micro-game life cycle shared by all fifty micro-games: set-up state, instruction
// panel, ready animation, play, finish, and the "ok" and "lose" states with their
// overlays. A micro-game class states only its own rules by overriding the hooks.
#include <memory>
#include <string>

#include "engine/library.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "host/mainstage.h"

namespace oz::host {

class MicroGame : public View {
 public:
  // `number` is N of class "gameN"; the scene is read from assets/art/games/gameN.svg.
  explicit MicroGame(int number);
  ~MicroGame() override;

  // Builds the scene and runs the set-up state. Called by the factory right after
  // construction (the view must be owned by a shared_ptr first).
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

  // Makes `key` a per-tick handler that does nothing while the game is paused.
  void addPlayHandler(const std::string& key, std::function<void()> fn);
  // A timer owned by the micro-game, stopped when it leaves the display.
  std::shared_ptr<Timer> addGameTimer(double delayMs, std::function<void(Timer&)> fn);

 protected:
  // The set-up state: read `lev`, lay out the scene, register input listeners.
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

  // Scene lookup by instance path ("raquette.zone").
  ViewPtr part(std::string_view path) const;

 private:
  void enterWinState();
  void enterLoseState();
  void leaveDisplay();
  void wireInstructionPanel();
  void wireReadyAnimation();
  void wireResultButtons(View& overlay, std::function<void()> pass);
  ViewPtr overlay(const char* name, const char* className);
  void logResult(bool won);
  std::function<void()> guarded(std::function<void(MicroGame&)> fn);

  int number_;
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
