/*
 * Reads the text of SVG attributes into numbers, lengths, colours, matrices, paths, rectangles and
 * bytes. Scanner::number is the common core: lengths, colour functions, transforms, path data and
 * view boxes all step through their text with a Scanner of their own, so no position is shared
 * between calls. Most parsers answer malformed text with an empty optional and leave the reaction
 * to the caller; parsePathData instead throws through fail(), with the element and the place in
 * the text. decompose works the other way round, splitting a finished matrix into the parts a view
 * can hold.
 */
#include "engine/svg_syntax.h"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <cstring>

namespace oz::svg::detail {

void fail(pugi::xml_node node, std::string message) {
  throw Fail{node, std::move(message)};
}

// The result is a view into the caller's text, not a copy, so it lives no longer than that text.
// Blank input gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isWs(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWs(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only A to Z, so the outcome does not depend on the locale, and bytes outside ASCII must
// match exactly.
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

std::string collapseSpaces(const std::string& s) {
  std::string out;
  // A space is only remembered here and written when a later visible character arrives, which is
  // why none can end up at the tail: "  a  b " gives "a b".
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

// ---------------------------------------------------------------------------------------
// Numbers and lengths.

int Scanner::number(double& out) {
  // Works on a local index; pos and out change only on success, so after 0 or -1 the scanner still
  // stands where the number would have begun.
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
    // A lone "." has digits on neither side and is not consumed. In "-.5.5" the scan stops at the
    // second dot, giving -0.5 and leaving ".5" for the next call.
    if (intDigits || fracDigits) p = q;
  }
  if (!intDigits && !fracDigits) return 0;
  if (p < n && (s[p] == 'e' || s[p] == 'E')) {
    size_t q = p + 1;
    if (q < n && (s[q] == '+' || s[q] == '-')) ++q;
    size_t e = q;
    while (q < n && isDigit(s[q])) ++q;
    // The exponent counts only if digits follow it. In "2em" the "e" is left alone, so
    // parseLengthRaw still finds the unit "em".
    if (q > e) p = q;
  }
  const char* first = s.data() + pos;
  // std::from_chars takes a leading minus but not a plus, so the plus is stepped over.
  if (*first == '+') ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, s.data() + p, v);
  if (ec == std::errc::result_out_of_range || !std::isfinite(v)) return -1;
  if (ec != std::errc() || ptr != s.data() + p) return 0;
  out = v;
  pos = p;
  return 1;
}

std::optional<double> parseNumber(std::string_view s) {
  Scanner sc{trim(s)};
  double v;
  // Trailing text makes the whole value invalid: "12px" is no number here, though parseLengthRaw
  // accepts it.
  if (sc.number(v) != 1 || !sc.end()) return std::nullopt;
  return v;
}

std::optional<Length> parseLengthRaw(std::string_view s) {
  Scanner sc{trim(s)};
  double v;
  if (sc.number(v) != 1) return std::nullopt;
  std::string_view unit = sc.s.substr(sc.pos);
  if (unit.empty() || unit == "px") return Length{v, false};
  if (unit == "%") return Length{v, true};
  // Factors to pixels at 96 per inch: "12pt" is 12 * 96 / 72 = 16. em and ex use fixed factors,
  // independent of any font size. Units match in lower case only, directly after the number.
  static const std::pair<std::string_view, double> units[] = {
      {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
      {"in", 96},        {"em", 16}, {"ex", 8}};
  for (auto& [name, k] : units)
    if (unit == name) return Length{v * k, false};
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Colours.

namespace {

// Returns -1 for anything that is not a hex digit; parseColor checks every digit this way first,
// so its later arithmetic never sees a -1.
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
    if (sc.peek() == ',' || sc.peek() == '/') {
      ++sc.pos;
      sc.skipWs();
    }
  }
  return out.size() == 3 || out.size() == 4;
}

// One channel of an HSL colour: p is the low level, q the high one, and t the hue shifted by a
// third of a turn for red or blue. The shift can leave 0..1 by less than a turn, so one wrap is
// enough. The channel climbs from p to q, holds, falls back, then rests at p.
double hueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// A colour name as Pango knows them (the CSS names, which SVG uses). Only letters: Pango
// also reads X11 spellings such as "gray50" or "light blue", which SVG does not have.
std::optional<Rgba> namedColor(std::string_view s) {
  if (s.empty() || s.size() > 32) return std::nullopt;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
  PangoColor c;
  // Pango wants a terminated C string, which a string_view does not promise, hence the copy.
  if (!pango_color_parse(&c, std::string(s).c_str())) return std::nullopt;
  // Pango widens 8-bit channels to 16 bits by repeating the byte.
  return Rgba::hex(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8));
}

}  // namespace

