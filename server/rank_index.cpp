#include "server/rank_index.h"

#include <algorithm>

#include "server/text.h"

namespace oz::server {
namespace {

int clamp_level(int level) {
  return std::clamp(level, kMinLevel, kMaxLevel);
}

}  // namespace

RankIndex::RankIndex() : by_level_(kMaxLevel + 1) {}

RankIndex::Slot RankIndex::add(Ranked account) {
  const auto slot = static_cast<Slot>(rows_.size());
  account.level = clamp_level(account.level);
  rows_.push_back(std::move(account));
  const Ranked& row = rows_.back();
  by_name_.emplace(std::string_view(row.name), slot);
  all_.insert(Key{row.best, slot});
  by_level_[row.level].insert(Key{row.best, slot});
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
    by_name_.emplace(std::string_view(rows_.back().name), slot);
    keys.push_back(Key{rows_.back().best, slot});
  }
  // Inserting in tree order keeps each insertion's path in cache.
  std::sort(keys.begin(), keys.end(), Higher{});
  for (const Key& k : keys) {
    all_.insert(k);
    by_level_[rows_[k.slot].level].insert(k);
  }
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
  if (row.best == best && row.level == level) return;
  all_.erase(Key{row.best, slot});
  by_level_[row.level].erase(Key{row.best, slot});
  row.best = best;
  row.level = level;
  all_.insert(Key{best, slot});
  by_level_[level].insert(Key{best, slot});
}

void RankIndex::rename(Slot slot, std::string name) {
  Ranked& row = rows_[slot];
  by_name_.erase(std::string_view(row.name));
  row.name = std::move(name);
  by_name_.emplace(std::string_view(row.name), slot);
}

std::uint64_t RankIndex::rank(double best) const {
  // Keys before {best, 0} are exactly those with a higher best.
  return all_.order_of_key(Key{best, 0}) + 1;
}

std::uint64_t RankIndex::rank_at_level(int level, double best) const {
  if (level < kMinLevel || level > kMaxLevel) return 1;
  return by_level_[level].order_of_key(Key{best, 0}) + 1;
}

std::vector<RankIndex::Slot> RankIndex::first(const Tree& tree, std::size_t n) {
  std::vector<Slot> out;
  out.reserve(std::min(n, tree.size()));
  for (auto it = tree.begin(); it != tree.end() && out.size() < n; ++it) out.push_back(it->slot);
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
