// Timeline rules: frames, labels, gotos, hooks, per-state children, attach order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/stage.h"

using namespace oz;

namespace {

struct Fixture : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::make();
  void ticks(int n) {
    for (int i = 0; i < n; ++i) stage->runTick();
  }
};

// A 25-frame card: halts on frame 1, calls its holder at frames 12 and 25.
struct Card {
  // The hooks stored in this view capture the card's address, so a card must stay where it was
  // built and outlive any tick or goto that can run them.
  ViewPtr view = View::create("c0");
  std::vector<std::string> calls;
  // Read when the frame 12 hook runs, so a test can change it after building the card.
  bool haltAt12 = false;
  Card() {
    view->setTotalFrames(25);
    view->addLabel("hide", 13);
    // Stops on every entry to frame 1, including the wrap from frame 25, so one play() gives a
    // single pass.
    view->setFrameHook(1, [this] {
      view->stop();
      calls.push_back("1");
    });
    view->setFrameHook(4, [this] { calls.push_back("4"); });
    view->setFrameHook(12, [this] {
      calls.push_back("checkPairs");
      if (haltAt12) view->stop();
    });
    view->setFrameHook(25, [this] { calls.push_back("initCarte"); });
  }
};

}  // namespace

using TimelineTest = Fixture;

TEST_F(TimelineTest, CardTurnTakesElevenThenThirteenTicksAndHaltsOnFrameOne) {
  Card card;
  stage->addChild(card.view);
  EXPECT_EQ(card.calls, std::vector<std::string>{"1"});  // frame-1 hook on attach
  card.calls.clear();
  // Playing on from frame 1 does not run its hook again; the first call recorded after the clear
  // comes from frame 4.
  card.view->play();
  ticks(10);
  EXPECT_EQ(card.view->currentFrame(), 11);
  ticks(1);
  EXPECT_EQ(card.view->currentFrame(), 12);
  EXPECT_EQ(card.calls, (std::vector<std::string>{"4", "checkPairs"}));
  ticks(13);
  EXPECT_EQ(card.view->currentFrame(), 25);
  // The 25th tick since play() wraps from 25 to 1, where the hook halts the view.
  ticks(1);
  EXPECT_EQ(card.view->currentFrame(), 1);
  EXPECT_FALSE(card.view->isPlaying());
  ticks(5);
  EXPECT_EQ(card.view->currentFrame(), 1);
  EXPECT_EQ(card.calls, (std::vector<std::string>{"4", "checkPairs", "initCarte", "1"}));
}

TEST_F(TimelineTest, GotoRunsOnlyTheTargetHookAndGotoFrameOneHaltsAtOnce) {
  Card card;
  stage->addChild(card.view);
  card.calls.clear();
  // Jumps over frames 2 and 3, and the hook has already run when the call returns.
  card.view->gotoAndStop(4);
  EXPECT_EQ(card.calls, std::vector<std::string>{"4"});
  ticks(30);
  EXPECT_EQ(card.view->currentFrame(), 4);

  card.calls.clear();
  card.view->gotoAndPlay(2);
  ticks(5);
  EXPECT_EQ(card.view->currentFrame(), 7);
  card.view->gotoAndStop(1);
  EXPECT_EQ(card.view->currentFrame(), 1);
  ticks(30);
  EXPECT_EQ(card.calls, (std::vector<std::string>{"4", "1"}));  // played through frame 4
}

TEST_F(TimelineTest, HaltedAtTwelveStaysUpAndPlayingOnGivesOneInitCarte) {
  Card card;
  card.haltAt12 = true;
  stage->addChild(card.view);
  card.view->play();
  // Eleven ticks reach frame 12 and the other 29 leave it there.
  ticks(40);
  EXPECT_EQ(card.view->currentFrame(), 12);
  card.haltAt12 = false;
  card.calls.clear();
  // The label is frame 13, so the frame 12 hook is not run again. Twelve ticks lead to 25, the
  // next wraps to 1 and halts, and the rest change nothing.
  card.view->gotoAndPlay("hide");
  ticks(40);
  EXPECT_EQ(card.calls, (std::vector<std::string>{"initCarte", "1"}));
}

TEST_F(TimelineTest, GotoInsideHookNestsAndDoesNotAdvanceAgainThatTick) {
  auto v = View::create();
  v->setTotalFrames(10);
  std::vector<int> entered;
  for (int f = 1; f <= 10; ++f) v->setFrameHook(f, [&, f] { entered.push_back(f); });
  // Replaces the hook the loop set for frame 3; if both ran, 3 would be recorded twice.
  v->setFrameHook(3, [&] {
    entered.push_back(3);
    // The target's hook runs inside this call, so 3 has to be recorded first to come before 7.
    v->gotoAndPlay(7);
  });
  stage->addChild(v);
  v->play();
  ticks(2);  // 2, 3 -> 7 nested
  EXPECT_EQ(v->currentFrame(), 7);
  ticks(1);
  EXPECT_EQ(v->currentFrame(), 8);
  EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 7, 8}));
}

