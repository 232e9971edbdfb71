// Shape geometry measured with Cairo: the one file that asks Cairo about geometry.
//
// Bounds come from Cairo's extents when a shape is measured. Point tests answer from data
// made once per shape and agree with Cairo's own cairo_in_fill / cairo_in_stroke:
// - fills: Cairo's flattened outline (in view coordinates), on which a point's winding
//   number is what Cairo counts for any point not within a hair of an edge;
// - strokes: the centre line as Cairo holds it, in the shape's coordinates, where a point
//   well inside a segment's pen, or beyond the farthest reach of the pen, its joins and
//   caps, has a certain answer. Under a transform that stretches one way more than
//   another Cairo's caps and joins follow rules of their own: there only points far from
//   the whole line are answered.
// A point too close to call is asked of Cairo on the path built exactly as before, so
// every answer is Cairo's.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/cairo_path.h"
#include "engine/geometry.h"

namespace oz {

namespace {

// Cairo's flattening tolerance (its default, in device units: here view units).
constexpr double kCairoTolerance = 0.1;
// Points nearer than this to a fill's flattened edge go to Cairo: it rounds the point to
// 1/256 of a unit and counts points on an edge as inside.
constexpr double kFillBand = 0.01;
// The same for strokes, in view units. Cairo's offset curves, joins and caps are within
// its tolerance of the true ones, and our centre line is flattened to kOwnTolerance; the
// sides of a straight segment are exact but for rounding.
constexpr double kStrokeBand = 2 * kCairoTolerance;
constexpr double kLineBand = 0.02;
constexpr double kOwnTolerance = 0.02;
// Segments shorter than this (view units) are not trusted to draw their whole pen.
constexpr double kShortSegment = 1.0;

// A tiny surface: geometry queries only need a context, never pixels.
cairo_t* scratchContext() {
  static thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  static thread_local cairo_t* cr = cairo_create(surface);
  return cr;
}

bool singular(const Matrix& m) {
  double det = m.determinant();
  return det == 0 || !std::isfinite(det) || !std::isfinite(m.tx) || !std::isfinite(m.ty);
}

void setShapePath(cairo_t* cr, const Shape& s) {
  cairo_new_path(cr);
  cairo_matrix_t m = toCairo(s.transform);
  cairo_set_matrix(cr, &m);
  appendPath(cr, s.path);
  cairo_set_fill_rule(
      cr, s.fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  applyStroke(cr, s.stroke);
}

void resetContext(cairo_t* cr) {
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
}

double dist2(Point a, Point b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Squared distance from p to the segment ab; `along` gets p's projection as a share of ab.
double dist2ToSegment(Point p, Point a, Point b, double* along = nullptr) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  if (along) *along = t;
  t = std::clamp(t, 0.0, 1.0);
  return dist2(p, {a.x + t * dx, a.y + t * dy});
}

bool inGrown(const Rect& r, Point p, double g) {
  return p.x >= r.x - g && p.x <= r.right() + g && p.y >= r.y - g && p.y <= r.bottom() + g;
}

// Items sorted into horizontal bands by the stretch of y each may matter over, so a point
// looks only at the items of its own band.
class Bands {
 public:
  // `span(i)` gives item i's lowest and highest y (already grown by how far it matters).
  template <class Span>
  void build(size_t count, Span span) {
    first_.clear(), items_.clear();
    if (count == 0) return;
    double lo = INFINITY, hi = -INFINITY;
    for (size_t i = 0; i < count; ++i) {
      auto [a, b] = span(i);
      lo = std::min(lo, a), hi = std::max(hi, b);
    }
    n_ = std::clamp(static_cast<int>(count / 4), 1, 64);
    y0_ = lo;
    h_ = (hi - lo) / n_;
    if (!(h_ > 0) || !std::isfinite(h_)) n_ = 1, h_ = INFINITY;
    std::vector<std::vector<uint32_t>> lists(n_);
    for (size_t i = 0; i < count; ++i) {
      auto [a, b] = span(i);
      for (int k = band(a); k <= band(b); ++k) lists[k].push_back(static_cast<uint32_t>(i));
    }
    for (auto& l : lists) {
      first_.push_back(static_cast<uint32_t>(items_.size()));
      items_.insert(items_.end(), l.begin(), l.end());
    }
    first_.push_back(static_cast<uint32_t>(items_.size()));
    hi_ = hi;
  }
  // The items that may matter at height y (none outside every item's stretch).
  template <class F>
  void each(double y, F f) const {
    if (first_.empty() || !(y >= y0_ && y <= hi_)) return;
    int k = band(y);
    for (uint32_t i = first_[k]; i < first_[k + 1]; ++i) f(items_[i]);
  }

 private:
  int band(double y) const {
    return h_ == INFINITY ? 0 : std::clamp(static_cast<int>(std::floor((y - y0_) / h_)), 0, n_ - 1);
  }
  int n_ = 1;
  double y0_ = 0, h_ = 1, hi_ = 0;
  std::vector<uint32_t> first_, items_;
};

// Cairo's flattened outline of a fill, in view coordinates.
struct FillEdges {
  struct Edge {
    Point a, b;
  };
  std::vector<Edge> edges;
  Bands bands;

  void build(const std::vector<Point>& pts, const std::vector<size_t>& starts) {
    for (size_t k = 0; k < starts.size(); ++k) {
      size_t first = starts[k], end = k + 1 < starts.size() ? starts[k + 1] : pts.size();
      for (size_t i = first; i < end; ++i)
        edges.push_back({pts[i], pts[i + 1 < end ? i + 1 : first]});  // loops close
    }
    bands.build(edges.size(), [&](size_t i) {
      const Edge& e = edges[i];
      return std::pair{std::min(e.a.y, e.b.y) - kFillBand, std::max(e.a.y, e.b.y) + kFillBand};
    });
  }

  // The winding number of p, or nothing when p is too near an edge to be sure.
  std::optional<int> winding(Point p) const {
    int w = 0;
    bool near = false;
    bands.each(p.y, [&](uint32_t i) {
      Point a = edges[i].a, b = edges[i].b;
      if (near) return;
      if (p.x >= std::min(a.x, b.x) - kFillBand && p.x <= std::max(a.x, b.x) + kFillBand &&
          dist2ToSegment(p, a, b) < kFillBand * kFillBand) {
        near = true;
        return;
      }
      // Crossings of the ray to the left, counting an edge from its lower end up to but
      // not including its upper end, as Cairo does.
      int dir = 1;
      if (b.y < a.y) std::swap(a, b), dir = -1;
      if (b.y <= p.y || a.y > p.y) return;
      if (a.x >= p.x && b.x >= p.x) return;
      if ((a.x <= p.x && b.x <= p.x) || a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) < p.x)
        w += dir;
    });
    if (near) return std::nullopt;
    return w;
  }
};

// The centre line of a stroke in the shape's own coordinates: its segments, and the points
// where joins (corners) and caps (ends) add to the pen.
struct CentreLine {
  struct Item {
    Point a, b;        // a segment; a corner or an end has a == b
    double reach = 0;  // corners and ends: the farthest their join or cap goes from them
    enum Kind : uint8_t { Line, Curve, Corner, End } kind = Line;
  };
  std::vector<Item> items;
  Bands bands;
};

// Flattens a cubic from p0 into `out` within `tol` (the curve stays within tol of the
// chords, as its control points do).
void flattenCubic(Point p0, Point c1, Point c2, Point p3, double tol, std::vector<Point>& out,
                  int depth = 0) {
  double d1 = dist2ToSegment(c1, p0, p3), d2 = dist2ToSegment(c2, p0, p3);
  if (depth >= 16 || std::max(d1, d2) <= tol * tol) {
    out.push_back(p3);
    return;
  }
  auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  Point a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
  Point d = mid(a, b), e = mid(b, c), m = mid(d, e);
  flattenCubic(p0, a, d, m, tol, out, depth + 1);
  flattenCubic(m, e, c, p3, tol, out, depth + 1);
}

struct PenStyle {
  double half;  // half the width
  LineJoin join;
  double miterLimit;
  LineCap cap;
};

// How far a join reaches from its corner, for a turn from direction u to direction v:
// a miter reaches half / sin(angle / 2) until the limit turns it into a bevel.
double joinReach(const PenStyle& pen, Point u, Point v) {
  if (pen.join != LineJoin::Miter) return pen.half;
  double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
  double limit = std::max(1.0, pen.miterLimit);
  if (!(lu > 0) || !(lv > 0)) return pen.half * limit;
  double cosTurn = (u.x * v.x + u.y * v.y) / (lu * lv);
  double sinHalf = std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
  // A little more than the exact figure: Cairo measures the angle on rounded points.
  return pen.half * std::min(limit, sinHalf > 0 ? 1.01 / sinHalf : limit);
}

// `grow`: how far from the line (in y) a segment can still matter.
CentreLine centreLine(const Path& path, const PenStyle& pen, double tol, double grow) {
  CentreLine cl;
  const double capReach = pen.cap == LineCap::Square ? pen.half * std::sqrt(2.0) : pen.half;
  Point cur, start;
  bool open = false;        // a piece has started
  bool drawn = false;       // and has a segment of some length
  bool anyCmd = false;      // and has a drawing command
  Point firstDir, lastDir;  // tangents at the piece's start and at the current point
  std::vector<Point> flat;
  auto end = [&](Point at) { cl.items.push_back({at, at, capReach, CentreLine::Item::End}); };
  auto endPiece = [&](bool closed) {
    if (!open) return;
    if (!drawn && anyCmd) {
      // Cairo draws caps (a dot, a square) around a piece of no length.
      cl.items.push_back({start, start, pen.half * std::max({std::sqrt(2.0), pen.miterLimit, 1.0}),
                          CentreLine::Item::End});
    } else if (drawn && !closed) {
      end(start), end(cur);
    } else if (drawn) {
      double r = joinReach(pen, lastDir, firstDir);
      cl.items.push_back({start, start, r, CentreLine::Item::Corner});
    }
    open = drawn = anyCmd = false;
  };
  // The next command leaves the current point in direction `dir`.
  auto turn = [&](Point dir) {
    if (!drawn) {
      firstDir = dir;
      return;
    }
    double r = joinReach(pen, lastDir, dir);
    cl.items.push_back({cur, cur, r, CentreLine::Item::Corner});
  };
  auto segment = [&](Point a, Point b, bool straight) {
    anyCmd = true;
    if (a.x == b.x && a.y == b.y) return;
    cl.items.push_back({a, b, 0, straight ? CentreLine::Item::Line : CentreLine::Item::Curve});
    drawn = true;
  };
  auto direction = [](Point from, std::initializer_list<Point> towards) {
    for (Point t : towards)
      if (t.x != from.x || t.y != from.y) return Point{t.x - from.x, t.y - from.y};
    return Point{};
  };
  auto cubic = [&](Point p0, Point c1, Point c2, Point p3) {
    Point in = direction(p0, {c1, c2, p3});
    Point out = direction(p3, {c2, c1, p0});
    if (in.x == 0 && in.y == 0) return;  // a curve of no length
    turn(in);
    flat.clear();
    flattenCubic(p0, c1, c2, p3, tol, flat);
    Point from = p0;
    for (Point q : flat) segment(from, q, false), from = q;
    lastDir = {-out.x, -out.y};
  };
  auto line = [&](Point a, Point b) {
    if (a.x == b.x && a.y == b.y) {
      anyCmd = true;
      return;
    }
    turn({b.x - a.x, b.y - a.y});
    segment(a, b, true);
    lastDir = {b.x - a.x, b.y - a.y};
  };
  for (const PathCmd& c : path.commands()) {
    if (c.op == PathCmd::Move) {
      endPiece(false);
      cur = start = {c.x, c.y};
      open = true;
      continue;
    }
    if (c.op == PathCmd::Close) {
      if (open) line(cur, start);
      cur = start;
      endPiece(true);
      continue;
    }
    if (!open) {
      // After a close, Cairo starts the next piece where the last one started.
      open = true;
      cur = start;
    }
    Point to{c.x, c.y};
    switch (c.op) {
      case PathCmd::Line:
        line(cur, to);
        break;
      case PathCmd::Quad:
        cubic(cur, {cur.x + 2.0 / 3 * (c.x1 - cur.x), cur.y + 2.0 / 3 * (c.y1 - cur.y)},
              {c.x + 2.0 / 3 * (c.x1 - c.x), c.y + 2.0 / 3 * (c.y1 - c.y)}, to);
        break;
      case PathCmd::Cubic:
        cubic(cur, {c.x1, c.y1}, {c.x2, c.y2}, to);
        break;
      case PathCmd::Arc: {
        Point from = cur;
        arcToCubics(
            cur.x, cur.y, c,
            [&](double ax, double ay, double bx, double by, double ex, double ey) {
              cubic(from, {ax, ay}, {bx, by}, {ex, ey});
              from = {ex, ey};
            },
            [&](double ex, double ey) {
              line(from, {ex, ey});
              from = {ex, ey};
            });
        break;
      }
      default:
        break;
    }
    anyCmd = true;
    cur = to;
  }
  endPiece(false);
  cl.bands.build(cl.items.size(), [&](size_t i) {
    const CentreLine::Item& it = cl.items[i];
    double g = it.kind == CentreLine::Item::Corner || it.kind == CentreLine::Item::End
                   ? std::max(it.reach, grow)
                   : grow;
    return std::pair{std::min(it.a.y, it.b.y) - g, std::max(it.a.y, it.b.y) + g};
  });
  return cl;
}

class CairoOutline : public Outline {
 public:
  explicit CairoOutline(const Shape& s) : shape_(s) {
    // Paints play no part in geometry; the pen's paint only says whether there is a pen.
    shape_.fill = s.fill.visible() ? Paint::solid({}) : Paint::none();
    shape_.stroke.paint = s.stroke.paint.visible() ? Paint::solid({}) : Paint::none();
    testFill_ = s.fill.visible() || !s.stroke.paint.visible();
    testStroke_ = s.stroke.paint.visible() && s.stroke.width > 0;
    measure();
  }

