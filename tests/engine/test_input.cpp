// Pointer input: targets, bubbling, clicks, roll-over and roll-out, keyed listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/stage.h"

using namespace oz;

namespace {

// The shape starts at the view's own origin and x, y place the view in its parent, so
// box("button", 100, 100, 80, 80) covers 100..180 on both axes there.
ViewPtr box(std::string name, double x, double y, double w, double h) {
  auto v = View::create(std::move(name));
  v->x = x;
  v->y = y;
  v->graphics.fillRect(0, 0, w, h, Rgba::hex(0x3aa655));
  return v;
}

// gtest builds a new fixture for each test, so the stage and the log start empty. The listeners
// capture this and write into log.
struct InputTest : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::make();
  std::vector<std::string> log;
  // Adds one listener per event type under the key "log". An entry reads "name:word"; when the
  // event comes from another view, "<" and the target's name follow. A press on button thus gives
  // "button:down" and, at its parent, "panel:down<button". The raw pointer is good only while the
  // view lives.
  void logAll(const ViewPtr& v) {
    const std::pair<EventType, const char*> kinds[] = {{EventType::MouseDown, "down"},
                                                       {EventType::MouseUp, "up"},
                                                       {EventType::Click, "click"},
                                                       {EventType::RollOver, "over"},
                                                       {EventType::RollOut, "out"}};
    for (auto [type, word] : kinds) {
      std::string w = word;
      View* raw = v.get();
      v->addListener(type, "log", [this, raw, w](Event& e) {
        log.push_back(raw->name + ":" + w + (e.target == raw ? "" : "<" + e.target->name));
      });
    }
  }
  // Posts one event and runs one tick, so the effects can be checked as soon as the call returns.
  void input(InputEvent::Kind k, double x = 0, double y = 0) {
    stage->postInput({k, x, y});
    stage->runTick();
  }
};

}  // namespace

TEST_F(InputTest, PressAndReleaseOnTheSameViewClickAndBubbleToParents) {
  auto panel = View::create("panel");
  auto button = box("button", 100, 100, 80, 80);
  panel->addChild(button);
  stage->addChild(panel);
  logAll(panel);
  logAll(button);
  // No move comes first, so the press itself has to produce the roll-overs. They run parent first
  // and name no other target, while down, up and click start at the button and bubble up.
  input(InputEvent::Down, 120, 120);
  input(InputEvent::Up, 130, 130);
  EXPECT_EQ(log, (std::vector<std::string>{"panel:over", "button:over", "button:down",
                                           "panel:down<button", "button:up", "panel:up<button",
                                           "button:click", "panel:click<button"}));
  // The pointer still rests on the button after the release at (130, 130), so the next press logs
  // no second roll-over.
  log.clear();
  input(InputEvent::Down, 120, 120);
  // (500, 500) lies outside 100..180, so neither view logs an up. The roll-outs run child first,
  // the reverse of the roll-overs.
  input(InputEvent::Up, 500, 500);  // released elsewhere: no click
  EXPECT_EQ(log, (std::vector<std::string>{"button:down", "panel:down<button", "button:out",
                                           "panel:out"}));
}

TEST_F(InputTest, TopmostVisibleViewIsTheTargetAndMouseFlagsDecide) {
  // The point (100, 100) is inside both boxes, 0..200 and 50..150, so the answer depends on each
  // case's setup alone.
  auto below = box("below", 0, 0, 200, 200);
  auto above = box("above", 50, 50, 100, 100);
  stage->addChild(below);
  stage->addChild(above);
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* expected;  // name of the target at (100, 100), "" for none
  };
  std::vector<Case> cases = {
      {"top wins", [] {}, "above"},
      {"invisible is not hit", [&] { above->visible = false; }, "below"},
      {"alpha 0 is still hit", [&] { above->alpha = 0; }, "above"},
      {"mouse-disabled lets the hit through", [&] { above->mouseEnabled = false; }, "below"},
      // Flattened to nothing it covers no point, not even its origin's.
      {"scale 0 is not hit", [&] { above->scaleX = 0; }, "below"},
      {"brought to front", [&] { stage->bringToFront(below.get()); }, "below"},
  };
  for (auto& c : cases) {
    // The cases share the two views, so every property a setup may change is put back first, and
    // the order too.
    above->visible = true, above->alpha = 1, above->mouseEnabled = true, above->scaleX = 1;
    stage->bringToFront(above.get());
    c.setup();
    auto t = stage->hitTarget({100, 100});
    // A null target becomes "", so a miss fails the comparison instead of dereferencing null.
    EXPECT_EQ(t ? t->name : "", c.expected) << c.what;
  }
}

