// The button behaviour, driven through real pointer input on the tick clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/stage.h"
#include "host/assets.h"
#include "host/audio.h"
#include "host/mainstage.h"
#include "platform/recording_audio.h"
#include "tools/bouton.h"

using namespace oz;
using tools::creatButton;
using Action = host::ButtonBehaviour::Action;

namespace {

constexpr Point kAway{900, 600};  // over nothing

// Puts a host main stage on a real Stage and drives it with posted pointer events. Tests read the
// outcome from three places: the button's current frame, the sounds kept by the recorder, and the
// calls list.
class BoutonTest : public ::testing::Test {
 protected:
  std::shared_ptr<Stage> stage = Stage::make();
  platform::RecordingAudio audio;
  std::shared_ptr<host::MainStage> main;
  std::unique_ptr<creatButton> bouton;
  std::vector<std::string> calls;  // "tag:clip name:click|clip"

  void SetUp() override {
    host::HostConfig cfg;
    cfg.audio = &audio;
    main = host::MainStage::create(cfg);
    stage->addChild(main);
    bouton = std::make_unique<creatButton>(*main);
  }

  // A square button of `states` states centred on `at`, optionally with a bubble.
  ViewPtr button(int states, Point at, bool bulle = false, const std::string& name = "b") {
    // The square is drawn around the view's own origin, so a button at (200, 200) covers 160 to
    // 240 both ways and is hit at its centre, while kAway lies well outside it.
    auto b = View::create(name);
    b->setTotalFrames(states);
    b->graphics.fillRect(-40, -40, 80, 80, Rgba::hex(0x4fd1e8));
    b->x = at.x;
    b->y = at.y;
    // The child's presence under this name changes how a click runs: the action then waits for the
    // bubble's pop and gets no event.
    if (bulle) {
      auto bu = View::create("bulle");
      bu->graphics.fillCircle(0, 0, 30, Rgba::hex(0xffffff, 0.5));
      b->addChild(bu);
    }
    main->addChild(b);
    return b;
  }

  // Makes an action that logs its tag, the clip's name and whether an event came with it. A null
  // event gives ":clip"; a non-null one gives ":click", even when it is a roll-over or roll-out.
  Action act(const std::string& tag) {
    return [this, tag](View& clip, Event* click) {
      calls.push_back(tag + ":" + clip.name + (click ? ":click" : ":clip"));
    };
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) stage->runTick();
  }
  // Only queues the event; nothing reacts until the next tick. The helpers below therefore post
  // first and tick after.
  void send(InputEvent::Kind k, Point p) { stage->postInput({k, p.x, p.y}); }
  void over(Point p) { send(InputEvent::Move, p), tick(); }
  void away() { over(kAway); }
  void press(Point p) { send(InputEvent::Down, p), tick(); }
  void release(Point p) { send(InputEvent::Up, p), tick(); }
  // Down and Up go into the same tick, unlike press followed by release, which takes two.
  void click(Point p) {
    send(InputEvent::Down, p);
    send(InputEvent::Up, p);
    tick();
  }
  long sounds(const char* name) const { return audio.count(name); }
};

// Each row gives the state expected after roll-over, press, release and roll-out. With 4 states
// and off set, the frames run 2, 3, 4, 1; with 3 states there is no fourth to show, so the release
// leaves the button on 3.
TEST_F(BoutonTest, LooksFollowStatesAndOffFieldWithBothSoundsEveryTime) {
  struct Case {
    int states;
    bool off;
    int onOver, onPress, onRelease, onOut;
  } cases[] = {
      {4, false, 2, 3, 2, 1}, {4, true, 2, 3, 4, 1},   // a switch shown as off
      {3, true, 2, 3, 3, 1},                           // off without an off look keeps its look
      {3, false, 2, 3, 2, 1}, {2, false, 2, 2, 2, 1},  // no pressed look
      {1, false, 1, 1, 1, 1},                          // a single state keeps its look
  };
  Point at{200, 200};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.states << " states, off " << c.off);
    // The recorder is shared by the rows, so it is emptied for the counts of 1 below to hold in
    // each of them.
    audio.sounds.clear();
    auto b = button(c.states, at);
    creatButton::setOff(*b, c.off);
    bouton->setButton(b, act("a"));
    EXPECT_TRUE(b->useHandCursor);
    EXPECT_FALSE(b->mouseChildren);
    over(at);
    EXPECT_EQ(b->currentFrame(), c.onOver);
    EXPECT_EQ(sounds("water_drip"), 1);
    press(at);
    EXPECT_EQ(b->currentFrame(), c.onPress);
    release(at);
    EXPECT_EQ(b->currentFrame(), c.onRelease);
    EXPECT_EQ(sounds("bubble_bt"), 1);
    away();
    EXPECT_EQ(b->currentFrame(), c.onOut);
    EXPECT_EQ(calls.size(), 1u);
    calls.clear();
    // Taken off the stage so that the next row's button, placed at the same point, does not share
    // it with this one.
    b->removeFromParent();
  }
}

