/*
 * Turns SVG text into trees of views. Parser reads the XML once, carrying a matrix and an
 * inherited Style downwards, and leaves a Document::Impl of Node trees that no longer needs the
 * XML. Building is a separate step: instantiate and fillView make fresh views from those nodes as
 * often as asked, and state content is built later still, from closures that keep the document
 * alive. Elements with a data-class inside defs become named classes, which other elements place
 * by name, through the Library or the document itself. Errors are thrown as Fail while parsing and
 * leave as an SvgError with a null result.
 */
#include "engine/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/library.h"
#include "engine/picture.h"
#include "engine/text.h"

namespace oz::svg {

// Gives, for example, art.svg:12: <rect id="a">: message. A line of 0 means unknown and an empty
// element means none, and both are then left out.
std::string SvgError::toString() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  s += ": ";
  if (!element.empty()) s += element + ": ";
  s += message;
  return s;
}

namespace {
// The instance name of an element: `data-name` where a name repeats within a file (ids
// must stay unique), else its id.
const char* instanceName(const pugi::xml_node& el) {
  // An empty data-name counts as absent. An element with neither attribute yields the empty
  // string, which the callers read as "unnamed".
  if (const char* n = el.attribute("data-name").value(); *n) return n;
  return el.attribute("id").value();
}
}  // namespace

