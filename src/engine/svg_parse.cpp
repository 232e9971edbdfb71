// SVG text into the parsed form (svg_nodes.h): structure, gradients, shapes, texts,
// images, <use> and class definitions.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/library.h"
#include "engine/svg_nodes.h"
#include "engine/svg_style.h"
#include "engine/svg_syntax.h"

namespace oz::svg::detail {

namespace {

// must stay unique), else its id.
const char* instanceName(const pugi::xml_node& el) {
  // An empty data-name counts as missing. With neither attribute the result is an empty string and
  // not null, so callers test its first character.
  if (const char* n = el.attribute("data-name").value(); *n) return n;
  return el.attribute("id").value();
}

// The residual of d is not stored here: the caller passes it down to the content, puts it on the
// shape, or drops it.
void setTransform(Node& n, const Decomposed& d) {
  n.x = d.x, n.y = d.y, n.scaleX = d.scaleX, n.scaleY = d.scaleY, n.rotation = d.rotation;
}

// One entry of a view's z-order while its content is collected.
struct Item {
  // An item fills in one of shape, node and state. The order of the items is the painting order,
  // which finish and wrapRuns have to keep.
  std::optional<Shape> shape;
  NodePtr node;
  int state = -1;  // a state slot of the enclosing view
};

// Everything that can be inherited is optional, so that a missing attribute can be told from one
// that was given. Missing ones are first taken from the href base, and defaults come last, in
// gradientPaint.
struct GradientDef {
  bool radial = false;
  std::optional<Length> x1, y1, x2, y2, cx, cy, r, fx, fy;
  std::optional<bool> userSpace;
  std::optional<Matrix> transform;
  std::optional<Spread> spread;
  std::optional<std::vector<GradientStop>> stops;
};

// Bounds the recursion through elements and uses, so that very deep nesting ends in an error and
// not in a stack overflow.
constexpr int kMaxDepth = 200;
// Counts elements as they are collected, again for each <use> that repeats them, because a few
// nested uses can multiply a small file into a huge one.
constexpr size_t kMaxItems = 100000;

class Parser {
 public:
  // The text is not copied and must outlive the Parser, which reads it again to find line numbers.
  Parser(std::string file, std::string_view text) : file_(std::move(file)), text_(text) {}

  // Meant for one call per Parser: the indexes and counters filled on the way are not reset.
  std::shared_ptr<Document::Impl> parse(SvgError* err);

