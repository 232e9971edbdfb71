#include "server/scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "server/text.h"

namespace oz::server {
namespace {

Reply ok(std::string body) {
  return Reply{200, std::move(body)};
}
Reply bad(const char* why) {
  return Reply{400, std::string("bad request: ") + why};
}
Reply too_many() {
  return Reply{429, "too many attempts, try again later"};
}

std::int64_t now_seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// One value per variable; a variable named twice is refused by handle().
std::optional<std::string_view> get(const Params& p, const char* name) {
  const auto it = p.find(name);
  if (it == p.end()) return std::nullopt;
  return std::string_view(it->second);
}

// The checked variables of a request. Each reader answers false when the
// variable is present but malformed; absent optional ones take defaults.
class Fields {
 public:
  explicit Fields(const Params& p) : p_(p) {}

  bool name(const char* var, std::string_view& out) {
    const auto v = get(p_, var);
    if (!v || !valid_name(*v)) return false;
    out = *v;
    return true;
  }
  bool password(const char* var, std::string_view& out) {
    const auto v = get(p_, var);
    if (!v || !valid_password(*v)) return false;
    out = *v;
    return true;
  }
  bool score(const char* var, double& out, bool required) {
    const auto v = get(p_, var);
    if (!v) return !required;
    const auto s = parse_score(*v);
    if (!s) return false;
    out = *s;
    return true;
  }
  template <typename T>
  bool integer(const char* var, T& out, std::int64_t lo, std::int64_t hi, bool required) {
    const auto v = get(p_, var);
    if (!v) return !required;
    const auto n = parse_int(*v, lo, hi);
    if (!n) return false;
    out = static_cast<T>(*n);
    return true;
  }
  // Empty or absent: no installation id.
  bool uid(std::string_view& out) {
    const auto v = get(p_, "uid");
    if (!v || v->empty()) return true;
    if (!valid_uid(*v)) return false;
    out = *v;
    return true;
  }
  bool version(std::string_view& out) {
    const auto v = get(p_, "version");
    if (!v) return true;
    if (!valid_version(*v)) return false;
    out = *v;
    return true;
  }
  bool records(std::vector<SentRecord>& out) {
    const auto v = get(p_, "sauvegarde");
    if (!v) return true;
    auto r = parse_records(*v);
    if (!r) return false;
    out = std::move(*r);
    return true;
  }