TEST_F(BoutonTest, PressedAnimationHoldsTheLookUntilItsLastFrame) {
  Point at{200, 200};
  auto b = button(4, at);
  // A weak pointer lets the test reach the clip without keeping it alive, so the check after the
  // press proves that the button itself holds it.
  std::weak_ptr<View> anim;
  b->addStateContent({3, 3, 0, [&anim] {
                        auto a = View::create("clip");
                        a->setTotalFrames(5);
                        anim = a;
                        return std::vector<ViewPtr>{a};
                      }});
  bouton->setButton(b, act("a"));
  over(at);
  press(at);
  ASSERT_EQ(b->currentFrame(), 3);
  ASSERT_FALSE(anim.expired());
  // Drops the roll-over sound made on the way in, so the later count of 0 speaks for the second
  // roll-over alone.
  audio.sounds.clear();
  release(at);
  EXPECT_EQ(b->currentFrame(), 3) << "a release waits for the animation";
  EXPECT_EQ(sounds("bubble_bt"), 1) << "but still sounds";
  EXPECT_EQ(calls.size(), 1u);
  away();
  EXPECT_EQ(b->currentFrame(), 3);
  over(at);
  EXPECT_EQ(b->currentFrame(), 3);
  EXPECT_EQ(sounds("water_drip"), 0) << "a roll-over does nothing at all meanwhile";
  // Moves the five-frame clip to its end. The next release is then free to change the look, from 3
  // to 2, even though no new press came before it.
  anim.lock()->gotoAndStop(5);
  release(at);
  EXPECT_EQ(b->currentFrame(), 2);
}

// Unsetting must also undo the hand cursor and the blocked children, and a later set-up must not
// bring the first action back.
TEST_F(BoutonTest, UnsetThenSetLeavesOnlyTheNewAction) {
  Point at{200, 200};
  auto b = button(4, at);
  bouton->setButton(b, act("first"));
  click(at);
  bouton->unsetButton(b);
  EXPECT_FALSE(b->useHandCursor);
  EXPECT_TRUE(b->mouseChildren);
  audio.sounds.clear();
  click(at);
  EXPECT_EQ(calls, std::vector<std::string>{"first:b:click"}) << "inert after unset";
  EXPECT_EQ(sounds("bubble_bt"), 0);
  bouton->setButton(b, act("second"));
  click(at);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:b:click", "second:b:click"}));
}

// Five set-ups leave three actions, one per key: the empty key, "one" and "two". A repeated key
// replaces its action, and the three run in the order their keys were first set. The sounds belong
// to the button and not to its actions, so a roll-over and a click give one of each.
TEST_F(BoutonTest, SettingUpTwiceAddsNoSecondCopyAndKeysAddActionsBeside) {
  Point at{200, 200};
  auto b = button(4, at);
  bouton->setButton(b, act("own"));
  bouton->setButton(b, act("own again"));  // same (empty) key: replaces
  bouton->setButton(b, act("k1"), "one");
  bouton->setButton(b, act("k1 again"), "one");
  bouton->setButton(b, act("k2"), "two");
  over(at);
  click(at);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"own again:b:click", "k1 again:b:click", "k2:b:click"}));
  EXPECT_EQ(sounds("bubble_bt"), 1);
  EXPECT_EQ(sounds("water_drip"), 1);
}

