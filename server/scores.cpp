/*
 * Answers the game's numbered requests: variables are checked, sign-ins are held to the limits,
 * and requests that need a password hashed are split around that hashing. begin() gives either a
 * finished reply or password work with a finish callback; run() does the hashing with no store
 * session open, and finish() goes back to the store and words the reply. Rankings come from an
 * in-memory index and ready-made table texts, both guarded by index_mu_. Committed changes reach
 * them through observe(), the store's change feed and resyncs, with revisions deciding which copy
 * of an account is kept.
 */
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

// Wall-clock seconds, used for the times written to the store. Intervals inside the process are
// measured on the steady clock instead, which clock changes do not disturb.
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
  // Only a reference is kept, and the string_views handed out by the readers point into the same
  // map. A callback that outlives the request's function therefore has to copy them into strings.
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
  // The range has to fit T, since the cast after parse_int() does not check again. An absent
  // optional variable leaves out untouched, so the caller's initial value is the default.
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
  // An absent variable and an empty one both end as no records, the second by way of
  // parse_records(). One malformed piece refuses the whole text, so a request is never applied in
  // part.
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
// Bounds the memory of recent_checks_. When the map is this full it is emptied as a whole, which
// costs no more than some extra writes to the store.
constexpr std::size_t kMaxRecentChecks = 200000;

// "best-level-records" of an account.
std::string account_record(const StoredAccount& a, const GameRecords& records) {
  return format_score(a.best) + "-" + std::to_string(a.level) + "-" + encode_records(records);
}

// Two lowercase digits per byte, the high half first: 0xa3 becomes "a3".
std::string hex(const Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const auto b : d) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

Reply busy_reply() {
  return Reply{503, "server busy, try again"};
}

}  // namespace

// Returns null with err set when the secret, the store or the first reading of the accounts fails.
// The order matters: the secret is checked before any account is used, listening starts before the
// accounts are read, and following starts only once the index is filled, because the feed calls
// straight into it.
std::unique_ptr<ScoreService> ScoreService::open(const std::string& db,
                                                 const std::string& secret_path,
                                                 const ServiceConfig& config, std::string& err) {
  auto secret = Secret::load_or_create(secret_path, err);
  if (!secret) return nullptr;
  StoreOptions options;
  options.connections = config.db_connections;
  auto store = Store::open(db, options, err);
  if (!store) return nullptr;
  std::unique_ptr<ScoreService> svc(new ScoreService(std::move(store), *secret, config));
  Store& st = *svc->store_;
  try {
    // Servers sharing a store must share the key of the Facebook hashes, or
    // each would find only the accounts made through it. Only a check value
    // of the key is stored, never the key.
    const std::string check = hex(secret->mac("ozzel-scores secret check"));
    std::string stored;
    {
      auto s = st.session();
      stored = s->setting("secret_check", check);
    }
    if (stored != check) {
      // On a shared store a different key is fatal, since the servers would not recognise each
      // other's Facebook accounts. On a store of its own the server still starts, because accounts
      // with passwords do not depend on the key.
      if (st.shared()) {
        err = "the secret " + secret_path +
              " is not the one the other servers on this database use (copy theirs)";
        return nullptr;
      }
      std::fprintf(stderr,
                   "ozzel-scores: warning: the secret %s is not the one this database was used "
                   "with: Facebook accounts made before will not be found\n",
                   secret_path.c_str());
    }

    LimitSettings limits{config.max_account_failures, config.max_failures, config.max_creations,
                         config.limit_window.count()};
    svc->limits_ = st.shared_limits(limits);
    // A store that offers no shared limits leaves the counting to this process, in memory.
    if (!svc->limits_) svc->limits_ = std::make_unique<MemoryLimits>(limits);

    // Changes from now on are noted before the accounts are read, so none
    // falls between the two.
    st.listen();
    std::vector<Ranked> rows;
    std::vector<std::pair<Digest, std::int64_t>> facebook;
    {
      auto s = st.session();
      s->for_each_account([&](StoredAccount&& a) {
        if (a.facebook) facebook.emplace_back(*a.facebook, a.id);
        rows.push_back(Ranked{a.id, std::move(a.name), a.best, a.level, a.platform, a.revision});
      });
    }
    std::unique_lock lock(svc->index_mu_);
    svc->index_.add_all(std::move(rows));
    // Needs the slots that add_all() has just given out, so it cannot be filled while reading.
    // Each id in facebook was also put in rows, which is why find_id() can be dereferenced.
    for (const auto& [digest, id] : facebook) svc->by_facebook_[digest] = *svc->index_.find_id(id);
    std::vector<int> levels;
    // refresh_tables() rebuilds just the levels it is given, so the first call names all of them.
    // Otherwise a level would show an empty table until one of its accounts changed.
    for (int level = kMinLevel; level <= kMaxLevel; ++level) levels.push_back(level);
    svc->refresh_tables(levels);
  } catch (const StoreError& e) {
    err = std::string("reading the accounts: ") + e.what();
    return nullptr;
  }
  st.follow(*svc);
  return svc;
}