namespace {

// ---------------------------------------------------------------------------------------
// Failures inside the parser are thrown as Fail and turned into an SvgError at the top.

struct Fail {
  // May be a null node, when no element can be blamed; the error then carries no element and no
  // line.
  pugi::xml_node node;
  std::string message;
};

// Does not return, so callers can use a value straight after checking it. The node must belong to
// the document still held by parse, which reads its name and offset when it catches the Fail.
[[noreturn]] void fail(pugi::xml_node node, std::string message) {
  throw Fail{node, std::move(message)};
}

bool isWs(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isWs(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWs(s.back())) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only, independent of the locale. Other bytes must match exactly.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Numbers, after the SVG grammar: "1.5e-3", "-.5.5" (two numbers), "1." are all fine.

struct Scanner {
  // A view, not a copy: the scanned text must outlive the scanner.
  std::string_view s;
  size_t pos = 0;

  bool end() const { return pos >= s.size(); }
  // Gives a zero character at the end, so callers can compare with a symbol without testing the
  // length first.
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
  int number(double& out) {
    // Works on a copy of the position. On 0 or -1 both pos and out stay as they were, so an error
    // can point at the start of the bad number.
    size_t p = pos, n = s.size();
    if (p < n && (s[p] == '+' || s[p] == '-')) ++p;
    size_t intStart = p;
    while (p < n && isDigit(s[p])) ++p;
    bool intDigits = p > intStart;
    bool fracDigits = false;
    if (p < n && s[p] == '.') {
      size_t q = p + 1;
      while (q < n && isDigit(s[q])) ++q;
      fracDigits = q > p + 1;
      // A dot belongs to the number only with a digit on one side. In "-.5.5" the first call stops
      // at the second dot and gives -0.5, and the next call gives 0.5.
      if (intDigits || fracDigits) p = q;
    }
    if (!intDigits && !fracDigits) return 0;
    if (p < n && (s[p] == 'e' || s[p] == 'E')) {
      size_t q = p + 1;
      if (q < n && (s[q] == '+' || s[q] == '-')) ++q;
      size_t e = q;
      while (q < n && isDigit(s[q])) ++q;
      // An e without digits after it is left alone, so "2em" reads as 2 with the unit "em" still
      // to come.
      if (q > e) p = q;
    }
    const char* first = s.data() + pos;
    // std::from_chars accepts a minus sign but not a plus sign.
    if (*first == '+') ++first;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, s.data() + p, v);
    // Numbers too small to represent are reported here as well as those too large.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) return -1;
    if (ec != std::errc() || ptr != s.data() + p) return 0;
    out = v;
    pos = p;
    return 1;
  }
};

// A whole attribute as one number (an optional unit for lengths is allowed by parseLength).
std::optional<double> parseNumber(std::string_view s) {
  Scanner sc{trim(s)};
  double v;
  if (sc.number(v) != 1 || !sc.end()) return std::nullopt;
  return v;
}

// Percentages in lengths are relative to the viewport along an axis.
enum class Axis { X, Y, Other };

// The size percentages refer to. The starting values are the stage's own size, used until parse
// knows the file's viewport.
struct Viewport {
  double w = 960, h = 640;
  double of(Axis a) const {
    // SVG's rule for lengths that follow neither axis, such as a circle's radius: the root mean
    // square of both sides. For 960 x 640 that is about 815.8, so r="10%" gives about 81.6.
    return a == Axis::X ? w : a == Axis::Y ? h : std::sqrt((w * w + h * h) / 2);
  }
};

// A percentage is kept unresolved, since what it is a percentage of depends on the attribute being
// read.
struct Length {
  double v = 0;
  bool pct = false;
};

// Converts absolute units to pixels and leaves percentages marked. The unit must follow the number
// directly, and an unknown one gives nullopt, as does an empty string.
std::optional<Length> parseLengthRaw(std::string_view s) {
  Scanner sc{trim(s)};
  double v;
  if (sc.number(v) != 1) return std::nullopt;
  std::string_view unit = sc.s.substr(sc.pos);
  if (unit.empty() || unit == "px") return Length{v, false};
  if (unit == "%") return Length{v, true};
  // Pixels per unit at 96 to the inch: "12pt" is 12 x 96 / 72 = 16. Here em and ex are fixed
  // sizes, whatever the font size in force.
  static const std::pair<std::string_view, double> units[] = {
      {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
      {"in", 96},        {"em", 16}, {"ex", 8}};
  for (auto& [name, k] : units)
    if (unit == name) return Length{v * k, false};
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Colours.

struct NamedColor {
  const char* name;
  uint32_t rgb;
};

// Colour names in lower case; parseColor compares without regard to case. Grey appears under both
// spellings.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Gives -1 for anything that is not a hex digit, which parseColor uses to refuse the whole colour
// before combining digits.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Arguments of rgb()/hsl(): numbers or percentages, separated by commas, spaces or "/".
bool functionArgs(std::string_view inside, std::vector<Length>& out) {
  Scanner sc{inside};
  sc.skipWs();
  while (!sc.end()) {
    double v;
    if (sc.number(v) != 1) return false;
    bool pct = false;
    if (sc.peek() == '%') {
      pct = true;
      ++sc.pos;
    } else if (sc.s.substr(sc.pos, 3) == "deg") {
      sc.pos += 3;
    }
    out.push_back({v, pct});
    sc.skipWs();
    // The separator is optional, so "255, 0, 0" and "255 0 0 / 50%" both pass. The second gives
    // four arguments, the last marked as a percentage.
    if (sc.peek() == ',' || sc.peek() == '/') {
      ++sc.pos;
      sc.skipWs();
    }
  }
  // Three channels, or three and an alpha. parseColor indexes the list on the strength of this
  // check.
  return out.size() == 3 || out.size() == 4;
}

// One channel of an HSL colour: p is the lowest and q the highest level, and t the hue in turns,
// shifted by a third for red and blue. The caller keeps the hue within 0 to 1, so a single wrap
// either way is enough.
double hueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// Reads hex, rgb(), hsl() and named colours. Unreadable text gives nullopt, and the caller decides
// whether that is an error or leaves the old value standing.
std::optional<Rgba> parseColor(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  if (s[0] == '#') {
    std::string_view h = s.substr(1);
    for (char c : h)
      if (hexDigit(c) < 0) return std::nullopt;
    auto d = [&](size_t i) { return hexDigit(h[i]); };
    if (h.size() == 3 || h.size() == 4) {
      // A short digit stands for itself doubled, and times 17 does that: f gives 255 and 8 gives
      // 136, so "#f80" is 255, 136, 0.
      Rgba c{d(0) * 17 / 255.0, d(1) * 17 / 255.0, d(2) * 17 / 255.0, 1};
      if (h.size() == 4) c.a = d(3) * 17 / 255.0;
      return c;
    }
    if (h.size() == 6 || h.size() == 8) {
      Rgba c{(d(0) * 16 + d(1)) / 255.0, (d(2) * 16 + d(3)) / 255.0, (d(4) * 16 + d(5)) / 255.0, 1};
      if (h.size() == 8) c.a = (d(6) * 16 + d(7)) / 255.0;
      return c;
    }
    return std::nullopt;
  }
  size_t paren = s.find('(');
  if (paren != std::string_view::npos) {
    // Also ensures that the closing bracket exists, so the length taken for the arguments below
    // cannot wrap around.
    if (s.back() != ')') return std::nullopt;
    std::string_view fn = trim(s.substr(0, paren));
    std::vector<Length> a;
    if (!functionArgs(s.substr(paren + 1, s.size() - paren - 2), a)) return std::nullopt;
    double alpha = 1;
    if (a.size() == 4) alpha = std::clamp(a[3].pct ? a[3].v / 100 : a[3].v, 0.0, 1.0);
    if (iequals(fn, "rgb") || iequals(fn, "rgba")) {
      // Plain channel numbers run from 0 to 255 and percentages to 100. Both are clamped, so
      // rgb(300, 0, 0) is plain red.
      auto ch = [](Length l) { return std::clamp(l.pct ? l.v / 100 : l.v / 255, 0.0, 1.0); };
      return Rgba{ch(a[0]), ch(a[1]), ch(a[2]), alpha};
    }
    if (iequals(fn, "hsl") || iequals(fn, "hsla")) {
      double hue = std::fmod(a[0].v, 360.0) / 360.0;
      // fmod keeps the sign, so a hue of -90 arrives as -0.25 and becomes 0.75.
      if (hue < 0) hue += 1;
      double sat = std::clamp(a[1].v / 100, 0.0, 1.0), lig = std::clamp(a[2].v / 100, 0.0, 1.0);
      // For hsl(120, 100%, 50%) q is 1 and p is 0. The hue is a third of a turn, so green lands on
      // q while red and blue come out at p: pure green.
      double q = lig < 0.5 ? lig * (1 + sat) : lig + sat - lig * sat, p = 2 * lig - q;
      return Rgba{hueToRgb(p, q, hue + 1.0 / 3), hueToRgb(p, q, hue), hueToRgb(p, q, hue - 1.0 / 3),
                  alpha};
    }
    return std::nullopt;
  }
  if (iequals(s, "transparent")) return Rgba{0, 0, 0, 0};
  for (const NamedColor& c : kNamedColors)
    if (iequals(s, c.name)) return Rgba::hex(c.rgb);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Transforms: lists of matrix, translate, scale, rotate (with centre), skewX, skewY.

double radians(double deg) {
  return deg * M_PI / 180.0;
}

// Multiplies the listed transforms from left to right, so the rightmost acts on a point first:
// "translate(10) scale(2)" takes x = 1 to 12. An empty list gives the identity, and an unknown
// name or a wrong number of arguments gives nullopt.
std::optional<Matrix> parseTransform(std::string_view s) {
  Matrix m;
  Scanner sc{s};
  sc.skipCommaWs();
  while (!sc.end()) {
    size_t start = sc.pos;
    while (!sc.end() &&
           ((sc.peek() >= 'a' && sc.peek() <= 'z') || (sc.peek() >= 'A' && sc.peek() <= 'Z')))
      ++sc.pos;
    std::string_view name = sc.s.substr(start, sc.pos - start);
    sc.skipWs();
    if (sc.peek() != '(') return std::nullopt;
    ++sc.pos;
    double a[6];
    int n = 0;
    sc.skipWs();
    while (!sc.end() && sc.peek() != ')') {
      // Checked before the write, since a holds six numbers and no transform takes more.
      if (n == 6) return std::nullopt;
      if (sc.number(a[n]) != 1) return std::nullopt;
      ++n;
      sc.skipCommaWs();
    }
    if (sc.peek() != ')') return std::nullopt;
    ++sc.pos;
    Matrix t;
    if (name == "matrix" && n == 6) {
      t = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      // A missing second number means 0 for a translation, but for a scale it repeats the first.
      t = Matrix::translate(a[0], n == 2 ? a[1] : 0);
    } else if (name == "scale" && (n == 1 || n == 2)) {
      t = Matrix::scale(a[0], n == 2 ? a[1] : a[0]);
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      t = Matrix::rotate(radians(a[0]));
      // Moves the centre to the origin, turns, and moves it back.
      if (n == 3) t = Matrix::translate(a[1], a[2]) * t * Matrix::translate(-a[1], -a[2]);
    } else if (name == "skewX" && n == 1) {
      t = {1, 0, std::tan(radians(a[0])), 1, 0, 0};
    } else if (name == "skewY" && n == 1) {
      t = {1, std::tan(radians(a[0])), 0, 1, 0, 0};
    } else {
      return std::nullopt;
    }
    m = m * t;
    sc.skipCommaWs();
  }
  return m;
}

// Products of large but valid numbers can overflow to infinity, so the finished matrix is tested,
// not only its inputs.
bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// A view can only hold translation, rotation and scale. `view` gets what it can hold and
// `residual` the rest (a skew), which is applied to the view's content instead, so that
// view * residual == m.
struct Decomposed {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
  Matrix residual;
};

// Tries to read the matrix as rotation times scale and checks the reading against c and d. When
// none fits, the whole 2 x 2 part becomes the residual and the view keeps just the translation,
// with scale 1 and rotation 0. On success the residual stays the identity.
Decomposed decompose(const Matrix& m) {
  Decomposed d;
  d.x = m.tx;
  d.y = m.ty;
  double det = m.determinant();
  double len = std::hypot(m.a, m.b);
  double scale = std::max({std::abs(m.a), std::abs(m.b), std::abs(m.c), std::abs(m.d), 1e-300});
  // Degenerate matrices are left to the residual, since the scales below divide by len and a
  // flattened x axis has no angle. The determinant is measured against the largest entry, so a
  // small but regular matrix still counts as regular.
  if (len > 1e-12 && std::abs(det) > 1e-12 * scale * scale) {
    // Two readings when the matrix mirrors: flip x or flip y; keep the smaller rotation.
    struct Option {
      double sx, sy, rot;
    };
    Option opts[2];
    int count = 0;
    opts[count++] = {len, det / len, std::atan2(m.b, m.a)};
    // For the mirror (-1, 0, 0, 1) the first option is scale (1, -1) turned by 180 degrees and
    // this one is scale (-1, 1) with no turn. The second wins below.
    if (det < 0) opts[count++] = {-len, det / -len, std::atan2(-m.b, -m.a)};
    const Option* best = nullptr;
    for (int i = 0; i < count; ++i) {
      const Option& o = opts[i];
      double cs = std::cos(o.rot), sn = std::sin(o.rot);
      double c = -o.sy * sn, dd = o.sy * cs;
      // The x axis fits by construction, so only the second column can disagree, and it does when
      // the matrix holds a skew.
      if (std::abs(c - m.c) > 1e-9 * scale || std::abs(dd - m.d) > 1e-9 * scale) continue;
      if (!best || std::abs(o.rot) < std::abs(best->rot) - 1e-12) best = &o;
    }
    if (best) {
      d.scaleX = best->sx;
      d.scaleY = best->sy;
      double deg = best->rot * 180.0 / M_PI;
      // Rounding dust is cleared, so an unrotated element gets a rotation of exactly 0.
      if (std::abs(deg) < 1e-9) deg = 0;
      d.rotation = deg;
      return d;
    }
  }
  d.residual = {m.a, m.b, m.c, m.d, 0, 0};
  return d;
}

// ---------------------------------------------------------------------------------------
// Path data: every command, implicit repeats, compact numbers and flags.

Path parsePathData(std::string_view d, pugi::xml_node el) {
  // Each pass of the loop below handles one segment. A letter sets the command, and numbers
  // without a letter repeat the last one. Coordinates are made absolute before they reach the
  // path, and bad data throws with its character position.
  Path path;
  Scanner sc{d};
  char cmd = 0;
  bool first = true;
  double cx = 0, cy = 0, sx = 0, sy = 0;  // current point, subpath start
  double lcx = 0, lcy = 0;                // last control point
  char lastKind = 0;                      // 'C' after C/S, 'Q' after Q/T
  // Throws through fail, so the helpers below need no return value: once num or flag comes back,
  // its argument has been read.
  auto bad = [&](const char* what) {
    size_t at = std::min(sc.pos, d.size());
    std::string near(d.substr(at, 12));
    fail(el, std::string("bad path data at character ") + std::to_string(at) + ": " + what +
                 (near.empty() ? std::string(" (at the end)") : " near \"" + near + "\""));
  };
  // Makes "M,1 2" an error while "M1,2" is fine: straight after the letter just white space is
  // skipped.
  bool firstArg = false;  // no comma between a command letter and its first number
  auto sep = [&] {
    if (firstArg)
      sc.skipWs();
    else
      sc.skipCommaWs();
    firstArg = false;
  };
  auto num = [&](double& v) {
    sep();
    int r = sc.number(v);
    if (r == 0) bad("expected a number");
    if (r < 0) bad("number out of range");
  };
  // Takes exactly one character, because flags may be written without separators. In "a5 5 0 0110
  // 0" the flags are 0 and 1 and the end point is 10, 0.
  auto flag = [&](bool& f) {
    sep();
    char c = sc.peek();
    if (c != '0' && c != '1') bad("expected a flag (0 or 1)");
    f = c == '1';
    ++sc.pos;
  };
  // Adding the current point to a valid number can still overflow, so the sums are tested after
  // the offset is applied.
  auto check = [&](double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) bad("number out of range");
  };
  sc.skipWs();
  while (true) {
    sc.skipCommaWs();
    if (sc.end()) break;
    char c = sc.peek();
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) {
      if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", c)) bad("unknown command");
      if (first && c != 'M' && c != 'm') bad("path data must start with a moveto (M or m)");
      cmd = c;
      ++sc.pos;
      firstArg = true;
    } else if (cmd == 0) {
      bad("path data must start with a moveto (M or m)");
    } else if (cmd == 'Z' || cmd == 'z') {
      // Closepath reads no numbers, so letting one repeat it would loop here without ever moving
      // on.
      bad("expected a command after closepath");
    }
    first = false;
    bool rel = cmd >= 'a';
    // Relative commands offset all points of the segment from the current point at its start,
    // control points included.
    double ox = rel ? cx : 0, oy = rel ? cy : 0;
    char kind = 0;
    switch (cmd) {
      case 'M':
      case 'm': {
        double x, y;
        num(x), num(y);
        x += ox, y += oy;
        check(x, y);
        path.moveTo(x, y);
        cx = sx = x, cy = sy = y;
        // The new command keeps the case of the moveto: "m1 1 2 0" moves to 1, 1 and then draws a
        // line to 3, 1.
        cmd = rel ? 'l' : 'L';  // further pairs are lines
        break;
      }
      case 'L':
      case 'l': {
        double x, y;
        num(x), num(y);
        x += ox, y += oy;
        check(x, y);
        path.lineTo(x, y);
        cx = x, cy = y;
        break;
      }
      case 'H':
      case 'h': {
        double x;
        num(x);
        x += ox;
        check(x, cy);
        path.lineTo(x, cy);
        cx = x;
        break;
      }
      case 'V':
      case 'v': {
        double y;
        num(y);
        y += oy;
        check(cx, y);
        path.lineTo(cx, y);
        cy = y;
        break;
      }
      case 'C':
      case 'c': {
        double x1, y1, x2, y2, x, y;
        num(x1), num(y1), num(x2), num(y2), num(x), num(y);
        x1 += ox, y1 += oy, x2 += ox, y2 += oy, x += ox, y += oy;
        check(x1, y1), check(x2, y2), check(x, y);
        path.cubicTo(x1, y1, x2, y2, x, y);
        lcx = x2, lcy = y2, cx = x, cy = y;
        kind = 'C';
        break;
      }
      case 'S':
      case 's': {
        double x2, y2, x, y;
        num(x2), num(y2), num(x), num(y);
        x2 += ox, y2 += oy, x += ox, y += oy;
        // The first control point mirrors the previous one through the current point: with the
        // curve ending at (10, 0) and its last control at (8, 4), it is (12, -4). After anything
        // but a cubic it is the current point itself.
        double x1 = lastKind == 'C' ? 2 * cx - lcx : cx, y1 = lastKind == 'C' ? 2 * cy - lcy : cy;
        check(x1, y1), check(x2, y2), check(x, y);
        path.cubicTo(x1, y1, x2, y2, x, y);
        lcx = x2, lcy = y2, cx = x, cy = y;
        kind = 'C';
        break;
      }
      case 'Q':
      case 'q': {
        double x1, y1, x, y;
        num(x1), num(y1), num(x), num(y);
        x1 += ox, y1 += oy, x += ox, y += oy;
        check(x1, y1), check(x, y);
        path.quadTo(x1, y1, x, y);
        lcx = x1, lcy = y1, cx = x, cy = y;
        kind = 'Q';
        break;
      }
      case 'T':
      case 't': {
        double x, y;
        num(x), num(y);
        x += ox, y += oy;
        // Mirrors only after another quadratic. The mirrored point is stored in turn, so a chain
        // of T commands keeps swinging from side to side.
        double x1 = lastKind == 'Q' ? 2 * cx - lcx : cx, y1 = lastKind == 'Q' ? 2 * cy - lcy : cy;
        check(x1, y1), check(x, y);
        path.quadTo(x1, y1, x, y);
        lcx = x1, lcy = y1, cx = x, cy = y;
        kind = 'Q';
        break;
      }
      case 'A':
      case 'a': {
        double rx, ry, rot, x, y;
        bool large, sweep;
        num(rx), num(ry), num(rot), flag(large), flag(sweep), num(x), num(y);
        x += ox, y += oy;
        check(x, y);
        // The sign of a radius is dropped, as SVG asks.
        path.arcTo(std::abs(rx), std::abs(ry), rot, large, sweep, x, y);
        cx = x, cy = y;
        break;
      }
      case 'Z':
      case 'z':
        path.close();
        // A command after closepath starts from the beginning of the closed subpath, so a relative
        // one is measured from there.
        cx = sx, cy = sy;
        break;
    }
    // Commands other than curves leave 0 here, which stops a later S or T from mirroring an old
    // control point.
    lastKind = kind;
  }
  return path;
}

// ---------------------------------------------------------------------------------------
// Styles: presentation attributes, then the `style` attribute, inherited down the tree.

struct PaintSpec {
  // What a fill or stroke asks for, before gradients and the current colour are looked up.
  // resolvePaint turns it into a Paint once the shape's outline is known, since a gradient may be
  // sized by it.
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
  // Unset means that the file said nothing about weight, and the text format's own default stays.
  std::optional<bool> bold;
  Anchor anchor = Anchor::Start;
  // Not inherited: reset for each element.
  double opacity = 1;
  bool displayNone = false;
  Rgba stopColor{0, 0, 0, 1};
  double stopOpacity = 1;
};

// Copies the parent and resets what must not be inherited. A group's opacity would otherwise be
// applied once by the group's view and again by each child.
Style childStyle(const Style& parent) {
  Style s = parent;
  s.opacity = 1;
  s.displayNone = false;
  s.stopColor = {0, 0, 0, 1};
  s.stopOpacity = 1;
  return s;
}

// Takes "0.5" and "50%" alike and clamps to 0..1. Text it cannot read gives the fallback, so a bad
// opacity changes nothing.
double parseOpacity(std::string_view v, double fallback) {
  auto l = parseLengthRaw(v);
  if (!l) return fallback;
  return std::clamp(l->pct ? l->v / 100 : l->v, 0.0, 1.0);
}

// Reads none, currentColor, a colour, or url(#id) with an optional fallback. Whether the id exists
// is not checked here but when the paint is resolved. A bad colour throws and names the property.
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
    if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
      ref = ref.substr(1, ref.size() - 2);
    if (ref.empty() || ref[0] != '#')
      fail(el, "only #id references are supported in " + std::string(prop));
    p.kind = PaintSpec::Url;
    p.url = std::string(ref.substr(1));
    std::string_view rest = trim(v.substr(close + 1));
    if (!rest.empty()) {
      PaintSpec fb = parsePaint(rest, el, prop);
      // A second url() is not followed as a fallback: it counts as none. In "url(#g) red" the
      // fallback is plain red.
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

// Changes one property of s. Bad paints, stroke widths and stop colours throw; other unknown
// values leave the property as it was. `parent` is needed for relative sizes, since s may already
// hold a value set on this element.
void applyProp(Style& s, const Style& parent, std::string_view name, std::string_view value,
               pugi::xml_node el) {
  value = trim(value);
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
    // Just the first family of the list is used. A generic name such as serif becomes the empty
    // string, and textNode then leaves the format's default font.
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
    // Measured against the parent, not against s. With a parent size of 20, font-size 50% as an
    // attribute and again in `style` gives 10, not 5.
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

// Filters attributes before applyProp, so geometry, ids and data- attributes do not go through the
// style code.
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

// Starts from the inherited values, applies the element's attributes in document order and then
// its `style` declarations. Coming last is what makes `style` win over an attribute.
Style computeStyle(pugi::xml_node el, const Style& parent) {
  Style s = childStyle(parent);
  for (pugi::xml_attribute a : el.attributes()) {
    std::string_view n = a.name();
    if (isStyleProp(n)) applyProp(s, parent, n, a.value(), el);
  }
  if (pugi::xml_attribute st = el.attribute("style")) {
    std::string_view all = st.value();
    while (!all.empty()) {
      size_t semi = all.find(';');
      std::string_view decl = all.substr(0, semi);
      all = semi == std::string_view::npos ? std::string_view() : all.substr(semi + 1);
      size_t colon = decl.find(':');
      // A piece without a colon, such as the empty one after a final semicolon, is skipped without
      // an error.
      if (colon == std::string_view::npos) continue;
      std::string_view n = trim(decl.substr(0, colon));
      if (isStyleProp(n)) applyProp(s, parent, n, decl.substr(colon + 1), el);
    }
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// The parsed form the views are built from.

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// The recipe for one view. Nodes are shared as const once parsed, so one node can serve many
// builds and a copied document; the graphics cache is the one member that changes later.
struct Node {
  enum class Kind { Group, Text, Placement, Image } kind = Kind::Group;
  std::string name;
  // Set for named elements and class roots. Unnamed artwork leaves it off, and the stage then
  // passes its hits up to an interactive ancestor.
  bool interactive = false;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  // Group
  std::vector<Shape> shapes;
  // The shapes as one Graphics, made on first build: every view built from this node
  // copies it, so they share its content id (and the renderer their picture).
  mutable std::optional<Graphics> graphics;
  std::vector<NodePtr> children;
  struct State {
    std::string label;
    // The number of permanent children drawn below this state's content, counted when the slot was
    // met in the z-order.
    size_t insertAt = 0;
    std::shared_ptr<const std::vector<NodePtr>> content;
  };
  std::vector<State> states;
  // From data-frames. fillView raises it when there are more states than frames.
  int frames = 1;
  // Text: the anchor point (x, baseline) in the coordinates given by the transform.
  std::string text;
  TextFormat format;
  std::optional<double> boxWidth, boxHeight;
  bool multiline = false;
  int lines = 1;
  double anchorX = 0, baseline = 0;
  // Placement
  std::string className;
  // Image
  RasterPtr picture;
  double imageScale = 1;
};

// Leaves the residual out: a caller whose content can take a skew has to pass it on itself.
void setTransform(Node& n, const Decomposed& d) {
  n.x = d.x, n.y = d.y, n.scaleX = d.scaleX, n.scaleY = d.scaleY, n.rotation = d.rotation;
}

// One entry of a view's z-order while its content is collected.
struct Item {
  // An item is one of three things: a shape, a finished node, or a state slot. The vector's order
  // is the drawing order.
  std::optional<Shape> shape;
  NodePtr node;
  int state = -1;  // a state slot of the enclosing view
};

// Everything is optional so that "not given" differs from a given default. gradient() fills just
// the gaps from the gradient named by href.
struct GradientDef {
  bool radial = false;
  std::optional<Length> x1, y1, x2, y2, cx, cy, r, fx, fy;
  std::optional<bool> userSpace;
  std::optional<Matrix> transform;
  std::optional<Spread> spread;
  std::optional<std::vector<GradientStop>> stops;
};

// Bounds the recursion, so that deep nesting ends in an error and not in an exhausted stack.
constexpr int kMaxDepth = 200;
// Counts elements as they are drawn, not as they are written. Uses of groups that hold further
// uses multiply quickly, and this stops them.
constexpr size_t kMaxItems = 100000;

// Good for one parse call: its maps, stacks and counters are filled as it goes. The XML handles it
// keeps point into a document local to parse and mean nothing afterwards.
class Parser {
 public:
  // The text is not copied, so it must stay alive until parse returns.
  Parser(std::string file, std::string_view text) : file_(std::move(file)), text_(text) {}

  std::shared_ptr<Document::Impl> parse(SvgError* err);

 private:
  // Structure
  void indexIds(pugi::xml_node root);
  void findDefinitions(pugi::xml_node el, bool inDefs);
  NodePtr buildContainer(pugi::xml_node el, const Matrix& contentCarry, const Style& style,
                         bool isRoot);
  void collectContent(pugi::xml_node el, const Matrix& carry, const Style& style,
                      std::vector<Item>& items, std::vector<Node::State>* states);
  // `asCopy`: the element is drawn as the root of a class or of a <use>: its own id and
  // data-class do not apply (they named what is being copied).
  void collect(pugi::xml_node el, const Matrix& carry, const Style& parent, std::vector<Item>& out,
               bool asCopy = false);
  void collectUse(pugi::xml_node el, const Matrix& carry, const Style& parent,
                  std::vector<Item>& out);
  NodePtr groupNode(pugi::xml_node el, std::string name, const Matrix& m, const Style& style);
  NodePtr placementNode(pugi::xml_node el, std::string className, const Matrix& m,
                        const Style& style);
  NodePtr textNode(pugi::xml_node el, std::string name, const Matrix& m, const Style& style);
  NodePtr imageNode(pugi::xml_node el, std::string name, const Matrix& m, const Style& style);
  std::optional<Shape> shape(pugi::xml_node el, const Style& style);
  static void finish(Node& n, std::vector<Item>& items, std::vector<Node::State>* states);
  static std::vector<NodePtr> wrapRuns(std::vector<Item>& items);
  static bool needsView(pugi::xml_node el, std::string_view id, const Style& style);
  void count();

  // Attributes
  Matrix ownTransform(pugi::xml_node el);
  double length(pugi::xml_node el, const char* attr, Axis axis, double fallback = 0);

  // Paint
  const GradientDef& gradient(const std::string& id, pugi::xml_node user);
  GradientDef readGradient(pugi::xml_node g);
  Paint resolvePaint(const PaintSpec& ref, double opacity, const Style& style, const Path& path,
                     pugi::xml_node el);
  Paint gradientPaint(const GradientDef& g, double opacity, const Path& path);

  std::string describe(pugi::xml_node el) const;
  int lineOf(ptrdiff_t offset) const;

  std::string file_;
  std::string_view text_;
  // parse sets this before anything is measured, since percentages in gradients and shapes read
  // it.
  Viewport viewport_;
  std::unordered_map<std::string, pugi::xml_node> byId_;
  // Finished gradients, with their href already merged in. A std::map keeps references valid while
  // others are added, which gradient() relies on by returning one.
  std::map<std::string, GradientDef> gradients_;
  // Gradients being worked out right now. Meeting one of them again means a loop of hrefs.
  std::set<std::string> resolving_;
  std::vector<pugi::xml_node> defNodes_;
  // Class names known in this file, needed before the first placement is read because a class may
  // be placed above its definition.
  std::set<std::string> defNames_;
  // Targets of the uses being expanded at the moment, innermost last.
  std::vector<pugi::xml_node> useStack_;
  int depth_ = 0;
  size_t items_ = 0;
};

// Counts a level of nesting for as long as it lives, so early returns in the recursive methods
// need no bookkeeping.
struct DepthGuard {
  int& d;
  explicit DepthGuard(int& depth, pugi::xml_node el) : d(depth) {
    if (++d > kMaxDepth) fail(el, "elements nested too deeply");
  }
  ~DepthGuard() { --d; }
};

void Parser::count() {
  if (++items_ > kMaxItems) throw Fail{{}, "too many elements"};
}

std::string Parser::describe(pugi::xml_node el) const {
  if (!el) return {};
  std::string s = "<" + std::string(el.name());
  if (const char* id = el.attribute("id").value(); *id) s += " id=\"" + std::string(id) + "\"";
  return s + ">";
}

int Parser::lineOf(ptrdiff_t offset) const {
  if (offset < 0) return 0;
  size_t end = std::min(static_cast<size_t>(offset), text_.size());
  return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + end, '\n'));
}

// The identity when there is no transform attribute. Text that cannot be read is an error, not a
// silent identity, because the art would land in the wrong place.
Matrix Parser::ownTransform(pugi::xml_node el) {
  pugi::xml_attribute a = el.attribute("transform");
  if (!a) return {};
  auto m = parseTransform(a.value());
  if (!m) fail(el, "bad transform \"" + std::string(a.value()) + "\"");
  if (!finite(*m)) fail(el, "transform out of range");
  return *m;
}

// Missing, empty and "auto" give the fallback, while unreadable text throws. Percentages are
// resolved here, so the result is in user units.
double Parser::length(pugi::xml_node el, const char* attr, Axis axis, double fallback) {
  pugi::xml_attribute a = el.attribute(attr);
  if (!a) return fallback;
  std::string_view v = trim(a.value());
  if (v.empty() || v == "auto") return fallback;
  auto l = parseLengthRaw(v);
  if (!l) fail(el, "bad number in " + std::string(attr) + ": \"" + std::string(v) + "\"");
  return l->pct ? l->v / 100 * viewport_.of(axis) : l->v;
}

// ---- Gradients ----

GradientDef Parser::readGradient(pugi::xml_node g) {
  // Reads just what this element says itself, without following href. Coordinates of the other
  // gradient type are not looked at.
  GradientDef d;
  d.radial = std::string_view(g.name()) == "radialGradient";
  auto len = [&](const char* attr, std::optional<Length>& out) {
    pugi::xml_attribute a = g.attribute(attr);
    if (!a) return;
    auto l = parseLengthRaw(a.value());
    if (!l) fail(g, "bad number in " + std::string(attr) + ": \"" + a.value() + "\"");
    out = *l;
  };
  if (d.radial) {
    len("cx", d.cx), len("cy", d.cy), len("r", d.r), len("fx", d.fx), len("fy", d.fy);
  } else {
    len("x1", d.x1), len("y1", d.y1), len("x2", d.x2), len("y2", d.y2);
  }
  if (pugi::xml_attribute u = g.attribute("gradientUnits")) {
    std::string_view v = trim(u.value());
    if (v == "userSpaceOnUse")
      d.userSpace = true;
    else if (v == "objectBoundingBox")
      d.userSpace = false;
  }
  if (pugi::xml_attribute t = g.attribute("gradientTransform")) {
    auto m = parseTransform(t.value());
    if (!m || !finite(*m)) fail(g, "bad gradientTransform \"" + std::string(t.value()) + "\"");
    d.transform = *m;
  }
  if (pugi::xml_attribute sp = g.attribute("spreadMethod")) {
    std::string_view v = trim(sp.value());
    if (v == "pad") d.spread = Spread::Pad;
    if (v == "reflect") d.spread = Spread::Reflect;
    if (v == "repeat") d.spread = Spread::Repeat;
  }
  std::vector<GradientStop> stops;
  double last = 0;
  for (pugi::xml_node s : g.children("stop")) {
    Style st = computeStyle(s, Style{});
    double off = 0;
    if (pugi::xml_attribute o = s.attribute("offset")) {
      auto l = parseLengthRaw(o.value());
      if (!l) fail(s, "bad stop offset \"" + std::string(o.value()) + "\"");
      off = l->pct ? l->v / 100 : l->v;
    }
    off = std::clamp(off, 0.0, 1.0);
    // Offsets of 0.5 and then 0.2 become 0.5 and 0.5, a hard edge. The paint can then rely on
    // rising offsets.
    off = std::max(off, last);  // offsets never go back
    last = off;
    Rgba c = st.stopColor;
    c.a *= st.stopOpacity;
    stops.push_back({off, c});
  }
  // Left unset without stops of its own: a gradient commonly borrows its colours from another one
  // and changes just the geometry.
  if (!stops.empty()) d.stops = std::move(stops);
  return d;
}

// Resolves a gradient once and remembers it. The base is resolved first by recursion, so its own
// hrefs are already merged when values are taken from it. An unknown id throws and blames `user`,
// the element that asked.
const GradientDef& Parser::gradient(const std::string& id, pugi::xml_node user) {
  if (auto it = gradients_.find(id); it != gradients_.end()) return it->second;
  auto el = byId_.find(id);
  if (el == byId_.end()) fail(user, "unknown gradient #" + id);
  pugi::xml_node g = el->second;
  if (resolving_.count(id)) fail(g, "gradient href loop");
  resolving_.insert(id);
  GradientDef d = readGradient(g);
  const char* href = g.attribute("href").value();
  if (!*href) href = g.attribute("xlink:href").value();
  if (*href == '#') {
    std::string base = href + 1;
    auto b = byId_.find(base);
    std::string_view bname = b == byId_.end() ? "" : b->second.name();
    // An href to something missing or to another kind of element is ignored, and the gradient
    // stands on its own values.
    if (bname == "linearGradient" || bname == "radialGradient") {
      const GradientDef& p = gradient(base, g);
      // Coordinates pass between gradients of the same type only. Units, transform, spread and
      // stops pass between both types.
      if (p.radial == d.radial) {
        auto inherit = [](std::optional<Length>& mine, const std::optional<Length>& theirs) {
          if (!mine) mine = theirs;
        };
        inherit(d.x1, p.x1), inherit(d.y1, p.y1), inherit(d.x2, p.x2), inherit(d.y2, p.y2);
        inherit(d.cx, p.cx), inherit(d.cy, p.cy), inherit(d.r, p.r);
        inherit(d.fx, p.fx), inherit(d.fy, p.fy);
      }
      if (!d.userSpace) d.userSpace = p.userSpace;
      if (!d.transform) d.transform = p.transform;
      if (!d.spread) d.spread = p.spread;
      if (!d.stops) d.stops = p.stops;
    }
  }
  resolving_.erase(id);
  return gradients_.emplace(id, std::move(d)).first->second;
}

// Fits a resolved gradient to one shape. Without stops nothing is painted, and a single stop is a
// flat colour. In bounding-box units, the default, the outline's extents place the gradient, so
// the same definition gives different paints for different shapes.
Paint Parser::gradientPaint(const GradientDef& g, double opacity, const Path& path) {
  const std::vector<GradientStop>* stops = g.stops ? &*g.stops : nullptr;
  if (!stops || stops->empty()) return Paint::none();
  if (stops->size() == 1) {
    Rgba c = (*stops)[0].color;
    c.a *= opacity;
    return Paint::solid(c);
  }
  bool user = g.userSpace.value_or(false);
  Matrix units;
  if (!user) {
    Rect b = pathExtents(path);
    // A box with no area, such as that of a straight line, cannot carry a gradient measured by it,
    // so nothing is painted.
    if (b.width <= 0 || b.height <= 0) return Paint::none();
    units = Matrix::translate(b.x, b.y) * Matrix::scale(b.width, b.height);
  }
  auto val = [&](const std::optional<Length>& l, double defFraction, Axis axis) {
    // Defaults are written as percentages so that they mean the right thing in both unit systems:
    // an x2 of 100% is the viewport's width in user space and 1 within the box.
    Length v = l.value_or(Length{defFraction * 100, true});
    if (!v.pct) return v.v;
    return user ? v.v / 100 * viewport_.of(axis) : v.v / 100;
  };
  Paint p;
  if (g.radial) {
    p.kind = PaintKind::Radial;
    p.cx = val(g.cx, 0.5, Axis::X);
    p.cy = val(g.cy, 0.5, Axis::Y);
    p.r = val(g.r, 0.5, Axis::Other);
    // The focus falls back to the centre actually in use, not to 50%.
    p.fx = g.fx ? val(g.fx, 0.5, Axis::X) : p.cx;
    p.fy = g.fy ? val(g.fy, 0.5, Axis::Y) : p.cy;
    // A radius of zero leaves all of the shape outside the circle, so it takes the last stop's
    // colour.
    if (p.r <= 0) {
      Rgba c = stops->back().color;
      c.a *= opacity;
      return Paint::solid(c);
    }
  } else {
    p.kind = PaintKind::Linear;
    p.x1 = val(g.x1, 0, Axis::X);
    p.y1 = val(g.y1, 0, Axis::Y);
    p.x2 = val(g.x2, 1, Axis::X);
    p.y2 = val(g.y2, 0, Axis::Y);
  }
  p.spread = g.spread.value_or(Spread::Pad);
  p.stops = *stops;
  for (GradientStop& s : p.stops) s.color.a *= opacity;
  // The gradient's own transform acts first, within its units, and the box mapping after it. For a
  // box at x = 10 that is 200 wide, the default x1 = 0 and x2 = 1 land on 10 and 210.
  p.gradientMatrix = units * g.transform.value_or(Matrix{});
  return p;
}

// Turns the request into a paint for this outline. `opacity` is fill-opacity or stroke-opacity and
// is multiplied into the colour's own alpha; the element's opacity is handled elsewhere.
Paint Parser::resolvePaint(const PaintSpec& ref, double opacity, const Style& style,
                           const Path& path, pugi::xml_node el) {
  auto solid = [&](Rgba c) {
    c.a *= opacity;
    return Paint::solid(c);
  };
  switch (ref.kind) {
    case PaintSpec::None:
      return Paint::none();
    case PaintSpec::Color:
      return solid(ref.color);
    case PaintSpec::Current:
      return solid(style.color);
    case PaintSpec::Url: {
      auto it = byId_.find(ref.url);
      std::string_view kind = it == byId_.end() ? "" : it->second.name();
      if (kind != "linearGradient" && kind != "radialGradient") {
        // A missing or unsupported paint server: the fallback colour, else nothing.
        if (ref.fallbackKind == PaintSpec::Color) return solid(ref.fallback);
        if (ref.fallbackKind == PaintSpec::Current) return solid(style.color);
        return Paint::none();
      }
      return gradientPaint(gradient(ref.url, el), opacity, path);
    }
  }
  return Paint::none();
}

// ---- Shapes ----

constexpr double kAuto = -1e300;  // a radius left out: it follows the other one

// Builds the outline of a shape element in its own coordinates; the caller sets transform and
// opacity. Nothing comes back for sizes of zero or less, for empty paths and for hidden shapes,
// which is not an error.
std::optional<Shape> Parser::shape(pugi::xml_node el, const Style& style) {
  std::string_view tag = el.name();
  Path path;
  if (tag == "path") {
    path = parsePathData(el.attribute("d").value(), el);
  } else if (tag == "rect") {
    double x = length(el, "x", Axis::X), y = length(el, "y", Axis::Y);
    double w = length(el, "width", Axis::X), h = length(el, "height", Axis::Y);
    double rx = length(el, "rx", Axis::X, kAuto), ry = length(el, "ry", Axis::Y, kAuto);
    // One radius given serves for both, so rx="4" alone gives 4 by 4 corners, and none given means
    // square ones. A radius of zero or less also ends in the plain rectangle.
    if (rx == kAuto) rx = ry == kAuto ? 0 : ry;
    if (ry == kAuto) ry = rx;
    if (w <= 0 || h <= 0) return std::nullopt;
    if (rx > 0 && ry > 0)
      path.roundRect(x, y, w, h, rx, ry);
    else
      path.rect(x, y, w, h);
  } else if (tag == "circle") {
    double r = length(el, "r", Axis::Other);
    if (r <= 0) return std::nullopt;
    path.circle(length(el, "cx", Axis::X), length(el, "cy", Axis::Y), r);
  } else if (tag == "ellipse") {
    double rx = length(el, "rx", Axis::X, kAuto), ry = length(el, "ry", Axis::Y, kAuto);
    // With neither radius given both keep the large negative marker, and the size test below drops
    // the ellipse.
    if (rx == kAuto) rx = ry;
    if (ry == kAuto) ry = rx;
    if (rx <= 0 || ry <= 0) return std::nullopt;
    path.ellipse(length(el, "cx", Axis::X), length(el, "cy", Axis::Y), rx, ry);
  } else if (tag == "line") {
    path.moveTo(length(el, "x1", Axis::X), length(el, "y1", Axis::Y));
    path.lineTo(length(el, "x2", Axis::X), length(el, "y2", Axis::Y));
  } else {  // polyline, polygon
    Scanner sc{el.attribute("points").value()};
    std::vector<double> v;
    sc.skipCommaWs();
    while (!sc.end()) {
      double n;
      int r = sc.number(n);
      if (r != 1) fail(el, "bad number in points at character " + std::to_string(sc.pos));
      v.push_back(n);
      sc.skipCommaWs();
    }
    // Checked before pairing, since the loop below would silently leave out the odd coordinate.
    if (v.size() % 2) fail(el, "odd number of coordinates in points");
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      if (i == 0)
        path.moveTo(v[i], v[i + 1]);
      else
        path.lineTo(v[i], v[i + 1]);
    }
    if (tag == "polygon" && !path.empty()) path.close();
  }
  // Visibility is tested after the data has been read, so a mistake in a hidden shape is still
  // reported.
  if (path.empty() || !style.visible) return std::nullopt;
  // Sums such as centre plus radius can overflow even when both numbers were fine, so the finished
  // commands are checked as well.
  for (const PathCmd& c : path.commands()) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.x1) ||
        !std::isfinite(c.y1) || !std::isfinite(c.x2) || !std::isfinite(c.y2))
      fail(el, "number out of range");
  }
  Shape s;
  s.fillRule = style.fillRule;
  s.fill = resolvePaint(style.fill, style.fillOpacity, style, path, el);
  if (style.strokeWidth > 0) {
    s.stroke.paint = resolvePaint(style.stroke, style.strokeOpacity, style, path, el);
    s.stroke.width = style.strokeWidth;
  }
  s.stroke.cap = style.cap;
  s.stroke.join = style.join;
  s.stroke.miterLimit = style.miterLimit;
  s.path = std::move(path);
  return s;
}

