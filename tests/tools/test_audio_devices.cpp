// The window's audio device over SDL2_mixer. No sound card is needed: SDL's dummy driver
// mixes into nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/assets.h"
#include "platform/sdl_audio.h"

using oz::platform::SdlAudio;

namespace {

// Runs with the given SDL audio driver, restoring the environment after.
class Driver {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // stop being valid once the variable is changed.
  explicit Driver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~Driver() {
    if (had_)
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::string old_;
  // Tells a variable that was unset from one set to an empty string, so the destructor knows
  // whether to put a value back or remove it.
  bool had_ = false;
};

// Full scale is 128: 0.15 gives 19.2 and comes out as 19, 0.3 gives 38.4 and comes out as 38.
// Values outside 0 to 1 are clamped, and NAN counts as silence.
TEST(SdlAudio, VolumesMapOntoTheMixerScale) {
  struct Case {
    double in;
    int out;
  } cases[] = {{0, 0}, {0.15, 19}, {0.3, 38}, {1, 128}, {-0.5, 0}, {3, 128}, {NAN, 0}};
  for (auto& c : cases) EXPECT_EQ(SdlAudio::mixerVolume(c.in), c.out) << c.in;
}

TEST(SdlAudio, PlaysKnownSoundsAndNothingForUnknownOrPathLikeNames) {
  // Declared before audio, so the variable is in place when the device opens and is restored after
  // audio is destroyed.
  Driver d("dummy");
  // Two channels, so that the third sound below finds both taken.
  SdlAudio audio(oz::host::assetDir(), 2);
  if (!audio.isOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  int first = audio.playSound("bubble_bt", 0.3);
  EXPECT_GE(first, 0);
  EXPECT_GE(audio.playSound("bubble_bt", 0.3), 0) << "cached, played again";
  // With both channels busy the oldest effect makes room.
  EXPECT_GE(audio.playSound("water_drip", 0.3), 0);
  for (const char* bad : {"no_such_sound", "", "..", "../sounds/pop", "sounds/pop", "a\\b"})
    EXPECT_EQ(audio.playSound(bad, 0.3), -1) << bad;
  audio.setChannelVolume(first, 0);
  audio.setChannelVolume(99, 0);  // out of range: ignored
  audio.setChannelVolume(-1, 0);
  EXPECT_FALSE(audio.playMusic(oz::host::assetDir() + "/music/none.mp3", 1000, 0.15));
  audio.stopMusic();
}

TEST(SdlAudio, StreamsTheMusicTracks) {
  Driver d("dummy");
  SdlAudio audio(oz::host::assetDir());
  if (!audio.isOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  for (const char* track : {"Sophomore_Makeout.mp3", "Walking_the_Dog.mp3"})
    EXPECT_TRUE(audio.playMusic(oz::host::assetDir() + "/music/" + track, 1000, 0.15)) << track;
  audio.setMusicVolume(0);
  audio.stopMusic();
  // The second stop finds no music playing and must do no harm.
  audio.stopMusic();
}

TEST(SdlAudio, WithoutADeviceItSaysSoOnceAndPlaysNothing) {
  Driver d("no_such_driver");
  // Capture starts before the constructor because the message is expected from there; one newline
  // means exactly one line was printed.
  testing::internal::CaptureStderr();
  SdlAudio audio(oz::host::assetDir());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(audio.isOpen());
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no sound"), std::string::npos) << err;
  EXPECT_EQ(audio.playSound("bubble_bt", 0.3), -1);
  EXPECT_FALSE(audio.playMusic(oz::host::assetDir() + "/music/Walking_the_Dog.mp3", 1000, 0.15));
  // Without a device these calls have no result to check; they pass by returning normally.
  audio.setChannelVolume(0, 0.3);
  audio.setMusicVolume(0.15);
  audio.stopMusic();
}

}  // namespace
