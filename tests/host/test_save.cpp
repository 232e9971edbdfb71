// The local save: the per-micro-game text, opening and resetting the record, the saved run,
// damaged and unwritable records, and a writer killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>

#include "engine/eventlog.h"
#include "engine/stage.h"
#include "host/guid.h"
#include "host/mainstage.h"
#include "host/save.h"
#include "platform/file_store.h"
#include "platform/store_fixture.h"

using namespace oz;
using host::LocalSave;
using host::SaveGameRecord;
using oz::platform::FileStore;
using oz::test::readFile;
using oz::test::TempFolder;
using oz::test::writeFile;
namespace fs = std::filesystem;

namespace {

class MemorySecrets : public SecretStore {
 public:
  std::string lookup(const std::string& account) override {
    auto it = kept.find(account);
    return it == kept.end() ? "" : it->second;
  }
  bool store(const std::string& account, const std::string& password) override {
    kept[account] = password;
    return true;
  }
  std::map<std::string, std::string> kept;
};

// A MainStage with its start values, and a save over a record in memory (or one given).
struct Fixture {
  // Members are built in the order they are declared and destroyed in reverse. save has to stay
  // last, because its constructor is handed main, store and secrets, which must already exist by
  // then.
  std::shared_ptr<Stage> stage = Stage::make();
  std::shared_ptr<host::MainStage> main = host::MainStage::create({});
  MemoryStore memory;
  MemorySecrets secrets;
  // Bound either to the store a test passes in or to memory above. With a store passed in, memory
  // stays unused, and that store has to outlive the fixture, since this is a reference.
  KeyValueStore& store;
  LocalSave save;
  explicit Fixture(KeyValueStore* other = nullptr)
      : store(other ? *other : memory), save(*main, store, secrets, "test-device") {}
  host::MainStage& m() { return *main; }
};

bool sameRecords(const std::vector<SaveGameRecord>& a, const std::vector<SaveGameRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].game != b[i].game || a[i].level != b[i].level || a[i].best != b[i].best) return false;
  return true;
}

std::string show(const std::vector<SaveGameRecord>& records) {
  std::string s;
  for (auto& r : records)
    s += "(" + std::to_string(r.game) + "," + std::to_string(r.level) + "," +
         std::to_string(r.best) + ")";
  return s;
}

// Micro-games are numbered from 1, so the record of number n sits at index n - 1; the placement
// tests below rely on that.
std::vector<SaveGameRecord> fresh(int total = 50) {
  std::vector<SaveGameRecord> r;
  for (int n = 1; n <= total; ++n) r.push_back({n, 1, 0});
  return r;
}

std::string text(const KeyValueStore& s, const std::string& key) {
  auto v = s.get(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "(none)";
}

}  // namespace

// A piece whose number cannot be read takes its place in the text, counted from 1: the "x" in
// third place becomes record 3. The lone "" differs, because its first field is there but empty
// and reads as 0, while its missing level falls back to 1. A fourth field, such as the 99, is
// ignored.
TEST(SaveText, DecodesPieceByPieceAsWritten) {
  struct Case {
    const char* text;
    std::vector<SaveGameRecord> records;
  } cases[] = {
      {"3,x,12", {{3, 1, 12}}},
      {"", {{0, 1, 0}}},
      {"1,1,0|2,4,150", {{1, 1, 0}, {2, 4, 150}}},
      // Empty fields read as 0, missing or unreadable ones as the piece's defaults.
      {"5,3,120.5|,,|x", {{5, 3, 120.5}, {0, 0, 0}, {3, 1, 0}}},
      {"7", {{7, 1, 0}}},
      {"2,4,10,99", {{2, 4, 10}}},
      {"9,2,abc|1,1,1e3", {{9, 2, 0}, {1, 1, 1000}}},
  };
  for (auto& c : cases)
    EXPECT_TRUE(sameRecords(LocalSave::decodeTabSaveGame(c.text), c.records))
        << "\"" << c.text << "\" gave " << show(LocalSave::decodeTabSaveGame(c.text));
}

