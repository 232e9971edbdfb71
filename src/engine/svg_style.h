#pragma once
// Styles in SVG: presentation attributes, then the `style` attribute, inherited down the
// tree.
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "engine/graphics.h"

namespace oz::svg::detail {

struct PaintSpec {
  enum Kind { None, Color, Url, Current } kind = None;
  Rgba color;
  std::string url;
  Kind fallbackKind = None;  // for url(...) with a fallback colour
  Rgba fallback;
};

enum class Anchor { Start, Middle, End };

struct Style {
  // Inherited.
  PaintSpec fill{PaintSpec::Color, Rgba{0, 0, 0, 1}, {}, PaintSpec::None, {}};
  double fillOpacity = 1;
  FillRule fillRule = FillRule::NonZero;
  PaintSpec stroke;
  double strokeWidth = 1, strokeOpacity = 1, miterLimit = 4;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  bool visible = true;
  Rgba color{0, 0, 0, 1};
  std::string fontFamily;
  double fontSize = 16;
  std::optional<bool> bold;
  Anchor anchor = Anchor::Start;
  // Not inherited: reset for each element.
  double opacity = 1;
  bool displayNone = false;
  Rgba stopColor{0, 0, 0, 1};
  double stopOpacity = 1;
};

// The parent's style with the properties that are not inherited back at their defaults.
Style childStyle(const Style& parent);

// A fill or stroke value: none, a colour, currentColor or url(#id) with its fallback.
PaintSpec parsePaint(std::string_view v, pugi::xml_node el, std::string_view prop);

// The element's style: its attributes, then its `style` attribute, over the parent's.
Style computeStyle(pugi::xml_node el, const Style& parent);

}  // namespace oz::svg::detail
