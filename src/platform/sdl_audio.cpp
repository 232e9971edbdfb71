/*
 * Turns play requests into SDL2_mixer calls behind one open flag: the constructor tries the device
 * once, and if that fails the playing and volume calls return at once. An effect goes from its
 * name through a cache of loaded chunks to a channel picked for it, whose number the caller gets
 * back for later volume changes. Music is a single track, dropped before the next one is loaded.
 * Teardown frees chunks and music before the mixer closes.
 */
#include "platform/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

namespace oz::platform {

namespace {

// While SDL looks for a device, the sound libraries under it (ALSA above all) print their
// own complaints; the game says what matters in one line of its own.
class QuietStderr {
 public:
  // Redirects the descriptor itself, since libraries write to it without going through this code.
  // The flush first sends text already buffered to the real stderr.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    // Flushed while still redirected, so leftover complaints end in /dev/null too.
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

struct SdlAudio::Impl {
  std::string soundDir;
  int channels = kChannels;
  bool sdlStarted = false;
  bool open = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // null: no such sound
  Mix_Music* music = nullptr;

  // A failed load is kept as null, so a missing file is tried on disk once and not at every play.
  Mix_Chunk* chunk(const std::string& name) {
    auto it = chunks.find(name);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV((soundDir + "/" + name + ".wav").c_str());
    chunks.emplace(name, c);
    return c;
  }

  // A free channel, or the one playing the oldest effect: a new effect wins.
  int channelFor() {
    for (int i = 0; i < channels; ++i)
      if (!Mix_Playing(i)) return i;
    // -1 means the whole pool. If the last effect ended since the loop, this gives -1 and
    // playSound() plays nothing.
    int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
  }

  void dropMusic() {
    if (!music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    music = nullptr;
  }
};

SdlAudio::SdlAudio(std::string assetDir, int channels) : impl_(std::make_unique<Impl>()) {
  impl_->soundDir = std::move(assetDir) + "/sounds";
  impl_->channels = std::max(1, channels);
  // Declared outside the quiet block so that the message is printed once stderr is back.
  std::string failure;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = SDL_GetError();
    } else {
      impl_->sdlStarted = true;
      Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        failure = Mix_GetError();
      else
        impl_->open = true;
    }
  }
  if (!impl_->open) {
    std::fprintf(stderr, "ozzel-fiesta: no sound (%s), playing silently\n", failure.c_str());
    return;
  }
  Mix_AllocateChannels(impl_->channels);
}

SdlAudio::~SdlAudio() {
  if (impl_->open) {
    Mix_HaltChannel(-1);
    impl_->dropMusic();
    for (auto& [name, c] : impl_->chunks)
      if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
  }
  if (impl_->sdlStarted) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlAudio::isOpen() const {
  return impl_->open;
}

int SdlAudio::mixerVolume(double volume) {
  // NaN would pass through the clamp, and infinity counts as silence, not as full volume.
  // Otherwise 0.5 gives 64 and 1.7 gives 128.
  if (!std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

bool SdlAudio::isPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; a NUL inside a name would cut the path short
  // at c_str().
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

int SdlAudio::playSound(const std::string& name, double volume) {
  if (!impl_->open || !isPlainName(name)) return -1;
  Mix_Chunk* c = impl_->chunk(name);
  if (!c) return -1;
  int ch = impl_->channelFor();
  if (ch < 0) return -1;
  // The volume is set before the effect starts, so it never sounds at the old one.
  Mix_Volume(ch, mixerVolume(volume));
  return Mix_PlayChannel(ch, c, 0);
}

void SdlAudio::setChannelVolume(int channel, double volume) {
  // The mixer takes a negative channel as all channels, so the -1 of a failed playSound() must
  // stop here.
  if (!impl_->open || channel < 0 || channel >= impl_->channels) return;
  Mix_Volume(channel, mixerVolume(volume));
}

// The old track is gone even when the new one fails to load or start: false means silence.
bool SdlAudio::playMusic(const std::string& file, int loops, double volume) {
  if (!impl_->open) return false;
  impl_->dropMusic();
  Mix_Music* m = Mix_LoadMUS(file.c_str());
  if (!m) return false;
  Mix_VolumeMusic(mixerVolume(volume));
  if (Mix_PlayMusic(m, loops) != 0) {
    Mix_FreeMusic(m);
    return false;
  }
  impl_->music = m;
  return true;
}

void SdlAudio::setMusicVolume(double volume) {
  if (impl_->open) Mix_VolumeMusic(mixerVolume(volume));
}

void SdlAudio::stopMusic() {
  if (impl_->open) impl_->dropMusic();
}

}  // namespace oz::platform
