// Pictures in the browser build: the pixels live in our memory (premultiplied BGRA, as on
// the desktop), and the page keeps a canvas copy of each picture it draws, refreshed when
// the picture's version moves. Bitmap layers are stamped through a scratch canvas.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/picture.h"
#include "engine/render.h"
#include "platform/web/canvas_web.h"
#include "platform/web/draw_web.h"
#include "platform/web/js.h"

namespace oz {

namespace {

std::atomic<uint64_t> nextRasterId{1};

// The header's surface pointer holds our pixel buffer here (there is no Cairo).
uint8_t* buffer(cairo_surface_t* s) {
  return reinterpret_cast<uint8_t*>(s);
}

}  // namespace

Raster::Raster(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), id_(nextRasterId++) {
  size_t bytes = size_t(width_) * size_t(height_) * 4;
  auto* px = new uint8_t[std::max<size_t>(bytes, 4)];
  std::memset(px, 0, std::max<size_t>(bytes, 4));
  surface_ = reinterpret_cast<cairo_surface_t*>(px);
}

Raster::~Raster() {
  ozjs_forget_picture(uint32_t(id_));
  delete[] buffer(surface_);
}

const uint8_t* Raster::pixels() const {
  return buffer(surface_);
}

int Raster::stride() const {
  return width_ * 4;
}

// ---- BitmapLayer's drawing (the rest is in picture.cpp) ----

namespace {

// Runs `draw` on a canvas holding the layer's pixels, then takes the pixels back.
template <class F>
void onScratch(Raster& r, F draw) {
  if (r.width() == 0 || r.height() == 0) return;
  int id = ozjs_new_canvas(r.width(), r.height());
  auto* px = const_cast<uint8_t*>(r.pixels());
  ozjs_write_pixels(id, r.width(), r.height(), px);
  {
    web::WebCanvas cv(id, r.width(), r.height());
    draw(cv);
  }
  ozjs_read_pixels(id, r.width(), r.height(), px);
  ozjs_free_canvas(id);
  r.touch();
}

}  // namespace

void BitmapLayer::clear(Rgba c) {
  if (!raster_) return;
  auto* px = const_cast<uint8_t*>(raster_->pixels());
  auto ch = [&](double v) { return uint32_t(std::lround(std::clamp(v * c.a, 0.0, 1.0) * 255)); };
  uint32_t p = uint32_t(std::lround(std::clamp(c.a, 0.0, 1.0) * 255)) << 24 | ch(c.r) << 16 |
               ch(c.g) << 8 | ch(c.b);
  for (int i = 0; i < raster_->width() * raster_->height(); ++i) std::memcpy(px + 4 * i, &p, 4);
  raster_->touch();
}

void BitmapLayer::stamp(const Graphics& g, const Matrix& m) {
  if (!raster_) return;
  onScratch(*raster_, [&](web::WebCanvas& cv) {
    cv.setTransform(m);
    cv.drawGraphics(g);
  });
}

void BitmapLayer::stamp(const Raster& picture, const Matrix& m) {
  if (!raster_) return;
  onScratch(*raster_, [&](web::WebCanvas& cv) {
    cv.setTransform(m);
    cv.drawImage(picture);
  });
}

void BitmapLayer::stamp(View& v, const Matrix& m) {
  if (!raster_) return;
  onScratch(*raster_, [&](web::WebCanvas& cv) { web::drawContent(cv, v, m); });
}

void BitmapLayer::erase(const Graphics& g, const Matrix& m) {
  if (!raster_) return;
  onScratch(*raster_, [&](web::WebCanvas& cv) {
    cv.setTransform(m);
    cv.setComposite(Composite::DestinationOut);
    cv.drawGraphics(g);
  });
}

}  // namespace oz
