/*
 * Lays out text in fields, renders each one alone on a transparent image and judges the result by
 * its pixels. Shared helpers build a field at a fixed size, draw it at a known position and
 * measure where the ink falls, so the tests compare ink with the box instead of with stored
 * pictures. Layout sizes and change tracking are read straight from the field without drawing. The
 * image belongs to the fixture's compositor, so a test must finish with it before drawing again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render.h"
#include "engine/text.h"

namespace oz {
namespace {

class Text : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(loadBundledFonts(OZ_ASSET_DIR "/fonts")); }

  // The field at (10, 10) drawn alone on a transparent image.
  const Raster& draw(const TextFieldPtr& t, int w = 440, int h = 100) {
    // A fresh root for each call keeps fields from earlier draws out of the picture.
    root_ = View::create();
    t->x = t->y = 10;
    root_->addChild(t);
    renderer_.render(*root_, out_, Matrix{}, w, h, {0, 0, 0, 0});
    return *out_.image();
  }

  static uint32_t px(const Raster& img, int x, int y) {
    // The stride counts bytes, hence the multiplication by 4 for x alone. Alpha sits in the top
    // byte, then red, green and blue.
    return *reinterpret_cast<const uint32_t*>(img.pixels() + y * img.stride() + x * 4);
  }

  struct Ink {
    int count = 0, outside = 0;
    double meanX = 0;
  };
  // Non-transparent pixels, those outside the rectangle, and their mean column.
  static Ink ink(const Raster& img, int x0, int y0, int x1, int y1) {
    Ink k;
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // Pixels under a quarter opaque are ignored, so a faint smoothed edge does not count as
        // ink outside the box.
        if ((px(img, x, y) >> 24) < 64) continue;
        ++k.count;
        sum += x;
        // The right and bottom limits are exclusive: a 400 wide box at x 10 is passed as 10 to
        // 410, and column 410 is already outside.
        if (x < x0 || x >= x1 || y < y0 || y >= y1) ++k.outside;
      }
    // With no ink the mean stays 0, which fails the lower bound of every alignment case.
    if (k.count) k.meanX = sum / k.count;
    return k;
  }

  static TextFieldPtr field(const std::string& s, TextFormat f = {}) {
    auto t = TextField::create();
    // Overrides any size the caller put in the format.
    f.size = 32;
    t->setFormat(f);
    t->setBox(400, 60);
    t->setText(s);
    return t;
  }

  ViewPtr root_;
  Renderer renderer_;
  CairoCompositor out_;
};

TEST_F(Text, LatinAndChineseRenderInkInsideTheirBox) {
  for (const char* s : {"Élève à l'école", "繁體中文"}) {
    auto t = field(s);
    EXPECT_GT(t->textWidth(), 40) << s;
    EXPECT_LT(t->textWidth(), 400) << s;
    EXPECT_GT(t->textHeight(), 20) << s;
    Ink k = ink(draw(t), 10, 10, 410, 70);
    EXPECT_GT(k.count, 300) << s;
    EXPECT_EQ(k.outside, 0) << s;
  }
}

TEST_F(Text, HanFallsBackToTheTraditionalFace) {
  // These characters have regional forms: the fallback must draw exactly the Traditional
  // face, not another font or another region's glyphs.
  // The inked part of the picture (faces differ in how far below the top they put a line).
  auto picture = [&](const char* family) {
    TextFormat f;
    f.font = family;
    const Raster& img = draw(field("骨直角", f));
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (px(img, x, y) >> 24)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = y;
    // Both corners are inclusive, so ink in columns 12 to 107 gives 95 here and 96 pixels, or 384
    // bytes, per copied row. The size prefix keeps shapes of different proportions from comparing
    // equal.
    std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + ":";
    for (int y = y0; y <= y1; ++y)
      crop.append(reinterpret_cast<const char*>(img.pixels() + y * img.stride() + x0 * 4),
                  (x1 - x0 + 1) * 4);
    return crop;
  };
  std::string fallback = picture("Comfortaa");
  // EXPECT_EQ would print both strings of raw pixel bytes on failure.
  EXPECT_TRUE(fallback == picture("Noto Sans CJK TC"));
}

TEST_F(Text, AlignmentPlacesTheInk) {
  struct Case {
    TextAlign align;
    double lo, hi;  // expected mean ink column (field at x 10..410)
  };
  // The box is centred on column 210, so the centre case allows 15 columns either way.
  for (Case c : {Case{TextAlign::Left, 10, 80}, Case{TextAlign::Center, 195, 225},
                 Case{TextAlign::Right, 340, 410}}) {
    for (bool multi : {false, true}) {
      TextFormat f;
      f.align = c.align;
      auto t = field("Hop!", f);
      t->setMultiline(multi);
      Ink k = ink(draw(t), 0, 0, 440, 100);
      EXPECT_GT(k.meanX, c.lo) << int(c.align) << " multiline " << multi;
      EXPECT_LT(k.meanX, c.hi) << int(c.align) << " multiline " << multi;
    }
  }
}

TEST_F(Text, OutlineAddsNavyAroundWhiteGlyphs) {
  auto navyPixels = [&](double outline) {
    TextFormat f;
    f.outlineWidth = outline;
    const Raster& img = draw(field("Bravo", f));
    int navy = 0, white = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        uint32_t p = px(img, x, y);
        // Half-transparent edges are skipped. Opaque blends of white and navy fall between the two
        // colour ranges and count as neither.
        if ((p >> 24) != 255) continue;
        uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r < 0x30 && g < 0x40 && b > 0x40 && b < 0x70) ++navy;
        if (r > 0xf0 && g > 0xf0 && b > 0xf0) ++white;
      }
    EXPECT_GT(white, 200) << "outline " << outline;
    return navy;
  };
  EXPECT_EQ(navyPixels(0), 0);
  EXPECT_GT(navyPixels(3), 300);
}

TEST_F(Text, MultilineWrapsAtTheBoxWidth) {
  const std::string s = "Touche les bulles avant qu'elles n'éclatent";
  auto one = field(s);
  auto wrapped = field(s);
  wrapped->setMultiline(true);
  wrapped->setBox(200, 200);
  // Proves the text really is too wide for the 200 box, so the next checks depend on wrapping.
  EXPECT_GT(one->textWidth(), 200);
  EXPECT_LE(wrapped->textWidth(), 200);
  EXPECT_GT(wrapped->textHeight(), 2 * one->textHeight());
  // The image is wider than the box, so glyphs running past column 210 would still be drawn and
  // counted.
  Ink k = ink(draw(wrapped, 300, 300), 10, 10, 210, 300);
  EXPECT_EQ(k.outside, 0);
  // Without multiline a line break is a space: still one line.
  auto broken = field("Bravo\nBravo");
  EXPECT_NEAR(broken->textHeight(), one->textHeight(), 1);
}

TEST_F(Text, ChangesBumpTheContentVersion) {
  auto t = field("Bravo");
  uint64_t v = t->contentVersion();
  t->setText("Bravo");
  t->setBox(400, 60);
  EXPECT_EQ(t->contentVersion(), v) << "same values";
  t->setText("Super");
  EXPECT_NE(t->contentVersion(), v);
  // Taken again so that the last comparison sees only the format change.
  v = t->contentVersion();
  TextFormat f = t->format();
  f.color = Rgba::hex(0xff0000);
  t->setFormat(f);
  EXPECT_NE(t->contentVersion(), v);
  // The box is what the pointer hits.
  EXPECT_TRUE(t->hitOwn({390, 50}));
  // x 390 is within the 400 width, so the 60 height alone decides this miss.
  EXPECT_FALSE(t->hitOwn({390, 70}));
}

}  // namespace
}  // namespace oz