ScoreService::ScoreService(std::unique_ptr<Store> store, Secret secret, const ServiceConfig& config)
    : store_(std::move(store)),
      secret_(secret),
      hasher_(config.hash_cost, config.hash_parallel),
      checked_(config.check_cache, config.check_cache_time) {}

ScoreService::~ScoreService() {
  // The change feed calls into the index: it stops first.
  store_->stop_following();
}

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

// The whole request on the calling thread. A caller that wants the hashing elsewhere calls
// begin(), run() and finish() itself, in that order.
Reply ScoreService::handle(const Params& params, std::string_view client) {
  Step s = begin(params, client);
  if (!s.work) return s.reply;
  run(*s.work);
  return s.finish(*s.work);
}

// Tells beforehand whether begin() can answer without the store. Requests that will be refused
// count as answered from memory too. It must stay in step with answer(): a service that starts
// using the store has to leave the cases that return true.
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

// Wraps answer() so that both halves of a request turn store errors into a reply and pass through
// worded(). Exceptions of other types are not caught here.
Step ScoreService::begin(const Params& params, std::string_view client) {
  Step s;
  try {
    s = answer(params, client);
  } catch (const StoreError& e) {
    s = Step(store_failed(e));
  }
  s.reply = worded(params, std::move(s.reply));
  if (s.work) {
    // params is captured by reference, so the caller must keep it alive until finish has run. The
    // inner finish is moved into the wrapper before s.finish is assigned.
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

// Does the slow part and touches only w and hasher_. With encoded empty it just makes a hash, as
// for a new account. With encoded set it verifies first, and makes a new hash only if one was
// asked for and the password was right.
void ScoreService::run(PasswordWork& w) {
  // Set before anything else so that finish can tell a wrong password from work that was dropped
  // before it ran. The latter is answered as busy and not as a failure.
  w.ran = true;
  if (!w.encoded.empty()) w.verified = hasher_.verify(w.encoded, w.password);
  if (w.make && (w.encoded.empty() || w.verified)) w.made = hasher_.hash(w.password);
}

// Decides whether a sign-in may go on, and returns the ticket if a failure was counted in advance.
// A password already in the cache is known to be right, so it only asks allowed() and carries no
// ticket. The caller refunds a ticket once the password proves right or was never checked. No
// store session may be open, as the limits require.
ScoreService::Admission ScoreService::admit(std::string_view client, std::string_view name,
                                            const std::optional<StoredAccount>& account,
                                            const std::optional<std::string>& hash,
                                            std::string_view password) {
  if (account && hash && checked_.contains(account->id, *hash, password))
    return {limits_->allowed(client, name), std::nullopt};
  const auto ticket = limits_->begin_sign_in(client, name);
  return {ticket.has_value(), ticket};
}

// Calls done with the outcome, at once when the cache knows the password and otherwise from finish
// after run(). The string passed along is a new hash for the caller to store, empty when the
// stored one can stay.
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
  // Lets run() replace an outdated hash in the same go, while the plain password is at hand.
  s.work->make = hasher_.needs_rehash(hash);
  s.finish = [this, account, done = std::move(done)](const PasswordWork& w) {
    if (!w.ran) return done(Checked::Busy, {});
    if (!w.verified) return done(Checked::Wrong, {});
    // The cache is asked with the hash found in the store. If a new hash was made it will be the
    // stored one from now on, and remembering the old one would make the next lookup miss.
    checked_.remember(account, w.made.empty() ? w.encoded : w.made, w.password);
    return done(Checked::Right, w.made);
  };
  return s;
}

// Tries the normalized name first and then the spelling that was sent, for accounts held under a
// name that was not normalized. The caller holds index_mu_.
std::optional<RankIndex::Slot> ScoreService::find_account(std::string_view name,
                                                          std::string_view raw) const {
  if (auto slot = index_.find(name)) return slot;
  if (raw != name) return index_.find(raw);
  return std::nullopt;
}

Step ScoreService::answer(const Params& params, std::string_view client) {
  // upper_bound() jumps to the next distinct name, so count() runs once per name and not once per
  // value. After this loop get() cannot hide a second value.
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

// Joins rows as "name,best,level,platform" with "|", in the order of slots, and gives "" for none.
// It reads the index, so the caller holds index_mu_.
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

// Rebuilds the stored table texts after a change, with index_mu_ held exclusively. The caller
// lists each level touched, both the old and the new one: an account going from 3 to 5 needs both
// tables redone. Repeated levels are built once, and an empty list means nothing changed, so the
// global table is left alone as well.
void ScoreService::refresh_tables(const std::vector<int>& levels) {
  if (levels.empty()) return;
  top_all_ = rows_text(index_.top(kTableRows));
  std::array<bool, kMaxLevel + 1> done{};
  for (int level : levels)
    if (level >= kMinLevel && level <= kMaxLevel && !done[level]) {
      done[level] = true;
      top_at_level_[level] = rows_text(index_.top_at_level(level, kTableRows));
    }
}

// Brings the index up to a copy of an account just read or committed. Most calls carry nothing
// new, so a shared lock is tried first and the exclusive one is taken only for a newer revision.
// Another thread may get in between the two locks, which is why observe_locked() compares again.
void ScoreService::observe(const StoredAccount& a) {
  {
    std::shared_lock lock(index_mu_);
    const auto slot = index_.find_id(a.id);
    if (slot && index_.at(*slot).revision >= a.revision) return;
  }
  std::unique_lock lock(index_mu_);
  std::vector<int> levels;
  observe_locked(a, false, levels);
  refresh_tables(levels);
}

// Adds or updates one row and appends the levels whose tables are now out of date. The caller
// holds index_mu_ exclusively and calls refresh_tables() afterwards, so many rows share one
// rebuild.
void ScoreService::observe_locked(const StoredAccount& a, bool exact, std::vector<int>& levels) {
  const auto slot = index_.find_id(a.id);
  if (!slot) {
    const auto added = index_.add(Ranked{a.id, a.name, a.best, a.level, a.platform, a.revision});
    if (a.facebook) by_facebook_[*a.facebook] = added;
    levels.push_back(index_.at(added).level);
    return;
  }
  const Ranked& row = index_.at(*slot);
  // Normally only a higher revision counts, so late news cannot undo newer news. A resync passes
  // exact and takes any difference: with 7 in the index and 5 arriving, the row is replaced only
  // when exact is set.
  if (exact ? row.revision == a.revision : row.revision >= a.revision) return;
  // Noted before update() changes the row. The level after the change is added at the end, so the
  // table it left and the table it joined are both rebuilt.
  levels.push_back(row.level);
  if (row.name != a.name) index_.rename(*slot, a.name);
  index_.update(*slot, a.best, a.level, a.platform);
  index_.set_revision(*slot, a.revision);
  if (a.facebook) by_facebook_[*a.facebook] = *slot;
  levels.push_back(index_.at(*slot).level);
}

// Removes accounts and notes their levels while the rows can still be read. Unknown ids are
// skipped, so an account may be reported gone twice.
void ScoreService::forget_locked(const std::vector<std::int64_t>& ids, std::vector<int>& levels) {
  std::unordered_set<RankIndex::Slot> removed;
  for (const std::int64_t id : ids) {
    const auto slot = index_.find_id(id);
    if (!slot) continue;
    levels.push_back(index_.at(*slot).level);
    index_.remove(*slot);
    removed.insert(*slot);
  }
  // by_facebook_ points at slots, and an entry left behind would lead friends() to a removed row.
  // The map is swept once for the whole batch, since it is keyed by hash and not by slot.
  if (!removed.empty())
    std::erase_if(by_facebook_, [&](const auto& kv) { return removed.count(kv.second) > 0; });
}

// Applies one batch from the change feed under a single lock, so readers never see half of it.
// Removals come after the rows, so an account in both lists ends up removed.
void ScoreService::changed(std::vector<StoredAccount>&& rows,
                           const std::vector<std::int64_t>& gone) {
  std::unique_lock lock(index_mu_);
  std::vector<int> levels;
  for (const StoredAccount& a : rows) observe_locked(a, false, levels);
  forget_locked(gone, levels);
  refresh_tables(levels);
}

// Starts a full comparison with the store: resync_rows() marks the slots it meets and resync_end()
// drops the unmarked ones. The number of slots is fixed here. With 5 slots now, 0 to 4 are judged
// at the end, and an account added at slot 5 meanwhile is left alone.
void ScoreService::resync_begin() {
  std::unique_lock lock(index_mu_);
  resync_slots_ = index_.slots();
  seen_.assign(resync_slots_, 0);
}

void ScoreService::resync_rows(std::vector<StoredAccount>&& rows) {
  std::unique_lock lock(index_mu_);
  std::vector<int> levels;
  for (const StoredAccount& a : rows) {
    observe_locked(a, true, levels);
    // Looked up after observe_locked(), which may just have added the row. A slot past the count
    // taken at the start has no mark in seen_ and needs none.
    if (const auto slot = index_.find_id(a.id); slot && *slot < resync_slots_) seen_[*slot] = 1;
  }
  refresh_tables(levels);
}

void ScoreService::resync_end(std::size_t) {
  std::unique_lock lock(index_mu_);
  // Accounts made since the resync began are newer than what it read.
  std::vector<std::int64_t> gone;
  // Slots already emptied by the change feed are not live, and their rows must not be read.
  for (RankIndex::Slot slot = 0; slot < resync_slots_; ++slot)
    if (!seen_[slot] && index_.live(slot)) gone.push_back(index_.at(slot).id);
  std::vector<int> levels;
  forget_locked(gone, levels);
  refresh_tables(levels);
  seen_.clear();
  seen_.shrink_to_fit();
  // With the count at 0 the bounds test in resync_rows() fails for every slot, so the emptied
  // seen_ is never indexed.
  resync_slots_ = 0;
}

// Service 1. Only an installation bound to the account may post for it; the
// reply is "ok" either way, so the answer tells nothing about the account.
Reply ScoreService::upload(const Params& p) {
  Fields f(p);
  std::string name;
  std::string_view uid, version;
  double score = 0;
  // -1 stands for a platform that was not sent, which 0 could not do because it is a valid value.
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
  // Comes after all the checks, so a malformed request is refused whether or not it carries an
  // installation id.
  if (uid.empty()) return ok("ok");

  StoredAccount a;
  {
    auto s = store_->session();
    Transaction tx(*s);
    // Held until the commit: uploads through other servers wait their turn,
    // so none of them is merged into a stale copy.
    auto target = s->upload_target(name, get(p, "pseudo").value_or(""), uid);
    if (!target || !target->bound) return ok("ok");
    a = std::move(target->account);
    GameRecords& records = target->records;
    const auto changed = merge_records(records, sent);
    // Best and level each only go up, and independently: a stored 50 at level 2 and a sent 40 at
    // level 3 become 50 and 3.
    a.best = std::max(a.best, score);
    a.level = std::max(a.level, level);
    if (platform >= 0) a.platform = platform;
    const std::int64_t now = now_seconds();
    // The run log keeps the score and level as they were sent, not the merged ones, and writes 0
    // for a platform that was not sent. The returned revision goes into a so that observe() sees
    // it as newer.
    a.revision = s->save_upload(a, records, changed, version,
                                RunLog{a.id, now, score, level, temps, vars, life, level_pass,
                                       std::max(platform, 0), std::string(version)});
    tx.commit();
  }
  // After the commit and outside the session, so the index never shows an upload that was not
  // stored.
  observe(a);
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

  std::optional<StoredAccount> a;
  std::optional<std::string> hash;
  {
    auto s = store_->session();
    if (auto found = s->sign_in(name, get(p, "pseudo").value_or(""), false)) {
      a = std::move(found->account);
      hash = std::move(found->pass_hash);
    }
  }
  // Runs before the account is known to exist, so guesses at unknown names use up failures too.
  // The replies for a missing account or a missing hash give nothing back.
  const Admission in = admit(client, name, a, hash, password);
  if (!in.admitted) return Step(too_many(), hasher_.typical_check());
  if (!a) return {ok("noUser ")};
  observe(*a);
  // An account made through Facebook is stored without a password hash, so no password can match
  // it here.
  if (!hash) return {ok("noPass ")};
  // The callback can run long after login() has returned, so it owns copies of the client, name
  // and installation id, which were views into the request.
  return check_password(a->id, *hash, password,
                        [this, client = std::string(client), name, uid = std::string(uid),
                         id = a->id, began = in.counted](Checked c, const std::string& rehash) {
                          if (c == Checked::Wrong) return ok("noPass ");
                          // A check that never ran is not a wrong guess, so the refund comes
                          // before the busy reply. No session is open yet, as the limits require.
                          if (began) limits_->refund(client, name, *began);
                          if (c == Checked::Busy) return busy_reply();
                          std::optional<StoredAccount> now_a;
                          GameRecords records;
                          {
                            auto s = store_->session();
                            Transaction tx(*s);
                            // Read again because no session was held during the hashing, and the
                            // account may have changed or been deleted meanwhile.
                            now_a = s->by_id(id, false);
                            if (!now_a) return ok("noUser ");
                            const std::int64_t now = now_seconds();
                            s->touch_login(id, now);
                            if (!uid.empty()) s->bind_uid(id, uid, now);
                            if (!rehash.empty()) s->set_pass_hash(id, rehash);
                            records = s->records(id);
                            tx.commit();
                          }
                          observe(*now_a);
                          return ok(account_record(*now_a, records));
                        });
}

// Service 3. The store decides whether the name (or one that looks like it)
// is taken: every server claims names through it.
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
  if (!limits_->try_creation(client)) return {too_many()};
  std::string skeleton = name_skeleton(name);
  {
    auto s = store_->session();
    // An early answer that spares the hashing. It settles nothing: another request may still take
    // the name, so finish asks again after claim_names().
    if (s->name_taken(name, skeleton)) return {ok("1")};
  }
  Step st;
  st.work = std::make_shared<PasswordWork>();
  st.work->password = std::string(password);
  st.work->make = true;
  st.finish = [this, name, skeleton = std::move(skeleton), uid = std::string(uid),
               version = std::string(version), score, platform,
               sent = std::move(sent)](const PasswordWork& w) {
    // No account was being verified, so run() makes a hash whenever it runs, and an empty one
    // means that it did not.
    if (w.made.empty()) return busy_reply();
    GameRecords records{};
    // Merging into blank records leaves in changed just the micro-games with a best above 0, and
    // only those are handed to put_records().
    const auto changed = merge_records(records, sent);
    NewAccount n;
    n.name = name;
    n.skeleton = skeleton;
    n.pass_hash = w.made;
    n.best = score;
    n.platform = platform;
    n.version = version;
    n.now = now_seconds();
    StoredAccount a;
    {
      auto s = store_->session();
      Transaction tx(*s);
      s->claim_names();
      if (s->name_taken(name, skeleton)) return ok("1");  // taken while we hashed
      const auto id = s->insert_account(n);
      if (!id) return ok("1");
      s->put_records(*id, records, changed);
      if (!uid.empty()) s->bind_uid(*id, uid, n.now);
      tx.commit();
      // Revision 0 lets the row from the change feed, with its higher revision, replace this copy.
      // If the feed was first, observe() leaves its row in place.
      a = StoredAccount{*id, name, n.best, n.level, n.platform, std::nullopt, 0};
    }
    observe(a);
    // The password was just hashed, so the first sign-in after the creation can skip the slow
    // check while the entry lasts.
    checked_.remember(a.id, w.made, w.password);
    return ok("0");
  };
  return st;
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
  // Held for the rows and the rank together, so both describe the same state of the index.
  std::shared_lock lock(index_mu_);
  const std::string& rows = global ? top_all_ : top_at_level_[level];
  // Stays 0 when no name was sent or the name is unknown.
  std::uint64_t rank = 0;
  if (!name.empty()) {
    if (const auto slot = find_account(name, get(p, "pseudo").value_or(""))) {
      const double best = index_.at(*slot).best;
      // The level is the one asked for, not the account's own, so the rank tells where its best
      // would stand at that level.
      rank = global ? index_.rank(best) : index_.rank_at_level(level, best);
    }
  }
  // Room for "_" and the rank: a 64-bit number has at most 20 digits, so 21 characters are enough.
  out.reserve(rows.size() + 24);
  out += rows;
  out += '_';
  out += std::to_string(rank);
  return ok(std::move(out));
}

// Service 5. Anything but the right password gets its own score and level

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
  // Ends in "-" with nothing after it: the same form as account_record(), with the records left
  // empty.
  std::string echo = format_score(score) + "-" + std::to_string(level) + "-";

  const std::string name = lookup_name(p);
  const auto password = get(p, "password").value_or("");
  if (name.empty() || password.empty()) return {ok(echo)};

  std::optional<StoredAccount> a;
  std::optional<std::string> hash;
  // The account as it was when the check began: the reply when nothing is
  // to be written.
  auto then = std::make_shared<std::pair<StoredAccount, GameRecords>>();
  {
    auto s = store_->session();
    if (auto found = s->sign_in(name, get(p, "pseudo").value_or(""), true)) {
      a = std::move(found->account);
      hash = std::move(found->pass_hash);
      *then = {*a, *found->records};
    }
  }
  // An unknown name is a guest's stale one, not a guess.
  if (!a) return {ok(echo)};
  observe(*a);
  const Admission in = admit(client, name, a, hash, password);
  if (!in.admitted) return Step(ok(echo), hasher_.typical_check());
  // Tested only after admit(), so a malformed password uses up a failure like any wrong one, and
  // gets the same echo.
  if (!hash || !valid_password(password)) return {ok(echo)};
  return check_password(
      a->id, *hash, password,
      [this, client = std::string(client), name, echo, id = a->id, began = in.counted, score, level,
       uid = std::string(uid), version = std::string(version),
       then](Checked c, const std::string& rehash) {
        if (c == Checked::Wrong) return ok(echo);
        if (began) limits_->refund(client, name, *began);
        if (c == Checked::Busy) return busy_reply();
        const auto now_mono = std::chrono::steady_clock::now();
        // The installation and version are part of the key, so a check from a new one is written
        // even when the account was written a minute ago.
        std::string recent = std::to_string(id) + "|" + uid + "|" + version;
        bool written_lately = false;
        // A new hash still has to be stored, so a check that made one is never skipped.
        if (rehash.empty()) {
          std::lock_guard lock(recent_mu_);
          const auto it = recent_checks_.find(recent);
          written_lately = it != recent_checks_.end() && now_mono - it->second < kCheckRewrite;
        }
        // Nothing new but the time: a check written lately stands.
        if (written_lately && score <= then->first.best && level <= then->first.level)
          return ok(account_record(then->first, then->second));
        std::optional<StoredAccount> cur;
        GameRecords records;
        {
          auto s = store_->session();
          Transaction tx(*s);
          cur = s->by_id(id, true);
          if (!cur) return ok(echo);
          // Compared with the row read in this transaction and not with then, so progress stored
          // during the hashing is not lowered.
          cur->best = std::max(cur->best, score);
          cur->level = std::max(cur->level, level);
          const std::int64_t now = now_seconds();
          cur->revision = s->set_progress(id, cur->best, cur->level, cur->platform, version, now);
          s->touch_login(id, now);
          if (!uid.empty()) s->bind_uid(id, uid, now);
          if (!rehash.empty()) s->set_pass_hash(id, rehash);
          records = s->records(id);
          tx.commit();
        }
        {
          std::lock_guard lock(recent_mu_);
          if (recent_checks_.size() >= kMaxRecentChecks) recent_checks_.clear();
          // Noted after the commit, so a write that failed is not taken for a recent one. Skipped
          // checks do not move the time, so steady checking still writes once the ten minutes are
          // over.
          recent_checks_[std::move(recent)] = now_mono;
        }
        observe(*cur);
        return ok(account_record(*cur, records));
      });
}