// ---- Structure ----

bool isShapeTag(std::string_view t) {
  return t == "path" || t == "rect" || t == "circle" || t == "ellipse" || t == "line" ||
         t == "polyline" || t == "polygon";
}

bool isGroupTag(std::string_view t) {
  return t == "g" || t == "a" || t == "switch" || t == "svg" || t == "symbol";
}

// Unset without the attribute. A given value must be a whole number from 1 to 100000 with nothing
// after it, so "3.5" is an error.
std::optional<int> framesOf(pugi::xml_node el) {
  pugi::xml_attribute a = el.attribute("data-frames");
  if (!a) return std::nullopt;
  int n = 0;
  std::string_view v = trim(a.value());
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n < 1 || n > 100000)
    fail(el, "bad data-frames \"" + std::string(a.value()) + "\"");
  return n;
}

bool hasStateChildren(pugi::xml_node el) {
  for (pugi::xml_node c : el.children())
    if (c.type() == pugi::node_element && c.attribute("data-state")) return true;
  return false;
}

// Decides whether a group becomes a view or is melted into its parent. A name needs a view to be
// found by, and frames and states need one to live in. Opacity needs one because childStyle resets
// it: a melted group would lose it.
bool Parser::needsView(pugi::xml_node el, std::string_view id, const Style& style) {
  return !id.empty() || style.opacity < 1 || el.attribute("data-frames") || hasStateChildren(el);
}

