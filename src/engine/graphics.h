#pragma once
// Retained vector shapes of a view: paths with fills and strokes, kept as data so
// they can be hit-tested, measured and rasterised once into a cached picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/colour.h"
#include "engine/geom.h"

namespace oz {

class Outline;

struct GradientStop {
  double offset = 0;  // 0..1
  Rgba color;
  bool operator==(const GradientStop&) const = default;
};

enum class PaintKind { None, Solid, Linear, Radial };
enum class Spread { Pad, Reflect, Repeat };

// A fill or stroke paint. Gradient geometry is in the shape's own coordinates after
// `gradientMatrix` (SVG gradientTransform, and objectBoundingBox units already resolved).
struct Paint {
  PaintKind kind = PaintKind::None;
  Rgba color;                                    // Solid
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;         // Linear: from (x1,y1) to (x2,y2)
  double cx = 0, cy = 0, r = 0, fx = 0, fy = 0;  // Radial: centre, radius, focal point
  Spread spread = Spread::Pad;
  std::vector<GradientStop> stops;
  Matrix gradientMatrix;

  static Paint none() { return {}; }
  static Paint solid(Rgba c) {
    Paint p;
    p.kind = PaintKind::Solid;
    p.color = c;
    return p;
  }
  bool visible() const { return kind != PaintKind::None; }
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };

// Path commands in absolute coordinates. Arcs are kept as SVG elliptical arcs and
// converted to curves when the path is built for drawing.
struct PathCmd {
  enum Op : uint8_t { Move, Line, Quad, Cubic, Arc, Close } op = Move;
  // Move/Line: (x, y). Quad: control (x1, y1), end (x, y). Cubic: (x1, y1), (x2, y2), (x, y).
  // Arc: radii (rx, ry) in x1/y1, x-axis rotation in degrees in x2, flags large/sweep in
  // large/sweep, end (x, y).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
  bool large = false, sweep = false;
};

class Path {
 public:
  Path& moveTo(double x, double y);
  Path& lineTo(double x, double y);
  Path& quadTo(double cx, double cy, double x, double y);
  Path& cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  // SVG elliptical arc from the current point to (x, y).
  Path& arcTo(double rx, double ry, double xAxisRotationDeg, bool largeArc, bool sweep, double x,
              double y);
  Path& close();

  Path& rect(double x, double y, double w, double h);
  Path& roundRect(double x, double y, double w, double h, double rx, double ry);
  Path& ellipse(double cx, double cy, double rx, double ry);
  Path& circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

  const std::vector<PathCmd>& commands() const { return cmds_; }
  bool empty() const { return cmds_.empty(); }
  Point currentPoint() const { return cur_; }

 private:
  std::vector<PathCmd> cmds_;
  Point cur_, start_;
};

// An SVG elliptical arc (endpoint form) from (x0, y0) as cubic curves: `curve` gets each
// piece's two controls and end; `line` gets the end when the arc degenerates to a line.
using CurveSink = std::function<void(double, double, double, double, double, double)>;
void arcToCubics(double x0, double y0, const PathCmd& arc, const CurveSink& curve,
                 const std::function<void(double, double)>& line);

struct Stroke {
  Paint paint;
  double width = 1;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  double miterLimit = 4;
};

struct Shape {
  Path path;
  Paint fill;
  FillRule fillRule = FillRule::NonZero;
  Stroke stroke;
  double opacity = 1;  // applies to fill and stroke alike
  Matrix transform;    // shape coordinates to the view's own coordinates
};

// The vector shapes a view draws beneath its children. Every change bumps `version`,
// which is what invalidates the view's cached picture.
class Graphics {
 public:
  Graphics() = default;
  Graphics(const Graphics&) = default;
  // Taking other content is a change of this one: its version moves on.
  Graphics& operator=(const Graphics& other);
  void clear();
  void add(Shape s);
  // Convenience for code-drawn art.
  void fillRect(double x, double y, double w, double h, Rgba c);
  void fillCircle(double cx, double cy, double r, Rgba c);

  const std::vector<Shape>& shapes() const { return shapes_; }
  bool empty() const { return shapes_.empty(); }
  uint64_t version() const { return version_; }
  // Names the content: copies share it, and any change gives a new one, so views built
  // from the same artwork can share one cached picture. 0 for no content yet.
  uint64_t contentId() const { return contentId_; }

  // Geometry in the view's own coordinates. Both look at the real outline (fill area and
  // stroke width), whatever the opacity, so transparent shapes still work as hit zones.
  // Each shape is measured once, on the first question (geometry.h).
  Rect bounds() const {
    if (!boundsKnown_) knowBounds();
    return bounds_;
  }
  bool contains(Point p) const {
    // Most points asked about are nowhere near: answered here, inline.
    if (shapes_.empty() || !bounds().contains(p)) return false;
    return shapesContain(p);
  }

 private:
  // The outlines of the first shapes (null for shapes with nothing to measure) and the
  // union of their bounds, in order. Shared by the copies of one content (the game
  // thread's alone: measuring fills it in place).
  struct Measured {
    std::vector<std::shared_ptr<const Outline>> outlines;
    std::vector<Rect> reach;  // of each outline, to pass over most without asking them
    std::vector<Rect> core;   // and where each certainly is
    Rect bounds;
    // For many shapes, made on the first point test: a grid over `bounds` listing, for
    // each cell, the shapes that reach into it, topmost first.
    struct Grid {
      size_t shapes = 0;  // how many shapes it was made for
      int cols = 0, rows = 0;
      double cellW = 0, cellH = 0;
      std::vector<uint32_t> first;  // cell i lists items[first[i] .. first[i + 1])
      std::vector<uint32_t> items;
    };
    mutable Grid grid;
    const Grid& cells() const;
  };
  const Measured& measured() const {
    return measured_ && measured_->outlines.size() == shapes_.size() ? *measured_ : measureMore();
  }
  const Measured& measureMore() const;
  void knowBounds() const;
  bool shapesContain(Point p) const;

  std::vector<Shape> shapes_;
  uint64_t version_ = 0;
  uint64_t contentId_ = 0;
  mutable std::shared_ptr<Measured> measured_;
  mutable bool boundsKnown_ = false;  // bounds_ is measured().bounds
  mutable Rect bounds_;
};

}  // namespace oz
