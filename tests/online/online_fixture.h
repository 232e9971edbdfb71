#pragma once
// The game headless against a server on loopback, through the real curl client, with the
// online services installed and the local save kept in memory.
#include <map>
#include <memory>
#include <string>

#include "engine/textfield.h"
#include "host/host_fixture.h"
#include "host/save.h"
#include "online/accounts.h"
#include "platform/http_curl.h"

namespace oz::test {

class MemorySecrets : public SecretStore {
 public:
  std::string lookup(const std::string& account) override {
    auto it = saved.find(account);
    return it == saved.end() ? std::string() : it->second;
  }
  bool store(const std::string& account, const std::string& password) override {
    saved[account] = password;
    return true;
  }
  std::map<std::string, std::string> saved;
};

struct Online {
  MemoryStore store;
  MemorySecrets secrets;
  platform::CurlHttpClient curl{15000};
  std::unique_ptr<Host> h;

  explicit Online(const std::string& url) {
    online::install();
    host::HostConfig cfg;
    cfg.platformText = "AND 12";  // phones move on from the loading screen by themselves
    cfg.serverUrl = url;
    cfg.http = &curl;
    cfg.store = &store;
    cfg.secrets = &secrets;
    // As a headless game run: each tick with a request out waits a frame for the network.
    curl.setWaitPerPoll(1000 / 30);
    h = std::make_unique<Host>(cfg);
    h->answerPopups = false;  // the forms are answered by the tests themselves
    h->stage->addPoller("http", [this] { curl.poll(); });
  }

  host::MainStage& main() const { return *h->main; }
  std::string screen() const { return h->screen(); }
  // A record already on the device, as an earlier session left it.
  void savedRecord(const std::string& pseudo, double scoreTotal, int level,
                   const std::string& uid) {
    auto rec = host::LocalSave::defaultRecord(50, uid);
    for (auto& [k, v] : rec) {
      if (k == "pseudo") v = pseudo;
      if (k == "scoreTotal") v = scoreTotal;
      if (k == "level") v = double(level);
    }
    store.put(rec);
  }

  // ---- The sign-in forms, as a player uses them ----
  InputFieldPtr field(const char* name) const {
    auto p = main().popupAlert;
    return p ? std::dynamic_pointer_cast<InputField>(p->getChildByName(name)) : nullptr;
  }
  std::string line(const char* name) const {
    auto p = main().popupAlert;
    auto* t = p ? dynamic_cast<TextField*>(p->getChildByName(name).get()) : nullptr;
    return t ? t->text() : std::string("<none>");
  }
  // Opens the form of that button on the sign-in screen.
  void open(const char* button) {
    ASSERT_EQ(screen(), "pseudo");
    h->press(button);
    ASSERT_TRUE(field("pseudo_txt")) << button;
  }
  // Types into the fields (a press on the name field first, Tab to the password) and
  // confirms with Enter.
  void fill(const std::string& name, const std::string& password) {
    h->click(field("pseudo_txt"));
    if (!name.empty()) h->stage->postInput({InputEvent::Text, 0, 0, name});
    h->stage->postInput({InputEvent::Key, 0, 0, "tab"});
    if (!password.empty()) h->stage->postInput({InputEvent::Text, 0, 0, password});
    h->stage->postInput({InputEvent::Key, 0, 0, "enter"});
    h->stage->runTick();
  }
  bool waiting() const {
    auto w = main().getChildByName("scr_wait");
    return w && w->visible;
  }
  // Ticks until the form's request has ended (the waiting indicator is down).
  int settle(int limit = 400) {
    return h->until([&] { return !waiting(); }, limit);
  }
  // Lines of the event log that hold `needle`.
  std::vector<std::string> events(const std::string& needle) const { return h->eventsWith(needle); }
};

}  // namespace oz::test