// Sorts items into a view that draws its own shapes below its children. Shapes before the first
// child go to the view itself, and later ones get unnamed wrapper children to keep the order.
// Shape A, view B, shapes C and D, view E become the shape A and the children B, {C, D}, E. The
// items are moved from.
void Parser::finish(Node& n, std::vector<Item>& items, std::vector<Node::State>* states) {
  std::shared_ptr<Node> run;  // the wrapper taking shapes after a child view
  bool afterChild = false;
  for (Item& it : items) {
    if (it.shape) {
      if (!afterChild) {
        n.shapes.push_back(std::move(*it.shape));
        continue;
      }
      if (!run) {
        run = std::make_shared<Node>();
        n.children.push_back(run);
      }
      run->shapes.push_back(std::move(*it.shape));
      continue;
    }
    afterChild = true;
    // Ends the current run, so that later shapes land in a new wrapper above this child. A state
    // slot ends it too, since its content must show between the two runs.
    run.reset();
    if (it.node) {
      n.children.push_back(it.node);
    } else if (states && it.state >= 0) {
      (*states)[it.state].insertAt = n.children.size();
    }
  }
  if (states) n.states = std::move(*states);
}

// The same grouping for a state's content, which is a bare list without a view to hold shapes, so
// leading shapes need a wrapper as well. For shape, view, shape it returns three nodes.
std::vector<NodePtr> Parser::wrapRuns(std::vector<Item>& items) {
  std::vector<NodePtr> out;
  std::shared_ptr<Node> run;
  for (Item& it : items) {
    if (it.shape) {
      if (!run) {
        run = std::make_shared<Node>();
        out.push_back(run);
      }
      run->shapes.push_back(std::move(*it.shape));
    } else if (it.node) {
      out.push_back(it.node);
      run.reset();
    }
  }
  return out;
}

