/*
 * Builds paths as lists of absolute commands, converts elliptical arcs to cubics, and keeps a
 * view's shapes with geometry that is measured only when asked for. Changes to a Graphics go
 * through add, clear or assignment, which move version_ on and forget the known bounds. Questions
 * run the other way: contains tests bounds(), then shapesContain reads the Measured record, which
 * measureMore extends to the shapes not yet covered and cells() indexes once there are enough of
 * them. Entry i of each list in that record belongs to shapes_[i], so the order must be kept.
 */
#include "engine/graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/geometry.h"

namespace oz {

Path& Path::moveTo(double x, double y) {
  cmds_.push_back({PathCmd::Move, 0, 0, 0, 0, x, y});
  cur_ = start_ = {x, y};
  return *this;
}
Path& Path::lineTo(double x, double y) {
  // A first lineTo only places the pen: with no earlier point there is nothing to draw from.
  if (cmds_.empty()) return moveTo(x, y);
  cmds_.push_back({PathCmd::Line, 0, 0, 0, 0, x, y});
  cur_ = {x, y};
  return *this;
}
Path& Path::quadTo(double cx, double cy, double x, double y) {
  // A curve needs a recorded start, so an empty path first gets a Move to the current point.
  if (cmds_.empty()) moveTo(cur_.x, cur_.y);
  cmds_.push_back({PathCmd::Quad, cx, cy, 0, 0, x, y});
  cur_ = {x, y};
  return *this;
}
Path& Path::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (cmds_.empty()) moveTo(cur_.x, cur_.y);
  cmds_.push_back({PathCmd::Cubic, c1x, c1y, c2x, c2y, x, y});
  cur_ = {x, y};
  return *this;
}
Path& Path::arcTo(double rx, double ry, double rot, bool largeArc, bool sweep, double x, double y) {
  if (cmds_.empty()) moveTo(cur_.x, cur_.y);
  PathCmd c{PathCmd::Arc, rx, ry, rot, 0, x, y};
  c.large = largeArc;
  c.sweep = sweep;
  cmds_.push_back(c);
  cur_ = {x, y};
  return *this;
}
Path& Path::close() {
  if (!cmds_.empty()) cmds_.push_back({PathCmd::Close});
  // The pen returns to where the subpath began, so a command after close() continues from there.
  cur_ = start_;
  return *this;
}
Path& Path::rect(double x, double y, double w, double h) {
  return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).close();
}
Path& Path::roundRect(double x, double y, double w, double h, double rx, double ry) {
  // Radii stop at half the side, so opposite corners meet but never cross: w = 10 with rx = 8
  // gives 5. A zero or negative side leaves no positive radius and falls back to rect().
  rx = std::min(std::abs(rx), w / 2);
  ry = std::min(std::abs(ry), h / 2);
  if (rx <= 0 || ry <= 0) return rect(x, y, w, h);
  moveTo(x + rx, y);
  lineTo(x + w - rx, y);
  arcTo(rx, ry, 0, false, true, x + w, y + ry);
  lineTo(x + w, y + h - ry);
  arcTo(rx, ry, 0, false, true, x + w - rx, y + h);
  lineTo(x + rx, y + h);
  arcTo(rx, ry, 0, false, true, x, y + h - ry);
  lineTo(x, y + ry);
  arcTo(rx, ry, 0, false, true, x + rx, y);
  return close();
}
Path& Path::ellipse(double cx, double cy, double rx, double ry) {
  // Four cubic quarter-arcs.
  const double k = 0.5522847498307936;
  moveTo(cx + rx, cy);
  cubicTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cubicTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cubicTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cubicTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  return close();
}