  Rect bounds() const override { return bounds_; }
  Rect reach() const override { return reach_; }
  Rect core() const override { return core_; }

  bool contains(Point p) const override {
    if (!inGrown(reach_, p, 0)) return false;
    if (!ready_) prepare();
    if (testFill_) {
      std::optional<int> w = fill_.winding(p);
      if (!w) return askCairo(p);
      if (shape_.fillRule == FillRule::EvenOdd ? (*w & 1) : *w != 0) return true;
    }
    if (!testStroke_) return false;
    std::optional<bool> s = onStroke(p);
    return s ? *s : askCairo(p);
  }

 private:
  // Bounds as they always were, and the reach around them.
  void measure() {
    cairo_t* cr = scratchContext();
    setShapePath(cr, shape_);
    const Shape& s = shape_;
    double x1, y1, x2, y2;
    Rect r;
    if (s.transform.b == 0 && s.transform.c == 0) {
      // Axis-aligned: Cairo's tight extents in shape space map exactly.
      if (testStroke_)
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
      else
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      r = s.transform.applyRect({x1, y1, x2 - x1, y2 - y1});
      reach_ = r;
    } else {
      // Rotated or skewed: measure the transformed path itself (a box around a box would
      // be too big), then allow for the pen.
      cairo_identity_matrix(cr);
      cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      r = {x1, y1, x2 - x1, y2 - y1};
      reach_ = r;
      if (testStroke_) {
        double pen = s.stroke.width / 2 * s.transform.maxScale();
        double grow = pen;
        if (s.stroke.join == LineJoin::Miter) grow *= std::min(s.stroke.miterLimit, 2.0);
        if (s.stroke.cap == LineCap::Square) grow *= std::sqrt(2.0);
        r = {r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
        // The farthest a miter or a square cap reaches, whatever the angle.
        double most = pen * std::max({1.0, std::sqrt(2.0), s.stroke.miterLimit}) + kCairoTolerance;
        reach_ = {reach_.x - most, reach_.y - most, reach_.width + 2 * most,
                  reach_.height + 2 * most};
      }
    }
    // Cairo rounds points to 1/256 of a unit and counts points on an edge as inside.
    reach_ = {reach_.x - kFillBand, reach_.y - kFillBand, reach_.width + 2 * kFillBand,
              reach_.height + 2 * kFillBand};
    bounds_ = r;
    resetContext(cr);
    if (testFill_) core_ = rectangleCore();
  }

  // A filled rectangle (backgrounds, panels) is its own core, less a hair at the edges.
  Rect rectangleCore() const {
    const Matrix& t = shape_.transform;
    if (t.b != 0 || t.c != 0) return {};
    std::vector<Point> pts;
    bool closed = false;
    for (const PathCmd& c : shape_.path.commands()) {
      if (closed) return {};
      if (c.op == PathCmd::Close)
        closed = true;
      else if ((c.op == PathCmd::Move && pts.empty()) || c.op == PathCmd::Line)
        pts.push_back({c.x, c.y});
      else
        return {};
    }
    if (pts.size() == 5 && pts[4].x == pts[0].x && pts[4].y == pts[0].y) pts.pop_back();
    if (pts.size() != 4) return {};
    // Each side runs along an axis: x and y change in turn.
    bool xFirst = pts[0].y == pts[1].y;
    for (int i = 0; i < 4; ++i) {
      Point a = pts[i], b = pts[(i + 1) % 4];
      bool alongX = (i % 2 == 0) == xFirst;
      if (alongX ? a.y != b.y || a.x == b.x : a.x != b.x || a.y == b.y) return {};
    }
    double l = std::min(pts[0].x, pts[2].x), r = std::max(pts[0].x, pts[2].x);
    double top = std::min(pts[0].y, pts[2].y), bottom = std::max(pts[0].y, pts[2].y);
    Rect box = t.applyRect({l, top, r - l, bottom - top});
    box = {box.x + kFillBand, box.y + kFillBand, box.width - 2 * kFillBand,
           box.height - 2 * kFillBand};
    return box.empty() ? Rect{} : box;
  }

  // Made on the first point test: most shapes are drawn, never pointed at.
  void prepare() const {
    ready_ = true;
    if (testFill_) {
      cairo_t* cr = scratchContext();
      setShapePath(cr, shape_);
      cairo_identity_matrix(cr);  // the flattened outline in view coordinates
      cairo_path_t* flat = cairo_copy_path_flat(cr);
      std::vector<Point> pts;
      std::vector<size_t> starts;
      if (flat->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
          const cairo_path_data_t& d = flat->data[i];
          if (d.header.type == CAIRO_PATH_MOVE_TO) starts.push_back(pts.size());
          if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO)
            pts.push_back({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
        }
      }
      cairo_path_destroy(flat);
      resetContext(cr);
      fill_.build(pts, starts);
    }
    if (testStroke_) {
      const Matrix& t = shape_.transform;
      // The least a length is stretched by the transform: view distances over it bound
      // distances in the shape.
      double a = t.a * t.a + t.b * t.b, b = t.a * t.c + t.b * t.d, c = t.c * t.c + t.d * t.d;
      double root = std::sqrt(std::max(0.0, (a - c) * (a - c) / 4 + b * b));
      double minScale = std::sqrt(std::max(0.0, (a + c) / 2 - root));
      double maxScale = std::sqrt((a + c) / 2 + root);
      if (!(minScale > 1e-9)) return;  // every stroke test goes to Cairo
      inverse_ = t.inverted();
      // Cairo's caps and joins under a transform that stretches one way more than another
      // are its own: there only "far from everything" is decided here.
      similar_ = maxScale - minScale <= 1e-9 * maxScale;
      double tol = kOwnTolerance / maxScale;
      pen_ = {shape_.stroke.width / 2, shape_.stroke.join, shape_.stroke.miterLimit,
              shape_.stroke.cap};
      margin_ = kStrokeBand / minScale + tol;
      lineMargin_ = kLineBand / minScale;
      shortSegment_ = kShortSegment / minScale;
      double most = pen_.half * std::max({1.0, std::sqrt(2.0), pen_.miterLimit});
      far_ = similar_ ? most + margin_ : (most * maxScale + kStrokeBand) / minScale + margin_;
      // The line as Cairo holds it (its arcs made from the points it rounded), read back in
      // the shape's coordinates.
      cairo_t* cr = scratchContext();
      setShapePath(cr, shape_);
      cairo_path_t* raw = cairo_copy_path(cr);
      resetContext(cr);
      Path held;
      if (raw->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < raw->num_data; i += raw->data[i].header.length) {
          const cairo_path_data_t* d = &raw->data[i];
          switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
              held.moveTo(d[1].point.x, d[1].point.y);
              break;
            case CAIRO_PATH_LINE_TO:
              held.lineTo(d[1].point.x, d[1].point.y);
              break;
            case CAIRO_PATH_CURVE_TO:
              held.cubicTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                           d[3].point.y);
              break;
            case CAIRO_PATH_CLOSE_PATH:
              held.close();
              break;
          }
        }
      }
      cairo_path_destroy(raw);
      line_ = centreLine(held, pen_, tol, far_);
      strokeReady_ = true;
    }
  }

