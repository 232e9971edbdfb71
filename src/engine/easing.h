#pragma once
// Penner's easing curves by name.
#include <functional>
#include <string_view>

namespace oz {

// f(t, b, c, d): value at time t of a change c from b over duration d.
using Easing = double (*)(double t, double b, double c, double d);

// The curve of that name ("linear", "easeNone", "easeInQuad" ... "easeOutInBounce");
// null for an unknown name.
Easing findEasing(std::string_view name);
// The curve of that name, or "easeOutExpo" when the name is empty or unknown.
Easing easingOrDefault(std::string_view name);

}  // namespace oz
