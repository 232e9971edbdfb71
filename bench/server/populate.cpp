/*
 * Fills a score store with generated accounts, through the store's own session for SQLite or
 * through COPY for PostgreSQL. populate opens the store to get the schema in place, hashes the
 * shared password once and passes a Maker to one of the two loaders. Each loader asks the Maker
 * for i = 0, 1, 2 and so on in order; since every call advances one seeded generator, that order
 * is what makes equal Populations give equal names, bests, levels and records in either store.
 * Each loader commits all its accounts in a single transaction.
 */
#include "populate.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "server/crypto.h"
#include "server/store.h"
#include "server/text.h"

namespace oz::bench {
namespace {

using namespace oz::server;

// One made-up account and its records, the same for either store.
struct MadeUp {
  NewAccount account;
  // Keyed by game number, 1 to kGameCount.
  std::map<int, GameRecord> records;
};

class Maker {
 public:
  Maker(const Population& pop, std::string hash)
      : pop_(pop), hash_(std::move(hash)), rng_(pop.seed) {}
  MadeUp next(std::int64_t i) {
    MadeUp m;
    NewAccount& a = m.account;
    a.name = bench_name(i);
    a.skeleton = name_skeleton(a.name);
    a.pass_hash = hash_;
    // Multiples of 10 from 0 to 1,999,990: a draw of 0.5 gives 1,000,000. With only 200,000
    // possible values, a million accounts share each best about five ways.
    a.best = std::floor(unit_(rng_) * 200000) * 10;
    // Cubing pushes the draw towards 0: 0.5 becomes 0.125, and 98 * 0.125 = 12.25 gives level 13.
    // Levels run from 1 to 98.
    a.level = 1 + static_cast<int>(98 * std::pow(unit_(rng_), 3));
    a.platform = static_cast<int>(rng_() % 2);
    a.version = "1.6";
    // One second apart, so no two accounts of a run share a creation time.
    a.now = 1700000000 + i;
    for (int k = 0; k < pop_.records_each && k < kGameCount; ++k) {
      // Games are drawn with replacement and a repeat overwrites the earlier record, so an account
      // can end up with fewer than records_each.
      const int game = static_cast<int>(rng_() % kGameCount) + 1;
      // The record's level stays within 1 and the account's own level, which is at least 1, so the
      // modulus is never by zero. Braces evaluate left to right, which fixes the order of the two
      // draws.
      m.records[game] =
          GameRecord{1 + static_cast<int>(rng_() % a.level), std::floor(unit_(rng_) * 1000)};
    }
    return m;
  }

