/*
 * Turns the command line into an Options value, or into one line that says what is wrong with it.
 * parseOptions() goes through the arguments once, checks each value as it stores it, and tests
 * combinations after the loop, so the order of the options does not matter for those. It stops at
 * the first error and does not look at the disk. checkFiles() does that as a separate step on the
 * parsed Options, and dataDirOf() picks the save folder from them or from the environment.
 */
#include "platform/options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>

#include "platform/files.h"

namespace oz::platform {

namespace {

// The whole string must be the number: "12x" stops before the x and fails, as do blanks, a leading
// "+" and values too large for T. A "-" is taken for signed types only. `out` may already hold 12
// when "12x" is refused, so callers parse into a local variable first.
template <class T>
bool parseWhole(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string lower(std::string s) {
  // tolower() is undefined for negative values other than EOF, so bytes above 0x7F must go through
  // unsigned char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// "7" gives game 7 at level 1 and "7:12" gives level 12, while "7:" fails because an empty level
// is no number. `out` changes only on success.
bool parseTrain(const std::string& s, TrainStart& out) {
  auto colon = s.find(':');
  std::string n = s.substr(0, colon);
  int game = 0, level = 1;
  if (!parseWhole(n, game) || game < 1 || game > 50) return false;
  if (colon != std::string::npos) {
    if (!parseWhole(s.substr(colon + 1), level) || level < 1 || level > 99) return false;
  }
  out = {game, level};
  return true;
}

bool hostChar(unsigned char c) {
  // Bytes from 0x80 up let host names in UTF-8 through; "%" is not in the set, so escaped hosts
  // are refused.
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c >= 0x80;
}

// Accepts http(s)://host[:port][/path]; the stored form has no trailing "/".
bool parseServerImpl(const std::string& s, std::string& out, std::string& why) {
  // The reasons are written to follow the quoted address in a message, so they start with a verb.
  auto no = [&](std::string reason) {
    why = std::move(reason);
    return false;
  };
  // The lower-case copy serves just to recognise the scheme. It has the same length, so `start`
  // also fits `s`, and the stored address keeps the case it was typed in.
  std::string l = lower(s);
  size_t start;
  if (l.rfind("https://", 0) == 0)
    start = 8;
  else if (l.rfind("http://", 0) == 0)
    start = 7;
  else
    return no("is not an http:// or https:// address");
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return no("holds a blank or a control character");
  if (s.find_first_of("?#", start) != std::string::npos)
    return no("holds a query or a fragment (give the base address only)");
  // Trimming stops at `start`, so the slashes of the scheme survive and an address of nothing but
  // slashes after it ends as "has no host".
  std::string u = s;
  while (u.size() > start && u.back() == '/') u.pop_back();
  // Without a path find() gives npos, and substr() then cuts the huge count at the end of the
  // string.
  std::string authority = u.substr(start, u.find('/', start) - start);
  if (authority.empty()) return no("has no host");
  if (authority.find('@') != std::string::npos) return no("holds a user name or password");

  std::string host, port;
  bool hasPort = false;
  // An IPv6 host is full of colons, so it needs brackets to set the port apart: "[::1]:8080" gives
  // host "::1" and port "8080".
  if (authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return no("has an unclosed '[' in its host");
    host = authority.substr(1, close - 1);
    in6_addr a6;
    if (inet_pton(AF_INET6, host.c_str(), &a6) != 1)
      return no("has a bad IPv6 host '" + host + "'");
    std::string rest = authority.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return no("has '" + rest + "' after its IPv6 host");
    hasPort = !rest.empty();
    if (hasPort) port = rest.substr(1);
  } else {
    // The first colon ends the host. An IPv6 address without brackets fails here: "fe80::1" would
    // be host "fe80" with port ":1", which is no number.
    size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    hasPort = colon != std::string::npos;
    if (hasPort) port = authority.substr(colon + 1);
    if (host.empty()) return no("has no host");
    if (!std::all_of(host.begin(), host.end(), [](unsigned char c) { return hostChar(c); }))
      return no("has a bad host '" + host + "'");
  }
  // hasPort is kept apart from the text so that "host:" with nothing after the colon is refused
  // instead of counting as no port.
  int p = 0;
  if (hasPort && (!parseWhole(port, p) || p < 1 || p > 65535))
    return no("has a bad port '" + port + "' (1 to 65535)");
  out = u;
  return true;
}

// A chance from 0 to 1, written as a decimal number.
bool parseSkill(const std::string& s, double& out) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  // Written as a negated range because from_chars also reads "nan", which fails both comparisons
  // and so is refused.
  if (!(v >= 0 && v <= 1)) return false;
  out = v;
  return true;
}

bool endsWithPng(const std::string& s) {
  // The bare name ".png" is too short to pass; "A.PNG" passes, as case does not count.
  return s.size() > 4 && lower(s.substr(s.size() - 4)) == ".png";
}

// Starts from a fresh result, so the options parsed before the error do not reach the caller.
ParseResult fail(std::string msg) {
  ParseResult r;
  r.kind = ParseResult::Error;
  r.error = std::move(msg);
  return r;
}

// A new flag needs a name here and its own branch in parseOptions(): there the last else sets
// headless for whatever flag is left.
const std::set<std::string, std::less<>> kFlags = {"--headless", "--help", "--version",
                                                   "--showcase"};
// A name added here without a branch in parseOptions() would be accepted and its value ignored.
const std::set<std::string, std::less<>> kValued = {
    "--frames",        "--seed",   "--replay",     "--record",   "--events", "--screenshot",
    "--screenshot-at", "--server", "--data-dir",   "--platform", "--train",  "--autoplay-account",
    "--language",      "--film",   "--frame-times"};

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult res;
  Options& o = res.options;
  std::set<std::string, std::less<>> seen;

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (name.empty() || name[0] != '-')
      return fail("unexpected argument '" + name + "' (see --help)");
    // Splits at the first "=", so later ones stay in the value. The value is copied before the
    // name is cut.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "--autoplay") {
      // Its value is optional, so it can only be given with "=".
      if (!seen.insert(name).second) return fail(name + " is given twice");
      double skill = 1;
      if (value && !parseSkill(*value, skill))
        return fail("--autoplay: '" + *value + "' is not a skill from 0 to 1");
      o.autoplay = skill;
      continue;
    }
    // An option without a set to belong to is refused before its value is looked at.
    bool flag = kFlags.count(name) > 0;
    if (!flag && !kValued.count(name)) return fail("unknown option '" + name + "' (see --help)");
    if (!seen.insert(name).second) return fail(name + " is given twice");

