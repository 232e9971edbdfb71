#pragma once
// The score server's texts: how replies read, which requests may carry a password, and
// what of a request may be logged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/eventlog.h"
#include "engine/platform.h"
#include "host/mainstage.h"
#include "host/online.h"

namespace oz::online {

// An account record, "best-level-records": a best that is not a number reads 0, a level
// that is not one reads 1 (then kept within 1 to 99).
struct AccountRecord {
  size_t fields = 0;  // how many "-" separated fields the reply held
  double score = 0;
  int level = 1;
  std::string records;  // the third field, as sent ("" when absent)
  // 0-1-0 (or 0-1- with nothing after): the server knows no progress.
  bool empty() const;
};
AccountRecord readAccountRecord(std::string_view reply);

// A table reply, "rows_rank", rows "name,score,level,platform" joined by "|".
struct TableReply {
  std::vector<host::HighscoreRow> rows;
  double rank = 0;
};
TableReply readTable(std::string_view reply);

// A number reply (services 3 and 7): blanks around ignored, an empty reply reads 0, any
// other text NaN.
double readNumberReply(std::string_view reply);

// Passwords travel only over HTTPS, or to this machine (tests and local play).
bool passwordMayTravel(std::string_view url);

// The event-log fields of a request: the service and its variables, the password left out.
LogFields requestFields(const QueryVars& vars);

// Why a character may not be in a name ("" when it may): the server's texts join fields
// with these, so a name holding one could not travel.
std::string nameRefusal(char32_t c);
// A name as the forms send it: blanks around it removed.
std::string trimName(std::string_view name);

}  // namespace oz::online