// A number or level of 0 is replaced by its default: {0,0,0} in first place is written "1,1,0",
// the number coming from the place. NaN is written as 0, and 1e21 is spelled out in digits rather
// than with an exponent.
TEST(SaveText, EncodesEveryRecordWithItsDefaultsForEmptyFields) {
  std::string all = LocalSave::encodeTabSaveGame(fresh());
  EXPECT_TRUE(all.starts_with("1,1,0|2,1,0|")) << all;
  EXPECT_TRUE(all.ends_with("|50,1,0")) << all;
  EXPECT_EQ(std::count(all.begin(), all.end(), '|'), 49);

  struct Case {
    std::vector<SaveGameRecord> records;
    const char* text;
  } cases[] = {
      {{{0, 0, 0}, {2, 0, 12.5}}, "1,1,0|2,1,12.5"},
      {{{4, 3, NAN}}, "4,3,0"},
      {{{1, 99, 1e21}}, "1,99,1000000000000000000000"},
  };
  for (auto& c : cases) EXPECT_EQ(LocalSave::encodeTabSaveGame(c.records), c.text);
  const char* server = "1,2,30|3,1,0|2,5,7.25";
  EXPECT_EQ(LocalSave::encodeTabSaveGame(LocalSave::decodeTabSaveGame(server)), server);
}

// readTabSaveGame returns as many records as asked for, number n at index n - 1. Numbers outside 1
// to 50 are dropped, which covers the empty text too, since it decodes to number 0. When a number
// comes more than once the highest result wins, not the last: of 10, 30 and 20 for micro-game 4,
// the record with 30 and level 3 stays.
TEST(SaveText, TheGameAlwaysUsesOneRecordPerMicroGamePlacedByNumber) {
  struct Case {
    const char* text;
    std::map<int, SaveGameRecord> changed;  // position -> record; the rest are new ones
  } cases[] = {
      {"3,2,40", {{2, {3, 2, 40}}}},
      {"2,5,9|1,3,7", {{0, {1, 3, 7}}, {1, {2, 5, 9}}}},
      {"0,1,5|51,2,3|-1,1,1", {}},
      {"", {}},
      {"4,2,10|4,3,30|4,9,20", {{3, {4, 3, 30}}}},
      {"6,0,5", {{5, {6, 1, 5}}}},
  };
  for (auto& c : cases) {
    auto expected = fresh();
    for (auto& [at, r] : c.changed) expected[at] = r;
    auto got = LocalSave::readTabSaveGame(c.text, 50);
    EXPECT_TRUE(sameRecords(got, expected)) << "\"" << c.text << "\" gave " << show(got);
  }
}

TEST(Save, FirstStartWritesAFullRecordAndTheNextStartReadsItBack) {
  TempFolder tmp;
  std::string id;
  {
    FileStore file(tmp.path, "ozzelFiesta36");
    Fixture f(&file);
    f.save.initSave();
    id = f.m().myGUID;
    EXPECT_TRUE(host::GUID::wellFormed(id)) << id;
    EXPECT_EQ(f.m().nbGame.size(), 50u);
    EXPECT_TRUE(sameRecords(f.m().tabSaveGame, fresh()));
    auto expected = LocalSave::defaultRecord(50, id);
    for (auto& [key, value] : expected) EXPECT_EQ(file.get(key), value) << key;
  }
  FileStore file(tmp.path, "ozzelFiesta36");
  Fixture f(&file);
  f.m().level = 30;  // set-up values that the record must replace
  f.m().dispTuto = false;
  f.save.initSave();
  EXPECT_EQ(f.m().myGUID, id);
  EXPECT_EQ(f.m().level, 1);
  EXPECT_EQ(f.m().levelTrain, 1);
  EXPECT_TRUE(f.m().dispTuto);
  EXPECT_TRUE(f.save.lastWriteKept());
}