 private:
  // Structure
  void indexIds(pugi::xml_node root);
  void findDefinitions(pugi::xml_node el, bool inDefs);
  // `contentCarry` is applied to the content, as the container's node does not take it itself.
  NodePtr buildContainer(pugi::xml_node el, const Matrix& contentCarry, const Style& style,
                         bool isRoot);
  // `carry` is the part of the transform that no view above has taken: plain shapes bake it in,
  // views split it into their own values and a residual. With `states` null, data-state groups
  // count as ordinary content.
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
  Viewport viewport_;
  std::unordered_map<std::string, pugi::xml_node> byId_;
  // Finished gradients with inheritance applied. A map does not move its entries, so references to
  // them stay valid while others are added.
  std::map<std::string, GradientDef> gradients_;
  // Ids whose href chain is being followed right now; meeting one again means a loop.
  std::set<std::string> resolving_;
  // Definitions in document order, which becomes their order in Impl::defs.
  std::vector<pugi::xml_node> defNodes_;
  std::set<std::string> defNames_;
  // The targets of the uses being expanded, outermost first.
  std::vector<pugi::xml_node> useStack_;
  int depth_ = 0;
  size_t items_ = 0;
};

// Counts one level for as long as it lives. If the constructor throws, the destructor does not
// run, which does no harm because the failure ends the parse.
struct DepthGuard {
  int& d;
  explicit DepthGuard(int& depth, pugi::xml_node el) : d(depth) {
    if (++d > kMaxDepth) fail(el, "elements nested too deeply");
  }
  ~DepthGuard() { --d; }
};

void Parser::count() {
  // Thrown without a node, so the error names the file but no element or line.
  if (++items_ > kMaxItems) throw Fail{{}, "too many elements"};
}

// Gives text such as <rect id="a">, or an empty string for a null node.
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

// A missing attribute means identity. The finite check is separate because numbers that parse well
// can still overflow when transforms are multiplied.
Matrix Parser::ownTransform(pugi::xml_node el) {
  pugi::xml_attribute a = el.attribute("transform");
  if (!a) return {};
  auto m = parseTransform(a.value());
  if (!m) fail(el, "bad transform \"" + std::string(a.value()) + "\"");
  if (!finite(*m)) fail(el, "transform out of range");
  return *m;
}

// Percentages are taken of the viewport along `axis`: "50%" of a width of 400 gives 200. A
// missing, empty or "auto" value gives the fallback, while text that is not a length is an error.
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
  // Reads this element alone; following its href is left to gradient().
  GradientDef d;
  d.radial = std::string_view(g.name()) == "radialGradient";
  auto len = [&](const char* attr, std::optional<Length>& out) {
    pugi::xml_attribute a = g.attribute(attr);
    if (!a) return;
    auto l = parseLengthRaw(a.value());
    if (!l) fail(g, "bad number in " + std::string(attr) + ": \"" + a.value() + "\"");
    out = *l;
  };
  // Geometry attributes of the other gradient kind are ignored, even when malformed.
  if (d.radial) {
    len("cx", d.cx), len("cy", d.cy), len("r", d.r), len("fx", d.fx), len("fy", d.fy);
  } else {
    len("x1", d.x1), len("y1", d.y1), len("x2", d.x2), len("y2", d.y2);
  }
  // An unknown value leaves the field unset, so it is inherited or takes its default like a
  // missing one.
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
    // Stops start from a fresh Style, so nothing is inherited from the elements around the
    // gradient.
    Style st = computeStyle(s, Style{});
    double off = 0;
    if (pugi::xml_attribute o = s.attribute("offset")) {
      auto l = parseLengthRaw(o.value());
      if (!l) fail(s, "bad stop offset \"" + std::string(o.value()) + "\"");
      off = l->pct ? l->v / 100 : l->v;
    }
    off = std::clamp(off, 0.0, 1.0);
    // Offsets of 0.5 and then 0.2 become 0.5 and 0.5, a sharp colour change.
    off = std::max(off, last);  // offsets never go back
    last = off;
    Rgba c = st.stopColor;
    c.a *= st.stopOpacity;
    stops.push_back({off, c});
  }
  // Left unset when the element has no stops, which is the sign to take the base's list.
  if (!stops.empty()) d.stops = std::move(stops);
  return d;
}

// Resolves a gradient once, with its whole href chain, and then serves it from gradients_. `user`
// is the element to blame when the id is unknown.
const GradientDef& Parser::gradient(const std::string& id, pugi::xml_node user) {
  if (auto it = gradients_.find(id); it != gradients_.end()) return it->second;
  auto el = byId_.find(id);
  if (el == byId_.end()) fail(user, "unknown gradient #" + id);
  pugi::xml_node g = el->second;
  // For a chain from a to b and back to a, the second request for a finds it still in resolving_;
  // without this the recursion would not end.
  if (resolving_.count(id)) fail(g, "gradient href loop");
  resolving_.insert(id);
  GradientDef d = readGradient(g);
  const char* href = g.attribute("href").value();
  if (!*href) href = g.attribute("xlink:href").value();
  // Just references within the document are followed. A base that is missing or is not a gradient
  // is ignored without an error.
  if (*href == '#') {
    std::string base = href + 1;
    auto b = byId_.find(base);
    std::string_view bname = b == byId_.end() ? "" : b->second.name();
    if (bname == "linearGradient" || bname == "radialGradient") {
      // The base is complete when this returns, so values from further up the chain arrive through
      // it.
      const GradientDef& p = gradient(base, g);
      // Linear and radial gradients have no geometry in common, so between different kinds only
      // units, transform, spread and stops are passed on.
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
      // Stops are inherited as a whole list and not merged one by one.
      if (!d.stops) d.stops = p.stops;
    }
  }
  resolving_.erase(id);
  return gradients_.emplace(id, std::move(d)).first->second;
}

