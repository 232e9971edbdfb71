// The GPU compositor, run on SDL's software renderer into a plain surface: placement by
// matrix, colour and alpha multipliers, clipping, and the texture cache.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>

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
