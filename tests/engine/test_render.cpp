/*
 * Renders small view trees and checks two things: the pixels that come out and how much work the
 * renderer did for them. The pixel tests send a tree through a Frame, that is a Renderer drawing
 * into a CairoCompositor, and read the image back with at(). The cache tests use
 * CountingCompositor instead, which notes picture ids, and compare these with the renderer's own
 * counts. They keep one Renderer from frame to frame, because its cache lives between render
 * calls. The Canvas tests at the end use no views and draw straight onto a Raster.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/picture.h"
#include "engine/render.h"
#include "engine/view.h"
#include "support/temp_dir.h"

namespace oz {
namespace {

// With a transparent background, a pixel that nothing touched reads as kNone.
constexpr Rgba kClear{0, 0, 0, 0};

// Straight (not premultiplied) colour of a pixel, 0..255 per channel.
struct Px {
  double r, g, b, a;
};

// Divides the alpha out of a premultiplied pixel: green 64 with alpha 64 gives green 255. Clear
// pixels return early, as their colour would be a division by zero.
Px at(const Raster& img, int x, int y) {
  uint32_t p = *reinterpret_cast<const uint32_t*>(img.pixels() + y * img.stride() + x * 4);
  double a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  return {((p >> 16) & 0xff) * 255.0 / a, ((p >> 8) & 0xff) * 255.0 / a, (p & 0xff) * 255.0 / a, a};
}

// Compares channel by channel; where tells the cases of a table apart when one fails.
void expectPx(const Px& got, const Px& want, double tol, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tol) << where;
  EXPECT_NEAR(got.g, want.g, tol) << where;
  EXPECT_NEAR(got.b, want.b, tol) << where;
  EXPECT_NEAR(got.a, want.a, tol) << where;
}

// The shape starts at the view's own origin, so scaling or turning the view works about the
// rectangle's top left corner.
ViewPtr rectView(double x, double y, double w, double h, Rgba c) {
  auto v = View::create();
  v->graphics.fillRect(0, 0, w, h, c);
  v->x = x, v->y = y;
  return v;
}

// Renders with a transparent background, one device pixel per unit.
struct Frame {
  Renderer renderer;
  CairoCompositor out;
  // The image belongs to out, so the reference must not outlive the Frame, and tests that draw
  // twice take it anew.
  const Raster& draw(View& root, int w = 64, int h = 64, const Matrix& m = {}) {
    renderer.render(root, out, m, w, h, kClear);
    return *out.image();
  }
};

const Px kRed{255, 0, 0, 255};
const Px kNone{0, 0, 0, 0};

TEST(Render, RectangleLandsWhereItIsAndNowhereElse) {
  auto root = View::create();
  root->addChild(rectView(10, 10, 20, 20, Rgba::hex(0xff0000)));
  Frame f;
  const Raster& img = f.draw(*root);
  ASSERT_EQ(img.width(), 64);
  // The rectangle fills pixels 10..29, so (10, 10) and (29, 29) are its outermost ones. The
  // outside points stay a pixel clear of the edge and allow no tolerance.
  for (auto [x, y] : {std::pair{10, 10}, {20, 20}, {29, 29}})
    expectPx(at(img, x, y), kRed, 1, "in");
  for (auto [x, y] : {std::pair{8, 8}, {31, 20}, {20, 31}, {50, 50}, {0, 0}})
    expectPx(at(img, x, y), kNone, 0, "out " + std::to_string(x) + "," + std::to_string(y));
}

TEST(Render, ParentTransformsMoveTheChild) {
  struct Case {
    const char* name;
    double rotation, scaleX, scaleY;
    std::pair<int, int> inside, outside;
  };
  // Child rectangle x 10..20, y 0..4 in the parent, parent at (32, 32).
  const Case cases[] = {
      {"none", 0, 1, 1, {47, 34}, {34, 47}},
      {"rotate 90 (degrees)", 90, 1, 1, {30, 47}, {47, 34}},
      {"scale 2", 0, 2, 1, {58, 34}, {44, 34}},
      {"flip x", 0, -1, 1, {17, 34}, {47, 34}},
      {"flip y and scale", 0, 1, -2, {47, 26}, {47, 34}},
  };
  for (const Case& c : cases) {
    auto root = View::create();
    auto parent = View::create();
    parent->x = parent->y = 32;
    // Degrees, turning from x towards y: at 90 the child's point (15, 2) goes to (-2, 15) and,
    // with the parent at (32, 32), ends up at (30, 47).
    parent->rotation = c.rotation;
    // Scaling works about the parent's origin. A factor of 2 puts the child at x 52..72 instead of
    // 42..52, -1 puts it at 12..22, and -2 in y gives 24..32.
    parent->scaleX = c.scaleX, parent->scaleY = c.scaleY;
    parent->addChild(rectView(10, 0, 10, 4, Rgba::hex(0xff0000)));
    root->addChild(parent);
    Frame f;
    const Raster& img = f.draw(*root);
    expectPx(at(img, c.inside.first, c.inside.second), kRed, 2, std::string(c.name) + " inside");
    expectPx(at(img, c.outside.first, c.outside.second), kNone, 0,
             std::string(c.name) + " outside");
  }
}

TEST(Render, AlphaMultipliesDownTheTreeAndHiddenViewsAreSkipped) {
  auto root = View::create();
  auto parent = View::create();
  parent->alpha = 0.5;
  auto child = rectView(0, 0, 20, 20, Rgba::hex(0x00ff00));
  child->alpha = 0.5;
  parent->addChild(child);
  auto hidden = rectView(30, 0, 10, 10, Rgba::hex(0xff0000));
  hidden->visible = false;
  auto clear = rectView(30, 20, 10, 10, Rgba::hex(0xff0000));
  clear->alpha = 0;
  root->addChild(parent);
  root->addChild(hidden);
  root->addChild(clear);
  Frame f;
  const Raster& img = f.draw(*root);
  // Half of a half leaves a quarter, 63.75 of 255, while the straight colour stays full green.
  expectPx(at(img, 10, 10), {0, 255, 0, 255 * 0.25}, 2, "alpha");
  expectPx(at(img, 35, 5), kNone, 0, "invisible");
  expectPx(at(img, 35, 25), kNone, 0, "alpha 0");
  // Hidden and fully transparent views are not even counted as visited.
  EXPECT_EQ(f.renderer.stats().views, 3);  // root, parent, child
  // Root and parent have no graphics, so the child alone is drawn.
  EXPECT_EQ(f.renderer.stats().draws, 1);
}

TEST(Render, ColourTransformsAndMatrices) {
  ColorMatrix grey;
  // Each row makes one output channel from red, green, blue, alpha and a constant. The first three
  // rows are equal, so pure red becomes 255 * 0.3 = 76.5 in all three colours; the last row keeps
  // alpha.
  grey.m = {0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0, 0, 0, 1, 0};
  struct Case {
    const char* name;
    uint32_t fill;
    ColorTransform parentCt, ct;
    std::vector<ColorMatrix> filters;
    Px want;
  };
  ColorTransform half;
  half.redMultiplier = 0.5, half.blueMultiplier = 0.25;
  ColorTransform offset;
  // Offsets are in units of 0..255: grey 128 becomes red 228 and blue 100.
  offset.redOffset = 100, offset.blueOffset = -28;
  ColorTransform doubled;
  doubled.greenMultiplier = 2;
  ColorTransform fade;
  fade.alphaMultiplier = 0.5;
  // The child's transform comes first and the parent's after it: (128 + 100) * 0.5 = 114 for red.
  // The other way round would give 164. Nested multipliers simply multiply, so blue is 255 * 0.25
  // * 0.25, about 15.9.
  const Case cases[] = {
      {"multipliers", 0xffffff, {}, half, {}, {127.5, 255, 63.75, 255}},
      {"multipliers of parent and child", 0xffffff, half, half, {}, {63.75, 255, 15.9, 255}},
      {"alpha multiplier", 0xffffff, {}, fade, {}, {255, 255, 255, 127.5}},
      {"offsets", 0x808080, {}, offset, {}, {228, 128, 100, 255}},
      {"parent multiplier after child offset", 0x808080, half, offset, {}, {114, 128, 25, 255}},
      {"multiplier above one", 0x404040, {}, doubled, {}, {64, 128, 64, 255}},
      {"greyscale matrix", 0xff0000, {}, {}, {grey}, {76.5, 76.5, 76.5, 255}},
  };
  for (const Case& c : cases) {
    auto root = View::create();
    auto parent = View::create();
    parent->colorTransform = c.parentCt;
    auto v = rectView(4, 4, 20, 20, Rgba::hex(c.fill));
    v->colorTransform = c.ct;
    v->filters = c.filters;
    parent->addChild(v);
    root->addChild(parent);
    Frame f;
    const Raster& img = f.draw(*root, 32, 32);
    // The tolerance leaves room for rounding to whole bytes on the way.
    expectPx(at(img, 14, 14), c.want, 2.5, c.name);
    expectPx(at(img, 28, 28), kNone, 0, std::string(c.name) + " outside");
  }
}

TEST(Render, MaskShowsTheChildOnlyInsideTheMaskAndFollowsIt) {
  auto root = View::create();
  auto content = rectView(0, 0, 60, 60, Rgba::hex(0x0000ff));
  auto mask = rectView(20, 20, 20, 20, Rgba::hex(0x00ff00));
  root->addChild(content);
  root->addChild(mask);
  // The mask is also a child of root, above the content, yet it is not drawn itself: inside it the
  // test expects pure blue, not its green.
  content->mask = mask;
  Frame f;
  const Raster* img = &f.draw(*root);
  expectPx(at(*img, 30, 30), {0, 0, 255, 255}, 1, "inside the mask");
  expectPx(at(*img, 10, 10), kNone, 0, "outside the mask");
  expectPx(at(*img, 50, 30), kNone, 0, "outside the mask, right");

  // The mask now covers x 40..60, so the two probed points swap roles. The content itself has not
  // changed, so the renderer must notice the mask's move.
  mask->x = 40;
  img = &f.draw(*root);
  expectPx(at(*img, 50, 30), {0, 0, 255, 255}, 1, "moved mask");
  expectPx(at(*img, 30, 30), kNone, 0, "where the mask was");

  // Tangled masks draw something and end: each other's masks, a mask holding its view.
  auto outer = rectView(0, 40, 20, 20, Rgba::hex(0xff0000));
  auto inner = rectView(0, 0, 5, 5, Rgba::hex(0xff0000));
  outer->addChild(inner);
  root->addChild(outer);
  // content and mask now mask each other, and inner is masked by its own parent. Following such
  // links without a stop would never end.
  mask->mask = content;
  inner->mask = outer;
  // No pixels are checked, only that drawing returns. The second call goes through whatever the
  // renderer kept from the first.
  f.draw(*root);
  f.draw(*root);
}

TEST(Render, GradientsReachTheirStopColoursAtTheEnds) {
  auto makeView = [](PaintKind kind) {
    Shape s;
    s.path.rect(0, 0, 60, 60);
    s.fill.kind = kind;
    s.fill.x1 = 0, s.fill.y1 = 0, s.fill.x2 = 60, s.fill.y2 = 0;
    // The linear and radial coordinates are both filled in; kind decides which ones count. The
    // focus sits on the centre, so the rings are concentric.
    s.fill.cx = s.fill.fx = 30, s.fill.cy = s.fill.fy = 30, s.fill.r = 30;
    s.fill.stops = {{0, Rgba::hex(0xff0000)}, {1, Rgba::hex(0x0000ff)}};
    auto v = View::create();
    v->graphics.add(s);
    return v;
  };
  {
    auto root = View::create();
    root->addChild(makeView(PaintKind::Linear));
    Frame f;
    const Raster& img = f.draw(*root);
    // Pixel centres lie half a unit in, so pixel 1 is 1.5 / 60 = 2.5% of the way along: about 249
    // red and 6 blue, within the tolerance.
    expectPx(at(img, 1, 30), {251, 0, 4, 255}, 6, "linear start");
    expectPx(at(img, 58, 30), {4, 0, 251, 255}, 12, "linear end");
    expectPx(at(img, 30, 30), {127.5, 0, 127.5, 255}, 6, "linear middle");
  }
  {
    auto root = View::create();
    root->addChild(makeView(PaintKind::Radial));
    Frame f;
    const Raster& img = f.draw(*root);
    expectPx(at(img, 30, 30), {255, 0, 0, 255}, 8, "radial centre");
    // This corner is about 40 from the centre, beyond the radius of 30, where the last stop's
    // colour goes on.
    expectPx(at(img, 1, 1), {0, 0, 255, 255}, 1, "radial beyond the radius");
  }
}

// Records what the renderer hands over, draws nothing.
struct CountingCompositor : Compositor {
  // drawn holds the current frame, as begin clears it, while forgotten gathers ids over the
  // compositor's whole life.
  std::vector<uint64_t> drawn, forgotten;
  void begin(int, int, Rgba) override { drawn.clear(); }
  void drawRaster(const Raster& r, const Matrix&, double, double, double, double) override {
    drawn.push_back(r.id());
  }
  void forget(uint64_t id) override { forgotten.push_back(id); }
  void end() override {}
};

TEST(Render, SteadySceneUsesTheCacheUntilShapesOrScaleChange) {
  auto root = View::create();
  auto world = View::create();
  root->addChild(world);
  std::vector<ViewPtr> shapes;
  for (int i = 0; i < 3; ++i) {
    // The three rectangles are alike but built separately, so the first frame makes three
    // pictures: sharing needs copied graphics, not equal ones.
    shapes.push_back(rectView(i * 20, 0, 15, 15, Rgba::hex(0xff9f1c)));
    world->addChild(shapes.back());
  }
  Renderer r;
  CountingCompositor out;
  auto frame = [&] {
    r.render(*root, out, Matrix{}, 200, 100);
    return r.stats().rasterised;
  };
  EXPECT_EQ(frame(), 3);
  EXPECT_EQ(frame(), 0) << "steady frame";
  EXPECT_EQ(r.stats().draws, 3);
  // Root, world and the three shapes.
  EXPECT_EQ(r.stats().views, 5);

  shapes[1]->graphics.fillCircle(5, 5, 3, Rgba::hex(0xffffff));
  EXPECT_EQ(frame(), 1) << "changed shapes";
  // Position and rotation are left to the compositor's matrix, so a cached picture serves at any
  // angle.
  world->x = 30, world->rotation = 40;
  EXPECT_EQ(frame(), 0) << "moving and turning keep the pictures";

  struct Step {
    double scale;
    int rasterised;
  };
  // Drift is measured against the scale each picture was made at.
  const Step steps[] = {{1.1, 0}, {0.9, 0}, {1.3, 3}, {1.3, 0}, {1.2, 0}, {0.91, 3}, {1.0, 0}};
  // The pictures made at 1 serve 1.1 and 0.9, and are made again at 1.3. These serve 1.2, a ratio
  // of 0.92, but not 0.91, a ratio of 0.7. The ones made at 0.91 then serve 1.0, a ratio of 1.1.
  // The steps depend on each other, so their order matters.
  for (const Step& s : steps) {
    world->scaleX = world->scaleY = s.scale;
    EXPECT_EQ(frame(), s.rasterised) << "scale " << s.scale;
  }
  // The device scale counts as much as the views' own.
  r.render(*root, out, Matrix::scale(1.3, 1.3), 200, 100);
  // World is at 1.0, so the total is 1.3 against pictures made at 0.91.
  EXPECT_EQ(r.stats().rasterised, 3);
}

TEST(Render, CopiesOfTheSameArtworkShareOnePictureUntilOneChanges) {
  auto root = View::create();
  Graphics art;
  art.fillCircle(10, 10, 8, Rgba::hex(0x9b5de5));
  auto make = [&](double x) {
    auto v = View::create();
    v->graphics = art;  // as every view built from one piece of artwork
    v->x = x;
    root->addChild(v);
    return v;
  };
  auto a = make(0), b = make(30);
  Renderer r;
  CountingCompositor out;
  r.render(*root, out, Matrix{}, 100, 40);
  EXPECT_EQ(r.stats().rasterised, 1);
  ASSERT_EQ(out.drawn.size(), 2u);
  // Equal ids mean both views were drawn from the same picture.
  EXPECT_EQ(out.drawn[0], out.drawn[1]);

  // A screen built again draws what the old one drew.
  root->removeChild(b.get());
  // Together with the removal this ends the view, so the next copy has to find the picture through
  // the artwork, not through the old view.
  b.reset();
  auto again = make(60);
  r.render(*root, out, Matrix{}, 100, 40);
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_TRUE(out.forgotten.empty()) << "the picture is still drawn";

  // Changing one copy gives it its own picture; the other keeps the shared one.
  again->graphics.fillRect(0, 0, 4, 4, Rgba::hex(0xffffff));
  r.render(*root, out, Matrix{}, 100, 40);
  EXPECT_EQ(r.stats().rasterised, 1);
  ASSERT_EQ(out.drawn.size(), 2u);
  EXPECT_NE(out.drawn[0], out.drawn[1]);
  // Very different scales do not share.
  a->scaleX = a->scaleY = 2;
  r.render(*root, out, Matrix{}, 100, 40);
  // Only a is drawn anew; the changed copy keeps its own picture at scale 1.
  EXPECT_EQ(r.stats().rasterised, 1);
}

TEST(Render, RemovedViewsAreForgotten) {
  auto root = View::create();
  auto a = rectView(0, 0, 10, 10, Rgba::hex(0xff0000));
  auto b = rectView(20, 0, 10, 10, Rgba::hex(0x00ff00));
  root->addChild(a);
  root->addChild(b);
  Renderer r;
  CountingCompositor out;
  r.render(*root, out, Matrix{}, 64, 64);
  ASSERT_EQ(out.drawn.size(), 2u);
  // Pictures are drawn in child order, so the second id is b's. It is noted now because b is about
  // to go.
  uint64_t bId = out.drawn[1];
  root->removeChild(b.get());
  b.reset();
  r.render(*root, out, Matrix{}, 64, 64);
  EXPECT_EQ(out.drawn.size(), 1u);
  // Its picture is kept a while for a copy that may come back, then forgotten.
  EXPECT_TRUE(out.forgotten.empty());
  // 3601 frames run without a pause, so the wait is counted in frames. a is drawn in each of them
  // and must not be forgotten.
  for (int i = 0; i < 60 * 60 + 1; ++i) r.render(*root, out, Matrix{}, 64, 64);
  // The exact list also shows that the id is given up once, not again on later frames.
  EXPECT_EQ(out.forgotten, std::vector<uint64_t>{bId});
}

TEST(Render, ArtworkShownAgainAfterAWhileFindsItsPictureReady) {
  auto root = View::create();
  Graphics art;
  art.fillCircle(10, 10, 8, Rgba::hex(0x3aa655));
  auto show = [&] {
    auto v = View::create();
    v->graphics = art;
    root->addChild(v);
    return v;
  };
  Renderer r;
  CountingCompositor out;
  auto v = show();
  r.render(*root, out, Matrix{}, 64, 64);
  EXPECT_EQ(r.stats().rasterised, 1);
  root->removeChild(v.get());
  // Now no view uses the artwork; only the local art still holds it.
  v.reset();
  // Far fewer frames than the 3601 after which the test above expects a picture to be gone.
  for (int i = 0; i < 100; ++i) r.render(*root, out, Matrix{}, 64, 64);  // another screen
  v = show();
  r.render(*root, out, Matrix{}, 64, 64);
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_TRUE(out.forgotten.empty());
}

TEST(Render, BakedSubtreesAreCachedToo) {
  auto root = View::create();
  auto group = View::create();
  // An offset makes the renderer bake the group: the child's picture is drawn into a second one,
  // and the compositor receives just that. Hence two rasterised but one draw.
  group->colorTransform.redOffset = 50;
  auto child = rectView(0, 0, 10, 10, Rgba::hex(0x000080));
  group->addChild(child);
  root->addChild(group);
  Renderer r;
  CountingCompositor out;
  r.render(*root, out, Matrix{}, 64, 64);
  EXPECT_EQ(r.stats().rasterised, 2);  // the child's picture and the baked group
  EXPECT_EQ(r.stats().draws, 1);
  group->x = 20;
  r.render(*root, out, Matrix{}, 64, 64);
  EXPECT_EQ(r.stats().rasterised, 0) << "moving the baked view";
  // The child's own picture is still good, but its place inside the baked one has changed.
  child->x = 5;
  r.render(*root, out, Matrix{}, 64, 64);
  EXPECT_EQ(r.stats().rasterised, 1) << "moving a child re-bakes only";
  child->graphics.fillRect(0, 0, 3, 3, Rgba::hex(0xffffff));
  r.render(*root, out, Matrix{}, 64, 64);
  // The new shape outdates the child's picture and, with it, the baked group that contains it.
  EXPECT_EQ(r.stats().rasterised, 2);
}

TEST(Render, DrawStageScalesTheStageAndWritesAPng) {
  auto root = View::create();
  root->addChild(rectView(10, 10, 20, 20, Rgba::hex(0xff0000)));
  auto img = drawStage(*root, 480, 320, kClear);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width(), 480);
  ASSERT_EQ(img->height(), 320);
  expectPx(at(*img, 10, 10), kRed, 1, "scaled rectangle");
  // At half scale the rectangle covers 5..15, so 16 is just past it; unscaled it would still be
  // inside.
  expectPx(at(*img, 16, 10), kNone, 0, "beyond it at half scale");
  // Called without a size or colour to check the defaults; the probed pixel must lie inside the
  // default size.
  auto black = drawStage(*root);
  expectPx(at(*black, 500, 500), {0, 0, 0, 255}, 0, "default background");

  testsupport::TempDir dir("oz-render");
  std::string path = dir.file("stage.png");
  ASSERT_TRUE(writePng(*img, path));
  // Reading the file back proves that it is a valid PNG. On failure cairo returns a surface that
  // carries an error status, not null, so the status is checked.
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 480);
  cairo_surface_destroy(back);
}

TEST(Canvas, ArcsLayersAndTranslucentShapes) {
  Raster img(40, 40);
  {
    // The inner block ends the canvas before any pixel is read, so its drawing has reached the
    // raster.
    CairoCanvas cv(img);
    cv.beginPath();
    cv.moveTo(20, 20);
    // The arc joins on with a line from the centre, and closePath returns there, which makes a pie
    // slice.
    cv.arc(20, 20, 10, 0, M_PI / 2);  // quarter disc, lower right
    cv.closePath();
    cv.fill(Paint::solid(Rgba::hex(0xff0000)));
    // A translucent shape with a thick stroke: the stroke hides the fill under it.
    Shape s;
    s.path.rect(2, 2, 10, 10);
    s.fill = Paint::solid(Rgba::hex(0x00ff00));
    s.stroke.paint = Paint::solid(Rgba::hex(0x0000ff));
    s.stroke.width = 4;
    // Opacity applies to fill and stroke together. The stroke covers x 0..4 and the fill starts at
    // 2, so pixel (2, 7) lies under both; blended one by one, its alpha would be 0.75 with green
    // showing through, not a plain half of blue.
    s.opacity = 0.5;
    cv.drawShape(s);
    // A layer with a colour transform: red becomes white.
    Layer l;
    // The transform acts on what is drawn between beginLayer and endLayer: (255, 0, 0) plus 255
    // green and blue is white.
    l.color.greenOffset = 255, l.color.blueOffset = 255;
    cv.beginLayer(l);
    cv.beginPath();
    cv.addPath(Path().rect(30, 30, 6, 6));
    cv.fill(Paint::solid(Rgba::hex(0xff0000)));
    cv.endLayer();
    // A singular transform draws nothing and breaks nothing after it.
    cv.save();
    // A scale of 0 has no inverse, and plain cairo answers such a matrix with an error that sticks
    // to the context.
    cv.scale(0, 1);
    cv.beginPath();
    cv.addPath(Path().rect(0, 0, 40, 40));
    cv.fill(Paint::solid(Rgba::hex(0xffffff)));
    // Brings back the transform from before the zero scale.
    cv.restore();
  }
  expectPx(at(img, 24, 24), kRed, 1, "arc quadrant");
  expectPx(at(img, 16, 16), kNone, 0, "other quadrant");
  expectPx(at(img, 2, 7), {0, 0, 255, 127.5}, 2, "stroke over fill, not through it");
  expectPx(at(img, 7, 7), {0, 255, 0, 127.5}, 2, "fill");
  expectPx(at(img, 33, 33), {255, 255, 255, 255}, 1, "layer colour");
  // The white rectangle would have covered this point, which the other shapes leave free.
  expectPx(at(img, 20, 5), kNone, 0, "singular transform");
}

TEST(Canvas, PortablePathCodeMatchesCairos) {
  // The generic path walk (used by canvases without our path code) turns SVG arcs into
  // the same curves.
  Path p;
  // The arc's ends are 20 apart, too far for radii of 8 and 5, so both versions must also apply
  // the SVG rule that enlarges such radii.
  p.roundRect(4, 4, 30, 20, 9, 6).moveTo(10, 34).arcTo(8, 5, 30, true, false, 30, 34).close();
  p.moveTo(2, 36).quadTo(10, 28, 18, 38);
  // Naming Canvas:: in the call skips CairoCanvas's override and runs the base class's generic
  // walk; the rest of the drawing is the same.
  auto paint = [&](bool generic) {
    auto img = std::make_unique<Raster>(40, 40);
    CairoCanvas cv(*img);
    cv.beginPath();
    if (generic)
      cv.Canvas::addPath(p);
    else
      cv.addPath(p);
    cv.fill(Paint::solid(Rgba::hex(0xffffff)), FillRule::EvenOdd);
    // The raster is on the heap, so it stays valid for cv, which is destroyed as the function
    // returns.
    return img;
  };
  auto a = paint(false), b = paint(true);
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // The two may split curves differently, so a difference of 3 in 255 is allowed at the edges.
      EXPECT_NEAR(at(*a, x, y).a, at(*b, x, y).a, 3) << x << "," << y;
      inked += at(*a, x, y).a > 128;
    }
  // Two blank images would match as well. The rounded rectangle alone covers about 550 pixels, so
  // 400 proves that something was drawn.
  EXPECT_GT(inked, 400);
}

}  // namespace
}  // namespace oz