TEST_F(TimelineTest, GotoToCurrentFrameDoesNothingAndLabelsResolve) {
  auto v = View::create();
  v->addLabel("open", 2);
  v->addLabel("close", 3);
  int runs = 0;
  v->setFrameHook(2, [&] { ++runs; });
  stage->addChild(v);
  v->gotoAndStop("open");
  v->gotoAndStop("open");
  // Naming the current frame by number or by label makes no difference: neither enters it again.
  v->gotoAndStop(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(v->currentLabel(), "open");
  // No total was set; the label on frame 3 stretched the timeline to three frames.
  EXPECT_EQ(v->totalFrames(), 3);
}

TEST_F(TimelineTest, PlayingWrapsToFrameOneRunningItsHook) {
  auto v = View::create();
  v->setTotalFrames(3);
  int ones = 0;
  v->setFrameHook(1, [&] { ++ones; });
  stage->addChild(v);
  v->play();
  ticks(6);  // 2 3 1 2 3 1
  // One run on attach and two from the wraps on ticks 3 and 6.
  EXPECT_EQ(ones, 3);
  EXPECT_EQ(v->currentFrame(), 1);
}

TEST_F(TimelineTest, ViewsOffTheDisplayDoNotAdvance) {
  auto v = View::create();
  v->setTotalFrames(5);
  // The playing state set while detached is kept, so the view moves once attached without another
  // play().
  v->play();
  ticks(3);
  EXPECT_EQ(v->currentFrame(), 1);
  stage->addChild(v);
  ticks(2);
  EXPECT_EQ(v->currentFrame(), 3);
  v->removeFromParent();
  ticks(2);
  EXPECT_EQ(v->currentFrame(), 3);
}

TEST_F(TimelineTest, FirstHooksRunOnAttachParentFirstThenChildrenInZOrder) {
  std::vector<std::string> order;
  auto parent = View::create("p");
  auto a = View::create("a");
  auto b = View::create("b");
  auto a1 = View::create("a1");
  a->addChild(a1);
  parent->addChild(a);
  parent->addChild(b);
  // The hooks are set with b before a1, so the expected a1 before b can only come from walking the
  // tree depth first.
  for (auto& v : {parent, a, b, a1}) {
    // A raw pointer, because a shared one captured in the view's own hook would keep the view
    // alive for good.
    View* raw = v.get();
    v->setFrameHook(1, [&order, raw] {
      // The whole subtree is attached before any hook runs.
      order.push_back(raw->name + (raw->root()->name == "root" ? "+" : "-"));
    });
  }
  EXPECT_TRUE(order.empty());
  stage->addChild(parent);
  EXPECT_EQ(order, (std::vector<std::string>{"p+", "a+", "a1+", "b+"}));
  // Attaching again later runs no first hook again.
  parent->removeFromParent();
  stage->addChild(parent);
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(TimelineTest, StateChildrenAreMadeOnEntryAndRemovedOnExit) {
  auto v = View::create("switch");
  auto persistent = View::create("bt");
  v->addChild(persistent);
  int made = 0;
  for (int s = 1; s <= 2; ++s) {
    v->addLabel(std::to_string(s), s);
    // s is captured by value since the maker runs after the loop has moved on, while made is
    // shared by both makers.
    v->addStateContent({s, s, 0, [&made, s] {
                          ++made;
                          return std::vector<ViewPtr>{View::create("look" + std::to_string(s))};
                        }});
  }
  stage->addChild(v);
  ASSERT_TRUE(v->getChildByName("look1"));
  // The look goes in below the persistent child, although that one was added first.
  EXPECT_EQ(v->childIndex(v->getChildByName("look1").get()), 0);
  // Held weakly so the test does not keep the view alive; its expiry then shows it was destroyed
  // and not merely detached.
  std::weak_ptr<View> look1 = v->getChildByName("look1");
  v->gotoAndStop(2);
  EXPECT_FALSE(v->getChildByName("look1"));
  EXPECT_TRUE(v->getChildByName("look2"));
  EXPECT_TRUE(v->getChildByName("bt"));
  EXPECT_TRUE(look1.expired());
  v->gotoAndStop(1);
  EXPECT_TRUE(v->getChildByName("look1"));
  // One each for the first look, the second, and the first again: returning to a state builds a
  // new child instead of reusing the old one.
  EXPECT_EQ(made, 3);
}