// Turns a resolved definition into the paint for one path. No stops paint nothing, and a single
// stop is a plain colour.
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
    // Bounding box units need a box with an area. A straight horizontal line has height 0, so such
    // a gradient paints nothing on it.
    Rect b = pathExtents(path);
    if (b.width <= 0 || b.height <= 0) return Paint::none();
    // Maps the unit square onto the box: (0.5, 0.5) in a box at (10, 20) sized 100 by 40 lands on
    // (60, 40).
    units = Matrix::translate(b.x, b.y) * Matrix::scale(b.width, b.height);
  }
  auto val = [&](const std::optional<Length>& l, double defFraction, Axis axis) {
    // The default goes in as a percentage so that it follows the units: 0.5 becomes 50%, which is
    // 200 in user space on a viewport 400 wide and 0.5 in box units.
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
    // A focus left out lies at the centre, wherever cx and cy have put it.
    p.fx = g.fx ? val(g.fx, 0.5, Axis::X) : p.cx;
    p.fy = g.fy ? val(g.fy, 0.5, Axis::Y) : p.cy;
    // A radius of zero leaves no room for a blend, so the last stop's colour fills everything.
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
  // p.stops is a copy, so the stored gradient keeps its own alpha for the next shape that uses it.
  for (GradientStop& s : p.stops) s.color.a *= opacity;
  // gradientTransform works inside the gradient's own units, so it applies first and the mapping
  // to the box second.
  p.gradientMatrix = units * g.transform.value_or(Matrix{});
  return p;
}

// `opacity` is the fill or stroke opacity and goes into the colour's alpha; the element's own
// opacity is handled by collect. `path` supplies the bounding box for gradients, and `el` is where
// errors are reported.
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

// Gives nothing for a shape that would not draw: zero size, empty path or hidden. Transform and
// opacity are left for collect to set.
std::optional<Shape> Parser::shape(pugi::xml_node el, const Style& style) {
  std::string_view tag = el.name();
  Path path;
  if (tag == "path") {
    path = parsePathData(el.attribute("d").value(), el);
  } else if (tag == "rect") {
    double x = length(el, "x", Axis::X), y = length(el, "y", Axis::Y);
    double w = length(el, "width", Axis::X), h = length(el, "height", Axis::Y);
    double rx = length(el, "rx", Axis::X, kAuto), ry = length(el, "ry", Axis::Y, kAuto);
    // One radius given alone serves for both: rx 5 without ry gives 5 and 5. With neither, both
    // are 0 and the rectangle has square corners.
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
    // When both radii are missing they stay at kAuto, which is negative, so the size test below
    // drops the ellipse.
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
      // Any outcome but 1 means no number could be read. Failing at once also makes sure the loop
      // ends.
      if (r != 1) fail(el, "bad number in points at character " + std::to_string(sc.pos));
      v.push_back(n);
      sc.skipCommaWs();
    }
    if (v.size() % 2) fail(el, "odd number of coordinates in points");
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      if (i == 0)
        path.moveTo(v[i], v[i + 1]);
      else
        path.lineTo(v[i], v[i + 1]);
    }
    // Without points there is nothing to close, and the path has to stay empty for the test below.
    if (tag == "polygon" && !path.empty()) path.close();
  }
  if (path.empty() || !style.visible) return std::nullopt;
  // Huge numbers in the source can turn into infinities while the path is built. They are stopped
  // here, before extents and drawing use them; control points are checked as well.
  for (const PathCmd& c : path.commands()) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.x1) ||
        !std::isfinite(c.y1) || !std::isfinite(c.x2) || !std::isfinite(c.y2))
      fail(el, "number out of range");
  }
  Shape s;
  s.fillRule = style.fillRule;
  s.fill = resolvePaint(style.fill, style.fillOpacity, style, path, el);
  // With no width the stroke's paint is not resolved and stays at its default.
  if (style.strokeWidth > 0) {
    s.stroke.paint = resolvePaint(style.stroke, style.strokeOpacity, style, path, el);
    s.stroke.width = style.strokeWidth;
  }
  s.stroke.cap = style.cap;
  s.stroke.join = style.join;
  s.stroke.miterLimit = style.miterLimit;
  // Moved last, because resolving the fill and the stroke above still reads the path.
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

