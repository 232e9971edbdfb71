// Views: hierarchy, names and paths, geometry, hit tests, colour, library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/library.h"
#include "engine/random.h"
#include "engine/stage.h"

using namespace oz;

namespace {
// Each test builds a small tree of views, acts on it and checks the result against numbers worked
// out by hand. The test framework constructs the fixture anew for every test, so no view or
// position carries over through the stage. The library is different: it is one instance for the
// whole process, so the two library tests use names of their own that stay registered after them.
// The random generator test at the end needs no stage and stands outside the fixture.
struct ViewTest : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::make();
};
}  // namespace

TEST_F(ViewTest, ChildrenByNameAndPathAndZOrder) {
  auto gametext = View::create("gametext");
  auto bulle = View::create("bulle_help");
  auto t1 = View::create("t1");
  bulle->addChild(t1);
  gametext->addChild(View::create("mascot"));
  gametext->addChild(bulle);
  stage->addChild(gametext);
  EXPECT_EQ(stage->find("gametext.bulle_help.t1"), t1);
  EXPECT_EQ(stage->find("gametext.nothing.t1"), nullptr);
  EXPECT_EQ(gametext->getChildByName("mascot")->name, "mascot");
  EXPECT_EQ(gametext->childIndex(bulle.get()), 1);
  // Bringing a view to the front moves it to the highest index, so the mascot goes from 0 to 1 and
  // the views after it slide down.
  gametext->bringToFront(gametext->getChildByName("mascot").get());
  EXPECT_EQ(gametext->childIndex(bulle.get()), 0);
  // Adding a child to a new parent takes it from the old one.
  stage->addChild(t1);
  EXPECT_EQ(bulle->numChildren(), 0u);
  EXPECT_EQ(t1->parent(), stage.get());
  // A view cannot become its own ancestor.
  bulle->addChild(gametext);
  EXPECT_EQ(gametext->parent(), stage.get());
  // Only a direct child can be removed: bulle sits under gametext, so the stage gives back null.
  EXPECT_EQ(stage->removeChild(bulle.get()), nullptr);
}

TEST_F(ViewTest, LocalToGlobalAndBackThroughScaleAndRotation) {
  auto parent = View::create();
  parent->x = 100;
  parent->y = 50;
  parent->scaleX = 2;
  parent->scaleY = 2;
  parent->rotation = 90;
  auto child = View::create();
  child->x = 10;
  parent->addChild(child);
  stage->addChild(parent);
  // Scale applies before rotation, and the position last: local 5 plus the child's x of 10 is 15,
  // doubled to 30, turned by 90 degrees to (0, 30), then moved to (100, 80).
  Point g = child->localToGlobal({5, 0});
  EXPECT_NEAR(g.x, 100, 1e-9);
  EXPECT_NEAR(g.y, 50 + 30, 1e-9);
  Point back = child->globalToLocal(g);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(ViewTest, BoundsWidthHeightAndSettingWidthScales) {
  auto v = View::create();
  v->graphics.fillRect(-10, -5, 40, 20, Rgba::hex(0xffffff));
  auto c = View::create();
  c->graphics.fillCircle(100, 0, 10, Rgba::hex(0));
  v->addChild(c);
  v->x = 50;
  stage->addChild(v);
  // Bounds are in the parent's coordinates and include children: the rectangle spans x -10 to 30
  // and the circle 90 to 110, so the union is -10 to 110, shifted by x = 50 to 40 to 160.
  Rect b = v->getBounds();
  EXPECT_NEAR(b.x, 40, 1e-6);
  EXPECT_NEAR(b.right(), 160, 1e-6);
  EXPECT_NEAR(b.y, -10, 1e-6);
  EXPECT_NEAR(v->width(), 120, 1e-6);
  // Setting a width changes the scale, not the drawing: 60 / 120 gives 0.5.
  v->setWidth(60);
  EXPECT_NEAR(v->scaleX, 0.5, 1e-9);
  EXPECT_NEAR(v->width(), 60, 1e-6);
  c->visible = false;  // hidden children do not count
  EXPECT_NEAR(v->height(), 20, 1e-6);
}

TEST_F(ViewTest, ShapeHitsUseRealGeometryBoundingBoxesDoNot) {
  auto ring = View::create();
  Shape s;
  s.path.circle(50, 50, 40);
  s.path.circle(50, 50, 20);
  // With even-odd filling, a point inside both circles is crossed twice and counts as outside,
  // which makes the hole.
  s.fillRule = FillRule::EvenOdd;
  s.fill = Paint::solid(Rgba::hex(0xff0000, 0));  // invisible zones still hit
  ring->graphics.add(s);
  auto line = View::create();
  Shape l;
  l.path.moveTo(0, 200).lineTo(100, 200);
  l.stroke.paint = Paint::solid(Rgba::hex(0));
  l.stroke.width = 10;
  line->graphics.add(l);
  stage->addChild(ring);
  stage->addChild(line);
  struct Case {
    View* v;
    double x, y;
    bool shape, box;
  } cases[] = {
      {ring.get(), 50, 15, true, true},    // on the ring
      {ring.get(), 50, 50, false, true},   // in the hole
      {ring.get(), 15, 15, false, true},   // box corner outside the circle
      {ring.get(), 95, 50, false, false},  // outside everything
      {line.get(), 50, 204, true, true},   // within the stroke width
      {line.get(), 50, 207, false, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.v->hitTestPoint(c.x, c.y, true), c.shape) << c.x << "," << c.y;
    EXPECT_EQ(c.v->hitTestPoint(c.x, c.y, false), c.box) << c.x << "," << c.y;
  }
}

TEST_F(ViewTest, BoundsOfRotatedAndSkewedShapesAreTight) {
  auto v = View::create();
  Shape s;
  s.path.rect(0, 0, 10, 10);
  s.fill = Paint::solid(Rgba::hex(0));
  // Here x becomes x + y, so the corner (10, 10) lands at x = 20 while the height stays 10.
  s.transform = {1, 0, 1, 1, 0, 0};  // skewX(45)
  v->graphics.add(s);
  Rect b = v->graphics.bounds();
  EXPECT_NEAR(b.width, 20, 1e-6);
  EXPECT_NEAR(b.height, 10, 1e-6);
}

TEST_F(ViewTest, HitTestObjectIsBoundingBoxOverlapInStageCoordinates) {
  auto a = View::create();
  a->graphics.fillRect(0, 0, 10, 10, Rgba::hex(0));
  auto holder = View::create();
  holder->x = 100;
  auto b = View::create();
  b->graphics.fillRect(0, 0, 10, 10, Rgba::hex(0));
  holder->addChild(b);
  stage->addChild(a);
  stage->addChild(holder);
  // Both squares have the same local coordinates, so comparing those would wrongly report an
  // overlap; the holder puts b at stage x 100 to 110.
  EXPECT_FALSE(a->hitTestObject(*b));
  b->x = -95;  // stage x 5..15 overlaps a's 0..10
  EXPECT_TRUE(a->hitTestObject(*b));
}

TEST_F(ViewTest, ColourTransformClampsAndConcatenates) {
  ColorTransform ct;
  ct.redMultiplier = 2;
  // Offsets are on a 0 to 255 scale while channels run from 0 to 1: green gets 0.2 + 51/255 = 0.4,
  // and blue falls below zero and is clamped.
  ct.blueOffset = -300;
  ct.greenOffset = 51;
  Rgba out = ct.apply({0.75, 0.2, 1, 1});
  EXPECT_DOUBLE_EQ(out.r, 1);
  EXPECT_NEAR(out.g, 0.4, 1e-9);
  EXPECT_DOUBLE_EQ(out.b, 0);
  ColorTransform half;
  half.redMultiplier = 0.5;
  half.redOffset = 10;
  ColorTransform both = ct.concat(half);  // half first, then ct
  // The order matters: half first gives about 0.278, ct first would give about 0.239.
  EXPECT_NEAR(both.apply({0.2, 0, 0, 1}).r, ct.apply(half.apply({0.2, 0, 0, 1})).r, 1e-9);

  ColorMatrix grey;
  for (int row = 0; row < 3; ++row) {
    // Each row holds five coefficients for one output channel, so pure red input gives 0.3086 in
    // every colour channel.
    grey.m[row * 5 + 0] = 0.3086;
    grey.m[row * 5 + 1] = 0.6094;
    grey.m[row * 5 + 2] = 0.0820;
  }
  Rgba g = grey.apply({1, 0, 0, 1});
  EXPECT_NEAR(g.r, 0.3086, 1e-9);
  EXPECT_NEAR(g.b, 0.3086, 1e-9);
}

TEST_F(ViewTest, LibraryCreatesByClassNameAndUnknownGivesNothing) {
  // Being static, the entry registers once, when control first gets here.
  static LibraryEntry entry("testClip", [] {
    auto v = View::create("made");
    v->setTotalFrames(3);
    return v;
  });
  auto v = Library::instance().create("testClip");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->totalFrames(), 3);
  EXPECT_NE(Library::instance().create("testClip"), v);
  EXPECT_EQ(Library::instance().create("game999"), nullptr);
}

