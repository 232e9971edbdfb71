// The GPU compositor, run on SDL's software renderer into a plain surface: placement by
// matrix, colour and alpha multipliers, clipping, and the texture cache.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/sdl_compositor.h"

using namespace oz;
using namespace oz::platform;

namespace {

void paint(Raster& r, double red, double green, double blue, double alpha) {
  cairo_t* cr = cairo_create(r.surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, red, green, blue, alpha);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(r.surface());
  r.touch();
}

struct SdlCompositorTest : ::testing::Test {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // 0xRRGGBB of a pixel of the target.
  uint32_t at(int x, int y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<uint32_t*>(row)[x] & 0xffffff;
  }
  static bool near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)) > 3) return false;
    return true;
  }
};

}  // namespace

TEST_F(SdlCompositorTest, DrawsThroughTheMatrixWithColourAndAlpha) {
  SdlCompositor c(renderer);
  Raster red(8, 8);
  paint(red, 1, 0, 0, 0.5);  // half-transparent red, premultiplied in the raster
  Raster white(4, 4);
  paint(white, 1, 1, 1, 1);

  c.begin(64, 64, Rgba::hex(0x000000));
  c.drawRaster(red, Matrix::translate(10, 10) * Matrix::scale(2, 2), 1, 1, 1, 1);  // 10..26
  c.drawRaster(white, Matrix::translate(40, 40), 0.5, 1, 0, 1);  // magenta at half
  c.end();

  EXPECT_TRUE(near(at(12, 12), 0x800000)) << std::hex << at(12, 12);
  EXPECT_TRUE(near(at(24, 24), 0x800000)) << std::hex << at(24, 24);
  EXPECT_EQ(at(8, 8), 0x000000u);
  EXPECT_EQ(at(28, 28), 0x000000u);
  EXPECT_TRUE(near(at(41, 41), 0x800080)) << std::hex << at(41, 41);
}

TEST_F(SdlCompositorTest, ClipKeepsTheBarsClear) {
  SdlCompositor c(renderer);
  Raster white(64, 64);
  paint(white, 1, 1, 1, 1);
  c.setClip(SDL_Rect{0, 0, 32, 64});
  c.begin(64, 64, Rgba::hex(0x000000));
  c.drawRaster(white, Matrix{}, 1, 1, 1, 1);
  c.end();
  EXPECT_EQ(at(10, 10), 0xffffffu);
  EXPECT_EQ(at(40, 10), 0x000000u);
}

TEST_F(SdlCompositorTest, TexturesAreKeptUntilThePicturesChangeOrAreForgotten) {
  SdlCompositor c(renderer);
  Raster r(16, 16);
  paint(r, 0, 0, 1, 1);
  auto frame = [&] {
    c.begin(64, 64, Rgba::hex(0x000000));
    c.drawRaster(r, Matrix{}, 1, 1, 1, 1);
    c.end();
  };
  frame();
  EXPECT_EQ(c.uploadsLastFrame(), 1);
  EXPECT_EQ(at(5, 5), 0x0000ffu);
  frame();
  EXPECT_EQ(c.uploadsLastFrame(), 0);  // same version: the texture is reused
  paint(r, 0, 1, 0, 1);
  frame();
  EXPECT_EQ(c.uploadsLastFrame(), 1);
  EXPECT_EQ(at(5, 5), 0x00ff00u);
  EXPECT_EQ(c.textureCount(), 1u);
  c.forget(r.id());
  EXPECT_EQ(c.textureCount(), 0u);
}

