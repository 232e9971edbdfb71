/*
 * Turns PNG or JPEG bytes into premultiplied 32-bit rasters, and provides the views that show a
 * raster or draw into one. loadImageFile() reads a whole file and passes it to decodeImage(),
 * which checks the size, decodes, then converts each pixel. PictureView displays a raster that
 * others may share, while BitmapLayer makes its own and changes it in place. Both add the raster's
 * version to their content version, which is how the renderer learns that a cached result is out
 * of date.
 */
#include "engine/picture.h"

#ifndef OZ_WEB  // the browser build keeps its pixels itself (platform/web)
#include <cairo.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>

#include "engine/canvas.h"

// Only the formats the game ships: less decoder surface for outside files.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace oz {

namespace {

// Matches STBI_MAX_DIMENSIONS and also caps layers. At four bytes a pixel the largest raster takes
// 8192 x 8192 x 4 bytes, 256 MiB.
constexpr int kMaxSide = 8192;
// 64 MiB of encoded file, checked before the read buffer is allocated.
constexpr size_t kMaxFileBytes = 64u << 20;

void setError(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}

// Packs RGBA bytes into one word with alpha on top, the layout of Cairo's ARGB32. Adding 127
// rounds to nearest: colour 201 at alpha 128 gives 25855 / 255 = 101, where plain division gives
// 100. A result cannot exceed alpha, which premultiplied pixels require.
inline uint32_t premultiply(const uint8_t* rgba) {
  uint32_t a = rgba[3];
  auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | pm(rgba[0]) << 16 | pm(rgba[1]) << 8 | pm(rgba[2]);
}

}  // namespace

RasterPtr decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
  // The decoder takes its length as an int, so a larger size would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    setError(error, "no image data");
    return nullptr;
  }
  const auto* data = bytes.data();
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  // The header first: a forged size must not make the decoder allocate.
  if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
    setError(error, std::string("not a PNG or JPEG picture: ") + stbi_failure_reason());
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    setError(error, "picture too large: " + std::to_string(w) + " x " + std::to_string(h));
    return nullptr;
  }
  // The 4 asks for RGBA whatever the file holds, so the loop below can step four bytes a pixel;
  // comp still receives the file's own channel count.
  unsigned char* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  if (!px) {
    setError(error, std::string("cannot decode the picture: ") + stbi_failure_reason());
    return nullptr;
  }
  auto r = std::make_shared<Raster>(w, h);
  // A Raster whose surface cannot be allocated falls back to 0 x 0 instead of throwing, so
  // comparing sizes is how the failure shows. The decoded pixels must be freed on this path too.
  if (r->width() != w || r->height() != h) {
    stbi_image_free(px);
    setError(error, "out of memory for the picture");
    return nullptr;
  }
#ifdef OZ_WEB
  auto* dst = const_cast<uint8_t*>(r->pixels());
#else
  cairo_surface_t* s = r->surface();
  // Cairo needs a flush before its pixels are written directly and a mark_dirty afterwards, or it
  // may go on using what it held before.
  cairo_surface_flush(s);
  uint8_t* dst = cairo_image_surface_get_data(s);
#endif
  int stride = r->stride();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride);
    const uint8_t* in = px + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) row[x] = premultiply(in + x * 4);
  }
#ifndef OZ_WEB
  cairo_surface_mark_dirty(s);
#endif
  stbi_image_free(px);
  r->touch();
  return r;
}

RasterPtr loadImageFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, "cannot open " + path);
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg() gives -1 on failure, so this refuses a failed seek as well as an empty file, before
  // the cast to size_t could make -1 huge.
  if (size <= 0 || static_cast<size_t>(size) > kMaxFileBytes) {
    setError(error, "bad picture file size: " + path);
    return nullptr;
  }
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    setError(error, "cannot read " + path);
    return nullptr;
  }
  return decodeImage(bytes, error);
}

// ---- PictureView ----

std::shared_ptr<PictureView> PictureView::create(RasterPtr picture, std::string name) {
  auto v = std::make_shared<PictureView>();
  v->name = std::move(name);
  v->picture_ = std::move(picture);
  return v;
}

// Adds the outgoing picture's version to version_. With version_ 0, an old picture at 7 and a new
// one at 2, the sum goes from 7 to 8 + 2 = 10. Setting the same pointer again leaves the version,
// and so any cached result, alone.
void PictureView::setPicture(RasterPtr p) {
  if (p == picture_) return;
  // Keeps contentVersion() rising even when the new picture's own version is lower.
  version_ += 1 + (picture_ ? picture_->version() : 0);
  picture_ = std::move(p);
}

// A picture view's own content is its picture alone.
Rect PictureView::ownBounds() const {
  if (!picture_) return {};
  return {0, 0, double(picture_->width()), double(picture_->height())};
}

