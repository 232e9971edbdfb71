#pragma once
// Our paths and paints as Cairo objects (canvas.cpp), for the Cairo canvas and the Cairo
// geometry.
#include <cairo.h>

#include "engine/graphics.h"

namespace oz {

// Appends the path to the context's current path (arcs become cubic curves).
void appendPath(cairo_t* cr, const Path& path);
// Applies a Cairo matrix equal to m.
cairo_matrix_t toCairo(const Matrix& m);
// A Cairo source for a paint at the given extra opacity (null for PaintKind::None).
// The caller destroys the returned pattern.
cairo_pattern_t* makePattern(const Paint& paint, double opacity);
// Sets line width, cap, join and miter limit.
void applyStroke(cairo_t* cr, const Stroke& s);

}  // namespace oz
