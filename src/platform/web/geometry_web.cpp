// The browser's counterpart of geometry_cairo.cpp: bounds from our own flattening of the
// path, point tests by the canvas itself (isPointInPath / isPointInStroke on a Path2D
// made once per shape).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/geometry.h"
#include "platform/web/canvas_web.h"
#include "platform/web/js.h"

namespace oz {

namespace {

// A matrix that flattens the plane to a line or point, or holds a value that is not finite, has no
// usable inverse or bounds.
bool singular(const Matrix& m) {
  double det = m.determinant();
  return det == 0 || !std::isfinite(det) || !std::isfinite(m.tx) || !std::isfinite(m.ty);
}

// Extents of packed path commands mapped by m; curves sampled finely enough for bounds.
Rect extents(const std::vector<double>& f, const Matrix& m) {
  // The inverted start lets the first point set all four sides, and leaves x1 < x0 if no point
  // comes.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  auto add = [&](double x, double y) {
    Point p = m.apply({x, y});
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  };
  // Samples lie on the curve, so the box may fall short of a true extreme by a sliver, but it does
  // not swell to the control points. A quad from (0,0) by (10,20) to (20,0) reaches y = 10 at k =
  // 12, not 20.
  constexpr int kSteps = 24;
  double cx = 0, cy = 0;
  for (size_t i = 0; i < f.size();) {
    // Each command is its code followed by its coordinates: 0 move and 1 line take 2, 2 quad takes
    // 4, 3 cubic takes 6, and the rest, such as a close, none. i must advance by exactly that plus
    // one, or coordinates would be read as codes.
    switch (int(f[i])) {
      case 0:
      case 1:
        cx = f[i + 1], cy = f[i + 2];
        add(cx, cy);
        i += 3;
        break;
      case 2: {
        double qx = f[i + 1], qy = f[i + 2], ex = f[i + 3], ey = f[i + 4];
        // k starts at 1 because the curve's start point was already added by the command before
        // it.
        for (int k = 1; k <= kSteps; ++k) {
          double t = double(k) / kSteps, u = 1 - t;
          add(u * u * cx + 2 * u * t * qx + t * t * ex, u * u * cy + 2 * u * t * qy + t * t * ey);
        }
        cx = ex, cy = ey;
        i += 5;
        break;
      }
      case 3: {
        double ax = f[i + 1], ay = f[i + 2], bx = f[i + 3], by = f[i + 4], ex = f[i + 5],
               ey = f[i + 6];
        for (int k = 1; k <= kSteps; ++k) {
          double t = double(k) / kSteps, u = 1 - t;
          add(u * u * u * cx + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * ex,
              u * u * u * cy + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * ey);
        }
        cx = ex, cy = ey;
        i += 7;
        break;
      }
      default:
        i += 1;
        break;
    }
  }
  // No points gives an empty rectangle. A straight horizontal line passes this test and keeps its
  // width with a height of 0.
  if (!(x1 >= x0) || !(y1 >= y0)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect grown(const Rect& r, double g) {
  return {r.x - g, r.y - g, r.width + 2 * g, r.height + 2 * g};
}

// Owns one path on the JavaScript side, made in the constructor and freed in the destructor. The
// path stays in the shape's own coordinates; the matrix is applied to the extents here and passed
// along with each hit test.
class WebOutline : public Outline {
 public:
  WebOutline(const Shape& s, const std::vector<double>& cmds)
      : m_(s.transform), evenOdd_(s.fillRule == FillRule::EvenOdd), stroke_(s.stroke) {
    testStroke_ = s.stroke.paint.visible() && s.stroke.width > 0;
    Rect area = extents(cmds, m_);
    // Half the pen lies outside the outline. maxScale() takes the widest direction, so under
    // uneven scaling the box may be too large but not too small.
    double pen = testStroke_ ? s.stroke.width / 2 * m_.maxScale() : 0;
    bounds_ = grown(area, pen);
    double reach = pen;
    if (testStroke_) {
      // bounds_ ignores corners, but reach_ must hold every point that can hit. Width 4 at scale 2
      // gives pen 4; a miter limit of 10 then stretches the reach to 40, plus 0.5 of slack.
      if (s.stroke.join == LineJoin::Miter) reach = std::max(reach, pen * s.stroke.miterLimit);
      if (s.stroke.cap == LineCap::Square) reach = std::max(reach, pen * std::sqrt(2.0));
    }
    reach_ = grown(area, reach + 0.5);
    path_ = ozjs_make_path(cmds.data(), int(cmds.size()));
  }
  ~WebOutline() override { ozjs_free_path(path_); }

  Rect bounds() const override { return bounds_; }
  Rect reach() const override { return reach_; }
  Rect core() const override { return {}; }
  bool contains(Point p) const override {
    // Most misses end here, without a call into JavaScript. This works only while reach_ covers
    // the whole stroke.
    if (!reach_.contains(p)) return false;
    // The fill test is on whatever the shape's fill, so points inside an outline that is only
    // stroked count as well. Width 0 stands for no stroke to test.
    return ozjs_hit(path_, m_.a, m_.b, m_.c, m_.d, m_.tx, m_.ty, p.x, p.y, evenOdd_, 1,
                    testStroke_ ? stroke_.width : 0, int(stroke_.cap), int(stroke_.join),
                    stroke_.miterLimit) != 0;
  }

 private:
  Matrix m_;
  bool evenOdd_;
  Stroke stroke_;
  bool testStroke_ = false;
  Rect bounds_, reach_;
  int path_ = 0;
};

}  // namespace

// Null means there is nothing to measure or hit: an empty path, a singular transform, or a path
// that packs to no commands.
std::shared_ptr<const Outline> measureShape(const Shape& s) {
  if (s.path.empty() || singular(s.transform)) return nullptr;
  std::vector<double> cmds;
  web::packPath(s.path, cmds);
  if (cmds.empty()) return nullptr;
  return std::make_shared<WebOutline>(s, cmds);
}

// Extents in the path's own coordinates, without any stroke; an empty path gives an empty
// rectangle.
Rect pathExtents(const Path& p) {
  std::vector<double> cmds;
  web::packPath(p, cmds);
  return extents(cmds, Matrix{});
}

}  // namespace oz
