#pragma once
// The local save: one record of settings, identity, progress and the interrupted run, read
// into MainStage's fields at start and kept up to date key by key. Every write is one commit.
//
// Keys, with their type and the value a new record gets (defaultRecord):
//   "exist"        truth    true             "FBmode"    truth    false
//   "tabSaveGame"  text     50 x "n,1,0"     "musicOn"   truth    true
//   "UID"          text     a new id         "sfxOn"     truth    true
//   "pseudo"       text     ""               "score"     number   0
//   "pseudoSaveG"  text     ""               "vie"       number   0
//   "scoreTotal"   number   0                "gameWin"   number   0
//   "level"        number   1                "tabGame"   list of numbers, or empty: empty
//   "dispTuto"     truth    true
//   "firstPlay"    truth    true
// A value that is missing or of another type reads as that default.
#include <string>
#include <string_view>
#include <vector>

#include "host/guid.h"
#include "host/mainstage.h"
#include "platform/file_store.h"
#include "platform/secret_store.h"

namespace oz::host {

class LocalSave {
 public:
  // `capabilities`: the device text that goes into a new installation id.
  LocalSave(MainStage& main, KeyValueStore& store, SecretStore& secrets,
            std::string capabilities = deviceCapabilities());

  // Every key of a new record, in order, "tabSaveGame" holding `gameTotal` new records and
  // "UID" the id given.
  static StoreEntries defaultRecord(int gameTotal, const std::string& uid);

  // Opens the record: fills `nbGame`; creates the record when it has none (or when `reset`,
  // for a new account) with a new installation id, keeping the music, sound and Facebook
  // switches as they are; otherwise loads it into MainStage. The account check that follows
  // is the caller's.
  void initSave(bool reset = false);
  // "FBmode" as stored (false when there is none), read before the record is opened.
  bool storedFBmode() const;

  // The run after a result: "score", "vie", "gameWin", "pseudoSaveG" = lePseudo, "tabGame".
  void saveCurrentGame();
  // Clears the saved run, but only one saved by this nickname; true when it did.
  bool deleteCurrentGame();
  // A saved run of this nickname exists.
  bool checkCurrentGame() const;
  // Reads the saved run into score, life, level (and levelTrain), tabGame and gameWin.
  void readCurrentGame();

  // Keeps level_score as the best of micro-game GameTyp (made at `level`) when it beats the
  // stored best, writes "tabSaveGame" and returns the stored best.
  double saveScore();
  void saveTutoDisp();   // "dispTuto"
  void saveFirstPlay();  // "firstPlay"
  // "pseudo" = lePseudo; the password goes to the secret store, never into the record.
  void savePseudo(const std::string& typedPassword);
  void saveLevel();       // "level", whenever a series raises it
  void saveScoreTotal();  // "scoreTotal" and "level" (the score report, the server's answers)
  void saveSound();       // "musicOn" and "sfxOn"
  void saveFBmode();      // "FBmode"

  // The records as text: "n,level,best" joined by "|".
  static std::string encodeTabSaveGame(const std::vector<SaveGameRecord>& records);
  // The records a text holds, piece by piece, in its order (the server relies on this form).
  static std::vector<SaveGameRecord> decodeTabSaveGame(std::string_view text);
  // The list the game uses: one record per micro-game 1 to `total`, each at its number's
  // position; (n, 1, 0) where the records hold none for n.
  static std::vector<SaveGameRecord> recordsByNumber(const std::vector<SaveGameRecord>& records,
                                                     int total);
  static std::vector<SaveGameRecord> readTabSaveGame(std::string_view text, int total) {
    return recordsByNumber(decodeTabSaveGame(text), total);
  }

  // False when the last write was not kept on the device (its values are still in memory).
  bool lastWriteKept() const { return kept_; }

 private:
  void write(const StoreEntries& entries);
  bool readBool(const std::string& key, bool fallback) const;
  double readNumber(const std::string& key, double fallback) const;
  std::string readText(const std::string& key, const std::string& fallback) const;
  int readLevel() const;
  std::vector<int> savedTabGame() const;

  MainStage& main_;
  KeyValueStore& store_;
  SecretStore& secrets_;
  std::string capabilities_;
  bool kept_ = true;
};

}  // namespace oz::host