  // True or false when the pen certainly covers p (view coordinates) or certainly does
  // not; nothing when it is too close to call.
  std::optional<bool> onStroke(Point p) const {
    if (!strokeReady_) return std::nullopt;
    const Point q = inverse_.apply(p);
    if (!similar_) return farFromLine(q) ? std::optional<bool>(false) : std::nullopt;
    const double half = pen_.half, m = margin_, ml = lineMargin_;
    const double far = half + m;
    double nearLine2 = INFINITY, nearCurve2 = INFINITY;  // the nearest segments of each kind
    bool onLine = false;            // well inside the pen of a line of the path
    double nearVertex2 = INFINITY;  // the nearest corner or end
    double nearEnd2 = INFINITY;
    bool beyondVertices = true;  // beyond every join's and cap's reach
    line_.bands.each(q.y, [&](uint32_t i) {
      const CentreLine::Item& it = line_.items[i];
      if (it.kind == CentreLine::Item::Corner || it.kind == CentreLine::Item::End) {
        double d2 = dist2(q, it.a);
        nearVertex2 = std::min(nearVertex2, d2);
        if (it.kind == CentreLine::Item::End) nearEnd2 = std::min(nearEnd2, d2);
        if (d2 <= (it.reach + m) * (it.reach + m)) beyondVertices = false;
        return;
      }
      // Farther across than any rule below looks.
      if (q.x < std::min(it.a.x, it.b.x) - far || q.x > std::max(it.a.x, it.b.x) + far) return;
      double t;
      double d2 = dist2ToSegment(q, it.a, it.b, &t);
      if (it.kind == CentreLine::Item::Curve) {
        nearCurve2 = std::min(nearCurve2, d2);
        return;
      }
      nearLine2 = std::min(nearLine2, d2);
      // A line of the path draws its pen across its whole length, whatever the joins.
      if (half > ml && d2 < (half - ml) * (half - ml)) {
        double len = std::sqrt(dist2(it.a, it.b));
        if (len >= shortSegment_ && t * len >= ml && (1 - t) * len >= ml) onLine = true;
      }
    });
    if (onLine) return true;
    double nearest = std::sqrt(std::min(nearLine2, nearCurve2));
    if (nearest < half - m) {
      // The nearest point of the line is not a corner or an end: the pen's body covers q.
      double clear = nearest + m;
      if (nearVertex2 > clear * clear) return true;
      // Round joins and caps make the pen a disc all along the line.
      if (pen_.join == LineJoin::Round && (pen_.cap == LineCap::Round || nearEnd2 > clear * clear))
        return true;
    }
    if (beyondVertices && nearLine2 > (half + ml) * (half + ml) &&
        nearCurve2 > (half + m) * (half + m))
      return false;
    return std::nullopt;
  }