// The whole value has to be a number from 1 to 100000: "12" is accepted, "12px" and "0" are
// errors. A missing attribute gives nothing, so the node keeps its single frame.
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
  // Looks at direct children only, since a deeper state belongs to the view of its own parent.
  for (pugi::xml_node c : el.children())
    if (c.type() == pugi::node_element && c.attribute("data-state")) return true;
  return false;
}

// Decides whether an element becomes a view of its own. If not, its content is flattened into the
// enclosing view, with its transform carried down to the shapes.
bool Parser::needsView(pugi::xml_node el, std::string_view id, const Style& style) {
  return !id.empty() || style.opacity < 1 || el.attribute("data-frames") || hasStateChildren(el);
}

// Turns the collected items into the node's shapes and children without changing the painting
// order. Shapes before the first child go into the node itself, later ones into unnamed wrapper
// children: shape A, view V, shapes B and C, view W, shape D give shapes [A] and children [V, {B,
// C}, W, {D}].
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
    // State slots count as children here, so shapes that follow a state are drawn above its
    // content and not in the node's own shapes below it.
    afterChild = true;
    // The next shape must start a new wrapper; the old one lies below this child.
    run.reset();
    if (it.node) {
      n.children.push_back(it.node);
    } else if (states && it.state >= 0) {
      (*states)[it.state].insertAt = n.children.size();
    }
  }
  // Empties the caller's list, so a list of states can be used for one node.
  if (states) n.states = std::move(*states);
}

// Like finish, but there is no node to take the leading shapes, so each run of shapes gets a
// wrapper: shape, shape, view, shape give three nodes.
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
    // Without a list for states the group is collected like any other element.
    if (!st || !states) {
      collect(c, carry, style, items);
      continue;
    }
    // State groups do not pass through collect, so depth and element count are kept here as well.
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
    // A state group that needs a view, for instance because it is named, stays one node. Otherwise
    // its content is listed loosely, with the group's transform carried into it.
    if (needsView(c, instanceName(c), ss)) {
      content.push_back(groupNode(c, instanceName(c), m, ss));
    } else {
      std::vector<Item> inner;
      // Null is right here, as needsView has already ruled out direct data-state children.
      collectContent(c, m, ss, inner, nullptr);
      content = wrapRuns(inner);
    }
    Node::State s;
    s.label = std::move(label);
    s.content = std::make_shared<const std::vector<NodePtr>>(std::move(content));
    states->push_back(std::move(s));
    // Marks where the state stands among its siblings; finish turns this into insertAt.
    items.push_back(Item{std::nullopt, nullptr, static_cast<int>(states->size()) - 1});
  }
}