std::optional<Rgba> parseColor(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  if (s[0] == '#') {
    std::string_view h = s.substr(1);
    for (char c : h)
      if (hexDigit(c) < 0) return std::nullopt;
    auto d = [&](size_t i) { return hexDigit(h[i]); };
    if (h.size() == 3 || h.size() == 4) {
      // A short digit stands for itself doubled, and 17 * d is the same as 16 * d + d: "#f80"
      // gives 255, 136, 0, just like "#ff8800".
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
    if (s.back() != ')') return std::nullopt;
    std::string_view fn = trim(s.substr(0, paren));
    std::vector<Length> a;
    // The last character is known to be ")", so it lies after the opening bracket and the length
    // here cannot wrap below zero. Success also guarantees three or four arguments, which the
    // indexing below relies on.
    if (!functionArgs(s.substr(paren + 1, s.size() - paren - 2), a)) return std::nullopt;
    double alpha = 1;
    if (a.size() == 4) alpha = std::clamp(a[3].pct ? a[3].v / 100 : a[3].v, 0.0, 1.0);
    if (iequals(fn, "rgb") || iequals(fn, "rgba")) {
      auto ch = [](Length l) { return std::clamp(l.pct ? l.v / 100 : l.v / 255, 0.0, 1.0); };
      return Rgba{ch(a[0]), ch(a[1]), ch(a[2]), alpha};
    }
    if (iequals(fn, "hsl") || iequals(fn, "hsla")) {
      double hue = std::fmod(a[0].v, 360.0) / 360.0;
      // fmod keeps the sign of its input: a hue of -90 gives -0.25, and adding a turn makes it
      // 0.75, that is 270 degrees.
      if (hue < 0) hue += 1;
      double sat = std::clamp(a[1].v / 100, 0.0, 1.0), lig = std::clamp(a[2].v / 100, 0.0, 1.0);
      // For hsl(120, 100%, 50%), q = 0.5 + 1 - 0.5 = 1 and p = 0. Green, at t = 1/3, gets q, while
      // red and blue get p: pure green.
      double q = lig < 0.5 ? lig * (1 + sat) : lig + sat - lig * sat, p = 2 * lig - q;
      return Rgba{hueToRgb(p, q, hue + 1.0 / 3), hueToRgb(p, q, hue), hueToRgb(p, q, hue - 1.0 / 3),
                  alpha};
    }
    return std::nullopt;
  }
  if (iequals(s, "transparent")) return Rgba{0, 0, 0, 0};
  return namedColor(s);
}

// ---------------------------------------------------------------------------------------
// Transforms.

namespace {
double radians(double deg) {
  return deg * M_PI / 180.0;
}
}  // namespace

// Function names are case-sensitive, and one unknown name or wrong argument count rejects the
// whole list rather than skipping an entry.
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
      // Must come before the read, which writes to a[n]: a seventh argument would land past the
      // array.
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
      t = Matrix::translate(a[0], n == 2 ? a[1] : 0);
    } else if (name == "scale" && (n == 1 || n == 2)) {
      t = Matrix::scale(a[0], n == 2 ? a[1] : a[0]);
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      t = Matrix::rotate(radians(a[0]));
      // Moves the centre to the origin, rotates, and moves it back; the rightmost factor acts on a
      // point first.
      if (n == 3) t = Matrix::translate(a[1], a[2]) * t * Matrix::translate(-a[1], -a[2]);
    } else if (name == "skewX" && n == 1) {
      t = {1, 0, std::tan(radians(a[0])), 1, 0, 0};
    } else if (name == "skewY" && n == 1) {
      t = {1, std::tan(radians(a[0])), 0, 1, 0, 0};
    } else {
      return std::nullopt;
    }
    // Later functions multiply on the right, so in "translate(10) scale(2)" a point is scaled
    // first and then moved: x = 3 ends at 16.
    m = m * t;
    sc.skipCommaWs();
  }
  return m;
}

// Finite factors can still multiply to infinity, as in "scale(1e200) scale(1e200)", so a parsed
// transform needs this test separately.
bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

Decomposed decompose(const Matrix& m) {
  Decomposed d;
  d.x = m.tx;
  d.y = m.ty;
  double det = m.determinant();
  double len = std::hypot(m.a, m.b);
  // Tolerances are relative to the largest entry, so a tiny but regular matrix, say a uniform
  // scale of 1e-5, is not mistaken for a singular one.
  double scale = std::max({std::abs(m.a), std::abs(m.b), std::abs(m.c), std::abs(m.d), 1e-300});
  if (len > 1e-12 && std::abs(det) > 1e-12 * scale * scale) {
    // Two readings when the matrix mirrors: flip x or flip y; keep the smaller rotation.
    struct Option {
      double sx, sy, rot;
    };
    Option opts[2];
    int count = 0;
    // The image of the x axis gives scaleX as its length and the rotation as its angle; the
    // determinant is scaleX * scaleY, which yields scaleY. For matrix(-1 0 0 1) this reading is a
    // half turn with scaleY = -1, while the next one is simply scaleX = -1 with no rotation, and
    // wins.
    opts[count++] = {len, det / len, std::atan2(m.b, m.a)};
    if (det < 0) opts[count++] = {-len, det / -len, std::atan2(-m.b, -m.a)};
    const Option* best = nullptr;
    for (int i = 0; i < count; ++i) {
      const Option& o = opts[i];
      double cs = std::cos(o.rot), sn = std::sin(o.rot);
      // Rebuilds the second column from the candidate. A mismatch means the axes are not
      // perpendicular, so scale and rotation alone cannot express the matrix.
      double c = -o.sy * sn, dd = o.sy * cs;
      if (std::abs(c - m.c) > 1e-9 * scale || std::abs(dd - m.d) > 1e-9 * scale) continue;
      if (!best || std::abs(o.rot) < std::abs(best->rot) - 1e-12) best = &o;
    }
    if (best) {
      d.scaleX = best->sx;
      d.scaleY = best->sy;
      double deg = best->rot * 180.0 / M_PI;
      if (std::abs(deg) < 1e-9) deg = 0;
      d.rotation = deg;
      return d;
    }
  }
  // Skewed or singular: the whole linear part goes to the residual, while scale and rotation keep
  // their neutral defaults and only the translation stays with the view.
  d.residual = {m.a, m.b, m.c, m.d, 0, 0};
  return d;
}

