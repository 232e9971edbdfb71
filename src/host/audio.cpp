#include "host/audio.h"

#include "host/mainstage.h"

namespace oz::host {

Audio::Audio(MainStage& host) : host_(host) {}

Audio::~Audio() = default;

AudioDevice* Audio::device() const {
  return host_.config().audio;
}

// The desktop and the phones carry their music with them, in the asset folder.
std::string Audio::musicPath(const std::string& file) const {
  return host_.config().assetDir + "/music/" + file;
}

double Audio::musicVolume() const {
  // In the background the music stays silent whatever starts it.
  return host_.musicOn && focused_ ? host_.maxVolMusic : 0;
}

void Audio::playSfx(const std::string& name) {
  if (!host_.sfxOn) return;
  host_.logEvent("sfx", {{"name", name}});
  bruitage = name;
  canalSfx = -1;
  if (AudioDevice* d = device()) canalSfx = d->playSound(name, host_.maxVolSfx);
}

void Audio::playMusic(const std::string& file) {
  AudioDevice* d = device();
  if (canalRythme && d) d->stopMusic();
  canalRythme = false;
  music = file;
  host_.logEvent("music", {{"file", file}});
  if (d) {
    // A track that cannot start leaves the game silent, and nothing more.
    try {
      canalRythme = d->playMusic(musicPath(file), kMusicLoops, musicVolume());
    } catch (...) {
      canalRythme = false;
    }
  }
  musicSetVolume();
}

void Audio::musicSetVolume() {
  if (AudioDevice* d = device()) d->setMusicVolume(musicVolume());
}

void Audio::sfxSetVolume() {
  AudioDevice* d = device();
  if (d && canalSfx >= 0) d->setChannelVolume(canalSfx, host_.sfxOn ? host_.maxVolSfx : 0);
}

void Audio::focusLost() {
  focused_ = false;
  if (AudioDevice* d = device()) d->setMusicVolume(0);
}

void Audio::focusGained() {
  focused_ = true;
  musicSetVolume();
}

// A switch re-wires the holder it was wired on (MainStage when it has gone).
void Audio::switchMusic(bool on, View* holder) {
  host_.musicOn = on;
  setButtonSounds(holder ? *holder : host_);
  musicSetVolume();
}

void Audio::switchSfx(bool on, View* holder) {
  host_.sfxOn = on;
  setButtonSounds(holder ? *holder : host_);
  sfxSetVolume();
}

void Audio::wireSwitch(View& screen, const char* name, bool on, bool isMusic) {
  auto sw = screen.getChildByName(name);
  if (!sw) return;
  sw->gotoAndStop(on ? 2 : 1);
  auto bt = sw->getChildByName("bt");
  if (!bt || !host_.Bouton) return;
  // The action flips with the flag: the old one must go before the new one comes.
  host_.Bouton->unsetButton(bt);
  std::weak_ptr<int> alive = alive_;
  std::weak_ptr<View> holder = screen.weak_from_this();
  host_.Bouton->setButton(bt, [this, alive, holder, on, isMusic](View&, Event*) {
    if (alive.expired()) return;
    auto h = holder.lock();
    if (isMusic)
      switchMusic(!on, h.get());
    else
      switchSfx(!on, h.get());
  });
}

void Audio::setButtonSounds(View& screen) {
  ViewPtr keep = screen.weak_from_this().lock();
  wireSwitch(screen, "bt_music", host_.musicOn, true);
  wireSwitch(screen, "bt_sfx", host_.sfxOn, false);
  if (save_) save_({{"musicOn", host_.musicOn}, {"sfxOn", host_.sfxOn}});
}

}  // namespace oz::host