// Builds the view of the whole document or of a class. The element's transform goes into the
// content and not onto the node, so that a placement can set the view's position freely.
NodePtr Parser::buildContainer(pugi::xml_node el, const Matrix& contentCarry, const Style& style,
                               bool isRoot) {
  auto n = std::make_shared<Node>();
  n->interactive = true;
  // A class view stays unnamed, since the name belongs to each placement of it.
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

NodePtr Parser::groupNode(pugi::xml_node el, std::string name, const Matrix& m,
                          const Style& style) {
  auto n = std::make_shared<Node>();
  n->name = std::move(name);
  n->interactive = !n->name.empty();
  // The view takes position, scale and rotation; what these cannot express, such as a skew, is the
  // residual and is carried on to the content.
  Decomposed d = decompose(m);
  setTransform(*n, d);
  n->alpha = style.opacity;
  n->visible = !style.displayNone && style.visible;
  if (auto f = framesOf(el)) n->frames = *f;
  Style inner = style;
  // Shapes that inherit hidden visibility are dropped while parsing, so without this a view shown
  // later by code would turn out empty.
  inner.visible = true;  // the view itself carries the hiding
  std::vector<Item> items;
  std::vector<Node::State> states;
  collectContent(el, d.residual, inner, items, &states);
  finish(*n, items, &states);
  return n;
}

NodePtr Parser::placementNode(pugi::xml_node el, std::string className, const Matrix& m,
                              const Style& style) {
  // A class has to be known at parse time, from the Library or from this document. Classes made in
  // code must therefore be registered before the file is parsed.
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

// Reduces a text element to one field with a single format. The box is measured later, when the
// view is built.
NodePtr Parser::textNode(pugi::xml_node el, std::string name, const Matrix& m, const Style& style) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Text;
  n->name = std::move(name);
  n->interactive = !n->name.empty();
  // The residual is dropped: a text field has no place for a skew.
  setTransform(*n, decompose(m));
  n->alpha = style.opacity;
  n->visible = !style.displayNone && style.visible;

  // Takes the first number of a list, so x="10 20 30" gives 10 and positions for single characters
  // are ignored.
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
      // The first tspan sets the look of the whole field and does not start a new line, even when
      // positioned. Text "A", a positioned tspan "B" and a positioned tspan "C" give the lines
      // "AB" and "C".
      if (!firstSpan) {
        firstSpan = c;
        look = computeStyle(c, style);
      } else if (positioned) {
        lines.emplace_back();
      }
      // Takes just the tspan's direct text; elements nested inside it are skipped.
      for (pugi::xml_node t : c.children())
        if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata)
          lines.back() += t.value();
    }
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    // Spaces are collapsed line by line, so the line breaks put in here are not touched.
    text += collapseSpaces(lines[i]);
  }
  n->text = std::move(text);
  n->lines = static_cast<int>(lines.size());

  auto x = firstOf(el, "x", Axis::X), y = firstOf(el, "y", Axis::Y);
  // The first tspan's position is used where the text element gives none, separately for x and y.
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
  // Starts out transparent, so a fill of none gives text that does not show.
  Rgba color{0, 0, 0, 0};
  if (look.fill.kind == PaintSpec::Color) color = look.fill.color;
  if (look.fill.kind == PaintSpec::Current) color = look.color;
  // A field has one colour, so a gradient is reduced to its first stop. The unit square is there
  // because gradients in bounding box units need a path with an area.
  if (look.fill.kind == PaintSpec::Url) {
    Path probe;
    probe.rect(0, 0, 1, 1);
    Paint p = resolvePaint(look.fill, 1, look, probe, el);
    if (p.kind == PaintKind::Solid)
      color = p.color;
    else if (!p.stops.empty())
      color = p.stops.front().color;
  }
  color.a *= look.fillOpacity;
  f.color = color;
  f.align = look.anchor == Anchor::Middle ? TextAlign::Center
            : look.anchor == Anchor::End  ? TextAlign::Right
                                          : TextAlign::Left;
  if (look.stroke.kind != PaintSpec::None && look.strokeWidth > 0) {
    // Only the outer half of an SVG text stroke shows beside the glyphs.
    f.outlineWidth = look.strokeWidth / 2;
    // A stroke painted by a url keeps the format's default outline colour, with the stroke opacity
    // applied.
    if (look.stroke.kind == PaintSpec::Color) f.outlineColor = look.stroke.color;
    if (look.stroke.kind == PaintSpec::Current) f.outlineColor = look.color;
    f.outlineColor.a *= look.strokeOpacity;
  }
  n->format = f;
  // A box size left unset here is worked out from the measured text when the view is built.
  if (el.attribute("data-width")) n->boxWidth = length(el, "data-width", Axis::X);
  if (el.attribute("data-height")) n->boxHeight = length(el, "data-height", Axis::Y);
  std::string_view ml = el.attribute("data-multiline").value();
  // More than one line makes the field multiline whatever the attribute says.
  n->multiline = ml == "true" || ml == "1" || ml == "yes" || n->lines > 1;
  return n;
}

