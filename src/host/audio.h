#pragma once
// Music and sound effects of MainStage: effects played once by name at one volume, one
// looping music track, their two on/off switches (`bt_music`, `bt_sfx`) and the focus
// rules. MainStage owns one and delegates its sound services to it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform.h"
#include "engine/view.h"

namespace oz::host {

class MainStage;

// Where the switches' values go to be kept between runs (the local save plugs itself in
// here). Called with every key and value to write, as one save.
using SaveSink = std::function<void(const std::vector<std::pair<std::string, bool>>& values)>;

class Audio {
 public:
  static constexpr int kMusicLoops = 1000;

  // Reads and writes the host's sfxOn, musicOn, maxVolSfx and maxVolMusic, plays through
  // its config().audio (none: silent) and finds the music in its asset folder.
  explicit Audio(MainStage& host);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  void setSaveSink(SaveSink sink) { save_ = std::move(sink); }

  // Plays the named effect once at maxVolSfx; nothing while effects are off.
  void playSfx(const std::string& name);
  // Replaces the music with the named track from its start, looping; it always plays,
  // silently while music is off.
  void playMusic(const std::string& file);
  // The music's volume from musicOn (maxVolMusic or 0).
  void musicSetVolume();
  // The last effect's volume from sfxOn (maxVolSfx or 0); earlier effects keep theirs.
  void sfxSetVolume();

  // The switch actions.
  void setMusicOn() { switchMusic(true, nullptr); }
  void setMusicOff() { switchMusic(false, nullptr); }
  void setSfxOn() { switchSfx(true, nullptr); }
  void setSfxOff() { switchSfx(false, nullptr); }

  // Shows the switches `bt_music` and `bt_sfx` held by `screen` (state 2 on, state 1
  // off), makes their child `bt` a button that flips them, and saves both flags.
  void setButtonSounds(View& screen);

  // The app losing focus mutes the music; regaining it gives the volume back.
  void focusLost();
  void focusGained();
  bool focused() const { return focused_; }

  // What is playing, as the host tracks it.
  std::string bruitage;      // the effect played last
  int canalSfx = -1;         // its channel; -1: none
  std::string music;         // the track being loaded or played
  bool canalRythme = false;  // the music has a channel

  // The file the named track is read from.
  std::string musicPath(const std::string& file) const;

 private:
  AudioDevice* device() const;
  double musicVolume() const;
  void switchMusic(bool on, View* holder);
  void switchSfx(bool on, View* holder);
  void wireSwitch(View& screen, const char* name, bool on, bool isMusic);

  MainStage& host_;
  SaveSink save_;
  bool focused_ = true;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for the switches' actions
};

}  // namespace oz::host
