#pragma once
// The SVG importer's small grammars: the values inside attributes (numbers, lengths,
// colours, transforms, path data, view boxes, base64 data), and the failure the importer
// throws when one is wrong.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom.h"
#include "engine/graphics.h"

namespace oz::svg::detail {

// Failures inside the importer are thrown as Fail and turned into an SvgError at the top.
struct Fail {
  pugi::xml_node node;
  std::string message;
};

[[noreturn]] void fail(pugi::xml_node node, std::string message);

inline bool isWs(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
std::string_view trim(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
// Runs of whitespace as one space, none at the ends (text content).
std::string collapseSpaces(const std::string& s);

// Numbers, after the SVG grammar: "1.5e-3", "-.5.5" (two numbers), "1." are all fine.
struct Scanner {
  std::string_view s;
  size_t pos = 0;

  bool end() const { return pos >= s.size(); }
  char peek() const { return pos < s.size() ? s[pos] : '\0'; }
  void skipWs() {
    while (pos < s.size() && isWs(s[pos])) ++pos;
  }
  // Whitespace, at most one comma, whitespace.
  void skipCommaWs() {
    skipWs();
    if (pos < s.size() && s[pos] == ',') {
      ++pos;
      skipWs();
    }
  }
  // 0: no number here, 1: a number, -1: a number out of range.
  int number(double& out);
};

// A whole attribute as one number.
std::optional<double> parseNumber(std::string_view s);

// Percentages in lengths are relative to the viewport along an axis.
enum class Axis { X, Y, Other };

struct Viewport {
  double w = 960, h = 640;
  double of(Axis a) const {
    return a == Axis::X ? w : a == Axis::Y ? h : std::sqrt((w * w + h * h) / 2);
  }
};

struct Length {
  double v = 0;
  bool pct = false;
};

// A number with an optional unit (px, pt, pc, mm, cm, in, em, ex) or a percentage.
std::optional<Length> parseLengthRaw(std::string_view s);

// #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba()/hsl()/hsla(), "transparent" and the SVG
// colour names.
std::optional<Rgba> parseColor(std::string_view s);

// Lists of matrix, translate, scale, rotate (with centre), skewX, skewY.
std::optional<Matrix> parseTransform(std::string_view s);
bool finite(const Matrix& m);

// A view can only hold translation, rotation and scale. `view` gets what it can hold and
// `residual` the rest (a skew), which is applied to the view's content instead, so that
// view * residual == m.
struct Decomposed {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
  Matrix residual;
};
Decomposed decompose(const Matrix& m);

// Path data: every command, implicit repeats, compact numbers and flags. Failures name `el`.
Path parsePathData(std::string_view d, pugi::xml_node el);

std::optional<Rect> parseViewBox(std::string_view s);

// The bytes of base64 text (as in data: URIs): the URL-safe alphabet is read too, padding
// may be left out, and other characters (spaces, line breaks) are skipped.
std::vector<uint8_t> decodeBase64(std::string_view s);

}  // namespace oz::svg::detail
