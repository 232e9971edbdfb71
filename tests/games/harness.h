#pragma once
// Runs a micro-game inside the real MainStage, headless on the tick clock, on its real
// artwork and the real life-cycle pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/platform.h"
#include "engine/stage.h"
#include "engine/svg.h"
#include "host/assets.h"
#include "host/mainstage.h"
#include "host/microgame.h"

namespace oz::games::testing {

// Records the sound effects played.
class FakeAudio : public AudioDevice {
 public:
  std::vector<std::string> sounds;
  int playSound(const std::string& name, double) override {
    sounds.push_back(name);
    return 0;
  }
  void setChannelVolume(int, double) override {}
  bool playMusic(const std::string&, int, double) override { return true; }
  void setMusicVolume(double) override {}
  void stopMusic() override {}
  long count(const std::string& name) const {
    return std::count(sounds.begin(), sounds.end(), name);
  }
};

// The game's real scene, built over the library views.
inline ViewPtr realScene(int number) {
  std::string dir = host::assetDir();
  host::registerArt(dir);
  return svg::loadSvgFile(dir + "/art/games/game" + std::to_string(number) + ".svg");
}

// The host fields a micro-game reads at set-up.
struct Setting {
  int level = 1;
  std::string Mode = "challenge";
  int levelTrain = 1;
  std::string OS = "WEB";
};

class GameTest : public ::testing::Test {
 protected:
  std::shared_ptr<Stage> stage = Stage::make();
  FakeAudio audio;
  std::shared_ptr<host::MainStage> host;

  void SetUp() override {
    host::HostConfig config;
    config.assetDir = host::assetDir();
    config.audio = &audio;
    host::registerArt(config.assetDir);
    host = host::MainStage::create(config);
    stage->addChild(host);
    host->timeFinish = 700;
    host->dispTuto = false;  // straight from the panel to the ready animation
  }

  // Creates micro-game `number` by its class name and puts it on the display: its
  // instruction panel leaves and the ready animation starts at once.
  template <class G>
  std::shared_ptr<G> make(int number, const Setting& s) {
    host->level = s.level;
    host->Mode = s.Mode;
    host->levelTrain = s.levelTrain;
    host->OS = s.OS;
    host->GameTyp = number;
    host->score = 0;
    host->level_score = 0;
    auto g =
        std::dynamic_pointer_cast<G>(Library::instance().create("game" + std::to_string(number)));
    if (g) host->addChild(g);
    return g;
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) stage->runTick();
  }
  // Ticks through the ready animation until play is on.
  void waitForPlay(const host::MicroGame& g) {
    for (int i = 0; i < 120 && !g.game_play; ++i) tick();
    ASSERT_TRUE(g.game_play) << "play never started";
  }
  void input(InputEvent::Kind kind, double x, double y) { stage->postInput({kind, x, y}); }
  // A press and a release at one point, applied in the next tick.
  void click(double x, double y) {
    input(InputEvent::Down, x, y);
    input(InputEvent::Up, x, y);
    tick();
  }
};

}  // namespace oz::games::testing
