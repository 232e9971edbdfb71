#pragma once
// Sound through SDL2_mixer: effects from the asset folder's sounds/NAME.wav, loaded once
// and kept, played on a small pool of channels; one streamed music track. Without a
// usable audio device (no sound card, CI, a virtual display) it says so once on stderr
// and plays nothing: the game runs on, silent.
#include <memory>
#include <string>

#include "engine/platform.h"

namespace oz::platform {

class SdlAudio : public AudioDevice {
 public:
  static constexpr int kChannels = 16;

  // `assetDir` holds sounds/. Opens the audio device at 44100 Hz.
  explicit SdlAudio(std::string assetDir, int channels = kChannels);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool isOpen() const;

  int playSound(const std::string& name, double volume) override;
  void setChannelVolume(int channel, double volume) override;
  bool playMusic(const std::string& file, int loops, double volume) override;
  void setMusicVolume(double volume) override;
  void stopMusic() override;

  // 0..1 onto the mixer's 0..128 (clamped).
  static int mixerVolume(double volume);
  // A sound name that can only name a file inside sounds/.
  static bool isPlainName(const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oz::platform