// Each bad value is laid over an otherwise good record. Numbers are brought into range rather than
// refused: 150 gives level 99, 7.9 is cut to 7 and -4 gives 1, while a level stored as text counts
// as missing.
TEST(Save, MissingOrMistypedValuesReadAsTheirDefaults) {
  struct Case {
    const char* name;
    StoreEntries stored;
    std::function<bool(host::MainStage&)> check;
  };
  const Case cases[] = {
      {"level as text", {{"level", std::string("12")}}, [](auto& m) { return m.level == 1; }},
      {"level above 99", {{"level", 150.0}}, [](auto& m) { return m.level == 99; }},
      {"level not whole", {{"level", 7.9}}, [](auto& m) { return m.level == 7; }},
      {"level below 1", {{"level", -4.0}}, [](auto& m) { return m.level == 1; }},
      {"dispTuto as text",
       {{"dispTuto", std::string("false")}},
       [](auto& m) { return m.dispTuto; }},
      {"musicOn as number", {{"musicOn", 0.0}}, [](auto& m) { return m.musicOn; }},
      {"sfxOn empty", {{"sfxOn", std::monostate{}}}, [](auto& m) { return m.sfxOn; }},
      {"FBmode as list", {{"FBmode", std::vector<double>{1}}}, [](auto& m) { return !m.FBmode; }},
      {"pseudo as number", {{"pseudo", 12.0}}, [](auto& m) { return m.lePseudo.empty(); }},
      {"scoreTotal as text",
       {{"scoreTotal", std::string("x")}},
       [](auto& m) { return m.scoreTotal == 0; }},
      {"tabSaveGame as number",
       {{"tabSaveGame", 5.0}},
       [](auto& m) { return sameRecords(m.tabSaveGame, fresh()); }},
      {"tabSaveGame short",
       {{"tabSaveGame", std::string("3,2,40")}},
       [](auto& m) { return m.tabSaveGame.size() == 50 && m.tabSaveGame[2].best == 40; }},
      {"good values",
       {{"level", 12.0}, {"pseudo", std::string("ana")}, {"FBmode", true}},
       [](auto& m) {
         return m.level == 12 && m.levelTrain == 12 && m.lePseudo == "ana" && m.FBmode;
       }},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The full default record goes in first and the case's own keys then replace theirs, so
    // initSave takes the path that opens a record, not the one that creates it.
    f.memory.put(LocalSave::defaultRecord(50, "0A1B2C3D-0000-1111-2222-333344445555"));
    f.memory.put(c.stored);
    // A value that no case expects, so a check on level can pass only if initSave really set the
    // field.
    f.m().level = 40;
    f.save.initSave();
    EXPECT_TRUE(c.check(f.m())) << c.name;
    EXPECT_EQ(f.m().myGUID, "0A1B2C3D-0000-1111-2222-333344445555") << c.name;
  }

  // A missing or damaged id is made anew and kept.
  for (const StoreValue& uid : {StoreValue{}, StoreValue{std::string("short")}, StoreValue{3.0}}) {
    Fixture f;
    f.memory.put(LocalSave::defaultRecord(50, "x"));
    f.memory.put({{"UID", uid}});
    if (std::holds_alternative<std::monostate>(uid)) f.memory.erase("UID");
    f.save.initSave();
    EXPECT_TRUE(host::GUID::wellFormed(f.m().myGUID)) << f.m().myGUID;
    EXPECT_EQ(text(f.memory, "UID"), f.m().myGUID);
  }
}

// The switches for music, sound and FBmode are carried over from the old record, while level,
// nickname, saved run, results and id go back to those of a new one.
TEST(Save, ResetStartsAFreshRecordButKeepsTheSwitches) {
  Fixture f;
  auto old = LocalSave::defaultRecord(50, "0A1B2C3D-0000-1111-2222-333344445555");
  f.memory.put(old);
  f.memory.put({{"musicOn", false},
                {"sfxOn", false},
                {"FBmode", true},
                {"level", 12.0},
                {"pseudo", std::string("ana")},
                {"tabSaveGame", std::string("1,9,500")},
                {"tabGame", std::vector<double>{3, 4}}});
  f.save.initSave();
  ASSERT_FALSE(f.m().musicOn);

  f.save.initSave(true);
  EXPECT_EQ(f.memory.get("musicOn"), StoreValue{false});
  EXPECT_EQ(f.memory.get("sfxOn"), StoreValue{false});
  EXPECT_EQ(f.memory.get("FBmode"), StoreValue{true});
  EXPECT_EQ(f.memory.get("level"), StoreValue{1.0});
  EXPECT_EQ(text(f.memory, "pseudo"), "");
  // The key is still present and holds the empty value, which is not the same as a key that was
  // erased.
  EXPECT_EQ(f.memory.get("tabGame"), StoreValue{});
  EXPECT_EQ(text(f.memory, "tabSaveGame"), LocalSave::encodeTabSaveGame(fresh()));
  EXPECT_NE(f.m().myGUID, "0A1B2C3D-0000-1111-2222-333344445555");
  EXPECT_EQ(text(f.memory, "UID"), f.m().myGUID);
  // Of MainStage's fields only the records and the id change.
  EXPECT_TRUE(sameRecords(f.m().tabSaveGame, fresh()));
  EXPECT_EQ(f.m().level, 12);
  EXPECT_EQ(f.m().lePseudo, "ana");
}

