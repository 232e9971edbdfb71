/*
 * Records a frame's quads between begin() and end(), then sends them through SDL only if something
 * visible changed. Each raster is found by id in a texture cache that uploads its pixels when its
 * version moves. A draw keeps id, version and final vertices, so two frames are compared without
 * reading pixels. Textures passed to forget() wait until the frame is over, and long unused ones
 * are swept after that. Whether colours are premultiplied is learnt from the renderer at the first
 * texture, and decides both the upload and the vertex colours.
 */
#include "platform/sdl_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace oz::platform {

namespace {

// Textures not drawn for this many frames are freed even if nobody forgets them.
constexpr uint64_t kEvictAfterFrames = 600;

// Clamped first because a value above 1 would wrap in a byte. 0.5 gives 127.5, rounded to 128.
Uint8 channel(double v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

// The blend is source + destination * (1 - source alpha), for colour and alpha alike. The source
// is not multiplied again, as its colour already carries its alpha.
SdlCompositor::SdlCompositor(SDL_Renderer* renderer)
    : renderer_(renderer),
      premulBlend_(SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {}

// Must run while the renderer lives: SDL destroys a renderer's textures along with it.
SdlCompositor::~SdlCompositor() {
  for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
  for (SDL_Texture* t : doomed_) SDL_DestroyTexture(t);
}

// The clip is not reset here: it holds from frame to frame until setClip() changes it.
void SdlCompositor::begin(int pixelWidth, int pixelHeight, Rgba clear) {
  ++frame_;
  uploads_ = 0;
  draws_.clear();
  clear_ = clear;
  width_ = pixelWidth, height_ = pixelHeight;
}

bool SdlCompositor::upload(Entry& e, const Raster& r) {
  const uint8_t* px = r.pixels();
  // A raster's rows may be wider than its pixels, so they are stepped by stride; the scratch copy
  // is packed at width * 4.
  int pitch = r.stride();
  if (!premultiplied_) {
    // Straight alpha for renderers that only know the classic blend.
    scratch_.resize(size_t(r.width()) * r.height() * 4);
    for (int y = 0; y < r.height(); ++y) {
      const uint8_t* src = px + size_t(y) * pitch;
      uint8_t* dst = scratch_.data() + size_t(y) * r.width() * 4;
      for (int x = 0; x < r.width() * 4; x += 4) {
        unsigned a = src[x + 3];
        // Divides the alpha back out, with a / 2 added to round to nearest: stored 64 at alpha 128
        // gives (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by
        // zero; the cap holds a colour larger than its alpha at 255.
        for (int k = 0; k < 3; ++k)
          dst[x + k] = a ? uint8_t(std::min(255u, (src[x + k] * 255u + a / 2) / a)) : 0;
        dst[x + 3] = uint8_t(a);
      }
    }
    px = scratch_.data();
    pitch = r.width() * 4;
  }
  if (SDL_UpdateTexture(e.texture, nullptr, px, pitch) != 0) return false;
  // Noted only after success, so a failed upload is tried again at the next use.
  e.version = r.version();
  ++uploads_;
  return true;
}

SDL_Texture* SdlCompositor::textureFor(const Raster& r) {
  auto it = cache_.find(r.id());
  if (it != cache_.end() && (it->second.width != r.width() || it->second.height != r.height())) {
    SDL_DestroyTexture(it->second.texture);
    cache_.erase(it);
    it = cache_.end();
  }
  if (it == cache_.end()) {
    // ARGB8888 is Cairo's ARGB32 on little-endian machines: the pixels go up as they are.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, r.width(), r.height());
    if (!t) {
      if (!warned_)
        std::fprintf(stderr, "ozzel-fiesta: cannot make a %d x %d texture: %s\n", r.width(),
                     r.height(), SDL_GetError());
      warned_ = true;
      return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Asked once, on the first texture, before anything is uploaded: later textures and draws rely
    // on the same answer.
    if (!blendChecked_) {
      blendChecked_ = true;
      premultiplied_ = SDL_SetTextureBlendMode(t, premulBlend_) == 0;
    }
    SDL_SetTextureBlendMode(t, premultiplied_ ? premulBlend_ : SDL_BLENDMODE_BLEND);
    it = cache_.emplace(r.id(), Entry{t, 0, r.width(), r.height(), 0}).first;
  }
  Entry& e = it->second;
  // prepare() comes through here too, so a picture made ready but not drawn also counts as used.
  e.lastFrame = frame_;
  if (e.version != r.version() && !upload(e, r)) return nullptr;
  return e.texture;
}

void SdlCompositor::drawRaster(const Raster& r, const Matrix& m, double alpha, double mulR,
                               double mulG, double mulB) {
  if (alpha <= 0 || r.width() <= 0 || r.height() <= 0) return;
  SDL_Texture* t = textureFor(r);
  if (!t) return;
  alpha = std::min(alpha, 1.0);
  // The vertex colour multiplies the texture, so premultiplied pictures need the alpha in all four
  // channels. An untinted picture at alpha 0.5 gets 128, 128, 128, 128 there, and 255, 255, 255,
  // 128 with straight alpha.
  SDL_Color c = premultiplied_
                    ? SDL_Color{channel(mulR * alpha), channel(mulG * alpha), channel(mulB * alpha),
                                channel(alpha)}
                    : SDL_Color{channel(mulR), channel(mulG), channel(mulB), channel(alpha)};
  const double w = r.width(), h = r.height();
  const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Draw d{t, r.id(), r.version(), {}};
  for (int i = 0; i < 4; ++i) {
    Point p = m.apply(corners[i]);
    d.v[i] = {{float(p.x), float(p.y)}, c, uv[i]};
  }
  draws_.push_back(d);
}

void SdlCompositor::prepare(const Raster& r) {
  if (r.width() > 0 && r.height() > 0) textureFor(r);
}

void SdlCompositor::forget(uint64_t rasterId) {
  auto it = cache_.find(rasterId);
  if (it == cache_.end()) return;
  // A draw of this frame may still name it: freed once the frame is sent.
  doomed_.push_back(it->second.texture);
  cache_.erase(it);
}

void SdlCompositor::evictUnused() {
  // Sweeps every 60th frame. A texture last used in frame 100 stays at 660, since 100 + 600 is not
  // below it, and goes at 720.
  if (frame_ % 60 != 0 || frame_ <= kEvictAfterFrames) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.lastFrame + kEvictAfterFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SdlCompositor::same(const std::vector<Draw>& a, const std::vector<Draw>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Draw &x = a[i], &y = b[i];
    // Texture pointers are left out on purpose of the comparison: lastDraws_ may still hold ones
    // already destroyed, which must not be followed. The uv corners are the same for every draw.
    if (x.id != y.id || x.version != y.version) return false;
    for (int k = 0; k < 4; ++k) {
      const SDL_Vertex &p = x.v[k], &q = y.v[k];
      if (p.position.x != q.position.x || p.position.y != q.position.y || p.color.r != q.color.r ||
          p.color.g != q.color.g || p.color.b != q.color.b || p.color.a != q.color.a)
        return false;
    }
  }
  return true;
}

void SdlCompositor::end() {
  auto sameClip = [](const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h));
  };
  bool sameClear = clear_.r == lastClear_.r && clear_.g == lastClear_.g &&
                   clear_.b == lastClear_.b && clear_.a == lastClear_.a;
  composed_ = stale_ || width_ != lastWidth_ || height_ != lastHeight_ || !sameClear ||
              !sameClip(clip_, lastClip_) || !same(draws_, lastDraws_);
  if (composed_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, channel(clear_.r), channel(clear_.g), channel(clear_.b),
                           channel(clear_.a));
    SDL_RenderClear(renderer_);
    if (clip_) SDL_RenderSetClipRect(renderer_, &*clip_);
    // Two triangles sharing the diagonal from corner 0 to corner 2, in the corner order of
    // drawRaster().
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Draw& d : draws_) SDL_RenderGeometry(renderer_, d.texture, d.v, 4, indices, 6);
    SDL_RenderSetClipRect(renderer_, nullptr);
    stale_ = false;
    lastWidth_ = width_, lastHeight_ = height_, lastClear_ = clear_, lastClip_ = clip_;
    // Keeps what was sent for the next comparison and hands the older list's memory back for
    // reuse.
    std::swap(draws_, lastDraws_);
  }
  draws_.clear();
  for (SDL_Texture* t : doomed_) SDL_DestroyTexture(t);
  doomed_.clear();
  uploadsLast_ = uploads_;
  evictUnused();
}

}  // namespace oz::platform