TEST_F(ViewTest, LibraryKeepsTheFirstClassOfANameUnlessReplacedOnPurpose) {
  // The factory keeps only the pointer, so the name must outlive it, as string literals do.
  auto named = [](const char* n) { return [n] { return View::create(n); }; };
  Library& lib = Library::instance();
  EXPECT_TRUE(lib.add("testTwice", named("first")));
  // A refused add returns false and leaves the first factory in place.
  EXPECT_FALSE(lib.add("testTwice", named("second")));
  EXPECT_EQ(lib.create("testTwice")->name, "first");
  lib.replace("testTwice", named("third"));
  EXPECT_EQ(lib.create("testTwice")->name, "third");
  auto names = lib.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "testTwice"), 1);
#ifndef NDEBUG
  // Two static registrations of one name are two classes claiming it.
  EXPECT_DEATH(LibraryEntry again("testTwice", named("fourth")),
               "programming error: two classes registered as \"testTwice\"");
#endif
}

TEST_F(ViewTest, HolderValuesAndTweenableProperties) {
  auto card = View::create();
  card->values["idx"] = 3;
  card->values["canSee"] = true;
  EXPECT_EQ(card->value<int>("idx"), 3);
  EXPECT_EQ(card->value<bool>("canSee"), true);
  EXPECT_EQ(card->value<int>("missing", -1), -1);
  // A stored value of another type counts as missing, so the fallback comes back instead of a
  // conversion.
  EXPECT_EQ(card->value<std::string>("idx", "wrong type"), "wrong type");
  EXPECT_TRUE(card->setProperty("rotation", 130));
  EXPECT_EQ(card->getProperty("rotation"), 130);
  EXPECT_FALSE(card->setProperty("colour", 1));
}

TEST(RandomTest, SameSeedSameSequenceAndUniformInRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    double x = a.next();
    EXPECT_EQ(x, b.next());
    if (x != c.next()) differs = true;
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 1);
    sum += x;
  }
  EXPECT_TRUE(differs);
  // The mean of 10000 uniform draws has a standard deviation near 0.003, so 0.02 leaves ample
  // room.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}