// A run is stored with the nickname it was played under, and both the check and the deletion
// compare that name with lePseudo. The steps build on one another, so their order matters.
TEST(Save, TheSavedRunBelongsToItsNickname) {
  Fixture f;
  f.save.initSave();
  auto& m = f.m();
  EXPECT_FALSE(f.save.checkCurrentGame());  // a new record holds no run

  m.lePseudo = "ana";
  m.score = 1234.5;
  m.life = 2;
  m.gameWin = 4;
  m.tabGame = {7, 3, 12};
  f.save.saveCurrentGame();
  EXPECT_EQ(text(f.memory, "pseudoSaveG"), "ana");

  for (const char* other : {"bob", ""}) {
    m.lePseudo = other;
    EXPECT_FALSE(f.save.checkCurrentGame()) << other;
    EXPECT_FALSE(f.save.deleteCurrentGame()) << other;
  }
  m.lePseudo = "ana";
  ASSERT_TRUE(f.save.checkCurrentGame());

  // Resuming plays at the player's level now, not the one the run was saved at.
  f.memory.put({{"level", 9.0}});
  m.score = 0, m.life = 3, m.gameWin = 0, m.tabGame.clear(), m.level = 1;
  f.save.readCurrentGame();
  EXPECT_EQ(m.score, 1234.5);
  EXPECT_EQ(m.life, 2);
  EXPECT_EQ(m.gameWin, 4);
  EXPECT_EQ(m.tabGame, (std::vector<int>{7, 3, 12}));
  EXPECT_EQ(m.level, 9);
  EXPECT_EQ(m.levelTrain, 9);

  EXPECT_TRUE(f.save.deleteCurrentGame());
  EXPECT_FALSE(f.save.checkCurrentGame());
  // Deletion blanks the run's keys instead of removing them: tabGame holds the empty value and vie
  // holds 0.
  EXPECT_EQ(f.memory.get("tabGame"), StoreValue{});
  EXPECT_EQ(f.memory.get("vie"), StoreValue{0.0});

  // Entries that name no micro-game are dropped; a list of none is no run at all.
  f.memory.put({{"tabGame", std::vector<double>{3, 0, 51, 3, 2.5, 7}}});
  // From {3, 0, 51, 3, 2.5, 7} just 3 and 7 are left: 0 and 51 lie outside 1 to 50, 2.5 is not
  // whole, and the second 3 repeats an entry already taken.
  f.save.readCurrentGame();
  EXPECT_EQ(m.tabGame, (std::vector<int>{3, 7}));
  f.memory.put({{"tabGame", std::vector<double>{0, 60}}});
  EXPECT_FALSE(f.save.checkCurrentGame());
}