 private:
  const Params& p_;
};

}  // namespace

std::size_t ScoreService::DigestHash::operator()(const Digest& d) const noexcept {
  std::size_t h;
  std::memcpy(&h, d.data(), sizeof h);  // already uniformly random
  return h;
}

std::unique_ptr<ScoreService> ScoreService::open(const std::string& db_path,
                                                 const std::string& secret_path,
                                                 const ServiceConfig& config, std::string& err) {
  auto secret = Secret::load_or_create(secret_path, err);
  if (!secret) return nullptr;
  auto store = Store::open(db_path, err);
  if (!store) return nullptr;
  std::unique_ptr<ScoreService> svc(new ScoreService(std::move(store), *secret, config));
  std::vector<Ranked> rows;
  std::vector<std::pair<Digest, RankIndex::Slot>> facebook;
  try {
    svc->store_->for_each_account([&](StoredAccount&& a) {
      if (a.facebook) facebook.emplace_back(*a.facebook, static_cast<RankIndex::Slot>(rows.size()));
      rows.push_back(Ranked{a.id, std::move(a.name), a.best, a.level, a.platform});
    });
  } catch (const StoreError& e) {
    err = std::string("reading the accounts: ") + e.what();
    return nullptr;
  }
  std::unique_lock lock(svc->index_mu_);
  svc->index_.add_all(std::move(rows));
  for (const auto& [digest, slot] : facebook) svc->by_facebook_[digest] = slot;
  svc->top_all_ = svc->rows_text(svc->index_.top(kTableRows));
  for (int level = kMinLevel; level <= kMaxLevel; ++level)
    svc->top_at_level_[level] = svc->rows_text(svc->index_.top_at_level(level, kTableRows));
  return svc;
}

ScoreService::ScoreService(std::unique_ptr<Store> store, Secret secret, const ServiceConfig& config)
    : store_(std::move(store)),
      secret_(secret),
      hasher_(config.hash_cost, config.hash_parallel),
      limiter_(config.max_failures, config.max_creations, config.limit_window) {}

std::size_t ScoreService::account_count() const {
  std::shared_lock lock(index_mu_);
  return index_.size();
}

Reply ScoreService::handle(const Params& params, std::string_view client) {
  Reply r = answer(params, client);
  if (r.status != 200) {
    // A refusal must not read as success to a game that looks only at the
    // text: "1" is "name taken" for a creation, "_0" an empty table.
    const auto service = get(params, "service").value_or("");
    if (service == "3") r.body = "1";
    if (service == "4" || service == "8") r.body = "_0";
  }
  return r;
}

Reply ScoreService::answer(const Params& params, std::string_view client) {
  for (auto it = params.begin(); it != params.end(); it = params.upper_bound(it->first))
    if (params.count(it->first) > 1) return bad("a variable is given twice");
  const auto service = get(params, "service");
  if (!service) return bad("no service");
  const auto n = parse_int(*service, 0, 8);
  if (!n) return bad("unknown service");
  try {
    switch (*n) {
      case 0:
        return ok("ok");
      case 1:
        return upload(params);
      case 2:
        return login(params, client);
      case 3:
        return create(params, client);
      case 4:
        return table(params);
      case 5:
        return check(params, client);
      case 6:
        return run_started(params);
      case 7:
        return facebook(params, client);
      case 8:
        return friends(params);
    }
  } catch (const StoreError& e) {
    // The store's messages name tables and constraints, never values.
    std::fprintf(stderr, "ozzel-scores: store error in service %d: %s\n", static_cast<int>(*n),
                 e.what());
    return Reply{500, "server error"};
  }
  return bad("unknown service");
}

RankIndex::Slot ScoreService::add_account(const StoredAccount& a) {
  std::unique_lock lock(index_mu_);
  const auto slot = index_.add(Ranked{a.id, a.name, a.best, a.level, a.platform});
  if (a.facebook) by_facebook_[*a.facebook] = slot;
  return slot;
}

std::string ScoreService::rows_text(const std::vector<RankIndex::Slot>& slots) const {
  std::string out;
  for (const auto slot : slots) {
    const Ranked& r = index_.at(slot);
    if (!out.empty()) out += '|';
    out += r.name;
    out += ',';
    out += format_score(r.best);
    out += ',';
    out += std::to_string(r.level);
    out += ',';
    out += std::to_string(r.platform);
  }
  return out;
}

void ScoreService::refresh_tables(std::initializer_list<int> levels) {
  top_all_ = rows_text(index_.top(kTableRows));
  for (int level : levels)
    if (level >= kMinLevel && level <= kMaxLevel)
      top_at_level_[level] = rows_text(index_.top_at_level(level, kTableRows));
}

void ScoreService::apply(RankIndex::Slot slot, double best, int level, int platform) {
  std::unique_lock lock(index_mu_);
  const int old_level = index_.at(slot).level;
  index_.update(slot, best, level, platform);
  refresh_tables({old_level, level});
}

std::string ScoreService::account_record(RankIndex::Slot slot) {
  const Ranked& r = index_.at(slot);
  return format_score(r.best) + "-" + std::to_string(r.level) + "-" +
         encode_records(store_->records(r.id));
}

// Service 1. Only an installation bound to the account may post for it; the
// reply is "ok" either way, so the answer tells nothing about the account.
Reply ScoreService::upload(const Params& p) {
  Fields f(p);
  std::string_view name, uid, version;
  double score = 0;
  int level = 1, life = 0, level_pass = 0, vars = 0, platform = -1;
  std::int64_t temps = 0;
  std::vector<SentRecord> sent;
  if (!f.name("pseudo", name)) return bad("pseudo");
  if (!f.score("score", score, true)) return bad("score");
  if (!f.integer("level", level, kMinLevel, kMaxLevel, true)) return bad("level");
  if (!f.integer("life", life, 0, 99, false)) return bad("life");
  if (!f.integer("levelPass", level_pass, 0, 1, false)) return bad("levelPass");
  if (!f.integer("temps", temps, 0, 1'000'000'000, false)) return bad("temps");
  if (!f.integer("vars", vars, 0, kGameCount, false)) return bad("vars");
  if (!f.integer("plateform", platform, 0, 1, false)) return bad("plateform");
  if (!f.uid(uid)) return bad("uid");
  if (!f.version(version)) return bad("version");
  if (!f.records(sent)) return bad("sauvegarde");
  if (uid.empty()) return ok("ok");

  std::lock_guard write(write_mu_);
  const auto slot = index_.find(name);
  if (!slot) return ok("ok");
  const Ranked& row = index_.at(*slot);
  const std::int64_t id = row.id;
  if (!store_->uid_bound(id, uid)) return ok("ok");

  GameRecords records = store_->records(id);
  const auto changed = merge_records(records, sent);
  const double best = std::max(row.best, score);
  const int new_level = std::max(row.level, level);
  const int new_platform = platform >= 0 ? platform : row.platform;
  const std::int64_t now = now_seconds();
  Store::Transaction tx(*store_);
  store_->put_records(id, records, changed);
  store_->set_progress(id, best, new_level, new_platform, version, now);
  store_->add_run(RunLog{id, now, score, level, temps, vars, life, level_pass,
                         std::max(platform, 0), std::string(version)});
  tx.commit();
  apply(*slot, best, new_level, new_platform);
  return ok("ok");
}

// Service 2.
Reply ScoreService::login(const Params& p, std::string_view client) {
  Fields f(p);
  std::string_view name, password, uid;
  if (!f.name("pseudo", name)) return bad("pseudo");
  if (!f.password("password", password)) return bad("password");
  if (!f.uid(uid)) return bad("uid");
  if (limiter_.failures_exceeded(client)) return too_many();

  std::optional<RankIndex::Slot> slot;
  std::optional<std::string> hash;
  {
    std::lock_guard write(write_mu_);
    slot = index_.find(name);
    if (slot) hash = store_->pass_hash(index_.at(*slot).id);
  }
  if (!slot) {
    limiter_.add_failure(client);
    return ok("noUser ");
  }
  // The slow hash runs outside the lock.
  if (!hash || !hasher_.verify(*hash, password)) {
    limiter_.add_failure(client);
    return ok("noPass ");
  }
  const std::string rehash = hasher_.needs_rehash(*hash) ? hasher_.hash(password) : std::string();

  std::lock_guard write(write_mu_);
  const std::int64_t id = index_.at(*slot).id;
  Store::Transaction tx(*store_);
  store_->touch_login(id, now_seconds());
  if (!uid.empty()) store_->bind_uid(id, uid, now_seconds());
  if (!rehash.empty()) store_->set_pass_hash(id, rehash);
  tx.commit();
  return ok(account_record(*slot));
}

// Service 3.
Reply ScoreService::create(const Params& p, std::string_view client) {
  Fields f(p);
  std::string_view name, password, uid, version;
  double score = 0;
  int platform = 0;
  std::vector<SentRecord> sent;
  if (!f.name("pseudo", name)) return bad("pseudo");
  if (!f.password("password", password)) return bad("password");
  if (!f.integer("plateform", platform, 0, 1, false)) return bad("plateform");
  if (!f.version(version)) return bad("version");
  if (!f.score("score", score, false)) return bad("score");
  if (!f.uid(uid)) return bad("uid");
  if (!f.records(sent)) return bad("sauvegarde");
  if (!limiter_.try_creation(client)) return too_many();
  {
    std::lock_guard write(write_mu_);
    if (index_.find(name)) return ok("1");
  }
  const std::string hash = hasher_.hash(password);
  if (hash.empty()) return Reply{503, "server busy"};

  std::lock_guard write(write_mu_);
  if (index_.find(name)) return ok("1");  // taken while we hashed
  GameRecords records{};
  const auto changed = merge_records(records, sent);
  NewAccount a{std::string(name),    hash,         std::nullopt, score, 1, platform,
               std::string(version), now_seconds()};
  Store::Transaction tx(*store_);
  const std::int64_t id = store_->insert_account(a);
  store_->put_records(id, records, changed);
  if (!uid.empty()) store_->bind_uid(id, uid, a.now);
  tx.commit();
  add_account(StoredAccount{id, a.name, a.best, a.level, a.platform, std::nullopt});
  std::unique_lock lock(index_mu_);
  refresh_tables({a.level});
  return ok("0");
}

// Service 4. Answered from memory.
Reply ScoreService::table(const Params& p) {
  const auto mode = get(p, "mode");
  if (!mode || (*mode != "global" && *mode != "level")) return bad("mode");
  const bool global = *mode == "global";
  int level = 0;
  if (!global) {
    const auto v = get(p, "level");
    const auto n = v ? parse_int(*v, kMinLevel, kMaxLevel) : std::nullopt;
    if (!n) return bad("level");
    level = static_cast<int>(*n);
  }
  const auto name = get(p, "pseudo");

  std::string out;
  std::shared_lock lock(index_mu_);
  const std::string& rows = global ? top_all_ : top_at_level_[level];
  std::uint64_t rank = 0;
  if (name && valid_name(*name)) {
    if (const auto slot = index_.find(*name)) {
      const double best = index_.at(*slot).best;
      rank = global ? index_.rank(best) : index_.rank_at_level(level, best);
    }
  }
  out.reserve(rows.size() + 24);
  out += rows;
  out += '_';
  out += std::to_string(rank);
  return ok(std::move(out));
}

// Service 5. Anything but the right password gets its own score and level
// echoed with no records, so the game keeps its progress and learns nothing.
Reply ScoreService::check(const Params& p, std::string_view client) {
  Fields f(p);
  double score = 0;
  int level = 1;
  std::string_view uid, version;
  if (!f.score("score", score, true)) return bad("score");
  if (!f.integer("level", level, kMinLevel, kMaxLevel, true)) return bad("level");
  if (!f.uid(uid)) return bad("uid");
  if (!f.version(version)) return bad("version");
  const std::string echo = format_score(score) + "-" + std::to_string(level) + "-";

  const auto name = get(p, "pseudo").value_or("");
  const auto password = get(p, "password").value_or("");
  if (!valid_name(name) || password.empty()) return ok(echo);
  if (limiter_.failures_exceeded(client)) return ok(echo);

  std::optional<RankIndex::Slot> slot;
  std::optional<std::string> hash;
  {
    std::lock_guard write(write_mu_);
    slot = index_.find(name);
    if (slot) hash = store_->pass_hash(index_.at(*slot).id);
  }
  if (!slot) return ok(echo);
  if (!hash || !valid_password(password) || !hasher_.verify(*hash, password)) {
    limiter_.add_failure(client);
    return ok(echo);
  }
  const std::string rehash = hasher_.needs_rehash(*hash) ? hasher_.hash(password) : std::string();

  std::lock_guard write(write_mu_);
  const Ranked& row = index_.at(*slot);
  const std::int64_t id = row.id;
  const double best = std::max(row.best, score);
  const int new_level = std::max(row.level, level);
  const int platform = row.platform;
  const std::int64_t now = now_seconds();
  Store::Transaction tx(*store_);
  store_->set_progress(id, best, new_level, platform, version, now);
  store_->touch_login(id, now);
  if (!uid.empty()) store_->bind_uid(id, uid, now);
  if (!rehash.empty()) store_->set_pass_hash(id, rehash);
  tx.commit();
  apply(*slot, best, new_level, platform);
  return ok(account_record(*slot));
}

// Service 6.
Reply ScoreService::run_started(const Params& p) {
  const auto name = get(p, "pseudo").value_or("");
  std::lock_guard write(write_mu_);
  std::optional<std::int64_t> id;
  if (valid_name(name))
    if (const auto slot = index_.find(name)) id = index_.at(*slot).id;
  Store::Transaction tx(*store_);
  store_->count_run_start(id);
  tx.commit();
  return ok("ok");
}

// Service 7. The Facebook id plays the password; only its keyed hash is kept.
// An account found by that hash under another name takes the new name.
Reply ScoreService::facebook(const Params& p, std::string_view client) {
  Fields f(p);
  std::string_view name, uid, version;
  double score = 0;
  int platform = 0;
  std::vector<SentRecord> sent;
  if (!f.name("pseudo", name)) return bad("pseudo");
  const auto fb_id = get(p, "password");
  if (!fb_id || !valid_facebook_id(*fb_id)) return bad("password");
  if (!f.score("score", score, false)) return bad("score");
  if (!f.uid(uid)) return bad("uid");
  if (!f.integer("plateform", platform, 0, 1, false)) return bad("plateform");
  if (!f.version(version)) return bad("version");
  if (!f.records(sent)) return bad("sauvegarde");
  if (limiter_.failures_exceeded(client)) return too_many();
  const Digest mac = secret_.mac(*fb_id);

  std::lock_guard write(write_mu_);
  const auto by_name = index_.find(name);
  const auto fb = by_facebook_.find(mac);
  const std::int64_t now = now_seconds();
  if (fb != by_facebook_.end()) {
    const RankIndex::Slot slot = fb->second;
    if (by_name && *by_name != slot) return ok("1");  // the new name belongs to someone else
    const std::int64_t id = index_.at(slot).id;
    Store::Transaction tx(*store_);
    if (!by_name) store_->set_name(id, name, now);
    store_->touch_login(id, now);
    if (!uid.empty()) store_->bind_uid(id, uid, now);
    tx.commit();
    if (!by_name) {
      std::unique_lock lock(index_mu_);
      index_.rename(slot, std::string(name));
      refresh_tables({index_.at(slot).level});
    }
    return ok(account_record(slot));
  }
  if (by_name) {
    // Someone else's name: as good as a wrong password.
    limiter_.add_failure(client);
    return ok("1");
  }
  if (!limiter_.try_creation(client)) return too_many();
  GameRecords records{};
  const auto changed = merge_records(records, sent);
  NewAccount a{std::string(name), std::nullopt, mac, score, 1, platform, std::string(version), now};
  Store::Transaction tx(*store_);
  const std::int64_t id = store_->insert_account(a);
  store_->put_records(id, records, changed);
  if (!uid.empty()) store_->bind_uid(id, uid, now);
  tx.commit();
  add_account(StoredAccount{id, a.name, a.best, a.level, a.platform, mac});
  std::unique_lock lock(index_mu_);
  refresh_tables({a.level});
  return ok("0");
}

// Service 8. Answered from memory.
Reply ScoreService::friends(const Params& p) {
  const auto list = get(p, "friends").value_or("");
  std::vector<Digest> macs;
  if (!list.empty()) {
    std::size_t start = 0;
    for (;;) {
      const auto at = list.find('_', start);
      const auto id =
          list.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
      if (!valid_facebook_id(id)) return bad("friends");
      if (macs.size() >= kMaxFriends) return bad("too many friends");
      macs.push_back(secret_.mac(id));
      if (at == std::string_view::npos) break;
      start = at + 1;
    }
  }
  const auto name = get(p, "pseudo").value_or("");

  std::shared_lock lock(index_mu_);
  std::vector<RankIndex::Slot> slots;
  std::unordered_set<RankIndex::Slot> seen;
  for (const Digest& m : macs)
    if (const auto it = by_facebook_.find(m);
        it != by_facebook_.end() && seen.insert(it->second).second)
      slots.push_back(it->second);
  std::optional<RankIndex::Slot> me;
  if (valid_name(name)) me = index_.find(name);
  if (me && seen.insert(*me).second) slots.push_back(*me);
  std::sort(slots.begin(), slots.end(), [&](RankIndex::Slot a, RankIndex::Slot b) {
    const double x = index_.at(a).best, y = index_.at(b).best;
    return x > y || (x == y && a < b);
  });
  std::uint64_t rank = 0;
  if (me) {
    const double mine = index_.at(*me).best;
    rank = 1 + static_cast<std::uint64_t>(
                   std::count_if(slots.begin(), slots.end(),
                                 [&](RankIndex::Slot s) { return index_.at(s).best > mine; }));
  }
  return ok(rows_text(slots) + "_" + std::to_string(rank));
}

}  // namespace oz::server
