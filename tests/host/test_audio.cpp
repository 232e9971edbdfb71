// Music and sound effects: volumes, channels, restarts, switches and focus.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/eventlog.h"
#include "engine/stage.h"
#include "host/audio.h"
#include "host/mainstage.h"
#include "support/temp_dir.h"

using namespace oz;

namespace {

// Remembers what was asked; each effect gets a channel of its own.
class FakeDevice : public AudioDevice {
 public:
  // One shape serves each kind of call, told apart by `what`. `n` holds the channel for "sound"
  // and "channel", the loop count for "music", and 0 for "volume" and "stop".
  struct Call {
    std::string what, name;
    double volume;
    int n;
  };
  std::vector<Call> calls;
  std::map<int, double> channels;
  // Starts at -1, which no test expects, so a check for silence (0) cannot pass merely because no
  // volume was ever set.
  double musicVolume = -1;
  std::string musicFile;
  // Two ways for a track not to start: `musicFails` logs the call and returns false, `musicThrows`
  // leaves by exception before anything is logged.
  bool musicFails = false, musicThrows = false;

  int playSound(const std::string& name, double volume) override {
    // Returns before logging or adding a channel, so neither `calls` nor `channels` grows for an
    // effect that did not play.
    if (name == "missing") return -1;
    // Entries are not removed from the map, so its size is the next free number: the first effect
    // gets channel 0, the second channel 1.
    int ch = static_cast<int>(channels.size());
    channels[ch] = volume;
    calls.push_back({"sound", name, volume, ch});
    return ch;
  }
  void setChannelVolume(int ch, double volume) override {
    calls.push_back({"channel", "", volume, ch});
    // This would also create an entry for an unknown channel such as -1. A test can therefore tell
    // from the size of the map whether a channel that does not exist was addressed.
    channels[ch] = volume;
  }
  bool playMusic(const std::string& file, int loops, double volume) override {
    if (musicThrows) throw std::runtime_error("decoder");
    calls.push_back({"music", file, volume, loops});
    // The attempt is already logged here, but file and volume keep their former values.
    if (musicFails) return false;
    musicFile = file;
    musicVolume = volume;
    return true;
  }
  void setMusicVolume(double volume) override {
    calls.push_back({"volume", "", volume, 0});
    musicVolume = volume;
  }
  void stopMusic() override {
    calls.push_back({"stop", "", 0, 0});
    musicFile.clear();
  }
  long count(const std::string& what) const {
    long n = 0;
    for (auto& c : calls) n += c.what == what;
    return n;
  }
};

// Keeps one action per clip, as the real behaviour does for actions without a key.
class FakeButtons : public host::ButtonBehaviour {
 public:
  // Keyed by address without owning the clip, so the clip must outlive its entry. Setting an
  // action on the same clip again replaces the former one.
  std::map<View*, Action> actions;
  int unsets = 0;
  void setButton(const ViewPtr& clip, Action a, std::string = {}) override {
    actions[clip.get()] = std::move(a);
  }
  void setButtonNoRoll(const ViewPtr& clip, Action a, std::string = {}) override {
    setButton(clip, std::move(a));
  }
  void unsetButton(const ViewPtr& clip) override {
    ++unsets;
    actions.erase(clip.get());
  }
  void setRollOut(const ViewPtr&, Action, Action, std::string) override {}
  void removeRollEvent(const ViewPtr&, std::string_view) override {}
  bool click(const ViewPtr& clip) {
    auto it = actions.find(clip.get());
    if (it == actions.end()) return false;
    // Called through a copy because the action may unset this very clip, and erasing the entry
    // would destroy the function while it is still running.
    auto a = it->second;  // the action replaces itself
    a(*clip, nullptr);
    return true;
  }
};

// Wires a host::Audio to a main stage whose device and buttons are fakes, so that tests can read
// what was asked of both. Members are destroyed in reverse order: the audio goes before the main
// stage it refers to, and the device outlives both.
class AudioTest : public ::testing::Test {
 protected:
  std::shared_ptr<Stage> stage = Stage::make();
  FakeDevice device;
  std::shared_ptr<host::MainStage> main;
  std::unique_ptr<host::Audio> audio;
  // Not owned: main->Bouton holds the object, so the pointer is good as long as that member is not
  // replaced.
  FakeButtons* buttons = nullptr;
  std::vector<std::pair<std::string, bool>> saved;

  void SetUp() override {
    host::HostConfig cfg;
    cfg.audio = &device;
    cfg.assetDir = "/game/assets";
    main = host::MainStage::create(cfg);
    stage->addChild(main);
    auto b = std::make_unique<FakeButtons>();
    // Taken before the move, which leaves `b` empty.
    buttons = b.get();
    main->Bouton = std::move(b);
    audio = std::make_unique<host::Audio>(*main);
    // The sink appends instead of replacing, so the newest save is found at the end of `saved`.
    audio->setSaveSink([this](const std::vector<std::pair<std::string, bool>>& v) {
      saved.insert(saved.end(), v.begin(), v.end());
    });
  }