// The children of a view's element: state groups become state slots, the rest items.
void Parser::collectContent(pugi::xml_node el, const Matrix& carry, const Style& style,
                            std::vector<Item>& items, std::vector<Node::State>* states) {
  for (pugi::xml_node c : el.children()) {
    if (c.type() != pugi::node_element) continue;
    pugi::xml_attribute st = c.attribute("data-state");
    // With `states` null the caller has no slots to offer, and a data-state element is collected
    // like any other.
    if (!st || !states) {
      collect(c, carry, style, items);
      continue;
    }
    DepthGuard guard(depth_, c);
    count();
    std::string label = std::string(trim(st.value()));
    if (label.empty()) fail(c, "empty data-state label");
    for (const Node::State& s : *states)
      if (s.label == label) fail(c, "state \"" + label + "\" given twice");
    // A state group shows whatever its editor's visibility: states are chosen by code.
    Style ss = computeStyle(c, style);
    ss.displayNone = false;
    ss.visible = true;
    Matrix m = carry * ownTransform(c);
    std::vector<NodePtr> content;
    // A state group that needs a view is one node holding everything. Otherwise its parts go into
    // the state as separate nodes, with its transform folded into them.
    if (needsView(c, instanceName(c), ss)) {
      content.push_back(groupNode(c, instanceName(c), m, ss));
    } else {
      std::vector<Item> inner;
      collectContent(c, m, ss, inner, nullptr);
      content = wrapRuns(inner);
    }
    Node::State s;
    s.label = std::move(label);
    s.content = std::make_shared<const std::vector<NodePtr>>(std::move(content));
    states->push_back(std::move(s));
    // Marks the place in the z-order. finish turns it into an index among the children once their
    // number is known.
    items.push_back(Item{std::nullopt, nullptr, static_cast<int>(states->size()) - 1});
  }
}

// Makes the node for a document or class root. Such a node gets no transform of its own:
// `contentCarry` moves the content instead, which leaves the view's position free for whoever
// places it.
NodePtr Parser::buildContainer(pugi::xml_node el, const Matrix& contentCarry, const Style& style,
                               bool isRoot) {
  auto n = std::make_shared<Node>();
  n->interactive = true;
  if (isRoot) n->name = instanceName(el);
  n->alpha = style.opacity;
  if (auto f = framesOf(el)) n->frames = *f;
  Style inner = style;
  std::vector<Item> items;
  std::vector<Node::State> states;
  collectContent(el, contentCarry, inner, items, &states);
  finish(*n, items, &states);
  return n;
}

// A group as a view of its own. The matrix goes to the view as far as it fits, and the residual is
// handed down as the content's starting matrix, so a skewed group still looks right.
NodePtr Parser::groupNode(pugi::xml_node el, std::string name, const Matrix& m,
                          const Style& style) {
  auto n = std::make_shared<Node>();
  n->name = std::move(name);
  n->interactive = !n->name.empty();
  Decomposed d = decompose(m);
  setTransform(*n, d);
  n->alpha = style.opacity;
  // A hidden group is still built, so that code can show it later by name.
  n->visible = !style.displayNone && style.visible;
  if (auto f = framesOf(el)) n->frames = *f;
  Style inner = style;
  // Left hidden, the inherited flag would drop the shapes themselves, and showing the view later
  // would reveal nothing.
  inner.visible = true;  // the view itself carries the hiding
  std::vector<Item> items;
  std::vector<Node::State> states;
  collectContent(el, d.residual, inner, items, &states);
  finish(*n, items, &states);
  return n;
}

