#pragma once
// A screen of MainStage's timeline: its label, its artwork and the steps it runs when
// it is entered. One class a screen; `screenTable()` lists them all.
#include <memory>
#include <string>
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
  MainStage& main;
};

struct ScreenInfo {
  int frame;        // MainStage's frame of the screen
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
std::unique_ptr<Screen> makeGameScreen(MainStage&);
std::unique_ptr<Screen> makeSelectScreen(MainStage&);
std::unique_ptr<Screen> makeAdvertBreakScreen(MainStage&);
std::unique_ptr<Screen> makeGameoverScreen(MainStage&);
std::unique_ptr<Screen> makeFinishScreen(MainStage&);

}  // namespace oz::host