  // A switch: two states and its child button.
  ViewPtr addSwitch(const std::string& name, View& holder) {
    auto sw = View::create(name);
    sw->setTotalFrames(2);
    // The action sits on this child, not on the switch itself, while the switch's own frame shows
    // the state: 1 for off, 2 for on.
    sw->addChild(View::create("bt"));
    holder.addChild(sw);
    return sw;
  }
  bool clickSwitch(const ViewPtr& sw) { return buttons->click(sw->getChildByName("bt")); }
};

TEST_F(AudioTest, EffectsPlayAtTheirVolumeAndOnlyTheLastIsTrackedAndSilenced) {
  audio->playSfx("glups");
  audio->playSfx("pop");
  ASSERT_EQ(device.count("sound"), 2);
  // Index 1 is the second effect, as long as playing an effect makes no other device call in
  // between.
  EXPECT_DOUBLE_EQ(device.calls[1].volume, 0.3);
  EXPECT_EQ(audio->bruitage, "pop");
  EXPECT_EQ(audio->canalSfx, 1);

  audio->setSfxOff();
  EXPECT_DOUBLE_EQ(device.channels[0], 0.3) << "an earlier effect plays on";
  EXPECT_DOUBLE_EQ(device.channels[1], 0) << "the last one is silenced";
  audio->playSfx("glups");
  EXPECT_EQ(device.count("sound"), 2) << "no effect at all while off";

  audio->setSfxOn();
  // Channel 1 is still the tracked one: the effect refused while off did not take its place.
  EXPECT_DOUBLE_EQ(device.channels[1], 0.3);
  audio->playSfx("missing");
  EXPECT_EQ(audio->canalSfx, -1) << "an effect that did not play has no channel";
  audio->setSfxOff();
  // Still two entries, so no volume was set on channel -1, which the fake would have stored as a
  // third.
  EXPECT_EQ(device.channels.size(), 2u);
  EXPECT_DOUBLE_EQ(device.channels[1], 0.3) << "nothing to silence";
}

TEST_F(AudioTest, MusicOffStillPlaysSilentlyAndSwitchingOnOnlyRaisesTheVolume) {
  main->musicOn = false;
  audio->playMusic("Walking_the_Dog.mp3");
  ASSERT_EQ(device.count("music"), 1);
  EXPECT_EQ(device.musicFile, "/game/assets/music/Walking_the_Dog.mp3");
  EXPECT_EQ(device.calls[0].n, 1000) << "loops";
  // Read from the play call itself. Starting at full volume and lowering it afterwards would let a
  // moment of sound through.
  EXPECT_DOUBLE_EQ(device.calls[0].volume, 0) << "silent from its first sample";
  EXPECT_DOUBLE_EQ(device.musicVolume, 0);

  audio->setMusicOn();
  EXPECT_DOUBLE_EQ(device.musicVolume, 0.15);
  EXPECT_EQ(device.count("music"), 1) << "heard from where it has got to";
  EXPECT_EQ(device.count("stop"), 0);
  audio->setMusicOff();
  EXPECT_DOUBLE_EQ(device.musicVolume, 0);
}

TEST_F(AudioTest, EveryPlayRestartsTheTrackFromItsStart) {
  audio->playMusic("Walking_the_Dog.mp3");
  EXPECT_EQ(device.count("stop"), 0) << "no channel to stop yet";
  audio->playMusic("Walking_the_Dog.mp3");
  audio->playMusic("Sophomore_Makeout.mp3");
  std::vector<std::string> order;
  // Volume calls are left out, so the comparison covers just the order of stops and starts.
  for (auto& c : device.calls)
    if (c.what != "volume") order.push_back(c.what + (c.name.empty() ? "" : " " + c.name));
  EXPECT_EQ(order, (std::vector<std::string>{"music /game/assets/music/Walking_the_Dog.mp3", "stop",
                                             "music /game/assets/music/Walking_the_Dog.mp3", "stop",
                                             "music /game/assets/music/Sophomore_Makeout.mp3"}));
  // The bare file name is remembered, although the device was given the full path.
  EXPECT_EQ(audio->music, "Sophomore_Makeout.mp3");
  EXPECT_DOUBLE_EQ(device.musicVolume, 0.15);
}

TEST_F(AudioTest, MusicThatCannotStartLeavesTheGameSilentAndGoingOn) {
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "throws" : "fails");
    // Each round counts its calls from zero.
    device.calls.clear();
    device.musicFails = !throws;
    device.musicThrows = throws;
    audio->playMusic("Walking_the_Dog.mp3");
    // Reached in the throwing round too, so the exception must not leave playMusic.
    EXPECT_FALSE(audio->canalRythme);
    device.musicFails = device.musicThrows = false;
    audio->playMusic("Sophomore_Makeout.mp3");
    EXPECT_EQ(device.count("stop"), 0) << "no channel was made, none to stop";
    EXPECT_TRUE(audio->canalRythme);
    audio->playMusic("Sophomore_Makeout.mp3");
    EXPECT_EQ(device.count("stop"), 1);
    // Back to having no channel. Otherwise the first play of the next round would stop the old
    // track, and the count of 0 stops would not hold.
    audio->canalRythme = false;
  }
}

