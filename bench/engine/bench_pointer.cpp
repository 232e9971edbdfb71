// What the pointer costs a tick: a real scene on the stage, ticked with no input and with
// one pointer move a tick sweeping the whole stage (hit tests, roll-over and roll-out).
// The aim: a move every tick costs at most a quarter more than no input. Compare the two
// rows of a scene (move:0 and move:1); BM_SceneHitTest gives the hit test alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/library.h"
#include "engine/stage.h"
#include "engine/svg.h"
#include "engine/text.h"

namespace oz {
namespace {

const std::string kArt = std::string(OZ_ASSET_DIR) + "/art/";
const char* const kScenes[] = {"games/game1.svg", "games/game3.svg", "showcase.svg"};

// The pictures of art/lib under their file names, as the game registers them, so the
// scenes' library views are the real ones.
void registerArtLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  loadBundledFonts(OZ_ASSET_DIR "/fonts");
  std::error_code ec;
  for (std::filesystem::directory_iterator it(kArt + "lib", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() != ".svg") continue;
    std::string path = it->path().string();
    Library::instance().add(it->path().stem().string(), [path]() -> ViewPtr {
      svg::Document doc = svg::Document::cachedFile(path);
      ViewPtr v = doc ? doc.build() : nullptr;
      if (v) v->x = v->y = 0;
      return v;
    });
  }
}

// A pointer path that crosses the stage in every direction and never repeats exactly.
Point sweep(int64_t i) {
  return {480 + 470 * std::sin(i * 0.0131), 320 + 310 * std::sin(i * 0.0217 + 1)};
}

size_t countViews(const View& v) {
  size_t n = 1;
  for (auto& c : v.children()) n += countViews(*c);
  return n;
}

// The scene of kScenes[index] on a stage of its own; null (and the benchmark skipped) when
// it does not load.
ViewPtr onStage(benchmark::State& state, const std::shared_ptr<Stage>& stage, int index) {
  registerArtLibrary();
  svg::SvgError err;
  ViewPtr scene = svg::loadSvgFile(kArt + kScenes[index], &err);
  if (!scene) {
    state.SkipWithError(err.toString().c_str());
    return nullptr;
  }
  stage->addChild(scene);
  return scene;
}

// Arguments: the scene (index into kScenes) and whether the pointer moves every tick.
void BM_SceneTick(benchmark::State& state) {
  const char* file = kScenes[state.range(0)];
  bool moving = state.range(1) != 0;
  state.SetLabel(std::string(file) + (moving ? ", pointer move every tick" : ", no input"));
  auto stage = Stage::make();
  ViewPtr scene = onStage(state, stage, static_cast<int>(state.range(0)));
  if (!scene) return;
  // Roll-over and roll-out reach listeners, as buttons have them.
  int rolls = 0;
  for (auto& c : scene->children()) {
    c->addListener(EventType::RollOver, "bench", [&rolls](Event&) { ++rolls; });
    c->addListener(EventType::RollOut, "bench", [&rolls](Event&) { ++rolls; });
  }
  stage->runTick();  // frame-1 hooks and state children
  int64_t i = 0;
  for (auto _ : state) {
    if (moving) {
      Point p = sweep(i++);
      stage->postInput(InputEvent(InputEvent::Move, p.x, p.y));
    }
    stage->runTick();
  }
  benchmark::DoNotOptimize(rolls);
  state.counters["views"] = static_cast<double>(countViews(*scene));
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneTick)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"scene", "move"})
    ->Unit(benchmark::kMicrosecond);

// The view under the pointer, alone.
void BM_SceneHitTest(benchmark::State& state) {
  state.SetLabel(kScenes[state.range(0)]);
  auto stage = Stage::make();
  if (!onStage(state, stage, static_cast<int>(state.range(0)))) return;
  stage->runTick();
  int64_t i = 0, hits = 0;
  for (auto _ : state)
    if (stage->hitTarget(sweep(i++))) ++hits;
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_SceneHitTest)->DenseRange(0, 2)->ArgName("scene")->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace oz
