// The accounts as the tables need them, in memory: name, best total, level,
// platform, ordered by best (highest first, the older account first among
// equals) once over all accounts and once per level, in order-statistic
// trees so that a rank costs O(log n). Not thread-safe: the owner locks.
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
  std::int64_t id = 0;  // the account's id in the store: lower is older
  std::string name;
  double best = 0;
  int level = 1;
  int platform = 0;
  std::int64_t revision = 0;  // the store's revision of these fields
};

class RankIndex {
 public:
  using Slot = std::uint32_t;

  RankIndex();

  // Adds an account whose id is not in the index. A name another account
  // holds here moves to the new one (the store says it is the new one's).
  Slot add(Ranked account);
  // Adds many at once (ids and names new and distinct), several times
  // faster than one by one; they get consecutive slots in the given order.
  void add_all(std::vector<Ranked> accounts);
  // Takes an account out; its slot is not used again.
  void remove(Slot slot);

  std::optional<Slot> find(std::string_view name) const;
  std::optional<Slot> find_id(std::int64_t id) const;
  const Ranked& at(Slot slot) const { return rows_[slot]; }
  bool live(Slot slot) const { return slot < rows_.size() && find_id(rows_[slot].id) == slot; }
  // Accounts in the index; slots() counts removed ones too.
  std::size_t size() const { return all_.size(); }
  std::size_t slots() const { return rows_.size(); }
  std::size_t size_at_level(int level) const;

  void update(Slot slot, double best, int level, int platform);
  void set_revision(Slot slot, std::int64_t revision) { rows_[slot].revision = revision; }
  // A name another account holds here moves to this one.
  void rename(Slot slot, std::string name);

  // 1 + the number of accounts with a strictly higher best.
  std::uint64_t rank(double best) const;
  // The same among the accounts at one level.
  std::uint64_t rank_at_level(int level, double best) const;

  // The n best, highest first; equal bests the older account first.
  std::vector<Slot> top(std::size_t n) const;
  std::vector<Slot> top_at_level(int level, std::size_t n) const;

 private:
  struct Key {
    double best;
    std::int64_t id;
  };
  struct Higher {
    bool operator()(const Key& a, const Key& b) const {
      return a.best > b.best || (a.best == b.best && a.id < b.id);
    }
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, Higher, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  std::vector<Slot> first(const Tree& tree, std::size_t n) const;
  void set_slot_of(std::int64_t id, std::optional<Slot> slot);
  void take_name(Slot slot);

  // A deque keeps each name where it is, so the map can hold views of them.
  std::deque<Ranked> rows_;
  std::unordered_map<std::string_view, Slot> by_name_;
  // Ids are dense in practice: slot + 1 by id, 0 for none; ids far beyond
  // the count go to the map instead.
  std::vector<Slot> by_id_;
  std::unordered_map<std::int64_t, Slot> far_ids_;
  Tree all_;
  std::vector<Tree> by_level_;  // index = level
};

}  // namespace oz::server
