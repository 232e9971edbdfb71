/*
 * Computes eased values from elapsed time and looks the curves up by name. The curves are
 * stateless functions of one signature, so a lookup yields a plain function pointer that the
 * caller runs itself. They scale t by the duration d, which must not be zero, and do not clamp t
 * to 0..d. The name table is built once, on the first lookup, and only read after that.
 */
#include "engine/easing.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace oz {

namespace {

constexpr double kPi = 3.14159265358979323846;

double linear(double t, double b, double c, double d) {
  return c * t / d + b;
}

// The comma operator makes t a share of the duration before the value is computed from it.
double inQuad(double t, double b, double c, double d) {
  return t /= d, c * t * t + b;
}
double outQuad(double t, double b, double c, double d) {
  return t /= d, -c * t * (t - 2) + b;
}
double inOutQuad(double t, double b, double c, double d) {
  // Dividing by half the duration makes t run 0..2, with the halves meeting at t = 1, where both
  // give c / 2.
  if ((t /= d / 2) < 1) return c / 2 * t * t + b;
  --t;
  return -c / 2 * (t * (t - 2) - 1) + b;
}
double inCubic(double t, double b, double c, double d) {
  return t /= d, c * t * t * t + b;
}
double outCubic(double t, double b, double c, double d) {
  // t now runs from -1 to 0, so the cube plus one rises from 0 to 1.
  t = t / d - 1;
  return c * (t * t * t + 1) + b;
}
double inOutCubic(double t, double b, double c, double d) {
  if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}
double inQuart(double t, double b, double c, double d) {
  return t /= d, c * t * t * t * t + b;
}
double outQuart(double t, double b, double c, double d) {
  t = t / d - 1;
  // An even power loses the sign of t, so the term falls from 0 to -1 and c is negated, unlike in
  // the cubic and quintic curves.
  return -c * (t * t * t * t - 1) + b;
}
double inOutQuart(double t, double b, double c, double d) {
  if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + b;
}
double inQuint(double t, double b, double c, double d) {
  return t /= d, c * t * t * t * t * t + b;
}
double outQuint(double t, double b, double c, double d) {
  t = t / d - 1;
  return c * (t * t * t * t * t + 1) + b;
}
double inOutQuint(double t, double b, double c, double d) {
  if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + b;
}
double inSine(double t, double b, double c, double d) {
  return -c * std::cos(t / d * (kPi / 2)) + c + b;
}
double outSine(double t, double b, double c, double d) {
  return c * std::sin(t / d * (kPi / 2)) + b;
}
double inOutSine(double t, double b, double c, double d) {
  return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}
double inExpo(double t, double b, double c, double d) {
  // At t = 0 the power is still 2^-10, about 0.001, so the start is returned exactly.
  return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
}
double outExpo(double t, double b, double c, double d) {
  // The power has not quite died out at t = d, so the end value is returned exactly.
  return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
}
double inOutExpo(double t, double b, double c, double d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
  // The decrement takes effect before the multiplication, so this half starts at -1 + 2 = 1, which
  // is c / 2.
  return c / 2 * (-std::pow(2, -10 * --t) + 2) + b;
}
double inCirc(double t, double b, double c, double d) {
  t /= d;
  // The max keeps the square root from turning into NaN when t passes the duration.
  return -c * (std::sqrt(std::max(0.0, 1 - t * t)) - 1) + b;
}
double outCirc(double t, double b, double c, double d) {
  t = t / d - 1;
  return c * std::sqrt(std::max(0.0, 1 - t * t)) + b;
}
double inOutCirc(double t, double b, double c, double d) {
  if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(std::max(0.0, 1 - t * t)) - 1) + b;
  t -= 2;
  return c / 2 * (std::sqrt(std::max(0.0, 1 - t * t)) + 1) + b;
}
double inElastic(double t, double b, double c, double d) {
  if (t == 0) return b;
  if ((t /= d) == 1) return b + c;
  // The period p is a share of d, so the number of swings does not depend on the duration. The
  // shift s is a quarter period: at the end the sine is sin(-pi / 2) = -1, and the curve lands on
  // b + c.
  double p = d * 0.3, s = p / 4;
  t -= 1;
  return -(c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
double outElastic(double t, double b, double c, double d) {
  if (t == 0) return b;
  if ((t /= d) == 1) return b + c;
  double p = d * 0.3, s = p / 4;
  return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
double inOutElastic(double t, double b, double c, double d) {
  if (t == 0) return b;
  if ((t /= d / 2) == 2) return b + c;
  // The period is 1.5 times as long here. Both halves give c / 2 where they meet at t = 1.
  double p = d * (0.3 * 1.5), s = p / 4;
  if (t < 1) {
    t -= 1;
    return -0.5 * (c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
  }
  t -= 1;
  return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5 + c + b;
}
// Sets the size of the overshoot: with this value inBack dips about 10% of c below b, near t =
// 0.42 of the duration.
constexpr double kBack = 1.70158;
double inBack(double t, double b, double c, double d) {
  t /= d;
  return c * t * t * ((kBack + 1) * t - kBack) + b;
}
double outBack(double t, double b, double c, double d) {
  t = t / d - 1;
  return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b;
}
double inOutBack(double t, double b, double c, double d) {
  // Each half covers only c / 2, so the larger factor keeps the overshoot at about 10% of the
  // whole change.
  double s = kBack * 1.525;
  if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
  t -= 2;
  return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
// Four parabolas of the same steepness, 7.5625 = 2.75 * 2.75, each reaching 1 where it meets the
// next. The second is centred on 1.5 / 2.75 and its edges lie 0.5 / 2.75 away: 0.25 + 0.75 = 1.
double outBounce(double t, double b, double c, double d) {
  if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
  if (t < (2 / 2.75)) {
    t -= 1.5 / 2.75;
    return c * (7.5625 * t * t + .75) + b;
  }
  if (t < (2.5 / 2.75)) {
    t -= 2.25 / 2.75;
    return c * (7.5625 * t * t + .9375) + b;
  }
  t -= 2.625 / 2.75;
  return c * (7.5625 * t * t + .984375) + b;
}
double inBounce(double t, double b, double c, double d) {
  // outBounce run backwards in time and turned upside down; b is added only at the end.
  return c - outBounce(d - t, 0, c, d) + b;
}
double inOutBounce(double t, double b, double c, double d) {
  // The start is passed as 0 so that halving scales the change alone and not b.
  if (t < d / 2) return inBounce(t * 2, 0, c, d) * .5 + b;
  return outBounce(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
}

// "OutIn" curves run the second half of the curve first.
template <Easing Out, Easing In>
double outIn(double t, double b, double c, double d) {
  // Each half runs a full curve over d at double speed for half the change. With d = 10, t = 7
  // asks In for time 4, starting from b + c / 2.
  if (t < d / 2) return Out(t * 2, b, c / 2, d);
  return In(t * 2 - d, b + c / 2, c / 2, d);
}

const std::unordered_map<std::string, Easing>& table() {
  static const std::unordered_map<std::string, Easing> t = {
      {"linear", linear},
      {"easeNone", linear},
      {"easeInQuad", inQuad},
      {"easeOutQuad", outQuad},
      {"easeInOutQuad", inOutQuad},
      {"easeOutInQuad", outIn<outQuad, inQuad>},
      {"easeInCubic", inCubic},
      {"easeOutCubic", outCubic},
      {"easeInOutCubic", inOutCubic},
      {"easeOutInCubic", outIn<outCubic, inCubic>},
      {"easeInQuart", inQuart},
      {"easeOutQuart", outQuart},
      {"easeInOutQuart", inOutQuart},
      {"easeOutInQuart", outIn<outQuart, inQuart>},
      {"easeInQuint", inQuint},
      {"easeOutQuint", outQuint},
      {"easeInOutQuint", inOutQuint},
      {"easeOutInQuint", outIn<outQuint, inQuint>},
      {"easeInSine", inSine},
      {"easeOutSine", outSine},
      {"easeInOutSine", inOutSine},
      {"easeOutInSine", outIn<outSine, inSine>},
      {"easeInExpo", inExpo},
      {"easeOutExpo", outExpo},
      {"easeInOutExpo", inOutExpo},
      {"easeOutInExpo", outIn<outExpo, inExpo>},
      {"easeInCirc", inCirc},
      {"easeOutCirc", outCirc},
      {"easeInOutCirc", inOutCirc},
      {"easeOutInCirc", outIn<outCirc, inCirc>},
      {"easeInElastic", inElastic},
      {"easeOutElastic", outElastic},
      {"easeInOutElastic", inOutElastic},
      {"easeOutInElastic", outIn<outElastic, inElastic>},
      {"easeInBack", inBack},
      {"easeOutBack", outBack},
      {"easeInOutBack", inOutBack},
      {"easeOutInBack", outIn<outBack, inBack>},
      {"easeInBounce", inBounce},
      {"easeOutBounce", outBounce},
      {"easeInOutBounce", inOutBounce},
      {"easeOutInBounce", outIn<outBounce, inBounce>},
  };
  return t;
}

}  // namespace

Easing findEasing(std::string_view name) {
  // The map has std::string keys, so the view is copied for the lookup; names must match exactly,
  // case included.
  auto it = table().find(std::string(name));
  return it == table().end() ? nullptr : it->second;
}

Easing easingOrDefault(std::string_view name) {
  Easing e = findEasing(name);
  // The fallback is the function itself, so the result is never null.
  return e ? e : outExpo;
}

}  // namespace oz
