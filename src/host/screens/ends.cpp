/*
 * Closes a run and shows its outcome for the screens derived from EndScreen, which call these
 * steps from their own enter(). Sharing and store links branch on the OS being "WEB", and a share
 * call that returns false ends as a line in "msg".
 */
#include "host/screens/ends.h"

#include "host/format.h"
#include "host/mainstage.h"
#include "host/online.h"

namespace oz::host {

void EndScreen::showResult(bool finished) {
  MainStage& m = main;
  double before = m.scoreTotal;
  double record = m.endRun(finished);
  // Compares with the total read before endRun; an equal score keeps frame 1.
  if (auto mascot = child("mascot")) mascot->gotoAndStop(m.score > before ? 2 : 1);
  setText("result.rc", convertScore(record));
  setText("result.sc", convertScore(m.score));
}

void EndScreen::shareButtons(double shareX) {
  MainStage& m = main;
  auto share = child("bt_share");
  auto shareT = child("bt_shareT");
  if (m.OS == "WEB") {
    if (shareT) shareT->visible = false;
    if (share) share->x = shareX;
  } else {
    button(shareT, [this] {
      if (!main.online().shareTwitter()) say("Sharing needs the online services.");
    });
  }
  button(share, [this] {
    if (!main.online().shareFacebook()) say("Sharing needs the online services.");
  });
}

void EndScreen::storeLinks() {
  if (main.OS == "WEB") main.online().showStores();
}

void EndScreen::say(const std::string& text) {
  setText("msg", text);
}

}  // namespace oz::host
