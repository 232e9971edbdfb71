#pragma once
// The button behaviour (`Bouton`): makes any clip a button whose looks are its own
// states (1 normal, 2 hover and after a release, 3 pressed, 4 off after a release), with
// the interface sounds, an optional bubble pop (child `bulle`) and the click action.
//
// Actions have a key. A clip keeps one action per key: setting up a clip again with a key
// it already has replaces that action and adds no second copy; a different key adds its
// action beside the others, until unsetButton removes them all. The empty key is the
// clip's own action, which is what callers without a key get.
//
// Everything a button needs lives on the clip (its listeners and values["bouton"]), never
// in this object, so MainStage may replace its `Bouton` while buttons are on screen.
#include <string>
#include <string_view>

#include "host/mainstage.h"

namespace oz::tools {

class creatButton : public host::ButtonBehaviour {
 public:
  explicit creatButton(host::MainStage& scene);

  void unsetButton(const ViewPtr& clip) override;
  // A full button: hand cursor, press / hover / release looks, sounds, bubble, action.
  void setButton(const ViewPtr& clip, Action action, std::string key = {}) override;
  // Hand cursor, click action, release sound and release look only.
  void setButtonNoRoll(const ViewPtr& clip, Action action, std::string key = {}) override;
  // Adds a roll-over and a roll-out action (either may be empty) under `key`.
  void setRollOut(const ViewPtr& clip, Action over, Action out, std::string key = {}) override;
  // Removes the roll-over and roll-out actions added under `key`.
  void removeRollEvent(const ViewPtr& clip, std::string_view key = {}) override;

  // The `off` field of a switch, read at each release.
  static void setOff(View& clip, bool off) { clip.values["off"] = off; }
  static bool isOff(const View& clip) { return clip.value<bool>("off", false); }

 private:
  void setUp(const ViewPtr& clip, Action action, std::string key, bool withRoll);

  std::weak_ptr<View> scene_;  // MainStage: sounds and tweens
};

// Makes MainStage build a creatButton as its `Bouton`. The app's main and the tests call
// it before the set-up screen runs.
void install();

}  // namespace oz::tools
