/*
 * Turns the wire text of per-game results into checked entries and back, and merges such entries
 * into an account's array. Parsing leaves at most one entry per game, the one with the higher
 * best, and merging only ever raises a stored best. The functions share no state.
 */
#include "server/records.h"

#include "server/text.h"

namespace oz::server {
namespace {

// Splits at sep; an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    out.push_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

}  // namespace

std::optional<std::vector<SentRecord>> parse_records(std::string_view text) {
  std::vector<SentRecord> out;
  // split() would give one empty piece here, which fails the three-field test below, so the text
  // without records is answered first.
  if (text.empty()) return out;
  std::array<int, kGameCount + 1> slot{};  // game -> index in out + 1
  for (std::string_view piece : split(text, '|')) {
    const auto fields = split(piece, ',');
    if (fields.size() != 3) return std::nullopt;
    const auto game = parse_int(fields[0], 1, kGameCount);
    const auto level = parse_int(fields[1], kMinLevel, kMaxLevel);
    const auto best = parse_score(fields[2]);
    if (!game || !level || !best) return std::nullopt;
    const SentRecord rec{static_cast<int>(*game), {static_cast<int>(*level), *best}};
    // 0 means the game has not been seen yet. For "3,1,5|3,2,9" the first piece sets slot[3] to 1,
    // and the second replaces out[0] because 9 is above 5.
    int& at = slot[rec.game];
    if (at == 0) {
      out.push_back(rec);
      at = static_cast<int>(out.size());
    } else if (rec.record.best > out[at - 1].record.best) {
      out[at - 1] = rec;
    }
  }
  return out;
}

std::string encode_records(const GameRecords& records) {
  std::string out;
  out.reserve(records.size() * 12);
  for (int i = 0; i < kGameCount; ++i) {
    if (i > 0) out += '|';
    out += std::to_string(i + 1);
    out += ',';
    out += std::to_string(records[i].level);
    out += ',';
    out += format_score(records[i].best);
  }
  return out;
}

std::vector<int> merge_records(GameRecords& stored, const std::vector<SentRecord>& sent) {
  std::vector<int> changed;
  for (const SentRecord& s : sent) {
    GameRecord& mine = stored[s.game - 1];
    if (s.record.best > mine.best) {
      mine = s.record;
      changed.push_back(s.game);
    }
  }
  return changed;
}

}  // namespace oz::server