    if (flag) {
      if (value) return fail(name + " takes no value");
      // Help and version answer at once: arguments after them are not checked, but an error before
      // them is still reported.
      if (name == "--help") return {ParseResult::Help, {}, {}};
      if (name == "--version") return {ParseResult::Version, {}, {}};
      if (name == "--showcase")
        o.showcase = true;
      else
        o.headless = true;
      continue;
    }
    if (!value) {
      // "--replay --headless" is a forgotten value, not a file called "--headless".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return fail(name + " needs a value");
      // Takes the next argument and steps over it. A single "-" in front is allowed, so "--frames
      // -1" gets as far as its own range message; a value that starts with "--" must be given with
      // "=".
      value = args[++i];
    }
    const std::string& v = *value;
    // Catches "--seed=" as well as an empty argument, so the branches below can count on at least
    // one character.
    if (v.empty()) return fail(name + " needs a value");

    if (name == "--frames" || name == "--screenshot-at") {
      int64_t n = 0;
      if (!parseWhole(v, n) || n < 0)
        return fail(name + ": '" + v + "' is not a whole number of 0 or more");
      (name == "--frames" ? o.frames : o.screenshotAt) = n;
    } else if (name == "--seed") {
      uint64_t n = 0;
      // The type is unsigned, so "-1" is refused rather than wrapped to a huge seed.
      if (!parseWhole(v, n))
        return fail("--seed: '" + v + "' is not a whole number from 0 to 18446744073709551615");
      o.seed = n;
    } else if (name == "--replay") {
      o.replayFile = v;
    } else if (name == "--record") {
      o.recordFile = v;
    } else if (name == "--events") {
      o.eventsFile = v;
    } else if (name == "--frame-times") {
      o.frameTimesFile = v;
    } else if (name == "--screenshot") {
      if (!endsWithPng(v)) return fail("--screenshot: '" + v + "' does not end in .png");
      o.screenshotFile = v;
    } else if (name == "--server") {
      std::string why;
      if (!parseServerImpl(v, o.serverUrl, why)) return fail("--server: '" + v + "' " + why);
    } else if (name == "--data-dir") {
      o.dataDir = v;
    } else if (name == "--platform") {
      // Stored in capitals, so "ios" and "IOS" give the same option.
      std::string p = upper(v);
      if (p != "IOS" && p != "AND" && p != "WEB")
        return fail("--platform: '" + v + "' is not IOS, AND or WEB");
      o.platform = p;
    } else if (name == "--autoplay-account") {
      // Splits at the first colon: the password may hold more of them, the name cannot. Unlike the
      // other messages, this one does not repeat the value, which may contain a password.
      auto colon = v.find(':');
      if (colon == 0 || colon == std::string::npos || colon + 1 == v.size())
        return fail("--autoplay-account: give NAME:PASSWORD");
      o.autoplayAccount = {v.substr(0, colon), v.substr(colon + 1)};
    } else if (name == "--train") {
      TrainStart t;
      if (!parseTrain(v, t))
        return fail("--train: '" + v +
                    "' is not N[:L] with game N from 1 to 50 and level L from 1 to 99");
      o.train = t;
    } else if (name == "--language") {
      if (v != "fr" && v != "en" && v != "es" && v != "cn")
        return fail("--language: '" + v + "' is not fr, en, es or cn");
      o.language = v;
    } else if (name == "--film") {
      // Splits at the first colon too: "90:out:1.raw" films from tick 90 into "out:1.raw". The
      // test for npos must come first, as the later ones use the position.
      size_t colon = v.find(':');
      int64_t from = 0;
      if (colon == std::string::npos || !parseWhole(v.substr(0, colon), from) || from < 0 ||
          colon + 1 >= v.size())
        return fail("--film: '" + v + "' is not T:FILE (from tick T on, into FILE or -)");
      o.filmFrom = from;
      o.filmFile = v.substr(colon + 1);
    }
  }