TEST_F(InputTest, MouseChildrenOffMakesTheViewTheTargetAndAnonymousArtPassesUp) {
  auto button = View::create("button");
  auto look = box("look", 0, 0, 50, 50);
  button->addChild(look);
  // The button has no graphics of its own; the pointer can only reach it through look's 0..50
  // square.
  stage->addChild(button);
  EXPECT_EQ(stage->hitTarget({10, 10})->name, "look");
  look->interactive = false;  // an unnamed piece of the artwork
  EXPECT_EQ(stage->hitTarget({10, 10})->name, "button");
  // Put back, so that the next answer comes from mouseChildren alone.
  look->interactive = true;
  button->mouseChildren = false;
  EXPECT_EQ(stage->hitTarget({10, 10})->name, "button");
  button->mouseEnabled = false;  // and neither it nor its children take the pointer
  EXPECT_EQ(stage->hitTarget({10, 10}), nullptr);
}

TEST_F(InputTest, ListenerKeysAddOnceAndRemoveByKey) {
  auto b = box("b", 0, 0, 50, 50);
  stage->addChild(b);
  int first = 0, second = 0;
  b->addListener(EventType::Click, "act", [&](Event&) { ++first; });
  // The key is taken for this event type, so the second callback is ignored and the first one
  // stays.
  b->addListener(EventType::Click, "act", [&](Event&) { ++second; });
  input(InputEvent::Down, 10, 10);
  input(InputEvent::Up, 10, 10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Removal frees the key: the same "act" is accepted again, and the old callback no longer
  // counts.
  b->removeListener(EventType::Click, "act");
  b->addListener(EventType::Click, "act", [&](Event&) { ++second; });
  input(InputEvent::Down, 10, 10);
  input(InputEvent::Up, 10, 10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(InputTest, ListenerThatRemovesItsViewLeavesNoDanglingCallbacks) {
  auto b = box("b", 0, 0, 50, 50);
  stage->addChild(b);
  // Watches the view's lifetime without prolonging it.
  std::weak_ptr<View> weak = b;
  int later = 0;
  b->addListener(EventType::MouseDown, "kill", [&](Event& e) {
    e.currentTarget->removeFromParent();
    // b is captured by reference, so this drops the test's own pointer just after the parent let
    // go of the view. The dispatch still has to reach the next listener.
    b.reset();
  });
  b->addListener(EventType::MouseDown, "after", [&](Event&) { ++later; });
  input(InputEvent::Down, 10, 10);
  input(InputEvent::Up, 10, 10);
  // Checked after the release, so neither the finished dispatch nor the press may still hold the
  // view.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(later, 1);  // registered before the removal: still runs for this event
  input(InputEvent::Down, 10, 10);
  EXPECT_EQ(later, 1);
}

TEST_F(InputTest, LeavingTheStageRollsOutAndStageGetsKeysTextAndFocus) {
  auto b = box("b", 0, 0, 50, 50);
  b->useHandCursor = true;
  stage->addChild(b);
  logAll(b);
  std::vector<std::string> stageLog;
  for (auto [type, word] :
       {std::pair{EventType::MouseLeave, "leave"}, std::pair{EventType::Key, "key"},
        std::pair{EventType::TextInput, "text"}, std::pair{EventType::FocusLost, "lost"},
        std::pair{EventType::FocusGained, "gained"}}) {
    std::string w = word;
    // w is copied because it ends with the loop pass, while stageLog outlives the listeners' use
    // and is taken by reference.
    stage->addListener(type, "s", [&, w](Event& e) { stageLog.push_back(w + e.text); });
  }
  input(InputEvent::Move, 10, 10);
  EXPECT_TRUE(stage->wantsHandCursor());
  // Leave carries the default position (0, 0), which is b's own corner; the roll-out has to follow
  // from the kind of event, not from the point.
  input(InputEvent::Leave);
  EXPECT_FALSE(stage->wantsHandCursor());
  // Four events wait for a single tick, which must deliver them in the order posted.
  stage->postInput({InputEvent::Key, 0, 0, "back"});
  stage->postInput({InputEvent::Text, 0, 0, "é"});
  stage->postInput({InputEvent::FocusLost});
  stage->postInput({InputEvent::FocusGained});
  stage->runTick();
  EXPECT_EQ(log, (std::vector<std::string>{"b:over", "b:out"}));
  EXPECT_EQ(stageLog, (std::vector<std::string>{"leave", "keyback", "texté", "lost", "gained"}));
}

TEST_F(InputTest, AddedAndRemovedFromStageEventsReachTheWholeSubtree) {
  auto game = View::create("game");
  auto piece = View::create("piece");
  game->addChild(piece);
  std::vector<std::string> seen;
  // Both views listen, so the expected list also shows that these events do not bubble: piece's
  // event would otherwise log "+game" twice.
  for (auto& v : {game, piece}) {
    View* raw = v.get();
    v->addListener(EventType::AddedToStage, "a",
                   [&, raw](Event&) { seen.push_back("+" + raw->name); });
    v->addListener(EventType::RemovedFromStage, "r",
                   [&, raw](Event&) { seen.push_back("-" + raw->name); });
  }
  stage->addChild(game);
  stage->addChild(game);  // already there: moved to the top, no events
  // Removal runs parent first as well, so "-game" precedes "-piece".
  game->removeFromParent();
  EXPECT_EQ(seen, (std::vector<std::string>{"+game", "+piece", "-game", "-piece"}));
}