// ---------------------------------------------------------------------------------------
// Path data.

Path parsePathData(std::string_view d, pugi::xml_node el) {
  Path path;
  Scanner sc{d};
  char cmd = 0;
  bool first = true;
  double cx = 0, cy = 0, sx = 0, sy = 0;  // current point, subpath start
  double lcx = 0, lcy = 0;                // last control point
  char lastKind = 0;                      // 'C' after C/S, 'Q' after Q/T
  // Always leaves by exception, so the readers below need no error result and parsing never goes
  // on with an unset value.
  auto bad = [&](const char* what) {
    size_t at = std::min(sc.pos, d.size());
    std::string near(d.substr(at, 12));
    fail(el, std::string("bad path data at character ") + std::to_string(at) + ": " + what +
                 (near.empty() ? std::string(" (at the end)") : " near \"" + near + "\""));
  };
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
  auto flag = [&](bool& f) {
    // Reads exactly one character, since flags may be packed against what follows: "0110" is flag
    // 0, flag 1, then the number 10, where number() would take it all as 110.
    sep();
    char c = sc.peek();
    if (c != '0' && c != '1') bad("expected a flag (0 or 1)");
    f = c == '1';
    ++sc.pos;
  };
  auto check = [&](double a, double b) {
    // Each number read is finite, but adding the current point or reflecting a control point can
    // still overflow.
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
      // Closepath reads no arguments, so repeating it implicitly would never advance the scanner
      // and the loop would not end.
      bad("expected a command after closepath");
    }
    first = false;
    bool rel = cmd >= 'a';
    // Fixed once per segment: in a relative curve the control points and the end point are all
    // offset from the point where the segment starts.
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
        // "m10 10 5 5" therefore moves to 10,10 and draws a line to 15,15.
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
        // Mirrors the previous cubic's second control point through the current point for a smooth
        // join: at 10,0 with the last control at 8,3 it is 12,-3. After any other kind of segment
        // it is the current point itself.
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
        double x1 = lastKind == 'Q' ? 2 * cx - lcx : cx, y1 = lastKind == 'Q' ? 2 * cy - lcy : cy;
        check(x1, y1), check(x, y);
        path.quadTo(x1, y1, x, y);
        // Stores the derived control point, so a run of T commands keeps reflecting from one to
        // the next.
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
        path.arcTo(std::abs(rx), std::abs(ry), rot, large, sweep, x, y);
        cx = x, cy = y;
        break;
      }
      case 'Z':
      case 'z':
        path.close();
        // Drawing resumes from the subpath's start, so a relative command after "z" is measured
        // from there.
        cx = sx, cy = sy;
        break;
    }
    // kind is still 0 after moves, lines, arcs and closepaths, which stops a following S or T from
    // reflecting a stale control point.
    lastKind = kind;
  }
  return path;
}

// ---------------------------------------------------------------------------------------
// View boxes and data.

std::optional<Rect> parseViewBox(std::string_view s) {
  Scanner sc{s};
  double v[4];
  for (double& d : v) {
    sc.skipCommaWs();
    if (sc.number(d) != 1) return std::nullopt;
  }
  sc.skipWs();
  // Rejects trailing text as well as a zero or negative width or height, so a returned box can be
  // divided by.
  if (!sc.end() || v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

std::vector<uint8_t> decodeBase64(std::string_view s) {
  // GLib reads whole groups of four: the text is tidied for it first. The URL-safe letters
  // count as their standard ones, padding and other characters anywhere are skipped, and a
  // last group left short is padded (a single letter carries no whole byte).
  std::string text;
  text.reserve(s.size() + 3);
  for (char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
        c == '/')
      text += c;
    else if (c == '-')
      text += '+';
    else if (c == '_')
      text += '/';
  }
  // The cut leaves a remainder of 0, 2 or 3, so at most two "=" are added: "QQ" becomes "QQ==" and
  // decodes to the single byte 0x41.
  if (text.size() % 4 == 1) text.pop_back();
  while (text.size() % 4) text += '=';
  gsize size = 0;
  guchar* data = g_base64_decode(text.c_str(), &size);
  // Copied before the release, because the buffer belongs to GLib's allocator and has to go back
  // through g_free.
  std::vector<uint8_t> out(data, data + size);
  g_free(data);
  return out;
}

}  // namespace oz::svg::detail