  // Combinations.
  if (o.screenshotAt && o.screenshotFile.empty())
    return fail("--screenshot-at needs --screenshot FILE.png");
  // Equal values pass: with --frames 300, tick 300 is accepted and 301 is refused.
  if (o.screenshotAt && o.frames && *o.screenshotAt > *o.frames)
    return fail("--screenshot-at " + std::to_string(*o.screenshotAt) +
                " is after the last tick (--frames " + std::to_string(*o.frames) + ")");
  // These tests ask whether an option was given, not for its value: --frames 0 counts as a limit,
  // and a skill of 0 counts as autoplay.
  if (o.headless && !o.frames && o.replayFile.empty())
    return fail("--headless needs --frames N or --replay FILE to know when to stop");
  if (o.autoplayAccount && !o.autoplay) return fail("--autoplay-account needs --autoplay");
  if (o.autoplay && !o.replayFile.empty())
    return fail("--autoplay and --replay both give the input: choose one");
  return res;
}

ParseResult parseOptions(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program name; an argc of 0 gives an empty list.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseOptions(args);
}

std::string versionText() {
  return std::string("ozzel-fiesta ") + OZ_VERSION;
}

std::string usageText() {
  // This text is written by hand, so a change to the option names or ranges above must be repeated
  // here.
  return "Usage: ozzel-fiesta [OPTION]...\n"
         "Play Ozzel Fiesta, fifty micro-games in a row.\n"
         "\n"
         "  --headless             no window and no sound; ticks run as fast as possible\n"
         "  --showcase             open the engine showcase instead of the game\n"
         "  --frames N             stop after N ticks (30 ticks a second)\n"
         "  --seed N               seed of the game's random numbers\n"
         "  --replay FILE          play the recorded input in FILE (live input is ignored)\n"
         "  --record FILE          record the input into FILE\n"
         "  --events FILE          write the event log (JSON Lines) into FILE\n"
         "  --screenshot FILE.png  draw the stage into FILE.png at the end\n"
         "  --screenshot-at T      ... after T ticks instead\n"
         "  --server URL           the score server's address (http:// or https://)\n"
         "  --data-dir DIR         where the local save lives\n"
         "  --platform IOS|AND|WEB play by the rules of that platform\n"
         "  --train N[:L]          start in training: micro-game N (1-50) at level L (1-99)\n"
         "  --autoplay[=SKILL]     the game plays itself, as a person would; SKILL from 0\n"
         "                         (loses every micro-game) to 1 (the default)\n"
         "  --autoplay-account NAME:PASSWORD\n"
         "                         the autoplay signs in with that account (made on first\n"
         "                         use) instead of playing offline\n"
         "  --language fr|en|es|cn the language to play in (with --train)\n"
         "  --film T:FILE          from tick T on, write every tick drawn at the help\n"
         "                         panel's video size as raw BGRA frames into FILE (-: stdout)\n"
         "  --frame-times FILE     write the time each window frame took into FILE\n"
         "  --help                 show this help\n"
         "  --version              show the version\n"
         "\n"
         "In the window, F11 toggles fullscreen and Escape is the back key.\n";
}

