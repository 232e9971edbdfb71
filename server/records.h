// The per-micro-game records: for each of the 50 micro-games, the level at
// which its best result was made and that best. On the wire they travel as
// "n,level,best" joined by "|" (n from 1 to 50).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oz::server {

inline constexpr int kGameCount = 50;

struct GameRecord {
  int level = 1;
  double best = 0;
  bool operator==(const GameRecord&) const = default;
};

// Index 0 is micro-game 1.
using GameRecords = std::array<GameRecord, kGameCount>;

struct SentRecord {
  int game = 0;  // 1 to 50
  GameRecord record;
};

// Strict reading of a records text as the game writes it. An empty text is
// no records. A micro-game named twice keeps its higher best. nullopt when
// any piece is malformed or out of range.
std::optional<std::vector<SentRecord>> parse_records(std::string_view text);

// All 50 records in order, micro-games without a result as "n,1,0".
std::string encode_records(const GameRecords& records);

// Keeps, per micro-game, the higher best with the level it was made at; an
// equal best keeps the stored level. Returns the micro-games that changed.
std::vector<int> merge_records(GameRecords& stored, const std::vector<SentRecord>& sent);

}  // namespace oz::server
