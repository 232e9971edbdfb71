// Views built from a parsed SVG document, and the Document interface.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/library.h"
#include "engine/svg_nodes.h"

namespace oz::svg {

std::string SvgError::toString() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  s += ": ";
  if (!element.empty()) s += element + ": ";
  s += message;
  return s;
}

namespace {

using detail::Node;
using detail::NodePtr;
using ImplPtr = std::shared_ptr<const Document::Impl>;

// Classes being built on this thread: a class that places itself gets nothing there.
thread_local std::vector<std::string> tBuilding;

// Declared ahead because it and fillView call each other: a group's children are themselves nodes
// to instantiate.
ViewPtr instantiate(const ImplPtr& doc, const Node& n);

// Adds to v and clears nothing, so buildClassInto can fill a view that already has content. Shapes
// go into the view's own graphics, children follow in list order, and states become labelled
// frames whose content is made later by a callback.
void fillView(const ImplPtr& doc, const Node& n, View& v) {
  if (!n.shapes.empty()) {
    if (!n.graphics) {
      n.graphics.emplace();
      for (const Shape& s : n.shapes) n.graphics->add(s);
    }
    // An empty view takes the cached Graphics whole, and its content id with it. A view that
    // already draws something must keep that, so the shapes are appended one by one.
    if (v.graphics.empty())
      v.graphics = *n.graphics;
    else
      for (const Shape& s : n.shapes) v.graphics.add(s);
  }
  for (const NodePtr& c : n.children)
    if (ViewPtr cv = instantiate(doc, *c)) v.addChild(cv);
  // There is at least one frame per state: 3 states with frames 1 give 3 frames, while frames 10
  // with 3 states stays 10 and labels frames 1 to 3.
  int frames = std::max<int>(n.frames, static_cast<int>(n.states.size()));
  if (frames > 1) v.setTotalFrames(frames);
  for (size_t i = 0; i < n.states.size(); ++i) v.addLabel(n.states[i].label, int(i) + 1);
  for (size_t i = 0; i < n.states.size(); ++i) {
    StateContent sc;
    // A state covers exactly one frame. Frames count from 1, states from 0.
    sc.first = sc.last = static_cast<int>(i) + 1;
    // The number of the node's children that stand before the state in z-order, worked out by
    // Parser::finish.
    sc.insertAt = n.states[i].insertAt;
    // The callback holds the parsed document and the content list by shared pointer, so it still
    // works after the Document that built the view is gone.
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

// The new view gets no name or position from the definition: these belong to whoever places the
// class.
ViewPtr buildDefinition(const ImplPtr& doc, const Node& def) {
  ViewPtr v = View::create();
  v->interactive = def.interactive;
  v->alpha = def.alpha;
  fillView(doc, def, *v);
  return v;
}

// The laid-out height of the text's first line (0 when nothing can be measured).
double lineHeight(const Node& n) {
  // Measured on a throwaway field with the same format, so the result follows the real face. An
  // empty first line is measured as "0", which has glyphs to measure.
  auto probe = TextField::create();
  probe->setFormat(n.format);
  std::string first = n.text.substr(0, n.text.find('\n'));
  probe->setText(first.empty() ? std::string("0") : first);
  return probe->textHeight();
}

// Returns null for a placement that is recursive or cannot be built, and callers skip it.
// Placement and Text set their own transform and return early; Group and Image go on to the shared
// assignments at the end.
ViewPtr instantiate(const ImplPtr& doc, const Node& n) {
  ViewPtr v;
  switch (n.kind) {
    case Node::Kind::Group:
      v = View::create(n.name);
      fillView(doc, n, *v);
      break;
    // Besides recursion, nesting is limited: with 33 classes already under construction the next
    // one is left out.
    case Node::Kind::Placement: {
      // A class placed inside itself (directly or through others) is left out there.
      if (tBuilding.size() > 32 ||
          std::find(tBuilding.begin(), tBuilding.end(), n.className) != tBuilding.end())
        return nullptr;
      // Pop undoes this on each way out, the null return and exceptions included; otherwise the
      // class would stay marked and be left out of later builds on this thread.
      tBuilding.push_back(n.className);
      struct Pop {
        ~Pop() { tBuilding.pop_back(); }
      } pop;
      // A class in the Library wins over a definition of the same name in this document. If its
      // factory returns null, the definition is not tried instead.
      if (Library::instance().has(n.className)) {
        v = Library::instance().create(n.className);
      } else if (const Node* def = doc->def(n.className)) {
        v = buildDefinition(doc, *def);
      }
      if (!v) return nullptr;
      // An unnamed placement leaves the name that the factory gave the view.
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
      // Without a given width the box fits the measured text plus the outline on both sides. If
      // that comes to 0 the width is estimated: 10 bytes of text at size 20 give max(20, 120) =
      // 120.
      if (!n.boxWidth) {
        w = std::ceil(tf->textWidth() + 2 * n.format.outlineWidth);
        if (w <= 0) w = std::max(size, 0.6 * size * static_cast<double>(n.text.size()));
      }
      // The SVG y is the baseline; the field's origin is the top of its box. The baseline
      // sits about 0.8 of a line down whatever the face (a Chinese line is taller).
      double line = lineHeight(n);
      // For example, 2 lines of height 24 with an outline of 1 need 24 * 2 + 2 = 50. When nothing
      // could be measured, a line counts as 1.3 times the font size.
      double h = n.boxHeight.value_or(
          std::ceil((line > 0 ? line : size * 1.3) * n.lines + 2 * n.format.outlineWidth));
      tf->setBox(w, h);
      // The share of the box that lies left of the anchor point.
      double k = n.format.align == TextAlign::Center  ? 0.5
                 : n.format.align == TextAlign::Right ? 1
                                                      : 0;
      Point local{n.anchorX - k * w, n.baseline - 0.8 * (line > 0 ? line : size)};
      double r = n.rotation * M_PI / 180.0;
      // Scale, then rotation, then translation. The corner has to go through it, because simply
      // adding it to n.x and n.y would take rotated or scaled text off its anchor: at 90 degrees
      // an offset of (0, -10) becomes (10, 0).
      Matrix m{std::cos(r) * n.scaleX,
               std::sin(r) * n.scaleX,
               -std::sin(r) * n.scaleY,
               std::cos(r) * n.scaleY,
               n.x,
               n.y};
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
      // Fitting the picture into its box was done by the parser and is part of the node's position
      // and scale.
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

// Does not let a parsing exception out: on failure impl_ stays null, which makes build() return
// null, and err says why.
Document Document::parseString(std::string_view text, std::string_view nameForErrors,
                               SvgError* err) {
  Document d;
  try {
    d.impl_ = detail::parseDocument(std::string(nameForErrors), text, err);
  } catch (...) {
    if (err) *err = {std::string(nameForErrors), {}, 0, "cannot import"};
  }
  return d;
}

Document Document::parseFile(const std::string& path, SvgError* err) {
  try {
    std::error_code ec;
    // The error_code form does not throw; a missing path or a folder simply gives false.
    if (!std::filesystem::is_regular_file(path, ec)) {
      if (err) *err = {path, {}, 0, "cannot read the file"};
      return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    // A failed open is caught here too, as it sets the fail bit without end of file. An empty file
    // passes and is left to the parser to reject.
    if (!in && !in.eof()) {
      if (err) *err = {path, {}, 0, "cannot read the file"};
      return {};
    }
    std::string text = buf.str();
    // The text lasts just for this call, which is enough because the parsed form keeps its own
    // strings.
    return parseString(text, path, err);
  } catch (...) {
    if (err) *err = {path, {}, 0, "cannot read the file"};
    return {};
  }
}

// A successful parse is kept for the life of the process, so later changes to the file on disk are
// not seen.
Document Document::cachedFile(const std::string& path, SvgError* err) {
  static std::mutex mu;
  static std::map<std::string, Document> cache;
  {
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = cache.find(path); it != cache.end()) return it->second;
  }
  // Parsed without the lock, so that a slow file does not hold up other paths. Two threads may
  // parse the same new path, and the later store wins. Failures are not stored, so the next call
  // tries again.
  Document d = parseFile(path, err);
  if (d) {
    std::lock_guard<std::mutex> lock(mu);
    cache[path] = d;
  }
  return d;
}

ViewPtr Document::build() const {
  if (!impl_ || !impl_->root) return nullptr;
  try {
    return instantiate(impl_, *impl_->root);
  } catch (...) {
    return nullptr;
  }
}

// Goes straight to the definition and not through the Library: the factories made by
// registerClasses call this method, so asking the Library for the same name would loop.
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

// The target's own interactive flag and alpha are left alone. When an exception makes this return
// false, children added before it stay in the target.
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

// The root's own class comes first if it has one, then the definitions in document order.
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
  // Gives the returned reference something to point to when there is no parsed document.
  static const std::string none;
  return impl_ ? impl_->file : none;
}

void Document::registerClasses(bool replace) const {
  if (!impl_) return;
  for (auto& d : impl_->defs) {
    // Each factory holds a copy of the Document, which keeps the parsed form alive as long as the
    // factory exists.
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
  // Parse errors were already written by parseString; this covers a document that parsed but gave
  // no view.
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

bool registerSvgLibrary(const std::string& path, SvgError* err, bool replace) {
  Document d = Document::parseFile(path, err);
  if (!d) return false;
  // The local Document may go away afterwards, since the factories hold their own copies.
  d.registerClasses(replace);
  return true;
}

}  // namespace oz::svg
