/*
 * Sends the player's requests to the score server and copies the answers into MainStage. The
 * start-up check and the tables are one request and one callback each. A form goes through
 * openForm, then sendLogin or sendCreat, then the matching answer method, and a success ends in
 * signedIn, which closes the form and moves to the intro screen. form_ and the stage's popupAlert
 * together tell whether a form is still on show, and an answer for a form that has gone is
 * dropped.
 */
#include "online/accounts.h"

#include <cmath>

#include "engine/library.h"
#include "host/format.h"
#include "host/save.h"

namespace oz::online {

namespace {

constexpr const char* kEmpty = "Text field is empty";

// The cast gives null for a missing child as well as for a view that is not a text field, so
// artwork without an error line is simply left alone.
void setLine(const ViewPtr& v, const std::string& text) {
  if (auto* t = dynamic_cast<TextField*>(v.get())) t->setText(text);
}

std::string numberText(double v) {
  return host::plainDecimal(v);
}

std::string plateform(const host::MainStage& m) {
  return m.OS != "WEB" ? "1" : "0";
}

}  // namespace

// State shared by the popup's callbacks and the pending request. form_ is the lasting owner;
// callbacks hold weak pointers, so resetting form_ is enough to make a late answer find nothing.
struct OnlineAccounts::Form {
  Kind kind = Kind::Login;
  std::weak_ptr<View> popup;
  InputFieldPtr name, password;
  ViewPtr error, error2;
  bool busy = false;  // a request is out: the confirm button waits for it
};

// ---- The account check (service 5) ----

bool OnlineAccounts::checkConnexion() {
  // False means that no request went out and no answer will come; true means only that one was
  // sent, and the callback does the rest.
  if (!client_.available()) return false;
  host::MainStage& m = main_;
  // A NaN or infinite total is put back to 0 first, so that it is not sent as the score.
  if (!std::isfinite(m.scoreTotal)) m.scoreTotal = 0;
  QueryVars vars = {{"service", "5"},
                    {"score", numberText(m.scoreTotal)},
                    {"level", std::to_string(m.level)},
                    {"pseudo", m.lePseudo},
                    {"password", m.lePassword},
                    {"version", m.version},
                    {"uid", m.myGUID}};
  host::MainStage* mp = &m;
  client_.send(std::move(vars), ScoreClient::kCheckTimeoutMs, [this, mp](const Outcome& o) {
    host::MainStage& m = *mp;
    if (!o.answered) {
      // A failure after the start-up has moved on changes nothing.
      if (m.currentFrame() != host::screen::kFonctions) return;
      m.setLogs("connexion error");
      showWait(false);
      // Start-up goes on offline: the level held locally also becomes the training level, and the
      // language screen opens as it does after a good answer.
      m.onlineMode = false;
      m.noConnexion = true;
      m.levelTrain = m.level;
      m.gotoScreen("langue");
      return;
    }
    showWait(false);
    AccountRecord r = readAccountRecord(o.body);
    // In this case only the levels are reset; scoreTotal and tabSaveGame keep their local values
    // and nothing is saved.
    if (r.empty()) {
      // The server knows no progress for this player: nothing is kept from it.
      m.level = 1;
      m.levelTrain = 1;
    } else {
      m.scoreTotal = r.score;
      m.level = r.level;
      m.levelTrain = m.level;
      // A short reply such as "500-12" updates the score and level but leaves the local game
      // records in place, where an unconditional read would replace them.
      if (r.fields > 2 && !r.records.empty())
        m.tabSaveGame = host::LocalSave::readTabSaveGame(r.records, m.GameTotal);
      m.save().saveScoreTotal();
    }
    // A late answer still updates the account data above, but it must not pull the player back
    // from a screen reached meanwhile.
    if (m.currentFrame() == host::screen::kFonctions) m.gotoScreen("langue");
  });
  return true;
}

// ---- The forms ----

bool OnlineAccounts::displayLogin() {
  return openForm(Kind::Login);
}

bool OnlineAccounts::displayCreat() {
  return openForm(Kind::Creat);
}

bool OnlineAccounts::openForm(Kind kind) {
  const char* cls = kind == Kind::Login ? "popup_login" : "popup_creat";
  if (!client_.available() || !Library::instance().has(cls)) return false;
  host::MainStage& m = main_;
  // The old popup goes only after the checks above, so a refused call leaves it on show.
  m.closePopup();
  showWait(false);
  auto p = Library::instance().create(cls);
  if (!p) return false;
  p->name = "popup";
  p->x = 480;
  p->y = 320;
  auto form = std::make_shared<Form>();
  form->kind = kind;
  form->popup = p;
  // Both fields are dereferenced below, so the popup's artwork has to provide pseudo_txt and
  // password_txt.
  form->name = InputField::replace(p->getChildByName("pseudo_txt"));
  form->password = InputField::replace(p->getChildByName("password_txt"));
  form->error = p->getChildByName("error");
  form->error2 = p->getChildByName("error2");
  for (auto& line : {form->error, form->error2}) setLine(line, "");

  // The form owns the fields that store these callbacks; a shared pointer captured here would form
  // a cycle and keep the form alive after it closes.
  std::weak_ptr<Form> weak = form;
  auto confirm = [this, kind] {
    if (kind == Kind::Login)
      sendLogin();
    else
      sendCreat();
  };
  InputField& name = *form->name;
  name.tabIndex = 1;
  name.maxChars = kMaxNameChars;
  name.refusal = nameRefusal;
  name.limitMessage = "A name has 20 characters at most";
  name.onRefused = [weak](const std::string& why) {
    if (auto f = weak.lock()) setLine(f->error, why);
  };
  name.onEnter = confirm;
  InputField& password = *form->password;
  password.tabIndex = 2;
  password.masked = true;
  password.maxChars = kMaxPasswordChars;
  password.limitMessage = "A password has 64 characters at most";
  password.onRefused = [weak](const std::string& why) {
    if (auto f = weak.lock()) setLine(f->error2, why);
  };
  password.onEnter = confirm;

  if (auto yes = p->getChildByName("bt_yes"))
    m.Bouton->setButton(yes, [confirm](View&, Event*) { confirm(); });
  if (auto close = p->getChildByName("bt_close")) {
    m.Bouton->setButton(close, [this](View&, Event*) {
      // Dropping the form makes a pending answer stop before its own showWait(false), which is why
      // the waiting bubbles are hidden here.
      form_.reset();
      showWait(false);
      main_.closePopup();
    });
  }
  // form_ and popupAlert must be set as a pair, because liveForm() compares them.
  form_ = form;
  m.popupAlert = p;
  m.addChild(p);
  name.focus();
  return true;
}

// form_ may still be set after another popup has taken the place of its own; comparing with
// popupAlert makes such a form count as gone.
std::shared_ptr<OnlineAccounts::Form> OnlineAccounts::liveForm() const {
  if (!form_) return nullptr;
  auto p = form_->popup.lock();
  if (!p || p != main_.popupAlert) return nullptr;
  return form_;
}

void OnlineAccounts::showWait(bool on) {
  auto wait = main_.screenChild("scr_wait");
  if (!wait) return;
  wait->visible = on;
  if (!on) return;
  // Over the form, which sits in the middle of the screen.
  wait->x = 480;
  wait->y = 320;
  main_.bringToFront(wait.get());
}

// Fills name and password for the caller and stops at the first problem. The name is trimmed, so
// one made of blanks counts as empty; the password is taken exactly as typed.
bool OnlineAccounts::checkFields(Form& form, std::string& name, std::string& password) {
  name = trimName(form.name->text());
  password = form.password->text();
  if (name.empty()) {
    setLine(form.error, kEmpty);
    return false;
  }
  if (password.empty()) {
    setLine(form.error2, kEmpty);
    return false;
  }
  if (!passwordMayTravel(main_.theURL)) {
    setLine(form.error2, "Signing in needs a secure (HTTPS) server");
    return false;
  }
  return true;
}

void OnlineAccounts::sendLogin() {
  auto form = liveForm();
  if (!form || form->busy) return;
  std::string name, password;
  if (!checkFields(*form, name, password)) return;
  // Set before sending, so a second press or Enter does nothing until the answer clears it.
  form->busy = true;
  showWait(true);
  QueryVars vars = {
      {"service", "2"}, {"pseudo", name}, {"password", password}, {"uid", main_.myGUID}};
  std::weak_ptr<Form> weak = form;
  client_.send(std::move(vars), ScoreClient::kFormTimeoutMs,
               [this, weak, name, password](const Outcome& o) {
                 auto f = weak.lock();
                 if (!f || f != liveForm()) return;  // the form was closed meanwhile
                 f->busy = false;
                 loginAnswered(name, password, o);
               });
}

void OnlineAccounts::loginAnswered(const std::string& name, const std::string& password,
                                   const Outcome& o) {
  showWait(false);
  if (!o.answered) return;  // the form stays open as it was
  // The trailing blank is part of the compared text. Without it, "noUser" would be read as a
  // record of one field and dropped by the field count below.
  if (o.body == "noUser ") {
    setLine(form_->error, "Error user not found");
    return;
  }
  if (o.body == "noPass ") {
    setLine(form_->error2, "Error wrong password");
    return;
  }
  AccountRecord r = readAccountRecord(o.body);
  // A login overwrites the score, level and records together, so a reply lacking one of the three
  // fields changes nothing and the form stays open.
  if (r.fields < 3) return;
  takeRecord(r);
  signedIn(name, password);
}

void OnlineAccounts::sendCreat() {
  auto form = liveForm();
  if (!form || form->busy) return;
  std::string name, password;
  if (!checkFields(*form, name, password)) return;
  form->busy = true;
  showWait(true);
  host::MainStage& m = main_;
  std::vector<host::SaveGameRecord> fresh;
  // One starting record per game: with GameTotal at 2 the list is {1, 1, 0} and {2, 1, 0}.
  for (int n = 1; n <= m.GameTotal; ++n) fresh.push_back({n, 1, 0});
  QueryVars vars = {
      {"service", "3"},       {"pseudo", name},
      {"password", password}, {"plateform", plateform(m)},
      {"version", m.version}, {"score", "0"},
      {"uid", m.myGUID},      {"sauvegarde", host::LocalSave::encodeTabSaveGame(fresh)}};
  std::weak_ptr<Form> weak = form;
  client_.send(std::move(vars), ScoreClient::kFormTimeoutMs,
               [this, weak, name, password](const Outcome& o) {
                 auto f = weak.lock();
                 if (!f || f != liveForm()) return;
                 f->busy = false;
                 creatAnswered(name, password, o);
               });
}

void OnlineAccounts::creatAnswered(const std::string& name, const std::string& password,
                                   const Outcome& o) {
  showWait(false);
  if (!o.answered) return;
  // readNumberReply drops blanks around the number, so a 1 followed by a line break still means
  // that the name is taken.
  if (readNumberReply(o.body) == 1) {
    setLine(form_->error, "Error user already exist");
    return;
  }
  host::MainStage& m = main_;
  m.level = 1;
  m.levelTrain = 1;
  m.dispTuto = !m.config().noTutorial;
  m.firstPlay = true;
  // A fresh record with a new installation id for the new account.
  m.save().initSave(true);
  m.scoreTotal = 0;
  // This has to come after initSave and before the request below, which reads the new myGUID and
  // the lePseudo set here. The password stays valid after form_ is reset because the callback
  // holds its own copy.
  signedIn(name, password);
  // The server bound the old id at creation; the new one is bound by an account check
  // with the password, sent quietly: its answer changes nothing here.
  QueryVars bind = {{"service", "5"},       {"score", "0"},         {"level", "1"},
                    {"pseudo", m.lePseudo}, {"password", password}, {"version", m.version},
                    {"uid", m.myGUID}};
  client_.send(std::move(bind), ScoreClient::kFormTimeoutMs, [](const Outcome&) {});
}

// Replaces the records without a check, unlike checkConnexion, so the caller must have seen three
// fields. The save comes last, once the stage holds the new values.
void OnlineAccounts::takeRecord(const AccountRecord& r) {
  host::MainStage& m = main_;
  m.scoreTotal = r.score;
  m.tabSaveGame = host::LocalSave::readTabSaveGame(r.records, m.GameTotal);
  m.level = r.level;
  m.levelTrain = m.level;
  m.save().saveScoreTotal();
}

// The stage gets the name and password before savePseudo runs, and the form is dropped before its
// popup closes. The screen change comes last, when the account data is in place.
void OnlineAccounts::signedIn(const std::string& name, const std::string& password) {
  host::MainStage& m = main_;
  m.lePseudo = name;
  m.lePassword = password;
  m.save().savePseudo(password);
  m.onlineMode = true;
  form_.reset();
  m.closePopup();
  m.gotoScreen("intro");
}

// ---- The tables (service 4) ----

bool OnlineAccounts::getHighscore(const std::string& mode, host::HighscoreDone done) {
  host::MainStage& m = main_;
  if (!m.onlineMode || !client_.available()) return false;
  // The friends' table needs the social network, which this build does not sign in to:
  // it stays empty.
  if (mode == "FB") return true;
  QueryVars vars = {
      {"service", "4"}, {"mode", mode}, {"pseudo", m.lePseudo}, {"level", std::to_string(m.level)}};
  m.HS_mode = mode;
  client_.send(std::move(vars), 0, [done](const Outcome& o) {
    if (!o.answered || !done) return;  // a failed request leaves the table empty
    TableReply t = readTable(o.body);
    done(std::move(t.rows), t.rank);
  });
  return true;
}

// The factory is static, so this has to run before a stage uses it. The services keep a reference
// to their stage, which must outlive them.
void install() {
  host::MainStage::onlineFactory = [](host::MainStage& m) -> std::unique_ptr<host::OnlineServices> {
    return std::make_unique<OnlineAccounts>(m);
  };
}

}  // namespace oz::online
