/*
 * Works out the style of an SVG element by starting from its parent's computed style, resetting
 * what does not inherit, then applying the element's own attributes and last its style attribute.
 * Both sources pass through one name filter and one setter, so a property is read alike wherever
 * it is written. Malformed paints, stroke widths and stop colours are reported against the element
 * through fail, while other values that cannot be read leave the style as it was. Parents must be
 * computed before their children, since inheritance is a plain copy.
 */
#include "engine/svg_style.h"

#include <algorithm>

#include "engine/svg_syntax.h"

namespace oz::svg::detail {

// Copies everything, then resets the properties that belong to one element alone. Were opacity
// copied, a child of a group at 0.5 would start at 0.5 too and fade twice, to 0.25.
Style childStyle(const Style& parent) {
  Style s = parent;
  s.opacity = 1;
  s.displayNone = false;
  s.stopColor = {0, 0, 0, 1};
  s.stopOpacity = 1;
  return s;
}

namespace {

// Accepts a number or a percentage and clamps it to 0..1: "50%" gives 0.5 and "1.7" gives 1.
// Unreadable text returns the fallback, for which callers pass the value already held.
double parseOpacity(std::string_view v, double fallback) {
  auto l = parseLengthRaw(v);
  if (!l) return fallback;
  return std::clamp(l->pct ? l->v / 100 : l->v, 0.0, 1.0);
}

}  // namespace

// Turns a fill or stroke value into a PaintSpec. A reference is only recorded by id here, not
// looked up, so an unknown id passes. The code after each fail call relies on it not returning.
PaintSpec parsePaint(std::string_view v, pugi::xml_node el, std::string_view prop) {
  v = trim(v);
  PaintSpec p;
  if (v == "none") return p;
  if (iequals(v, "currentColor")) {
    p.kind = PaintSpec::Current;
    return p;
  }
  if (v.substr(0, 4) == "url(") {
    size_t close = v.find(')');
    if (close == std::string_view::npos) fail(el, "bad " + std::string(prop) + " reference");
    std::string_view ref = trim(v.substr(4, close - 4));
    // A lone quote is both first and last character, so the size check is what stops it from
    // counting as a quoted pair.
    if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
      ref = ref.substr(1, ref.size() - 2);
    if (ref.empty() || ref[0] != '#')
      fail(el, "only #id references are supported in " + std::string(prop));
    p.kind = PaintSpec::Url;
    p.url = std::string(ref.substr(1));
    // Text after the bracket is the fallback paint: "url(#g) red" gives url "g" with red as
    // fallback. A fallback that is itself a reference becomes None, so there is one level at most.
    std::string_view rest = trim(v.substr(close + 1));
    if (!rest.empty()) {
      PaintSpec fb = parsePaint(rest, el, prop);
      p.fallbackKind = fb.kind == PaintSpec::Url ? PaintSpec::None : fb.kind;
      p.fallback = fb.color;
    }
    return p;
  }
  auto c = parseColor(v);
  if (!c) fail(el, "bad colour in " + std::string(prop) + ": \"" + std::string(v) + "\"");
  p.kind = PaintSpec::Color;
  p.color = *c;
  return p;
}

namespace {

// Sets one property on `s`; a later call for the same property overrides an earlier one. `parent`
// is needed for sizes relative to the inherited one.
void applyProp(Style& s, const Style& parent, std::string_view name, std::string_view value,
               pugi::xml_node el) {
  value = trim(value);
  // The mark is cut off so that the keyword and colour comparisons below see the bare value.
  if (size_t imp = value.find("!important"); imp != std::string_view::npos)
    value = trim(value.substr(0, imp));
  if (value == "inherit") return;  // inherited properties already hold the parent's value
  if (name == "fill") {
    s.fill = parsePaint(value, el, name);
  } else if (name == "stroke") {
    s.stroke = parsePaint(value, el, name);
  } else if (name == "fill-opacity") {
    s.fillOpacity = parseOpacity(value, s.fillOpacity);
  } else if (name == "stroke-opacity") {
    s.strokeOpacity = parseOpacity(value, s.strokeOpacity);
  } else if (name == "opacity") {
    s.opacity = parseOpacity(value, s.opacity);
  } else if (name == "fill-rule") {
    if (value == "evenodd") s.fillRule = FillRule::EvenOdd;
    if (value == "nonzero") s.fillRule = FillRule::NonZero;
  } else if (name == "stroke-width") {
    auto l = parseLengthRaw(value);
    if (!l) fail(el, "bad stroke-width \"" + std::string(value) + "\"");
    s.strokeWidth = std::max(0.0, l->pct ? l->v / 100 * Viewport{}.of(Axis::Other) : l->v);
  } else if (name == "stroke-linecap") {
    if (value == "butt") s.cap = LineCap::Butt;
    if (value == "round") s.cap = LineCap::Round;
    if (value == "square") s.cap = LineCap::Square;
  } else if (name == "stroke-linejoin") {
    if (value == "miter" || value == "miter-clip" || value == "arcs") s.join = LineJoin::Miter;
    if (value == "round") s.join = LineJoin::Round;
    if (value == "bevel") s.join = LineJoin::Bevel;
  } else if (name == "stroke-miterlimit") {
    if (auto n = parseNumber(value); n && *n >= 1) s.miterLimit = *n;
  } else if (name == "display") {
    // Any value but none clears the flag, so display:inline in the style attribute undoes a
    // display="none" attribute.
    s.displayNone = value == "none";
  } else if (name == "visibility") {
    if (value == "visible") s.visible = true;
    if (value == "hidden" || value == "collapse") s.visible = false;
  } else if (name == "color") {
    if (auto c = parseColor(value)) s.color = *c;
  } else if (name == "stop-color") {
    if (iequals(value, "currentColor")) {
      s.stopColor = s.color;
    } else {
      auto c = parseColor(value);
      if (!c) fail(el, "bad stop-color \"" + std::string(value) + "\"");
      s.stopColor = *c;
    }
  } else if (name == "stop-opacity") {
    s.stopOpacity = parseOpacity(value, s.stopOpacity);
  } else if (name == "font-family") {
    std::string_view f = value.substr(0, value.find(','));
    f = trim(f);
    if (f.size() >= 2 && (f.front() == '"' || f.front() == '\'') && f.back() == f.front())
      f = f.substr(1, f.size() - 2);
    static const char* generic[] = {"serif",   "sans-serif", "monospace",
                                    "cursive", "fantasy",    "system-ui"};
    bool isGeneric = false;
    for (const char* g : generic) isGeneric |= f == g;
    s.fontFamily = isGeneric ? std::string() : std::string(f);
  } else if (name == "font-size") {
    auto l = parseLengthRaw(value);
    // Percentages use the parent's size, not `s`, so an attribute and a style declaration do not
    // compound: with a parent at 20, "150%" gives 30 however often it is applied.
    if (l) s.fontSize = std::max(0.0, l->pct ? parent.fontSize * l->v / 100 : l->v);
  } else if (name == "font-weight") {
    if (value == "bold" || value == "bolder")
      s.bold = true;
    else if (value == "normal" || value == "lighter")
      s.bold = false;
    else if (auto n = parseNumber(value))
      s.bold = *n >= 600;
  } else if (name == "text-anchor") {
    if (value == "start") s.anchor = Anchor::Start;
    if (value == "middle") s.anchor = Anchor::Middle;
    if (value == "end") s.anchor = Anchor::End;
  }
}

// Gate for applyProp: a property handled there has no effect until its name is listed here as
// well.
bool isStyleProp(std::string_view n) {
  static const char* props[] = {
      "fill",        "stroke",       "fill-opacity",   "stroke-opacity",  "opacity",
      "fill-rule",   "stroke-width", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
      "display",     "visibility",   "color",          "stop-color",      "stop-opacity",
      "font-family", "font-size",    "font-weight",    "text-anchor"};
  for (const char* p : props)
    if (n == p) return true;
  return false;
}

}  // namespace

Style computeStyle(pugi::xml_node el, const Style& parent) {
  Style s = childStyle(parent);
  for (pugi::xml_attribute a : el.attributes()) {
    std::string_view n = a.name();
    if (isStyleProp(n)) applyProp(s, parent, n, a.value(), el);
  }
  // Applied after the attributes so that the style attribute wins over them, as in CSS. Pieces
  // without a colon, such as the blank after a final semicolon, are skipped.
  if (pugi::xml_attribute st = el.attribute("style")) {
    std::string_view all = st.value();
    while (!all.empty()) {
      size_t semi = all.find(';');
      std::string_view decl = all.substr(0, semi);
      all = semi == std::string_view::npos ? std::string_view() : all.substr(semi + 1);
      size_t colon = decl.find(':');
      if (colon == std::string_view::npos) continue;
      std::string_view n = trim(decl.substr(0, colon));
      if (isStyleProp(n)) applyProp(s, parent, n, decl.substr(colon + 1), el);
    }
  }
  return s;
}

}  // namespace oz::svg::detail