// saveScore sets level_score against the stored best of micro-game GameTyp and returns the best
// after that comparison, not the points just made: 10 points against 200 return 200. A record's
// level is the one its best result was made at, so a worse or equal result leaves it alone.
TEST(Save, BestResultsArePlacedByNumberAndOnlyABetterOneChangesTheLevel) {
  Fixture f;
  f.save.initSave();
  auto& m = f.m();
  // Records from a server answer with fewer than fifty pieces, out of order.
  m.tabSaveGame = LocalSave::decodeTabSaveGame("12,3,200|5,2,80");
  m.level = 6;
  struct Step {
    int game;
    double points;
    double best;  // returned
    int level;    // of the record afterwards
  } steps[] = {
      {5, 80, 80, 2},    // equal: the level stays
      {5, 90, 90, 6},    // better: made at the level of now
      {12, 10, 200, 3},  // worse
      {40, 55, 55, 6},   // a micro-game without a record gets its own
  };
  for (auto& s : steps) {
    m.GameTyp = s.game;
    m.level_score = s.points;
    EXPECT_EQ(f.save.saveScore(), s.best) << s.game;
    // The first save turns the two decoded records into a full list of 50 in order of number;
    // micro-game 12, decoded in first place, is then found at index 11.
    ASSERT_EQ(m.tabSaveGame.size(), 50u);
    EXPECT_EQ(m.tabSaveGame[s.game - 1].game, s.game);
    EXPECT_EQ(m.tabSaveGame[s.game - 1].level, s.level) << s.game;
  }
  EXPECT_EQ(text(f.memory, "tabSaveGame"), LocalSave::encodeTabSaveGame(m.tabSaveGame));
}

TEST(Save, EachWriteCommitsItsKeysAndLogsThem) {
  Fixture f;
  std::string events = ::testing::TempDir() + "/oz_save_events.jsonl";
  eventLog().open(events);
  f.save.initSave();
  auto& m = f.m();
  m.level = 8;
  f.save.saveLevel();  // a series raised the level, without a new record
  m.dispTuto = false;
  f.save.saveTutoDisp();
  m.musicOn = false;
  f.save.saveSound();
  eventLog().close();
  EXPECT_EQ(f.memory.get("level"), StoreValue{8.0});
  EXPECT_EQ(f.memory.get("dispTuto"), StoreValue{false});
  EXPECT_EQ(f.memory.get("musicOn"), StoreValue{false});
  // One commit per write: the creation, then one each.
  EXPECT_EQ(f.memory.commits(), 4);
  std::string log = readFile(events);
  EXPECT_NE(log.find(R"("ev":"save","keys":["level"],"kept":true)"), std::string::npos) << log;
  EXPECT_NE(log.find(R"("keys":["musicOn","sfxOn"])"), std::string::npos) << log;

  // The next start keeps the level the series gave.
  Fixture next;
  next.memory = f.memory;
  next.save.initSave();
  EXPECT_EQ(next.m().level, 8);
  EXPECT_EQ(next.m().levelTrain, 8);
}

// The nickname goes into the record and the password into the secret store, filed under that
// nickname as the account. A start joins the two again by looking up the password with the
// nickname it has read.
TEST(Save, ThePasswordGoesToTheSecretStoreNeverIntoTheRecord) {
  TempFolder tmp;
  {
    FileStore file(tmp.path, "ozzelFiesta36");
    Fixture f(&file);
    f.save.initSave();
    f.m().lePseudo = "ana";
    f.save.savePseudo("s3cret-pw");
    EXPECT_EQ(f.secrets.kept["ana"], "s3cret-pw");
    EXPECT_EQ(readFile(tmp.path / "ozzelFiesta36.json").find("s3cret"), std::string::npos);

    // The next start reads it back from the secret store.
    FileStore again(tmp.path, "ozzelFiesta36");
    Fixture g(&again);
    // Has to happen before initSave, which is when the password is looked up.
    g.secrets = f.secrets;
    g.save.initSave();
    EXPECT_EQ(g.m().lePseudo, "ana");
    EXPECT_EQ(g.m().lePassword, "s3cret-pw");
  }
  // Without a secret store nothing is remembered.
  auto stage = Stage::make();
  auto main = host::MainStage::create({});
  FileStore file(tmp.path, "ozzelFiesta36");
  NullSecretStore none;
  LocalSave save(*main, file, none, "test-device");
  save.initSave();
  // The record in the folder still names "ana", so the password is empty because of the secret
  // store and not for want of a nickname.
  EXPECT_EQ(main->lePassword, "");
}

