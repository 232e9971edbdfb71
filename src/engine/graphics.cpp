#include "engine/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/cairo_path.h"

namespace oz {

Path& Path::moveTo(double x, double y) {
  cmds_.push_back({PathCmd::Move, 0, 0, 0, 0, x, y});
  cur_ = start_ = {x, y};
  return *this;
}
Path& Path::lineTo(double x, double y) {
  if (cmds_.empty()) return moveTo(x, y);
  cmds_.push_back({PathCmd::Line, 0, 0, 0, 0, x, y});
  cur_ = {x, y};
  return *this;
}
Path& Path::quadTo(double cx, double cy, double x, double y) {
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
  cur_ = start_;
  return *this;
}
Path& Path::rect(double x, double y, double w, double h) {
  return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).close();
}
Path& Path::roundRect(double x, double y, double w, double h, double rx, double ry) {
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

namespace {

// A tiny surface: the geometry queries only need a context, never pixels.
cairo_t* scratchContext() {
  static thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  static thread_local cairo_t* cr = cairo_create(surface);
  return cr;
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

}  // namespace

// After the SVG implementation notes: centre parameterisation, then quarter-turn pieces.
void arcToCubics(double x0, double y0, const PathCmd& a, const CurveSink& curve,
                 const std::function<void(double, double)>& line) {
  double rx = std::abs(a.x1), ry = std::abs(a.y1);
  double x = a.x, y = a.y;
  if (rx == 0 || ry == 0 || (x0 == x && y0 == y)) {
    line(x, y);
    return;
  }
  double phi = a.x2 * M_PI / 180.0;
  double cs = std::cos(phi), sn = std::sin(phi);
  double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
  double x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
  double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  if (lambda > 1) {
    double s = std::sqrt(lambda);
    rx *= s, ry *= s;
  }
  double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
  double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  if (a.large == a.sweep) coef = -coef;
  double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
  double cx = cs * cxp - sn * cyp + (x0 + x) / 2, cy = sn * cxp + cs * cyp + (y0 + y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  double t1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
  double dt = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
  if (!a.sweep && dt > 0) dt -= 2 * M_PI;
  if (a.sweep && dt < 0) dt += 2 * M_PI;
  int segs = std::max(1, static_cast<int>(std::ceil(std::abs(dt) / (M_PI / 2) - 1e-9)));
  double step = dt / segs;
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
    if (i == segs - 1) bx = x, by = y;
    curve(ax + k * dax, ay + k * day, bx - k * dbx, by - k * dby, bx, by);
    t += step;
  }
}

void appendPath(cairo_t* cr, const Path& path) {
  double cx = 0, cy = 0;
  for (const PathCmd& c : path.commands()) {
    switch (c.op) {
      case PathCmd::Move:
        cairo_move_to(cr, c.x, c.y);
        break;
      case PathCmd::Line:
        cairo_line_to(cr, c.x, c.y);
        break;
      case PathCmd::Quad: {
        double x0 = cx, y0 = cy;
        cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x1 - x0), y0 + 2.0 / 3 * (c.y1 - y0),
                       c.x + 2.0 / 3 * (c.x1 - c.x), c.y + 2.0 / 3 * (c.y1 - c.y), c.x, c.y);
        break;
      }
      case PathCmd::Cubic:
        cairo_curve_to(cr, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
        break;
      case PathCmd::Arc:
        arcToCubics(
            cx, cy, c,
            [cr](double a, double b, double c2, double d, double e, double f) {
              cairo_curve_to(cr, a, b, c2, d, e, f);
            },
            [cr](double x, double y) { cairo_line_to(cr, x, y); });
        break;
      case PathCmd::Close:
        cairo_close_path(cr);
        break;
    }
    if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &cx, &cy);
  }
}

cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return cm;
}

