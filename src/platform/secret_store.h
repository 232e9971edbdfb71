#pragma once
// The remembered account password. It never goes into the local record: the desktop hands it
// to the Secret Service when one answers, and otherwise does not remember it at all.
#include <memory>
#include <string>

namespace oz {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The password remembered for the nickname `account`; "" when none is.
  virtual std::string lookup(const std::string& account) = 0;
  // Remembers `password` for `account` (an empty password forgets it). False when it is not
  // remembered.
  virtual bool store(const std::string& account, const std::string& password) = 0;
};

// Remembers nothing.
class NullSecretStore : public SecretStore {
 public:
  std::string lookup(const std::string&) override { return {}; }
  bool store(const std::string&, const std::string&) override { return false; }
};

}  // namespace oz

namespace oz::platform {

// The Secret Service through libsecret. Every call waits at most `timeoutMs` for the service
// and the game thread never blocks longer. When no session bus or no service answers (or the
// build has no libsecret), it says so once on stderr and asks no more.
class LibsecretStore : public SecretStore {
 public:
  explicit LibsecretStore(int timeoutMs = 2000);
  ~LibsecretStore() override;
  LibsecretStore(const LibsecretStore&) = delete;
  LibsecretStore& operator=(const LibsecretStore&) = delete;

  std::string lookup(const std::string& account) override;
  bool store(const std::string& account, const std::string& password) override;
  // False once the service has been found missing.
  bool available() const { return !gaveUp_; }

 private:
  bool ready();
  void giveUp(const std::string& why);

  int timeoutMs_;
  bool gaveUp_ = false;
  bool checkedBus_ = false;
  void* context_ = nullptr;  // the private GMainContext the calls complete on
};

}  // namespace oz::platform
