// Frame cost of the display list: a busy scene (200 outlined shapes with linear and radial
// gradients, 10 outlined text fields) drawn cold, steady and animated.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/canvas.h"
#include "engine/render.h"
#include "engine/text.h"

namespace oz {
namespace {

const uint32_t kPalette[] = {0xff6f61, 0xff9f1c, 0xffd23f, 0x8ae234, 0x3aa655,
                             0xc77dff, 0x9b5de5, 0xf15bb5, 0x4fd1e8, 0xf6d79b};

Rgba darker(uint32_t rgb) {
  Rgba c = Rgba::hex(rgb);
  return {c.r * 0.85, c.g * 0.85, c.b * 0.85, 1};
}

struct Scene {
  ViewPtr root;
  std::vector<ViewPtr> pieces;
};

Scene busyScene() {
  loadBundledFonts(OZ_ASSET_DIR "/fonts");
  std::mt19937 rng(7);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  Scene s;
  s.root = View::create("root");
  auto sea = View::create("sea");
  Shape bg;
  bg.path.rect(0, 0, 960, 640);
  bg.fill.kind = PaintKind::Linear;
  bg.fill.x2 = 0, bg.fill.y2 = 640;
  bg.fill.stops = {{0, Rgba::hex(0x4fd1e8)}, {1, Rgba::hex(0x0b4f7c)}};
  sea->graphics.add(bg);
  s.root->addChild(sea);
  for (int i = 0; i < 200; ++i) {
    auto v = View::create();
    uint32_t col = kPalette[i % 10];
    double w = uni(40, 110), h = uni(40, 110);
    Shape sh;
    switch (i % 3) {
      case 0:
        sh.path.ellipse(0, 0, w / 2, h / 2);
        break;
      case 1:
        sh.path.roundRect(-w / 2, -h / 2, w, h, 14, 14);
        break;
      default:
        sh.path.moveTo(-w / 2, h / 2)
            .cubicTo(-w / 2, -h / 2, w / 2, -h / 2, w / 2, h / 2)
            .quadTo(0, h / 4, -w / 2, h / 2)
            .close();
    }
    if (i % 2) {
      sh.fill.kind = PaintKind::Radial;
      sh.fill.cx = sh.fill.fx = -w / 6, sh.fill.cy = sh.fill.fy = -h / 6;
      sh.fill.r = std::max(w, h) / 1.5;
    } else {
      sh.fill.kind = PaintKind::Linear;
      sh.fill.x1 = -w / 2, sh.fill.y1 = -h / 2, sh.fill.x2 = w / 2, sh.fill.y2 = h / 2;
    }
    sh.fill.stops = {{0, Rgba::hex(col)}, {1, darker(col)}};
    sh.stroke.paint = Paint::solid(Rgba::hex(0x1d2b53));
    sh.stroke.width = uni(3, 4);
    sh.stroke.join = LineJoin::Round;
    v->graphics.add(sh);
    Shape shine;
    shine.path.ellipse(-w / 6, -h / 6, w / 6, h / 8);
    shine.fill = Paint::solid(Rgba::hex(0xffffff, 0.35));
    v->graphics.add(shine);
    v->x = uni(40, 920), v->y = uni(40, 600);
    v->rotation = i % 4 == 0 ? uni(-30, 30) : 0;
    s.root->addChild(v);
    s.pieces.push_back(v);
  }
  for (int i = 0; i < 10; ++i) {
    auto t = TextField::create();
    TextFormat f;
    f.size = 44;
    f.align = TextAlign::Center;
    f.outlineWidth = 3;
    t->setFormat(f);
    t->setBox(600, 60);
    t->setText(i % 2 ? "Touche les bulles !" : "Ready? 準備好了嗎");
    t->x = 180, t->y = 20 + i * 60;
    s.root->addChild(t);
  }
  return s;
}

Matrix toDevice(int w) {
  double k = w / 960.0;
  return Matrix::scale(k, k);
}

// Takes the draws and does nothing: the CPU side of a frame.
struct NullCompositor : Compositor {
  int64_t draws = 0;
  void begin(int, int, Rgba) override {}
  void drawRaster(const Raster&, const Matrix&, double, double, double, double) override {
    ++draws;
  }
  void end() override {}
};

void counters(benchmark::State& st, const RenderStats& s) {
  st.counters["views"] = s.views;
  st.counters["draws"] = s.draws;
  st.counters["rasterised"] = s.rasterised;
}

// (a) A screenshot from nothing: every picture made, then composed.
void BM_RenderColdFrame(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  RenderStats last;
  for (auto _ : st) {
    Renderer r;
    CairoCompositor out;
    r.render(*s.root, out, toDevice(w), w, h);
    benchmark::DoNotOptimize(out.image());
    last = r.stats();
  }
  counters(st, last);
}
BENCHMARK(BM_RenderColdFrame)->Arg(960)->Arg(1920)->Unit(benchmark::kMillisecond);

// (b) A steady frame: traversal and draw submission only.
void BM_RenderSteadyCpu(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  Renderer r;
  NullCompositor out;
  r.render(*s.root, out, toDevice(w), w, h);
  for (auto _ : st) r.render(*s.root, out, toDevice(w), w, h);
  counters(st, r.stats());
}
BENCHMARK(BM_RenderSteadyCpu)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);

// (b') Everything moves and turns every frame: still no picture is remade.
void BM_RenderAnimatedCpu(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  Renderer r;
  NullCompositor out;
  r.render(*s.root, out, toDevice(w), w, h);
  int64_t rasterised = 0, frames = 0;
  for (auto _ : st) {
    for (auto& v : s.pieces) v->x += 0.5, v->rotation += 1;
    r.render(*s.root, out, toDevice(w), w, h);
    rasterised += r.stats().rasterised;
    ++frames;
  }
  counters(st, r.stats());
  st.counters["rasterised"] = frames ? double(rasterised) / frames : 0;
}
BENCHMARK(BM_RenderAnimatedCpu)->Arg(960)->Unit(benchmark::kMicrosecond);

// (c) A steady frame composed with Cairo (screenshots, headless).
void BM_RenderSteadyCairoCompose(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  Renderer r;
  CairoCompositor out;
  r.render(*s.root, out, toDevice(w), w, h);
  for (auto _ : st) r.render(*s.root, out, toDevice(w), w, h);
  counters(st, r.stats());
}
BENCHMARK(BM_RenderSteadyCairoCompose)->Arg(960)->Arg(1920)->Unit(benchmark::kMillisecond);

// For comparison: drawing every shape and text with Cairo every frame, no cache.
void BM_RenderRawCairoRedraw(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  Raster img(w, h);
  for (auto _ : st) {
    CairoCanvas cv(img);
    for (auto& v : s.root->children()) {
      cv.setTransform(toDevice(w) * v->localMatrix());
      cv.drawGraphics(v->graphics);
      if (auto* t = dynamic_cast<TextField*>(v.get())) cv.drawText(*t);
    }
  }
}
BENCHMARK(BM_RenderRawCairoRedraw)->Arg(960)->Arg(1920)->Unit(benchmark::kMillisecond);

// ---- The window's renderer: drawing ahead ----

// A micro-game's first frame: its scene appears behind closed curtains (an opaque cover),
// or (hidden = 0) in the open, when every picture must be made at once by the workers
// and the game thread together. Wall time of the frame.
void BM_RenderFirstFrameAhead(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  auto cover = View::create();
  cover->graphics.fillRect(0, 0, 960, 640, Rgba::hex(0x9b5de5));
  cover->visible = st.range(1) != 0;
  s.root->addChild(cover);
  RenderStats last;
  for (auto _ : st) {
    st.PauseTiming();
    auto r = std::make_unique<Renderer>();
    r->setRasteriseAhead(true);
    NullCompositor out;
    st.ResumeTiming();
    r->render(*s.root, out, toDevice(w), w, h);
    last = r->stats();
    st.PauseTiming();
    r.reset();  // waits for the workers
    st.ResumeTiming();
  }
  counters(st, last);
  st.counters["hidden"] = last.hidden;
}
BENCHMARK(BM_RenderFirstFrameAhead)
    ->ArgsProduct({{960, 1920}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The frame that opens the curtains, once the workers have made the hidden pictures:
// nothing is left to draw but what was not ready (the texts, two a frame while hidden).
void BM_RenderRevealAfterAhead(benchmark::State& st) {
  Scene s = busyScene();
  int w = static_cast<int>(st.range(0)), h = w * 2 / 3;
  auto cover = View::create();
  cover->graphics.fillRect(0, 0, 960, 640, Rgba::hex(0x9b5de5));
  s.root->addChild(cover);
  RenderStats last;
  for (auto _ : st) {
    st.PauseTiming();
    auto r = std::make_unique<Renderer>();
    r->setRasteriseAhead(true);
    NullCompositor out;
    cover->visible = true;
    int taken = 0;
    for (int i = 0; i < 5000 && taken < 201; ++i) {  // the scene's 201 shapes
      r->render(*s.root, out, toDevice(w), w, h);
      taken += r->stats().ahead;
      if (taken < 201) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (int i = 0; i < 6; ++i) r->render(*s.root, out, toDevice(w), w, h);  // the texts
    cover->visible = false;
    st.ResumeTiming();
    r->render(*s.root, out, toDevice(w), w, h);
    last = r->stats();
  }
  counters(st, last);
}
BENCHMARK(BM_RenderRevealAfterAhead)
    ->Arg(960)
    ->Arg(1920)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Thirty pieces popping in: scale 0.3 to 1 over 15 frames, then resting. Game-thread
// CPU a frame, and pictures made on it, without (0) and with (1) drawing ahead.
void BM_RenderScaleTween(benchmark::State& st) {
  Scene s = busyScene();
  int w = 1920, h = 1280;
  std::vector<ViewPtr> pops(s.pieces.begin(), s.pieces.begin() + 30);
  int64_t frames = 0, rasterised = 0;
  for (auto _ : st) {
    st.PauseTiming();
    auto r = std::make_unique<Renderer>();
    r->setRasteriseAhead(st.range(0) != 0);
    NullCompositor out;
    for (auto& v : pops) v->scaleX = v->scaleY = 0.3;
    r->render(*s.root, out, toDevice(w), w, h);
    st.ResumeTiming();
    for (int f = 1; f <= 15; ++f) {
      for (auto& v : pops) v->scaleX = v->scaleY = 0.3 + 0.7 * f / 15;
      r->render(*s.root, out, toDevice(w), w, h);
      rasterised += r->stats().rasterised;
      ++frames;
    }
    st.PauseTiming();
    r.reset();
    st.ResumeTiming();
  }
  st.counters["rasterised"] = frames ? double(rasterised) / frames : 0;
  st.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderScaleTween)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oz
