/*
 * Works through the sign-in form as a four-phase machine, advanced by one `step` per tick. Open
 * taps the button that brings up the form, Focus taps the name field until it has focus, Type
 * queues the keys for both fields in one go, and Wait reads the answer. The last three fall back
 * to Open when the form disappears. `since_` holds the tick of the last action or phase change and
 * paces them all.
 */
#include "autoplay/signin.h"

#include "autoplay/sight.h"
#include "engine/text.h"
#include "engine/textfield.h"

namespace oz::autoplay {

namespace {

// A person reads the form before acting on it.
constexpr int64_t kPause = 12;
// A form left without an answer this long is closed and tried again.
constexpr int64_t kGiveUpTicks = 400;
constexpr int kMaxTries = 3;

// A missing popup, a missing child or one that is not a text field all give an empty string, which
// Wait takes as no answer yet.
std::string lineOf(const ViewPtr& popup, const char* name) {
  auto* t = popup ? dynamic_cast<TextField*>(popup->getChildByName(name).get()) : nullptr;
  return t ? t->text() : std::string();
}

}  // namespace

bool SignIn::step(host::MainStage& main, int64_t tick, Hand& hand, std::vector<InputEvent>& out) {
  if (gaveUp_ || main.screenLabel() != "pseudo") {
    // Off this screen the clock keeps restarting, so if tick 100 was the last one elsewhere,
    // nothing is done before tick 112.
    phase_ = Phase::Open;
    since_ = tick;
    return false;
  }
  ViewPtr popup = main.popupAlert;
  bool formOn = popup && popup->getChildByName("pseudo_txt");
  // A tap on its way is left to finish.
  if (tick - since_ < kPause || hand.tapPending()) return true;
  switch (phase_) {
    case Phase::Open: {
      if (formOn) {
        phase_ = Phase::Focus;
        since_ = tick;
        break;
      }
      if (tries_ >= kMaxTries) {
        gaveUp_ = true;
        return false;
      }
      Seen b = look(main.find(create_ ? "bt_creat" : "bt_log").get());
      if (b.shown && !hand.tapPending()) {
        hand.tap(b.centre());
        ++tries_;
        since_ = tick;
      }
      break;
    }
    case Phase::Focus: {
      if (!formOn) {
        restart(tick);
        break;
      }
      auto field = popup->getChildByName("pseudo_txt");
      if (auto f = std::dynamic_pointer_cast<InputField>(field); f && f->focused()) {
        phase_ = Phase::Type;
        since_ = tick;
        break;
      }
      Seen s = look(field.get());
      if (s.shown && !hand.tapPending()) {
        hand.tap(s.centre());
        since_ = tick;
      }
      break;
    }
    case Phase::Type: {
      if (!formOn) {
        restart(tick);
        break;
      }
      // What a field holds from an earlier try is cleared first.
      auto clear = [&](const char* name) {
        auto f = std::dynamic_pointer_cast<InputField>(popup->getChildByName(name));
        if (!f) return;
        for (size_t i = 0; i < f->text().size(); ++i)
          out.push_back({InputEvent::Key, 0, 0, "backspace"});
      };
      // The caret goes to the end first, since backspace erases only what stands before it.
      out.push_back({InputEvent::Key, 0, 0, "end"});
      clear("pseudo_txt");
      out.push_back({InputEvent::Text, 0, 0, name_});
      out.push_back({InputEvent::Key, 0, 0, "tab"});
      out.push_back({InputEvent::Key, 0, 0, "end"});
      clear("password_txt");
      out.push_back({InputEvent::Text, 0, 0, password_});
      out.push_back({InputEvent::Key, 0, 0, "enter"});
      phase_ = Phase::Wait;
      since_ = tick;
      return true;
    }
    case Phase::Wait: {
      if (!formOn) {
        restart(tick);
        break;
      }
      std::string error = lineOf(popup, "error");
      Seen close = look(popup->getChildByName("bt_close").get());
      bool unknown = error == "Error user not found";
      bool taken = error == "Error user already exist";
      // An unknown name makes the next try use the create button, a taken one the log-in button;
      // silence leaves the choice alone. Without a drawn close button the phase stays in Wait.
      if ((unknown || taken || tick - since_ > kGiveUpTicks) && close.shown) {
        if (unknown) create_ = true;
        if (taken) create_ = false;
        if (!hand.tapPending()) hand.tap(close.centre());
        since_ = tick;
        phase_ = Phase::Open;
      }
      break;
    }
  }
  return true;
}

}  // namespace oz::autoplay
