// ozzel-fiesta: the game in a window, or headless for tests and tools.
#include <SDL.h>  // on phones SDL renames main() to the entry point it calls itself

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/showcase.h"
#include "autoplay/autoplay.h"
#include "host/assets.h"
#include "host/mainstage.h"
#include "host/overlays.h"
#include "online/accounts.h"
#include "platform/file_store.h"
#include "platform/file_video.h"
#include "platform/film.h"
#include "platform/http_curl.h"
#include "platform/options.h"
#include "platform/run.h"
#include "platform/secret_store.h"
#include "platform/settings.h"
#include "tools/bouton.h"

// Settles everything that can fail early, builds the services as locals, then hands run() one
// callback that sets up the stage and one that makes the autoplay's input. Returns 0 for help and
// version, 2 for a bad command line or clashing files, 1 when the art folder is missing or the
// film cannot be opened, and otherwise what run() returns.
int main(int argc, char** argv) {
  using oz::platform::ParseResult;
  ParseResult parsed = oz::platform::parseOptions(argc, argv);
  switch (parsed.kind) {
    case ParseResult::Help:
      std::fputs(oz::platform::usageText().c_str(), stdout);
      return 0;
    case ParseResult::Version:
      std::printf("%s\n", oz::platform::versionText().c_str());
      return 0;
    case ParseResult::Error:
      std::fprintf(stderr, "ozzel-fiesta: %s\n", parsed.error.c_str());
      return 2;
    case ParseResult::Run:
      break;
  }
  const oz::platform::Options& options = parsed.options;
  if (std::string clash = oz::platform::checkFiles(options); !clash.empty()) {
    std::fprintf(stderr, "ozzel-fiesta: %s\n", clash.c_str());
    return 2;
  }
  std::string assets = oz::host::assetDir();
  if (!std::filesystem::is_directory(assets + "/art")) {
    std::fprintf(
        stderr,
        "ozzel-fiesta: the game's files are missing from %s (OZ_ASSETS names another folder)\n",
        assets.c_str());
    return 1;
  }
  // The showcase needs only the stage and the assets, so it leaves before settings, network or
  // save are set up.
  if (options.showcase) {
    return oz::platform::run(
        options, [&](oz::Stage& stage, oz::AudioDevice*) { oz::app::buildShowcase(stage, assets); },
        assets);
  }

  std::string warning;
  oz::platform::Settings settings = oz::platform::loadSettings(
      oz::platform::defaultConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
      &warning);
  if (!warning.empty()) std::fprintf(stderr, "ozzel-fiesta: %s\n", warning.c_str());
  // This client, the video player, the film, the store and the secrets reach the game as plain
  // pointers or references. They are locals of main() so that they last until run() has returned.
  oz::platform::CurlHttpClient http(15000);
  // Headless runs wait for each frame, so screenshots and films come out the same.
  oz::platform::FileVideoPlayer video(assets, oz::host::kVideoWidth, oz::host::kVideoHeight,
                                      options.headless);
  std::unique_ptr<oz::platform::Film> film;
  if (!options.filmFile.empty()) {
    film = std::make_unique<oz::platform::Film>(options.filmFile, *options.filmFrom,
                                                oz::host::kVideoWidth, oz::host::kVideoHeight);
    // Opened before the game starts, so an unwritable file ends the program at once instead of
    // partway through a run.
    if (!film->open()) {
      std::fprintf(stderr, "ozzel-fiesta: --film: cannot write '%s': %s\n",
                   options.filmFile.c_str(), film->error().c_str());
      return 1;
    }
  }
  // Integer division makes this 33.
  if (options.headless) http.setWaitPerPoll(1000 / 30);
  oz::tools::install();
  oz::online::install();
  // The local save. A headless run keeps it in memory unless it is given a folder, so
  // tests and tools never touch the player's own record; only a window remembers a
  // password, through the Secret Service.
  std::unique_ptr<oz::KeyValueStore> store;
  std::unique_ptr<oz::SecretStore> secrets;
  // A window gets a file store with or without a given folder; a headless run without one leaves
  // store null, and the game is handed that null pointer.
  if (!options.headless || !options.dataDir.empty())
    store = std::make_unique<oz::platform::FileStore>(oz::platform::dataDirOf(options),
                                                      "ozzelFiesta36");
  if (!options.headless) secrets = std::make_unique<oz::platform::LibsecretStore>();
  oz::platform::MakeInputSource autoplay;
  if (options.autoplay) {
    // The window and the tutorial films show where the autoplay touches.
    autoplay = [skill = *options.autoplay, window = !options.headless || film != nullptr,
                account = options.autoplayAccount](oz::Stage& stage,
                                                   uint64_t seed) -> oz::platform::InputSource {
      // Looked up when the callback is called, not when it is made, because the stage is created
      // later, in the setup callback below. With no stage the input source is empty.
      auto* host = oz::host::MainStage::instance();
      if (!host) return {};
      auto bot = std::make_shared<oz::autoplay::Autoplay>(*host, skill, seed);
      if (account) bot->signInWith(account->first, account->second);
      if (window) bot->showFinger(stage);
      // The source shares ownership of the bot, which keeps it alive after this callback returns.
      return [bot](int64_t tick, std::vector<oz::InputEvent>& out) { bot->step(tick, out); };
    };
  }
  return oz::platform::run(
      options,
      [&](oz::Stage& stage, oz::AudioDevice* audio) {
        oz::host::HostConfig cfg;
        // An address from the command line wins over the one in the settings.
        cfg.serverUrl = options.serverUrl.empty() ? settings.serverUrl : options.serverUrl;
        cfg.appId = settings.appId;
        cfg.platformText = options.platform.empty() ? "WEB" : options.platform;
        cfg.assetDir = assets;
        cfg.http = &http;
        cfg.video = &video;
        cfg.audio = audio;
        cfg.store = store.get();
        cfg.secrets = secrets.get();
        // True only for a headless run with neither a replay nor the autoplay; a window, a replay
        // or an autoplay run leaves it false.
        cfg.noTutorial = options.headless && options.replayFile.empty() && !options.autoplay;
        // Without a training option the two fields keep the defaults of HostConfig.
        if (options.train) {
          cfg.trainGame = options.train->game;
          cfg.trainLevel = options.train->level;
        }
        cfg.language = options.language;
        stage.addPoller("http", [&http] { http.poll(); });
        // told lives in the poller itself, hence mutable: shoot() is still called on each poll
        // after a failure, but the message is printed once. A failed shot does not stop the game.
        if (film)
          stage.addPoller("film", [&film, &stage, told = false]() mutable {
            if (!film->shoot(stage) && !told) {
              told = true;
              std::fprintf(stderr, "ozzel-fiesta: --film: cannot write '%s': %s\n",
                           film->filename().c_str(), film->error().c_str());
            }
          });
        // cfg is filled in completely before create() receives it, and the host is on the stage
        // before start() runs.
        auto host = oz::host::MainStage::create(cfg);
        stage.addChild(host);
        host->start();
      },
      assets, autoplay);
}
