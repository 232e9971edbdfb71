#pragma once
// Pictures decoded from PNG or JPEG, and bitmap layers that code can stamp into.
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/view.h"

namespace oz {

// Decodes PNG or JPEG bytes into a premultiplied picture; null (and `error` set) when
// the data cannot be decoded.
RasterPtr decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
RasterPtr loadImageFile(const std::string& path, std::string* error = nullptr);

// A view showing a picture with its top-left corner at the origin, one pixel per unit.
class PictureView : public View {
 public:
  static std::shared_ptr<PictureView> create(RasterPtr picture, std::string name = {});
  const RasterPtr& picture() const { return picture_; }
  void setPicture(RasterPtr p);
  Rect ownBounds() const override;
  bool hitOwn(Point local) const override;
  uint64_t contentVersion() const override;

 private:
  RasterPtr picture_;
  uint64_t version_ = 0;
};

// A width x height layer of pixels (one per unit), transparent at first.
class BitmapLayer : public View {
 public:
  static std::shared_ptr<BitmapLayer> create(int width, int height, std::string name = {});
  int pixelWidth() const;
  int pixelHeight() const;
  void clear(Rgba c = {0, 0, 0, 0});
  // Draws shapes, a picture, or a view (with its children) in layer coordinates, after m.
  void stamp(const Graphics& g, const Matrix& m = {});
  void stamp(const Raster& picture, const Matrix& m = {});
  void stamp(View& v, const Matrix& m = {});
  // Erases (makes transparent) where the shapes are, in proportion to their opacity.
  void erase(const Graphics& g, const Matrix& m = {});
  // The pixel at (x, y), not premultiplied; transparent outside the layer.
  Rgba pixel(int x, int y) const;
  // Share of pixels whose alpha is at least `minAlpha` (0..1), over the whole layer.
  double coverage(double minAlpha = 0.5) const;
  const RasterPtr& raster() const { return raster_; }

  Rect ownBounds() const override;
  bool hitOwn(Point local) const override;
  uint64_t contentVersion() const override;

 private:
  RasterPtr raster_;
};

}  // namespace oz
