// Shape geometry: a measured outline answers every point test as Cairo itself does when
// asked about the whole path, on the game's own art and on shapes made to be awkward
// (sharp miters, wide pens, skews, pieces of no length, crossing loops).
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cairo_path.h"
#include "engine/geometry.h"
#include "engine/library.h"
#include "engine/stage.h"
#include "engine/svg.h"
#include "engine/text.h"

namespace oz {
namespace {

// Cairo's answer, asked the plain way: the whole path built for this one question.
struct Reference {
  // One pixel is enough, since nothing is ever drawn: only the context's path, matrix and pen are
  // used. The context is reused for every question, so each method begins with a new path and puts
  // the identity matrix back.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  ~Reference() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  bool contains(const Shape& s, Point p) {
    cairo_new_path(cr);
    cairo_matrix_t m = toCairo(s.transform);
    cairo_set_matrix(cr, &m);
    appendPath(cr, s.path);
    cairo_set_fill_rule(
        cr, s.fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Cairo shapes the pen by the matrix in force when the question is asked, so the matrix must
    // stay set until both the fill and the stroke have answered. A skewed shape then gets a skewed
    // pen.
    applyStroke(cr, s.stroke);
    // The point comes in view coordinates, but Cairo's tests expect it in the shape's own, so it
    // is taken back through the matrix.
    double ux = p.x, uy = p.y;
    cairo_device_to_user(cr, &ux, &uy);
    bool hit = false;
    // A shape with no visible paint at all still answers by its interior, as a touch zone does.
    // The interior is left out only when the stroke alone is visible.
    if (s.fill.visible() || !s.stroke.paint.visible()) hit = cairo_in_fill(cr, ux, uy);
    if (!hit && s.stroke.paint.visible() && s.stroke.width > 0) hit = cairo_in_stroke(cr, ux, uy);
    cairo_identity_matrix(cr);
    // A Cairo error stays with its context, and later answers would then mean nothing, so the
    // status is checked after each question.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    return hit;
  }
  // The path as Cairo flattens it, in view coordinates.
  std::vector<Point> flatPoints(const Shape& s) {
    cairo_new_path(cr);
    cairo_matrix_t m = toCairo(s.transform);
    cairo_set_matrix(cr, &m);
    appendPath(cr, s.path);
    // Cairo hands path points back through the current matrix. Under the identity they come out in
    // view coordinates, where the probes are laid.
    cairo_identity_matrix(cr);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    std::vector<Point> pts;
    // A piece's length counts its header too, so adding it lands on the next header, and the point
    // sits one past the header. A flattened path holds only moves, lines and closes, and a close
    // carries no point.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length)
      if (flat->data[i].header.type != CAIRO_PATH_CLOSE_PATH)
        pts.push_back({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
    cairo_path_destroy(flat);
    cairo_new_path(cr);
    return pts;
  }
};

// Points where mistakes would show: a grid over the shape's reach, and rings around the
// points of its outline at the distances the tests' margins turn on (a hair, Cairo's
// tolerance, the pen's half width, the reach of miters and square caps).
std::vector<Point> probes(Reference& ref, const Shape& s, const Outline& o, int grid, int rings,
                          std::mt19937& rng) {
  std::vector<Point> out;
  Rect r = o.reach();
  // Widens the grid on each side by a tenth and 2 more: a shape 100 wide is probed from 12 before
  // it to 12 after. The fixed 2 keeps the grid spread out even when the shape has no width.
  double gx = r.width * 0.1 + 2, gy = r.height * 0.1 + 2;
  for (int i = 0; i <= grid; ++i)
    for (int j = 0; j <= grid; ++j)
      out.push_back(
          {r.x - gx + (r.width + 2 * gx) * i / grid, r.y - gy + (r.height + 2 * gy) * j / grid});
  std::vector<Point> pts = ref.flatPoints(s);
  if (pts.empty()) return out;
  double scale = s.transform.maxScale();
  double half = s.stroke.width / 2 * scale;
  std::vector<double> radii = {0.004, 0.012, 0.03, 0.1, 0.18, 0.25, 0.6, 1.5};
  if (s.stroke.paint.visible()) {
    for (double k : {0.5, 0.9, 0.97, 1.0, 1.03, 1.1, 1.45, 2.0}) radii.push_back(half * k);
    // A miter's tip lies at most half the pen times the limit from its corner. With a pen of 10
    // and a limit of 4, unscaled, that is 20, so the probes fall at 19.6 and 20.4.
    for (double k : {0.98, 1.02}) radii.push_back(half * s.stroke.miterLimit * k);
  }
  std::uniform_real_distribution<double> angle(0, 2 * M_PI);
  std::uniform_int_distribution<size_t> pick(0, pts.size() - 1);
  for (int i = 0; i < rings; ++i) {
    size_t k = pick(rng);
    Point c = pts[k];
    if (i % 2 && pts.size() > 1) {  // halfway along an edge, where curves bulge
      // The index wraps, and the next point may belong to another piece of the path. The middle is
      // then off the outline, which is just one more place to ask.
      Point d = pts[(k + 1) % pts.size()];
      c = {(c.x + d.x) / 2, (c.y + d.y) / 2};
    }
    for (double rad : radii) {
      // Every radius gets its own random direction, so a ring is 8 scattered points, or 18 when
      // the stroke is visible.
      double a = angle(rng);
      out.push_back({c.x + rad * std::cos(a), c.y + rad * std::sin(a)});
    }
  }
  return out;
}

// Every disagreement, described; empty when the outline and Cairo agree everywhere.
std::string disagreements(const Shape& s, const std::string& what, int grid, int rings) {
  static Reference ref;
  // Seeded anew for each shape, so its random probes do not depend on which shapes went before,
  // and a failure can be repeated.
  std::mt19937 rng(7);
  auto o = measureShape(s);
  if (!o) return {};
  std::ostringstream out;
  int shown = 0;
  for (Point p : probes(ref, s, *o, grid, rings, rng)) {
    bool want = ref.contains(s, p);
    // The count goes up only on a mismatch, so at most five wrong answers are described for a
    // shape.
    if (o->contains(p) != want && shown++ < 5)
      out << what << ": at (" << p.x << ", " << p.y << ") Cairo says " << want << "\n";
    Rect c = o->core();
    // The core promises one thing only: a point inside it is on the shape. A point outside it may
    // be either.
    if (!c.empty() && c.contains(p) && !want)
      out << what << ": (" << p.x << ", " << p.y << ") is in the core but off the shape\n";
    Rect r = o->reach();
    // The reach promises the opposite: every hit lies within it, while points within it may still
    // miss.
    if (want && !r.contains(p)) out << what << ": (" << p.x << ", " << p.y << ") beyond reach\n";
  }
  return out.str();
}

Shape stroked(Path p, double width, LineJoin join, LineCap cap, double miterLimit = 4) {
  Shape s;
  s.path = std::move(p);
  s.stroke.paint = Paint::solid(Rgba::hex(0x1d2b53));
  s.stroke.width = width;
  s.stroke.join = join;
  s.stroke.cap = cap;
  s.stroke.miterLimit = miterLimit;
  return s;
}

Shape filled(Path p, FillRule rule = FillRule::NonZero) {
  Shape s;
  s.path = std::move(p);
  s.fill = Paint::solid(Rgba::hex(0xff6f61));
  s.fillRule = rule;
  return s;
}

Path zigzag() {
  // The corners fall on both sides of the usual miter limit of 4. The one at (40, 6) opens about
  // 23 degrees and needs a limit of 5.1, so it is cut off at 4 and kept at 12. The one at (8, 14)
  // opens about 31 degrees and needs 3.7, so it keeps its point at both.
  return Path().moveTo(0, 0).lineTo(40, 6).lineTo(8, 14).lineTo(60, 30).lineTo(58, 0).lineTo(80,
                                                                                             40);
}

struct Case {
  const char* what;
  std::function<Shape()> make;
};

const Case kShapes[] = {
    {"even-odd star",
     [] {
       Path p;
       p.moveTo(50, 0);
       // Each step turns 144 degrees about (50, 50), so five steps go round twice and end where
       // they began. The middle is circled twice, an even count, and stays a hole here.
       for (int i = 1; i <= 5; ++i)
         p.lineTo(50 + 50 * std::sin(i * 4 * M_PI / 5), 50 - 50 * std::cos(i * 4 * M_PI / 5));
       return filled(p.close(), FillRule::EvenOdd);
     }},
    {"non-zero star",
     [] {
       Path p;
       p.moveTo(50, 0);
       // The same star, but a winding count of 2 is not zero, so the middle is filled.
       for (int i = 1; i <= 5; ++i)
         p.lineTo(50 + 50 * std::sin(i * 4 * M_PI / 5), 50 - 50 * std::cos(i * 4 * M_PI / 5));
       return filled(p.close());
     }},
    {"filled and outlined rounded box",
     [] {
       Shape s = filled(Path().roundRect(0, 0, 90, 50, 14, 10));
       // Only the pen is borrowed from an empty stroked shape; the box keeps its own path and
       // fill.
       s.stroke = stroked({}, 6, LineJoin::Miter, LineCap::Butt).stroke;
       return s;
     }},
    {"zigzag, miters", [] { return stroked(zigzag(), 10, LineJoin::Miter, LineCap::Butt); }},
    {"zigzag, long miters",
     [] { return stroked(zigzag(), 6, LineJoin::Miter, LineCap::Butt, 12); }},
    {"zigzag, no miters", [] { return stroked(zigzag(), 8, LineJoin::Miter, LineCap::Square, 1); }},
    {"zigzag, bevels", [] { return stroked(zigzag(), 10, LineJoin::Bevel, LineCap::Square); }},
    {"zigzag, round joins, butt caps",
     [] { return stroked(zigzag(), 12, LineJoin::Round, LineCap::Butt); }},
    {"zigzag, all round", [] { return stroked(zigzag(), 9, LineJoin::Round, LineCap::Round); }},
    {"closed zigzag", [] { return stroked(zigzag().close(), 7, LineJoin::Miter, LineCap::Butt); }},
    {"cubic with a cusp, wide pen",
     [] {
       // Near its top the curve doubles back from about x = 38 to x = 22. That turn is narrower
       // than the pen of 30, so the stroke folds over itself.
       return stroked(Path().moveTo(0, 0).cubicTo(100, 60, -40, 60, 60, 0), 30, LineJoin::Miter,
                      LineCap::Square);
     }},
    {"tight curve, round pen",
     [] {
       return stroked(Path().moveTo(0, 0).cubicTo(10, 40, 20, 40, 30, 0), 24, LineJoin::Round,
                      LineCap::Round);
     }},
    {"quadratic loop, outlined",
     [] {
       return stroked(Path().moveTo(0, 20).quadTo(30, -20, 60, 20).quadTo(30, 60, 0, 20).close(), 6,
                      LineJoin::Miter, LineCap::Butt);
     }},
    {"elliptical arcs",
     [] {
       return stroked(Path()
                          .moveTo(10, 30)
                          .arcTo(25, 15, 30, true, false, 60, 30)
                          .arcTo(10, 10, 0, false, true, 80, 50),
                      5, LineJoin::Miter, LineCap::Butt);
     }},
    {"dots and squares of no length",
     [] {
       // The first two pieces have no length, one by a line to its own start and one by a bare
       // close. Under a round cap Cairo makes each a dot 14 across.
       Shape s = stroked(
           Path().moveTo(10, 10).lineTo(10, 10).moveTo(40, 10).close().moveTo(70, 10).lineTo(90,
                                                                                             12),
           14, LineJoin::Miter, LineCap::Round);
       return s;
     }},
    {"square dots",
     [] {
       // Unlike the round dots, a piece with no length has no direction to lay a square cap along,
       // and Cairo draws nothing for it.
       return stroked(Path().moveTo(10, 10).lineTo(10, 10).moveTo(40, 40).lineTo(40, 40), 14,
                      LineJoin::Bevel, LineCap::Square);
     }},
    {"tiny steps",
     [] {
       Path p;
       p.moveTo(0, 0);
       // 59 steps of 0.3 across under a pen of 8: each join is buried under the strokes of many
       // neighbours.
       for (int i = 1; i < 60; ++i) p.lineTo(i * 0.3, (i % 2) * 0.2 + i * 0.1);
       return stroked(p, 8, LineJoin::Miter, LineCap::Butt);
     }},
    {"line after a close starts again",
     [] {
       // Closing returns the current point to the start of the piece, so the last line runs from
       // (0, 0) to (0, 50), not from (40, 30).
       return stroked(Path().moveTo(0, 0).lineTo(40, 0).lineTo(40, 30).close().lineTo(0, 50), 6,
                      LineJoin::Miter, LineCap::Butt);
     }},
    {"a hole and a patch",
     [] {
       return filled(Path()
                         .rect(0, 0, 80, 80)
                         .moveTo(20, 20)
                         .lineTo(20, 60)
                         .lineTo(60, 60)
                         .lineTo(60, 20)
                         .close()
                         .rect(30, 30, 10, 10));
     }},
    {"invisible zone",
     [] {
       Shape s;
       s.path.ellipse(40, 30, 40, 30);
       return s;
     }},
    {"hairline",
     [] {
       // The pen is only as wide as Cairo's default flattening tolerance of 0.1, so the flattening
       // error is as large as the stroke itself.
       return stroked(Path().moveTo(0, 0).cubicTo(30, 10, 50, -10, 80, 5), 0.1, LineJoin::Miter,
                      LineCap::Butt);
     }},
    {"rectangle", [] { return filled(Path().rect(5, 5, 70, 40)); }},
};

// A failure names its matrix by "#" and its place in this list, counted from 0. Uneven scales and
// skews turn the round pen into an ellipse, and the 0.06 scale shrinks a pen of 10 to 0.6.
const Matrix kTransforms[] = {
    Matrix{},
    Matrix::translate(13.37, -7.25) * Matrix::rotate(0.5),
    Matrix{1, 0.3, -0.6, 1, 4, 2},  // skewed
    Matrix::scale(2.5, 0.4),
    Matrix::scale(-1.5, 1.5),  // mirrored
    Matrix::scale(0.06, 0.06),
    Matrix::rotate(M_PI / 2) * Matrix::scale(3, 3),
    Matrix::translate(0.3, 0.7) * Matrix::scale(1.7, 1.7),
};

TEST(GeometryTest, OutlinesAnswerAsCairoOnAwkwardShapes) {
  for (const Case& c : kShapes) {
    for (size_t t = 0; t < std::size(kTransforms); ++t) {
      Shape s = c.make();
      s.transform = kTransforms[t];
      // A grid of 30 gives 31 by 31 = 961 points. With 120 rings that makes 1921 probes for a
      // shape with only a fill and 3121 for one with a visible stroke.
      EXPECT_EQ(disagreements(s, std::string(c.what) + " #" + std::to_string(t), 30, 120), "");
    }
  }
}

TEST(GeometryTest, OutlinesAnswerAsCairoOnTheGamesArt) {
  namespace fs = std::filesystem;
  loadBundledFonts(OZ_ASSET_DIR "/fonts");
  const fs::path art = fs::path(OZ_ASSET_DIR) / "art";
  for (const auto& e : fs::directory_iterator(art / "lib")) {
    std::string path = e.path().string();
    // Registered under the file name without its extension. The path is captured by copy because
    // the builder is called after this loop's variable is gone.
    Library::instance().add(e.path().stem().string(), [path]() -> ViewPtr {
      svg::Document d = svg::Document::cachedFile(path);
      return d ? d.build() : nullptr;
    });
  }
  // Looks computed in code belong to the micro-games, not to the engine: a stand-in does,
  // since their own drawings are visited as files.
  const std::regex dataClass("data-class=\"([^\"]+)\"");
  // This pass must come after the library files are registered, so that only names without artwork
  // get an empty view, and before the files are loaded below, so that the names are known by then.
  for (const auto& e : fs::recursive_directory_iterator(art)) {
    if (e.path().extension() != ".svg") continue;
    std::ifstream in(e.path());
    // The extra parentheses round the first iterator keep the line from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(text.begin(), text.end(), dataClass), end; m != end; ++m)
      if (!Library::instance().has((*m)[1].str()))
        Library::instance().add((*m)[1].str(), [] { return View::create(); });
  }
  size_t shapes = 0;
  // Held in a std::function so that the lambda can call itself for the children. Each shape is
  // checked in its own view's coordinates, so where the parents stand does not matter.
  std::function<void(const View&, const std::string&)> visit = [&](const View& v,
                                                                   const std::string& where) {
    for (size_t i = 0; i < v.graphics.shapes().size(); ++i, ++shapes) {
      std::string what = where + "/" + v.name + " shape " + std::to_string(i);
      // Far fewer probes than for the awkward shapes, 113 or 193 each, since the art holds over a
      // thousand shapes.
      EXPECT_EQ(disagreements(v.graphics.shapes()[i], what, 6, 8), "");
    }
    for (auto& c : v.children()) visit(*c, where + "/" + v.name);
  };
  for (const auto& e : fs::recursive_directory_iterator(art)) {
    if (e.path().extension() != ".svg") continue;
    svg::SvgError err;
    ViewPtr v = svg::loadSvgFile(e.path().string(), &err);
    ASSERT_TRUE(v) << err.toString();
    visit(*v, e.path().filename().string());
  }
  // Without a floor, the test would pass if the folder were empty and nothing had been compared.
  EXPECT_GT(shapes, 1000u);
}

TEST(GeometryTest, ASingularTransformLeavesOtherShapesMeasurable) {
  Graphics g;
  Shape flat = filled(Path().rect(0, 0, 10, 10));
  // Squeezes the box to no width. Such a matrix has no inverse, so a view point cannot be taken
  // back into the shape, and Cairo puts a context given one into a lasting error that would spoil
  // later answers.
  flat.transform = Matrix::scale(0, 1);
  g.add(flat);
  g.fillRect(20, 0, 10, 10, Rgba::hex(0xffffff));
  EXPECT_FALSE(g.contains({5, 5}));
  EXPECT_TRUE(g.contains({25, 5}));
  // Only the second box counts. Taking in the flat one, which lies at x = 0, would give a width of
  // 30.
  Rect b = g.bounds();
  EXPECT_EQ(b.x, 20);
  EXPECT_EQ(b.width, 10);
}

TEST(GeometryTest, CopiesOfArtworkShareOneMeasureUntilOneChanges) {
  Graphics art;
  art.fillRect(0, 0, 10, 10, Rgba::hex(0xffffff));
  art.fillCircle(30, 5, 5, Rgba::hex(0xffffff));
  Graphics a = art, b = art;
  // Asking both copies first means their measures exist before either changes, so a stale or
  // wrongly shared one would show below.
  EXPECT_TRUE(a.contains({29, 5}));
  EXPECT_TRUE(b.contains({2, 2}));
  b.fillRect(50, 0, 10, 10, Rgba::hex(0xffffff));
  EXPECT_TRUE(b.contains({55, 5}));
  EXPECT_FALSE(a.contains({55, 5}));
  // From the box's left edge at 0 to the circle's right edge at 30 + 5. The other copy reaches to
  // its new box's end at 60.
  EXPECT_EQ(a.bounds().width, 35);
  EXPECT_EQ(b.bounds().width, 60);
  // The copies must outlive the original's shapes: clearing it empties only itself.
  art.clear();
  EXPECT_FALSE(art.contains({2, 2}));
  EXPECT_TRUE(a.contains({2, 2}));
}

}  // namespace
}  // namespace oz