// After the SVG implementation notes: centre parameterisation, then quarter-turn pieces.
void arcToCubics(double x0, double y0, const PathCmd& a, const CurveSink& curve,
                 const std::function<void(double, double)>& line) {
  double rx = std::abs(a.x1), ry = std::abs(a.y1);
  double x = a.x, y = a.y;
  // A zero radius has no ellipse to follow, and equal endpoints would leave the centre
  // undetermined.
  if (rx == 0 || ry == 0 || (x0 == x && y0 == y)) {
    line(x, y);
    return;
  }
  double phi = a.x2 * M_PI / 180.0;
  double cs = std::cos(phi), sn = std::sin(phi);
  double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
  // Half the chord, turned into the ellipse's own axes, so the rest of the centre calculation can
  // ignore the rotation.
  double x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
  double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // Radii too small to reach both endpoints grow in proportion until they just do: radius 5 for
  // points 20 apart gives lambda 4, so both become 10.
  if (lambda > 1) {
    double s = std::sqrt(lambda);
    rx *= s, ry *= s;
  }
  double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
  double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
  // After that scaling num should be zero, and rounding may take it just below; the max keeps sqrt
  // from returning NaN.
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  // Two ellipses pass through both endpoints; the sign picks the centre that suits the flags.
  if (a.large == a.sweep) coef = -coef;
  double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
  double cx = cs * cxp - sn * cyp + (x0 + x) / 2, cy = sn * cxp + cs * cyp + (y0 + y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  double t1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
  double dt = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
  // atan2 gives the turn within half a circle either way, so its sign is made to agree with sweep:
  // -90 degrees with sweep set becomes 270.
  if (!a.sweep && dt > 0) dt -= 2 * M_PI;
  if (a.sweep && dt < 0) dt += 2 * M_PI;
  // The small subtraction stops a quarter turn with rounding noise from becoming two pieces. 270
  // degrees gives three.
  int segs = std::max(1, static_cast<int>(std::ceil(std::abs(dt) / (M_PI / 2) - 1e-9)));
  double step = dt / segs;
  // Handle length as a fraction of the derivative, about 0.5523 for a quarter turn. It is negative
  // for a negative step, so both directions use the same formula.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  auto pt = [&](double t, double& px, double& py) {
    double ex = rx * std::cos(t), ey = ry * std::sin(t);
    px = cs * ex - sn * ey + cx;
    py = sn * ex + cs * ey + cy;
  };
  auto deriv = [&](double t, double& px, double& py) {
    double ex = -rx * std::sin(t), ey = ry * std::cos(t);
    px = cs * ex - sn * ey;
    py = sn * ex + cs * ey;
  };
  double t = t1;
  for (int i = 0; i < segs; ++i) {
    double ax, ay, bx, by, dax, day, dbx, dby;
    pt(t, ax, ay);
    pt(t + step, bx, by);
    deriv(t, dax, day);
    deriv(t + step, dbx, dby);
    // The last piece ends on the exact given point, so rounding leaves no gap before the next
    // command.
    if (i == segs - 1) bx = x, by = y;
    curve(ax + k * dax, ay + k * day, bx - k * dbx, by - k * dby, bx, by);
    t += step;
  }
}

namespace {
// Shared by all Graphics objects and incremented before use, so 0 stays free to mean no content.
std::atomic<uint64_t> contentIds{0};
}

Graphics& Graphics::operator=(const Graphics& other) {
  if (this == &other) return *this;
  uint64_t was = version_;
  shapes_ = other.shapes_;
  contentId_ = other.contentId_;
  measured_ = other.measured_;
  boundsKnown_ = false;
  // Going past both versions gives a number neither object has had up to now: 7 taking content at
  // 3 becomes 8.
  version_ = std::max(was, other.version_) + 1;
  return *this;
}

void Graphics::clear() {
  shapes_.clear();
  ++version_;
  contentId_ = ++contentIds;
  // Only this object's hold is released; copies may still be using the record.
  measured_.reset();
  boundsKnown_ = false;
}

// Outlines already measured stay valid because shapes are only appended, so the next question
// measures just the new one. A record shared with copies is cloned first, since their content has
// not changed.
void Graphics::add(Shape s) {
  shapes_.push_back(std::move(s));
  ++version_;
  contentId_ = ++contentIds;
  boundsKnown_ = false;
  // The new content gets a record of its own (holding what is measured so far), which the
  // copies made from now on share: artwork built many times is measured once.
  if (!measured_)
    measured_ = std::make_shared<Measured>();
  else if (measured_.use_count() > 1)
    measured_ = std::make_shared<Measured>(*measured_);
}

void Graphics::fillRect(double x, double y, double w, double h, Rgba c) {
  Shape s;
  s.path.rect(x, y, w, h);
  s.fill = Paint::solid(c);
  add(std::move(s));
}

void Graphics::fillCircle(double cx, double cy, double r, Rgba c) {
  Shape s;
  s.path.circle(cx, cy, r);
  s.fill = Paint::solid(c);
  add(std::move(s));
}

const Graphics::Measured& Graphics::measureMore() const {
  if (!measured_) measured_ = std::make_shared<Measured>();
  if (measured_->outlines.size() == shapes_.size()) return *measured_;
  Measured& m = *measured_;
  // Resumes where the last measuring stopped. Shapes without an outline still get a null and two
  // empty boxes, which keeps the indices aligned.
  for (size_t i = m.outlines.size(); i < shapes_.size(); ++i) {
    m.outlines.push_back(measureShape(shapes_[i]));
    const Outline* o = m.outlines.back().get();
    m.reach.push_back(o ? o->reach() : Rect{});
    m.core.push_back(o ? o->core() : Rect{});
    if (o) m.bounds = m.bounds.united(o->bounds());
  }
  return m;
}

