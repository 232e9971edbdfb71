// The tick on which a menu screen is built (its artwork, the training menu's fifty cards)
// and the frame that first draws it: what the transition's covered frame hides.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render.h"
#include "engine/stage.h"
#include "host/mainstage.h"

namespace {

struct NullCompositor : oz::Compositor {
  void begin(int, int, oz::Rgba) override {}
  void drawRaster(const oz::Raster&, const oz::Matrix&, double, double, double, double) override {}
  void end() override {}
};

const char* const kScreens[] = {"langue", "intro", "select", "high", "credits"};

void BM_EnterScreen(benchmark::State& state) {
  std::string label = kScreens[state.range(0)];
  auto stage = oz::Stage::make();
  oz::host::HostConfig cfg;
  cfg.platformText = "AND";
  auto host = oz::host::MainStage::create(cfg);
  host->setLoadingStep(1000);
  stage->addChild(host);
  host->start();
  for (int i = 0; i < 5; ++i) stage->runTick();
  oz::Renderer renderer;
  NullCompositor out;
  int made = 0;
  for (auto _ : state) {
    host->gotoScreen(label);  // built anew each time
    stage->runTick();
    renderer.render(*stage, out, oz::Matrix{}, 960, 640);
    made = renderer.stats().rasterised;
  }
  state.SetLabel(label);
  state.counters["rasterised"] = made;
}
BENCHMARK(BM_EnterScreen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
