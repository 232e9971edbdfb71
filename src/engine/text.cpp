#include "engine/text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/canvas.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its font data behind offset-encoded pointers, which the leak checker
// cannot follow: everything it allocates looks lost at exit. The desktop session bus
// library (used by the window layer) keeps a connection cache for the process's life.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

namespace oz {

namespace {

// Han characters fall back to the Traditional face of the bundled CJK collection.
constexpr const char* kCjkFamily = "Noto Sans CJK TC";

struct Fonts {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;  // for measuring, at identity scale
  bool tried = false;               // bundled fonts were looked for
  std::string loadedDir;
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

// Unhinted metrics and unrounded positions: a layout measures the same at every scale,
// so a picture cached at 2x lines up with what was measured at 1x. The language picks
// the Traditional glyph forms in the CJK faces, which choose their forms by language.
void configure(PangoContext* ctx) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(ctx, o);
  cairo_font_options_destroy(o);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  pango_context_set_language(ctx, pango_language_from_string("zh-tw"));
}

void ensureFonts() {
  Fonts& f = fonts();
  if (!f.tried) {
    f.tried = true;
    loadBundledFonts(std::string(OZ_ASSET_DIR) + "/fonts");
  }
  if (!f.map) f.map = pango_cairo_font_map_new();
  if (!f.context) {
    f.context = pango_font_map_create_context(f.map);
    configure(f.context);
  }
}

struct Metrics {
  // Where the layout's origin goes in the box: the single-line alignment, and room above
  // for accents, which rise above the line in our display face.
  double xoff = 0, yoff = 0;
  Rect logical, ink;
};

std::string family(const TextFormat& f) {
  return (f.font.empty() ? std::string("Comfortaa") : f.font) + "," + kCjkFamily;
}

PangoLayout* makeLayout(PangoContext* ctx, const TextField& t) {
  const TextFormat& f = t.format();
  PangoLayout* l = pango_layout_new(ctx);
  gchar* valid = g_utf8_make_valid(t.text().data(), static_cast<gssize>(t.text().size()));
  std::string text = valid;
  g_free(valid);
  if (!t.multiline())
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  pango_layout_set_text(l, text.c_str(), static_cast<int>(text.size()));
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family(f).c_str());
  pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(d, std::max(1.0, f.size) * PANGO_SCALE);
  pango_layout_set_font_description(l, d);
  pango_font_description_free(d);
  if (f.lineSpacing != 0)
    pango_layout_set_spacing(l, static_cast<int>(f.lineSpacing * PANGO_SCALE));
  if (t.multiline()) {
    pango_layout_set_width(l, static_cast<int>(std::max(1.0, t.boxWidth()) * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l, f.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                  : f.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                : PANGO_ALIGN_LEFT);
  } else {
    pango_layout_set_single_paragraph_mode(l, TRUE);
  }
  return l;
}

Rect toRect(const PangoRectangle& r, double dx, double dy) {
  return {r.x / double(PANGO_SCALE) + dx, r.y / double(PANGO_SCALE) + dy,
          r.width / double(PANGO_SCALE), r.height / double(PANGO_SCALE)};
}

// How far capitals with accents rise above the top of the line, for this face and size:
// the same for every text, so neighbouring labels keep a common baseline.
std::unordered_map<std::string, double>& accentCache() {
  static std::unordered_map<std::string, double> cache;
  return cache;
}

double accentRoom(PangoContext* ctx, const TextField& t) {
  auto& cache = accentCache();
  const TextFormat& f = t.format();
  std::string key = f.font + '\x1f' + std::to_string(f.size) + (f.bold ? "b" : "");
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto probe = TextField::create();
  TextFormat pf = f;
  pf.align = TextAlign::Left;
  probe->setFormat(pf);
  probe->setText("\u00c9\u00c5\u00ca\u00d4");
  PangoLayout* l = makeLayout(ctx, *probe);
  PangoRectangle ink;
  pango_layout_get_extents(l, &ink, nullptr);
  g_object_unref(l);
  // Whole units keep glyphs on the same pixel phase whatever the face.
  double room = std::max(0.0, std::ceil(-ink.y / double(PANGO_SCALE) - 0.01));
  return cache.emplace(std::move(key), room).first->second;
}

Metrics measureLayout(PangoContext* ctx, PangoLayout* l, const TextField& t) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(l, &ink, &logical);
  Metrics m;
  m.yoff = accentRoom(ctx, t);
  if (!t.multiline()) {
    double lx = logical.x / double(PANGO_SCALE), lw = logical.width / double(PANGO_SCALE);
    TextAlign a = t.format().align;
    if (a == TextAlign::Center)
      m.xoff = (t.boxWidth() - lw) / 2 - lx;
    else if (a == TextAlign::Right)
      m.xoff = t.boxWidth() - lw - lx;
  }
  m.logical = toRect(logical, m.xoff, m.yoff);
  m.ink = toRect(ink, m.xoff, m.yoff);
  return m;
}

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

std::unordered_map<std::string, Metrics>& metricsCache() {
  static std::unordered_map<std::string, Metrics> cache;
  return cache;
}

// Measuring is frequent (bounds, hit tests, layout code); laying out is not cheap.
const Metrics& metrics(const TextField& t) {
  auto& cache = metricsCache();
  std::string key = cacheKey(t);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() > 2048) cache.clear();
  ensureFonts();
  PangoLayout* l = makeLayout(fonts().context, t);
  Metrics m = measureLayout(fonts().context, l, t);
  g_object_unref(l);
  return cache.emplace(std::move(key), m).first->second;
}

