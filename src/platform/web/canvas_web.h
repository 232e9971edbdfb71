#pragma once
// The engine's drawing interface over a canvas 2D context of the page (oz.js). Path
// commands are gathered here and handed over in one call before anything that reads
// the path or changes the transform, so a shape costs a handful of calls into JS.
#include <array>
#include <vector>

#include "engine/canvas.h"
#include "engine/colour.h"
#include "engine/render.h"

namespace oz::web {

// Packs a paint for OZ.paint: kind, geometry, matrix, stops.
void packPaint(const Paint& p, std::vector<double>& out);
// A colour transform followed by colour matrices, as one SVG feColorMatrix (rows r g b a,
// offsets in 0..1).
std::array<double, 20> colourMatrix(const ColorTransform& ct, const std::vector<ColorMatrix>& fs);
// Appends a path as OZ.replay commands (SVG arcs become cubic curves).
void packPath(const Path& p, std::vector<double>& out);

class WebCanvas : public Canvas {
 public:
  // Draws on canvas `id` of the page, `width` x `height` pixels.
  WebCanvas(int id, int width, int height);
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  void save() override;
  void restore() override;
  void transform(const Matrix& m) override;
  void setTransform(const Matrix& m) override;
  Matrix getTransform() const override { return states_.back().m; }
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
  // A layer of only the pixels of `device` (in this canvas's pixels): what is drawn
  // outside it is lost, and composing it costs only its own size.
  void beginLayerIn(const Layer& layer, const Rect& device);
  void endLayer() override;

  // Another canvas of the page (a cached picture) at the current transform, with its
  // colours through `matrix` (20 doubles, see colourMatrix) unless null.
  void drawCanvas(int id, double alpha, const double* matrix = nullptr);
  // Makes this canvas the one drawn on again, after another WebCanvas drew elsewhere.
  void retarget();

 private:
  struct State {
    Matrix m;
    bool degenerate = false;
  };
  struct Open {
    Layer layer;
    int canvas;    // the layer's own canvas
    int parent;    // the canvas drawn on before it
    size_t depth;  // states_ size at beginLayer
    int ox, oy;    // the layer's pixel (0, 0) on this canvas
    int parentOx, parentOy;
  };
  void flush();
  void applyTransform();
  bool off() const { return states_.back().degenerate; }

  int id_, width_, height_;
  int current_;
  int ox_ = 0, oy_ = 0;  // where the current canvas's pixel (0, 0) is on this one
  std::vector<State> states_;
  std::vector<Open> layers_;
  std::vector<double> path_, paint_;
};

}  // namespace oz::web
