/*
 * Turns the score server's text replies into records and rows, and holds the rules for what may be
 * sent. The readers share split and numberOr, so missing or unreadable numbers fall back to
 * defaults. The name rules belong with them: the characters nameRefusal rejects are the separators
 * the readers cut at.
 */
#include "online/protocol.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/format.h"

namespace oz::online {

namespace {

// Empty parts are kept and an empty text gives one empty part, so the first element exists even
// for an empty reply.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

double numberOr(std::string_view text, double fallback) {
  double v = host::readNumber(text);
  return std::isnan(v) ? fallback : v;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool AccountRecord::empty() const {
  return score == 0 && level == 1 && (records.empty() || records == "0");
}

AccountRecord readAccountRecord(std::string_view reply) {
  AccountRecord r;
  auto fields = split(reply, '-');
  r.fields = fields.size();
  r.score = numberOr(fields[0], 0);
  double level = fields.size() > 1 ? numberOr(fields[1], 1) : 1;
  // Clamping before the cast keeps huge values within int: "12.7" gives 12, "0" gives 1 and "150"
  // gives 99.
  r.level = static_cast<int>(std::clamp(std::floor(level), 1.0, 99.0));
  // The records hold no "-": whatever follows the second one is the third field.
  if (fields.size() > 2) {
    size_t at = reply.find('-');
    at = reply.find('-', at + 1);
    r.records = std::string(reply.substr(at + 1));
  }
  return r;
}

// For "ann,900,12,1|bob,500_7" the last "_" cuts off rank 7. Bob's row lacks two columns, so it
// gets level 1 and plateform 0.
TableReply readTable(std::string_view reply) {
  TableReply t;
  size_t cut = reply.rfind('_');
  std::string_view rows = cut == std::string_view::npos ? reply : reply.substr(0, cut);
  if (cut != std::string_view::npos) t.rank = numberOr(reply.substr(cut + 1), 0);
  for (std::string_view row : split(rows, '|')) {
    if (row.empty()) continue;
    auto f = split(row, ',');
    host::HighscoreRow r;
    r.pseudo = std::string(f[0]);
    r.score = f.size() > 1 ? numberOr(f[1], 0) : 0;
    double level = f.size() > 2 ? numberOr(f[2], 1) : 1;
    r.level = static_cast<int>(std::clamp(std::floor(level), 1.0, 99.0));
    r.plateform = f.size() > 3 && numberOr(f[3], 0) == 1 ? 1 : 0;
    t.rows.push_back(std::move(r));
  }
  return t;
}

// An empty reply counts as 0, but unreadable text can come back as NaN, which equals no number in
// a comparison.
double readNumberReply(std::string_view reply) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!reply.empty() && blank(reply.front())) reply.remove_prefix(1);
  while (!reply.empty() && blank(reply.back())) reply.remove_suffix(1);
  if (reply.empty()) return 0;
  return host::readNumber(reply);
}

bool passwordMayTravel(std::string_view url) {
  std::string u = lower(url);
  if (u.starts_with("https://")) return true;
  if (!u.starts_with("http://")) return false;
  std::string_view rest = std::string_view(u).substr(7);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string_view host;
  if (rest.starts_with('[')) {
    // An IPv6 host holds colons, so it ends at its bracket and not at the port's colon. Without a
    // closing bracket, npos + 1 wraps to 0 and the host is empty, hence refused.
    host = rest.substr(0, rest.find(']') + 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal parts.
  auto parts = split(host, '.');
  if (parts.size() != 4 || parts[0] != "127") return false;
  for (auto p : parts) {
    // At most three characters, all digits, also means that stoi below cannot throw.
    if (p.empty() || p.size() > 3) return false;
    if (!std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (std::stoi(std::string(p)) > 255) return false;
  }
  return true;
}

LogFields requestFields(const QueryVars& vars) {
  LogFields out;
  for (auto& [k, v] : vars) {
    // The password is left out so that it does not reach the log fields.
    if (k == "password") continue;
    if (k == "service") {
      out.push_back({k, numberOr(v, 0)});
      continue;
    }
    out.push_back({k, v});
  }
  return out;
}

// An empty result accepts the character. A comma let through would split a table row: "a,b" would
// be read as the name "a" with "b" as its score.
std::string nameRefusal(char32_t c) {
  switch (c) {
    case '-':
    case '_':
    case '|':
    case ',':
      return "No - _ | or , in a name";
    default:
      break;
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "No control characters in a name";
  return {};
}

std::string trimName(std::string_view name) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return std::string(name);
}

}  // namespace oz::online