TEST_F(BoutonTest, AnActionRemovedByAnEarlierOneDoesNotRun) {
  Point at{200, 200};
  auto b = button(4, at);
  // Changes the button's actions while they are being run. The unset also drops the one under "k",
  // which must not run although its turn was still to come, and the newly set action has to wait
  // for the next click.
  bouton->setButton(b, [&](View&, Event*) {
    calls.push_back("swap");
    bouton->unsetButton(b);
    bouton->setButton(b, act("next"));
  });
  bouton->setButton(b, act("beside"), "k");
  click(at);
  EXPECT_EQ(calls, std::vector<std::string>{"swap"});
  click(at);
  EXPECT_EQ(calls, (std::vector<std::string>{"swap", "next:b:click"}));
}

// Follows one pop through: the bubble is at 1.2 after the click's tick, nothing is called five
// ticks later, and after a further ignored click and ten ticks the action has run once and the
// scale is back at 1. The button is then spent until it is set up again.
TEST_F(BoutonTest, BubbleButtonPopsThenActsOnceWithItsClip) {
  Point at{200, 200};
  auto b = button(4, at, true, "valid");
  auto bulle = b->getChildByName("bulle");
  bouton->setButton(b, act("go"));
  click(at);
  EXPECT_DOUBLE_EQ(bulle->scaleX, 1.2);
  tick(5);
  EXPECT_TRUE(calls.empty()) << "the action waits for the pop";
  click(at);  // before it is set up again: nothing
  tick(10);
  EXPECT_EQ(calls, std::vector<std::string>{"go:valid:clip"});
  EXPECT_DOUBLE_EQ(bulle->scaleX, 1);
  click(at);
  tick(12);
  EXPECT_EQ(calls.size(), 1u);
  bouton->setButton(b, act("go"));
  click(at);
  tick(12);
  EXPECT_EQ(calls.size(), 2u) << "set up again, it acts again";
}

// The second click lands one tick after the first, while the first bubble is still popping. A
// pending action or clip shared between buttons would show up here as a lost call or a wrong name.
TEST_F(BoutonTest, TwoBubbleButtonsInQuickSuccessionEachActOnceWithTheirOwnClip) {
  Point a{200, 200}, b{400, 200};
  auto one = button(4, a, true, "one");
  auto two = button(4, b, true, "two");
  bouton->setButton(one, act("A"));
  bouton->setButton(two, act("B"));
  click(a);
  click(b);
  tick(15);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:one:clip", "B:two:clip"}));
}

TEST_F(BoutonTest, RollingOverAgainDuringThePopDoesNotLoseTheAction) {
  Point at{200, 200};
  auto b = button(4, at, true);
  bouton->setButton(b, act("go"));
  click(at);
  // Leaving and coming back takes two ticks, so the roll-over arrives while the pop is still
  // running; the action must neither vanish nor run twice.
  away();
  over(at);  // would restart the bubble's tween
  tick(12);
  EXPECT_EQ(calls, std::vector<std::string>{"go:b:clip"});
}

TEST_F(BoutonTest, ButtonThatLeftTheDisplayIsInertUntilSetUpAgain) {
  Point at{200, 200};
  auto b = button(4, at);
  bouton->setButton(b, act("a"));
  bouton->setRollOut(b, act("over"), act("out"));
  // Leaving the display takes away the click and roll handling together, and adding the view back
  // does not restore it. Hence no calls, no sounds and a look that stays at state 1.
  b->removeFromParent();
  main->addChild(b);
  EXPECT_FALSE(b->useHandCursor);
  over(at);
  click(at);
  away();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(audio.sounds.empty());
  EXPECT_EQ(b->currentFrame(), 1);
  bouton->setButton(b, act("b"));
  click(at);
  EXPECT_EQ(calls, std::vector<std::string>{"b:b:click"});
}

TEST_F(BoutonTest, ButtonsOutliveTheBehaviourObjectThatMadeThem) {
  // The set-up screen makes a new Bouton each time it runs; buttons on show keep working.
  Point at{200, 200};
  auto b = button(4, at, true);
  bouton->setButton(b, act("a"));
  // Destroys the object before any input arrives, so nothing the handlers use later, the delayed
  // bubble action included, may depend on it.
  bouton.reset();
  over(at);
  click(at);
  tick(12);
  EXPECT_EQ(calls, std::vector<std::string>{"a:b:clip"});
  EXPECT_EQ(sounds("water_drip"), 1);
  EXPECT_EQ(sounds("bubble_bt"), 1);
}

