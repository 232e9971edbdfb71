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

void unite(const View& v, double alpha, Rect& out) {
  if (!v.visible) return;
  alpha *= v.alpha;
  if (alpha <= 0) return;
  if (drawsOwn(v)) out = out.united(v.concatenatedMatrix().applyRect(v.ownBounds()));
  for (auto& c : v.children()) unite(*c, alpha, out);
}

// The opacity the view is drawn with, ancestors included; 0 when it or one of them is
// hidden.
double shownAlpha(const View& v) {
  double a = 1;
  for (const View* p = &v; p; p = p->parent()) {
    if (!p->visible) return 0;
    a *= p->alpha;
  }
  return a;
}

}  // namespace

bool onScreen(const View& v) {
  return v.onStage() && shownAlpha(v) > 0;
}

Rect drawnBox(const View& v) {
  Rect box;
  double a = shownAlpha(v);
  if (a <= 0) return box;
  // The view's own alpha is in `a` already.
  if (drawsOwn(v)) box = v.concatenatedMatrix().applyRect(v.ownBounds());
  for (auto& c : v.children()) unite(*c, a, box);
  return box;
}

Seen look(const View* v) {
  Seen s;
  if (!v || !onScreen(*v)) return s;
  s.box = drawnBox(*v);
  if (s.box.empty()) return s;
  s.shown = true;
  s.name = v->name;
  s.at = v->localToGlobal({0, 0});
  s.frame = v->currentFrame();
  s.label = v->currentLabel();
  if (auto* t = dynamic_cast<const TextField*>(v)) s.text = t->text();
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
