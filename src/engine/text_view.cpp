// The text view's own members, whichever backend lays its text out and measures it
// (text.cpp with Pango on the desktop, the browser's fonts in the web build).
#include "engine/text.h"

namespace oz {

// From the backend.
Rect textLogicalBounds(const TextField& t);
Rect textInkRect(const TextField& t);

TextField::TextField() = default;

std::shared_ptr<TextField> TextField::create(std::string name) {
  auto t = std::make_shared<TextField>();
  t->name = std::move(name);
  return t;
}

void TextField::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  ++version_;
}

void TextField::setFormat(const TextFormat& f) {
  if (f == format_) return;
  format_ = f;
  ++version_;
}

void TextField::setBox(double w, double h) {
  if (w == boxW_ && h == boxH_) return;
  boxW_ = w, boxH_ = h;
  ++version_;
}

void TextField::setMultiline(bool m) {
  if (m == multiline_) return;
  multiline_ = m;
  ++version_;
}

double TextField::textWidth() const {
  return text_.empty() ? 0 : textLogicalBounds(*this).width;
}
double TextField::textHeight() const {
  return text_.empty() ? 0 : textLogicalBounds(*this).height;
}

Rect textInkBounds(const TextField& t) {
  if (t.text().empty()) return {};
  Rect ink = textInkRect(t);
  if (ink.empty()) return {};
  double g = t.format().outlineWidth + 1;
  return {ink.x - g, ink.y - g, ink.width + 2 * g, ink.height + 2 * g};
}

Rect TextField::ownBounds() const {
  return Rect{0, 0, boxW_, boxH_}.united(graphics.bounds()).united(textInkBounds(*this));
}

bool TextField::hitOwn(Point local) const {
  return Rect{0, 0, boxW_, boxH_}.contains(local) || graphics.contains(local);
}

}  // namespace oz
