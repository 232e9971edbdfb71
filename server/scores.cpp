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

  // The name in its stored form (NFC), checked.
  bool name(const char* var, std::string& out) {
    const auto v = get(p_, var);
    if (!v) return false;
    auto n = normalize_name(*v);
    if (!n || !valid_name(*n)) return false;
    out = std::move(*n);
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

// A name sent to a service that treats a bad one as unknown: NFC, or "".
std::string lookup_name(const Params& p) {
  const auto v = get(p, "pseudo");
  if (!v) return {};
  auto n = normalize_name(*v);
  return n && valid_name(*n) ? std::move(*n) : std::string();
}

// A check written less than this long ago need not be written again when
// nothing but the sign-in time would change.
constexpr auto kCheckRewrite = std::chrono::minutes(10);
constexpr std::size_t kMaxRecentChecks = 200000;

}  // namespace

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
  for (const Ranked& r : rows) svc->add_skeleton(r.name, 1);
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
      checked_(config.check_cache, config.check_cache_time),
      limiter_(config.max_account_failures, config.max_failures, config.max_creations,
               config.limit_window) {}

std::size_t ScoreService::account_count() const {
  std::shared_lock lock(index_mu_);
  return index_.size();
}

namespace {

// A refusal must not read as success to a game that looks only at the
// text: "1" is "name taken" for a creation, "_0" an empty table.
Reply worded(const Params& params, Reply r) {
  if (r.status != 200) {
    const auto service = get(params, "service").value_or("");
    if (service == "3") r.body = "1";
    if (service == "4" || service == "8") r.body = "_0";
  }
  return r;
}

Reply store_failed(const StoreError& e) {
  // The store's messages name tables and constraints, never values.
  std::fprintf(stderr, "ozzel-scores: store error: %s\n", e.what());
  return Reply{500, "server error"};
}

}  // namespace

Reply ScoreService::busy(const Params& params) {
  return worded(params, Reply{503, "server busy, try again"});
}

Reply ScoreService::handle(const Params& params, std::string_view client) {
  Step s = begin(params, client);
  if (!s.work) return s.reply;
  run(*s.work);
  return s.finish(*s.work);
}

bool ScoreService::answered_from_memory(const Params& params) const {
  const auto service = get(params, "service");
  if (!service || service->size() != 1 || params.count("service") != 1) return true;  // refused
  switch ((*service)[0]) {
    case '0':
    case '4':
    case '8':
      return true;
    case '5':
      // A guest's check only echoes.
      return get(params, "pseudo").value_or("").empty() ||
             get(params, "password").value_or("").empty();
    default:
      return !(*service >= "0" && *service <= "8");
  }
}

Step ScoreService::begin(const Params& params, std::string_view client) {
  Step s;
  try {
    s = answer(params, client);
  } catch (const StoreError& e) {
    s = Step(store_failed(e));
  }
  s.reply = worded(params, std::move(s.reply));
  if (s.work) {
    s.finish = [&params, finish = std::move(s.finish)](const PasswordWork& w) {
      try {
        return worded(params, finish(w));
      } catch (const StoreError& e) {
        return worded(params, store_failed(e));
      }
    };
  }
  return s;
}

void ScoreService::run(PasswordWork& w) {
  w.ran = true;
  if (!w.encoded.empty()) w.verified = hasher_.verify(w.encoded, w.password);
  if (w.make && (w.encoded.empty() || w.verified)) w.made = hasher_.hash(w.password);
}

Step ScoreService::check_password(std::int64_t account, const std::string& hash,
                                  std::string_view password, CheckDone done) {
  if (checked_.contains(account, hash, password)) {
    Step s;
    s.reply = done(Checked::Right, {});
    return s;
  }
  Step s;
  s.work = std::make_shared<PasswordWork>();
  s.work->password = std::string(password);
  s.work->encoded = hash;
  s.work->make = hasher_.needs_rehash(hash);
  s.finish = [this, account, done = std::move(done)](const PasswordWork& w) {
    if (!w.ran) return done(Checked::Busy, {});
    if (!w.verified) return done(Checked::Wrong, {});
    checked_.remember(account, w.made.empty() ? w.encoded : w.made, w.password);
    return done(Checked::Right, w.made);
  };
  return s;
}

