#pragma once
// The one drawing interface of the engine, shaped like a 2D canvas so the browser build
// can implement it over the HTML canvas. The desktop implements it with Cairo.
#include <optional>
#include <vector>

#include "engine/geom.h"
#include "engine/graphics.h"
#include "engine/view.h"

typedef struct _cairo cairo_t;

namespace oz {

class Raster;
class TextField;

// How new pixels combine with what is there (the canvas's global composite operation).
enum class Composite {
  SourceOver,      // normal painting
  DestinationIn,   // keeps what is there only where the new pixels are (masking)
  DestinationOut,  // erases what is there where the new pixels are
};

// An offscreen group: everything drawn between beginLayer and endLayer is composed as one
// picture, its colours changed by `color` then by each of `filters` in turn, then painted
// with `alpha` using `composite` (by default the canvas's current operation).
struct Layer {
  double alpha = 1;
  ColorTransform color;
  std::vector<ColorMatrix> filters;
  std::optional<Composite> composite;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // ---- State: transform, clip, composite operation and layers nest with save/restore ----
  virtual void save() = 0;
  virtual void restore() = 0;
  // Applies m before the current transform (user coordinates go through m first).
  virtual void transform(const Matrix& m) = 0;
  virtual void setTransform(const Matrix& m) = 0;
  virtual Matrix getTransform() const = 0;
  void translate(double x, double y) { transform(Matrix::translate(x, y)); }
  void scale(double sx, double sy) { transform(Matrix::scale(sx, sy)); }
  void rotate(double radians) { transform(Matrix::rotate(radians)); }
  virtual void setComposite(Composite op) = 0;

  // ---- The current path ----
  virtual void beginPath() = 0;
  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void quadTo(double cx, double cy, double x, double y) = 0;
  virtual void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
  // Circular arc around (cx, cy) from angle a0 to a1 (radians, clockwise on screen unless
  // `anticlockwise`), joined to the current point by a line.
  virtual void arc(double cx, double cy, double r, double a0, double a1,
                   bool anticlockwise = false) = 0;
  virtual void closePath() = 0;
  // Appends one of our retained paths (its SVG arcs become cubic curves).
  virtual void addPath(const Path& p);

  // ---- Painting the current path (the path is kept) ----
  virtual void fill(const Paint& paint, FillRule rule = FillRule::NonZero, double opacity = 1) = 0;
  virtual void stroke(const Stroke& s, double opacity = 1) = 0;
  // Intersects the clip with the current path.
  virtual void clip(FillRule rule = FillRule::NonZero) = 0;

  // ---- Pictures and text ----
  // The picture with its top-left corner at the origin, one pixel per unit.
  virtual void drawImage(const Raster& picture, double alpha = 1) = 0;
  // The field's laid-out text (not its shapes) in the field's own coordinates.
  virtual void drawText(const TextField& field) = 0;

  // ---- Layers ----
  virtual void beginLayer(const Layer& layer) = 0;
  virtual void endLayer() = 0;

  // ---- Built on the above ----
  // One shape: fill, then stroke; a translucent shape with both is composed as a group so
  // the stroke does not show the fill through it.
  void drawShape(const Shape& s);
  void drawGraphics(const Graphics& g);
};

// Draws with Cairo into a context (not owned) or into a Raster.
class CairoCanvas : public Canvas {
 public:
  explicit CairoCanvas(cairo_t* cr);
  explicit CairoCanvas(Raster& target);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void save() override;
  void restore() override;
  void transform(const Matrix& m) override;
  void setTransform(const Matrix& m) override;
  Matrix getTransform() const override;
  void setComposite(Composite op) override;

  void beginPath() override;
  void moveTo(double x, double y) override;
  void lineTo(double x, double y) override;
  void quadTo(double cx, double cy, double x, double y) override;
  void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
  void arc(double cx, double cy, double r, double a0, double a1,
           bool anticlockwise = false) override;
  void closePath() override;
  void addPath(const Path& p) override;

  void fill(const Paint& paint, FillRule rule = FillRule::NonZero, double opacity = 1) override;
  void stroke(const Stroke& s, double opacity = 1) override;
  void clip(FillRule rule = FillRule::NonZero) override;

  void drawImage(const Raster& picture, double alpha = 1) override;
  void drawText(const TextField& field) override;

  void beginLayer(const Layer& layer) override;
  void endLayer() override;

  cairo_t* context() const { return cr_; }

 private:
  cairo_t* cr_;
  bool owned_;
  Raster* target_ = nullptr;
  std::vector<Layer> layers_;
  std::vector<bool> degenerate_;  // per saved state: the transform is singular
};

// Implemented with the text fields (Pango): the field's text at the context's transform,
// and the area it inks (outline included) in field coordinates, empty without text.
void showTextField(cairo_t* cr, const TextField& field);
Rect textInkBounds(const TextField& field);

}  // namespace oz
