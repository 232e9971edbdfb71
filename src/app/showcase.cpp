/*
 * Puts an SVG scene on the stage and sets it moving, or shows the load error on a plain background
 * when no scene can be built. Parts of the artwork are found by instance name, and a missing one
 * is skipped. The setup functions run once and leave callbacks behind: frame hooks and tick
 * handlers for the fish, tick handlers for bubbles and scenery, tweens for the mascot. Those
 * callbacks hold views weakly, so they keep none alive. The button's listeners and the mascot's
 * landing share one ButtonState.
 */
#include "app/showcase.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/svg.h"
#include "engine/text.h"

namespace oz::app {

namespace {

constexpr double kMascotY = 362;  // where the mascot rests (its y in the artwork)
constexpr double kTwoPi = 6.283185307179586;

// The bubble button: state from the pointer, and a press replays the mascot's drop.
struct ButtonState {
  bool hover = false, pressed = false, enabled = true;
};

void showButton(View& button, const ButtonState& s) {
  // The order sets the priority: off hides pressed, and pressed hides hover. The button's artwork
  // needs a frame label for each of the four.
  const char* label = !s.enabled ? "off" : s.pressed ? "pressed" : s.hover ? "hover" : "normal";
  button.gotoAndStop(std::string_view(label));
}

// The mascot falls from above the stage and bounces on its spot; the button is off
// while it does.
void dropMascot(const ViewPtr& mascot, const ViewPtr& button,
                const std::shared_ptr<ButtonState>& state) {
  Stage* stage = Stage::current();
  // Returning before the state is touched keeps the button enabled when there is no fall to wait
  // for.
  if (!stage || !mascot) return;
  mascot->y = -180;
  mascot->rotation = -8;
  state->enabled = false;
  if (button) showButton(*button, *state);
  TweenParams drop;
  drop.props = {{"y", kMascotY}};
  drop.time = 1.4;
  drop.transition = "easeOutBounce";
  WeakView weakButton = button;
  // The fall's end, not the straightening's, gives the button back, so it returns at 1.4 while the
  // rotation settles until 1.6. Hover was tracked meanwhile, so a pointer resting there shows at
  // once.
  drop.onComplete = [weakButton, state] {
    state->enabled = true;
    if (ViewPtr b = weakButton.lock()) showButton(*b, *state);
  };
  stage->addTween(mascot, std::move(drop));
  TweenParams straighten;
  straighten.props = {{"rotation", 0}};
  straighten.time = 1.6;
  straighten.transition = "easeOutElastic";
  stage->addTween(mascot, std::move(straighten));
}

void setUpButton(const ViewPtr& button, const ViewPtr& mascot) {
  auto state = std::make_shared<ButtonState>();
  button->useHandCursor = true;
  button->mouseChildren = false;
  showButton(*button, *state);
  WeakView weak = button, weakMascot = mascot;
  // Wraps a state change into a listener that applies it and then redraws the button.
  auto update = [weak, state](auto change) {
    return [weak, state, change](Event&) {
      ViewPtr b = weak.lock();
      if (!b) return;
      change(*state);
      showButton(*b, *state);
    };
  };
  button->addListener(EventType::RollOver, "showcase.over",
                      update([](ButtonState& s) { s.hover = true; }));
  button->addListener(EventType::RollOut, "showcase.out", update([](ButtonState& s) {
                        s.hover = false;
                        // Leaving the button cancels the press, so a release counts only if the
                        // pointer stayed on it.
                        s.pressed = false;
                      }));
  button->addListener(EventType::MouseDown, "showcase.down", update([](ButtonState& s) {
                        if (s.enabled) s.pressed = true;
                      }));
  button->addListener(EventType::MouseUp, "showcase.up", [weak, weakMascot, state](Event&) {
    ViewPtr b = weak.lock();
    if (!b) return;
    // Read before pressed is cleared below, which would otherwise lose the press.
    bool fire = state->pressed && state->enabled;
    state->pressed = false;
    showButton(*b, *state);
    if (fire) dropMascot(weakMascot.lock(), b, state);
  });
  dropMascot(mascot, button, state);
}

// A fish of `data-frames` frames: each frame's look (tail beat, fin stroke) is computed
// from the frame number; a tick handler swims it across the stage.
void animateFish(const ViewPtr& fish, double speed, double phase) {
  if (!fish) return;
  int frames = fish->totalFrames();
  WeakView weak = fish;
  for (int f = 1; f <= frames; ++f) {
    // One full beat is spread over the frames, so the last leads smoothly into the first. With 12
    // frames and phase 0, frame 4 gives a quarter turn and the tail stands at 24.
    double a = kTwoPi * (f - 1) / frames + phase;
    fish->setFrameHook(f, [weak, a] {
      ViewPtr v = weak.lock();
      if (!v) return;
      if (ViewPtr tail = v->getChildByName("tail")) tail->rotation = 24 * std::sin(a);
      if (ViewPtr fin = v->getChildByName("fin")) fin->rotation = 18 * std::sin(a + 1.2);
    });
  }
  fish->play();
  double baseY = fish->y;
  fish->addTickHandler("showcase.swim", [weak, speed, baseY] {
    ViewPtr v = weak.lock();
    if (!v) return;
    v->x += speed;
    if (speed > 0 && v->x > 1060) v->x = -100;
    if (speed < 0 && v->x < -100) v->x = 1060;
    // Height follows from x and the starting y, not from the previous height, so it cannot drift.
    v->y = baseY + 14 * std::sin(v->x / 90);
  });
}

// Bubbles rise from the vent at the group's origin, wobble, and start again.
void animateBubbles(const ViewPtr& group) {
  if (!group) return;
  struct Bubble {
    WeakView view;
    double x0, speed, wobble, phase, height;
  };
  auto bubbles = std::make_shared<std::vector<Bubble>>();
  int i = 0;
  for (const ViewPtr& b : group->children()) {
    if (b->name.empty()) continue;
    double k = 0.6 + 0.25 * (i % 3);
    // Remainders of 3 and 4 vary the bubbles without a random source: i = 5 gets size factor 1.1,
    // speed 1.45 and wobble 9. The height is in the group's coordinates: for an unscaled group at
    // y 500, a bubble restarts past -540, which is 40 above its parent's origin.
    bubbles->push_back(
        {b, b->x, 1.1 + 0.35 * (i % 4), 5.0 + 2.0 * (i % 3), i * 1.7, group->y + 40});
    b->scaleX = b->scaleY = k * b->scaleX;
    ++i;
  }
  WeakView weak = group;
  group->addTickHandler("showcase.bubbles", [weak, bubbles] {
    if (weak.expired()) return;
    Stage* stage = Stage::current();
    // Without a stage the wobble stands still, but the bubbles keep rising.
    double t = stage ? stage->tick() / 30.0 : 0;
    for (Bubble& b : *bubbles) {
      ViewPtr v = b.view.lock();
      if (!v) continue;
      v->y -= b.speed;
      v->x = b.x0 + b.wobble * std::sin(t * 2.2 + b.phase);
      if (v->y < -b.height) v->y = 0;
    }
  });
}

// Gentle life for the rest: the jellyfish bobs and pulses, the seaweed sways.
void animateScenery(const ViewPtr& root) {
  if (ViewPtr jelly = root->getChildByName("jelly")) {
    WeakView weak = jelly;
    double baseY = jelly->y;
    jelly->addTickHandler("showcase.bob", [weak, baseY] {
      ViewPtr v = weak.lock();
      Stage* stage = Stage::current();
      if (!v || !stage) return;
      double a = kTwoPi * stage->tick() / 75.0;
      v->y = baseY + 12 * std::sin(a);
      v->scaleY = 1 + 0.04 * std::sin(a + 1.5);
      // The opposite sign makes the body narrow as it stretches.
      v->scaleX = 1 - 0.03 * std::sin(a + 1.5);
    });
  }
  int n = 0;
  for (const ViewPtr& c : root->children()) {
    // Matches names that begin with "weed", such as "weed2".
    if (c->name.rfind("weed", 0) != 0) continue;
    WeakView weak = c;
    // Counts matching views only, setting neighbours 1.3 radians apart so they don't sway in step.
    double phase = 1.3 * n++;
    c->addTickHandler("showcase.sway", [weak, phase] {
      ViewPtr v = weak.lock();
      Stage* stage = Stage::current();
      if (!v || !stage) return;
      v->rotation = 4 * std::sin(kTwoPi * stage->tick() / 110.0 + phase);
    });
  }
}

// What the stage shows when the artwork cannot be read: a plain sea and the reason.
void showFallback(Stage& stage, const std::string& why) {
  auto sea = View::create("showcase");
  sea->graphics.fillRect(0, 0, kStageWidth, kStageHeight, Rgba::hex(0x1591c4));
  auto text = TextField::create("error");
  TextFormat f;
  f.size = 20;
  f.align = TextAlign::Center;
  text->setFormat(f);
  text->setMultiline(true);
  text->setBox(900, 200);
  text->x = 30;
  text->y = 280;
  text->setText(why);
  sea->addChild(text);
  stage.addChild(sea);
}

}  // namespace

void buildShowcase(Stage& stage, const std::string& assetDir) {
  loadBundledFonts(assetDir + "/fonts");
  svg::SvgError err;
  svg::Document doc = svg::Document::parseFile(assetDir + "/art/showcase.svg", &err);
  // A failed parse and a failed build both leave root null and take the fallback.
  ViewPtr root = doc ? doc.build() : nullptr;
  if (!root) {
    std::fprintf(stderr, "ozzel-fiesta: %s\n", err.toString().c_str());
    showFallback(stage, err.toString());
    return;
  }
  doc.registerClasses();  // its bubble and button, for code that wants more of them
  root->name = "showcase";
  stage.addChild(root);

  ViewPtr mascot = root->getChildByName("mascot");
  // The first drop starts in setUpButton, so without a button the mascot stays where it was drawn.
  if (ViewPtr button = root->getChildByName("button")) setUpButton(button, mascot);
  animateFish(root->getChildByName("fish"), 1.6, 0);
  animateFish(root->getChildByName("fish2"), -1.1, 2.0);
  animateBubbles(root->getChildByName("bubbles"));
  animateScenery(root);
}

}  // namespace oz::app
