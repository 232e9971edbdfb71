// First screen: the loading screen. The art is read a few files per tick while the bar
// fills; phones move on by themselves, the browser and the desktop wait for play.
#include "engine/view.h"
#include "host/assets.h"
#include "host/mainstage.h"
#include "host/screens/screen.h"
#include "host/texts.h"

namespace oz::host {

namespace {

class LoadingScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    const HostConfig& config = main.config();
    // 1-2: the advert service and the keyboard focus rectangle have nothing to do here.
    main.APP_ID = config.appId;
    std::string os = config.platformText.substr(0, 3);
    if (os == "IOS" || os == "AND") {
      main.OS = os;
      main.URLLoadObj = "";
    } else {
      main.OS = "WEB";
    }
    main.onlineMode = true;
    main.theURL = config.serverUrl;
    while (!main.theURL.empty() && main.theURL.back() == '/') main.theURL.pop_back();
    main.FBmode = false;
    main.version = "1.6";
    main.firstPub = false;
    main.userFB = {};

    // 6: load the artwork (and register the library views) a few files per tick,
    // showing the progress on the bar.
    queue_ = artFiles(config.assetDir);
    loaded_ = 0;
    main.setLoadingDone(false);
    if (auto bt = main.screenChild("bt_play")) bt->visible = false;
    main.addTickHandler("loading", [this] { advance(); });

    // 7: the language tables.
    main.tabLangueHelp.clear();
    for (auto& [lang, list] : gameTexts().tabLangueHelp) main.tabLangueHelp[lang] = list;
    main.stop();
  }

 private:
  void advance() {
    const std::string& dir = main.config().assetDir;
    for (int i = 0; i < main.loadingStep() && loaded_ < queue_.size(); ++i)
      loadArtFile(dir, queue_[loaded_++]);
    double share = queue_.empty() ? 1.0 : double(loaded_) / double(queue_.size());
    if (auto jauge = main.find("barre.jauge")) jauge->scaleX = share;
    if (loaded_ < queue_.size()) return;
    main.removeTickHandler("loading");
    main.setLoadingDone(true);
    if (main.config().trainGame > 0) {
      // Practice straight from the command line: no server, straight to the game screen.
      main.onlineMode = false;
      main.gotoScreen("fonctions");
      return;
    }
    if (main.OS != "WEB") {
      main.gotoScreen("connexion");
      return;
    }
    // In the browser build (and on the desktop) the player moves on.
    if (auto bt = main.screenChild("bt_play")) {
      bt->visible = true;
      MainStage* m = &main;
      main.Bouton->setButton(bt, [m](View&, Event*) {
        if (m->currentFrame() == screen::kLoading) m->gotoScreen("connexion");
      });
    } else {
      main.gotoScreen("connexion");
    }
  }

  std::vector<std::string> queue_;
  size_t loaded_ = 0;
};

}  // namespace

std::unique_ptr<Screen> makeLoadingScreen(MainStage& m) {
  return std::make_unique<LoadingScreen>(m);
}

}  // namespace oz::host