bool parseServerUrl(const std::string& s, std::string& out, std::string* why) {
  std::string reason;
  bool ok = parseServerImpl(s, out, reason);
  // On success `why` is set to an empty string; on failure `out` keeps its old value.
  if (why) *why = reason;
  return ok;
}

namespace {

// The files a run reads or writes; a new one (--frame-times...) is one more line.
struct FileOption {
  const char* name;
  // A pointer to member, so one table serves whichever Options checkFiles() is given.
  std::string Options::*file;
  // True if the run writes the file, false if it reads it.
  bool output;
};
constexpr FileOption kFileOptions[] = {
    {"--replay", &Options::replayFile, false}, {"--record", &Options::recordFile, true},
    {"--events", &Options::eventsFile, true},  {"--screenshot", &Options::screenshotFile, true},
    {"--film", &Options::filmFile, true},      {"--frame-times", &Options::frameTimesFile, true},
};

}  // namespace

// Compares each pair once, as k starts after i: six entries make at most 15 pairs. The first clash
// is returned.
std::string checkFiles(const Options& o) {
  for (size_t i = 0; i < std::size(kFileOptions); ++i) {
    const FileOption& a = kFileOptions[i];
    for (size_t k = i + 1; k < std::size(kFileOptions); ++k) {
      const FileOption& b = kFileOptions[k];
      const std::string &fa = o.*a.file, &fb = o.*b.file;
      // A clash needs two named files, at least one of them written. The disk is asked last, after
      // the cheap tests.
      if (fa.empty() || fb.empty() || !(a.output || b.output) || !sameFile(fa, fb)) continue;
      // For --replay a --record a, the text is "--record 'a' is the same file as --replay 'a': it
      // would be lost", since the recording would replace the input.
      return std::string(b.name) + " '" + fb + "' is the same file as " + a.name + " '" + fa +
             "': " + (a.output && b.output ? "each needs a file of its own" : "it would be lost");
    }
  }
  // Just a folder named on the command line is checked here; the default one is not.
  if (!o.dataDir.empty()) {
    std::string why;
    if (!usableFolder(o.dataDir, why))
      return "--data-dir: '" + o.dataDir + "' cannot hold the save: " + why;
  }
  return {};
}

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
  // The XDG variable wins over HOME. Testing the first character makes an empty variable fall
  // through to the next choice.
  if (xdgDataHome && *xdgDataHome) return std::string(xdgDataHome) + "/ozzel-fiesta";
  if (home && *home) return std::string(home) + "/.local/share/ozzel-fiesta";
  return ".";
}

std::string dataDirOf(const Options& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  return defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace oz::platform
