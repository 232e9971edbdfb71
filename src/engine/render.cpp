#include "engine/render.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <deque>

#include "engine/cairo_path.h"
#include "engine/canvas.h"
#include "engine/colour.h"
#include "engine/picture.h"
#include "engine/raster_pool.h"
#include "engine/text.h"
#include "engine/view.h"

namespace oz {

namespace {

std::atomic<uint64_t> nextRasterId{1};

// A cached picture is remade when the on-screen scale leaves [1/k, k] times its own.
constexpr double kScaleDrift = 1.25;
// Pixels of room around content for antialiasing.
constexpr int kPad = 2;
// Largest side of a cached picture; bigger content is cached at a lower resolution.
constexpr double kMaxSide = 4096;
// Cache entries not used for this many frames are dropped (blinking views keep theirs).
constexpr int kKeepFrames = 30;
// Shared pictures no view draws any more are kept this long, within this many bytes, so
// a screen shown again (a menu and back) finds its pictures ready.
constexpr int64_t kSpareFrames = 60 * 60;
constexpr size_t kSpareBytes = size_t(96) << 20;
// Pictures made ahead are uploaded at most this many a frame while they are hidden.
constexpr int kUploadsPerFrame = 4;
// A view whose scale grows is drawn ahead of it, at up to this much of its scale, so a
// pop-in costs one or two pictures instead of one every quarter of growth...
constexpr double kGrowHeadroom = 2;
// ...and drawn sharp again at its own scale once the scale has rested this many frames.
constexpr int kRestFrames = 10;
// Opaque pictures smaller than this share of the frame are not worth hiding others with.
constexpr double kMinOccluderShare = 0.05;
constexpr size_t kMaxOccluders = 16;
// A picture to show that covers this share of the frame is made before those below it
// are looked at (it may hide them); smaller ones are made by all threads together.
constexpr double kBigShare = 0.25;
// Hidden text fields laid out a frame (text is laid out on the game thread only).
constexpr int kHiddenTextsPerFrame = 2;

bool drifted(double now, double cached) {
  return cached <= 0 || now > cached * kScaleDrift || now * kScaleDrift < cached;
}

bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height);
}

uint64_t mix(uint64_t h, uint64_t v) {
  v *= 0x9e3779b97f4a7c15ull;
  v ^= v >> 32;
  return (h ^ v) * 0x100000001b3ull + 0x632be59bd9b4e019ull;
}
uint64_t mixD(uint64_t h, double d) {
  return mix(h, std::bit_cast<uint64_t>(d));
}
uint64_t mixCt(uint64_t h, const ColorTransform& c) {
  for (double d : {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
                   c.redOffset, c.greenOffset, c.blueOffset, c.alphaOffset})
    h = mixD(h, d);
  return h;
}
uint64_t mixFilters(uint64_t h, const std::vector<ColorMatrix>& fs) {
  h = mix(h, fs.size());
  for (auto& f : fs)
    for (double d : f.m) h = mixD(h, d);
  return h;
}

bool inUnit(double m) {
  return m >= 0 && m <= 1;
}

// Multipliers outside 0..1 and offsets need the pixels; masks and filters too.
bool needsBake(const View& v) {
  const ColorTransform& c = v.colorTransform;
  return !v.filters.empty() || c.hasOffsets() || !inUnit(c.redMultiplier) ||
         !inUnit(c.greenMultiplier) || !inUnit(c.blueMultiplier) || !inUnit(c.alphaMultiplier) ||
         !v.mask.expired();
}

// The pixel box of `b` at scale `s`, capped so no side exceeds kMaxSide.
struct PixelBox {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  double scale = 0;
};
PixelBox pixelBox(const Rect& b, double s) {
  PixelBox p;
  double side = std::max(b.width, b.height);
  if (side * s > kMaxSide - 2 * kPad - 2) s = (kMaxSide - 2 * kPad - 2) / side;
  p.scale = s;
  p.x0 = static_cast<int>(std::floor(b.x * s)) - kPad;
  p.y0 = static_cast<int>(std::floor(b.y * s)) - kPad;
  p.w = static_cast<int>(std::ceil(b.right() * s)) + kPad - p.x0;
  p.h = static_cast<int>(std::ceil(b.bottom() * s)) + kPad - p.y0;
  return p;
}

void clearSurface(cairo_surface_t* s) {
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
}

}  // namespace

// ---- Raster ----

Raster::Raster(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), id_(nextRasterId++) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    width_ = height_ = 0;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
  }
}

Raster::~Raster() {
  cairo_surface_destroy(surface_);
}

