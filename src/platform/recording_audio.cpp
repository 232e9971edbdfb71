/*
 * Plays nothing; it logs calls and keeps the state they leave, so that a run can be looked at
 * afterwards. playSound() makes an entry in volumes_ under a new channel number,
 * setChannelVolume() changes an existing entry, and channelVolume() reads it back.
 */
#include "platform/recording_audio.h"

#include <algorithm>

namespace oz::platform {

int RecordingAudio::playSound(const std::string& name, double volume) {
  // A refused sound uses up no channel number and is not logged.
  if (name.empty() || missingSounds.count(name)) return -1;
  int ch = nextChannel++;
  volumes_[ch] = volume;
  sounds.push_back({name, volume, ch});
  return ch;
}

void RecordingAudio::setChannelVolume(int channel, double volume) {
  channelVolumes.push_back({channel, volume});
  // The call is logged in any case, but an unknown channel gets no entry.
  auto it = volumes_.find(channel);
  if (it != volumes_.end()) it->second = volume;
}

bool RecordingAudio::playMusic(const std::string& file, int loops, double volume) {
  if (musicFails) return false;
  musicPlays.push_back({file, loops, volume});
  musicFile = file;
  musicVolume = volume;
  return true;
}

void RecordingAudio::setMusicVolume(double volume) {
  musicVolumes.push_back(volume);
  musicVolume = volume;
}

void RecordingAudio::stopMusic() {
  ++musicStops;
  musicFile.clear();
}

double RecordingAudio::channelVolume(int channel) const {
  auto it = volumes_.find(channel);
  return it == volumes_.end() ? -1 : it->second;
}

long RecordingAudio::count(const std::string& name) const {
  return std::count_if(sounds.begin(), sounds.end(),
                       [&](const Sound& s) { return s.name == name; });
}

}  // namespace oz::platform