NodePtr Parser::imageNode(pugi::xml_node el, std::string name, const Matrix& m,
                          const Style& style) {
  std::string_view href = el.attribute("href").value();
  if (href.empty()) href = el.attribute("xlink:href").value();
  href = trim(href);
  RasterPtr pic;
  std::string why;
  if (href.substr(0, 5) == "data:") {
    // The part before the comma has to name base64, as in data:image/png;base64, and the part
    // after it is decoded.
    size_t comma = href.find(',');
    if (comma == std::string_view::npos ||
        href.substr(0, comma).find(";base64") == std::string_view::npos)
      fail(el, "only base64 data: images are supported");
    pic = decodeImage(decodeBase64(href.substr(comma + 1)), &why);
  } else {
    // Relative to the SVG file, and never outside its folder.
    std::filesystem::path rel(href);
    // A colon is refused too, which covers drive letters and URL schemes. The parts are compared
    // one by one, so "a/../b" is refused while "a..b" is an ordinary name.
    bool safe = !href.empty() && rel.is_relative() && href.find(':') == std::string_view::npos;
    for (const auto& part : rel) safe &= part != "..";
    if (!safe) fail(el, "image href must be a relative path inside the art folder");
    // For a document parsed from a string, the name given for errors serves as the path here, so
    // its folder is where images are looked for.
    std::filesystem::path base = std::filesystem::path(file_).parent_path();
    pic = loadImageFile((base / rel).string(), &why);
  }
  if (!pic) fail(el, "cannot read image: " + why);
  double x = length(el, "x", Axis::X), y = length(el, "y", Axis::Y);
  // A missing size is the picture's own size in pixels.
  double w = length(el, "width", Axis::X, pic->width());
  double h = length(el, "height", Axis::Y, pic->height());
  // preserveAspectRatio's default: fit inside the box, centred.
  double k = std::min(w / std::max(1, pic->width()), h / std::max(1, pic->height()));
  // A 100 by 50 picture in a 200 by 200 box gets k = min(2, 4) = 2, is drawn 200 by 100 and moves
  // down by 50.
  double ox = x + (w - k * pic->width()) / 2, oy = y + (h - k * pic->height()) / 2;
  auto n = std::make_shared<Node>();
  n->kind = Node::Kind::Image;
  n->name = std::move(name);
  n->interactive = !n->name.empty();
  // The fit is folded into the node's transform, so the view can show the picture at its pixel
  // size.
  setTransform(*n, decompose(m * Matrix::translate(ox, oy) * Matrix::scale(k, k)));
  n->alpha = style.opacity;
  n->visible = !style.displayNone && style.visible;
  n->picture = std::move(pic);
  return n;
}

