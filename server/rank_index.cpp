/*
 * Keeps account rows, the lookups by name and by id, and the ranking trees in step with each
 * other. A slot is a position in rows_, which only grows, so a slot stays valid as a position even
 * after its account is removed. Tree keys are copies of a row's best and id, so a change has to
 * erase the old key while the row still holds the old values, then insert the new one. The way
 * back from a tree entry to its row goes through find_id.
 */
#include "server/rank_index.h"

#include <algorithm>

#include "server/text.h"

namespace oz::server {
namespace {

// Levels index by_level_ directly, so each one is brought into range before it is stored in a row.
int clamp_level(int level) {
  return std::clamp(level, kMinLevel, kMaxLevel);
}

}  // namespace

RankIndex::RankIndex() : by_level_(kMaxLevel + 1) {}

// With 1000 rows the limit is 4 * 1000 + 1048576 = 1052576. It rises as rows are added and never
// falls, so an id first kept in far_ids_ can count as dense later; the dense branch therefore
// erases it from the map as well, or a stale slot would remain there.
void RankIndex::set_slot_of(std::int64_t id, std::optional<Slot> slot) {
  // Room for the ids a store hands out, with slack; a stray huge id must not
  // cost gigabytes.
  const auto dense_limit = static_cast<std::int64_t>(4 * rows_.size() + (1 << 20));
  if (id >= 0 && id < dense_limit) {
    const auto at = static_cast<std::size_t>(id);
    if (at >= by_id_.size()) {
      if (!slot) {
        far_ids_.erase(id);
        return;
      }
      // Growing by at least half keeps steadily rising ids from causing a reallocation each time.
      by_id_.resize(std::max(at + 1, by_id_.size() + by_id_.size() / 2), 0);
    }
    by_id_[at] = slot ? *slot + 1 : 0;
    far_ids_.erase(id);
    return;
  }
  if (slot)
    far_ids_[id] = *slot;
  else
    far_ids_.erase(id);
}

std::optional<RankIndex::Slot> RankIndex::find_id(std::int64_t id) const {
  if (id >= 0 && static_cast<std::uint64_t>(id) < by_id_.size()) {
    const Slot s = by_id_[static_cast<std::size_t>(id)];
    // A 0 is not yet an answer: the array may have grown past an id that was put in far_ids_
    // earlier.
    if (s != 0) return s - 1;
  }
  if (far_ids_.empty()) return std::nullopt;
  const auto it = far_ids_.find(id);
  if (it == far_ids_.end()) return std::nullopt;
  return it->second;
}

// The old entry is erased and a new one made, rather than its slot overwritten, because the key is
// a view into the old holder's string. Kept, it would dangle once that row is renamed or removed.
void RankIndex::take_name(Slot slot) {
  const Ranked& row = rows_[slot];
  const auto [it, added] = by_name_.try_emplace(std::string_view(row.name), slot);
  // The other holder's row keeps its text, unreachable by name, until the
  // store tells what became of it.
  if (!added) by_name_.erase(it), by_name_.emplace(std::string_view(row.name), slot);
}

RankIndex::Slot RankIndex::add(Ranked account) {
  const auto slot = static_cast<Slot>(rows_.size());
  account.level = clamp_level(account.level);
  // The row goes in first, since the name map must view the string in its final place and not the
  // one in the argument.
  rows_.push_back(std::move(account));
  const Ranked& row = rows_.back();
  set_slot_of(row.id, slot);
  take_name(slot);
  all_.insert(Key{row.best, row.id});
  by_level_[row.level].insert(Key{row.best, row.id});
  return slot;
}

void RankIndex::add_all(std::vector<Ranked> accounts) {
  by_name_.reserve(rows_.size() + accounts.size());
  std::vector<Key> keys;
  keys.reserve(accounts.size());
  for (Ranked& a : accounts) {
    const auto slot = static_cast<Slot>(rows_.size());
    a.level = clamp_level(a.level);
    rows_.push_back(std::move(a));
    const Ranked& row = rows_.back();
    set_slot_of(row.id, slot);
    // Unlike take_name, this leaves a name with its present holder, hence the demand for distinct
    // new names.
    by_name_.emplace(std::string_view(row.name), slot);
    keys.push_back(Key{row.best, row.id});
  }
  // Inserting in tree order keeps each insertion's path in cache.
  std::sort(keys.begin(), keys.end(), Higher{});
  for (const Key& k : keys) {
    all_.insert(k);
    by_level_[rows_[*find_id(k.id)].level].insert(k);
  }
}

void RankIndex::remove(Slot slot) {
  if (!live(slot)) return;
  Ranked& row = rows_[slot];
  all_.erase(Key{row.best, row.id});
  by_level_[row.level].erase(Key{row.best, row.id});
  // The name may have moved to another account, whose entry must stay. The entry has to go before
  // the string is cleared, because its key views that string.
  if (const auto it = by_name_.find(row.name); it != by_name_.end() && it->second == slot)
    by_name_.erase(it);
  // From here live() is false for this slot, so removing it a second time does nothing.
  set_slot_of(row.id, std::nullopt);
  row.name.clear();
  row.name.shrink_to_fit();
}

std::optional<RankIndex::Slot> RankIndex::find(std::string_view name) const {
  const auto it = by_name_.find(name);
  if (it == by_name_.end()) return std::nullopt;
  return it->second;
}

std::size_t RankIndex::size_at_level(int level) const {
  if (level < kMinLevel || level > kMaxLevel) return 0;
  return by_level_[level].size();
}

void RankIndex::update(Slot slot, double best, int level, int platform) {
  Ranked& row = rows_[slot];
  level = clamp_level(level);
  row.platform = platform;
  // The platform is no part of a tree key, so a change of it alone ends here without touching the
  // trees.
  if (row.best == best && row.level == level) return;
  all_.erase(Key{row.best, row.id});
  by_level_[row.level].erase(Key{row.best, row.id});
  row.best = best;
  row.level = level;
  all_.insert(Key{best, row.id});
  by_level_[level].insert(Key{best, row.id});
}

void RankIndex::rename(Slot slot, std::string name) {
  Ranked& row = rows_[slot];
  if (row.name == name) return;
  if (const auto it = by_name_.find(row.name); it != by_name_.end() && it->second == slot)
    by_name_.erase(it);
  row.name = std::move(name);
  take_name(slot);
}

// With bests 90, 70, 70 and 50, rank(70) is 2 for both holders and rank(50) is 4. The value need
// not belong to an account: rank(60) is 4 too.
std::uint64_t RankIndex::rank(double best) const {
  // Keys before {best, lowest id} are exactly those with a higher best.
  return all_.order_of_key(Key{best, INT64_MIN}) + 1;
}

std::uint64_t RankIndex::rank_at_level(int level, double best) const {
  // The same answer an empty level gives.
  if (level < kMinLevel || level > kMaxLevel) return 1;
  return by_level_[level].order_of_key(Key{best, INT64_MIN}) + 1;
}

std::vector<RankIndex::Slot> RankIndex::first(const Tree& tree, std::size_t n) const {
  std::vector<Slot> out;
  out.reserve(std::min(n, tree.size()));
  // Walks the tree from its highest key, so an n beyond the size gives all accounts.
  for (auto it = tree.begin(); it != tree.end() && out.size() < n; ++it)
    out.push_back(*find_id(it->id));
  return out;
}

std::vector<RankIndex::Slot> RankIndex::top(std::size_t n) const {
  return first(all_, n);
}

std::vector<RankIndex::Slot> RankIndex::top_at_level(int level, std::size_t n) const {
  if (level < kMinLevel || level > kMaxLevel) return {};
  return first(by_level_[level], n);
}

}  // namespace oz::server