// The whole rectangle is hit, transparent pixels included.
bool PictureView::hitOwn(Point local) const {
  return ownBounds().contains(local);
}

uint64_t PictureView::contentVersion() const {
  return View::contentVersion() + version_ + (picture_ ? picture_->version() : 0);
}

// ---- BitmapLayer ----

std::shared_ptr<BitmapLayer> BitmapLayer::create(int width, int height, std::string name) {
  auto v = std::make_shared<BitmapLayer>();
  v->name = std::move(name);
  // Negative sizes become 0. If allocation fails the raster is 0 x 0, so pixelWidth() and
  // pixelHeight() can be less than what was asked for.
  v->raster_ =
      std::make_shared<Raster>(std::clamp(width, 0, kMaxSide), std::clamp(height, 0, kMaxSide));
  return v;
}

int BitmapLayer::pixelWidth() const {
  return raster_ ? raster_->width() : 0;
}
int BitmapLayer::pixelHeight() const {
  return raster_ ? raster_->height() : 0;
}

#ifndef OZ_WEB  // platform/web/bitmap_web.cpp
void BitmapLayer::clear(Rgba c) {
  if (!raster_) return;
  cairo_t* cr = cairo_create(raster_->surface());
  // SOURCE replaces colour and alpha together. With the default OVER, clearing to a transparent
  // colour would change nothing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(raster_->surface());
  raster_->touch();
}

void BitmapLayer::stamp(const Graphics& g, const Matrix& m) {
  if (!raster_) return;
  CairoCanvas cv(*raster_);
  cv.setTransform(m);
  cv.drawGraphics(g);
}

void BitmapLayer::stamp(const Raster& picture, const Matrix& m) {
  if (!raster_) return;
  CairoCanvas cv(*raster_);
  cv.setTransform(m);
  cv.drawImage(picture);
}

void BitmapLayer::stamp(View& v, const Matrix& m) {
  if (!raster_) return;
  // Shared by every layer: a brush stamped again and again keeps its cached picture.
  static Renderer renderer;
  // false keeps the pixels already in the layer, so begin() ignores its clear colour and the view
  // is drawn over them.
  CairoCompositor out(*raster_, false);
  out.begin(raster_->width(), raster_->height(), {});
  // compose() starts at the view's content, so v's own position, alpha, visibility, filters and
  // mask are not applied, only m; its children keep theirs.
  renderer.compose(v, out, m);
  out.end();
}

void BitmapLayer::erase(const Graphics& g, const Matrix& m) {
  if (!raster_) return;
  CairoCanvas cv(*raster_);
  cv.setTransform(m);
  // Keeps the layer's pixels times one minus the shape's alpha, so the shape's colour does not
  // matter: a half-opaque shape takes alpha 0.8 to 0.4.
  cv.setComposite(Composite::DestinationOut);
  cv.drawGraphics(g);
}

#endif  // OZ_WEB

Rgba BitmapLayer::pixel(int x, int y) const {
  if (!raster_ || x < 0 || y < 0 || x >= raster_->width() || y >= raster_->height())
    return {0, 0, 0, 0};
  const uint8_t* px = raster_->pixels();
  uint32_t p = *reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * raster_->stride() +
                                                  static_cast<size_t>(x) * 4);
  uint32_t a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  // Undoes premultiply(): a stored 64 at alpha 128 reads as 0.5. Alpha 0 has returned already, so
  // this never divides by zero.
  auto un = [a](uint32_t c) { return std::min(1.0, double(c) / a); };
  return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a / 255.0};
}

double BitmapLayer::coverage(double minAlpha) const {
  if (!raster_ || raster_->width() == 0 || raster_->height() == 0) return 0;
  const uint8_t* px = raster_->pixels();
  // The lowest alpha byte that counts: 0.5 gives 127.5, rounded up to 128. The tiny subtraction
  // stops a product just above a whole number from going up a level. A minAlpha of 0 gives 0, so
  // every pixel counts.
  auto threshold = static_cast<uint32_t>(std::ceil(std::clamp(minAlpha, 0.0, 1.0) * 255 - 1e-9));
  size_t count = 0;
  for (int y = 0; y < raster_->height(); ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * raster_->stride());
    for (int x = 0; x < raster_->width(); ++x)
      if ((row[x] >> 24) >= threshold) ++count;
  }
  return double(count) / (double(raster_->width()) * raster_->height());
}

Rect BitmapLayer::ownBounds() const {
  return {0, 0, double(pixelWidth()), double(pixelHeight())};
}

bool BitmapLayer::hitOwn(Point local) const {
  return ownBounds().contains(local);
}

uint64_t BitmapLayer::contentVersion() const {
  return View::contentVersion() + (raster_ ? raster_->version() : 0);
}

}  // namespace oz