  // Whether q is farther than far_ from every piece of the line.
  bool farFromLine(Point q) const {
    bool far = true;
    const double far2 = far_ * far_;
    line_.bands.each(q.y, [&](uint32_t i) {
      const CentreLine::Item& it = line_.items[i];
      if (far && dist2ToSegment(q, it.a, it.b) <= far2) far = false;
    });
    return far;
  }

  // The answer of Cairo itself, on the path built as it always was.
  bool askCairo(Point p) const {
    cairo_t* cr = scratchContext();
    setShapePath(cr, shape_);
    // in_fill/in_stroke take user-space coordinates; our point is in view space.
    double ux = p.x, uy = p.y;
    cairo_device_to_user(cr, &ux, &uy);
    bool hit = false;
    if (testFill_) hit = cairo_in_fill(cr, ux, uy);
    if (!hit && testStroke_) hit = cairo_in_stroke(cr, ux, uy);
    resetContext(cr);
    return hit;
  }

  Shape shape_;
  bool testFill_ = false, testStroke_ = false;
  Rect bounds_, reach_, core_;

  mutable bool ready_ = false;
  mutable FillEdges fill_;
  mutable bool strokeReady_ = false;  // false: every stroke test goes to Cairo
  mutable CentreLine line_;
  mutable Matrix inverse_;
  mutable PenStyle pen_{};
  mutable bool similar_ = true;  // the transform keeps shapes (a uniform scale, a turn)
  mutable double margin_ = 0, lineMargin_ = 0, shortSegment_ = 0, far_ = 0;
};

}  // namespace

std::shared_ptr<const Outline> measureShape(const Shape& s) {
  // A singular transform would put the shared Cairo context into a lasting error state.
  if (s.path.empty() || singular(s.transform)) return nullptr;
  return std::make_shared<CairoOutline>(s);
}

Rect pathExtents(const Path& p) {
  cairo_t* cr = scratchContext();
  cairo_new_path(cr);
  cairo_identity_matrix(cr);
  appendPath(cr, p);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  return {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace oz
