/*
 * Feeds SVG text and fixture files to the importer and checks what comes out: a tree of views with
 * shapes, paints, text fields and pictures, classes in the library, or an error that points at the
 * faulty element. Valid fragments mostly go through load, which wraps them in a 100 by 100 root,
 * while broken ones go through loadError, which expects no view and hands back the SvgError. Tests
 * with many inputs walk a table and stream the input into each assertion, so a failure names its
 * case. The library tests share the one Library::instance(), so the class names they register must
 * not clash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/picture.h"
#include "engine/svg.h"
#include "engine/svg_syntax.h"
#include "engine/text.h"
#include "engine/view.h"

#ifndef OZ_TEST_DATA_DIR
// Without a directory from the build, the fixtures are looked up beside this source file. If the
// compiler was given a relative path, __FILE__ is relative too, and the lookup then depends on the
// directory the tests are run from.
#define OZ_TEST_DATA_DIR (std::filesystem::path(__FILE__).parent_path().string())
#endif

namespace oz::svg {
namespace {

std::string fixture(const std::string& name) {
  // The macro may be a string literal from the build or the std::string expression above.
  // Converting it explicitly makes the + work for both, since two literals cannot be joined that
  // way.
  return std::string(OZ_TEST_DATA_DIR) + "/svg/" + name;
}

std::string wrap(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "viewBox=\"0 0 100 100\">" +
         body + "</svg>";
}

// Expects rather than asserts, because gtest's fatal assertions need a function that returns void.
// On failure it therefore returns null after reporting the error and the fragment, and callers
// assert on the pointer before they use it.
ViewPtr load(const std::string& body) {
  SvgError err;
  ViewPtr v = loadSvgString(wrap(body), "test.svg", &err);
  EXPECT_TRUE(v) << err.toString() << "\n" << body;
  return v;
}

// Returns the error for the caller to inspect even when the text loads against expectation; the
// failed check prints the text, and the caller's own checks then run on whatever err holds.
SvgError loadError(const std::string& text) {
  SvgError err;
  ViewPtr v = loadSvgString(text, "bad.svg", &err);
  EXPECT_FALSE(v) << text;
  return err;
}

// The bounds in the shape table are compared at 1e-3 instead of the default, which leaves room for
// circles and ellipses made of cubic curves.
void expectRect(const Rect& got, const Rect& want, const std::string& where, double tol = 1e-6) {
  EXPECT_NEAR(got.x, want.x, tol) << where;
  EXPECT_NEAR(got.y, want.y, tol) << where;
  EXPECT_NEAR(got.width, want.width, tol) << where;
  EXPECT_NEAR(got.height, want.height, tol) << where;
}

// One step of an 8-bit channel is 1/255, about 0.0039, so a tolerance of 1e-3 forgives float
// rounding but still catches a channel that is off by one.
void expectColor(const Rgba& got, const Rgba& want, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, 1e-3) << where;
  EXPECT_NEAR(got.g, want.g, 1e-3) << where;
  EXPECT_NEAR(got.b, want.b, 1e-3) << where;
  EXPECT_NEAR(got.a, want.a, 1e-3) << where;
}

// Writes a path as one letter for each command, so a plain rectangle reads "MLLLZ". The letters
// are indexed by the op's numeric value, so their order must follow the PathCmd op codes; the path
// data test below uses the same string.
std::string ops(const Path& p) {
  std::string s;
  for (const PathCmd& c : p.commands()) s += "MLQCAZ"[c.op];
  return s;
}

// ---- Elements and path data ----

TEST(SvgImport, EveryShapeElement) {
  struct Case {
    const char* name;
    const char* body;
    const char* ops;  // commands of the single shape
    Rect bounds;      // of the root's shapes
  };
  // A rounded rectangle alternates four sides with four arcs, and giving only ry yields the same
  // commands as giving only rx, because the missing radius is taken from the other one. The line
  // at y = 10 with stroke width 4 covers y from 8 to 12, which gives a height of 4, while its ends
  // add nothing in x. The polyline has stroke width 0, so its bounds are those of its points
  // alone.
  const Case cases[] = {
      {"rect", R"svg(<rect x="10" y="20" width="30" height="40"/>)svg", "MLLLZ", {10, 20, 30, 40}},
      {"rect rx",
       R"svg(<rect x="10" y="20" width="30" height="40" rx="5"/>)svg",
       "MLALALALAZ",
       {10, 20, 30, 40}},
      {"rect ry only",
       R"svg(<rect width="30" height="40" ry="5"/>)svg",
       "MLALALALAZ",
       {0, 0, 30, 40}},
      {"rect px units",
       R"svg(<rect x="1px" y="2" width="3px" height="4"/>)svg",
       "MLLLZ",
       {1, 2, 3, 4}},
      {"circle", R"svg(<circle cx="50" cy="40" r="10"/>)svg", "MCCCCZ", {40, 30, 20, 20}},
      {"ellipse",
       R"svg(<ellipse cx="50" cy="40" rx="20" ry="10"/>)svg",
       "MCCCCZ",
       {30, 30, 40, 20}},
      {"line",
       R"svg(<line x1="10" y1="10" x2="90" y2="10" stroke="red" stroke-width="4"/>)svg",
       "ML",
       {10, 8, 80, 4}},
      {"polyline",
       R"svg(<polyline points="10,10 50,50 90 10" fill="none" stroke="red"
        stroke-width="0"/>)svg",
       "MLL",
       {10, 10, 80, 40}},
      {"polygon", R"svg(<polygon points="10,10,50,50,90,10"/>)svg", "MLLZ", {10, 10, 80, 40}},
      {"path", R"svg(<path d="M10 10h20v20z"/>)svg", "MLLZ", {10, 10, 20, 20}},
      {"percent", R"svg(<rect width="50%" height="25%"/>)svg", "MLLLZ", {0, 0, 50, 25}},
  };
  for (const Case& c : cases) {
    ViewPtr v = load(c.body);
    ASSERT_TRUE(v) << c.name;
    // An unnamed shape gets no view of its own: it lands in the root's graphics, which is why the
    // root has exactly one shape here and no children.
    ASSERT_EQ(v->graphics.shapes().size(), 1u) << c.name;
    EXPECT_EQ(ops(v->graphics.shapes()[0].path), c.ops) << c.name;
    expectRect(v->graphics.bounds(), c.bounds, c.name, 1e-3);
    EXPECT_EQ(v->numChildren(), 0u) << c.name;
  }
  // Degenerate shapes draw nothing.
  for (const char* body : {R"svg(<rect width="0" height="10"/>)svg", R"svg(<circle r="0"/>)svg",
                           R"svg(<ellipse rx="-1" ry="3"/>)svg", R"svg(<path d=""/>)svg"}) {
    // A zero size, a negative radius and an empty path are not errors: the load must succeed and
    // simply leave nothing to draw.
    ViewPtr v = load(body);
    ASSERT_TRUE(v) << body;
    EXPECT_TRUE(v->graphics.empty()) << body;
  }
}

// Whatever shorthand the path data uses, the stored path holds only the six ops in absolute
// coordinates. H, V and relative letters become L and so on, and S and T become full curves with
// their first control point worked out.
TEST(SvgImport, PathCommandsBecomeAbsolute) {
  // The length of v depends on the op: two numbers for M and L, four for Q, six for C, five for A
  // and none for Z. The flags are compared for arcs only, so other ops leave them at false.
  struct Cmd {
    char op;
    std::vector<double> v;  // x1 y1 x2 y2 x y as used by the op
    bool large = false, sweep = false;
  };
  struct Case {
    const char* d;
    std::vector<Cmd> want;
  };
  // S mirrors the previous control point about the current point: after a curve with control (3,
  // 4) ending at (5, 6) it starts with (7, 8). After a line there is nothing to mirror, so the
  // current point (10, 0) is used. T does the same and chains: control (5, 10) about (10, 0) gives
  // (15, -10), and that about (20, 0) gives (25, 10). After Z the current point is the start of
  // the subpath again, so "l 2 2" ends at (2, 2).
  const Case cases[] = {
      {"M10 20L30 40", {{'M', {10, 20}}, {'L', {30, 40}}}},
      {"m10 20 5 5 1 1", {{'M', {10, 20}}, {'L', {15, 25}}, {'L', {16, 26}}}},
      {"M10 10 20 20", {{'M', {10, 10}}, {'L', {20, 20}}}},
      {"M0 0H10V10h-5v-5z",
       {{'M', {0, 0}}, {'L', {10, 0}}, {'L', {10, 10}}, {'L', {5, 10}}, {'L', {5, 5}}, {'Z', {}}}},
      {"M0 0C1 2 3 4 5 6S9 10 11 12",
       {{'M', {0, 0}}, {'C', {1, 2, 3, 4, 5, 6}}, {'C', {7, 8, 9, 10, 11, 12}}}},
      {"M0 0c1 2 3 4 5 6s4 4 6 6",
       {{'M', {0, 0}}, {'C', {1, 2, 3, 4, 5, 6}}, {'C', {7, 8, 9, 10, 11, 12}}}},
      {"M0 0L10 0S20 10 30 0", {{'M', {0, 0}}, {'L', {10, 0}}, {'C', {10, 0, 20, 10, 30, 0}}}},
      {"M0 0Q5 10 10 0T20 0", {{'M', {0, 0}}, {'Q', {5, 10, 10, 0}}, {'Q', {15, -10, 20, 0}}}},
      {"M0 0q5 10 10 0t10 0 10 0",
       {{'M', {0, 0}}, {'Q', {5, 10, 10, 0}}, {'Q', {15, -10, 20, 0}}, {'Q', {25, 10, 30, 0}}}},
      {"M0 0T10 0", {{'M', {0, 0}}, {'Q', {0, 0, 10, 0}}}},
      {"M0 0A5 6 30 1 0 10 0", {{'M', {0, 0}}, {'A', {5, 6, 30, 10, 0}, true, false}}},
      {"M1 1a1 1 0 00.5.5", {{'M', {1, 1}}, {'A', {1, 1, 0, 1.5, 1.5}, false, false}}},
      {"M0 0a2,2 0 1,1 4,0", {{'M', {0, 0}}, {'A', {2, 2, 0, 4, 0}, true, true}}},
      {"M1.5e1-.5.5.5", {{'M', {15, -0.5}}, {'L', {0.5, 0.5}}}},
      {"M 1E1,2e+0 l-1e-1-2.", {{'M', {10, 2}}, {'L', {9.9, 0}}}},
      {"M0,0 L10,10 Z l 2 2", {{'M', {0, 0}}, {'L', {10, 10}}, {'Z', {}}, {'L', {2, 2}}}},
      {"M5 5 z m1 1 h1", {{'M', {5, 5}}, {'Z', {}}, {'M', {6, 6}}, {'L', {7, 6}}}},
      {"  M0\n0\tl1,1  ", {{'M', {0, 0}}, {'L', {1, 1}}}},
  };
  for (const Case& c : cases) {
    // The compact cases need careful number splitting. In "a1 1 0 00.5.5" the flags are single
    // digits, so "00" is two flags and ".5.5" the offset, ending at (1.5, 1.5). "M1.5e1-.5.5.5"
    // reads as 15, -0.5, 0.5, 0.5, and the second pair after M becomes a line.
    ViewPtr v = load(std::string("<path d=\"") + c.d + "\"/>");
    ASSERT_TRUE(v) << c.d;
    ASSERT_EQ(v->graphics.shapes().size(), 1u) << c.d;
    const auto& got = v->graphics.shapes()[0].path.commands();
    ASSERT_EQ(got.size(), c.want.size()) << c.d;
    for (size_t i = 0; i < got.size(); ++i) {
      const PathCmd& g = got[i];
      const Cmd& w = c.want[i];
      std::string where = std::string(c.d) + " #" + std::to_string(i);
      // Fatal on purpose: the switch below picks the fields by the actual op, and comparing them
      // with numbers meant for another op would only add noise.
      ASSERT_EQ("MLQCAZ"[g.op], w.op) << where;
      std::vector<double> have;
      switch (g.op) {
        case PathCmd::Move:
        case PathCmd::Line:
          have = {g.x, g.y};
          break;
        case PathCmd::Quad:
          have = {g.x1, g.y1, g.x, g.y};
          break;
        case PathCmd::Cubic:
          have = {g.x1, g.y1, g.x2, g.y2, g.x, g.y};
          break;
        // Arcs reuse the control point fields: the radii are in x1 and y1 and the rotation is in
        // x2. "A5 6 30 1 0 10 0" is therefore read back as 5, 6, 30, 10, 0 with large set and
        // sweep clear.
        case PathCmd::Arc:
          have = {g.x1, g.y1, g.x2, g.x, g.y};
          EXPECT_EQ(g.large, w.large) << where;
          EXPECT_EQ(g.sweep, w.sweep) << where;
          break;
        case PathCmd::Close:
          break;
      }
      // Must hold before the loop, which indexes w.v by the size of have; it also catches a table
      // row with the wrong number of values.
      ASSERT_EQ(have.size(), w.v.size()) << where;
      for (size_t k = 0; k < have.size(); ++k) EXPECT_NEAR(have[k], w.v[k], 1e-9) << where;
    }
  }
}

// Positions in the messages count from 0 within the attribute. "M0 0 L10" is 8 characters long, so
// character 8 means that the data ended before the missing y. "L10 10" fails at character 0
// because a path must begin with a move, and in the arc case character 12 is the 2 standing where
// a flag of 0 or 1 belongs.
TEST(SvgImport, BadPathDataNamesTheElementAndPosition) {
  struct Case {
    const char* d;
    const char* where;  // expected in the message
  };
  const Case cases[] = {
      {"M0 0 L10", "character 8"},       {"L10 10", "character 0"},
      {"M0 0 X 5", "character 5"},       {"M0 0 A1 1 0 2 0 5 5", "character 12"},
      {"M1e999 0", "out of range"},      {"M0 0 Z 5 5", "character 7"},
      {"M0 0 L 1 1 1", "character 12"},  {"M0 0 C 1 2 3 4 5", "at the end"},
      {"M 0 0 L ,10 10", "character 8"}, {"M0 0 1e", "character 6"},
  };
  for (const Case& c : cases) {
    SvgError err = loadError(wrap(std::string("<g>\n<path id=\"p\" d=\"") + c.d + "\"/></g>"));
    EXPECT_EQ(err.element, "<path id=\"p\">") << c.d;
    EXPECT_EQ(err.line, 2) << c.d;
    EXPECT_EQ(err.file, "bad.svg") << c.d;
    EXPECT_NE(err.message.find(c.where), std::string::npos) << c.d << ": " << err.message;
  }
}

// ---- Paint and style ----

TEST(SvgImport, Colours) {
  struct Case {
    const char* value;
    Rgba want;
  };
  // Names match in any letter case and with spaces around them. An eight-digit hex colour carries
  // its alpha last, so 80 gives 128/255, and hsl(120, 100%, 50%) is pure green. "currentColor"
  // takes the rectangle's own color attribute, which the loop sets for every row although only
  // this one reads it.
  const Case cases[] = {
      {"#f00", {1, 0, 0, 1}},
      {"#1d2b53", Rgba::hex(0x1d2b53)},
      {"#FFD23F", Rgba::hex(0xffd23f)},
      {"#ff000080", {1, 0, 0, 128 / 255.0}},
      {"rgb(255, 128, 0)", {1, 128 / 255.0, 0, 1}},
      {"rgb(100%,0%,50%)", {1, 0, 0.5, 1}},
      {"rgba(0,0,255,0.5)", {0, 0, 1, 0.5}},
      {"rgb(0 255 0 / 25%)", {0, 1, 0, 0.25}},
      {"hsl(120, 100%, 50%)", {0, 1, 0, 1}},
      {"navy", Rgba::hex(0x000080)},
      {"CornflowerBlue", Rgba::hex(0x6495ed)},
      {"rebeccapurple", Rgba::hex(0x663399)},
      {" GOLDENROD ", Rgba::hex(0xdaa520)},
      {"white", {1, 1, 1, 1}},
      {"transparent", {0, 0, 0, 0}},
      {"currentColor", Rgba::hex(0x3aa655)},
  };
  for (const Case& c : cases) {
    ViewPtr v = load(std::string("<rect color=\"#3aa655\" width=\"1\" height=\"1\" fill=\"") +
                     c.value + "\"/>");
    ASSERT_TRUE(v) << c.value;
    const Paint& p = v->graphics.shapes()[0].fill;
    // Even "transparent" must arrive as a solid paint with alpha 0. Only "none", checked after the
    // loop, gives the kind None.
    ASSERT_EQ(p.kind, PaintKind::Solid) << c.value;
    expectColor(p.color, c.want, c.value);
  }
  ViewPtr none = load(R"svg(<rect width="1" height="1" fill="none"/>)svg");
  EXPECT_EQ(none->graphics.shapes()[0].fill.kind, PaintKind::None);
  // With no paint attributes the SVG defaults apply: an opaque black fill and no stroke.
  ViewPtr def = load(R"svg(<rect width="1" height="1"/>)svg");
  expectColor(def->graphics.shapes()[0].fill.color, {0, 0, 0, 1}, "default fill");
  EXPECT_EQ(def->graphics.shapes()[0].stroke.paint.kind, PaintKind::None);
}

// Follows properties from a group down to its children. The opacities for fill and stroke are
// folded into the alpha of the paint's colour, so "a" is red with alpha 0.5. "b" takes blue from
// its style over its own green attribute but still inherits the 0.5. "c" sits under a style that
// restores full fill opacity and removes the stroke, so its stroke-opacity has nothing to act on.
TEST(SvgImport, StylesInheritAndTheStyleAttributeWins) {
  ViewPtr v = load(R"svg(
    <g fill="#ff0000" stroke="#1d2b53" stroke-width="4" stroke-linejoin="round"
       stroke-linecap="round" stroke-miterlimit="7" fill-opacity="0.5" fill-rule="evenodd">
      <rect id="a" width="10" height="10"/>
      <rect id="b" width="10" height="10" fill="#00ff00" style="fill:#0000ff; stroke-width: 2px"/>
      <g style="stroke:none;fill-opacity:1"><rect id="c" width="10" height="10" opacity=".25"
         stroke-opacity="0.5"/></g>
      <rect id="d" width="10" height="10" stroke-opacity="50%" style="fill:inherit"/>
    </g>)svg");
  ASSERT_TRUE(v);
  // The reference points into a view that the tree owns, so v has to stay alive as long as the
  // shapes are used; the local pointer ends with the call.
  auto shapeOf = [&](const char* name) -> const Shape& {
    ViewPtr c = v->getChildByName(name);
    EXPECT_TRUE(c) << name;
    EXPECT_EQ(c->graphics.shapes().size(), 1u) << name;
    return c->graphics.shapes()[0];
  };
  const Shape& a = shapeOf("a");
  expectColor(a.fill.color, {1, 0, 0, 0.5}, "a fill with fill-opacity");
  expectColor(a.stroke.paint.color, Rgba::hex(0x1d2b53), "a stroke");
  EXPECT_EQ(a.stroke.width, 4);
  EXPECT_EQ(a.stroke.join, LineJoin::Round);
  EXPECT_EQ(a.stroke.cap, LineCap::Round);
  EXPECT_EQ(a.stroke.miterLimit, 7);
  EXPECT_EQ(a.fillRule, FillRule::EvenOdd);
  const Shape& b = shapeOf("b");
  expectColor(b.fill.color, {0, 0, 1, 0.5}, "style beats attribute");
  EXPECT_EQ(b.stroke.width, 2);
  const Shape& c = shapeOf("c");
  expectColor(c.fill.color, {1, 0, 0, 1}, "c");
  EXPECT_EQ(c.stroke.paint.kind, PaintKind::None);
  // Opacity of a named shape is its view's alpha.
  EXPECT_DOUBLE_EQ(v->getChildByName("c")->alpha, 0.25);
  const Shape& d = shapeOf("d");
  expectColor(d.fill.color, {1, 0, 0, 0.5}, "inherit");
  expectColor(d.stroke.paint.color, Rgba::hex(0x1d2b53, 0.5), "stroke-opacity percent");

  // Anonymous shapes keep their opacity on the shape.
  ViewPtr o = load(R"svg(<rect width="1" height="1" opacity="0.4"/>)svg");
  // This rectangle has no name and so no view whose alpha could carry the opacity; it is stored on
  // the shape in the root's graphics instead.
  EXPECT_DOUBLE_EQ(o->graphics.shapes()[0].opacity, 0.4);
}

// Whether a hidden element is kept depends on its name. Unnamed ones with display none are
// dropped, while "later" and "hidden" are built with visible set to false so that they can still
// be looked up and shown. Unlike display, visibility can be turned back on by a child: of the two
// rectangles in the hidden unnamed group, only the 7 by 7 one remains.
TEST(SvgImport, HiddenElements) {
  ViewPtr v = load(R"svg(
    <rect width="5" height="5" display="none"/>
    <g style="display:none"><rect width="5" height="5"/></g>
    <g visibility="hidden"><rect width="6" height="6"/><rect width="7" height="7" visibility="visible"/></g>
    <rect id="later" width="5" height="5" style="display:none"/>
    <g id="hidden" visibility="hidden"><rect width="8" height="8"/></g>)svg");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->graphics.shapes().size(), 1u);  // only the visible one of the hidden group
  expectRect(v->graphics.bounds(), {0, 0, 7, 7}, "visible inside hidden");
  ViewPtr later = v->getChildByName("later");
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->visible);
  ViewPtr hidden = v->getChildByName("hidden");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->visible);
  EXPECT_EQ(hidden->graphics.shapes().size(), 1u);  // built, so code can show it
}

// ---- Transforms and the view tree ----

TEST(SvgImport, TransformsBecomeViewProperties) {
  struct Case {
    const char* transform;
    double x, y, scaleX, scaleY, rotation;
  };
  // The leftmost transform is the outermost. "translate(10,0) scale(2)" keeps x at 10, whereas
  // "scale(2) translate(10,0)" doubles the offset to 20. Turning by 90 degrees about (50, 50)
  // carries the origin to (100, 0), hence that x. A mirror in x has the same matrix as a half turn
  // with a negative scaleY, and the table pins the reading to scaleX = -1 with no rotation.
  const Case cases[] = {
      {"translate(10,20)", 10, 20, 1, 1, 0},
      {"translate(10)", 10, 0, 1, 1, 0},
      {"scale(2)", 0, 0, 2, 2, 0},
      {"scale(2 3)", 0, 0, 2, 3, 0},
      {"scale(-1,1)", 0, 0, -1, 1, 0},
      {"scale(1,-1)", 0, 0, 1, -1, 0},
      {"rotate(90)", 0, 0, 1, 1, 90},
      {"rotate(-30)", 0, 0, 1, 1, -30},
      {"rotate(90 50 50)", 100, 0, 1, 1, 90},
      {"matrix(1 0 0 1 5 6)", 5, 6, 1, 1, 0},
      {"translate(10,0) scale(2)", 10, 0, 2, 2, 0},
      {"scale(2) translate(10,0)", 20, 0, 2, 2, 0},
      {"translate(5 5),rotate(45)", 5, 5, 1, 1, 45},
      {"  translate( 1 , 2 )  ", 1, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    ViewPtr v = load(std::string("<g id=\"g\" transform=\"") + c.transform +
                     "\"><rect width=\"1\" height=\"1\"/></g>");
    ASSERT_TRUE(v) << c.transform;
    ViewPtr g = v->getChildByName("g");
    ASSERT_TRUE(g) << c.transform;
    EXPECT_NEAR(g->x, c.x, 1e-9) << c.transform;
    EXPECT_NEAR(g->y, c.y, 1e-9) << c.transform;
    EXPECT_NEAR(g->scaleX, c.scaleX, 1e-9) << c.transform;
    EXPECT_NEAR(g->scaleY, c.scaleY, 1e-9) << c.transform;
    EXPECT_NEAR(g->rotation, c.rotation, 1e-9) << c.transform;
  }
}

// Unnamed groups vanish from the tree, so their transforms must be multiplied into whatever lies
// below them: into the properties of a named view, or into the art of an unnamed shape. A skew
// does not fit x, y, scale and rotation, so it is handled apart in the second half.
TEST(SvgImport, TransformsComposeThroughAnonymousGroupsAndSkews) {
  ViewPtr v = load(R"svg(
    <g transform="translate(100,0)">
      <g transform="scale(2)"><rect id="r" x="1" y="1" width="5" height="5"/></g>
      <g transform="rotate(90)"><rect x="0" y="0" width="10" height="5"/></g>
    </g>
    <g id="skewed" transform="translate(0 50) skewX(45)">
      <rect width="10" height="10"/>
      <g id="inner" transform="translate(0 10)"><rect width="10" height="10"/></g>
    </g>)svg");
  ASSERT_TRUE(v);
  // A group without id is no view: the named rectangle is a direct child.
  ViewPtr r = v->getChildByName("r");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->parent(), v.get());
  EXPECT_DOUBLE_EQ(r->x, 100);
  EXPECT_DOUBLE_EQ(r->scaleX, 2);
  // The rectangle from (1, 1) with size 5 is doubled to (2, 2) with size 10, then moved 100 to the
  // right by the outer group.
  expectRect(r->getBounds(v.get()), {102, 2, 10, 10}, "scaled child");
  // The rotated anonymous rectangle comes after "r": it is wrapped above it.
  ASSERT_EQ(v->numChildren(), 3u);
  EXPECT_TRUE(v->graphics.empty());
  // Turning by 90 degrees takes (x, y) to (-y, x), so 10 by 5 becomes the span from -5 to 0 in x
  // and 0 to 10 in y; the outer move by 100 puts its left edge at 95.
  expectRect(v->childAt(1)->graphics.bounds(), {95, 0, 5, 10}, "rotated shape", 1e-6);
  // A skew cannot be a view property: it moves into the content, exactly.
  ViewPtr s = v->getChildByName("skewed");
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->y, 50);
  EXPECT_DOUBLE_EQ(s->rotation, 0);
  // Sends the local corner (10, 10) through the shape's own transform and then through its views
  // to the root. Both are needed, as the skew is kept in the first and the moves in the second.
  auto corner = [&](const ViewPtr& view) {
    return view->localToGlobal(view->graphics.shapes()[0].transform.apply({10, 10}));
  };
  Point p = corner(s);  // skewX(45) of (10, 10), then down 50
  EXPECT_NEAR(p.x, 20, 1e-9);
  EXPECT_NEAR(p.y, 60, 1e-9);
  // A named view inside the skewed group cannot hold the skew either, so the skew has to be
  // carried on down to its content. Were it stopped at the outer group, this corner would not be
  // slanted with the rest.
  ViewPtr inner = s->getChildByName("inner");
  ASSERT_TRUE(inner);
  Point q = corner(inner);  // skewX(45) of (10, 20), then down 50
  EXPECT_NEAR(q.x, 30, 1e-9);
  EXPECT_NEAR(q.y, 70, 1e-9);
}

// A view's own shapes draw below its children, so only the art before the first child can stay in
// the group's graphics. Later unnamed shapes are gathered into nameless wrapper views at their
// place in the order. Here "a" keeps the red rectangle and gets four children: "b", one wrapper
// for both blue circles, the faded group and the text.
TEST(SvgImport, ViewTreeKeepsDocumentOrderAndNames) {
  ViewPtr v = load(R"svg(
    <g id="a" opacity="0.5">
      <rect width="10" height="10" fill="red"/>
      <g id="b"><circle r="3"/></g>
      <circle r="4" fill="blue"/>
      <circle r="5" fill="blue"/>
      <g opacity="0.5"><circle r="6"/></g>
      <text id="t" x="0" y="20">hi</text>
    </g>)svg");
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->interactive);
  ViewPtr a = v->getChildByName("a");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->interactive);
  EXPECT_DOUBLE_EQ(a->alpha, 0.5);
  ASSERT_EQ(a->graphics.shapes().size(), 1u);  // the rectangle, below every child
  ASSERT_EQ(a->numChildren(), 4u);
  EXPECT_EQ(a->childAt(0)->name, "b");
  // The circles after "b" are wrapped so they draw above it.
  ViewPtr run = a->childAt(1);
  EXPECT_EQ(run->name, "");
  // Only the root and the named elements take input; views that the importer makes for unnamed art
  // stay out of it.
  EXPECT_FALSE(run->interactive);
  EXPECT_EQ(run->graphics.shapes().size(), 2u);
  ViewPtr faded = a->childAt(2);
  EXPECT_FALSE(faded->interactive);
  // An unnamed group with an opacity does become a view, since the alpha belongs to the group as a
  // whole. It is not merged into the run of circles before it.
  EXPECT_DOUBLE_EQ(faded->alpha, 0.5);
  EXPECT_TRUE(std::dynamic_pointer_cast<TextField>(a->childAt(3)));
  EXPECT_TRUE(v->find("a.b"));
}

// data-name takes the place of the id as the view's name, which lets two groups each hold a "txt"
// although ids must differ within a document. It replaces the id rather than adding to it, so
// "zone" finds nothing.
TEST(SvgImport, DataNameGivesARepeatedInstanceNameWhileIdsStayUnique) {
  ViewPtr v = load(R"svg(
    <g id="t1"><text data-name="txt" id="t1_txt" y="20">a</text></g>
    <g id="t2"><text data-name="txt" y="20">b</text></g>
    <rect id="zone" data-name="hit" width="4" height="4"/>)svg");
  ASSERT_TRUE(v);
  EXPECT_TRUE(std::dynamic_pointer_cast<TextField>(v->find("t1.txt")));
  EXPECT_TRUE(std::dynamic_pointer_cast<TextField>(v->find("t2.txt")));
  EXPECT_TRUE(v->getChildByName("hit"));
  EXPECT_FALSE(v->getChildByName("zone"));
}

// The width and height of the root are half those of the viewBox but must not scale anything: one
// unit stays one viewBox unit. The viewBox origin (10, 20) is moved to the view's origin, so a
// rectangle that fills the viewBox has bounds starting at (0, 0).
TEST(SvgImport, RootUsesViewBoxUnits) {
  SvgError err;
  Document d = Document::parseString(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="480" height="320" viewBox="10 20 960 640">
         <rect x="10" y="20" width="960" height="640"/></svg>)svg",
      "vb.svg", &err);
  ASSERT_TRUE(d) << err.toString();
  expectRect(d.viewBox(), {10, 20, 960, 640}, "viewBox");
  ViewPtr v = d.build();
  ASSERT_TRUE(v);
  EXPECT_DOUBLE_EQ(v->scaleX, 1);
  expectRect(v->getBounds(), {0, 0, 960, 640}, "root bounds");
}

// ---- Gradients ----

TEST(SvgImport, GradientsResolveUnitsTransformsAndHrefs) {
  // The gradients form a chain of references: "grandchild" takes what it lacks from "child", which
  // takes it from "base". "round" shows that a radial gradient may borrow its stops from a linear
  // one, and both spellings, href and xlink:href, are followed.
  ViewPtr v = load(R"svg(
    <defs>
      <linearGradient id="base" gradientUnits="userSpaceOnUse" x1="0" x2="200" spreadMethod="reflect">
        <stop offset="0" stop-color="#4fd1e8"/>
        <stop offset="50%" style="stop-color:#1591c4;stop-opacity:0.5"/>
        <stop offset="0.2" stop-color="#0b4f7c" stop-opacity="0.8"/>
      </linearGradient>
      <linearGradient id="child" xlink:href="#base" x2="100" gradientTransform="rotate(90)"/>
      <linearGradient id="grandchild" href="#child" gradientUnits="objectBoundingBox"/>
      <linearGradient id="box"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/></linearGradient>
      <radialGradient id="round" href="#box" fx="0.25"/>
      <radialGradient id="one"><stop offset="1" stop-color="#ff6f61"/></radialGradient>
      <radialGradient id="empty"/>
    </defs>
    <rect id="user" width="10" height="10" fill="url(#base)"/>
    <rect id="child_rect" width="10" height="10" fill="url(#child)"/>
    <rect id="bbox" x="10" y="20" width="100" height="50" fill="url(#box)" fill-opacity="0.5"/>
    <rect id="grand" x="10" y="20" width="100" height="50" fill="url(#grandchild)"/>
    <circle id="radial" cx="50" cy="50" r="20" stroke="url('#round')"/>
    <rect id="solid" width="1" height="1" fill="url(#one)"/>
    <rect id="nostops" width="1" height="1" fill="url(#empty)"/>
    <rect id="missing" width="1" height="1" fill="url(#nope) #ffd23f"/>)svg");
  ASSERT_TRUE(v);
  // Returns the fill of a named element by reference, so it stays valid only while v keeps that
  // view.
  auto paint = [&](const char* name) -> const Paint& {
    return v->getChildByName(name)->graphics.shapes()[0].fill;
  };
  const Paint& user = paint("user");
  ASSERT_EQ(user.kind, PaintKind::Linear);
  EXPECT_EQ(user.x2, 200);
  EXPECT_EQ(user.spread, Spread::Reflect);
  ASSERT_EQ(user.stops.size(), 3u);
  EXPECT_DOUBLE_EQ(user.stops[1].offset, 0.5);
  expectColor(user.stops[1].color, Rgba::hex(0x1591c4, 0.5), "style on stop");
  // The third stop is written at 0.2 but comes after one at 0.5, so it is raised to 0.5.
  EXPECT_DOUBLE_EQ(user.stops[2].offset, 0.5);  // offsets never go back
  expectColor(user.stops[2].color, Rgba::hex(0x0b4f7c, 0.8), "stop-opacity");
  expectRect(v->getChildByName("user")->graphics.bounds(), {0, 0, 10, 10}, "user");
  // With units in user space and no gradientTransform, the matrix stays the identity and the
  // coordinates are used as written.
  EXPECT_EQ(user.gradientMatrix.a, 1);

  // Inherits stops, units and spread, overrides x2, adds a transform.
  const Paint& child = paint("child_rect");
  EXPECT_EQ(child.x2, 100);
  EXPECT_EQ(child.stops.size(), 3u);
  EXPECT_EQ(child.spread, Spread::Reflect);
  // The inherited units add nothing, so only the gradient's own rotation by 90 degrees is at work:
  // the end point (100, 0) goes to (0, 100).
  Point p = child.gradientMatrix.apply({100, 0});
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 100, 1e-9);

  // Bounding-box units map the unit square onto the shape's bounds.
  const Paint& box = paint("bbox");
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(box.x2, 1);
  // The box starts at (10, 20) and measures 100 by 50, so the unit square's corners land on (10,
  // 20) and (110, 70).
  Point a = box.gradientMatrix.apply({0, 0}), b = box.gradientMatrix.apply({1, 1});
  EXPECT_NEAR(a.x, 10, 1e-9);
  EXPECT_NEAR(a.y, 20, 1e-9);
  EXPECT_NEAR(b.x, 110, 1e-9);
  EXPECT_NEAR(b.y, 70, 1e-9);
  EXPECT_DOUBLE_EQ(box.stops[0].color.a, 0.5);  // fill-opacity reaches the stops

  // Two levels of href; bounding box units again, then the inherited rotation.
  const Paint& grand = paint("grand");
  EXPECT_EQ(grand.stops.size(), 3u);
  // The order matters: rotating (1, 0) gives (0, 1), and the box then maps that to (10, 20 + 50).
  // With the box applied first, the point would end up elsewhere.
  Point g = grand.gradientMatrix.apply({1, 0});  // rotate(90) then the box
  EXPECT_NEAR(g.x, 10, 1e-9);
  EXPECT_NEAR(g.y, 70, 1e-9);

  // Only fx is written in the file. The centre and radius fall back to one half, and fy follows
  // the centre, which is why it is 0.5 while fx is 0.25.
  const Paint& radial = v->getChildByName("radial")->graphics.shapes()[0].stroke.paint;
  ASSERT_EQ(radial.kind, PaintKind::Radial);
  EXPECT_DOUBLE_EQ(radial.cx, 0.5);
  EXPECT_DOUBLE_EQ(radial.r, 0.5);
  EXPECT_DOUBLE_EQ(radial.fx, 0.25);
  EXPECT_DOUBLE_EQ(radial.fy, 0.5);
  EXPECT_EQ(radial.stops.size(), 2u);

  // The edge cases of the stops: a single stop paints its plain colour, a gradient without stops
  // paints nothing, and a reference to an unknown id falls back to the colour written after it.
  ASSERT_EQ(paint("solid").kind, PaintKind::Solid);
  expectColor(paint("solid").color, Rgba::hex(0xff6f61), "one stop");
  EXPECT_EQ(paint("nostops").kind, PaintKind::None);
  expectColor(paint("missing").color, Rgba::hex(0xffd23f), "fallback");
}

// ---- States, frames, text ----

TEST(SvgImport, StatesBuildFreshContentOnEachEntry) {
  // Each group with data-state becomes a frame, numbered from 1 in document order, and is not
  // itself a view. What lies outside the state groups is permanent. The display:none on "hover"
  // does not keep its content out of its frame.
  ViewPtr v = load(R"svg(
    <g id="btn">
      <rect id="base" width="10" height="10"/>
      <g data-state="normal"><circle id="face" r="3" fill="#fff"/></g>
      <g data-state="hover" style="display:none">
        <circle id="face" r="4" fill="#ff0"/><circle r="6" opacity=".3"/>
      </g>
      <g data-state="off" transform="translate(0 2)"><circle id="face" r="3" fill="#888"/></g>
      <text id="label" y="20">ok</text>
    </g>)svg");
  ASSERT_TRUE(v);
  ViewPtr btn = v->getChildByName("btn");
  ASSERT_TRUE(btn);
  EXPECT_EQ(btn->totalFrames(), 3);
  EXPECT_EQ(btn->frameOfLabel("normal"), 1);
  EXPECT_EQ(btn->frameOfLabel("hover"), 2);
  EXPECT_EQ(btn->frameOfLabel("off"), 3);
  ViewPtr base = btn->getChildByName("base"), label = btn->getChildByName("label");
  // Lists the children in drawing order with "_" for a nameless one, so one string checks both
  // which views are present and where they stand.
  auto names = [&] {
    std::string s;
    for (auto& c : btn->children()) s += (c->name.empty() ? "_" : c->name) + " ";
    return s;
  };
  EXPECT_EQ(names(), "base face label ");
  ViewPtr first = btn->getChildByName("face");
  expectColor(first->graphics.shapes()[0].fill.color, {1, 1, 1, 1}, "normal face");

  btn->gotoAndStop("hover");
  // The content of a state takes the place where the state groups stand in the file, between
  // "base" and "label". The faded circle after "face" has no name and shows up as the nameless
  // child.
  EXPECT_EQ(names(), "base face _ label ");
  expectColor(btn->getChildByName("face")->graphics.shapes()[0].fill.color, {1, 1, 0, 1}, "hover");
  EXPECT_EQ(first->parent(), nullptr);  // left with its state

  btn->gotoAndStop(3);
  EXPECT_EQ(btn->currentLabel(), "off");
  // The state group has no view to carry its translate(0 2), so the offset ends up on the named
  // circle inside it.
  EXPECT_DOUBLE_EQ(btn->getChildByName("face")->y, 2);

  btn->gotoAndStop("normal");
  ViewPtr again = btn->getChildByName("face");
  ASSERT_TRUE(again);
  // Comparing pointers is meaningful because first still holds the old view, so its address cannot
  // have been given to the new one.
  EXPECT_NE(again, first);  // built fresh
  EXPECT_EQ(names(), "base face label ");
  // Persistent children never moved.
  EXPECT_EQ(btn->getChildByName("base"), base);
  EXPECT_EQ(btn->getChildByName("label"), label);
}

// A timeline needs a view to live on, so the second group becomes a child although it has no name;
// like other unnamed ones it takes no input.
TEST(SvgImport, DataFramesGiveATimeline) {
  ViewPtr v = load(R"svg(<g id="fish" data-frames="24"><circle r="3"/></g>
                      <g data-frames="5"><circle r="3"/></g>)svg");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getChildByName("fish")->totalFrames(), 24);
  ASSERT_EQ(v->numChildren(), 2u);
  EXPECT_EQ(v->childAt(1)->totalFrames(), 5);
  EXPECT_FALSE(v->childAt(1)->interactive);
}

TEST(SvgImport, TextBecomesTextFields) {
  ViewPtr v = load(R"svg(
    <text id="t" x="100" y="50" font-size="20" fill="#1d2b53" text-anchor="middle"
          font-family="'Comfortaa', sans-serif" font-weight="normal" stroke="#ffffff"
          stroke-width="6" data-width="200" data-height="30">  Bienvenue   à la
      fête !</text>
    <text id="zh" x="10" y="100" style="font-size:32px;text-anchor:end" data-width="300">歡迎來到海底派對！</text>
    <text id="lines" x="0" y="0" data-width="100" data-height="80" fill-opacity="0.5">
      <tspan x="0" y="0">one</tspan><tspan x="0" dy="20">two</tspan></text>
    <g transform="translate(50 50) rotate(90)"><text id="turned" x="0" y="10" font-size="10" data-width="40">x</text></g>
    <text x="5" y="5">anonymous</text>)svg");
  ASSERT_TRUE(v);
  auto t = std::dynamic_pointer_cast<TextField>(v->getChildByName("t"));
  ASSERT_TRUE(t);
  // Runs of spaces, the line break and the blanks at both ends collapse as SVG text does by
  // default, leaving single spaces between words.
  EXPECT_EQ(t->text(), "Bienvenue à la fête !");
  EXPECT_EQ(t->format().size, 20);
  EXPECT_FALSE(t->format().bold);
  EXPECT_EQ(t->format().font, "Comfortaa");
  EXPECT_EQ(t->format().align, TextAlign::Center);
  expectColor(t->format().color, Rgba::hex(0x1d2b53), "text colour");
  // An SVG stroke is centred on the glyph's edge, so half of the width 6 lies outside the letters
  // and the outline is 3 wide.
  EXPECT_EQ(t->format().outlineWidth, 3);
  expectColor(t->format().outlineColor, {1, 1, 1, 1}, "outline");
  EXPECT_EQ(t->boxWidth(), 200);
  EXPECT_EQ(t->boxHeight(), 30);
  EXPECT_DOUBLE_EQ(t->x, 0);  // centred on x = 100
  // The baseline lands near y: the box starts most of a font size above it.
  EXPECT_GT(t->y, 50 - 1.1 * 20);
  EXPECT_LT(t->y, 50 - 0.7 * 20);
  EXPECT_FALSE(t->multiline());
  EXPECT_TRUE(t->interactive);

  auto zh = std::dynamic_pointer_cast<TextField>(v->getChildByName("zh"));
  ASSERT_TRUE(zh);
  EXPECT_EQ(zh->text(), "歡迎來到海底派對！");
  EXPECT_EQ(zh->format().align, TextAlign::Right);
  EXPECT_TRUE(zh->format().bold);  // unspecified weight: the house style
  // With text-anchor end, x marks the right edge: a box 300 wide that ends at 10 starts at -290.
  // The centred field above follows the same pattern, with 100 - 200 / 2 = 0.
  EXPECT_DOUBLE_EQ(zh->x, 10 - 300);
  // A Chinese line is taller than a Latin one of the same size: its box starts higher,
  // so that both baselines sit on y.
  EXPECT_LT(zh->y, 100 - 0.9 * 32);
  EXPECT_GT(zh->y, 100 - 1.3 * 32);

  auto lines = std::dynamic_pointer_cast<TextField>(v->getChildByName("lines"));
  ASSERT_TRUE(lines);
  // The second tspan moves down by dy, and that starts a new line; the line break and indentation
  // before the first tspan leave no trace in the text.
  EXPECT_EQ(lines->text(), "one\ntwo");
  EXPECT_TRUE(lines->multiline());
  EXPECT_DOUBLE_EQ(lines->format().color.a, 0.5);

  auto turned = std::dynamic_pointer_cast<TextField>(v->getChildByName("turned"));
  ASSERT_TRUE(turned);
  EXPECT_DOUBLE_EQ(turned->rotation, 90);
  EXPECT_NEAR(turned->y, 50, 1e-9);  // the box's left edge, x = 0, turned onto y
  EXPECT_GT(turned->x, 50 - 10);     // its top, a little above the baseline y = 10,
  EXPECT_LT(turned->x, 50);          // turned onto -x

  // Without data-width the box fits the text.
  ASSERT_EQ(v->numChildren(), 5u);
  auto anon = std::dynamic_pointer_cast<TextField>(v->childAt(4));
  ASSERT_TRUE(anon);
  // Text becomes a field even without an id, but it then takes no input. It is the fifth and last
  // child, which also shows that the unnamed group around "turned" added no view.
  EXPECT_FALSE(anon->interactive);
  EXPECT_GE(anon->boxWidth(), anon->textWidth());
  EXPECT_GT(anon->boxWidth(), 0);
}

TEST(SvgImport, ImagesFromDataAndFiles) {
  // 2 x 1 pixels, fitted into a 10 x 10 box: scaled 5, centred vertically.
  ViewPtr v = load(
      R"svg(<image id="pic" x="10" y="20" width="10" height="10" href="data:image/png;base64,
      iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGOQ1Q7+D8IAC6UDNRpNAvMAAAAASUVORK5CYII="/>)svg");
  ASSERT_TRUE(v);
  auto pic = std::dynamic_pointer_cast<PictureView>(v->getChildByName("pic"));
  ASSERT_TRUE(pic);
  ASSERT_TRUE(pic->picture());
  EXPECT_EQ(pic->picture()->width(), 2);
  EXPECT_DOUBLE_EQ(pic->scaleX, 5);
  // The scale is the smaller of 10 / 2 and 10 / 1, so the picture is 10 by 5. The 5 units left
  // over in height are split evenly, which moves the top from 20 to 22.5.
  expectRect(pic->getBounds(v.get()), {10, 22.5, 10, 5}, "fitted image");

  SvgError err;
  ViewPtr file = loadSvgFile(fixture("image.svg"), &err);
  ASSERT_TRUE(file) << err.toString();
  auto dot = std::dynamic_pointer_cast<PictureView>(file->getChildByName("dot"));
  ASSERT_TRUE(dot);
  // These two numbers belong to the fixture image.svg and have to change together with it.
  EXPECT_DOUBLE_EQ(dot->scaleX, 4);
  EXPECT_DOUBLE_EQ(dot->x, 10);

  // "AAAA" is valid base64 for three zero bytes, so decoding succeeds and the error has to come
  // from reading the bytes as an image.
  SvgError bad = loadError(wrap(R"svg(<image href="data:image/png;base64,AAAA"/>)svg"));
  EXPECT_EQ(bad.element, "<image>");
  EXPECT_NE(bad.message.find("cannot read image"), std::string::npos);
}

TEST(SvgImport, Base64AsDataUrisWriteIt) {
  struct Case {
    const char* text;
    std::string want;
  };
  // Four letters carry three bytes, so the 7 letters of "aGVsbG8" give 3 + 2 = 5 bytes even
  // without the final "=". White space is skipped, because data URIs in files are often wrapped.
  // The "-" and "_" of the URL alphabet stand for the same values as "+" and "/", so both of those
  // rows expect the same three bytes.
  const Case cases[] = {
      {"aGVsbG8=", "hello"},
      {"aGVsbG8", "hello"},  // padding left out
      {"aGVs\n  bG8=\n", "hello"},
      {"-_-_", "\xfb\xff\xbf"},
      {"+/+/", "\xfb\xff\xbf"},
      {"aGVsbG8hI", "hello!"},  // a last letter alone carries no byte
      {"", ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> got = detail::decodeBase64(c.text);
    EXPECT_EQ(std::string(got.begin(), got.end()), c.want) << c.text;
  }
}

// ---- Library ----

TEST(SvgLibrary, DefinitionsRegisterFactoriesThatBuildFreshCopies) {
  SvgError err;
  Document d = Document::parseString(wrap(R"svg(
    <defs>
      <g data-class="test_svg_shell" transform="translate(5 0)">
        <path d="M0 0h10v10z" fill="#ff6f61"/>
        <g data-state="open"><circle id="pearl" r="2"/></g>
        <g data-state="close"/>
      </g>
      <circle data-class="test_svg_dot" r="4" fill="#fff" opacity="0.5"/>
    </defs>
    <g id="beach"><g data-class="test_svg_shell" id="s1" transform="translate(30 40)"><rect width="99" height="99"/></g>
    <use href="#ignored"/></g>
    <rect id="ignored" width="1" height="1"/>)svg"),
                                     "lib.svg", &err);
  ASSERT_TRUE(d) << err.toString();
  EXPECT_EQ(d.classNames(), (std::vector<std::string>{"test_svg_shell", "test_svg_dot"}));
  // Parsing alone must leave the library untouched; the classes appear there only after
  // registerClasses. For this to hold, no other test may register the same name.
  EXPECT_FALSE(Library::instance().has("test_svg_shell"));
  d.registerClasses();
  ASSERT_TRUE(Library::instance().has("test_svg_shell"));
  ViewPtr a = Library::instance().create("test_svg_shell");
  ViewPtr b = Library::instance().create("test_svg_shell");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // An empty state group still counts as a frame, so the class has two: "open" and "close".
  EXPECT_EQ(a->totalFrames(), 2);
  EXPECT_TRUE(a->getChildByName("pearl"));
  EXPECT_DOUBLE_EQ(a->x, 0);  // the definition's transform is inside the class
  expectRect(a->graphics.bounds(), {5, 0, 10, 10}, "class shapes");
  // Moves only one of the two copies: the pearl leaves a but stays in b, so the copies share
  // neither children nor the current frame.
  a->gotoAndStop("close");
  EXPECT_FALSE(a->getChildByName("pearl"));
  EXPECT_TRUE(b->getChildByName("pearl"));

  ViewPtr dot = Library::instance().create("test_svg_dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->graphics.shapes().size(), 1u);
  EXPECT_DOUBLE_EQ(dot->graphics.shapes()[0].opacity, 0.5);

  // The placement: the class, placed and named; the placing group's own art is not drawn.
  ViewPtr scene = d.build();
  ViewPtr s1 = scene->find("beach.s1");
  ASSERT_TRUE(s1);
  EXPECT_DOUBLE_EQ(s1->x, 30);
  EXPECT_DOUBLE_EQ(s1->y, 40);
  EXPECT_EQ(s1->totalFrames(), 2);
  // These are the bounds of the class's own path; the 99 by 99 rectangle written inside the
  // placing group would have made them far larger.
  expectRect(s1->graphics.bounds(), {5, 0, 10, 10}, "placed class");
  // Definitions are not drawn where they stand.
  EXPECT_EQ(scene->numChildren(), 2u);
}

// A C++ class registered under a name wins over the artwork's definition of it.
struct TestSvgCustom : View {};

TEST(SvgLibrary, PlacementsCreateRegisteredClasses) {
  // The factory is added before the document registers its classes, which is the order that lets
  // the C++ class win over the definition of the same name.
  Library::instance().add("test_svg_custom", [] {
    auto v = std::make_shared<TestSvgCustom>();
    v->graphics.fillRect(0, 0, 3, 3, Rgba::hex(0xff0000));
    return v;
  });
  const std::string text = wrap(R"svg(
    <defs><g data-class="test_svg_custom"><circle r="50"/></g></defs>
    <g data-class="test_svg_custom" id="c1" transform="translate(10 0) scale(2)" opacity="0.5"/>
    <use id="c2" xlink:href="#c1" x="5" y="6"/>
    <g data-class="test_svg_custom"/>)svg");
  SvgError err;
  Document d = Document::parseString(text, "cls.svg", &err);
  ASSERT_TRUE(d) << err.toString();
  d.registerClasses();  // keeps the C++ class
  ViewPtr v = d.build();
  ASSERT_TRUE(v);
  ASSERT_EQ(v->numChildren(), 3u);
  // The cast is the proof: a view built from the artwork's definition would be found by name as
  // well, but it would not be a TestSvgCustom.
  auto c1 = std::dynamic_pointer_cast<TestSvgCustom>(v->getChildByName("c1"));
  ASSERT_TRUE(c1);
  EXPECT_DOUBLE_EQ(c1->x, 10);
  EXPECT_DOUBLE_EQ(c1->scaleX, 2);
  EXPECT_DOUBLE_EQ(c1->alpha, 0.5);
  auto c2 = std::dynamic_pointer_cast<TestSvgCustom>(v->getChildByName("c2"));
  ASSERT_TRUE(c2);              // <use> of a placement places the class again
  EXPECT_DOUBLE_EQ(c2->x, 15);  // the placement's own transform, then the use's offset
  EXPECT_DOUBLE_EQ(c2->y, 6);
  EXPECT_DOUBLE_EQ(c2->scaleX, 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<TestSvgCustom>(v->childAt(2)));

  // buildClassInto fills an existing C++ view with the artwork.
  auto target = std::make_shared<TestSvgCustom>();
  target->name = "mine";
  ASSERT_TRUE(d.buildClassInto(*target, "test_svg_custom"));
  // Filling a view must leave the name its owner gave it alone, or lookups by that name would
  // break.
  EXPECT_EQ(target->name, "mine");
  expectRect(target->graphics.bounds(), {-50, -50, 100, 100}, "filled in");
  EXPECT_FALSE(d.buildClassInto(*target, "test_svg_nothing"));
}

TEST(SvgLibrary, UseDrawsCopiesAndClassesThatPlaceThemselvesStop) {
  ViewPtr v = load(R"svg(
    <defs><path id="leaf" d="M0 0h4v4z" fill="#3aa655"/>
      <g data-class="test_svg_loop"><circle r="1"/><g data-class="test_svg_loop"/>
        <g data-state="a"><g data-class="test_svg_loop"/></g></g></defs>
    <use href="#leaf" x="10"/>
    <use href="#leaf" id="named" transform="translate(20 0)"/>
    <g data-class="test_svg_loop" id="loop"/>)svg");
  ASSERT_TRUE(v);
  // A use without an id gets no view: its copy joins the root's graphics, moved 10 to the right.
  // The path standing in defs adds nothing, since the bounds would otherwise reach back to x = 0.
  expectRect(v->graphics.bounds(), {10, 0, 4, 4}, "used copy");
  ViewPtr named = v->getChildByName("named");
  ASSERT_TRUE(named);
  EXPECT_DOUBLE_EQ(named->x, 20);
  ViewPtr loop = v->getChildByName("loop");
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->numChildren(), 0u);  // the inner placements of itself are left out
}

// ---- Errors ----

TEST(SvgErrors, EachNamesTheElement) {
  struct Case {
    std::string text;
    const char* element;
    // A 0 means that the line is not checked; the two-gradient loop needs this because either of
    // its members may be the one reported, and empty text has no line at all.
    int line;
    const char* message;
  };
  const Case cases[] = {
      {wrap("<g>\n<rect id=\"r\" transform=\"translate(1,\" width=\"1\" height=\"1\"/></g>"),
       "<rect id=\"r\">", 2, "bad transform"},
      {wrap("<g>\n<rect transform=\"spin(3)\" width=\"1\" height=\"1\"/></g>"), "<rect>", 2,
       "bad transform"},
      {wrap("\n\n<circle id=\"c\" r=\"1\" fill=\"#ff00f\"/>"), "<circle id=\"c\">", 3,
       "bad colour"},
      {wrap("<circle id=\"c\" r=\"1\" fill=\"bluee\"/>"), "<circle id=\"c\">", 1, "bad colour"},
      // Names the text library knows from elsewhere (X11) are no SVG colours.
      {wrap("<circle id=\"c\" r=\"1\" fill=\"gray50\"/>"), "<circle id=\"c\">", 1, "bad colour"},
      {wrap("<circle id=\"c\" r=\"1\" fill=\"light blue\"/>"), "<circle id=\"c\">", 1,
       "bad colour"},
      {wrap("<circle r=\"big\"/>"), "<circle>", 1, "bad number in r"},
      {wrap("<polygon points=\"1 2 3\"/>"), "<polygon>", 1, "odd number"},
      {wrap("<polyline points=\"1 2 x 3\"/>"), "<polyline>", 1, "bad number in points"},
      {wrap("\n<g id=\"x\" data-class=\"test_svg_unknown_class\"/>"), "<g id=\"x\">", 2,
       "unknown data-class \"test_svg_unknown_class\""},
      {wrap("<defs>\n<linearGradient id=\"A\" href=\"#B\"/>\n<linearGradient id=\"B\" "
            "href=\"#A\"/></defs><rect width=\"1\" height=\"1\" fill=\"url(#A)\"/>"),
       "<linearGradient", 0, "gradient href loop"},
      {wrap("<defs><radialGradient id=\"A\" xlink:href=\"#A\"/></defs>"),
       "<radialGradient id=\"A\">", 1, "gradient href loop"},
      {wrap("<g id=\"a\"><use href=\"#a\"/></g>"), "<use>", 1, "ancestor"},
      {wrap("<use href=\"#nothing\"/>"), "<use>", 1, "unknown #nothing"},
      {wrap("<g id=\"s\">\n<g data-state=\"  \"/></g>"), "<g>", 2, "empty data-state"},
      {wrap("<g><g data-state=\"a\"/><g data-state=\"a\"/></g>"), "<g>", 1, "given twice"},
      {wrap("<g id=\"f\" data-frames=\"1e20\"/>"), "<g id=\"f\">", 1, "bad data-frames"},
      {wrap("<g id=\"f\" data-frames=\"0\"/>"), "<g id=\"f\">", 1, "bad data-frames"},
      {wrap("<rect width=\"1\" height=\"1\" transform=\"scale(1e300) scale(1e300)\"/>"), "<rect>",
       1, "out of range"},
      {wrap("<defs><g data-class=\"test_svg_twice\"/><g data-class=\"test_svg_twice\"/></defs>"),
       "<g>", 1, "defined twice"},
      {wrap("<image href=\"/etc/passwd\" width=\"1\" height=\"1\"/>"), "<image>", 1, "relative"},
      {wrap("<image href=\"../../secret.png\" width=\"1\" height=\"1\"/>"), "<image>", 1,
       "relative"},
      {"<svg viewBox=\"0 0 -5 10\"/>", "<svg>", 1, "bad viewBox"},
      {"<html><svg/></html>", "<html>", 1, "not <svg>"},
      {"<svg>\n<g>\n</svg>", "", 3, "malformed XML"},
      {"", "", 0, "malformed XML"},
  };
  for (const Case& c : cases) {
    SvgError err = loadError(c.text);
    EXPECT_EQ(err.file, "bad.svg") << c.text;
    // A substring search lets a row give only the start of the element, such as "<linearGradient"
    // for a loop that may be reported at either end; an empty string matches anything.
    EXPECT_NE(err.element.find(c.element), std::string::npos) << c.text << "\n" << err.toString();
    if (c.line) {
      EXPECT_EQ(err.line, c.line) << c.text << "\n" << err.toString();
    }
    EXPECT_NE(err.message.find(c.message), std::string::npos) << c.text << "\n" << err.toString();
  }
}

TEST(SvgErrors, FilesThatCannotBeRead) {
  SvgError err;
  EXPECT_FALSE(loadSvgFile(fixture("no_such_file.svg"), &err));
  EXPECT_EQ(err.file, fixture("no_such_file.svg"));
  EXPECT_NE(err.message.find("cannot read"), std::string::npos);

  // A directory can sometimes be opened like a file and fails only when read, so this covers a
  // different path from the missing file above.
  EXPECT_FALSE(loadSvgFile(std::string(OZ_TEST_DATA_DIR) + "/svg", &err));
  EXPECT_NE(err.message.find("cannot read"), std::string::npos);

  EXPECT_FALSE(loadSvgFile(fixture("bad_path.svg"), &err));
  EXPECT_EQ(err.file, fixture("bad_path.svg"));
  EXPECT_EQ(err.element, "<path id=\"weed\">");
  EXPECT_EQ(err.line, 4);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix: file, line, element and message, in that order.
  EXPECT_EQ(err.toString().rfind(fixture("bad_path.svg") + ":4: <path id=\"weed\">: bad path", 0),
            0u)
      << err.toString();

  EXPECT_FALSE(loadSvgFile(fixture("not_xml.svg"), &err));
  EXPECT_EQ(err.line, 4);
  EXPECT_NE(err.message.find("malformed XML"), std::string::npos);

  EXPECT_FALSE(registerSvgLibrary(fixture("bad_path.svg"), &err));
}

TEST(SvgErrors, TruncatedAndMangledFilesNeverCrash) {
  std::ifstream in(fixture("sample.svg"));
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string sample = ss.str();
  ASSERT_FALSE(sample.empty());
  {
    SvgError err;
    // The undamaged sample has to load first; otherwise the mangled copies could all be refused
    // for a reason that has nothing to do with the damage.
    ASSERT_TRUE(loadSvgFile(fixture("sample.svg"), &err)) << err.toString();
  }
  // Pieces that are likely to hurt in the wrong place: unbalanced tags, references to ids in the
  // sample, numbers near or past the limits, and half-finished syntax.
  const std::vector<std::string> tokens = {"<g>",
                                           "</g>",
                                           "<g data-state=\"x\">",
                                           "data-frames=\"3\"",
                                           " transform=\"scale(1e308)\"",
                                           "<use href=\"#panel\"/>",
                                           "<use href=\"#sea\"/>",
                                           "href=\"#glow\"",
                                           "\"",
                                           "<",
                                           ">",
                                           "/>",
                                           "&amp;",
                                           "&#0;",
                                           "-",
                                           ".",
                                           "e",
                                           "9999999999",
                                           "#",
                                           "url(#",
                                           "<text>",
                                           "<![CDATA[",
                                           "]]>",
                                           "<defs>",
                                           "data-class=\"test_sample_pearl\"",
                                           "M",
                                           "a1 1 0 00",
                                           "NaN",
                                           "inf",
                                           "%"};
  // The fixed seed makes a run repeatable with the same build, so a failing input can be reached
  // again.
  std::mt19937 rng(1234);
  int built = 0;
  for (int i = 0; i < 400; ++i) {
    std::string s = sample;
    int kind = i % 4;
    if (kind == 0) {
      s.resize(rng() % s.size());  // truncated
    } else if (kind == 1) {
      // Changes one to eight bytes. The limit is drawn anew on each pass, so low counts are more
      // frequent than high ones; the same holds for the insertions below.
      for (int k = 0; k < 1 + int(rng() % 8); ++k) s[rng() % s.size()] = char(rng() % 256);
    } else if (kind == 2) {
      for (int k = 0; k < 1 + int(rng() % 6); ++k)
        s.insert(rng() % s.size(), tokens[rng() % tokens.size()]);
    } else {
      // Cuts out up to 59 bytes and pastes a piece of the original somewhere else. The sample must
      // be longer than 59 bytes, or the cut could leave an empty string and the next remainder
      // would divide by zero.
      size_t at = rng() % s.size(), len = rng() % 60;
      s.erase(at, len);
      s.insert(rng() % s.size(), sample.substr(rng() % sample.size(), rng() % 80));
    }
    SvgError err;
    ViewPtr v = loadSvgString(s, "mangled.svg", &err);
    // Being refused is as good an outcome as being built, provided that a message says why.
    if (!v) {
      EXPECT_FALSE(err.message.empty());
      continue;
    }
    ++built;
    // Exercise what was built: geometry and every state.
    (void)v->getBounds();
    // Runs through all labelled frames where the damage left this view intact, as the content of a
    // state is built on entry and not while loading.
    if (ViewPtr light = v->find("panel.light")) {
      for (auto& [label, frame] : light->labels()) light->gotoAndStop(frame);
    }
  }
  // Guards the loop itself: if no damaged copy had been built, the geometry and state checks above
  // would never have run.
  EXPECT_GT(built, 0);
  // Deep nesting and pure garbage.
  std::string deep = "<svg>";
  for (int i = 0; i < 5000; ++i) deep += "<g>";
  deep += "<rect width=\"1\" height=\"1\"/>";
  for (int i = 0; i < 5000; ++i) deep += "</g>";
  deep += "</svg>";
  SvgError err;
  // 5000 nested groups are well-formed XML, so the refusal must come from a limit on depth,
  // reported as an error before recursion can use up the stack.
  EXPECT_FALSE(loadSvgString(deep, "deep.svg", &err));
  EXPECT_NE(err.message.find("nested"), std::string::npos);
  for (int i = 0; i < 50; ++i) {
    std::string junk(rng() % 300, ' ');
    for (char& c : junk) c = char(rng() % 256);
    // Every second piece of junk follows an opening root tag, so the parser gets past the first
    // element before it meets the random bytes. The junk may also be empty.
    if (i % 2) junk = "<svg>" + junk;
    (void)loadSvgString(junk, "junk.svg", &err);
  }
}

TEST(SvgErrors, UseCannotExplode) {
  // Each level doubles the one below: the import gives up instead of hanging.
  std::string body = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
  // Level 1 draws two rectangles, level 2 four, and level 29 would draw 2 to the power 29, over
  // 536 million, from only a few kilobytes of text. Nothing here is a loop, so the check for
  // self-reference does not help and a limit on the total has to stop it.
  for (int i = 1; i < 30; ++i) {
    std::ostringstream level;
    level << "<g id=\"l" << i << "\"><use href=\"#l" << i - 1 << "\"/><use href=\"#l" << i - 1
          << "\"/></g>";
    body += level.str();
  }
  body += "</defs><use href=\"#l29\"/>";
  SvgError err;
  EXPECT_FALSE(loadSvgString(wrap(body), "bomb.svg", &err));
  EXPECT_NE(err.message.find("too many"), std::string::npos) << err.toString();
}

// ---- The showcase artwork ----

TEST(SvgAssets, ShowcaseHasWhatItsCodeDrives) {
  // The names and labels below are an agreement between the artwork and the code that looks them
  // up: renaming an id or a state in showcase.svg has to be matched here and in that code.
  SvgError err;
  ViewPtr v = loadSvgFile(std::string(OZ_ASSET_DIR) + "/art/showcase.svg", &err);
  ASSERT_TRUE(v) << err.toString();
  ViewPtr button = v->getChildByName("button");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->totalFrames(), 4);
  // Frames count from 1, so a number above 0 means that the label was found. With four frames in
  // total, these four states are all that the button has.
  for (const char* state : {"normal", "hover", "pressed", "off"})
    EXPECT_GT(button->frameOfLabel(state), 0) << state;
  for (const char* name : {"mascot", "jelly", "fish", "bubbles", "title_fr", "title_zh"})
    EXPECT_TRUE(v->getChildByName(name)) << name;
  // The tail is looked up inside the fish, so it must stay a named child of that view and not just
  // exist somewhere in the drawing.
  EXPECT_EQ(v->getChildByName("fish")->totalFrames(), 24);
  EXPECT_TRUE(v->find("fish.tail"));
}

}  // namespace
}  // namespace oz::svg
