/*
 * Turns input events into lines of text and back, for recording a session and replaying it. On the
 * way out, InputRecorder normalises an event, formats it and flushes it. On the way in,
 * RecordingParser::feed() checks one line at a time against the state it keeps from earlier lines:
 * line number, last tick and events at that tick. parseRecording() drives the parser over a
 * string, and RecordingReader over a file, which it reads through once in open() and again through
 * next(). Both directions share the kKinds table, normalise() and the same limits.
 */
#include "platform/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/files.h"

namespace oz::platform {

namespace {

struct Kind {
  const char* name;
  InputEvent::Kind kind;
};
// Read both ways: kindName() goes from kind to name for writing, feed() from name to kind for
// reading. A kind without a row would be written as "?", which feed() refuses as an unknown event.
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
  // At the end of the line this gives an empty word, which callers take as "missing". Otherwise
  // `rest` keeps the blank that ended the word: from "7 text  hi" two calls leave "  hi", and
  // feed() relies on that to keep leading spaces of typed text.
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

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A word of the file as messages show it: control bytes spelled out, so that a hostile
// file cannot drive the terminal, and long words cut.
std::string quoted(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  constexpr size_t kShown = 40;
  std::string q = "'";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, count as a control byte
    // below and index `hex` out of range. An escape byte 0x1B comes out as "\x1b".
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      q += "\\x";
      q += hex[c >> 4];
      q += hex[c & 0xF];
    } else {
      q += static_cast<char>(c);
    }
  }
  if (s.size() > kShown) q += "...";
  q += '\'';
  return q;
}

// The longest prefix of `s` of at most `n` bytes that does not cut a UTF-8 sequence.
size_t utf8Cut(const std::string& s, size_t n) {
  if (s.size() <= n) return s.size();
  // s[cut] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut falls
  // inside a character and moves back to its lead byte, at most three steps as a sequence has at
  // most four bytes. With "é" at bytes 1023 and 1024 and n = 1024, the cut goes to 1023 and the
  // whole "é" is dropped.
  size_t cut = n;
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80;
       ++back)
    --cut;
  return cut;
}

double clampCoord(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kMaxCoord, kMaxCoord);
}

const std::string kTicksLimit = std::to_string(kMaxRecordedTicks);

}  // namespace

double quantise(double v) {
  // 1.239 becomes 123.9, then 124, then 1.24. -0.004 rounds to minus zero, which equals 0 and so
  // is replaced by a plain 0.
  double q = std::round(v * 100) / 100;
  return q == 0 ? 0 : q;  // no "-0"
}