// Expands a <use>: as a placement when the target has a data-class, as a view around the copy when
// the use needs one, else straight into the enclosing content.
void Parser::collectUse(pugi::xml_node el, const Matrix& carry, const Style& parent,
                        std::vector<Item>& out) {
  std::string_view href = el.attribute("href").value();
  if (href.empty()) href = el.attribute("xlink:href").value();
  href = trim(href);
  if (href.size() < 2 || href[0] != '#') fail(el, "use needs an href=\"#id\"");
  auto it = byId_.find(std::string(href.substr(1)));
  if (it == byId_.end()) fail(el, "use refers to unknown " + std::string(href));
  pugi::xml_node target = it->second;
  // The stack holds the targets under expansion, so indirect loops are found as well: a copy of a
  // that uses b, which uses a.
  for (pugi::xml_node u : useStack_)
    if (u == target) fail(el, "use refers to itself");
  // A target that contains this very use would copy itself without end.
  for (pugi::xml_node a = el.parent(); a; a = a.parent())
    if (a == target) fail(el, "use refers to its own ancestor");
  Style style = computeStyle(el, parent);
  // A named use is kept even when it is not displayed, so that code can find the view and show it.
  if (style.displayNone && !*instanceName(el)) return;
  // x and y act inside the use's own transform: with scale(2) and x="10" the copy moves by 20.
  Matrix m = carry * ownTransform(el) *
             Matrix::translate(length(el, "x", Axis::X), length(el, "y", Axis::Y));
  if (const char* cls = target.attribute("data-class").value(); *cls) {
    // A definition's transform is inside its class; a placement's is where it stands.
    bool definition = std::find(defNodes_.begin(), defNodes_.end(), target) != defNodes_.end();
    if (!definition) m = m * ownTransform(target);
    // Name, opacity and visibility come from the use, as it is the instance; the target supplies
    // the class name.
    out.push_back({std::nullopt, placementNode(el, cls, m, style), -1});
    return;
  }
  // Pushed after the placement case, which refers to the class by name and copies nothing. A
  // failure skips the pop, but it also ends the parse.
  useStack_.push_back(target);
  if (needsView(el, instanceName(el), style)) {
    auto n = std::make_shared<Node>();
    n->name = instanceName(el);
    n->interactive = !n->name.empty();
    Decomposed d = decompose(m);
    setTransform(*n, d);
    n->alpha = style.opacity;
    n->visible = !style.displayNone && style.visible;
    Style inner = style;
    inner.visible = true;
    std::vector<Item> items;
    // The target is drawn as a copy, so its id does not create a second named view inside this
    // one.
    collect(target, d.residual, inner, items, true);
    finish(*n, items, nullptr);
    out.push_back({std::nullopt, n, -1});
  } else {
    collect(target, m, style, out, true);
  }
  useStack_.pop_back();
}

void Parser::collect(pugi::xml_node el, const Matrix& carry, const Style& parent,
                     std::vector<Item>& out, bool asCopy) {
  if (el.type() != pugi::node_element) return;
  std::string_view tag = el.name();
  bool shapeTag = isShapeTag(tag);
  bool groupTag = isGroupTag(tag) && tag != "symbol";  // symbols draw only through <use>
  // Other elements are skipped without an error. This includes <defs>, whose content is not drawn
  // where it stands.
  if (!shapeTag && !groupTag && tag != "text" && tag != "use" && tag != "image") return;
  DepthGuard guard(depth_, el);
  count();
  // Handed over before the style is computed, since collectUse computes it itself.
  if (tag == "use") return collectUse(el, carry, parent, out);
  Style style = computeStyle(el, parent);
  std::string id = asCopy ? std::string() : std::string(instanceName(el));
  bool named = !id.empty();
  // Hidden elements without a name are dropped, as nothing could show them later; named ones
  // become invisible views.
  if (style.displayNone && !named) return;
  Matrix own = ownTransform(el);
  if (tag == "svg") {  // a nested viewport is a group placed at (x, y)
    own = own * Matrix::translate(length(el, "x", Axis::X), length(el, "y", Axis::Y));
  }
  Matrix m = carry * own;
  // Ignored for a copy: building a class from an element that carries its data-class would
  // otherwise just place the class again.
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
      // Direct state children would have made needsView true, so there are no states to collect
      // here.
      collectContent(el, m, style, out, nullptr);
    }
    return;
  }
  // A shape.
  Style look = style;
  if (named) look.visible = true;  // the view carries the hiding
  auto s = shape(el, look);
  if (!s) {
    // An unnamed shape that draws nothing leaves no item behind.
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
    // The view has taken position, scale and rotation, so the shape keeps just the rest. Using m
    // here would apply them twice.
    s->transform = d.residual;
    if (!s->path.empty()) n->shapes.push_back(std::move(*s));
    out.push_back({std::nullopt, n, -1});
    return;
  }
  // With no view of its own the shape bakes in the full transform and carries its opacity itself.
  s->transform = m;
  s->opacity = style.opacity;
  out.push_back({std::move(s), nullptr, -1});
}

