#pragma once
// The event log: JSON Lines, one object a line, "tick" first and "ev" second, then the
// fields in the order given. Tests and tools read it, so a line is written (and flushed)
// as soon as the event happens. Nothing is written until a file is opened.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oz {

// One field value: null, a truth value, a number, a text, a list or a nested object, in
// the order given (LogValue::object({...}), LogValue::array({...})).
using LogValue = nlohmann::ordered_json;
using LogFields = std::vector<std::pair<std::string, LogValue>>;

class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Starts a fresh log at `path` (an earlier file is closed). False if it cannot be
  // written; error() then says why.
  bool open(const std::string& path);
  // False if a line or the close itself failed since open().
  bool close();
  bool isOpen() const { return file_ != nullptr; }
  // A line could not be written (full disk...): nothing more is written until the next
  // open(); error() says what went wrong.
  bool failed() const { return errno_ != 0; }
  std::string error() const;

  // Writes one line; does nothing while no file is open.
  void write(int64_t tick, std::string_view ev, const LogFields& fields = {});
  // Also told of every event, file or not (the frame-time log marks screens with it).
  using Observer = std::function<void(int64_t tick, std::string_view ev, const LogFields&)>;
  void observe(Observer o) { observer_ = std::move(o); }

  // The line `write` produces, without its newline. A field named like an earlier one
  // (or "tick" or "ev") is left out: the first one stands.
  static std::string line(int64_t tick, std::string_view ev, const LogFields& fields = {});
  // JSON text forms, shared with anything else that writes JSON by hand.
  static void appendString(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double d);
  static void appendJson(std::string& out, const LogValue& v);

 private:
  std::FILE* file_ = nullptr;
  int errno_ = 0;
  Observer observer_;
};

// The process-wide log (a no-op until opened, e.g. by --events FILE).
EventLog& eventLog();

}  // namespace oz