const uint8_t* Raster::pixels() const {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

int Raster::stride() const {
  return cairo_image_surface_get_stride(surface_);
}

// ---- Renderer ----

struct Renderer::Impl {
  enum class Kind { Shapes, Text, Picture, Bitmap };

  // A view's own content, rasterised.
  struct Own {
    WeakView view;
    bool tracked = false;  // owned by a shared_ptr, so expiry can be seen
    Kind kind = Kind::Shapes;
    bool valid = false;
    uint64_t version = 0;
    double wantedScale = 0;  // the on-screen scale it was made for
    double scale = 0;        // the scale it was made at (capped)
    int ox = 0, oy = 0;      // raster pixel (0, 0) in scaled own coordinates
    RasterPtr raster;
    int64_t lastFrame = 0;
    bool pooled = false;   // the raster is in the shared pool
    double lastScale = 0;  // on-screen scale in the last frame
    int restFrames = 0;    // frames the on-screen scale has not moved
  };
  // A subtree composed offscreen (filters, colour offsets, masks).
  struct Bake {
    WeakView view;
    bool tracked = false;
    bool valid = false;
    uint64_t signature = 0;
    double wantedScale = 0, scale = 0;
    int ox = 0, oy = 0;
    RasterPtr raster;
    int64_t lastFrame = 0;
  };
  // Pictures owned by views (PictureView, BitmapLayer), drawn as they are.
  struct External {
    std::weak_ptr<Raster> raster;
    int64_t lastFrame = 0;
  };

  std::unordered_map<const View*, Own> own;
  std::unordered_map<const View*, Bake> bakes;
  std::unordered_map<uint64_t, External> external;
  // Pictures of shapes by content id: views showing the same artwork at about the same
  // scale draw one picture (a screen built again draws what it drew before).
  struct Shared {
    double wantedScale = 0, scale = 0;
    int ox = 0, oy = 0;
    std::weak_ptr<Raster> raster;
  };
  std::unordered_map<std::string, std::vector<Shared>> shared;
  // Pooled pictures whose last view went, newest last.
  struct Spare {
    int64_t since;
    RasterPtr raster;
  };
  std::deque<Spare> spare;
  size_t spareBytes = 0;

  static size_t bytesOf(const Raster& r) { return size_t(r.stride()) * size_t(r.height()); }

  void keepSpare(RasterPtr r) {
    if (!r || r.use_count() > 1) return;  // still drawn by another view
    spareBytes += bytesOf(*r);
    spare.push_back({frame, std::move(r)});
  }

  void trimSpare() {
    while (!spare.empty() &&
           (spareBytes > kSpareBytes || frame - spare.front().since > kSpareFrames)) {
      RasterPtr r = std::move(spare.front().raster);
      spareBytes -= bytesOf(*r);
      spare.pop_front();
      forget(r);
    }
  }
  std::vector<const View*> masks;
  int64_t frame = 0;
  int bakeDepth = 0;
  static constexpr int kMaxBakeDepth = 16;
  RenderStats* stats = nullptr;
  Compositor* frameOut = nullptr;  // the compositor of the frame (not an offscreen one)
  Compositor* forgetTo = nullptr;

  // Tells the compositor a picture is gone, unless another entry still draws it.
  void forget(const RasterPtr& r) {
    if (!r || r.use_count() != 1) return;
    opaque.erase(r->id());
    if (forgetTo) forgetTo->forget(r->id());
  }

  template <class E>
  E& entry(std::unordered_map<const View*, E>& map, View& v, bool& fresh) {
    auto [it, inserted] = map.try_emplace(&v);
    E& e = it->second;
    fresh = inserted;
    // Another view now lives at the address of a destroyed one.
    if (!inserted && e.tracked && e.view.expired()) {
      forget(e.raster);
      e = E{};
      fresh = true;
    }
    if (fresh) {
      e.view = v.weak_from_this();
      e.tracked = !e.view.expired();
    }
    e.lastFrame = frame;
    return e;
  }

  Own& ownEntry(View& v) {
    bool fresh;
    Own& e = entry(own, v, fresh);
    if (fresh) {
      if (dynamic_cast<PictureView*>(&v))
        e.kind = Kind::Picture;
      else if (dynamic_cast<BitmapLayer*>(&v))
        e.kind = Kind::Bitmap;
      else if (dynamic_cast<TextField*>(&v))
        e.kind = Kind::Text;
    }
    return e;
  }

  void collectMasks(const View& v) {
    if (auto m = v.mask.lock()) masks.push_back(m.get());
    for (auto& c : v.children()) collectMasks(*c);
  }
  bool isMask(const View* v) const {
    return !masks.empty() && std::find(masks.begin(), masks.end(), v) != masks.end();
  }
  bool shown(const View& v) const { return v.visible && v.alpha > 0 && !isMask(&v); }

  void draw(Compositor& out, const Raster& r, const Matrix& m, double alpha,
            const ColorTransform& ct, bool ours = false) {
    alpha = std::min(alpha, 1.0) * ct.alphaMultiplier;
    if (alpha <= 0 || r.width() == 0 || r.height() == 0) return;
    if (collecting && &out == frameOut) {
      items.push_back(
          {&r, m, alpha, ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, -1, ours});
      return;
    }
    out.drawRaster(r, m, alpha, ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier);
    if (&out == frameOut) ++stats->draws;  // not the draws into offscreen bakes
  }

  // ---- The frame's draws, gathered by the walk and sent after it ----
  struct Item {
    const Raster* raster = nullptr;
    Matrix m;
    double alpha = 1, mr = 1, mg = 1, mb = 1;
    int pending = -1;   // a picture not made yet: index into `pendings`
    bool ours = false;  // made by this renderer (an opaque box may be looked for)
  };
  struct Pending {
    View* view;
    Own* e;
    double scale;
    Matrix world;
    double alpha;
    ColorTransform ct;
  };
  std::vector<Item> items;
  std::vector<Pending> pendings;
  bool collecting = false;  // render(): draws are gathered, hidden ones left out
  bool ahead = false;       // hidden pictures are made on workers
  int frameW = 0, frameH = 0;
  std::vector<Rect> occluders;  // device rectangles known opaque, above the current item
  mutable std::vector<Rect> coverLeft, coverNext;  // scratch of covered()

  struct JobEntry {
    RasterJobPtr job;
    WeakView view;
    bool sharedKey = false;
    double wantedScale = 0, scale = 0;
    int ox = 0, oy = 0;
    int64_t lastWanted = 0;
  };
  std::unordered_map<std::string, JobEntry> jobs;
  std::unique_ptr<RasterPool> pool;
  struct Opaque {
    uint64_t version = 0;
    OpaqueBox box;
  };
  std::unordered_map<uint64_t, Opaque> opaque;  // by raster id
  std::deque<std::weak_ptr<Raster>> toUpload;

  std::string jobKey(const View& v, const Own& e, bool& isShared) const {
    std::string k = sharedKey(v, e.kind);
    isShared = !k.empty();
    if (isShared) return k;
    return "v" + std::to_string(reinterpret_cast<uintptr_t>(&v)) + ":" +
           std::to_string(v.contentVersion());
  }

  // Whether a picture made for `wanted` may show at `s`: drawn ahead of growth, a picture
  // may be shown well below its scale until the scale rests.
  bool fits(double s, double wanted) const {
    if (!ahead) return !drifted(s, wanted);
    return wanted > 0 && s <= wanted * kScaleDrift && s * kGrowHeadroom * kScaleDrift >= wanted;
  }

  // The scale to draw v's picture at: ahead of a growing scale, sharp once it rests.
  double drawScale(const View& v, Own& e, double s) {
    if (!(ahead && e.lastScale > 0 && s > e.lastScale * 1.0001 && e.valid && e.wantedScale > 0 &&
          s > e.wantedScale))
      return s;
    // Never bigger than the frame, for a picture that fits it: a huge picture costs more
    // to make and to upload than the pictures it saves.
    Rect b = v.ownBounds();
    double side = std::max(b.width, b.height);
    double room = side > 0 ? double(std::max(frameW, frameH)) / side : s;
    return std::max(s, std::min(s * kGrowHeadroom, room));
  }

  bool adoptJob(View& v, Own& e, double s) {
    if (!e.tracked) return false;
    bool isShared;
    std::string key = jobKey(v, e, isShared);
    auto it = jobs.find(key);
    if (it == jobs.end()) return false;
    JobEntry& j = it->second;
    j.lastWanted = frame;
    if (j.job->state != RasterJob::Done || !j.job->result) return false;
    if (!fits(s, j.wantedScale)) return false;
    // Another view may live at a dead one's address: only its own job is taken.
    if (!isShared && (j.view.owner_before(e.view) || e.view.owner_before(j.view))) return false;
    RasterPtr r = j.job->result;
    if (e.raster != r) forget(e.raster);
    e.raster = r;
    e.valid = true;
    e.version = v.contentVersion();
    e.wantedScale = j.wantedScale;
    e.scale = j.scale, e.ox = j.ox, e.oy = j.oy;
    opaque[r->id()] = {r->version(), j.job->opaque};
    e.pooled = false;
    if (isShared) {
      shared[key].push_back({j.wantedScale, j.scale, j.ox, j.oy, r});
      e.pooled = true;
    }
    toUpload.push_back(r);
    ++stats->ahead;
    jobs.erase(it);
    return true;
  }

  // Starts drawing p's picture on a worker, unless that is under way already.
  // `exact`: a job for another scale is replaced even if its picture would do.
  void submitJob(const Pending& p, double wanted, bool exact) {
    View& v = *p.view;
    Own& e = *p.e;
    if (e.kind != Kind::Shapes) return;
    bool isShared;
    std::string key = jobKey(v, e, isShared);
    if (auto it = jobs.find(key); it != jobs.end()) {
      JobEntry& j = it->second;
      j.lastWanted = frame;
      if (exact ? std::abs(wanted / j.wantedScale - 1) < 0.05 : fits(wanted, j.wantedScale)) return;
      if (pool) pool->cancel(j.job);
      jobs.erase(it);
    }
    Rect b = v.ownBounds();
    if (b.empty() || !finite(b)) return;
    PixelBox box = pixelBox(b, wanted);
    auto job = std::make_shared<RasterJob>();
    job->shapes = v.graphics.shapes();
    job->toPixels = Matrix::translate(-box.x0, -box.y0) * Matrix::scale(box.scale, box.scale);
    job->w = box.w, job->h = box.h;
    if (!pool) pool = std::make_unique<RasterPool>();
    jobs[key] = {job, e.view, isShared, wanted, box.scale, box.x0, box.y0, frame};
    pool->submit(job);
  }

  // p must show now: its picture from a worker if one is (nearly) done, else drawn here.
  void makeNow(const Pending& p) {
    View& v = *p.view;
    Own& e = *p.e;
    bool isShared;
    std::string key = jobKey(v, e, isShared);
    if (auto it = jobs.find(key); it != jobs.end() && pool) {
      RasterJobPtr job = it->second.job;
      if (!pool->cancel(job)) pool->wait(job);
      if (adoptJob(v, e, p.scale)) return;
      jobs.erase(key);
    }
    rasterise(v, e, p.scale);
  }

  // Whether every device pixel r touches is under the occluders (or off the frame).
  bool covered(Rect r) const {
    double l = std::max(std::floor(r.x), 0.0), t = std::max(std::floor(r.y), 0.0);
    double rr = std::min(std::ceil(r.right()), double(frameW));
    double bb = std::min(std::ceil(r.bottom()), double(frameH));
    if (rr <= l || bb <= t) return true;  // off the frame
    auto overlaps = [](const Rect& p, const Rect& o) {
      return p.x < o.right() && o.x < p.right() && p.y < o.bottom() && o.y < p.bottom();
    };
    Rect whole{l, t, rr - l, bb - t};
    if (std::none_of(occluders.begin(), occluders.end(),
                     [&](const Rect& o) { return overlaps(whole, o); }))
      return false;
    std::vector<Rect>& left = coverLeft;
    std::vector<Rect>& next = coverNext;
    left.assign(1, whole);
    for (const Rect& o : occluders) {
      next.clear();
      for (const Rect& p : left) {
        if (!overlaps(p, o)) {
          next.push_back(p);
          continue;
        }
        // What of p is outside o: above, below, then left and right of it.
        if (p.y < o.y) next.push_back({p.x, p.y, p.width, o.y - p.y});
        if (p.bottom() > o.bottom())
          next.push_back({p.x, o.bottom(), p.width, p.bottom() - o.bottom()});
        double y0 = std::max(p.y, o.y), y1 = std::min(p.bottom(), o.bottom());
        if (p.x < o.x) next.push_back({p.x, y0, o.x - p.x, y1 - y0});
        if (p.right() > o.right()) next.push_back({o.right(), y0, p.right() - o.right(), y1 - y0});
      }
      std::swap(left, next);
      if (left.empty()) return true;
      if (left.size() > 256) return false;
    }
    return false;
  }

  void addOccluder(const Item& it) {
    if (!it.ours || it.alpha < 1 || occluders.size() >= kMaxOccluders) return;
    const Matrix& m = it.m;
    if (std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9) return;
    const Raster& r = *it.raster;
    Rect whole = m.applyRect({0, 0, double(r.width()), double(r.height())});
    if (whole.width * whole.height < kMinOccluderShare * frameW * frameH) return;
    auto [pos, fresh] = opaque.try_emplace(r.id());
    if (fresh || pos->second.version != r.version()) pos->second = {r.version(), findOpaque(r)};
    const OpaqueBox& b = pos->second.box;
    if (b.w <= 2 || b.h <= 2) return;
    // Half a texel in from each edge (filtering blends the border with what is around
    // it), then the device pixels whose centres fall inside.
    Rect d = m.applyRect({b.x + 0.5, b.y + 0.5, b.w - 1.0, b.h - 1.0});
    double l = std::ceil(d.x - 0.5), t = std::ceil(d.y - 0.5);
    double r2 = std::floor(d.right() + 0.5), b2 = std::floor(d.bottom() + 0.5);
    if (r2 > l && b2 > t) occluders.push_back({l, t, r2 - l, b2 - t});
  }

  // Makes p's picture now and points the item at it; false if there is nothing to draw.
  bool makeShown(Item& it, const Pending& p) {
    makeNow(p);
    Own& e = *p.e;
    it.alpha = std::min(p.alpha, 1.0) * p.ct.alphaMultiplier;
    if (!e.raster || it.alpha <= 0 || e.raster->width() == 0 || e.raster->height() == 0)
      return false;
    double k = 1 / e.scale;
    it.raster = e.raster.get();
    it.m = p.world * Matrix::scale(k, k) * Matrix::translate(e.ox, e.oy);
    it.mr = p.ct.redMultiplier, it.mg = p.ct.greenMultiplier, it.mb = p.ct.blueMultiplier;
    it.ours = true;
    return true;
  }

  // Top down: what is wholly under opaque pictures is left out (and, if it is not made
  // yet, made on a worker); the rest is sent bottom up. Pictures that must show and are
  // not made are drawn by the workers and this thread together, and waited for.
  void resolve(Compositor& out) {
    occluders.clear();
    int textBudget = kHiddenTextsPerFrame;
    std::vector<char> skip(items.size(), 0);
    std::vector<size_t> needed;
    // Every picture not made yet goes to the workers at once, top first: while this
    // thread makes one that must show, they make the others, shown or hidden.
    for (size_t i = items.size(); i-- > 0;)
      if (items[i].pending >= 0)
        submitJob(pendings[size_t(items[i].pending)], pendings[size_t(items[i].pending)].scale,
                  false);
    for (size_t i = items.size(); i-- > 0;) {
      Item& it = items[i];
      if (it.pending >= 0) {
        const Pending& p = pendings[size_t(it.pending)];
        Rect dev = p.world.applyRect(p.view->ownBounds());
        dev = {dev.x - 1, dev.y - 1, dev.width + 2, dev.height + 2};  // antialiasing
        if (covered(dev)) {
          if (p.e->kind == Kind::Text) {
            // A few hidden texts a frame are laid out here, ready when they show.
            if (textBudget > 0 && makeShown(it, p)) --textBudget;
          } else {
            submitJob(p, p.scale, false);
          }
          skip[i] = 1;
          ++stats->hidden;
        } else if (p.e->kind == Kind::Text) {
          if (!makeShown(it, p)) skip[i] = 1;
        } else if (dev.width * dev.height >= kBigShare * frameW * frameH) {
          // Big enough to hide much of what lies below: made now, and known as opaque.
          if (!makeShown(it, p)) skip[i] = 1;
          if (!skip[i]) addOccluder(it);
        } else {
          submitJob(p, p.scale, false);
          needed.push_back(i);  // not an occluder: not known yet
        }
        continue;
      }
      const Raster& r = *it.raster;
      if (covered(it.m.applyRect({0, 0, double(r.width()), double(r.height())}))) {
        skip[i] = 1;
        ++stats->hidden;
        continue;
      }
      addOccluder(it);
    }
    // The workers take the queue from its front (the top); this thread from the bottom.
    for (auto n = needed.rbegin(); n != needed.rend(); ++n)
      if (!makeShown(items[*n], pendings[size_t(items[*n].pending)])) skip[*n] = 1;
    for (size_t i = 0; i < items.size(); ++i) {
      if (skip[i]) continue;
      const Item& it = items[i];
      out.drawRaster(*it.raster, it.m, it.alpha, it.mr, it.mg, it.mb);
      ++stats->draws;
    }
    for (int n = 0; n < kUploadsPerFrame && !toUpload.empty();) {
      if (RasterPtr r = toUpload.front().lock()) {
        out.prepare(*r);
        ++n;
      }
      toUpload.pop_front();
    }
    items.clear();
    pendings.clear();
  }

  void visit(View& v, const Matrix& parentWorld, double parentAlpha, const ColorTransform& parentCt,
             Compositor& out) {
    if (!shown(v)) return;
    ++stats->views;
    Matrix world = parentWorld * v.localMatrix();
    double alpha = parentAlpha * std::min(v.alpha, 1.0);
    if (needsBake(v)) {
      bake(v, world, alpha, parentCt, out);
      return;
    }
    ColorTransform ct =
        v.colorTransform.isIdentity() ? parentCt : parentCt.concat(v.colorTransform);
    content(v, world, alpha, ct, out);
  }

  // Own content, then the children.
  void content(View& v, const Matrix& world, double alpha, const ColorTransform& ct,
               Compositor& out) {
    drawOwn(v, world, alpha, ct, out);
    const auto& kids = v.children();
    for (size_t i = 0; i < kids.size(); ++i) visit(*kids[i], world, alpha, ct, out);
  }

  void drawExternal(const RasterPtr& r, const Matrix& world, double alpha, const ColorTransform& ct,
                    Compositor& out) {
    if (!r) return;
    External& x = external[r->id()];
    if (x.raster.expired()) x.raster = r;
    x.lastFrame = frame;
    draw(out, *r, world, alpha, ct);
  }

  void drawOwn(View& v, const Matrix& world, double alpha, const ColorTransform& ct,
               Compositor& out) {
    Own& e = ownEntry(v);
    if (e.kind == Kind::Picture) {
      drawExternal(static_cast<PictureView&>(v).picture(), world, alpha, ct, out);
      return;
    }
    if (e.kind == Kind::Bitmap) {
      drawExternal(static_cast<BitmapLayer&>(v).raster(), world, alpha, ct, out);
      return;
    }
    if (e.kind == Kind::Shapes && v.graphics.empty()) {
      if (e.raster) forget(e.raster), e.raster.reset();
      return;
    }
    double s = world.maxScale();
    if (!(s > 0) || !std::isfinite(s) || world.determinant() == 0) return;
    uint64_t version = v.contentVersion();
    bool framePicture = collecting && &out == frameOut;
    bool stale = !e.valid || e.version != version ||
                 (framePicture ? !fits(s, e.wantedScale) : drifted(s, e.wantedScale));
    double wanted = framePicture ? drawScale(v, e, s) : s;
    if (framePicture) {
      e.restFrames = s == e.lastScale ? e.restFrames + 1 : 0;
      e.lastScale = s;
    }
    bool byWorker = ahead && framePicture && e.kind == Kind::Shapes && e.tracked;
    // Text is laid out on this thread only, but it too waits while it is hidden.
    bool later = ahead && framePicture && e.kind == Kind::Text && e.tracked &&
                 !(e.valid && e.version == version && e.raster);
    if (stale && later) {
      if (!adoptShared(v, e, s)) {
        pendings.push_back({&v, &e, wanted, world, alpha, ct});
        Item it;
        it.pending = int(pendings.size() - 1);
        items.push_back(it);
        return;
      }
    } else if (stale && byWorker) {
      if (!adoptShared(v, e, s) && !adoptJob(v, e, s)) {
        if (e.valid && e.version == version && e.raster) {
          // Only the scale moved: the picture there is stretched while the sharp one is
          // made on a worker.
          submitJob({&v, &e, wanted, world, alpha, ct}, wanted, false);
        } else {
          pendings.push_back({&v, &e, wanted, world, alpha, ct});
          Item it;
          it.pending = int(pendings.size() - 1);
          items.push_back(it);
          return;
        }
      }
    } else if (stale) {
      rasterise(v, e, wanted);
    } else if (byWorker && e.wantedScale > s * 1.05 && e.restFrames >= kRestFrames) {
      // Drawn ahead of a growing scale, which has now rested: sharp again, made on a
      // worker while the bigger picture still shows.
      if (e.restFrames == kRestFrames)
        submitJob({&v, &e, s, world, alpha, ct}, s, true);
      else
        adoptJob(v, e, s);
    }
    if (!e.raster) return;
    double k = 1 / e.scale;
    draw(out, *e.raster, world * Matrix::scale(k, k) * Matrix::translate(e.ox, e.oy), alpha, ct,
         true);
  }

  // A raster of the box, reusing the old one when the size is unchanged.
  RasterPtr surfaceFor(RasterPtr old, const PixelBox& box) {
    // A picture other views share is never drawn over.
    if (old && old.use_count() == 1 && old->width() == box.w && old->height() == box.h) {
      clearSurface(old->surface());
      return old;
    }
    forget(old);
    return std::make_shared<Raster>(box.w, box.h);
  }

  // What a view's own picture shows, as a key: plain shapes by their content id, text by
  // its text, format and box. "" when the picture is the view's own business.
  static std::string sharedKey(const View& v, Kind kind) {
    if (kind == Kind::Shapes) {
      if (v.contentVersion() != v.graphics.version() || !v.graphics.contentId()) return {};
      return "g" + std::to_string(v.graphics.contentId());
    }
    if (kind != Kind::Text) return {};
    const auto& t = static_cast<const TextField&>(v);
    if (!v.graphics.empty()) return {};
    const TextFormat& f = t.format();
    std::string key = "t";
    auto num = [&key](double d) {
      key += std::to_string(d);
      key += ',';
    };
    key += f.font + ',';
    for (double d : {f.size, f.bold ? 1.0 : 0.0, f.color.r, f.color.g, f.color.b, f.color.a,
                     double(int(f.align)), f.outlineWidth, f.outlineColor.r, f.outlineColor.g,
                     f.outlineColor.b, f.outlineColor.a, f.lineSpacing, t.boxWidth(), t.boxHeight(),
                     t.multiline() ? 1.0 : 0.0})
      num(d);
    key += t.text();
    return key;
  }

  bool adoptShared(View& v, Own& e, double s) {
    std::string key = sharedKey(v, e.kind);
    if (key.empty()) return false;
    auto it = shared.find(key);
    if (it == shared.end()) return false;
    for (const Shared& p : it->second) {
      RasterPtr r = p.raster.lock();
      if (!r || drifted(s, p.wantedScale)) continue;
      if (e.raster != r) forget(e.raster);
      e.raster = std::move(r);
      e.pooled = true;
      e.valid = true;
      e.version = v.contentVersion();
      e.wantedScale = p.wantedScale;
      e.scale = p.scale, e.ox = p.ox, e.oy = p.oy;
      return true;
    }
    return false;
  }

  void rasterise(View& v, Own& e, double s) {
    if (adoptShared(v, e, s)) return;
    e.valid = true;
    e.version = v.contentVersion();
    e.wantedScale = s;
    // A text field's box is mostly empty: only what it inks is kept.
    Rect b = e.kind == Kind::Text
                 ? v.graphics.bounds().united(textInkBounds(static_cast<TextField&>(v)))
                 : v.ownBounds();
    if (b.empty() || !finite(b)) {
      forget(e.raster);
      e.raster.reset();
      return;
    }
    PixelBox box = pixelBox(b, s);
    e.raster = surfaceFor(std::move(e.raster), box);
    e.scale = box.scale, e.ox = box.x0, e.oy = box.y0;
    {
      CairoCanvas cv(*e.raster);
      cv.setTransform(Matrix::translate(-box.x0, -box.y0) * Matrix::scale(box.scale, box.scale));
      cv.drawGraphics(v.graphics);
      if (e.kind == Kind::Text) cv.drawText(static_cast<TextField&>(v));
    }
    ++stats->rasterised;
    e.pooled = false;
    if (std::string key = sharedKey(v, e.kind); !key.empty()) {
      shared[key].push_back({s, e.scale, e.ox, e.oy, e.raster});
      e.pooled = true;
    }
  }

  // Bounds of what v's subtree draws, in v's own coordinates mapped by m.
  Rect subtreeBounds(const View& v, const Matrix& m) const {
    Rect r = m.applyRect(v.ownBounds());
    for (auto& c : v.children())
      if (shown(*c)) r = r.united(subtreeBounds(*c, m * c->localMatrix()));
    return r;
  }

  void touch(const View* v) {
    if (auto it = own.find(v); it != own.end()) it->second.lastFrame = frame;
    if (auto it = bakes.find(v); it != bakes.end()) it->second.lastFrame = frame;
  }

  // The mask of v, unless it would draw v itself (a mask around its own masked view).
  static ViewPtr usableMask(const View& v) {
    ViewPtr m = v.mask.lock();
    return m && !m->contains(&v) ? m : nullptr;
  }

  // Everything that changes how v's subtree looks in v's own coordinates. A mask is drawn
  // without its own mask, so masks of masks are not followed.
  uint64_t signature(const View& v, uint64_t h, bool root, bool followMask = true) {
    touch(&v);
    h = mix(h, reinterpret_cast<uintptr_t>(&v));
    h = mix(h, v.contentVersion());
    if (!root) {
      h = mix(h, (v.visible ? 1 : 0) | (isMask(&v) ? 2 : 0));
      for (double d : {v.x, v.y, v.scaleX, v.scaleY, v.rotation, v.alpha}) h = mixD(h, d);
      if (!shown(v)) return h;
    }
    h = mixFilters(mixCt(h, v.colorTransform), v.filters);
    if (ViewPtr m = followMask ? usableMask(v) : nullptr) {
      Matrix rel = v.concatenatedMatrix().inverted() * m->concatenatedMatrix();
      for (double d : {rel.a, rel.b, rel.c, rel.d, rel.tx, rel.ty}) h = mixD(h, d);
      h = signature(*m, h, true, false);
    }
    h = mix(h, v.children().size());
    for (auto& c : v.children()) h = signature(*c, h, false);
    return h;
  }

  void bake(View& v, const Matrix& world, double alpha, const ColorTransform& parentCt,
            Compositor& out) {
    // Masks that reach into each other's subtrees could nest without end.
    if (bakeDepth >= kMaxBakeDepth) return;
    bool fresh;
    Bake& b = entry(bakes, v, fresh);
    double s = world.maxScale();
    if (!(s > 0) || !std::isfinite(s) || world.determinant() == 0) return;
    uint64_t sig = signature(v, 0, true);
    if (!b.valid || b.signature != sig || drifted(s, b.wantedScale)) {
      ++bakeDepth;
      rebake(v, b, s, sig);
      --bakeDepth;
    }
    if (!b.raster) return;
    double k = 1 / b.scale;
    draw(out, *b.raster, world * Matrix::scale(k, k) * Matrix::translate(b.ox, b.oy), alpha,
         parentCt, true);
  }

  void rebake(View& v, Bake& b, double s, uint64_t sig) {
    b.valid = true;
    b.signature = sig;
    b.wantedScale = s;
    Rect bounds = subtreeBounds(v, Matrix{});
    if (bounds.empty() || !finite(bounds)) {
      forget(b.raster);
      b.raster.reset();
      return;
    }
    PixelBox box = pixelBox(bounds, s);
    // Entries below may be dropped or made while composing: do not hold a reference.
    RasterPtr target = surfaceFor(std::move(b.raster), box);
    Matrix space = Matrix::translate(-box.x0, -box.y0) * Matrix::scale(box.scale, box.scale);
    {
      CairoCompositor inner(*target, false);
      inner.begin(box.w, box.h, {});
      content(v, space, 1, ColorTransform{}, inner);
      inner.end();
    }
    cairo_surface_t* surf = target->surface();
    cairo_surface_flush(surf);
    applyColorOps(cairo_image_surface_get_data(surf), box.w, box.h,
                  cairo_image_surface_get_stride(surf), v.colorTransform, v.filters);
    cairo_surface_mark_dirty(surf);
    if (ViewPtr m = usableMask(v)) {
      // The mask's shapes (and its children) give the coverage, whatever its own alpha.
      Raster coverage(box.w, box.h);
      {
        CairoCompositor inner(coverage, false);
        inner.begin(box.w, box.h, {});
        Matrix rel = v.concatenatedMatrix().inverted() * m->concatenatedMatrix();
        content(*m, space * rel, 1, ColorTransform{}, inner);
        inner.end();
      }
      cairo_t* cr = cairo_create(surf);
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
      cairo_set_source_surface(cr, coverage.surface(), 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_flush(surf);
    }
    target->touch();
    Bake& again = bakes[&v];
    again.raster = std::move(target);
    again.scale = box.scale, again.ox = box.x0, again.oy = box.y0;
    ++stats->rasterised;
  }

  void sweep() {
    auto stale = [&](const auto& e) {
      return (e.tracked && e.view.expired()) || frame - e.lastFrame > kKeepFrames;
    };
    for (auto it = own.begin(); it != own.end();) {
      Own& e = it->second;
      if (!stale(e)) {
        ++it;
        continue;
      }
      if (e.pooled)
        keepSpare(std::move(e.raster));
      else
        forget(e.raster);
      it = own.erase(it);
    }
    trimSpare();
    std::erase_if(bakes, [&](auto& kv) {
      if (!stale(kv.second)) return false;
      forget(kv.second.raster);
      return true;
    });
    for (auto it = shared.begin(); it != shared.end();) {
      std::erase_if(it->second, [](const Shared& p) { return p.raster.expired(); });
      it = it->second.empty() ? shared.erase(it) : std::next(it);
    }
    for (auto it = jobs.begin(); it != jobs.end();) {
      if (frame - it->second.lastWanted <= kKeepFrames) {
        ++it;
        continue;
      }
      if (pool) pool->cancel(it->second.job);
      it = jobs.erase(it);
    }
    if (opaque.size() > 4096) opaque.clear();
    std::erase_if(external, [&](auto& kv) {
      if (!kv.second.raster.expired() && frame - kv.second.lastFrame <= kKeepFrames) return false;
      if (forgetTo) forgetTo->forget(kv.first);
      return true;
    });
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

void Renderer::setRasteriseAhead(bool on) {
  impl_->ahead = on;
}

Renderer::~Renderer() {
  if (!forgetTo_) return;
  for (auto& [v, e] : impl_->own)
    if (e.raster) forgetTo_->forget(e.raster->id());
  for (auto& [v, e] : impl_->bakes)
    if (e.raster) forgetTo_->forget(e.raster->id());
  for (auto& [id, e] : impl_->external) forgetTo_->forget(id);
  for (auto& sp : impl_->spare) forgetTo_->forget(sp.raster->id());
}

Renderer::Impl& Renderer::startFrame(View& root, Compositor& out) {
  stats_ = {};
  Impl& im = *impl_;
  ++im.frame;
  im.stats = &stats_;
  im.frameOut = &out;
  im.forgetTo = forgetTo_ ? forgetTo_ : &out;
  im.masks.clear();
  im.collectMasks(root);
  return im;
}

void Renderer::render(View& root, Compositor& out, const Matrix& stageToDevice, int pixelWidth,
                      int pixelHeight, Rgba clear) {
  Impl& im = startFrame(root, out);
  out.begin(pixelWidth, pixelHeight, clear);
  im.frameW = pixelWidth, im.frameH = pixelHeight;
  im.collecting = true;
  im.visit(root, stageToDevice, 1, ColorTransform{}, out);
  im.collecting = false;
  im.resolve(out);
  im.sweep();
  out.end();
}

void Renderer::compose(View& v, Compositor& out, const Matrix& m) {
  Impl& im = startFrame(v, out);
  im.content(v, m, 1, ColorTransform{}, out);
  im.sweep();
}

// ---- CairoCompositor ----

struct CairoCompositor::Tint {
  uint64_t version = 0;
  double r = 1, g = 1, b = 1;
  cairo_surface_t* surface = nullptr;
  uint64_t lastFrame = 0;
  ~Tint() {
    if (surface) cairo_surface_destroy(surface);
  }
};

CairoCompositor::CairoCompositor() = default;

CairoCompositor::CairoCompositor(Raster& target, bool clearOnBegin)
    : target_(&target), clearOnBegin_(clearOnBegin) {}

CairoCompositor::~CairoCompositor() {
  if (cr_) cairo_destroy(static_cast<cairo_t*>(cr_));
}

void CairoCompositor::begin(int pixelWidth, int pixelHeight, Rgba clear) {
  if (cr_) end();
  ++frame_;
  Raster* dest = target_;
  if (!dest) {
    if (!image_ || image_->width() != pixelWidth || image_->height() != pixelHeight)
      image_ = std::make_unique<Raster>(pixelWidth, pixelHeight);
    dest = image_.get();
  }
  cairo_t* cr = cairo_create(dest->surface());
  cr_ = cr;
  if (!target_ || clearOnBegin_) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, clear.r, clear.g, clear.b, clear.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
}

cairo_surface_t* CairoCompositor::tinted(const Raster& r, double mr, double mg, double mb) {
  auto& slot = tints_[r.id()];
  if (!slot) slot = std::make_unique<Tint>();
  Tint& t = *slot;
  t.lastFrame = frame_;
  if (t.surface && t.version == r.version() && t.r == mr && t.g == mg && t.b == mb)
    return t.surface;
  if (!t.surface || cairo_image_surface_get_width(t.surface) != r.width() ||
      cairo_image_surface_get_height(t.surface) != r.height()) {
    if (t.surface) cairo_surface_destroy(t.surface);
    t.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width(), r.height());
  }
  t.version = r.version(), t.r = mr, t.g = mg, t.b = mb;
  cairo_surface_flush(t.surface);
  const uint8_t* src = r.pixels();
  uint8_t* dst = cairo_image_surface_get_data(t.surface);
  int ss = r.stride(), ds = cairo_image_surface_get_stride(t.surface);
  // Premultiplied: scaling a channel scales its premultiplied value; it cannot exceed alpha.
  auto scale = [](uint32_t c, double m, uint32_t a) {
    double v = std::clamp(c * m, 0.0, static_cast<double>(a));
    return static_cast<uint32_t>(std::lround(v));
  };
  for (int y = 0; y < r.height(); ++y) {
    auto* in = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * ss);
    auto* o = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * ds);
    for (int x = 0; x < r.width(); ++x) {
      uint32_t p = in[x], a = p >> 24;
      o[x] = a << 24 | scale((p >> 16) & 0xff, mr, a) << 16 | scale((p >> 8) & 0xff, mg, a) << 8 |
             scale(p & 0xff, mb, a);
    }
  }
  cairo_surface_mark_dirty(t.surface);
  return t.surface;
}

void CairoCompositor::drawRaster(const Raster& r, const Matrix& m, double alpha, double mulR,
                                 double mulG, double mulB) {
  auto* cr = static_cast<cairo_t*>(cr_);
  if (!cr || !(alpha > 0) || r.width() == 0 || r.height() == 0) return;
  double det = m.determinant();
  if (det == 0 || !std::isfinite(det)) return;
  cairo_surface_t* src =
      (mulR == 1 && mulG == 1 && mulB == 1) ? r.surface() : tinted(r, mulR, mulG, mulB);
  Matrix mm = m;
  // Unscaled pictures are placed on whole pixels: exact, and Cairo's fastest path.
  bool plain = std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9 && std::abs(m.b) < 1e-9 &&
               std::abs(m.c) < 1e-9;
  if (plain) mm = Matrix::translate(std::round(m.tx), std::round(m.ty));
  cairo_pattern_t* p = cairo_pattern_create_for_surface(src);
  cairo_matrix_t cm = toCairo(mm.inverted());
  cairo_pattern_set_matrix(p, &cm);
  cairo_pattern_set_filter(p, plain ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_source(cr, p);
  cairo_paint_with_alpha(cr, std::min(alpha, 1.0));
  cairo_pattern_destroy(p);
}

void CairoCompositor::forget(uint64_t rasterId) {
  tints_.erase(rasterId);
}

void CairoCompositor::end() {
  if (!cr_) return;
  cairo_destroy(static_cast<cairo_t*>(cr_));
  cr_ = nullptr;
  Raster* dest = target_ ? target_ : image_.get();
  if (dest) {
    cairo_surface_flush(dest->surface());
    dest->touch();
  }
  // Tinted copies only live while they are being drawn.
  std::erase_if(tints_, [&](auto& kv) { return kv.second->lastFrame + 1 < frame_; });
}

bool CairoCompositor::writePng(const std::string& path) const {
  const Raster* img = image();
  return img && oz::writePng(*img, path);
}

// ---- Whole-stage pictures ----

std::unique_ptr<Raster> drawStage(View& root, int width, int height, Rgba clear) {
  width = std::max(1, width), height = std::max(1, height);
  double s = std::min(width / 960.0, height / 640.0);
  Matrix toDevice =
      Matrix::translate((width - 960 * s) / 2, (height - 640 * s) / 2) * Matrix::scale(s, s);
  Renderer renderer;
  CairoCompositor out;
  renderer.render(root, out, toDevice, width, height, clear);
  return out.takeImage();
}

bool writePng(const Raster& r, const std::string& path) {
  if (r.width() == 0 || r.height() == 0) return false;
  cairo_surface_flush(r.surface());
  return cairo_surface_write_to_png(r.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace oz
