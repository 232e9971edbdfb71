#pragma once
// Drawing the display list: each view's own content is rasterised once into a cached
// picture at the scale it is shown, and the pictures are composed by a Compositor (the
// GPU in the window, Cairo for screenshots and headless runs).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geom.h"
#include "engine/graphics.h"

typedef struct _cairo_surface cairo_surface_t;

namespace oz {

class View;

// A premultiplied ARGB32 picture (Cairo's image format). `id` is unique for the life of
// the process and `version` changes whenever the pixels change, so compositors can keep
// their own copies (GPU textures) keyed by id and refresh them when the version moves.
class Raster {
 public:
  Raster(int width, int height);
  ~Raster();
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  void touch() { ++version_; }  // call after changing the pixels
  cairo_surface_t* surface() const { return surface_; }
  const uint8_t* pixels() const;  // rows of stride() bytes, BGRA in memory order
  int stride() const;

 private:
  int width_, height_;
  uint64_t id_;
  uint64_t version_ = 1;
  cairo_surface_t* surface_;
};
using RasterPtr = std::shared_ptr<Raster>;

class Compositor {
 public:
  virtual ~Compositor() = default;
  // Starts a frame of the given size in device pixels, cleared to `clear`.
  virtual void begin(int pixelWidth, int pixelHeight, Rgba clear) = 0;
  // Draws the raster, mapped by `m` from raster pixels to device pixels, with its colours
  // multiplied by (mulR, mulG, mulB) and its opacity by `alpha`.
  virtual void drawRaster(const Raster& r, const Matrix& m, double alpha, double mulR, double mulG,
                          double mulB) = 0;
  // Makes a finished picture ready to draw soon (a GPU upload) without drawing it.
  virtual void prepare(const Raster& /*r*/) {}
  // Rasters whose id is no longer used can be forgotten (GPU textures freed).
  virtual void forget(uint64_t /*rasterId*/) {}
  virtual void end() = 0;
};

struct RenderStats {
  int views = 0;       // views visited
  int draws = 0;       // drawRaster calls
  int rasterised = 0;  // pictures (re)made this frame, on this thread
  int ahead = 0;       // pictures made ahead on workers, taken this frame
  int hidden = 0;      // draws left out: wholly under opaque pictures drawn above them
};

// Walks the display list and composes it. Keeps the cache of pictures between frames.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  // `stageToDevice` maps stage units to device pixels (letterbox scale and offset).
  void render(View& root, Compositor& out, const Matrix& stageToDevice, int pixelWidth,
              int pixelHeight, Rgba clear = Rgba::hex(0x000000));
  // Draws `v`'s own content and its children onto `out`, mapped by `m` from v's own
  // coordinates to out's pixels, without v's own transform, alpha, colour, filters, mask or
  // visibility (stamping a view into a bitmap). No begin or end.
  void compose(View& v, Compositor& out, const Matrix& m);
  const RenderStats& stats() const { return stats_; }
  // Pictures wholly hidden under opaque ones (a scene behind closed curtains) are drawn on
  // worker threads while they are hidden, and uploaded a few a frame; what must show and
  // is not ready is drawn at once. Off by default (headless runs, screenshots).
  void setRasteriseAhead(bool on);
  // Where pictures dropped from the cache are forgotten; by default the compositor of the
  // frame being drawn. When set, it is also told about every picture left at destruction.
  void setCompositorForgetHook(Compositor* c) { forgetTo_ = c; }
  struct Impl;

 private:
  Impl& startFrame(View& root, Compositor& out);
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  Compositor* forgetTo_ = nullptr;
};

// Composes with Cairo into an image of the given size (screenshots, headless, tests).
class CairoCompositor : public Compositor {
 public:
  CairoCompositor();
  // Draws onto an existing picture instead (its size wins over begin's); with
  // `clearOnBegin` false what is there is kept.
  CairoCompositor(Raster& target, bool clearOnBegin);
  ~CairoCompositor() override;
  void begin(int pixelWidth, int pixelHeight, Rgba clear) override;
  void drawRaster(const Raster& r, const Matrix& m, double alpha, double mulR, double mulG,
                  double mulB) override;
  void forget(uint64_t rasterId) override;
  void end() override;
  const Raster* image() const { return target_ ? target_ : image_.get(); }
  // Hands over the image of the last frame (a new one is made by the next begin).
  std::unique_ptr<Raster> takeImage() { return std::move(image_); }
  bool writePng(const std::string& path) const;

 private:
  struct Tint;
  cairo_surface_t* tinted(const Raster& r, double mulR, double mulG, double mulB);
  std::unique_ptr<Raster> image_;
  Raster* target_ = nullptr;
  bool clearOnBegin_ = true;
  void* cr_ = nullptr;
  uint64_t frame_ = 0;
  std::unordered_map<uint64_t, std::unique_ptr<Tint>> tints_;  // by raster id
};

// Draws the whole stage into a 960 x 640 image (or scaled to width x height, centred),
// on `clear`.
std::unique_ptr<Raster> drawStage(View& root, int width = 960, int height = 640,
                                  Rgba clear = Rgba::hex(0x000000));
bool writePng(const Raster& r, const std::string& path);

}  // namespace oz
