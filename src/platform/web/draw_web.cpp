// The display list on the page's canvas, as on the desktop: each view's own shapes and
// text are rasterised once into an offscreen canvas at the scale they are shown (again
// when they change, or the scale drifts), and the frame composes those pictures. A
// view's alpha and colour multipliers carry down to what it draws; filters, colour
// offsets, multipliers outside 0..1 and masks compose the subtree in a layer first.
#include "platform/web/draw_web.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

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

// A cached picture is remade when the on-screen scale leaves [1/k, k] times its own.
constexpr double kScaleDrift = 1.25;
constexpr int kPad = 2;  // pixels around a picture's content, for antialiasing
constexpr double kMaxSide = 4096;
constexpr int64_t kKeepFrames = 30;  // pictures unused this long are dropped

struct Picture {
  std::weak_ptr<View> view;
  bool tracked = false;
  int canvas = 0;  // 0: nothing to draw
  uint64_t version = 0;
  double wantedScale = 0, scale = 0;
  int ox = 0, oy = 0;
  int64_t lastFrame = 0;
};

struct Cache {
  std::unordered_map<const View*, Picture> pictures;
  int64_t frame = 0;

  void sweep() {
    for (auto it = pictures.begin(); it != pictures.end();) {
      Picture& p = it->second;
      if ((p.tracked && p.view.expired()) || frame - p.lastFrame > kKeepFrames) {
        if (p.canvas) ozjs_free_canvas(p.canvas);
        it = pictures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

bool drifted(double now, double cached) {
  return cached <= 0 || now > cached * kScaleDrift || now * kScaleDrift < cached;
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

  // The view's own shapes and text as a cached picture, remade when needed.
  Picture* picture(View& v, TextField* text, double s) {
    auto [it, fresh] = cache().pictures.try_emplace(&v);
    Picture& p = it->second;
    if (!fresh && p.tracked && p.view.expired()) {  // another view at a dead one's address
      if (p.canvas) ozjs_free_canvas(p.canvas);
      p = Picture{};
      fresh = true;
    }
    if (fresh) {
      p.view = v.weak_from_this();
      p.tracked = !p.view.expired();
    }
    p.lastFrame = cache().frame;
    uint64_t version = v.contentVersion();
    if (p.wantedScale > 0 && p.version == version && !drifted(s, p.wantedScale))
      return p.canvas ? &p : nullptr;
    p.version = version;
    p.wantedScale = s;
    if (p.canvas) ozjs_free_canvas(p.canvas), p.canvas = 0;
    // A text field's box is mostly empty: only what it inks is kept.
    Rect b = text ? v.graphics.bounds().united(textInkBounds(*text)) : v.ownBounds();
    if (b.empty() || !std::isfinite(b.width) || !std::isfinite(b.height)) return nullptr;
    double side = std::max(b.width, b.height);
    if (side * s > kMaxSide - 2 * kPad - 2) s = (kMaxSide - 2 * kPad - 2) / side;
    int x0 = int(std::floor(b.x * s)) - kPad, y0 = int(std::floor(b.y * s)) - kPad;
    int w = int(std::ceil(b.right() * s)) + kPad - x0,
        h = int(std::ceil(b.bottom() * s)) + kPad - y0;
    p.scale = s, p.ox = x0, p.oy = y0;
    p.canvas = ozjs_new_canvas(w, h);
    {
      WebCanvas pc(p.canvas, w, h);
      pc.setTransform(Matrix::translate(-x0, -y0) * Matrix::scale(s, s));
      pc.drawGraphics(v.graphics);
      if (text) pc.drawText(*text);
    }
    cv.retarget();
    return &p;
  }

  void own(View& v, const Matrix& m, double alpha, const ColorTransform& ct) {
    alpha = std::min(alpha, 1.0) * ct.alphaMultiplier;
    if (alpha <= 0) return;
    auto* pictureView = dynamic_cast<PictureView*>(&v);
    auto* bitmap = pictureView ? nullptr : dynamic_cast<BitmapLayer*>(&v);
    auto* text = pictureView || bitmap ? nullptr : dynamic_cast<TextField*>(&v);
    const Raster* r = pictureView ? pictureView->picture().get()
                      : bitmap    ? bitmap->raster().get()
                                  : nullptr;
    bool tint = ct.redMultiplier != 1 || ct.greenMultiplier != 1 || ct.blueMultiplier != 1;
    std::array<double, 20> matrix{};
    if (tint) {
      ColorTransform rgb;
      rgb.redMultiplier = ct.redMultiplier;
      rgb.greenMultiplier = ct.greenMultiplier;
      rgb.blueMultiplier = ct.blueMultiplier;
      matrix = colourMatrix(rgb, {});
    }
    if (r) {
      if (r->width() == 0 || r->height() == 0) return;
      if (tint) {
        Layer l;
        l.color.redMultiplier = ct.redMultiplier;
        l.color.greenMultiplier = ct.greenMultiplier;
        l.color.blueMultiplier = ct.blueMultiplier;
        l.alpha = alpha;
        cv.beginLayerIn(l, padded(m.applyRect(v.ownBounds())));
        cv.setTransform(m);
        cv.drawImage(*r);
        cv.endLayer();
      } else {
        cv.setTransform(m);
        cv.drawImage(*r, alpha);
      }
      return;
    }
    if (v.graphics.empty() && !(text && !text->text().empty())) return;
    double s = m.maxScale();
    if (!(s > 0) || !std::isfinite(s)) return;
    Picture* p = picture(v, text, s);
    if (!p) return;
    double k = 1 / p->scale;
    cv.setTransform(m * Matrix::scale(k, k) * Matrix::translate(p->ox, p->oy));
    cv.drawCanvas(p->canvas, alpha, tint ? matrix.data() : nullptr);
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
  ++cache().frame;
  Walk w{cv, {}};
  w.collectMasks(v);
  w.visit(v, toCanvas, 1, ColorTransform{});
  cache().sweep();
}

void drawContent(WebCanvas& cv, View& v, const Matrix& toCanvas) {
  Walk w{cv, {}};
  w.collectMasks(v);
  w.content(v, toCanvas, 1, ColorTransform{});
}

}  // namespace oz::web
