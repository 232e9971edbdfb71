#pragma once
// Composes the cached pictures on the GPU through SDL_Renderer: one texture per picture
// (refreshed when its version moves), one textured quad per draw. A frame's draws are
// gathered and sent at end() only when they differ from the last frame's, so a screen at
// rest costs the GPU nothing.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render.h"

namespace oz::platform {

class SdlCompositor : public Compositor {
 public:
  explicit SdlCompositor(SDL_Renderer* renderer);
  ~SdlCompositor() override;
  SdlCompositor(const SdlCompositor&) = delete;
  SdlCompositor& operator=(const SdlCompositor&) = delete;

  // Drawing is clipped to this area (the stage inside its letterbox); none: everything.
  void setClip(std::optional<SDL_Rect> clip) { clip_ = clip; }

  void begin(int pixelWidth, int pixelHeight, Rgba clear) override;
  void drawRaster(const Raster& r, const Matrix& m, double alpha, double mulR, double mulG,
                  double mulB) override;
  void prepare(const Raster& r) override;
  void forget(uint64_t rasterId) override;
  void end() override;

  // The last end() sent a new picture to the renderer: it is worth presenting.
  bool composed() const { return composed_; }
  // The next frame is sent even if it draws what the last one did (the window was
  // exposed, resized, or the renderer lost its target).
  void invalidate() { stale_ = true; }

  size_t textureCount() const { return cache_.size(); }
  int uploadsLastFrame() const { return uploadsLast_; }
  // False when the renderer cannot blend premultiplied colour (the software renderer):
  // pictures are then turned into straight alpha on upload.
  bool premultiplied() const { return premultiplied_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
  };
  struct Draw {
    SDL_Texture* texture;
    uint64_t id, version;
    SDL_Vertex v[4];
  };
  SDL_Texture* textureFor(const Raster& r);
  bool upload(Entry& e, const Raster& r);
  void evictUnused();
  static bool same(const std::vector<Draw>& a, const std::vector<Draw>& b);

  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Entry> cache_;
  std::optional<SDL_Rect> clip_;
  SDL_BlendMode premulBlend_;
  bool premultiplied_ = true;
  bool blendChecked_ = false;
  uint64_t frame_ = 0;
  int uploads_ = 0, uploadsLast_ = 0;
  bool warned_ = false;
  std::vector<uint8_t> scratch_;
  std::vector<Draw> draws_, lastDraws_;
  std::vector<SDL_Texture*> doomed_;  // forgotten while this frame may still draw them
  Rgba clear_{}, lastClear_{};
  std::optional<SDL_Rect> lastClip_;
  int width_ = 0, height_ = 0, lastWidth_ = 0, lastHeight_ = 0;
  bool composed_ = false, stale_ = true;
};

}  // namespace oz::platform
