#pragma once
// Drawing the display list on a canvas of the page, view by view, through WebCanvas.
#include "engine/geom.h"
#include "engine/view.h"

namespace oz::web {

// Draws `v` (its own transform, alpha, colours, filters and mask included) with `toCanvas`
// mapping v's parent's coordinates to the canvas's pixels.
void drawView(class WebCanvas& cv, View& v, const Matrix& toCanvas);
// Draws v's content and children without v's own transform, alpha or visibility.
void drawContent(class WebCanvas& cv, View& v, const Matrix& toCanvas);

}  // namespace oz::web