NodePtr Parser::placementNode(pugi::xml_node el, std::string className, const Matrix& m,
                              const Style& style) {
  // Checked while parsing, so a misspelt class is reported with its line. Classes from other files
  // have to be in the Library before this file is read.
  if (!Library::instance().has(className) && !defNames_.count(className))
    fail(el, "unknown data-class \"" + className + "\"");
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Placement;
  n->className = std::move(className);
  n->name = instanceName(el);
  setTransform(*n, decompose(m));  // a skew cannot reach inside a class: it is dropped
  n->alpha = style.opacity;
  n->visible = !style.displayNone && style.visible;
  return n;
}

// Runs of white space become one space, and those at either end vanish: a space is written just
// before the next visible character and not at the start.
std::string collapseSpaces(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (isWs(c)) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Makes one text node with a single look. Position and style come from the text element, refined
// by its first tspan, and placement from the baseline is left to instantiate, where the text can
// be measured.
NodePtr Parser::textNode(pugi::xml_node el, std::string name, const Matrix& m, const Style& style) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Text;
  n->name = std::move(name);
  n->interactive = !n->name.empty();
  setTransform(*n, decompose(m));
  n->alpha = style.opacity;
  n->visible = !style.displayNone && style.visible;

  // Takes the first number of what may be a list with one position per character, so "10 20 30"
  // gives 10.
  auto firstOf = [&](pugi::xml_node e, const char* attr, Axis axis) -> std::optional<double> {
    pugi::xml_attribute a = e.attribute(attr);
    if (!a) return std::nullopt;
    Scanner sc{a.value()};
    sc.skipWs();
    double v;
    if (sc.number(v) != 1) fail(e, "bad number in " + std::string(attr));
    if (sc.peek() == '%') v = v / 100 * viewport_.of(axis);
    return v;
  };
  // Lines: the text's own characters, and tspans; a positioned tspan starts a new line.
  std::vector<std::string> lines(1);
  Style look = style;
  pugi::xml_node firstSpan;
  for (pugi::xml_node c : el.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      lines.back() += c.value();
    } else if (c.type() == pugi::node_element && std::string_view(c.name()) == "tspan") {
      bool positioned = c.attribute("x") || c.attribute("y") || c.attribute("dy");
      // The first tspan continues the current line and sets the look for the whole text. Later
      // ones add characters, on a new line when they carry a position.
      if (!firstSpan) {
        firstSpan = c;
        look = computeStyle(c, style);
      } else if (positioned) {
        lines.emplace_back();
      }
      for (pugi::xml_node t : c.children())
        if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata)
          lines.back() += t.value();
    }
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    // Collapsed line by line, so that the line breaks added here survive.
    text += collapseSpaces(lines[i]);
  }
  n->text = std::move(text);
  n->lines = static_cast<int>(lines.size());

  auto x = firstOf(el, "x", Axis::X), y = firstOf(el, "y", Axis::Y);
  if (firstSpan) {
    if (!x) x = firstOf(firstSpan, "x", Axis::X);
    if (!y) y = firstOf(firstSpan, "y", Axis::Y);
  }
  n->anchorX = x.value_or(0);
  n->baseline = y.value_or(0);

  TextFormat f;
  if (!look.fontFamily.empty()) f.font = look.fontFamily;
  f.size = look.fontSize > 0 ? look.fontSize : 16;
  if (look.bold) f.bold = *look.bold;
  // Starts out transparent, so a fill of none gives invisible glyphs and not black ones.
  Rgba color{0, 0, 0, 0};
  if (look.fill.kind == PaintSpec::Color) color = look.fill.color;
  if (look.fill.kind == PaintSpec::Current) color = look.color;
  if (look.fill.kind == PaintSpec::Url) {
    // A text fill is a single colour, so a gradient is reduced to its first stop. The unit square
    // stands in for an outline, because a box without area would resolve to no paint at all.
    Path probe;
    probe.rect(0, 0, 1, 1);
    Paint p = resolvePaint(look.fill, 1, look, probe, el);
    if (p.kind == PaintKind::Solid)
      color = p.color;
    else if (!p.stops.empty())
      color = p.stops.front().color;
  }
  // resolvePaint was given an opacity of 1 above, so fill-opacity is applied here once for all
  // kinds of fill.
  color.a *= look.fillOpacity;
  f.color = color;
  f.align = look.anchor == Anchor::Middle ? TextAlign::Center
            : look.anchor == Anchor::End  ? TextAlign::Right
                                          : TextAlign::Left;
  if (look.stroke.kind != PaintSpec::None && look.strokeWidth > 0) {
    // Only the outer half of an SVG text stroke shows beside the glyphs.
    f.outlineWidth = look.strokeWidth / 2;
    if (look.stroke.kind == PaintSpec::Color) f.outlineColor = look.stroke.color;
    if (look.stroke.kind == PaintSpec::Current) f.outlineColor = look.color;
    f.outlineColor.a *= look.strokeOpacity;
  }
  n->format = f;
  if (el.attribute("data-width")) n->boxWidth = length(el, "data-width", Axis::X);
  if (el.attribute("data-height")) n->boxHeight = length(el, "data-height", Axis::Y);
  std::string_view ml = el.attribute("data-multiline").value();
  n->multiline = ml == "true" || ml == "1" || ml == "yes" || n->lines > 1;
  return n;
}

// Gathers six bits per character and emits a byte whenever eight are there. The values 19 and 22
// make 1238 in twelve bits; shifted right by 4 that gives the byte 77, and four bits wait for the
// next character. Leftover bits at the end are dropped. The - and _ of the URL alphabet are
// accepted too.
std::vector<uint8_t> decodeBase64(std::string_view s) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+' || c == '-')
      v = 62;
    else if (c == '/' || c == '_')
      v = 63;
    else
      continue;  // padding, whitespace
    // Old bits run off the top of the unsigned value, which is harmless: at most the lowest twelve
    // are still wanted.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
    }
  }
  return out;
}

// Loads the picture while parsing, from a data: URL or a file, so a missing image fails the import
// and not the later build. The fit into the box becomes part of the node's scale and position.
NodePtr Parser::imageNode(pugi::xml_node el, std::string name, const Matrix& m,
                          const Style& style) {
  std::string_view href = el.attribute("href").value();
  if (href.empty()) href = el.attribute("xlink:href").value();
  href = trim(href);
  RasterPtr pic;
  std::string why;
  if (href.substr(0, 5) == "data:") {
    size_t comma = href.find(',');
    if (comma == std::string_view::npos ||
        href.substr(0, comma).find(";base64") == std::string_view::npos)
      fail(el, "only base64 data: images are supported");
    pic = decodeImage(decodeBase64(href.substr(comma + 1)), &why);
  } else {
    // Relative to the SVG file, and never outside its folder.
    std::filesystem::path rel(href);
    bool safe = !href.empty() && rel.is_relative() && href.find(':') == std::string_view::npos;
    // Refuses a ".." anywhere in the path, even in "a/../b.png", which would end up inside the
    // folder again.
    for (const auto& part : rel) safe &= part != "..";
    if (!safe) fail(el, "image href must be a relative path inside the art folder");
    // For text parsed from a string this folder comes from the name given for errors, so that name
    // decides where relative images are looked for.
    std::filesystem::path base = std::filesystem::path(file_).parent_path();
    pic = loadImageFile((base / rel).string(), &why);
  }
  if (!pic) fail(el, "cannot read image: " + why);
  double x = length(el, "x", Axis::X), y = length(el, "y", Axis::Y);
  // Without width or height the picture's own size in pixels is used.
  double w = length(el, "width", Axis::X, pic->width());
  double h = length(el, "height", Axis::Y, pic->height());
  // preserveAspectRatio's default: fit inside the box, centred.
  double k = std::min(w / std::max(1, pic->width()), h / std::max(1, pic->height()));
  // A 200 x 100 picture in a 100 x 100 box gets k = 0.5 and is 50 high, so it moves down by 25.
  double ox = x + (w - k * pic->width()) / 2, oy = y + (h - k * pic->height()) / 2;
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Image;
  n->name = std::move(name);
  n->interactive = !n->name.empty();
  setTransform(*n, decompose(m * Matrix::translate(ox, oy) * Matrix::scale(k, k)));
  n->alpha = style.opacity;
  n->visible = !style.displayNone && style.visible;
  n->picture = std::move(pic);
  return n;
}

// Draws another element here. A target with a data-class becomes a placement of that class, named
// after the use; another target is collected again with this element's matrix and style. The
// target is drawn as a copy, so its own name does not appear twice.
void Parser::collectUse(pugi::xml_node el, const Matrix& carry, const Style& parent,
                        std::vector<Item>& out) {
  std::string_view href = el.attribute("href").value();
  if (href.empty()) href = el.attribute("xlink:href").value();
  href = trim(href);
  if (href.size() < 2 || href[0] != '#') fail(el, "use needs an href=\"#id\"");
  auto it = byId_.find(std::string(href.substr(1)));
  if (it == byId_.end()) fail(el, "use refers to unknown " + std::string(href));
  pugi::xml_node target = it->second;
  // Catches loops through several uses, while the ancestor test below catches a use inside the
  // very group it refers to. Without them the expansion would end only at the depth or element
  // limit.
  for (pugi::xml_node u : useStack_)
    if (u == target) fail(el, "use refers to itself");
  for (pugi::xml_node a = el.parent(); a; a = a.parent())
    if (a == target) fail(el, "use refers to its own ancestor");
  Style style = computeStyle(el, parent);
  if (style.displayNone && !*instanceName(el)) return;
  Matrix m = carry * ownTransform(el) *
             Matrix::translate(length(el, "x", Axis::X), length(el, "y", Axis::Y));
  if (const char* cls = target.attribute("data-class").value(); *cls) {
    // A definition's transform is inside its class; a placement's is where it stands.
    bool definition = std::find(defNodes_.begin(), defNodes_.end(), target) != defNodes_.end();
    // Adding a definition's transform here would apply it twice, because the class content already
    // includes it.
    if (!definition) m = m * ownTransform(target);
    out.push_back({std::nullopt, placementNode(el, cls, m, style), -1});
    return;
  }
  useStack_.push_back(target);
  if (needsView(el, instanceName(el), style)) {
    auto n = std::make_shared<Node>();
    // The view belongs to the use, so it has the use's name, opacity and visibility. The target's
    // own opacity is applied further in.
    n->name = instanceName(el);
    n->interactive = !n->name.empty();
    Decomposed d = decompose(m);
    setTransform(*n, d);
    n->alpha = style.opacity;
    n->visible = !style.displayNone && style.visible;
    Style inner = style;
    inner.visible = true;
    std::vector<Item> items;
    collect(target, d.residual, inner, items, true);
    finish(*n, items, nullptr);
    out.push_back({std::nullopt, n, -1});
  } else {
    collect(target, m, style, out, true);
  }
  // Not reached when something throws, which does no harm: a Fail ends the whole parse.
  useStack_.pop_back();
}

