/*
 * Moves the player's progress between a key-value store and the fields of the main stage. initSave
 * comes first: it rebuilds the list of micro-game numbers and either writes a fresh record or
 * loads the stored one. Later saves copy single groups of fields out through write, which also
 * notes whether the store took them. Reads go through typed helpers, so a damaged entry turns into
 * a default. Results per micro-game travel as one text, which is decoded and then put in order by
 * number before it is indexed.
 */
#include "host/save.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/stage.h"
#include "host/format.h"

namespace oz::host {

namespace {

// Number n sits at index n - 1, the layout saveScore relies on when it indexes by GameTyp.
std::vector<SaveGameRecord> freshRecords(int total) {
  std::vector<SaveGameRecord> records;
  for (int n = 1; n <= total; ++n) records.push_back({n, 1, 0});
  return records;
}

// A field of the text: an empty one reads as 0, one that is not a number as NaN.
double fieldValue(std::string_view field) {
  if (field.empty()) return 0;
  return readNumber(field);
}

// Casting a double outside the int range is undefined, so both ends are clamped first. NaN passes
// both tests, so callers must rule it out beforehand.
int toInt(double v) {
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The result has at least one part, which lets decodeTabSaveGame read fields[0] unchecked: an
// empty text gives one empty part, and "4," gives "4" and "". The parts are views into `text` and
// must not outlive it.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

LocalSave::LocalSave(MainStage& main, KeyValueStore& store, SecretStore& secrets,
                     std::string capabilities)
    : main_(main), store_(store), secrets_(secrets), capabilities_(std::move(capabilities)) {}

// Value types matter here: the typed reads accept only the exact type, so numbers are written as
// doubles. The empty tabGame means that there is no run to resume.
StoreEntries LocalSave::defaultRecord(int gameTotal, const std::string& uid) {
  return {
      {"exist", true},
      {"tabSaveGame", encodeTabSaveGame(freshRecords(gameTotal))},
      {"UID", uid},
      {"pseudo", std::string()},
      {"pseudoSaveG", std::string()},
      {"scoreTotal", 0.0},
      {"level", 1.0},
      {"dispTuto", true},
      {"firstPlay", true},
      {"FBmode", false},
      {"musicOn", true},
      {"sfxOn", true},
      {"score", 0.0},
      {"vie", 0.0},
      {"gameWin", 0.0},
      {"tabGame", std::monostate{}},
  };
}

// ---- Typed reads: a missing or mistyped value gives the fallback ----

bool LocalSave::readBool(const std::string& key, bool fallback) const {
  auto v = store_.get(key);
  if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
  return fallback;
}

double LocalSave::readNumber(const std::string& key, double fallback) const {
  auto v = store_.get(key);
  if (v && std::holds_alternative<double>(*v) && std::isfinite(std::get<double>(*v)))
    return std::get<double>(*v);
  return fallback;
}

std::string LocalSave::readText(const std::string& key, const std::string& fallback) const {
  auto v = store_.get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return fallback;
}

int LocalSave::readLevel() const {
  double level = std::floor(readNumber("level", 1));
  return static_cast<int>(std::clamp(level, 1.0, 99.0));
}

// The saved series, keeping only micro-games that exist, each once.
std::vector<int> LocalSave::savedTabGame() const {
  std::vector<int> games;
  auto v = store_.get("tabGame");
  if (!v || !std::holds_alternative<std::vector<double>>(*v)) return games;
  for (double d : std::get<std::vector<double>>(*v)) {
    // NaN fails the first test and infinity the last, so the cast below is in range. A stored 3,
    // 3, 2.5, 0 gives just 3.
    if (d != std::floor(d) || d < 1 || d > main_.GameTotal) continue;
    int n = static_cast<int>(d);
    if (std::find(games.begin(), games.end(), n) == games.end()) games.push_back(n);
  }
  return games;
}

void LocalSave::write(const StoreEntries& entries) {
  std::vector<std::string> keys;
  for (auto& [k, v] : entries) keys.push_back(k);
  // Holds the outcome of the latest write only; the next one overwrites it.
  kept_ = store_.put(entries);
  if (Stage::current()) main_.logEvent("save", {{"keys", keys}, {"kept", kept_}});
}

// ---- Opening ----

void LocalSave::initSave(bool reset) {
  MainStage& m = main_;
  // Cleared first so that opening the save again does not list every number twice.
  m.nbGame.clear();
  for (int n = 1; n <= m.GameTotal; ++n) m.nbGame.push_back(n);

  if (!readBool("exist", false) || reset) {
    m.tabSaveGame = freshRecords(m.GameTotal);
    m.myGUID = GUID::create(capabilities_);
    StoreEntries record = defaultRecord(m.GameTotal, m.myGUID);
    // The switches are the player's wishes, not the account's: a new account keeps them.
    for (auto& [k, v] : record) {
      if (k == "FBmode") v = m.FBmode;
      if (k == "musicOn") v = m.musicOn;
      if (k == "sfxOn") v = m.sfxOn;
    }
    write(record);
    return;
  }

  m.lePseudo = readText("pseudo", "");
  // A guest never signed in, so there is no password to ask the secret store for.
  m.lePassword = m.lePseudo.empty() ? std::string() : secrets_.lookup(m.lePseudo);
  m.scoreTotal = readNumber("scoreTotal", 0);
  m.dispTuto = readBool("dispTuto", true);
  m.firstPlay = readBool("firstPlay", true);
  m.tabSaveGame = readTabSaveGame(readText("tabSaveGame", ""), m.GameTotal);
  m.myGUID = readText("UID", "");
  if (!GUID::wellFormed(m.myGUID)) {
    m.myGUID = GUID::create(capabilities_);
    // Stored at once, so that the next start finds the same identifier.
    write({{"UID", m.myGUID}});
  }
  m.musicOn = readBool("musicOn", true);
  m.sfxOn = readBool("sfxOn", true);
  m.level = readLevel();
  m.FBmode = readBool("FBmode", false);
  m.levelTrain = m.level;
}

bool LocalSave::storedFBmode() const {
  return readBool("FBmode", false);
}

// ---- The run ----

void LocalSave::saveCurrentGame() {
  // Converted to doubles because savedTabGame accepts no other list type. changeGame calls this
  // after removing the finished micro-game, so the saved series holds only those still to play.
  std::vector<double> games(main_.tabGame.begin(), main_.tabGame.end());
  write({{"score", main_.score},
         {"vie", double(main_.life)},
         {"gameWin", double(main_.gameWin)},
         {"pseudoSaveG", main_.lePseudo},
         {"tabGame", std::move(games)}});
}

bool LocalSave::deleteCurrentGame() {
  // Another nickname's run stays for that player to resume.
  if (readText("pseudoSaveG", "") != main_.lePseudo) return false;
  // The nickname stays; the missing series alone makes checkCurrentGame answer false.
  write({{"score", 0.0}, {"vie", 0.0}, {"gameWin", 0.0}, {"tabGame", std::monostate{}}});
  return true;
}

bool LocalSave::checkCurrentGame() const {
  // A guest's nickname is empty and so is the fallback, so a guest can resume a guest's run.
  return !savedTabGame().empty() && readText("pseudoSaveG", "") == main_.lePseudo;
}

// Does not compare nicknames: newGame asks checkCurrentGame before offering to resume.
void LocalSave::readCurrentGame() {
  MainStage& m = main_;
  m.score = readNumber("score", 0);
  m.life = toInt(std::floor(readNumber("vie", 0)));
  m.level = readLevel();
  m.levelTrain = m.level;
  m.tabGame = savedTabGame();
  m.gameWin = toInt(std::floor(readNumber("gameWin", 0)));
}

// ---- Other writes ----

double LocalSave::saveScore() {
  MainStage& m = main_;
  // Guarantees a slot for each number up to GameTotal, so the index below is valid once GameTyp is
  // checked.
  m.tabSaveGame = recordsByNumber(m.tabSaveGame, m.GameTotal);
  if (m.GameTyp < 1 || m.GameTyp > m.GameTotal) return m.level_score;
  SaveGameRecord& r = m.tabSaveGame[m.GameTyp - 1];
  // An equal score keeps the old level, yet the returned best still equals level_score, so the
  // result overlay shows the cup. With a best of 1200, scoring 900 returns 1200 and shows none.
  if (r.best < m.level_score) {
    r.best = m.level_score;
    r.level = m.level;
  }
  double best = r.best;
  write({{"tabSaveGame", encodeTabSaveGame(m.tabSaveGame)}});
  return best;
}

void LocalSave::saveTutoDisp() {
  write({{"dispTuto", main_.dispTuto}});
}

void LocalSave::saveFirstPlay() {
  write({{"firstPlay", main_.firstPlay}});
}

// Only the nickname goes into the save; the password goes to the secret store under that nickname,
// where initSave looks it up. lePseudo must already be set.
void LocalSave::savePseudo(const std::string& typedPassword) {
  write({{"pseudo", main_.lePseudo}});
  secrets_.store(main_.lePseudo, typedPassword);
}

void LocalSave::saveLevel() {
  write({{"level", double(main_.level)}});
}

void LocalSave::saveScoreTotal() {
  write({{"scoreTotal", main_.scoreTotal}, {"level", double(main_.level)}});
}

void LocalSave::saveSound() {
  write({{"musicOn", main_.musicOn}, {"sfxOn", main_.sfxOn}});
}

void LocalSave::saveFBmode() {
  write({{"FBmode", main_.FBmode}});
}

// ---- The per-micro-game text ----

std::string LocalSave::encodeTabSaveGame(const std::vector<SaveGameRecord>& records) {
  // Each record is "game,level,best", joined by '|'. Zeros in the first two fields get defaults: a
  // second record of 0, 0, 0 becomes "2,1,0". The score server receives the same text.
  std::string text;
  for (size_t i = 0; i < records.size(); ++i) {
    const SaveGameRecord& r = records[i];
    if (i) text += '|';
    text += std::to_string(r.game != 0 ? r.game : int(i) + 1);
    text += ',';
    text += std::to_string(r.level != 0 ? r.level : 1);
    text += ',';
    text += std::isfinite(r.best) && r.best != 0 ? plainDecimal(r.best) : "0";
  }
  return text;
}

// Unreadable or absent fields get defaults: "x,2" as the third piece gives game 3, level 2, best
// 0. An empty text still gives one record, with game 0, which recordsByNumber drops.
std::vector<SaveGameRecord> LocalSave::decodeTabSaveGame(std::string_view text) {
  std::vector<SaveGameRecord> records;
  auto pieces = split(text, '|');
  for (size_t i = 0; i < pieces.size(); ++i) {
    auto fields = split(pieces[i], ',');
    double game = fieldValue(fields[0]);
    double level = fields.size() > 1 ? fieldValue(fields[1]) : NAN;
    double best = fields.size() > 2 ? fieldValue(fields[2]) : NAN;
    records.push_back({std::isnan(game) ? int(i) + 1 : toInt(game),
                       std::isnan(level) ? 1 : toInt(level), std::isnan(best) ? 0 : best});
  }
  return records;
}

std::vector<SaveGameRecord> LocalSave::recordsByNumber(const std::vector<SaveGameRecord>& records,
                                                       int total) {
  std::vector<SaveGameRecord> placed = freshRecords(total);
  // Tells a filled slot from a fresh one; comparing bests alone would drop a first record with
  // best 0 and lose its level.
  std::vector<bool> seen(placed.size(), false);
  for (const SaveGameRecord& r : records) {
    if (r.game < 1 || r.game > total) continue;
    size_t at = size_t(r.game - 1);
    // A number listed twice keeps its better result.
    if (seen[at] && !(r.best > placed[at].best)) continue;
    seen[at] = true;
    placed[at] = {r.game, std::max(r.level, 1), std::isfinite(r.best) ? r.best : 0};
  }
  return placed;
}

}  // namespace oz::host