TEST(Save, DamagedOrUnwritableRecordLeavesTheGamePlaying) {
  // Damaged: kept aside, and a fresh record is written in its place.
  {
    TempFolder tmp;
    writeFile(tmp.path / "ozzelFiesta36.json", "{\"exist\": true, \"level\": 1");
    testing::internal::CaptureStderr();
    FileStore file(tmp.path, "ozzelFiesta36");
    testing::internal::GetCapturedStderr();
    Fixture f(&file);
    f.save.initSave();
    EXPECT_EQ(readFile(tmp.path / "ozzelFiesta36.json.damaged"), "{\"exist\": true, \"level\": 1");
    FileStore again(tmp.path, "ozzelFiesta36");
    EXPECT_EQ(again.get("exist"), StoreValue{true});
    EXPECT_EQ(text(again, "UID"), f.m().myGUID);
  }
  // Unwritable: everything goes on in memory, the run can still be resumed this session.
  TempFolder tmp;
  // A plain file stands where a folder is needed. Nothing can be created below it, so writes to
  // "file/save" fail even for a user whom file permissions would not stop.
  writeFile(tmp.path / "file", "x");
  testing::internal::CaptureStderr();
  FileStore file(tmp.path / "file" / "save", "ozzelFiesta36");
  Fixture f(&file);
  f.save.initSave();
  EXPECT_FALSE(f.save.lastWriteKept());
  f.m().lePseudo = "ana";
  f.m().tabGame = {4, 5};
  f.save.saveCurrentGame();
  f.m().dispTuto = false;
  f.save.saveTutoDisp();
  std::string err = testing::internal::GetCapturedStderr();
  // Creating the record and the two later writes all fail, yet one line in all is printed: the
  // warning is not repeated at each write.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(f.save.checkCurrentGame());
  EXPECT_TRUE(host::GUID::wellFormed(f.m().myGUID));
}

// The id is the first 32 of the 40 hex digits of the SHA-1, cut 8-4-4-4-12; for "abc" the last
// eight, 9CD0D89D, are dropped.
TEST(Guid, SHA1OfTheTextGroupedInUpperCase) {
  struct Case {
    const char* text;
    const char* id;
  } cases[] = {
      // SHA-1("abc") = A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D
      {"abc", "A9993E36-4706-816A-BA3E-25717850C26C"},
      // SHA-1("") = DA39A3EE 5E6B4B0D 3255BFEF 95601890 AFD80709
      {"", "DA39A3EE-5E6B-4B0D-3255-BFEF95601890"},
  };
  for (auto& c : cases) EXPECT_EQ(host::GUID::fromText(c.text), c.id) << c.text;
  // Each character counts as the low byte of its UTF-16 code unit(s).
  EXPECT_EQ(host::GUID::fromText("é"), host::GUID::fromText("\xE9"));
  EXPECT_EQ(host::GUID::fromText("€"), host::GUID::fromText("\xAC"));
  // A character beyond U+FFFF gives two bytes: U+1F41F is the pair D83D DC1F, whose low bytes are
  // 3D and 1F.
  EXPECT_EQ(host::GUID::fromText("\xF0\x9F\x90\x9F"), host::GUID::fromText("\x3D\x1F"));

  std::string a = host::GUID::create("dev"), b = host::GUID::create("dev");
  EXPECT_NE(a, b);
  for (auto& id : {a, b}) {
    EXPECT_TRUE(host::GUID::wellFormed(id)) << id;
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
  }
}

