/*
 * Builds the larger requests out of a session's single calls and picks the backend from the form
 * of the address. Sign-in and upload both start from by_name() and end with nullopt when it finds
 * no account. An upload reads its target under lock, then writes records, progress and run in that
 * order through save_upload(), so both calls belong in one transaction.
 */
#include "server/store.h"

#include "server/store_backends.h"

namespace oz::server {

bool Store::is_postgres(std::string_view where) {
  return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::optional<SignInAccount> Session::sign_in(std::string_view name, std::string_view raw,
                                              bool with_records) {
  auto a = by_name(name, raw, false);
  if (!a) return std::nullopt;
  // Braces evaluate left to right, so a->id is read after the move; it is a plain integer, which
  // moving leaves intact.
  SignInAccount out{std::move(*a), pass_hash(a->id), std::nullopt};
  if (with_records) out.records = records(out.account.id);
  return out;
}

std::optional<UploadTarget> Session::upload_target(std::string_view name, std::string_view raw,
                                                   std::string_view uid) {
  auto a = by_name(name, raw, true);
  if (!a) return std::nullopt;
  UploadTarget t;
  t.bound = uid_bound(a->id, uid);
  // An unbound installation gets default records, without a read.
  if (t.bound) t.records = records(a->id);
  t.account = std::move(*a);
  return t;
}

std::int64_t Session::save_upload(const StoredAccount& a, const GameRecords& records,
                                  const std::vector<int>& games, std::string_view version,
                                  const RunLog& run) {
  put_records(a.id, records, games);
  const std::int64_t revision = set_progress(a.id, a.best, a.level, a.platform, version, run.at);
  add_run(run);
  return revision;
}

std::unique_ptr<Store> Store::open(const std::string& where, const StoreOptions& options,
                                   std::string& err) {
  if (is_postgres(where)) return open_postgres(where, options, err);
  return open_sqlite(where, err);
}

}  // namespace oz::server
