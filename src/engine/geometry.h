#pragma once
// The geometry of shapes: bounds and point tests on the real outline. A shape is measured
// once: its arcs become curves and its points go into the view's coordinates once, its
// bounds are kept, and points are tested against that from then on, so a pointer moving
// over the art does not rebuild any path. The desktop measures with Cairo
// (geometry_cairo.cpp); another backend (the browser's canvas) implements these calls.
#include <memory>

#include "engine/geom.h"
#include "engine/graphics.h"

namespace oz {

class Outline {
 public:
  virtual ~Outline() = default;
  // What the shape covers in the view's coordinates: its fill area and its pen.
  virtual Rect bounds() const = 0;
  // A box no point on the shape lies outside of (it may be looser than bounds(), which
  // rounds the pen's reach at sharp corners): points outside it are not tested.
  virtual Rect reach() const = 0;
  // A box wholly on the shape (points in it need no further test); empty when none is
  // known.
  virtual Rect core() const = 0;
  // Whether the point (view coordinates) is on the shape: inside its fill (also when it
  // has no paint at all, as for invisible hit zones) or under its stroke. Opacity plays
  // no part.
  virtual bool contains(Point p) const = 0;
};

// Null for a shape with nothing to measure (an empty path, or a transform that flattens
// it to nothing).
std::shared_ptr<const Outline> measureShape(const Shape& s);

// The geometric extent of a path in its own coordinates: no stroke, curves included.
Rect pathExtents(const Path& p);

}  // namespace oz
