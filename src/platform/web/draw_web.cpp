// The display list drawn straight onto the page's canvas each frame. As on the desktop,
// a view's alpha and colour multipliers carry down to what it draws; filters, colour
// offsets, multipliers outside 0..1 and masks compose the subtree in a layer first.
#include "platform/web/draw_web.h"

#include <algorithm>
#include <cmath>

#include "engine/picture.h"
#include "engine/text.h"
#include "platform/web/canvas_web.h"
#include "platform/web/js.h"

namespace oz::web {

namespace {

bool inUnit(double m) {
  return m >= 0 && m <= 1;
}

bool needsLayer(const View& v) {
  const ColorTransform& c = v.colorTransform;
  return !v.filters.empty() || c.hasOffsets() || !inUnit(c.redMultiplier) ||
         !inUnit(c.greenMultiplier) || !inUnit(c.blueMultiplier) || !inUnit(c.alphaMultiplier) ||
         !v.mask.expired();
}

// Room around a layer's content for antialiasing and strokes' reach.
constexpr double kLayerPad = 3;

Rect padded(const Rect& r) {
  return {r.x - kLayerPad, r.y - kLayerPad, r.width + 2 * kLayerPad, r.height + 2 * kLayerPad};
}

struct Walk {
  WebCanvas& cv;
  std::vector<const View*> masks;

  bool shown(const View& v) const { return v.visible && v.alpha > 0 && !isMask(&v); }

  // What v's subtree draws, on the canvas, through m (v's own coordinates to pixels).
  Rect deviceBounds(const View& v, const Matrix& m) const {
    Rect r = m.applyRect(v.ownBounds());
    for (auto& c : v.children())
      if (shown(*c)) r = r.united(deviceBounds(*c, m * c->localMatrix()));
    return r;
  }

  void collectMasks(const View& v) {
    if (auto m = v.mask.lock()) masks.push_back(m.get());
    for (auto& c : v.children()) collectMasks(*c);
  }
  bool isMask(const View* v) const {
    return !masks.empty() && std::find(masks.begin(), masks.end(), v) != masks.end();
  }

  void own(View& v, const Matrix& m, double alpha, const ColorTransform& ct) {
    alpha = std::min(alpha, 1.0) * ct.alphaMultiplier;
    if (alpha <= 0) return;
    auto* picture = dynamic_cast<PictureView*>(&v);
    auto* bitmap = picture ? nullptr : dynamic_cast<BitmapLayer*>(&v);
    auto* text = picture || bitmap ? nullptr : dynamic_cast<TextField*>(&v);
    const Raster* r = picture ? picture->picture().get() : bitmap ? bitmap->raster().get() : nullptr;
    bool any = r || !v.graphics.empty() || (text && !text->text().empty());
    if (!any) return;
    bool tint = ct.redMultiplier != 1 || ct.greenMultiplier != 1 || ct.blueMultiplier != 1;
    if (tint) {
      Layer l;
      l.color.redMultiplier = ct.redMultiplier;
      l.color.greenMultiplier = ct.greenMultiplier;
      l.color.blueMultiplier = ct.blueMultiplier;
      l.alpha = alpha;
      cv.beginLayerIn(l, padded(m.applyRect(v.ownBounds())));
    } else {
      ozjs_alpha(alpha);
    }
    cv.setTransform(m);
    if (r) cv.drawImage(*r);
    cv.drawGraphics(v.graphics);
    if (text) cv.drawText(*text);
    if (tint)
      cv.endLayer();
    else
      ozjs_alpha(1);
  }

  void content(View& v, const Matrix& m, double alpha, const ColorTransform& ct) {
    own(v, m, alpha, ct);
    for (auto& c : v.children()) visit(*c, m, alpha, ct);
  }

  void visit(View& v, const Matrix& parent, double parentAlpha, const ColorTransform& parentCt) {
    if (!shown(v)) return;
    Matrix m = parent * v.localMatrix();
    if (m.determinant() == 0 || !std::isfinite(m.determinant())) return;
    double alpha = parentAlpha * std::min(v.alpha, 1.0);
    if (!needsLayer(v)) {
      ColorTransform ct =
          v.colorTransform.isIdentity() ? parentCt : parentCt.concat(v.colorTransform);
      content(v, m, alpha, ct);
      return;
    }
    Layer l;
    l.alpha = std::min(alpha, 1.0) * parentCt.alphaMultiplier;
    l.color = v.colorTransform;
    l.filters = v.filters;
    Rect area = padded(deviceBounds(v, m));
    if (area.empty()) return;
    cv.beginLayerIn(l, area);
    content(v, m, 1, ColorTransform{});
    ViewPtr mask = v.mask.lock();
    if (mask && !mask->contains(&v)) {
      Layer ml;
      ml.composite = Composite::DestinationIn;
      cv.beginLayerIn(ml, area);
      Matrix rel = v.concatenatedMatrix().inverted() * mask->concatenatedMatrix();
      content(*mask, m * rel, 1, ColorTransform{});
      cv.endLayer();
    }
    cv.endLayer();
  }
};

}  // namespace

void drawView(WebCanvas& cv, View& v, const Matrix& toCanvas) {
  Walk w{cv, {}};
  w.collectMasks(v);
  w.visit(v, toCanvas, 1, ColorTransform{});
}

void drawContent(WebCanvas& cv, View& v, const Matrix& toCanvas) {
  Walk w{cv, {}};
  w.collectMasks(v);
  w.content(v, toCanvas, 1, ColorTransform{});
}

}  // namespace oz::web
