/*
 * Turns drawing calls into packed arrays of doubles and ozjs_ calls on the canvas named by
 * current_. Path segments gather in path_ until flush(), which runs before a change of transform,
 * saved state or layer so that points go out under the transform they were given in. states_
 * follows the saves made on the JavaScript side, one entry for each, and the two must stay in
 * step. A layer redirects drawing to a new canvas with its own origin, and endLayer() draws that
 * canvas back onto its parent.
 */
#include "platform/web/canvas_web.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/colour.h"
#include "platform/web/js.h"
#include "platform/web/text_web.h"

namespace oz::web {

namespace {

// The translation is tested apart because the determinant does not contain it; a NaN or infinity
// in the other four shows up in the determinant.
bool singular(const Matrix& m) {
  double det = m.determinant();
  return det == 0 || !std::isfinite(det) || !std::isfinite(m.tx) || !std::isfinite(m.ty);
}

// Each number leads its segment in the packed path and fixes how many operands follow: two for
// kMove and kLine, four for kQuad, six for kCubic and kArc, none for kClose. The receiving side
// must agree on these.
enum Cmd { kMove = 0, kLine = 1, kQuad = 2, kCubic = 3, kClose = 4, kArc = 5 };

}  // namespace

std::array<double, 20> colourMatrix(const ColorTransform& ct, const std::vector<ColorMatrix>& fs) {
  // 0..255 affine maps as 4 x 5 rows; each filter applies after what came before.
  std::array<double, 20> m{ct.redMultiplier,
                           0,
                           0,
                           0,
                           ct.redOffset,
                           0,
                           ct.greenMultiplier,
                           0,
                           0,
                           ct.greenOffset,
                           0,
                           0,
                           ct.blueMultiplier,
                           0,
                           ct.blueOffset,
                           0,
                           0,
                           0,
                           ct.alphaMultiplier,
                           ct.alphaOffset};
  for (const ColorMatrix& f : fs) {
    // The product needs a separate array, because each row of it reads all the rows of m.
    std::array<double, 20> o{};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 5; ++j) {
        // Only the offset column adds the filter's own offset. If red is so far doubled plus 10, a
        // filter of 0.5 times red plus 5 gives a multiplier of 0.5 * 2 = 1 and an offset of 0.5 *
        // 10 + 5 = 10.
        double v = j == 4 ? f.m[i * 5 + 4] : 0;
        for (int k = 0; k < 4; ++k) v += f.m[i * 5 + k] * m[k * 5 + j];
        o[i * 5 + j] = v;
      }
    }
    m = o;
  }
  for (int i = 0; i < 4; ++i) m[i * 5 + 4] /= 255;  // SVG offsets are in 0..1
  return m;
}

// Replaces what out held, unlike packPath, which appends. The array is passed on without its
// length, so the leading kind and the stop count must tell how far it reaches: a linear gradient
// with two stops takes 5 + 7 + 2 * 5 = 22 numbers.
void packPaint(const Paint& p, std::vector<double>& out) {
  out.clear();
  switch (p.kind) {
    case PaintKind::None:
      out.push_back(0);
      return;
    case PaintKind::Solid:
      out.insert(out.end(), {1, p.color.r, p.color.g, p.color.b, p.color.a});
      return;
    case PaintKind::Linear:
      out.insert(out.end(), {2, p.x1, p.y1, p.x2, p.y2});
      break;
    case PaintKind::Radial:
      out.insert(out.end(), {3, p.fx, p.fy, p.cx, p.cy, p.r});
      break;
  }
  const Matrix& m = p.gradientMatrix;
  out.insert(out.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty, double(p.stops.size())});
  for (const GradientStop& s : p.stops)
    out.insert(out.end(), {s.offset, s.color.r, s.color.g, s.color.b, s.color.a});
}

