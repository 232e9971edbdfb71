/*
 * Checks that decoded images, the views that show them and layers that can be painted on give the
 * right pixels. Small PNG and JPEG files are encoded in memory, go through decodeImage and come
 * back as a Raster that the tests read directly. Raster pixels are premultiplied, so straight()
 * divides the alpha out before colours are compared. Two tests go on through Renderer and
 * CairoCompositor and expect nothing to be rasterised, because a picture or a layer consists of
 * pixels already. The stb macros must stand before its include, since they choose what it
 * compiles.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "engine/render.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace oz {
namespace {

// Fills a cairo surface with one colour and encodes it. PNG stores straight colour, so half-opaque
// blue is written as blue 255 with alpha about 128, whatever the surface holds in memory.
std::vector<uint8_t> pngBytes(int w, int h, Rgba c) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int len) {
        // The encoder hands over its output in pieces, so each one is appended. A callback for C
        // cannot capture, hence the vector comes in through the closure pointer.
        auto* v = static_cast<std::vector<uint8_t>*>(closure);
        v->insert(v->end(), data, data + len);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

// Cairo has no JPEG writer, so stb encodes three bytes per pixel at quality 95. The format is
// lossy, which is why the colour checks allow a few units.
std::vector<uint8_t> jpegBytes(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* d = static_cast<uint8_t*>(data);
        v->insert(v->end(), d, d + size);
      },
      &out, w, h, 3, rgb.data(), 95);
  return out;
}

// A PNG that is only a header announcing the given size.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
  std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // PNG numbers go highest byte first: 10000 is 0x2710 and becomes 00 00 27 10.
  for (uint32_t n : {w, h})
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(n >> s));
  // Eight bits per channel, colour type 6 (RGBA), three zero option bytes, then four zeros where
  // the checksum belongs.
  v.insert(v.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return v;
}

// Straight colour of a premultiplied pixel, 0..255.
std::array<double, 4> straight(const Raster& r, int x, int y) {
  // Read as one 32-bit number, alpha is the top byte and blue the lowest on any byte order.
  uint32_t p = *reinterpret_cast<const uint32_t*>(r.pixels() + y * r.stride() + x * 4);
  double a = p >> 24;
  // A transparent pixel has no colour to recover, and dividing by its alpha would divide by zero.
  if (a == 0) return {0, 0, 0, 0};
  return {((p >> 16) & 0xff) * 255 / a, ((p >> 8) & 0xff) * 255 / a, (p & 0xff) * 255 / a, a};
}

TEST(Picture, PngAndJpegDecodeToTheirSizeAndColour) {
  std::string err;
  auto png = decodeImage(pngBytes(7, 5, {0, 0, 1, 0.5}), &err);
  ASSERT_TRUE(png) << err;
  EXPECT_EQ(png->width(), 7);
  EXPECT_EQ(png->height(), 5);
  // The last pixel of the 7 by 5 image, so a wrong row stride would show.
  auto c = straight(*png, 6, 4);
  EXPECT_NEAR(c[2], 255, 3);
  EXPECT_NEAR(c[0], 0, 1);
  EXPECT_NEAR(c[3], 128, 1);
  // Premultiplied in memory: blue byte about half.
  EXPECT_NEAR(png->pixels()[0], 128, 1);

  auto jpg = decodeImage(jpegBytes(16, 9, 255, 128, 0), &err);
  ASSERT_TRUE(jpg) << err;
  EXPECT_EQ(jpg->width(), 16);
  EXPECT_EQ(jpg->height(), 9);
  c = straight(*jpg, 8, 4);
  EXPECT_NEAR(c[0], 255, 6);
  EXPECT_NEAR(c[1], 128, 6);
  EXPECT_NEAR(c[2], 0, 6);
  // JPEG has no alpha, so this is exact while the colours have a tolerance.
  EXPECT_EQ(c[3], 255);
}

TEST(Picture, BadDataIsRefusedWithAReason) {
  std::vector<uint8_t> truncated = pngBytes(40, 40, {1, 0, 0, 1});
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // "too big" has shorter sides than "too wide" but 81 million pixels against 100 000. The loop
  // asks for some reason, not a particular one.
  const Case cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(300, 0x5a)},
      {"truncated", truncated},
      {"too wide", pngHeader(10000, 10)},
      {"too big", pngHeader(9000, 9000)},
      {"zero size", pngHeader(0, 10)},
  };
  for (const Case& c : cases) {
    // New for each case, so a message left by an earlier one cannot pass the check.
    std::string err;
    EXPECT_FALSE(decodeImage(c.bytes, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
  std::string err;
  EXPECT_FALSE(loadImageFile("/nonexistent/picture.png", &err));
  EXPECT_FALSE(err.empty());
}

TEST(Picture, PictureViewDrawsItsPictureWithoutRasterising) {
  auto pic = decodeImage(pngBytes(10, 10, {0, 1, 0, 1}));
  ASSERT_TRUE(pic);
  auto root = View::create();
  auto v = PictureView::create(pic);
  v->x = 5, v->y = 5;
  // The picture now covers x 5..25 and y 5..15, so (20, 10) is inside only because of the scale
  // and (27, 10) is outside. ownBounds stays unscaled at 10.
  v->scaleX = 2;
  root->addChild(v);
  EXPECT_EQ(v->ownBounds().width, 10);
  EXPECT_TRUE(v->hitTestPoint(20, 10));
  Renderer r;
  CairoCompositor out;
  r.render(*root, out, Matrix{}, 40, 40, {0, 0, 0, 0});
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_EQ(r.stats().draws, 1);
  EXPECT_NEAR(straight(*out.image(), 20, 10)[1], 255, 1);
  EXPECT_EQ(straight(*out.image(), 27, 10)[3], 0);
  uint64_t before = v->contentVersion();
  v->setPicture(decodeImage(pngBytes(3, 3, {1, 0, 0, 1})));
  EXPECT_NE(v->contentVersion(), before);
}

TEST(BitmapLayer, StampEraseReadBackAndCoverage) {
  auto layer = BitmapLayer::create(100, 100);
  EXPECT_EQ(layer->pixelWidth(), 100);
  // coverage(0) below counts even clear pixels, so the default threshold used here must be above
  // zero.
  EXPECT_EQ(layer->coverage(), 0);
  Graphics disc;
  disc.fillCircle(0, 0, 20, Rgba::hex(0xff6f61));
  layer->stamp(disc, Matrix::translate(50, 50));
  Rgba c = layer->pixel(50, 50);
  EXPECT_NEAR(c.r, 1, 0.01);
  EXPECT_NEAR(c.g, 0x6f / 255.0, 0.01);
  EXPECT_NEAR(c.a, 1, 0.001);
  EXPECT_EQ(layer->pixel(5, 5).a, 0);
  EXPECT_EQ(layer->pixel(-1, 200).a, 0) << "outside the layer";
  // A disc of radius 20 has an area of 400 pi, about 12.6% of the 10000 pixels. The tolerance is
  // worth 50 pixels of soft edge.
  EXPECT_NEAR(layer->coverage(0.5), M_PI * 400 / 10000, 0.005);

  Graphics hole;
  hole.fillCircle(50, 50, 10, Rgba::hex(0x000000));
  // Erasing goes by the shape's alpha; its black leaves no colour behind. A ring of 400 - 100 =
  // 300 pi remains.
  layer->erase(hole);
  EXPECT_EQ(layer->pixel(50, 50).a, 0);
  EXPECT_NEAR(layer->coverage(0.5), M_PI * 300 / 10000, 0.005);
  EXPECT_EQ(layer->coverage(0), 1) << "every pixel has at least no alpha";

  // Half-opaque erasing leaves half.
  Graphics soft;
  // This spot spans y 31..39, inside the ring between the disc's edge at 30 and the hole's at 40.
  soft.fillCircle(50, 35, 4, Rgba::hex(0x000000, 0.5));
  layer->erase(soft);
  EXPECT_NEAR(layer->pixel(50, 35).a, 0.5, 0.01);
}

TEST(BitmapLayer, StampsPicturesAndViewsAndShowsChanges) {
  auto layer = BitmapLayer::create(40, 40);
  auto pic = decodeImage(pngBytes(4, 4, {0, 0, 1, 1}));
  layer->stamp(*pic, Matrix::translate(30, 30));
  EXPECT_NEAR(layer->pixel(31, 31).b, 1, 0.01);

  // A view is stamped with its children, but without its own transform.
  auto v = View::create();
  v->x = 100;
  v->alpha = 0.2;
  auto child = View::create();
  child->graphics.fillRect(0, 0, 5, 5, Rgba::hex(0x00ff00));
  child->x = 10;
  v->addChild(child);
  // The child lands on 10..15 both ways at full alpha. With v's own x of 100 it would miss the
  // 40-pixel layer.
  layer->stamp(*v, Matrix::translate(0, 10));
  EXPECT_NEAR(layer->pixel(12, 12).g, 1, 0.01);
  EXPECT_NEAR(layer->pixel(12, 12).a, 1, 0.01);

  // On screen, a new stamp shows on the next frame.
  auto root = View::create();
  root->addChild(layer);
  Renderer r;
  CairoCompositor out;
  r.render(*root, out, Matrix{}, 40, 40, {0, 0, 0, 0});
  EXPECT_EQ(straight(*out.image(), 2, 2)[3], 0);
  uint64_t before = layer->contentVersion();
  Graphics dot;
  dot.fillRect(0, 0, 5, 5, Rgba::hex(0xffffff));
  // Without a matrix the stamp lands at the layer's origin, over the pixel (2, 2) just seen clear.
  layer->stamp(dot);
  EXPECT_NE(layer->contentVersion(), before);
  r.render(*root, out, Matrix{}, 40, 40, {0, 0, 0, 0});
  EXPECT_EQ(straight(*out.image(), 2, 2)[3], 255);
  EXPECT_EQ(r.stats().rasterised, 0);
}

}  // namespace
}  // namespace oz