 private:
  // A reference, not a copy: the Population must outlive the Maker.
  const Population& pop_;
  std::string hash_;
  std::mt19937_64 rng_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

// Goes through the same session calls for each account, all inside one transaction. A StoreError
// is caught here and becomes err, so callers only have to look at the result.
bool populate_sqlite(Store& store, const Population& pop, Maker& maker, std::string& err) {
  try {
    auto s = store.session();
    Transaction tx(*s);
    for (std::int64_t i = 0; i < pop.accounts; ++i) {
      const MadeUp m = maker.next(i);
      const auto id = s->insert_account(m.account);
      if (!id) {
        err = "the database already holds " + m.account.name;
        return false;
      }
      // recs has a slot for every game, game 1 at index 0; games lists the slots that were really
      // filled.
      GameRecords recs{};
      std::vector<int> games;
      for (const auto& [game, r] : m.records) {
        recs[game - 1] = r;
        games.push_back(game);
      }
      s->put_records(*id, recs, games);
      s->bind_uid(*id, kBenchUid, m.account.now);
    }
    tx.commit();
  } catch (const StoreError& e) {
    err = e.what();
    return false;
  }
  return true;
}

// PostgreSQL: COPY, a million accounts in a minute rather than an hour of
// round trips. The change triggers are off meanwhile: no server follows a
// database being filled.
bool populate_postgres(const std::string& uri, const Population& pop, Maker& maker,
                       std::string& err) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(uri.c_str()), &PQfinish);
  if (PQstatus(c.get()) != CONNECTION_OK) {
    err = PQerrorMessage(c.get());
    return false;
  }
  // Accepts PGRES_COPY_IN too, because copy uses it to send the COPY command, whose normal answer
  // is that the server now waits for data.
  auto exec = [&](const std::string& sql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.c_str()), &PQclear);
    const auto st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_COPY_IN) {
      err = sql.substr(0, 60) + ": " + PQresultErrorMessage(r.get());
      return false;
    }
    return true;
  };
  auto copy = [&](const std::string& sql, const std::string& data) {
    if (!exec(sql)) return false;
    if (PQputCopyData(c.get(), data.data(), static_cast<int>(data.size())) != 1 ||
        PQputCopyEnd(c.get(), nullptr) != 1) {
      err = PQerrorMessage(c.get());
      return false;
    }
    bool fine = true;
    // PQputCopyEnd only hands over the end mark; whether the rows were accepted comes with these
    // results. They must be read until null before libpq takes another command on the connection.
    while (PGresult* r = PQgetResult(c.get())) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        err = PQresultErrorMessage(r);
        fine = false;
      }
      PQclear(r);
    }
    return fine;
  };
  // ALTER TABLE is transactional in PostgreSQL: any return before COMMIT closes the connection,
  // which rolls back the rows and leaves the triggers enabled as before.
  if (!exec("BEGIN") || !exec("ALTER TABLE accounts DISABLE TRIGGER USER")) return false;
  // Bounds the text held in memory: with lines under 512 bytes, the accounts buffer stays below
  // 25.6 MB, well within the int length PQputCopyData takes.
  constexpr std::int64_t kChunk = 50000;
  for (std::int64_t from = 0; from < pop.accounts; from += kChunk) {
    std::string accounts, records, uids;
    char line[512];
    for (std::int64_t i = from; i < std::min(pop.accounts, from + kChunk); ++i) {
      const MadeUp m = maker.next(i);
      const NewAccount& a = m.account;
      // The id is chosen here rather than by the database, so the records and uids can name it
      // without waiting for a reply.
      const std::int64_t id = i + 1;
      // COPY's text format: tabs between fields, a newline after each row, in the column order of
      // the COPY command below. %.17g has enough digits to read back the same double.
      std::snprintf(line, sizeof line, "%lld\t%s\t%s\t%s\t%.17g\t%d\t%d\t%s\t%lld\t%lld\n",
                    static_cast<long long>(id), a.name.c_str(), a.skeleton.c_str(),
                    a.pass_hash->c_str(), a.best, a.level, a.platform, a.version.c_str(),
                    static_cast<long long>(a.now), static_cast<long long>(a.now));
      accounts += line;
      for (const auto& [game, r] : m.records) {
        std::snprintf(line, sizeof line, "%lld\t%d\t%d\t%.17g\n", static_cast<long long>(id), game,
                      r.level, r.best);
        records += line;
      }
      std::snprintf(line, sizeof line, "%lld\t%s\t%lld\t%lld\n", static_cast<long long>(id),
                    kBenchUid.c_str(), static_cast<long long>(a.now),
                    static_cast<long long>(a.now));
      uids += line;
    }
    if (!copy("COPY accounts (id, name, skeleton, pass_hash, best, level, platform, version, "
              "created_at, updated_at) FROM STDIN",
              accounts) ||
        !copy("COPY game_records (account_id, game, level, best) FROM STDIN", records) ||
        !copy("COPY account_uids (account_id, uid, first_seen, last_seen) FROM STDIN", uids))
      return false;
  }
  // Explicit ids do not advance the sequence, so it is set to the highest one: after 100,000
  // accounts the next generated id is 100,001. VACUUM comes after COMMIT because PostgreSQL
  // refuses it inside a transaction.
  return exec("ALTER TABLE accounts ENABLE TRIGGER USER") &&
         exec(
             "SELECT setval(pg_get_serial_sequence('accounts', 'id'), "
             "(SELECT max(id) FROM accounts))") &&
         exec("COMMIT") && exec("VACUUM ANALYZE");
}

}  // namespace

// Pads to seven digits, so 42 gives "p0000042"; from 10,000,000 on the name simply grows longer.
std::string bench_name(std::int64_t i) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "p%07lld", static_cast<long long>(i));
  return buf;
}

bool populate(const std::string& db, const Population& pop, std::string& err) {
  if (!crypto_init()) {
    err = "libsodium failed to start";
    return false;
  }
  const auto cost = parse_hash_cost(pop.hash_cost);
  if (!cost) {
    err = "unknown hash cost " + pop.hash_cost;
    return false;
  }
  StoreOptions options;
  options.connections = 1;
  // Opening the store makes (or brings up to date) the schema.
  auto store = Store::open(db, options, err);
  if (!store) return false;
  // One hash for all: hashing a million passwords would take hours.
  PasswordHasher hasher(*cost);
  Maker maker(pop, hasher.hash(pop.password));
  if (Store::is_postgres(db)) {
    // The store was needed only for the schema; the PostgreSQL loader opens a connection of its
    // own.
    store.reset();
    return populate_postgres(db, pop, maker, err);
  }
  return populate_sqlite(*store, pop, maker, err);
}

}  // namespace oz::bench