bool isFontFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

}  // namespace

// What the backend-neutral half of TextField asks of this one (text_view.cpp).
Rect textLogicalBounds(const TextField& t) {
  return metrics(t).logical;
}
Rect textInkRect(const TextField& t) {
  return metrics(t).ink;
}

void showTextField(cairo_t* cr, const TextField& t) {
  if (t.text().empty()) return;
  ensureFonts();
  const TextFormat& f = t.format();
  PangoContext* ctx = pango_font_map_create_context(fonts().map);
  configure(ctx);
  pango_cairo_update_context(cr, ctx);
  PangoLayout* l = makeLayout(ctx, t);
  const Metrics& m = metrics(t);
  double xoff = m.xoff, yoff = m.yoff;
  cairo_save(cr);
  if (f.outlineWidth > 0 && f.outlineColor.a > 0) {
    // The outline is stroked under the fill, so only its outer half shows.
    cairo_new_path(cr);
    cairo_move_to(cr, xoff, yoff);
    pango_cairo_layout_path(cr, l);
    cairo_set_source_rgba(cr, f.outlineColor.r, f.outlineColor.g, f.outlineColor.b,
                          f.outlineColor.a);
    cairo_set_line_width(cr, 2 * f.outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, xoff, yoff);
  cairo_set_source_rgba(cr, f.color.r, f.color.g, f.color.b, f.color.a);
  pango_cairo_show_layout(cr, l);
  cairo_new_path(cr);
  cairo_restore(cr);
  g_object_unref(l);
  g_object_unref(ctx);
}

bool loadBundledFonts(const std::string& dir) {
  Fonts& f = fonts();
  f.tried = true;
  if (!f.loadedDir.empty() && f.loadedDir == dir) return true;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && isFontFile(it->path())) files.push_back(it->path());
  }
  if (files.empty()) return false;
  std::sort(files.begin(), files.end());
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  if (!cfg) return false;
  int added = 0;
  for (auto& p : files)
    if (FcConfigAppFontAddFile(cfg, reinterpret_cast<const FcChar8*>(p.c_str()))) ++added;
  if (added == 0) {
    FcConfigDestroy(cfg);
    return false;
  }
  // A font map made after this reads the current configuration.
  bool ok = FcConfigSetCurrent(cfg);
  FcConfigDestroy(cfg);  // held as the current configuration now
  if (!ok) return false;
  PangoFontMap* map = pango_cairo_font_map_new();
  if (f.context) g_object_unref(f.context);
  if (f.map) g_object_unref(f.map);
  f.map = map;
  f.context = nullptr;
  f.loadedDir = dir;
  metricsCache().clear();
  accentCache().clear();
  return true;
}

}  // namespace oz