// Turns one element into items on `out`. Placements, texts, images and groups that need a view
// become nodes; other groups pour their content straight into the same list. Tags it does not know
// are skipped with all their children.
void Parser::collect(pugi::xml_node el, const Matrix& carry, const Style& parent,
                     std::vector<Item>& out, bool asCopy) {
  if (el.type() != pugi::node_element) return;
  std::string_view tag = el.name();
  bool shapeTag = isShapeTag(tag);
  bool groupTag = isGroupTag(tag) && tag != "symbol";  // symbols draw only through <use>
  if (!shapeTag && !groupTag && tag != "text" && tag != "use" && tag != "image") return;
  DepthGuard guard(depth_, el);
  // Counted after the tag test, so elements that draw nothing, such as metadata or gradients, do
  // not use up the limit.
  count();
  if (tag == "use") return collectUse(el, carry, parent, out);
  Style style = computeStyle(el, parent);
  std::string id = asCopy ? std::string() : std::string(instanceName(el));
  bool named = !id.empty();
  // An unnamed element with display none can never be shown, so it is dropped. A named one is kept
  // as an invisible view for code to find.
  if (style.displayNone && !named) return;
  Matrix own = ownTransform(el);
  if (tag == "svg") {  // a nested viewport is a group placed at (x, y)
    own = own * Matrix::translate(length(el, "x", Axis::X), length(el, "y", Axis::Y));
  }
  // The element's own transform acts first, then what the melted groups above it have collected.
  Matrix m = carry * own;
  if (const char* cls = el.attribute("data-class").value(); *cls && !asCopy) {
    out.push_back({std::nullopt, placementNode(el, cls, m, style), -1});
    return;
  }
  if (tag == "text") {
    out.push_back({std::nullopt, textNode(el, id, m, style), -1});
    return;
  }
  if (tag == "image") {
    out.push_back({std::nullopt, imageNode(el, id, m, style), -1});
    return;
  }
  if (groupTag) {
    if (needsView(el, id, style)) {
      out.push_back({std::nullopt, groupNode(el, id, m, style), -1});
    } else {
      collectContent(el, m, style, out, nullptr);
    }
    return;
  }
  // A shape.
  Style look = style;
  if (named) look.visible = true;  // the view carries the hiding
  auto s = shape(el, look);
  if (!s) {
    if (!named) return;
    s = Shape{};  // keep the named view even when it draws nothing
  }
  if (named) {
    auto n = std::make_shared<Node>();
    n->name = id;
    n->interactive = true;
    Decomposed d = decompose(m);
    setTransform(*n, d);
    n->alpha = style.opacity;
    n->visible = !style.displayNone && style.visible;
    // The view takes what it can hold of the matrix, and the skew, if there is one, stays on the
    // shape inside.
    s->transform = d.residual;
    if (!s->path.empty()) n->shapes.push_back(std::move(*s));
    out.push_back({std::nullopt, n, -1});
    return;
  }
  // An unnamed shape has no view, so the full matrix and the opacity go onto the shape itself.
  s->transform = m;
  s->opacity = style.opacity;
  out.push_back({std::move(s), nullptr, -1});
}

