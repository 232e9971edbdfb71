#include "engine/eventlog.h"

#include <charconv>
#include <cmath>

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

}  // namespace

// ---- Values ----

LogValue::LogValue(const std::vector<std::string>& list) {
  ArrayBox box;
  box.items.reserve(list.size());
  for (const auto& s : list) box.items.emplace_back(s);
  v_ = std::move(box);
}

LogValue LogValue::array(Array items) {
  LogValue v;
  v.v_ = ArrayBox{std::move(items)};
  return v;
}

LogValue LogValue::object(Object fields) {
  LogValue v;
  v.v_ = ObjectBox{std::move(fields)};
  return v;
}

void LogValue::appendJson(std::string& out) const {
  struct Visitor {
    std::string& out;
    void operator()(std::nullptr_t) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(int64_t i) { out += std::to_string(i); }
    void operator()(uint64_t u) { out += std::to_string(u); }
    void operator()(double d) { EventLog::appendNumber(out, d); }
    void operator()(const std::string& s) { EventLog::appendString(out, s); }
    void operator()(const ArrayBox& a) {
      out += '[';
      for (size_t i = 0; i < a.items.size(); ++i) {
        if (i) out += ',';
        a.items[i].appendJson(out);
      }
      out += ']';
    }
    void operator()(const ObjectBox& o) {
      out += '{';
      for (size_t i = 0; i < o.fields.size(); ++i) {
        if (i) out += ',';
        EventLog::appendString(out, o.fields[i].first);
        out += ':';
        o.fields[i].second.appendJson(out);
      }
      out += '}';
    }
  };
  std::visit(Visitor{out}, v_);
}

// ---- JSON text ----

void EventLog::appendString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = utf8Length(s, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";  // a stray byte becomes U+FFFD so the line stays valid JSON
        ++i;
      } else {
        out.append(s, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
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
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back exactly
  out.append(buf, r.ptr);
}

std::string EventLog::line(int64_t tick, std::string_view ev, const LogFields& fields) {
  std::string s = "{\"tick\":";
  s += std::to_string(tick);
  s += ",\"ev\":";
  appendString(s, ev);
  for (const auto& [name, value] : fields) {
    s += ',';
    appendString(s, name);
    s += ':';
    value.appendJson(s);
  }
  s += '}';
  return s;
}

// ---- The file ----

EventLog::~EventLog() {
  close();
}

bool EventLog::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void EventLog::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void EventLog::write(int64_t tick, std::string_view ev, const LogFields& fields) {
  if (!file_) return;
  std::string s = line(tick, ev, fields);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), file_);
  std::fflush(file_);  // readers follow the file while the game runs, and crashes lose nothing
}

EventLog& eventLog() {
  static EventLog log;
  return log;
}

}  // namespace oz
