#pragma once
// Plain code-drawn pieces of the interim screens (training menu, game over, finish and
// the advert break), until their own artwork arrives.
#include <string>

#include "engine/text.h"
#include "engine/view.h"

namespace oz::host::interim {

// The sea behind the panel, with a sandy floor.
ViewPtr seaBackground();
// A white rounded panel centred on the stage.
ViewPtr panel(double w, double h);
// A centred line of text, `w` wide, its top at `y`.
TextFieldPtr label(const std::string& text, double size, Rgba color, double y, double w,
                   bool wrap = false);
// A round bubble button with states 1 to 4 (normal, hover, pressed, off).
ViewPtr bubbleButton(const std::string& name, const std::string& caption, double r);

inline const Rgba kNavy = Rgba::hex(0x1d2b53);

}  // namespace oz::host::interim
