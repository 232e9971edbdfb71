#pragma once
// The autoplay on the sign-in screen with an account: it logs in, and creates the account
// when the server does not know the name yet, typing as a person would (a press in the
// field, the text, Tab, the password, Enter).
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/hand.h"
#include "engine/stage.h"
#include "host/mainstage.h"

namespace oz::autoplay {

class SignIn {
 public:
  SignIn(std::string name, std::string password)
      : name_(std::move(name)), password_(std::move(password)) {}

  // This tick's part; false when it leaves the screen to the autoplay's usual buttons
  // (another screen, or the server could not be reached after a few tries: offline play).
  bool step(host::MainStage& main, int64_t tick, Hand& hand, std::vector<InputEvent>& out);

 private:
  enum class Phase { Open, Focus, Type, Wait };
  void restart(int64_t tick) {
    phase_ = Phase::Open;
    since_ = tick;
  }

  std::string name_, password_;
  Phase phase_ = Phase::Open;
  bool create_ = false;  // the server said the name is unknown: make the account
  int64_t since_ = 0;
  int tries_ = 0;
  bool gaveUp_ = false;
};

}  // namespace oz::autoplay
