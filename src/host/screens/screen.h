#pragma once
// A screen of MainStage's timeline: its label, its artwork and the steps it runs when
// it is entered. One class a screen; `screenTable()` lists them all.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/view.h"

namespace oz::host {

class MainStage;

class Screen {
 public:
  explicit Screen(MainStage& main) : main(main) {}
  virtual ~Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The screen's frame was entered (the objects of the screen before it are gone).
  virtual void enter() {}

 protected:
  // The screen's object at a dotted path of instance names, or null.
  ViewPtr child(std::string_view path) const;
  // Makes the object a button (the game's button behaviour) whose action runs only while
  // the screen is not on its way out; returns it, or null when the screen has none.
  ViewPtr button(std::string_view path, std::function<void()> action);
  ViewPtr button(const ViewPtr& clip, std::function<void()> action);
  void setText(std::string_view path, const std::string& text) const;
  // Tweens the properties of `v` (time and delay in seconds, Penner's curve by name).
  void tween(const ViewPtr& v, std::map<std::string, double> props, double time,
             const std::string& curve, double delay = 0, std::function<void()> done = nullptr);
  // Slides `v` from `offset` units off its place (along x or y) back to it.
  void slideIn(const ViewPtr& v, double dx, double dy, double time, double delay,
               const std::string& curve);
  // The menu rock slides back in when the game screen was left.
  void rockBack();

  MainStage& main;
};

struct ScreenInfo {
  int frame;  // MainStage's frame of the screen
  const char* label;
  const char* art;  // assets/art file shown on that screen, or null
  std::unique_ptr<Screen> (*make)(MainStage&);
};

// Every screen, in the order of MainStage's frames.
const std::vector<ScreenInfo>& screenTable();

// The makers of the screens, one file each.
std::unique_ptr<Screen> makeLoadingScreen(MainStage&);
std::unique_ptr<Screen> makeConnectionScreen(MainStage&);
std::unique_ptr<Screen> makeFonctionsScreen(MainStage&);
std::unique_ptr<Screen> makeLangueScreen(MainStage&);
std::unique_ptr<Screen> makePseudoScreen(MainStage&);
std::unique_ptr<Screen> makeIntroScreen(MainStage&);
std::unique_ptr<Screen> makeSelectScreen(MainStage&);
std::unique_ptr<Screen> makeGameScreen(MainStage&);
std::unique_ptr<Screen> makeAdvertBreakScreen(MainStage&);
std::unique_ptr<Screen> makeGameoverScreen(MainStage&);
std::unique_ptr<Screen> makeFinishScreen(MainStage&);
std::unique_ptr<Screen> makeHighScreen(MainStage&);
std::unique_ptr<Screen> makeCreditsScreen(MainStage&);
std::unique_ptr<Screen> makeResetHSScreen(MainStage&);

}  // namespace oz::host
