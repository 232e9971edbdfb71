#pragma once
// The player's side of the score server: the account check at start-up, the login and
// account-creation forms, and the high-score tables.
#include <memory>
#include <string>

#include "engine/textfield.h"
#include "host/mainstage.h"
#include "host/online.h"
#include "online/protocol.h"
#include "online/score_client.h"

namespace oz::online {

class OnlineAccounts : public host::OnlineServices {
 public:
  explicit OnlineAccounts(host::MainStage& main) : main_(main), client_(main) {}

  bool checkConnexion() override;
  bool displayLogin() override;
  bool displayCreat() override;
  bool getHighscore(const std::string& mode, host::HighscoreDone done) override;

  // The forms' confirm buttons (also Enter in a field).
  void sendLogin();
  void sendCreat();

  // Limits of the forms' fields (the server takes no more).
  static constexpr size_t kMaxNameChars = 20;
  static constexpr size_t kMaxPasswordChars = 64;

  ScoreClient& client() { return client_; }

 private:
  enum class Kind { Login, Creat };
  struct Form;
  bool openForm(Kind kind);
  // The form on show, or null when its popup has gone.
  std::shared_ptr<Form> liveForm() const;
  void showWait(bool on);
  // The form's checks; true when a request may go.
  bool checkFields(Form& form, std::string& name, std::string& password);
  void loginAnswered(const std::string& name, const std::string& password, const Outcome& o);
  void creatAnswered(const std::string& name, const std::string& password, const Outcome& o);
  // Account data of a record into MainStage (login): best, records, level.
  void takeRecord(const AccountRecord& r);
  // After a sign-in or a creation: remembered, online, and on to the main menu.
  void signedIn(const std::string& name, const std::string& password);

  host::MainStage& main_;
  ScoreClient client_;
  std::shared_ptr<Form> form_;
};

// Makes the game use these services (MainStage::onlineFactory).
void install();

}  // namespace oz::online
