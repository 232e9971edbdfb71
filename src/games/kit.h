#pragma once
// The micro-game kit: the one shape every micro-game is written in. A micro-game file
// holds its level table, its scene parts and its rules, and nothing else:
//
//   class game3 : public kit::Game<3> {
//     Part zone{this, "zone"};
//     void setup() override { onClick(zone, &game3::stroke); }
//     void stroke();
//   };
//   kit::Register<game3> registered;   // in game3.cpp
//
// The life cycle around the rules (panel, ready animation, finish, overlays) is the
// host's MicroGame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/geom.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "host/microgame.h"

namespace oz::games::kit {

using host::levelPourc;

class Base;

// A part of the scene, found by its instance path ("raquette.zone") once, before the
// set-up state. A part the artwork lacks is reported once and stands in as an empty
// view off the display, so that the rules never test for it.
class Part {
 public:
  Part(Base* game, std::string path);
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  View* operator->() const { return view_.get(); }
  View& operator*() const { return *view_; }
  const ViewPtr& ptr() const { return view_; }
  const std::string& path() const { return path_; }
  // False only for a part the artwork lacks.
  bool found() const { return found_; }

 private:
  friend class Base;
  void bind(const View& scene, int game);

  std::string path_;
  ViewPtr view_;
  bool found_ = false;
  std::vector<std::pair<EventType, std::string>> listeners_;  // the kit's, for stopInput
};

// The level table: explicit rows for levels 1 to K, and the formula of any other level,
// which gets `lev` and `level_pourc`.
template <class Row, int K>
struct Levels {
  Row rows[K];
  Row (*above)(int lev, double level_pourc);

  Row at(int lev) const { return lev >= 1 && lev <= K ? rows[lev - 1] : above(lev, levelPourc(lev)); }
};

// Which input rules run: most only during play and never while paused; the explicit
// form runs whatever the state (its rule says why).
enum class Guard { Play, Always };

class Base : public host::MicroGame {
 public:
  using MicroGame::MicroGame;
  using Part = kit::Part;
  using Guard = kit::Guard;

 protected:
  // ---- Input on a scene part; the rule is a member function, with or without the event.
  template <class F>
  void onPress(Part& p, F rule, Guard g = Guard::Play) {
    listen(EventType::MouseDown, p, rule, g);
  }
  template <class F>
  void onRelease(Part& p, F rule, Guard g = Guard::Play) {
    listen(EventType::MouseUp, p, rule, g);
  }
  template <class F>
  void onClick(Part& p, F rule, Guard g = Guard::Play) {
    listen(EventType::Click, p, rule, g);
  }
  template <class F>
  void onRollOver(Part& p, F rule, Guard g = Guard::Play) {
    listen(EventType::RollOver, p, rule, g);
  }
  template <class F>
  void onRollOut(Part& p, F rule, Guard g = Guard::Play) {
    listen(EventType::RollOut, p, rule, g);
  }
  template <class F>
  void onMove(Part& p, F rule, Guard g = Guard::Play) {
    listen(EventType::MouseMove, p, rule, g);
  }
  // Stops every input rule on the part.
  void stopInput(Part& p);

  // ---- Per-tick rules, skipped while the game is paused. Keys name them for removal.
  template <class F>
  void onTick(std::string key, F rule) {
    // The handler belongs to this view: `this` lives as long as it does.
    addPlayHandler(std::move(key), [this, rule] { call(*this, rule); });
  }
  void stopTick(std::string_view key) { removeTickHandler(key); }

  // ---- A timer of the micro-game: skipped while paused, stopped when it leaves.
  // The rule may take the Timer& (to stop it); the timer is started.
  template <class F>
  std::shared_ptr<Timer> timer(double delayMs, F rule) {
    auto t = addGameTimer(delayMs, [this, rule](Timer& timer) { call(*this, rule, timer); });
    t->start();
    return t;
  }

  // ---- A hook on a frame of a scene part's timeline.
  template <class F>
  void onFrame(Part& p, int frame, F rule) {
    std::weak_ptr<View> weak = weak_from_this();
    p->setFrameHook(frame, [weak, rule] {
      if (auto self = weak.lock()) call(static_cast<Base&>(*self), rule);
    });
  }

  // The pointer, in the micro-game's own coordinates.
  Point pointer() const;
  // Uniform in [0, 1) from the game's seeded generator.
  double random() { return _Stage->random(); }
  // A library view by class name ("game_3_ballon"); an unknown one is reported once
  // and comes back as an empty view.
  ViewPtr make(std::string_view className);

 private:
  friend Part;
  template <class F>
  struct MemberOf;
  template <class G, class R, class... A>
  struct MemberOf<R (G::*)(A...)> {
    using type = G;
  };

  template <class F, class... A>
  static void call(Base& self, F rule, A&... args) {
    using G = typename MemberOf<F>::type;
    auto& g = static_cast<G&>(self);
    if constexpr (std::is_invocable_v<F, G&, A&...>)
      std::invoke(rule, g, args...);
    else
      std::invoke(rule, g);
  }

  template <class F>
  void listen(EventType type, Part& p, F rule, Guard guard) {
    std::weak_ptr<View> weak = weak_from_this();
    std::string key = "kit" + std::to_string(++listenerSeq_);
    p.listeners_.emplace_back(type, key);
    p->addListener(type, key, [weak, rule, guard](Event& e) {
      auto self = weak.lock();
      if (!self) return;
      auto& game = static_cast<Base&>(*self);
      if (guard == Guard::Play && !game.playing()) return;
      call(game, rule, e);
    });
  }

  void bindScene() final;

  std::vector<Part*> parts_;
  int listenerSeq_ = 0;
};

// Micro-game N: class `gameN`, scene assets/art/games/gameN.svg, training picture
// `gameN_picture`.
template <int N>
class Game : public Base {
 public:
  static constexpr int number = N;
  Game() : Base(N) {}
};

// The micro-games this build registered, in number order.
std::vector<int> registeredGames();
// The library class of micro-game N's training picture.
std::string pictureClass(int n);
// "gameN: path" for every part or library class some micro-game looked for and did not
// find, in the order they were first missed.
const std::vector<std::string>& missingParts();

namespace detail {
void registerGame(int n, std::function<ViewPtr()> make);
}

// Registers a micro-game class in the library under "gameN":
// `kit::Register<game3> registered;`
template <class G>
struct Register {
  Register() {
    detail::registerGame(G::number, [] {
      auto g = std::make_shared<G>();
      g->init();
      return std::static_pointer_cast<View>(g);
    });
  }
};

}  // namespace oz::games::kit
