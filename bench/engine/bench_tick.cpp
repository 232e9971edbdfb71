// The cost of one tick of game logic (input, timers, tweens, timelines, tick handlers).
#include <benchmark/benchmark.h>

#include "engine/stage.h"
#include "engine/timer.h"

namespace {

std::string named(const char* prefix, int n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

// 2,000 views in a tree of 40 groups of 50: a quarter play a 24-frame timeline with a
// hook, a tenth have a tick handler, a tenth are tweening, a few own timers.
void BM_TickWith2000Views(benchmark::State& state) {
  auto stage = oz::Stage::make();
  int work = 0;
  for (int g = 0; g < 40; ++g) {
    auto group = oz::View::create(named("g", g));
    stage->addChild(group);
    for (int i = 0; i < 50; ++i) {
      auto v = oz::View::create(named("v", i));
      v->graphics.fillRect(0, 0, 10, 10, oz::Rgba::hex(0xff6f61));
      group->addChild(v);
      int n = g * 50 + i;
      if (n % 4 == 0) {
        v->setTotalFrames(24);
        v->setFrameHook(12, [&work] { ++work; });
        v->play();
      }
      if (n % 10 == 0) v->addTickHandler("move", [raw = v.get()] { raw->x += 1; });
      if (n % 100 == 0) v->createTimer(100, [&work](oz::Timer&) { ++work; })->start();
    }
  }
  int i = 0;
  for (auto _ : state) {
    // Keep about 200 tweens running: restart them every 30 ticks.
    if (i++ % 30 == 0) {
      for (auto& group : stage->children())
        for (size_t k = 0; k < group->numChildren(); k += 10) {
          oz::TweenParams p;
          p.props = {{"y", (i % 60) ? 100.0 : 0.0}, {"alpha", 0.5}};
          p.time = 1;
          p.transition = "easeOutBounce";
          stage->addTween(group->childAt(k), p);
        }
    }
    stage->runTick();
  }
  benchmark::DoNotOptimize(work);
  state.counters["views"] = 2000;
}
BENCHMARK(BM_TickWith2000Views)->Unit(benchmark::kMicrosecond);

}  // namespace
