// The accounts as the tables need them, in memory: name, best total, level,
// platform, ordered by best (highest first) once over all accounts and once
// per level, in order-statistic trees so that a rank costs O(log n).
// Not thread-safe: the owner locks.
#pragma once

#include <cstdint>
#include <deque>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace oz::server {

struct Ranked {
  std::int64_t id = 0;  // the account's row id in the store
  std::string name;
  double best = 0;
  int level = 1;
  int platform = 0;
};

class RankIndex {
 public:
  using Slot = std::uint32_t;

  RankIndex();

  // Adds an account; its name must not be in the index yet.
  Slot add(Ranked account);
  // Adds many at once (names new and distinct), several times faster than
  // one by one; they get consecutive slots in the given order.
  void add_all(std::vector<Ranked> accounts);
  std::optional<Slot> find(std::string_view name) const;
  const Ranked& at(Slot slot) const { return rows_[slot]; }
  std::size_t size() const { return rows_.size(); }
  std::size_t size_at_level(int level) const;

  void update(Slot slot, double best, int level, int platform);
  // The new name must not be in the index.
  void rename(Slot slot, std::string name);

  // 1 + the number of accounts with a strictly higher best.
  std::uint64_t rank(double best) const;
  // The same among the accounts at one level.
  std::uint64_t rank_at_level(int level, double best) const;

  // The n best, highest first; equal bests in the order the accounts were added.
  std::vector<Slot> top(std::size_t n) const;
  std::vector<Slot> top_at_level(int level, std::size_t n) const;

 private:
  struct Key {
    double best;
    Slot slot;
  };
  struct Higher {
    bool operator()(const Key& a, const Key& b) const {
      return a.best > b.best || (a.best == b.best && a.slot < b.slot);
    }
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, Higher, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  static std::vector<Slot> first(const Tree& tree, std::size_t n);

  // A deque keeps each name where it is, so the map can hold views of them.
  std::deque<Ranked> rows_;
  std::unordered_map<std::string_view, Slot> by_name_;
  Tree all_;
  std::vector<Tree> by_level_;  // index = level
};

}  // namespace oz::server
