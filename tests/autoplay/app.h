#pragma once
// The whole game in-process, headless on the tick clock, as the command line builds it,
// with the autoplay feeding the tick pump.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "engine/stage.h"
#include "games/harness.h"
#include "host/assets.h"
#include "host/mainstage.h"
#include "host/microgame.h"
#include "platform/session.h"
#include "tools/bouton.h"

namespace oz::autoplay::testing {

struct TimedEvent {
  int64_t tick;
  InputEvent event;
};

class App {
 public:
  // `train` > 0 starts in training on that micro-game at `level`.
  App(double skill, uint64_t seed, int train = 0, int level = 1) {
    stage->random().reseed(seed);
    tools::install();
    host::HostConfig config;
    config.assetDir = host::assetDir();
    config.audio = &audio;
    config.trainGame = train;
    config.trainLevel = level;
    host = host::MainStage::create(config);
    stage->addChild(host);
    host->start();
    bot = std::make_unique<Autoplay>(*host, skill, seed);
    session.feed([this](int64_t tick, std::vector<InputEvent>& out) {
      Random before = stage->random();
      bot->step(tick, out);
      Random after = stage->random();
      if (before.next() != after.next()) ++gameDrawsTaken;
      for (auto& e : out) input.push_back({tick, e});
    });
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) session.runTick();
  }

  // Runs until the first micro-game reaches its result: true when it was won.
  std::optional<bool> firstResult(int maxTicks = 3000) {
    for (int i = 0; i < maxTicks; ++i) {
      tick();
      if (host::MicroGame* g = host->gameOnShow()) {
        std::string state = g->currentLabel();
        if (state == "ok") return true;
        if (state == "lose") return false;
      }
    }
    return std::nullopt;
  }

  games::testing::FakeAudio audio;  // before the stage, which may play to the end
  std::shared_ptr<Stage> stage = Stage::make();
  std::shared_ptr<host::MainStage> host;
  std::unique_ptr<Autoplay> bot;
  platform::Session session{*stage};
  std::vector<TimedEvent> input;  // everything the autoplay fed, by tick
  int gameDrawsTaken = 0;         // ticks in which the autoplay drew from the game's generator
};

}  // namespace oz::autoplay::testing
