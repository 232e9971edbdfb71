// Headless autoplayed play, drawing off: ticks a second over a run through the
// micro-games, and the wall time of one micro-game from its appearance (help panel,
// ready animation, play, overlay) until the next one appears.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "autoplay/autoplay.h"
#include "engine/platform.h"
#include "engine/stage.h"
#include "host/assets.h"
#include "host/mainstage.h"
#include "host/microgame.h"
#include "platform/session.h"
#include "tools/bouton.h"

namespace {

struct Silent : oz::AudioDevice {
  int playSound(const std::string&, double) override { return 0; }
  void setChannelVolume(int, double) override {}
  bool playMusic(const std::string&, int, double) override { return true; }
  void setMusicVolume(double) override {}
  void stopMusic() override {}
};

// The game as the command line builds it, with the autoplay at the tick pump.
struct Autoplayed {
  Silent audio;
  std::shared_ptr<oz::Stage> stage = oz::Stage::make();
  std::shared_ptr<oz::host::MainStage> host;
  std::unique_ptr<oz::autoplay::Autoplay> bot;
  oz::platform::Session session{*stage};
  std::chrono::steady_clock::duration inAutoplay{};  // spent deciding the input

  Autoplayed(double skill, uint64_t seed, int train = 0, int level = 1) {
    stage->random().reseed(seed);
    oz::tools::install();
    oz::host::HostConfig cfg;
    cfg.assetDir = oz::host::assetDir();
    cfg.audio = &audio;
    cfg.trainGame = train;
    cfg.trainLevel = level;
    host = oz::host::MainStage::create(cfg);
    stage->addChild(host);
    host->start();
    bot = std::make_unique<oz::autoplay::Autoplay>(*host, skill, seed);
    session.feed([this](int64_t tick, std::vector<oz::InputEvent>& out) {
      auto t0 = std::chrono::steady_clock::now();
      bot->step(tick, out);
      inAutoplay += std::chrono::steady_clock::now() - t0;
    });
    // Past the loading screen, whose art is read a few files a tick.
    for (int i = 0; i < 2000 && host->screenLabel() != "game"; ++i) session.runTick();
  }
};

void BM_AutoplayedTicks(benchmark::State& state) {
  Autoplayed app(state.range(0) / 100.0, 7);
  int startGames = app.bot->games();
  for (auto _ : state) app.session.runTick();
  state.SetItemsProcessed(state.iterations());
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["micro-games"] = app.bot->games() - startGames;
}
// Skill in hundredths: playing to win, and half the time.
BENCHMARK(BM_AutoplayedTicks)->Arg(100)->Arg(50)->MinTime(3);

// One micro-game in training, from its appearance to the next one's.
void BM_AutoplayedMicroGame(benchmark::State& state) {
  Autoplayed app(1, 7, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int64_t ticks = 0;
  app.inAutoplay = {};
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int before = app.bot->games();
    while (app.bot->games() == before) {
      app.session.runTick();
      ++ticks;
    }
  }
  state.counters["ticks"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
  // The autoplay's own part of the wall time (the rest is the game's ticks).
  state.counters["autoplay%"] =
      100.0 * std::chrono::duration<double>(app.inAutoplay).count() /
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
BENCHMARK(BM_AutoplayedMicroGame)
    ->ArgsProduct({{1, 2, 3, 4, 5, 7, 23, 30, 31}, {1, 50}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