// The look stays at 1 through roll-over and press, turns to 2 at the release, and then stays at 2
// because no roll-out handling sets it back.
TEST_F(BoutonTest, NoRollButtonHasOnlyClickReleaseSoundAndReleaseLook) {
  Point at{200, 200};
  auto b = button(4, at);
  bouton->setButtonNoRoll(b, act("a"));
  EXPECT_TRUE(b->useHandCursor);
  over(at);
  EXPECT_EQ(b->currentFrame(), 1);
  EXPECT_EQ(sounds("water_drip"), 0);
  press(at);
  EXPECT_EQ(b->currentFrame(), 1);
  release(at);
  EXPECT_EQ(b->currentFrame(), 2);
  EXPECT_EQ(sounds("bubble_bt"), 1);
  away();
  EXPECT_EQ(b->currentFrame(), 2);
  EXPECT_EQ(calls.size(), 1u);
}

// A null action still gives the roll-over and press looks, but the release is not handled: the
// button stays at state 3 and makes no release sound.
TEST_F(BoutonTest, ButtonWithoutActionHasLooksButNoReleaseSound) {
  Point at{200, 200};
  auto b = button(4, at);
  bouton->setButton(b, nullptr);
  over(at);
  EXPECT_EQ(b->currentFrame(), 2);
  press(at);
  release(at);
  EXPECT_EQ(b->currentFrame(), 3) << "no release handling without an action";
  EXPECT_EQ(sounds("bubble_bt"), 0);
}

// A key names an over and out pair, and removing it takes both halves away. A null half, like the
// out action of "two", is simply not called.
TEST_F(BoutonTest, RollActionsByKeyAddAndRemoveInPairs) {
  Point at{200, 200};
  auto b = button(4, at);
  bouton->setRollOut(b, act("over1"), act("out1"), "one");
  bouton->setRollOut(b, act("over2"), nullptr, "two");
  over(at);
  away();
  EXPECT_EQ(calls, (std::vector<std::string>{"over1:b:click", "over2:b:click", "out1:b:click"}));
  calls.clear();
  bouton->removeRollEvent(b, "one");
  over(at);
  away();
  EXPECT_EQ(calls, std::vector<std::string>{"over2:b:click"});
}

// ---- The sound switches, from their artwork, with the host's audio ----

class SwitchTest : public BoutonTest {
 protected:
  std::unique_ptr<host::Audio> sound;
  std::vector<std::pair<bool, bool>> saved;  // (musicOn, sfxOn) at each save
  Point where{480, 320};

  // The base set-up must run first, because it creates the main stage that both objects here are
  // built on.
  void SetUp() override {
    BoutonTest::SetUp();
    main->Bouton = std::make_unique<creatButton>(*main);
    sound = std::make_unique<host::Audio>(*main);
    // The sink checks the order as well as the names, since the saved pairs are read by position:
    // music first, effects second.
    sound->setSaveSink([this](const std::vector<std::pair<std::string, bool>>& v) {
      ASSERT_EQ(v.size(), 2u);
      EXPECT_EQ(v[0].first, "musicOn");
      EXPECT_EQ(v[1].first, "sfxOn");
      saved.emplace_back(v[0].second, v[1].second);
    });
  }

  // Returns null when the library cannot make the named art, so callers assert on the result
  // before using it.
  ViewPtr place(const std::string& name) {
    host::registerArt(host::assetDir());
    auto sw = Library::instance().create(name);
    if (!sw) return nullptr;
    sw->name = name;
    sw->x = where.x;
    sw->y = where.y;
    main->addChild(sw);
    return sw;
  }
};

TEST_F(SwitchTest, ArtHasTwoStatesAndACoveringFourStateButton) {
  for (const char* name : {"bt_music", "bt_sfx"}) {
    SCOPED_TRACE(name);
    auto sw = place(name);
    ASSERT_TRUE(sw);
    EXPECT_EQ(sw->totalFrames(), 2);
    auto bt = sw->getChildByName("bt");
    ASSERT_TRUE(bt);
    EXPECT_EQ(bt->totalFrames(), 4);
    // The last child is drawn on top, so the button is the one that receives the pointer, as the
    // hit test below confirms.
    EXPECT_EQ(sw->children().back(), bt) << "the button lies over the switch";
    sw->gotoAndStop(2);
    EXPECT_EQ(sw->getChildByName("bt"), bt) << "the button stays through state changes";
    Rect r = bt->getBounds();
    EXPECT_GE(r.width, 64);
    EXPECT_GE(r.height, 64);
    EXPECT_EQ(stage->hitTarget(where), bt);
    sw->removeFromParent();
  }
}

