#pragma once
// The event log: JSON Lines, one object a line, "tick" first and "ev" second, then the
// fields in the order given. Tests and tools read it, so a line is written (and flushed)
// as soon as the event happens. Nothing is written until a file is opened.
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace oz {

// One field value: null, a truth value, a number, a text, a list or a nested object.
class LogValue {
 public:
  using Array = std::vector<LogValue>;
  using Object = std::vector<std::pair<std::string, LogValue>>;

  LogValue() = default;
  LogValue(std::nullptr_t) {}
  LogValue(bool b) : v_(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) LogValue(T i) {
    if constexpr (std::is_signed_v<T>)
      v_ = static_cast<int64_t>(i);
    else
      v_ = static_cast<uint64_t>(i);
  }
  LogValue(double d) : v_(d) {}
  LogValue(float f) : v_(static_cast<double>(f)) {}
  LogValue(const char* s) : v_(std::string(s ? s : "")) {}
  LogValue(std::string s) : v_(std::move(s)) {}
  LogValue(std::string_view s) : v_(std::string(s)) {}
  LogValue(const std::vector<std::string>& list);

  static LogValue array(Array items);
  static LogValue object(Object fields);

  // Appends the JSON text of the value.
  void appendJson(std::string& out) const;

 private:
  struct ArrayBox {
    Array items;
  };
  struct ObjectBox {
    Object fields;
  };
  std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string, ArrayBox, ObjectBox>
      v_{nullptr};
};

using LogFields = std::vector<std::pair<std::string, LogValue>>;

class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Starts a fresh log at `path` (an earlier file is closed). False if it cannot be written.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // Writes one line; does nothing while no file is open.
  void write(int64_t tick, std::string_view ev, const LogFields& fields = {});

  // The line `write` produces, without its newline.
  static std::string line(int64_t tick, std::string_view ev, const LogFields& fields = {});
  // JSON text forms, shared with anything else that writes JSON by hand.
  static void appendString(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double d);

 private:
  std::FILE* file_ = nullptr;
};

// The process-wide log (a no-op until opened, e.g. by --events FILE).
EventLog& eventLog();

}  // namespace oz