// Service 6.
Reply ScoreService::run_started(const Params& p) {
  const std::string name = lookup_name(p);
  auto s = store_->session();
  Transaction tx(*s);
  std::optional<std::int64_t> id;
  if (!name.empty())
    if (const auto a = s->by_name(name, get(p, "pseudo").value_or(""), false)) id = a->id;
  s->count_run_start(id);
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
  const auto began = limits_->begin_sign_in(client, name);
  if (!began) return too_many();
  const Digest mac = secret_.mac(*fb_id);
  const std::string_view raw = get(p, "pseudo").value_or("");
  const std::string skeleton = name_skeleton(name);

  std::optional<StoredAccount> by_fb, by_name;
  bool taken = false;
  {
    auto s = store_->session();
    by_fb = s->by_facebook(mac);
    by_name = s->by_name(name, raw, false);
    // Asked only when it can matter: with neither account found, this catches a name that merely
    // looks like an existing one.
    if (!by_fb && !by_name) taken = s->name_taken(name, skeleton);
  }
  if (by_fb) {
    // The first session has ended with its block, because the limits must not be called while one
    // is held.
    limits_->refund(client, name, *began);
    observe(*by_fb);
    // The new name belongs to someone else.
    if (by_name && by_name->id != by_fb->id) return ok("1");
    // With by_name empty the account goes by another name. Had it been found, the test above has
    // already shown it to be this same account.
    const bool rename = !by_name;
    StoredAccount cur;
    GameRecords records;
    {
      auto s = store_->session();
      Transaction tx(*s);
      if (rename) {
        s->claim_names();
        // ... or looks like theirs.
        if (s->name_taken(name, skeleton, by_fb->id)) return ok("1");
      }
      auto c = s->by_id(by_fb->id, true);
      if (!c) return busy_reply();  // deleted this instant: the next try makes it anew
      const std::int64_t now = now_seconds();
      if (rename) {
        const auto revision = s->set_name(c->id, name, skeleton, now);
        if (!revision) return ok("1");
        c->name = name;
        // Without the new revision observe() would find nothing newer than the row it already has,
        // and the index would keep the old name.
        c->revision = *revision;
      }
      s->touch_login(c->id, now);
      if (!uid.empty()) s->bind_uid(c->id, uid, now);
      records = s->records(c->id);
      tx.commit();
      cur = std::move(*c);
    }
    observe(cur);
    return ok(account_record(cur, records));
  }
  // Someone else's name: as good as a wrong password (the failure stays counted).
  if (by_name) {
    observe(*by_name);
    return ok("1");
  }
  // As with a name in use, the failure counted at the start is not given back.
  if (taken) return ok("1");
  // From here on it is a creation and not a sign-in, so the count moves from the one limit to the
  // other.
  limits_->refund(client, name, *began);
  if (!limits_->try_creation(client)) return too_many();
  GameRecords records{};
  const auto changed = merge_records(records, sent);
  NewAccount n;
  n.name = name;
  n.skeleton = skeleton;
  n.facebook = mac;
  n.best = score;
  n.platform = platform;
  n.version = std::string(version);
  n.now = now_seconds();
  StoredAccount a;
  {
    auto s = store_->session();
    Transaction tx(*s);
    s->claim_names();
    // Asked again under the claim, since the session that looked first is closed and another
    // request may have taken the name.
    if (s->name_taken(name, skeleton)) return ok("1");
    const auto id = s->insert_account(n);
    // The same Facebook user signing in through another server this instant.
    if (!id) return busy_reply();
    s->put_records(*id, records, changed);
    if (!uid.empty()) s->bind_uid(*id, uid, n.now);
    tx.commit();
    a = StoredAccount{*id, name, n.best, n.level, n.platform, mac, 0};
  }
  observe(a);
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
      // Tested before the hash is computed, so a list of exactly kMaxFriends passes and the next
      // id ends the request.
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
    // Equal scores go by slot, which gives the sort a fixed order, so the same data lists the same
    // way.
    return x > y || (x == y && a < b);
  });
  std::uint64_t rank = 0;
  if (me) {
    const double mine = index_.at(*me).best;
    // One more than the number of better scores, so ties share a rank: with 50, 40 and 40 in the
    // list, a player at 40 is 2nd. An unknown player keeps 0.
    rank = 1 + static_cast<std::uint64_t>(
                   std::count_if(slots.begin(), slots.end(),
                                 [&](RankIndex::Slot s) { return index_.at(s).best > mine; }));
  }
  return ok(rows_text(slots) + "_" + std::to_string(rank));
}

}  // namespace oz::server