TEST_F(SwitchTest, EachClickFlipsTheSwitchAndItsFlag) {
  struct Case {
    const char* name;
    bool host::MainStage::*flag;
  } cases[] = {{"bt_music", &host::MainStage::musicOn}, {"bt_sfx", &host::MainStage::sfxOn}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Five flips leave a flag off, so both are put back on before the next switch is tried.
    main->musicOn = main->sfxOn = true;
    saved.clear();
    auto sw = place(c.name);
    ASSERT_TRUE(sw);
    // Something has to be playing on both sides, so that the volume checks in the loop have music
    // and an effect channel to look at.
    sound->playMusic("Walking_the_Dog.mp3");
    sound->playSfx("glups");
    sound->setButtonSounds(*main);
    EXPECT_EQ(sw->currentFrame(), 2);
    bool expected = true;
    // Starting from on, the five clicks give off, on, off, on, off. State 2 shows on and state 1
    // off, and the volume moves between its normal level and 0 without stopping the sound.
    for (int i = 0; i < 5; ++i) {
      click(where);
      expected = !expected;
      EXPECT_EQ((*main).*c.flag, expected) << "click " << i + 1;
      EXPECT_EQ(sw->currentFrame(), expected ? 2 : 1) << "click " << i + 1;
      if (c.flag == &host::MainStage::musicOn)
        EXPECT_DOUBLE_EQ(audio.musicVolume, expected ? 0.15 : 0);
      else
        EXPECT_DOUBLE_EQ(audio.channelVolume(sound->canalSfx), expected ? 0.3 : 0);
    }
    // One save from the wiring plus five from the clicks makes six.
    EXPECT_EQ(saved.size(), 6u) << "saved when wired and at every flip";
    EXPECT_EQ(audio.musicPlays.size(), 1u) << "the music is never restarted";
    audio.musicPlays.clear();
    sw->removeFromParent();
  }
}

// The release sound is decided before the switch acts, so it follows the setting from before the
// click. Three clicks starting from on give sound, silence, sound, and the count goes 1, 1, 2.
TEST_F(SwitchTest, EffectsOffSilencesTheSwitchOwnNextReleaseSound) {
  auto sw = place("bt_sfx");
  ASSERT_TRUE(sw);
  sound->setButtonSounds(*main);
  click(where);  // off: its release sounded before the switch acted
  EXPECT_FALSE(main->sfxOn);
  EXPECT_EQ(sounds("bubble_bt"), 1);
  click(where);  // on again: this release came while effects were off
  EXPECT_TRUE(main->sfxOn);
  EXPECT_EQ(sounds("bubble_bt"), 1);
  click(where);
  EXPECT_EQ(sounds("bubble_bt"), 2);
}

}  // namespace

// The game's own Bouton, made by MainStage once installed, plays the button sounds from
// the very first screen on.
TEST(BoutonInstalled, ButtonsOfTheLoadingScreenPlayTheirSounds) {
  // Has to come before the main stage is created, so that the stage can make its own Bouton.
  tools::install();
  auto stage = Stage::make();
  platform::RecordingAudio audio;
  host::HostConfig cfg;
  cfg.audio = &audio;
  auto main = host::MainStage::create(cfg);
  main->setLoadingStep(1000);
  stage->addChild(main);
  main->start();
  stage->runTick();
  auto play = main->getChildByName("bt_play");
  ASSERT_TRUE(play);
  ASSERT_TRUE(play->visible);
  // The pointer goes to the middle of the button's bounds, so the test does not depend on where
  // the screen places it.
  Rect b = play->getBounds();
  stage->postInput({InputEvent::Move, b.x + b.width / 2, b.y + b.height / 2});
  stage->runTick();
  ASSERT_FALSE(audio.sounds.empty());
  EXPECT_EQ(audio.sounds.back().name, "water_drip");
  // The factory is static and would outlast this test, so it is cleared for those that run later
  // in the same process.
  host::MainStage::buttonFactory = nullptr;
}
