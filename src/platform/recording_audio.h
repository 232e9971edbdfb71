#pragma once
// A silent audio device that remembers every call: for headless runs and for tests.
// Each effect played gets the next channel number (0, 1, 2, ...), never reused, so a
// channel names one effect.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace oz::platform {

class RecordingAudio : public AudioDevice {
 public:
  struct Sound {
    std::string name;
    double volume = 0;
    int channel = -1;
  };
  struct ChannelVolume {
    int channel = -1;
    double volume = 0;
  };
  struct Music {
    std::string file;
    int loops = 0;
    double volume = 0;
  };

  int playSound(const std::string& name, double volume) override;
  void setChannelVolume(int channel, double volume) override;
  bool playMusic(const std::string& file, int loops, double volume) override;
  void setMusicVolume(double volume) override;
  void stopMusic() override;

  // ---- What was asked, in order ----
  std::vector<Sound> sounds;                  // effects that played
  std::vector<ChannelVolume> channelVolumes;  // setChannelVolume calls
  std::vector<Music> musicPlays;              // playMusic calls that started
  std::vector<double> musicVolumes;           // setMusicVolume calls
  int musicStops = 0;
  int nextChannel = 0;

  // ---- Where things stand ----
  std::string musicFile;  // empty: no music
  double musicVolume = 0;
  // The volume a channel has now (-1: no such channel).
  double channelVolume(int channel) const;
  long count(const std::string& name) const;

  // ---- Failures to act out ----
  std::set<std::string> missingSounds;  // names that play nothing
  bool musicFails = false;              // every track fails to load

 private:
  std::map<int, double> volumes_;
};

}  // namespace oz::platform