void Graphics::knowBounds() const {
  bounds_ = shapes_.empty() ? Rect{} : measured().bounds;
  boundsKnown_ = true;
}

namespace {
// Below this many shapes a plain pass over their boxes is as quick as a grid.
constexpr size_t kGridFrom = 12;
}  // namespace

const Graphics::Measured::Grid& Graphics::Measured::cells() const {
  // A differing count means shapes were measured since the grid was made, so it is rebuilt whole.
  if (grid.shapes == outlines.size()) return grid;
  Grid g;
  g.shapes = outlines.size();
  // About one cell per shape, up to 16 a side: 12 shapes give 3 by 3, 400 give 16 by 16.
  int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(outlines.size()))), 1, 16);
  g.cols = g.rows = side;
  g.cellW = bounds.width / side, g.cellH = bounds.height / side;
  auto cell = [&](double v, double origin, double size, int n) {
    // Clamping puts a point on the far edge in the last cell: 100 across four cells of 25 gives 4,
    // then 3. A flat axis uses cell 0.
    return size > 0 ? std::clamp(static_cast<int>(std::floor((v - origin) / size)), 0, n - 1) : 0;
  };
  std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(side) * side);
  for (size_t i = outlines.size(); i-- > 0;) {
    const Rect& r = reach[i];
    if (!outlines[i] || !r.intersects(bounds)) continue;
    int c0 = cell(r.x, bounds.x, g.cellW, side), c1 = cell(r.right(), bounds.x, g.cellW, side);
    int r0 = cell(r.y, bounds.y, g.cellH, side), r1 = cell(r.bottom(), bounds.y, g.cellH, side);
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col)
        lists[static_cast<size_t>(row) * side + col].push_back(static_cast<uint32_t>(i));
  }
  // Flattens the lists into one array with start offsets: sizes 2, 0, 1 give first = 0, 2, 2, 3.
  // The closing entry pushed after the loop lets the last cell find its end.
  for (auto& l : lists) {
    g.first.push_back(static_cast<uint32_t>(g.items.size()));
    g.items.insert(g.items.end(), l.begin(), l.end());
  }
  g.first.push_back(static_cast<uint32_t>(g.items.size()));
  grid = std::move(g);
  return grid;
}

bool Graphics::shapesContain(Point p) const {
  const Measured& m = measured();
  // Any shape will do: first those the point is certainly on, then the real tests.
  auto onCore = [&](size_t i) {
    // The empty() test matters: the placeholder box of a shape without an outline would otherwise
    // match a point exactly at its corner.
    const Rect& r = m.core[i];
    return p.x >= r.x && p.x <= r.right() && p.y >= r.y && p.y <= r.bottom() && !r.empty();
  };
  auto hit = [&](size_t i) {
    const Rect& r = m.reach[i];
    if (p.x < r.x || p.x > r.right() || p.y < r.y || p.y > r.bottom()) return false;
    return m.outlines[i] && m.outlines[i]->contains(p);
  };
  if (m.outlines.size() < kGridFrom) {
    for (size_t i = m.outlines.size(); i-- > 0;)
      if (onCore(i)) return true;
    for (size_t i = m.outlines.size(); i-- > 0;)
      if (hit(i)) return true;
    return false;
  }
  // The lookup below must compute cells just as cells() does, or a point near a boundary would
  // search the wrong list.
  const Measured::Grid& g = m.cells();
  auto cell = [](double v, double origin, double size, int n) {
    return size > 0 ? std::clamp(static_cast<int>(std::floor((v - origin) / size)), 0, n - 1) : 0;
  };
  // Cells are stored row by row: row 2, column 1 of a four-column grid is cell 9.
  size_t at = static_cast<size_t>(cell(p.y, m.bounds.y, g.cellH, g.rows)) * g.cols +
              cell(p.x, m.bounds.x, g.cellW, g.cols);
  for (uint32_t k = g.first[at]; k < g.first[at + 1]; ++k)
    if (onCore(g.items[k])) return true;
  for (uint32_t k = g.first[at]; k < g.first[at + 1]; ++k)
    if (hit(g.items[k])) return true;
  return false;
}

}  // namespace oz
