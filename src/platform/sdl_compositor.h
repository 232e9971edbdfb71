#pragma once
// Composes the cached pictures on the GPU through SDL_Renderer: one texture per picture
// (refreshed when its version moves), one textured quad per draw.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <SDL.h>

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
  void forget(uint64_t rasterId) override;
  void end() override;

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
  SDL_Texture* textureFor(const Raster& r);
  bool upload(Entry& e, const Raster& r);
  void evictUnused();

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
};

}  // namespace oz::platform