// A frame that draws what the last one drew is not sent again; any change to a draw, or
// the window asking for its picture, sends it.
TEST_F(SdlCompositorTest, ComposesOnlyWhenTheFrameChanges) {
  SdlCompositor c(renderer);
  Raster a(16, 16), b(16, 16);
  paint(a, 0, 0, 1, 1);
  paint(b, 1, 0, 0, 1);
  struct Step {
    const char* what;
    std::function<void()> before;
    double x, alpha;
    bool composed;
  };
  Step steps[] = {
      {"first frame", [] {}, 0, 1, true},
      {"the same again", [] {}, 0, 1, false},
      {"moved", [] {}, 4, 1, true},
      {"faded", [] {}, 4, 0.5, true},
      {"at rest", [] {}, 4, 0.5, false},
      {"new pixels", [&] { paint(b, 0, 1, 0, 1); }, 4, 0.5, true},
      {"exposed", [&] { c.invalidate(); }, 4, 0.5, true},
      {"at rest again", [] {}, 4, 0.5, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.before();
    c.begin(64, 64, Rgba::hex(0x000000));
    c.drawRaster(a, Matrix{}, 1, 1, 1, 1);
    c.drawRaster(b, Matrix::translate(s.x, 20), s.alpha, 1, 1, 1);
    c.end();
    EXPECT_EQ(c.composed(), s.composed);
  }
  EXPECT_EQ(at(6, 22), 0x008000u);  // the last frame sent is on the target

  // A picture forgotten in the middle of a frame that drew it is still drawn.
  c.begin(64, 64, Rgba::hex(0x000000));
  c.drawRaster(a, Matrix::translate(30, 30), 1, 1, 1, 1);
  c.forget(a.id());
  c.end();
  EXPECT_TRUE(c.composed());
  EXPECT_EQ(at(35, 35), 0x0000ffu);
}

// The premultiplied blend needs a GPU renderer; SDL's offscreen video driver gives one
// (OpenGL over EGL) on machines that have it, else the test is skipped. It runs in a
// child process that ends with _exit: the GL driver's own allocations are not ours to
// leak-check.
namespace {

struct GpuFrame {
  int skipped = 0;
  char why[256] = {};
  int premultiplied = 0;
  uint32_t px[64 * 64] = {};
};

void drawGpuFrame(GpuFrame& out) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_Window* w = nullptr;
  SDL_Renderer* r = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    w = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  if (w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
  if (!r) {
    out.skipped = 1;
    std::snprintf(out.why, sizeof out.why, "no accelerated renderer: %s", SDL_GetError());
    return;
  }
  SdlCompositor c(r);
  Raster red(16, 16);
  paint(red, 1, 0, 0, 0.5);
  Raster white(16, 16);
  paint(white, 1, 1, 1, 1);
  c.begin(64, 64, Rgba::hex(0x000000));
  c.drawRaster(white, Matrix::translate(32, 0), 1, 1, 1, 1);
  c.drawRaster(red, Matrix::translate(0, 0), 1, 1, 1, 1);       // over black
  c.drawRaster(red, Matrix::translate(32, 0), 1, 1, 1, 1);      // over white
  c.drawRaster(white, Matrix::translate(0, 32), 0.5, 1, 0, 1);  // half magenta
  c.end();
  out.premultiplied = c.premultiplied();
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.px, 64 * 4);
}

}  // namespace

TEST(SdlCompositorGpu, BlendsPremultipliedColour) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    auto* f = new GpuFrame;
    drawGpuFrame(*f);
    const char* p = reinterpret_cast<const char*>(f);
    for (size_t done = 0; done < sizeof *f;) {
      ssize_t n = write(fds[1], p + done, sizeof *f - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  auto f = std::make_unique<GpuFrame>();
  char* p = reinterpret_cast<char*>(f.get());
  size_t got = 0;
  while (got < sizeof *f) {
    ssize_t n = read(fds[0], p + got, sizeof *f - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(got, sizeof *f) << "the drawing process died";
  if (f->skipped) GTEST_SKIP() << f->why;

  auto at = [&](int x, int y) { return f->px[y * 64 + x] & 0xffffff; };
  auto near = [](uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)) > 3) return false;
    return true;
  };
  EXPECT_TRUE(f->premultiplied);
  EXPECT_TRUE(near(at(8, 8), 0x800000)) << std::hex << at(8, 8);
  EXPECT_TRUE(near(at(40, 8), 0xff8080)) << std::hex << at(40, 8);
  EXPECT_TRUE(near(at(8, 40), 0x800080)) << std::hex << at(8, 40);
  EXPECT_EQ(at(24, 24), 0x000000u);
}