void packPath(const Path& p, std::vector<double>& out) {
  // The current point and the start of the subpath, tracked because an arc is converted from the
  // point where it begins. After a move to 10,10, a line to 20,10 and a close, the next arc begins
  // at 10,10.
  double cx = 0, cy = 0, sx = 0, sy = 0;
  for (const PathCmd& c : p.commands()) {
    switch (c.op) {
      case PathCmd::Move:
        out.insert(out.end(), {kMove, c.x, c.y});
        sx = c.x, sy = c.y;
        break;
      case PathCmd::Line:
        out.insert(out.end(), {kLine, c.x, c.y});
        break;
      case PathCmd::Quad:
        out.insert(out.end(), {kQuad, c.x1, c.y1, c.x, c.y});
        break;
      case PathCmd::Cubic:
        out.insert(out.end(), {kCubic, c.x1, c.y1, c.x2, c.y2, c.x, c.y});
        break;
      case PathCmd::Arc:
        arcToCubics(
            cx, cy, c,
            [&out](double a, double b, double c2, double d, double e, double f) {
              out.insert(out.end(), {kCubic, a, b, c2, d, e, f});
            },
            [&out](double x, double y) {
              out.insert(out.end(), {kLine, x, y});
            });
        break;
      case PathCmd::Close:
        out.push_back(kClose);
        cx = sx, cy = sy;
        // Skips the update below, which would overwrite the start point just restored.
        continue;
    }
    cx = c.x, cy = c.y;
  }
}

WebCanvas::WebCanvas(int id, int width, int height)
    : id_(id), width_(width), height_(height), current_(id) {
  // The base entry, which restore() never pops, so states_.back() is valid for the object's whole
  // life.
  states_.push_back({});
  ozjs_target(id_);
  ozjs_save();
  ozjs_set_transform(1, 0, 0, 1, 0, 0);
  ozjs_begin_path();
}

// Layers must close first: restore() refuses to go below an open layer's depth, and the second
// loop would then never end.
WebCanvas::~WebCanvas() {
  while (!layers_.empty()) endLayer();
  while (states_.size() > 1) restore();
  ozjs_begin_path();
  ozjs_restore();
}

void WebCanvas::flush() {
  if (path_.empty()) return;
  ozjs_path(path_.data(), int(path_.size()));
  // Only the unsent part is emptied. What was sent stays the current path until ozjs_begin_path(),
  // so a fill and then a stroke can share it.
  path_.clear();
}

void WebCanvas::applyTransform() {
  const Matrix& m = states_.back().m;
  // Matrices are kept in whole-canvas coordinates and shifted to the layer's origin only here:
  // with ox_ at 30, a tx of 50 is sent as 20.
  if (!states_.back().degenerate) ozjs_set_transform(m.a, m.b, m.c, m.d, m.tx - ox_, m.ty - oy_);
}

void WebCanvas::save() {
  flush();
  ozjs_save();
  states_.push_back(states_.back());
}

void WebCanvas::restore() {
  // A layer's depth counts its own entry, so an unmatched restore inside the layer cannot pop it;
  // only endLayer() does.
  if (states_.size() <= 1 || (!layers_.empty() && states_.size() <= layers_.back().depth)) return;
  flush();
  ozjs_restore();
  states_.pop_back();
}

void WebCanvas::transform(const Matrix& m) {
  if (off()) return;
  Matrix next = states_.back().m * m;
  flush();
  if (singular(m) || singular(next)) {
    // The last usable matrix stays in place. The flag belongs to this state entry, so restore() or
    // a setTransform() with a regular matrix ends it.
    states_.back().degenerate = true;
    return;
  }
  states_.back().m = next;
  applyTransform();
}

void WebCanvas::setTransform(const Matrix& m) {
  flush();
  states_.back().m = m;
  states_.back().degenerate = singular(m);
  applyTransform();
}

void WebCanvas::setComposite(Composite op) {
  ozjs_composite(int(op));
}

void WebCanvas::beginPath() {
  path_.clear();
  ozjs_begin_path();
}

void WebCanvas::moveTo(double x, double y) {
  if (!off()) path_.insert(path_.end(), {kMove, x, y});
}
void WebCanvas::lineTo(double x, double y) {
  if (!off()) path_.insert(path_.end(), {kLine, x, y});
}
void WebCanvas::quadTo(double cx, double cy, double x, double y) {
  if (!off()) path_.insert(path_.end(), {kQuad, cx, cy, x, y});
}
void WebCanvas::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (!off()) path_.insert(path_.end(), {kCubic, c1x, c1y, c2x, c2y, x, y});
}
void WebCanvas::arc(double cx, double cy, double r, double a0, double a1, bool anticlockwise) {
  if (!off() && r >= 0)
    path_.insert(path_.end(), {kArc, cx, cy, r, a0, a1, anticlockwise ? 1.0 : 0.0});
}
void WebCanvas::closePath() {
  if (!off()) path_.push_back(kClose);
}
void WebCanvas::addPath(const Path& p) {
  if (!off()) packPath(p, path_);
}

void WebCanvas::fill(const Paint& paint, FillRule rule, double opacity) {
  if (off() || !paint.visible() || opacity <= 0) return;
  flush();
  packPaint(paint, paint_);
  ozjs_fill(paint_.data(), std::min(opacity, 1.0), rule == FillRule::EvenOdd);
}

