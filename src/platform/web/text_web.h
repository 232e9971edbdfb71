#pragma once
// Text fields in the browser: laid out here with the page's font metrics (measureText on
// the bundled fonts, loaded as FontFaces), drawn with fillText / strokeText.
#include "engine/text.h"

namespace oz::web {

// Draws the field's lines on the current canvas at its current transform.
void showText(const TextField& field);

}  // namespace oz::web