cairo_pattern_t* makePattern(const Paint& p, double opacity) {
  switch (p.kind) {
    case PaintKind::None:
      return nullptr;
    case PaintKind::Solid:
      return cairo_pattern_create_rgba(p.color.r, p.color.g, p.color.b, p.color.a * opacity);
    case PaintKind::Linear:
    case PaintKind::Radial: {
      cairo_pattern_t* pat = p.kind == PaintKind::Linear
                                 ? cairo_pattern_create_linear(p.x1, p.y1, p.x2, p.y2)
                                 : cairo_pattern_create_radial(p.fx, p.fy, 0, p.cx, p.cy, p.r);
      for (const GradientStop& s : p.stops) {
        cairo_pattern_add_color_stop_rgba(pat, s.offset, s.color.r, s.color.g, s.color.b,
                                          s.color.a * opacity);
      }
      if (p.stops.empty()) cairo_pattern_add_color_stop_rgba(pat, 0, 0, 0, 0, 0);
      cairo_pattern_set_extend(pat, p.spread == Spread::Reflect  ? CAIRO_EXTEND_REFLECT
                                    : p.spread == Spread::Repeat ? CAIRO_EXTEND_REPEAT
                                                                 : CAIRO_EXTEND_PAD);
      // Cairo's pattern matrix maps user space to pattern space: the inverse.
      cairo_matrix_t m = toCairo(p.gradientMatrix);
      if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pat, &m);
      return pat;
    }
  }
  return nullptr;
}

void applyStroke(cairo_t* cr, const Stroke& s) {
  cairo_set_line_width(cr, s.width);
  cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                         : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                          : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, s.miterLimit);
}

namespace {
std::atomic<uint64_t> contentIds{0};
}

Graphics& Graphics::operator=(const Graphics& other) {
  if (this == &other) return *this;
  uint64_t was = version_;
  shapes_ = other.shapes_;
  contentId_ = other.contentId_;
  boundsValid_ = other.boundsValid_;
  bounds_ = other.bounds_;
  version_ = std::max(was, other.version_) + 1;
  return *this;
}

void Graphics::clear() {
  shapes_.clear();
  ++version_;
  contentId_ = ++contentIds;
  boundsValid_ = false;
}

void Graphics::add(Shape s) {
  shapes_.push_back(std::move(s));
  ++version_;
  contentId_ = ++contentIds;
  boundsValid_ = false;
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

Rect Graphics::bounds() const {
  if (boundsValid_) return bounds_;
  cairo_t* cr = scratchContext();
  Rect all;
  for (const Shape& s : shapes_) {
    if (s.path.empty()) continue;
    setShapePath(cr, s);
    bool stroked = s.stroke.paint.visible() && s.stroke.width > 0;
    double x1, y1, x2, y2;
    Rect r;
    if (s.transform.b == 0 && s.transform.c == 0) {
      // Axis-aligned: Cairo's tight extents in shape space map exactly.
      if (stroked)
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
      else
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      r = s.transform.applyRect({x1, y1, x2 - x1, y2 - y1});
    } else {
      // Rotated or skewed: measure the transformed path itself (a box around a box would
      // be too big), then allow for the pen.
      cairo_identity_matrix(cr);
      cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      r = {x1, y1, x2 - x1, y2 - y1};
      if (stroked) {
        double grow = s.stroke.width / 2 * s.transform.maxScale();
        if (s.stroke.join == LineJoin::Miter) grow *= std::min(s.stroke.miterLimit, 2.0);
        if (s.stroke.cap == LineCap::Square) grow *= std::sqrt(2.0);
        r = {r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
      }
    }
    all = all.united(r);
  }
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  bounds_ = all;
  boundsValid_ = true;
  return all;
}

bool Graphics::contains(Point p) const {
  if (shapes_.empty()) return false;
  Rect b = bounds();
  if (!b.contains(p)) return false;
  cairo_t* cr = scratchContext();
  bool hit = false;
  for (auto it = shapes_.rbegin(); it != shapes_.rend() && !hit; ++it) {
    const Shape& s = *it;
    if (s.path.empty()) continue;
    setShapePath(cr, s);
    // in_fill/in_stroke take user-space coordinates; our point is in view space.
    double ux = p.x, uy = p.y;
    cairo_device_to_user(cr, &ux, &uy);
    if (s.fill.visible() || !s.stroke.paint.visible()) hit = cairo_in_fill(cr, ux, uy);
    if (!hit && s.stroke.paint.visible() && s.stroke.width > 0) hit = cairo_in_stroke(cr, ux, uy);
  }
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  return hit;
}

}  // namespace oz
