#include "autoplay/sight.h"

#include "engine/text.h"

namespace oz::autoplay {

namespace {

bool paints(const Paint& p) {
  switch (p.kind) {
    case PaintKind::None:
      return false;
    case PaintKind::Solid:
      return p.color.a > 0;
    default:
      for (const auto& s : p.stops)
        if (s.color.a > 0) return true;
      return false;
  }
}

// Whether the view's own content puts anything on screen: invisible touch areas (shapes
// of no opacity) do not, and neither does an empty text field.
bool drawsOwn(const View& v) {
  if (!v.graphics.empty()) {
    for (const Shape& s : v.graphics.shapes()) {
      if (s.opacity <= 0) continue;
      if (paints(s.fill) || (s.stroke.width > 0 && paints(s.stroke.paint))) return true;
    }
    return false;
  }
  if (auto* t = dynamic_cast<const TextField*>(&v)) return !t->text().empty();
  return true;  // pictures and other content of their own; a plain view's bounds are empty
}

// The view's own matrix; most views are not turned, and need no sine.
Matrix local(const View& v) {
  if (v.rotation == 0) return {v.scaleX, 0, 0, v.scaleY, v.x, v.y};
  return v.localMatrix();
}

// What of a view is drawn: its box, and the words written on it.
struct Drawn {
  Rect box;
  std::string text;
};

void write(const View& v, std::string& text) {
  auto* t = dynamic_cast<const TextField*>(&v);
  if (!t || t->text().empty()) return;
  if (!text.empty()) text += ' ';
  text += t->text();
}

// `m` maps v's own coordinates to the stage.
void unite(const View& v, const Matrix& m, double alpha, Drawn& out) {
  alpha *= v.alpha;
  if (alpha <= 0) return;
  if (drawsOwn(v)) {
    out.box = out.box.united(m.applyRect(v.ownBounds()));
    write(v, out.text);
  }
  for (auto& c : v.children())
    if (c->visible) unite(*c, m * local(*c), alpha, out);
}

// Where a view is drawn, found in one walk up: its opacity with its ancestors' (0 when
// it or one of them is hidden) and its matrix to the stage.
struct Placement {
  double alpha = 0;
  Matrix toStage;
};
Placement placement(const View& v) {
  Placement p;
  p.alpha = 1;
  for (const View* a = &v; a; a = a->parent()) {
    if (!a->visible) return {};
    p.alpha *= a->alpha;
    p.toStage = local(*a) * p.toStage;
  }
  return p;
}

Drawn drawnOf(const View& v, const Placement& p) {
  Drawn d;
  if (p.alpha <= 0) return d;
  if (drawsOwn(v)) {
    d.box = p.toStage.applyRect(v.ownBounds());
    write(v, d.text);
  }
  for (auto& c : v.children())
    if (c->visible) unite(*c, p.toStage * local(*c), p.alpha, d);
  return d;
}

}  // namespace

bool onScreen(const View& v) {
  return v.onStage() && placement(v).alpha > 0;
}

Rect drawnBox(const View& v) {
  return drawnOf(v, placement(v)).box;
}

Seen look(const View* v) {
  Seen s;
  if (!v || !v->onStage()) return s;
  Placement p = placement(*v);
  Drawn d = drawnOf(*v, p);
  if (d.box.empty()) return s;
  s.box = d.box;
  s.shown = true;
  s.name = v->name;
  s.at = p.toStage.apply({0, 0});
  s.frame = v->currentFrame();
  s.label = v->currentLabel();
  s.text = std::move(d.text);
  return s;
}

// ---- Eyes ----

void Eyes::record(Watched& w, const View* root, int64_t tick) {
  int slot = static_cast<int>(tick % kSlots);
  w.when[slot] = tick;
  const View* v = root ? root->find(w.path).get() : nullptr;
  if (!w.children) {
    w.seen[slot] = look(v);
    return;
  }
  auto& kids = w.kids[slot];
  kids.clear();
  if (!v || !onScreen(*v)) return;
  for (auto& c : v->children()) {
    Seen s = look(c.get());
    if (s.shown) kids.push_back(std::move(s));
  }
}

void Eyes::capture(int64_t tick, const View* root) {
  now_ = tick;
  root_ = root ? root->weak_from_this() : std::weak_ptr<const View>{};
  for (auto& w : watched_) record(w, root, tick);
}

// The entry of `path`, or null when it is first looked at: it is then watched from now,
// what is drawn now being what `capture` would have recorded.
Eyes::Watched* Eyes::watch(std::string_view path, bool children) {
  for (auto& w : watched_)
    if (w.children == children && w.path == path) return &w;
  Watched fresh;
  fresh.path = path;
  fresh.children = children;
  fresh.when.fill(-1);
  if (now_ >= 0) record(fresh, root_.lock().get(), now_);
  watched_.push_back(std::move(fresh));
  return nullptr;
}

Seen Eyes::see(std::string_view path) {
  Watched* w = watch(path, false);
  int64_t then = now_ - kReactionTicks;
  if (!w || then < 0) return {};
  int slot = static_cast<int>(then % kSlots);
  return w->when[slot] == then ? w->seen[slot] : Seen{};
}

std::vector<Seen> Eyes::seeChildren(std::string_view path) {
  Watched* w = watch(path, true);
  int64_t then = now_ - kReactionTicks;
  if (!w || then < 0) return {};
  int slot = static_cast<int>(then % kSlots);
  return w->when[slot] == then ? w->kids[slot] : std::vector<Seen>{};
}

}  // namespace oz::autoplay
