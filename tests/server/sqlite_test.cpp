// What only the SQLite store does: it is held by one server, and databases
// made by earlier servers are brought up to date.
#include <sqlite3.h>

#include "server/scores_fixture.h"

namespace oz::test {
namespace {

// The fixture's server already holds the database, so the second process fails to start and its
// constructor throws. The request after it shows that the first server still answers.
TEST_F(ScoresTest, ASecondServerCannotOpenTheSameDatabase) {
  EXPECT_THROW(ServerProcess(store().args()), std::runtime_error);
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
}

// "bob" with a Cyrillic o.
const std::string kBobCyrillic =
    "b\xd0\xbe"
    "b";

// The first schema, as the first servers made it.
const char* const kFirstSchema = R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, pass_hash TEXT, fb_hash BLOB UNIQUE,
  best REAL NOT NULL DEFAULT 0 CHECK (best >= 0),
  level INTEGER NOT NULL DEFAULT 1 CHECK (level BETWEEN 1 AND 99),
  platform INTEGER NOT NULL DEFAULT 0, version TEXT NOT NULL DEFAULT '',
  runs_started INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL, last_login_at INTEGER);
CREATE TABLE game_records (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game INTEGER NOT NULL CHECK (game BETWEEN 1 AND 50),
  level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 99), best REAL NOT NULL CHECK (best >= 0),
  PRIMARY KEY (account_id, game)) WITHOUT ROWID;
CREATE TABLE account_uids (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, uid TEXT NOT NULL,
  first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL,
  PRIMARY KEY (account_id, uid)) WITHOUT ROWID;
CREATE TABLE runs (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  at INTEGER NOT NULL, score REAL NOT NULL, level INTEGER NOT NULL, temps INTEGER NOT NULL,
  vars INTEGER NOT NULL, life INTEGER NOT NULL, level_pass INTEGER NOT NULL,
  platform INTEGER NOT NULL, version TEXT NOT NULL);
CREATE INDEX runs_by_account ON runs (account_id, at);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO counters (name, value) VALUES ('runs_started', 0);
INSERT INTO accounts (name, best, level, platform, created_at, updated_at)
  VALUES ('bob', 700, 3, 1, 1, 1), ('mary', 50, 1, 0, 2, 2);
INSERT INTO game_records VALUES (1, 4, 3, 70);
PRAGMA user_version = 1;
)sql";

// Builds a version 1 database by hand, lets a server open it, and checks the result first through
// requests and then in the stored data.
TEST(ScoresUpgrade, ADatabaseOfTheFirstSchemaIsBroughtUpToDate) {
  TempDir dir;
  const TestStore store(dir, "old");
  {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(store.db().c_str(), &h), SQLITE_OK);
    // bob is the first row of an empty table and so gets id 1, the account that the game_records
    // row refers to.
    ASSERT_EQ(sqlite3_exec(h, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h);
    // The handle has to be closed before the server starts, since the server needs the database to
    // itself.
    sqlite3_close(h);
  }
  ServerProcess server(store.args());
  const Game game(&server);
  // Each entry is name, best, level and platform. The number after the underscore is the place of
  // the player who asks: mary is second here, and bob is second further down, once carol's 900
  // stands above his 700.
  EXPECT_EQ(game.table("global", "mary", "1"), "bob,700,3,1|mary,50,1,0_2");
  // The old accounts' names are claimed like new ones, look-alikes included.
  EXPECT_EQ(game.create(kBobCyrillic, "pw"), "1");
  // "r" and "n" side by side look like the "m" of "mary", so the name is refused.
  EXPECT_EQ(game.create("rnary", "pw"), "1");
  // A name that resembles no other is still accepted, so the upgrade does not simply block new
  // accounts.
  EXPECT_EQ(game.create("carol", "pw"), "0");
  EXPECT_EQ(game.upload("carol", "900", "2"), "ok");
  EXPECT_EQ(game.table("global", "bob", "1"), "carol,900,2,1|bob,700,3,1|mary,50,1,0_2");
  // The store may be read directly only after the server has let go of it. A wait status of 0
  // means it exited by itself with code 0; death by the signal would give another value.
  EXPECT_EQ(server.stop(SIGTERM), 0);
  EXPECT_EQ(store.number("PRAGMA user_version"), 2);
  // Covers the two old accounts as well as carol's, made after the upgrade.
  EXPECT_EQ(store.number("SELECT count(*) FROM accounts WHERE skeleton IS NULL"), 0);
}

}  // namespace
}  // namespace oz::test
