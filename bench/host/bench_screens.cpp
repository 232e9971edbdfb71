// The frame on which a new micro-game appears: its scene, instruction panel and pieces
// are new views, drawn for the first time (the window's renderer keeps its pictures).
#include <benchmark/benchmark.h>

#include "engine/render.h"
#include "engine/stage.h"
#include "host/container.h"
#include "host/mainstage.h"

namespace {

struct NullCompositor : oz::Compositor {
  void begin(int, int, oz::Rgba) override {}
  void drawRaster(const oz::Raster&, const oz::Matrix&, double, double, double, double) override {}
  void end() override {}
};

void BM_FrameOfANewMicroGame(benchmark::State& state) {
  auto stage = oz::Stage::make();
  oz::host::HostConfig cfg;
  cfg.platformText = "AND";
  cfg.trainGame = static_cast<int>(state.range(0));
  auto host = oz::host::MainStage::create(cfg);
  host->setLoadingStep(1000);
  stage->addChild(host);
  host->start();
  for (int i = 0; i < 5; ++i) stage->runTick();
  oz::Renderer renderer;
  NullCompositor out;
  renderer.render(*stage, out, oz::Matrix{}, 960, 640);
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host->clipGames->gotoAndStop("reset");  // the same micro-game again, anew
    stage->runTick();
    state.ResumeTiming();
    renderer.render(*stage, out, oz::Matrix{}, 960, 640);
    made = renderer.stats().rasterised;
  }
  state.counters["rasterised"] = made;
}
BENCHMARK(BM_FrameOfANewMicroGame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