void Parser::indexIds(pugi::xml_node root) {
  // Iterative: the nesting of garbage files is unbounded.
  pugi::xml_node n = root;
  while (n) {
    if (n.type() == pugi::node_element) {
      // With duplicate ids the first element in document order is kept, as emplace does not
      // overwrite.
      if (const char* id = n.attribute("id").value(); *id) byId_.emplace(id, n);
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    // The climb ended at the root without finding a next sibling, so the whole tree has been
    // visited.
    if (!n || n == root) break;
    n = n.next_sibling();
  }
}

// Collects the elements that define classes, without building them. Outside <defs> a data-class is
// a placement and is left for collect.
void Parser::findDefinitions(pugi::xml_node el, bool inDefs) {
  DepthGuard guard(depth_, el);
  for (pugi::xml_node c : el.children()) {
    if (c.type() != pugi::node_element) continue;
    // Being inside <defs> is passed down, so definitions may sit in groups there.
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

// The order matters: ids, then gradients, then class names, then content. Shapes look up
// gradients, and placements check class names that may be defined further down in the file.
std::shared_ptr<Document::Impl> Parser::parse(SvgError* err) {
  // Declared outside the try, because the handlers below still read the failing element from it.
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
    // Has to be set before content is built, since percentages in lengths and user space gradients
    // are taken of it.
    viewport_ = {vb.width, vb.height};

    indexIds(root);
    // Every gradient is resolved up front, so that a broken one is reported even unused.
    for (auto& [id, node] : byId_) {
      std::string_view t = node.name();
      if (t == "linearGradient" || t == "radialGradient") gradient(id, node);
    }
    findDefinitions(root, false);
    const char* rootClass = root.attribute("data-class").value();
    // The root's class is known before its content is collected, so elements inside may name it.
    if (*rootClass) defNames_.insert(rootClass);

    Style base;
    Style rootStyle = computeStyle(root, base);
    // Casting const away is allowed: the node was created non-const, and nothing else holds it
    // yet.
    auto top = std::const_pointer_cast<Node>(buildContainer(root, Matrix{}, rootStyle, true));
    // Moves the viewBox corner to the view's origin: a viewBox starting at x 10 puts the view at
    // -10.
    top->x = -vb.x;
    top->y = -vb.y;
    impl->root = top;
    if (*rootClass) {
      // A copy that shares the children but is unnamed and sits at 0, so as a class its origin is
      // the drawing's origin and not the viewBox corner.
      auto def = std::make_shared<Node>(*top);
      def->name.clear();
      def->x = def->y = 0;
      impl->defs.emplace_back(rootClass, def);
    }
    for (pugi::xml_node d : defNodes_) {
      // Definition styles inherit from their ancestors inside <defs>.
      std::vector<pugi::xml_node> chain;
      // Collected from the nearest ancestor outwards, then walked backwards so that inner styles
      // override outer ones.
      for (pugi::xml_node a = d.parent(); a && a != root; a = a.parent()) chain.push_back(a);
      Style inherited = rootStyle;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        inherited = computeStyle(*it, inherited);
      Style ds = computeStyle(d, inherited);
      // Not displaying the definition itself must not hide the class where it is placed.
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
        // Gets `inherited` and not `ds`, because collect computes the element's own style itself.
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
    // Covers errors that do not come from fail, such as running out of memory; they have no
    // element or line to report.
    if (err) *err = {file_, {}, 0, std::string("cannot import: ") + e.what()};
  } catch (...) {
    if (err) *err = {file_, {}, 0, "cannot import"};
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Document::Impl> parseDocument(std::string file, std::string_view text,
                                              SvgError* err) {
  // The temporary Parser and its XML tree are gone after this; the result holds its own copies of
  // everything it needs.
  return Parser(std::move(file), text).parse(err);
}

}  // namespace oz::svg::detail
