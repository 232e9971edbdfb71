/*
 * Builds the plain pieces of a screen from vector shapes and text. Each function returns a new
 * view attached to nothing, so the caller adds it to a parent and wires any button itself. The
 * bubble button gets its caption from `label`, and the panel and the button share the navy
 * outline.
 */
#include "host/screens/interim.h"

namespace oz::host::interim {

ViewPtr seaBackground() {
  auto bg = View::create("fond");
  bg->interactive = false;
  Shape sea;
  sea.path.rect(0, 0, 960, 640);
  sea.fill.kind = PaintKind::Linear;
  sea.fill.x1 = 0, sea.fill.y1 = 0, sea.fill.x2 = 0, sea.fill.y2 = 640;
  sea.fill.stops = {{0, Rgba::hex(0x4fd1e8)}, {1, Rgba::hex(0x0b4f7c)}};
  bg->graphics.add(sea);
  Shape sand;
  // The sand's upper edge is one curve from y 590 at the left to 580 at the right, then closed
  // along the stage's bottom at 640.
  sand.path.moveTo(0, 590)
      .cubicTo(240, 560, 720, 620, 960, 580)
      .lineTo(960, 640)
      .lineTo(0, 640)
      .close();
  sand.fill = Paint::solid(Rgba::hex(0xf6d79b));
  bg->graphics.add(sand);
  return bg;
}

ViewPtr panel(double w, double h) {
  auto p = View::create("panel");
  // The origin is the middle of the 960 by 640 stage and the shapes are drawn around it, so
  // children use coordinates relative to the panel's centre.
  p->x = 480;
  p->y = 320;
  p->interactive = false;
  Shape shadow;
  // Added before the body, so it lies beneath and shows only where the offset, 6 right and 10
  // down, lets it out.
  shadow.path.roundRect(-w / 2 + 6, -h / 2 + 10, w, h, 40, 40);
  shadow.fill = Paint::solid(Rgba::hex(0x0b4f7c, 0.45));
  p->graphics.add(shadow);
  Shape body;
  body.path.roundRect(-w / 2, -h / 2, w, h, 40, 40);
  body.fill = Paint::solid(Rgba::hex(0xffffff));
  body.stroke.paint = Paint::solid(kNavy);
  body.stroke.width = 4;
  body.stroke.join = LineJoin::Round;
  p->graphics.add(body);
  return p;
}

TextFieldPtr label(const std::string& text, double size, Rgba color, double y, double w,
                   bool wrap) {
  auto t = TextField::create();
  t->setMultiline(wrap);
  TextFormat f;
  f.size = size;
  f.color = color;
  f.align = TextAlign::Center;
  t->setFormat(f);
  t->setBox(w, size * (wrap ? 3 : 1.5));
  t->setText(text);
  // Centres the box on the parent's x origin, which suits parents drawn around their own centre.
  t->x = -w / 2;
  t->y = y;
  // Keeps the text from taking the press meant for a button beneath it.
  t->mouseEnabled = false;
  return t;
}

ViewPtr bubbleButton(const std::string& name, const std::string& caption, double r) {
  auto b = View::create(name);
  const Rgba fills[4] = {Rgba::hex(0xff9f1c), Rgba::hex(0xffb84d), Rgba::hex(0xe08600),
                         Rgba::hex(0xb0b0b0)};
  for (int s = 1; s <= 4; ++s) {
    b->addLabel(std::to_string(s), s);
    // The lambda copies its colour, because `fills` is local and the look may be built after this
    // function has returned. Hover draws the circle 5% larger, 57.75 for a radius of 55, and
    // pressed moves circle and shine down by 2.
    b->addStateContent({s, s, 0, [r, fill = fills[s - 1], s] {
                          auto look = View::create();
                          look->interactive = false;
                          double dy = s == 3 ? 2 : 0;
                          Shape body;
                          body.path.circle(0, dy, s == 2 ? r * 1.05 : r);
                          body.fill = Paint::solid(fill);
                          body.stroke.paint = Paint::solid(kNavy);
                          body.stroke.width = 4;
                          look->graphics.add(body);
                          Shape shine;
                          shine.path.ellipse(-r * 0.35, -r * 0.4 + dy, r * 0.3, r * 0.18);
                          shine.fill = Paint::solid(Rgba::hex(0xffffff, 0.35));
                          look->graphics.add(shine);
                          return std::vector<ViewPtr>{look};
                        }});
  }
  auto t = label(caption, r * 0.7, Rgba::hex(0xffffff), -r * 0.55, r * 4);
  t->x = -r * 2;
  auto fmt = t->format();
  fmt.outlineWidth = 3;
  t->setFormat(fmt);
  // The caption is a direct child and belongs to no state's content, so one text serves all four
  // looks.
  b->addChild(t);
  return b;
}

}  // namespace oz::host::interim