std::optional<RankIndex::Slot> ScoreService::find_account(std::string_view name,
                                                          std::string_view raw) const {
  if (auto slot = index_.find(name)) return slot;
  if (raw != name) return index_.find(raw);
  return std::nullopt;
}

bool ScoreService::looks_taken(std::string_view name, std::optional<RankIndex::Slot> self) const {
  const std::string skel = name_skeleton(name);
  const auto it = skeletons_.find(skel);
  int others = it == skeletons_.end() ? 0 : it->second;
  if (self && name_skeleton(index_.at(*self).name) == skel) --others;
  return others > 0;
}

void ScoreService::add_skeleton(std::string_view name, int delta) {
  const auto [it, added] = skeletons_.try_emplace(name_skeleton(name), 0);
  it->second += delta;
  if (it->second <= 0) skeletons_.erase(it);
}

Step ScoreService::answer(const Params& params, std::string_view client) {
  for (auto it = params.begin(); it != params.end(); it = params.upper_bound(it->first))
    if (params.count(it->first) > 1) return {bad("a variable is given twice")};
  const auto service = get(params, "service");
  if (!service) return {bad("no service")};
  const auto n = parse_int(*service, 0, 8);
  if (!n) return {bad("unknown service")};
  switch (*n) {
    case 0:
      return {ok("ok")};
    case 1:
      return {upload(params)};
    case 2:
      return login(params, client);
    case 3:
      return create(params, client);
    case 4:
      return {table(params)};
    case 5:
      return check(params, client);
    case 6:
      return {run_started(params)};
    case 7:
      return {facebook(params, client)};
    case 8:
      return {friends(params)};
  }
  return {bad("unknown service")};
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
  std::string name;
  std::string_view uid, version;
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
  const auto slot = find_account(name, get(p, "pseudo").value_or(""));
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

// Service 2. The failure is counted before the password is checked, and
// taken back when it is right.
Step ScoreService::login(const Params& p, std::string_view client) {
  Fields f(p);
  std::string name;
  std::string_view password, uid;
  if (!f.name("pseudo", name)) return {bad("pseudo")};
  if (!f.password("password", password)) return {bad("password")};
  if (!f.uid(uid)) return {bad("uid")};
  const auto began = RateLimiter::Clock::now();
  if (!limiter_.begin_sign_in(client, name, began))
    return Step(too_many(), hasher_.typical_check());

  std::optional<RankIndex::Slot> slot;
  std::optional<std::string> hash;
  std::int64_t id = 0;
  {
    std::lock_guard write(write_mu_);
    slot = find_account(name, get(p, "pseudo").value_or(""));
    if (slot) {
      id = index_.at(*slot).id;
      hash = store_->pass_hash(id);
    }
  }
  if (!slot) return {ok("noUser ")};
  if (!hash) return {ok("noPass ")};
  return check_password(id, *hash, password,
                        [this, client = std::string(client), name, uid = std::string(uid),
                         slot = *slot, id, began](Checked c, const std::string& rehash) {
                          if (c == Checked::Wrong) return ok("noPass ");
                          limiter_.refund(client, name, began);
                          if (c == Checked::Busy) return Reply{503, "server busy, try again"};
                          std::lock_guard write(write_mu_);
                          Store::Transaction tx(*store_);
                          store_->touch_login(id, now_seconds());
                          if (!uid.empty()) store_->bind_uid(id, uid, now_seconds());
                          if (!rehash.empty()) store_->set_pass_hash(id, rehash);
                          tx.commit();
                          return ok(account_record(slot));
                        });
}

// Service 3.
Step ScoreService::create(const Params& p, std::string_view client) {
  Fields f(p);
  std::string name;
  std::string_view password, uid, version;
  double score = 0;
  int platform = 0;
  std::vector<SentRecord> sent;
  if (!f.name("pseudo", name)) return {bad("pseudo")};
  if (!f.password("password", password)) return {bad("password")};
  if (!f.integer("plateform", platform, 0, 1, false)) return {bad("plateform")};
  if (!f.version(version)) return {bad("version")};
  if (!f.score("score", score, false)) return {bad("score")};
  if (!f.uid(uid)) return {bad("uid")};
  if (!f.records(sent)) return {bad("sauvegarde")};
  if (!limiter_.try_creation(client)) return {too_many()};
  {
    std::lock_guard write(write_mu_);
    if (index_.find(name) || looks_taken(name)) return {ok("1")};
  }
  Step s;
  s.work = std::make_shared<PasswordWork>();
  s.work->password = std::string(password);
  s.work->make = true;
  s.finish = [this, name, uid = std::string(uid), version = std::string(version), score, platform,
              sent = std::move(sent)](const PasswordWork& w) {
    if (w.made.empty()) return Reply{503, "server busy, try again"};
    std::lock_guard write(write_mu_);
    if (index_.find(name) || looks_taken(name)) return ok("1");  // taken while we hashed
    GameRecords records{};
    const auto changed = merge_records(records, sent);
    NewAccount a{name, w.made, std::nullopt, score, 1, platform, version, now_seconds()};
    Store::Transaction tx(*store_);
    const std::int64_t id = store_->insert_account(a);
    store_->put_records(id, records, changed);
    if (!uid.empty()) store_->bind_uid(id, uid, a.now);
    tx.commit();
    add_account(StoredAccount{id, a.name, a.best, a.level, a.platform, std::nullopt});
    add_skeleton(a.name, 1);
    checked_.remember(id, w.made, w.password);
    std::unique_lock lock(index_mu_);
    refresh_tables({a.level});
    return ok("0");
  };
  return s;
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
  const std::string name = lookup_name(p);

  std::string out;
  std::shared_lock lock(index_mu_);
  const std::string& rows = global ? top_all_ : top_at_level_[level];
  std::uint64_t rank = 0;
  if (!name.empty()) {
    if (const auto slot = find_account(name, get(p, "pseudo").value_or(""))) {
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
Step ScoreService::check(const Params& p, std::string_view client) {
  Fields f(p);
  double score = 0;
  int level = 1;
  std::string_view uid, version;
  if (!f.score("score", score, true)) return {bad("score")};
  if (!f.integer("level", level, kMinLevel, kMaxLevel, true)) return {bad("level")};
  if (!f.uid(uid)) return {bad("uid")};
  if (!f.version(version)) return {bad("version")};
  std::string echo = format_score(score) + "-" + std::to_string(level) + "-";

  const std::string name = lookup_name(p);
  const auto password = get(p, "password").value_or("");
  if (name.empty() || password.empty()) return {ok(echo)};
  const auto began = RateLimiter::Clock::now();
  if (!limiter_.begin_sign_in(client, name, began)) return Step(ok(echo), hasher_.typical_check());

  std::optional<RankIndex::Slot> slot;
  std::optional<std::string> hash;
  std::int64_t id = 0;
  {
    std::lock_guard write(write_mu_);
    slot = find_account(name, get(p, "pseudo").value_or(""));
    if (slot) {
      id = index_.at(*slot).id;
      hash = store_->pass_hash(id);
    }
  }
  if (!slot) {
    // An unknown name is a guest's stale one, not a guess.
    limiter_.refund(client, name, began);
    return {ok(echo)};
  }
  if (!hash || !valid_password(password)) return {ok(echo)};
  return check_password(id, *hash, password,
                        [this, client = std::string(client), name, echo, slot = *slot, id, began,
                         score, level, uid = std::string(uid),
                         version = std::string(version)](Checked c, const std::string& rehash) {
                          if (c == Checked::Wrong) return ok(echo);
                          limiter_.refund(client, name, began);
                          if (c == Checked::Busy) return Reply{503, "server busy, try again"};
                          std::lock_guard write(write_mu_);
                          const Ranked& row = index_.at(slot);
                          const double best = std::max(row.best, score);
                          const int new_level = std::max(row.level, level);
                          const int platform = row.platform;
                          const bool raised = best != row.best || new_level != row.level;
                          // Nothing new but the time: a check written lately stands.
                          const auto now_mono = std::chrono::steady_clock::now();
                          std::string recent = std::to_string(id) + "|" + uid + "|" + version;
                          if (!raised && rehash.empty()) {
                            const auto it = recent_checks_.find(recent);
                            if (it != recent_checks_.end() && now_mono - it->second < kCheckRewrite)
                              return ok(account_record(slot));
                          }
                          const std::int64_t now = now_seconds();
                          Store::Transaction tx(*store_);
                          store_->set_progress(id, best, new_level, platform, version, now);
                          store_->touch_login(id, now);
                          if (!uid.empty()) store_->bind_uid(id, uid, now);
                          if (!rehash.empty()) store_->set_pass_hash(id, rehash);
                          tx.commit();
                          if (recent_checks_.size() >= kMaxRecentChecks) recent_checks_.clear();
                          recent_checks_[std::move(recent)] = now_mono;
                          if (raised) apply(slot, best, new_level, platform);
                          return ok(account_record(slot));
                        });
}

// Service 6.
Reply ScoreService::run_started(const Params& p) {
  const std::string name = lookup_name(p);
  std::lock_guard write(write_mu_);
  std::optional<std::int64_t> id;
  if (!name.empty())
    if (const auto slot = find_account(name, get(p, "pseudo").value_or("")))
      id = index_.at(*slot).id;
  Store::Transaction tx(*store_);
  store_->count_run_start(id);
  tx.commit();
  return ok("ok");
}

// Service 7. The Facebook id plays the password; only its keyed hash is kept.
// An account found by that hash under another name takes the new name.
Reply ScoreService::facebook(const Params& p, std::string_view client) {
  Fields f(p);
  std::string name;
  std::string_view uid, version;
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
  const auto began = RateLimiter::Clock::now();
  if (!limiter_.begin_sign_in(client, name, began)) return too_many();
  const Digest mac = secret_.mac(*fb_id);

  std::lock_guard write(write_mu_);
  const auto by_name = find_account(name, get(p, "pseudo").value_or(""));
  const auto fb = by_facebook_.find(mac);
  const std::int64_t now = now_seconds();
  if (fb != by_facebook_.end()) {
    limiter_.refund(client, name, began);
    const RankIndex::Slot slot = fb->second;
    // The new name belongs to someone else, or looks like theirs.
    if (by_name && *by_name != slot) return ok("1");
    if (!by_name && looks_taken(name, slot)) return ok("1");
    const std::int64_t id = index_.at(slot).id;
    Store::Transaction tx(*store_);
    if (!by_name) store_->set_name(id, name, now);
    store_->touch_login(id, now);
    if (!uid.empty()) store_->bind_uid(id, uid, now);
    tx.commit();
    if (!by_name) {
      add_skeleton(index_.at(slot).name, -1);
      add_skeleton(name, 1);
      std::unique_lock lock(index_mu_);
      index_.rename(slot, name);
      refresh_tables({index_.at(slot).level});
    }
    return ok(account_record(slot));
  }
  // Someone else's name: as good as a wrong password (the failure stays counted).
  if (by_name || looks_taken(name)) return ok("1");
  limiter_.refund(client, name, began);
  if (!limiter_.try_creation(client)) return too_many();
  GameRecords records{};
  const auto changed = merge_records(records, sent);
  NewAccount a{name, std::nullopt, mac, score, 1, platform, std::string(version), now};
  Store::Transaction tx(*store_);
  const std::int64_t id = store_->insert_account(a);
  store_->put_records(id, records, changed);
  if (!uid.empty()) store_->bind_uid(id, uid, now);
  tx.commit();
  add_account(StoredAccount{id, a.name, a.best, a.level, a.platform, mac});
  add_skeleton(a.name, 1);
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
  const std::string name = lookup_name(p);

  std::shared_lock lock(index_mu_);
  std::vector<RankIndex::Slot> slots;
  std::unordered_set<RankIndex::Slot> seen;
  for (const Digest& m : macs)
    if (const auto it = by_facebook_.find(m);
        it != by_facebook_.end() && seen.insert(it->second).second)
      slots.push_back(it->second);
  std::optional<RankIndex::Slot> me;
  if (!name.empty()) me = find_account(name, get(p, "pseudo").value_or(""));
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
