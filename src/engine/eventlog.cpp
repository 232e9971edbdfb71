#include "engine/eventlog.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace oz {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not one.
size_t utf8Length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// Every byte that starts no valid sequence becomes U+FFFD on its own, so the line stays
// valid JSON and a stray byte costs one replacement, wherever it stands.
std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8Length(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace

// ---- JSON text ----

void EventLog::appendString(std::string& out, std::string_view s) {
  std::string text =
      LogValue(validUtf8(s)).dump(-1, ' ', false, LogValue::error_handler_t::replace);
  // nlohmann leaves DEL as it is; the log has always escaped it with the other controls.
  for (char c : text) {
    if (c == '\x7f')
      out += "\\u007f";
    else
      out += c;
  }
}

void EventLog::appendNumber(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";  // JSON has no infinities
    return;
  }
  // Whole numbers print as integers: 500, not 500.0 or 5e+02.
  if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) {
    out += std::to_string(static_cast<int64_t>(d));
    return;
  }
  // The shortest text that reads back exactly (nlohmann's Grisu2 is sometimes a digit
  // longer, and the log's numbers have always been the shortest).
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
}

void EventLog::appendJson(std::string& out, const LogValue& v) {
  switch (v.type()) {
    case LogValue::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [name, value] : v.items()) {
        if (!first) out += ',';
        first = false;
        appendString(out, name);
        out += ':';
        appendJson(out, value);
      }
      out += '}';
      break;
    }
    case LogValue::value_t::array: {
      out += '[';
      for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        appendJson(out, v[i]);
      }
      out += ']';
      break;
    }
    case LogValue::value_t::number_float:
      appendNumber(out, v.get<double>());
      break;
    case LogValue::value_t::string:
      appendString(out, v.get_ref<const std::string&>());
      break;
    case LogValue::value_t::discarded:
      out += "null";
      break;
    default:  // null, booleans and integers: nlohmann's text is the log's
      out += v.dump();
  }
}

std::string EventLog::line(int64_t tick, std::string_view ev, const LogFields& fields) {
  LogValue obj = LogValue::object();
  obj["tick"] = tick;
  obj["ev"] = ev;
  for (const auto& [name, value] : fields)
    if (!obj.contains(name)) obj[name] = value;
  std::string s;
  appendJson(s, obj);
  return s;
}

// ---- The file ----

EventLog::~EventLog() {
  close();
}

bool EventLog::open(const std::string& path) {
  close();
  errno_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) errno_ = errno ? errno : EIO;
  return file_ != nullptr;
}

bool EventLog::close() {
  if (!file_) return !failed();
  if (std::fclose(file_) != 0 && !errno_) errno_ = errno ? errno : EIO;
  file_ = nullptr;
  return !failed();
}

std::string EventLog::error() const {
  return errno_ ? std::strerror(errno_) : "";
}

void EventLog::write(int64_t tick, std::string_view ev, const LogFields& fields) {
  if (observer_) observer_(tick, ev, fields);
  if (!file_ || failed()) return;
  std::string s = line(tick, ev, fields);
  s += '\n';
  // Flushed at once: readers follow the file while the game runs, and crashes lose
  // nothing. After a failure the log stops rather than go on with a hole in it.
  if (std::fwrite(s.data(), 1, s.size(), file_) != s.size() || std::fflush(file_) != 0)
    errno_ = errno ? errno : EIO;
}

EventLog& eventLog() {
  static EventLog log;
  return log;
}

}  // namespace oz