void Parser::indexIds(pugi::xml_node root) {
  // Iterative: the nesting of garbage files is unbounded.
  pugi::xml_node n = root;
  while (n) {
    if (n.type() == pugi::node_element) {
      // Where an id is repeated the first element keeps it, since emplace does not overwrite.
      if (const char* id = n.attribute("id").value(); *id) byId_.emplace(id, n);
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    if (!n || n == root) break;
    n = n.next_sibling();
  }
}

// Collects the classes of the file: elements with a data-class anywhere below a defs. Outside defs
// the attribute places a class and is passed over here. It only gathers names and nodes; parse
// builds the content once all names are known.
void Parser::findDefinitions(pugi::xml_node el, bool inDefs) {
  DepthGuard guard(depth_, el);
  for (pugi::xml_node c : el.children()) {
    if (c.type() != pugi::node_element) continue;
    bool defs = inDefs || std::string_view(c.name()) == "defs";
    if (defs) {
      if (const char* cls = c.attribute("data-class").value(); *cls) {
        if (defNames_.count(cls)) fail(c, "class \"" + std::string(cls) + "\" defined twice");
        defNames_.insert(cls);
        defNodes_.push_back(c);
        continue;  // data-class inside a definition places, it does not define
      }
    }
    findDefinitions(c, defs);
  }
}

// Exactly four numbers with a positive width and height. Anything else gives nullopt, which parse
// treats as an error and not as a missing viewBox.
std::optional<Rect> parseViewBox(std::string_view s) {
  Scanner sc{s};
  double v[4];
  for (double& d : v) {
    sc.skipCommaWs();
    if (sc.number(d) != 1) return std::nullopt;
  }
  sc.skipWs();
  if (!sc.end() || v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

}  // namespace

// ---------------------------------------------------------------------------------------

struct Document::Impl {
  std::string file;
  Rect viewBox;
  NodePtr root;
  std::vector<std::pair<std::string, NodePtr>> defs;

  // Names are compared in order, and null means that this file does not define the class.
  const Node* def(std::string_view name) const {
    for (auto& [n, node] : defs)
      if (n == name) return node.get();
    return nullptr;
  }
};

namespace {

using ImplPtr = std::shared_ptr<const Document::Impl>;

// Classes being built on this thread: a class that places itself gets nothing there.
thread_local std::vector<std::string> tBuilding;

ViewPtr instantiate(const ImplPtr& doc, const Node& n);

// Pours a node's content into a view that already exists, adding to what is there. Transform, name
// and alpha are the caller's business, which lets buildClassInto fill a view made elsewhere.
void fillView(const ImplPtr& doc, const Node& n, View& v) {
  if (!n.shapes.empty()) {
    if (!n.graphics) {
      n.graphics.emplace();
      for (const Shape& s : n.shapes) n.graphics->add(s);
    }
    // Assigning the whole Graphics keeps its content id, so equal views can share one cached
    // picture. A view with drawings of its own gets the shapes added one by one and gives up that
    // sharing.
    if (v.graphics.empty())
      v.graphics = *n.graphics;
    else
      for (const Shape& s : n.shapes) v.graphics.add(s);
  }
  for (const NodePtr& c : n.children)
    if (ViewPtr cv = instantiate(doc, *c)) v.addChild(cv);
  // Each state needs a frame. With three states and no data-frames the view gets three frames, and
  // the second state is labelled on frame 2, since frames count from 1.
  int frames = std::max<int>(n.frames, static_cast<int>(n.states.size()));
  if (frames > 1) v.setTotalFrames(frames);
  for (size_t i = 0; i < n.states.size(); ++i) v.addLabel(n.states[i].label, int(i) + 1);
  for (size_t i = 0; i < n.states.size(); ++i) {
    StateContent sc;
    sc.first = sc.last = static_cast<int>(i) + 1;
    sc.insertAt = n.states[i].insertAt;
    // Runs later, when the timeline needs the state. It captures the document and the content by
    // shared pointer, so it works after the Document object is gone.
    sc.make = [doc, content = n.states[i].content]() {
      std::vector<ViewPtr> out;
      try {
        for (const NodePtr& c : *content)
          if (ViewPtr cv = instantiate(doc, *c)) out.push_back(std::move(cv));
      } catch (...) {
        // Nothing may escape into the timeline; a failed build shows nothing.
      }
      return out;
    };
    v.addStateContent(std::move(sc));
  }
}

// Makes a class's view at the origin and without a name. Whoever places the class sets both.
ViewPtr buildDefinition(const ImplPtr& doc, const Node& def) {
  ViewPtr v = View::create();
  v->interactive = def.interactive;
  v->alpha = def.alpha;
  fillView(doc, def, *v);
  return v;
}

// The laid-out height of the text's first line (0 when nothing can be measured).
double lineHeight(const Node& n) {
  auto probe = TextField::create();
  probe->setFormat(n.format);
  std::string first = n.text.substr(0, n.text.find('\n'));
  probe->setText(first.empty() ? std::string("0") : first);
  return probe->textHeight();
}

// Makes the view for one node. Groups and pictures share the common ending below, while placements
// and texts set their own properties and return early. Null means that the node is left out, and
// callers skip it.
ViewPtr instantiate(const ImplPtr& doc, const Node& n) {
  ViewPtr v;
  switch (n.kind) {
    case Node::Kind::Group:
      v = View::create(n.name);
      fillView(doc, n, *v);
      break;
    case Node::Kind::Placement: {
      // A class placed inside itself (directly or through others) is left out there.
      if (tBuilding.size() > 32 ||
          std::find(tBuilding.begin(), tBuilding.end(), n.className) != tBuilding.end())
        return nullptr;
      tBuilding.push_back(n.className);
      struct Pop {
        // Takes the name off on every way out, exceptions included. A name left behind would block
        // that class on this thread from then on.
        ~Pop() { tBuilding.pop_back(); }
      } pop;
      // A class registered in the Library takes precedence over one of the same name in this
      // document.
      if (Library::instance().has(n.className)) {
        v = Library::instance().create(n.className);
      } else if (const Node* def = doc->def(n.className)) {
        v = buildDefinition(doc, *def);
      }
      if (!v) return nullptr;
      // An unnamed placement keeps the name the class gave its view.
      if (!n.name.empty()) v->name = n.name;
      v->x = n.x, v->y = n.y, v->scaleX = n.scaleX, v->scaleY = n.scaleY;
      v->rotation = n.rotation;
      v->alpha = n.alpha;
      v->visible = n.visible;
      return v;
    }
    case Node::Kind::Text: {
      auto tf = TextField::create(n.name);
      tf->setFormat(n.format);
      tf->setMultiline(n.multiline);
      tf->setText(n.text);
      double size = n.format.size;
      double w = n.boxWidth.value_or(0);
      if (!n.boxWidth) {
        // Measured after format, line mode and text are set. The outline adds its width on both
        // sides.
        w = std::ceil(tf->textWidth() + 2 * n.format.outlineWidth);
        // A guess for when nothing can be measured: "Play" at size 20 gets 0.6 x 20 x 4 = 48, and
        // a short text at least its own size.
        if (w <= 0) w = std::max(size, 0.6 * size * static_cast<double>(n.text.size()));
      }
      // The SVG y is the baseline; the field's origin is the top of its box. The baseline
      // sits about 0.8 of a line down whatever the face (a Chinese line is taller).
      double line = lineHeight(n);
      // Two lines of 24 with an outline of 1 give a height of 50. Where no line could be measured,
      // 1.3 times the font size serves.
      double h = n.boxHeight.value_or(
          std::ceil((line > 0 ? line : size * 1.3) * n.lines + 2 * n.format.outlineWidth));
      tf->setBox(w, h);
      double k = n.format.align == TextAlign::Center  ? 0.5
                 : n.format.align == TextAlign::Right ? 1
                                                      : 0;
      // The top left corner of the box relative to the anchor's coordinates. Centred text 100 wide
      // at anchor 50 starts at 0; a baseline of 30 with a line of 25 puts the top at 10.
      Point local{n.anchorX - k * w, n.baseline - 0.8 * (line > 0 ? line : size)};
      double r = n.rotation * M_PI / 180.0;
      Matrix m{std::cos(r) * n.scaleX,
               std::sin(r) * n.scaleX,
               -std::sin(r) * n.scaleY,
               std::cos(r) * n.scaleY,
               n.x,
               n.y};
      // The corner goes through the element's transform before it becomes the view's position, so
      // rotated or scaled text still hangs from its anchor.
      Point p = m.apply(local);
      tf->x = p.x, tf->y = p.y;
      tf->scaleX = n.scaleX, tf->scaleY = n.scaleY, tf->rotation = n.rotation;
      v = tf;
      v->interactive = n.interactive;
      v->alpha = n.alpha;
      v->visible = n.visible;
      return v;
    }
    case Node::Kind::Image:
      v = PictureView::create(n.picture, n.name);
      break;
  }
  v->interactive = n.interactive;
  v->x = n.x, v->y = n.y, v->scaleX = n.scaleX, v->scaleY = n.scaleY;
  v->rotation = n.rotation;
  v->alpha = n.alpha;
  v->visible = n.visible;
  return v;
}

}  // namespace

// Runs the import in an order that matters: viewport, ids, gradients, class names, then the drawn
// tree and the class contents. Each step reads what the earlier ones stored. No exception leaves:
// failures fill `err`, when given, and return null.
std::shared_ptr<Document::Impl> Parser::parse(SvgError* err) {
  pugi::xml_document xml;
  try {
    pugi::xml_parse_result r =
        xml.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
      if (err)
        *err = {file_, {}, lineOf(r.offset), std::string("malformed XML: ") + r.description()};
      return nullptr;
    }
    pugi::xml_node root = xml.document_element();
    if (!root || std::string_view(root.name()) != "svg") {
      if (err)
        *err = {file_, root ? describe(root) : std::string(),
                root ? lineOf(root.offset_debug()) : 0, "the root element is not <svg>"};
      return nullptr;
    }
    auto impl = std::make_shared<Document::Impl>();
    impl->file = file_;
    // Viewport: the viewBox, else width and height, else the stage.
    double w = 960, h = 640;
    // Percentages and values of zero or less are ignored, which leaves the stage's size for that
    // side. When there is a viewBox it replaces both.
    if (auto pw = parseLengthRaw(root.attribute("width").value()); pw && !pw->pct && pw->v > 0)
      w = pw->v;
    if (auto ph = parseLengthRaw(root.attribute("height").value()); ph && !ph->pct && ph->v > 0)
      h = ph->v;
    Rect vb{0, 0, w, h};
    if (pugi::xml_attribute a = root.attribute("viewBox")) {
      auto r2 = parseViewBox(a.value());
      if (!r2) fail(root, "bad viewBox \"" + std::string(a.value()) + "\"");
      vb = *r2;
    }
    impl->viewBox = vb;
    viewport_ = {vb.width, vb.height};

    indexIds(root);
    // Every gradient is resolved up front, so that a broken one is reported even unused.
    for (auto& [id, node] : byId_) {
      std::string_view t = node.name();
      // The map's order does not matter: gradient() resolves a base on demand and remembers the
      // result. It adds nothing to byId_, so the loop's iterators stay valid.
      if (t == "linearGradient" || t == "radialGradient") gradient(id, node);
    }
    findDefinitions(root, false);
    const char* rootClass = root.attribute("data-class").value();
    // The root may be a class as well. Its name has to be known before the tree is built, or
    // placements of it inside the file would be refused.
    if (*rootClass) defNames_.insert(rootClass);

    Style base;
    Style rootStyle = computeStyle(root, base);
    auto top = std::const_pointer_cast<Node>(buildContainer(root, Matrix{}, rootStyle, true));
    // Brings the viewBox corner to the origin: with a viewBox starting at 100, 50 the root sits at
    // -100, -50.
    top->x = -vb.x;
    top->y = -vb.y;
    impl->root = top;
    if (*rootClass) {
      // A copy of the root node that shares its children. As a class it starts without name or
      // offset, since the placement supplies them.
      auto def = std::make_shared<Node>(*top);
      def->name.clear();
      def->x = def->y = 0;
      impl->defs.emplace_back(rootClass, def);
    }
    for (pugi::xml_node d : defNodes_) {
      // Definition styles inherit from their ancestors inside <defs>.
      std::vector<pugi::xml_node> chain;
      // Gathered from the inside out and applied in reverse, because an outer style must be in
      // place before an inner one overrides it. The root's style is the starting point, so the
      // walk stops below it.
      for (pugi::xml_node a = d.parent(); a && a != root; a = a.parent()) chain.push_back(a);
      Style inherited = rootStyle;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        inherited = computeStyle(*it, inherited);
      Style ds = computeStyle(d, inherited);
      ds.displayNone = false;
      NodePtr n;
      std::string_view tag = d.name();
      if (isGroupTag(tag)) {
        n = buildContainer(d, ownTransform(d), ds, false);
      } else {
        // A single shape or text as a class: the class view holds it.
        auto holder = std::make_shared<Node>();
        holder->interactive = true;
        std::vector<Item> items;
        // collect computes the element's style itself, so it is given the inherited one. Collected
        // as a copy, the element's data-class is ignored; otherwise the class would contain a
        // placement of itself.
        collect(d, Matrix{}, inherited, items, true);
        finish(*holder, items, nullptr);
        n = holder;
      }
      impl->defs.emplace_back(d.attribute("data-class").value(), n);
    }
    return impl;
  } catch (const Fail& f) {
    if (err)
      *err = {file_, describe(f.node), f.node ? lineOf(f.node.offset_debug()) : 0, f.message};
  } catch (const std::exception& e) {
    if (err) *err = {file_, {}, 0, std::string("cannot import: ") + e.what()};
  } catch (...) {
    if (err) *err = {file_, {}, 0, "cannot import"};
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------

Document Document::parseString(std::string_view text, std::string_view nameForErrors,
                               SvgError* err) {
  // Stays empty on failure. The parsed form holds copies of its strings, so the text may go away
  // after the call.
  Document d;
  try {
    Parser p(std::string(nameForErrors), text);
    d.impl_ = p.parse(err);
  } catch (...) {
    if (err) *err = {std::string(nameForErrors), {}, 0, "cannot import"};
  }
  return d;
}

// The path also serves as the document's file name, which appears in errors and gives the folder
// for relative images.
Document Document::parseFile(const std::string& path, SvgError* err) {
  try {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      if (err) *err = {path, {}, 0, "cannot read the file"};
      return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    if (!in && !in.eof()) {
      if (err) *err = {path, {}, 0, "cannot read the file"};
      return {};
    }
    std::string text = buf.str();
    return parseString(text, path, err);
  } catch (...) {
    if (err) *err = {path, {}, 0, "cannot read the file"};
    return {};
  }
}

// Parses a file once per process and hands out documents that share the result. A later change to
// the file is not noticed, and a cached hit leaves `err` untouched.
Document Document::cachedFile(const std::string& path, SvgError* err) {
  static std::mutex mu;
  static std::map<std::string, Document> cache;
  {
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = cache.find(path); it != cache.end()) return it->second;
  }
  // Parsed without the lock, so a slow file does not hold up other threads. Two threads may then
  // parse the same file, and the later result stays in the cache. Failures are not stored, so the
  // next call tries again.
  Document d = parseFile(path, err);
  if (d) {
    std::lock_guard<std::mutex> lock(mu);
    cache[path] = d;
  }
  return d;
}

// Each call makes a fresh tree. Null stands for an empty document or a failed build; exceptions do
// not get out.
ViewPtr Document::build() const {
  if (!impl_ || !impl_->root) return nullptr;
  try {
    return instantiate(impl_, *impl_->root);
  } catch (...) {
    return nullptr;
  }
}

// Looks just in this document, not in the Library. Classes placed inside the built one may still
// come from either.
ViewPtr Document::buildClass(std::string_view className) const {
  if (!impl_) return nullptr;
  const Node* def = impl_->def(className);
  if (!def) return nullptr;
  try {
    return buildDefinition(impl_, *def);
  } catch (...) {
    return nullptr;
  }
}

// Adds the class's content to a view the caller already has, whose own alpha, name and transform
// stay as they are. When building fails part way, what was added before remains in the target.
bool Document::buildClassInto(View& target, std::string_view className) const {
  if (!impl_) return false;
  const Node* def = impl_->def(className);
  if (!def) return false;
  try {
    fillView(impl_, *def, target);
  } catch (...) {
    return false;
  }
  return true;
}

std::vector<std::string> Document::classNames() const {
  std::vector<std::string> out;
  if (impl_)
    for (auto& d : impl_->defs) out.push_back(d.first);
  return out;
}

Rect Document::viewBox() const {
  return impl_ ? impl_->viewBox : Rect{};
}

const std::string& Document::fileName() const {
  // A static empty string, so that a reference can be returned even from an empty document.
  static const std::string none;
  return impl_ ? impl_->file : none;
}

void Document::registerClasses(bool replace) const {
  if (!impl_) return;
  for (auto& d : impl_->defs) {
    // Each factory holds its own copy of the document, which keeps the parsed form alive for as
    // long as the class stays registered.
    Document self = *this;
    std::string name = d.first;
    ViewFactory make = [self, name]() { return self.buildClass(name); };
    if (replace)
      Library::instance().replace(name, std::move(make));
    else
      Library::instance().add(name, std::move(make));
  }
}

ViewPtr loadSvgString(std::string_view text, std::string_view nameForErrors, SvgError* err) {
  Document d = Document::parseString(text, nameForErrors, err);
  if (!d) return nullptr;
  ViewPtr v = d.build();
  // The parse went well here, so `err` is still unset and needs a message of its own.
  if (!v && err) *err = {std::string(nameForErrors), {}, 0, "cannot build the views"};
  return v;
}

ViewPtr loadSvgFile(const std::string& path, SvgError* err) {
  Document d = Document::parseFile(path, err);
  if (!d) return nullptr;
  ViewPtr v = d.build();
  if (!v && err) *err = {path, {}, 0, "cannot build the views"};
  return v;
}

// Registers the file's classes without building a view. When parsing fails nothing is registered.
bool registerSvgLibrary(const std::string& path, SvgError* err, bool replace) {
  Document d = Document::parseFile(path, err);
  if (!d) return false;
  d.registerClasses(replace);
  return true;
}

}  // namespace oz::svg
