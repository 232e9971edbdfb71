// The browser's counterpart of text.cpp (Pango): the same fields, the same placement
// rules (alignment of a single line, room above for accents, wrapping at the box width),
// measured by the browser.
#include "platform/web/text_web.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text.h"
#include "platform/web/js.h"

namespace oz {

namespace {

// Lays out a text field and draws it, with widths and ink extents measured by the page. Text is
// split into rows, wrapped at the box width if multiline, and each row gets an x, a baseline and
// its measurements. The result is cached under a key built from the field's text and format, and
// both the bounds queries and the drawing read that cached layout, so they agree. Colours stay
// outside the cache and are read when drawing.
struct Measure {
  double advance = 0, ascent = 0, descent = 0, inkAscent = 0, inkDescent = 0, inkLeft = 0,
         inkRight = 0;
};

std::string familyOf(const TextFormat& f) {
  return f.font.empty() ? std::string("Comfortaa") : f.font;
}

// The seven doubles come back in the order of Measure's fields, so the two must change together.
// Sizes below 1 are raised to 1, as showText also does, so that text is drawn at the size it was
// measured.
Measure measure(const std::string& text, const TextFormat& f) {
  double out[7] = {};
  ozjs_measure(text.c_str(), std::max(1.0, f.size), f.bold, familyOf(f).c_str(), out);
  return {out[0], out[1], out[2], out[3], out[4], out[5], out[6]};
}

struct Line {
  std::string text;
  double x = 0, baseline = 0;
  Measure m;
};

struct Layout {
  std::vector<Line> lines;
  Rect logical, ink;
};

// Length of the UTF-8 sequence starting with byte c.
size_t seqLen(unsigned char c) {
  // Reads the length from the lead byte's high bits: 0xC3 >> 5 is 6, so 2 bytes. A stray
  // continuation byte counts as 1, which keeps the callers' loops advancing.
  return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

// Wrapping units: a word with the spaces after it, or one wide (CJK) character, which
// may break anywhere as in Pango.
std::vector<std::string> units(const std::string& para) {
  std::vector<std::string> out;
  std::string cur;
  bool inSpace = false;
  for (size_t i = 0; i < para.size();) {
    // A sequence cut off at the end of the text is clamped to the bytes that remain.
    size_t n = std::min(seqLen(static_cast<unsigned char>(para[i])), para.size() - i);
    std::string ch = para.substr(i, n);
    i += n;
    bool space = ch == " ";
    bool wide = n >= 3;
    if (wide) {
      if (!cur.empty()) out.push_back(cur), cur.clear();
      out.push_back(ch);
      inSpace = false;
      continue;
    }
    // A unit ends where a word starts after spaces, so "go  to" gives "go  " and "to".
    if (!space && inSpace) out.push_back(cur), cur.clear();
    cur += ch;
    inSpace = space;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> wrap(const std::string& para, const TextFormat& f, double width) {
  std::vector<std::string> lines;
  std::string cur;
  for (const std::string& u : units(para)) {
    std::string next = cur + u;
    // Trailing spaces are left out of the measurement, so a word still fits when only the spaces
    // after it would pass the edge.
    if (cur.empty() || measure(rtrim(next), f).advance <= width) {
      cur = std::move(next);
      continue;
    }
    lines.push_back(rtrim(cur));
    cur = u;
    // A word wider than the box breaks between its characters.
    while (measure(rtrim(cur), f).advance > width && cur.size() > 1) {
      size_t cut = 0, i = 0;
      while (i < cur.size()) {
        size_t n = seqLen(static_cast<unsigned char>(cur[i]));
        // The first character is taken even if it is wider than the box; otherwise the cut would
        // stay at 0 and the outer loop would never end.
        if (cut > 0 && measure(cur.substr(0, i + n), f).advance > width) break;
        i += n;
        cut = i;
      }
      if (cut >= cur.size()) break;
      lines.push_back(cur.substr(0, cut));
      cur = cur.substr(cut);
    }
  }
  // Runs for an empty paragraph too, so a blank line in the text keeps its row.
  lines.push_back(rtrim(cur));
  return lines;
}

std::unordered_map<std::string, double>& accentCache() {
  static std::unordered_map<std::string, double> cache;
  return cache;
}

// Whole pixels by which accented capitals rise above the font's ascent, never negative. With an
// ink ascent of 20.3 and an ascent of 18 the room is 3; the 0.01 keeps a rounding error from
// adding a pixel.
double accentRoom(const TextFormat& f) {
  std::string key = f.font + '\x1f' + std::to_string(f.size) + (f.bold ? "b" : "");
  auto& cache = accentCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Measure m = measure("\u00c9\u00c5\u00ca\u00d4", f);
  double room = std::max(0.0, std::ceil(m.inkAscent - m.ascent - 0.01));
  return cache.emplace(std::move(key), room).first->second;
}

// Must cover everything makeLayout reads from the field, or a changed field would get a stale
// layout. The separator keeps adjacent values from running together.
std::string cacheKey(const TextField& t) {
  const TextFormat& f = t.format();
  std::string k = t.text();
  k += '\x1f';
  k += f.font;
  for (double d : {f.size, f.bold ? 1.0 : 0.0, double(int(f.align)), f.outlineWidth, f.lineSpacing,
                   t.boxWidth(), t.multiline() ? 1.0 : 0.0}) {
    k += '\x1f';
    k += std::to_string(d);
  }
  return k;
}

Layout makeLayout(const TextField& t) {
  const TextFormat& f = t.format();
  std::string text = t.text();
  std::vector<std::string> rows;
  if (t.multiline()) {
    size_t start = 0;
    for (;;) {
      size_t nl = text.find_first_of("\n", start);
      std::string para =
          text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!para.empty() && para.back() == '\r') para.pop_back();
      for (auto& l : wrap(para, f, std::max(1.0, t.boxWidth()))) rows.push_back(std::move(l));
      // Tested after the paragraph is added, so text ending in a newline gets a final empty row.
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  } else {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    rows.push_back(text);
  }
  Layout lay;
  double yoff = accentRoom(f);
  double y = yoff, maxW = 0;
  // This one ascent and descent set the height of all rows, so line distance doesn't vary with the
  // characters in them.
  Measure font = measure("", f);
  for (size_t i = 0; i < rows.size(); ++i) {
    Line line;
    line.text = rows[i];
    line.m = measure(line.text, f);
    maxW = std::max(maxW, line.m.advance);
    line.baseline = y + font.ascent;
    y += font.ascent + font.descent;
    // Spacing goes between rows only. With room 3, ascent 18, descent 5 and spacing 2, two rows
    // have baselines 21 and 46, and y ends at 51.
    if (i + 1 < rows.size()) y += f.lineSpacing;
    lay.lines.push_back(std::move(line));
  }
  double xoff = 0;
  if (!t.multiline()) {
    // A single line is placed against the box and may overflow it: 140 wide, centred in 100, it
    // starts at -20.
    if (f.align == TextAlign::Center)
      xoff = (t.boxWidth() - maxW) / 2;
    else if (f.align == TextAlign::Right)
      xoff = t.boxWidth() - maxW;
  }
  double layoutW = t.multiline() ? std::max(1.0, t.boxWidth()) : maxW;
  for (Line& l : lay.lines) {
    double free = layoutW - l.m.advance;
    l.x = xoff + (!t.multiline()                 ? 0
                  : f.align == TextAlign::Center ? free / 2
                  : f.align == TextAlign::Right  ? free
                                                 : 0);
    // inkLeft counts leftwards from the line's origin, hence the subtraction here and the sum for
    // the width.
    Rect ink{l.x - l.m.inkLeft, l.baseline - l.m.inkAscent, l.m.inkLeft + l.m.inkRight,
             l.m.inkAscent + l.m.inkDescent};
    if (!l.text.empty() && ink.width > 0 && ink.height > 0) lay.ink = lay.ink.united(ink);
  }
  double lx = t.multiline() ? 0 : xoff;
  lay.logical = {lx, yoff, t.multiline() ? maxW : maxW, y - yoff};
  return lay;
}

std::unordered_map<std::string, Layout>& layoutCache() {
  static std::unordered_map<std::string, Layout> cache;
  return cache;
}

// The reference lasts until a later call empties the cache, so use it before asking for another
// field's layout.
const Layout& layout(const TextField& t) {
  auto& cache = layoutCache();
  std::string key = cacheKey(t);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Clearing comes before the insertion, so the new entry survives to be returned.
  if (cache.size() > 2048) cache.clear();
  return cache.emplace(std::move(key), makeLayout(t)).first->second;
}

}  // namespace

// What the backend-neutral half of TextField asks of this one (text_view.cpp).
Rect textLogicalBounds(const TextField& t) {
  return layout(t).logical;
}
Rect textInkRect(const TextField& t) {
  return layout(t).ink;
}

// The page loads the fonts (FontFaces) before the game starts: measuring needs them.
bool loadBundledFonts(const std::string&) {
  // Anything measured before the fonts were ready would hold the wrong metrics, so both caches
  // start again.
  layoutCache().clear();
  accentCache().clear();
  return true;
}

namespace web {

void showText(const TextField& t) {
  if (t.text().empty()) return;
  const TextFormat& f = t.format();
  std::string family = familyOf(f);
  for (const auto& l : layout(t).lines) {
    if (l.text.empty()) continue;
    ozjs_text(l.text.c_str(), l.x, l.baseline, std::max(1.0, f.size), f.bold, family.c_str(),
              f.color.r, f.color.g, f.color.b, f.color.a, f.outlineWidth, f.outlineColor.r,
              f.outlineColor.g, f.outlineColor.b, f.outlineColor.a);
  }
}

}  // namespace web

}  // namespace oz