TEST_F(AudioTest, SwitchesShowTheirFlagsFlipOnEveryClickAndSaveBoth) {
  auto music = addSwitch("bt_music", *main);
  auto sfx = addSwitch("bt_sfx", *main);
  audio->playMusic("Sophomore_Makeout.mp3");
  audio->playSfx("glups");
  audio->setButtonSounds(*main);
  EXPECT_EQ(music->currentFrame(), 2);
  EXPECT_EQ(sfx->currentFrame(), 2);
  // Wiring the switches already saves both flags, before any click.
  EXPECT_EQ(saved, (std::vector<std::pair<std::string, bool>>{{"musicOn", true}, {"sfxOn", true}}));
  bool on = true;
  // An odd number of clicks from on leaves the music off: off, on, off, on, off. More than two are
  // needed to show that the action set by a click works in its turn.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    int unsets = buttons->unsets;
    ASSERT_TRUE(clickSwitch(music));
    on = !on;
    EXPECT_EQ(main->musicOn, on);
    EXPECT_EQ(music->currentFrame(), on ? 2 : 1);
    EXPECT_DOUBLE_EQ(device.musicVolume, on ? 0.15 : 0);
    EXPECT_GT(buttons->unsets, unsets) << "the old action goes before the new one";
    EXPECT_EQ(saved.back(), (std::pair<std::string, bool>{"sfxOn", true}));
    // A click saves the pair with musicOn first, so it is the last entry but one, with sfxOn after
    // it.
    EXPECT_EQ(saved[saved.size() - 2], (std::pair<std::string, bool>{"musicOn", on}));
  }
  ASSERT_TRUE(clickSwitch(sfx));
  EXPECT_FALSE(main->sfxOn);
  EXPECT_EQ(sfx->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(device.channels[audio->canalSfx], 0);
  EXPECT_EQ(main->musicOn, on) << "one switch leaves the other alone";
}

TEST_F(AudioTest, SwitchesOnAnotherHolderAreWiredAgainThere) {
  auto popup = View::create("popup");
  main->addChild(popup);
  auto music = addSwitch("bt_music", *popup);
  audio->setButtonSounds(*popup);
  ASSERT_TRUE(clickSwitch(music));
  EXPECT_FALSE(main->musicOn);
  EXPECT_EQ(music->currentFrame(), 1);
  // A second click shows that the switch on the popup still answers after its first action has
  // run.
  ASSERT_TRUE(clickSwitch(music));
  EXPECT_TRUE(main->musicOn);
  EXPECT_EQ(music->currentFrame(), 2);
}

TEST_F(AudioTest, FocusMutesTheMusicAndGivesBackWhatTheSwitchSays) {
  struct Case {
    bool musicOn;
    double afterRegain;
  } cases[] = {{true, 0.15}, {false, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.musicOn);
    main->musicOn = c.musicOn;
    audio->playMusic("Walking_the_Dog.mp3");
    audio->focusLost();
    EXPECT_DOUBLE_EQ(device.musicVolume, 0);
    audio->playMusic("Sophomore_Makeout.mp3");
    // The new track must respect the lost focus even in the round where the music switch is on.
    EXPECT_DOUBLE_EQ(device.musicVolume, 0) << "a track started in the background stays silent";
    audio->focusGained();
    EXPECT_DOUBLE_EQ(device.musicVolume, c.afterRegain);
  }
}

TEST_F(AudioTest, EventLogTellsEffectsPlayedAndTracksStarted) {
  testsupport::TempDir dir("oz-audio");
  std::string path = dir.file("events.jsonl");
  ASSERT_TRUE(eventLog().open(path));
  audio->playSfx("glups");
  // The flag is set directly, without setSfxOff. The refused effect must leave no line in the log.
  main->sfxOn = false;
  audio->playSfx("pop");
  audio->playMusic("Walking_the_Dog.mp3");
  // Closed before the file is read back, so that both lines are in it.
  eventLog().close();
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines,
            (std::vector<std::string>{R"({"tick":0,"ev":"sfx","name":"glups"})",
                                      R"({"tick":0,"ev":"music","file":"Walking_the_Dog.mp3"})"}));
}

// With an empty configuration there is no device to call. Names and flags are still kept up to
// date, while the channel fields stay at their "none" values, -1 and false.
TEST(AudioWithoutDevice, TracksAndSwitchesWithoutSound) {
  auto stage = Stage::make();
  auto main = host::MainStage::create({});
  stage->addChild(main);
  host::Audio audio(*main);
  audio.playSfx("glups");
  audio.playMusic("Walking_the_Dog.mp3");
  audio.setSfxOff();
  audio.setMusicOff();
  audio.focusLost();
  audio.focusGained();
  EXPECT_EQ(audio.bruitage, "glups");
  EXPECT_EQ(audio.canalSfx, -1);
  EXPECT_FALSE(audio.canalRythme);
  EXPECT_FALSE(main->sfxOn);
}

}  // namespace