// The crash that matters most: the game killed while it writes. A child saves the run in a
// loop and reports each commit through a pipe; it is killed with SIGKILL at a random moment,
// and the record must read back whole, holding the last reported run or the one after it.
TEST(SaveCrash, KilledWhileSavingLeavesTheOldOrTheNewRun) {
  TempFolder tmp;
  auto stage = Stage::make();
  auto main = host::MainStage::create({});
  main->lePseudo = "ana";
  // The values of a run follow from k, so the score read back tells which run it is and what the
  // other keys must be. For k = 203: life 3, gameWin 3, tabGame {4, 21}. The two micro-games stay
  // different and within 1 to 50.
  auto setRun = [&](int k) {
    main->score = k;
    main->life = k % 5;
    main->gameWin = k % 10;
    main->tabGame = {k % 50 + 1, (k + 17) % 50 + 1};
  };
  {
    FileStore file(tmp.path, "ozzelFiesta36");
    NullSecretStore none;
    LocalSave save(*main, file, none, "test-device");
    save.initSave();
    setRun(0);
    save.saveCurrentGame();
  }

  // The fixed seed repeats the choices and delays, but where in a write the kill lands still
  // depends on the scheduler.
  std::mt19937 rng(20240611);
  const int kills = 200;
  int next = 1, sawOld = 0, sawNew = 0, beforeFirstCommit = 0;
  for (int i = 0; i < kills; ++i) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's loop has no end of its own, so it asks the kernel to kill it should the parent
      // die first.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      FileStore file(tmp.path, "ozzelFiesta36");
      NullSecretStore none;
      LocalSave save(*main, file, none, "test-device");
      for (int k = next;; ++k) {
        setRun(k);
        save.saveCurrentGame();
        // The number is sent after the save returns, so a number in the pipe means that the run
        // was committed. An int is far below PIPE_BUF and is written whole or not at all. _exit
        // skips the exit handlers inherited from the test process.
        if (write(fds[1], &k, sizeof k) != sizeof k) _exit(1);
      }
    }
    // Must be closed here: while the parent holds a write end itself, the draining loop further
    // down would never meet the end of the pipe and would hang.
    close(fds[1]);
    int last = next - 1, k = 0;
    // Mostly amid the saves; now and then while the child is still opening the record.
    if (rng() % 5 != 0 && read(fds[0], &k, sizeof k) == sizeof k) last = k;
    usleep(std::uniform_int_distribution<int>(0, 4000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // The child must be gone before the pipe is drained, since a report sent after the drain would
    // leave last too small.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    while (read(fds[0], &k, sizeof k) == sizeof k) last = k;
    close(fds[0]);

    testing::internal::CaptureStderr();
    FileStore file(tmp.path, "ozzelFiesta36");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(file.damagedPath().empty()) << "kill " << i << ": " << err;
    ASSERT_EQ(err, "") << "kill " << i;
    auto num = [&](const char* key) {
      auto v = file.get(key);
      return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : -1.0;
    };
    int score = static_cast<int>(num("score"));
    // One run more than reported is allowed, because the kill can fall between the commit and the
    // write to the pipe. Two more cannot happen, as the child reports a run before it starts the
    // next.
    ASSERT_TRUE(score == last || score == last + 1)
        << "kill " << i << ": read " << score << ", last commit " << last;
    // The keys of one write travel together.
    EXPECT_EQ(num("vie"), score % 5) << "kill " << i;
    EXPECT_EQ(num("gameWin"), score % 10) << "kill " << i;
    EXPECT_EQ(
        file.get("tabGame"),
        (StoreValue{std::vector<double>{double(score % 50 + 1), double((score + 17) % 50 + 1)}}))
        << "kill " << i;
    EXPECT_EQ(text(file, "pseudoSaveG"), "ana");
    EXPECT_EQ(file.get("exist"), StoreValue{true});
    EXPECT_EQ(text(file, "tabSaveGame"), LocalSave::encodeTabSaveGame(fresh()));
    if (last < next) ++beforeFirstCommit;
    (score == last ? sawOld : sawNew)++;
    // Counts on from what is on disk, not from the last report: with 41 reported and 42 read, the
    // next child starts at 43.
    next = score + 1;
  }
  std::printf(
      "%d kills: %d left the last reported run, %d the one being written; %d came "
      "before the child's first commit; %d runs written in all\n",
      kills, sawOld, sawNew, beforeFirstCommit, next - 1);
  std::vector<std::string> stray;
  for (auto& e : fs::directory_iterator(tmp.path))
    if (e.path().filename() != "ozzelFiesta36.json") stray.push_back(e.path().filename());
  // The message is evaluated only when the check fails, so stray[0] is not read from an empty
  // list.
  EXPECT_TRUE(stray.empty()) << stray.size() << " other files, e.g. " << stray[0];
}
