#pragma once
// What the screens ask of the online services: the score server's accounts and tables,
// the social network, the adverts and the store links. The online library installs its
// own (MainStage::onlineFactory); without it every call answers false and the screens
// say that the game plays offline.
#include <functional>
#include <string>
#include <vector>

#include "engine/view.h"

namespace oz::host {

// One row of a high-score table: name, best total, level, platform (0 browser, 1 phone).
struct HighscoreRow {
  std::string pseudo;
  double score = 0;
  int level = 1;
  int plateform = 0;
};
using HighscoreDone = std::function<void(std::vector<HighscoreRow> rows, double rankUser)>;

class OnlineServices {
 public:
  virtual ~OnlineServices() = default;
  // Each answers false when it cannot act (no server, no client): the caller says so.
  virtual bool displayLogin() { return false; }
  virtual bool displayCreat() { return false; }
  virtual bool signInFacebook() { return false; }
  virtual void signOutFacebook() {}
  // The account check that ends the opening of the local save; true when it is under
  // way (its every outcome then moves on to the language screen).
  virtual bool checkConnexion() { return false; }
  // Asks the server for that table ("global", "level" or "FB"); `done` gets the rows and
  // the player's rank when they come, and is never called when the request fails.
  // False when no request can be made (offline): the caller shows the offline table.
  virtual bool getHighscore(const std::string& /*mode*/, HighscoreDone /*done*/) { return false; }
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
