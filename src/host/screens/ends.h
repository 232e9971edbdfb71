#pragma once
// What the game-over and finish screens share: the record and score texts, the mascot's
// record look, and the share buttons.
#include "host/screens/screen.h"

namespace oz::host {

class EndScreen : public Screen {
 public:
  using Screen::Screen;

 protected:
  // The end of the run (bonus, run time, report), then the record and score texts.
  void showResult(bool finished);
  // The share buttons; in the browser build the tweet button goes and the other takes
  // the middle, at `shareX`.
  void shareButtons(double shareX);
  // The browser build offers the store links at once.
  void storeLinks();
  void say(const std::string& text);
};

}  // namespace oz::host
