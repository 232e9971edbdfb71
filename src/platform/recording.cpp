#include "platform/recording.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace oz::platform {

namespace {

struct Kind {
  const char* name;
  InputEvent::Kind kind;
};
constexpr Kind kKinds[] = {
    {"down", InputEvent::Down},
    {"up", InputEvent::Up},
    {"move", InputEvent::Move},
    {"leave", InputEvent::Leave},
    {"key", InputEvent::Key},
    {"text", InputEvent::Text},
    {"focus-lost", InputEvent::FocusLost},
    {"focus-gained", InputEvent::FocusGained},
};

const char* kindName(InputEvent::Kind k) {
  for (const auto& e : kKinds)
    if (e.kind == k) return e.name;
  return "?";
}

bool hasPosition(InputEvent::Kind k) {
  return k == InputEvent::Down || k == InputEvent::Up || k == InputEvent::Move;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits off the next blank-separated word of `rest`.
std::string_view nextWord(std::string_view& rest) {
  size_t b = 0;
  while (b < rest.size() && isBlank(rest[b])) ++b;
  size_t e = b;
  while (e < rest.size() && !isBlank(rest[e])) ++e;
  std::string_view w = rest.substr(b, e - b);
  rest.remove_prefix(e);
  return w;
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "# seed N" and "# ticks N"; anything else after "#" is a plain comment.
void readMeta(std::string_view line, Recording& rec) {
  line.remove_prefix(1);
  std::string_view key = nextWord(line);
  std::string_view value = nextWord(line);
  if (!nextWord(line).empty()) return;
  if (key == "seed") {
    uint64_t n;
    if (parseNumber(value, n)) rec.seed = n;
  } else if (key == "ticks") {
    int64_t n;
    if (parseNumber(value, n) && n >= 0) rec.ticks = n;
  }
}

std::string quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '\'';
  q += s;
  q += '\'';
  return q;
}

}  // namespace

double quantise(double v) {
  double q = std::round(v * 100) / 100;
  return q == 0 ? 0 : q;  // no "-0"
}

std::string formatCoord(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, quantise(v), std::chars_format::fixed, 2);
  std::string s(buf, r.ptr);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

bool normalise(InputEvent& e) {
  if (hasPosition(e.kind)) {
    e.x = quantise(e.x);
    e.y = quantise(e.y);
    e.text.clear();
    return true;
  }
  if (e.kind == InputEvent::Key || e.kind == InputEvent::Text) {
    std::string clean;
    for (unsigned char c : e.text) {
      if (c < 0x20 || c == 0x7F) continue;
      if (e.kind == InputEvent::Key && c == ' ') continue;
      clean += static_cast<char>(c);
    }
    e.text = std::move(clean);
    e.x = e.y = 0;
    return !e.text.empty();
  }
  e.x = e.y = 0;
  e.text.clear();
  return true;
}

std::string formatInput(int64_t tick, const InputEvent& e) {
  std::string s = std::to_string(tick);
  s += ' ';
  s += kindName(e.kind);
  if (hasPosition(e.kind)) {
    s += ' ' + formatCoord(e.x) + ' ' + formatCoord(e.y);
  } else if (e.kind == InputEvent::Key || e.kind == InputEvent::Text) {
    s += ' ' + e.text;
  }
  return s;
}

RecordingParse parseRecording(std::string_view text) {
  RecordingParse res;
  Recording& rec = res.recording;
  int lineNo = 0;
  auto fail = [&](std::string msg) {
    res.errorLine = lineNo;
    res.error = std::move(msg);
    res.recording = {};
    return res;
  };

  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view rest = line;
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) continue;
    if (rest.front() == '#') {
      readMeta(rest, rec);
      continue;
    }

    std::string_view tickWord = nextWord(rest);
    TimedInput in;
    if (!parseNumber(tickWord, in.tick) || in.tick < 0)
      return fail(quoted(tickWord) + " is not a tick (a whole number of 0 or more)");
    std::string_view kindWord = nextWord(rest);
    if (kindWord.empty()) return fail("an event name is missing after the tick");
    const Kind* kind = nullptr;
    for (const auto& k : kKinds)
      if (kindWord == k.name) kind = &k;
    if (!kind) return fail("unknown event " + quoted(kindWord));
    in.event.kind = kind->kind;

    if (hasPosition(in.event.kind)) {
      std::string_view xw = nextWord(rest), yw = nextWord(rest);
      if (yw.empty()) return fail(std::string(kind->name) + " needs X and Y");
      if (!parseNumber(xw, in.event.x) || !std::isfinite(in.event.x))
        return fail(quoted(xw) + " is not a number");
      if (!parseNumber(yw, in.event.y) || !std::isfinite(in.event.y))
        return fail(quoted(yw) + " is not a number");
    } else if (in.event.kind == InputEvent::Key) {
      std::string_view name = nextWord(rest);
      if (name.empty()) return fail("key needs a key name");
      in.event.text = name;
    } else if (in.event.kind == InputEvent::Text) {
      // The text is everything after the one blank that follows "text".
      if (rest.size() < 2) return fail("text needs the typed text");
      in.event.text = rest.substr(1);
      rest = {};
    }
    if (std::string_view extra = nextWord(rest); !extra.empty())
      return fail("unexpected " + quoted(extra) + " after the event");

    if (!rec.events.empty() && in.tick < rec.events.back().tick)
      return fail("tick " + std::to_string(in.tick) + " is before tick " +
                  std::to_string(rec.events.back().tick) +
                  " of an earlier line (events must be in tick order)");
    if (!normalise(in.event)) return fail("text needs the typed text");
    rec.events.push_back(std::move(in));
  }
  return res;
}

bool loadRecording(const std::string& path, Recording& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  RecordingParse p = parseRecording(ss.str());
  if (!p.ok()) {
    error = path + ":" + std::to_string(p.errorLine) + ": " + p.error;
    return false;
  }
  out = std::move(p.recording);
  return true;
}

// ---- Recorder ----

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::open(const std::string& path, uint64_t seed) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  std::fprintf(file_, "# ozzel-fiesta %s input recording\n# seed %llu\n", OZ_VERSION,
               static_cast<unsigned long long>(seed));
  std::fflush(file_);
  return true;
}

void InputRecorder::write(int64_t tick, const InputEvent& e) {
  if (!file_) return;
  std::string s = formatInput(tick, e);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), file_);
  std::fflush(file_);  // a crash keeps everything up to it
}

void InputRecorder::close(int64_t ticks) {
  if (!file_) return;
  std::fprintf(file_, "# ticks %lld\n", static_cast<long long>(ticks));
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace oz::platform
