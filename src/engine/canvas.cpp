/*
 * Draws retained shapes through the `Canvas` interface and implements that interface over Cairo.
 * `drawGraphics` hands each shape to `drawShape`, which sets the transform and path and then calls
 * the virtual `fill` and `stroke`; `CairoCanvas` turns their paints into Cairo patterns.
 * `degenerate_` runs parallel to Cairo's own state stack, so save, restore and the layer calls
 * must push and pop both together. The Cairo half is left out when OZ_WEB is defined.
 */
#include "engine/canvas.h"

#ifndef OZ_WEB  // the browser build draws with its own canvas (platform/web)
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifndef OZ_WEB
#include "engine/cairo_path.h"
#endif
#include "engine/render.h"

namespace oz {

namespace {

// A NaN or infinite entry counts as singular too, as Cairo rejects such a matrix just as it does a
// zero determinant.
bool singular(const Matrix& m) {
  double det = m.determinant();
  return det == 0 || !std::isfinite(det) || !std::isfinite(m.tx) || !std::isfinite(m.ty);
}

// SVG endpoint arc to cubic curves on any canvas (the Cairo canvas has its own path code).
void arcToCubics(Canvas& cv, double x0, double y0, const PathCmd& a) {
  oz::arcToCubics(
      x0, y0, a,
      [&cv](double c1x, double c1y, double c2x, double c2y, double x, double y) {
        cv.cubicTo(c1x, c1y, c2x, c2y, x, y);
      },
      [&cv](double x, double y) { cv.lineTo(x, y); });
}

#ifndef OZ_WEB
cairo_operator_t toCairo(Composite op) {
  switch (op) {
    case Composite::DestinationIn:
      return CAIRO_OPERATOR_DEST_IN;
    case Composite::DestinationOut:
      return CAIRO_OPERATOR_DEST_OUT;
    case Composite::SourceOver:
      break;
  }
  return CAIRO_OPERATOR_OVER;
}
#endif

}  // namespace

#ifndef OZ_WEB
// ---- Our paths and paints as Cairo objects ----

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
        // The same curve as a cubic: each control point lies two thirds of the way from an end to
        // the quad's control point. From (0,0) through control (3,3) to (6,0), they come out as
        // (2,2) and (4,2).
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
    // Cairo is asked where the pen is, as quads and arcs need their start point. After a close
    // this is the start of the subpath, not the command's own x and y.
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
      // A gradient matrix that cannot be inverted is dropped, leaving the gradient's points in the
      // shape's own units.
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

#endif  // OZ_WEB

// ---- Canvas ----

void Canvas::addPath(const Path& p) {
  double cx = 0, cy = 0, sx = 0, sy = 0;
  for (const PathCmd& c : p.commands()) {
    switch (c.op) {
      case PathCmd::Move:
        moveTo(c.x, c.y);
        sx = c.x, sy = c.y;
        break;
      case PathCmd::Line:
        lineTo(c.x, c.y);
        break;
      case PathCmd::Quad:
        quadTo(c.x1, c.y1, c.x, c.y);
        break;
      case PathCmd::Cubic:
        cubicTo(c.x1, c.y1, c.x2, c.y2, c.x, c.y);
        break;
      case PathCmd::Arc:
        arcToCubics(*this, cx, cy, c);
        break;
      case PathCmd::Close:
        closePath();
        // A close puts the pen back at the subpath's start, so an arc right after it begins there;
        // `continue` skips the update below, which would take the close's own coordinates.
        cx = sx, cy = sy;
        continue;
    }
    cx = c.x, cy = c.y;
  }
}

void Canvas::drawShape(const Shape& s) {
  bool filled = s.fill.visible();
  bool stroked = s.stroke.paint.visible() && s.stroke.width > 0;
  if (s.path.empty() || (!filled && !stroked) || s.opacity <= 0) return;
  if (singular(s.transform)) return;
  // At opacity 0.5, a shape with both paints has its fill and stroke drawn at 1 inside a layer of
  // alpha 0.5. With a single paint nothing overlaps, so it is drawn straight at 0.5 without the
  // cost of a layer.
  bool group = filled && stroked && s.opacity < 1;
  if (group) {
    Layer layer;
    layer.alpha = s.opacity;
    beginLayer(layer);
  }
  double opacity = group ? 1 : s.opacity;
  save();
  // The transform comes before the path, so the points and the stroke width are both in the
  // shape's units.
  transform(s.transform);
  beginPath();
  addPath(s.path);
  if (filled) fill(s.fill, s.fillRule, opacity);
  if (stroked) stroke(s.stroke, opacity);
  // Painting keeps the path and Cairo's restore does not bring back the old one, so it is emptied
  // here; otherwise the shape would join the caller's next path.
  beginPath();
  restore();
  if (group) endLayer();
}

void Canvas::drawGraphics(const Graphics& g) {
  for (const Shape& s : g.shapes()) drawShape(s);
}

#ifndef OZ_WEB
// ---- CairoCanvas ----
// A singular transform would put the Cairo context into a permanent error state, so it is
// never handed to Cairo: drawing is skipped until the state that made it is restored.

CairoCanvas::CairoCanvas(cairo_t* cr) : cr_(cr), owned_(false) {
  // The bottom entry stands for the state before any save and is never popped, so `back()` always
  // has an entry to read.
  degenerate_.push_back(false);
}

CairoCanvas::CairoCanvas(Raster& target)
    : cr_(cairo_create(target.surface())), owned_(true), target_(&target) {
  degenerate_.push_back(false);
}

// Layers still open are painted first, while the context exists. The flush completes pending
// drawing on the surface before `touch` is called.
CairoCanvas::~CairoCanvas() {
  while (!layers_.empty()) endLayer();
  if (owned_) cairo_destroy(cr_);
  if (target_) {
    cairo_surface_flush(target_->surface());
    target_->touch();
  }
}

void CairoCanvas::save() {
  cairo_save(cr_);
  degenerate_.push_back(degenerate_.back());
}

void CairoCanvas::restore() {
  // A restore without a save is ignored, since Cairo would put the context into an error state for
  // it.
  if (degenerate_.size() <= 1) return;
  cairo_restore(cr_);
  degenerate_.pop_back();
}

void CairoCanvas::transform(const Matrix& m) {
  if (degenerate_.back()) return;
  // The product is tested as well, since two usable matrices can multiply to a singular one:
  // scaling by 1e-100 twice gives a determinant of 1e-400, which underflows to 0.
  if (singular(m) || singular(getTransform() * m)) {
    degenerate_.back() = true;
    return;
  }
  cairo_matrix_t cm = oz::toCairo(m);
  cairo_transform(cr_, &cm);
}

void CairoCanvas::setTransform(const Matrix& m) {
  // This replaces the transform, so unlike `transform` it can also end a degenerate state.
  degenerate_.back() = singular(m);
  if (degenerate_.back()) return;
  cairo_matrix_t cm = oz::toCairo(m);
  cairo_set_matrix(cr_, &cm);
}

Matrix CairoCanvas::getTransform() const {
  cairo_matrix_t m;
  // In a degenerate state this is the last transform given to Cairo, not the singular one.
  cairo_get_matrix(cr_, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void CairoCanvas::setComposite(Composite op) {
  cairo_set_operator(cr_, toCairo(op));
}

void CairoCanvas::beginPath() {
  cairo_new_path(cr_);
}

void CairoCanvas::moveTo(double x, double y) {
  if (!degenerate_.back()) cairo_move_to(cr_, x, y);
}

void CairoCanvas::lineTo(double x, double y) {
  if (!degenerate_.back()) cairo_line_to(cr_, x, y);
}

void CairoCanvas::quadTo(double cx, double cy, double x, double y) {
  if (degenerate_.back()) return;
  // With no current point the curve starts at its control point.
  double x0 = cx, y0 = cy;
  if (cairo_has_current_point(cr_))
    cairo_get_current_point(cr_, &x0, &y0);
  else
    cairo_move_to(cr_, x0, y0);
  cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                 y + 2.0 / 3 * (cy - y), x, y);
}

void CairoCanvas::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (degenerate_.back()) return;
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c1x, c1y);
  cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}