std::string formatCoord(double v) {
  // Held within kMaxCoord, the text needs at most 10 characters.
  char buf[32];
  auto r =
      std::to_chars(buf, buf + sizeof buf, quantise(clampCoord(v)), std::chars_format::fixed, 2);
  std::string s(buf, r.ptr);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

bool normalise(InputEvent& e) {
  if (hasPosition(e.kind)) {
    e.x = quantise(clampCoord(e.x));
    e.y = quantise(clampCoord(e.y));
    e.text.clear();
    return true;
  }
  if (e.kind == InputEvent::Key || e.kind == InputEvent::Text) {
    std::string clean;
    for (unsigned char c : e.text) {
      if (c < 0x20 || c == 0x7F) continue;
      // feed() reads a key name as one word, so a blank inside it would make the rest of the name
      // an unexpected extra.
      if (e.kind == InputEvent::Key && c == ' ') continue;
      clean += static_cast<char>(c);
    }
    clean.resize(utf8Cut(clean, kMaxTextBytes));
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

// ---- Parser ----

RecordingParser::Result RecordingParser::fail(std::string msg) {
  error_ = std::move(msg);
  return Error;
}

// "# seed N" and "# ticks N"; anything else after "#" is a plain comment, but a number
// that cannot be a seed or a length is an error, not a comment.
RecordingParser::Result RecordingParser::readMeta(std::string_view line) {
  line.remove_prefix(1);
  std::string_view key = nextWord(line);
  std::string_view value = nextWord(line);
  // A value that is not all digits, or a further word, makes this a plain comment: "# seed -1" and
  // "# ticks 5 or so" are both skipped. When a seed or length is repeated, the last one stands.
  if (!nextWord(line).empty() || !allDigits(value)) return Nothing;
  if (key == "seed") {
    uint64_t n;
    if (!parseNumber(value, n))
      return fail("# seed " + quoted(value) +
                  " is not a seed (a whole number from 0 to 18446744073709551615)");
    seed_ = n;
  } else if (key == "ticks") {
    int64_t n;
    if (!parseNumber(value, n) || n > kMaxRecordedTicks)
      return fail("# ticks " + quoted(value) + " is past one day of play (at most " + kTicksLimit +
                  " ticks)");
    ticks_ = n;
  }
  return Nothing;
}

// Handles one line in stages: trim, skip blanks and comments, then tick, event name, its
// arguments, nothing after them, and last the checks against earlier lines. A stage that fails
// returns at once, and `out`, lastTick_ and events_ change only once the event is accepted.
RecordingParser::Result RecordingParser::feed(std::string_view line, TimedInput& out) {
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineBytes)
    return fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");

  std::string_view rest = line;
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return Nothing;
  if (rest.front() == '#') return readMeta(rest);

  std::string_view tickWord = nextWord(rest);
  TimedInput in;
  // from_chars reads a minus sign, so "-3" parses and is refused by the second test; a run of
  // digits too long for int64_t fails the first and gets the message about the limit.
  if (!parseNumber(tickWord, in.tick) || in.tick < 0) {
    if (allDigits(tickWord))  // too large for any number
      return fail("tick " + quoted(tickWord) + " is past one day of play (ticks go up to " +
                  std::to_string(kMaxRecordedTicks - 1) + ")");
    return fail(quoted(tickWord) + " is not a tick (a whole number of 0 or more)");
  }
  if (in.tick >= kMaxRecordedTicks)
    return fail("tick " + std::to_string(in.tick) + " is past one day of play (ticks go up to " +
                std::to_string(kMaxRecordedTicks - 1) + ")");
  std::string_view kindWord = nextWord(rest);
  if (kindWord.empty()) return fail("an event name is missing after the tick");
  const Kind* kind = nullptr;
  for (const auto& k : kKinds)
    if (kindWord == k.name) kind = &k;
  if (!kind) return fail("unknown event " + quoted(kindWord));
  in.event.kind = kind->kind;

  if (hasPosition(in.event.kind)) {
    std::string_view words[2] = {nextWord(rest), nextWord(rest)};
    if (words[1].empty()) return fail(std::string(kind->name) + " needs X and Y");
    double* coords[2] = {&in.event.x, &in.event.y};
    for (int i = 0; i < 2; ++i) {
      // "inf" and "nan" are numbers to from_chars, hence the test for finite values; a NaN would
      // also slip past the range test below, as it compares false with kMaxCoord.
      if (!parseNumber(words[i], *coords[i]) || !std::isfinite(*coords[i]))
        return fail(quoted(words[i]) + " is not a number");
      if (std::fabs(*coords[i]) > kMaxCoord)
        return fail(quoted(words[i]) + " is off the stage by far (coordinates go from -" +
                    formatCoord(kMaxCoord) + " to " + formatCoord(kMaxCoord) + ")");
    }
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

  if (lastTick_ && in.tick < *lastTick_)
    return fail("tick " + std::to_string(in.tick) + " is before tick " +
                std::to_string(*lastTick_) + " of an earlier line (events must be in tick order)");
  eventsThisTick_ = lastTick_ && in.tick == *lastTick_ ? eventsThisTick_ + 1 : 1;
  if (eventsThisTick_ > kMaxEventsPerTick)
    return fail("more than " + std::to_string(kMaxEventsPerTick) + " events at tick " +
                std::to_string(in.tick));
  if (!normalise(in.event))
    return fail(in.event.kind == InputEvent::Key ? "key needs a key name"
                                                 : "text needs the typed text");
  lastTick_ = in.tick;
  ++events_;
  out = std::move(in);
  return Event;
}

RecordingParse parseRecording(std::string_view text) {
  RecordingParse res;
  RecordingParser parser;
  TimedInput in;
  while (!text.empty()) {
    // Without a newline, substr() takes all that is left and the loop ends. A newline at the very
    // end starts no further line: "a\nb\n" is two lines.
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    switch (parser.feed(line, in)) {
      case RecordingParser::Event:
        res.recording.events.push_back(std::move(in));
        break;
      case RecordingParser::Nothing:
        break;
      case RecordingParser::Error:
        res.errorLine = parser.line();
        res.error = parser.error();
        res.recording = {};
        return res;
    }
  }
  res.recording.seed = parser.seed();
  res.recording.ticks = parser.ticks();
  return res;
}

// ---- Reader ----

RecordingReader::RecordingReader(size_t bufferBytes) : buf_(std::max<size_t>(bufferBytes, 1)) {}

RecordingReader::~RecordingReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordingReader::failRead(const std::string& why) {
  if (error_.empty()) error_ = path_ + ": " + why;
  return false;
}

bool RecordingReader::failLine(const std::string& why) {
  if (error_.empty()) error_ = path_ + ":" + std::to_string(parser_.line()) + ": " + why;
  return false;
}

// The view points into buf_ or longLine_ and holds only until the next call, which may refill the
// one and clears the other. A line found whole in the buffer is not copied. One that crosses a
// refill is gathered in longLine_: with a 4-byte buffer, "abcdef\n" comes as "abcd", then "ef".
bool RecordingReader::readLine(std::string_view& line) {
  bool straddles = false;
  longLine_.clear();
  // Past this, the parser refuses the line whatever its end: no need to keep more.
  auto keep = [&](const char* p, size_t n) {
    // The 2 extra bytes make sure a cut line still fails: of 4098 kept bytes feed() may strip a
    // "\r", and the 4097 left are over the limit of 4096.
    size_t room = kMaxLineBytes + 2 - std::min(longLine_.size(), kMaxLineBytes + 2);
    longLine_.append(p, std::min(n, room));
  };
  for (;;) {
    if (begin_ < end_) {
      const char* start = buf_.data() + begin_;
      size_t avail = end_ - begin_;
      if (const void* nl = std::memchr(start, '\n', avail)) {
        size_t n = static_cast<size_t>(static_cast<const char*>(nl) - start);
        begin_ += n + 1;
        if (!straddles) {
          line = std::string_view(start, n);
          return true;
        }
        keep(start, n);
        line = longLine_;
        return true;
      }
      keep(start, avail);
      straddles = true;
      begin_ = end_;
    }
    // A last line without a newline has been gathered by now and is given out once; the next call
    // finds nothing and returns false.
    if (eof_) {
      if (!straddles) return false;
      line = longLine_;
      return true;
    }
    // The buffer is used up here, so it can be overwritten. The constructor makes it at least one
    // byte, as a read into zero bytes would return 0 and pass for the end of the file.
    ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failRead(std::string("cannot be read: ") + std::strerror(errno));
    begin_ = 0;
    end_ = static_cast<size_t>(n);
    eof_ = n == 0;
  }
}

bool RecordingReader::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0)
    return failRead(std::string("cannot be read again: ") + std::strerror(errno));
  begin_ = end_ = 0;
  eof_ = false;
  // A fresh parser, since the old one remembers the last tick and the event count: early events
  // would seem out of order and the total would double.
  parser_ = RecordingParser();
  return true;
}

bool RecordingReader::open(const std::string& path) {
  path_ = path;
  error_.clear();
  if (fd_ >= 0) ::close(fd_);
  std::string why;
  fd_ = openRegularFile(path, why);
  if (fd_ < 0) return failRead("cannot be read: " + why);
  begin_ = end_ = 0;
  eof_ = false;
  parser_ = RecordingParser();
  // The whole file is checked first, so a bad line stops the replay before it starts,
  // and the seed and length are known wherever their lines stand.
  TimedInput in;
  std::string_view line;
  while (readLine(line)) {
    if (parser_.feed(line, in) == RecordingParser::Error) return failLine(parser_.error());
  }
  // readLine() returns false both at the end and on a failed read; only error_ tells them apart.
  if (!error_.empty()) return false;
  seed_ = parser_.seed();
  ticks_ = parser_.ticks();
  lastTick_ = parser_.lastTick();
  expectedEvents_ = parser_.events();
  return rewind();
}

bool RecordingReader::next(TimedInput& out) {
  if (fd_ < 0 || !error_.empty()) return false;
  std::string_view line;
  while (readLine(line)) {
    switch (parser_.feed(line, out)) {
      case RecordingParser::Event:
        return true;
      case RecordingParser::Nothing:
        break;
      case RecordingParser::Error:
        return failLine(parser_.error() + " (the file changed during the replay)");
    }
  }
  if (error_.empty() && parser_.events() != expectedEvents_)
    failRead("the file changed during the replay");
  return false;
}

bool loadRecording(const std::string& path, Recording& out, std::string& error) {
  RecordingReader reader;
  if (!reader.open(path)) {
    error = reader.error();
    return false;
  }
  Recording rec;
  rec.seed = reader.seed();
  rec.ticks = reader.ticks();
  for (TimedInput in; reader.next(in);) rec.events.push_back(std::move(in));
  if (!reader.error().empty()) {
    error = reader.error();
    return false;
  }
  out = std::move(rec);
  return true;
}

// ---- Recorder ----

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::open(const std::string& path, uint64_t seed) {
  if (file_) std::fclose(file_);
  errno_ = 0;
  stopped_ = false;
  lastTick_ = 0;
  eventsThisTick_ = 0;
  // Only the player reads what they played.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  file_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !file_) ::close(fd);
  if (!file_) {
    // errno_ doubles as the failed flag, so it must not be 0 after a failure.
    errno_ = errno ? errno : EIO;
    return false;
  }
  put("# ozzel-fiesta " OZ_VERSION " input recording\n# seed " + std::to_string(seed) + "\n");
  return true;
}

std::string InputRecorder::error() const {
  return errno_ ? std::strerror(errno_) : "";
}

void InputRecorder::put(const std::string& s) {
  if (!file_ || failed()) return;
  // Flushed at once: a crash keeps everything up to it. After a failure the recording
  // stops rather than go on with a hole in it.
  if (std::fwrite(s.data(), 1, s.size(), file_) != s.size() || std::fflush(file_) != 0)
    errno_ = errno ? errno : EIO;
}

void InputRecorder::write(int64_t tick, const InputEvent& e) {
  if (!file_) return;
  if (tick >= kMaxRecordedTicks) {
    stopped_ = true;
    return;
  }
  // Only what a replay reads back, whoever calls: the normalised event, in tick order,
  // within the events a tick may hold (the session never posts more).
  InputEvent n = e;
  if (!normalise(n) || tick < lastTick_) return;
  // Counts as feed() does. Events beyond the limit are dropped, as feed() would refuse the file
  // for them. lastTick_ starts at 0, so negative ticks are dropped just above.
  eventsThisTick_ = tick == lastTick_ ? eventsThisTick_ + 1 : 1;
  lastTick_ = tick;
  if (eventsThisTick_ > kMaxEventsPerTick) return;
  put(formatInput(tick, n) + "\n");
}

bool InputRecorder::close(int64_t ticks) {
  if (!file_) return !failed();
  if (ticks > kMaxRecordedTicks) {
    stopped_ = true;
    // readMeta() refuses a longer length, which would spoil the whole recording.
    ticks = kMaxRecordedTicks;
  }
  put("# ticks " + std::to_string(ticks) + "\n");
  if (std::fclose(file_) != 0 && !errno_) errno_ = errno ? errno : EIO;
  // The stream is gone even when fclose() fails; clearing the pointer keeps the destructor from
  // closing it again.
  file_ = nullptr;
  return !failed();
}

}  // namespace oz::platform