void WebCanvas::stroke(const Stroke& s, double opacity) {
  if (off() || !s.paint.visible() || s.width <= 0 || opacity <= 0) return;
  flush();
  packPaint(s.paint, paint_);
  ozjs_stroke(paint_.data(), std::min(opacity, 1.0), s.width, int(s.cap), int(s.join),
              s.miterLimit);
}

void WebCanvas::clip(FillRule rule) {
  if (off()) return;
  flush();
  ozjs_clip(rule == FillRule::EvenOdd);
}

void WebCanvas::drawImage(const Raster& picture, double alpha) {
  if (off() || alpha <= 0 || picture.width() == 0 || picture.height() == 0) return;
  ozjs_draw_picture(uint32_t(picture.id()), uint32_t(picture.version()), picture.width(),
                    picture.height(), picture.pixels(), picture.stride(), std::min(alpha, 1.0));
}

void WebCanvas::drawCanvas(int id, double alpha, const double* matrix) {
  if (off() || alpha <= 0) return;
  flush();
  ozjs_draw_cached(id, std::min(alpha, 1.0), matrix);
}

void WebCanvas::retarget() {
  // Uses current_ and not id_, so an open layer stays the target.
  ozjs_target(current_);
  applyTransform();
}

void WebCanvas::drawText(const TextField& field) {
  if (off()) return;
  flush();
  showText(field);
}

void WebCanvas::beginLayer(const Layer& layer) {
  beginLayerIn(layer, {double(ox_), double(oy_), double(width_), double(height_)});
}

void WebCanvas::beginLayerIn(const Layer& layer, const Rect& device) {
  flush();
  // Rounds outwards so that partly covered pixels stay inside: edges at 10.2 and 20.5 give 10 to
  // 21, a width of 11.
  int x0 = std::max(0, int(std::floor(device.x))), y0 = std::max(0, int(std::floor(device.y)));
  int x1 = std::min(width_, int(std::ceil(device.right())));
  int y1 = std::min(height_, int(std::ceil(device.bottom())));
  // An area that is empty or off the canvas still gets one pixel, so there is always a layer for
  // endLayer() to close.
  int w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
  int c = ozjs_new_canvas(w, h);
  // The depth is the size states_ has after the push below. The parent's origin is stored before
  // ox_ and oy_ change.
  layers_.push_back({layer, c, current_, states_.size() + 1, x0, y0, ox_, oy_});
  states_.push_back(states_.back());
  current_ = c;
  // Must come before applyTransform(), which subtracts the new origin.
  ox_ = x0, oy_ = y0;
  ozjs_target(c);
  ozjs_save();
  applyTransform();
}

void WebCanvas::endLayer() {
  if (layers_.empty()) return;
  // Segments still waiting belong to the layer's canvas and would otherwise be sent to the parent
  // later.
  flush();
  Open open = std::move(layers_.back());
  layers_.pop_back();
  // What the layer's own saves left open closes with it.
  while (states_.size() > open.depth) {
    ozjs_restore();
    states_.pop_back();
  }
  // Pairs with the save in beginLayerIn() and must run while the layer's canvas is still the
  // target.
  ozjs_restore();
  states_.pop_back();
  const Layer& l = open.layer;
  current_ = open.parent;
  ox_ = open.parentOx, oy_ = open.parentOy;
  ozjs_target(current_);
  // Keeps the layer's composite mode from outlasting this one draw.
  ozjs_save();
  if (l.composite) ozjs_composite(int(*l.composite));
  // The layer's place within its parent: origins at 50 and 30 give an offset of 20.
  double dx = open.ox - ox_, dy = open.oy - oy_;
  if (!l.color.isIdentity() || !l.filters.empty()) {
    // Colour changes as one SVG colour matrix the canvas applies while composing: no
    // pixels come back from the GPU.
    std::array<double, 20> m = colourMatrix(l.color, l.filters);
    ozjs_draw_canvas_filtered(open.canvas, std::clamp(l.alpha, 0.0, 1.0), dx, dy, m.data());
  } else {
    ozjs_draw_canvas(open.canvas, std::clamp(l.alpha, 0.0, 1.0), dx, dy);
  }
  ozjs_restore();
  ozjs_free_canvas(open.canvas);
  // A path begun on the parent before the layer does not carry on after it.
  ozjs_begin_path();
}

}  // namespace oz::web