void CairoCanvas::arc(double cx, double cy, double r, double a0, double a1, bool anticlockwise) {
  // A negative radius adds nothing, not even the joining line. From 0 to -π/2 the clockwise arc
  // covers three quarters of the circle, the anticlockwise one a quarter.
  if (degenerate_.back() || r < 0) return;
  if (anticlockwise)
    cairo_arc_negative(cr_, cx, cy, r, a0, a1);
  else
    cairo_arc(cr_, cx, cy, r, a0, a1);
}

void CairoCanvas::closePath() {
  if (!degenerate_.back()) cairo_close_path(cr_);
}

void CairoCanvas::addPath(const Path& p) {
  if (!degenerate_.back()) appendPath(cr_, p);
}

void CairoCanvas::fill(const Paint& paint, FillRule rule, double opacity) {
  if (degenerate_.back() || !paint.visible() || opacity <= 0) return;
  // The cap keeps an opacity above 1 from strengthening a translucent colour: alpha 0.5 at opacity
  // 2 stays 0.5.
  cairo_pattern_t* pat = makePattern(paint, std::min(opacity, 1.0));
  if (!pat) return;
  cairo_set_source(cr_, pat);
  cairo_set_fill_rule(
      cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_fill_preserve(cr_);
  // The context holds its own reference to the source, so this drops only ours.
  cairo_pattern_destroy(pat);
}

void CairoCanvas::stroke(const Stroke& s, double opacity) {
  if (degenerate_.back() || !s.paint.visible() || s.width <= 0 || opacity <= 0) return;
  cairo_pattern_t* pat = makePattern(s.paint, std::min(opacity, 1.0));
  if (!pat) return;
  cairo_set_source(cr_, pat);
  applyStroke(cr_, s);
  cairo_stroke_preserve(cr_);
  cairo_pattern_destroy(pat);
}

void CairoCanvas::clip(FillRule rule) {
  if (degenerate_.back()) return;
  cairo_set_fill_rule(
      cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip_preserve(cr_);
}

void CairoCanvas::drawImage(const Raster& picture, double alpha) {
  if (degenerate_.back() || alpha <= 0 || picture.width() == 0 || picture.height() == 0) return;
  cairo_set_source_surface(cr_, picture.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr_, std::min(alpha, 1.0));
}

void CairoCanvas::drawText(const TextField& field) {
  if (degenerate_.back()) return;
  showTextField(cr_, field);
}

void CairoCanvas::beginLayer(const Layer& layer) {
  layers_.push_back(layer);
  cairo_push_group(cr_);
  // The group starts transparent, so an inherited DestinationIn would leave it empty. Popping the
  // group brings the outer operator back.
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  degenerate_.push_back(degenerate_.back());
}

void CairoCanvas::endLayer() {
  if (layers_.empty()) return;
  Layer layer = std::move(layers_.back());
  layers_.pop_back();
  if (degenerate_.size() > 1) degenerate_.pop_back();
  cairo_pattern_t* group = cairo_pop_group(cr_);
  // Pixels are touched only when there is a colour change to apply: drawing is flushed before they
  // are mapped, and the image is marked dirty before it is unmapped so Cairo takes up the edit.
  if (!layer.color.isIdentity() || !layer.filters.empty()) {
    cairo_surface_t* s = nullptr;
    if (cairo_pattern_get_surface(group, &s) == CAIRO_STATUS_SUCCESS && s) {
      cairo_surface_flush(s);
      cairo_surface_t* img = cairo_surface_map_to_image(s, nullptr);
      applyColorOps(cairo_image_surface_get_data(img), cairo_image_surface_get_width(img),
                    cairo_image_surface_get_height(img), cairo_image_surface_get_stride(img),
                    layer.color, layer.filters);
      cairo_surface_mark_dirty(img);
      cairo_surface_unmap_image(s, img);
    }
  }
  // Saved around the paint so that the group source and a layer's own operator do not stay set;
  // without a composite, the operator from before the layer applies.
  cairo_save(cr_);
  cairo_set_source(cr_, group);
  if (layer.composite) cairo_set_operator(cr_, toCairo(*layer.composite));
  cairo_paint_with_alpha(cr_, std::clamp(layer.alpha, 0.0, 1.0));
  cairo_restore(cr_);
  cairo_pattern_destroy(group);
}

#endif  // OZ_WEB

}  // namespace oz
