#pragma once
// What the screens ask of the online services: the score server's accounts and tables,
// the social network, the adverts and the store links. The online library installs its
// own (MainStage::onlineFactory); without it every call answers false and the screens
// say that the game plays offline.
#include <string>

#include "engine/view.h"

namespace oz::host {

class OnlineServices {
 public:
  virtual ~OnlineServices() = default;
  // Each answers false when it cannot act (no server, no client): the caller says so.
  virtual bool displayLogin() { return false; }
  virtual bool displayCreat() { return false; }
  virtual bool signInFacebook() { return false; }
  virtual void signOutFacebook() {}
  // Fills the rows of the high-score screen on show for that table.
  virtual bool getHighscore(const std::string& /*mode*/) { return false; }
  virtual bool requestAdvert(const std::string& /*placement*/) { return false; }
  virtual bool shareFacebook() { return false; }
  virtual bool shareTwitter() { return false; }
  // The store-links popup of the browser build, and whether there is one to show.
  virtual bool showStores() { return false; }
  virtual bool storesAvailable() const { return false; }
  // The player's picture from the social network, into `holder`.
  virtual void loadPlayerPicture(View& /*holder*/) {}
};

}  // namespace oz::host
